/*
 * Checks the handle registries for curves and surfaces, and the separately numbered host surface
 * kernel, through return codes, the last error text and evaluated points. Tests built on the
 * fixture start with empty registries and fresh counters, which is why they can assert exact
 * handles such as 20000 for the first curve and 40000 for the first surface. The host kernel tests
 * have no such reset and set their own state with cleanup_kernel or initialize_kernel first. The
 * last error text is shared by the calls, so tests that look for a reason often blank it just
 * before the call under test. The final test gathers the refusals into one table.
 */
#include "bad_input_support.h"
#include "registry_fixture.h"

#include "curves/bspline_curve.h"
#include "curves/nurbs_curve.h"
#include "interface/registry_views.h"
#include "surfaces/bspline_surface.h"
#include "surfaces/grid_surface_store.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <set>
#include <thread>
#include <vector>

using orn::foundation::Point3D;
using tolvane_test::lastError;
namespace geometry = orn::geometry;

namespace {

class Registry : public tolvane_test::RegistryTest {};

// A quadratic with clamped knots, so it starts exactly at its first control point: evaluating at 0
// gives x = offset, which lets a test tell one stored curve from another.
std::shared_ptr<geometry::BSplineCurve> sampleCurve(double offset = 0.0)
{
    return std::make_shared<geometry::BSplineCurve>(
        std::vector<Point3D>{{offset, 0, 0}, {1, 1, 0}, {2, 0, 0}}, std::vector<double>{0, 0, 0, 1, 1, 1}, 2);
}

// A flat 2 x 2 control grid as row-major doubles (row i along u).
std::vector<double> gridValues(int uCount, int vCount)
{
    // Point (i, j) is (i, j, i·j), with j running fastest. A 2 x 2 grid gives (0,0,0), (0,1,0),
    // (1,0,0), (1,1,1), three doubles per point.
    std::vector<double> values;
    for (int i = 0; i < uCount; ++i)
        for (int j = 0; j < vCount; ++j)
            values.insert(values.end(), {double(i), double(j), double(i * j)});
    return values;
}

} // namespace

// Handles are drawn from a rising counter. Deleting one leaves its number retired, so a stale
// handle cannot come to name a newer curve until the registry is cleared.
TEST_F(Registry, HandlesComeFromCountersAndAreNeverReused)
{
    EXPECT_EQ(orn_internal::storeCurve(sampleCurve()), 20000);
    EXPECT_EQ(orn_internal::storeCurve(sampleCurve()), 20001);
    EXPECT_EQ(delete_curve(20000), 0);
    // The second delete finds nothing under the handle and answers -3.
    EXPECT_EQ(delete_curve(20000), -3);
    EXPECT_EQ(orn_internal::storeCurve(sampleCurve()), 20002);

    EXPECT_EQ(orn_internal::storeCurve(nullptr), -5);
    EXPECT_EQ(lastError(), "Invalid curve pointer");
    EXPECT_EQ(orn_internal::storeSurface(nullptr), -5);
    EXPECT_EQ(lastError(), "Invalid surface pointer");
    EXPECT_EQ(orn_internal::storeCurve(sampleCurve()), 20003) << "a null store consumes no handle";

    // Three curves are left at this point, 20001 to 20003, because 20000 was deleted above.
    EXPECT_EQ(clear_all_curves(), 3);
    // Clearing restarts the counter, so old numbers are handed out again from here on.
    EXPECT_EQ(orn_internal::storeCurve(sampleCurve()), 20000);
}

TEST_F(Registry, StoreSkipsHandlesThatAreStillInUse)
{
    const std::vector<double> grid = gridValues(2, 2);
    // The caller picks the handle here, and the counter moves past it, from 40000 to 40002.
    ASSERT_EQ(load_surface_from_control_points(40001, grid.data(), 2, 2, 1, 1, nullptr, 0, nullptr, 0), 40001);
    EXPECT_EQ(debug_get_surface_start_id(), 40002);
    // Wind the counter back below a live handle: the live surface must not be replaced.
    g_next_surface_id = 40001;
    const auto* live = orn_internal::getSurfaceAs<geometry::Surface>(40001);
    // The counter stands at 40001, which is occupied, so the next free number is given instead.
    EXPECT_EQ(get_next_surface_handle(), 40002);
    // Comparing addresses shows that the very same object is still stored, not an equal one.
    EXPECT_EQ(orn_internal::getSurfaceAs<geometry::Surface>(40001), live);
}

