// Trimmed surfaces whose loops are given as exact B-splines of the parameter plane: the region they
// bound is the closed form's, whichever way round and in however many pieces a loop is given, and
// bad loops are refused with nothing stored.
#include "interface/bad_input_support.h"
#include "support/hard_input_random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

namespace ts = tolvane::test_support;
using tolvane_test::lastError;

// B-splines of the parameter plane, one after the other, as create_spline_trimmed_surface takes them.
struct SplineLoops {
    // One entry per loop in curveCounts, but one per curve in degrees, knotCounts and pointCounts,
    // with the curves of all loops running on in order. A reader must consume curveCounts[i]
    // curves for loop i to know where the next loop starts.
    std::vector<int> curveCounts, degrees, knotCounts, pointCounts;
    // Flat data of all curves end to end, split up again by knotCounts and pointCounts: uv holds
    // two doubles per control point, weights one.
    std::vector<double> knots, uv, weights;

    // Must come before the first add or segment, because add raises the last entry of curveCounts
    // and calling back() on an empty vector is undefined.
    void beginLoop() { curveCounts.push_back(0); }
    // Nothing is checked here, so the caller keeps the B-spline rule of points + degree + 1 knots
    // and gives one weight per point. Loops that break the rules can therefore be built on
    // purpose.
    void add(int degree, const std::vector<double>& k, const std::vector<std::array<double, 2>>& points,
             const std::vector<double>& w)
    {
        ++curveCounts.back();
        degrees.push_back(degree);
        knotCounts.push_back(static_cast<int>(k.size()));
        pointCounts.push_back(static_cast<int>(points.size()));
        knots.insert(knots.end(), k.begin(), k.end());
        for (const auto& p : points)
            uv.insert(uv.end(), p.begin(), p.end());
        weights.insert(weights.end(), w.begin(), w.end());
    }
    // Two points at degree 1 need 2 + 1 + 1 = 4 knots, and the doubled end knots make the curve
    // start at a and end at b.
    void segment(std::array<double, 2> a, std::array<double, 2> b) { add(1, {0, 0, 1, 1}, {a, b}, {1, 1}); }
    // The rectangle, counter-clockwise, one segment a side.
    void rectangle(double u0, double u1, double v0, double v1)
    {
        beginLoop();
        segment({u0, v0}, {u1, v0});
        segment({u1, v0}, {u1, v1});
        segment({u1, v1}, {u0, v1});
        segment({u0, v1}, {u0, v0});
    }
    // The circle as a rational quadratic of four quarter turns, counter-clockwise unless
    // `clockwise`, as one curve or as two halves.
    void circle(double cu, double cv, double r, bool clockwise, bool halves)
    {
        // A quarter turn as a rational quadratic needs the cosine of half its angle, cos 45° =
        // √0.5, as the weight of its corner point. With weight 1 there the arc would be a parabola
        // and the closed-form area would not hold.
        const double s = std::sqrt(0.5);
        std::vector<std::array<double, 2>> p{{cu + r, cv},     {cu + r, cv + r}, {cu, cv + r},
                                             {cu - r, cv + r}, {cu - r, cv},     {cu - r, cv - r},
                                             {cu, cv - r},     {cu + r, cv - r}, {cu + r, cv}};
        std::vector<double> w{1, s, 1, s, 1, s, 1, s, 1};
        if (clockwise) {
            // Reversing the points turns the direction round. The knots can stay as they are
            // because they are symmetric about 0.5, and the weights are reversed along with the
            // points so that each keeps its own.
            std::reverse(p.begin(), p.end());
            std::reverse(w.begin(), w.end());
        }
        beginLoop();
        if (!halves) {
            add(2, {0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1}, p, w);
            return;
        }
        // Both halves include p[4], the point (cu - r, cv), so the first ends exactly where the
        // second starts. Each has 5 points and 5 + 2 + 1 = 8 knots, and the second keeps its knot
        // range of 0.5 to 1 instead of starting again at 0.
        add(2, {0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.5}, {p.begin(), p.begin() + 5}, {w.begin(), w.begin() + 5});
        add(2, {0.5, 0.5, 0.5, 0.75, 0.75, 1, 1, 1}, {p.begin() + 4, p.end()}, {w.begin() + 4, w.end()});
    }
    int create(int base) const
    {
        return create_spline_trimmed_surface(base, static_cast<int>(curveCounts.size()), curveCounts.data(),
                                             degrees.data(), knotCounts.data(), knots.data(), pointCounts.data(),
                                             uv.data(), weights.data(), nullptr);
    }
};

