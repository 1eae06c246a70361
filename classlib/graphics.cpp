/*
 * Implements colours, fonts, pens, brushes, the canvas and the bitmap on top of QPainter and
 * QImage. A colour from 0 up holds its red, green and blue directly, and a negative one is an
 * index that is looked up in a system colour source or the Qt palette. Most drawing calls open a
 * Session, which obtains the painter through Begin and gives it back through End; Begin asks the
 * concrete canvas for its image and clip through Acquire. A canvas may keep its painter open
 * between calls, so code that reads or replaces the image has to call Release first.
 */
#include <velmo/graphics.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <QtMath>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace velmo {

// Searched in both directions, by value in ColorToString and by name in StringToColor; the first
// match wins.
const std::array<TColorName, 37> ColorNames = {{
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clScrollBar, "clScrollBar"},
    {clBackground, "clBackground"},
    {clActiveCaption, "clActiveCaption"},
    {clInactiveCaption, "clInactiveCaption"},
    {clMenu, "clMenu"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clMenuText, "clMenuText"},
    {clWindowText, "clWindowText"},
    {clCaptionText, "clCaptionText"},
    {clActiveBorder, "clActiveBorder"},
    {clInactiveBorder, "clInactiveBorder"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clBtnFace, "clBtnFace"},
    {clBtnShadow, "clBtnShadow"},
    {clGrayText, "clGrayText"},
    {clBtnText, "clBtnText"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clBtnHighlight, "clBtnHighlight"},
}};

namespace {

TSystemColorSource& Source() {
    // A function-local static is built on the first call, so it is ready even for another static
    // initialiser. While it is empty, the Qt palette supplies the colours.
    static TSystemColorSource source;
    return source;
}

}  // namespace

std::string ColorToString(TColor color) {
    for (const TColorName& entry : ColorNames)
        if (entry.value == color) return entry.name;
    char buf[16];
    // The unsigned cast prints a negative value as its 32-bit pattern: 255 becomes $000000FF and
    // an unnamed -100 becomes $FFFFFF9C.
    std::snprintf(buf, sizeof buf, "$%.8X", static_cast<std::uint32_t>(color));
    return buf;
}

std::optional<TColor> StringToColor(std::string_view text) {
    for (const TColorName& entry : ColorNames)
        if (SameText(entry.name, text)) return entry.value;
    // Names are tried before numbers, and text that is neither gives nullopt.
    std::optional<std::int64_t> value = ParseInteger(text, 32);
    if (!value) return std::nullopt;
    return static_cast<TColor>(*value);
}

// The palette role behind each system colour index (0..20):
//   ScrollBar Button, Background Dark, ActiveCaption Highlight,
//   InactiveCaption Inactive/Highlight, Menu Window, Window Base,
//   WindowFrame Shadow, MenuText WindowText, WindowText Text,
//   CaptionText HighlightedText, ActiveBorder Window, InactiveBorder Window,
//   AppWorkSpace Mid, Highlight Highlight, HighlightText HighlightedText,
//   BtnFace Button, BtnShadow Dark, GrayText Disabled/Text, BtnText ButtonText,
//   InactiveCaptionText Inactive/HighlightedText, BtnHighlight Light.
TColor PaletteSystemColor(int index) {
    struct Role {
        QPalette::ColorGroup group;
        QPalette::ColorRole role;
    };
    // The position in this table is the system colour index, so entries must not be reordered.
    static constexpr std::array<Role, kSystemColorCount> kRoles = {{
        {QPalette::Active, QPalette::Button},
        {QPalette::Active, QPalette::Dark},
        {QPalette::Active, QPalette::Highlight},
        {QPalette::Inactive, QPalette::Highlight},
        {QPalette::Active, QPalette::Window},
        {QPalette::Active, QPalette::Base},
        {QPalette::Active, QPalette::Shadow},
        {QPalette::Active, QPalette::WindowText},
        {QPalette::Active, QPalette::Text},
        {QPalette::Active, QPalette::HighlightedText},
        {QPalette::Active, QPalette::Window},
        {QPalette::Active, QPalette::Window},
        {QPalette::Active, QPalette::Mid},
        {QPalette::Active, QPalette::Highlight},
        {QPalette::Active, QPalette::HighlightedText},
        {QPalette::Active, QPalette::Button},
        {QPalette::Active, QPalette::Dark},
        {QPalette::Disabled, QPalette::Text},
        {QPalette::Active, QPalette::ButtonText},
        {QPalette::Inactive, QPalette::HighlightedText},
        {QPalette::Active, QPalette::Light},
    }};
    if (index < 0 || index >= kSystemColorCount) return clBlack;
    // Before Qt is running there is no application palette, and a default-built one answers
    // instead.
    QPalette palette = qGuiApp != nullptr ? QGuiApplication::palette() : QPalette();
    return FromQColor(palette.color(kRoles[index].group, kRoles[index].role));
}

