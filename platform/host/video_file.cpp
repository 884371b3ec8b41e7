// The video file: each frame scaled by nearest neighbour (for MP4 converted to BT.709 4:2:0 on
// the way), encoded by x264 through libavcodec and written through libavformat.
#include "platform/host/video_file.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

namespace {

std::string Describe(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// H.264 both: lossless in its RGB form (High 4:4:4 Predictive, quantiser 0), which encodes these
// flat pictures in half the time FFV1 takes.
const char* Encoder_name(bool lossless) { return lossless ? "libx264rgb" : "libx264"; }
const AVCodec* Encoder(bool lossless) {
  return avcodec_find_encoder_by_name(Encoder_name(lossless));
}

// Frame threads beyond four mostly wait on one another at these sizes: a torus run recorded at
// every tenth retrace took twice as long with the library's default of 1.5 threads a core.
constexpr unsigned Most_threads = 4;

// Frames enter as 32-bit words 0xFFRRGGBB: on a little-endian machine the bytes blue, green,
// red and an unused one.
constexpr AVPixelFormat Picture_format = AV_PIX_FMT_0RGB32;

// Nearest neighbour from a plane of `width` x `height` to one of `out_width` x `out_height`:
// each output pixel takes the input pixel that its centre falls in, so a whole factor repeats
// every pixel as a square. Strides are in pixels.
template <typename Pixel>
void Scale_plane(const Pixel* in, int width, int height, int stride, Pixel* out, int out_width,
                 int out_height, int out_stride, std::vector<int>& columns) {
  columns.resize(out_width);
  for (int x = 0; x < out_width; ++x)
    columns[x] = static_cast<int>((2 * int64_t{x} + 1) * width / (2 * out_width));
  int previous_row = -1;
  for (int y = 0; y < out_height; ++y) {
    Pixel* row_out = out + static_cast<std::ptrdiff_t>(y) * out_stride;
    int row = static_cast<int>((2 * int64_t{y} + 1) * height / (2 * out_height));
    if (row == previous_row) {
      std::memcpy(row_out, row_out - out_stride, out_width * sizeof(Pixel));
      continue;
    }
    const Pixel* row_in = in + static_cast<std::ptrdiff_t>(row) * stride;
    for (int x = 0; x < out_width; ++x) row_out[x] = row_in[columns[x]];
    previous_row = row;
  }
}

}  // namespace

struct Video_file::Parts {
  Video_format format;
  AVFormatContext* container = nullptr;
  AVCodecContext* codec = nullptr;
  AVStream* stream = nullptr;
  AVFrame* frame = nullptr;  // at the file's size, in the codec's format
  // H.264: each picture is converted at its own size to full-resolution BT.709 colour, whose
  // planes are then scaled, which costs a fraction of converting the scaled picture.
  AVFrame* converted = nullptr;
  SwsContext* converter = nullptr;
  AVPacket* packet = nullptr;
  int64_t next_pts = 0;
  std::vector<int> columns;

  ~Parts() {
    sws_freeContext(converter);
    av_frame_free(&frame);
    av_frame_free(&converted);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    if (container) {
      if (container->pb) avio_closep(&container->pb);
      avformat_free_context(container);
    }
  }

  // What the encoder has ready goes into the file.
  bool Drain(std::string& error) {
    for (;;) {
      int got = avcodec_receive_packet(codec, packet);
      if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return true;
      if (got < 0) {
        error = "encoding failed: " + Describe(got);
        return false;
      }
      av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      int written = av_interleaved_write_frame(container, packet);
      if (written < 0) {
        error = Describe(written);
        return false;
      }
    }
  }

  bool Encode(AVFrame* picture, std::string& error) {
    int sent = avcodec_send_frame(codec, picture);
    if (sent < 0) {
      error = "encoding failed: " + Describe(sent);
      return false;
    }
    return Drain(error);
  }

  bool Fill_frame(const uint32_t* pixels, int width, int height, std::string& error) {
    if (format.lossless) {
      Scale_plane(pixels, width, height, width, reinterpret_cast<uint32_t*>(frame->data[0]),
                  format.width, format.height, frame->linesize[0] / 4, columns);
      return true;
    }
    if (!converted || converted->width != width || converted->height != height) {
      av_frame_free(&converted);
      converted = av_frame_alloc();
      if (!converted) return Out_of_memory(error);
      converted->format = AV_PIX_FMT_YUV444P;
      converted->width = width;
      converted->height = height;
      if (av_frame_get_buffer(converted, 0) < 0) return Out_of_memory(error);
      converter = sws_getCachedContext(converter, width, height, Picture_format, width, height,
                                       AV_PIX_FMT_YUV444P, SWS_POINT | SWS_ACCURATE_RND, nullptr,
                                       nullptr, nullptr);
      if (!converter) {
        error = "no colour conversion for a picture of " + std::to_string(width) + "x" +
                std::to_string(height);
        return false;
      }
      // Full-range RGB in, BT.709 limited-range colour out, as the stream says.
      sws_setColorspaceDetails(converter, sws_getCoefficients(SWS_CS_ITU709), 1,
                               sws_getCoefficients(SWS_CS_ITU709), 0, 0, 1 << 16, 1 << 16);
    }
    const uint8_t* planes[1] = {reinterpret_cast<const uint8_t*>(pixels)};
    const int strides[1] = {width * 4};
    sws_scale(converter, planes, strides, 0, height, converted->data, converted->linesize);
    for (int plane = 0; plane < 3; ++plane) {
      int out_width = plane == 0 ? format.width : format.width / 2;
      int out_height = plane == 0 ? format.height : format.height / 2;
      Scale_plane(converted->data[plane], width, height, converted->linesize[plane],
                  frame->data[plane], out_width, out_height, frame->linesize[plane], columns);
    }
    return true;
  }

