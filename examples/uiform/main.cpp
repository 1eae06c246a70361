// SPDX-License-Identifier: MIT
// A form made in Qt Designer (panel.ui): a readout, a slider that sets its
// value and a colour selector that sets the colour of the value.
//
//   velmo-uiform                    opens the window
//   velmo-uiform --screenshot FILE  saves the window as a PNG image and quits

#include <QApplication>
#include <QCommandLineParser>
#include <QWidget>

#include "ui_panel.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QCommandLineParser args;
    args.addHelpOption();
    const QCommandLineOption screenshot("screenshot", "Save the window as PNG to <file> and quit.",
                                        "file");
    args.addOption(screenshot);
    args.process(app);

    QWidget window;
    Ui::Panel ui;
    ui.setupUi(&window);

    // The slider's position in tenths of a volt.
    auto showPosition = [&ui](int position) { ui.readout->setValue(position / 10.0); };
    QObject::connect(ui.slider, &QSlider::valueChanged, ui.readout, showPosition);
    QObject::connect(ui.selector, &velmo::ColSelWidget::colorChanged, ui.readout,
                     &velmo::VelmoWidget::setColorLabText);
    showPosition(ui.slider->value());
    ui.readout->setColorLabText(ui.selector->selColor());

    window.show();
    if (args.isSet(screenshot)) {
        QApplication::processEvents();
        return window.grab().save(args.value(screenshot), "PNG") ? 0 : 1;
    }
    return QApplication::exec();
}
