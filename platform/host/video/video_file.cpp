// The encoder's library (talon_video.so): the video file, each frame scaled by nearest neighbour
// (for MP4 converted to BT.709 4:2:0 on the way), encoded by x264 through libavcodec and written
// through libavformat.
#include "platform/host/video_file.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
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

// A core is left to the program. Frame threads beyond eight mostly wait on one another at these
// sizes: a recorded carline run took longer with fourteen than with eight.
constexpr unsigned Most_threads = 8;

// The lossless file's frames are the colours as 32-bit words 0xFFRRGGBB: on a little-endian
// machine the bytes blue, green, red and an unused one.
constexpr AVPixelFormat Picture_format = AV_PIX_FMT_0RGB32;

// One row of nearest neighbour, each index turned into its value in `look_up`: each output pixel
// takes the input pixel that its centre falls in, given by `columns`. A whole factor of 1 to 4
// repeats each pixel without the table.
template <typename Value, int Factor>
void Repeat_row(const uint8_t* in, int width, const Value* look_up, Value* out) {
  for (int x = 0; x < width; ++x)
    for (int i = 0; i < Factor; ++i) out[Factor * x + i] = look_up[in[x]];
}

template <typename Value>
void Scale_row(const uint8_t* in, int width, const Value* look_up, Value* out, int out_width,
               const std::vector<int>& columns) {
  switch (out_width % width == 0 ? out_width / width : 0) {
    case 1: Repeat_row<Value, 1>(in, width, look_up, out); return;
    case 2: Repeat_row<Value, 2>(in, width, look_up, out); return;
    case 3: Repeat_row<Value, 3>(in, width, look_up, out); return;
    case 4: Repeat_row<Value, 4>(in, width, look_up, out); return;
    default: {
      // The table held in a register: stores of bytes could otherwise change the vector.
      const int* column = columns.data();
      for (int x = 0; x < out_width; ++x) out[x] = look_up[in[column[x]]];
    }
  }
}

// Nearest neighbour from `width` x `height` indices to a plane of `out_width` x `out_height`
// values, so that a whole factor repeats every pixel as a square. The output stride is in
// values. Only the rows of input rows marked in `changed` are made; the others stand.
template <typename Value>
void Scale_plane(const uint8_t* in, int width, int height, const Value* look_up, Value* out,
                 int out_width, int out_height, int out_stride, const std::vector<bool>& changed,
                 std::vector<int>& columns) {
  columns.resize(out_width);
  for (int x = 0; x < out_width; ++x)
    columns[x] = static_cast<int>((2 * int64_t{x} + 1) * width / (2 * out_width));
  int previous_row = -1;
  for (int y = 0; y < out_height; ++y) {
    Value* row_out = out + static_cast<std::ptrdiff_t>(y) * out_stride;
    int row = static_cast<int>((2 * int64_t{y} + 1) * height / (2 * out_height));
    if (!changed[row]) continue;
    if (row == previous_row) {
      std::memcpy(row_out, row_out - out_stride, out_width * sizeof(Value));
      continue;
    }
    Scale_row(in + static_cast<std::ptrdiff_t>(row) * width, width, look_up, row_out, out_width,
              columns);
    previous_row = row;
  }
}

// Full-range RGB to BT.709 limited-range Y'CbCr, in 16-bit fixed point rounded to nearest.
struct Yuv_weights {
  int y[3], u[3], v[3];
};
constexpr int In_16_bits(double weight) {
  return static_cast<int>(weight * 65536 + (weight < 0 ? -0.5 : 0.5));
}
constexpr Yuv_weights Bt709() {
  constexpr double kr = 0.2126, kb = 0.0722, kg = 1 - kr - kb;
  constexpr double luma = 219.0 / 255, chroma = 224.0 / 255;
  constexpr double cb = chroma / (2 * (1 - kb)), cr = chroma / (2 * (1 - kr));
  return {{In_16_bits(kr * luma), In_16_bits(kg * luma), In_16_bits(kb * luma)},
          {In_16_bits(-kr * cb), In_16_bits(-kg * cb), In_16_bits(chroma / 2)},
          {In_16_bits(chroma / 2), In_16_bits(-kg * cr), In_16_bits(-kb * cr)}};
}

uint8_t Weigh(const int (&weights)[3], uint32_t colour, int offset) {
  int r = (colour >> 16) & 0xFF, g = (colour >> 8) & 0xFF, b = colour & 0xFF;
  return static_cast<uint8_t>(
      (weights[0] * r + weights[1] * g + weights[2] * b + (offset << 16) + (1 << 15)) >> 16);
}

