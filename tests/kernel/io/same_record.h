#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>

namespace orn::io {

// Two records hold the same words and the same numbers, up to the last bits that the classes'
// own normalisation of unit vectors may change on reading.
inline void expectSameRecord(const std::string& first, const std::string& second)
{
    std::istringstream a(first);
    std::istringstream b(second);
    std::string x;
    std::string y;
    while (a >> x) {
        ASSERT_TRUE(b >> y) << "the second record is shorter";
        char* endX = nullptr;
        char* endY = nullptr;
        const double numberX = std::strtod(x.c_str(), &endX);
        const double numberY = std::strtod(y.c_str(), &endY);
        if (*endX == '\0' && *endY == '\0') {
            EXPECT_LE(std::abs(numberX - numberY), 1e-15 * std::max({1.0, std::abs(numberX), std::abs(numberY)}))
                << x << " against " << y;
        } else {
            EXPECT_EQ(x, y);
        }
    }
    EXPECT_FALSE(b >> y) << "the second record is longer";
}

} // namespace orn::io
