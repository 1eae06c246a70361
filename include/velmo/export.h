// SPDX-License-Identifier: MIT
#pragma once

/// \file
/// The export mark of the public API.
///
/// Marks the libraries' public API. A shared build hides every other symbol.
#if defined(__GNUC__) || defined(__clang__)
#define VELMO_EXPORT __attribute__((visibility("default")))
/// Keeps inside a shared library a class that a public header only names (a
/// nested class of an exported one, defined in the library's sources).
#define VELMO_HIDDEN __attribute__((visibility("hidden")))
#else
#define VELMO_EXPORT
#define VELMO_HIDDEN
#endif
