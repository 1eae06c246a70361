// SPDX-License-Identifier: MIT
#pragma once

#include <velmo/export.h>

/// \file
/// The registry of classes that the layout reader creates by name.

#include <velmo/classinfo.h>

#include <string_view>

namespace velmo {

/// Adds a class to the registry that the layout reader creates classes from;
/// a class registered under the same name replaces the earlier one.
VELMO_EXPORT void RegisterClass(const TClassInfo& info);
/// The registered class of exactly that name (case counts); null when there is none.
VELMO_EXPORT const TClassInfo* FindClass(std::string_view name);

}  // namespace velmo

/// Registers a class with the layout reader; one line in the class's .cpp.
#define VELMO_REGISTER_CLASS(T)                                                                    \
    namespace {                                                                                    \
    [[maybe_unused]] const bool kRegistered##T = (::velmo::RegisterClass(T::StaticClass()), true); \
    }
