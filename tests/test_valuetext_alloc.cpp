// FormatValueText allocates nothing on the heap but its result: a text that
// fits the string's inline buffer costs no allocation at all, a longer one
// exactly one.

#include <gtest/gtest.h>

#include <string>

#include "counting_new.h"
#include <velmo/sysutils.h>
#include <velmo/valuetext.h>

namespace {

using velmo::FormatValueText;

struct Case {
    const char* separator;
    double value;
};

TEST(ValueTextAllocation, OnlyTheReturnedStringIsAllocated) {
    const std::string longIndicator = "overflow indicator longer than the inline buffer";
    const std::string shortIndicator = "#";
    const Case cases[] = {
        {".", 0.0},          {".", -3110.5},          {".", 1555.25},
        {".", 123456789.0},  {".", -9.87654321e17},   {".", 1e-20},
        {".", 4.9e-324},     {".", 1.7976931348623157e308},
        {"\xd9\xab", 1555.25}, {"\xd9\xab", -9.87654321e17}, {"\xd9\xab", 1e-7},
    };
    const velmo::TDisplay types[] = {velmo::dtFloat, velmo::dtFixP, velmo::dtExp, velmo::dtHex, velmo::dtZeroInt, velmo::dtInt};
    const std::size_t inlineCapacity = std::string().capacity();
    for (const Case& c : cases) {
        velmo::SetDecimalSeparator(c.separator);
        for (velmo::TDisplay type : types) {
            for (int precision : {0, 4, 15}) {
                for (const std::string* indicator : {&longIndicator, &shortIndicator}) {
                    const long before = cltest::AllocationCount();
                    std::string text = FormatValueText(c.value, type, precision, *indicator);
                    const long used = cltest::AllocationCount() - before;
                    EXPECT_EQ(used, text.size() > inlineCapacity ? 1 : 0)
                        << "value " << c.value << " type " << int(type) << " precision " << precision
                        << " separator '" << c.separator << "' gave \"" << text << "\"";
                }
            }
        }
    }
    velmo::SetDecimalSeparator(".");
}

}  // namespace
