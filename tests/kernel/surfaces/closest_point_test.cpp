// The closest-point engine against an exhaustive search: a dense sample grid over the domain finds
// the best sample, a shrinking pattern search around it (nothing but comparisons of distances)
// finds the foot to far below the judged 1e-7.

#include "surfaces/bspline_surface.h"
#include "surfaces/nurbs_surface.h"
#include "surfaces/surface_patch_tree.h"
#include "surfaces/surface_projection.h"
#include "surfaces/torus_surface.h"

#include "support/hard_surfaces.h"

#include <gtest/gtest.h>

#include <Eigen/SVD>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace orn::geometry {
namespace {

using Net = std::vector<std::vector<Point3D>>;

// A bicubic over the unit square whose height rises and falls three times along u, twice along v.
std::shared_ptr<BSplineSurface> wavyBicubic(int count)
{
    Net net(count, std::vector<Point3D>(count));
    for (int i = 0; i < count; ++i)
        for (int j = 0; j < count; ++j) {
            const double x = i / (count - 1.0);
            const double y = j / (count - 1.0);
            net[i][j] = Point3D(x, y, 0.12 * std::sin(3.0 * M_PI * x) * std::cos(2.0 * M_PI * y) + 0.05 * x * y);
        }
    return std::make_shared<BSplineSurface>(BSplineSurface::createClamped(net, 3, 3));
}

// The wavy sheet over a 40 × 30 bicubic net whose interior knots are single and double, on
// [1, 3] × [0, 4]: each piece of the index is cut from the few rows that act on it.
std::shared_ptr<BSplineSurface> wavyBicubicWithRepeatedKnots()
{
    const auto knotsOf = [](int count, double a, double b) {
        std::vector<double> knots(4, a);
        const int interior = count - 4;
        for (int k = 0; static_cast<int>(knots.size()) < interior + 4; ++k) {
            const int multiplicity = std::min(1 + k % 2, interior + 4 - static_cast<int>(knots.size()));
            knots.insert(knots.end(), multiplicity, a + (b - a) * (k + 1) / (interior + 1.0));
        }
        knots.resize(knots.size() + 4, b);
        return knots;
    };
    Net net(40, std::vector<Point3D>(30));
    for (int i = 0; i < 40; ++i)
        for (int j = 0; j < 30; ++j) {
            const double x = i / 39.0;
            const double y = j / 29.0;
            net[i][j] = Point3D(x, y, 0.12 * std::sin(5.0 * M_PI * x) * std::cos(3.0 * M_PI * y));
        }
    return std::make_shared<BSplineSurface>(net, knotsOf(40, 1.0, 3.0), knotsOf(30, 0.0, 4.0), 3, 3);
}

// A biquadratic bowl with uneven weights, over parameters that are not the unit square.
std::shared_ptr<NurbsSurface> rationalBowl()
{
    Net net(4, std::vector<Point3D>(5));
    std::vector<std::vector<double>> weights(4, std::vector<double>(5));
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 5; ++j) {
            const double x = i / 3.0 - 0.5;
            const double y = j / 4.0 - 0.5;
            net[i][j] = Point3D(x, y, 0.8 * (x * x + y * y) - 0.3 * x * y);
            weights[i][j] = 0.5 + 1.5 * std::abs(std::sin(1.7 * i + 2.3 * j));
        }
    return std::make_shared<NurbsSurface>(net, weights, std::vector<double>{2, 2, 2, 2.5, 3, 3, 3},
                                          std::vector<double>{-1, -1, -1, -0.4, 0.2, 1, 1, 1}, 2, 2);
}

struct Truth {
    double u = 0.0;
    double v = 0.0;
    double distance = 0.0;
};

// The exhaustive search. Periodic directions wrap; the others are held to the domain.
class BruteForce {
public:
    BruteForce(const Surface& surface, int samples) : surface_(surface), domain_(surface.getParameterDomain())
    {
        for (int i = 0; i < samples; ++i)
            for (int j = 0; j < samples; ++j) {
                const double u = domain_.uMin + domain_.uLength() * i / (samples - 1);
                const double v = domain_.vMin + domain_.vLength() * j / (samples - 1);
                grid_.push_back({u, v, surface.evaluate(u, v).asVector()});
            }
        step_ = std::max(domain_.uLength(), domain_.vLength()) / (samples - 1);
    }

