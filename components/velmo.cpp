// SPDX-License-Identifier: MIT
#include <velmo/velmo.h>

#include <algorithm>
#include <cstring>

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

// T: the sample's text height in the font that `c` holds.
int SampleHeight(TCanvas& c) {
    return c.TextHeight(kHeightSample);
}
// The control's height for a text height T: rows 0 to T + 5.
int LabelHeight(int T) {
    return T + 6;
}

// Coordinates wrap as signed 16-bit numbers do.
Integer I16(int v) {
    return static_cast<Integer>(v);
}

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
    leftSpace_ = value > Width() ? I16(std::max(Width(), 0)) : value;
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

TVelmoLook TVelmo::Look() const {
    return {colorOutBakG_,     colorOutText_,    colorLabBakG_,      colorLabText_, frameColorDark_,
            frameColorShadow_, frameColorLight_, DecimalSeparator(), false};
}

int TVelmo::PaintedHeight() const {
    TBitmap measure;
    measure.Canvas().SetFont(Font());
    return LabelHeight(SampleHeight(measure.Canvas()));
}

void TVelmo::Paint() {
    if (!Visible()) return;

    TCanvas& screen = Canvas();
    screen.SetFont(Font());
    const int T = SampleHeight(screen);
    SetHeight(LabelHeight(T));

    // The picture holds only what can be seen of the control, which may be
    // far smaller than a control of any width and font.
    const TRect seen = screen.ClipRect();
    // Nothing of it can be seen now (the form is being read, or is not on
    // the screen yet): the picture would be thrown away unseen.
    if (seen.Width() <= 0 || seen.Height() <= 0) {
        AnnounceAccessibleValue();
        return;
    }
    TBitmap bitmap;
    bitmap.SetPixelRatio(screen.PixelRatio());  // so that Draw copies it one to one
    bitmap.SetOrigin(seen.Left, seen.Top);
    bitmap.SetSize(seen.Width(), seen.Height());
    TCanvas& c = bitmap.Canvas();
    c.SetFont(Font());

    const TVelmoLook look = Look();
    const Integer W = labelWidth_;
    // Mirrored, the box stands as far from the right edge as it stands from
    // the left one otherwise; its frame keeps its light from the top left.
    const Integer L = look.rightToLeft ? I16(Width() - leftSpace_ - W - 2) : leftSpace_;

    c.Brush().SetColor(look.outBakG);
    c.Pen().SetColor(look.outBakG);
    c.Rectangle(seen.Left, seen.Top, seen.Right, seen.Bottom);

    struct Frame {
        TColor outline;
        std::optional<TColor> inner;
        std::optional<TColor> outer;
    };
    Frame frame{};
    switch (frameStyle_) {
        case fsNone:
            frame = {look.labBakG, {}, {}};
            break;
        case fsSimple:
            frame = {look.frameShadow, {}, {}};
            break;
        case fsLowered:
            frame = {look.frameShadow, look.frameDark, look.frameLight};
            break;
        case fsRaised:
            frame = {look.frameShadow, look.frameLight, look.frameDark};
            break;
        case fsEmbossed:
            frame = {look.frameLight, look.frameShadow, look.frameShadow};
            break;
        case fsEngraved:
            frame = {look.frameShadow, look.frameLight, look.frameLight};
            break;
    }
    c.Pen().SetColor(frame.outline);
    c.Brush().SetColor(look.labBakG);
    c.Rectangle(L, 0, I16(L + W + 2), I16(T + 5));
    if (frame.inner) {
        c.Pen().SetColor(*frame.inner);
        c.MoveTo(I16(L + 1), I16(T + 3));
        c.LineTo(I16(L + 1), 1);
        c.LineTo(I16(L + W + 1), 1);
        c.Pen().SetColor(*frame.outer);
        c.MoveTo(I16(L + 1), I16(T + 5));
        c.LineTo(I16(L + W + 2), I16(T + 5));
        c.LineTo(I16(L + W + 2), 0);
    }

    TValueTextBuffer buffer;
    std::string_view text;  // what the box shows, also what assistive technology hears
    if (!empty_) {
        int tw = 0;
        text = BoxText(c, buffer, look.decimalSeparator, tw);
        c.Font().SetColor(look.labText);
        TRect box = Rect(I16(L + 3), 2, I16(L + W - 1), I16(T + 3));
        int x = 0;
        switch (alignment_) {
            case taLeftJustify:
                x = I16(L + 4);
                break;
            case taRightJustify:
                x = I16(L + W - 2 - tw);
                break;
            case taCenter:
                x = I16(L + 2 + (W - tw) / 2);
                break;
        }
        if (look.rightToLeft) x = I16(2 * L + W + 2 - x - tw);  // mirrored within the box
        c.TextRect(box, x, 3, text);
    }

    c.Brush().SetColor(look.outBakG);
    c.Font().SetColor(look.outText);
    // Mirrored, the caption takes the unit's place and the unit the caption's.
    const std::string& before = look.rightToLeft ? rightText_ : leftText_;
    const std::string& after = look.rightToLeft ? leftText_ : rightText_;
    c.TextOut(I16(L - 7 - c.TextWidth(before)), 3, before);
    c.TextOut(I16(L + W + 9), 3, after);

    screen.Draw(seen.Left, seen.Top, bitmap);
    AnnounceAccessibleValue(text);
}

std::string_view TVelmo::BoxText(TCanvas& c, TValueTextBuffer& buffer, std::string_view separator,
                                 int& width) const {
    std::string_view text =
        FormatValueText(buffer, value_, displayType_, precision_, overflowIndicator_, separator);
    width = c.TextWidth(text);
    if (width > I16(labelWidth_ - 6)) {
        text = overflowIndicator_;
        width = c.TextWidth(text);
    }
    return text;
}

std::string TVelmo::AccessibleValue() const {
    if (empty_) return {};
    // Measured as Paint measures, on a bitmap's canvas in the label's font.
    TBitmap bitmap;
    bitmap.Canvas().SetFont(Font());
    TValueTextBuffer buffer;
    int width = 0;
    return std::string(BoxText(bitmap.Canvas(), buffer, Look().decimalSeparator, width));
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
