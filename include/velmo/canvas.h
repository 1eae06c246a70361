// SPDX-License-Identifier: MIT
#pragma once

#include <velmo/export.h>

/// \file
/// Pens, brushes, points and rectangles, canvases and bitmaps.
///
/// Pixel conventions of TCanvas (every drawing rule of the components rests on
/// them; shapes are never antialiased):
///
/// ~~~{.unparsed}
///   Rectangle(x1, y1, x2, y2)  outlines columns x1..x2-1 and rows y1..y2-1
///                              with the pen and fills the inside with the brush.
///   MoveTo(x, y) / LineTo(x, y) draws from the pen position up to, not
///                              including, (x, y) and leaves the pen there.
///   TextOut(x, y, s)           top-left of the first character cell at (x, y);
///                              the cells are filled with the brush when it is solid.
///   TextRect(R, x, y, s)       fills R (right and bottom edges excluded) with the
///                              brush, then draws s as TextOut does, clipped to R.
///   FillRect(R)                fills R, right and bottom edges excluded.
///   TextWidth / TextHeight     extent in the current font; the height is the
///                              font's character cell (ascent + descent).
///   Draw(x, y, bitmap)         copies the bitmap's pixels unchanged.
/// ~~~
///
/// All coordinates are logical pixels. An image may hold more device pixels
/// per logical pixel (its device pixel ratio, as on a high-density screen);
/// the rules then hold for whole logical pixels: a one-pixel line at ratio 2
/// is a sharp 2 x 2 block per pixel, and text is drawn at device resolution.
/// Draw copies device pixels one to one when both ratios agree and otherwise
/// scales the bitmap to its logical size.

#include <velmo/classes.h>
#include <velmo/colors.h>
#include <velmo/fonts.h>

#include <QFontMetrics>
#include <QImage>
#include <climits>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

class QPainter;

namespace velmo {

/// How a pen draws lines and outlines.
enum TPenStyle : std::uint8_t {
    psSolid,       ///< solid
    psDash,        ///< drawn as psSolid
    psDot,         ///< drawn as psSolid
    psDashDot,     ///< drawn as psSolid
    psDashDotDot,  ///< drawn as psSolid
    psClear        ///< draws nothing
};
/// How a brush fills areas.
enum TBrushStyle : std::uint8_t {
    bsSolid,  ///< fills with the brush's colour
    bsClear   ///< fills nothing
};

/// The pen of a canvas: lines and outlines.
class VELMO_EXPORT TPen : public TGraphicsObject {
    VELMO_DECLARE_CLASS()
public:
    /// Copies another TPen; other sources as TPersistent::Assign does.
    void Assign(const TPersistent* source) override;
    /// The colour (default clBlack).
    TColor Color() const { return color_; }
    /// Sets the colour.
    void SetColor(TColor c) { Store(color_, c); }
    /// Width in pixels (default 1).
    int Width() const { return width_; }
    /// Values below 1 become 1.
    void SetWidth(int w) {
        if (w != width_) {
            width_ = w < 1 ? 1 : w;
            Changed();
        }
    }
    /// The style (default psSolid).
    TPenStyle Style() const { return style_; }
    /// Sets the style.
    void SetStyle(TPenStyle s) { Store(style_, s); }

private:
    TColor color_ = clBlack;
    int width_ = 1;
    TPenStyle style_ = psSolid;
};

/// The brush of a canvas: fills and text backgrounds.
class VELMO_EXPORT TBrush : public TGraphicsObject {
    VELMO_DECLARE_CLASS()
public:
    /// Copies another TBrush; other sources as TPersistent::Assign does.
    void Assign(const TPersistent* source) override;
    /// The colour (default clWhite).
    TColor Color() const { return color_; }
    /// Sets the colour.
    void SetColor(TColor c) { Store(color_, c); }
    /// The style (default bsSolid).
    TBrushStyle Style() const { return style_; }
    /// Sets the style.
    void SetStyle(TBrushStyle s) { Store(style_, s); }

private:
    TColor color_ = clWhite;
    TBrushStyle style_ = bsSolid;
};

/// A point in pixels.
struct VELMO_EXPORT TPoint {
    int X = 0;                                       ///< x, growing to the right
    int Y = 0;                                       ///< y, growing downwards
    bool operator==(const TPoint&) const = default;  ///< Equal when both coordinates are.
};

/// A rectangle in pixels. Right and bottom edges are excluded, as everywhere
/// in the class layer.
struct VELMO_EXPORT TRect {
    int Left = 0;                                   ///< The first column.
    int Top = 0;                                    ///< The first row.
    int Right = 0;                                  ///< The column after the last.
    int Bottom = 0;                                 ///< The row after the last.
    int Width() const { return Right - Left; }      ///< Right - Left.
    int Height() const { return Bottom - Top; }     ///< Bottom - Top.
    bool operator==(const TRect&) const = default;  ///< Equal when all four edges are.
    /// The same area as a QRect.
    QRect ToQRect() const { return QRect(Left, Top, Right - Left, Bottom - Top); }
};
/// The rectangle with edges `l`, `t`, `r` and `b`.
inline TRect Rect(int l, int t, int r, int b) {
    return TRect{l, t, r, b};
}
/// a + b, limited to the range of int: a position plus a size from a layout
/// may lie beyond it.
inline int SaturatingAdd(int a, int b) {
    int sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) return b > 0 ? INT_MAX : INT_MIN;
    return sum;
}