void SetSystemColorSource(TSystemColorSource source) { Source() = std::move(source); }

void SetSystemColorTable(const std::array<TColor, kSystemColorCount>& table) {
    // The lambda holds its own copy of the table. It needs no range check, because ColorToRGB
    // calls the source only with 0 to kSystemColorCount - 1.
    Source() = [table](int index) { return table[static_cast<std::size_t>(index)]; };
}

TColor ColorToRGB(TColor color) {
    if (color >= 0) return color;
    // Compared before negating: -INT32_MIN does not exist.
    if (color < -kSystemColorCount) return clBlack;
    // Maps -1 to index 0, -2 to index 1 and so on down to the last system colour.
    int index = -color - 1;
    return Source() ? Source()(index) : PaletteSystemColor(index);
}

QColor ToQColor(TColor color) {
    auto rgb = static_cast<std::uint32_t>(ColorToRGB(color));
    // Red sits in the lowest byte: 0xFF8040 gives red 0x40, green 0x80 and blue 0xFF.
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

// The reverse of the packing in ToQColor; alpha is dropped, so the result is not negative.
TColor FromQColor(const QColor& c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }

// --- TFont -----------------------------------------------------------------

const TClassInfo& TFont::StaticClass() {
    static const std::vector<std::string_view> kStyleNames = {"fsBold", "fsItalic", "fsUnderline",
                                                              "fsStrikeOut"};
    static const TClassInfo info(
        "TFont", &TPersistent::StaticClass(), nullptr,
        {props::Color("Color", &TFont::Color, &TFont::SetColor),
         props::Integer("Height", &TFont::Height, &TFont::SetHeight, 16),
         props::String("Name", &TFont::Name, &TFont::SetName),
         props::Set("Style", &TFont::Style, &TFont::SetStyle, kStyleNames)});
    return info;
}

TFont::TFont() = default;

void TFont::Assign(const TPersistent* source) {
    if (source != nullptr && source->Is<TFont>()) {
        const auto& f = static_cast<const TFont&>(*source);
        name_ = f.name_;
        height_ = f.height_;
        style_ = f.style_;
        color_ = f.color_;
        // The cached Qt font can be taken over because name, height and style now match the
        // source, which saves a new lookup.
        handle_ = f.handle_;
        Changed();
        return;
    }
    // A null source or one of another class is left to the base class.
    TPersistent::Assign(source);
}

void TFont::SetName(const std::string& name) {
    if (name == name_) return;
    name_ = name;
    // Dropped before Changed, so that a listener asking for Handle gets a font built from the new
    // name.
    handle_.reset();
    Changed();
}

void TFont::SetHeight(int height) {
    // Stored layouts hold the height in 16 bits.
    height = std::clamp(height, -32768, 32767);
    if (height == height_) return;
    height_ = height;
    handle_.reset();
    Changed();
}

void TFont::SetStyle(TFontStyles style) {
    if (style == style_) return;
    style_ = style;
    handle_.reset();
    Changed();
}

void TFont::SetColor(TColor color) {
    if (color == color_) return;
    // The Qt font holds no colour, so handle_ stays valid here, unlike in the other setters.
    color_ = color;
    Changed();
}

bool TFont::operator==(const TFont& o) const {
    // handle_ is left out because it is only a cache built from the other fields.
    return name_ == o.name_ && height_ == o.height_ && style_ == o.style_ && color_ == o.color_;
}

QString SubstituteFamily(const std::string& name) {
    struct Substitute {
        const char* from;
        const char* to;
    };
    // Faces of the original window system and the free faces with their metrics.
    static constexpr Substitute kSubstitutes[] = {
        {"Arial", "Liberation Sans"},
        {"Helvetica", "Liberation Sans"},
        {"MS Sans Serif", "Liberation Sans"},
        {"Times New Roman", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},
        {"System", "DejaVu Sans"},
    };
    for (const Substitute& s : kSubstitutes)
        if (SameText(s.from, name)) return QString::fromLatin1(s.to);
    // A name without a substitute goes to Qt as given, read as UTF-8.
    return QString::fromStdString(name);
}

namespace {

QFont MakeFont(const std::string& name, int height, TFontStyles style) {
    QFont f(SubstituteFamily(name));
    f.setBold((style & StyleBit(fsBold)) != 0);
    f.setItalic((style & StyleBit(fsItalic)) != 0);
    f.setUnderline((style & StyleBit(fsUnderline)) != 0);
    f.setStrikeOut((style & StyleBit(fsStrikeOut)) != 0);
    if (height < 0) {
        // A negative height is the pixel size itself, so -13 gives 13. SetHeight's limit of -32768
        // means the negation cannot overflow.
        f.setPixelSize(std::min(-height, 4096));
    } else if (height > 0) {
        // A cell height: the largest pixel size whose cell fits.
        int cell = std::min(height, 4096);
        int size = cell;
        // Walks down from the cell height, since a font's cell is usually taller than its pixel
        // size. For height 16, if size 15 measures 18 and size 14 measures 16, it stops at 14.
        for (; size > 1; --size) {
            f.setPixelSize(size);
            if (QFontMetrics(f).height() <= cell) break;
        }
        // Needed when the loop runs out: it ends at size 1 without having set that size.
        f.setPixelSize(size);
    } else {
        f.setPixelSize(13);
    }
    return f;
}

// Font objects with the same face share one Qt font, so that Qt looks the
// face up and measures it once for all of them instead of once per object
// (a form has dozens of fonts and nearly all of them are alike). The few
// faces in use fit easily; an unusual program that asks for very many is
// served by starting afresh.
QFont SharedFont(const std::string& name, int height, TFontStyles style) {
    struct Entry {
        std::string name;
        int height;
        TFontStyles style;
        QFont font;
    };
    constexpr std::size_t kMaxShared = 64;
    static std::vector<Entry> shared;
    // Colour is not part of the key, so fonts that differ only in colour share an entry.
    for (const Entry& e : shared)
        if (e.height == height && e.style == style && e.name == name) return e.font;
    // Fonts already handed out survive this, as callers receive a QFont by value and not a
    // reference into the vector.
    if (shared.size() >= kMaxShared) shared.clear();
    shared.push_back({name, height, style, MakeFont(name, height, style)});
    return shared.back().font;
}

}  // namespace

const QFont& TFont::Handle() const {
    // Built on first use and kept until a setter that changes the face resets it; a reference from
    // an earlier call must not be held across such a change.
    if (!handle_) handle_ = SharedFont(name_, height_, style_);
    return *handle_;
}

// --- pens and brushes -------------------------------------------------------

const TClassInfo& TPen::StaticClass() {
    static const TClassInfo info("TPen", &TPersistent::StaticClass(), nullptr);
    return info;
}

void TPen::Assign(const TPersistent* source) {
    if (source != nullptr && source->Is<TPen>()) {
        const auto& p = static_cast<const TPen&>(*source);
        color_ = p.color_;
        width_ = p.width_;
        style_ = p.style_;
        // Reported once, after the whole pen has been copied, so a listener does not see a mix of
        // old and new.
        Changed();
        return;
    }
    TPersistent::Assign(source);
}

const TClassInfo& TBrush::StaticClass() {
    static const TClassInfo info("TBrush", &TPersistent::StaticClass(), nullptr);
    return info;
}

void TBrush::Assign(const TPersistent* source) {
    if (source != nullptr && source->Is<TBrush>()) {
        const auto& b = static_cast<const TBrush&>(*source);
        color_ = b.color_;
        style_ = b.style_;
        Changed();
        return;
    }
    TPersistent::Assign(source);
}

// --- device pixels -----------------------------------------------------------

double ScreenPixelRatio() {
    // Without an application or a screen the ratio is taken as 1, so images can still be sized.
    QScreen* screen = qGuiApp != nullptr ? QGuiApplication::primaryScreen() : nullptr;
    return screen != nullptr ? screen->devicePixelRatio() : 1.0;
}

// Rounded down: a fractional ratio can leave a partial logical pixel at the
// edge, which nothing may address.
QSize LogicalSize(const QImage& image) {
    const double ratio = image.devicePixelRatio();
    if (ratio == 1.0) return image.size();
    // The small addition keeps a quotient that should be whole from being rounded down by a
    // floating-point error. Five device pixels at ratio 1.5 give 3.33, hence 3 logical pixels.
    return QSize(qFloor(image.width() / ratio + 1e-9), qFloor(image.height() / ratio + 1e-9));
}

QSize DeviceSize(const QSize& logical, double ratio) {
    if (ratio == 1.0) return logical;
    // Rounds up so that every logical pixel has room: 3 at ratio 1.5 is 4.5, hence 5 device
    // pixels, which LogicalSize turns back into 3.
    return QSize(qCeil(logical.width() * ratio - 1e-9), qCeil(logical.height() * ratio - 1e-9));
}

// Each edge goes to the nearest device pixel edge, as the painter places a
// fill's edges, so that neighbouring areas share none of their pixels.
QRect DeviceRect(const QRect& logical, double ratio) {
    if (ratio == 1.0) return logical;
    // At ratio 1.5 the edges 1, 2 and 3 go to 2, 3 and 5. The area from 1 to 2 is then one device
    // pixel wide and its neighbour two, with neither gap nor overlap.
    auto edge = [ratio](int v) { return qFloor(v * ratio + 0.5); };
    const int left = edge(logical.x());
    const int top = edge(logical.y());
    return QRect(left, top, edge(logical.x() + logical.width()) - left,
                 edge(logical.y() + logical.height()) - top);
}

// --- TCanvas ---------------------------------------------------------------

const TClassInfo& TCanvas::StaticClass() {
    static const TClassInfo info("TCanvas", &TPersistent::StaticClass(), nullptr);
    return info;
}

// One drawing operation: opens the painter (or reuses the open one) and
// closes it afterwards unless the canvas keeps it.
class TCanvas::Session {
public:
    explicit Session(TCanvas& c) : canvas_(c), painter_(&c.Begin()) {
        // An inactive painter means there was no image to draw on. Callers test the session and
        // skip drawing, while the destructor still calls End to balance the count from Begin.
        if (!painter_->isActive()) painter_ = nullptr;
    }
    ~Session() { canvas_.End(); }
    // A copy would call End a second time for one Begin and upset the depth count.
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    QPainter* operator->() const { return painter_; }
    explicit operator bool() const { return painter_ != nullptr; }
    QPainter& operator*() const { return *painter_; }

private:
    TCanvas& canvas_;
    QPainter* painter_;
};

TCanvas::TCanvas() = default;

TCanvas::~TCanvas() = default;

QPainter& TCanvas::Begin() {
    // Counts nested sessions, so that an inner one reuses the open painter and its end does not
    // close it for the outer one.
    ++depth_;
    if (!painter_) {
        Target t = Acquire();
        painter_ = std::make_unique<QPainter>();
        painterImage_ = t.image;
        // If there is no usable image the painter stays inactive, which Session reports as false.
        if (t.image != nullptr && !t.image->isNull() && painter_->begin(t.image)) {
            painter_->setRenderHint(QPainter::Antialiasing, false);
            painter_->translate(t.origin);
            // Kept in image coordinates, for Flushed. setClipRect below gets the untranslated clip
            // because the painter has already been moved to the origin. The clip is set only when
            // it differs from the whole image.
            painterClip_ = t.clip.translated(t.origin);
            if (painterClip_ != QRect(QPoint(0, 0), LogicalSize(*t.image)))
                painter_->setClipRect(t.clip);
        }
    }
    return *painter_;
}

void TCanvas::End() {
    if (--depth_ == 0 && !KeepsPainter()) Release();
}

void TCanvas::Release() {
    // Does nothing while a session is still using the painter.
    if (depth_ > 0 || !painter_) return;
    bool drew = painter_->isActive();
    if (drew) painter_->end();
    painter_.reset();
    painterImage_ = nullptr;
    // Called after the painter has ended and been deleted, so the image is complete and free for
    // other use. Nothing is reported when no painter was active.
    if (drew) Flushed(painterClip_);
}

const QFontMetrics& TCanvas::Metrics() {
    // Only the face matters: a new colour keeps the metrics.
    const QFont& f = font_.Handle();
    // Rebuilt only when the Qt font differs from the one last measured.
    if (!metrics_ || !(metricsFont_ == f)) {
        metrics_.emplace(f);
        metricsFont_ = f;
    }
    return *metrics_;
}

void TCanvas::FillArea(QPainter& p, const QRect& r, TColor color) {
    // As a QRectF: under a fractional device pixel ratio Qt rounds a QRect's
    // position and size apart, and neighbouring fills would overlap.
    if (r.width() > 0 && r.height() > 0) p.fillRect(QRectF(r), ToQColor(color));
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    Session p(*this);
    if (!p) return;
    int w = x2 - x1;
    int h = y2 - y1;
    if (pen_.Style() == psClear) {
        // Without a pen the fill stops one pixel earlier on the right and bottom: 0,0,10,10 covers
        // 0 to 8 each way.
        if (brush_.Style() == bsSolid) FillArea(*p, QRect(x1, y1, w - 1, h - 1), brush_.Color());
        return;
    }
    // Limits the border to half the size, rounded up: a width of 5 allows at most 3, so the two
    // sides together cover the whole. An empty rectangle gives 0 and draws no border.
    int pw = std::min({pen_.Width(), (w + 1) / 2, (h + 1) / 2});
    if (brush_.Style() == bsSolid)
        FillArea(*p, QRect(x1 + pw, y1 + pw, w - 2 * pw, h - 2 * pw), brush_.Color());
    if (pw <= 0) return;
    TColor c = pen_.Color();
    FillArea(*p, QRect(x1, y1, w, pw), c);
    FillArea(*p, QRect(x1, y2 - pw, w, pw), c);
    // The side strips run only between the top and bottom ones. If those meet, the height is zero
    // or negative and FillArea skips it.
    FillArea(*p, QRect(x1, y1 + pw, pw, h - 2 * pw), c);
    FillArea(*p, QRect(x2 - pw, y1 + pw, pw, h - 2 * pw), c);
}

void TCanvas::FillRect(const TRect& r) {
    Session p(*this);
    if (p && brush_.Style() == bsSolid) FillArea(*p, r.ToQRect(), brush_.Color());
}

void TCanvas::FrameRect(const TRect& r) {
    Session p(*this);
    if (!p) return;
    QRect q = r.ToQRect();
    if (q.width() <= 0 || q.height() <= 0) return;
    // The frame uses the brush colour, not the pen, and is one pixel wide whatever the brush
    // style.
    TColor c = brush_.Color();
    FillArea(*p, QRect(q.left(), q.top(), q.width(), 1), c);
    // bottom() and right() of a QRect are the last row and column inside it, so the frame stays
    // within the rectangle.
    FillArea(*p, QRect(q.left(), q.bottom(), q.width(), 1), c);
    FillArea(*p, QRect(q.left(), q.top(), 1, q.height()), c);
    FillArea(*p, QRect(q.right(), q.top(), 1, q.height()), c);
}

void TCanvas::DrawFocusRect(const TRect& r) {
    Session p(*this);
    if (!p) return;
    // Every other pixel of the border, inverted, so that drawing it twice
    // restores the image.
    p->save();
    // XOR with white flips every colour bit, and a second XOR flips it back. save and restore keep
    // this mode from affecting later drawing on a painter that stays open.
    p->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    const QColor white(Qt::white);
    auto dot = [&](int x, int y) {
        // The pattern depends on the coordinates alone, so a second call with the same rectangle
        // meets the same pixels.
        if (((x + y) & 1) == 0) p->fillRect(QRectF(x, y, 1, 1), white);
    };
    for (int x = r.Left; x < r.Right; ++x) {
        dot(x, r.Top);
        // In a rectangle one pixel high both edges are the same row, and inverting it twice would
        // erase it. The loop below tests the width alike, and starts and ends one row in so that
        // corners are not hit twice.
        if (r.Bottom - 1 > r.Top) dot(x, r.Bottom - 1);
    }
    for (int y = r.Top + 1; y < r.Bottom - 1; ++y) {
        dot(r.Left, y);
        if (r.Right - 1 > r.Left) dot(r.Right - 1, y);
    }
    p->restore();
}

void TCanvas::LineTo(int x, int y) {
    TPoint from = penPos_;
    // The pen position moves even when nothing can be drawn, so the next LineTo starts from the
    // right place.
    penPos_ = {x, y};
    if (pen_.Style() == psClear) return;
    Session p(*this);
    if (!p) return;
    QColor c = ToQColor(pen_.Color());
    if (from.Y == y) {
        int len = std::abs(x - from.X);
        // The start point is drawn and the end point is not, in either direction: from 5 to 2
        // fills 3, 4 and 5, so x0 is 3 and len is 3.
        int x0 = x < from.X ? x + 1 : from.X;
        if (len > 0) p->fillRect(QRectF(x0, y, len, 1), c);
        return;
    }
    if (from.X == x) {
        int len = std::abs(y - from.Y);
        int y0 = y < from.Y ? y + 1 : from.Y;
        if (len > 0) p->fillRect(QRectF(x, y0, 1, len), c);
        return;
    }
    // Bresenham, leaving out the end point.
    int dx = std::abs(x - from.X), sx = from.X < x ? 1 : -1;
    int dy = -std::abs(y - from.Y), sy = from.Y < y ? 1 : -1;
    int err = dx + dy;
    int cx = from.X, cy = from.Y;
    // From 0,0 to 3,1 this draws 0,0 then 1,0 then 2,1 and stops on reaching 3,1. err holds the
    // running distance from the ideal line and decides which axis steps.
    while (cx != x || cy != y) {
        p->fillRect(QRectF(cx, cy, 1, 1), c);
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            cx += sx;
        }
        if (e2 <= dx) {
            err += dx;
            cy += sy;
        }
    }
}

