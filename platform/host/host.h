#pragma once
// What the machine asks of its host (the window or the headless player).

namespace host {

// The program is ending with this exit code: the host closes its window and writes the halt line
// on standard error.
void Shut_down(int exit_code);

}  // namespace host
