// SPDX-License-Identifier: MIT
// FormatValueText allocates nothing on the heap but its result: a text that
// fits the string's inline buffer costs no allocation at all, a longer one
// exactly one; written into a TValueTextBuffer, none at all.

#include <gtest/gtest.h>
#include <velmo/sysutils.h>
#include <velmo/valuetext.h>

#include <string>

#include "counting_new.h"

namespace {

using velmo::FormatValueText;

// Each case is crossed with six display types, three precisions and two indicators, so one row
// stands for 36 calls.
struct Case {
    const char* separator;
    double value;
};

// The expected count is worked out from the returned text itself: one allocation if it is longer
// than an empty string's capacity, otherwise zero. The same rule therefore covers number texts,
// empty texts and both indicators.
TEST(ValueTextAllocation, OnlyTheReturnedStringIsAllocated) {
    // At 48 characters this outgrows the usual inline buffers, so an overflowing value has to cost
    // exactly one allocation here and none with "#".
    const std::string longIndicator = "overflow indicator longer than the inline buffer";
    const std::string shortIndicator = "#";
    const Case cases[] = {
        {".", 0.0},
        {".", -3110.5},
        {".", 1555.25},
        {".", 123456789.0},
        {".", -9.87654321e17},
        {".", 1e-20},
        {".", 4.9e-324},
        {".", 1.7976931348623157e308},
        {"\xd9\xab", 1555.25},
        {"\xd9\xab", -9.87654321e17},
        {"\xd9\xab", 1e-7},
    };
    const velmo::TDisplay types[] = {velmo::dtFloat, velmo::dtFixP,    velmo::dtExp,
                                     velmo::dtHex,   velmo::dtZeroInt, velmo::dtInt};
    // An empty string's capacity is the size of its inline buffer. Asking for it keeps the test
    // independent of the standard library in use.
    const std::size_t inlineCapacity = std::string().capacity();
    for (const Case& c : cases) {
        // The separator is shared state outside the call, so it is set before the counter is read
        // and its own storage is not counted.
        velmo::SetDecimalSeparator(c.separator);
        for (velmo::TDisplay type : types) {
            for (int precision : {0, 4, 15}) {
                for (const std::string* indicator : {&longIndicator, &shortIndicator}) {
                    const long before = cltest::AllocationCount();
                    std::string text = FormatValueText(c.value, type, precision, *indicator);
                    // Taken before EXPECT_EQ runs, because building a failure message may allocate
                    // as well.
                    const long used = cltest::AllocationCount() - before;
                    EXPECT_EQ(used, text.size() > inlineCapacity ? 1 : 0)
                        << "value " << c.value << " type " << int(type) << " precision "
                        << precision << " separator '" << c.separator << "' gave \"" << text
                        << "\"";
                }
            }
        }
    }
    velmo::SetDecimalSeparator(".");
}

TEST(ValueTextAllocation, ABufferTakesEveryTextWithoutTheHeap) {
    const std::string indicator = "overflow indicator longer than the inline buffer";
    // One, two and 32 bytes long, so both places a buffer can keep its text are used.
    const char* const separators[] = {".", "\xd9\xab", "a separator of thirty-two bytes!"};
    const double values[] = {0.0,
                             -3110.5,
                             1555.25,
                             -123456789012345.5,
                             -9.87654321e17,
                             1e-20,
                             4.9e-324,
                             -1.7976931348623157e308,
                             1e300,
                             3e40,
                             -2.5e-39,
                             1e18};
    const velmo::TDisplay types[] = {velmo::dtFloat, velmo::dtFixP,    velmo::dtExp,
                                     velmo::dtHex,   velmo::dtZeroInt, velmo::dtInt};
    for (const char* separator : separators) {
        velmo::SetDecimalSeparator(separator);
        // Only the 32-byte separator passes the limit of 4. Its texts are left out of the check
        // below that the text starts at buffer.text.
        const bool longSeparator = std::string(separator).size() > 4;
        velmo::TValueTextBuffer buffer;
        buffer.longText.reserve(128);  // a long separator's text goes there, in room made once
        for (double value : values) {
            for (velmo::TDisplay type : types) {
                for (int precision : {0, 4, 15}) {
                    // The overload that returns a string serves as the model. It may allocate, so
                    // it runs before the counter is read.
                    const std::string expected = FormatValueText(value, type, precision, indicator);
                    const long before = cltest::AllocationCount();
                    const std::string_view text =
                        FormatValueText(buffer, value, type, precision, indicator);
                    const long used = cltest::AllocationCount() - before;
                    EXPECT_EQ(used, 0)
                        << value << " type " << int(type) << " precision " << precision;
                    EXPECT_EQ(text, expected) << value << " type " << int(type) << " precision "
                                              << precision << " separator '" << separator << "'";
                    // On overflow the view refers to the caller's indicator and not to a copy in
                    // the buffer, so the indicator has to outlive the view.
                    if (text == indicator) {
                        EXPECT_EQ(text.data(), indicator.data());
                    } else if (!longSeparator && !text.empty()) {
                        EXPECT_EQ(text.data(), buffer.text);
                    }
                }
            }
        }
    }
    velmo::SetDecimalSeparator(".");
}

}  // namespace
