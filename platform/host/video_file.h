#pragma once
// A video file written through FFmpeg's libraries: H.264 in MP4, for players and browsers, or
// lossless H.264 of the RGB colours in Matroska, so that every frame decodes to the pixels that
// went in.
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
  ~Video_file();
  Video_file(const Video_file&) = delete;
  Video_file& operator=(const Video_file&) = delete;

  // Creates the file at `path` (its contents replaced). Null, with `error` set, on failure.
  static std::unique_ptr<Video_file> Create(const std::string& path, const Video_format& format,
                                            std::string& error);

  // One frame: `width` x `height` palette indices, row by row, each pixel the colour of its
  // entry in `colours` (0xFFRRGGBB), scaled to the file's size by nearest neighbour (a whole
  // factor keeps every pixel a sharp square).
  bool Add(const uint8_t* pixels, const uint32_t* colours, int width, int height,
           std::string& error);

  // Encodes what the encoder still holds and completes the file. False with `error` set when
  // the file could not be completed; it is then of no use.
  bool Finish(std::string& error);

 private:
  struct Parts;
  explicit Video_file(std::unique_ptr<Parts> parts);
  std::unique_ptr<Parts> parts_;
};

// Whether this FFmpeg can write the kind of file: false, with `error` naming what is missing.
bool Video_encoder_available(bool lossless, std::string& error);
