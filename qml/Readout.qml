// SPDX-License-Identifier: MIT
import QtQuick
import Velmo

// A TVelmo readout: caption, framed value box and unit text, with the pixels
// of the components' readout. Every property is ReadoutItem's.
ReadoutItem {
    // Mirrored as Qt Quick items are (LayoutMirroring, also inherited), and
    // in a program laid out right to left, as a widget is; a binding of its
    // own overrides both.
    mirrored: LayoutMirroring.enabled || Qt.application.layoutDirection === Qt.RightToLeft
    Accessible.role: Accessible.StaticText
    Accessible.name: accessibleCaption
    Accessible.description: shownText
}
