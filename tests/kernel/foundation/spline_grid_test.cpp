// The grid evaluation and the remembered span search against the single-point spline core, and
// both against one plain double sum: a table of surfaces (non-uniform knots, interior multiplicity
// up to the degree, weights six orders of magnitude apart, degrees 1 to 7, a single span in one
// direction, domains away from [0, 1]) sampled on grids that hit every knot, both domain ends and
// points beyond them.

#include "foundation/spline_core.h"
#include "support/hard_surfaces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numeric>
#include <random>
#include <string>
#include <tuple>
#include <vector>

using namespace orn::foundation;
using namespace orn::foundation::spline;

namespace {

struct GridCase {
    std::string name;
    int p = 0;
    int q = 0;
    std::vector<double> U;
    std::vector<double> V;
    std::vector<Point3D> points;
    std::vector<double> weights;

    int uCount() const { return static_cast<int>(U.size()) - p - 1; }
    int vCount() const { return static_cast<int>(V.size()) - q - 1; }
    SurfaceView view() const
    {
        SurfaceView s;
        s.uDegree = p;
        s.vDegree = q;
        s.uKnots = U;
        s.vKnots = V;
        s.uCount = uCount();
        s.vCount = vCount();
        s.points = points;
        s.weights = weights;
        return s;
    }
};

// Knots from `first` to `last`: p + 1 at each end and the interior values in between.
std::vector<double> clamped(int p, double first, double last, const std::vector<double>& interior)
{
    std::vector<double> U(static_cast<std::size_t>(p + 1), first);
    U.insert(U.end(), interior.begin(), interior.end());
    U.insert(U.end(), static_cast<std::size_t>(p + 1), last);
    return U;
}

// A curved net, and weights 10^e with e spread over [-spread, spread] (none when spread is 0).
GridCase makeCase(std::string name, int p, std::vector<double> U, int q, std::vector<double> V, double spread)
{
    GridCase c{std::move(name), p, q, std::move(U), std::move(V), {}, {}};
    std::mt19937 random(static_cast<unsigned>(7 * p + q));
    std::uniform_real_distribution<double> exponent(-spread, spread);
    for (int i = 0; i < c.uCount(); ++i) {
        for (int j = 0; j < c.vCount(); ++j) {
            c.points.emplace_back(3.0 * i + 0.4 * std::sin(j), 2.0 * j + 0.3 * std::cos(i),
                                  std::sin(0.7 * i) * std::cos(0.5 * j) + 0.05 * i * j - 4.0);
            if (spread > 0.0) {
                c.weights.push_back(std::pow(10.0, exponent(random)));
            }
        }
    }
    return c;
}

std::vector<GridCase> gridCases()
{
    std::vector<double> uniform20;
    for (int k = 1; k < 17; ++k) {
        uniform20.push_back(k / 17.0);
    }
    std::vector<double> tenSpans;
    for (int k = 1; k < 10; ++k) {
        tenSpans.push_back(k);
    }
    return {
        makeCase("Bicubic20x20", 3, clamped(3, 0, 1, uniform20), 3, clamped(3, 0, 1, uniform20), 0.0),
        makeCase("RationalBicubic20x20", 3, clamped(3, 0, 1, uniform20), 3, clamped(3, 0, 1, uniform20), 0.5),
        makeCase("NonUniformWithDoubleKnots", 3, clamped(3, -1, 2.5, {0.2, 0.7, 0.7, 1.5}), 2,
                 clamped(2, 0, 4, {0.8, 2.4, 2.4}), 0.0),
        makeCase("WildWeights", 3, clamped(3, -1, 2.5, {0.2, 0.7, 0.7, 1.5}), 2, clamped(2, 0, 4, {0.8, 2.4, 2.4}),
                 3.0),
        makeCase("KnotsOfFullMultiplicity", 2, clamped(2, 0, 2, {1, 1}), 3, clamped(3, 5, 6, {5.5, 5.5, 5.5}), 1.0),
        makeCase("Bilinear", 1, clamped(1, 2, 5, {3, 4.5}), 1, clamped(1, -3, -1, {-2.5, -2, -1.2}), 0.0),
        makeCase("Degree7By5", 7, clamped(7, 0, 1, {0.3, 0.45}), 5, clamped(5, -2, 2, {-1, 0, 0, 1.5}), 1.0),
        makeCase("OneSpanByTenSpans", 3, clamped(3, 0, 1, {}), 2, clamped(2, 0, 10, tenSpans), 0.0),
        makeCase("RationalOneSpanByTenSpans", 4, clamped(4, -0.5, 0.5, {}), 2, clamped(2, 0, 10, tenSpans), 2.0),
    };
}

// Both domain ends, every knot, the middles between knots, a few values beyond the domain and
// a few random ones, in the order given (runs up, then jumps about).
std::vector<double> gridParameters(const std::vector<double>& U, int p)
{
    const double first = U[p];
    const double last = U[U.size() - p - 1];
    std::vector<double> ts = {first - 0.3, first};
    for (std::size_t k = 0; k + 1 < U.size(); ++k) {
        ts.push_back(U[k]);
        ts.push_back(0.5 * (U[k] + U[k + 1]));
    }
    ts.insert(ts.end(), {last, last + 1.0, last - 1e-13});
    std::mt19937 random(3);
    std::uniform_real_distribution<double> inside(first, last);
    for (int k = 0; k < 6; ++k) {
        ts.push_back(inside(random));
    }
    return ts;
}

double netScale(const GridCase& c)
{
    double scale = 0.0;
    for (const Point3D& point : c.points) {
        scale = std::max(scale, point.asVector().norm());
    }
    return scale;
}

bool inside(const std::vector<double>& U, int p, double t) { return t >= U[p] && t <= U[U.size() - p - 1]; }

// The point as one plain double sum over the span, Σ N_a N_b w_ab P_ab / Σ N_a N_b w_ab.
Eigen::Vector3d reference(const GridCase& c, double u, double v)
{
    const int su = findSpan(c.p, u, c.U);
    const int sv = findSpan(c.q, v, c.V);
    std::vector<double> Nu(c.p + 1);
    std::vector<double> Nv(c.q + 1);
    basisFunctions(su, u, c.p, c.U, Nu.data());
    basisFunctions(sv, v, c.q, c.V, Nv.data());
    Eigen::Vector3d sum = Eigen::Vector3d::Zero();
    double weightSum = 0.0;
    for (int a = 0; a <= c.p; ++a) {
        for (int b = 0; b <= c.q; ++b) {
            const int index = (su - c.p + a) * c.vCount() + sv - c.q + b;
            const double w = Nu[a] * Nv[b] * (c.weights.empty() ? 1.0 : c.weights[index]);
            sum += w * c.points[index].asVector();
            weightSum += w;
        }
    }
    return sum / weightSum;
}

TEST(SplineGrid, SamplesAreTheSinglePointEvaluationsToTheLastBit)
{
    for (const GridCase& c : gridCases()) {
        SCOPED_TRACE(c.name);
        const SurfaceView s = c.view();
        const std::vector<double> us = gridParameters(c.U, c.p);
        const std::vector<double> vs = gridParameters(c.V, c.q);
        const double scale = netScale(c);
        int rows = 0;
        for (bool withDerivatives : {false, true}) {
            surfaceGrid(s, us, vs, withDerivatives,
                        [&](std::size_t i, std::span<const Point3D> points, std::span<const Vector3D> du,
                            std::span<const Vector3D> dv) {
                            ++rows;
                            ASSERT_EQ(points.size(), vs.size());
                            ASSERT_EQ(du.size(), withDerivatives ? vs.size() : 0);
                            const double u = us[i];
                            for (std::size_t j = 0; j < vs.size(); ++j) {
                                const double v = vs[j];
                                // The same sums in the same order: the same bits.
                                const Eigen::Vector3d point = surfacePoint(s, u, v);
                                ASSERT_EQ(points[j].asVector(), point) << "u " << u << " v " << v;
                                if (inside(c.U, c.p, u) && inside(c.V, c.q, v)) {
                                    ASSERT_LE((point - reference(c, u, v)).norm(), 1e-12 * scale);
                                }
                                if (!withDerivatives) {
                                    continue;
                                }
                                SurfaceDerivatives d;
                                surfaceDerivatives(s, u, v, 1, d);
                                ASSERT_EQ(points[j].asVector(), d.d[0][0]);
                                ASSERT_EQ(du[j].asVector(), d.d[1][0]) << "u " << u << " v " << v;
                                ASSERT_EQ(dv[j].asVector(), d.d[0][1]) << "u " << u << " v " << v;
                            }
                        });
        }
        EXPECT_EQ(rows, 2 * static_cast<int>(us.size()));
    }
}

// A view that carries the reciprocals of its knot differences, or a rational net's homogeneous
// points, or both, evaluates points, derivatives and grids to the same bits as one that forms them
// per call (and so as the grid above), and so does each of them checked once; a table that does not
// fit the knots, or homogeneous points that do not fit the net, are refused as malformed data, by
// the check too, which leaves them unmarked.
TEST(SplineGrid, ViewsWithTheirKnotReciprocalsOrHomogeneousPointsEvaluateToTheSameBits)
{
    for (const GridCase& c : gridCases()) {
        SCOPED_TRACE(c.name);
        const std::array<std::vector<double>, 2> tables = {knotReciprocals(c.p, c.U), knotReciprocals(c.q, c.V)};
        std::vector<HPoint> homogeneous;
        for (std::size_t k = 0; k < c.weights.size(); ++k) {
            const double w = c.weights[k];
            homogeneous.emplace_back(c.points[k].x() * w, c.points[k].y() * w, c.points[k].z() * w, w);
        }
        const SurfaceView plain = c.view();
        struct Variant {
            const char* name;
            SurfaceView view;
        };
        std::vector<Variant> variants{{"reciprocals", plain}};
        variants.back().view.uReciprocals = tables[0];
        variants.back().view.vReciprocals = tables[1];
        if (!homogeneous.empty()) {
            variants.push_back({"homogeneous points", plain});
            variants.back().view.weightedPoints = homogeneous;
            variants.push_back({"both", variants.front().view});
            variants.back().view.weightedPoints = homogeneous;
        }
        variants.push_back({"no tables", plain});
        for (std::size_t k = 0, unchecked = variants.size(); k < unchecked; ++k) {
            Variant checked{"checked", variants[k].view};
            ASSERT_TRUE(checkSurfaceView(checked.view)) << variants[k].name;
            ASSERT_TRUE(checked.view.checked);
            variants.push_back(checked);
        }
        const std::vector<double> us = gridParameters(c.U, c.p);
        const std::vector<double> vs = gridParameters(c.V, c.q);
        for (const Variant& variant : variants) {
            SCOPED_TRACE(variant.name);
            const SurfaceView& kept = variant.view;
            for (double u : us) {
                for (double v : vs) {
                    ASSERT_EQ(surfacePoint(kept, u, v), surfacePoint(plain, u, v)) << "u " << u << " v " << v;
                    for (int nd = 1; nd <= 2; ++nd) {
                        SurfaceDerivatives expected;
                        SurfaceDerivatives actual;
                        surfaceDerivatives(plain, u, v, nd, expected);
                        surfaceDerivatives(kept, u, v, nd, actual);
                        for (int k = 0; k <= nd; ++k) {
                            for (int l = 0; k + l <= nd; ++l) {
                                ASSERT_EQ(actual.d[k][l], expected.d[k][l])
                                    << "u " << u << " v " << v << " d" << k << l;
                            }
                        }
                    }
                }
            }
            surfaceGrid(kept, us, vs, true,
                        [&](std::size_t i, std::span<const Point3D> points, std::span<const Vector3D> du,
                            std::span<const Vector3D> dv) {
                            for (std::size_t j = 0; j < vs.size(); ++j) {
                                SurfaceDerivatives d;
                                surfaceDerivatives(plain, us[i], vs[j], 1, d);
                                ASSERT_EQ(points[j].asVector(), d.d[0][0]) << "u " << us[i] << " v " << vs[j];
                                ASSERT_EQ(du[j].asVector(), d.d[1][0]) << "u " << us[i] << " v " << vs[j];
                                ASSERT_EQ(dv[j].asVector(), d.d[0][1]) << "u " << us[i] << " v " << vs[j];
                            }
                        });
        }
        SurfaceView misfit = variants.front().view;
        misfit.vReciprocals = misfit.vReciprocals.first(misfit.vReciprocals.size() - 1);
        EXPECT_FALSE(checkSurfaceView(misfit));
        EXPECT_TRUE(std::isnan(surfacePoint(misfit, c.U[c.p], c.V[c.q]).x()));
        if (!homogeneous.empty()) {
            SurfaceView shortNet = plain;
            shortNet.weightedPoints = std::span<const HPoint>(homogeneous).first(homogeneous.size() - 1);
            EXPECT_FALSE(checkSurfaceView(shortNet));
            EXPECT_TRUE(std::isnan(surfacePoint(shortNet, c.U[c.p], c.V[c.q]).x()));
        }
    }
}

TEST(SplineGrid, AnEmptyDirectionGivesNoSamplesAndABrokenViewGivesNotANumber)
{
    const GridCase c = gridCases().front();
    int rows = 0;
    surfaceGrid(c.view(), {}, std::vector<double>{0.5}, true,
                [&](std::size_t, std::span<const Point3D>, std::span<const Vector3D>, std::span<const Vector3D>) {
                    ++rows;
                });
    EXPECT_EQ(rows, 0);

    SurfaceView broken = c.view();
    broken.uCount += 1; // the knots no longer fit the net
    EXPECT_FALSE(checkSurfaceView(broken));
    surfaceGrid(broken, std::vector<double>{0.5, 0.7}, std::vector<double>{0.2}, true,
                [&](std::size_t, std::span<const Point3D> points, std::span<const Vector3D> du,
                    std::span<const Vector3D>) {
                    ++rows;
                    EXPECT_TRUE(std::isnan(points[0].x()));
                    EXPECT_TRUE(std::isnan(du[0].z()));
                });
    EXPECT_EQ(rows, 2);
}

TEST(SplineGrid, TheSpanSearchFromAGuessFindsWhatTheBinarySearchFinds)
{
    for (const GridCase& c : gridCases()) {
        SCOPED_TRACE(c.name);
        const int n = c.uCount();
        std::vector<double> ts = gridParameters(c.U, c.p);
        ts.push_back(c.U[n] - 1e-13); // within a knot's width of the domain end
        for (double t : ts) {
            const int expected = findSpan(c.p, t, c.U);
            for (int guess = c.p - 2; guess <= n + 1; ++guess) {
                ASSERT_EQ(findSpanFrom(guess, c.p, t, c.U), expected) << "t " << t << " guess " << guess;
            }
        }
    }
}

// The span by its definition, one knot at a time: the last non-empty span at or past the domain
// end (a knot's width before it included), the first non-empty span at or before its start, else
// the last span of the domain whose first knot is at or below t.
int scannedSpan(int p, double t, const std::vector<double>& U)
{
    const int n = static_cast<int>(U.size()) - p - 1;
    if (t >= U[n] || std::abs(t - U[n]) < kKnotEpsilon) {
        int span = n - 1;
        while (span > p && U[span] == U[n]) {
            --span;
        }
        return span;
    }
    int span = p;
    for (int s = p; s < n; ++s) {
        if (U[s] <= std::max(t, U[p])) {
            span = s;
        }
    }
    return span;
}

// The knots of a drawn net with its ends spread out at its first and last spans' lengths (or one),
// interior knots and their multiplicities kept: an unclamped vector of the same count.
std::vector<double> unclampedKnots(const std::vector<double>& U, int p)
{
    std::vector<double> spread = U;
    const std::size_t last = U.size() - 1;
    const double first = U[p + 1] - U[p] > 0.0 ? U[p + 1] - U[p] : 1.0;
    const double end = U[last - p] - U[last - p - 1] > 0.0 ? U[last - p] - U[last - p - 1] : 1.0;
    for (int k = 0; k < p; ++k) {
        spread[k] = U[p] - (p - k) * first;
        spread[last - k] = U[last - p] + (p - k) * end;
    }
    return spread;
}

// Every knot, the doubles either side of it, the domain ends and past them, and random values.
std::vector<double> probeParameters(const std::vector<double>& U, int p, tolvane::test_support::HardInputRandom& random)
{
    const double first = U[p];
    const double last = U[U.size() - p - 1];
    std::vector<double> ts = {first - 1.0, last + 1.0};
    for (double knot : U) {
        ts.insert(ts.end(), {knot, std::nextafter(knot, -INFINITY), std::nextafter(knot, INFINITY)});
    }
    for (int k = 0; k < 40; ++k) {
        ts.push_back(random.uniform(first, last));
    }
    return ts;
}

// The generated net as a case, with its knot vectors' ends spread out when unclamped.
GridCase generatedCase(const tolvane::test_support::TestNet& net, bool rational, bool unclamped)
{
    GridCase c{"generated", net.uDegree, net.vDegree, net.uKnots, net.vKnots, {}, {}};
    if (unclamped) {
        c.U = unclampedKnots(c.U, c.p);
        c.V = unclampedKnots(c.V, c.q);
    }
    for (std::size_t i = 0; i < net.points.size(); ++i) {
        for (std::size_t j = 0; j < net.points[i].size(); ++j) {
            c.points.emplace_back(net.points[i][j][0], net.points[i][j][1], net.points[i][j][2]);
            if (rational) {
                c.weights.push_back(net.weights[i][j]);
            }
        }
    }
    return c;
}

// Generated nets, polynomial and rational, of degrees 1 to 4, with interior knots of every
// multiplicity, clamped as drawn and with their ends spread out: each span the search finds is the
// one the definition names, from a remembered span or none, and each grid sample is the point and
// first derivatives evaluated alone to the last bit, in any order of evaluation.
TEST(SplineGrid, GeneratedNetsFindTheSpansTheirDefinitionNamesAndSampleToTheSinglePointBits)
{
    tolvane::test_support::HardSurfaces surfaces(1111);
    std::mt19937 shuffle(5);
    for (int draw = 0; draw < 24; ++draw) {
        const tolvane::test_support::TestNet net = surfaces.net(draw % 2 == 1);
        for (bool unclamped : {false, true}) {
            SCOPED_TRACE("draw " + std::to_string(draw) + (unclamped ? " unclamped" : " clamped"));
            const GridCase c = generatedCase(net, draw % 2 == 1, unclamped);
            std::vector<double> us = probeParameters(c.U, c.p, surfaces.random());
            std::vector<double> vs = probeParameters(c.V, c.q, surfaces.random());
            for (const auto& [p, ts, U] : {std::tuple{c.p, &us, &c.U}, std::tuple{c.q, &vs, &c.V}}) {
                for (double t : *ts) {
                    ASSERT_EQ(findSpan(p, t, *U), scannedSpan(p, t, *U)) << "t " << t;
                }
            }
            const SurfaceView s = c.view();
            std::vector<std::pair<std::size_t, std::size_t>> order;
            surfaceGrid(s, us, vs, true,
                        [&](std::size_t i, std::span<const Point3D> points, std::span<const Vector3D> du,
                            std::span<const Vector3D> dv) {
                            for (std::size_t j = 0; j < vs.size(); ++j) {
                                SurfaceDerivatives d;
                                surfaceDerivatives(s, us[i], vs[j], 1, d);
                                ASSERT_EQ(points[j].asVector(), surfacePoint(s, us[i], vs[j]));
                                ASSERT_EQ(points[j].asVector(), d.d[0][0]);
                                ASSERT_EQ(du[j].asVector(), d.d[1][0]);
                                ASSERT_EQ(dv[j].asVector(), d.d[0][1]);
                                order.emplace_back(i, j);
                            }
                        });
            std::shuffle(order.begin(), order.end(), shuffle);
            for (const auto& [i, j] : order) {
                Eigen::Vector3d grid;
                surfaceGrid(s, std::span(us).subspan(i, 1), std::span(vs).subspan(j, 1), false,
                            [&](std::size_t, std::span<const Point3D> points, auto, auto) {
                                grid = points[0].asVector();
                            });
                ASSERT_EQ(surfacePoint(s, us[i], vs[j]), grid) << "u " << us[i] << " v " << vs[j];
            }
        }
    }
}

// Knots spread evenly as makers write them, over odd domains and far from the origin: degrees 1
// to 5, one span to a thousand, the interior knots exactly even or each moved by up to a fifth of
// a span, clamped or with the ends running on at the span length.
std::vector<double> evenKnots(tolvane::test_support::HardInputRandom& random, int p, int spans)
{
    const auto [low, high] = random.domain();
    const double offset = random.chance(0.3) ? random.uniform(-1e6, 1e6) : 0.0;
    const double first = low + offset;
    const double last = high + offset;
    const double jitter = random.chance(0.5) ? 0.2 : 0.0;
    const bool clampedEnds = random.chance(0.5);
    std::vector<double> U;
    for (int k = -p; k <= spans + p; ++k) {
        const int held = clampedEnds ? std::clamp(k, 0, spans) : k;
        const double move = held > 0 && held < spans ? random.uniform(-jitter, jitter) : 0.0;
        U.push_back(first + (held + move) * (last - first) / spans);
    }
    return U;
}

// Every knot and the doubles either side of it, a knot's width and less before the domain end,
// values far beyond both ends, the infinities, NaN and random values in the domain.
std::vector<double> spanProbes(const std::vector<double>& U, int p, tolvane::test_support::HardInputRandom& random)
{
    const double first = U[p];
    const double last = U[U.size() - p - 1];
    std::vector<double> ts = {first - 1.0, last + 1.0, last - 1e-12, last - 5e-13, -1e300, 1e300, -INFINITY, INFINITY, NAN};
    for (double knot : U) {
        ts.insert(ts.end(), {knot, std::nextafter(knot, -INFINITY), std::nextafter(knot, INFINITY)});
    }
    for (int k = 0; k < 60; ++k) {
        ts.push_back(random.uniform(first, last));
    }
    return ts;
}

// The span the definition names (scannedSpan), from a share of the domain: for knots spread
// evenly (which the scale must take, moved knots too) and for the generated nets' knots wherever
// it takes them, at every knot, beside it and beyond the domain; refused for a doubled knot, a
// knot moved most of a span and spans narrower than a knot's width, where the domain end's rule
// names the last span for parameters in the one before. A view checked with such knots finds the
// points, derivatives and second-order jets of the same view unchecked, which searches, to the
// last bit at random parameters.
TEST(SplineGrid, KnotsSpreadEvenlyGiveTheSpanTheDefinitionNamesFromTheParametersShare)
{
    tolvane::test_support::HardInputRandom random(2718);
    const auto expectSpans = [&](int p, const std::vector<double>& U) {
        const EvenSpans even = evenSpans(p, U);
        if (even.scale == 0.0) {
            return false;
        }
        for (double t : spanProbes(U, p, random)) {
            EXPECT_EQ(findEvenSpan(even, p, t, U), scannedSpan(p, t, U)) << "t " << t;
        }
        return true;
    };
    for (int draw = 0; draw < 60; ++draw) {
        const int p = 1 + draw % 5;
        const int spans = draw % 12 == 0 ? 1000 : random.integer(1, 40);
        const std::vector<double> U = evenKnots(random, p, spans);
        SCOPED_TRACE("draw " + std::to_string(draw) + ": " + std::to_string(spans) + " spans from " +
                     std::to_string(U[p]) + " to " + std::to_string(U[U.size() - p - 1]));
        ASSERT_TRUE(expectSpans(p, U));
    }
    tolvane::test_support::HardSurfaces surfaces(3141);
    for (int draw = 0; draw < 24; ++draw) {
        const tolvane::test_support::TestNet net = surfaces.net(false, 5);
        SCOPED_TRACE("generated net " + std::to_string(draw));
        expectSpans(net.uDegree, net.uKnots);
        expectSpans(net.vDegree, unclampedKnots(net.vKnots, net.vDegree));
    }

    const std::vector<std::tuple<const char*, int, std::vector<double>>> refused = {
        {"doubled knot", 3, clamped(3, 0, 1, {0.25, 0.5, 0.5, 0.75})},
        {"knot moved most of a span", 3, clamped(3, 0, 1, {0.25, 0.69, 0.75})},
        {"spans narrower than a knot's width", 2, clamped(2, 0, 1.5e-12, {0.5e-12, 1e-12})},
    };
    EXPECT_GT(evenSpans(3, clamped(3, 0, 1, {0.25, 0.5, 0.75})).scale, 0.0);
    for (const auto& [name, p, U] : refused) {
        EXPECT_EQ(evenSpans(p, U).scale, 0.0) << name;
    }

    for (int draw = 0; draw < 8; ++draw) {
        const int p = 1 + draw % 4;
        const int q = 3;
        const std::vector<double> V = draw % 2 == 0 ? evenKnots(random, q, 17) : clamped(q, 0, 1, {0.1, 0.15, 0.7});
        const std::vector<double> U = evenKnots(random, p, random.integer(1, 30));
        const GridCase c = makeCase("even", p, U, q, V, draw % 3 == 0 ? 1.0 : 0.0);
        SCOPED_TRACE("surface " + std::to_string(draw));
        const SurfaceView searched = c.view();
        SurfaceView checked = c.view();
        ASSERT_TRUE(checkSurfaceView(checked));
        ASSERT_GT(checked.uEven.scale, 0.0);
        const std::vector<double> us = spanProbes(c.U, p, random);
        const std::vector<double> vs = spanProbes(c.V, q, random);
        for (int k = 0; k < 2000; ++k) {
            const double u = us[random.integer(0, static_cast<int>(us.size()) - 1)];
            const double v = vs[random.integer(0, static_cast<int>(vs.size()) - 1)];
            const Eigen::Vector3d expected = surfacePoint(searched, u, v);
            const Eigen::Vector3d actual = surfacePoint(checked, u, v);
            ASSERT_EQ(std::memcmp(actual.data(), expected.data(), sizeof actual), 0) << "u " << u << " v " << v;
            SurfaceDerivatives searchedDerivatives;
            SurfaceDerivatives checkedDerivatives;
            surfaceDerivatives(searched, u, v, 2, searchedDerivatives);
            surfaceDerivatives(checked, u, v, 2, checkedDerivatives);
            for (int k = 0; k <= 2; ++k) {
                for (int l = 0; k + l <= 2; ++l) {
                    ASSERT_EQ(std::memcmp(checkedDerivatives.d[k][l].data(), searchedDerivatives.d[k][l].data(),
                                          sizeof(Eigen::Vector3d)),
                              0)
                        << "u " << u << " v " << v << " d" << k << l;
                }
            }
            SurfaceSecondOrder searchedJet;
            SurfaceSecondOrder checkedJet;
            surfaceSecondOrder(searched, u, v, searchedJet);
            surfaceSecondOrder(checked, u, v, checkedJet);
            ASSERT_EQ(std::memcmp(&checkedJet, &searchedJet, sizeof checkedJet), 0) << "u " << u << " v " << v;
        }
    }
}

// The point with its first and second derivatives in one pass are those of the general
// derivatives to the last bit, for the table's surfaces (degrees 1 to 7, knots of full
// multiplicity, weights six orders of magnitude apart) and generated nets of degrees 1 to 5,
// polynomial and rational, clamped and with their ends spread out, with and without the
// reciprocals of their knot differences, at every knot, the doubles beside it, the domain ends and
// beyond them.
TEST(SplineGrid, SecondOrderInOnePassIsTheGeneralDerivativesToTheLastBit)
{
    std::vector<GridCase> cases = gridCases();
    tolvane::test_support::HardSurfaces surfaces(2222);
    for (int draw = 0; draw < 30; ++draw) {
        const bool rational = draw % 3 == 2;
        cases.push_back(generatedCase(surfaces.net(rational, 5), rational, draw % 2 == 1));
    }
    for (const GridCase& c : cases) {
        SCOPED_TRACE(c.name + " degrees " + std::to_string(c.p) + " × " + std::to_string(c.q) +
                     (c.weights.empty() ? "" : ", rational"));
        const std::array<std::vector<double>, 2> tables = {knotReciprocals(c.p, c.U), knotReciprocals(c.q, c.V)};
        SurfaceView withTables = c.view();
        withTables.uReciprocals = tables[0];
        withTables.vReciprocals = tables[1];
        const std::vector<double> us = probeParameters(c.U, c.p, surfaces.random());
        const std::vector<double> vs = probeParameters(c.V, c.q, surfaces.random());
        for (const SurfaceView& s : {c.view(), withTables}) {
            for (double u : us) {
                for (double v : vs) {
                    SurfaceDerivatives general;
                    surfaceDerivatives(s, u, v, 2, general);
                    SurfaceSecondOrder one;
                    surfaceSecondOrder(s, u, v, one);
                    const auto at = [&](const char* what) {
                        return std::string(what) + " at u " + std::to_string(u) + " v " + std::to_string(v);
                    };
                    ASSERT_EQ(one.point, general.d[0][0]) << at("point");
                    ASSERT_EQ(one.du, general.d[1][0]) << at("du");
                    ASSERT_EQ(one.dv, general.d[0][1]) << at("dv");
                    ASSERT_EQ(one.duu, general.d[2][0]) << at("duu");
                    ASSERT_EQ(one.duv, general.d[1][1]) << at("duv");
                    ASSERT_EQ(one.dvv, general.d[0][2]) << at("dvv");
                }
            }
        }
    }
}

} // namespace

