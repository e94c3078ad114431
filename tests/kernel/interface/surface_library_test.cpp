// The surface functions as the application reaches them, through the loaded shared library, and
// the debug dumps some of them write only while the kernel's debug output is on.

#include "surface_test_support.h"

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>

namespace tolvane_test {
namespace {

TEST(SurfaceLibrary, CreatesAndTessellatesThroughResolvedFunctions)
{
    // RTLD_LOCAL keeps the library's symbols out of global lookup, so each function has to be
    // fetched by name from this handle.
    void* library = dlopen(TOLVANE_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    // The cast alone supplies the signature. Nothing checks it against the library, so a changed
    // parameter list must be repeated here by hand.
    auto* create = reinterpret_cast<int (*)(const double*, int, int, int, int)>(
        dlsym(library, "create_surface_bspline_clamped"));
    auto* tessellate = reinterpret_cast<int (*)(int, double*, double*, int*, int, int, int, int)>(
        dlsym(library, "get_surface_tessellation_data"));
    auto* evaluate = reinterpret_cast<HostPoint3D (*)(int, double, double)>(dlsym(library, "evaluate_surface_at_parameter"));
    auto* split = reinterpret_cast<int (*)(int, double, int*, int*)>(dlsym(library, "split_surface_at_u"));
    ASSERT_TRUE(create && tessellate && evaluate && split);

    const auto U = clampedKnots(4, 3);
    const auto grid = saddleGrid(U, 3, U, 3);
    const int handle = create(grid.data(), 4, 4, 3, 3);
    ASSERT_GE(handle, 40000);
    // A 50 by 50 grid has 2500 vertices of three coordinates each, and 49 by 49 cells of two
    // triangles, which makes six indices per cell. The call returns the vertex count.
    std::vector<double> vertices(3 * 50 * 50), normals(3 * 50 * 50);
    std::vector<int> indices(6 * 49 * 49);
    EXPECT_EQ(tessellate(handle, vertices.data(), normals.data(), indices.data(), 2500, 6 * 49 * 49, 50, 50), 2500);
    const HostPoint3D p = evaluate(handle, 0.25, 0.5);
    EXPECT_NEAR(p.z, 0.125, 1e-12);
    int left = 0, right = 0;
    EXPECT_EQ(split(handle, 0.5, &left, &right), 2);
    EXPECT_EQ(right, left + 1);
    dlclose(library);
}

// Dumps go to part/debug below the working directory, so each test runs inside a temporary
// directory of its own, named with the process id to keep parallel processes apart.
class DebugDumps : public RegistryTest {
protected:
    void SetUp() override
    {
        RegistryTest::SetUp();
        previous = std::filesystem::current_path();
        directory = std::filesystem::temp_directory_path() / ("tolvane_dumps_" + std::to_string(getpid()));
        std::filesystem::create_directories(directory);
        std::filesystem::current_path(directory);
    }
    void TearDown() override
    {
        // Debug output goes off first so that later teardown writes no dumps, and the working
        // directory is restored before the temporary one is deleted, so the process is never left
        // in a removed directory.
        set_kernel_debug_output(0);
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(directory);
        RegistryTest::TearDown();
    }
    std::size_t filesWritten() const
    {
        std::size_t count = 0;
        // Directories are not counted, so creating an empty dump folder leaves the result at 0.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(directory))
            count += entry.is_regular_file() ? 1 : 0;
        return count;
    }

    std::filesystem::path previous;
    std::filesystem::path directory;
};

TEST_F(DebugDumps, WrittenOnlyWhileDebugOutputIsOn)
{
    const auto U = clampedKnots(4, 3);
    const auto grid = saddleGrid(U, 3, U, 3);
    set_kernel_debug_output(0);
    const int quiet = create_surface_bspline(grid.data(), 4, 4, U.data(), 8, U.data(), 8, 3, 3);
    ASSERT_GT(quiet, 0);
    ASSERT_GT(surface_arithmetic_operation(quiet, quiet, 0, 0), 0);
    EXPECT_EQ(filesWritten(), 0u);

    set_kernel_debug_output(1);
    const int dumped = create_surface_bspline(grid.data(), 4, 4, U.data(), 8, U.data(), 8, 3, 3);
    ASSERT_GT(dumped, 0);
    bool found = false;
    // rfind with position 0 tests for a prefix. The underscore after the handle stops 4000 from
    // matching a file for 40001.
    for (const auto& entry : std::filesystem::directory_iterator(directory / "part" / "debug"))
        found = found || entry.path().filename().string().rfind("bspline_surface_" + std::to_string(dumped) + "_", 0) == 0;
    EXPECT_TRUE(found);
    // Counted after the creation dump, so only files added by the arithmetic call can raise the
    // number.
    const std::size_t before = filesWritten();
    ASSERT_GT(surface_arithmetic_operation(quiet, dumped, 0, 0), 0);
    EXPECT_GT(filesWritten(), before) << "elevated and refined operands";
}

} // namespace
} // namespace tolvane_test
