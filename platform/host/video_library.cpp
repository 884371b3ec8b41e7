// The recorder's encoder, found beside the program that records.
#include "platform/host/shared_library.h"
#include "platform/host/video_file.h"

// The table's address is kept in a static once found, so later calls return it directly; a failure
// leaves it null and the next call tries again.
const Video_encoder* Open_video_encoder(std::string& error) {
  static const Video_encoder* encoder = nullptr;
  if (encoder != nullptr) return encoder;
  std::string folder = Program_folder();
  if (folder.empty()) {
    error = "the program's own folder is unknown (/proc/self/exe cannot be read)";
    return nullptr;
  }
  void* library = Open_library(folder + "/" TALON_VIDEO_LIBRARY, error);
  // The table lies inside the library, so the library must stay open.
  if (library != nullptr)
    encoder = static_cast<const Video_encoder*>(Library_symbol(library, Video_encoder_symbol, error));
  return encoder;
}
