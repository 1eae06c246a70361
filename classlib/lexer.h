// SPDX-License-Identifier: MIT
#pragma once

// The tokens of a layout text. Only the reader uses them.

#include <cstdint>
#include <string>
#include <string_view>

namespace velmo {

enum class Tok { End, Ident, Integer, Float, String, Symbol, Binary };

struct Token {
    Tok kind = Tok::End;
    std::string text;  // identifier, number text, string value, symbol, hex digits
    int line = 1;
    int column = 1;
};

// Splits a layout text into tokens, counting lines and columns for errors.
// A leading UTF-8 byte order mark is skipped; LF, CRLF and CR each end a line.
class Lexer {
public:
    explicit Lexer(std::string_view text);

    const Token& Peek() const { return tok_; }
    Token Next();
    [[noreturn]] void Fail(const Token& at, const std::string& message) const;

private:
    char Ch(std::size_t ahead = 0) const {
        return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0';
    }
    // LF, CRLF and a lone CR each end a line.
    bool AtLineEnd() const { return Ch() == '\n' || Ch() == '\r'; }
    void Step();
    bool AtEnd() const { return pos_ >= text_.size(); }
    void SkipBlank();
    [[noreturn]] void FailHere(const std::string& message) const;
    void Advance();
    void ReadNumber();
    void ReadString();
    void AppendUtf8(std::uint32_t cp);

    std::string_view text_;
    std::size_t pos_ = 0;
    int line_ = 1;
    int column_ = 1;
    Token tok_;
};

}  // namespace velmo
