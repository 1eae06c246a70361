// SPDX-License-Identifier: MIT
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <velmo/sysutils.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>

namespace velmo {

EParserError::EParserError(const std::string& message, int line, int column)
    : EReadError("Line " + std::to_string(line) + ", column " + std::to_string(column) + ": " +
                 message),
      line_(line),
      column_(column) {}

std::string FormatMessage(std::string_view format, std::initializer_list<std::string_view> args) {
    std::string out;
    auto arg = args.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's' &&
            arg != args.end()) {
            out += *arg++;
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

namespace {

bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// The first whole UTF-8 character of `s`, or "" when `s` does not start with one.
std::string FirstUtf8Char(const char* s) {
    if (s == nullptr || *s == '\0') return {};
    auto lead = static_cast<unsigned char>(s[0]);
    std::size_t n = lead < 0x80           ? 1
                    : (lead >> 5) == 0x6  ? 2
                    : (lead >> 4) == 0xE  ? 3
                    : (lead >> 3) == 0x1E ? 4
                                          : 0;
    if (n == 0) return {};
    for (std::size_t i = 1; i < n; ++i)
        if (!IsContinuation(static_cast<unsigned char>(s[i]))) return {};
    return std::string(s, n);
}

// `text` in the character set `codeset` as UTF-8; "" when it cannot be converted.
std::string ToUtf8(const char* text, const char* codeset) {
    if (text == nullptr || codeset == nullptr) return {};
    // Most locales are UTF-8 already; opening a converter loads the
    // converters' cache at every start.
    if (std::strcmp(codeset, "UTF-8") == 0) return text;
    iconv_t cd = iconv_open("UTF-8", codeset);
    if (cd == reinterpret_cast<iconv_t>(-1)) return {};
    std::string in(text);
    char out[16];
    char* inPtr = in.data();
    char* outPtr = out;
    std::size_t inLeft = in.size();
    std::size_t outLeft = sizeof out;
    const std::size_t done = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (done == static_cast<std::size_t>(-1) || inLeft != 0) return {};
    return std::string(out, static_cast<std::size_t>(outPtr - out));
}

// The locale name the C library takes for LC_NUMERIC from the environment.
const char* NumericLocaleName() {
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') return value;
    }
    return "C";
}

std::string& SeparatorStorage() {
    static std::string separator = ReadLocaleDecimalSeparator();
    return separator;
}

// Read at start-up so that a later change of the environment has no effect.
[[maybe_unused]] const bool kSeparatorRead = (SeparatorStorage(), true);

}  // namespace

std::string ReadLocaleDecimalSeparator() {
    // The separator comes in the locale's own character set (one byte in an
    // ISO-8859 or other legacy locale), which LC_CTYPE of the same name names.
    locale_t loc = newlocale(LC_NUMERIC_MASK | LC_CTYPE_MASK, NumericLocaleName(),
                             static_cast<locale_t>(nullptr));
    if (loc == static_cast<locale_t>(nullptr)) return ".";
    const std::string utf8 = ToUtf8(nl_langinfo_l(RADIXCHAR, loc), nl_langinfo_l(CODESET, loc));
    freelocale(loc);
    std::string sep = FirstUtf8Char(utf8.c_str());
    return sep.empty() ? std::string(".") : sep;
}

const std::string& DecimalSeparator() {
    return SeparatorStorage();
}

void SetDecimalSeparator(std::string separator) {
    SeparatorStorage() = std::move(separator);
}

std::optional<std::int64_t> ParseInteger(std::string_view text, int bits) {
    bool negative = false;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    const bool hex = !text.empty() && text[0] == '$';
    if (hex) text.remove_prefix(1);
    if (text.empty() || (hex && text.size() > static_cast<std::size_t>(bits / 4)))
        return std::nullopt;
    std::uint64_t magnitude = 0;
    auto [end, ec] =
        std::from_chars(text.data(), text.data() + text.size(), magnitude, hex ? 16 : 10);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    const std::int64_t hi = (std::int64_t(1) << (bits - 1)) - 1;
    if (hex && !negative) {
        // All `bits` bits as written: the top one is the sign.
        auto v = static_cast<std::int64_t>(magnitude);
        return v > hi ? v - (std::int64_t(1) << bits) : v;
    }
    if (magnitude > static_cast<std::uint64_t>(hi) + (negative ? 1 : 0)) return std::nullopt;
    auto v = static_cast<std::int64_t>(magnitude);
    return negative ? -v : v;
}

bool SameText(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

namespace {

// The bytes of the character at the start of `text`: a whole, well-formed
// UTF-8 sequence, or else the first byte alone.
std::size_t CharSize(std::string_view text) {
    auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = at(0);
    if (lead < 0x80) return 1;
    // The second byte's range excludes overlong forms, surrogates and
    // anything beyond U+10FFFF.
    std::size_t size = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        size = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        size = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        size = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 1;
    }
    if (text.size() < size || at(1) < low || at(1) > high) return 1;
    for (std::size_t i = 2; i < size; ++i)
        if (!IsContinuation(at(i))) return 1;
    return size;
}

}  // namespace

std::size_t Utf8Length(std::string_view text) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size(); i += CharSize(text.substr(i))) ++n;
    return n;
}

std::string Utf8Left(std::string_view text, std::size_t count) {
    std::size_t i = 0;
    for (std::size_t seen = 0; seen < count && i < text.size(); ++seen)
        i += CharSize(text.substr(i));
    return std::string(text.substr(0, i));
}

}  // namespace velmo

#include <cstdio>

namespace velmo {

namespace {
TExceptionReporter& Reporter() {
    static TExceptionReporter reporter;
    return reporter;
}
}  // namespace

void SetExceptionReporter(TExceptionReporter reporter) {
    Reporter() = std::move(reporter);
}

std::string ExceptionMessage(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "Unknown error";
    }
}

void HandleCurrentException() {
    std::exception_ptr error = std::current_exception();
    if (!error) return;
    if (Reporter()) {
        try {
            Reporter()(error);
            return;
        } catch (...) {
            // A reporter that fails falls back to the plain report below.
        }
    }
    std::fprintf(stderr, "%s\n", ExceptionMessage(error).c_str());
}

}  // namespace velmo
