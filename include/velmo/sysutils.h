// SPDX-License-Identifier: MIT
#pragma once

#include <velmo/export.h>

/// \file
/// The exception family of the class layer and helpers for texts and numbers.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace velmo {

/// Root of the class layer's exception family. Every error the layer raises
/// derives from it, so a message dispatch can catch them in one place.
class VELMO_EXPORT Exception : public std::runtime_error {
public:
    /// An error with the text `message`, returned by what() and Message().
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    /// The error's text.
    std::string Message() const { return what(); }
};

/// A copy between two persistent objects that cannot be made.
class VELMO_EXPORT EConvertError : public Exception {
public:
    using Exception::Exception;  ///< Takes the message as Exception does.
};

/// An operation that is not valid in the object's current state.
class VELMO_EXPORT EInvalidOperation : public Exception {
public:
    using Exception::Exception;  ///< Takes the message as Exception does.
};

/// A list or window system that cannot take more.
class VELMO_EXPORT EOutOfResources : public Exception {
public:
    using Exception::Exception;  ///< Takes the message as Exception does.
};

/// A named resource that is not linked into the program.
class VELMO_EXPORT EResNotFound : public Exception {
public:
    using Exception::Exception;  ///< Takes the message as Exception does.
};

/// A stored layout that cannot be read.
class VELMO_EXPORT EReadError : public Exception {
public:
    using Exception::Exception;  ///< Takes the message as Exception does.
};

/// A component tree that cannot be written as a layout that reads back.
class VELMO_EXPORT EWriteError : public Exception {
public:
    using Exception::Exception;  ///< Takes the message as Exception does.
};

/// A layout text with a syntax error; the message names line and column.
class VELMO_EXPORT EParserError : public EReadError {
public:
    /// The text is "Line L, column C: " followed by `message`.
    EParserError(const std::string& message, int line, int column);
    /// Line of the error, counted from 1.
    int Line() const { return line_; }
    /// Column of the error, counted from 1.
    int Column() const { return column_; }

private:
    int line_;
    int column_;
};

/// Fills each "%s" of `format` with the next argument, in order; a "%s"
/// beyond the last argument stays as it is.
VELMO_EXPORT std::string FormatMessage(std::string_view format,
                                       std::initializer_list<std::string_view> args);

/// The decimal separator used by number texts: one character, kept whole
/// even when it takes several bytes in UTF-8. Read once from the user's
/// locale when the program starts.
VELMO_EXPORT const std::string& DecimalSeparator();
/// Replaces the decimal separator for the rest of the program; taken as given.
VELMO_EXPORT void SetDecimalSeparator(std::string separator);

/// What the locale that the C library would choose from LC_ALL, LC_NUMERIC
/// and LANG names as its separator, or "." when there is none. Does not
/// change the process's own locale.
VELMO_EXPORT std::string ReadLocaleDecimalSeparator();

/// The value of a number text as layouts and colour values write it: an
/// optional sign ('+' changes nothing), then decimal digits or '$' and
/// hexadecimal digits. A decimal must lie in the range of a signed integer
/// of `bits` bits (8 to 32). Hexadecimal of at most bits / 4 digits is that
/// integer's bit pattern ($FFFF is -1 at 16 bits); after a '-' it is a
/// magnitude within the range (-$10 is -16). Anything else gives nullopt.
VELMO_EXPORT std::optional<std::int64_t> ParseInteger(std::string_view text, int bits);

/// Whether two identifiers are equal, ignoring ASCII case (as names in layouts are).
VELMO_EXPORT bool SameText(std::string_view a, std::string_view b);

/// The number of characters of a UTF-8 text. A byte that is not part of a
/// whole, well-formed character counts as one character of its own.
VELMO_EXPORT std::size_t Utf8Length(std::string_view text);
/// The first `count` characters of `text`, counted as Utf8Length counts
/// them; never splits a whole one.
VELMO_EXPORT std::string Utf8Left(std::string_view text, std::size_t count);

}  // namespace velmo

#include <exception>
#include <functional>

namespace velmo {

/// Reports an error that escaped an event handler; the message dispatch calls
/// it from its catch block so that the loop can go on. The application object
/// installs its own reporter; the default writes one line to standard error.
using TExceptionReporter = std::function<void(std::exception_ptr)>;
/// Installs the reporter HandleCurrentException calls; empty goes back to
/// the default.
VELMO_EXPORT void SetExceptionReporter(TExceptionReporter reporter);
/// Reports the exception being handled through the reporter; outside a catch
/// block it does nothing. When the reporter itself raises, the error goes to
/// standard error as by default.
VELMO_EXPORT void HandleCurrentException();

/// The text of an exception: the message of any std::exception, else "Unknown error".
VELMO_EXPORT std::string ExceptionMessage(std::exception_ptr error);

}  // namespace velmo
