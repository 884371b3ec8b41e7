// The web page records no video: TALON_RECORD is not one of its settings (the page's address
// sets none of it), so there is never a recording to start, keep or complete.
#include "platform/host/recording.h"

namespace recording {

void Start() {}
void Retrace() {}
int End(int exit_code) { return exit_code; }

}  // namespace recording
