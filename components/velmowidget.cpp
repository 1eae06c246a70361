// SPDX-License-Identifier: MIT
#include <velmo/velmowidget.h>

#include <QEvent>
#include <QMetaType>
#include <QResizeEvent>
#include <algorithm>
#include <tuple>

#include "qtconvert.h"

namespace velmo {

using qtconvert::Report;
using qtconvert::ShownColor;
using qtconvert::ToEnum;
using qtconvert::ToInteger;
using qtconvert::ToQString;

namespace {

// Where TVelmo::Paint puts things, as far as the widget's sizes need them.
constexpr int kBoxFrame = 3;     // columns the box's frame adds to LabelWidth
constexpr int kUnitGap = 6;      // between the frame and the unit text
constexpr int kValueMargin = 6;  // box room a value leaves free, else the indicator shows
// After the unit text, so that it does not touch the widget's edge.
constexpr int kUnitMargin = 4;
// The box a new readout has: what the widget asks for while its box follows the width.
constexpr int kDefaultLabelWidth = 80;

// Text extents in a font, measured as the readout measures them.
class Measure {
public:
    explicit Measure(const TFont& font) { bitmap_.Canvas().SetFont(font); }
    int Width(const std::string& text) {
        return text.empty() ? 0 : bitmap_.Canvas().TextWidth(text);
    }

private:
    TBitmap bitmap_;
};

// Runs the nested paint of a fitting through the plain branch.
class Flag {
public:
    explicit Flag(bool& flag) : flag_(flag) { flag_ = true; }
    ~Flag() { flag_ = false; }
    Flag(const Flag&) = delete;
    Flag& operator=(const Flag&) = delete;

private:
    bool& flag_;
};

}  // namespace

// The readout on the widget's host. Every accepted change of a TVelmo
// property paints at once, so each paint is where the widget reports what
// changed; while the box follows the width, each paint fits LabelWidth
// first, as TVelmo fits its height to the font.
class VelmoWidget::Readout : public TVelmo {
public:
    Readout(VelmoWidget& widget, THostControl& host) : TVelmo(&host), widget_(widget) {
        SetParent(&host);
        Sync();
    }

    void Paint() override {
        if (fitting_ || !widget_.boxFollowsWidth_) {
            TVelmo::Paint();
        } else if (const Integer fit = FittingLabelWidth(); fit != LabelWidth()) {
            Flag fitting(fitting_);
            SetLabelWidth(fit);  // paints, once
        } else {
            TVelmo::Paint();
        }
        if (!fitting_) Sync();
    }

    // Sets LabelWidth to the fitting one, painting only if that is new.
    void Fit() {
        if (widget_.boxFollowsWidth_) SetLabelWidth(FittingLabelWidth());
        Sync();
    }

    // The box that fills the widget's width beside caption room and unit.
    Integer FittingLabelWidth() const {
        return ToInteger(std::max(widget_.width() - LeftSpace() - RightRoom(), 0));
    }
    // The columns right of LabelWidth: the box's frame, then the unit text.
    int RightRoom() const {
        const int unit = Measure(Font()).Width(RightText());
        return kBoxFrame + (unit > 0 ? kUnitGap + unit + kUnitMargin : 0);
    }
    // The least box that shows the overflow indicator whole.
    int MinimumBox() const { return Measure(Font()).Width(OverflowIndicator()) + kValueMargin; }