// A typed lookup answers null both when the object is of another kind and when the handle belongs
// to the other registry.
TEST_F(Registry, LookupsCheckKindAndRegistry)
{
    const int curve = orn_internal::storeCurve(sampleCurve());
    EXPECT_NE(orn_internal::getCurveAs<geometry::BSplineCurve>(curve), nullptr);
    // The curve exists but is a plain B-spline, so asking for a NURBS curve gives null.
    EXPECT_EQ(orn_internal::getCurveAs<geometry::NurbsCurve>(curve), nullptr);
    EXPECT_EQ(orn_internal::getSurfaceAs<geometry::Surface>(curve), nullptr);
    EXPECT_TRUE(orn_internal::isValidCurveId(curve));
    EXPECT_FALSE(orn_internal::isValidSurfaceId(curve));
}

TEST_F(Registry, SharedViewsKeepObjectsAliveAfterDelete)
{
    const int curve = orn_internal::storeCurve(sampleCurve(0.5));
    // The returned pointer shares ownership, so the curve outlives its entry in the registry.
    const auto kept = get_curve_from_handle(curve);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(delete_curve(curve), 0);
    // The offset 0.5 passed to sampleCurve is still the start of the curve after the delete.
    EXPECT_NEAR(kept->evaluate(0.0).x(), 0.5, 1e-15);

    const std::vector<double> grid = gridValues(2, 2);
    ASSERT_EQ(load_surface_from_control_points(40000, grid.data(), 2, 2, 1, 1, nullptr, 0, nullptr, 0), 40000);
    const auto surface = getSurfaceFromHandle(40000);
    delete_surface(40000);
    // At (1, 1) the bilinear patch reaches its last control point (1, 1, 1), hence z = 1.
    EXPECT_NEAR(surface->evaluate(1.0, 1.0).z(), 1.0, 1e-15);
}

TEST_F(Registry, CopiesIntoTheRegistryAreIndependent)
{
    auto original = sampleCurve();
    const int handle = create_curve_handle(original);
    ASSERT_EQ(handle, 20000);
    // Moving the caller's control point and then dropping the caller's pointer must not reach the
    // stored curve, which still has to start at x = 0.
    original->setControlPoint(0, Point3D(9, 9, 9));
    original.reset();
    EXPECT_NEAR(orn_internal::getCurveAs<geometry::Curve>(handle)->evaluate(0.0).x(), 0.0, 1e-15);
    // Null is refused with -1 here, while storeCurve answers -5 for the same input.
    EXPECT_EQ(create_curve_handle(nullptr), -1);
}

TEST_F(Registry, ListingRespectsCapacity)
{
    for (int i = 0; i < 5; ++i)
        orn_internal::storeCurve(sampleCurve());
    int handles[2] = {};
    // Five curves are stored but the array holds two, so two are written and the return value
    // counts those written, not those stored.
    EXPECT_EQ(get_all_curves(handles, 2), 2);
    EXPECT_TRUE(orn_internal::isValidCurveId(handles[0]) && orn_internal::isValidCurveId(handles[1]));
    int surfaces[1] = {};
    // A capacity of zero is accepted by this call and answered with 0, while get_all_surfaces just
    // below refuses it with -1.
    EXPECT_EQ(get_available_surfaces(surfaces, 0), 0);
    EXPECT_EQ(get_all_surfaces(surfaces, 0), -1);
    EXPECT_EQ(get_curve_count(), 5);
    EXPECT_EQ(get_curves_count(), 5);
}