    Truth nearest(const Point3D& point) const
    {
        const Eigen::Vector3d target = point.asVector();
        const Sample* best = &grid_.front();
        for (const Sample& s : grid_)
            if ((s.point - target).squaredNorm() < (best->point - target).squaredNorm())
                best = &s;
        double u = best->u;
        double v = best->v;
        double distance = distanceAt(point, u, v);
        for (double h = step_; h > 1e-13 * step_;) {
            double bestU = u;
            double bestV = v;
            for (int a = -1; a <= 1; ++a)
                for (int b = -1; b <= 1; ++b) {
                    const double cu = hold(u + a * h, domain_.uMin, domain_.uMax, surface_.isPeriodicU());
                    const double cv = hold(v + b * h, domain_.vMin, domain_.vMax, surface_.isPeriodicV());
                    const double d = distanceAt(point, cu, cv);
                    if (d < distance) {
                        distance = d;
                        bestU = cu;
                        bestV = cv;
                    }
                }
            if (bestU == u && bestV == v)
                h *= 0.5;
            u = bestU;
            v = bestV;
        }
        return {u, v, distance};
    }

private:
    struct Sample {
        double u;
        double v;
        Eigen::Vector3d point;
    };

    static double hold(double t, double low, double high, bool periodic)
    {
        return periodic ? t : std::clamp(t, low, high);
    }
    double distanceAt(const Point3D& point, double u, double v) const
    {
        return surface_.evaluate(u, v).distanceTo(point);
    }

    const Surface& surface_;
    ParameterDomain domain_;
    std::vector<Sample> grid_;
    double step_ = 0.0;
};

struct Tally {
    int wrong = 0;
    int onBoundary = 0;
    std::string firstWrong;
};

// Random points in the box grown by margin on every side; every foot is checked against the
// exhaustive search and against the surface at its own parameters.
Tally judge(const Surface& surface, int count, double margin, unsigned seed, int gridSamples)
{
    const BoundingBox box = surface.getBoundingBox();
    const BruteForce brute(surface, gridSamples);
    const ParameterDomain d = surface.getParameterDomain();
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<Point3D> points;
    for (int k = 0; k < count; ++k) {
        const Point3D low = box.minPoint();
        const Point3D high = box.maxPoint();
        const auto coordinate = [&](double a, double b) { return a - margin + (b - a + 2.0 * margin) * unit(random); };
        const double z = coordinate(low.z(), high.z());
        const double y = coordinate(low.y(), high.y());
        const double x = coordinate(low.x(), high.x());
        points.emplace_back(x, y, z);
    }
    const std::vector<SurfaceFoot> feet = closestPointsOnSurface(surface, points);
    Tally tally;
    for (int k = 0; k < count; ++k) {
        const SurfaceFoot& foot = feet[k];
        const Truth truth = brute.nearest(points[k]);
        const bool held = (!surface.isPeriodicU() && (truth.u <= d.uMin + 1e-9 || truth.u >= d.uMax - 1e-9)) ||
                          (!surface.isPeriodicV() && (truth.v <= d.vMin + 1e-9 || truth.v >= d.vMax - 1e-9));
        tally.onBoundary += held ? 1 : 0;
        const bool inside = (surface.isPeriodicU() || (foot.u >= d.uMin && foot.u <= d.uMax)) &&
                            (surface.isPeriodicV() || (foot.v >= d.vMin && foot.v <= d.vMax));
        const bool consistent = foot.found && inside &&
                                std::abs(foot.point.distanceTo(points[k]) - foot.distance) < 1e-12 &&
                                surface.evaluate(foot.u, foot.v).distanceTo(foot.point) < 1e-12;
        if (!consistent || foot.distance > truth.distance + 1e-7) {
            if (tally.wrong++ == 0)
                tally.firstWrong = "point " + std::to_string(k) + ": found " + std::to_string(foot.distance) +
                                   " at (" + std::to_string(foot.u) + ", " + std::to_string(foot.v) + "), truth " +
                                   std::to_string(truth.distance) + " at (" + std::to_string(truth.u) + ", " +
                                   std::to_string(truth.v) + ")";
        }
    }
    return tally;
}

