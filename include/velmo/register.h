#pragma once

namespace velmo {

// Makes the components known to the layout reader. A program that builds
// its forms only from layout text calls this once before reading them, so
// that the linker keeps every component class.
void RegisterComponents();

}  // namespace velmo
