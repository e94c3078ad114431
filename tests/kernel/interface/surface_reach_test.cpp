// Editing that answers ordinary requests: extensions of ordinary nets across every side reach
// the asked distance along the surface's own cross direction, and simplifications within a
// generous tolerance are found and measured, over generated nets.

#include "registry_fixture.h"
#include "support/hard_surfaces.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace tolvane_test {
namespace {

using namespace tolvane::test_support;

// A wavy net of nu × nv points over [u0, u1] × [v0, v1], uniform clamped knots.
TestNet wavyNet(HardInputRandom& random, int nu, int nv, int p, int q, double amplitude, double waves,
                const std::array<double, 2>& u, const std::array<double, 2>& v)
{
    TestNet net;
    net.uDegree = p;
    net.vDegree = q;
    // Gives count + degree + 1 knots and needs count > degree, or the division has no spans to
    // share out. For 7 points of degree 3 on [2, 5]: four times 2, then 2.75, 3.5, 4.25, then four
    // times 5, which makes 11.
    const auto knots = [](int count, int degree, double a, double b) {
        std::vector<double> k(static_cast<std::size_t>(degree + 1), a);
        for (int i = 1; i < count - degree; ++i)
            k.push_back(a + (b - a) * i / (count - degree));
        k.insert(k.end(), static_cast<std::size_t>(degree + 1), b);
        return k;
    };
    // The draws are separate statements, so their order is fixed. Moving or adding one changes
    // this net and everything drawn after it from the same generator.
    const double c1 = random.uniform(1.0, 2.0);
    const double c2 = random.uniform(1.0, 2.0);
    net.uKnots = knots(nu, p, u[0], u[1]);
    net.vKnots = knots(nv, q, v[0], v[1]);
    const double phase = random.uniform(0, 6.28);
    for (int i = 0; i < nu; ++i) {
        net.points.emplace_back();
        net.weights.emplace_back(static_cast<std::size_t>(nv), 1.0);
        for (int j = 0; j < nv; ++j) {
            // Dividing by nu - 1 and nv - 1 puts the first and last points on the borders and
            // needs at least two points each way.
            const double x = static_cast<double>(i) / (nu - 1);
            const double y = static_cast<double>(j) / (nv - 1);
            // A long wave across the net and a ripple from control point to control point.
            const double z = std::sin(2 * 3.14159265358979 * waves * x + phase) * (1 + 0.3 * y) +
                             0.5 * std::sin(c1 * i) * std::cos(c2 * j);
            // The net covers a 3 by 2 rectangle whatever the knot ranges are, so parameter speed
            // and length differ. The height stays within 1.3 + 0.5 = 1.8 amplitudes.
            net.points.back().push_back({3.0 * x, 2.0 * y, amplitude * z});
        }
    }
    return net;
}

// Length of the iso line at the other parameter fixed, from a to b, as a fine polyline.
double isoLength(int handle, bool alongU, double fixed, double a, double b)
{
    double length = 0.0;
    HostPoint3D previous = alongU ? evaluate_surface_at_parameter(handle, a, fixed)
                                  : evaluate_surface_at_parameter(handle, fixed, a);
    // Chords are never longer than the curve they span, so the sum errs on the short side. The
    // error falls with the square of the step, and 2000 steps keep it far below the 1e-4 relative
    // tolerance used by the caller.
    constexpr int kSteps = 2000;
    for (int k = 1; k <= kSteps; ++k) {
        const double t = a + (b - a) * k / kSteps;
        const HostPoint3D p = alongU ? evaluate_surface_at_parameter(handle, t, fixed)
                                     : evaluate_surface_at_parameter(handle, fixed, t);
        length += std::hypot(p.x - previous.x, p.y - previous.y, p.z - previous.z);
        previous = p;
    }
    return length;
}

class SurfaceReach : public RegistryTest {};

TEST_F(SurfaceReach, ExtensionsReachTheAskedDistanceAcrossEverySide)
{
    HardSurfaces draws(7711);
    for (int k = 0; k < 12; ++k) {
        // Every other case a 7 × 6 bicubic × biquadratic on [2, 5] × [-1, 1]; the rest drawn.
        const bool ordinary = k % 2 == 0;
        const int p = ordinary ? 3 : draws.random().integer(2, 3);
        const int q = ordinary ? 2 : draws.random().integer(2, 3);
        // At least p + 2 points leave one or more inner knots, so a drawn net is never a single
        // polynomial piece.
        const int nu = ordinary ? 7 : draws.random().integer(p + 2, 8);
        const int nv = ordinary ? 6 : draws.random().integer(q + 2, 8);
        const auto u = ordinary ? std::array<double, 2>{2.0, 5.0} : draws.random().domain();
        const auto v = ordinary ? std::array<double, 2>{-1.0, 1.0} : draws.random().domain();
        const double waves = draws.random().uniform(0.5, 1.5);
        const double amplitude = draws.random().uniform(0.05, 0.4);
        const TestNet net = wavyNet(draws.random(), nu, nv, p, q, amplitude, waves, u, v);
        const HardSurface s = draws.storeNet(net, "wavy net");
        ASSERT_GT(s.handle, 0) << s.description << ": " << lastError();
        const double distance = draws.random().uniform(0.2, 0.8);
        for (int side = 0; side < 4; ++side) {
            for (int type = 0; type < 3; ++type) {
                double distances[4] = {};
                // One side is extended at a time. The four slots are u start, u end, v start and v
                // end, the same order that edge and end follow below.
                distances[side] = distance;
                const int extended =
                    extend_surface(s.handle, distances[0], distances[1], distances[2], distances[3], type);
                ASSERT_GT(extended, 0) << s.description << " side " << side << " type " << type << ": " << lastError();
                double u0, u1, v0, v1;
                ASSERT_EQ(get_surface_parameter_domain(extended, &u0, &u1, &v0, &v1), 0);
                const bool alongU = side < 2;
                // The old border comes from the original knots and the new one from the extended
                // domain, so the stretch between them is only the added strip.
                const double edge = side == 0   ? net.uKnots.front()
                                    : side == 1 ? net.uKnots.back()
                                    : side == 2 ? net.vKnots.front()
                                                : net.vKnots.back();
                const double end = side == 0 ? u0 : side == 1 ? u1 : side == 2 ? v0 : v1;
                for (const double s01 : {0.0, 0.37, 1.0}) {
                    // The cross parameter runs over the direction that was not extended: both
                    // borders and one uneven place between them.
                    const double fixed = alongU ? v0 + s01 * (v1 - v0) : u0 + s01 * (u1 - u0);
                    // On the start sides the new end lies below the old edge, so min and max put
                    // the limits in rising order. The tolerance is relative: for a distance of 0.5
                    // the length may be off by 0.00005.
                    EXPECT_NEAR(isoLength(extended, alongU, fixed, std::min(edge, end), std::max(edge, end)),
                                distance, 1e-4 * distance)
                        << s.description << " side " << side << " type " << type << " at " << s01;
                }
            }
        }
        // Each case leaves twelve extensions and their source behind. They are dropped here, so
        // s.handle must not be used after this line.
        resetRegistries();
    }
}

// The largest distance between the two surfaces at equal parameters on a dense grid.
double sampledDeviation(int first, int second)
{
    double u0, u1, v0, v1;
    // The first surface's domain serves both, so the comparison holds only if the second keeps the
    // same parameter ranges.
    get_surface_parameter_domain(first, &u0, &u1, &v0, &v1);
    double worst = 0.0;
    for (int i = 0; i <= 120; ++i)
        for (int j = 0; j <= 40; ++j) {
            const double u = u0 + (u1 - u0) * i / 120.0;
            const double v = v0 + (v1 - v0) * j / 40.0;
            const HostPoint3D a = evaluate_surface_at_parameter(first, u, v);
            const HostPoint3D b = evaluate_surface_at_parameter(second, u, v);
            // A sampled maximum can only fall short of the true one. The 121 values in u against
            // 41 in v suit nets with many more control points in u.
            worst = std::max(worst, std::hypot(a.x - b.x, a.y - b.y, a.z - b.z));
        }
    return worst;
}

TEST_F(SurfaceReach, SimplificationWithinAGenerousToleranceIsFound)
{
    HardSurfaces draws(7712);
    for (const int nu : {30, 40, 60}) {
        for (int k = 0; k < 2; ++k) {
            const auto v = draws.random().domain();
            const auto u = draws.random().domain();
            const double waves = draws.random().uniform(2.0, 4.0);
            // At 0.15 the ripple between control points reaches 0.5 · 0.15 = 0.075, more than the
            // widest tolerance below; at 0.05 it reaches 0.025, less than the tightest.
            const double amplitude = draws.random().uniform(0.05, 0.15);
            const TestNet net = wavyNet(draws.random(), nu, 6, 3, 3, amplitude, waves, u, v);
            const HardSurface s = draws.storeNet(net, "rippled net");
            ASSERT_GT(s.handle, 0) << lastError();
            for (const double tolerance : {0.05, 0.033, 0.027}) {
                // Each tolerance starts again from the original surface and not from the previous
                // result, so deviations do not add up.
                const int simplified = simplify_surface(s.handle, 1, tolerance, 0.0, 50, 0, 3, 3);
                ASSERT_GT(simplified, 0) << s.description << " at " << tolerance << ": " << lastError();
                EXPECT_LE(sampledDeviation(s.handle, simplified), tolerance) << s.description;
                // Strictly fewer points are required, since an unchanged copy would meet any
                // tolerance.
                EXPECT_LT(get_surface_u_control_points_count(simplified), nu) << s.description;
            }
            // Nothing coarser holds a millionth of the ripple: refused, naming what was reached.
            EXPECT_LT(simplify_surface(s.handle, 1, 1e-9, 0.0, 50, 0, 3, 3), 0);
            // The text belongs to the refusal just above, so no other interface call may come
            // between them.
            EXPECT_NE(lastError().find("deviates by"), std::string::npos) << lastError();
            resetRegistries();
        }
    }
}

} // namespace
} // namespace tolvane_test
