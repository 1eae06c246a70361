// SPDX-License-Identifier: MIT
#include "layerclasses.h"

#include <velmo/buttons.h>
#include <velmo/extctrls.h>
#include <velmo/forms.h>
#include <velmo/hostcontrol.h>
#include <velmo/stdctrls.h>

namespace velmo {

// Gives out a fixed table of pointers to class records; the table is static, so the returned span
// stays valid after the call and each call sees the same entries.
std::span<const TClassInfo* const> LayerClasses() {
    static const TClassInfo* const classes[] = {
        &TForm::StaticClass(),        &THostControl::StaticClass(), &TScrollBar::StaticClass(),
        &TRadioButton::StaticClass(), &TGroupBox::StaticClass(),    &TBevel::StaticClass(),
        &TBitBtn::StaticClass()};
    return classes;
}

}  // namespace velmo
