// SPDX-License-Identifier: MIT
#include "palettereadout.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

#include "qtconvert.h"
#include "velmogeometry.h"

namespace velmo {

using qtconvert::ToInteger;
using qtconvert::ToQString;

namespace {

// Where TVelmo::Paint puts things, as far as the faces' sizes need them.
constexpr int kBoxFrame = VelmoGeometry::kFrameColumns;
constexpr int kCaptionGap = VelmoGeometry::kCaptionGap;
constexpr int kUnitGap = VelmoGeometry::kUnitGap;
constexpr int kValueMargin = VelmoGeometry::kValueMargin;
// After the unit text, so that it does not touch the face's edge.
constexpr int kUnitMargin = 4;
// The box a new readout has: what the face asks for while its box follows the width.
constexpr int kDefaultLabelWidth = 80;

// Sets a flag for its lifetime.
class Flag {
public:
    explicit Flag(bool& flag) : flag_(flag) { flag_ = true; }
    // Clears the flag instead of restoring its earlier value, so two of these must not nest on one
    // flag: the inner one would release it early.
    ~Flag() { flag_ = false; }
    Flag(const Flag&) = delete;
    Flag& operator=(const Flag&) = delete;

private:
    bool& flag_;
};

// Halfway from `color` to `background`, as a disabled widget shows a colour
// that its palette does not hold.
TColor Faded(TColor color, TColor background) {
    // Each channel is the halved sum, rounded down: 0 towards 255 gives 127.
    const QColor c = ToQColor(color);
    const QColor b = ToQColor(background);
    return FromQColor(
        QColor((c.red() + b.red()) / 2, (c.green() + b.green()) / 2, (c.blue() + b.blue()) / 2));
}

}  // namespace

PaletteReadout::PaletteReadout(TWinControl* host) : TVelmo(host), host_(host) {
    // Starts `put` at the component's own colours. Left at clBlack, it would make NoteWrites take
    // any other default for a write and stop the following.
    for (PaletteColor* c : colors) c->put = (this->*c->get)();
}

void PaletteReadout::Place() {
    SetParent(host_);
    SetColorScheme(velmo::csSytem);
    TakePalette();
}

void PaletteReadout::Paint() {
    // The setters called under a Flag may paint. Those paints end here, and whoever holds the flag
    // paints once afterwards.
    if (holding_) return;
    // Comes before the drawing, so that a colour written through the component already shows in
    // this paint instead of the palette's.
    NoteWrites();
    bool fitted = false;
    {
        Flag holding(holding_);
        fitted = FitRoom();
    }
    {
        const QPalette palette = FacePalette();
        // Look reads this pointer while TVelmo::Paint runs. It points at a local, so it has to be
        // cleared before the block ends.
        painting_ = &palette;
        const TSystemColorScope scope(palette);
        TVelmo::Paint();
        painting_ = nullptr;
    }
    // A new value, say, paints twice on a face that draws in its own paint:
    // the face hears of it once.
    if (fitted || !InParentRedraw() || !Reported()) {
        // Read before NoteReported, which makes Reported true. A new font thus reaches the face as
        // fitted even when no room moved.
        const bool heard = Reported();
        NoteReported();
        Painted(fitted || !heard);
    }
}

bool PaletteReadout::Reported() const {
    const TFont& f = Font();
    return heard_.height == f.Height() && heard_.style == f.Style() && heard_.face == f.Name() &&
           heard_.parentFont == ParentFont() && heard_.showHint == ShowHint() &&
           heard_.parentShowHint == ParentShowHint();
}

void PaletteReadout::NoteReported() {
    const TFont& f = Font();
    heard_.face = f.Name();
    heard_.height = f.Height();
    heard_.style = f.Style();
    heard_.parentFont = ParentFont();
    heard_.showHint = ShowHint();
    heard_.parentShowHint = ParentShowHint();
}

void PaletteReadout::Fit() {
    bool changed = false;
    {
        Flag holding(holding_);
        changed = FitRoom();
    }
    if (changed) Paint();
    NoteReported();
    Painted(true);
}

void PaletteReadout::TakePalette() {
    // Has to run first: the loop below would otherwise overwrite a colour that was written through
    // the component.
    NoteWrites();
    const QPalette palette = FacePalette();
    bool changed = false;
    {
        Flag holding(holding_);
        for (PaletteColor* c : colors) {
            if (!c->follows) continue;
            // Stores the Active colour even on a disabled face. Look picks the current group when
            // it draws, so enabling or disabling leaves the properties alone.
            c->put = FromQColor(palette.color(QPalette::Active, c->role));
            changed |= (this->*c->get)() != c->put;
            (this->*c->set)(c->put);
        }
    }
    if (changed) Paint();
}

// An invalid colour changes nothing. Writing the colour already shown stores nothing either, yet
// the property stops following the palette.
void PaletteReadout::WriteColor(PaletteColor& color, const QColor& wanted) {
    if (!wanted.isValid()) return;
    color.follows = false;
    if (auto c = qtconvert::NewColor(wanted, Shown((this->*color.get)()))) (this->*color.set)(*c);
}

// `put` is brought level with the stored colour first. Otherwise NoteWrites, at the start of
// TakePalette, would see the old written colour differ and clear `follows` again.
void PaletteReadout::ResetColor(PaletteColor& color) {
    color.follows = true;
    color.put = (this->*color.get)();  // not a write of its own
    TakePalette();
}

QColor PaletteReadout::Shown(TColor color) const {
    QPalette palette = FacePalette();
    palette.setCurrentColorGroup(QPalette::Active);
    const TSystemColorScope scope(palette);
    return ToQColor(color);
}

PaletteReadout::Overhang PaletteReadout::OverhangOf(const TFont& font, const std::string& text) {
    if (text.empty()) return {};
    const QFontMetricsF metrics(font.Handle());
    const QString s = ToQString(text);
    const QRectF ink = metrics.tightBoundingRect(s);
    // How far the ink passes the start and the advance, rounded up to whole pixels. Ink from -0.3
    // to 41.2 with an advance of 40.5 gives 1 and 1; ink that stays inside gives 0.
    return {std::max(0, int(std::ceil(-ink.left()))),
            std::max(0, int(std::ceil(ink.right() - metrics.horizontalAdvance(s))))};
}

// The reference is to the one cached member, so a call after a change of text or font overwrites
// what an earlier call returned.
const PaletteReadout::Extents& PaletteReadout::Measured() const {
    if (!measured_ || !(measuredFont_ == Font()) || measuredCaption_ != LeftText() ||
        measuredUnit_ != RightText() || measuredIndicator_ != OverflowIndicator()) {
        measured_ = true;
        measuredFont_.Assign(&Font());
        measuredCaption_ = LeftText();
        measuredUnit_ = RightText();
        measuredIndicator_ = OverflowIndicator();
        auto width = [this](const std::string& text) {
            return text.empty() ? 0 : TextWidthIn(Font(), text);
        };
        extents_ = {width(LeftText()),
                    width(RightText()),
                    width(OverflowIndicator()),
                    OverhangOf(Font(), LeftText()),
                    OverhangOf(Font(), RightText()),
                    PaintedHeight()};
    }
    return extents_;
}

int PaletteReadout::CaptionRoom() const {
    const Extents& e = Measured();
    if (e.caption <= 0) return 0;
    // Right to left the caption stands at the right edge.
    const Overhang& ink = e.captionInk;
    // Both overhangs are cached, so a change of direction needs no new measuring.
    return (FaceRightToLeft() ? ink.right : ink.left) + e.caption + kCaptionGap;
}

Integer PaletteReadout::FittingLabelWidth() const {
    // With 50 for the caption and 30 on the right, a face 200 wide gets a box of 120, and one 60
    // wide gets 0 instead of -20.
    return ToInteger(std::max(FaceWidth() - LeftSpace() - RightRoom(), 0));
}

int PaletteReadout::RightRoom() const {
    const Extents& e = Measured();
    if (e.unit <= 0) return kBoxFrame;
    const Overhang& ink = e.unitInk;  // right to left the unit stands at the left edge
    // The larger of margin and overhang, not their sum: an overhang of 2 leaves 4, one of 6 leaves
    // 6.
    return kBoxFrame + kUnitGap + e.unit +
           std::max(kUnitMargin, FaceRightToLeft() ? ink.left : ink.right);
}

int PaletteReadout::MinimumBox() const {
    return Measured().indicator + kValueMargin;
}

int PaletteReadout::FontHeight() const {
    return Measured().height;
}

QRect PaletteReadout::ValueArea() const {
    // The static BoxLeft takes the direction into account; the member of that name does not.
    // LeftSpace and LabelWidth are used as stored, so they must have been fitted before.
    const Integer L = VelmoGeometry::BoxLeft(FaceRightToLeft(), Width(), LeftSpace(), LabelWidth());
    return VelmoGeometry{L, LabelWidth(), Height() - VelmoGeometry::kExtraHeight}
        .ValueArea()
        .ToQRect();
}

QSize PaletteReadout::SizeHint() const {
    // A box that follows the width asks for a constant, not its present LabelWidth, so the hint
    // does not depend on the width a layout has just given.
    const int box = boxFollowsWidth ? std::max(kDefaultLabelWidth, MinimumBox())
                                    : std::max(int(LabelWidth()), 0);
    return QSize(BoxLeft() + box + RightRoom(), FontHeight());
}

QSize PaletteReadout::MinimumSizeHint() const {
    // A box of fixed width cannot shrink, so the minimum is the hint itself.
    if (!boxFollowsWidth) return SizeHint();
    return QSize(BoxLeft() + MinimumBox() + RightRoom(), FontHeight());
}

TVelmoLook PaletteReadout::Look() const {
    TVelmoLook look = TVelmo::Look();
    look.decimalSeparator = separator;
    look.rightToLeft = FaceRightToLeft();
    const QPalette palette = painting_ != nullptr ? *painting_ : FacePalette();
    const bool enabled = FaceEnabled();
    // Changes only the look, never the stored properties, which NoteWrites would otherwise take
    // for writes. The fading below relies on outBakG and labBakG being set here.
    for (const PaletteColor* c : colors)
        if (c->follows) look.*c->drawn = FromQColor(palette.color(c->role));
    if (ColorScheme() == velmo::csSytem) {
        look.frameDark = FromQColor(palette.color(QPalette::Shadow));
        look.frameShadow = FromQColor(palette.color(QPalette::Dark));
        look.frameLight = FromQColor(palette.color(QPalette::Light));
    } else if (!enabled) {
        for (TColor* line : {&look.frameDark, &look.frameShadow, &look.frameLight})
            *line = Faded(*line, look.outBakG);
    }
    // A written colour has no Disabled group: it fades towards its background.
    if (!enabled) {
        // A colour that follows got its disabled shade from the palette above; fading it too would
        // dim it twice.
        if (!outText.follows) look.outText = Faded(look.outText, look.outBakG);
        if (!labText.follows) look.labText = Faded(look.labText, look.labBakG);
    }
    return look;
}

bool PaletteReadout::FitRoom() {
    const Integer space = LeftSpace();
    const Integer box = LabelWidth();
    if (leftSpaceFollowsText) {
        // TVelmo limits LeftSpace to the width: only a new limit is written.
        const Integer room = ToInteger(std::min(CaptionRoom(), std::max(Width(), 0)));
        // Caption room 60 on a width of 40 is compared as 40. Uncapped, it would differ from the
        // limited LeftSpace at every paint and be written each time.
        if (room != LeftSpace()) SetLeftSpace(room);
    }
    // Comes after LeftSpace is set, because FittingLabelWidth subtracts the stored LeftSpace.
    if (boxFollowsWidth) SetLabelWidth(FittingLabelWidth());
    // Reads the properties back, so a value that a setter limited to the old one does not count as
    // a change.
    return space != LeftSpace() || box != LabelWidth();
}

void PaletteReadout::NoteWrites() {
    // A write of exactly the stored colour cannot be told apart here, so that property goes on
    // following.
    for (PaletteColor* c : colors)
        if (c->follows && (this->*c->get)() != c->put) c->follows = false;
}

}  // namespace velmo
