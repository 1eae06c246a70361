#pragma once

namespace velmo {

// Registers every class of the class layer. The registry calls it before its
// first use, so that a static link keeps the classes a layout may name.
void RegisterClassLayer();

}  // namespace velmo
