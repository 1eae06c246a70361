#pragma once

#include <velmo/export.h>

// Colours, fonts, pens, brushes, canvases and bitmaps.
//
// Pixel conventions of TCanvas (every drawing rule of the components rests on
// them; shapes are never antialiased):
//   Rectangle(x1, y1, x2, y2)  outlines columns x1..x2-1 and rows y1..y2-1
//                              with the pen and fills the inside with the brush.
//   MoveTo(x, y) / LineTo(x, y) draws from the pen position up to, not
//                              including, (x, y) and leaves the pen there.
//   TextOut(x, y, s)           top-left of the first character cell at (x, y);
//                              the cells are filled with the brush when it is solid.
//   TextRect(R, x, y, s)       fills R (right and bottom edges excluded) with the
//                              brush, then draws s as TextOut does, clipped to R.
//   FillRect(R)                fills R, right and bottom edges excluded.
//   TextWidth / TextHeight     extent in the current font; the height is the
//                              font's character cell (ascent + descent).
//   Draw(x, y, bitmap)         copies the bitmap's pixels unchanged.
//
// All coordinates are logical pixels. An image may hold more device pixels
// per logical pixel (its device pixel ratio, as on a high-density screen);
// the rules then hold for whole logical pixels: a one-pixel line at ratio 2
// is a sharp 2 x 2 block per pixel, and text is drawn at device resolution.
// Draw copies device pixels one to one when both ratios agree and otherwise
// scales the bitmap to its logical size.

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

// $00BBGGRR for an RGB colour; -1..-21 name the system colours.
using TColor = std::int32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clWhite = 0xFFFFFF;

inline constexpr TColor clScrollBar = -1;
inline constexpr TColor clBackground = -2;
inline constexpr TColor clActiveCaption = -3;
inline constexpr TColor clInactiveCaption = -4;
inline constexpr TColor clMenu = -5;
inline constexpr TColor clWindow = -6;
inline constexpr TColor clWindowFrame = -7;
inline constexpr TColor clMenuText = -8;
inline constexpr TColor clWindowText = -9;
inline constexpr TColor clCaptionText = -10;
inline constexpr TColor clActiveBorder = -11;
inline constexpr TColor clInactiveBorder = -12;
inline constexpr TColor clAppWorkSpace = -13;
inline constexpr TColor clHighlight = -14;
inline constexpr TColor clHighlightText = -15;
inline constexpr TColor clBtnFace = -16;
inline constexpr TColor clBtnShadow = -17;
inline constexpr TColor clGrayText = -18;
inline constexpr TColor clBtnText = -19;
inline constexpr TColor clInactiveCaptionText = -20;
inline constexpr TColor clBtnHighlight = -21;

inline constexpr int kSystemColorCount = 21;

struct VELMO_EXPORT TColorName {
    TColor value;
    const char* name;
};
// The 37 named colours: 16 standard, then the 21 system colours.
extern VELMO_EXPORT const std::array<TColorName, 37> ColorNames;

// The identifier of the first named colour equal to `color`, else "$00BBGGRR".
VELMO_EXPORT std::string ColorToString(TColor color);
// Parses an identifier ("clRed") or a number as ParseInteger reads a 32-bit
// one ("$0000FF", "255"); nullopt if neither.
VELMO_EXPORT std::optional<TColor> StringToColor(std::string_view text);
// A system colour's current RGB value; any other value unchanged.
VELMO_EXPORT TColor ColorToRGB(TColor color);
VELMO_EXPORT QColor ToQColor(TColor color);
VELMO_EXPORT TColor FromQColor(const QColor& color);

// Where system colours come from. The default reads the application's
// current Qt palette; tests install a fixed table.
using TSystemColorSource = std::function<TColor(int index)>;
VELMO_EXPORT void SetSystemColorSource(TSystemColorSource source);  // empty: back to the palette
VELMO_EXPORT void SetSystemColorTable(const std::array<TColor, kSystemColorCount>& table);
VELMO_EXPORT TColor PaletteSystemColor(int index);

