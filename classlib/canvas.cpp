#include <velmo/canvas.h>

#include <QBuffer>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QPainter>
#include <QRawFont>
#include <QPalette>
#include <QScreen>
#include <QTextLayout>
#include <QtMath>

#include <algorithm>
#include <bitset>
#include <cstring>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace velmo {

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
    static TSystemColorSource source;
    return source;
}

}  // namespace

std::string ColorToString(TColor color) {
    for (const TColorName& entry : ColorNames)
        if (entry.value == color) return entry.name;
    char buf[16];
    std::snprintf(buf, sizeof buf, "$%.8X", static_cast<std::uint32_t>(color));
    return buf;
}

std::optional<TColor> StringToColor(std::string_view text) {
    for (const TColorName& entry : ColorNames)
        if (SameText(entry.name, text)) return entry.value;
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
    QPalette palette = qGuiApp != nullptr ? QGuiApplication::palette() : QPalette();
    return FromQColor(palette.color(kRoles[index].group, kRoles[index].role));
}

void SetSystemColorSource(TSystemColorSource source) { Source() = std::move(source); }

void SetSystemColorTable(const std::array<TColor, kSystemColorCount>& table) {
    Source() = [table](int index) { return table[static_cast<std::size_t>(index)]; };
}

TColor ColorToRGB(TColor color) {
    if (color >= 0) return color;
    // Compared before negating: -INT32_MIN does not exist.
    if (color < -kSystemColorCount) return clBlack;
    int index = -color - 1;
    return Source() ? Source()(index) : PaletteSystemColor(index);
}

QColor ToQColor(TColor color) {
    auto rgb = static_cast<std::uint32_t>(ColorToRGB(color));
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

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
        handle_ = f.handle_;
        Changed();
        return;
    }
    TPersistent::Assign(source);
}

void TFont::SetName(const std::string& name) {
    if (name == name_) return;
    name_ = name;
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
    color_ = color;
    Changed();
}

bool TFont::operator==(const TFont& o) const {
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
        f.setPixelSize(std::min(-height, 4096));
    } else if (height > 0) {
        // A cell height: the largest pixel size whose cell fits.
        int cell = std::min(height, 4096);
        int size = cell;
        for (; size > 1; --size) {
            f.setPixelSize(size);
            if (QFontMetrics(f).height() <= cell) break;
        }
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
    for (const Entry& e : shared)
        if (e.height == height && e.style == style && e.name == name) return e.font;
    if (shared.size() >= kMaxShared) shared.clear();
    shared.push_back({name, height, style, MakeFont(name, height, style)});
    return shared.back().font;
}

}  // namespace

const QFont& TFont::Handle() const {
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
    QScreen* screen = qGuiApp != nullptr ? QGuiApplication::primaryScreen() : nullptr;
    return screen != nullptr ? screen->devicePixelRatio() : 1.0;
}

// Rounded down: a fractional ratio can leave a partial logical pixel at the
// edge, which nothing may address.
QSize LogicalSize(const QImage& image) {
    const double ratio = image.devicePixelRatio();
    if (ratio == 1.0) return image.size();
    return QSize(qFloor(image.width() / ratio + 1e-9), qFloor(image.height() / ratio + 1e-9));
}

QSize DeviceSize(const QSize& logical, double ratio) {
    if (ratio == 1.0) return logical;
    return QSize(qCeil(logical.width() * ratio - 1e-9), qCeil(logical.height() * ratio - 1e-9));
}

