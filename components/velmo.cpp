// SPDX-License-Identifier: MIT
#include <velmo/velmo.h>

#include <QFontMetrics>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>

#include "velmogeometry.h"

namespace velmo {

namespace {

const std::vector<std::string_view> kFrameStyleNames = {"fsNone",   "fsSimple",   "fsLowered",
                                                        "fsRaised", "fsEmbossed", "fsEngraved"};
// The last name belongs to dtInt, the bound that SetDisplayType checks against; a further notation
// needs a name here and a new bound there.
const std::vector<std::string_view> kDisplayNames = {"dtFloat", "dtFixP",    "dtExp",
                                                     "dtHex",   "dtZeroInt", "dtInt"};
const std::vector<std::string_view> kColorSchemeNames = {"csBWG", "csSytem"};

// Brackets, a digit, a descender, capitals with diacritics and the section
// sign: the tallest cell the font can need.
constexpr const char* kHeightSample = "(8g]}\u00DC\u00C4\u00A7";

}  // namespace

const TClassInfo& TVelmo::StaticClass() {
    // Built on the first call and kept for the life of the program, so the reference returned
    // stays valid. The parent's StaticClass runs during that construction, so its description
    // exists first.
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
    // The height of 28 is provisional: Paint replaces it with the text height plus 6 once the
    // control is visible.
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
    // FormatValueText limits the precision to 15 as well, so the stored number is the one that
    // takes effect.
    precision_ = value > 15 ? Integer(15) : value;
    Paint();
}

void TVelmo::SetLeftText(std::string value) {
    // Shortened before the comparison, so a text that differs only in the part cut off counts as
    // unchanged.
    value = Utf8Left(value, kLabelStrMax);
    if (value == leftText_) return;
    leftText_ = std::move(value);
    Paint();
    // Sent apart from Paint, which returns early for a hidden control; the default name is built
    // from both side texts.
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
    // Paint's switch over the styles has no default case, so a value past the last one must not be
    // stored.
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
    // Only a value strictly above or below the old one arrives here; 0.0 and -0.0 compare equal,
    // so going from one to the other repaints nothing.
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
    // A scheme sets only the shadow and light colours of the frame. The dark frame colour and the
    // four colours of the box and its surroundings stay as they are.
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
    // The fields are copied directly instead of through the setters, which would repaint after
    // each change; one Paint at the end covers them all.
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
    // The frame colours must travel with colorScheme_, because SetColorScheme sets them only when
    // the scheme changes.
    frameColorDark_ = s.frameColorDark_;
    frameColorShadow_ = s.frameColorShadow_;
    frameColorLight_ = s.frameColorLight_;
    colorScheme_ = s.colorScheme_;
    displayType_ = s.displayType_;
    Paint();
}

void TVelmo::AssignTo(TPersistent* dest) const {
    if (dest != nullptr && dest->Is<TVelmo>()) {
        // This does not bounce back: the source handed to Assign is a TVelmo, so Assign takes its
        // copying branch.
        static_cast<TVelmo*>(dest)->Assign(this);
        return;
    }
    TGraphicControl::AssignTo(dest);
}

TVelmoLook TVelmo::Look() const {
    return {colorOutBakG_,     colorOutText_,    colorLabBakG_,      colorLabText_, frameColorDark_,
            frameColorShadow_, frameColorLight_, DecimalSeparator(), false};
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

// What one paint draws with: where the parts lie, the colours and how the
// frame takes them.
struct TVelmo::Scene {
    VelmoGeometry g;
    TVelmoLook look;
    Frame frame;
};

// What the last paint drew besides the value text, and on what.
struct TVelmo::Kept {
    TPictureMark mark;
    int T = 0;
    Integer L = 0;
    Integer W = 0;
    bool rightToLeft = false;
    // As drawn: system colours resolve at the moment of drawing.
    TColor outBakG = 0, outText = 0, labBakG = 0, outline = 0, inner = -1, outer = -1;
    std::string face, leftText, rightText;
    int fontHeight = 0;
    TFontStyles fontStyle = 0;
    // Where the glyphs of caption and unit reach, by a pixel of
    // antialiasing.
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

    std::string_view text;  // what the box shows, also what assistive technology hears
    TValueTextBuffer buffer;
    {
        std::optional<TCanvas::Batch> batch(std::in_place, screen);
        const int T = screen.TextHeight(kHeightSample);
        if (Height() != VelmoGeometry::Height(T)) {
            // Where the label can be seen changes with its height.
            batch.reset();
            SetHeight(VelmoGeometry::Height(T));
            batch.emplace(screen);
        }
        // The picture holds only what can be seen of the control, which may be
        // far smaller than a control of any width and font.
        const TRect seen = screen.ClipRect();
        // Nothing of it can be seen now (the form is being read, or is not on
        // the screen yet): the picture would be thrown away unseen.
        if (seen.Width() <= 0 || seen.Height() <= 0) {
            AnnounceAccessibleValue();
            return;
        }
        const Scene scene = SceneOf(T);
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
            PaintFrame(c, scene, seen);
            text = PaintValue(c, scene, buffer, true);
            PaintCaptions(c, scene);
            screen.Draw(seen.Left, seen.Top, bitmap);
        } else {
            text = PaintParts(screen, scene, seen, buffer);
        }
    }
    AnnounceAccessibleValue(text);
}

TVelmo::Scene TVelmo::SceneOf(int T) const {
    Scene scene;
    scene.look = Look();
    const TVelmoLook& look = scene.look;
    const Integer W = labelWidth_;
    // Mirrored, the frame keeps its light from the top left.
    const Integer L = VelmoGeometry::BoxLeft(look.rightToLeft, Width(), leftSpace_, W);
    scene.g = VelmoGeometry{L, W, T};
    switch (frameStyle_) {
        case fsNone:
            scene.frame = {look.labBakG, {}, {}};
            break;
        case fsSimple:
            scene.frame = {look.frameShadow, {}, {}};
            break;
        case fsLowered:
            scene.frame = {look.frameShadow, look.frameDark, look.frameLight};
            break;
        case fsRaised:
            scene.frame = {look.frameShadow, look.frameLight, look.frameDark};
            break;
        case fsEmbossed:
            scene.frame = {look.frameLight, look.frameShadow, look.frameShadow};
            break;
        case fsEngraved:
            scene.frame = {look.frameShadow, look.frameLight, look.frameLight};
            break;
    }
    return scene;
}

std::string_view TVelmo::PaintParts(TCanvas& c, const Scene& scene, const TRect& seen,
                                    TValueTextBuffer& buffer) {
    const TPictureMark mark = PictureMark();
    const TRect box = scene.g.ValueArea();
    const bool same = SameAllButTheValue(scene);
    const bool alone = same && !CaptionsMeet(scene, box);
    if (alone && mark.later) {
        // Only the value changed, and the window draws it at its next paint:
        // it is told where.
        c.Brush().SetColor(scene.look.labBakG);
        c.FillRect(box);
        int tw = 0;
        return AccessibleValueWanted() && !empty_ ? BoxText(buffer, scene.look.decimalSeparator, tw)
                                                  : std::string_view();
    }
    // Only the value changed, and the picture holds the rest.
    if (alone && mark.picture != nullptr && kept_->mark == mark)
        return PaintValue(c, scene, buffer, true);
    // Each part where it can be seen. The box's fill covers all the frame
    // leaves inside it; the captions' glyphs are known while they are the same.
    if (!Within(seen, box)) PaintFrame(c, scene, seen);
    const std::string_view text =
        PaintValue(c, scene, buffer, box.ToQRect().intersects(seen.ToQRect()));
    if (!same || CaptionsMeet(scene, seen)) PaintCaptions(c, scene);
    if (!mark.later) Keep(mark, scene, same);
    return text;
}

void TVelmo::PaintFrame(TCanvas& c, const Scene& scene, const TRect& seen) const {
    const VelmoGeometry& g = scene.g;
    c.Brush().SetColor(scene.look.outBakG);
    c.Pen().SetColor(scene.look.outBakG);
    c.Rectangle(seen.Left, seen.Top, seen.Right, seen.Bottom);

    const Frame& frame = scene.frame;
    c.Pen().SetColor(frame.outline);
    c.Brush().SetColor(scene.look.labBakG);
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

std::string_view TVelmo::PaintValue(TCanvas& c, const Scene& scene, TValueTextBuffer& buffer,
                                    bool draw) const {
    const VelmoGeometry& g = scene.g;
    c.Brush().SetColor(scene.look.labBakG);
    if (empty_) {
        // The box's interior as the frame leaves it.
        if (draw) c.FillRect(g.ValueArea());
        return {};
    }
    int tw = 0;
    const std::string_view text = BoxText(buffer, scene.look.decimalSeparator, tw);
    if (!draw) return text;
    int x = g.ValueX(alignment_, tw);
    if (scene.look.rightToLeft) x = VelmoGeometry::I16(2 * g.L + g.W + 2 - x - tw);  // mirrored
    c.Font().SetColor(scene.look.labText);
    c.TextRect(g.ValueArea(), x, VelmoGeometry::kTextTop, text);
    return text;
}

void TVelmo::PaintCaptions(TCanvas& c, const Scene& scene) const {
    const VelmoGeometry& g = scene.g;
    c.Brush().SetColor(scene.look.outBakG);
    c.Font().SetColor(scene.look.outText);
    // Mirrored, the caption takes the unit's place and the unit the caption's.
    const std::string& before = scene.look.rightToLeft ? rightText_ : leftText_;
    const std::string& after = scene.look.rightToLeft ? leftText_ : rightText_;
    c.TextOut(g.CaptionX(c.TextWidth(before)), VelmoGeometry::kTextTop, before);
    c.TextOut(g.UnitX(), VelmoGeometry::kTextTop, after);
}

bool TVelmo::SameAllButTheValue(const Scene& scene) const {
    if (!kept_) return false;
    const Kept& k = *kept_;
    const TVelmoLook& look = scene.look;
    const TFont& font = Font();
    return k.T == scene.g.T && k.L == scene.g.L && k.W == scene.g.W &&
           k.rightToLeft == look.rightToLeft && k.outBakG == ColorToRGB(look.outBakG) &&
           k.outText == ColorToRGB(look.outText) && k.labBakG == ColorToRGB(look.labBakG) &&
           k.outline == ColorToRGB(scene.frame.outline) && k.inner == Drawn(scene.frame.inner) &&
           k.outer == Drawn(scene.frame.outer) && k.fontHeight == font.Height() &&
           k.fontStyle == font.Style() && k.face == font.Name() && k.leftText == leftText_ &&
           k.rightText == rightText_;
}

bool TVelmo::CaptionsMeet(const Scene& scene, const TRect& area) {
    if (!kept_) return true;
    auto& ink = kept_->ink;
    if (!ink) ink = CaptionsInk(scene);
    const QRect a = area.ToQRect();
    return ink->first.intersects(a) || ink->second.intersects(a);
}

std::pair<QRect, QRect> TVelmo::CaptionsInk(const Scene& scene) const {
    const VelmoGeometry& g = scene.g;
    const TFont& font = Font();
    const std::string& before = scene.look.rightToLeft ? rightText_ : leftText_;
    const std::string& after = scene.look.rightToLeft ? leftText_ : rightText_;
    return {InkOf(font, g.CaptionX(TextWidthIn(font, before)), VelmoGeometry::kTextTop, before),
            InkOf(font, g.UnitX(), VelmoGeometry::kTextTop, after)};
}

void TVelmo::Keep(const TPictureMark& mark, const Scene& scene, bool same) {
    if (!kept_) kept_ = std::make_unique<Kept>();
    Kept& k = *kept_;
    k.mark = mark;
    if (same) return;
    const TVelmoLook& look = scene.look;
    const TFont& font = Font();
    k.T = scene.g.T;
    k.L = scene.g.L;
    k.W = scene.g.W;
    k.rightToLeft = look.rightToLeft;
    k.outBakG = ColorToRGB(look.outBakG);
    k.outText = ColorToRGB(look.outText);
    k.labBakG = ColorToRGB(look.labBakG);
    k.outline = ColorToRGB(scene.frame.outline);
    k.inner = Drawn(scene.frame.inner);
    k.outer = Drawn(scene.frame.outer);
    k.face = font.Name();
    k.fontHeight = font.Height();
    k.fontStyle = font.Style();
    k.leftText = leftText_;
    k.rightText = rightText_;
    // Found with the captions just drawn, so that the first new value, which
    // asks for it, does not shape them again.
    k.ink = CaptionsInk(scene);
}

std::string_view TVelmo::BoxText(TValueTextBuffer& buffer, std::string_view separator,
                                 int& width) const {
    std::string_view text =
        FormatValueText(buffer, value_, displayType_, precision_, overflowIndicator_, separator);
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
    return std::string(BoxText(buffer, Look().decimalSeparator, width));
}

// Joins the side texts into one name: "Speed: " and " km/h" give "Speed (km/h)". If one is blank
// the other stands alone, and two blank ones give an empty name.
std::string TVelmo::DefaultAccessibleName() const {
    auto trimmed = [](std::string s) {
        const char* space = " \t";
        s.erase(0, s.find_first_not_of(space));
        // For an all-blank text the first erase has removed everything; npos + 1 then wraps to 0,
        // which is a valid position in an empty string.
        s.erase(s.find_last_not_of(space) + 1);
        return s;
    };
    std::string caption = trimmed(leftText_);
    if (!caption.empty() && caption.back() == ':') {
        caption.pop_back();
        // Trimmed again for a blank before the colon, as in "Speed :".
        caption = trimmed(caption);
    }
    const std::string unit = trimmed(rightText_);
    if (unit.empty()) return caption;
    if (caption.empty()) return unit;
    return caption + " (" + unit + ")";
}

}  // namespace velmo
