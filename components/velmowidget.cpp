// SPDX-License-Identifier: MIT
#include <velmo/velmowidget.h>

#include <QLocale>
#include <QMetaType>
#include <utility>

#include "palettereadout.h"
#include "qtconvert.h"
#include "widgetface.h"

namespace velmo {

using qtconvert::ToEnum;
using qtconvert::ToInteger;
using qtconvert::ToQString;

// The widget's side: the host, the reporter and the locale's separator.
class VELMO_FACE_LOCAL VelmoWidget::Face final : public WidgetFace {
public:
    explicit Face(VelmoWidget& widget) : WidgetFace(widget, VelmoWidget::staticMetaObject, true) {}

    // The readout's width is the widget's, also while no resize event came
    // (a hidden widget gets its resize events when shown).
    void FollowWidth();
    void Fit() override;
    void Restyle() override;
    void Synchronize() override;

    // A write of a colour property, or its reset to the palette.
    void WriteColor(PaletteReadout::PaletteColor& color, const QColor& wanted);
    void ResetColor(PaletteReadout::PaletteColor& color);

    Readout* readout = nullptr;  // owned by the host
};

// The readout on the widget's host. Every accepted change of a TVelmo
// property paints at once, so each paint is where the widget reports what
// changed.
class VELMO_FACE_LOCAL VelmoWidget::Readout : public PaletteReadout {
public:
    explicit Readout(Face& face) : PaletteReadout(&face.Host()), face_(face) {
        separator = face.Widget().locale().decimalPoint().toStdString();
        Place();
    }

    // The readout takes the height for a new font in its next paint, a
    // layout from the size hint; a widget that no layout places takes it
    // here, and both at once, so that the next paint finds them in place.
    void FollowHeight() {
        const TFont& f = Font();
        if (heightFont_.Name() == f.Name() && heightFont_.Height() == f.Height() &&
            heightFont_.Style() == f.Style())
            return;
        heightFont_.Assign(&f);
        QWidget& w = face_.Widget();
        const int height = FontHeight();
        if (Visible() && Height() != height) SetHeight(height);
        if (w.height() != height) w.resize(w.width(), height);
    }

    // The widget's accessible name, a QLabel buddy of it and its tool tip
    // reach assistive technology as the readout's.
    QWidget* AccessibleFace() const override { return &face_.Widget(); }

    // While a new value paints: it changes no other property nor a size hint.
    bool valuePainting = false;

protected:
    int FaceWidth() const override { return face_.Widget().width(); }
    QPalette FacePalette() const override { return face_.Widget().palette(); }
    bool FaceRightToLeft() const override { return face_.Widget().isRightToLeft(); }
    bool FaceEnabled() const override { return face_.Widget().isEnabled(); }
    void Painted(bool fitted) override {
        // A slot the report calls may change more: only this paint is the value's.
        const bool valueOnly = std::exchange(valuePainting, false) && !fitted;
        if (valueOnly)
            face_.Report(ValueProperty());
        else
            face_.Report();
    }

private:
    static const TPropInfo& ValueProperty() {
        static const TPropInfo& value = *TVelmo::StaticClass().FindProperty("Value");
        return value;
    }

