// video_frames FILE [sums | K OUT.png [SCALE]]: decodes every frame of a recording through the
// same libraries that wrote it and prints "N CODEC frames of WxH at R per second, pixels A:B".
// With `sums`, a line per frame follows with a checksum of its colours; with K, frame K (from 0;
// -1 is the last) is written to OUT.png, shrunk by SCALE after checking that each SCALE x SCALE
// block is of one colour. Exit code 0 when everything decoded, 1 when not, 2 for bad arguments.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/host/png.h"

namespace {

[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "video_frames: %s\n", why.c_str());
  std::exit(1);
}

struct Decoded {
  int width = 0, height = 0;
  std::vector<std::vector<uint32_t>> frames;  // 0xFFRRGGBB
};

// Every frame, as colours.
Decoded Decode(const char* path, std::string& codec_name, AVRational& rate, AVRational& aspect) {
  AVFormatContext* container = nullptr;
  if (avformat_open_input(&container, path, nullptr, nullptr) < 0) Fail("cannot open the file");
  if (avformat_find_stream_info(container, nullptr) < 0) Fail("no stream information");
  int index = av_find_best_stream(container, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (index < 0) Fail("no video stream");
  AVStream* stream = container->streams[index];
  const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
  AVCodecContext* codec = avcodec_alloc_context3(decoder);
  if (!decoder || avcodec_parameters_to_context(codec, stream->codecpar) < 0 ||
      avcodec_open2(codec, decoder, nullptr) < 0)
    Fail("no decoder");
  codec_name = decoder->name;
  rate = stream->avg_frame_rate;
  aspect = stream->sample_aspect_ratio;
  Decoded decoded;
  decoded.width = codec->width;
  decoded.height = codec->height;
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  SwsContext* converter = nullptr;
  auto take_frames = [&] {
    for (;;) {
      int got = avcodec_receive_frame(codec, frame);
      if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return;
      if (got < 0) Fail("a frame does not decode");
      converter = sws_getCachedContext(converter, frame->width, frame->height,
                                       static_cast<AVPixelFormat>(frame->format), decoded.width,
                                       decoded.height, AV_PIX_FMT_0RGB32, SWS_POINT, nullptr,
                                       nullptr, nullptr);
      // The colours as the stream says they were made (BT.709 for MP4), to full-range RGB.
      int space = frame->colorspace == AVCOL_SPC_UNSPECIFIED ? SWS_CS_DEFAULT : frame->colorspace;
      sws_setColorspaceDetails(converter, sws_getCoefficients(space),
                               frame->color_range == AVCOL_RANGE_JPEG, sws_getCoefficients(space),
                               1, 0, 1 << 16, 1 << 16);
      std::vector<uint32_t> pixels(static_cast<std::size_t>(decoded.width) * decoded.height);
      uint8_t* planes[4] = {reinterpret_cast<uint8_t*>(pixels.data())};
      int strides[4] = {decoded.width * 4};
      sws_scale(converter, frame->data, frame->linesize, 0, frame->height, planes, strides);
      for (uint32_t& p : pixels) p |= 0xFF000000u;
      decoded.frames.push_back(std::move(pixels));
    }
  };
  while (av_read_frame(container, packet) >= 0) {
    if (packet->stream_index == index) {
      if (avcodec_send_packet(codec, packet) < 0) Fail("a packet does not decode");
      take_frames();
    }
    av_packet_unref(packet);
  }
  avcodec_send_packet(codec, nullptr);
  take_frames();
  sws_freeContext(converter);
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&codec);
  avformat_close_input(&container);
  return decoded;
}

// FNV-1a over the colours.
uint64_t Checksum(const std::vector<uint32_t>& pixels) {
  uint64_t sum = 14695981039346656037ull;
  for (uint32_t p : pixels) sum = (sum ^ (p & 0xFFFFFFu)) * 1099511628211ull;
  return sum;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 5) {
    std::fprintf(stderr, "usage: video_frames FILE [sums | K OUT.png [SCALE]]\n");
    return 2;
  }
  av_log_set_level(AV_LOG_ERROR);
  std::string codec;
  AVRational rate{}, aspect{};
  Decoded video = Decode(argv[1], codec, rate, aspect);
  std::printf("%zu %s frames of %dx%d at %g per second, pixels %d:%d\n", video.frames.size(),
              codec.c_str(), video.width, video.height, av_q2d(rate), aspect.num, aspect.den);
  if (argc == 3 && std::string(argv[2]) == "sums") {
    for (const auto& frame : video.frames)
      std::printf("%016llx\n", static_cast<unsigned long long>(Checksum(frame)));
  } else if (argc >= 4) {
    long k = std::strtol(argv[2], nullptr, 10);
    if (k < 0) k += static_cast<long>(video.frames.size());
    if (k < 0 || k >= static_cast<long>(video.frames.size())) Fail("no such frame");
    int scale = argc == 5 ? std::atoi(argv[4]) : 1;
    if (scale < 1 || video.width % scale || video.height % scale) Fail("not a whole scale");
    const std::vector<uint32_t>& in = video.frames[k];
    int width = video.width / scale, height = video.height / scale;
    std::vector<uint32_t> out(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < video.height; ++y)
      for (int x = 0; x < video.width; ++x) {
        uint32_t& shrunk = out[(y / scale) * width + x / scale];
        uint32_t colour = in[static_cast<std::size_t>(y) * video.width + x];
        if (x % scale == 0 && y % scale == 0) {
          shrunk = colour;
        } else if (colour != shrunk) {
          Fail("pixel (" + std::to_string(x) + ", " + std::to_string(y) +
               ") differs from the rest of its block");
        }
      }
    std::string error;
    if (!Write_png(argv[3], width, height, out.data(), error)) Fail(error);
  }
  return 0;
}