TEST(ClosestPointEngine, MatchesExhaustiveSearchAroundAndBeyondSurfaces)
{
    const struct {
        const char* name;
        std::shared_ptr<Surface> surface;
        int count;
        double margin;
        int gridSamples;
    } cases[] = {
        {"wavy bicubic", wavyBicubic(20), 10000, 0.3, 161},
        {"wavy bicubic with repeated knots", wavyBicubicWithRepeatedKnots(), 600, 0.3, 201},
        {"rational bowl", rationalBowl(), 2000, 0.4, 121},
        {"torus (periodic both ways)", std::make_shared<TorusSurface>(Point3D(0.2, -0.1, 0.3), Vector3D(0.3, 0.2, 1.0),
                                                                      1.5, 0.4),
         2000, 0.6, 121},
    };
    for (const auto& c : cases) {
        const Tally tally = judge(*c.surface, c.count, c.margin, 61u, c.gridSamples);
        EXPECT_EQ(tally.wrong, 0) << c.name << ": " << tally.firstWrong;
        // The points around and beyond put many feet on edges and corners.
        if (!c.surface->isPeriodicU()) {
            EXPECT_GT(tally.onBoundary, c.count / 5) << c.name;
        }
    }
}

// A point a little off a surface along its normal at (u, v), nearer than the focal points there,
// has its foot at (u, v) unless another part of the surface is nearer, which the exhaustive
// search rules out (its foot, found by comparing distances alone, is good to about 1e-9 only, where
// the distance is flat). Every foot, the single and the batch one, lies within 1e-9 of that foot.
TEST(ClosestPointEngine, FeetOfNearPointsAreTheirBasePoints)
{
    const struct {
        const char* name;
        std::shared_ptr<Surface> surface;
        double reach;
    } cases[] = {
        {"wavy bicubic", wavyBicubic(20), 0.02},
        {"wavy bicubic over a finer net", wavyBicubic(45), 0.01},
    };
    for (const auto& c : cases) {
        const ParameterDomain d = c.surface->getParameterDomain();
        const BruteForce brute(*c.surface, 121);
        std::mt19937 random(907);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        std::vector<Point3D> points;
        std::vector<Point3D> bases;
        for (int k = 0; k < 400; ++k) {
            const double u = d.uMin + d.uLength() * unit(random);
            const double v = d.vMin + d.vLength() * unit(random);
            bases.push_back(c.surface->evaluate(u, v));
            points.push_back(bases.back() + c.surface->getNormal(u, v) * (c.reach * (2.0 * unit(random) - 1.0)));
        }
        const std::vector<SurfaceFoot> feet = closestPointsOnSurface(*c.surface, points);
        for (std::size_t k = 0; k < points.size(); ++k) {
            const Truth truth = brute.nearest(points[k]);
            ASSERT_GT(truth.distance, points[k].distanceTo(bases[k]) - 1e-12) << c.name << ", point " << k;
            ASSERT_LT(c.surface->evaluate(truth.u, truth.v).distanceTo(bases[k]), 1e-8) << c.name << ", point " << k;
            const SurfaceFoot single = closestPointOnSurface(*c.surface, points[k]);
            ASSERT_TRUE(feet[k].found && single.found) << c.name << ", point " << k;
            EXPECT_LT(feet[k].point.distanceTo(bases[k]), 1e-9) << c.name << ", point " << k;
            EXPECT_LT(single.point.distanceTo(bases[k]), 1e-9) << c.name << ", point " << k;
        }
    }
}

// The reported failure: a point whose foot lies inside, far from the corner the old solver gave.
TEST(ClosestPointEngine, FootBesideACornerIsNotTheCorner)
{
    const auto surface = wavyBicubic(20);
    const Point3D point(0.148, 0.970, -0.369);
    const SurfaceFoot foot = closestPointOnSurface(*surface, point);
    const Truth truth = BruteForce(*surface, 201).nearest(point);
    EXPECT_NEAR(foot.distance, truth.distance, 1e-9);
    EXPECT_LT(foot.distance, 0.5);
}

