// SPDX-License-Identifier: MIT
#pragma once

// The demo program's main routine, apart from main() so that tests can run
// it in a child process.

namespace velmo {

// No arguments: creates the main form and runs until it closes; 0.
// --screenshot FILE: builds and activates the window as at start-up, writes
// a PNG of it and returns 0. --first-frame: shows the window, prints
// "first_frame_ns N" (the wall clock when its first frame is on the screen)
// and returns 0 (the start-up benchmark). Unknown arguments: a usage line on standard
// error; 2. A form that cannot be built: its message on standard error; 1.
int RunVelmoDemo(int& argc, char** argv);

}  // namespace velmo
