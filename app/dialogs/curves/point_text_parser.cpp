/*
 * Turns typed text into points, weights and knots, and builds knot vectors from a point count and
 * a degree. The three readers share one path: non_blank_lines cuts the text into numbered lines,
 * parse_number converts each piece, and whatever a reader throws leaves through with_prefix as an
 * InputError. Lines and pieces are views into the caller's text, so that text has to outlive them.
 * The knot generators read no text and check nothing.
 */
#include "dialogs/curves/point_text_parser.h"

#include "support/model_size.h"
#include "support/text_format.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace point_text_parser {

namespace {

constexpr std::string_view blanks = " \t\r\n\f\v";

std::string_view trimmed(std::string_view text)
{
    // Text made only of blanks must leave here: without a first character to keep, the length
    // computed below would be meaningless.
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::string line_label(std::size_t number) { return "line " + std::to_string(number); }

// The number on a line, or an error naming the line and the piece.
double number_on_line(std::string_view piece, std::size_t line)
{
    const auto value = parse_number(piece);
    if (!value) {
        throw std::invalid_argument(line_label(line) + ": '" + std::string(trimmed(piece)) +
                                    "' is not a finite number");
    }
    return *value;
}

// Runs a reader; any failure becomes an InputError with the prefix.
template <typename Reader>
auto with_prefix(const char* prefix, Reader&& reader)
{
    try {
        // Readers throw plain exceptions with the bare reason, and the prefix is added here once.
        // A reader called inside another would get two prefixes, because InputError is itself a
        // std::exception.
        return reader();
    } catch (const std::exception& error) {
        throw InputError(std::string(prefix) + error.what());
    }
}

} // namespace

std::optional<double> parse_number(std::string_view text)
{
    text = trimmed(text);
    if (!text.empty() && text.front() == '+') {
        // std::from_chars takes a leading minus but no leading plus, so the plus is removed first.
        // The check that follows stops "+-5" from then passing as -5; "++5" fails later, at the
        // second plus.
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    if (text.empty()) {
        return std::nullopt;
    }
    // Words for infinity and not-a-number, and hexadecimal forms, are no decimal numbers.
    for (const char c : text) {
        const bool decimal_part = (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E';
        if (!decimal_part) {
            return std::nullopt;
        }
    }
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses text that only begins as a number: "1-2" passes the character filter,
    // but from_chars stops after the 1. A value too large for a double, such as "1e999", comes
    // back as an error code.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::vector<NumberedLine> non_blank_lines(std::string_view text)
{
    std::vector<NumberedLine> lines;
    std::size_t number = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        ++number;
        if (const std::string_view line = trimmed(text.substr(start, end - start)); !line.empty()) {
            lines.push_back({number, line});
        }
        start = end + 1;
    }
    return lines;
}

std::vector<Eigen::Vector3d> parse_points(std::string_view text, std::size_t minimum,
                                          const std::string& too_few_message)
{
    return with_prefix("Error parsing control points: ", [&] {
        std::vector<Eigen::Vector3d> points;
        for (const auto& [number, line] : non_blank_lines(text)) {
            std::vector<double> values;
            std::size_t start = 0;
            while (true) {
                const std::size_t comma = line.find(',', start);
                // After the last comma, comma is npos and the oversized length is cut by substr to
                // the rest of the line. A trailing comma, as in "1,2,3,", yields an empty fourth
                // piece, which fails as a number before the coordinates are counted.
                values.push_back(number_on_line(line.substr(start, comma - start), number));
                if (comma == std::string_view::npos) {
                    break;
                }
                start = comma + 1;
            }
            if (values.size() != 3) {
                throw std::invalid_argument("Each point must have exactly 3 coordinates (X, Y, Z)");
            }
            for (const double value : values) {
                if (!model_size::within(value)) {
                    throw std::invalid_argument(model_size::beyond_text("line " + std::to_string(number) + ": " +
                                                                        text_format::format_real(value)));
                }
            }
            points.emplace_back(values[0], values[1], values[2]);
        }
        // Checked after the last line is read, so a malformed line is reported ahead of a shortage
        // of points.
        if (points.size() < minimum) {
            throw std::invalid_argument(too_few_message);
        }
        return points;
    });
}

std::vector<double> parse_weights(std::string_view text)
{
    return with_prefix("Error parsing weights: ", [&] {
        std::vector<double> weights;
        for (const auto& [number, line] : non_blank_lines(text)) {
            const double weight = number_on_line(line, number);
            if (weight <= 0.0) {
                throw std::invalid_argument("All weights must be positive");
            }
            weights.push_back(weight);
        }
        // Blank text gives an empty list, not an error; comparing the number of weights with the
        // number of points is left to the caller.
        return weights;
    });
}

std::vector<double> parse_knots(std::string_view text)
{
    return with_prefix("Error parsing knots: ", [&] {
        std::vector<double> knots;
        for (const auto& [number, line] : non_blank_lines(text)) {
            knots.push_back(number_on_line(line, number));
        }
        for (std::size_t i = 1; i < knots.size(); ++i) {
            // Equal neighbours pass, since repeated knots are legitimate; 0, 0, 1, 1 is accepted
            // and 0, 1, 0.5 is not.
            if (knots[i] < knots[i - 1]) {
                throw std::invalid_argument("Knot vector must be non-decreasing");
            }
        }
        return knots;
    });
}

std::vector<double> uniform_clamped_knots(int point_count, int degree)
{
    std::vector<double> knots(static_cast<std::size_t>(degree + 1), 0.0);
    // With 5 points and degree 2 there are 2 interior knots, giving 0, 0, 0, 1/3, 2/3, 1, 1, 1: 8
    // values, which is 5 + 2 + 1. At zero or below the loop adds nothing.
    const int interior = point_count - degree - 1;
    for (int i = 1; i <= interior; ++i) {
        knots.push_back(static_cast<double>(i) / (interior + 1));
    }
    knots.insert(knots.end(), static_cast<std::size_t>(degree + 1), 1.0);
    return knots;
}

std::vector<double> uniform_unclamped_knots(int point_count, int degree)
{
    // The index of the last knot is also the divisor, so it must be above zero. 4 points of degree
    // 2 give 7 knots in steps of 1/6.
    const int last = point_count + degree;
    std::vector<double> knots;
    for (int i = 0; i <= last; ++i) {
        knots.push_back(static_cast<double>(i) / last);
    }
    return knots;
}

} // namespace point_text_parser