/// Device pixels per logical pixel of the primary screen (1 without a screen).
VELMO_EXPORT double ScreenPixelRatio();
/// The size of an image in logical pixels.
VELMO_EXPORT QSize LogicalSize(const QImage& image);
/// The device pixels an image needs for a logical size at `ratio`.
VELMO_EXPORT QSize DeviceSize(const QSize& logical, double ratio);
/// The device pixels that a logical area covers at `ratio`.
VELMO_EXPORT QRect DeviceRect(const QRect& logical, double ratio);

class TBitmap;

/// Width of `text` in `font`, as a canvas in that font measures it; needs
/// no device.
VELMO_EXPORT int TextWidthIn(const TFont& font, std::string_view text);
/// The height of a character cell of `font`, as TCanvas::TextHeight gives it;
/// needs no device.
VELMO_EXPORT int TextHeightIn(const TFont& font);

/// Draws onto a device: an image of its own (TBitmap) or a window.
class VELMO_EXPORT TCanvas : public TPersistent {
    VELMO_DECLARE_CLASS()
public:
    /// A canvas with the default font, a solid black pen of width 1 and a solid white brush.
    TCanvas();
    /// Ends any open painter.
    ~TCanvas() override;

    /// The font of text; changes take effect with the next operation.
    TFont& Font() { return font_; }
    /// Copies `font` into Font (nothing when Font is already like it).
    void SetFont(const TFont& font) {
        if (!(font_ == font)) font_.Assign(&font);
    }
    /// The pen of lines and outlines.
    TPen& Pen() { return pen_; }
    /// The brush of fills and text backgrounds.
    TBrush& Brush() { return brush_; }
    /// Where the pen is: set by MoveTo, LineTo, and TextOut (the text's end).
    TPoint PenPos() const { return penPos_; }

    /// Outlines columns x1..x2-1 and rows y1..y2-1 with the pen (its width drawn
    /// inward) and fills the inside with the brush; the corners may come in any
    /// order. With a clear pen it fills columns x1..x2-2 and rows y1..y2-2.
    void Rectangle(int x1, int y1, int x2, int y2);
    /// Fills `r` with the brush, right and bottom edges excluded; a clear brush draws nothing.
    void FillRect(const TRect& r);
    /// Draws a one-pixel border just inside `r` in the brush's colour.
    void FrameRect(const TRect& r);
    /// Inverts every other pixel of the border inside `r`; drawing it twice
    /// restores the picture.
    void DrawFocusRect(const TRect& r);
    /// Moves the pen to (x, y) without drawing.
    void MoveTo(int x, int y) { penPos_ = {x, y}; }
    /// Draws from the pen position up to, not including, (x, y), and leaves the pen there.
    void LineTo(int x, int y);
    /// Draws `text` (UTF-8) with the top-left of its first character cell at (x, y),
    /// on the brush when it is solid; the pen moves to the text's end.
    void TextOut(int x, int y, std::string_view text);
    /// Fills `r` with the brush, then draws `text` as TextOut does, clipped to `r`.
    void TextRect(const TRect& r, int x, int y, std::string_view text);
    /// Width of `text` in pixels in the current font.
    int TextWidth(std::string_view text);
    /// Height of a character cell (ascent + descent) in the current font, whatever `text` is.
    int TextHeight(std::string_view text);
    /// Copies the pixels of `bitmap` with its top-left at (x, y), scaled to its
    /// logical size when the ratios differ.
    void Draw(int x, int y, TBitmap& bitmap);
    /// The colour of a logical pixel; -1 outside the device or the clip.
    TColor Pixel(int x, int y);
    /// Device pixels per logical pixel of the device.
    double PixelRatio();
    /// What can be drawn on now, in canvas coordinates: for a control the
    /// part of it that its window can show; empty when nothing shows. Ends
    /// any open painter, unless a Batch holds it; raises as drawing does
    /// when there is no device.
    TRect ClipRect();

    /// Ends any open painter so that the device can be read or drawn
    /// elsewhere; nothing while a Batch holds it.
    void Release();

