// SPDX-License-Identifier: MIT
#include <velmo/velmowidget.h>

#include <QFontMetricsF>
#include <QLocale>
#include <QMetaType>
#include <QPalette>
#include <algorithm>
#include <array>
#include <cmath>

#include "qtconvert.h"
#include "widgetface.h"

namespace velmo {

using qtconvert::ToEnum;
using qtconvert::ToInteger;
using qtconvert::ToQString;

namespace {

// Where TVelmo::Paint puts things, as far as the widget's sizes need them.
constexpr int kBoxFrame = 3;     // columns the box's frame adds to LabelWidth
constexpr int kCaptionGap = 7;   // between the caption and the box
constexpr int kUnitGap = 6;      // between the frame and the unit text
constexpr int kValueMargin = 6;  // box room a value leaves free, else the indicator shows
// After the unit text, so that it does not touch the widget's edge.
constexpr int kUnitMargin = 4;
// The box a new readout has: what the widget asks for while its box follows the width.
constexpr int kDefaultLabelWidth = 80;

// The columns a text's glyphs reach beyond its advance, on the left and on
// the right (an italic, or a "T" whose bar overhangs its start).
struct Overhang {
    int left = 0;
    int right = 0;
};
Overhang OverhangOf(const TFont& font, const std::string& text) {
    if (text.empty()) return {};
    const QFontMetricsF metrics(font.Handle());
    const QString s = ToQString(text);
    const QRectF ink = metrics.tightBoundingRect(s);
    return {std::max(0, int(std::ceil(-ink.left()))),
            std::max(0, int(std::ceil(ink.right() - metrics.horizontalAdvance(s))))};
}

// What the widget's sizes need of the readout's texts in its font, measured
// as the readout measures them.
struct Extents {
    int caption = 0;  // the widths of LeftText, RightText and OverflowIndicator
    int unit = 0;
    int indicator = 0;
    Overhang captionInk;
    Overhang unitInk;
    int height = 0;  // TVelmo::PaintedHeight in the font
};

Extents Measure(const TFont& font, const std::string& caption, const std::string& unit,
                const std::string& indicator) {
    TBitmap bitmap;
    TCanvas& c = bitmap.Canvas();
    c.SetFont(font);
    auto width = [&c](const std::string& text) { return text.empty() ? 0 : c.TextWidth(text); };
    return {width(caption), width(unit), width(indicator), OverhangOf(font, caption),
            OverhangOf(font, unit)};
}

// Sets a flag for its lifetime.
class Flag {
public:
    explicit Flag(bool& flag) : flag_(flag) { flag_ = true; }
    ~Flag() { flag_ = false; }
    Flag(const Flag&) = delete;
    Flag& operator=(const Flag&) = delete;

private:
    bool& flag_;
};

// Halfway from `color` to `background`, as a disabled widget shows a colour
// that its palette does not hold.
TColor Faded(TColor color, TColor background) {
    const QColor c = ToQColor(color);
    const QColor b = ToQColor(background);
    return FromQColor(
        QColor((c.red() + b.red()) / 2, (c.green() + b.green()) / 2, (c.blue() + b.blue()) / 2));
}

// A colour property that follows a palette role until it is written.
struct PaletteColor {
    QPalette::ColorRole role;
    TColor (TVelmo::*get)() const;
    void (TVelmo::*set)(TColor);
    TColor TVelmoLook::*drawn;
    bool follows = true;
    TColor put = clBlack;  // what the widget last stored while following
};

}  // namespace

// The widget's side: the host, the reporter, whether the box follows the
// width, and which colours follow the palette.
class VelmoWidget::Face final : public WidgetFace {
public:
    explicit Face(VelmoWidget& widget)
        : WidgetFace(widget, VelmoWidget::staticMetaObject),
          separator(widget.locale().decimalPoint().toStdString()) {}

    // The readout's width is the widget's, also while no resize event came
    // (a hidden widget gets its resize events when shown).
    void FollowWidth();
    void Fit() override;
    void Restyle() override;
    void Synchronize() override;

    // A write of a colour property: it no longer follows the palette.
    void WriteColor(PaletteColor& color, const QColor& wanted);
    // The colour property follows its palette role again.
    void ResetColor(PaletteColor& color);