    Face& face_;
    TFont heightFont_;  // the font whose height the widget last took
};

void VelmoWidget::Face::FollowWidth() {
    const int width = Widget().width();
    if (readout->Left() != 0 || readout->Top() != 0 || readout->Width() != width)
        readout->SetBounds(0, 0, width, readout->Height());
}

void VelmoWidget::Face::Synchronize() {
    readout->FollowHeight();
}

void VelmoWidget::Face::Fit() {
    FollowWidth();
    readout->Fit();
}

void VelmoWidget::Face::Restyle() {
    readout->separator = Widget().locale().decimalPoint().toStdString();
    readout->TakePalette();
    // The frame, the colours of a disabled widget and the separator change
    // without a property.
    readout->Invalidate();
    Report();
}

void VelmoWidget::Face::WriteColor(PaletteReadout::PaletteColor& color, const QColor& wanted) {
    readout->WriteColor(color, wanted);
    Report();
}

void VelmoWidget::Face::ResetColor(PaletteReadout::PaletteColor& color) {
    readout->ResetColor(color);
    Report();
}

VelmoWidget::VelmoWidget(QWidget* parent) : QWidget(parent), face_(std::make_unique<Face>(*this)) {
    readout_ = face_->readout = new Readout(*face_);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    resize(readout_->Width(), readout_->FontHeight());
    readout_->FollowHeight();
    face_->Attach(*readout_);
    face_->Refit();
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
    return readout_->Shown(readout_->ColorLabBakG());
}
QColor VelmoWidget::colorLabText() const {
    return readout_->Shown(readout_->ColorLabText());
}
QColor VelmoWidget::colorOutBakG() const {
    return readout_->Shown(readout_->ColorOutBakG());
}
QColor VelmoWidget::colorOutText() const {
    return readout_->Shown(readout_->ColorOutText());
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
    const double before = readout_->Value();
    struct Painting {
        bool& on;
        ~Painting() { on = false; }
    } painting{readout_->valuePainting = true};
    readout_->SetValue(value);
    // A new value has been reported from its paint.
    if (!(readout_->Value() < before || readout_->Value() > before)) face_->Report();
}

void VelmoWidget::setLeftText(const QString& text) {
    readout_->SetLeftText(text.toStdString());
    face_->Report();
}

void VelmoWidget::setRightText(const QString& text) {
    readout_->SetRightText(text.toStdString());
    face_->Report();
}

bool VelmoWidget::leftSpaceFollowsText() const {
    return readout_->leftSpaceFollowsText;
}

void VelmoWidget::setLeftSpaceFollowsText(bool on) {
    if (on == readout_->leftSpaceFollowsText) return;
    readout_->leftSpaceFollowsText = on;
    Q_EMIT leftSpaceFollowsTextChanged(on);
    face_->Fit();
}

void VelmoWidget::setLeftSpace(int value) {
    setLeftSpaceFollowsText(false);
    face_->FollowWidth();  // the readout limits LeftSpace to its width
    readout_->SetLeftSpace(ToInteger(value));
    face_->Report();
}

void VelmoWidget::setLabelWidth(int value) {
    setBoxFollowsWidth(false);
    readout_->SetLabelWidth(ToInteger(value));
    face_->Report();
}

bool VelmoWidget::boxFollowsWidth() const {
    return readout_->boxFollowsWidth;
}

void VelmoWidget::setBoxFollowsWidth(bool on) {
    if (on == readout_->boxFollowsWidth) return;
    readout_->boxFollowsWidth = on;
    Q_EMIT boxFollowsWidthChanged(on);
    face_->Fit();
}

void VelmoWidget::setPrecision(int value) {
    readout_->SetPrecision(ToInteger(value));
    face_->Report();
}

void VelmoWidget::setDisplayType(DisplayType value) {
    if (auto v = ToEnum<TDisplay>(value)) readout_->SetDisplayType(*v);
    face_->Report();
}

void VelmoWidget::setAlignment(Alignment value) {
    if (auto v = ToEnum<TAlignment>(value)) readout_->SetAlignment(*v);
    face_->Report();
}

void VelmoWidget::setFrameStyle(FrameStyle value) {
    if (auto v = ToEnum<TFrameStyle>(value)) readout_->SetFrameStyle(*v);
    face_->Report();
}

void VelmoWidget::resetColorScheme() {
    setColorScheme(csSytem);
}

void VelmoWidget::setColorScheme(ColorScheme value) {
    if (auto v = ToEnum<TColorScheme>(value)) readout_->SetColorScheme(*v);
    face_->Report();
}

void VelmoWidget::setEmpty(bool value) {
    readout_->SetEmpty(value);
    face_->Report();
}

void VelmoWidget::setOverflowIndicator(const QString& text) {
    readout_->SetOverflowIndicator(text.toStdString());
    face_->Report();
}

void VelmoWidget::setColorLabBakG(const QColor& color) {
    face_->WriteColor(readout_->labBakG, color);
}

void VelmoWidget::resetColorLabBakG() {
    face_->ResetColor(readout_->labBakG);
}

void VelmoWidget::setColorLabText(const QColor& color) {
    face_->WriteColor(readout_->labText, color);
}

void VelmoWidget::resetColorLabText() {
    face_->ResetColor(readout_->labText);
}

void VelmoWidget::setColorOutBakG(const QColor& color) {
    face_->WriteColor(readout_->outBakG, color);
}

void VelmoWidget::resetColorOutBakG() {
    face_->ResetColor(readout_->outBakG);
}

void VelmoWidget::setColorOutText(const QColor& color) {
    face_->WriteColor(readout_->outText, color);
}

void VelmoWidget::resetColorOutText() {
    face_->ResetColor(readout_->outText);
}

void VelmoWidget::setParentFont(bool value) {
    readout_->SetParentFont(value);
    // The font taken from the host changes the text room.
    face_->Fit();
}

void VelmoWidget::setShowHint(bool value) {
    readout_->SetShowHint(value);
    face_->Report();
}

void VelmoWidget::setParentShowHint(bool value) {
    readout_->SetParentShowHint(value);
    face_->Report();
}

QSize VelmoWidget::sizeHint() const {
    return readout_->SizeHint();
}

QSize VelmoWidget::minimumSizeHint() const {
    return readout_->MinimumSizeHint();
}

namespace {

// Known to Qt's types by name before main(): the Designer plugin makes a
// program's own class where the program has a copy of the library of its
// own (a static link), so that findChild<VelmoWidget*> finds what a form loads.
[[maybe_unused]] const int kMetaTypeRegistered = qRegisterMetaType<VelmoWidget*>();

}  // namespace

}  // namespace velmo
