// SPDX-License-Identifier: MIT
#pragma once

// The demo form's 39 controls built straight from Qt widgets at the same
// places, with no class layer and no stored layout: the peer of the drag and
// start-up figures. Its top scroll bar drives the main readout as the demo's
// ScrollBar1 drives Velmo1, and the readout redraws through Qt's own update.

#include <QDialog>
#include <QScrollBar>
#include <QWidget>

#include "plain_readout.h"

namespace plain {

// A readout widget: the picture of plain::Readout, painted in paintEvent.
class ReadoutWidget : public QWidget {
public:
    ReadoutWidget(QWidget* parent, QPoint at, Readout readout, double value);
    void SetValue(double value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Readout readout_;
    double value_;
};

class Form {
public:
    Form();
    QDialog& Dialog() { return dialog_; }
    // The scroll bar that drives the main readout (0 to 1000).
    QScrollBar* ValueBar() const { return valueBar_; }
    ReadoutWidget* MainReadout() const { return readout_; }

private:
    QDialog dialog_;
    QScrollBar* valueBar_ = nullptr;
    ReadoutWidget* readout_ = nullptr;
};

}  // namespace plain