// Each edge goes to the nearest device pixel edge, as the painter places a
// fill's edges, so that neighbouring areas share none of their pixels.
QRect DeviceRect(const QRect& logical, double ratio) {
    if (ratio == 1.0) return logical;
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
        if (!painter_->isActive()) painter_ = nullptr;
    }
    ~Session() { canvas_.End(); }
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
    ++depth_;
    if (!painter_) {
        Target t = Acquire();
        painter_ = std::make_unique<QPainter>();
        painterImage_ = t.image;
        if (t.image != nullptr && !t.image->isNull() && painter_->begin(t.image)) {
            painter_->setRenderHint(QPainter::Antialiasing, false);
            painter_->translate(t.origin);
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
    if (depth_ > 0 || !painter_) return;
    bool drew = painter_->isActive();
    if (drew) painter_->end();
    painter_.reset();
    painterImage_ = nullptr;
    if (drew) Flushed(painterClip_);
}

// --- shaped texts ------------------------------------------------------------

namespace {

// Recent texts with their width in their font and, once a text is drawn a
// second time, the text as Qt lays it out: a label's caption and unit, drawn
// at every paint, are then measured and shaped once for all paints (shaping
// is most of what text costs). A text drawn once is drawn as before, which
// costs less than a layout kept for it. Laid out are only Latin letters and
// signs without lines under or through them, which Qt's line layout draws
// exactly as QPainter::drawText does; for anything else it need not (soft
// hyphens, tabs and other controls, line separators, other scripts).
class TextCache {
public:
    struct Entry {
        QFont font;
        std::string text;
        int width = -1;       // measured when first asked for
        bool simple = false;  // laid out as drawText does
        int draws = 0;
        std::unique_ptr<QTextLayout> layout;  // a simple text's from its second draw
        qreal ascent = 0;     // of the layout's line
        bool numeral = false;  // of digits and number signs only
        bool composed = false;  // run holds the glyphs, set side by side
        QGlyphRun run;
    };

    static TextCache& Instance() {
        static TextCache cache;
        cache.Watch();
        return cache;
    }

    // The entry of `text` in `font`.
    Entry& Find(const QFont& font, std::string_view text) {
        ++clock_;
        const std::uint64_t hash = Hash(text);
        std::size_t oldest = 0;
        for (std::size_t i = 0; i < keys_.size(); ++i) {
            Key& k = keys_[i];
            if (k.hash == hash) {
                Entry& e = entries_[i];
                if (e.text == text && e.font == font) {
                    k.used = clock_;
                    return e;
                }
            }
            if (k.used < keys_[oldest].used) oldest = i;
        }
        if (keys_.size() < kCapacity) {
            entries_.reserve(kCapacity);  // entries stay where they are
            oldest = keys_.size();
            keys_.emplace_back();
            entries_.emplace_back();
        }
        keys_[oldest] = {hash, clock_};
        Entry& e = entries_[oldest];
        // The entry's text keeps its room, so that a new value text needs no allocation.
        std::string room = std::move(e.text);
        e = Entry();
        e.font = font;
        e.text = std::move(room);
        e.text.assign(text);
        e.simple = Simple(e.font, e.text);
        e.numeral = e.simple && Numeral(e.text);
        return e;
    }

    // The cell of the fonts in use, shared by all canvases: each bitmap a
    // label paints into has a canvas of its own, and asking Qt for a font's
    // height looks the face up every time.
    struct Cell {
        QFont font;
        int height = 0;
        int ascent = 0;
    };
    const Cell& CellOf(const QFont& font, const QFontMetrics& metrics) {
        for (const Cell& c : cells_)
            if (c.height > 0 && c.font == font) return c;
        Cell& c = cells_[nextCell_];
        nextCell_ = (nextCell_ + 1) % cells_.size();
        c = {font, metrics.height(), metrics.ascent()};
        return c;
    }

    // The entry's width as `metrics` (of the entry's font) measures it.
    int Width(Entry& e, const QFontMetrics& metrics) {
        if (e.width < 0 && e.numeral) Numeral(e);
        if (e.width < 0)
            e.width = metrics.horizontalAdvance(QString::fromUtf8(e.text.data(), qsizetype(e.text.size())));
        return e.width;
    }

    // Draws the entry's text with its baseline starting at `baseline`, in the
    // painter's pen; the painter's font is set only when drawText needs it.
    void Draw(QPainter& p, const QPoint& baseline, Entry& e) {
        if (e.numeral && e.width < 0) Numeral(e);
        if (e.composed) {
            p.drawGlyphRun(QPointF(baseline), e.run);
            return;
        }
        if (e.simple && !e.layout && ++e.draws == 2) Shape(e);
        if (e.layout) {
            if (e.layout->lineCount() > 0)
                e.layout->lineAt(0).draw(&p, QPointF(baseline.x(), baseline.y() - e.ascent));
            return;
        }
        p.setFont(e.font);
        p.drawText(baseline, QString::fromUtf8(e.text.data(), qsizetype(e.text.size())));
    }

private:
    static constexpr std::size_t kCapacity = 64;

    struct Key {
        std::uint64_t hash = 0;
        std::uint64_t used = 0;
    };

    static std::uint64_t Hash(std::string_view text) {
        std::uint64_t h = 14695981039346656037ull;
        for (char c : text) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        return h;
    }

    static bool Simple(const QFont& font, std::string_view text) {
        if (font.underline() || font.strikeOut() || font.overline()) return false;
        // Printable ASCII stays within one byte; the rest of Latin (up to U+024F)
        // takes two bytes with a lead of 0xC2 to 0xC9, the soft hyphen excluded.
        for (std::size_t i = 0; i < text.size(); ++i) {
            const auto c = static_cast<unsigned char>(text[i]);
            if (c >= 0x20 && c <= 0x7E) continue;
            if (c < 0xC2 || c > 0xC9 || i + 1 >= text.size()) return false;
            const auto next = static_cast<unsigned char>(text[i + 1]);
            if ((next & 0xC0) != 0x80) return false;
            const unsigned code = ((c & 0x1Fu) << 6) | (next & 0x3Fu);
            if (code < 0xA0 || code == 0xAD) return false;
            ++i;
        }
        return true;
    }

    // Number texts, new at nearly every paint of a value, are set from the
    // glyphs of their characters side by side, without shaping them: for a
    // face where that gives what Qt's shaping gives. Each number text is
    // shaped until every pair and triple of neighbouring characters in it has
    // been seen shaped in some earlier text exactly as side by side (no
    // kerning, no ligature, no contextual form); one that is not stops
    // setting side by side in that face altogether.
    static constexpr char kNumeral[] = "0123456789+-.,E";
    static constexpr int kSigns = sizeof(kNumeral) - 1;

    struct Face {
        QFont font;
        bool usable = true;
        QRawFont raw;
        std::array<quint32, kSigns> glyph{};
        std::array<std::int64_t, kSigns> advance{};  // in 1/64 pixels, as Qt places glyphs
        std::bitset<kSigns> known;
        std::bitset<kSigns * kSigns> pairs;            // seen free
        std::bitset<kSigns * kSigns * kSigns> triples;  // seen free
    };

    static constexpr std::int64_t kUnit = 64;
    static std::int64_t Units(qreal v) { return std::llround(v * kUnit); }

    static int Sign(char c) {
        const char* at = std::strchr(kNumeral, c);
        return c != '\0' && at != nullptr ? static_cast<int>(at - kNumeral) : -1;
    }

    static bool Numeral(std::string_view text) {
        return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return Sign(c) >= 0; });
    }

    Face& FaceOf(const QFont& font) {
        for (Face& f : faces_)
            if (f.font == font) return f;
        if (faces_.size() >= kMaxFaces) faces_.erase(faces_.begin());
        faces_.emplace_back();
        faces_.back().font = font;
        return faces_.back();
    }

    // Sets a number text side by side when that is known to be exact, else
    // shapes it and learns from what Qt made of it.
    void Numeral(Entry& e) {
        Face& face = FaceOf(e.font);
        if (!face.usable) return;
        const std::size_t n = e.text.size();
        int sign[64];
        if (n > std::size(sign)) return;
        bool free = true;
        for (std::size_t i = 0; i < n; ++i) {
            sign[i] = Sign(e.text[i]);
            free = free && face.known[static_cast<std::size_t>(sign[i])];
        }
        for (std::size_t i = 0; free && i + 1 < n; ++i) {
            free = face.pairs[static_cast<std::size_t>(sign[i] * kSigns + sign[i + 1])];
            if (free && i + 2 < n)
                free = face.triples[static_cast<std::size_t>((sign[i] * kSigns + sign[i + 1]) * kSigns + sign[i + 2])];
        }
        if (free) {
            QList<quint32> glyphs(static_cast<qsizetype>(n));
            QList<QPointF> positions(static_cast<qsizetype>(n));
            std::int64_t x = 0;
            for (std::size_t i = 0; i < n; ++i) {
                const auto k = static_cast<std::size_t>(sign[i]);
                glyphs[static_cast<qsizetype>(i)] = face.glyph[k];
                positions[static_cast<qsizetype>(i)] = QPointF(static_cast<qreal>(x) / kUnit, 0);
                x += face.advance[k];
            }
            e.run.setRawFont(face.raw);
            e.run.setGlyphIndexes(glyphs);
            e.run.setPositions(positions);
            e.composed = true;
            e.width = static_cast<int>((x + kUnit / 2) / kUnit);  // rounded as Qt rounds a width
            return;
        }
        // Shaped once, for both its width and its drawing, and looked at.
        Shape(e);
        const QList<QGlyphRun> runs = e.layout->glyphRuns();
        const QTextLine line = e.layout->lineAt(0);
        e.width = qRound(line.horizontalAdvance());
        if (runs.size() != 1 || runs[0].glyphIndexes().size() != static_cast<qsizetype>(n)) {
            face.usable = false;
            return;
        }
        const QList<quint32> glyphs = runs[0].glyphIndexes();
        const QList<QPointF> positions = runs[0].positions();
        // Each glyph's advance is where the next one starts; the last one's, the line's end.
        std::int64_t at = Units(positions[0].x());
        for (std::size_t i = 0; i < n; ++i) {
            const auto k = static_cast<std::size_t>(sign[i]);
            const std::int64_t next = i + 1 < n ? Units(positions[static_cast<qsizetype>(i + 1)].x())
                                                : Units(line.horizontalAdvance());
            const std::int64_t advance = next - at;
            at = next;
            const bool level = positions[static_cast<qsizetype>(i)].y() == positions[0].y();
            if (!level || (face.known[k] && (face.glyph[k] != glyphs[static_cast<qsizetype>(i)] ||
                                             face.advance[k] != advance))) {
                face.usable = false;  // something moved a glyph: not for this face
                return;
            }
            face.known[k] = true;
            face.glyph[k] = glyphs[static_cast<qsizetype>(i)];
            face.advance[k] = advance;
        }
        if (positions[0].x() != 0) {
            face.usable = false;
            return;
        }
        face.raw = runs[0].rawFont();
        for (std::size_t i = 0; i + 1 < n; ++i) {
            face.pairs[static_cast<std::size_t>(sign[i] * kSigns + sign[i + 1])] = true;
            if (i + 2 < n)
                face.triples[static_cast<std::size_t>((sign[i] * kSigns + sign[i + 1]) * kSigns + sign[i + 2])] = true;
        }
    }

    static void Shape(Entry& e) {
        e.layout = std::make_unique<QTextLayout>(QString::fromUtf8(e.text.data(), qsizetype(e.text.size())), e.font);
        e.layout->beginLayout();
        QTextLine line = e.layout->createLine();
        if (line.isValid()) line.setLineWidth(kUnbounded);
        e.layout->endLayout();
        e.ascent = line.isValid() ? line.ascent() : 0;
    }

    // The layouts and fonts hold Qt's font engines: they go before the application's
    // fonts do, and whenever the application's font database changes.
    void Watch() {
        if (qGuiApp == nullptr || watched_ == qGuiApp) return;
        Clear();
        watched_ = qGuiApp;
        QObject::connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, [] { Instance().Clear(); });
        if (!postRoutine_) {
            qAddPostRoutine([] {
                TextCache& c = Instance();
                c.Clear();
                c.watched_ = nullptr;
            });
            postRoutine_ = true;
        }
    }

    void Clear() {
        keys_.clear();
        entries_.clear();
        cells_.fill(Cell());
        faces_.clear();
    }

    static constexpr qreal kUnbounded = 1e9;
    std::vector<Key> keys_;
    std::vector<Entry> entries_;
    std::array<Cell, 8> cells_;
    std::size_t nextCell_ = 0;
    static constexpr std::size_t kMaxFaces = 8;
    std::vector<Face> faces_;
    std::uint64_t clock_ = 0;
    QGuiApplication* watched_ = nullptr;
    bool postRoutine_ = false;
};

}  // namespace

