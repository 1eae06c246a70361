// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <velmo/colors.h>

#include <QGuiApplication>
#include <QPalette>
#include <cstdint>
#include <optional>
#include <string>

#include "fixtures.h"

using namespace velmo;

namespace {

// Converts colours to and from text and resolves system colours to RGB. System colours are
// negative numbers: -16 reads entry 15 of the table, and -22 lies past its last entry. The first
// test uses a fixed table, the second the application palette.
TEST(Colors, NamesAndSystemColours) {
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
    EXPECT_EQ(StringToColor("4294967295"), std::nullopt);
    EXPECT_EQ(StringToColor("$100000000"), std::nullopt);
    EXPECT_EQ(ColorNames.size(), 37u);
    EXPECT_EQ(ColorNames[16].value, clScrollBar);
    EXPECT_EQ(ColorNames[36].name, std::string("clBtnHighlight"));
    EXPECT_EQ(ColorToRGB(clRed), clRed);
    EXPECT_EQ(ColorToRGB(clBtnFace), 0x00C0C0C0);
    EXPECT_EQ(ColorToRGB(INT32_MIN), clBlack);  // a layout may store $80000000
    EXPECT_EQ(ColorToRGB(clBtnShadow), cltest::kSystemColors[16]);
    EXPECT_EQ(ColorToRGB(-22), clBlack);  // no such system colour
}

TEST(Colors, DefaultSourceFollowsTheApplicationPalette) {
    QPalette saved = QGuiApplication::palette();
    QPalette p = saved;
    p.setColor(QPalette::Active, QPalette::Button, QColor(1, 2, 3));
    QGuiApplication::setPalette(p);
    // Red is the low byte, so (1, 2, 3) becomes 0x00030201.
    EXPECT_EQ(ColorToRGB(clBtnFace), 0x00030201);
    // The palette is application-wide and would leak into other tests.
    QGuiApplication::setPalette(saved);
}

}  // namespace
