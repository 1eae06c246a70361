// SPDX-License-Identifier: MIT
/// \file
/// Registration of the components with the layout reader.
#pragma once

#include <velmo/export.h>

namespace velmo {

/// Registers the components with the layout reader. Linking the components
/// already does this before main() runs; calling it again changes nothing.
VELMO_EXPORT void RegisterComponents();

}  // namespace velmo
