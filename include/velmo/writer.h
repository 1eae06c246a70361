// SPDX-License-Identifier: MIT
#pragma once

#include <velmo/export.h>

/// \file
/// The layout writer: a component tree as a layout text (see layout.h).

#include <velmo/classes.h>

#include <string>

namespace velmo {

/// Writes `root` and the components it owns, obeying each property's stream
/// rule. A tree that would not read back raises EWriteError naming the
/// component: objects nested deeper than the reader goes, a control placed
/// outside the tree, a value its property cannot store.
VELMO_EXPORT std::string WriteLayout(const TComponent& root);

}  // namespace velmo
