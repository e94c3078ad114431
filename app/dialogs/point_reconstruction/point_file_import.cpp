/*
 * Turns point text into a list in one pass: each line is cut at its newline, trimmed, split into
 * fields and converted to three doubles. The helpers work on string views into the caller's text,
 * so that text must stay alive during the parse. A bad number throws out of parse_point_text, and
 * the points collected so far are dropped with its local list. read_point_file loads the whole
 * file first and passes its text on.
 */
#include "dialogs/point_reconstruction/point_file_import.h"

#include "support/file_io.h"

#include <array>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>

namespace point_files {

namespace {

// A run of these characters separates fields once, so "1, 2,\t3" holds three fields.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == ',' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// The fields of a line, at most `N`; the count of all fields found.
template <std::size_t N>
std::size_t split_fields(std::string_view line, std::array<std::string_view, N>& fields)
{
    std::size_t count = 0;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && is_blank(line[at])) {
            ++at;
        }
        const std::size_t start = at;
        while (at < line.size() && !is_blank(line[at])) {
            ++at;
        }
        if (at > start) {
            // Fields past N are counted but not stored, so the array is never overrun and the
            // caller can still tell a short line from a long one.
            if (count < N) {
                fields[count] = line.substr(start, at - start);
            }
            ++count;
        }
    }
    return count;
}

double read_coordinate(std::string_view field, std::size_t line_number)
{
    // from_chars takes no leading plus; a plus sign is a valid way to write a number.
    std::string_view digits = field;
    // "+1.5" is read as "1.5"; a lone "+" leaves nothing to read and is refused below.
    if (!digits.empty() && digits.front() == '+') {
        digits.remove_prefix(1);
    }
    double value = 0.0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Conversion stops at the first character that does not fit, so "1.5abc" yields 1.5 without an
    // error; comparing the end pointer is what refuses it.
    if (error != std::errc() || end != digits.data() + digits.size() || digits.empty()) {
        throw std::runtime_error("line " + std::to_string(line_number) + ": \"" + std::string(field) +
                                 "\" is not a number");
    }
    // from_chars accepts "inf" and "nan" as numbers, so they have to be caught here.
    if (!std::isfinite(value)) {
        throw std::runtime_error("line " + std::to_string(line_number) + ": \"" + std::string(field) +
                                 "\" is not a finite number");
    }
    return value;
}

// Also takes off the carriage return that a Windows line ending leaves. Commas stay: a line of
// commas alone is not empty here, but has no fields and is skipped by the field count.
std::string_view trimmed(std::string_view line)
{
    while (!line.empty() && is_blank(line.front()) && line.front() != ',') {
        line.remove_prefix(1);
    }
    while (!line.empty() && is_blank(line.back()) && line.back() != ',') {
        line.remove_suffix(1);
    }
    return line;
}

} // namespace

PointList parse_point_text(std::string_view text)
{
    PointList points;
    std::size_t line_number = 0;
    std::size_t start = 0;
    // The bound is inclusive so that text after the last newline is parsed too. When no newline is
    // left, end becomes text.size() and start moves one past it, which ends the loop.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        ++line_number;
        const std::string_view line = trimmed(text.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line.front() == '#') {
            continue;
        }
        std::array<std::string_view, 3> fields;
        // The count is tested before any conversion, so a short header such as "x y" is passed
        // over, while "x y z" reaches read_coordinate and throws.
        if (split_fields(line, fields) < 3) {
            continue;
        }
        points.emplace_back(read_coordinate(fields[0], line_number), read_coordinate(fields[1], line_number),
                            read_coordinate(fields[2], line_number));
    }
    return points;
}

PointList read_point_file(const std::filesystem::path& path)
{
    return parse_point_text(file_io::read_text_file(path));
}

} // namespace point_files
