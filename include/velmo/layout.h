// SPDX-License-Identifier: MIT
#pragma once

#include <velmo/export.h>

/// \file
/// Layouts: a component tree stored as text, and read back through the
/// classes' published properties. The reader (reader.h) and the writer
/// (writer.h) come with this header; it adds the layouts linked into a
/// program.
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

#include <velmo/reader.h>
#include <velmo/writer.h>

#include <string>
#include <string_view>

namespace velmo {

/// Layout text linked into the program as the Qt resource ":/layouts/NAME"
/// (NAME upper case). Raises EResNotFound "Resource %s not found" with
/// `displayName` when it is missing.
VELMO_EXPORT std::string LoadLayoutResource(std::string_view displayName);

}  // namespace velmo
