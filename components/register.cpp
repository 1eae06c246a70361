// SPDX-License-Identifier: MIT
#include <velmo/colsel.h>
#include <velmo/register.h>
#include <velmo/velmo.h>

namespace velmo {

void RegisterComponents() {
    RegisterClass(TVelmo::StaticClass());
    RegisterClass(TColSel::StaticClass());
}

}  // namespace velmo

namespace {
const bool kComponentsRegistered = (velmo::RegisterComponents(), true);
}  // namespace

// Programs that link the components name this symbol as undefined (the
// exported target and the pkg-config file say so), which keeps this unit and
// its registration in a static link.
extern "C" VELMO_EXPORT const bool velmo_components_registered = kComponentsRegistered;
