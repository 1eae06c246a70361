/*
 * Draws small pictures through TCanvas onto TBitmap images, then reads pixels back to pin down
 * which pixels each call touches, how colours convert and how fonts resolve. Most canvas tests
 * share a fixture whose bitmap starts as plain paper, and compare it with rows of characters or
 * single pixels. The pixel ratio tests build their own bitmaps, because the ratio has to be chosen
 * per bitmap or taken from the screen. The colour and font tests draw nothing and check values
 * directly.
 */
#include <gtest/gtest.h>

#include <utility>

#include <QGuiApplication>

#include "fixtures.h"
#include <velmo/graphics.h>
#include "widgetbridge.h"

using namespace velmo;

namespace {

// A TColor holds red in its low byte, then green, then blue, so ink is pure red and fill pure
// green. The palette test below shows the order: QColor(1, 2, 3) reads back as 0x00030201.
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
            // Any colour other than the three becomes '?', so a blended or wrongly converted pixel
            // fails the comparison instead of passing for paper.
            row += p == kPaper ? '.' : p == kInk ? '#' : p == kFill ? 'o' : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

// Gives each test a fresh 12 x 10 bitmap of paper. The brush is left at paper and the pen
// untouched, so a test sets the colours it relies on before drawing.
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
    // Covers columns 1..5 and rows 1..4: the pen takes the outer ring and the brush the 3 x 2
    // inside. The 8 x 6 picture includes a margin, so a pixel drawn too far would show.
    c().Rectangle(1, 1, 6, 5);
    const std::vector<std::string> expected = {
        "........",
        ".#####..",
        ".#ooo#..",
        ".#ooo#..",
        ".#####..",
        "........",
    };
    EXPECT_EQ(Picture(8, 6), expected);
}

TEST_F(CanvasTest, RectangleWithClearBrushOnlyOutlines) {
    c().Pen().SetColor(kInk);
    c().Brush().SetStyle(bsClear);
    // With a clear brush the middle pixel (1,1) has to keep the paper already there.
    c().Rectangle(0, 0, 3, 3);
    const std::vector<std::string> expected = {"###.", "#.#.", "###.", "...."};
    EXPECT_EQ(Picture(4, 4), expected);
}

TEST_F(CanvasTest, LineToLeavesOutItsEndPointAndMovesThePen) {
    c().Pen().SetColor(kInk);
    c().MoveTo(1, 4);
    // The end point (1,1) is left undrawn here, yet the corner is inked because the next line
    // starts on it.
    c().LineTo(1, 1);  // up: rows 4..2
    c().LineTo(5, 1);  // right: columns 1..4
    c().MoveTo(7, 0);
    c().LineTo(10, 3);  // diagonal: (7,0) (8,1) (9,2)
    // The pen rests on the end point that was not drawn. The inner parentheses are needed because
    // the preprocessor would split the macro argument at the comma in the braces.
    EXPECT_EQ((c().PenPos()), (TPoint{10, 3}));
    const std::vector<std::string> expected = {
        ".......#...",
        ".####...#..",
        ".#.......#.",
        ".#.........",
        ".#.........",
        "...........",
    };
    EXPECT_EQ(Picture(11, 6), expected);
}

TEST_F(CanvasTest, ReverseLinesCoverTheSamePixelsLessTheirOwnEnd) {
    c().Pen().SetColor(kInk);
    c().MoveTo(5, 2);
    // Going from 1 to 5 would ink columns 1..4 instead, so the two directions differ at both ends.
    c().LineTo(1, 2);  // left: columns 5..2
    const std::vector<std::string> expected = {"......", "......", "..####", "......"};
    EXPECT_EQ(Picture(6, 4), expected);
}

TEST_F(CanvasTest, TextOutFillsItsCellsAndTextRectClips) {
    // The fixture painted only 12 x 10 pixels, so the enlarged bitmap is filled again before any
    // pixel is expected to be paper.
    bitmap.SetSize(120, 40);
    c().Brush().SetColor(kPaper);
    c().FillRect(Rect(0, 0, 120, 40));
    c().Font().SetName("Arial");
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
    for (int x = 60; x < 70; ++x) drawn |= cltest::ImageInkAt(bitmap.Image(), x, 11, kFill);
    EXPECT_TRUE(drawn);
    for (int y = 0; y < 40; ++y) {
        EXPECT_EQ(At(70, y), kPaper) << y;
        EXPECT_EQ(At(59, y), kPaper) << y;
    }
    for (int x = 55; x < 75; ++x) EXPECT_EQ(At(x, 12), kPaper) << x;
}