// A biquadratic strip creased across u at every joint of its spans (double knots), each span a
// bowed run turned from the last by 30° to 175° either way, so that later spans fold back over
// earlier ones as a ridge over its foot does: a surface on which the next span's slope at a knot
// is no guide to the span before it.
std::shared_ptr<BSplineSurface> creasedStrip(std::mt19937& random)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const int spans = 3 + static_cast<int>(random() % 4);
    Net net;
    std::vector<double> knots{0, 0, 0};
    Eigen::Vector2d at(0, 0); // (x, z) of the span's start
    double heading = 0.0;
    for (int k = 0; k < spans; ++k) {
        if (k > 0)
            heading += (unit(random) < 0.5 ? -1.0 : 1.0) * (30.0 + 145.0 * unit(random)) * M_PI / 180.0;
        const double length = 0.5 + unit(random);
        const Eigen::Vector2d run(std::cos(heading), std::sin(heading)), bow(-run.y(), run.x());
        const Eigen::Vector2d end = at + length * run;
        const Eigen::Vector2d middle = 0.5 * (at + end) + 0.3 * length * (unit(random) - 0.5) * bow;
        for (const Eigen::Vector2d& q : k == 0 ? std::vector{at, middle, end} : std::vector{middle, end})
            net.push_back({Point3D(q.x(), 0.0, q.y()), Point3D(q.x(), 0.5, q.y() + 0.1), Point3D(q.x(), 1.0, q.y())});
        knots.insert(knots.end(), k + 1 < spans ? 2 : 3, k + 1.0);
        at = end;
    }
    return std::make_shared<BSplineSurface>(net, knots, std::vector<double>{0, 0, 0, 1, 1, 1}, 2, 2);
}

// Every point of a creased strip is its own foot, found within 1e-9 (the search ends where its
// steps foretell an error of 1e-11 of the domain, which the speed of a span magnifies): most are taken
// within a span's last fifth, beside the crease, and on the strip's edges, where a tangent step
// from the sample on the patch's far rim leaves the domain and the search starts on that rim: read
// there with the next span's slope, it was held to the rim's corner.
TEST(ClosestPointEngine, PointsOfACreasedStripAreTheirOwnFeet)
{
    std::mt19937 random(4468);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int strip = 0; strip < 40; ++strip) {
        const auto surface = creasedStrip(random);
        const double spans = surface->getParameterDomain().uMax;
        for (int k = 0; k < 200; ++k) {
            const double share = k % 4 == 0 ? unit(random) : 0.8 + 0.2 * unit(random);
            const double u = std::min(std::floor(unit(random) * spans) + share, spans);
            const double v = k % 3 == 2 ? unit(random) : double(k % 3);
            const Point3D point = surface->evaluate(u, v);
            const SurfaceFoot foot = closestPointOnSurface(*surface, point);
            ASSERT_TRUE(foot.found);
            EXPECT_LT(foot.distance, 1e-9) << "strip " << strip << ", (u, v) = (" << u << ", " << v
                                            << "), foot at (" << foot.u << ", " << foot.v << ")";
        }
    }
}

// A point of the seam of a strip closed round on itself through a ridge (a flat run, then up to
// the ridge and down to the run's start: the first row of its net is its last), refined from just
// inside either end of the domain, keeps the parameter of that end: the seam's other parameter is
// as near but for rounding, and a caller following a foot along the run would jump to the ridge's
// span there.
TEST(ClosestPointEngine, ARefinedFootOnASeamKeepsTheEndItCameFrom)
{
    std::mt19937 random(4469);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int strip = 0; strip < 40; ++strip) {
        const double height = 0.05 + unit(random), over = 0.2 + 0.6 * unit(random), bow = 0.2 * unit(random);
        const double far = std::pow(10.0, 5 * unit(random));
        const std::vector<Eigen::Vector2d> rows{{0, 0}, {0.5, 0}, {1, 0}, {0.5 + 0.5 * over, 0.5 * height}, {over, height},
                                                {0.5 * over, 0.5 * height}, {0, 0}};
        Net net;
        for (const Eigen::Vector2d& q : rows)
            net.push_back({Point3D(far + q.x(), far, q.y()), Point3D(far + q.x(), far + 0.5, q.y() + bow),
                           Point3D(far + q.x(), far + 1, q.y())});
        const BSplineSurface surface(net, {0, 0, 0, 1, 1, 2, 2, 3, 3, 3}, {0, 0, 0, 1, 1, 1}, 2, 2);
        const double v = unit(random);
        const Point3D seam = surface.evaluate(0.0, v);
        for (const double end : {0.0, 3.0}) {
            const double start = end == 0.0 ? 0.01 : 2.99;
            const auto [u, w] = refineClosestParameter(surface, seam, {start, v});
            EXPECT_LT(std::abs(u - end), 1e-6) << "strip " << strip << ", from u " << start << " to " << u;
            EXPECT_LT(surface.evaluate(u, w).distanceTo(seam), 1e-9 * far) << "strip " << strip;
        }
    }
}