// One file being written: the codec, the container and the frame that is filled and encoded.
class H264_file final : public Video_file {
 public:
  Video_format format;
  AVFormatContext* container = nullptr;
  AVCodecContext* codec = nullptr;
  AVStream* stream = nullptr;
  AVFrame* frame = nullptr;  // at the file's size, in the codec's format
  // MP4: the colour table as BT.709 colour, a plane each.
  uint8_t yuv[3][256] = {};
  // The picture in the frame, and which of the next picture's rows differ from it: in most
  // pictures of a run most rows are as they were, and their part of the frame stands.
  std::vector<uint8_t> shown;
  uint32_t shown_colours[256] = {};
  std::vector<bool> changed;
  AVPacket* packet = nullptr;
  int64_t next_pts = 0;
  std::vector<int> columns;

  ~H264_file() override {
    av_frame_free(&frame);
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

  void Find_changes(const uint8_t* pixels, const uint32_t* colours, int width, int height) {
    std::size_t count = static_cast<std::size_t>(width) * height;
    bool all = shown.size() != count || !std::equal(colours, colours + 256, shown_colours);
    changed.resize(height);
    for (int r = 0; r < height; ++r) {
      std::size_t at = static_cast<std::size_t>(r) * width;
      changed[r] = all || std::memcmp(pixels + at, shown.data() + at, width) != 0;
    }
    shown.assign(pixels, pixels + count);
    std::copy(colours, colours + 256, shown_colours);
  }

  void Fill_frame(const uint8_t* pixels, const uint32_t* colours, int width, int height) {
    Find_changes(pixels, colours, width, height);
    if (format.lossless) {
      Scale_plane(pixels, width, height, colours, reinterpret_cast<uint32_t*>(frame->data[0]),
                  format.width, format.height, frame->linesize[0] / 4, changed, columns);
      return;
    }
    constexpr Yuv_weights w = Bt709();
    for (int i = 0; i < 256; ++i) {
      yuv[0][i] = Weigh(w.y, colours[i], 16);
      yuv[1][i] = Weigh(w.u, colours[i], 128);
      yuv[2][i] = Weigh(w.v, colours[i], 128);
    }
    for (int plane = 0; plane < 3; ++plane) {
      int out_width = plane == 0 ? format.width : format.width / 2;
      int out_height = plane == 0 ? format.height : format.height / 2;
      Scale_plane(pixels, width, height, yuv[plane], frame->data[plane], out_width, out_height,
                  frame->linesize[plane], changed, columns);
    }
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
        static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 2u, Most_threads + 1) - 1);
    // Both containers take the stream's parameters once, in their header.
    codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "preset", "superfast", 0);
    // A constant quantiser, no B-frames, no scene-cut search and no weighted prediction: then
    // the encoder makes no half-size copy of each picture to look ahead on, whose single thread
    // otherwise sets the pace (a recorded carline run took a third longer again with it). No
    // search for motion finer than a pixel: these pictures move by whole pixels (a fifth less
    // work, files no larger).
    std::string parameters = "bframes=0:scenecut=0:weightp=0:subme=0";
    if (format.lossless) {
      codec->pix_fmt = Picture_format;
      av_dict_set(&options, "qp", "0", 0);
    } else {
      codec->pix_fmt = AV_PIX_FMT_YUV420P;
      codec->colorspace = AVCOL_SPC_BT709;
      codec->color_primaries = AVCOL_PRI_BT709;
      codec->color_trc = AVCOL_TRC_BT709;
      codec->color_range = AVCOL_RANGE_MPEG;
      av_dict_set(&options, "qp", "20", 0);  // above this the shading's steps blur
      // The simpler entropy coding takes a sixth less time for files a twelfth larger; the
      // deblocking filter would only soften the edges between flat faces.
      parameters += ":cabac=0:no-deblock=1";
    }
    av_dict_set(&options, "x264-params", parameters.c_str(), 0);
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

  bool Add(const uint8_t* pixels, const uint32_t* colours, int width, int height,
           std::string& error) override {
    if (av_frame_make_writable(frame) < 0) return Out_of_memory(error);
    Fill_frame(pixels, colours, width, height);
    frame->pts = next_pts++;
    return Encode(frame, error);
  }

  bool Finish(std::string& error) override {
    if (!Encode(nullptr, error)) return false;
    int result = av_write_trailer(container);
    if (result < 0) {
      error = Describe(result);
      return false;
    }
    result = avio_closep(&container->pb);
    if (result < 0) {
      error = Describe(result);
      return false;
    }
    return true;
  }
};

bool Available(bool lossless, std::string& error) {
  if (Encoder(lossless)) return true;
  error = std::string("this FFmpeg has no H.264 encoder (") + Encoder_name(lossless) + ")";
  return false;
}

std::unique_ptr<Video_file> Create(const std::string& path, const Video_format& format,
                                   std::string& error) {
  av_log_set_level(AV_LOG_ERROR);
  auto file = std::make_unique<H264_file>();
  file->format = format;
  if (!Available(format.lossless, error) || !file->Open_codec(error) ||
      !file->Open_file(path, error))
    return nullptr;
  return file;
}

}  // namespace

// Named by Video_encoder_symbol, the one name the recorder looks up.
extern "C" const Video_encoder talon_video_encoder{&Available, &Create};