TEST_F(CanvasTest, DrawCopiesPixelsUnchanged) {
    TBitmap source;
    source.SetSize(3, 2);
    // The three bytes differ, so swapped channels would change the value and be noticed.
    source.Canvas().Brush().SetColor(0x00123456);
    source.Canvas().FillRect(Rect(0, 0, 3, 2));
    source.Canvas().Pen().SetColor(0x00ABCDEF);
    source.Canvas().MoveTo(0, 0);
    // Stops before x = 3, which is just past the bitmap, so the whole top row takes the pen
    // colour.
    source.Canvas().LineTo(3, 0);
    // The 3 x 2 source lands on columns 4..6 and rows 5..6, making (7,5) and (4,7) the first
    // pixels outside it.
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
    EXPECT_TRUE(cltest::DeviceCopy(bitmap.Image(), QRect(5, 3, 20, 16)) == text.Image());
}

// The extra registration of this executable runs under QT_SCALE_FACTOR=2.
TEST(PixelRatio, NewBitmapsAndSurfacesTakeTheRatioOfTheScreen) {
    bool set = false;
    const double scale = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&set);
    const double expected = set ? scale : 1.0;
    EXPECT_EQ(ScreenPixelRatio(), expected);
    TBitmap b;
    b.SetSize(5, 3);
    EXPECT_EQ(b.Width(), 5);
    EXPECT_EQ(b.PixelRatio(), expected);
    // Width stays logical while the image counts device pixels: at ratio 2 a 5 x 3 bitmap holds 10
    // x 6.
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
    for (double from : {1.0, 2.0}) {
        for (double to : {1.0, 2.0}) {
            SCOPED_TRACE(testing::Message() << from << " onto " << to);
            TBitmap source;
            // The ratio is set before the size, so the picture is painted at that ratio and not
            // converted afterwards. Changing a painted bitmap is tested separately below.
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
            // Column 6 is one past the right edge, and reading there yields -1, which no plain RGB
            // colour equals.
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
    // The cell is 15 logical pixels high, as at ratio 1, so from row 1 it ends on row 15 and row
    // 16 is paper.
    EXPECT_EQ(cltest::ImagePixel(image, 2 + w - 1, 15), kFill);
    EXPECT_EQ(cltest::ImagePixel(image, 2 + w, 1), kPaper);
    EXPECT_EQ(cltest::ImagePixel(image, 2, 16), kPaper);
    // Glyph edges fall inside logical pixels: some 2 x 2 block holds two colours.
    bool finer = false;
    // The image is 60 x 40 device pixels, and steps of 2 keep each block on one logical pixel.
    // Text drawn at logical size and then enlarged would leave every block in a single colour.
    for (int y = 0; y < 40 && !finer; y += 2)
        for (int x = 0; x < 60 && !finer; x += 2)
            finer = image.pixel(x, y) != image.pixel(x + 1, y) ||
                    image.pixel(x, y) != image.pixel(x, y + 1);
    EXPECT_TRUE(finer);
}

TEST(PixelRatio, APictureKeepsItsLogicalPixelsThroughARatioChangeAndAFile) {
    TBitmap b;
    // A new bitmap takes the screen's ratio, so 1 is set explicitly to give the same start under
    // QT_SCALE_FACTOR=2.
    b.SetPixelRatio(1);
    b.SetSize(3, 2);
    b.Canvas().Brush().SetColor(kPaper);
    b.Canvas().FillRect(Rect(0, 0, 3, 2));
    b.Canvas().Brush().SetColor(kInk);
    b.Canvas().FillRect(Rect(1, 0, 3, 1));
    const std::vector<std::string> expected = {".##", "..."};
    b.SetPixelRatio(2);
    EXPECT_EQ(b.Image().size(), QSize(6, 4));
    EXPECT_EQ(PictureOf(b, 3, 2), expected);

    // A file has no ratio: it holds the logical pixels.
    const TPropInfo* data = TBitmap::StaticClass().FindProperty("Data");
    ASSERT_NE(data, nullptr);
    TBitmap read;
    // Passing the property value from one bitmap to another stands for saving and loading. The 6 x
    // 4 device pixels come back as 3 x 2 at ratio 1.
    data->set(read, data->get(b));
    EXPECT_EQ(read.Image().size(), QSize(3, 2));
    EXPECT_EQ(read.PixelRatio(), 1.0);
    EXPECT_EQ(PictureOf(read, 3, 2), expected);
}

TEST(Colors, NamesAndSystemColours) {
    // Fixed system colours keep the expected values below independent of the desktop's palette.
    cltest::FixedSystemColors colors;
    EXPECT_EQ(ColorToString(clBlack), "clBlack");
    EXPECT_EQ(ColorToString(clBtnFace), "clBtnFace");
    EXPECT_EQ(ColorToString(0x00123456), "$00123456");
    EXPECT_EQ(StringToColor("clbtnface"), clBtnFace);
    EXPECT_EQ(StringToColor("$00FF0000"), clBlue);
    EXPECT_EQ(StringToColor("-16"), clBtnFace);
    EXPECT_EQ(StringToColor("clNothing"), std::nullopt);
    // Numbers as the layout reader takes them for any 32-bit property.
    EXPECT_EQ(StringToColor("$FFFFFFFF"), -1);
    // Hexadecimal is taken as a 32-bit pattern, so $FFFFFFFF means -1, but the same number in
    // decimal exceeds a signed 32-bit value and is refused. $100000000 needs a 33rd bit.
    EXPECT_EQ(StringToColor("4294967295"), std::nullopt);
    EXPECT_EQ(StringToColor("$100000000"), std::nullopt);
    EXPECT_EQ(ColorNames.size(), 37u);
    EXPECT_EQ(ColorNames[16].value, clScrollBar);
    EXPECT_EQ(ColorNames[36].name, std::string("clBtnHighlight"));
    EXPECT_EQ(ColorToRGB(clRed), clRed);
    EXPECT_EQ(ColorToRGB(clBtnFace), 0x00C0C0C0);
    EXPECT_EQ(ColorToRGB(INT32_MIN), clBlack);  // a layout may store $80000000
    EXPECT_EQ(ColorToRGB(clBtnShadow), cltest::kSystemColors[16]);
    // Entries 16 to 36 of ColorNames are 21 system colours, counted down from -1, so -22 is the
    // first number past them.
    EXPECT_EQ(ColorToRGB(-22), clBlack);  // no such system colour
}

TEST(Colors, DefaultSourceFollowsTheApplicationPalette) {
    QPalette saved = QGuiApplication::palette();
    QPalette p = saved;
    p.setColor(QPalette::Active, QPalette::Button, QColor(1, 2, 3));
    QGuiApplication::setPalette(p);
    EXPECT_EQ(ColorToRGB(clBtnFace), 0x00030201);
    // The palette belongs to the whole application, so it is put back for later tests. EXPECT_EQ
    // does not leave the test on failure, so this line is still reached.
    QGuiApplication::setPalette(saved);
}

TEST(Fonts, HeightIsCharacterOrCellHeight) {
    TFont f;
    f.SetName("Arial");
    f.SetHeight(-13);
    EXPECT_EQ(f.Handle().pixelSize(), 13);
    EXPECT_EQ(f.Handle().family(), "Liberation Sans");
    // A positive height is the whole cell.
    f.SetHeight(15);
    EXPECT_LE(QFontMetrics(f.Handle()).height(), 15);
    // A 15 pixel cell leaves 13 for the characters, the same size that -13 asks for directly.
    EXPECT_EQ(f.Handle().pixelSize(), 13);
    f.SetName("System");
    EXPECT_EQ(f.Handle().family(), "DejaVu Sans");
}

TEST(Fonts, HeightIsLimitedToItsSixteenBitsWhenSet) {
    TFont f;
    // Values are clamped, not wrapped: cutting 100000 to sixteen signed bits would give -31072
    // instead of 32767.
    for (auto [given, kept] : {std::pair{100000, 32767}, {-100000, -32768}, {-32768, -32768}}) {
        f.SetHeight(given);
        EXPECT_EQ(f.Height(), kept) << given;
    }
}

TEST(Fonts, FontsOfOneFaceStayIndependent) {
    TFont a, b;
    for (TFont* f : {&a, &b}) {
        f->SetName("Arial");
        f->SetHeight(-13);
    }
    // Both fonts must start out equal, otherwise the changes to b would prove nothing about a.
    ASSERT_EQ(a.Handle(), b.Handle());
    b.SetHeight(-20);
    b.SetStyle(StyleBit(fsItalic));
    EXPECT_EQ(a.Handle().pixelSize(), 13);
    EXPECT_FALSE(a.Handle().italic());
    EXPECT_EQ(b.Handle().pixelSize(), 20);
    EXPECT_TRUE(b.Handle().italic());

    // Many other faces later, the early ones are still what they were.
    TFont c;
    // Two hundred sizes go through one font, and each handle must match the height just set. Size
    // 13 is among them, in this font's default face, so the Arial lookup afterwards must not pick
    // it up.
    for (int h = 1; h <= 200; ++h) {
        c.SetHeight(-h);
        ASSERT_EQ(c.Handle().pixelSize(), h);
    }
    TFont again;
    again.SetName("Arial");
    again.SetHeight(-13);
    EXPECT_EQ(again.Handle().pixelSize(), 13);
    EXPECT_EQ(again.Handle().family(), "Liberation Sans");
    EXPECT_EQ(a.Handle().pixelSize(), 13);
}

}  // namespace
