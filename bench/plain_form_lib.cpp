// SPDX-License-Identifier: MIT
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <utility>

#include "plain_form.h"

namespace plain {

// Builds a fixed-size dialog from stock Qt widgets and lets its top scroll bar drive a readout
// that paints itself. The helpers make each widget a child of the dialog or of a group box, so
// Qt's parent ownership deletes them and the raw pointers are only borrowed. A moved bar emits
// valueChanged, whose lambda calls SetValue, which schedules the paint event that draws the new
// number.
ReadoutWidget::ReadoutWidget(QWidget* parent, QPoint at, Readout readout, double value)
    : QWidget(parent), readout_(std::move(readout)), value_(value) {
    // Qt then skips clearing the background, which works because Draw first fills the full width
    // and the font height + 6, the very size set below.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setGeometry(QRect(at, QSize(readout_.width, readout_.Height())));
}

void ReadoutWidget::SetValue(double value) {
    if (value == value_) return;
    value_ = value;
    // Only schedules a paint: several values set before the event loop runs end in one repaint
    // with the last.
    update();
}

void ReadoutWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    readout_.Draw(p, value_);
}

namespace {

QFrame* Bevel(QWidget* parent, QRect bounds) {
    auto* f = new QFrame(parent);
    f->setFrameStyle(QFrame::Box | QFrame::Sunken);
    f->setGeometry(bounds);
    return f;
}

QScrollBar* Bar(QWidget* parent, QRect bounds, int max, int position) {
    auto* s = new QScrollBar(Qt::Horizontal, parent);
    s->setGeometry(bounds);
    // The range comes first, as setValue clamps to it: under Qt's default of 0 to 99, a position
    // of 750 would become 99.
    s->setRange(0, max);
    s->setValue(position);
    return s;
}

void Colours(QWidget* parent, QRect bounds, int current) {
    auto* c = new QComboBox(parent);
    c->setGeometry(bounds);
    c->setIconSize(QSize(30, 14));
    for (int i = 0; i < 38; ++i) {
        QPixmap bar(30, 14);
        // Hues step by 9 up to 37 x 9 = 333, inside fromHsv's limit of 359.
        bar.fill(QColor::fromHsv(i * 9, 200, 220));
        c->addItem(QIcon(bar), QStringLiteral("Colour %1").arg(i));
    }
    c->setCurrentIndex(current);
}

void Group(QWidget* parent, QRect bounds, const char* title,
           std::initializer_list<const char*> items) {
    auto* g = new QGroupBox(QString::fromLatin1(title), parent);
    g->setGeometry(bounds);
    // The first row's place also marks the item to check; with six items the last stands at 24 + 5
    // x 16 = 104.
    int top = 24;
    for (const char* item : items) {
        auto* r = new QRadioButton(QString::fromLatin1(item), g);
        r->setGeometry(8, top, 105, 17);
        if (top == 24) r->setChecked(true);
        top += 16;
    }
}

}  // namespace

Form::Form() {
    dialog_.setWindowTitle(QStringLiteral("Plain Form"));
    dialog_.setFixedSize(447, 384);
    QFont arial(QStringLiteral("Arial"));
    arial.setPixelSize(13);
    dialog_.setFont(arial);

    // Siblings made later lie on top, so the bevels must come before the controls they surround.
    for (QRect r : {QRect(312, 88, 121, 65), QRect(312, 8, 121, 65), QRect(16, 8, 281, 41),
                    QRect(312, 168, 121, 65), QRect(312, 248, 121, 65), QRect(16, 216, 281, 73)})
        Bevel(&dialog_, r);
    readout_ = new ReadoutWidget(&dialog_, QPoint(24, 16), Readout::Demo(), 1555.25);
    new ReadoutWidget(&dialog_, QPoint(320, 16), Readout::Echo(QStringLiteral("Precision")), 4);
    new ReadoutWidget(&dialog_, QPoint(320, 96), Readout::Echo(QStringLiteral("Left")), 100);
    new ReadoutWidget(&dialog_, QPoint(320, 176), Readout::Echo(QStringLiteral("Width")), 120);
    new ReadoutWidget(&dialog_, QPoint(319, 256), Readout::Echo(QStringLiteral("Space")), 265);
    // Position 750 matches the readout's start value, (750 - 500) x 6.221 = 1555.25; the signal is
    // connected later, so setting it here does not reach the readout.
    valueBar_ = Bar(&dialog_, QRect(16, 56, 281, 14), 1000, 750);
    Bar(&dialog_, QRect(320, 288, 105, 14), 130, 100);
    Bar(&dialog_, QRect(320, 208, 105, 14), 100, 100);
    Bar(&dialog_, QRect(320, 128, 105, 14), 265, 265);
    Bar(&dialog_, QRect(320, 48, 105, 14), 10, 4);
    Colours(&dialog_, QRect(32, 224, 121, 22), 3);
    Colours(&dialog_, QRect(32, 256, 121, 22), 9);
    Colours(&dialog_, QRect(168, 224, 121, 22), 11);
    Colours(&dialog_, QRect(168, 256, 121, 22), 1);
    Group(&dialog_, QRect(16, 80, 129, 129), "Frame Style",
          {"Raised", "Lowered", "Embossed", "Engraved", "Simple", "None"});
    Group(&dialog_, QRect(160, 80, 137, 129), "Display Type",
          {"Fixed point", "Float", "Integer", "Integer/zeroes", "Exponential", "Hex"});
    Group(&dialog_, QRect(208, 296, 89, 81), "Alignment", {"Center", "Left", "Right"});
    auto* exit = new QPushButton(QStringLiteral("Exit"), &dialog_);
    exit->setGeometry(16, 344, 89, 33);
    QPixmap glyph(18, 18);
    glyph.fill(Qt::darkGreen);
    exit->setIcon(QIcon(glyph));

    // As ScrollBar1Change: (position - 500) x 6.221, exact to the nearest double.
    QObject::connect(valueBar_, &QScrollBar::valueChanged, readout_, [this](int position) {
        // The product stays an exact int, at most 500 x 6221 = 3110500, so only the division
        // rounds.
        readout_->SetValue(static_cast<double>((position - 500) * 6221) / 1000.0);
    });
}

}  // namespace plain
