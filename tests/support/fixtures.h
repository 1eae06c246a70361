// SPDX-License-Identifier: MIT
#pragma once

// Shared test fixtures: a fixed table of system colours and pixel readers
// that work in logical pixels at any device pixel ratio.

#include <gtest/gtest.h>
#include <velmo/controls.h>
#include <velmo/graphics.h>

#include <QImage>
#include <QScrollBar>
#include <QStyle>
#include <array>

namespace cltest {

// Distinct values, so that a test sees which system colour was used. Button
// face is silver and window text black, as on a classic desktop.
extern const std::array<velmo::TColor, velmo::kSystemColorCount> kSystemColors;

// Installs kSystemColors for its lifetime.
class FixedSystemColors {
public:
    FixedSystemColors() { velmo::SetSystemColorTable(kSystemColors); }
    ~FixedSystemColors() { velmo::SetSystemColorSource({}); }
    FixedSystemColors(const FixedSystemColors&) = delete;
    FixedSystemColors& operator=(const FixedSystemColors&) = delete;
};

// The colour of logical pixel (x, y) of an image at any device pixel ratio.
// Shapes are never blurred, so every device pixel of a logical pixel must
// have that colour; a mixed block fails the calling test.
velmo::TColor ImagePixel(const QImage& image, int x, int y);
// ImagePixel of a window's surface at (x, y) of its client area.
velmo::TColor SurfacePixel(velmo::TWinControl& host, int x, int y);
// Whether any device pixel of logical pixel (x, y) differs from
// `background`: text is drawn at device resolution, so its edges mix.
bool ImageInkAt(const QImage& image, int x, int y, velmo::TColor background);
bool SurfaceInkAt(velmo::TWinControl& host, int x, int y, velmo::TColor background);
// The device pixels of a logical area of an image.
QImage DeviceCopy(const QImage& image, const QRect& logical);

// Where a part of a scroll bar (arrow, track, thumb) is, for clicks and drags.
QRect ScrollBarPart(QScrollBar* bar, QStyle::SubControl part);

}  // namespace cltest