TEST_F(Registry, ReplaceMovesGeometryUnderTheOldHandle)
{
    const int a = orn_internal::storeCurve(sampleCurve(0.0));
    const int b = orn_internal::storeCurve(sampleCurve(0.25));
    // The source handle names no curve, so nothing is moved and both curves stay.
    EXPECT_FALSE(replace_curve_handle(a, 29999));
    EXPECT_EQ(get_curve_count(), 2);
    // Replacing a handle by itself has to succeed and keep the curve; moving it and then erasing
    // the source would lose it.
    EXPECT_TRUE(replace_curve_handle(a, a));
    EXPECT_EQ(get_curve_count(), 2);
    EXPECT_TRUE(replace_curve_handle(a, b));
    EXPECT_EQ(get_curve_count(), 1);
    // The source handle is gone after the move, which is why the count fell from 2 to 1.
    EXPECT_FALSE(orn_internal::isValidCurveId(b));
    // The start at 0.25 identifies the curve that was stored under b.
    EXPECT_NEAR(orn_internal::getCurveAs<geometry::Curve>(a)->evaluate(0.0).x(), 0.25, 1e-15);
}

TEST_F(Registry, ReservedHandlesAdvanceTheSurfaceCounter)
{
    // Both reserving calls draw from one counter, so the second gets the following number even
    // though no surface has been stored under the first.
    EXPECT_EQ(get_next_surface_handle(), 40000);
    EXPECT_EQ(get_unified_surface_handle(), 40001);
    // Reading the counter does not advance it, so two reads in a row agree.
    EXPECT_EQ(debug_get_surface_start_id(), 40002);
    EXPECT_EQ(debug_get_surface_start_id(), 40002);
    // Stays at 40000 although the counter has moved on.
    EXPECT_EQ(debug_get_macro_value(), 40000);
}

TEST_F(Registry, LoadedSurfaceUsesCallerHandleAndClampedKnots)
{
    // Puts the counter between the two handles loaded below, one above it and one under it.
    g_next_surface_id = 40003;
    const std::vector<double> grid = gridValues(4, 4);
    ASSERT_EQ(load_surface_from_control_points(45000, grid.data(), 4, 4, 3, 3, nullptr, 0, nullptr, 0), 45000);
    EXPECT_EQ(debug_get_surface_start_id(), 45001);
    ASSERT_EQ(load_surface_from_control_points(40001, grid.data(), 4, 4, 3, 3, nullptr, 0, nullptr, 0), 40001);
    // Loading under a lower handle leaves the counter where it was; setting it to 40002 would move
    // it back below the live 45000.
    EXPECT_EQ(debug_get_surface_start_id(), 45001);

    const auto* surface = orn_internal::getSurfaceAs<geometry::BSplineSurface>(45000);
    ASSERT_NE(surface, nullptr);
    // No knots were passed, so they are built: 4 points of degree 3 need 4 + 3 + 1 = 8 knots, four
    // at each end.
    EXPECT_EQ(surface->getUKnotVector(), (std::vector<double>{0, 0, 0, 0, 1, 1, 1, 1}));
    // Rows along u at x = i, columns along v at y = j: a cubic Bezier net with linear precision.
    const Point3D p = surface->evaluate(0.5, 0.25);
    // The control points span 0 to 3 each way, so x = 3 · 0.5 = 1.5 and y = 3 · 0.25 = 0.75.
    EXPECT_NEAR(p.x(), 1.5, 1e-12);
    EXPECT_NEAR(p.y(), 0.75, 1e-12);
}

