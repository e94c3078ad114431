// Iso and boundary curves of offsets, which have no spline form of their own, over generated
// nets: flat plates whose iso lines zigzag or wave in their plane (an iso line that meets its
// chord at many samples) and curved bicubics (whose offset bends sharply at every knot). Each
// curve is judged against the exact offset computed here, base point plus distance times the
// unit normal of the net's own derivative nets, over every span of the base in the running
// direction.

#include "registry_fixture.h"
#include "support/hard_surfaces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace tolvane_test {
namespace {

using namespace tolvane::test_support;

// Below this, what an iso curve of an offset may miss the offset by where its aim of a
// hundred-millionth of the line cannot be reached.
constexpr double kModelTolerance = 1e-6;

std::vector<double> clampedUniform(int count, int degree, double a, double b)
{
    std::vector<double> knots(static_cast<std::size_t>(degree + 1), a);
    for (int k = 1; k < count - degree; ++k)
        knots.push_back(a + (b - a) * k / (count - degree));
    knots.insert(knots.end(), static_cast<std::size_t>(degree + 1), b);
    return knots;
}

// The derivative net in u (or v): degree one lower, the end knots dropped, differences of
// neighbouring points over their knot spans. Polynomial nets only.
TestNet derivativeNet(const TestNet& n, bool inU)
{
    TestNet d;
    const int p = inU ? n.uDegree : n.vDegree;
    const std::vector<double>& U = inU ? n.uKnots : n.vKnots;
    d.uDegree = inU ? n.uDegree - 1 : n.uDegree;
    d.vDegree = inU ? n.vDegree : n.vDegree - 1;
    d.uKnots = inU ? std::vector<double>(n.uKnots.begin() + 1, n.uKnots.end() - 1) : n.uKnots;
    d.vKnots = inU ? n.vKnots : std::vector<double>(n.vKnots.begin() + 1, n.vKnots.end() - 1);
    const int nu = static_cast<int>(n.points.size()) - (inU ? 1 : 0);
    const int nv = static_cast<int>(n.points.front().size()) - (inU ? 0 : 1);
    d.points.assign(nu, std::vector<Vec3>(nv));
    d.weights.assign(nu, std::vector<double>(nv, 1.0));
    for (int i = 0; i < nu; ++i)
        for (int j = 0; j < nv; ++j) {
            const int k = inU ? i : j;
            const double span = U[k + p + 1] - U[k + 1];
            const Vec3 step = sub(inU ? n.points[i + 1][j] : n.points[i][j + 1], n.points[i][j]);
            d.points[i][j] = span > 0 ? scale(step, p / span) : Vec3{0, 0, 0};
        }
    return d;
}

struct OffsetNet {
    std::string description;
    TestNet net;
    double distance = 0;
    double size = 0;
    double farthest = 0;
};

// A net in a random frame: a flat plate whose v lines zigzag (shape 0) or wave (shape 1) along
// the u direction in the plate's plane, or a bicubic with random heights over it (shape 2). Half
// the zigzags and waves cross their chord at every 64th of the line, where a check at fixed
// fractions would see a straight line.
OffsetNet offsetNet(HardInputRandom& random, int shape)
{
    const Vec3 e1 = random.unitVector();
    const Vec3 e2 = scale(cross(random.unitVector(), e1), 1.0);
    const Vec3 y = scale(e2, 1.0 / norm(e2));
    const Vec3 z = cross(e1, y);
    const double size = random.logUniform(0.1, 100.0);
    const Vec3 origin = vectorOfLength(random, random.logUniform(1.0, 1e4));
    OffsetNet o;
    TestNet& n = o.net;
    n.uDegree = n.vDegree = shape == 2 ? 3 : 1;
    const bool onTheChord = random.chance(0.5);
    const int waves = onTheChord ? 32 * random.integer(1, 2) : random.integer(3, 10);
    const int nu = shape == 2 ? random.integer(6, 10) : random.integer(2, 5);
    const int zigzagPoints = onTheChord ? 1 + 128 * random.integer(1, 2) : random.integer(9, 40);
    const int wavePoints = onTheChord ? 1 + 8 * waves : random.integer(60, 120);
    const int nv = shape == 0 ? zigzagPoints : shape == 1 ? wavePoints : random.integer(6, 10);
    const auto du = random.domain();
    const auto dv = random.domain();
    n.uKnots = clampedUniform(nu, n.uDegree, du[0], du[1]);
    n.vKnots = clampedUniform(nv, n.vDegree, dv[0], dv[1]);
    const double amplitude = random.uniform(0.05, 0.15);
    // Through the chord at every other point, or from side to side at each.
    const double zigzag[2][4] = {{1, -1, 1, -1}, {0, 1, 0, -1}};
    n.points.assign(nu, std::vector<Vec3>(nv));
    n.weights.assign(nu, std::vector<double>(nv, 1.0));
    for (int i = 0; i < nu; ++i)
        for (int j = 0; j < nv; ++j) {
            const double a = static_cast<double>(i) / (nu - 1);
            const double b = static_cast<double>(j) / (nv - 1);
            const double along = shape == 0   ? amplitude * zigzag[onTheChord ? 1 : 0][j % 4]
                                 : shape == 1 ? amplitude * std::sin(2 * M_PI * waves * b)
                                              : 0.0;
            const double height = shape == 2 ? random.uniform(-0.05, 0.05) : 0.0;
            n.points[i][j] = add(origin, scale(add(add(scale(e1, a + along), scale(y, b)), scale(z, height)), size));
        }
    o.distance = size * (shape == 2 ? 0.01 : 0.1) * (random.chance(0.5) ? 1 : -1);
    o.size = size * std::sqrt(2.0);
    o.farthest = norm(origin) + 2 * size;
    static const char* kShapes[] = {"zigzag plate", "waved plate", "curved bicubic"};
    o.description = std::string(kShapes[shape]) + " " + std::to_string(nu) + "x" + std::to_string(nv) + " of size " +
                    std::to_string(size) + " offset by " + std::to_string(o.distance);
    return o;
}

class IsoCurveProperties : public RegistryTest {};

// Every iso curve (at the ends, at 0.37 and at a random fraction, both ways) and every boundary
// curve of the offset is made, and keeps to the exact offset at the same fraction of the line
// over every span of the base: within a hundred-millionth of its size or the model tolerance.
TEST_F(IsoCurveProperties, OffsetIsoCurvesFollowTheOffsetOverEverySpan)
{
    for (const std::uint64_t seed : {9101u, 9102u, 9103u}) {
        HardSurfaces draws(seed);
        for (int shape = 0; shape < 3; ++shape)
            for (int k = 0; k < 4; ++k) {
                const OffsetNet o = offsetNet(draws.random(), shape);
                SCOPED_TRACE(o.description);
                const HardSurface base = draws.storeNet(o.net, o.description);
                ASSERT_GT(base.handle, 0) << lastError();
                const int offset = create_procedural_offset_surface(base.handle, o.distance);
                ASSERT_GT(offset, 0) << lastError();
                const TestNet su = derivativeNet(o.net, true);
                const TestNet sv = derivativeNet(o.net, false);
                const auto exact = [&](double u, double v) {
                    const Vec3 n = cross(su.evaluate(u, v), sv.evaluate(u, v));
                    return add(o.net.evaluate(u, v), scale(n, o.distance / norm(n)));
                };
                const double allowance = std::max({kModelTolerance, 2e-8 * o.size}) + 64e-16 * o.farthest;
                const auto expectFollows = [&](int curve, bool fixedU, double fraction) {
                    ASSERT_GT(curve, 0) << (fixedU ? "u" : "v") << " = " << fraction << ": " << lastError();
                    const std::vector<double>& U = fixedU ? o.net.uKnots : o.net.vKnots;
                    const std::vector<double>& running = fixedU ? o.net.vKnots : o.net.uKnots;
                    const double at = U.front() + fraction * (U.back() - U.front());
                    double t0 = 0, t1 = 0;
                    ASSERT_EQ(get_curve_parameter_range(curve, &t0, &t1), 1);
                    double worst = 0;
                    for (std::size_t s = 0; s + 1 < running.size(); ++s) {
                        if (!(running[s + 1] > running[s]))
                            continue;
                        for (int q = 0; q <= 24; ++q) {
                            const double t = running[s] + (running[s + 1] - running[s]) * q / 24.0;
                            const double sigma = (t - running.front()) / (running.back() - running.front());
                            Vec3 c;
                            ASSERT_EQ(evaluate_curve_position(curve, t0 + sigma * (t1 - t0), &c[0], &c[1], &c[2]), 0);
                            worst = std::max(worst, norm(sub(c, fixedU ? exact(at, t) : exact(t, at))));
                        }
                    }
                    EXPECT_LE(worst, allowance) << (fixedU ? "u" : "v") << " = " << fraction;
                };
                for (const double fraction : {0.0, 0.37, draws.random().uniform(0.0, 1.0), 1.0}) {
                    expectFollows(create_iso_curve_u(offset, fraction), true, fraction);
                    expectFollows(create_iso_curve_v(offset, fraction), false, fraction);
                }
                int edges[4] = {};
                const int made = extract_boundary_curves(offset, 0, edges, 4);
                EXPECT_EQ(made, 4) << lastError();
                const std::pair<bool, double> sides[4] = {{true, 0.0}, {true, 1.0}, {false, 0.0}, {false, 1.0}};
                for (int e = 0; made == 4 && e < 4; ++e)
                    expectFollows(edges[e], sides[e].first, sides[e].second);
                resetRegistries();
            }
    }
}

} // namespace
} // namespace tolvane_test
