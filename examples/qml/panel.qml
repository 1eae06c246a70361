// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmo

// A small instrument panel: a slider drives the readout, the two selectors
// choose its value and box colours, and two more readouts echo the settings.
ApplicationWindow {
    id: window
    title: "Velmo panel"
    visible: true
    width: 360
    height: Math.ceil(column.implicitHeight) + 2 * column.anchors.margins
    minimumWidth: 300
    // In pixels, so that the panel is the same at any screen's resolution.
    font.pixelSize: 13

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 12
        spacing: 8

        Readout {
            id: voltage
            objectName: "voltage"
            Layout.fillWidth: true
            font: Qt.font({ pixelSize: 17, bold: true })
            leftText: "Voltage"
            rightText: "mV"
            leftSpace: 100
            precision: 2
            frameStyle: Readout.Embossed
            value: slider.value
            colorLabText: valueColour.selColor
            colorLabBakG: boxColour.selColor
            colorOutBakG: "black"
            colorOutText: "yellow"
        }
        Slider {
            id: slider
            objectName: "slider"
            Layout.fillWidth: true
            from: -3110.5
            to: 3110.5
            value: 1555.25
            Accessible.name: voltage.accessibleCaption
        }
        GridLayout {
            columns: 2
            Layout.fillWidth: true
            Label { text: "Value colour" }
            ColorSelector {
                id: valueColour
                objectName: "valueColour"
                Layout.fillWidth: true
                selColor: "blue"
            }
            Label { text: "Box colour" }
            ColorSelector {
                id: boxColour
                objectName: "boxColour"
                Layout.fillWidth: true
                selColor: "silver"
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Readout {
                Layout.fillWidth: true
                font: window.font
                leftText: "Precision"
                leftSpace: 70
                displayType: Readout.Int
                frameStyle: Readout.Lowered
                value: voltage.precision
            }
            Readout {
                Layout.fillWidth: true
                font: window.font
                leftText: "Box"
                leftSpace: 40
                displayType: Readout.Int
                frameStyle: Readout.Lowered
                value: voltage.labelWidth
            }
        }
    }
}
