#pragma once

#include <velmo/export.h>

/// \file
/// Colours, fonts, pens, brushes, canvases and bitmaps.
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

#include <QFont>
#include <QFontMetrics>
#include <QImage>

#include <array>
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <velmo/classes.h>

class QPainter;

namespace velmo {

/// $00BBGGRR for an RGB colour; -1..-21 name the system colours.
using TColor = std::int32_t;

inline constexpr TColor clBlack = 0x000000;    ///< black
inline constexpr TColor clMaroon = 0x000080;   ///< dark red
inline constexpr TColor clGreen = 0x008000;    ///< dark green
inline constexpr TColor clOlive = 0x008080;    ///< dark yellow
inline constexpr TColor clNavy = 0x800000;     ///< dark blue
inline constexpr TColor clPurple = 0x800080;   ///< purple
inline constexpr TColor clTeal = 0x808000;     ///< dark cyan
inline constexpr TColor clGray = 0x808080;     ///< dark gray
inline constexpr TColor clSilver = 0xC0C0C0;   ///< light gray
inline constexpr TColor clRed = 0x0000FF;      ///< red
inline constexpr TColor clLime = 0x00FF00;     ///< green
inline constexpr TColor clYellow = 0x00FFFF;   ///< yellow
inline constexpr TColor clBlue = 0xFF0000;     ///< blue
inline constexpr TColor clFuchsia = 0xFF00FF;  ///< magenta
inline constexpr TColor clAqua = 0xFFFF00;     ///< cyan
inline constexpr TColor clWhite = 0xFFFFFF;    ///< white

// System colours, named after what they colour. Each follows the colour role
// of the application's Qt palette given here (see PaletteSystemColor).
inline constexpr TColor clScrollBar = -1;             ///< palette Button
inline constexpr TColor clBackground = -2;            ///< palette Dark
inline constexpr TColor clActiveCaption = -3;         ///< palette Highlight
inline constexpr TColor clInactiveCaption = -4;       ///< palette inactive Highlight
inline constexpr TColor clMenu = -5;                  ///< palette Window
inline constexpr TColor clWindow = -6;                ///< palette Base
inline constexpr TColor clWindowFrame = -7;           ///< palette Shadow
inline constexpr TColor clMenuText = -8;              ///< palette WindowText
inline constexpr TColor clWindowText = -9;            ///< palette Text
inline constexpr TColor clCaptionText = -10;          ///< palette HighlightedText
inline constexpr TColor clActiveBorder = -11;         ///< palette Window
inline constexpr TColor clInactiveBorder = -12;       ///< palette Window
inline constexpr TColor clAppWorkSpace = -13;         ///< palette Mid
inline constexpr TColor clHighlight = -14;            ///< palette Highlight
inline constexpr TColor clHighlightText = -15;        ///< palette HighlightedText
inline constexpr TColor clBtnFace = -16;              ///< palette Button
inline constexpr TColor clBtnShadow = -17;            ///< palette Dark
inline constexpr TColor clGrayText = -18;             ///< palette disabled Text
inline constexpr TColor clBtnText = -19;              ///< palette ButtonText
inline constexpr TColor clInactiveCaptionText = -20;  ///< palette inactive HighlightedText
inline constexpr TColor clBtnHighlight = -21;         ///< palette Light

/// The number of system colours, clScrollBar (-1) down to clBtnHighlight (-21).
inline constexpr int kSystemColorCount = 21;

/// A named colour and its identifier.
struct VELMO_EXPORT TColorName {
    TColor value;      ///< The colour.
    const char* name;  ///< Its identifier, as layouts write it ("clRed").
};
/// The 37 named colours: 16 standard, then the 21 system colours.
extern VELMO_EXPORT const std::array<TColorName, 37> ColorNames;

/// The identifier of the first named colour equal to `color`, else "$00BBGGRR".
VELMO_EXPORT std::string ColorToString(TColor color);
/// Parses an identifier ("clRed") or a number as ParseInteger reads a 32-bit
/// one ("$0000FF", "255"); nullopt if neither.
VELMO_EXPORT std::optional<TColor> StringToColor(std::string_view text);
/// A system colour's current RGB value; other negative values give clBlack; an
/// RGB colour is returned unchanged.
VELMO_EXPORT TColor ColorToRGB(TColor color);
/// The colour as a Qt colour, a system colour resolved as ColorToRGB does.
VELMO_EXPORT QColor ToQColor(TColor color);
/// The RGB value of a Qt colour; its alpha is dropped.
VELMO_EXPORT TColor FromQColor(const QColor& color);

/// Where system colours come from. The default reads the application's
/// current Qt palette; tests install a fixed table.
using TSystemColorSource = std::function<TColor(int index)>;
/// Installs `source` for the system colours; an empty one goes back to the palette.
VELMO_EXPORT void SetSystemColorSource(TSystemColorSource source);
/// Installs a fixed table of the system colours, clScrollBar first.
VELMO_EXPORT void SetSystemColorTable(const std::array<TColor, kSystemColorCount>& table);
/// The system colour of `index` (0 for clScrollBar to 20 for clBtnHighlight)
/// read from the application's current Qt palette; clBlack outside that range.
VELMO_EXPORT TColor PaletteSystemColor(int index);

// ---------------------------------------------------------------------------

/// A pen, brush or font: a persistent object that reports its changes.
class VELMO_EXPORT TGraphicsObject : public TPersistent {
public:
    /// Fires after each change of an attribute, with the object as sender.
    TNotifyEvent OnChange;

protected:
    /// Fires OnChange.
    void Changed() { OnChange(this); }
};

/// A style of a font; TFontStyles holds them as bits.
enum TFontStyle : std::uint8_t {
    fsBold,       ///< bold
    fsItalic,     ///< italic
    fsUnderline,  ///< underlined
    fsStrikeOut   ///< struck out
};
/// A set of TFontStyle members, each as bit (1 << style).
using TFontStyles = std::uint8_t;
/// The bit of `s` in TFontStyles.
inline constexpr TFontStyles StyleBit(TFontStyle s) { return TFontStyles(1u << s); }

/// A font: face name, height, styles and colour. Every change fires OnChange.
class VELMO_EXPORT TFont : public TGraphicsObject {
    VELMO_DECLARE_CLASS()
public:
    /// "MS Sans Serif" (drawn with a free face of the same metrics), height -11,
    /// no style, clWindowText.
    TFont();
    /// Copies another TFont; other sources as TPersistent::Assign does.
    void Assign(const TPersistent* source) override;