// ---------------------------------------------------------------------------

class VELMO_EXPORT TGraphicsObject : public TPersistent {
public:
    TNotifyEvent OnChange;

protected:
    void Changed() { OnChange(this); }
};

enum TFontStyle : std::uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = std::uint8_t;  // bit (1 << TFontStyle)
inline constexpr TFontStyles StyleBit(TFontStyle s) { return TFontStyles(1u << s); }

class VELMO_EXPORT TFont : public TGraphicsObject {
    VELMO_DECLARE_CLASS()
public:
    TFont();
    void Assign(const TPersistent* source) override;

    const std::string& Name() const { return name_; }
    void SetName(const std::string& name);
    // Negative: character height without internal leading; positive: cell height.
    int Height() const { return height_; }
    void SetHeight(int height);
    TFontStyles Style() const { return style_; }
    void SetStyle(TFontStyles style);
    TColor Color() const { return color_; }
    void SetColor(TColor color);

    bool operator==(const TFont& other) const;
    // The Qt font for the current attributes, built on first use after a change.
    const QFont& Handle() const;

private:
    std::string name_ = "MS Sans Serif";
    int height_ = -11;
    TFontStyles style_ = 0;
    TColor color_ = clWindowText;
    mutable std::optional<QFont> handle_;
};

// The face that stands in for a family name of the original window system.
VELMO_EXPORT QString SubstituteFamily(const std::string& name);

enum TPenStyle : std::uint8_t { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear };
enum TBrushStyle : std::uint8_t { bsSolid, bsClear };

class VELMO_EXPORT TPen : public TGraphicsObject {
    VELMO_DECLARE_CLASS()
public:
    void Assign(const TPersistent* source) override;
    TColor Color() const { return color_; }
    void SetColor(TColor c) { if (c != color_) { color_ = c; Changed(); } }
    int Width() const { return width_; }
    void SetWidth(int w) { if (w != width_) { width_ = w < 1 ? 1 : w; Changed(); } }
    TPenStyle Style() const { return style_; }
    void SetStyle(TPenStyle s) { if (s != style_) { style_ = s; Changed(); } }

private:
    TColor color_ = clBlack;
    int width_ = 1;
    TPenStyle style_ = psSolid;
};

class VELMO_EXPORT TBrush : public TGraphicsObject {
    VELMO_DECLARE_CLASS()
public:
    void Assign(const TPersistent* source) override;
    TColor Color() const { return color_; }
    void SetColor(TColor c) { if (c != color_) { color_ = c; Changed(); } }
    TBrushStyle Style() const { return style_; }
    void SetStyle(TBrushStyle s) { if (s != style_) { style_ = s; Changed(); } }

private:
    TColor color_ = clWhite;
    TBrushStyle style_ = bsSolid;
};

struct VELMO_EXPORT TPoint {
    int X = 0;
    int Y = 0;
    bool operator==(const TPoint&) const = default;
};

// Right and bottom edges are excluded, as everywhere in the class layer.
struct VELMO_EXPORT TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool operator==(const TRect&) const = default;
    QRect ToQRect() const { return QRect(Left, Top, Right - Left, Bottom - Top); }
};
inline TRect Rect(int l, int t, int r, int b) { return TRect{l, t, r, b}; }
// a + b, limited to the range of int: a position plus a size from a layout
// may lie beyond it.
inline int SaturatingAdd(int a, int b) {
    int sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) return b > 0 ? INT_MAX : INT_MIN;
    return sum;
}

// Device pixels per logical pixel of the primary screen (1 without a screen).
VELMO_EXPORT double ScreenPixelRatio();
// The size of an image in logical pixels.
VELMO_EXPORT QSize LogicalSize(const QImage& image);
// The device pixels an image needs for a logical size at `ratio`.
VELMO_EXPORT QSize DeviceSize(const QSize& logical, double ratio);
// The device pixels that a logical area covers at `ratio`.
VELMO_EXPORT QRect DeviceRect(const QRect& logical, double ratio);

