// SPDX-License-Identifier: MIT
import QtQuick
import QtTest
import Velmo

Item {
    id: root
    width: 400
    height: 300

    ColorSelector {
        id: selector
        width: 200
    }
    SignalSpy {
        id: changed
        target: selector
        signalName: "colorChanged"
    }
    SignalSpy {
        id: activated
        target: selector
        signalName: "activated"
    }
    SignalSpy {
        id: highlighted
        target: selector
        signalName: "highlighted"
    }

    TestCase {
        name: "ColorSelector"
        when: windowShown

        function init() {
            selector.selColor = "black"
            changed.clear()
            activated.clear()
            highlighted.clear()
        }

        function test_entries_are_the_components() {
            const list = selector.model
            compare(list.count, 38)
            compare(list.nameAt(0), "user defined")
            compare(list.colorAt(0), Qt.color("#DDAA98"))
            compare(list.nameAt(1), "Black")
            compare(list.nameAt(13), "Blue")
            compare(list.nameAt(16), "White")
            compare(list.nameAt(17), "ScrollBar")
            compare(list.nameAt(36), "InactiveCaptionText")
            compare(list.nameAt(37), "BtnHighlight")
            compare(list.nameAt(38), "")
        }

        function test_writing_selects_as_selcolor_does_data() {
            return [
                { tag: "a named colour", color: "#0000FF", index: 13, name: "Blue" },
                { tag: "silver", color: "#C0C0C0", index: 9, name: "Silver" },
                { tag: "any other colour", color: "#123456", index: 0, name: "user defined" },
            ]
        }
        function test_writing_selects_as_selcolor_does(data) {
            selector.selColor = data.color
            compare(selector.currentIndex, data.index)
            compare(selector.model.nameAt(selector.currentIndex), data.name)
            compare(selector.selColor, Qt.color(data.color))
            compare(changed.count, 1)
            compare(changed.signalArguments[0][0], Qt.color(data.color))
            compare(activated.count, 0)
            if (data.index === 0)
                compare(selector.userColor, Qt.color(data.color))
        }

        function test_keyboard_choice() {
            selector.forceActiveFocus()
            verify(selector.activeFocus)
            compare(selector.currentIndex, 1)
            keyClick(Qt.Key_Down)
            compare(selector.currentIndex, 2)
            compare(selector.model.nameAt(2), "Maroon")
            compare(activated.count, 1)
            compare(activated.signalArguments[0][0], Qt.color("#800000"))
            compare(changed.count, 1)
            compare(selector.selColor, Qt.color("#800000"))
            keyClick(Qt.Key_Up)
            compare(selector.currentIndex, 1)
            compare(selector.selColor, Qt.color("black"))
        }

        function test_open_list_highlights_then_chooses() {
            selector.forceActiveFocus()
            keyClick(Qt.Key_Space)
            tryVerify(() => selector.down)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Down)
            verify(highlighted.count >= 1)
            compare(highlighted.signalArguments[highlighted.count - 1][0], Qt.color("#008000"))
            compare(activated.count, 0)
            keyClick(Qt.Key_Return)
            tryVerify(() => !selector.down)
            compare(activated.count, 1)
            compare(selector.selColor, Qt.color("#008000"))
        }

        function test_bar_width_ignores_values_below_one() {
            selector.colorBarWidth = 40
            compare(selector.colorBarWidth, 40)
            selector.colorBarWidth = 0
            compare(selector.colorBarWidth, 40)
            selector.colorBarWidth = 30
        }
    }
}
