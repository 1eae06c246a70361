// SPDX-License-Identifier: MIT
#pragma once

// Shared test fixtures: a fixed table of system colours and pixel readers
// that work in logical pixels at any device pixel ratio.

#include <gtest/gtest.h>
#include <velmo/controls.h>
#include <velmo/graphics.h>

#include <QImage>
#include <QPalette>
#include <QScrollBar>
#include <QStyle>
#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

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
// Whether the text in the logical `area` of an image is drawn in `ink` on
// `background`: the pixel that differs most from the background is close
// to `ink`, as glyph edges are smoothed towards the background.
bool TextInk(const QImage& image, const QRect& area, const QColor& background, const QColor& ink);

// The first and last column, or row, of the logical `area` of an image
// that holds ink on `background`; {-1, -1} where none does.
std::pair<int, int> InkColumns(const QImage& image, const QRect& area, velmo::TColor background);
std::pair<int, int> InkRows(const QImage& image, const QRect& area, velmo::TColor background);

// A dark palette whose roles all differ, its Disabled group included.
QPalette DarkPalette();

// The ways a palette reaches a widget in a window: its own palette, the
// window's, the application's, a style sheet on the window. Each applies a
// dark one (the style sheet "background: #203040; color: yellow").
struct PaletteSource {
    const char* how;
    std::function<void(QWidget& window, QWidget& widget)> apply;
};
extern const std::vector<PaletteSource> kPaletteSources;
// Takes back what any of them applied; `application` is the application's
// palette from before.
void ClearPalettes(QWidget& window, QWidget& widget, const QPalette& application);
// Applies each of kPaletteSources in turn, from a clear start, and calls
// `check` with the widget's palette then and the properties whose notify
// signal fired (as NotifySpies::Fired).
void ForEachPaletteSource(QWidget& window, QWidget& widget, const QPalette& application,
                          const std::function<void(const QPalette& palette,
                                                   const std::vector<std::string>& fired)>& check);

// Where a part of a scroll bar (arrow, track, thumb) is, for clicks and drags.
QRect ScrollBarPart(QScrollBar* bar, QStyle::SubControl part);

}  // namespace cltest
