// The recorder's encoder, found beside the program that records.
#include "platform/host/shared_library.h"
#include "platform/host/video_file.h"

const Video_encoder* Open_video_encoder(std::string& error) {
  static const Video_encoder* encoder = nullptr;
  if (encoder != nullptr) return encoder;
  void* library = Open_library(Program_folder() + "/" TALON_VIDEO_LIBRARY, error);
  if (library != nullptr)
    encoder = static_cast<const Video_encoder*>(Library_symbol(library, Video_encoder_symbol, error));
  return encoder;
}
