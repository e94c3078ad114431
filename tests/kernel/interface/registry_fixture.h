#pragma once

// Every interface test starts from empty registries with fresh counters.

#include "interface/registry.h"
#include "interface/tolvane.h"

#include <gtest/gtest.h>

#include <string>

namespace tolvane_test {

inline std::string lastError()
{
    char buffer[1024] = {};
    get_last_error(buffer, sizeof buffer);
    return buffer;
}

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override { resetRegistries(); }
    void TearDown() override { resetRegistries(); }

    // The surface stored under the handle, for the engines that work on surfaces themselves; null
    // when the handle holds none.
    static orn::geometry::Surface* storedSurface(int handle)
    {
        const auto found = g_surfaces.find(handle);
        return found == g_surfaces.end() ? nullptr : found->second.get();
    }

    static void resetRegistries()
    {
        clear_all_curves();
        cleanup_all_surfaces();
        clear_all_points();
    }
};

} // namespace tolvane_test