TEST_F(Registry, FailedLoadLeavesTheExistingSurface)
{
    const std::vector<double> grid = gridValues(4, 4);
    ASSERT_EQ(load_surface_from_control_points(40000, grid.data(), 4, 4, 3, 3, nullptr, 0, nullptr, 0), 40000);
    const auto* before = orn_internal::getSurfaceAs<geometry::Surface>(40000);
    // Degree 4 needs at least five control points along u and the grid has four, which is refused
    // with -2.
    EXPECT_EQ(load_surface_from_control_points(40000, grid.data(), 4, 4, 4, 3, nullptr, 0, nullptr, 0), -2);
    // The right number of knots, but they drop from 1 to 0.5 and so are not in ascending order.
    const double badKnots[] = {0, 0, 1, 0.5, 1, 1, 1, 1};
    EXPECT_EQ(load_surface_from_control_points(40000, grid.data(), 4, 4, 3, 3, badKnots, 8, nullptr, 0), -4);
    // The address is unchanged, so neither refused load removed or rebuilt the surface already
    // there.
    EXPECT_EQ(orn_internal::getSurfaceAs<geometry::Surface>(40000), before);
}

// Lookups by handle are remembered between calls: whatever happens to the handle's surface, the
// next evaluation through the handle sees what stands there now (a use of the old surface after it
// was freed is what the sanitizers catch here).
TEST_F(Registry, EvaluationThroughAHandleSeesItsSurfaceAfterEveryChange)
{
    // This is the first number given out after a clear, which the last case relies on to get the
    // same handle back.
    const int handle = 40000;
    // Every third value from index 2 on is a z coordinate, so lift raises the whole net without
    // moving it sideways.
    const auto load = [](int at, double lift) {
        std::vector<double> grid = gridValues(4, 4);
        for (std::size_t k = 2; k < grid.size(); k += 3)
            grid[k] += lift;
        return load_surface_from_control_points(at, grid.data(), 4, 4, 3, 3, nullptr, 0, nullptr, 0);
    };
    // At (0.5, 0.5) the net z = i j + lift has linear precision: z = 9 u v + lift.
    const double lifted = 7.0;
    // Each case changes what stands under the handle; stands tells whether a surface is expected
    // there afterwards.
    const struct {
        const char* change;
        std::function<void()> apply;
        bool stands;
    } cases[] = {
        {"deleted", [&] { delete_surface(handle); }, false},
        {"all cleared", [] { cleanup_all_surfaces(); }, false},
        {"replaced by another handle's surface",
         [&] { ASSERT_TRUE(replace_surface_handle(handle, load(41000, lifted))); }, true},
        {"loaded over", [&] { ASSERT_EQ(load(handle, lifted), handle); }, true},
        {"cleared and its handle given out again",
         [&] {
             // The clear restarts the counter, so the created surface receives 40000 again. The
             // number alone then cannot show that the surface behind it has changed.
             cleanup_all_surfaces();
             std::vector<double> grid = gridValues(4, 4);
             for (std::size_t k = 2; k < grid.size(); k += 3)
                 grid[k] += lifted;
             ASSERT_EQ(create_surface_bspline_clamped(grid.data(), 4, 4, 3, 3), handle);
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        // Removes what the previous case left, such as a counter moved past 41000, so that each
        // case starts from the same state.
        cleanup_all_surfaces();
        ASSERT_EQ(load(handle, 0.0), handle);
        // This evaluation makes the lookup be remembered before the change is applied; without it
        // a stale entry could not show. The value is 9 · 0.5 · 0.5 = 2.25.
        EXPECT_NEAR(evaluate_surface_at_parameter(handle, 0.5, 0.5).z, 2.25, 1e-12);
        c.apply();
        // Blanked so that a message found below can only come from the evaluation that follows.
        orn_internal::setLastError("");
        const HostPoint3D after = evaluate_surface_at_parameter(handle, 0.5, 0.5);
        if (c.stands) {
            EXPECT_NEAR(after.z, 2.25 + lifted, 1e-12);
        } else {
            // A failed evaluation gives z = 0, which a real surface could give too, so the error
            // text is checked as well.
            EXPECT_EQ(after.z, 0.0);
            EXPECT_NE(lastError().find("Invalid surface handle"), std::string::npos) << lastError();
        }
    }
}

TEST_F(Registry, ErrorTextsFollowTheBufferRule)
{
    orn_internal::setLastError("abcdef");
    char buffer[16];
    // Filled with a visible character so that the terminator found below must have been written by
    // the call.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(get_last_error(buffer, 1), 0);
    EXPECT_EQ(buffer[0], '\0');
    // The size includes the terminator: 4 leaves room for three characters, and the return value
    // counts those without the terminator.
    EXPECT_EQ(get_last_error(buffer, 4), 3);
    EXPECT_STREQ(buffer, "abc");
    // The full text fits this time, so all six characters come back; the earlier short reads did
    // not use it up.
    EXPECT_EQ(get_last_error(buffer, 16), 6);
    EXPECT_EQ(get_last_error(nullptr, 16), -1);
    EXPECT_EQ(get_last_error(buffer, 0), -1);

    EXPECT_GT(get_version_info(buffer, 16), 0);
    char version[64];
    const int length = get_version_info(version, 64);
    // The returned length is used to find the last four characters, so this also fails if it does
    // not match the text.
    EXPECT_EQ(std::string(version).substr(length - 4), "v1.0");

    set_last_error_message("second slot");
    EXPECT_STREQ(get_last_error_message(), "second slot");
    // Null is taken as an empty message, and the getter then gives an empty string.
    set_last_error_message(nullptr);
    EXPECT_STREQ(get_last_error_message(), "");
}

TEST_F(Registry, DebugOutputSwitch)
{
    EXPECT_EQ(get_kernel_debug_output(), 0);
    set_kernel_debug_output(1);
    EXPECT_EQ(get_kernel_debug_output(), 1);
    // Switched off again at the end, so the first expectation also holds when the test is repeated
    // in one process.
    set_kernel_debug_output(0);
    EXPECT_EQ(get_kernel_debug_output(), 0);
}

TEST_F(Registry, ConcurrentCallersGetDistinctHandles)
{
    constexpr int kThreads = 8;
    constexpr int kPerThread = 200;
    // Sized before any thread starts, so each thread appends only to its own inner vector and the
    // test needs no lock of its own.
    std::vector<std::vector<int>> taken(kThreads);
    std::vector<std::thread> threads;
    // The index t is captured by value, because the loop goes on changing it while the threads
    // run.
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&taken, t] {
            for (int i = 0; i < kPerThread; ++i)
                taken[t].push_back(get_next_surface_handle());
        });
    // All threads must have finished before their lists are read.
    for (auto& thread : threads)
        thread.join();
    std::set<int> distinct;
    for (const auto& handles : taken)
        distinct.insert(handles.begin(), handles.end());
    EXPECT_EQ(distinct.size(), std::size_t(kThreads * kPerThread));
    // The set is ordered, so this is the largest handle, 40000 + 1600 - 1 = 41599. Together with
    // 1600 distinct values it shows that no number was skipped.
    EXPECT_EQ(*distinct.rbegin(), 40000 + kThreads * kPerThread - 1);
}