class SplineTrimmedSurfaceTest : public tolvane_test::RegistryTest {
protected:
    // z = 0 over [0, 2] × [0, 1], parameters in model units.
    void SetUp() override
    {
        RegistryTest::SetUp();
        plane = create_surface_plane(0, 0, 0, 2, 0, 0, 0, 1, 0);
        // A fatal failure in SetUp keeps the test body from running on an invalid base.
        ASSERT_GT(plane, 0);
    }

    int plane = 0;
};

// A rectangle less up to two discs, drawn tiny or large, close to the sides and to each other:
// the area is the closed form's and points are visible exactly where they lie in the rectangle
// and outside every disc.
TEST_F(SplineTrimmedSurfaceTest, RegionIsTheRectangleLessTheDiscsHoweverTheLoopsAreGiven)
{
    ts::HardInputRandom random(8113);
    for (int c = 0; c < 60; ++c) {
        SCOPED_TRACE(c);
        const double u0 = random.uniform(0.0, 0.3), u1 = random.uniform(1.7, 2.0);
        const double v0 = random.uniform(0.0, 0.2), v1 = random.uniform(0.8, 1.0);
        SplineLoops loops;
        loops.rectangle(u0, u1, v0, v1);
        struct Disc {
            double u, v, r;
        };
        std::vector<Disc> discs;
        double area = (u1 - u0) * (v1 - v0);
        const int holes = random.integer(1, 2);
        for (int h = 0; h < holes; ++h) {
            // The discs keep to their own half of the rectangle, a small share of their radius
            // from its side.
            const double left = h == 0 ? u0 : 0.5 * (u0 + u1), right = holes == 1 || h == 1 ? u1 : 0.5 * (u0 + u1);
            const double r = random.logUniform(1e-4, 0.45 * std::min(right - left, v1 - v0));
            const double clear = r * random.logUniform(1e-3, 1.0);
            const Disc d{random.uniform(left + r + clear, right - r - clear), random.uniform(v0 + r + clear, v1 - r - clear), r};
            // Direction and splitting are drawn separately for each disc and enter neither the
            // expected area nor the expected visibility, so a result that depended on them would
            // show up as a mismatch.
            loops.circle(d.u, d.v, d.r, random.chance(0.5), random.chance(0.5));
            discs.push_back(d);
            area -= std::numbers::pi * r * r;
        }
        const int trimmed = loops.create(plane);
        ASSERT_GE(trimmed, 40000) << lastError();
        double measured = 0.0;
        int count = 0;
        // The area allowance used below is 1e-7 × √5 × 20, about 4.5e-6, where √5 is the diagonal
        // of the 2 × 1 domain. Following a boundary to within some distance changes the area by
        // about that distance times the boundary's length, which is here at most 6 for the
        // rectangle and 2.9 for each disc, well under 20.
        ASSERT_EQ(get_trimmed_surface_info(trimmed, &measured, &count, nullptr, nullptr, nullptr), 0);
        // A circle given as two halves still counts as one loop: the outer loop plus one per disc.
        EXPECT_EQ(count, holes + 1);
        // The kernel follows the loops to 1e-7 of the domain's diagonal.
        EXPECT_NEAR(measured, area, 1e-7 * std::sqrt(5.0) * 20.0);
        // Points are drawn over the whole base, not just the rectangle, so the strip outside the
        // outer loop is tested too.
        for (int k = 0; k < 200; ++k) {
            const double u = random.uniform(0.0, 2.0), v = random.uniform(0.0, 1.0);
            // Distances go to the endless lines through the sides, so a few points that are far
            // from the actual boundary are skipped as well. That costs samples but never judges a
            // doubtful one.
            double margin = std::min({std::abs(u - u0), std::abs(u - u1), std::abs(v - v0), std::abs(v - v1)});
            bool inside = u > u0 && u < u1 && v > v0 && v < v1;
            for (const Disc& d : discs) {
                // Signed distance to the circle, negative inside the hole.
                const double off = std::hypot(u - d.u, v - d.v) - d.r;
                margin = std::min(margin, std::abs(off));
                inside = inside && off > 0.0;
            }
            // The loops are followed to about 2.2e-7, so nearer than 1e-6 to a boundary either
            // answer could be right.
            if (margin < 1e-6)
                continue;
            // Starts at a value that is neither answer, so an output left unwritten fails the
            // comparison.
            int visible = -1;
            ASSERT_EQ(is_point_visible_in_trimmed_surface(trimmed, u, v, &visible), 0);
            EXPECT_EQ(visible, inside ? 1 : 0) << u << ", " << v;
        }
        delete_surface(trimmed);
    }
}

