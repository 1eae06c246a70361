// SPDX-License-Identifier: MIT
#pragma once

#include <velmo/export.h>

/// \file
/// Layouts: a component tree stored as text, and read back through the
/// classes' published properties.
///
/// ~~~{.unparsed}
///   object FrmMain: TFrmMain
///     Caption = 'Main window'
///     Font.Height = -13
///     Font.Style = [fsBold]
///     OnActivate = FormActivate
///     object Label1: TVelmo
///       Left = 8
///       Value = 1555.25
///     end
///   end
/// ~~~
///
/// Values: integers (decimal or $hex, as ParseInteger reads them at the
/// property's width), floats, 'strings' ('' for a quote, `#nn` for a character
/// code, + to continue on the next line), identifiers (enumeration members,
/// colours, True/False, handler names), [sets] and {hex bytes}. A component
/// without a name is stored as `object : TClass`. Lines end in LF, CRLF or
/// CR; a UTF-8 byte order mark in front is skipped.

#include <velmo/classes.h>

#include <string>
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

/// Writes `root` and the components it owns, obeying each property's stream
/// rule. A tree that would not read back raises EWriteError naming the
/// component: objects nested deeper than the reader goes, a control placed
/// outside the tree, a value its property cannot store.
VELMO_EXPORT std::string WriteLayout(const TComponent& root);

/// Layout text linked into the program as the Qt resource ":/layouts/NAME"
/// (NAME upper case). Raises EResNotFound "Resource %s not found" with
/// `displayName` when it is missing.
VELMO_EXPORT std::string LoadLayoutResource(std::string_view displayName);

}  // namespace velmo