    /// The face name (default "MS Sans Serif"); see SubstituteFamily.
    const std::string& Name() const { return name_; }
    /// Takes any name; one without a face falls back to Qt's choice.
    void SetName(const std::string& name);
    /// Negative: character height without internal leading; positive: cell
    /// height; 0: 13 pixels. Default -11.
    int Height() const { return height_; }
    /// Limited to -32768..32767, as layouts store 16 bits.
    void SetHeight(int height);
    /// The styles (default none).
    TFontStyles Style() const { return style_; }
    /// Sets the styles.
    void SetStyle(TFontStyles style);
    /// The text colour (default clWindowText).
    TColor Color() const { return color_; }
    /// Sets the text colour.
    void SetColor(TColor color);

    /// True when face name, height, styles and colour are equal.
    bool operator==(const TFont& other) const;
    /// The Qt font for the current attributes, built on first use after a change.
    const QFont& Handle() const;

private:
    std::string name_ = "MS Sans Serif";
    int height_ = -11;
    TFontStyles style_ = 0;
    TColor color_ = clWindowText;
    mutable std::optional<QFont> handle_;
};

/// The face that stands in for a family name of the original window system.
VELMO_EXPORT QString SubstituteFamily(const std::string& name);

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
    void SetColor(TColor c) { if (c != color_) { color_ = c; Changed(); } }
    /// Width in pixels (default 1).
    int Width() const { return width_; }
    /// Values below 1 become 1.
    void SetWidth(int w) { if (w != width_) { width_ = w < 1 ? 1 : w; Changed(); } }
    /// The style (default psSolid).
    TPenStyle Style() const { return style_; }
    /// Sets the style.
    void SetStyle(TPenStyle s) { if (s != style_) { style_ = s; Changed(); } }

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
    void SetColor(TColor c) { if (c != color_) { color_ = c; Changed(); } }
    /// The style (default bsSolid).
    TBrushStyle Style() const { return style_; }
    /// Sets the style.
    void SetStyle(TBrushStyle s) { if (s != style_) { style_ = s; Changed(); } }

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
inline TRect Rect(int l, int t, int r, int b) { return TRect{l, t, r, b}; }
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

/// Draws onto a device: an image of its own (TBitmap) or a window's surface.
class VELMO_EXPORT TCanvas : public TPersistent {
    VELMO_DECLARE_CLASS()
public:
    /// A canvas with the default font, a solid black pen of width 1 and a solid white brush.
    TCanvas();
    /// Ends any open painter.
    ~TCanvas() override;

    /// The font of text; changes take effect with the next operation.
    TFont& Font() { return font_; }
    /// Copies `font` into Font.
    void SetFont(const TFont& font) { font_.Assign(&font); }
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
    /// any open painter; raises as drawing does when there is no device.
    TRect ClipRect();

    /// Ends any open painter so that the device can be read or drawn elsewhere.
    void Release();

protected:
    /// A place to draw, as Acquire gives it.
    struct Target {
        QImage* image = nullptr;  ///< null (or a null image): nothing is drawn
        QPoint origin;            ///< where the canvas's (0, 0) lies on the image (logical)
        QRect clip;               ///< in canvas coordinates
    };
    /// The device to draw on. Raises when there is none.
    virtual Target Acquire() = 0;
    /// Whether the painter stays open between operations (own images only).
    virtual bool KeepsPainter() const { return false; }
    /// Called when a painter that drew on the device has ended, with the
    /// area of the image (logical pixels) it could have touched.
    virtual void Flushed(const QRect& /*imageArea*/) {}
    /// Called before an operation paints all of `area` (canvas coordinates)
    /// in opaque colours, whatever was there before; the base does nothing.
    virtual void Covering(const QRect& /*area*/) {}

private:
    class Session;
    QPainter& Begin();
    void End();
    void FillArea(QPainter& p, const QRect& r, TColor color);
    const QFontMetrics& Metrics();
    // The cell height and ascent of the current font, as Metrics() gives them.
    int CellHeight();
    int CellAscent();

    TFont font_;
    TPen pen_;
    TBrush brush_;
    TPoint penPos_;
    std::unique_ptr<QPainter> painter_;
    QImage* painterImage_ = nullptr;
    QRect painterClip_;  // image coordinates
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
