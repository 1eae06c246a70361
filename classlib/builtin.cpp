/*
 * Hands the class info of each control class in the list to RegisterClass; a class left out of the
 * braces is not registered here.
 */
#include "builtin.h"

#include <velmo/buttons.h>
#include <velmo/extctrls.h>
#include <velmo/forms.h>
#include <velmo/stdctrls.h>

namespace velmo {

void RegisterClassLayer() {
    for (const TClassInfo* info :
         {&TForm::StaticClass(), &THostControl::StaticClass(), &TScrollBar::StaticClass(),
          &TRadioButton::StaticClass(), &TGroupBox::StaticClass(), &TBevel::StaticClass(),
          &TBitBtn::StaticClass()})
        RegisterClass(*info);
}

}  // namespace velmo