class TBitmap;

// Draws onto a device: an image of its own (TBitmap) or a window's surface.
class VELMO_EXPORT TCanvas : public TPersistent {
    VELMO_DECLARE_CLASS()
public:
    TCanvas();
    ~TCanvas() override;

    TFont& Font() { return font_; }
    void SetFont(const TFont& font) { font_.Assign(&font); }
    TPen& Pen() { return pen_; }
    TBrush& Brush() { return brush_; }
    TPoint PenPos() const { return penPos_; }

    void Rectangle(int x1, int y1, int x2, int y2);
    void FillRect(const TRect& r);
    void FrameRect(const TRect& r);
    void DrawFocusRect(const TRect& r);
    void MoveTo(int x, int y) { penPos_ = {x, y}; }
    void LineTo(int x, int y);
    void TextOut(int x, int y, std::string_view text);
    void TextRect(const TRect& r, int x, int y, std::string_view text);
    int TextWidth(std::string_view text);
    int TextHeight(std::string_view text);
    void Draw(int x, int y, TBitmap& bitmap);
    // The colour of a logical pixel; -1 outside the device or the clip.
    TColor Pixel(int x, int y);
    // Device pixels per logical pixel of the device.
    double PixelRatio();
    // What can be drawn on now, in canvas coordinates: for a control the
    // part of it that its window can show; empty when nothing shows.
    TRect ClipRect();

    // Ends any open painter so that the device can be read or drawn elsewhere.
    void Release();

protected:
    struct Target {
        QImage* image = nullptr;
        QPoint origin;  // where the canvas's (0, 0) lies on the image (logical)
        QRect clip;     // in canvas coordinates
    };
    // The device to draw on. Raises when there is none.
    virtual Target Acquire() = 0;
    // Whether the painter stays open between operations (own images only).
    virtual bool KeepsPainter() const { return false; }
    // Called when a painter that drew on the device has ended, with the
    // area of the image (logical pixels) it could have touched.
    virtual void Flushed(const QRect& /*imageArea*/) {}
    // Called before an operation paints all of `area` (canvas coordinates)
    // in opaque colours, whatever was there before.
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

// An off-screen image with a canvas of its own. Width and Height are logical
// pixels; a picture made by SetSize holds PixelRatio device pixels for each.
class VELMO_EXPORT TBitmap : public TPersistent {
    VELMO_DECLARE_CLASS()
public:
    TBitmap();
    ~TBitmap() override;

    int Width() const { return LogicalSize(image_).width(); }
    int Height() const { return LogicalSize(image_).height(); }
    void SetWidth(int w) { SetSize(w, Height()); }
    void SetHeight(int h) { SetSize(Width(), h); }
    void SetSize(int w, int h);
    TCanvas& Canvas();
    bool Empty() const { return image_.isNull(); }
    // Device pixels per logical pixel: the picture's, else what SetSize will
    // make (by default the primary screen's ratio).
    double PixelRatio() const;
    // Keeps the picture at `ratio` (above 0; others are ignored), scaling one
    // that is already there. Give a bitmap the ratio of the canvas it is for.
    void SetPixelRatio(double ratio);

    // The device pixels, with any drawing in progress finished; the image's
    // device pixel ratio is the bitmap's.
    const QImage& Image();
    // Takes the picture with its device pixel ratio (1 for a plain image).
    void SetImage(const QImage& image);
    // Reads a Windows bitmap file (BMP) from memory; false if it is not one.
    bool LoadFromBytes(const std::vector<std::uint8_t>& bytes);
    // The file last loaded; empty once the picture was replaced, resized or
    // its canvas taken. Published as the binary property Data.
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
    // The canvas point that the picture's top-left pixel stands for (default
    // 0, 0): a picture of part of a larger drawing keeps its coordinates.
    TPoint Origin() const { return origin_; }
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
