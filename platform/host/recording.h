#pragma once
// TALON_RECORD: the pictures shown at vertical retraces (every Nth with TALON_RECORD_EVERY) as the
// frames of a video file, scaled by TALON_SCALE. Frames are encoded on a thread of their own; the
// file is written under a temporary name beside it and put in place when the run ends, however
// it ends, so an older file of that name stays until a complete one replaces it.
namespace recording {

// Before the program starts: when a recording is asked for, its file must be possible to write,
// else a line on standard error and exit code 2.
void Start();

// A vertical retrace: the picture on screen becomes a frame when one is due. A recording that
// can no longer be written ends the run (a line on standard error, exit code 4).
void Retrace();

// The run ends with `exit_code`: the frames still queued are encoded, the file is completed and
// put in its place, and a line on standard error says what was recorded. Returns the code to end
// with: 4 instead of 0 when the recording could not be completed.
int End(int exit_code);

}  // namespace recording
