/*
 * Drives lofts through the integer-handle API: curve handles go in, a surface handle or an error
 * code comes out, and evaluated points show whether the shape is right. Two views of a loft are
 * compared: get_loft_parameters reads its present state, while get_loft_surface_parameters reads
 * the record of the creating call, kept in g_loft_params. The tests also follow that record
 * through deletion and refused calls, convert a ruled surface, and build sweeps through the same
 * loft code.
 */
#include "construction/loft_surface.h"
#include "interface/surface_parameter_records.h"
#include "interface/bad_input_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace {

using tolvane_test::BadInputCase;
using tolvane_test::lastError;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

class LoftApi : public tolvane_test::RegistryTest {
protected:
    // A cubic section at height z.
    static int section(double z, double wave)
    {
        // Every control point has the same z, so the whole curve lies at that height and the z of
        // a loft point tells which section it came from. Five points at degree 3 leave a single
        // inner knot.
        const double points[] = {0, 0, z, 1, wave, z, 2, -wave, z, 3, 0.5 * wave, z, 4, 0, z};
        return create_curve_bspline_clamped(points, 5, 3);
    }

    static std::array<double, 3> point(int surface, double u, double v)
    {
        const HostPoint3D p = evaluate_surface_at_parameter(surface, u, v);
        return {p.x, p.y, p.z};
    }
};

TEST_F(LoftApi, CreatesReadsAndChangesLofts)
{
    std::vector<int> curves = {section(2.0, 0.5), section(0.0, 0.3), section(1.0, 0.8)};
    // After the curve count come continuity 1, method 1, closed 0, twist 0 and scale 1; the reads
    // below expect these back, apart from what the setters change.
    const int loft = create_loft_surface(curves.data(), 3, 1, 1, 0, 0.0, 1.0);
    ASSERT_GT(loft, 0) << lastError();
    EXPECT_EQ(get_loft_curve_count(loft), 3);
    // In the order given, not by height: the section given first lies at v = 0.
    const auto start = point(loft, 0.0, 0.0);
    EXPECT_NEAR(start[2], 2.0, 1e-12);
    EXPECT_NEAR(point(loft, 0.5, 1.0)[2], 1.0, 1e-12);

    EXPECT_EQ(set_loft_twist_angle(loft, 0.4), 0);
    // Refused values must leave the loft as it was: the scale still reads 1.0 further down, and
    // the continuity reads 2 from the accepted call, not 3.
    EXPECT_EQ(set_loft_scale_factor(loft, -1.0), -1);
    EXPECT_EQ(set_loft_continuity(loft, 3), -1);
    EXPECT_EQ(set_loft_continuity(loft, 2), 0);
    int continuity = -1, method = -1, closed = -1;
    double twist = 0.0, scale = 0.0;
    EXPECT_EQ(get_loft_parameters(loft, &continuity, &method, &closed, &twist, &scale), 0);
    EXPECT_EQ(continuity, 2);
    EXPECT_EQ(method, 1);
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(twist, 0.4);
    EXPECT_EQ(scale, 1.0);
    EXPECT_EQ(get_loft_parameters(loft, nullptr, nullptr, nullptr, nullptr, nullptr), 0);

    // The record keeps what was asked for, handles in the order passed.
    std::vector<int> handles(3, 0);
    // Goes in as the capacity of the handle array and comes back as the number of curves, so it
    // has to be set again before each read.
    int count = 3;
    EXPECT_EQ(get_loft_surface_parameters(loft, handles.data(), &count, &continuity, &method, &closed, &twist, &scale),
              0);
    EXPECT_EQ(handles, curves);
    EXPECT_EQ(count, 3);
    // Still 1 although the loft now has continuity 2: the setters change the surface, not the
    // record.
    EXPECT_EQ(continuity, 1);
    EXPECT_EQ(twist, 0.0);
    // A short array gets what fits and the count needed.
    std::vector<int> two = {-7, -7, -7};
    count = 2;
    EXPECT_EQ(get_loft_surface_parameters(loft, two.data(), &count, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(two, (std::vector<int>{curves[0], curves[1], -7}));

    // The record goes with its surface: a new surface under the same handle has none.
    delete_surface(loft);
    EXPECT_EQ(get_loft_curve_count(loft), -1);
    EXPECT_EQ(get_loft_surface_parameters(loft, nullptr, nullptr, &continuity, nullptr, nullptr, nullptr, nullptr),
              -1);
    cleanup_all_surfaces();
    const int reused = convert_ruled_to_loft(create_ruled_surface(curves[0], curves[1], 0.0, 1, 0));
    ASSERT_GT(reused, 0);
    count = 3;
    EXPECT_EQ(get_loft_surface_parameters(40000, handles.data(), &count, nullptr, nullptr, nullptr, nullptr, nullptr),
              -1);
    EXPECT_EQ(get_loft_surface_parameters(reused, handles.data(), &count, nullptr, nullptr, nullptr, nullptr, nullptr),
              0);
    EXPECT_EQ(count, 0);
    // Asking for an unknown handle must not create an entry for it as a side effect.
    EXPECT_EQ(g_loft_params.find(40000), nullptr);
}

TEST_F(LoftApi, ATwistedRuledSurfaceKeepsItsShapeAsALoft)
{
    // The upper line is slanted: its middle is (0, 0.25, 2), so the line joining the two midpoints
    // leans away from the z axis and the twist is tested about a tilted direction.
    const int lower = create_curve_line(-1, 0, 0, 1, 0, 0);
    const int upper = create_curve_line(-1, 0.5, 2, 1, 0, 2);
    const int ruled = create_ruled_surface(lower, upper, std::numbers::pi / 3.0, 1, 0);
    ASSERT_GT(ruled, 0);
    const int loft = convert_ruled_to_loft(ruled);
    ASSERT_GT(loft, 0) << lastError();
    // Both steps are exact binary fractions, so the loops reach 1.0 exactly and include the far
    // edges.
    for (double u = 0.0; u <= 1.0; u += 0.25) {
        for (double v = 0.0; v <= 1.0; v += 0.125) {
            const auto a = point(ruled, u, v);
            const auto b = point(loft, u, v);
            EXPECT_NEAR(std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]), 0.0, 1e-12) << u << " " << v;
        }
    }
    EXPECT_EQ(convert_ruled_to_loft(loft), -1);
}

