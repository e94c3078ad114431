/*
 * Pins how typed text becomes numbers, points, weights and knots, and the exact wording when it is
 * refused. A single number that fails gives an empty optional, while the list readers throw
 * InputError, so their cases compare what() character for character. The generated knot vectors
 * are checked apart from the parsing, by size and spacing.
 */
#include "dialogs/curves/point_text_parser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace {

using namespace point_text_parser;

TEST(PointTextParser, NumbersAreFiniteDecimalsOnly)
{
    // Empty braces mean no value. "1e999" is a well-formed decimal that overflows a double, and
    // "0x10" is one that strtod would take, so both rule out a plain library conversion. -0.0
    // compares equal to 0.0, so the sign of zero is not tested.
    const std::pair<const char*, std::optional<double>> cases[] = {
        {"3", 3.0},        {" -2.5 ", -2.5},   {".5", 0.5},        {"1e-3", 1e-3},   {"+4", 4.0},
        {"-0", -0.0},      {"nan", {}},        {"NaN", {}},        {"inf", {}},      {"-infinity", {}},
        {"1e999", {}},     {"0x10", {}},       {"", {}},           {"1.2.3", {}},    {"1,5", {}},
        {"+-1", {}},       {"2 3", {}},        {"#1", {}},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(parse_number(text), expected);
    }
}

TEST(PointTextParser, PointLinesGiveThePointsOrAMessageNamingTheLine)
{
    const std::string too_few = "At least 2 control points are required";
    EXPECT_EQ(parse_points("  0, 0, 0\n\n 1 ,2, -3 \n", 2, too_few),
              (std::vector<Eigen::Vector3d>{{0, 0, 0}, {1, 2, -3}}));
    const std::pair<const char*, const char*> failures[] = {
        {"", "Error parsing control points: At least 2 control points are required"},
        {"0, 0, 0", "Error parsing control points: At least 2 control points are required"},
        {"0, 0\n1, 1, 1", "Error parsing control points: Each point must have exactly 3 coordinates (X, Y, Z)"},
        {"0, 0, 0, 0\n1, 1, 1", "Error parsing control points: Each point must have exactly 3 coordinates (X, Y, Z)"},
        {"0 0 0\n1, 1, 1", "Error parsing control points: line 1: '0 0 0' is not a finite number"},
        {"0, 0, 0,\n1, 1, 1", "Error parsing control points: line 1: '' is not a finite number"},
        {"0, 0, 0\n\n1, nan, 1", "Error parsing control points: line 3: 'nan' is not a finite number"},
        {"0, 0, 0\n1e400, 1, 1", "Error parsing control points: line 2: '1e400' is not a finite number"},
        {"0, 0, 0\n1, 1e308, 1",
         "Error parsing control points: line 2: 1e+308 must lie within ±1e7 model units"},
        {"-2e7, 0, 0\n1, 1, 1",
         "Error parsing control points: line 1: -20000000.0 must lie within ±1e7 model units"},
    };
    for (const auto& [text, message] : failures) {
        SCOPED_TRACE(text);
        try {
            parse_points(text, 2, too_few);
            ADD_FAILURE() << "accepted";
        } catch (const InputError& error) {
            EXPECT_STREQ(error.what(), message);
        }
    }
}

TEST(PointTextParser, WeightsArePositiveAndKnotsNeverDecrease)
{
    EXPECT_EQ(parse_weights("1\n 0.5 \n\n2"), (std::vector<double>{1, 0.5, 2}));
    EXPECT_EQ(parse_knots("0\n0\n0.5\n0.5\n1"), (std::vector<double>{0, 0, 0.5, 0.5, 1}));
    // Both lists take one value per line, so "1, 2" is a single bad number. The sign and order
    // messages speak of the whole list and name no line.
    const std::pair<std::function<void()>, const char*> failures[] = {
        {[] { parse_weights("1\n0\n-1"); }, "Error parsing weights: All weights must be positive"},
        {[] { parse_weights("1, 2"); }, "Error parsing weights: line 1: '1, 2' is not a finite number"},
        {[] { parse_weights("1\ninf"); }, "Error parsing weights: line 2: 'inf' is not a finite number"},
        {[] { parse_knots("0\n0\n1\n0.5"); }, "Error parsing knots: Knot vector must be non-decreasing"},
        {[] { parse_knots("0\nx"); }, "Error parsing knots: line 2: 'x' is not a finite number"},
    };
    for (const auto& [read, message] : failures) {
        SCOPED_TRACE(message);
        try {
            read();
            ADD_FAILURE() << "accepted";
        } catch (const InputError& error) {
            EXPECT_STREQ(error.what(), message);
        }
    }
}

TEST(PointTextParser, GeneratedKnotVectorsHaveTheirSizeAndSpacing)
{
    // Six points of degree 3 need 6 + 3 + 1 = 10 knots: four zeros, the inner knots 1/3 and 2/3,
    // and four ones. Four points leave no inner knot.
    EXPECT_EQ(uniform_clamped_knots(6, 3), (std::vector<double>{0, 0, 0, 0, 1.0 / 3, 2.0 / 3, 1, 1, 1, 1}));
    EXPECT_EQ(uniform_clamped_knots(4, 3), (std::vector<double>{0, 0, 0, 0, 1, 1, 1, 1}));
    // Fewer points than degree + 1: still 2(p + 1) values, which the kernel refuses.
    EXPECT_EQ(uniform_clamped_knots(2, 3).size(), 8U);
    // 5 + 2 + 1 = 8 knots without repeated ends, so the steps are 1/7 from 0 to 1.
    const std::vector<double> open = uniform_unclamped_knots(5, 2);
    ASSERT_EQ(open.size(), 8U);
    for (std::size_t i = 0; i < open.size(); ++i) {
        EXPECT_DOUBLE_EQ(open[i], static_cast<double>(i) / 7);
    }
}

} // namespace
