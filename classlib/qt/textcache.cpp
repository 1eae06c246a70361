// SPDX-License-Identifier: MIT
#include "textcache.h"

#include <QGuiApplication>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "applifetime.h"

namespace velmo {

// Recent texts are kept with their measurements, so that repeated paints skip Qt's measuring and
// shaping. Find gives the entry of a text and font, Width fills in its width on demand, and Draw
// picks the cheapest form the entry holds: a composed glyph run, a layout, or plain drawText.
// Number texts pass through Numeral, which composes them from glyphs learned per face, or shapes
// them and lets Learn record the result. All of it lives in one static object, which Instance ties
// to the running application and Clear empties.
TextCache& TextCache::Cache() {
    static TextCache cache;
    return cache;
}

TextCache& TextCache::Instance() {
    TextCache& cache = Cache();
    if (!cache.watching_) cache.Watch();
    return cache;
}

// Keys are scanned linearly, and text and font are compared only where the hash matches, so a
// collision costs time but never returns a wrong entry. The reference holds until a later Find
// reuses the slot or Clear runs.
TextCache::Entry& TextCache::Find(const QFont& font, std::string_view text) {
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
    // Resets width, draw count, layout and run; otherwise a reused slot would draw the previous
    // text's glyphs.
    e = Entry();
    e.font = font;
    e.text = std::move(room);
    e.text.assign(text);
    e.simple = Simple(e.font, e.text);
    // A number in an underlined font is not simple, so it is not composed and goes to drawText.
    e.numeral = e.simple && Numeral(e.text);
    return e;
}

const TextCache::Cell& TextCache::CellOf(const QFont& font, const QFontMetrics& metrics) {
    for (const Cell& c : cells_)
        if (c.height > 0 && c.font == font) return c;
    Cell& c = cells_[nextCell_];
    // The cells form a ring: the ninth distinct font overwrites the first, and references to that
    // cell then show the new font.
    nextCell_ = (nextCell_ + 1) % cells_.size();
    c = {font, metrics.height(), metrics.ascent()};
    return c;
}

int TextCache::Width(Entry& e, const QFontMetrics& metrics) {
    // Numeral may leave the width at -1, for an unusable face or a text over 64 characters; the
    // metrics then measure it.
    if (e.width < 0 && e.numeral) Numeral(e);
    if (e.width < 0)
        e.width =
            metrics.horizontalAdvance(QString::fromUtf8(e.text.data(), qsizetype(e.text.size())));
    return e.width;
}

const QFontMetrics& TextCache::MetricsOf(const QFont& font) {
    if (!metrics_ || !(metricsFont_ == font)) {
        metrics_.emplace(font);
        metricsFont_ = font;
    }
    return *metrics_;
}

int TextCache::WidthIn(const QFont& font, std::string_view text) {
    return Width(Find(font, text), MetricsOf(font));
}

const TextCache::Cell& TextCache::CellIn(const QFont& font) {
    // Searched here as well as in CellOf, so that a hit builds no metrics.
    for (const Cell& c : cells_)
        if (c.height > 0 && c.font == font) return c;
    return CellOf(font, MetricsOf(font));
}

void TextCache::Draw(QPainter& p, const QPoint& baseline, Entry& e) {
    if (e.numeral && e.width < 0) Numeral(e);
    if (e.composed) {
        p.drawGlyphRun(QPointF(baseline), e.run);
        return;
    }
    // The first draw counts 1 and falls through to drawText; the second counts 2 and shapes. A
    // number that Numeral has shaped already has its layout and skips the count.
    if (e.simple && !e.layout && ++e.draws == 2) Shape(e);
    if (e.layout) {
        // A line is placed by its top, not its baseline: baseline 20 with ascent 12 draws at 8.
        if (e.layout->lineCount() > 0)
            e.layout->lineAt(0).draw(&p, QPointF(baseline.x(), baseline.y() - e.ascent));
        return;
    }
    p.setFont(e.font);
    p.drawText(baseline, QString::fromUtf8(e.text.data(), qsizetype(e.text.size())));
}

bool TextCache::InkWithin(Entry& e, const QPoint& baseline, const QRect& area) {
    if (e.numeral && e.width < 0) Numeral(e);
    if (!e.composed) return false;
    // Rounded outward, then widened by a pixel: ink from 0.5 to 6.2 covers pixels 0 to 6 and is
    // tested as -1 to 7.
    const QRect ink = e.ink.translated(baseline).toAlignedRect().adjusted(-1, -1, 1, 1);
    return area.contains(ink);
}

std::uint64_t TextCache::Hash(std::string_view text) {
    std::uint64_t h = 14695981039346656037ull;
    for (char c : text) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return h;
}

bool TextCache::Simple(const QFont& font, std::string_view text) {
    if (font.underline() || font.strikeOut() || font.overline()) return false;
    // Printable ASCII stays within one byte; the rest of Latin (up to U+024F)
    // takes two bytes with a lead of 0xC2 to 0xC9, the soft hyphen excluded.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c <= 0x7E) continue;
        if (c < 0xC2 || c > 0xC9 || i + 1 >= text.size()) return false;
        const auto next = static_cast<unsigned char>(text[i + 1]);
        if ((next & 0xC0) != 0x80) return false;
        // For example, 0xC3 0xA9 gives 0xC0 + 0x29 = 0xE9, which is accepted, while 0xC2 0x85
        // gives the control 0x85, which is refused.
        const unsigned code = ((c & 0x1Fu) << 6) | (next & 0x3Fu);
        if (code < 0xA0 || code == 0xAD) return false;
        ++i;
    }
    return true;
}

