// SPDX-License-Identifier: MIT
// A label's paint allocates the same whatever the length of its texts: no
// allocation per character.

#include <gtest/gtest.h>
#include <velmo/controls.h>
#include <velmo/hostcontrol.h>
#include <velmo/velmo.h>

#include <string>

#include "counting_new.h"

namespace {

struct Texts {
    const char* left;
    const char* right;
    double value;
};

TEST(PaintAllocation, DoesNotGrowWithTheTexts) {
    velmo::THostControl host(nullptr);
    host.SetBounds(0, 0, 900, 60);
    auto* label = new velmo::TVelmo(&host);
    label->SetParent(&host);
    label->SetBounds(0, 10, 900, 26);
    label->Font().SetName("Arial");
    label->Font().SetHeight(-13);
    label->SetLeftSpace(420);
    label->SetLabelWidth(300);
    label->SetDisplayType(velmo::dtFixP);
    label->SetPrecision(15);

    auto allocationsOfPaint = [&](const Texts& t) {
        label->SetLeftText(t.left);
        label->SetRightText(t.right);
        label->SetValue(t.value);
        label->Paint();  // the glyphs of these texts are in Qt's cache from now on
        const long before = cltest::AllocationCount();
        label->Paint();
        return cltest::AllocationCount() - before;
    };
    const long shortTexts = allocationsOfPaint({"Vo", "mV", 1.5});
    const long longTexts =
        allocationsOfPaint({"Voltage Voltage Voltage Voltage Voltage",
                            "mV mV mV mV mV mV mV mV mV mV mV", -123456789012345.5});
    EXPECT_EQ(longTexts, shortTexts);
}

}  // namespace