    /// Holds the device open for a group of operations: they share one
    /// look-up of the device and one painter, and the device shows what they
    /// drew when the outermost group ends. Groups nest. Raises as drawing
    /// does when there is no device.
    class VELMO_EXPORT Batch {
    public:
        /// Opens `canvas`'s device.
        explicit Batch(TCanvas& canvas);
        /// Ends the group.
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        TCanvas& canvas_;
    };

protected:
    /// A place to draw, as Acquire gives it.
    struct Target {
        QImage* image = nullptr;  ///< null (or a null image): nothing is drawn
        QPoint origin;            ///< where the canvas's (0, 0) lies on the image (logical)
        QRect clip;               ///< in canvas coordinates
        /// Nothing is drawn now: the device draws what the operations would
        /// touch at its next paint (Flushed hears of it, without an image).
        bool later = false;
        /// An open painter on the image to draw with, in place of one of the
        /// canvas's own; its (0, 0) lies at `painterAt` on the image.
        QPainter* painter = nullptr;
        QPoint painterAt = QPoint();  ///< see `painter`
    };
    /// The device to draw on. Raises when there is none.
    virtual Target Acquire() = 0;
    /// Whether the painter stays open between operations (own images only).
    virtual bool KeepsPainter() const { return false; }
    /// Called when a painter that drew on the device has ended, or one for a
    /// Target drawn later, with the area of the image (logical pixels) its
    /// operations could have touched.
    virtual void Flushed(const QRect& /*imageArea*/) {}
    /// The place the open painter draws on; null while none is open.
    const Target* OpenTarget() const { return open_ ? &target_ : nullptr; }
    /// Called before an operation paints all of `area` (canvas coordinates)
    /// in opaque colours, whatever was there before; the base does nothing.
    virtual void Covering(const QRect& /*area*/) {}

private:
    class Session;
    QPainter& Begin();
    void End();
    // Notes that the open painter's operation may change `area` (canvas
    // coordinates), or anything it may draw on; also for a Target drawn later.
    void Touch(const QRect& area);
    void TouchAll();
    const QFontMetrics& Metrics();
    // The cell height and ascent of the current font, as Metrics() gives them.
    int CellHeight();
    int CellAscent();

    TFont font_;
    TPen pen_;
    TBrush brush_;
    TPoint penPos_;
    std::unique_ptr<QPainter> painter_;  // kept from its first use
    QPainter* active_ = nullptr;         // the one in use: painter_, or the target's
    bool open_ = false;                  // a painter session is under way
    Target target_;                      // of the open painter
    QRect painterClip_;                  // image coordinates
    QRect touched_;                      // image coordinates, by the open painter
    int depth_ = 0;
    std::optional<QFontMetrics> metrics_;
    QFont metricsFont_;
    int cellHeight_ = 0;
    int cellAscent_ = 0;
};

/// An off-screen image with a canvas of its own. Width and Height are logical
/// pixels; a picture made by SetSize holds PixelRatio device pixels for each.
class VELMO_EXPORT TBitmap : public TPersistent {
    VELMO_DECLARE_CLASS()
public:
    /// An empty picture (0 x 0).
    TBitmap();
    /// Ends any drawing in progress.
    ~TBitmap() override;

    /// Width in logical pixels.
    int Width() const { return LogicalSize(image_).width(); }
    /// Height in logical pixels.
    int Height() const { return LogicalSize(image_).height(); }
    /// As SetSize with the current height.
    void SetWidth(int w) { SetSize(w, Height()); }
    /// As SetSize with the current width.
    void SetHeight(int h) { SetSize(Width(), h); }
    /// Makes a new white picture of w x h logical pixels (negatives count as 0; a
    /// 0 makes the bitmap empty), unless the size is already that.
    void SetSize(int w, int h);
    /// The canvas that draws on the picture; made on first use. Taking it drops
    /// the bytes of the loaded file (Bytes), as drawing may change the picture.
    TCanvas& Canvas();
    /// True without a picture.
    bool Empty() const { return image_.isNull(); }
    /// Device pixels per logical pixel: the picture's, else what SetSize will
    /// make (by default the primary screen's ratio).
    double PixelRatio() const;
    /// Keeps the picture at `ratio` (above 0; others are ignored), scaling one
    /// that is already there. Give a bitmap the ratio of the canvas it is for.
    void SetPixelRatio(double ratio);

    /// The device pixels, with any drawing in progress finished; the image's
    /// device pixel ratio is the bitmap's.
    const QImage& Image();
    /// Takes the picture with its device pixel ratio (1 for a plain image).
    void SetImage(const QImage& image);
    /// Reads a Windows bitmap file (BMP) from memory; false if it is not one.
    bool LoadFromBytes(const std::vector<std::uint8_t>& bytes);
    /// The file last loaded; empty once the picture was replaced, resized or
    /// its canvas taken. Published as the binary property Data.
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
    /// The canvas point that the picture's top-left pixel stands for (default
    /// 0, 0): a picture of part of a larger drawing keeps its coordinates.
    TPoint Origin() const { return origin_; }
    /// Sets Origin, ending any drawing in progress; the picture stays as it is.
    void SetOrigin(int x, int y);

private:
    class BitmapCanvas;
    // Gives a new picture its white unless something is about to cover it.
    void Settle();
    QImage image_;
    bool blank_ = false;  // image_ is yet to be made white
    std::unique_ptr<BitmapCanvas> canvas_;
    std::vector<std::uint8_t> bytes_;
    double ratio_ = 0;  // 0: the primary screen's
    TPoint origin_;
};

}  // namespace velmo