std::int64_t TextCache::Units(qreal v) {
    return std::llround(v * kUnit);
}

int TextCache::Sign(char c) {
    const char* at = std::strchr(kNumeral, c);
    // strchr also finds the terminating zero, so '\0' has to be excluded or it would get an index
    // past the last sign.
    return c != '\0' && at != nullptr ? static_cast<int>(at - kNumeral) : -1;
}

std::size_t TextCache::PairAt(const int* sign, std::size_t i) {
    return static_cast<std::size_t>(sign[i] * kSigns + sign[i + 1]);
}

std::size_t TextCache::TripleAt(const int* sign, std::size_t i) {
    // "1.5" has signs 1, 12 and 5: its first pair is 1 * 15 + 12 = 27, its triple 27 * 15 + 5 =
    // 410.
    return PairAt(sign, i) * kSigns + static_cast<std::size_t>(sign[i + 2]);
}

bool TextCache::Numeral(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return Sign(c) >= 0; });
}

TextCache::Face& TextCache::FaceOf(const QFont& font) {
    for (Face& f : faces_)
        if (f.font == font) return f;
    // The face added earliest goes, however recently used, and its learning with it. Adding a face
    // can move the others, so no Face reference may be held across this call.
    if (faces_.size() >= kMaxFaces) faces_.erase(faces_.begin());
    faces_.emplace_back();
    faces_.back().font = font;
    return faces_.back();
}

void TextCache::Numeral(Entry& e) {
    Face& face = FaceOf(e.font);
    if (!face.usable) return;
    const std::size_t n = e.text.size();
    int sign[64];
    if (n > std::size(sign)) return;
    for (std::size_t i = 0; i < n; ++i) sign[i] = Sign(e.text[i]);
    // "12.5" needs its four characters, the pairs "12", "2." and ".5", and the triples "12." and
    // "2.5".
    if (SideBySide(face, sign, n)) {
        Compose(e, face, sign, n);
        return;
    }
    // Shaped once, for both its width and its drawing, and looked at.
    Shape(e);
    Learn(e, face, sign, n);
}

