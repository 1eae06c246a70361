// SPDX-License-Identifier: MIT
// FormatValueText against the reference on arbitrary doubles. Input: eight
// bytes of the double (little-endian), then one byte each for the notation,
// the precision and the separator; missing bytes read as zero.

#include <velmo/sysutils.h>
#include <velmo/valuetext.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "valuetext_reference.h"

namespace {

const std::string kOverflow = "###";
const char* const kSeparators[] = {".", ",", "\u066B"};
constexpr std::size_t kLongestNumberText = 35;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::uint8_t bytes[11] = {};
    std::memcpy(bytes, data, size < sizeof bytes ? size : sizeof bytes);
    double value = 0.0;
    std::memcpy(&value, bytes, sizeof value);
    const auto type = static_cast<velmo::TDisplay>(bytes[8] % 6);
    const int precision = bytes[9] % 16;
    const std::string separator = kSeparators[bytes[10] % 3];

    velmo::SetDecimalSeparator(separator);
    const std::string got = velmo::FormatValueText(value, type, precision, kOverflow);
    const std::string want =
        cltest::ReferenceValueText(value, type, precision, kOverflow, separator);
    if (got != want || (got != kOverflow && velmo::Utf8Length(got) > kLongestNumberText)) {
        std::fprintf(
            stderr, "fuzz_valuetext: %a type %d precision %d separator '%s': got '%s', want '%s'\n",
            value, static_cast<int>(type), precision, separator.c_str(), got.c_str(), want.c_str());
        std::abort();
    }
    return 0;
}
