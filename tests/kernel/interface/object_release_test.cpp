// Deleting or clearing an object releases everything the kernel kept for it, and geometry whose
// size the kernel cannot compute with is refused when it is made, so no later call runs unbounded.

#include "foundation/adaptive_simpson.h"
#include "registry_fixture.h"
#include "surfaces/surface.h"

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

using tolvane_test::lastError;
using tolvane_test::RegistryTest;

class ObjectReleaseTest : public RegistryTest {
protected:
    // Four lines laid head to tail around a unit square, each starting where the one before ends.
    // The corner at (1, 1) is raised to 0.2, so a patch over them is not flat.
    std::vector<int> square()
    {
        return {create_curve_line(0, 0, 0, 1, 0, 0), create_curve_line(1, 0, 0, 1, 1, 0.2),
                create_curve_line(1, 1, 0.2, 0, 1, 0), create_curve_line(0, 1, 0, 0, 0, 0)};
    }

    // The shared pointer fetched here is gone once the function returns, so watching does not keep
    // the surface alive. When expired() turns true, no owner is left anywhere in the kernel.
    static std::weak_ptr<orn::geometry::Surface> watch(int handle)
    {
        return orn_internal::getSurfaceShared<orn::geometry::Surface>(handle);
    }
};

struct MadeSurface {
    const char* kind;
    // Returns the handle of the new surface. The sphere needs no boundary and ignores the sides.
    std::function<int(const std::vector<int>& sides)> make;
};

TEST_F(ObjectReleaseTest, DeletingOrClearingASurfaceFreesItWhateverWasKeptForIt)
{
    const std::vector<MadeSurface> kinds = {
        {"G0 Coons patch", [](const auto& s) { return create_g0_coons_patch(s[0], s[1], s[2], s[3]); }},
        {"G2 Coons patch", [](const auto& s) { return create_g2_coons_patch(s[0], s[1], s[2], s[3]); }},
        {"rational sphere", [](const auto&) { return create_sphere_nurbs_surface_default(1, 0, 0, 0); }},
    };
    for (const bool clearAll : {false, true}) {
        for (const MadeSurface& kind : kinds) {
            SCOPED_TRACE(std::string(kind.kind) + (clearAll ? ", cleared" : ", deleted"));
            // The sides are made anew each time, because every round ends by clearing all curves.
            const int surface = kind.make(square());
            ASSERT_GT(surface, 0) << lastError();
            const std::weak_ptr<orn::geometry::Surface> watched = watch(surface);
            if (clearAll)
                cleanup_all_surfaces();
            else
                delete_surface(surface);
            // The boundary curves go as well before the check, so whatever still owns the surface
            // then is something the kernel kept beyond the objects themselves.
            clear_all_curves();
            EXPECT_TRUE(watched.expired());
        }
    }
}

TEST_F(ObjectReleaseTest, ReplacingAHandleFreesTheReplacedSurface)
{
    const std::vector<int> sides = square();
    const int first = create_g0_coons_patch(sides[0], sides[1], sides[2], sides[3]);
    const int second = create_g0_coons_patch(sides[0], sides[1], sides[2], sides[3]);
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    // Watched before the replacement, since afterwards the handle no longer leads to the old
    // surface.
    const std::weak_ptr<orn::geometry::Surface> replaced = watch(first);
    ASSERT_TRUE(replace_surface_handle(first, second));
    EXPECT_TRUE(replaced.expired());
    // The handle outlives the surface it first stood for.
    EXPECT_TRUE(orn_internal::isValidSurfaceId(first));
}

struct Oversized {
    const char* what;
    std::function<int()> make;
};

// Each case is refused with `reason` in its error, and no curve or surface is left behind.
void expectEachRefused(const std::vector<Oversized>& cases, const std::string& reason)
{
    // The makers return a positive handle on success and a negative code on refusal. The counts at
    // the end cover the whole registry, so a caller must not have created any curve or surface
    // before this runs.
    for (const Oversized& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_LT(c.make(), 0);
        EXPECT_NE(lastError().find(reason), std::string::npos) << lastError();
    }
    EXPECT_EQ(get_curve_count(), 0);
    EXPECT_EQ(get_surfaces_count(), 0);
}

TEST_F(ObjectReleaseTest, GeometryBeyondTheModelSizeIsRefusedWhenMade)
{
    // The squares of 1e200 and 1e300 overflow a double, but the square of 1e12 does not: the line
    // is refused for passing the limit, not because its length could not be computed.
    const std::vector<Oversized> cases = {
        {"circle of radius 1e300", [] { return create_curve_circle(0, 0, 0, 1e300, 0, 0, 1); }},
        {"circle of radius 1e200", [] { return create_curve_circle(0, 0, 0, 1e200, 0, 0, 1); }},
        {"arc of radius 1e300", [] { return create_arc(0, 0, 0, 1e300, 0, 0, 1, 0, 1); }},
        {"line to 1e12", [] { return create_curve_line(0, 0, 0, 1e12, 0, 0); }},
        {"point at 1e300", [] { return create_point(1e300, 0, 0); }},
        {"sphere of radius 1e200", [] { return create_surface_sphere(0, 0, 0, 1e200); }},
    };
    expectEachRefused(cases, "model size limit");
}

