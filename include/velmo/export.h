// SPDX-License-Identifier: MIT
#pragma once

/// \file
/// The export mark of the public API.
///
/// Marks the libraries' public API. A shared build hides every other symbol.
#if defined(__GNUC__) || defined(__clang__)
#define VELMO_EXPORT __attribute__((visibility("default")))
#else
#define VELMO_EXPORT
#endif