TEST(ClosestPointEngine, IndexFollowsAnEditedNet)
{
    auto surface = wavyBicubic(6);
    const auto before = surfacePatchTree(*surface);
    EXPECT_EQ(surfacePatchTree(*surface), before) << "an unchanged surface keeps its index";
    const SurfaceFoot footBefore = closestPointOnSurface(*surface, Point3D(0.3, 0.6, 0.5));
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) {
            const Point3D p = surface->getControlPoint(i, j);
            surface->setControlPoint(i, j, Point3D(p.x(), p.y(), p.z() + 1.0));
        }
    EXPECT_NE(surfacePatchTree(*surface), before);
    // The lifted surface seen from the lifted point is the old one seen from the old point.
    const SurfaceFoot footAfter = closestPointOnSurface(*surface, Point3D(0.3, 0.6, 1.5));
    EXPECT_NEAR(footAfter.distance, footBefore.distance, 1e-12);
    EXPECT_NEAR(footAfter.u, footBefore.u, 1e-9);
    EXPECT_NEAR(footAfter.v, footBefore.v, 1e-9);
}

// A surface's index goes with it: none is kept for a surface destroyed, whether it was made, asked
// and dropped, or copied and its copy asked.
TEST(ClosestPointEngine, ADestroyedSurfaceLeavesNoIndex)
{
    std::weak_ptr<const SurfacePatchTree> kept;
    std::weak_ptr<const SurfacePatchTree> keptOfCopy;
    {
        const auto surface = wavyBicubic(30);
        kept = surfacePatchTree(*surface);
        const BSplineSurface copy(*surface);
        keptOfCopy = surfacePatchTree(copy);
        EXPECT_FALSE(kept.expired());
    }
    EXPECT_TRUE(kept.expired());
    EXPECT_TRUE(keptOfCopy.expired());
}

// A query cuts the index only where it searches: on a large net its first foot, that of the
// exhaustive search, leaves nearly every knot span uncut.
TEST(ClosestPointEngine, AQueryCutsOnlyThePartOfTheIndexItSearches)
{
    const auto surface = wavyBicubic(200);
    const Point3D point(0.3, 0.6, 0.5);
    const SurfaceFoot foot = closestPointOnSurface(*surface, point);
    EXPECT_LT(surfacePatchTree(*surface)->builtPatchCount(), 197 * 197 / 50);
    EXPECT_NEAR(foot.distance, BruteForce(*surface, 301).nearest(point).distance, 1e-9);
}

// A bicubic over a 6 × 6 net whose weights lie up to spread apart either way.
std::shared_ptr<NurbsSurface> weightedBicubic(unsigned seed, double spread)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> jitter(-0.1, 0.1);
    std::uniform_real_distribution<double> exponent(-1.0, 1.0);
    Net net(6, std::vector<Point3D>(6));
    std::vector<std::vector<double>> weights(6, std::vector<double>(6));
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) {
            const double x = i / 5.0;
            const double y = j / 5.0;
            net[i][j] = Point3D(x, y, 0.6 * (x - 0.5) * (y - 0.5) + jitter(random));
            weights[i][j] = std::pow(spread, exponent(random));
        }
    const std::vector<double> knots = {0, 0, 0, 0, 1.0 / 3.0, 2.0 / 3.0, 1, 1, 1, 1};
    return std::make_shared<NurbsSurface>(net, weights, knots, knots, 3, 3);
}

// Every patch of a spline surface's index and the quarters a query cuts from them, sampled: a
// walk without a bound reaches, and so cuts, every patch.
std::vector<SurfacePatchTree::Piece> piecesWithQuarters(const SurfacePatchTree& tree)
{
    std::vector<SurfacePatchTree::Piece> pieces;
    const double everywhere = std::numeric_limits<double>::infinity();
    tree.visitNear(Eigen::Vector3d::Zero(), everywhere, [&](const SurfacePatchTree::Patch& patch) {
        EXPECT_NE(patch.net, nullptr);
        if (patch.net == nullptr)
            return everywhere;
        pieces.push_back({patch, *patch.net});
        for (SurfacePatchTree::Piece quarter : tree.quarters(pieces.back())) {
            tree.sample(quarter);
            pieces.push_back(quarter);
        }
        return everywhere;
    });
    return pieces;
}