// An edit in place cannot carry an object past the limit either; the refused edit leaves the net.
TEST_F(ObjectReleaseTest, ControlPointsMovedBeyondTheModelSizeAreRefusedAndTheNetKept)
{
    const std::vector<double> polygon = {0, 0, 0, 1, 1, 0, 2, 0, 0, 3, 1, 0};
    const int curve = create_curve_bspline_clamped(polygon.data(), 4, 3);
    std::vector<double> grid;
    // A flat 4 × 4 net with the second index running fastest, the order in which it is read back
    // below.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            grid.insert(grid.end(), {double(i), double(j), 0.0});
    const int surface = create_surface_bspline_clamped(grid.data(), 4, 4, 3, 3);
    ASSERT_GT(curve, 0) << lastError();
    ASSERT_GT(surface, 0) << lastError();

    EXPECT_EQ(modify_curve_control_point(curve, 1, 1e300, 0, 0), -1);
    EXPECT_NE(lastError().find("model size limit"), std::string::npos) << lastError();
    // Only z is out of range here; one coordinate is enough to refuse the edit.
    EXPECT_EQ(modify_surface_control_point(surface, 1, 1, 0, 0, 1e12), -1);
    EXPECT_NE(lastError().find("model size limit"), std::string::npos) << lastError();

    std::vector<double> curveNet(polygon.size());
    ASSERT_EQ(get_curve_control_points(curve, curveNet.data(), 4), 4);
    // The whole net is compared exactly, so a point that was changed before the refusal would
    // show.
    EXPECT_EQ(curveNet, polygon);
    std::vector<double> surfaceNet(grid.size());
    int nu = 0;
    int nv = 0;
    ASSERT_GT(get_surface_control_points(surface, surfaceNet.data(), 16, &nu, &nv), 0) << lastError();
    EXPECT_EQ(surfaceNet, grid);
}

// So small that their lengths and areas would measure as nothing: a circle of radius 1e-200 had
// the length 0, a sphere of radius 1e-100 the area 0.
TEST_F(ObjectReleaseTest, GeometryTooSmallToMeasureIsRefusedWhenMade)
{
    // The square of 1e-200 underflows to zero, whereas that of 1e-60 is still an ordinary double,
    // so the line is refused by the size rule itself.
    const std::vector<Oversized> cases = {
        {"circle of radius 1e-200", [] { return create_curve_circle(0, 0, 0, 1e-200, 0, 0, 1); }},
        {"arc of radius 1e-300", [] { return create_arc(0, 0, 0, 1e-300, 0, 0, 1, 0, 1); }},
        {"line 1e-60 long", [] { return create_curve_line(0, 0, 0, 1e-60, 0, 0); }},
        {"sphere of radius 1e-100", [] { return create_surface_sphere(0, 0, 0, 1e-100); }},
    };
    expectEachRefused(cases, "too small");

    // The smallest sizes kept are measured relatively, as any other.
    const int circle = create_curve_circle(0, 0, 0, 1e-49, 0, 0, 1);
    // Made only after the refusals were checked, because that check expects empty registries.
    ASSERT_GT(circle, 0) << lastError();
    double length = 0.0;
    ASSERT_EQ(get_total_length(circle, &length), 0) << lastError();
    EXPECT_NEAR(length, 2.0 * std::numbers::pi * 1e-49, 1e-9 * 1e-49);
    const int sphere = create_surface_sphere(0, 0, 0, 1e-49);
    ASSERT_GT(sphere, 0) << lastError();
    // The tolerance is scaled by the squared radius, 1e-98. A fixed one such as 1e-12 would accept
    // an area of 0.
    EXPECT_NEAR(get_surface_area(sphere, 1e-6), 4.0 * std::numbers::pi * 1e-98, 1e-6 * 1e-98);
}

TEST_F(ObjectReleaseTest, LengthsOfLargeAndTinyCirclesAreMeasuredRelatively)
{
    for (const double radius : {1e-9, 1.0, 1e8}) {
        SCOPED_TRACE(radius);
        // The centre is away from the origin and the normal is not of unit length, about 0.71, so
        // neither may affect the result.
        const int circle = create_curve_circle(5, -3, 2, radius, 0.3, 0.4, 0.5);
        ASSERT_GT(circle, 0) << lastError();
        double length = 0.0;
        ASSERT_EQ(get_total_length(circle, &length), 0) << lastError();
        // The allowed error grows with the radius: 0.1 for 1e8 and 1e-18 for 1e-9.
        EXPECT_NEAR(length, 2.0 * std::numbers::pi * radius, 1e-9 * radius);
    }
}

TEST(AdaptiveSimpsonTest, EndsOnHugeValuesAndWithinItsBudgetOnRoughOnes)
{
    // Neighbouring doubles near 6e300 are about 1e285 apart, so an absolute tolerance of 1e-8
    // means nothing at this size; the call must still end and give the constant back.
    EXPECT_NEAR(orn::foundation::integrateAdaptiveSimpson([](double) { return 6e300; }, 0.0, 1.0, 1e-8, 1000), 6e300,
                1e288);

    // A jump at an irrational point can never meet an absolute tolerance of 1e-300.
    long evaluations = 0;
    const double value = orn::foundation::integrateAdaptiveSimpson(
        [&](double x) {
            ++evaluations;
            return x < std::numbers::sqrt2 / 2.0 ? 0.0 : 1e6;
        },
        0.0, 1.0, 1e-300, 1000);
    // The budget bounds the work even though the tolerance cannot be reached: 2^21 + 3 is about
    // 2.1 million evaluations.
    EXPECT_LE(evaluations, (1L << 21) + 3);
    // Running out of budget may give NaN or a usable estimate. The exact integral is 1e6 · (1 -
    // 0.7071068), about 292893.2, and an estimate must lie within 1 of it.
    EXPECT_TRUE(std::isnan(value) || std::abs(value - 1e6 * (1.0 - std::numbers::sqrt2 / 2.0)) < 1.0);
}

} // namespace
