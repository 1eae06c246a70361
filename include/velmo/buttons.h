// SPDX-License-Identifier: MIT
#pragma once

#include <velmo/export.h>

/// \file
/// Buttons: the push button with a glyph.

#include <velmo/canvas.h>
#include <velmo/controls.h>

#include <QImage>
#include <string>

namespace velmo {

/// A push button over QPushButton that shows a glyph left of its caption,
/// the two centred together with kGlyphSpacing pixels between them. The
/// glyph's lower-left pixel gives its transparent colour: every pixel of that
/// colour shows the button face.
///
/// OnClick fires when the button is pressed and released by the mouse, or
/// by Space or Return while it has the focus.
class VELMO_EXPORT TBitBtn : public TWinControl {
    VELMO_DECLARE_CLASS()
public:
    /// Pixels between glyph and caption when the button shows both.
    static constexpr int kGlyphSpacing = 4;

    /// 75 x 25, a tab stop, no caption and no glyph.
    explicit TBitBtn(TComponent* owner);
    ~TBitBtn() override;

    /// Text of the button; '&' marks the mnemonic, "&&" is a literal '&'.
    const std::string& Caption() const { return caption_; }
    /// Sets Caption.
    void SetCaption(const std::string& caption);
    /// The picture; published as Glyph.Data, the bytes of a BMP file. After
    /// drawing into it directly, call Invalidate to show the change.
    TBitmap& Glyph() { return glyph_; }
    /// Copies `glyph` (its file bytes when it has them) and shows it.
    void SetGlyph(TBitmap& glyph);

    /// The glyph as drawn: a copy with alpha, transparent where the pixel has
    /// the colour of the lower-left one. Null without a glyph.
    const QImage& TransparentGlyph();
    /// Where the glyph goes, in the button's coordinates (before the shift of
    /// a pressed button); empty without a glyph.
    TRect GlyphRect();
    /// Where the caption's text starts (x) and the text's extent.
    TRect CaptionRect();

private:
    struct Placement {
        TRect glyph;
        TRect caption;
    };
    Placement Place();

    std::string caption_;
    TBitmap glyph_;
    QImage transparent_;
    qint64 transparentKey_ = 0;
};

}  // namespace velmo