// ---- Host surface kernel -------------------------------------------------------------------------

TEST(HostSurfaceKernel, NumbersSurfacesFromOneAndRestartsOnInitialize)
{
    // Other tests in the same process may have started the host kernel, so it is shut down first
    // to reach the uninitialized state.
    cleanup_kernel();
    EXPECT_EQ(get_kernel_surface_count(), 0);
    const HostPoint3D grid[] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 1}};
    orn_internal::setLastError("");
    EXPECT_EQ(create_nurbs_surface(grid, 2, 2, nullptr, 0, nullptr, 0, 1, 1), -1) << "no host kernel yet";
    EXPECT_EQ(tolvane_test::lastError(), "Kernel not initialized");
    ASSERT_EQ(initialize_kernel(), 1);
    EXPECT_EQ(create_nurbs_surface(grid, 2, 2, nullptr, 0, nullptr, 0, 1, 1), 1);
    EXPECT_EQ(create_nurbs_surface(grid, 2, 2, nullptr, 0, nullptr, 0, 1, 1), 2);
    // A second initialize drops the two surfaces and starts the numbering again at 1.
    ASSERT_EQ(initialize_kernel(), 1);
    EXPECT_EQ(get_kernel_surface_count(), 0);
    EXPECT_EQ(create_nurbs_surface(grid, 2, 2, nullptr, 0, nullptr, 0, 1, 1), 1);
}

