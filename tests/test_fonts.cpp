// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <velmo/fonts.h>

#include <QFontMetrics>
#include <utility>

using namespace velmo;

namespace {

// Checks how a font's name and height become a Qt font, how far the height may go, and that fonts
// sharing a face do not share later changes.
TEST(Fonts, HeightIsCharacterOrCellHeight) {
    TFont f;
    f.SetName("Arial");
    // A negative height gives the character size, so -13 means 13 pixels.
    f.SetHeight(-13);
    EXPECT_EQ(f.Handle().pixelSize(), 13);
    EXPECT_EQ(f.Handle().family(), "Liberation Sans");
    // A positive height is the whole cell.
    f.SetHeight(15);
    EXPECT_LE(QFontMetrics(f.Handle()).height(), 15);
    // The cell of 15 also has to hold the space around the characters, which leaves 13 pixels for
    // them.
    EXPECT_EQ(f.Handle().pixelSize(), 13);
    f.SetName("System");
    EXPECT_EQ(f.Handle().family(), "DejaVu Sans");
}

TEST(Fonts, HeightIsLimitedToItsSixteenBitsWhenSet) {
    TFont f;
    // Values out of range stop at the nearest limit and do not wrap round; -32768 itself is kept.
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
    ASSERT_EQ(a.Handle(), b.Handle());
    b.SetHeight(-20);
    b.SetStyle(StyleBit(fsItalic));
    EXPECT_EQ(a.Handle().pixelSize(), 13);
    EXPECT_FALSE(a.Handle().italic());
    EXPECT_EQ(b.Handle().pixelSize(), 20);
    EXPECT_TRUE(b.Handle().italic());

    // Many other faces later, the early ones are still what they were.
    TFont c;
    // Two hundred different sizes come between the first use of Arial 13 and the next.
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