TEST_F(LoftApi, SameCurveTwiceAndTheSweepCheckedThroughItsLoft)
{
    const int c = section(0.0, 0.4);
    // The refusal belongs to the API call: the LoftSurface constructor itself accepts two equal
    // sections and gives them the parameters 0 and 1.
    std::vector<int> twice = {c, c};
    // A loft between one curve and itself has no area: refused, naming why.
    EXPECT_LE(create_loft_surface(twice.data(), 2, 0, 0, 0, 0.0, 1.0), 0);
    EXPECT_NE(lastError().find("no area"), std::string::npos) << lastError();

    const int profile = create_curve_circle(0, 0, 0, 0.5, 0, 0, 1);
    const int path = create_curve_line(0, 0, 0, 0, 0, 5);
    const int sweep = create_sweep_surface_loft(profile, path, 0.0, 1.0, 0.0, 1, 1, 2);
    ASSERT_GT(sweep, 0) << lastError();
    // The most sections a sweep takes.
    EXPECT_GT(create_sweep_surface_loft(profile, path, 0.0, 1.0, 0.0, 1, 1, 1000), 0) << lastError();
    int profileOut = 0, pathOut = 0;
    EXPECT_EQ(get_sweep_curves(sweep, &profileOut, &pathOut), 0);
    EXPECT_EQ(profileOut, profile);
    EXPECT_EQ(pathOut, path);
}

