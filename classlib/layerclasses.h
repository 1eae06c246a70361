// SPDX-License-Identifier: MIT
#pragma once

// The class layer's own classes that a layout may name, which the registry
// holds from its first use on. Apart from the registry, which every class
// uses, so that it does not depend on the classes it lists.

#include <velmo/classinfo.h>

#include <span>

namespace velmo {

std::span<const TClassInfo* const> LayerClasses();

}  // namespace velmo
