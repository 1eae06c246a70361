// SPDX-License-Identifier: MIT
#pragma once

/// \file
/// Colours, fonts, pens, brushes, canvases and bitmaps in one include: the
/// declarations are in colors.h, fonts.h and canvas.h.

#include <velmo/canvas.h>
#include <velmo/colors.h>
#include <velmo/fonts.h>
