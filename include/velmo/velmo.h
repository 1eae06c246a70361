// SPDX-License-Identifier: MIT
#pragma once

#include <velmo/export.h>

/// \file
/// The numeric readout TVelmo.

#include <velmo/controls.h>
#include <velmo/valuetext.h>

#include <memory>
#include <string>
#include <utility>

namespace velmo {

/// The look of TVelmo's value box frame.
enum TFrameStyle : std::uint8_t {
    fsNone,      ///< no frame: the outline has the box's fill colour
    fsSimple,    ///< a one-pixel outline in the shadow colour
    fsLowered,   ///< sunken: dark inner line top and left, light outer line bottom and right
    fsRaised,    ///< raised: light inner line top and left, dark outer line bottom and right
    fsEmbossed,  ///< a light outline with shadow lines
    fsEngraved   ///< a shadow outline with light lines
};
/// Where TVelmo's frame shadow and light colours come from.
enum TColorScheme : std::uint8_t {
    csBWG,   ///< clGray and clWhite
    csSytem  ///< the system's clBtnShadow and clBtnHighlight
};

/// What one paint of a TVelmo draws with beyond its properties (see TVelmo::Look).
struct VELMO_EXPORT TVelmoLook {
    TColor outBakG;      ///< the background, as ColorOutBakG
    TColor outText;      ///< caption and unit, as ColorOutText
    TColor labBakG;      ///< the value box, as ColorLabBakG
    TColor labText;      ///< the value, as ColorLabText
    TColor frameDark;    ///< as FrameColorDark
    TColor frameShadow;  ///< as FrameColorShadow
    TColor frameLight;   ///< as FrameColorLight
    /// The value text's decimal separator, DecimalSeparator() unless the
    /// class gives another; must stay valid while the readout paints.
    std::string_view decimalSeparator;
    /// True: mirrored for a right-to-left language. LeftSpace counts from the
    /// right edge, the caption stands right of the box and the unit left of
    /// it, and the value's alignment is mirrored; the texts themselves and
    /// the frame's light and shadow are not.
    bool rightToLeft = false;
};

/// A caption or indicator text: at most this many characters are kept.
inline constexpr std::size_t kLabelStrMax = 50;

/// A one-line, instrument-style numeric readout: a caption on the left, a
/// framed box with the formatted value, a unit text on the right.
///
/// Every accepted property write repaints at once. A visible readout therefore
/// needs a parent by then: without one the write raises EInvalidOperation
/// "Control '%s' has no parent window", with the value already stored. The
/// readout owns no objects of its own; its owner deletes it.
class VELMO_EXPORT TVelmo : public TGraphicControl {
    VELMO_DECLARE_CLASS()
public:
    /// Owned by `owner` (null: by the caller); bounds 160 x 28 and the
    /// defaults below; paints nothing.
    explicit TVelmo(TComponent* owner);
    ~TVelmo() override;

    /// Copies all label fields from another TVelmo (no limits applied) and
    /// repaints once; other sources go through the two-way protocol.
    void Assign(const TPersistent* source) override;
    /// Draws the label; the height follows the font (cell height + 6). What
    /// shows changes at once, never half-drawn: the picture drawn on is the
    /// window's surface or Qt's picture of it while it paints. Where the
    /// picture still holds the label's last paint and only the value text
    /// changed, only the value box is drawn again. Listening assistive
    /// technology hears of a new AccessibleValue, once per paint at most.
    void Paint() override;
    /// The height Paint gives the readout in its Font now (cell height + 6),
    /// measured without painting and without a parent.
    int PaintedHeight() const;

    /// Static text to assistive technology.
    TAccessibleRole AccessibleRole() const override { return arStaticText; }
    /// The text the box shows now: the formatted value, OverflowIndicator
    /// when that is too wide, empty when Empty is True.
    std::string AccessibleValue() const override;