  static bool Out_of_memory(std::string& error) {
    error = "out of memory";
    return false;
  }

  bool Open_codec(std::string& error) {
    const AVCodec* encoder = Encoder(format.lossless);
    codec = avcodec_alloc_context3(encoder);
    packet = av_packet_alloc();
    frame = av_frame_alloc();
    if (!codec || !packet || !frame) return Out_of_memory(error);
    codec->width = format.width;
    codec->height = format.height;
    codec->time_base = AVRational{1, format.rate};
    codec->framerate = AVRational{format.rate, 1};
    codec->sample_aspect_ratio = AVRational{format.aspect_width, format.aspect_height};
    codec->thread_count =
        static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, Most_threads));
    // Both containers take the stream's parameters once, in their header.
    codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "preset", "superfast", 0);
    if (format.lossless) {
      codec->pix_fmt = Picture_format;
      av_dict_set(&options, "qp", "0", 0);
    } else {
      codec->pix_fmt = AV_PIX_FMT_YUV420P;
      codec->colorspace = AVCOL_SPC_BT709;
      codec->color_primaries = AVCOL_PRI_BT709;
      codec->color_trc = AVCOL_TRC_BT709;
      codec->color_range = AVCOL_RANGE_MPEG;
      av_dict_set(&options, "crf", "18", 0);  // above this the shading's steps blur
    }
    int result = avcodec_open2(codec, encoder, &options);
    av_dict_free(&options);
    if (result < 0) {
      error = "the encoder cannot be opened: " + Describe(result);
      return false;
    }
    frame->format = codec->pix_fmt;
    frame->width = format.width;
    frame->height = format.height;
    if (av_frame_get_buffer(frame, 0) < 0) return Out_of_memory(error);
    return true;
  }

  bool Open_file(const std::string& path, std::string& error) {
    // The file protocol by name, so that no part of the path is read as another protocol.
    std::string url = "file:" + path;
    if (avformat_alloc_output_context2(&container, nullptr, format.lossless ? "matroska" : "mp4",
                                       url.c_str()) < 0)
      return Out_of_memory(error);
    stream = avformat_new_stream(container, nullptr);
    if (!stream || avcodec_parameters_from_context(stream->codecpar, codec) < 0)
      return Out_of_memory(error);
    stream->time_base = codec->time_base;
    stream->avg_frame_rate = codec->framerate;
    stream->sample_aspect_ratio = codec->sample_aspect_ratio;
    int result = avio_open(&container->pb, url.c_str(), AVIO_FLAG_WRITE);
    if (result >= 0) {
      AVDictionary* header = nullptr;
      // The index at the front of an MP4: a browser plays it while it still loads.
      if (!format.lossless) av_dict_set(&header, "movflags", "+faststart", 0);
      result = avformat_write_header(container, &header);
      av_dict_free(&header);
    }
    if (result < 0) {
      error = Describe(result);
      return false;
    }
    return true;
  }
};

Video_file::Video_file(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}
Video_file::~Video_file() = default;

bool Video_encoder_available(bool lossless, std::string& error) {
  if (Encoder(lossless)) return true;
  error = std::string("this FFmpeg has no H.264 encoder (") + Encoder_name(lossless) + ")";
  return false;
}

std::unique_ptr<Video_file> Video_file::Create(const std::string& path, const Video_format& format,
                                               std::string& error) {
  av_log_set_level(AV_LOG_ERROR);
  auto parts = std::make_unique<Parts>();
  parts->format = format;
  if (!Video_encoder_available(format.lossless, error) || !parts->Open_codec(error) ||
      !parts->Open_file(path, error))
    return nullptr;
  return std::unique_ptr<Video_file>(new Video_file(std::move(parts)));
}

bool Video_file::Add(const uint32_t* pixels, int width, int height, std::string& error) {
  Parts& p = *parts_;
  if (av_frame_make_writable(p.frame) < 0) return Parts::Out_of_memory(error);
  if (!p.Fill_frame(pixels, width, height, error)) return false;
  p.frame->pts = p.next_pts++;
  return p.Encode(p.frame, error);
}

bool Video_file::Finish(std::string& error) {
  Parts& p = *parts_;
  if (!p.Encode(nullptr, error)) return false;
  int result = av_write_trailer(p.container);
  if (result < 0) {
    error = Describe(result);
    return false;
  }
  result = avio_closep(&p.container->pb);
  if (result < 0) {
    error = Describe(result);
    return false;
  }
  return true;
}