const QFontMetrics& TCanvas::Metrics() {
    // Only the face matters: a new colour keeps the metrics.
    const QFont& f = font_.Handle();
    if (!metrics_ || !(metricsFont_ == f)) {
        metrics_.emplace(f);
        metricsFont_ = f;
        const TextCache::Cell& cell = TextCache::Instance().CellOf(f, *metrics_);
        cellHeight_ = cell.height;
        cellAscent_ = cell.ascent;
    }
    return *metrics_;
}

int TCanvas::CellHeight() {
    Metrics();
    return cellHeight_;
}

int TCanvas::CellAscent() {
    Metrics();
    return cellAscent_;
}

void TCanvas::FillArea(QPainter& p, const QRect& r, TColor color) {
    // As a QRectF: under a fractional device pixel ratio Qt rounds a QRect's
    // position and size apart, and neighbouring fills would overlap.
    if (r.width() > 0 && r.height() > 0) p.fillRect(QRectF(r), ToQColor(color));
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    if (pen_.Style() != psClear && pen_.Width() > 0 && brush_.Style() == bsSolid)
        Covering(QRect(x1, y1, x2 - x1, y2 - y1));
    Session p(*this);
    if (!p) return;
    int w = x2 - x1;
    int h = y2 - y1;
    if (pen_.Style() == psClear) {
        if (brush_.Style() == bsSolid) FillArea(*p, QRect(x1, y1, w - 1, h - 1), brush_.Color());
        return;
    }
    int pw = std::min({pen_.Width(), (w + 1) / 2, (h + 1) / 2});
    if (pw > 0 && brush_.Style() == bsSolid) {
        // The outline and the inside together cover the rectangle: one fill
        // for all of it, and the inside again only in another colour.
        FillArea(*p, QRect(x1, y1, w, h), pen_.Color());
        if (brush_.Color() != pen_.Color())
            FillArea(*p, QRect(x1 + pw, y1 + pw, w - 2 * pw, h - 2 * pw), brush_.Color());
        return;
    }
    if (brush_.Style() == bsSolid)
        FillArea(*p, QRect(x1 + pw, y1 + pw, w - 2 * pw, h - 2 * pw), brush_.Color());
    if (pw <= 0) return;
    TColor c = pen_.Color();
    FillArea(*p, QRect(x1, y1, w, pw), c);
    FillArea(*p, QRect(x1, y2 - pw, w, pw), c);
    FillArea(*p, QRect(x1, y1 + pw, pw, h - 2 * pw), c);
    FillArea(*p, QRect(x2 - pw, y1 + pw, pw, h - 2 * pw), c);
}