int TCanvas::TextWidth(const std::string& text) {
    Acquire();  // measuring needs a device, as drawing does
    return Metrics().horizontalAdvance(QString::fromUtf8(text.data(), qsizetype(text.size())));
}

int TCanvas::TextHeight(const std::string&) {
    Acquire();
    // The text plays no part: the height is that of a line in the current font.
    return Metrics().height();
}

void TCanvas::TextOut(int x, int y, const std::string& text) {
    Session p(*this);
    QString s = QString::fromUtf8(text.data(), qsizetype(text.size()));
    const QFontMetrics& fm = Metrics();
    int w = fm.horizontalAdvance(s);
    // Set before the test for a painter, so the pen ends up after the text even when there is
    // nothing to draw on.
    penPos_ = {x + w, y};
    if (!p) return;
    if (brush_.Style() == bsSolid) FillArea(*p, QRect(x, y, w, fm.height()), brush_.Color());
    p->setFont(font_.Handle());
    p->setPen(ToQColor(font_.Color()));
    // Qt places text by its baseline while y is the top of the cell, hence the added ascent.
    p->drawText(QPoint(x, y + fm.ascent()), s);
}

void TCanvas::TextRect(const TRect& r, int x, int y, const std::string& text) {
    Session p(*this);
    if (!p) return;
    QRect q = r.ToQRect();
    // The background covers the whole rectangle, not just the part behind the text.
    if (brush_.Style() == bsSolid) FillArea(*p, q, brush_.Color());
    if (q.width() <= 0 || q.height() <= 0) return;
    QString s = QString::fromUtf8(text.data(), qsizetype(text.size()));
    const QFontMetrics& fm = Metrics();
    p->save();
    // Intersecting keeps the clip the canvas already has, so text stays inside both areas; restore
    // then brings back the wider clip.
    p->setClipRect(q, Qt::IntersectClip);
    p->setFont(font_.Handle());
    p->setPen(ToQColor(font_.Color()));
    p->drawText(QPoint(x, y + fm.ascent()), s);
    p->restore();
}

