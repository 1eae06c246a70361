// SPDX-License-Identifier: MIT
// The registry that a layout reader creates classes from.

#include <velmo/registry.h>

#include <map>
#include <string>

#include "layerclasses.h"

namespace velmo {

namespace {

using ClassMap = std::map<std::string, const TClassInfo*, std::less<>>;

// The class layer's own classes enter on first use, before any other, so
// that a static link keeps every class a layout may name.
ClassMap& Registry() {
    static ClassMap registry;
    static bool filled = false;
    if (!filled) {
        filled = true;
        for (const TClassInfo* info : LayerClasses()) registry[info->Name()] = info;
    }
    return registry;
}

}  // namespace

void RegisterClass(const TClassInfo& info) {
    Registry()[info.Name()] = &info;
}

const TClassInfo* FindClass(std::string_view name) {
    auto& r = Registry();
    auto it = r.find(name);
    return it == r.end() ? nullptr : it->second;
}

}  // namespace velmo
