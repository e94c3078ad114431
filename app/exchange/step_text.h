#pragma once

#include <string>
#include <string_view>

// Lexical forms of the STEP clear-text encoding (ISO 10303-21) shared by the writer and the reader.
namespace step_text {

// The shortest real that reads back as the same double, in the exchange form: always a decimal
// point, an upper-case exponent ("0.25", "1.E-07", "-3.", "1.5E+20"). Throws for NaN and infinities,
// which the encoding cannot hold.
std::string real(double value);

// A string literal: apostrophes and backslashes doubled, characters outside printable ASCII as
// \X2\…\X0\ (UTF-16 code units, upper-case hex). `text` is UTF-8.
std::string quoted(std::string_view text);

// The UTF-8 text of a string literal's contents (without its enclosing apostrophes): doubled
// apostrophes and backslashes undone, \X\hh, \X2\…\X0\ and \X4\…\X0\ decoded, \S\ and \P…\ page
// controls accepted. Throws std::runtime_error for a malformed escape.
std::string decoded(std::string_view contents);

} // namespace step_text