    Readout* readout = nullptr;  // owned by the host
    bool boxFollowsWidth = true;
    bool leftSpaceFollowsText = true;
    std::string separator;  // the decimal separator of the widget's locale
    PaletteColor outBakG{QPalette::Window, &TVelmo::ColorOutBakG, &TVelmo::SetColorOutBakG,
                         &TVelmoLook::outBakG};
    PaletteColor outText{QPalette::WindowText, &TVelmo::ColorOutText, &TVelmo::SetColorOutText,
                         &TVelmoLook::outText};
    PaletteColor labBakG{QPalette::Base, &TVelmo::ColorLabBakG, &TVelmo::SetColorLabBakG,
                         &TVelmoLook::labBakG};
    PaletteColor labText{QPalette::Text, &TVelmo::ColorLabText, &TVelmo::SetColorLabText,
                         &TVelmoLook::labText};
    std::array<PaletteColor*, 4> colors{&outBakG, &outText, &labBakG, &labText};
};

// The readout on the widget's host. Every accepted change of a TVelmo
// property paints at once, so each paint is where the widget reports what
// changed; while LeftSpace follows the caption and the box the width, each
// paint fits them first, as TVelmo fits its height to the font.
class VelmoWidget::Readout : public TVelmo {
public:
    explicit Readout(Face& face) : TVelmo(&face.Host()), face_(face) {
        for (PaletteColor* c : face_.colors) c->put = (this->*c->get)();
        SetParent(&face.Host());
        SetColorScheme(velmo::csSytem);  // the frame in the widget's palette
        TakePalette();
    }

    void Paint() override {
        if (holding_) return;
        NoteWrites();
        {
            Flag holding(holding_);
            FitRoom();
        }
        {
            const TSystemColorScope colors(face_.Widget().palette());
            TVelmo::Paint();
        }
        face_.Report();
    }

    // Fits caption room and box to the widget, painting only if either is new.
    void Fit() {
        bool changed = false;
        {
            Flag holding(holding_);
            changed = FitRoom();
        }
        if (changed) Paint();
        face_.Report();
    }

    // Stores the palette's colours in the colour properties that follow it,
    // painting once if any changed.
    void TakePalette() {
        NoteWrites();
        const QPalette& palette = face_.Widget().palette();
        bool changed = false;
        {
            Flag holding(holding_);
            for (PaletteColor* c : face_.colors) {
                if (!c->follows) continue;
                c->put = FromQColor(palette.color(QPalette::Active, c->role));
                changed |= (this->*c->get)() != c->put;
                (this->*c->set)(c->put);
            }
        }
        if (changed) Paint();
    }

    // The room the caption takes left of the box: what its glyphs reach left
    // of its start, its width and the gap that TVelmo leaves before the box;
    // none without a caption.
    int CaptionRoom() const {
        const Extents& e = Measured();
        if (e.caption <= 0) return 0;
        // Right to left the caption stands at the right edge.
        const Overhang& ink = e.captionInk;
        return (face_.Widget().isRightToLeft() ? ink.right : ink.left) + e.caption + kCaptionGap;
    }
    // The x of the box: the caption room while LeftSpace follows the
    // caption, else LeftSpace.
    int BoxLeft() const { return face_.leftSpaceFollowsText ? CaptionRoom() : LeftSpace(); }
    // The box that fills the widget's width beside caption room and unit.
    Integer FittingLabelWidth() const {
        return ToInteger(std::max(face_.Widget().width() - LeftSpace() - RightRoom(), 0));
    }
    // The columns right of LabelWidth: the box's frame, then the unit text.
    int RightRoom() const {
        const Extents& e = Measured();
        if (e.unit <= 0) return kBoxFrame;
        const Overhang& ink = e.unitInk;  // right to left the unit stands at the left edge
        return kBoxFrame + kUnitGap + e.unit +
               std::max(kUnitMargin, face_.Widget().isRightToLeft() ? ink.left : ink.right);
    }
    // The least box that shows the overflow indicator whole.
    int MinimumBox() const { return Measured().indicator + kValueMargin; }
    // The height the readout paints in its font (TVelmo::PaintedHeight),
    // measured once for each font: the widget's height and size hints.
    int FontHeight() const { return Measured().height; }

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

protected:
    // The colours that follow the palette in its current group (disabled,
    // inactive); under csSytem the frame in its Shadow, Dark and Light; the
    // decimal separator of the widget's locale; mirrored when it is laid out
    // right to left.
    TVelmoLook Look() const override {
        TVelmoLook look = TVelmo::Look();
        look.decimalSeparator = face_.separator;
        look.rightToLeft = face_.Widget().isRightToLeft();
        const QPalette& palette = face_.Widget().palette();
        for (const PaletteColor* c : face_.colors)
            if (c->follows) look.*c->drawn = FromQColor(palette.color(c->role));
        if (ColorScheme() == velmo::csSytem) {
            look.frameDark = FromQColor(palette.color(QPalette::Shadow));
            look.frameShadow = FromQColor(palette.color(QPalette::Dark));
            look.frameLight = FromQColor(palette.color(QPalette::Light));
        } else if (!face_.Widget().isEnabled()) {
            for (TColor* line : {&look.frameDark, &look.frameShadow, &look.frameLight})
                *line = Faded(*line, look.outBakG);
        }
        // A written colour has no Disabled group: it fades towards its background.
        if (!face_.Widget().isEnabled()) {
            if (!face_.outText.follows) look.outText = Faded(look.outText, look.outBakG);
            if (!face_.labText.follows) look.labText = Faded(look.labText, look.labBakG);
        }
        return look;
    }

private:
    // The extents of the texts in the font, measured again only when either changed.
    const Extents& Measured() const {
        if (!measured_ || !(measuredFont_ == Font()) || measuredCaption_ != LeftText() ||
            measuredUnit_ != RightText() || measuredIndicator_ != OverflowIndicator()) {
            measured_ = true;
            measuredFont_.Assign(&Font());
            measuredCaption_ = LeftText();
            measuredUnit_ = RightText();
            measuredIndicator_ = OverflowIndicator();
            extents_ = Measure(Font(), LeftText(), RightText(), OverflowIndicator());
            extents_.height = PaintedHeight();
        }
        return extents_;
    }

