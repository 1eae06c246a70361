// SPDX-License-Identifier: MIT
#pragma once

/// \file
/// Controls in one include: the common base and windowed controls
/// (control.h) and graphic controls with their canvas (graphiccontrol.h).

#include <velmo/control.h>
#include <velmo/graphiccontrol.h>
