// The recorder: the program's thread scans each due picture out, as palette indices and the colour
// table, into a buffer of a pool and queues it; the encoder's thread colours, scales, encodes and
// writes it, and gives the buffer back. When the pool is empty the program waits for the
// encoder, so no frame is ever dropped.
#include "platform/host/recording.h"

#include <strings.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "platform/host/host.h"
#include "platform/host/settings.h"
#include "platform/host/video_file.h"
#include "platform/machine.h"
#include "platform/replacement.h"
#include "platform/scan_out.h"
#include "platform/signals_held.h"

namespace {

// Pictures that may wait for the encoder: enough to ride out an encoder's uneven pace (five
// megabytes of 320x240 pictures). With eight, a recorded carline run waited for the encoder
// about three thousand times.
constexpr std::size_t Queue_frames = 64;

struct Frame {
  Display_format format;
  std::vector<uint8_t> pixels;  // palette indices
  uint32_t colours[256];        // the colour table
};

struct Recorder {
  // Set before the program starts.
  std::string target;  // the file asked for, as a full path
  Replacement file;    // put in place of the target when the recording is complete
  std::string path;    // where the encoder writes: the replacement's temporary file
  const Video_encoder* encoder_library = nullptr;
  bool lossless = false;
  int scale = 1;
  int every = 1;

  // The program's thread only.
  bool on = false;
  uint32_t retraces = 0;  // retraces in graphics modes since the first
  uint32_t frames = 0;    // frames queued
  bool told = false;      // the failure has been reported

  // Shared with the encoder's thread.
  std::mutex lock;
  std::condition_variable changed;
  std::vector<Frame> spare;   // buffers for the next pictures
  std::deque<Frame> waiting;  // pictures for the encoder, oldest first
  bool ending = false;
  bool failed = false;
  std::string error;
  std::thread encoder;
};

// Never destroyed: on an exit that does not pass End, the encoder's thread still waits on it.
Recorder& R() {
  static Recorder* recorder = new Recorder;
  return *recorder;
}

[[noreturn]] void Refuse(const std::string& why) {
  std::fprintf(stderr, "talon: TALON_RECORD=%s cannot be written: %s\n",
               Settings().record.c_str(), why.c_str());
  std::exit(2);
}

// The file's frames: the picture scaled by the whole factor, its pixels shaped so that the
// picture is shown at 4:3, at the mode's refresh.
Video_format Format_of(const Display_format& picture) {
  const Recorder& r = R();
  Video_format f;
  f.lossless = r.lossless;
  // 4:2:0 needs an even size.
  f.width = (picture.width * r.scale + 1) & ~1;
  f.height = (picture.height * r.scale + 1) & ~1;
  f.rate = picture.refresh;
  int across = 4 * picture.height, down = 3 * picture.width;
  int common = std::gcd(across, down);
  f.aspect_width = across / common;
  f.aspect_height = down / common;
  return f;
}

void Fail(Recorder& r, const std::string& error) {
  if (r.failed) return;
  r.failed = true;
  r.error = error;
}

void Encode_frames() {
  Recorder& r = R();
  std::unique_ptr<Video_file> file;
  bool failed = false;
  for (;;) {
    Frame frame;
    {
      std::unique_lock hold(r.lock);
      r.changed.wait(hold, [&] { return !r.waiting.empty() || r.ending; });
      if (r.waiting.empty()) break;
      frame = std::move(r.waiting.front());
      r.waiting.pop_front();
    }
    std::string error;
    if (!failed && !file) {
      file = r.encoder_library->create(r.path, Format_of(frame.format), error);
      failed = file == nullptr;
    }
    if (!failed)
      failed = !file->Add(frame.pixels.data(), frame.colours, frame.format.width,
                          frame.format.height, error);
    std::lock_guard hold(r.lock);
    if (failed) Fail(r, error);
    r.spare.push_back(std::move(frame));
    r.changed.notify_all();
  }
  std::string error;
  if (file && !failed && !file->Finish(error)) {
    std::lock_guard hold(r.lock);
    Fail(r, error);
  }
}

std::string Failure(Recorder& r) {
  r.told = true;
  return "the recording " + r.target + " could not be written: " + r.error +
         "; an older file of that name is kept";
}

}  // namespace

namespace recording {

void Start() {
  const Host_settings& settings = Settings();
  if (settings.record.empty()) return;
  Recorder& r = R();
  r.lossless = strcasecmp(settings.record.c_str() + settings.record.size() - 4, ".mkv") == 0;
  r.scale = settings.scale;
  r.every = settings.record_every;
  std::string why;
  r.encoder_library = Open_video_encoder(why);
  if (r.encoder_library == nullptr) Refuse("the encoder cannot be loaded: " + why);
  if (!r.encoder_library->available(r.lossless, why)) Refuse(why);
  std::error_code error;
  std::filesystem::path target = std::filesystem::absolute(settings.record, error);
  if (error) Refuse(error.message());
  r.target = target.string();
  if (!r.file.Start(r.target)) Refuse(std::strerror(r.file.Error()));
  r.path = r.file.Path();

  r.spare.resize(Queue_frames);
  {
    // Signals are for the program's thread: the encoder's (and the encoder library's own threads,
    // which it starts) block them all.
    Signals_held held;
    r.encoder = std::thread(Encode_frames);
  }
  r.on = true;
}

void Retrace() {
  Recorder& r = R();
  if (!r.on) return;
  Display_format format = Current_display();
  if (!format.graphics || r.retraces++ % r.every != 0) return;
  Frame frame;
  {
    std::unique_lock hold(r.lock);
    // A slow encoder can keep the program waiting here for a long time: Ctrl-C is looked at.
    while (!r.changed.wait_for(hold, std::chrono::milliseconds(50),
                               [&] { return !r.spare.empty() || r.failed; })) {
      hold.unlock();
      host::Check_interrupt();
      hold.lock();
    }
    if (r.failed) {
      hold.unlock();
      host::End_run(4, Failure(r));
    }
    frame = std::move(r.spare.back());
    r.spare.pop_back();
  }
  frame.format = format;
  frame.pixels.resize(static_cast<std::size_t>(format.width) * format.height);
  Scan_out(frame.pixels.data());
  Colour_table_rgb(frame.colours);
  {
    std::lock_guard hold(r.lock);
    r.waiting.push_back(std::move(frame));
  }
  r.changed.notify_all();
  ++r.frames;
}

int End(int exit_code) {
  Recorder& r = R();
  if (!r.on) return exit_code;
  {
    std::lock_guard hold(r.lock);
    r.ending = true;
  }
  r.changed.notify_all();
  r.encoder.join();
  r.on = false;
  if (!r.failed && r.frames == 0) {
    r.file.Abandon();
    std::fprintf(stderr, "talon: nothing was recorded, as %s; %s was not written\n",
                 Left_text_mode() ? "no picture was shown at a vertical retrace"
                                  : "the program never left text mode",
                 r.target.c_str());
    return exit_code;
  }
  if (!r.failed && !r.file.Finish()) Fail(r, std::strerror(r.file.Error()));
  if (r.failed) {
    r.file.Abandon();
    if (!r.told) std::fprintf(stderr, "talon: %s\n", Failure(r).c_str());
    return exit_code == 0 ? 4 : exit_code;
  }
  std::fprintf(stderr, "talon: %u frames recorded in %s\n", r.frames, r.target.c_str());
  return exit_code;
}

}  // namespace recording