TEST_F(SplineTrimmedSurfaceTest, BadLoopsAreRefusedAndStoreNothing)
{
    // The rectangle is loop 0 and the circle loop 1; the indices changed further down rely on this
    // order.
    const auto holed = [](double cu, double cv, double r) {
        SplineLoops loops;
        loops.rectangle(0.1, 1.9, 0.1, 0.9);
        loops.circle(cu, cv, r, false, false);
        return loops;
    };
    const SplineLoops good = holed(1.0, 0.5, 0.2);
    const auto changed = [&](auto change) {
        SplineLoops loops = good;
        change(loops);
        return loops;
    };
    const SplineLoops noCurves = changed([](SplineLoops& l) { l.curveCounts[1] = 0; });
    // Each segment has four knots, so index 5 is the second knot of the second segment, whose
    // knots become 0, -3, 1, 1.
    const SplineLoops badKnots = changed([](SplineLoops& l) { l.knots[5] = -3.0; });
    // Index 3 is the v of the first segment's end point.
    const SplineLoops notFinite = changed([](SplineLoops& l) { l.uv[3] = std::nan(""); });
    // With radius 0.7 about v = 0.5 the circle spans v from -0.2 to 1.2, outside the base's own
    // [0, 1].
    const SplineLoops beyond = holed(1.0, 0.5, 0.7);
    // Three sides only: the loop stops at (0.1, 0.9) and never returns to (0.1, 0.1).
    SplineLoops open;
    open.beginLoop();
    open.segment({0.1, 0.1}, {0.9, 0.1});
    open.segment({0.9, 0.1}, {0.9, 0.9});
    open.segment({0.9, 0.9}, {0.1, 0.9});
    // Every segment starts where the last one ended and the loop closes, so the crossing of its
    // two diagonals at (0.5, 0.5) is its only fault.
    SplineLoops bowTie;
    bowTie.beginLoop();
    bowTie.segment({0.1, 0.1}, {0.9, 0.9});
    bowTie.segment({0.9, 0.9}, {0.9, 0.1});
    bowTie.segment({0.9, 0.1}, {0.1, 0.9});
    bowTie.segment({0.1, 0.9}, {0.1, 0.1});
    // The circle reaches u = 1.95, past the rectangle's side at 1.9 but still within the domain's
    // 2, hence -4 here and not the -2 of the hole beyond the domain.
    const SplineLoops crossing = holed(1.75, 0.5, 0.2);
    const int one = 1;
    tolvane_test::expectAllRejected({
        {"unknown base", [&] { return good.create(12345); }, -1},
        {"no loops",
         [&] {
             return create_spline_trimmed_surface(plane, 0, good.curveCounts.data(), good.degrees.data(),
                                                  good.knotCounts.data(), good.knots.data(), good.pointCounts.data(),
                                                  good.uv.data(), good.weights.data(), nullptr);
         },
         -2},
        {"null knots",
         [&] {
             return create_spline_trimmed_surface(plane, 1, &one, good.degrees.data(), good.knotCounts.data(), nullptr,
                                                  good.pointCounts.data(), good.uv.data(), nullptr, nullptr);
         },
         -2},
        {"loop without curves", [&] { return noCurves.create(plane); }, -2},
        {"knots that fall", [&] { return badKnots.create(plane); }, -2},
        {"point not finite", [&] { return notFinite.create(plane); }, -2},
        {"hole beyond the domain", [&] { return beyond.create(plane); }, -2},
        {"loop that does not close", [&] { return open.create(plane); }, -4},
        {"self-crossing loop", [&] { return bowTie.create(plane); }, -4},
        {"hole across the outer loop", [&] { return crossing.create(plane); }, -4},
    });
    // The unchanged loops are accepted, so the refusals of the altered copies come from the
    // alterations.
    EXPECT_GE(good.create(plane), 40000) << lastError();
}

} // namespace