    /// x of the value box's left outline (default 35; negatives ignored, limited to Width).
    Integer LeftSpace() const { return leftSpace_; }
    /// Sets LeftSpace: a negative value is ignored, one above Width becomes Width.
    void SetLeftSpace(Integer value);
    /// True: the box is drawn without value text (default False).
    bool Empty() const { return empty_; }
    /// Sets Empty.
    void SetEmpty(bool value);
    /// Interior width of the value box (default 80; any value).
    Integer LabelWidth() const { return labelWidth_; }
    /// Sets LabelWidth.
    void SetLabelWidth(Integer value);
    /// Digit count for the value text (default 2; negatives ignored, at most 15).
    Integer Precision() const { return precision_; }
    /// Sets Precision: a negative value is ignored, one above 15 becomes 15.
    void SetPrecision(Integer value);
    /// Caption left of the box (default "X:"; at most 50 characters).
    const std::string& LeftText() const { return leftText_; }
    /// Sets LeftText, cut to kLabelStrMax characters.
    void SetLeftText(std::string value);
    /// Unit text right of the box (default empty; at most 50 characters).
    const std::string& RightText() const { return rightText_; }
    /// Sets RightText, cut to kLabelStrMax characters.
    void SetRightText(std::string value);
    /// Look of the box's frame (default fsLowered; values without a name ignored).
    TFrameStyle FrameStyle() const { return frameStyle_; }
    /// Sets FrameStyle; a value without a name is ignored.
    void SetFrameStyle(TFrameStyle value);
    /// Placement of the value text in the box (default taCenter; values without a name ignored).
    TAlignment Alignment() const { return alignment_; }
    /// Sets Alignment; a value without a name is ignored.
    void SetAlignment(TAlignment value);
    /// Shown instead of a value that does not fit (default nine asterisks; at most
    /// 50 characters).
    const std::string& OverflowIndicator() const { return overflowIndicator_; }
    /// Sets OverflowIndicator, cut to kLabelStrMax characters.
    void SetOverflowIndicator(std::string value);
    /// The number shown (default 0.0; a NaN is ignored).
    double Value() const { return value_; }
    /// Sets Value; a NaN is ignored.
    void SetValue(double value);
    /// Fill of the value box (default clSilver).
    TColor ColorLabBakG() const { return colorLabBakG_; }
    /// Sets ColorLabBakG.
    void SetColorLabBakG(TColor value);
    /// Colour of the value text (default clBlack).
    TColor ColorLabText() const { return colorLabText_; }
    /// Sets ColorLabText.
    void SetColorLabText(TColor value);
    /// Fill of the rest of the control (default clSilver).
    TColor ColorOutBakG() const { return colorOutBakG_; }
    /// Sets ColorOutBakG.
    void SetColorOutBakG(TColor value);
    /// Colour of caption and unit text (default clBlack).
    TColor ColorOutText() const { return colorOutText_; }
    /// Sets ColorOutText.
    void SetColorOutText(TColor value);
    /// The darkest frame colour, always clBlack.
    TColor FrameColorDark() const { return frameColorDark_; }
    /// The frame's shadow colour: clGray, or clBtnShadow under csSytem.
    TColor FrameColorShadow() const { return frameColorShadow_; }
    /// The frame's light colour: clWhite, or clBtnHighlight under csSytem.
    TColor FrameColorLight() const { return frameColorLight_; }
    /// csBWG: gray and white; csSytem: the system's button shadow and highlight
    /// (default csBWG; values without a name ignored).
    TColorScheme ColorScheme() const { return colorScheme_; }
    /// Sets ColorScheme and with it the shadow and light colours; a value without
    /// a name is ignored.
    void SetColorScheme(TColorScheme value);
    /// Notation of the value text (default dtFixP; values without a name ignored).
    TDisplay DisplayType() const { return displayType_; }
    /// Sets DisplayType; a value without a name is ignored.
    void SetDisplayType(TDisplay value);

protected:
    /// What Paint draws with: the label's own colours, DecimalSeparator(),
    /// left to right.
    /// A class that shows the readout in a setting of its own (a Qt widget
    /// following its palette and locale) gives others; the properties stay as
    /// they are.
    virtual TVelmoLook Look() const;
    /// Copies into another TVelmo through its Assign; other destinations as
    /// TPersistent::AssignTo does.
    void AssignTo(TPersistent* dest) const override;
    /// Caption and unit: LeftText without a trailing colon, then RightText
    /// in brackets, as in "Voltage (mV)"; either alone when the other is empty.
    std::string DefaultAccessibleName() const override;

private:
    struct Kept;
    struct Frame;
    struct Scene;
    // The value text for the box with `separator`, and its width; in `buffer`
    // or the overflow indicator.
    std::string_view BoxText(TValueTextBuffer& buffer, std::string_view separator,
                             int& width) const;
    // What a paint at text height T draws with.
    Scene SceneOf(int T) const;
    // Draws what changed and can be seen (`seen`) on `c`, the label's own
    // canvas. Gives what the box shows.
    std::string_view PaintParts(TCanvas& c, const Scene& scene, const TRect& seen,
                                TValueTextBuffer& buffer);
    // The parts of a paint, in this order. PaintValue gives what the box
    // shows, and draws it only when `draw` is true.
    void PaintFrame(TCanvas& c, const Scene& scene, const TRect& seen) const;
    std::string_view PaintValue(TCanvas& c, const Scene& scene, TValueTextBuffer& buffer,
                                bool draw) const;
    void PaintCaptions(TCanvas& c, const Scene& scene) const;
    // True when the last paint drew the same frame, texts, font and colours:
    // a new value then changes only the value box.
    bool SameAllButTheValue(const Scene& scene) const;
    // Whether the glyphs of the captions that the last paint drew reach into `area`.
    bool CaptionsMeet(const Scene& scene, const TRect& area);
    // Where the glyphs of caption and unit reach, as the scene places them.
    std::pair<QRect, QRect> CaptionsInk(const Scene& scene) const;
    // Notes what a paint drew, on the picture of `mark`; `same` as
    // SameAllButTheValue found.
    void Keep(const TPictureMark& mark, const Scene& scene, bool same);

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
    std::unique_ptr<Kept> kept_;  // what the last whole paint drew, once there was one
};

}  // namespace velmo
