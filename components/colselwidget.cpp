// SPDX-License-Identifier: MIT
#include <velmo/colselwidget.h>

#include <QEvent>
#include <QMetaType>
#include <QResizeEvent>
#include <string>
#include <tuple>

#include "qtconvert.h"

namespace velmo {

using qtconvert::Report;
using qtconvert::ShownColor;
using qtconvert::ToInteger;

namespace {

// An item's bar: its left margin and its gap to the name, as the selector draws them.
constexpr int kBarMargins = 3 + 3;

}  // namespace

// The selector on the widget's host. A person's choice runs Click, which is
// where the widget hears of it; OnClick and OnChange stay the program's.
class ColSelWidget::Selector : public TColSel {
public:
    Selector(ColSelWidget& widget, THostControl& host) : TColSel(&host), widget_(widget) {
        Loaded();
        Sync();
    }

    void Click() override {
        TColSel::Click();
        Sync();
        Q_EMIT widget_.activated(ShownColor(SelColor()));
    }

    // Signals each property that differs from what was last reported, each
    // read just before its signal, as a slot may change the selector again.
    void Sync() {
        ColSelWidget& w = widget_;
        bool resized = false;
        Report(shown_.selColor, ShownColor(SelColor()),
               [&](const QColor& c) { Q_EMIT w.colorChanged(c); });
        resized |= Report(shown_.colorBarWidth, ColorBarWidth(),
                          [&](Integer v) { Q_EMIT w.colorBarWidthChanged(v); });
        Report(shown_.dropDownCount, DropDownCount(),
               [&](Integer v) { Q_EMIT w.dropDownCountChanged(v); });
        Report(shown_.background, ShownColor(Color()),
               [&](const QColor& c) { Q_EMIT w.backgroundColorChanged(c); });
        Report(shown_.parentColor, ParentColor(), [&](bool v) { Q_EMIT w.parentColorChanged(v); });
        Report(shown_.parentFont, ParentFont(), [&](bool v) { Q_EMIT w.parentFontChanged(v); });
        Report(shown_.showHint, ShowHint(), [&](bool v) { Q_EMIT w.showHintChanged(v); });
        Report(shown_.parentShowHint, ParentShowHint(),
               [&](bool v) { Q_EMIT w.parentShowHintChanged(v); });
        Report(shown_.tabStop, TabStop(), [&](bool v) { Q_EMIT w.tabStopChanged(v); });
        resized |=
            Report(shown_.face, std::make_tuple(Font().Name(), Font().Height(), Font().Style()),
                   [](const auto&) {});
        if (resized) w.updateGeometry();
    }

private:
    // What the widget last reported. The constructor's Sync fills it and
    // signals nobody: nothing can be connected yet.
    struct Shown {
        QColor selColor, background;
        Integer colorBarWidth = 0, dropDownCount = 0;
        bool parentColor = false, parentFont = false, showHint = false, parentShowHint = false,
             tabStop = false;
        std::tuple<std::string, int, TFontStyles> face;
    };

    ColSelWidget& widget_;
    Shown shown_;
};

ColSelWidget::ColSelWidget(QWidget* parent)
    : QWidget(parent), host_(std::make_unique<THostControl>(nullptr, this)) {
    selector_ = new Selector(*this, *host_);
    qtconvert::TakeQtFont(host_->Font(), font());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Focus given to the widget goes to the combo box; Tab reaches the combo box itself.
    setFocusProxy(selector_->Widget());
    resize(sizeHint());
    host_->Widget()->setGeometry(rect());
    selector_->SetBounds(0, 0, width(), height());
    selector_->Sync();
}

ColSelWidget::~ColSelWidget() = default;

TColSel& ColSelWidget::Component() {
    return *selector_;
}
const TColSel& ColSelWidget::Component() const {
    return *selector_;
}

QColor ColSelWidget::selColor() const {
    return ShownColor(selector_->SelColor());
}
int ColSelWidget::colorBarWidth() const {
    return selector_->ColorBarWidth();
}
int ColSelWidget::dropDownCount() const {
    return selector_->DropDownCount();
}
QColor ColSelWidget::backgroundColor() const {
    return ShownColor(selector_->Color());
}
bool ColSelWidget::parentColor() const {
    return selector_->ParentColor();
}
bool ColSelWidget::parentFont() const {
    return selector_->ParentFont();
}
bool ColSelWidget::showHint() const {
    return selector_->ShowHint();
}
bool ColSelWidget::parentShowHint() const {
    return selector_->ParentShowHint();
}
bool ColSelWidget::tabStop() const {
    return selector_->TabStop();
}

void ColSelWidget::setSelColor(const QColor& color) {
    if (auto c = qtconvert::NewColor(color, selector_->SelColor())) selector_->SetSelColor(*c);
    selector_->Sync();
}

void ColSelWidget::setColorBarWidth(int value) {
    selector_->SetColorBarWidth(ToInteger(value));
    selector_->Sync();
}

void ColSelWidget::setDropDownCount(int value) {
    selector_->SetDropDownCount(ToInteger(value));
    selector_->Sync();
}

void ColSelWidget::setBackgroundColor(const QColor& color) {
    if (auto c = qtconvert::NewColor(color, selector_->Color())) selector_->SetColor(*c);
    selector_->Sync();
}

void ColSelWidget::setParentColor(bool value) {
    selector_->SetParentColor(value);
    selector_->Sync();
}

void ColSelWidget::setParentFont(bool value) {
    selector_->SetParentFont(value);
    selector_->Sync();
}

void ColSelWidget::setShowHint(bool value) {
    selector_->SetShowHint(value);
    selector_->Sync();
}

void ColSelWidget::setParentShowHint(bool value) {
    selector_->SetParentShowHint(value);
    selector_->Sync();
}

void ColSelWidget::setTabStop(bool value) {
    selector_->SetTabStop(value);
    selector_->Sync();
}

QSize ColSelWidget::sizeHint() const {
    // The combo box measures the names and adds its frame and arrow; the bar comes on top.
    const QWidget* combo = selector_->Widget();
    if (combo == nullptr) return QWidget::sizeHint();
    const QSize size = combo->sizeHint();
    return QSize(size.width() + kBarMargins + selector_->ColorBarWidth(), size.height());
}

QSize ColSelWidget::minimumSizeHint() const {
    const QWidget* combo = selector_->Widget();
    if (combo == nullptr) return QWidget::minimumSizeHint();
    const QSize size = combo->minimumSizeHint();
    return QSize(size.width() + kBarMargins + selector_->ColorBarWidth(), size.height());
}

void ColSelWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (QWidget* host = host_->Widget()) host->setGeometry(rect());
    selector_->SetBounds(0, 0, width(), height());
}

void ColSelWidget::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    switch (event->type()) {
        case QEvent::FontChange:
            // The host carries the widget's font; a selector with ParentFont follows it.
            qtconvert::TakeQtFont(host_->Font(), font());
            selector_->Sync();
            break;
        case QEvent::EnabledChange:
            selector_->SetEnabled(isEnabled());
            break;
        default:
            break;
    }
}

namespace {

// Known to Qt's types by name before main(): the Designer plugin makes a
// program's own class where the program has a copy of the library of its
// own (a static link), so that findChild<ColSelWidget*> finds what a form loads.
[[maybe_unused]] const int kMetaTypeRegistered = qRegisterMetaType<ColSelWidget*>();

}  // namespace

}  // namespace velmo
