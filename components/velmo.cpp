// SPDX-License-Identifier: MIT
#include <velmo/velmo.h>

#include <QFontMetrics>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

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

// What the last whole paint drew besides the value text, and on what.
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
    // Whether no glyph of the captions reaches into the value box; found
    // when first asked.
    std::optional<bool> valueAlone;
};

namespace {

TColor Drawn(const std::optional<TColor>& color) {
    return color ? ColorToRGB(*color) : -1;
}

// Whether the glyphs of `text`, its first cell at (x, y) in `font`, stay
// clear of `area`, by a pixel of antialiasing.
bool InkClearOf(const TFont& font, int x, int y, std::string_view text, const TRect& area) {
    if (text.empty()) return true;
    const QFontMetrics metrics(font.Handle());
    const QRect ink = metrics.boundingRect(QString::fromUtf8(text.data(), qsizetype(text.size())))
                          .translated(x, y + metrics.ascent())
                          .adjusted(-1, -1, 1, 1);
    return !ink.intersects(area.ToQRect());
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
        Frame frame;
        switch (frameStyle_) {
            case fsNone:
                frame = {colorLabBakG_, {}, {}};
                break;
            case fsSimple:
                frame = {frameColorShadow_, {}, {}};
                break;
            case fsLowered:
                frame = {frameColorShadow_, frameColorDark_, frameColorLight_};
                break;
            case fsRaised:
                frame = {frameColorShadow_, frameColorLight_, frameColorDark_};
                break;
            case fsEmbossed:
                frame = {frameColorLight_, frameColorShadow_, frameColorShadow_};
                break;
            case fsEngraved:
                frame = {frameColorShadow_, frameColorLight_, frameColorLight_};
                break;
        }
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
            text = PaintValue(c, T, buffer);
            PaintCaptions(c, T);
            screen.Draw(seen.Left, seen.Top, bitmap);
        } else if (const TPictureMark mark = PictureMark(); KeepsAllButTheValue(mark, T, frame)) {
            text = PaintValue(screen, T, buffer);
        } else {
            PaintFrame(screen, T, seen, frame);
            text = PaintValue(screen, T, buffer);
            PaintCaptions(screen, T);
            Keep(mark, T, frame);
        }
    }
    NotifyAccessibleValue(*this, text);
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

std::string_view TVelmo::PaintValue(TCanvas& c, int T, TValueTextBuffer& buffer) const {
    const VelmoGeometry g{leftSpace_, labelWidth_, T};
    c.Brush().SetColor(colorLabBakG_);
    if (empty_) {
        // The box's interior as the frame leaves it.
        c.FillRect(g.ValueArea());
        return {};
    }
    int tw = 0;
    const std::string_view text = BoxText(buffer, tw);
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

bool TVelmo::KeepsAllButTheValue(const TPictureMark& mark, int T, const Frame& frame) {
    if (!kept_ || mark.picture == nullptr || !(kept_->mark == mark)) return false;
    const Kept& k = *kept_;
    const TFont& font = Font();
    if (k.T != T || k.L != leftSpace_ || k.W != labelWidth_ ||
        k.outBakG != ColorToRGB(colorOutBakG_) || k.outText != ColorToRGB(colorOutText_) ||
        k.labBakG != ColorToRGB(colorLabBakG_) || k.outline != ColorToRGB(frame.outline) ||
        k.inner != Drawn(frame.inner) || k.outer != Drawn(frame.outer) ||
        k.fontHeight != font.Height() || k.fontStyle != font.Style() || k.face != font.Name() ||
        k.leftText != leftText_ || k.rightText != rightText_)
        return false;
    if (!k.valueAlone) {
        const VelmoGeometry g{leftSpace_, labelWidth_, T};
        const TRect area = g.ValueArea();
        kept_->valueAlone = InkClearOf(font, g.CaptionX(TextWidthIn(font, leftText_)),
                                       VelmoGeometry::kTextTop, leftText_, area) &&
                            InkClearOf(font, g.UnitX(), VelmoGeometry::kTextTop, rightText_, area);
    }
    return *kept_->valueAlone;
}

void TVelmo::Keep(const TPictureMark& mark, int T, const Frame& frame) {
    if (mark.picture == nullptr) {
        kept_.reset();
        return;
    }
    if (!kept_) kept_ = std::make_unique<Kept>();
    Kept& k = *kept_;
    const TFont& font = Font();
    k.mark = mark;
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
    k.valueAlone.reset();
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
