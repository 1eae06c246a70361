#pragma once

#include <velmo/export.h>

// TVelmo: a one-line, instrument-style numeric readout. A caption on the
// left, a framed box with the formatted value, a unit text on the right.
// Every accepted property write repaints at once.

#include <string>

#include <velmo/controls.h>
#include <velmo/valuetext.h>

namespace velmo {

enum TFrameStyle : std::uint8_t { fsNone, fsSimple, fsLowered, fsRaised, fsEmbossed, fsEngraved };
enum TColorScheme : std::uint8_t { csBWG, csSytem };

// A caption or indicator text: at most this many characters are kept.
inline constexpr std::size_t kLabelStrMax = 50;

class VELMO_EXPORT TVelmo : public TGraphicControl {
    VELMO_DECLARE_CLASS()
public:
    // Bounds 160 x 28 and the defaults below; paints nothing.
    explicit TVelmo(TComponent* owner);
    ~TVelmo() override;

    // Copies all label fields from another TVelmo (no limits applied) and
    // repaints once; other sources go through the two-way protocol.
    void Assign(const TPersistent* source) override;
    // Draws the whole label in one copy from an off-screen bitmap; the
    // height follows the font (cell height + 6). Listening assistive
    // technology hears of a new AccessibleValue, once per paint at most.
    void Paint() override;

    /// Static text to assistive technology.
    TAccessibleRole AccessibleRole() const override { return arStaticText; }
    /// The text the box shows now: the formatted value, OverflowIndicator
    /// when that is too wide, empty when Empty is True.
    std::string AccessibleValue() const override;

    /// x of the value box's left outline (default 35; negatives ignored, limited to Width).
    Integer LeftSpace() const { return leftSpace_; }
    void SetLeftSpace(Integer value);
    /// True: the box is drawn without value text (default False).
    bool Empty() const { return empty_; }
    void SetEmpty(bool value);
    /// Interior width of the value box (default 80; any value).
    Integer LabelWidth() const { return labelWidth_; }
    void SetLabelWidth(Integer value);
    /// Digit count for the value text (default 2; negatives ignored, at most 15).
    Integer Precision() const { return precision_; }
    void SetPrecision(Integer value);
    /// Caption left of the box (default "X:"; at most 50 characters).
    const std::string& LeftText() const { return leftText_; }
    void SetLeftText(std::string value);
    /// Unit text right of the box (default empty).
    const std::string& RightText() const { return rightText_; }
    void SetRightText(std::string value);
    /// Look of the box's frame (default fsLowered; values without a name ignored).
    TFrameStyle FrameStyle() const { return frameStyle_; }
    void SetFrameStyle(TFrameStyle value);
    /// Placement of the value text in the box (default taCenter; values without a name ignored).
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment value);
    /// Shown instead of a value that does not fit (default nine asterisks).
    const std::string& OverflowIndicator() const { return overflowIndicator_; }
    void SetOverflowIndicator(std::string value);
    /// The number shown (default 0.0; a NaN is ignored).
    double Value() const { return value_; }
    void SetValue(double value);
    /// Fill of the value box (default clSilver).
    TColor ColorLabBakG() const { return colorLabBakG_; }
    void SetColorLabBakG(TColor value);
    /// Colour of the value text (default clBlack).
    TColor ColorLabText() const { return colorLabText_; }
    void SetColorLabText(TColor value);
    /// Fill of the rest of the control (default clSilver).
    TColor ColorOutBakG() const { return colorOutBakG_; }
    void SetColorOutBakG(TColor value);
    /// Colour of caption and unit text (default clBlack).
    TColor ColorOutText() const { return colorOutText_; }
    void SetColorOutText(TColor value);
    /// The frame colours; the scheme decides shadow and light.
    TColor FrameColorDark() const { return frameColorDark_; }
    TColor FrameColorShadow() const { return frameColorShadow_; }
    TColor FrameColorLight() const { return frameColorLight_; }
    /// csBWG: gray and white; csSytem: the system's button shadow and highlight
    /// (default csBWG; values without a name ignored).
    TColorScheme ColorScheme() const { return colorScheme_; }
    void SetColorScheme(TColorScheme value);
    /// Notation of the value text (default dtFixP; values without a name ignored).
    TDisplay DisplayType() const { return displayType_; }
    void SetDisplayType(TDisplay value);

protected:
    void AssignTo(TPersistent* dest) const override;
    /// Caption and unit: LeftText without a trailing colon, then RightText
    /// in brackets, as in "Voltage (mV)"; either alone when the other is empty.
    std::string DefaultAccessibleName() const override;

private:
    // The value text for the box as measured on `c`, and its width; in `buffer`
    // or the overflow indicator.
    std::string_view BoxText(TCanvas& c, TValueTextBuffer& buffer, int& width) const;

    Integer leftSpace_ = 35;
    bool empty_ = false;
    Integer labelWidth_ = 80;
    Integer precision_ = 2;
    std::string leftText_ = "X:";
    std::string rightText_;
    TFrameStyle frameStyle_ = fsLowered;
    TAlignment alignment_ = taCenter;
    std::string overflowIndicator_ = "*********";
    double value_ = 0.0;
    TColor colorLabBakG_ = clSilver;
    TColor colorLabText_ = clBlack;
    TColor colorOutBakG_ = clSilver;
    TColor colorOutText_ = clBlack;
    TColor frameColorDark_ = clBlack;
    TColor frameColorShadow_ = clGray;
    TColor frameColorLight_ = clWhite;
    TColorScheme colorScheme_ = csBWG;
    TDisplay displayType_ = dtFixP;
};

}  // namespace velmo
