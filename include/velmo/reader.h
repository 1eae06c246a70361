// SPDX-License-Identifier: MIT
#pragma once

#include <velmo/export.h>

/// \file
/// The layout reader: a layout text (see layout.h) into a component tree.

#include <velmo/classes.h>

#include <string_view>

namespace velmo {

/// How deep objects nest in a layout text, the root counting as 1: far
/// deeper than any form, and a bound on the reader's stack. The reader
/// refuses deeper texts and the writer deeper trees.
inline constexpr int kMaxLayoutNesting = 64;

/// Reads a layout into an existing root whose class is the layout's root
/// class. The root takes the stored name, or when another component of its
/// owner has it, the first free one of Name_1, Name_2, ... Children are
/// created with `root` as owner, placed in their parent control, given each
/// stored value through its write method in stored order, then their events;
/// a child named like a component the root owned before the read (a form
/// class that builds itself from its own layout) is that component, given
/// the stored values. After the whole tree every loaded component gets
/// Loaded. On any error everything the reader created is destroyed and
/// EParserError (naming line and column) or EReadError leaves.
VELMO_EXPORT void ReadLayout(std::string_view text, TComponent& root);

/// Reads a layout whose root is created here, of the layout's registered root
/// class, with `owner` (null: the caller owns the root). Reads as ReadLayout
/// does and returns the root.
VELMO_EXPORT TComponent* ReadComponent(std::string_view text, TComponent* owner);

}  // namespace velmo
