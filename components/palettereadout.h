// SPDX-License-Identifier: MIT
#pragma once

// A TVelmo on a Qt face (VelmoWidget, the Qt Quick readout): the caption
// room that follows the caption, the box that follows the face's width, the
// height in its font, and colours that follow the face's palette until
// written. The rules are the same for each face; a face says only what it
// is (width, palette, direction, enabled) and hears of each paint.

#include <velmo/velmo.h>

#include <QColor>
#include <QPalette>
#include <QRect>
#include <QSize>
#include <array>
#include <string>

namespace velmo {

class PaletteReadout : public TVelmo {
public:
    // A colour property that follows a palette role until it is written.
    struct PaletteColor {
        QPalette::ColorRole role;
        TColor (TVelmo::*get)() const;
        void (TVelmo::*set)(TColor);
        TColor TVelmoLook::*drawn;
        bool follows = true;
        TColor put = clBlack;  // what the face last stored while following
    };

    // Owned by `host`; it paints once the face calls Place.
    explicit PaletteReadout(TWinControl* host);

    // Puts the readout on its host under the system scheme (the frame in the
    // face's palette) and takes the palette: from the face's constructor, once
    // it can say what it is.
    void Place();

    void Paint() override;

    // Fits caption room and box to the face, painting only if either is new;
    // the face hears of the fit either way.
    void Fit();
    // Stores the palette's colours in the colour properties that follow it,
    // painting once if any changed.
    void TakePalette();
    // A write of a colour property: it no longer follows the palette.
    void WriteColor(PaletteColor& color, const QColor& wanted);
    // The colour property follows its palette role again.
    void ResetColor(PaletteColor& color);
    // What a colour shows while the face is enabled: a system colour as the
    // face's palette gives it.
    QColor Shown(TColor color) const;

    // The room the caption takes left of the box: what its glyphs reach left
    // of its start, its width and the gap that TVelmo leaves before the box;
    // none without a caption.
    int CaptionRoom() const;
    // The x of the box: the caption room while LeftSpace follows the
    // caption, else LeftSpace.
    int BoxLeft() const { return leftSpaceFollowsText ? CaptionRoom() : LeftSpace(); }
    // The box that fills the face's width beside caption room and unit.
    Integer FittingLabelWidth() const;
    // The columns right of LabelWidth: the box's frame, then the unit text.
    int RightRoom() const;
    // The least box that shows the overflow indicator whole.
    int MinimumBox() const;
    // The height the readout paints in its font (TVelmo::PaintedHeight),
    // measured once for each font.
    int FontHeight() const;
    // Where a new value is drawn, all that a paint of a new value alone
    // changes: in the readout's coordinates, mirrored right to left.
    QRect ValueArea() const;
    // The face's size hints: caption room, box and unit room, the height.
    QSize SizeHint() const;
    QSize MinimumSizeHint() const;

    bool boxFollowsWidth = true;
    bool leftSpaceFollowsText = true;
    std::string separator = ".";  // the decimal separator the face's locale writes
    PaletteColor outBakG{QPalette::Window, &TVelmo::ColorOutBakG, &TVelmo::SetColorOutBakG,
                         &TVelmoLook::outBakG};
    PaletteColor outText{QPalette::WindowText, &TVelmo::ColorOutText, &TVelmo::SetColorOutText,
                         &TVelmoLook::outText};
    PaletteColor labBakG{QPalette::Base, &TVelmo::ColorLabBakG, &TVelmo::SetColorLabBakG,
                         &TVelmoLook::labBakG};
    PaletteColor labText{QPalette::Text, &TVelmo::ColorLabText, &TVelmo::SetColorLabText,
                         &TVelmoLook::labText};
    std::array<PaletteColor*, 4> colors{&outBakG, &outText, &labBakG, &labText};

protected:
    // What the face is: its width, its palette in its current group, whether
    // it is laid out right to left and whether it is enabled.
    virtual int FaceWidth() const = 0;
    virtual QPalette FacePalette() const = 0;
    virtual bool FaceRightToLeft() const = 0;
    virtual bool FaceEnabled() const = 0;
    // After each paint and fit: where the face reports what changed;
    // `fitted` when the room or the fit may have moved more than the
    // property that painted.
    virtual void Painted(bool fitted) = 0;

    // The colours that follow the palette in its current group (disabled,
    // inactive); under csSytem the frame in its Shadow, Dark and Light; the
    // face's decimal separator; mirrored when it is laid out right to left.
    TVelmoLook Look() const override;

private:
    // What the sizes need of the readout's texts in its font, measured as
    // the readout measures them.
    struct Overhang {
        int left = 0;
        int right = 0;
    };
    struct Extents {
        int caption = 0;  // the widths of LeftText, RightText and OverflowIndicator
        int unit = 0;
        int indicator = 0;
        Overhang captionInk;
        Overhang unitInk;
        int height = 0;  // TVelmo::PaintedHeight in the font
    };
    static Overhang OverhangOf(const TFont& font, const std::string& text);

    // The extents of the texts in the font, measured again only when either changed.
    const Extents& Measured() const;
    // Sets LeftSpace and LabelWidth where they follow caption and width;
    // true when either changed. The setters' paints are held.
    bool FitRoom();
    // A colour that differs from what the face stored was written some other
    // way (through the component, by Assign): it no longer follows.
    void NoteWrites();

    // Whether the face has heard of everything that may have changed: a
    // paint of the parent's changes no property, unless it fits the room
    // or finds a new font or a property changed that does not paint.
    bool Reported() const;
    void NoteReported();

    TWinControl* host_;
    bool holding_ = false;  // properties being fitted or stored: one paint afterwards
    // While a paint draws: the face's palette, taken once for it.
    mutable const QPalette* painting_ = nullptr;
    // What the face last heard of, of the properties that change without a paint.
    struct Heard {
        std::string face;
        int height = 0;
        TFontStyles style = 0;
        bool parentFont = false, showHint = false, parentShowHint = false;
    } heard_;
    mutable bool measured_ = false;
    mutable TFont measuredFont_;
    mutable std::string measuredCaption_, measuredUnit_, measuredIndicator_;
    mutable Extents extents_;
};

}  // namespace velmo