TEST(HostSurfaceKernel, MeshLayoutAndBilinearPatch)
{
    ASSERT_EQ(initialize_kernel(), 1);
    const HostPoint3D grid[] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 1}};
    const int id = create_nurbs_surface(grid, 2, 2, nullptr, 0, nullptr, 0, 1, 1);
    // Resolution 3 means three samples each way: 3 · 3 = 9 vertices and 2 · 2 cells, each with two
    // triangles, so 4 · 6 = 24 indices.
    HostSurfaceData* mesh = get_surface_mesh(id, 3);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->vertex_count, 9);
    EXPECT_EQ(mesh->index_count, 24);
    EXPECT_EQ(mesh->surface_id, id);
    // The first cell has corners 0, 1, 3 and 4, as the next row starts three vertices later, and
    // is split along the diagonal from 1 to 3.
    EXPECT_EQ(std::vector<int>(mesh->indices, mesh->indices + 6), (std::vector<int>{0, 1, 3, 1, 4, 3}));
    // Vertex 4 is row 1, column 1, the middle of the patch, where the bilinear z is 0.5 · 0.5 =
    // 0.25.
    const HostPoint3D centre = mesh->vertices[4];
    EXPECT_NEAR(centre.x, 0.5, 1e-15);
    EXPECT_NEAR(centre.y, 0.5, 1e-15);
    EXPECT_NEAR(centre.z, 0.25, 1e-15);
    // The mesh is handed back to the library once read, and must not be used after this.
    free_surface_data(mesh);
    EXPECT_EQ(get_surface_mesh(999, 3), nullptr);
}

TEST(HostSurfaceKernel, EvaluatesTheRecordedBSpline)
{
    // Control points at the Greville abscissae of a clamped cubic knot vector reproduce the plane
    // z = 2x + 3y with x = u and y = v exactly; interpolating the grid would not.
    const std::vector<double> knots = {0, 0, 0, 0, 0.5, 1, 1, 1, 1};
    // Each abscissa is the mean of three consecutive knots, leaving out the first and last of the
    // vector: (0 + 0 + 0.5) / 3 = 1/6, then (0 + 0.5 + 1) / 3 = 0.5, and so on.
    const double greville[] = {0.0, 1.0 / 6.0, 0.5, 5.0 / 6.0, 1.0};
    std::vector<orn::foundation::Point3D> grid;
    for (double x : greville)
        for (double y : greville)
            grid.emplace_back(x, y, 2 * x + 3 * y);
    const orn::geometry::GridSurface surface(grid, 5, 5, knots, knots, 3, 3);
    // The values 0.3 and 0.71 lie on either side of the inner knot at 0.5, so both spans are
    // evaluated along with the ends.
    for (double u : {0.0, 0.3, 0.71, 1.0}) {
        for (double v : {0.0, 0.45, 1.0}) {
            const Point3D p = surface.evaluate(u, v);
            EXPECT_NEAR(p.x(), u, 1e-12);
            EXPECT_NEAR(p.y(), v, 1e-12);
            EXPECT_NEAR(p.z(), 2 * u + 3 * v, 1e-12);
        }
    }
    // Five points of degree 3 need nine knots, so a vector of two is refused by the constructor.
    EXPECT_THROW(orn::geometry::GridSurface(grid, 5, 5, {0, 1}, knots, 3, 3), std::invalid_argument);
}

// ---- Bad input -------------------------------------------------------------------------------------

