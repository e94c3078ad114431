#pragma once

// Shared driver of the bad-input tables: each row calls one exported function with an argument a
// careless caller could pass and names the code it must return. The driver checks the code, that
// a reason was left in get_last_error, and that no registry changed.

#include "registry_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tolvane_test {

struct BadInputCase {
    std::string name;
    std::function<long long()> call;
    long long expected;
    bool leavesMessage = true;
};

inline void expectAllRejected(const std::vector<BadInputCase>& table)
{
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        orn_internal::setLastError("");
        const int curves = get_curve_count();
        const int surfaces = get_surfaces_count();
        const auto points = g_points.size();
        EXPECT_EQ(row.call(), row.expected);
        if (row.leavesMessage) {
            EXPECT_FALSE(lastError().empty());
        }
        EXPECT_EQ(get_curve_count(), curves);
        EXPECT_EQ(get_surfaces_count(), surfaces);
        EXPECT_EQ(g_points.size(), points);
    }
}

} // namespace tolvane_test