    // Signals each property that differs from what was last reported, each
    // read just before its signal: a slot may change the readout again, and
    // the nested report then takes that change.
    void Sync() {
        VelmoWidget& w = widget_;
        bool resized = false;
        Report(shown_.value, Value(), [&](double v) { Q_EMIT w.valueChanged(v); });
        Report(shown_.leftText, LeftText(),
               [&](const std::string& s) { Q_EMIT w.leftTextChanged(ToQString(s)); });
        resized |= Report(shown_.rightText, RightText(),
                          [&](const std::string& s) { Q_EMIT w.rightTextChanged(ToQString(s)); });
        resized |=
            Report(shown_.leftSpace, LeftSpace(), [&](Integer v) { Q_EMIT w.leftSpaceChanged(v); });
        // While the box follows the width, the widget's size does not follow the box.
        resized |= Report(shown_.labelWidth, LabelWidth(),
                          [&](Integer v) { Q_EMIT w.labelWidthChanged(v); }) &&
                   !w.boxFollowsWidth_;
        Report(shown_.precision, Precision(), [&](Integer v) { Q_EMIT w.precisionChanged(v); });
        Report(shown_.displayType, TVelmo::DisplayType(),
               [&](TDisplay v) { Q_EMIT w.displayTypeChanged(VelmoWidget::DisplayType(v)); });
        Report(shown_.alignment, TVelmo::Alignment(),
               [&](TAlignment v) { Q_EMIT w.alignmentChanged(VelmoWidget::Alignment(v)); });
        Report(shown_.frameStyle, TVelmo::FrameStyle(),
               [&](TFrameStyle v) { Q_EMIT w.frameStyleChanged(VelmoWidget::FrameStyle(v)); });
        Report(shown_.colorScheme, TVelmo::ColorScheme(),
               [&](TColorScheme v) { Q_EMIT w.colorSchemeChanged(VelmoWidget::ColorScheme(v)); });
        Report(shown_.empty, Empty(), [&](bool v) { Q_EMIT w.emptyChanged(v); });
        resized |= Report(shown_.overflowIndicator, OverflowIndicator(), [&](const std::string& s) {
            Q_EMIT w.overflowIndicatorChanged(ToQString(s));
        });
        Report(shown_.colorLabBakG, ShownColor(ColorLabBakG()),
               [&](const QColor& c) { Q_EMIT w.colorLabBakGChanged(c); });
        Report(shown_.colorLabText, ShownColor(ColorLabText()),
               [&](const QColor& c) { Q_EMIT w.colorLabTextChanged(c); });
        Report(shown_.colorOutBakG, ShownColor(ColorOutBakG()),
               [&](const QColor& c) { Q_EMIT w.colorOutBakGChanged(c); });
        Report(shown_.colorOutText, ShownColor(ColorOutText()),
               [&](const QColor& c) { Q_EMIT w.colorOutTextChanged(c); });
        Report(shown_.parentFont, ParentFont(), [&](bool v) { Q_EMIT w.parentFontChanged(v); });
        Report(shown_.showHint, ShowHint(), [&](bool v) { Q_EMIT w.showHintChanged(v); });
        Report(shown_.parentShowHint, ParentShowHint(),
               [&](bool v) { Q_EMIT w.parentShowHintChanged(v); });
        const bool newFace =
            Report(shown_.face, std::make_tuple(Font().Name(), Font().Height(), Font().Style()),
                   [](const auto&) {});
        if (resized || newFace) w.updateGeometry();
        if (newFace) FollowHeight();
    }

    // The readout takes the height for a new font in its next paint, a
    // layout from the size hint; a widget that no layout places takes it
    // here, and both at once, so that the next paint finds them in place.
    void FollowHeight() {
        VelmoWidget& w = widget_;
        const int height = PaintedHeight();
        if (Visible() && Height() != height) SetHeight(height);
        if (w.height() != height) w.resize(w.width(), height);
    }

private:
    // What the widget last reported. The constructor's Sync fills it and
    // signals nobody: nothing can be connected yet.
    struct Shown {
        double value = 0.0;
        std::string leftText, rightText, overflowIndicator;
        Integer leftSpace = 0, labelWidth = 0, precision = 0;
        TDisplay displayType{};
        TAlignment alignment{};
        TFrameStyle frameStyle{};
        TColorScheme colorScheme{};
        bool empty = false, parentFont = false, showHint = false, parentShowHint = false;
        QColor colorLabBakG, colorLabText, colorOutBakG, colorOutText;
        std::tuple<std::string, int, TFontStyles> face;
    };

