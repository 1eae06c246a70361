// SPDX-License-Identifier: MIT
#include "lexer.h"

#include <velmo/sysutils.h>

namespace velmo {

namespace {

// Cuts a layout text into tokens, keeping one token of lookahead in tok_: the constructor fills
// it, and Next hands it out after Advance has read the following one. Advance skips blanks and
// comments, then chooses the token's kind by its first character, leaving numbers and strings to
// ReadNumber and ReadString. Step moves on one byte and keeps line_ and column_ matched to pos_,
// so code that looks ahead and goes back must restore all three. Malformed input throws
// EParserError.
bool IsAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsHex(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

}  // namespace

Lexer::Lexer(std::string_view text) : text_(text) {
    // A byte order mark, as some editors write in front of UTF-8.
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
    Advance();
}

// Reading ahead means that an error in the following token is thrown here, before the current one
// is returned. At the end of the text, further calls keep giving End tokens.
Token Lexer::Next() {
    Token t = tok_;
    Advance();
    return t;
}

void Lexer::Fail(const Token& at, const std::string& message) const {
    throw EParserError(message, at.line, at.column);
}

void Lexer::Step() {
    if (Ch() == '\n' || (Ch() == '\r' && Ch(1) != '\n')) {
        ++line_;
        column_ = 1;
    } else if (Ch() == '\r') {
        // The CR of a CRLF: the LF ends the line.
    } else if ((static_cast<unsigned char>(Ch()) & 0xC0) != 0x80) {
        // Columns count characters, not bytes: UTF-8 continuation bytes (0x80 to 0xBF) add
        // nothing, so a two-byte "é" is one column.
        ++column_;
    }
    ++pos_;
}

void Lexer::SkipBlank() {
    while (!AtEnd()) {
        char c = Ch();
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            Step();
        } else if (c == '/' && Ch(1) == '/') {
            while (!AtEnd() && !AtLineEnd()) Step();
        } else {
            break;
        }
    }
}

void Lexer::FailHere(const std::string& message) const {
    throw EParserError(message, line_, column_);
}

void Lexer::Advance() {
    SkipBlank();
    // The fresh token has kind End, which is what remains when the text is used up.
    tok_ = Token{};
    tok_.line = line_;
    tok_.column = column_;
    if (AtEnd()) return;
    char c = Ch();
    if (IsAlpha(c)) {
        std::size_t start = pos_;
        while (IsAlpha(Ch()) || IsDigit(Ch())) Step();
        tok_.kind = Tok::Ident;
        tok_.text = std::string(text_.substr(start, pos_ - start));
    } else if (IsDigit(c) || c == '$' ||
               ((c == '-' || c == '+') && (IsDigit(Ch(1)) || Ch(1) == '$'))) {
        ReadNumber();
    } else if (c == '\'' || c == '#') {
        ReadString();
    } else if (c == '{') {
        Step();
        tok_.kind = Tok::Binary;
        while (!AtEnd() && Ch() != '}') {
            char h = Ch();
            if (IsHex(h)) {
                // Blanks between digits are dropped and case is kept: "{0A 1b}" gives "0A1b".
                tok_.text += h;
            } else if (h != ' ' && h != '\t' && h != '\r' && h != '\n') {
                FailHere("Invalid binary value");
            }
            Step();
        }
        if (AtEnd()) throw EParserError("Unterminated binary value", tok_.line, tok_.column);
        Step();
        // Two digits make a byte, so "{ABC}" is refused, while "{}" gives an empty text.
        if (tok_.text.size() % 2 != 0)
            throw EParserError("Invalid binary value", tok_.line, tok_.column);
    } else {
        // A sign with no digit or '$' after it also ends up here. Outside strings, a non-ASCII
        // character comes out one byte per token.
        tok_.kind = Tok::Symbol;
        tok_.text = std::string(1, c);
        Step();
    }
}

// The text keeps its sign and '$', so "-$1F" stays as written; no range is checked here.
void Lexer::ReadNumber() {
    std::size_t start = pos_;
    if (Ch() == '-' || Ch() == '+') Step();
    if (Ch() == '$') {
        Step();
        if (!IsHex(Ch())) FailHere("Invalid number");
        while (IsHex(Ch())) Step();
        tok_.kind = Tok::Integer;
    } else {
        while (IsDigit(Ch())) Step();
        tok_.kind = Tok::Integer;
        // The point needs a digit after it: "1." gives the Integer "1" and then the Symbol ".".
        if (Ch() == '.' && IsDigit(Ch(1))) {
            tok_.kind = Tok::Float;
            Step();
            while (IsDigit(Ch())) Step();
        }
        if (Ch() == 'e' || Ch() == 'E') {
            std::size_t save = pos_;
            int saveLine = line_, saveCol = column_;
            Step();
            if (Ch() == '+' || Ch() == '-') Step();
            if (IsDigit(Ch())) {
                tok_.kind = Tok::Float;
                while (IsDigit(Ch())) Step();
            } else {
                // An 'e' without exponent digits is given back, so the check below reports "12e+"
                // at the 'e'.
                pos_ = save;
                line_ = saveLine;
                column_ = saveCol;
            }
        }
    }
    if (IsAlpha(Ch())) FailHere("Invalid number");
    tok_.text = std::string(text_.substr(start, pos_ - start));
}

// Joins adjoining quoted parts and character codes into one value: 'a'#66'c' gives "aBc".
void Lexer::ReadString() {
    tok_.kind = Tok::String;
    for (;;) {
        if (Ch() == '\'') {
            Step();
            for (;;) {
                if (AtEnd() || AtLineEnd())
                    throw EParserError("Unterminated string", tok_.line, tok_.column);
                if (Ch() == '\'') {
                    // A doubled quote stands for one: 'it''s' gives "it's".
                    if (Ch(1) == '\'') {
                        tok_.text += '\'';
                        Step();
                        Step();
                        continue;
                    }
                    Step();
                    break;
                }
                tok_.text += Ch();
                Step();
            }
        } else if (Ch() == '#') {
            const int escapeLine = line_, escapeColumn = column_;
            Step();
            if (!IsDigit(Ch())) FailHere("Invalid character code");
            std::uint32_t code = 0;
            while (IsDigit(Ch())) {
                code = code * 10 + static_cast<std::uint32_t>(Ch() - '0');
                // Stopping here keeps a long run of digits from overflowing: code is at most
                // 0x10FFFF before each multiplication, and ten times that fits in 32 bits.
                if (code > 0x10FFFF) break;
                Step();
            }
            // Surrogates and codes beyond Unicode have no UTF-8 form.
            if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
                throw EParserError("Invalid character code", escapeLine, escapeColumn);
            AppendUtf8(code);
        } else {
            // A '+' continues the string on the next line.
            std::size_t save = pos_;
            int saveLine = line_, saveCol = column_;
            SkipBlank();
            if (Ch() == '+') {
                Step();
                SkipBlank();
                if (Ch() == '\'' || Ch() == '#') continue;
                FailHere("String expected");
            }
            pos_ = save;
            line_ = saveLine;
            column_ = saveCol;
            break;
        }
    }
}

// Codes take one to four bytes: 233 (0xE9) becomes 0xC3 0xA9. ReadString has already refused
// surrogates and codes above 0x10FFFF.
void Lexer::AppendUtf8(std::uint32_t cp) {
    std::string& s = tok_.text;
    if (cp < 0x80) {
        s += char(cp);
    } else if (cp < 0x800) {
        s += char(0xC0 | (cp >> 6));
        s += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += char(0xE0 | (cp >> 12));
        s += char(0x80 | ((cp >> 6) & 0x3F));
        s += char(0x80 | (cp & 0x3F));
    } else {
        s += char(0xF0 | (cp >> 18));
        s += char(0x80 | ((cp >> 12) & 0x3F));
        s += char(0x80 | ((cp >> 6) & 0x3F));
        s += char(0x80 | (cp & 0x3F));
    }
}

}  // namespace velmo
