// SPDX-License-Identifier: MIT
#pragma once

// Accessibility of controls without a window. A graphic control has no
// QObject, so Qt cannot find it; the class layer gives each one an interface
// of its own below the widget it is drawn in, and gives every widget that
// shows graphic controls (TGraphicHost) an interface listing its windowed
// children first, then its visible graphic children in drawing order.
//
// A graphic control's interface is made when assistive technology first asks
// for it and dropped when the control leaves its parent or goes. A static
// text's text is its AccessibleValue.
//
// The windowed controls' widgets keep Qt's interfaces, except where Qt's
// would mislead: radio buttons (Qt calls a button without auto-exclusivity a
// check box), scroll bars, and combo boxes (Qt names them by their current
// text on Linux); these carry the control's label as a relation too.

#include <string>
#include <string_view>

namespace velmo {

class TGraphicControl;

// Puts the class layer's interfaces ahead of Qt's own. Needs the
// QApplication; TWinControl::SetWidget calls it, so nobody else has to.
void InstallAccessibility();

// True while assistive technology listens: Qt's platform reports it, or the
// program announced it with QAccessible::setActive(true). Costs a flag test.
bool AccessibilityListening();

// Tells listening assistive technology that `control` now shows `value` (its
// AccessibleValue, as the paint that calls this has just drawn it): one
// text-changed event when it differs from the value last announced (or met)
// through its interface, else nothing. Meant to be called once at the end of
// a paint.
void NotifyAccessibleValue(TGraphicControl& control, std::string_view value);

// Drops the control's interface, if it has one.
void ReleaseAccessibleInterface(TGraphicControl& control);

// An identifier as words: "ColSel1" gives "Col Sel 1", "RBFixP" "RB Fix P",
// "left_space" "left space".
std::string ReadableName(std::string_view identifier);

}  // namespace velmo
