// SPDX-License-Identifier: MIT
import QtQuick
import Velmo

// A TVelmo readout: caption, framed value box and unit text, with the pixels
// of the components' readout. Every property is ReadoutItem's.
ReadoutItem {
    Accessible.role: Accessible.StaticText
    Accessible.name: accessibleCaption
    Accessible.description: shownText
}
