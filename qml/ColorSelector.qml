// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Controls
import Velmo

// The colour selector: a ComboBox over the 38 entries of the components'
// colour list, each drawn as a bar in its colour and its name. Keyboard and
// mouse work as on any ComboBox; a person's choice sets selColor.
FocusScope {
    id: selector

    // The chosen colour (default black); a write selects as TColSel's SelColor does.
    property alias selColor: entries.selColor
    // The colour of entry 0, "user defined".
    readonly property alias userColor: entries.userColor
    // Width of the colour bars (default 30); values below 1 are ignored.
    property alias colorBarWidth: entries.colorBarWidth
    // The entry shown.
    readonly property alias currentIndex: entries.currentIndex
    // The entries: roles color, name and index.
    readonly property alias model: entries
    // Whether the list is open.
    readonly property alias down: box.down
    property alias font: box.font

    // For every change of selColor, by a write or by a person's choice.
    signal colorChanged(color color)
    // A person chose an entry (also the one shown already).
    signal activated(color color)
    // A person moved to an entry of the open list, or by key to another entry.
    signal highlighted(color color)

    implicitWidth: box.implicitWidth
    implicitHeight: box.implicitHeight
    activeFocusOnTab: true

    ColorList {
        id: entries
        onSelColorChanged: (color) => selector.colorChanged(color)
        onCurrentIndexChanged: box.currentIndex = currentIndex
    }

    // A bar in an entry's colour, outlined, then its name.
    component Entry: Item {
        id: entry
        property color color
        property string name
        property color textColor
        implicitWidth: bar.x + bar.width + label.anchors.leftMargin + label.implicitWidth
        implicitHeight: label.implicitHeight + 4
        Rectangle {
            id: bar
            x: 3
            y: 2
            width: selector.colorBarWidth
            height: entry.height - 4
            color: entry.color
            border.color: entry.textColor
        }
        Text {
            id: label
            anchors.left: bar.right
            anchors.leftMargin: 3
            anchors.verticalCenter: parent.verticalCenter
            text: entry.name
            font: box.font
            color: entry.textColor
        }
    }

    ComboBox {
        id: box
        anchors.fill: parent
        focus: true
        model: entries
        textRole: "name"
        valueRole: "color"
        currentIndex: entries.currentIndex
        Accessible.name: displayText

        onActivated: (index) => {
            entries.choose(index)
            selector.activated(entries.selColor)
        }
        onHighlighted: (index) => selector.highlighted(entries.colorAt(index))

        contentItem: Entry {
            color: box.currentValue !== undefined ? box.currentValue : "transparent"
            name: box.displayText
            textColor: box.palette.buttonText
        }
        delegate: ItemDelegate {
            id: item
            required property color color
            required property string name
            required property int index
            width: ListView.view ? ListView.view.width : implicitWidth
            highlighted: box.highlightedIndex === index
            contentItem: Entry {
                color: item.color
                name: item.name
                textColor: item.highlighted ? item.palette.highlightedText : item.palette.text
            }
            Accessible.name: name
        }
    }
}
