// SPDX-License-Identifier: MIT
#pragma once

#include <velmo/export.h>

/// \file
/// The host control: the components' parent inside any Qt window; and the
/// widget host, whose window is a widget of the program's own.

#include <velmo/controls.h>

class QEvent;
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

/// A windowed parent for graphic components that a widget of the program's
/// own shows, such as a Qt widget class built around a component: the widget
/// is the host's window, with no widget of the host's inside it.
///
/// The widget paints the host's graphic controls in its own paint event,
/// straight into the window's picture, and keeps no picture of its own:
/// what they draw outside a paint is drawn at the widget's next paint, where
/// it touches. It hands the host its events (WidgetEvent). Assistive
/// technology meets the graphic controls as the widget's children. The
/// widget stays the program's: the host leaves its geometry, font,
/// visibility, enabled state, tool tip, accessible name and life alone, and
/// its bounds follow the widget's size. The widget must outlive the host.
class VELMO_EXPORT TWidgetHost : public TWinControl {
public:
    /// A host shown in `widget`, over all of it, owned by `owner` (null: by
    /// the caller); Color clBtnFace, as THostControl's.
    explicit TWidgetHost(QWidget& widget, TComponent* owner = nullptr);
    /// Deletes the controls placed on it and the components it owns.
    ~TWidgetHost() override;

    /// One of the widget's events, before the widget handles it: a paint
    /// draws the host's part of it, a resize sets the host's bounds, and
    /// mouse, focus and palette events go to the host and its graphic
    /// controls as on any host. True when the host took the event (a
    /// paint, or a mouse event that a graphic control took): the widget has
    /// nothing more to do with it.
    bool WidgetEvent(QEvent& event);

protected:
    /// False: a click leaves the focus where it is.
    bool TakesFocusOnClick() const override { return false; }
};

}  // namespace velmo
