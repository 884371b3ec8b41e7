#pragma once
// A video file written through FFmpeg's libraries: H.264 in MP4, for players and browsers, or
// lossless H.264 of the RGB colours in Matroska, so that every frame decodes to the pixels that
// went in. The encoder is a library of its own beside the programs (video/), opened only when a
// run records: no other run maps FFmpeg's libraries.
#include <cstdint>
#include <memory>
#include <string>

struct Video_format {
  bool lossless = false;  // Matroska, lossless; else MP4
  int width = 0;          // of the encoded frames
  int height = 0;
  int rate = 60;          // frames per second
  // Pixel shape, width : height, so that a player shows the picture at 4:3.
  int aspect_width = 1, aspect_height = 1;
};

class Video_file {
 public:
  virtual ~Video_file() = default;

  // One frame: `width` x `height` palette indices, row by row, each pixel the colour of its
  // entry in `colours` (0xFFRRGGBB), scaled to the file's size by nearest neighbour (a whole
  // factor keeps every pixel a sharp square).
  virtual bool Add(const uint8_t* pixels, const uint32_t* colours, int width, int height,
                   std::string& error) = 0;

  // Encodes what the encoder still holds and completes the file. False with `error` set when
  // the file could not be completed; it is then of no use.
  virtual bool Finish(std::string& error) = 0;
};

// What the encoder's library offers: the one symbol it exports, named Video_encoder_symbol.
struct Video_encoder {
  // Whether this FFmpeg can write the kind of file: false, with `error` naming what is missing.
  bool (*available)(bool lossless, std::string& error);
  // Creates the file at `path` (its contents replaced). Null, with `error` set, on failure.
  std::unique_ptr<Video_file> (*create)(const std::string& path, const Video_format& format,
                                        std::string& error);
};
inline constexpr const char* Video_encoder_symbol = "talon_video_encoder";

// Opens the encoder's library the first time it is called. Null, with `error` saying what is
// missing (the library, or one of FFmpeg's that it needs), when it cannot be opened.
const Video_encoder* Open_video_encoder(std::string& error);
