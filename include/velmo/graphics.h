#pragma once

/// \file
/// Colours, fonts, pens, brushes, canvases and bitmaps in one include.

#include <velmo/canvas.h>
