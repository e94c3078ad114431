#pragma once

#include "binding/safe_tolvane.h"

#include "support/debug_config.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

// The console output of `body` with debug output switched on.
inline std::string logged_by(const std::function<void()>& body)
{
    debug_config::set_debug_mode(true);
    testing::internal::CaptureStdout();
    body();
    std::string output = testing::internal::GetCapturedStdout();
    debug_config::set_debug_mode(false);
    return output;
}

inline int occurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

// The kernel library that the build puts next to this test program.
inline std::filesystem::path program_folder()
{
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

// One binding to the real kernel for a whole suite. The kernel's storage is process-wide, so
// every test starts from empty storage.
class RealKernelTest : public testing::Test {
protected:
    static void SetUpTestSuite() { binding = new SafeTolvane(); }
    static void TearDownTestSuite()
    {
        delete binding;
        binding = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(binding->is_loaded());
        binding->clear_all_curves();
        binding->clear_all_surfaces();
    }
    const KernelApi& api() const { return binding->library()->api(); }

    // A clamped cubic through seven points of a wave.
    int wave_curve(std::vector<double>& points) const
    {
        for (int i = 0; i < 7; ++i) {
            points.insert(points.end(), {double(i), std::sin(i), 0.5 * i});
        }
        return api().create_curve_bspline_clamped(points.data(), 7, 3);
    }

    // A clamped bicubic surface over an nu x nv grid of the unit square with heights z(x, y);
    // point (i, j) at i * nv + j.
    int grid_surface(int nv, double (*height)(double, double), int nu = 4) const
    {
        std::vector<double> points;
        for (int i = 0; i < nu; ++i) {
            for (int j = 0; j < nv; ++j) {
                const double x = i / double(nu - 1);
                const double y = j / double(nv - 1);
                points.insert(points.end(), {x, y, height(x, y)});
            }
        }
        return api().create_surface_bspline_clamped(points.data(), nu, nv, 3, 3);
    }

    static inline SafeTolvane* binding = nullptr;
};

// The real kernel with the plane z = 0 over [0, 2] x [0, 1], whose parameters are its model
// coordinates.
class PlaneOfTheKernel : public RealKernelTest {
protected:
    void SetUp() override
    {
        RealKernelTest::SetUp();
        plane = api().create_surface_plane(0, 0, 0, 2, 0, 0, 0, 1, 0);
        ASSERT_GT(plane, 0);
    }

    int plane = 0;
};

// A binding to a library that exports only part of the kernel interface; `log` holds what loading it logged.
class PartialKernel : public testing::Test {
protected:
    void SetUp() override
    {
        log = logged_by([&] {
            binding = std::make_unique<SafeTolvane>(std::vector<std::filesystem::path>{PARTIAL_KERNEL_PATH});
        });
        ASSERT_TRUE(binding->is_loaded());
    }

    std::unique_ptr<SafeTolvane> binding;
    std::string log;
};
