// SPDX-License-Identifier: MIT
#include <velmo/velmo.h>

#include <QFontMetrics>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>

#include "accessible.h"
#include "velmogeometry.h"

namespace velmo {

namespace {

const std::vector<std::string_view> kFrameStyleNames = {"fsNone",   "fsSimple",   "fsLowered",
                                                        "fsRaised", "fsEmbossed", "fsEngraved"};
const std::vector<std::string_view> kDisplayNames = {"dtFloat", "dtFixP",    "dtExp",
                                                     "dtHex",   "dtZeroInt", "dtInt"};
const std::vector<std::string_view> kColorSchemeNames = {"csBWG", "csSytem"};

// Brackets, a digit, a descender, capitals with diacritics and the section
// sign: the tallest cell the font can need.
constexpr const char* kHeightSample = "(8g]}\u00DC\u00C4\u00A7";

}  // namespace

const TClassInfo& TVelmo::StaticClass() {
    static const TClassInfo info(
        "TVelmo", &TGraphicControl::StaticClass(), &Construct<TVelmo>,
        {
            TControl::PropFont(),
            TControl::PropParentFont(),
            props::Integer("LeftSpace", &TVelmo::LeftSpace, &TVelmo::SetLeftSpace),
            props::Boolean("Empty", &TVelmo::Empty, &TVelmo::SetEmpty),
            props::Enum("FrameStyle", &TVelmo::FrameStyle, &TVelmo::SetFrameStyle,
                        kFrameStyleNames),
            props::Integer("LabelWidth", &TVelmo::LabelWidth, &TVelmo::SetLabelWidth),
            TControl::PropParentShowHint(),
            TControl::PropShowHint(),
            TControl::PropVisible(),
            props::Integer("Precision", &TVelmo::Precision, &TVelmo::SetPrecision),
            props::String("LeftText", &TVelmo::LeftText, &TVelmo::SetLeftText),
            props::String("RightText", &TVelmo::RightText, &TVelmo::SetRightText),
            props::Float("Value", &TVelmo::Value, &TVelmo::SetValue),
            props::Enum("Alignment", &TVelmo::Alignment, &TVelmo::SetAlignment, kAlignmentNames),
            props::Enum("DisplayType", &TVelmo::DisplayType, &TVelmo::SetDisplayType,
                        kDisplayNames),
            props::Color("ColorLabBakG", &TVelmo::ColorLabBakG, &TVelmo::SetColorLabBakG),
            props::Color("ColorLabText", &TVelmo::ColorLabText, &TVelmo::SetColorLabText),
            props::Color("ColorOutBakG", &TVelmo::ColorOutBakG, &TVelmo::SetColorOutBakG),
            props::Color("ColorOutText", &TVelmo::ColorOutText, &TVelmo::SetColorOutText),
            props::Enum("ColorScheme", &TVelmo::ColorScheme, &TVelmo::SetColorScheme,
                        kColorSchemeNames),
            props::String("OverflowIndicator", &TVelmo::OverflowIndicator,
                          &TVelmo::SetOverflowIndicator),
            TControl::PropOnClick(),
            TControl::PropOnDblClick(),
            TControl::PropOnMouseMove(),
            TControl::PropOnMouseDown(),
            TControl::PropOnMouseUp(),
        });
    return info;
}

TVelmo::TVelmo(TComponent* owner) : TGraphicControl(owner) {
    SetBounds(Left(), Top(), 160, 28);
}

TVelmo::~TVelmo() = default;

void TVelmo::SetLeftSpace(Integer value) {
    if (value < 0 || value == leftSpace_) return;
    leftSpace_ = value > Width() ? static_cast<Integer>(std::max(Width(), 0)) : value;
    Paint();
}

void TVelmo::SetEmpty(bool value) {
    if (value == empty_) return;
    empty_ = value;
    Paint();
}

void TVelmo::SetLabelWidth(Integer value) {
    if (value == labelWidth_) return;
    labelWidth_ = value;
    Paint();
}

void TVelmo::SetPrecision(Integer value) {
    if (value < 0 || value == precision_) return;
    precision_ = value > 15 ? Integer(15) : value;
    Paint();
}

void TVelmo::SetLeftText(std::string value) {
    value = Utf8Left(value, kLabelStrMax);
    if (value == leftText_) return;
    leftText_ = std::move(value);
    Paint();
    NotifyAccessibleName();
}

void TVelmo::SetRightText(std::string value) {
    value = Utf8Left(value, kLabelStrMax);
    if (value == rightText_) return;
    rightText_ = std::move(value);
    Paint();
    NotifyAccessibleName();
}

void TVelmo::SetOverflowIndicator(std::string value) {
    value = Utf8Left(value, kLabelStrMax);
    if (value == overflowIndicator_) return;
    overflowIndicator_ = std::move(value);
    Paint();
}

void TVelmo::SetFrameStyle(TFrameStyle value) {
    if (value > fsEngraved || value == frameStyle_) return;
    frameStyle_ = value;
    Paint();
}

void TVelmo::SetAlignment(TAlignment value) {
    if (value > taCenter || value == alignment_) return;
    alignment_ = value;
    Paint();
}

void TVelmo::SetDisplayType(TDisplay value) {
    if (value > dtInt || value == displayType_) return;
    displayType_ = value;
    Paint();
}

void TVelmo::SetValue(double value) {
    // A NaN compares unordered with everything and so counts as unchanged.
    if (!(value < value_ || value > value_)) return;
    value_ = value;
    Paint();
}

void TVelmo::SetColorLabBakG(TColor value) {
    if (value == colorLabBakG_) return;
    colorLabBakG_ = value;
    Paint();
}

void TVelmo::SetColorLabText(TColor value) {
    if (value == colorLabText_) return;
    colorLabText_ = value;
    Paint();
}

void TVelmo::SetColorOutBakG(TColor value) {
    if (value == colorOutBakG_) return;
    colorOutBakG_ = value;
    Paint();
}

void TVelmo::SetColorOutText(TColor value) {
    if (value == colorOutText_) return;
    colorOutText_ = value;
    Paint();
}

void TVelmo::SetColorScheme(TColorScheme value) {
    if (value > csSytem || value == colorScheme_) return;
    colorScheme_ = value;
    if (value == csSytem) {
        frameColorShadow_ = clBtnShadow;
        frameColorLight_ = clBtnHighlight;
    } else {
        frameColorShadow_ = clGray;
        frameColorLight_ = clWhite;
    }
    Paint();
}

void TVelmo::Assign(const TPersistent* source) {
    if (source == nullptr || !source->Is<TVelmo>()) {
        TGraphicControl::Assign(source);
        return;
    }
    const auto& s = static_cast<const TVelmo&>(*source);
    leftSpace_ = s.leftSpace_;
    empty_ = s.empty_;
    labelWidth_ = s.labelWidth_;
    precision_ = s.precision_;
    leftText_ = s.leftText_;
    rightText_ = s.rightText_;
    frameStyle_ = s.frameStyle_;
    alignment_ = s.alignment_;
    overflowIndicator_ = s.overflowIndicator_;
    value_ = s.value_;
    colorLabBakG_ = s.colorLabBakG_;
    colorLabText_ = s.colorLabText_;
    colorOutBakG_ = s.colorOutBakG_;
    colorOutText_ = s.colorOutText_;
    frameColorDark_ = s.frameColorDark_;
    frameColorShadow_ = s.frameColorShadow_;
    frameColorLight_ = s.frameColorLight_;
    colorScheme_ = s.colorScheme_;
    displayType_ = s.displayType_;
    Paint();
}

void TVelmo::AssignTo(TPersistent* dest) const {
    if (dest != nullptr && dest->Is<TVelmo>()) {
        static_cast<TVelmo*>(dest)->Assign(this);
        return;
    }
    TGraphicControl::AssignTo(dest);
}

int TVelmo::PaintedHeight() const {
    // The cell is the font's, whatever the text: measured without a device.
    return VelmoGeometry::Height(TextHeightIn(Font()));
}

// The colours of the box's frame lines; an edge without one is not drawn.
struct TVelmo::Frame {
    TColor outline = clBlack;
    std::optional<TColor> inner;
    std::optional<TColor> outer;
};

// What the last paint drew besides the value text, and on what.
struct TVelmo::Kept {
    TPictureMark mark;
    int T = 0;
    Integer L = 0;
    Integer W = 0;
    // As drawn: system colours resolve at the moment of drawing.
    TColor outBakG = 0, outText = 0, labBakG = 0, outline = 0, inner = -1, outer = -1;
    std::string face, leftText, rightText;
    int fontHeight = 0;
    TFontStyles fontStyle = 0;
    // Where the glyphs of caption and unit reach, by a pixel of
    // antialiasing; found when first asked.
    std::optional<std::pair<QRect, QRect>> ink;
};

namespace {

TColor Drawn(const std::optional<TColor>& color) {
    return color ? ColorToRGB(*color) : -1;
}

// Where the glyphs of `text` reach, its first cell at (x, y) in `font`, by
// a pixel of antialiasing.
QRect InkOf(const TFont& font, int x, int y, std::string_view text) {
    if (text.empty()) return {};
    const QFontMetrics metrics(font.Handle());
    return metrics.boundingRect(QString::fromUtf8(text.data(), qsizetype(text.size())))
        .translated(x, y + metrics.ascent())
        .adjusted(-1, -1, 1, 1);
}

bool Within(const TRect& inner, const TRect& outer) {
    return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right &&
           inner.Bottom <= outer.Bottom;
}

}  // namespace

void TVelmo::Paint() {
    if (!Visible()) return;

    TCanvas& screen = Canvas();
    screen.SetFont(Font());
    const int T = screen.TextHeight(kHeightSample);
    SetHeight(VelmoGeometry::Height(T));

    std::string_view text;  // what the box shows, also what assistive technology hears
    TValueTextBuffer buffer;
    {
        TCanvas::Batch batch(screen);
        // The picture holds only what can be seen of the control, which may be
        // far smaller than a control of any width and font.
        const TRect seen = screen.ClipRect();
        // Nothing of it can be seen now (the form is being read, or is not on
        // the screen yet): the picture would be thrown away unseen.
        if (seen.Width() <= 0 || seen.Height() <= 0) {
            if (AccessibilityListening()) NotifyAccessibleValue(*this, AccessibleValue());
            return;
        }
        const Frame frame = FrameOf(frameStyle_);
        const double ratio = screen.PixelRatio();
        if (ratio != std::floor(ratio)) {
            // Logical pixels do not fall on whole device pixels: the label
            // is composed in a bitmap of its own, placed on a device pixel.
            kept_.reset();
            TBitmap bitmap;
            bitmap.SetPixelRatio(ratio);  // so that Draw copies it one to one
            bitmap.SetOrigin(seen.Left, seen.Top);
            bitmap.SetSize(seen.Width(), seen.Height());
            TCanvas& c = bitmap.Canvas();
            c.SetFont(Font());
            PaintFrame(c, T, seen, frame);
            text = PaintValue(c, T, buffer, true);
            PaintCaptions(c, T);
            screen.Draw(seen.Left, seen.Top, bitmap);
        } else {
            text = PaintParts(screen, T, seen, frame, buffer);
        }
    }
    NotifyAccessibleValue(*this, text);
}

std::string_view TVelmo::PaintParts(TCanvas& c, int T, const TRect& seen, const Frame& frame,
                                    TValueTextBuffer& buffer) {
    const TPictureMark mark = PictureMark();
    const TRect box = VelmoGeometry{leftSpace_, labelWidth_, T}.ValueArea();
    const bool same = SameAllButTheValue(T, frame);
    const bool alone = same && !CaptionsMeet(T, box);
    if (alone && mark.later) {
        // Only the value changed, and the window draws it at its next paint:
        // it is told where.
        c.Brush().SetColor(colorLabBakG_);
        c.FillRect(box);
        int tw = 0;
        return AccessibilityListening() && !empty_ ? BoxText(buffer, tw) : std::string_view();
    }
    // Only the value changed, and the picture holds the rest.
    if (alone && mark.picture != nullptr && kept_->mark == mark)
        return PaintValue(c, T, buffer, true);
    // Each part where it can be seen. The box's fill covers all the frame
    // leaves inside it; the captions' glyphs are known while they are the same.
    if (!Within(seen, box)) PaintFrame(c, T, seen, frame);
    const std::string_view text =
        PaintValue(c, T, buffer, box.ToQRect().intersects(seen.ToQRect()));
    if (!same || CaptionsMeet(T, seen)) PaintCaptions(c, T);
    if (!mark.later) Keep(mark, T, frame, same);
    return text;
}

TVelmo::Frame TVelmo::FrameOf(TFrameStyle style) const {
    switch (style) {
        case fsNone:
            return {colorLabBakG_, {}, {}};
        case fsSimple:
            return {frameColorShadow_, {}, {}};
        case fsLowered:
            return {frameColorShadow_, frameColorDark_, frameColorLight_};
        case fsRaised:
            return {frameColorShadow_, frameColorLight_, frameColorDark_};
        case fsEmbossed:
            return {frameColorLight_, frameColorShadow_, frameColorShadow_};
        case fsEngraved:
            break;
    }
    return {frameColorShadow_, frameColorLight_, frameColorLight_};
}

void TVelmo::PaintFrame(TCanvas& c, int T, const TRect& seen, const Frame& frame) const {
    const VelmoGeometry g{leftSpace_, labelWidth_, T};
    c.Brush().SetColor(colorOutBakG_);
    c.Pen().SetColor(colorOutBakG_);
    c.Rectangle(seen.Left, seen.Top, seen.Right, seen.Bottom);

    c.Pen().SetColor(frame.outline);
    c.Brush().SetColor(colorLabBakG_);
    const TRect box = g.Outline();
    c.Rectangle(box.Left, box.Top, box.Right, box.Bottom);
    if (frame.inner) {
        c.Pen().SetColor(*frame.inner);
        c.MoveTo(g.InnerFirst().X, g.InnerFirst().Y);
        c.LineTo(g.InnerCorner().X, g.InnerCorner().Y);
        c.LineTo(g.InnerLast().X, g.InnerLast().Y);
        c.Pen().SetColor(*frame.outer);
        c.MoveTo(g.OuterFirst().X, g.OuterFirst().Y);
        c.LineTo(g.OuterCorner().X, g.OuterCorner().Y);
        c.LineTo(g.OuterLast().X, g.OuterLast().Y);
    }
}

std::string_view TVelmo::PaintValue(TCanvas& c, int T, TValueTextBuffer& buffer, bool draw) const {
    const VelmoGeometry g{leftSpace_, labelWidth_, T};
    c.Brush().SetColor(colorLabBakG_);
    if (empty_) {
        // The box's interior as the frame leaves it.
        if (draw) c.FillRect(g.ValueArea());
        return {};
    }
    int tw = 0;
    const std::string_view text = BoxText(buffer, tw);
    if (!draw) return text;
    c.Font().SetColor(colorLabText_);
    c.TextRect(g.ValueArea(), g.ValueX(alignment_, tw), VelmoGeometry::kTextTop, text);
    return text;
}

void TVelmo::PaintCaptions(TCanvas& c, int T) const {
    const VelmoGeometry g{leftSpace_, labelWidth_, T};
    c.Brush().SetColor(colorOutBakG_);
    c.Font().SetColor(colorOutText_);
    c.TextOut(g.CaptionX(c.TextWidth(leftText_)), VelmoGeometry::kTextTop, leftText_);
    c.TextOut(g.UnitX(), VelmoGeometry::kTextTop, rightText_);
}

bool TVelmo::SameAllButTheValue(int T, const Frame& frame) const {
    if (!kept_) return false;
    const Kept& k = *kept_;
    const TFont& font = Font();
    return k.T == T && k.L == leftSpace_ && k.W == labelWidth_ &&
           k.outBakG == ColorToRGB(colorOutBakG_) && k.outText == ColorToRGB(colorOutText_) &&
           k.labBakG == ColorToRGB(colorLabBakG_) && k.outline == ColorToRGB(frame.outline) &&
           k.inner == Drawn(frame.inner) && k.outer == Drawn(frame.outer) &&
           k.fontHeight == font.Height() && k.fontStyle == font.Style() && k.face == font.Name() &&
           k.leftText == leftText_ && k.rightText == rightText_;
}

bool TVelmo::CaptionsMeet(int T, const TRect& area) {
    if (!kept_) return true;
    auto& ink = kept_->ink;
    if (!ink) {
        const VelmoGeometry g{leftSpace_, labelWidth_, T};
        const TFont& font = Font();
        ink.emplace(InkOf(font, g.CaptionX(TextWidthIn(font, leftText_)), VelmoGeometry::kTextTop,
                          leftText_),
                    InkOf(font, g.UnitX(), VelmoGeometry::kTextTop, rightText_));
    }
    const QRect a = area.ToQRect();
    return ink->first.intersects(a) || ink->second.intersects(a);
}

void TVelmo::Keep(const TPictureMark& mark, int T, const Frame& frame, bool same) {
    if (!kept_) kept_ = std::make_unique<Kept>();
    Kept& k = *kept_;
    k.mark = mark;
    if (same) return;
    const TFont& font = Font();
    k.T = T;
    k.L = leftSpace_;
    k.W = labelWidth_;
    k.outBakG = ColorToRGB(colorOutBakG_);
    k.outText = ColorToRGB(colorOutText_);
    k.labBakG = ColorToRGB(colorLabBakG_);
    k.outline = ColorToRGB(frame.outline);
    k.inner = Drawn(frame.inner);
    k.outer = Drawn(frame.outer);
    k.face = font.Name();
    k.fontHeight = font.Height();
    k.fontStyle = font.Style();
    k.leftText = leftText_;
    k.rightText = rightText_;
    k.ink.reset();
}

std::string_view TVelmo::BoxText(TValueTextBuffer& buffer, int& width) const {
    std::string_view text =
        FormatValueText(buffer, value_, displayType_, precision_, overflowIndicator_);
    width = TextWidthIn(Font(), text);
    if (width > VelmoGeometry{leftSpace_, labelWidth_, 0}.ValueRoom()) {
        text = overflowIndicator_;
        width = TextWidthIn(Font(), text);
    }
    return text;
}

std::string TVelmo::AccessibleValue() const {
    if (empty_) return {};
    // Measured as Paint measures, in the label's font.
    TValueTextBuffer buffer;
    int width = 0;
    return std::string(BoxText(buffer, width));
}

std::string TVelmo::DefaultAccessibleName() const {
    auto trimmed = [](std::string s) {
        const char* space = " \t";
        s.erase(0, s.find_first_not_of(space));
        s.erase(s.find_last_not_of(space) + 1);
        return s;
    };
    std::string caption = trimmed(leftText_);
    if (!caption.empty() && caption.back() == ':') {
        caption.pop_back();
        caption = trimmed(caption);
    }
    const std::string unit = trimmed(rightText_);
    if (unit.empty()) return caption;
    if (caption.empty()) return unit;
    return caption + " (" + unit + ")";
}

}  // namespace velmo
