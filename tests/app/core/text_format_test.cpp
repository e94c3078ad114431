/*
 * Pins the exact text that reals, a nested JSON value and a title are turned into.
 */
#include "support/text_format.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdlib>

namespace {

TEST(TextFormat, RealsUseTheShortestRoundTripText)
{
    const std::pair<double, const char*> cases[] = {
        {2.0, "2.0"},       {0.5, "0.5"},         {1e-06, "1e-06"},       {0.0001, "0.0001"},
        {1e-05, "1e-05"},   {1e15, "1000000000000000.0"}, {1e16, "1e+16"}, {-7.25, "-7.25"},
        {0.0, "0.0"},       {1.0 / 3.0, "0.3333333333333333"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(text_format::format_real(value), text);
        // Exact equality is meant: 0.3333333333333333 reads back as the very double 1.0 / 3.0, and
        // one digit fewer would not.
        EXPECT_EQ(std::strtod(text, nullptr), value);
    }
    EXPECT_EQ(text_format::format_value(Json{{"a", {1, true, nullptr, "x"}}}), "{'a': [1, True, None, 'x']}");
    EXPECT_EQ(text_format::title_case("g2_multi_patch_surface"), "G2_Multi_Patch_Surface");
}

} // namespace
