// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Controls
import QtTest
import Velmo

Item {
    id: root
    width: 400
    height: 200

    Slider {
        id: slider
        from: 0
        to: 100
        value: 25
    }
    Readout {
        id: bound
        width: 300
        value: slider.value
        rightText: "mV"
    }
    Component {
        id: fresh
        Readout { width: 265 }
    }
    // Mirrored by a parent's LayoutMirroring that its children inherit.
    Component {
        id: inheriting
        Item {
            property alias readout: inner
            LayoutMirroring.enabled: true
            LayoutMirroring.childrenInherit: true
            Item { Readout { id: inner; width: 265 } }
        }
    }
    SignalSpy {
        id: valueSpy
        target: bound
        signalName: "valueChanged"
    }

    // A readout in a Qt Quick Controls control with a locale of its own.
    Component {
        id: inControl
        Control {
            property alias readout: inner
            locale: Qt.locale("de_DE")
            contentItem: Readout { id: inner; width: 265; value: 1234.5 }
        }
    }

    TestCase {
        name: "Readout"
        when: windowShown

        function init() {
            valueSpy.clear()
        }

        function test_binding_follows_its_source() {
            compare(bound.value, 25)
            compare(bound.shownText, "25.00")
            slider.value = 40
            compare(bound.value, 40)
            compare(bound.shownText, "40.00")
            compare(valueSpy.count, 1)
            slider.value = 40
            compare(valueSpy.count, 1)
        }

        function test_caption_for_assistive_technology() {
            compare(bound.accessibleCaption, "X (mV)")
            bound.leftText = "Voltage:"
            compare(bound.accessibleCaption, "Voltage (mV)")
            compare(bound.Accessible.name, "Voltage (mV)")
            compare(bound.Accessible.role, Accessible.StaticText)
        }

        // Writes beyond a property's range read back as the widget's do;
        // without `reads` the write is ignored.
        function test_limits_data() {
            return [
                { tag: "precision above 15", name: "precision", value: 16, reads: 15 },
                { tag: "negative precision", name: "precision", value: -1, reads: 2 },
                { tag: "negative left space", name: "leftSpace", value: -3 },
                { tag: "left space beyond the width", name: "leftSpace", value: 5000, reads: 265 },
                { tag: "long caption", name: "leftText", value: "x".repeat(60), reads: "x".repeat(50) },
                { tag: "unnamed notation", name: "displayType", value: 42, reads: Readout.FixP },
                { tag: "named notation", name: "displayType", value: Readout.Hex, reads: Readout.Hex },
            ]
        }
        function test_limits(data) {
            const readout = createTemporaryObject(fresh, root)
            const before = readout[data.name]
            readout[data.name] = data.value
            compare(readout[data.name], data.reads === undefined ? before : data.reads)
        }

        function test_box_follows_the_width_until_written() {
            const readout = createTemporaryObject(fresh, root)
            verify(readout.boxFollowsWidth)
            const before = readout.labelWidth
            readout.width += 20
            compare(readout.labelWidth, before + 20)
            readout.labelWidth = 50
            verify(!readout.boxFollowsWidth)
            readout.width += 20
            compare(readout.labelWidth, 50)
        }

        function test_implicit_size_is_the_size_hint() {
            const readout = createTemporaryObject(fresh, root)
            // The caption's room, 80 pixels of box and its 3 frame columns.
            verify(readout.leftSpaceFollowsText)
            verify(readout.leftSpace > 0)
            compare(readout.implicitWidth, readout.leftSpace + 80 + 3)
            verify(readout.implicitHeight > 6)
            const plain = readout.implicitWidth
            readout.rightText = "mV"
            verify(readout.implicitWidth > plain + 6)
        }

        function test_mirrored_as_qt_quick_items_are() {
            const readout = createTemporaryObject(fresh, root)
            verify(!readout.mirrored)
            readout.leftText = "Voltage:"
            const room = readout.leftSpace
            readout.LayoutMirroring.enabled = true
            verify(readout.mirrored)
            // The caption's room is measured on its other side, the box stands as before.
            verify(Math.abs(readout.leftSpace - room) <= 2)
            readout.LayoutMirroring.enabled = false
            verify(!readout.mirrored)
            compare(readout.leftSpace, room)

            const parent = createTemporaryObject(inheriting, root)
            verify(parent.readout.mirrored)
            parent.LayoutMirroring.childrenInherit = false
            verify(!parent.readout.mirrored)

            // A program laid out right to left, as a widget follows it.
            testSupport.setLayoutDirection(Qt.RightToLeft)
            verify(readout.mirrored)
            testSupport.setLayoutDirection(Qt.LeftToRight)
            verify(!readout.mirrored)
        }

        function test_locale_gives_the_separator() {
            const readout = createTemporaryObject(fresh, root)
            readout.value = 1234.5
            readout.locale = Qt.locale("de_DE")
            compare(readout.shownText, "1234,50")
            readout.locale = Qt.locale("C")
            compare(readout.shownText, "1234.50")
            readout.locale = undefined
            compare(readout.locale.name, Qt.locale().name)

            // Until written, the locale of a control it stands in.
            const control = createTemporaryObject(inControl, root)
            compare(control.readout.shownText, "1234,50")
            control.locale = Qt.locale("C")
            compare(control.readout.shownText, "1234.50")
            control.readout.locale = Qt.locale("de_DE")
            control.locale = Qt.locale("en_US")
            compare(control.readout.shownText, "1234,50")
            control.readout.locale = undefined
            compare(control.readout.shownText, "1234.50")
        }

        function test_colours_follow_the_palette_until_written() {
            const readout = createTemporaryObject(fresh, root)
            compare(readout.colorOutBakG, readout.palette.window)
            compare(readout.colorLabBakG, readout.palette.base)
            readout.palette.window = "#203040"
            compare(readout.colorOutBakG, Qt.color("#203040"))
            readout.colorOutBakG = "red"
            readout.palette.window = "#405060"
            compare(readout.colorOutBakG, Qt.color("red"))
            readout.colorOutBakG = undefined
            compare(readout.colorOutBakG, Qt.color("#405060"))
        }
    }
}