void TCanvas::FillRect(const TRect& r) {
    if (brush_.Style() == bsSolid) Covering(r.ToQRect());
    Session p(*this);
    if (p && brush_.Style() == bsSolid) FillArea(*p, r.ToQRect(), brush_.Color());
}

void TCanvas::FrameRect(const TRect& r) {
    Session p(*this);
    if (!p) return;
    QRect q = r.ToQRect();
    if (q.width() <= 0 || q.height() <= 0) return;
    TColor c = brush_.Color();
    FillArea(*p, QRect(q.left(), q.top(), q.width(), 1), c);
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
    p->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    const QColor white(Qt::white);
    auto dot = [&](int x, int y) {
        if (((x + y) & 1) == 0) p->fillRect(QRectF(x, y, 1, 1), white);
    };
    for (int x = r.Left; x < r.Right; ++x) {
        dot(x, r.Top);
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
    penPos_ = {x, y};
    if (pen_.Style() == psClear) return;
    Session p(*this);
    if (!p) return;
    QColor c = ToQColor(pen_.Color());
    if (from.Y == y) {
        int len = std::abs(x - from.X);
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

int TCanvas::TextWidth(std::string_view text) {
    Acquire();  // measuring needs a device, as drawing does
    TextCache& cache = TextCache::Instance();
    return cache.Width(cache.Find(font_.Handle(), text), Metrics());
}

int TCanvas::TextHeight(std::string_view) {
    Acquire();
    return CellHeight();
}

void TCanvas::TextOut(int x, int y, std::string_view text) {
    Session p(*this);
    const QFontMetrics& fm = Metrics();
    TextCache& cache = TextCache::Instance();
    TextCache::Entry& shaped = cache.Find(font_.Handle(), text);
    const int w = cache.Width(shaped, fm);
    penPos_ = {x + w, y};
    if (!p) return;
    if (brush_.Style() == bsSolid) FillArea(*p, QRect(x, y, w, CellHeight()), brush_.Color());
    p->setPen(ToQColor(font_.Color()));
    cache.Draw(*p, QPoint(x, y + CellAscent()), shaped);
}

void TCanvas::TextRect(const TRect& r, int x, int y, std::string_view text) {
    Session p(*this);
    if (!p) return;
    QRect q = r.ToQRect();
    if (brush_.Style() == bsSolid) FillArea(*p, q, brush_.Color());
    if (q.width() <= 0 || q.height() <= 0) return;
    TextCache& cache = TextCache::Instance();
    TextCache::Entry& shaped = cache.Find(font_.Handle(), text);
    p->save();
    p->setClipRect(q, Qt::IntersectClip);
    p->setPen(ToQColor(font_.Color()));
    cache.Draw(*p, QPoint(x, y + CellAscent()), shaped);
    p->restore();
}

void TCanvas::Draw(int x, int y, TBitmap& bitmap) {
    const QImage& image = bitmap.Image();
    if (image.isNull()) return;
    Session p(*this);
    if (!p) return;
    p->setCompositionMode(QPainter::CompositionMode_Source);
    // On a device pixel edge, which a logical position under a fractional
    // ratio need not be: the pixels are copied one to one, not resampled.
    const QTransform& toDevice = p->deviceTransform();
    const QPointF at = toDevice.map(QPointF(x, y));
    p->drawImage(toDevice.inverted().map(QPointF(std::round(at.x()), std::round(at.y()))), image);
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

TRect TCanvas::ClipRect() {
    Release();
    const QRect clip = Acquire().clip;
    if (clip.isEmpty()) return TRect{};
    return Rect(clip.left(), clip.top(), clip.left() + clip.width(), clip.top() + clip.height());
}

TColor TCanvas::Pixel(int x, int y) {
    Release();
    Target t = Acquire();
    if (t.image == nullptr || !t.clip.contains(x, y)) return -1;
    QPoint d = t.origin + QPoint(x, y);
    if (!QRect(QPoint(0, 0), LogicalSize(*t.image)).contains(d)) return -1;
    // The device pixel under the logical pixel's centre.
    const double ratio = t.image->devicePixelRatio();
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
        owner_.Settle();
        const QPoint at(owner_.origin_.X, owner_.origin_.Y);
        return Target{&owner_.image_, -at, QRect(at, LogicalSize(owner_.image_))};
    }
    bool KeepsPainter() const override { return true; }
    void Covering(const QRect& area) override {
        // Only where logical pixels fall on whole device pixels: otherwise
        // the fill may leave a partial pixel at the edge untouched.
        QImage& image = owner_.image_;
        const QSize logical = LogicalSize(image);
        const double ratio = image.devicePixelRatio();
        const QPoint at(owner_.origin_.X, owner_.origin_.Y);
        if (owner_.blank_ && area.contains(QRect(at, logical)) &&
            logical.width() * ratio == image.width() && logical.height() * ratio == image.height())
            owner_.blank_ = false;
    }

private:
    TBitmap& owner_;
};

void TBitmap::SetOrigin(int x, int y) {
    if (canvas_) canvas_->Release();
    origin_ = {x, y};
}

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
            if (b.canvas_) b.canvas_->Release();
            QImage picture = b.image_;
            if (b.blank_) picture.fill(Qt::white);
            if (picture.devicePixelRatio() != 1.0) {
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
            b.SetSize(0, 0);
        } else if (!b.LoadFromBytes(v.bytes)) {
            throw EReadError("Bitmap image is not valid");
        }
    };
    static const TClassInfo info("TBitmap", &TPersistent::StaticClass(), nullptr, {data});
    return info;
}

namespace {

// The picture of the last bitmap that went, kept for the next one of the
// same size: a label makes and frees a bitmap at every paint, and a fresh
// image needs its memory and a paint engine of its own.
constexpr qsizetype kMaxSpareBytes = qsizetype{1} << 20;

QImage& SparePicture() {
    static QImage spare;
    static const bool released = [] {
        if (qGuiApp != nullptr) qAddPostRoutine([] { SparePicture() = QImage(); });
        return true;
    }();
    (void)released;
    return spare;
}

// Takes `image` away, keeping it for reuse when nobody else holds it.
void Recycle(QImage& image) {
    if (!image.isNull() && image.isDetached() && image.sizeInBytes() <= kMaxSpareBytes)
        SparePicture() = std::move(image);
    image = QImage();
}

// An image of `device` pixels at `ratio`, its content undefined.
QImage NewPicture(const QSize& device, double ratio) {
    QImage& spare = SparePicture();
    if (!spare.isNull() && spare.size() == device && spare.devicePixelRatio() == ratio) {
        QImage image = std::move(spare);
        spare = QImage();
        return image;
    }
    QImage image(device, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    return image;
}

}  // namespace

TBitmap::TBitmap() = default;
TBitmap::~TBitmap() {
    if (canvas_) canvas_->Release();
    Recycle(image_);
}

void TBitmap::Settle() {
    if (!blank_) return;
    blank_ = false;
    image_.fill(Qt::white);
}

TCanvas& TBitmap::Canvas() {
    bytes_.clear();  // the canvas may change the picture; the file no longer describes it
    if (!canvas_) canvas_ = std::make_unique<BitmapCanvas>(*this);
    return *canvas_;
}

void TBitmap::SetSize(int w, int h) {
    w = std::max(w, 0);
    h = std::max(h, 0);
    if (w == Width() && h == Height()) return;
    if (canvas_) canvas_->Release();
    bytes_.clear();
    Recycle(image_);
    blank_ = false;
    if (w == 0 || h == 0) return;
    const double ratio = ratio_ > 0 ? ratio_ : ScreenPixelRatio();
    image_ = NewPicture(DeviceSize(QSize(w, h), ratio), ratio);
    blank_ = true;  // white, once anything but a fill of all of it asks for it
}

double TBitmap::PixelRatio() const {
    if (!image_.isNull()) return image_.devicePixelRatio();
    return ratio_ > 0 ? ratio_ : ScreenPixelRatio();
}

void TBitmap::SetPixelRatio(double ratio) {
    if (!(ratio > 0)) return;
    ratio_ = ratio;
    if (image_.isNull() || image_.devicePixelRatio() == ratio) return;
    if (canvas_) canvas_->Release();
    bytes_.clear();
    Settle();
    const QSize logical = LogicalSize(image_);
    image_ = image_.scaled(DeviceSize(logical, ratio), Qt::IgnoreAspectRatio,
                           Qt::FastTransformation);
    image_.setDevicePixelRatio(ratio);
}

const QImage& TBitmap::Image() {
    if (canvas_) canvas_->Release();
    Settle();
    return image_;
}

void TBitmap::SetImage(const QImage& image) {
    if (canvas_) canvas_->Release();
    image_ = image.convertToFormat(QImage::Format_RGB32);
    blank_ = false;
    bytes_.clear();
}

bool TBitmap::LoadFromBytes(const std::vector<std::uint8_t>& bytes) {
    QImage img;
    if (!img.loadFromData(bytes.data(), static_cast<int>(bytes.size()), "BMP")) return false;
    std::vector<std::uint8_t> file = bytes;  // `bytes` may be this bitmap's own
    SetImage(img);
    bytes_ = std::move(file);
    return true;
}

}  // namespace velmo