// What decides whether one Newton search suffices over a patch are its bounds: every point of the
// patch lies in its frame box, the Jacobian's least singular value is never below its floor, and
// the second derivatives' components along the frame never exceed their bounds. Checked on a fine
// grid inside every patch of the index and the quarters a query cuts from them (inside: at a knot
// on a patch's rim a surface of low degree takes the second derivatives of the next span).
TEST(ClosestPointEngine, PatchBoundsHoldOverEachPatchAndItsQuarters)
{
    // Whether most patches should have a Jacobian floor: not so where the weights are far apart,
    // as the parameter speed then varies by orders within a patch.
    const struct {
        const char* name;
        std::shared_ptr<Surface> surface;
        bool mostlyFloored;
    } cases[] = {
        {"wavy bicubic", wavyBicubic(8), true},
        {"rational bowl", rationalBowl(), true},
        {"weighted bicubic 1", weightedBicubic(11, 10.0), false},
        {"weighted bicubic 2", weightedBicubic(12, 1e3), false},
        {"weighted bicubic 3", weightedBicubic(13, 1e3), false},
    };
    for (const auto& [name, surface, mostlyFloored] : cases) {
        SCOPED_TRACE(name);
        const auto tree = surfacePatchTree(*surface);
        const std::vector<SurfacePatchTree::Piece> pieces = piecesWithQuarters(*tree);
        EXPECT_EQ(pieces.size(), 5 * tree->builtPatchCount());
        int certified = 0;
        for (const SurfacePatchTree::Piece& piece : pieces) {
            const SurfacePatchTree::Patch& patch = piece.patch;
            certified += patch.jacobianFloor > 0.0 ? 1 : 0;
            const double slack = 1e-9 * (1.0 + (patch.high - patch.low).norm());
            for (int a = 0; a < 6; ++a)
                for (int b = 0; b < 6; ++b) {
                    const double u = patch.uMin + (patch.uMax - patch.uMin) * (a + 0.5) / 6.0;
                    const double v = patch.vMin + (patch.vMax - patch.vMin) * (b + 0.5) / 6.0;
                    const SurfaceEvaluation e = surface->evaluateDerivatives(u, v, 2);
                    ASSERT_TRUE(e.valid);
                    const Eigen::Vector3d local = patch.frame * e.point.asVector();
                    EXPECT_TRUE((local.array() >= patch.low.array() - slack).all() &&
                                (local.array() <= patch.high.array() + slack).all())
                        << "(" << u << ", " << v << ") leaves the frame box";
                    Eigen::Matrix<double, 3, 2> jacobian;
                    jacobian << e.du.asVector(), e.dv.asVector();
                    const double least = Eigen::JacobiSVD<Eigen::Matrix<double, 3, 2>>(jacobian).singularValues()(1);
                    EXPECT_GE(least, patch.jacobianFloor * (1.0 - 1e-9)) << "(" << u << ", " << v << ")";
                    const std::array<Eigen::Vector3d, 3> second = {e.duu.asVector(), e.duv.asVector(),
                                                                   e.dvv.asVector()};
                    for (int k = 0; k < 3; ++k) {
                        const Eigen::Vector3d along = (patch.frame * second[k]).cwiseAbs();
                        EXPECT_TRUE((along.array() <= patch.bendBounds[k].array() * (1.0 + 1e-9) + slack).all() ||
                                    patch.jacobianFloor == 0.0)
                            << "second derivative " << k << " at (" << u << ", " << v << ") exceeds its bound";
                    }
                }
        }
        // Bounds that never give a floor would make every query split.
        if (mostlyFloored)
            EXPECT_GT(certified, static_cast<int>(pieces.size()) / 2);
    }
}