bool TextCache::SideBySide(const Face& face, const int* sign, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (!face.known[static_cast<std::size_t>(sign[i])]) return false;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        if (!face.pairs[PairAt(sign, i)]) return false;
        if (i + 2 < n && !face.triples[TripleAt(sign, i)]) return false;
    }
    return true;
}

void TextCache::Compose(Entry& e, Face& face, const int* sign, std::size_t n) {
    QList<quint32> glyphs(static_cast<qsizetype>(n));
    QList<QPointF> positions(static_cast<qsizetype>(n));
    QRectF ink;
    std::int64_t x = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const auto k = static_cast<std::size_t>(sign[i]);
        glyphs[static_cast<qsizetype>(i)] = face.glyph[k];
        const QPointF at(static_cast<qreal>(x) / kUnit, 0);
        positions[static_cast<qsizetype>(i)] = at;
        if (!face.inkKnown[k]) {
            face.ink[k] = face.raw.boundingRect(face.glyph[k]);
            face.inkKnown[k] = true;
        }
        ink |= face.ink[k].translated(at);
        x += face.advance[k];
    }
    e.ink = ink;
    e.run.setRawFont(face.raw);
    e.run.setGlyphIndexes(glyphs);
    e.run.setPositions(positions);
    e.composed = true;
    // 1250 units are 19.53 pixels: (1250 + 32) / 64 gives 20.
    e.width = static_cast<int>((x + kUnit / 2) / kUnit);  // rounded as Qt rounds a width
}

void TextCache::Learn(Entry& e, Face& face, const int* sign, std::size_t n) {
    const QList<QGlyphRun> runs = e.layout->glyphRuns();
    const QTextLine line = e.layout->lineAt(0);
    // Set before any refusal below, so the entry stays measured and drawable from its layout even
    // when the face is given up.
    e.width = qRound(line.horizontalAdvance());
    // Glyphs can be matched to characters by index only in a single run with one glyph for each
    // character.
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
        // Glyphs at 0, 7.5 and 15 with the line ending at 19 give advances of 480, 480 and 256.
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
    // Compose starts at zero, so it could not reproduce a run that begins elsewhere.
    if (positions[0].x() != 0) {
        face.usable = false;
        return;
    }
    face.raw = runs[0].rawFont();
    for (std::size_t i = 0; i + 1 < n; ++i) {
        // Marked only once the whole text has agreed with the glyphs and advances held for the
        // face.
        face.pairs[PairAt(sign, i)] = true;
        if (i + 2 < n) face.triples[TripleAt(sign, i)] = true;
    }
}

void TextCache::Shape(Entry& e) {
    e.layout = std::make_unique<QTextLayout>(
        QString::fromUtf8(e.text.data(), qsizetype(e.text.size())), e.font);
    e.layout->beginLayout();
    QTextLine line = e.layout->createLine();
    // Wide enough that the text stays on one line, the only one Draw and Learn look at.
    if (line.isValid()) line.setLineWidth(kUnbounded);
    e.layout->endLayout();
    e.ascent = line.isValid() ? line.ascent() : 0;
}

void TextCache::Watch() {
    // watching_ stays false, so each Instance call tries again until an application exists; what
    // was cached before then is cleared.
    if (qGuiApp == nullptr) return;
    Clear();
    QObject::connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, qGuiApp,
                     [] { Cache().Clear(); });
    watching_ = DropWithApplication([] {
        // Cache, not Instance: Instance could call Watch and so ask DropWithApplication again from
        // within a drop, which it forbids.
        TextCache& c = Cache();
        c.Clear();
        c.watching_ = false;
    });
}

// Ends every Entry, Cell and metrics reference handed out. Keys and entries are matched by index,
// so they must be emptied together.
void TextCache::Clear() {
    keys_.clear();
    entries_.clear();
    cells_.fill(Cell());
    faces_.clear();
    metrics_.reset();
    metricsFont_ = QFont();
}

}  // namespace velmo
