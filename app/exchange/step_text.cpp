/*
 * Turns doubles and text into the literals of a STEP file, and the contents of string literals
 * back into UTF-8. real and quoted build the written forms, decoded undoes a string's escapes.
 * Both string directions go through code points: code_points splits UTF-8 with a Latin-1 fallback
 * and append_utf8 puts code points back as bytes. No state is kept between calls, and a number or
 * an escape that cannot be handled throws std::runtime_error.
 */
#include "exchange/step_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace step_text {
namespace {

void append_utf8(std::string& out, std::uint32_t code)
{
    if (code > 0x10FFFF || (code >= 0xD800 && code < 0xE000)) {
        code = 0xFFFD; // no character: the replacement mark keeps the text valid
    }
    // The lead byte carries the top bits and each further byte six more: 0xE9 gives C3 A9, 0x20AC
    // gives E2 82 AC, 0x1F600 gives F0 9F 98 80.
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The code points of UTF-8 text; a malformed byte stands for itself (Latin-1), so nothing is lost.
std::vector<std::uint32_t> code_points(std::string_view text)
{
    std::vector<std::uint32_t> codes;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // A lead up to 7F stands alone, C0 to DF starts two bytes, E0 to EF three and F0 to F7
        // four. A stray continuation byte, or F8 and above, gets length 0 and so takes the
        // fallback below.
        const int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        bool valid = length > 0 && i + length <= text.size();
        std::uint32_t code = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        for (int k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        if (!valid) {
            // One byte is taken and the scan goes on at the next, so E9 41 yields 0xE9 and then
            // 0x41 instead of swallowing the letter.
            codes.push_back(lead);
            ++i;
            continue;
        }
        codes.push_back(code);
        i += static_cast<std::size_t>(length);
    }
    return codes;
}

const char* const hex_digits = "0123456789ABCDEF";

// The callers pass 2, 4 or 8 digits, which fit the 32-bit result; a longer text would overflow it.
std::uint32_t hex_value(std::string_view digits)
{
    std::uint32_t value = 0;
    for (char c : digits) {
        int digit = -1;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        }
        if (digit < 0) {
            throw std::runtime_error("bad hexadecimal digit in a string escape");
        }
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    return value;
}

// Decodes the hex groups of one \X2\ (4 digits) or \X4\ (8 digits) run up to its \X0\.
std::size_t decode_wide_run(std::string_view text, std::size_t at, std::size_t width, std::string& out)
{
    const std::size_t end = text.find("\\X0\\", at);
    // A run that is no multiple of the width would leave a short last group; it is refused here,
    // so substr below takes full groups.
    if (end == std::string_view::npos || (end - at) % width != 0) {
        throw std::runtime_error("unterminated \\X2\\ or \\X4\\ string escape");
    }
    std::vector<std::uint32_t> units;
    for (std::size_t k = at; k < end; k += width) {
        units.push_back(hex_value(text.substr(k, width)));
    }
    for (std::size_t k = 0; k < units.size(); ++k) {
        std::uint32_t code = units[k];
        if (width == 4 && code >= 0xD800 && code < 0xDC00 && k + 1 < units.size()) {
            code = 0x10000 + ((code - 0xD800) << 10) + (units[++k] - 0xDC00);
        }
        append_utf8(out, code);
    }
    // Four more characters step over the closing \X0\, so the caller resumes right behind it.
    return end + 4;
}

} // namespace

std::string real(double value)
{
    if (!std::isfinite(value)) {
        throw std::runtime_error("a non-finite number cannot be written to a STEP file");
    }
    char buffer[40];
    // Without a format to_chars gives the shortest text that reads back the same, whatever the
    // locale: 0.25 stays 0.25 and 100000 becomes 1e+05. That takes at most 24 characters, so the
    // buffer suffices.
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, end);
    const std::size_t exponent = text.find('e');
    std::string mantissa = text.substr(0, exponent);
    // 2 becomes "2." and 1e+05 becomes "1.E+05"; without the point the value would read as an
    // integer.
    if (mantissa.find('.') == std::string::npos) {
        mantissa += '.';
    }
    if (exponent == std::string::npos) {
        return mantissa;
    }
    return mantissa + "E" + text.substr(exponent + 1);
}

std::string quoted(std::string_view text)
{
    std::string out = "'";
    for (const std::uint32_t code : code_points(text)) {
        if (code == '\'') {
            out += "''";
        } else if (code == '\\') {
            out += "\\\\";
        } else if (code >= 0x20 && code < 0x7F) {
            out += static_cast<char>(code);
        } else {
            std::vector<std::uint32_t> units;
            if (code >= 0x10000) {
                // Beyond 0xFFFF a character becomes a surrogate pair: 0x1F600 less 0x10000 is
                // 0xF600, whose upper ten bits 0x3D give D83D and whose lower ten 0x200 give DE00.
                units = {0xD800 + ((code - 0x10000) >> 10), 0xDC00 + ((code - 0x10000) & 0x3FF)};
            } else {
                units = {code};
            }
            out += "\\X2\\";
            for (const std::uint32_t unit : units) {
                // Four hex digits from the highest down, so é leaves as \X2\00E9\X0\.
                for (int shift = 12; shift >= 0; shift -= 4) {
                    out += hex_digits[(unit >> shift) & 0xF];
                }
            }
            out += "\\X0\\";
        }
    }
    return out + "'";
}

std::string decoded(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '\'') {
            // The tokenizer only hands over doubled apostrophes inside a literal.
            out += '\'';
            i += 2;
            continue;
        }
        if (c != '\\') {
            out += c;
            ++i;
            continue;
        }
        const std::string_view rest = text.substr(i);
        if (rest.starts_with("\\\\")) {
            out += '\\';
            i += 2;
        } else if (rest.starts_with("\\X2\\")) {
            i = decode_wide_run(text, i + 4, 4, out);
        } else if (rest.starts_with("\\X4\\")) {
            i = decode_wide_run(text, i + 4, 8, out);
        } else if (rest.starts_with("\\X\\") && rest.size() >= 5) {
            append_utf8(out, hex_value(rest.substr(3, 2)));
            i += 5;
        } else if (rest.starts_with("\\S\\") && rest.size() >= 4) {
            // The escape adds 0x80 to the character after it: \S\i is 0x69 + 0x80 = 0xE9, é.
            append_utf8(out, static_cast<unsigned char>(rest[3]) + 0x80U);
            i += 4;
        } else if (rest.size() >= 4 && rest[1] == 'P' && rest[3] == '\\') {
            i += 4; // a code-page switch: the letters that follow are read as they stand
        } else {
            throw std::runtime_error("unknown escape in a string: " + std::string(rest.substr(0, 4)));
        }
    }
    // Bytes outside ASCII written directly are taken as UTF-8 where they form it, else as Latin-1,
    // so the text is always valid UTF-8.
    std::string valid;
    valid.reserve(out.size());
    for (const std::uint32_t code : code_points(out)) {
        append_utf8(valid, code);
    }
    return valid;
}

} // namespace step_text
