// SPDX-License-Identifier: MIT
// A window of the two Qt widgets for check_widgets.py: readouts and colour
// selectors named, described and labelled through Qt's ordinary calls,
// beside a QLabel, and a Close button that ends the program.
#include <velmo/colselwidget.h>
#include <velmo/velmowidget.h>

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("Velmo widgets");
    auto* grid = new QGridLayout(&window);

    auto* voltageLabel = new QLabel("&Voltage:");
    auto* voltage = new velmo::VelmoWidget;
    voltage->setLeftText("U:");
    voltage->setRightText("V");
    voltage->setValue(230.5);
    voltageLabel->setBuddy(voltage);
    auto* current = new velmo::VelmoWidget;  // named by its caption and unit
    current->setLeftText("I:");
    current->setRightText("A");
    current->setValue(1.25);

    auto* text = new velmo::ColSelWidget;
    text->setAccessibleName("Value text colour");
    text->setToolTip("The colour of the digits");
    text->setSelColor(Qt::blue);
    auto* background = new velmo::ColSelWidget;
    background->setAccessibleName("Background colour");
    background->setSelColor(QColor(0x12, 0x34, 0x56));
    auto* frameLabel = new QLabel("&Frame colour:");
    auto* frame = new velmo::ColSelWidget;
    frameLabel->setBuddy(frame);
    frame->setSelColor(Qt::red);
    auto* plain = new velmo::ColSelWidget;  // named by what it is and shows
    plain->setSelColor(Qt::yellow);

    auto* close = new QPushButton("Close");
    QObject::connect(close, &QPushButton::clicked, &window, &QWidget::close);

    grid->addWidget(voltageLabel, 0, 0);
    grid->addWidget(voltage, 0, 1);
    grid->addWidget(current, 1, 1);
    grid->addWidget(text, 2, 1);
    grid->addWidget(background, 3, 1);
    grid->addWidget(frameLabel, 4, 0);
    grid->addWidget(frame, 4, 1);
    grid->addWidget(plain, 5, 1);
    grid->addWidget(close, 6, 1);
    window.show();
    window.activateWindow();  // a window that has the keyboard, so that the focus can move
    return QApplication::exec();
}