TEST_F(LoftApi, RejectsBadInput)
{
    int curves[] = {section(0.0, 0.3), section(1.0, 0.3)};
    const int plane = create_surface_plane(0, 0, 0, 1, 0, 0, 0, 1, 0);
    int unknown[] = {curves[0], 29999};
    int count = 0;
    // Taken before the refused calls; the last check expects just one more, from the single loft
    // created in between, so no refused creation may leave a record behind.
    const auto records = g_loft_params.size();
    // The expected codes differ by cause: -2 for a missing array or too few curves, -4 for a
    // closed loft with twist, -1 for other bad values and handles.
    tolvane_test::expectAllRejected({
        {"null array", [] { return create_loft_surface(nullptr, 2, 0, 0, 0, 0.0, 1.0); }, -2},
        {"one curve", [&] { return create_loft_surface(curves, 1, 0, 0, 0, 0.0, 1.0); }, -2},
        {"method 3", [&] { return create_loft_surface(curves, 2, 0, 3, 0, 0.0, 1.0); }, -1},
        {"continuity -1", [&] { return create_loft_surface(curves, 2, -1, 0, 0, 0.0, 1.0); }, -1},
        {"scale 0", [&] { return create_loft_surface(curves, 2, 0, 0, 0, 0.0, 0.0); }, -1},
        {"NaN twist", [&] { return create_loft_surface(curves, 2, 0, 0, 0, kNaN, 1.0); }, -1},
        {"unknown curve", [&] { return create_loft_surface(unknown, 2, 0, 0, 0, 0.0, 1.0); }, -1},
        {"closed and twisted", [&] { return create_loft_surface(curves, 2, 0, 1, 1, 0.5, 1.0); }, -4},
        {"count of a plane", [&] { return get_loft_curve_count(plane); }, -1},
        {"count of a curve handle", [&] { return get_loft_curve_count(curves[0]); }, -1},
        {"parameters of a plane", [&] { return get_loft_parameters(plane, nullptr, nullptr, nullptr, nullptr, nullptr); },
         -1},
        {"NaN twist set", [&] { return set_loft_twist_angle(plane, kNaN); }, -1},
        {"scale of a plane", [&] { return set_loft_scale_factor(plane, 2.0); }, -1},
        {"record of a plane",
         [&] { return get_loft_surface_parameters(plane, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr); },
         -1},
        {"plane to loft", [&] { return convert_ruled_to_loft(plane); }, -1},
        {"sweep of unknown curves", [] { return create_sweep_surface_loft(0, -4, 0.0, 1.0, 0.0, 1, 1, 10); }, -1},
        {"sweep with NaN", [&] { return create_sweep_surface_loft(curves[0], curves[1], kNaN, 1.0, 0.0, 1, 1, 10); },
         -1},
        {"sweep of 1001 sections",
         [&] { return create_sweep_surface_loft(curves[0], curves[1], 0.0, 1.0, 0.0, 1, 1, 1001); }, -1},
        {"sweep of 2^31 - 1 sections",
         [&] {
             // The largest int, where adding even one to the section count would overflow.
             return create_sweep_surface_loft(curves[0], curves[1], 0.0, 1.0, 0.0, 1, 1,
                                              std::numeric_limits<int>::max());
         },
         -1},
    });
    std::vector<int> made = {curves[0], curves[1]};
    const int loft = create_loft_surface(made.data(), 2, 0, 0, 0, 0.0, 1.0);
    int handles[2] = {0, 0};
    // These cases use a real loft, so the refusal can only come from the argument. The first
    // passes count, still 0, as the capacity, and the handle array must stay untouched.
    tolvane_test::expectAllRejected({
        {"zero capacity",
         [&] {
             return get_loft_surface_parameters(loft, handles, &count, nullptr, nullptr, nullptr, nullptr, nullptr);
         },
         -1},
        {"scale -1", [&] { return set_loft_scale_factor(loft, -1.0); }, -1},
    });
    EXPECT_EQ(handles[0], 0);
    EXPECT_EQ(g_loft_params.size(), records + 1);
}

} // namespace