// A generated net (polynomial or rational) as a surface of the kernel.
std::shared_ptr<Surface> surfaceOf(const tolvane::test_support::TestNet& n)
{
    Net net;
    for (const auto& row : n.points) {
        net.emplace_back();
        for (const auto& p : row)
            net.back().emplace_back(p[0], p[1], p[2]);
    }
    const bool rational = std::any_of(n.weights.begin(), n.weights.end(), [](const std::vector<double>& row) {
        return std::any_of(row.begin(), row.end(), [](double w) { return w != 1.0; });
    });
    if (rational)
        return std::make_shared<NurbsSurface>(net, n.weights, n.uKnots, n.vKnots, n.uDegree, n.vDegree);
    return std::make_shared<BSplineSurface>(net, n.uKnots, n.vKnots, n.uDegree, n.vDegree);
}

// What lets a query pass a patch by without searching it: where the distance is shown convex over
// the patch, the floor drawn from the surface's point and slopes at any of its samples is never
// above the least squared distance over the patch, here that of a grid over the closed rectangle
// (no less than the true least). Over every patch of the index and the quarters a query cuts from
// them, of the wavy, weighted and generated nets (polynomial and rational, weights up to a million
// apart, of degrees 1 to 4), from points on the surface, just off it and far off it.
TEST(ClosestPointEngine, ConvexityFloorsNeverExceedTheLeastDistanceOverAPatch)
{
    std::vector<std::pair<std::string, std::shared_ptr<Surface>>> cases = {
        {"wavy bicubic", wavyBicubic(8)},
        {"wavy bicubic with repeated knots", wavyBicubicWithRepeatedKnots()},
        {"rational bowl", rationalBowl()},
        {"weighted bicubic", weightedBicubic(11, 10.0)},
    };
    tolvane::test_support::HardSurfaces generate(4711);
    for (int draw = 0; draw < 8; ++draw)
        cases.emplace_back("generated net " + std::to_string(draw), surfaceOf(generate.net(draw % 2 == 1)));
    std::mt19937 random(29);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    bool anyShown = false;
    for (const auto& [name, surface] : cases) {
        SCOPED_TRACE(name);
        const auto tree = surfacePatchTree(*surface);
        const ParameterDomain d = surface->getParameterDomain();
        const double size = surface->getBoundingBox().diagonal().magnitude();
        std::vector<Eigen::Vector3d> targets;
        for (const double reach : {0.0, 1e-3, 2e-2, 0.3}) {
            for (int k = 0; k < 4; ++k) {
                const double u = d.uMin + d.uLength() * unit(random);
                const double v = d.vMin + d.vLength() * unit(random);
                targets.push_back((surface->evaluate(u, v) +
                                   surface->getNormal(u, v) * (reach * size * (2.0 * unit(random) - 1.0)))
                                      .asVector());
            }
        }
        const std::vector<SurfacePatchTree::Piece> pieces = piecesWithQuarters(*tree);
        for (const SurfacePatchTree::Piece& piece : pieces) {
            const SurfacePatchTree::Patch& patch = piece.patch;
            if (!(patch.jacobianFloor > 0.0))
                continue;
            for (const Eigen::Vector3d& target : targets) {
                const double m = patch.convexity(target);
                if (!(m > 0.0))
                    continue;
                anyShown = true;
                constexpr int kSide = 17;
                double least = std::numeric_limits<double>::infinity();
                for (int a = 0; a < kSide; ++a)
                    for (int b = 0; b < kSide; ++b) {
                        const double u = patch.uMin + (patch.uMax - patch.uMin) * a / (kSide - 1.0);
                        const double v = patch.vMin + (patch.vMax - patch.vMin) * b / (kSide - 1.0);
                        least = std::min(least, (surface->evaluate(u, v).asVector() - target).squaredNorm());
                    }
                for (int k = 0; k < 9; ++k) {
                    const double floor = patch.convexSquaredDistanceFloor(target, m, patch.sampleParameters[k],
                                                                          patch.samples[k], patch.sampleDu[k],
                                                                          patch.sampleDv[k]);
                    // Rounding: the offsets are differences of coordinates as large as the point's.
                    const double rounding =
                        1e-12 * least + 64.0 * std::numeric_limits<double>::epsilon() *
                                            (target.norm() + size) * std::sqrt(least);
                    EXPECT_LE(floor, least + rounding)
                        << "from sample " << k << " of [" << patch.uMin << ", " << patch.uMax << "] × ["
                        << patch.vMin << ", " << patch.vMax << "], point (" << target.transpose() << ")";
                }
            }
        }
    }
    EXPECT_TRUE(anyShown) << "no patch was shown convex from any point";
}

} // namespace
} // namespace orn::geometry