    VelmoWidget& widget_;
    Shown shown_;
    bool fitting_ = false;
};

VelmoWidget::VelmoWidget(QWidget* parent)
    : QWidget(parent), host_(std::make_unique<THostControl>(nullptr, this)) {
    readout_ = new Readout(*this, *host_);
    qtconvert::TakeQtFont(host_->Font(), font());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    resize(readout_->Width(), readout_->PaintedHeight());
    host_->Widget()->setGeometry(rect());
    readout_->Fit();
}

VelmoWidget::~VelmoWidget() = default;

TVelmo& VelmoWidget::Component() {
    return *readout_;
}
const TVelmo& VelmoWidget::Component() const {
    return *readout_;
}

double VelmoWidget::value() const {
    return readout_->Value();
}
QString VelmoWidget::leftText() const {
    return ToQString(readout_->LeftText());
}
QString VelmoWidget::rightText() const {
    return ToQString(readout_->RightText());
}
int VelmoWidget::leftSpace() const {
    return readout_->LeftSpace();
}
int VelmoWidget::labelWidth() const {
    return readout_->LabelWidth();
}
int VelmoWidget::precision() const {
    return readout_->Precision();
}
VelmoWidget::DisplayType VelmoWidget::displayType() const {
    return DisplayType(readout_->DisplayType());
}
VelmoWidget::Alignment VelmoWidget::alignment() const {
    return Alignment(readout_->Alignment());
}
VelmoWidget::FrameStyle VelmoWidget::frameStyle() const {
    return FrameStyle(readout_->FrameStyle());
}
VelmoWidget::ColorScheme VelmoWidget::colorScheme() const {
    return ColorScheme(readout_->ColorScheme());
}
bool VelmoWidget::isEmpty() const {
    return readout_->Empty();
}
QString VelmoWidget::overflowIndicator() const {
    return ToQString(readout_->OverflowIndicator());
}
QColor VelmoWidget::colorLabBakG() const {
    return ShownColor(readout_->ColorLabBakG());
}
QColor VelmoWidget::colorLabText() const {
    return ShownColor(readout_->ColorLabText());
}
QColor VelmoWidget::colorOutBakG() const {
    return ShownColor(readout_->ColorOutBakG());
}
QColor VelmoWidget::colorOutText() const {
    return ShownColor(readout_->ColorOutText());
}
bool VelmoWidget::parentFont() const {
    return readout_->ParentFont();
}
bool VelmoWidget::showHint() const {
    return readout_->ShowHint();
}
bool VelmoWidget::parentShowHint() const {
    return readout_->ParentShowHint();
}

// Each setter hands the value to the readout's own setter and reports what
// changed; a readout setter that accepts a change has reported it already
// from its paint, and the report here finds nothing more.

void VelmoWidget::setValue(double value) {
    readout_->SetValue(value);
    readout_->Sync();
}

void VelmoWidget::setLeftText(const QString& text) {
    readout_->SetLeftText(text.toStdString());
    readout_->Sync();
}

void VelmoWidget::setRightText(const QString& text) {
    readout_->SetRightText(text.toStdString());
    readout_->Sync();
}

void VelmoWidget::setLeftSpace(int value) {
    FollowWidth();  // the readout limits LeftSpace to its width
    readout_->SetLeftSpace(ToInteger(value));
    readout_->Sync();
}

void VelmoWidget::setLabelWidth(int value) {
    setBoxFollowsWidth(false);
    readout_->SetLabelWidth(ToInteger(value));
    readout_->Sync();
}

void VelmoWidget::setBoxFollowsWidth(bool on) {
    if (on == boxFollowsWidth_) return;
    boxFollowsWidth_ = on;
    Q_EMIT boxFollowsWidthChanged(on);
    updateGeometry();
    FollowWidth();
    readout_->Fit();
}

void VelmoWidget::setPrecision(int value) {
    readout_->SetPrecision(ToInteger(value));
    readout_->Sync();
}

void VelmoWidget::setDisplayType(DisplayType value) {
    if (auto v = ToEnum<TDisplay>(value)) readout_->SetDisplayType(*v);
    readout_->Sync();
}

void VelmoWidget::setAlignment(Alignment value) {
    if (auto v = ToEnum<TAlignment>(value)) readout_->SetAlignment(*v);
    readout_->Sync();
}

void VelmoWidget::setFrameStyle(FrameStyle value) {
    if (auto v = ToEnum<TFrameStyle>(value)) readout_->SetFrameStyle(*v);
    readout_->Sync();
}

void VelmoWidget::setColorScheme(ColorScheme value) {
    if (auto v = ToEnum<TColorScheme>(value)) readout_->SetColorScheme(*v);
    readout_->Sync();
}

void VelmoWidget::setEmpty(bool value) {
    readout_->SetEmpty(value);
    readout_->Sync();
}

void VelmoWidget::setOverflowIndicator(const QString& text) {
    readout_->SetOverflowIndicator(text.toStdString());
    readout_->Sync();
}

void VelmoWidget::setColorLabBakG(const QColor& color) {
    if (auto c = qtconvert::NewColor(color, readout_->ColorLabBakG()))
        readout_->SetColorLabBakG(*c);
    readout_->Sync();
}

void VelmoWidget::setColorLabText(const QColor& color) {
    if (auto c = qtconvert::NewColor(color, readout_->ColorLabText()))
        readout_->SetColorLabText(*c);
    readout_->Sync();
}

void VelmoWidget::setColorOutBakG(const QColor& color) {
    if (auto c = qtconvert::NewColor(color, readout_->ColorOutBakG()))
        readout_->SetColorOutBakG(*c);
    readout_->Sync();
}

void VelmoWidget::setColorOutText(const QColor& color) {
    if (auto c = qtconvert::NewColor(color, readout_->ColorOutText()))
        readout_->SetColorOutText(*c);
    readout_->Sync();
}

void VelmoWidget::setParentFont(bool value) {
    readout_->SetParentFont(value);
    // The font taken from the host changes the text room.
    readout_->Fit();
}

void VelmoWidget::setShowHint(bool value) {
    readout_->SetShowHint(value);
    readout_->Sync();
}

void VelmoWidget::setParentShowHint(bool value) {
    readout_->SetParentShowHint(value);
    readout_->Sync();
}

QSize VelmoWidget::sizeHint() const {
    const int box = boxFollowsWidth_ ? std::max(kDefaultLabelWidth, readout_->MinimumBox())
                                     : std::max(int(readout_->LabelWidth()), 0);
    return QSize(readout_->LeftSpace() + box + readout_->RightRoom(), readout_->PaintedHeight());
}

QSize VelmoWidget::minimumSizeHint() const {
    if (!boxFollowsWidth_) return sizeHint();
    return QSize(readout_->LeftSpace() + readout_->MinimumBox() + readout_->RightRoom(),
                 readout_->PaintedHeight());
}

void VelmoWidget::FollowWidth() {
    if (readout_->Left() != 0 || readout_->Top() != 0 || readout_->Width() != width())
        readout_->SetBounds(0, 0, width(), readout_->Height());
}

void VelmoWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (QWidget* host = host_->Widget()) host->setGeometry(rect());
    FollowWidth();
    readout_->Fit();
}

void VelmoWidget::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    switch (event->type()) {
        case QEvent::FontChange:
            // The host carries the widget's font; a readout with ParentFont follows it.
            qtconvert::TakeQtFont(host_->Font(), font());
            readout_->Fit();
            break;
        case QEvent::EnabledChange:
            readout_->SetEnabled(isEnabled());
            break;
        default:
            break;
    }
}

namespace {

// Known to Qt's types by name before main(): the Designer plugin makes a
// program's own class where the program has a copy of the library of its
// own (a static link), so that findChild<VelmoWidget*> finds what a form loads.
[[maybe_unused]] const int kMetaTypeRegistered = qRegisterMetaType<VelmoWidget*>();

}  // namespace

}  // namespace velmo
