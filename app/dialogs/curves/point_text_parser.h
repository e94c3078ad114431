#pragma once

#include <Eigen/Core>

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Reading what the user typed into the curve dialogs: control points (one "x, y, z" per line),
// weights and knots (one number per line), and the knot vectors the dialogs generate. Pure
// functions on text, so that they are tested and measured without a window.
namespace point_text_parser {

// Bad typed input: the message is shown to the user as it stands.
class InputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A finite decimal number (optional sign, digits with an optional point, optional exponent),
// white space around it ignored; no value for anything else, "nan", "inf" and numbers too large
// for a double included.
std::optional<double> parse_number(std::string_view text);

// The non-blank lines of the text, trimmed, each with its 1-based line number in the text.
struct NumberedLine {
    std::size_t number;
    std::string_view text;
};
std::vector<NumberedLine> non_blank_lines(std::string_view text);

// Control points, one "x, y, z" line each. Fewer than `minimum` points fails with
// `too_few_message`. Every failure is an InputError "Error parsing control points: " + reason; a
// piece that is not a number is named with its line.
std::vector<Eigen::Vector3d> parse_points(std::string_view text, std::size_t minimum,
                                          const std::string& too_few_message);
// One positive weight per line; InputError "Error parsing weights: " + reason.
std::vector<double> parse_weights(std::string_view text);
// One knot per line, never decreasing; InputError "Error parsing knots: " + reason.
std::vector<double> parse_knots(std::string_view text);

// p + 1 zeros, the N - p - 1 interior knots i / (N - p) evenly spaced, p + 1 ones; for N < p + 1
// still 2(p + 1) values, which the kernel refuses as the wrong size.
std::vector<double> uniform_clamped_knots(int point_count, int degree);
// N + p + 1 evenly spaced knots i / (N + p) from 0 to 1: the curve neither starts nor ends at a
// control point.
std::vector<double> uniform_unclamped_knots(int point_count, int degree);

} // namespace point_text_parser