    // Sets LeftSpace and LabelWidth where they follow caption and width;
    // true when either changed. The setters' paints are held.
    bool FitRoom() {
        const Integer space = LeftSpace();
        const Integer box = LabelWidth();
        if (face_.leftSpaceFollowsText) {
            // TVelmo limits LeftSpace to the width: only a new limit is written.
            const Integer room = ToInteger(std::min(CaptionRoom(), std::max(Width(), 0)));
            if (room != LeftSpace()) SetLeftSpace(room);
        }
        if (face_.boxFollowsWidth) SetLabelWidth(FittingLabelWidth());
        return space != LeftSpace() || box != LabelWidth();
    }

    // A colour that differs from what the widget stored was written some
    // other way (through Component(), by Assign): it no longer follows.
    void NoteWrites() {
        for (PaletteColor* c : face_.colors)
            if (c->follows && (this->*c->get)() != c->put) c->follows = false;
    }

    Face& face_;
    bool holding_ = false;  // properties being fitted or stored: one paint afterwards
    mutable bool measured_ = false;
    mutable TFont measuredFont_;
    mutable std::string measuredCaption_, measuredUnit_, measuredIndicator_;
    mutable Extents extents_;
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
    separator = Widget().locale().decimalPoint().toStdString();
    readout->TakePalette();
    // The frame, the colours of a disabled widget and the separator change
    // without a property.
    readout->Invalidate();
    Report();
}

void VelmoWidget::Face::WriteColor(PaletteColor& color, const QColor& wanted) {
    if (wanted.isValid()) {
        color.follows = false;
        if (auto c = qtconvert::NewColor(wanted, Shown((readout->*color.get)())))
            (readout->*color.set)(*c);
    }
    Report();
}

void VelmoWidget::Face::ResetColor(PaletteColor& color) {
    color.follows = true;
    color.put = (readout->*color.get)();  // not a write of its own
    readout->TakePalette();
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
    return face_->Shown(readout_->ColorLabBakG());
}
QColor VelmoWidget::colorLabText() const {
    return face_->Shown(readout_->ColorLabText());
}
QColor VelmoWidget::colorOutBakG() const {
    return face_->Shown(readout_->ColorOutBakG());
}
QColor VelmoWidget::colorOutText() const {
    return face_->Shown(readout_->ColorOutText());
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
    face_->Report();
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
    return face_->leftSpaceFollowsText;
}

void VelmoWidget::setLeftSpaceFollowsText(bool on) {
    if (on == face_->leftSpaceFollowsText) return;
    face_->leftSpaceFollowsText = on;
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
    return face_->boxFollowsWidth;
}

void VelmoWidget::setBoxFollowsWidth(bool on) {
    if (on == face_->boxFollowsWidth) return;
    face_->boxFollowsWidth = on;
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
    face_->WriteColor(face_->labBakG, color);
}

void VelmoWidget::resetColorLabBakG() {
    face_->ResetColor(face_->labBakG);
}

void VelmoWidget::setColorLabText(const QColor& color) {
    face_->WriteColor(face_->labText, color);
}

void VelmoWidget::resetColorLabText() {
    face_->ResetColor(face_->labText);
}

void VelmoWidget::setColorOutBakG(const QColor& color) {
    face_->WriteColor(face_->outBakG, color);
}

void VelmoWidget::resetColorOutBakG() {
    face_->ResetColor(face_->outBakG);
}

void VelmoWidget::setColorOutText(const QColor& color) {
    face_->WriteColor(face_->outText, color);
}

void VelmoWidget::resetColorOutText() {
    face_->ResetColor(face_->outText);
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
    const int box = face_->boxFollowsWidth ? std::max(kDefaultLabelWidth, readout_->MinimumBox())
                                           : std::max(int(readout_->LabelWidth()), 0);
    return QSize(readout_->BoxLeft() + box + readout_->RightRoom(), readout_->FontHeight());
}

QSize VelmoWidget::minimumSizeHint() const {
    if (!face_->boxFollowsWidth) return sizeHint();
    return QSize(readout_->BoxLeft() + readout_->MinimumBox() + readout_->RightRoom(),
                 readout_->FontHeight());
}

namespace {

// Known to Qt's types by name before main(): the Designer plugin makes a
// program's own class where the program has a copy of the library of its
// own (a static link), so that findChild<VelmoWidget*> finds what a form loads.
[[maybe_unused]] const int kMetaTypeRegistered = qRegisterMetaType<VelmoWidget*>();

}  // namespace

}  // namespace velmo
