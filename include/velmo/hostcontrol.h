// SPDX-License-Identifier: MIT
#pragma once

#include <velmo/export.h>

/// \file
/// The host control: the components' parent inside any Qt window.

#include <velmo/controls.h>

class QWidget;

namespace velmo {

/// A windowed parent for components inside any Qt program: a plain widget
/// whose surface hosts graphic controls and whose children are windowed
/// controls. Place it in an existing window by giving it a Qt parent or by
/// adding Widget() to a QLayout.
///
/// In a layout the widget asks for the room of its visible controls (their
/// bottom-right corner as size hint), and the host's bounds follow the
/// geometry the layout gives it while it is shown.
///
/// The host is owned as any component is, by its owner or else by the code
/// that created it; the Qt parent owns only the widget. Either may go first:
/// once the widget is gone, the host and its controls live on without windows.
class VELMO_EXPORT THostControl : public TWinControl {
    VELMO_DECLARE_CLASS()
public:
    /// A host owned by `owner` (null: by the caller) with a widget under
    /// `qtParent` (shown at once when it is given), 200 x 100, Color clBtnFace.
    explicit THostControl(TComponent* owner, QWidget* qtParent = nullptr);
    /// Deletes the widget unless Qt already has, the controls placed on it
    /// and the components it owns.
    ~THostControl() override;

protected:
    /// Asks the layout holding the widget to size it again.
    void ControlsChanged() override;
    /// False: a click leaves the focus where it is.
    bool TakesFocusOnClick() const override { return false; }
};

}  // namespace velmo
