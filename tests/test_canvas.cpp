// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <velmo/canvas.h>
#include <velmo/colors.h>
#include <velmo/fonts.h>
#include <velmo/hostcontrol.h>

#include <QGuiApplication>
#include <QPainter>
#include <memory>
#include <utility>

#include "fixtures.h"
#include "widgetbridge.h"

using namespace velmo;

namespace {

// A TColor has red in its lowest byte, so ink is pure red, qRgb(255, 0, 0), and fill is pure
// green.
constexpr TColor kPaper = 0x00FFFFFF;
constexpr TColor kInk = 0x000000FF;
constexpr TColor kFill = 0x0000FF00;

// The image in logical pixels as rows of characters: '.' paper, '#' ink, 'o' fill.
std::vector<std::string> PictureOf(TBitmap& b, int w, int h) {
    std::vector<std::string> rows;
    for (int y = 0; y < h; ++y) {
        std::string row;
        for (int x = 0; x < w; ++x) {
            TColor p = cltest::ImagePixel(b.Image(), x, y);
            // Any other colour, such as a blended edge, becomes '?', which no expected picture
            // contains, so it fails the comparison and shows where it lies.
            row += p == kPaper ? '.' : p == kInk ? '#' : p == kFill ? 'o' : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

// Paper all over, the canvas set to write in `font` on cells of fill.
TCanvas& TextOnPaper(TBitmap& b, int w, int h, const TFont& font) {
    // The brush serves twice: first as paper for the ground, then as fill for the text cells, so
    // the order of these calls matters. The returned canvas belongs to the bitmap and must not
    // outlive it.
    b.SetSize(w, h);
    TCanvas& c = b.Canvas();
    c.Brush().SetColor(kPaper);
    c.FillRect(Rect(0, 0, w, h));
    c.SetFont(font);
    c.Brush().SetColor(kFill);
    return c;
}

// Each test starts with a fresh bitmap of 12 by 10 logical pixels, all paper. A test that changes
// the size paints its ground again if it relies on paper.
class CanvasTest : public ::testing::Test {
protected:
    CanvasTest() {
        bitmap.SetSize(12, 10);
        c().Brush().SetColor(kPaper);
        c().FillRect(Rect(0, 0, 12, 10));
    }
    TCanvas& c() { return bitmap.Canvas(); }
    TColor At(int x, int y) { return cltest::ImagePixel(bitmap.Image(), x, y); }
    std::vector<std::string> Picture(int w, int h) { return PictureOf(bitmap, w, h); }
    TBitmap bitmap;
};

TEST_F(CanvasTest, RectangleOutlinesUpToButNotIncludingItsEndCorner) {
    c().Pen().SetColor(kInk);
    c().Brush().SetColor(kFill);
    // Corners (1,1) and (6,5) cover columns 1 to 5 and rows 1 to 4. The one pixel outline takes
    // the border of that, leaving columns 2 to 4 of rows 2 and 3 to the brush.
    c().Rectangle(1, 1, 6, 5);
    const std::vector<std::string> expected = {
        "........", ".#####..", ".#ooo#..", ".#ooo#..", ".#####..", "........",
    };
    EXPECT_EQ(Picture(8, 6), expected);
}

TEST_F(CanvasTest, RectangleWithClearBrushOnlyOutlines) {
    c().Pen().SetColor(kInk);
    // With a clear brush the inside is not painted at all, so the middle pixel stays paper.
    c().Brush().SetStyle(bsClear);
    c().Rectangle(0, 0, 3, 3);
    const std::vector<std::string> expected = {"###.", "#.#.", "###.", "...."};
    EXPECT_EQ(Picture(4, 4), expected);
}

TEST_F(CanvasTest, LineToLeavesOutItsEndPointAndMovesThePen) {
    c().Pen().SetColor(kInk);
    c().MoveTo(1, 4);
    c().LineTo(1, 1);  // up: rows 4..2
    // The corner (1,1) was left out as the end of the first line and is painted now as the start
    // of this one, so joined lines have no gap.
    c().LineTo(5, 1);  // right: columns 1..4
    c().MoveTo(7, 0);
    c().LineTo(10, 3);  // diagonal: (7,0) (8,1) (9,2)
    // The pen stands at the end point even though that pixel was not painted.
    EXPECT_EQ((c().PenPos()), (TPoint{10, 3}));
    const std::vector<std::string> expected = {
        ".......#...", ".####...#..", ".#.......#.", ".#.........", ".#.........", "...........",
    };
    EXPECT_EQ(Picture(11, 6), expected);
}

TEST_F(CanvasTest, ReverseLinesCoverTheSamePixelsLessTheirOwnEnd) {
    c().Pen().SetColor(kInk);
    c().MoveTo(5, 2);
    // The start is painted and the end is not, whichever way the line runs: from 5 to 1 gives
    // columns 5 to 2, while from 1 to 5 would give 1 to 4.
    c().LineTo(1, 2);  // left: columns 5..2
    const std::vector<std::string> expected = {"......", "......", "..####", "......"};
    EXPECT_EQ(Picture(6, 4), expected);
}

TEST_F(CanvasTest, TextOutFillsItsCellsAndTextRectClips) {
    bitmap.SetSize(120, 40);
    c().Brush().SetColor(kPaper);
    c().FillRect(Rect(0, 0, 120, 40));
    c().Font().SetName("Arial");
    // A negative height sets the size of the characters and not of the cell, which is why 13 here
    // leads to a cell of 15 below.
    c().Font().SetHeight(-13);
    c().Font().SetColor(kInk);
    c().Brush().SetColor(kFill);
    const int w = c().TextWidth("Hg");
    const int h = c().TextHeight("Hg");
    EXPECT_EQ(h, 15);  // Liberation Sans 13 px: ascent 12 + descent 3
    c().TextOut(10, 5, "Hg");
    // The cell is opaque: its corners take the brush, just outside stays paper.
    EXPECT_EQ(At(10, 5), kFill);
    EXPECT_EQ(At(10 + w - 1, 5 + h - 1), kFill);
    EXPECT_EQ(At(10 + w, 5), kPaper);
    EXPECT_EQ(At(10, 5 + h), kPaper);
    EXPECT_EQ(At(9, 5), kPaper);

    // TextRect fills its rectangle (right and bottom excluded) and clips the text.
    c().TextRect(Rect(60, 5, 70, 12), 60, 8, "WWWW");
    EXPECT_EQ(At(65, 5), kFill);
    bool drawn = false;
    // Row 11 is the last one inside the rectangle. Ink somewhere in it proves that the text was
    // drawn and not just left out to satisfy the clipping checks.
    for (int x = 60; x < 70; ++x) drawn |= cltest::ImageInkAt(bitmap.Image(), x, 11, kFill);
    EXPECT_TRUE(drawn);
    for (int y = 0; y < 40; ++y) {
        EXPECT_EQ(At(70, y), kPaper) << y;
        EXPECT_EQ(At(59, y), kPaper) << y;
    }
    for (int x = 55; x < 75; ++x) EXPECT_EQ(At(x, 12), kPaper) << x;
}

// A picture of part of a drawing: its canvas keeps the drawing's coordinates
// and Draw puts it back where that part lies.
TEST_F(CanvasTest, ABitmapWithAnOriginHoldsThatPartOfTheDrawing) {
    TBitmap part;
    part.SetOrigin(100, 200);
    part.SetSize(3, 2);
    // The origin moves the coordinates, not the size: three columns from 100 and two rows from
    // 200.
    EXPECT_EQ(part.Canvas().ClipRect(), Rect(100, 200, 103, 202));
    part.Canvas().Brush().SetColor(kFill);
    // Far larger than the bitmap on purpose; what lies outside the part is dropped.
    part.Canvas().FillRect(Rect(0, 0, 1000, 1000));
    part.Canvas().Pen().SetColor(kInk);
    part.Canvas().MoveTo(101, 201);
    part.Canvas().LineTo(103, 201);
    EXPECT_EQ(part.Canvas().Pixel(100, 200), kFill);
    // Pixel takes the drawing's coordinates as well, so (0,0) lies outside this part, and outside
    // is answered with -1.
    EXPECT_EQ(part.Canvas().Pixel(0, 0), -1);
    EXPECT_EQ(PictureOf(part, 3, 2), (std::vector<std::string>{"ooo", "o##"}));
    TBitmap at;
    at.SetOrigin(100, 200);
    at.SetSize(3, 2);
    // The target has the same origin, so (100,200) is its own upper left pixel and the part covers
    // it exactly.
    at.Canvas().Draw(100, 200, part);
    EXPECT_EQ(PictureOf(at, 3, 2), (std::vector<std::string>{"ooo", "o##"}));
}

TEST_F(CanvasTest, DrawCopiesPixelsUnchanged) {
    TBitmap source;
    source.SetSize(3, 2);
    source.Canvas().Brush().SetColor(0x00123456);
    source.Canvas().FillRect(Rect(0, 0, 3, 2));
    source.Canvas().Pen().SetColor(0x00ABCDEF);
    source.Canvas().MoveTo(0, 0);
    source.Canvas().LineTo(3, 0);
    // The 3 by 2 source lands on columns 4 to 6 and rows 5 and 6, its line in row 5. Column 7 and
    // row 7 are the first ones beyond it and must stay paper.
    c().Draw(4, 5, source);
    EXPECT_EQ(At(4, 5), 0x00ABCDEF);
    EXPECT_EQ(At(6, 5), 0x00ABCDEF);
    EXPECT_EQ(At(5, 6), 0x00123456);
    EXPECT_EQ(At(7, 5), kPaper);
    EXPECT_EQ(At(4, 7), kPaper);

    // Text, drawn at device resolution, arrives device pixel for device pixel.
    TBitmap text;
    text.SetSize(20, 16);
    text.Canvas().Font().SetName("Arial");
    text.Canvas().Font().SetHeight(-13);
    text.Canvas().Font().SetColor(kInk);
    text.Canvas().Brush().SetColor(kFill);
    text.Canvas().TextOut(1, 0, "Hg");
    bitmap.SetSize(30, 20);
    c().Draw(5, 3, text);
    // Compared in device pixels, since a comparison of logical pixels would miss text that was
    // scaled down and up again on a screen with a higher ratio.
    EXPECT_TRUE(cltest::DeviceCopy(bitmap.Image(), QRect(5, 3, 20, 16)) == text.Image());
}

TEST_F(CanvasTest, ThickOutlinesKeepTheirWidthInsideTheRectangle) {
    struct Case {
        int penWidth;
        int x2, y2;
        std::vector<std::string> expected;
    };
    // In the first case the rectangle covers columns 1 to 6 and rows 1 to 5; two pixels of outline
    // on each side leave columns 3 and 4 of row 3. In the others the strokes from opposite sides
    // meet or overlap, and the outline still must not grow beyond the rectangle.
    const Case cases[] = {
        {2,
         7,
         6,
         {"........", ".######.", ".######.", ".##oo##.", ".######.", ".######.", "........"}},
        {2, 4, 4, {".....", ".###.", ".###.", ".###.", "....."}},  // the outline leaves no inside
        {3, 7, 3, {"........", ".######.", ".######.", "........"}},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(testing::Message() << "pen " << t.penWidth << " to " << t.x2 << "," << t.y2);
        // The bitmap is shared by all cases, so the picture of the one before has to be painted
        // over first.
        c().Brush().SetColor(kPaper);
        c().FillRect(Rect(0, 0, 12, 10));
        c().Pen().SetColor(kInk);
        c().Pen().SetWidth(t.penWidth);
        c().Brush().SetColor(kFill);
        c().Rectangle(1, 1, t.x2, t.y2);
        EXPECT_EQ(
            Picture(static_cast<int>(t.expected[0].size()), static_cast<int>(t.expected.size())),
            t.expected);
    }
}

// The canvas shapes a text once and draws it from what Qt laid out; it must
// measure and look exactly as when QPainter measures and draws it afresh,
// the first time and again, also where Qt's line layout would treat a text
// otherwise (soft hyphens, tabs, combining marks, line separators, other
// scripts and fallback faces, underlines).
TEST(CanvasText, TextsMeasureAndLookAsQPainterDrawsThem) {
    struct Case {
        const char* text;
        TFontStyles style;
    };
    const Case cases[] = {
        {"Voltage", StyleBit(fsBold)},
        {"-1555.2500", 0},
        {"  AV To Wa \xC3\x9C\xC3\x84\xC2\xA7 \xC2\xB5\xC8\x98  ", StyleBit(fsItalic)},
        {"", 0},
        {"mV\xC2\xAD", 0},
        {"a\tb", 0},
        {"a\nb\rc", 0},
        {"e\xCC\x81", 0},
        {"line\xE2\x80\xA8sep", 0},
        {"\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D 12", 0},
        {"\xE6\xBC\xA2\xE5\xAD\x97 x", 0},
        {"under", StyleBit(fsUnderline)},
        {"struck", StyleBit(fsStrikeOut)},
    };
    constexpr QPoint kAt(3, 2);
    const TRect box = Rect(80, 0, 150, 24);
    // The text starts four pixels left of the box, so every text that has ink there is cut at its
    // left edge as well.
    constexpr QPoint kBoxAt(76, 3);
    for (const Case& t : cases) {
        SCOPED_TRACE(t.text);
        TFont font;
        font.SetName("System");
        font.SetHeight(-19);  // a size no other test draws with
        font.SetStyle(t.style);
        font.SetColor(kInk);
        const QString text = QString::fromUtf8(t.text);
        const QFontMetrics metrics(font.Handle());

        TBitmap expected;
        expected.SetSize(160, 24);
        {
            // Taken from a TBitmap so that size, format and pixel ratio agree with the canvas's
            // picture. QImage shares its data until written to, so the painter works on a copy and
            // SetImage has to put it back.
            QImage image = expected.Image();
            QPainter p(&image);
            p.fillRect(QRectF(0, 0, 160, 24), ToQColor(kPaper));
            p.setFont(font.Handle());
            p.setPen(ToQColor(kInk));
            // The cell TextOut fills: the advance width by the font's height. For the empty text
            // it has no width and nothing is filled.
            p.fillRect(QRectF(kAt.x(), kAt.y(), metrics.horizontalAdvance(text), metrics.height()),
                       ToQColor(kFill));
            // QPainter places text by its baseline, the canvas by the top of its cell; the ascent
            // makes up the difference.
            p.drawText(QPoint(kAt.x(), kAt.y() + metrics.ascent()), text);
            p.fillRect(QRectF(box.ToQRect()), ToQColor(kFill));
            p.setClipRect(box.ToQRect());
            p.drawText(QPoint(kBoxAt.x(), kBoxAt.y() + metrics.ascent()), text);
            // The painter must let go of the image before the image is handed on.
            p.end();
            expected.SetImage(image);
        }
        // The first round may have to lay the text out, the later ones can use what was kept. Only
        // the first measures before drawing, so the width is checked both with and without a
        // drawing before it.
        for (int draw = 0; draw < 3; ++draw) {
            SCOPED_TRACE(draw);
            TBitmap b;
            TCanvas& c = TextOnPaper(b, 160, 24, font);
            if (draw == 0) {
                EXPECT_EQ(c.TextWidth(t.text), metrics.horizontalAdvance(text));
            }
            c.TextOut(kAt.x(), kAt.y(), t.text);
            c.TextRect(box, kBoxAt.x(), kBoxAt.y(), t.text);
            EXPECT_EQ(c.TextWidth(t.text), metrics.horizontalAdvance(text));
            EXPECT_TRUE(b.Image() == expected.Image());
        }
    }
}

// Number texts are set from their glyphs side by side once the canvas has
// seen that Qt's shaping does the same in that face; every one must still
// measure and look exactly as QPainter draws it.
TEST(CanvasText, NumbersMeasureAndLookAsQPainterDrawsThem) {
    struct Face {
        const char* name;
        int height;
        TFontStyles style;
    };
    const Face faces[] = {
        {"System", -17, StyleBit(fsBold)}, {"Arial", -13, 0}, {"Arial", -21, StyleBit(fsItalic)}};
    std::vector<std::string> texts;
    for (int i = 0; i < 300; ++i) {
        // The precision runs from 0 to 4 decimals: i = 0 gives "-933", i = 1 gives "-926.9". The
        // line below adds exponents and a decimal comma, such as "-1,490E-05" for i = 1.
        texts.push_back(QString::number((i - 150) * 6.221, 'f', i % 5).toStdString());
        texts.push_back(QString::number((i - 150) * 1e-7, 'E', 3).replace('.', ',').toStdString());
    }
    // Neighbours that no formatted number has, such as "+-" and ",.", for which the side by side
    // setting must hold as well.
    texts.push_back("11+--,,..EE");
    for (const Face& face : faces) {
        SCOPED_TRACE(face.name);
        TFont font;
        font.SetName(face.name);
        font.SetHeight(face.height);
        font.SetStyle(face.style);
        font.SetColor(kInk);
        const QFontMetrics metrics(font.Handle());
        for (const std::string& text : texts) {
            SCOPED_TRACE(text);
            const QString s = QString::fromStdString(text);
            // Built by hand at the screen's ratio and in the format of the canvas's image, since
            // QImage compares size and format before pixels. With the ratio set, the painter below
            // works in logical pixels.
            QImage expected(DeviceSize(QSize(130, 26), ScreenPixelRatio()), QImage::Format_RGB32);
            expected.setDevicePixelRatio(ScreenPixelRatio());
            {
                QPainter p(&expected);
                p.fillRect(QRectF(0, 0, 130, 26), ToQColor(kFill));
                p.setFont(font.Handle());
                p.setPen(ToQColor(kInk));
                p.drawText(QPoint(2, 1 + metrics.ascent()), s);
            }
            // The second drawing repeats the text on a new bitmap, when its glyphs can already be
            // known from the first.
            for (int draw = 0; draw < 2; ++draw) {
                TBitmap b;
                b.SetSize(130, 26);
                TCanvas& c = b.Canvas();
                c.SetFont(font);
                c.Brush().SetColor(kFill);
                const int width = c.TextWidth(text);
                c.TextRect(Rect(0, 0, 130, 26), 2, 1, text);
                ASSERT_EQ(width, metrics.horizontalAdvance(s));
                ASSERT_TRUE(b.Image() == expected);
            }
        }
    }
}

// A number's glyphs drawn without cutting must lie inside the rectangle; one
// that reaches beyond it on any side is cut there, as any text is.
TEST(CanvasText, NumbersAreCutWhereTheyReachBeyondTheirRectangle) {
    TFont font;
    font.SetName("Arial");
    font.SetHeight(-21);
    font.SetStyle(StyleBit(fsItalic));
    font.SetColor(kInk);
    const QFontMetrics metrics(font.Handle());
    // Shaped once, the longer text teaches the cache its glyphs: the shorter
    // one, of the same neighbours, is then set from them.
    {
        TBitmap learn;
        learn.SetSize(130, 30);
        learn.Canvas().SetFont(font);
        // This text contains every neighbouring pair of the shorter one tested below, so after
        // this call no pair of that one is new.
        learn.Canvas().TextRect(Rect(0, 0, 130, 30), 10, 4, "-123.45");
    }
    const std::string text = "-123.4";
    const int width = metrics.horizontalAdvance(QString::fromStdString(text));
    const int cell = metrics.height();
    // The text's cell stands at (10, 4); each rectangle cuts it on one side.
    const TRect cuts[] = {Rect(14, 0, 120, 30), Rect(0, 0, 10 + width - 4, 30), Rect(0, 8, 120, 30),
                          Rect(0, 0, 120, 4 + cell - 6), Rect(0, 0, 120, 30)};
    // The first three rectangles take 4 pixels off the cell at the left, right and top, the fourth
    // takes 6 off the bottom. The last one holds the whole cell and covers the drawing without a
    // cut.
    for (const TRect& r : cuts) {
        SCOPED_TRACE(testing::Message()
                     << r.Left << "," << r.Top << " " << r.Right << "," << r.Bottom);
        QImage expected(DeviceSize(QSize(130, 30), ScreenPixelRatio()), QImage::Format_RGB32);
        expected.setDevicePixelRatio(ScreenPixelRatio());
        // What lies outside the rectangle must stay paper, for the fill as much as for the text.
        expected.fill(ToQColor(kPaper));
        {
            QPainter p(&expected);
            p.fillRect(QRectF(r.ToQRect()), ToQColor(kFill));
            p.setClipRect(r.ToQRect());
            p.setFont(font.Handle());
            p.setPen(ToQColor(kInk));
            p.drawText(QPoint(10, 4 + metrics.ascent()), QString::fromStdString(text));
        }
        for (int draw = 0; draw < 2; ++draw) {
            TBitmap b;
            TCanvas& c = TextOnPaper(b, 130, 30, font);
            c.TextWidth(text);  // measured first, as a label measures it
            c.TextRect(r, 10, 4, text);
            EXPECT_TRUE(b.Image() == expected) << "draw " << draw;
        }
    }
}

TEST(CanvasText, WidthFollowsTheFont) {
    TBitmap b;
    b.SetSize(10, 10);
    TCanvas& c = b.Canvas();
    c.Font().SetName("Arial");
    c.Font().SetHeight(-13);
    const int small = c.TextWidth("Voltage");
    c.Font().SetHeight(-26);
    const int large = c.TextWidth("Voltage");
    c.Font().SetStyle(StyleBit(fsBold));
    const int bold = c.TextWidth("Voltage");
    // Style and height go back to their first values, so the last check shows that a width kept
    // for one font is neither lost nor mixed up with that of another.
    c.Font().SetStyle(0);
    c.Font().SetHeight(-13);
    EXPECT_GT(large, small);
    EXPECT_GT(bold, large);
    EXPECT_EQ(c.TextWidth("Voltage"), small);
}

// A new picture is white, even where the memory of an earlier bitmap of its
// size is used again; only a fill of all of it may leave the white out, and
// not where a logical pixel ends inside a device pixel.
TEST(Bitmaps, ANewPictureIsWhiteWhateverCameBefore) {
    // At 1.5 the 7 by 5 picture measures 10.5 by 7.5 device pixels, so its last column and row end
    // inside a device pixel, the case in which a fill does not cover everything.
    for (double ratio : {1.0, 2.0, 1.5}) {
        SCOPED_TRACE(ratio);
        auto painted = [ratio](TColor color) {
            auto b = std::make_unique<TBitmap>();
            b->SetPixelRatio(ratio);
            b->SetSize(7, 5);
            b->Canvas().Brush().SetColor(color);
            b->Canvas().FillRect(Rect(0, 0, 7, 5));
            b->Image();
            return b;
        };
        // The red bitmap is destroyed at once, which leaves memory of just the right size, full of
        // red, for the next one to be given.
        painted(kInk).reset();
        TBitmap fresh;
        fresh.SetPixelRatio(ratio);
        fresh.SetSize(7, 5);
        EXPECT_EQ(fresh.Canvas().Pixel(6, 4), kPaper);
        const QImage& white = fresh.Image();
        // The loops run over device pixels, so a partly covered one at the right or lower edge is
        // looked at too.
        for (int y = 0; y < white.height(); ++y)
            for (int x = 0; x < white.width(); ++x)
                ASSERT_EQ(white.pixel(x, y), qRgb(255, 255, 255));

        painted(kInk).reset();
        TBitmap covered;
        covered.SetPixelRatio(ratio);
        covered.SetSize(7, 5);
        covered.Canvas().Pen().SetColor(kFill);
        covered.Canvas().Brush().SetColor(kFill);
        covered.Canvas().Rectangle(0, 0, 7, 5);
        // Pen and brush have one colour here, so the rectangle covers the whole picture. Only red,
        // the colour of the earlier bitmap, is ruled out: a device pixel at the edge may be
        // something other than pure green.
        const QImage& image = covered.Image();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                ASSERT_NE(image.pixel(x, y), qRgb(255, 0, 0)) << x << "," << y;

        painted(kInk).reset();
        TBitmap part;
        part.SetPixelRatio(ratio);
        part.SetSize(7, 5);
        part.Canvas().Brush().SetColor(kFill);
        // The fill stops before row 4, so that row has to show the white of a new picture although
        // nothing was drawn there.
        part.Canvas().FillRect(Rect(0, 0, 7, 4));
        EXPECT_EQ(PictureOf(part, 7, 5).back(), ".......");
    }
}

// The extra registration of this executable runs under QT_SCALE_FACTOR=2.
TEST(PixelRatio, NewBitmapsAndSurfacesTakeTheRatioOfTheScreen) {
    bool set = false;
    // A variable that is missing or holds no number leaves set at false, and the ratio is then
    // expected to be 1.
    const double scale = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&set);
    const double expected = set ? scale : 1.0;
    EXPECT_EQ(ScreenPixelRatio(), expected);
    TBitmap b;
    b.SetSize(5, 3);
    EXPECT_EQ(b.Width(), 5);
    EXPECT_EQ(b.PixelRatio(), expected);
    // Width and Height speak of logical pixels, the image of device pixels: 5 by 3 becomes 10 by 6
    // at a ratio of 2.
    EXPECT_EQ(b.Image().size(), DeviceSize(QSize(5, 3), expected));
    THostControl host(nullptr);
    host.SetBounds(0, 0, 7, 4);
    EXPECT_EQ(host.Widget()->devicePixelRatioF(), expected);
    EXPECT_EQ(TWidgetBridge::Surface(host).devicePixelRatio(), expected);
    EXPECT_EQ(LogicalSize(TWidgetBridge::Surface(host)), QSize(7, 4));
}

TEST(PixelRatio, DrawAndPixelWorkInLogicalPixelsAcrossRatios) {
    const std::vector<std::string> expected = {
        "......",
        "..ooo.",
        "..###.",
        "......",
    };
    // All four pairs of ratios must give the same logical picture, so a source is enlarged,
    // reduced or copied as its own ratio and the target's require.
    for (double from : {1.0, 2.0}) {
        for (double to : {1.0, 2.0}) {
            SCOPED_TRACE(testing::Message() << from << " onto " << to);
            TBitmap source;
            source.SetPixelRatio(from);
            source.SetSize(3, 2);
            source.Canvas().Brush().SetColor(kInk);
            source.Canvas().FillRect(Rect(0, 0, 3, 2));
            source.Canvas().Pen().SetColor(kFill);
            source.Canvas().MoveTo(0, 0);
            source.Canvas().LineTo(3, 0);
            TBitmap target;
            target.SetPixelRatio(to);
            target.SetSize(6, 4);
            target.Canvas().Brush().SetColor(kPaper);
            target.Canvas().FillRect(Rect(0, 0, 6, 4));
            target.Canvas().Draw(2, 1, source);
            EXPECT_EQ(PictureOf(target, 6, 4), expected);
            EXPECT_EQ(target.Canvas().Pixel(4, 1), kFill);
            EXPECT_EQ(target.Canvas().Pixel(4, 2), kInk);
            EXPECT_EQ(target.Canvas().Pixel(5, 3), kPaper);
            // Column 6 is the first beyond the width of 6 logical pixels. At a ratio of 2 the
            // image does have a device column 6, so this also shows that logical pixels are
            // counted.
            EXPECT_EQ(target.Canvas().Pixel(6, 0), -1);
        }
    }
}

TEST(PixelRatio, TextIsDrawnAtDeviceResolutionInsideExactCells) {
    TBitmap b;
    b.SetPixelRatio(2);
    b.SetSize(30, 20);
    TCanvas& c = b.Canvas();
    c.Brush().SetColor(kPaper);
    c.FillRect(Rect(0, 0, 30, 20));
    c.Font().SetName("Arial");
    c.Font().SetHeight(-13);
    c.Font().SetColor(kInk);
    c.Brush().SetColor(kFill);
    c.TextOut(2, 1, "Hg");
    const int w = c.TextWidth("Hg");
    const QImage& image = b.Image();
    // The cell's corners are whole logical pixels of the brush, bordered by paper.
    EXPECT_EQ(cltest::ImagePixel(image, 2, 1), kFill);
    // The cell starts at row 1 and is 15 high, so row 15 is its last and row 16, checked below, is
    // paper again.
    EXPECT_EQ(cltest::ImagePixel(image, 2 + w - 1, 15), kFill);
    EXPECT_EQ(cltest::ImagePixel(image, 2 + w, 1), kPaper);
    EXPECT_EQ(cltest::ImagePixel(image, 2, 16), kPaper);
    // Glyph edges fall inside logical pixels: some 2 x 2 block holds two colours.
    bool finer = false;
    // The image is 60 by 40 device pixels, and steps of two keep x and y at the corner of a
    // logical pixel. Text drawn at logical size and then enlarged would have one colour in each
    // such block.
    for (int y = 0; y < 40 && !finer; y += 2)
        for (int x = 0; x < 60 && !finer; x += 2)
            finer = image.pixel(x, y) != image.pixel(x + 1, y) ||
                    image.pixel(x, y) != image.pixel(x, y + 1);
    EXPECT_TRUE(finer);
}

TEST(PixelRatio, APictureKeepsItsLogicalPixelsThroughARatioChangeAndAFile) {
    TBitmap b;
    b.SetPixelRatio(1);
    b.SetSize(3, 2);
    b.Canvas().Brush().SetColor(kPaper);
    b.Canvas().FillRect(Rect(0, 0, 3, 2));
    b.Canvas().Brush().SetColor(kInk);
    b.Canvas().FillRect(Rect(1, 0, 3, 1));
    const std::vector<std::string> expected = {".##", "..."};
    // The ratio changes after the drawing: the size stays 3 by 2 and each logical pixel now takes
    // 2 by 2 device pixels of its colour.
    b.SetPixelRatio(2);
    EXPECT_EQ(b.Image().size(), QSize(6, 4));
    EXPECT_EQ(PictureOf(b, 3, 2), expected);

    // A file has no ratio: it holds the logical pixels.
    const TPropInfo* data = TBitmap::StaticClass().FindProperty("Data");
    ASSERT_NE(data, nullptr);
    TBitmap read;
    // Goes through the same property get and set that a layout uses for stored data, from a
    // picture with a ratio of 2 to one that has been given no ratio.
    data->set(read, data->get(b));
    EXPECT_EQ(read.Image().size(), QSize(3, 2));
    // One even when the screen's ratio is 2: the picture read takes the ratio of the file's pixels
    // and not the one a new bitmap would start with.
    EXPECT_EQ(read.PixelRatio(), 1.0);
    EXPECT_EQ(PictureOf(read, 3, 2), expected);
}

}  // namespace
