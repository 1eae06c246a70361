#pragma once

// Shared test fixtures: a fixed table of system colours and a parent window.

#include <gtest/gtest.h>

#include <array>

#include "controls.h"
#include "graphics.h"

namespace cltest {

// Distinct values, so that a test sees which system colour was used. Button
// face is silver and window text black, as on a classic desktop.
extern const std::array<cl::TColor, cl::kSystemColorCount> kSystemColors;

// Installs kSystemColors for its lifetime.
class FixedSystemColors {
public:
    FixedSystemColors() { cl::SetSystemColorTable(kSystemColors); }
    ~FixedSystemColors() { cl::SetSystemColorSource({}); }
    FixedSystemColors(const FixedSystemColors&) = delete;
    FixedSystemColors& operator=(const FixedSystemColors&) = delete;
};

// The colour of one pixel of a window's surface.
cl::TColor SurfacePixel(cl::TWinControl& host, int x, int y);

}  // namespace cltest