void TCanvas::Draw(int x, int y, TBitmap& bitmap) {
    // Fetched before the session opens, because Image closes the bitmap's own painter so that
    // finished drawing is in the pixels.
    const QImage& image = bitmap.Image();
    if (image.isNull()) return;
    Session p(*this);
    if (!p) return;
    // Source mode copies pixels instead of blending them. The usual mode is set back below because
    // the painter may stay open for later calls.
    p->setCompositionMode(QPainter::CompositionMode_Source);
    // On a device pixel edge, which a logical position under a fractional
    // ratio need not be: the pixels are copied one to one, not resampled.
    const QTransform& toDevice = p->deviceTransform();
    const QPointF at = toDevice.map(QPointF(x, y));
    // At ratio 1.5 with no offset, x = 1 lies at device 1.5; it is rounded to 2 and mapped back to
    // 1.33, which falls on a pixel edge.
    p->drawImage(toDevice.inverted().map(QPointF(std::round(at.x()), std::round(at.y()))), image);
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

TColor TCanvas::Pixel(int x, int y) {
    // Ends an open painter first, so that the pixel read includes what has been drawn so far.
    Release();
    Target t = Acquire();
    // -1 stands for a point outside the clip or the image, or for a canvas without an image.
    if (t.image == nullptr || !t.clip.contains(x, y)) return -1;
    QPoint d = t.origin + QPoint(x, y);
    if (!QRect(QPoint(0, 0), LogicalSize(*t.image)).contains(d)) return -1;
    // The device pixel under the logical pixel's centre.
    const double ratio = t.image->devicePixelRatio();
    // At ratio 1.5 logical pixel 2 has its centre at 2.5 * 1.5 = 3.75, so device pixel 3 is read.
    QPoint device(qFloor((d.x() + 0.5) * ratio), qFloor((d.y() + 0.5) * ratio));
    return FromQColor(QColor::fromRgb(t.image->pixel(device)));
}

double TCanvas::PixelRatio() {
    Target t = Acquire();
    return t.image != nullptr ? t.image->devicePixelRatio() : 1.0;
}

// --- TBitmap ---------------------------------------------------------------

class TBitmap::BitmapCanvas : public TCanvas {
public:
    explicit BitmapCanvas(TBitmap& owner) : owner_(owner) {}

protected:
    Target Acquire() override {
        const QRect all(QPoint(0, 0), LogicalSize(owner_.image_));
        return Target{&owner_.image_, QPoint(0, 0), all};
    }
    // The painter stays open between drawing calls, which saves reopening it. In return, TBitmap
    // has to release it before it reads, replaces or destroys the image.
    bool KeepsPainter() const override { return true; }

private:
    TBitmap& owner_;
};

const TClassInfo& TBitmap::StaticClass() {
    // Data: the bytes of a BMP file. A loaded file is kept as it was read, so
    // that a layout writes back what it was given; a picture made otherwise
    // is encoded on the way out, at its logical size (a file has no ratio).
    TPropInfo data;
    data.name = "Data";
    data.kind = TPropKind::Binary;
    data.get = [](const TObject& o) {
        const auto& b = static_cast<const TBitmap&>(o);
        TPropValue v;
        if (!b.bytes_.empty()) {
            v.bytes = b.bytes_;
        } else if (!b.image_.isNull()) {
            // Ends the open painter, so that the encoded picture holds everything drawn.
            if (b.canvas_) b.canvas_->Release();
            QImage picture = b.image_;
            if (picture.devicePixelRatio() != 1.0) {
                // Works on a local copy, so saving does not change the bitmap's own pixels or
                // ratio.
                picture = picture.scaled(LogicalSize(picture), Qt::IgnoreAspectRatio,
                                         Qt::FastTransformation);
                picture.setDevicePixelRatio(1.0);
            }
            QByteArray encoded;
            QBuffer buffer(&encoded);
            buffer.open(QIODevice::WriteOnly);
            picture.save(&buffer, "BMP");
            v.bytes.assign(encoded.begin(), encoded.end());
        }
        return v;
    };
    data.set = [](TObject& o, const TPropValue& v) {
        auto& b = static_cast<TBitmap&>(o);
        if (v.bytes.empty()) {
            // Empty data stands for an empty bitmap, matching what the getter returns when there
            // is neither file nor picture.
            b.SetSize(0, 0);
        } else if (!b.LoadFromBytes(v.bytes)) {
            throw EReadError("Bitmap image is not valid");
        }
    };
    static const TClassInfo info("TBitmap", &TPersistent::StaticClass(), nullptr, {data});
    return info;
}

TBitmap::TBitmap() = default;
TBitmap::~TBitmap() {
    // A painter must end before the image it paints on is destroyed.
    if (canvas_) canvas_->Release();
}

TCanvas& TBitmap::Canvas() {
    bytes_.clear();  // the canvas may change the picture; the file no longer describes it
    if (!canvas_) canvas_ = std::make_unique<BitmapCanvas>(*this);
    return *canvas_;
}

void TBitmap::SetSize(int w, int h) {
    w = std::max(w, 0);
    h = std::max(h, 0);
    // An unchanged size keeps the picture; any other size discards it and starts with a white one.
    if (w == Width() && h == Height()) return;
    if (canvas_) canvas_->Release();
    bytes_.clear();
    if (w == 0 || h == 0) {
        // A zero in either direction makes a null image, so a width of 10 with height 0 holds no
        // pixels.
        image_ = QImage();
        return;
    }
    // A ratio set through SetPixelRatio takes precedence over the screen's. At 1.5, a 10x10 bitmap
    // gets 15x15 device pixels.
    const double ratio = ratio_ > 0 ? ratio_ : ScreenPixelRatio();
    image_ = QImage(DeviceSize(QSize(w, h), ratio), QImage::Format_RGB32);
    image_.setDevicePixelRatio(ratio);
    image_.fill(Qt::white);
}

double TBitmap::PixelRatio() const {
    if (!image_.isNull()) return image_.devicePixelRatio();
    return ratio_ > 0 ? ratio_ : ScreenPixelRatio();
}

void TBitmap::SetPixelRatio(double ratio) {
    // Written as a negation so that NaN is rejected together with zero and negative ratios.
    if (!(ratio > 0)) return;
    // Remembered even without an image, for the next SetSize.
    ratio_ = ratio;
    if (image_.isNull() || image_.devicePixelRatio() == ratio) return;
    if (canvas_) canvas_->Release();
    bytes_.clear();
    // Taken before the image is replaced, so the logical size stays: 10x10 at ratio 1 becomes
    // 20x20 device pixels at ratio 2 and still counts as 10x10.
    const QSize logical = LogicalSize(image_);
    image_ = image_.scaled(DeviceSize(logical, ratio), Qt::IgnoreAspectRatio,
                           Qt::FastTransformation);
    image_.setDevicePixelRatio(ratio);
}

const QImage& TBitmap::Image() {
    // Completes pending drawing before the pixels are read. The result refers to the bitmap's own
    // image, not to a copy.
    if (canvas_) canvas_->Release();
    return image_;
}

void TBitmap::SetImage(const QImage& image) {
    if (canvas_) canvas_->Release();
    // RGB32 carries no transparency, so an alpha channel in the given image is not kept.
    image_ = image.convertToFormat(QImage::Format_RGB32);
    bytes_.clear();
}

bool TBitmap::LoadFromBytes(const std::vector<std::uint8_t>& bytes) {
    QImage img;
    // Decoded into a separate image, so a failure leaves the present picture and its bytes
    // untouched.
    if (!img.loadFromData(bytes.data(), static_cast<int>(bytes.size()), "BMP")) return false;
    std::vector<std::uint8_t> file = bytes;  // `bytes` may be this bitmap's own
    SetImage(img);
    // Stored after SetImage, which clears bytes_.
    bytes_ = std::move(file);
    return true;
}

}  // namespace velmo
