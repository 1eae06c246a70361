// SPDX-License-Identifier: MIT
#pragma once

// Recent texts with their width in their font and, once a text is drawn a
// second time, the text as Qt lays it out: a label's caption and unit, drawn
// at every paint, are then measured and shaped once for all paints (shaping
// is most of what text costs). A text drawn once is drawn as before, which
// costs less than a layout kept for it. Laid out are only Latin letters and
// signs without lines under or through them, which Qt's line layout draws
// exactly as QPainter::drawText does; for anything else it need not (soft
// hyphens, tabs and other controls, line separators, other scripts).

#include <QFont>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QPoint>
#include <QRawFont>
#include <QRect>
#include <QRectF>
#include <QTextLayout>
#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QPainter;

namespace velmo {

class TextCache {
public:
    struct Entry {
        QFont font;
        std::string text;
        int width = -1;       // measured when first asked for
        bool simple = false;  // laid out as drawText does
        int draws = 0;
        std::unique_ptr<QTextLayout> layout;  // a simple text's from its second draw
        qreal ascent = 0;                     // of the layout's line
        bool numeral = false;                 // of digits and number signs only
        bool composed = false;                // run holds the glyphs, set side by side
        QRectF ink;                           // of a composed run, from its baseline
        QGlyphRun run;
    };

    static TextCache& Instance();

    // The entry of `text` in `font`.
    Entry& Find(const QFont& font, std::string_view text);

    // The cell of the fonts in use, shared by all canvases: each bitmap a
    // label paints into has a canvas of its own, and asking Qt for a font's
    // height looks the face up every time.
    struct Cell {
        QFont font;
        int height = 0;
        int ascent = 0;
    };
    const Cell& CellOf(const QFont& font, const QFontMetrics& metrics);

    // The entry's width as `metrics` (of the entry's font) measures it.
    int Width(Entry& e, const QFontMetrics& metrics);

    // Width and cell as a canvas in `font` measures them, without one: the
    // cache keeps the metrics of the font it was last asked about.
    int WidthIn(const QFont& font, std::string_view text);
    const Cell& CellIn(const QFont& font);

    // Draws the entry's text with its baseline starting at `baseline`, in the
    // painter's pen; the painter's font is set only when drawText needs it.
    void Draw(QPainter& p, const QPoint& baseline, Entry& e);
    // True when every pixel the entry's text draws from `baseline` lies in
    // `area`, as far as is known: a composed number's glyphs, by a pixel of
    // antialiasing.
    bool InkWithin(Entry& e, const QPoint& baseline, const QRect& area);

private:
    static constexpr std::size_t kCapacity = 64;

    struct Key {
        std::uint64_t hash = 0;
        std::uint64_t used = 0;
    };

    static std::uint64_t Hash(std::string_view text);
    static bool Simple(const QFont& font, std::string_view text);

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
        std::array<QRectF, kSigns> ink{};            // of each glyph, once asked for
        std::bitset<kSigns> inkKnown;
        std::bitset<kSigns> known;
        std::bitset<kSigns * kSigns> pairs;             // seen free
        std::bitset<kSigns * kSigns * kSigns> triples;  // seen free
    };

    static constexpr std::int64_t kUnit = 64;
    static std::int64_t Units(qreal v);
    static int Sign(char c);
    // The bits of the pair and the triple of signs that start at sign[i].
    static std::size_t PairAt(const int* sign, std::size_t i);
    static std::size_t TripleAt(const int* sign, std::size_t i);
    static bool Numeral(std::string_view text);
    Face& FaceOf(const QFont& font);
    // Sets a number text side by side when that is known to be exact, else
    // shapes it and learns from what Qt made of it.
    void Numeral(Entry& e);
    // Every character, pair and triple of the signs is known to set free.
    static bool SideBySide(const Face& face, const int* sign, std::size_t n);
    // The entry's run from the face's glyphs side by side.
    static void Compose(Entry& e, Face& face, const int* sign, std::size_t n);
    // From the entry's shaped layout: its width, and what the face learns of
    // its glyphs, or that the face is not for setting side by side.
    static void Learn(Entry& e, Face& face, const int* sign, std::size_t n);
    static void Shape(Entry& e);

    const QFontMetrics& MetricsOf(const QFont& font);

    static TextCache& Cache();  // unwatched
    // The layouts and fonts hold Qt's font engines: they go with each
    // application, before its fonts do, and whenever its font database changes.
    void Watch();
    void Clear();

    static constexpr qreal kUnbounded = 1e9;
    std::vector<Key> keys_;
    std::vector<Entry> entries_;
    std::array<Cell, 8> cells_;
    std::size_t nextCell_ = 0;
    static constexpr std::size_t kMaxFaces = 8;
    std::vector<Face> faces_;
    std::optional<QFontMetrics> metrics_;  // of metricsFont_
    QFont metricsFont_;
    std::uint64_t clock_ = 0;
    bool watching_ = false;  // of the running application
};

}  // namespace velmo