TEST_F(Registry, RegistryFunctionsRejectBadInput)
{
    // The host kernel must be running, or its entries below would get their -1 for that reason and
    // not for the bad argument.
    ASSERT_EQ(initialize_kernel(), 1);
    const std::vector<double> grid = gridValues(2, 2);
    // One coordinate, the z of the third point, is not a number; the rest of the grid is valid.
    const std::vector<double> nanGrid = {0, 0, 0, 0, 1, 0, 1, 0, std::nan(""), 1, 1, 1};
    const HostPoint3D hostGrid[] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 1}};
    const HostPoint3D nanHostGrid[] = {{0, 0, 0}, {0, 1, 0}, {1, std::nan(""), 0}, {1, 1, 1}};
    // Two points of degree 1 need four knots, so two are too few for either kernel.
    const double shortKnots[] = {0, 1};
    int handles[4];
    // The loader tells its refusals apart: -1 for unusable arguments, -2 for a degree too high for
    // the points, -4 for knots that do not fit. The host kernel's entries answer -1 for each of
    // these.
    tolvane_test::expectAllRejected({
        {"delete unknown curve", [] { return delete_curve(12345); }, -3},
        {"list null array", [] { return get_all_curves(nullptr, 4); }, -1},
        {"list negative capacity", [&] { return get_all_surfaces(handles, -2); }, -1},
        {"available null array", [] { return get_available_surfaces(nullptr, 4); }, -1},
        {"replace unknown", [] { return replace_surface_handle(40000, 40001) ? 1 : 0; }, 0},
        {"load null points", [] { return load_surface_from_control_points(40000, nullptr, 2, 2, 1, 1, nullptr, 0, nullptr, 0); }, -1},
        {"load zero count", [&] { return load_surface_from_control_points(40000, grid.data(), 0, 2, 1, 1, nullptr, 0, nullptr, 0); }, -1},
        {"load negative handle", [&] { return load_surface_from_control_points(-7, grid.data(), 2, 2, 1, 1, nullptr, 0, nullptr, 0); }, -1},
        {"load NaN point", [&] { return load_surface_from_control_points(40000, nanGrid.data(), 2, 2, 1, 1, nullptr, 0, nullptr, 0); }, -1},
        {"load degree too high", [&] { return load_surface_from_control_points(40000, grid.data(), 2, 2, 2, 1, nullptr, 0, nullptr, 0); }, -2},
        {"load knots that do not fit", [&] { return load_surface_from_control_points(40000, grid.data(), 2, 2, 1, 1, shortKnots, 2, nullptr, 0); }, -4},
        {"host null points", [] { return create_nurbs_surface(nullptr, 2, 2, nullptr, 0, nullptr, 0, 1, 1); }, -1},
        {"host negative count", [&] { return create_nurbs_surface(hostGrid, -2, 2, nullptr, 0, nullptr, 0, 1, 1); }, -1},
        {"host NaN point", [&] { return create_nurbs_surface(nanHostGrid, 2, 2, nullptr, 0, nullptr, 0, 1, 1); }, -1},
        {"host short knots", [&] { return create_nurbs_surface(hostGrid, 2, 2, shortKnots, 2, nullptr, 0, 1, 1); }, -1},
        {"host null knots", [&] { return create_nurbs_surface(hostGrid, 2, 2, nullptr, 4, nullptr, 0, 1, 1); }, -1},
        {"last error null buffer", [] { return get_last_error(nullptr, 10); }, -1, false},
        {"version zero size", [&] { char b[4]; return get_version_info(b, 0); }, -1, false},
    });
    // The host kernel's meshes are records, not handles: a refusal is a null record with a reason.
    const int id = create_nurbs_surface(hostGrid, 2, 2, nullptr, 0, nullptr, 0, 1, 1);
    // A single sample spans no cell, so 1 is refused just like a negative resolution.
    for (int resolution : {1, -5}) {
        orn_internal::setLastError("");
        EXPECT_EQ(get_surface_mesh(id, resolution), nullptr);
        EXPECT_NE(tolvane_test::lastError().find("mesh resolution"), std::string::npos);
    }
    orn_internal::setLastError("");
    // Only one surface has been made since the numbering restarted, so this number names none.
    EXPECT_EQ(get_surface_mesh(id + 7, 4), nullptr);
    EXPECT_NE(tolvane_test::lastError().find("not found"), std::string::npos);
    // Nothing is compared here; the test passes if releasing null simply returns.
    free_surface_data(nullptr);
}