// The basis read with the reciprocals of its knot differences from their table is the basis that
// forms them, to the last bit, and sums to one, for the table's knots (degrees 1 to 7, knots of
// full multiplicity) and generated ones of degrees 1 to 5, clamped and with their ends spread out,
// at every knot, the doubles beside it, the domain ends and beyond them.
TEST(SplineGrid, BasisWithItsKnotReciprocalsIsTheBasisToTheLastBit)
{
    std::vector<GridCase> cases = gridCases();
    tolvane::test_support::HardSurfaces surfaces(3131);
    for (int draw = 0; draw < 20; ++draw) {
        cases.push_back(generatedCase(surfaces.net(false, 5), false, draw % 2 == 1));
    }
    for (const GridCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [p, U] : {std::pair<int, const std::vector<double>&>{c.p, c.U}, {c.q, c.V}}) {
            const std::vector<double> table = knotReciprocals(p, U);
            for (double t : probeParameters(U, p, surfaces.random())) {
                const int span = findSpan(p, t, U);
                std::vector<double> formed(static_cast<std::size_t>(p) + 1);
                std::vector<double> read(static_cast<std::size_t>(p) + 1);
                basisFunctions(span, t, p, U, formed.data());
                basisFunctions(span, t, p, U, table, read.data());
                ASSERT_EQ(formed, read) << "degree " << p << " t " << t;
                if (t >= U[static_cast<std::size_t>(p)] && t <= U[U.size() - static_cast<std::size_t>(p) - 1]) {
                    ASSERT_NEAR(std::accumulate(read.begin(), read.end(), 0.0), 1.0, 1e-13) << "t " << t;
                }
            }
        }
    }
}
