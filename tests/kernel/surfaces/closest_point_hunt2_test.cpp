// The nearest point where the search's steps are measured per parameter: domains 1e8 from zero
// (where four doubles' steps of the parameter are 1e-7 of a unit extent), knot spans 1e-12 of the
// domain beside unit spans, rational sheets whose weights vary 1e6-fold, the poles and the apex of
// exact rational spheres and cones (rows collapsed to a point), points on a closed sheet's seam
// and across it, and points 1e6 sizes away. The truth is a brute force on the surface's own
// evaluation: a grid over every knot span pair, polished by a comparison-only pattern search from
// each pair's best sample. Each foot must lie inside the domain and at the least distance to 1e-9
// of the size, from the global search, from its foot record and refined from the true foot, and
// through the C interface's closest_points_on_surface and project_point_to_surface_unified.

#include "interface/registry_fixture.h"
#include "interface/trimming/tolvane_trimming.h"
#include "surfaces/cone_surface.h"
#include "surfaces/nurbs_surface.h"
#include "surfaces/sphere_surface.h"
#include "surfaces/surface_projection.h"

#include "support/hard_input_random.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace orn::geometry {
namespace {

namespace support = tolvane::test_support;
using Vec3 = Eigen::Vector3d;

constexpr double kPi = std::numbers::pi;
constexpr double kLeastShare = 1e-9;

struct Least {
    double distance = std::numeric_limits<double>::infinity();
    double u = 0.0, v = 0.0;
};

// The distinct knots of a knot vector: the span ends the brute force samples between.
std::vector<double> breaks(std::vector<double> knots) {
    knots.erase(std::unique(knots.begin(), knots.end()), knots.end());
    return knots;
}

Least leastDistance(const NurbsSurface& surface, const Vec3& point) {
    constexpr int kPerSpan = 40;
    const std::vector<double> us = breaks(surface.getUKnotVector()), vs = breaks(surface.getVKnotVector());
    const auto distance = [&](double u, double v) { return (surface.evaluate(u, v).asVector() - point).norm(); };
    Least least;
    for (std::size_t su = 0; su + 1 < us.size(); ++su)
        for (std::size_t sv = 0; sv + 1 < vs.size(); ++sv) {
            const double u0 = us[su], u1 = us[su + 1], v0 = vs[sv], v1 = vs[sv + 1];
            Least best;
            for (int i = 0; i <= kPerSpan; ++i)
                for (int j = 0; j <= kPerSpan; ++j) {
                    const double u = i == kPerSpan ? u1 : u0 + (u1 - u0) * i / kPerSpan;
                    const double v = j == kPerSpan ? v1 : v0 + (v1 - v0) * j / kPerSpan;
                    const double d = distance(u, v);
                    if (d < best.distance)
                        best = {d, u, v};
                }
            // Comparisons only, held to the span pair, so rims and collapsed rows hold it no more
            // than they hold the truth.
            double stepU = (u1 - u0) / kPerSpan, stepV = (v1 - v0) / kPerSpan;
            for (int level = 0; level < 64; ++level, stepU *= 0.5, stepV *= 0.5)
                for (bool moved = true; moved;) {
                    moved = false;
                    for (int du = -1; du <= 1; ++du)
                        for (int dv = -1; dv <= 1; ++dv) {
                            const double u = std::clamp(best.u + du * stepU, u0, u1);
                            const double v = std::clamp(best.v + dv * stepV, v0, v1);
                            const double d = distance(u, v);
                            if (d < best.distance) {
                                best = {d, u, v};
                                moved = true;
                            }
                        }
                }
            if (best.distance < least.distance)
                least = best;
        }
    return least;
}

// A surface and the points asked of it.
struct Case {
    std::string name;
    std::function<std::shared_ptr<NurbsSurface>()> make;
    // Extra points in world units, beside those drawn over the surface itself.
    std::function<std::vector<Vec3>()> extraPoints = [] { return std::vector<Vec3>{}; };
};

std::ostream& operator<<(std::ostream& out, const Case& c) { return out << c.name; }

double sizeOf(const NurbsSurface& surface) {
    Eigen::AlignedBox3d box;
    for (const auto& row : surface.getControlPoints())
        for (const Point3D& p : row)
            box.extend(p.asVector());
    return box.diagonal().norm();
}

// Points at parameters through the domain (its rims, one double in and the knots among them),
// on the surface, 0.05 sizes off either side along the normal and 1e6 sizes off.
std::vector<Vec3> pointsOver(const NurbsSurface& surface, double size) {
    const ParameterDomain d = surface.getParameterDomain();
    std::vector<double> fractions{0.0, 0.3, 0.5, 0.71, 1.0};
    std::vector<Vec3> points;
    const auto at = [&](double s, double t) {
        return surface.evaluate(d.uMin + s * d.uLength(), d.vMin + t * d.vLength()).asVector();
    };
    for (double s : fractions)
        for (double t : fractions) {
            const double h = 1e-5;
            const double s0 = std::max(0.0, s - h), s1 = std::min(1.0, s + h);
            const double t0 = std::max(0.0, t - h), t1 = std::min(1.0, t + h);
            const Vec3 normal = (at(s1, t) - at(s0, t)).cross(at(s, t1) - at(s, t0));
            points.push_back(at(s, t));
            if (normal.norm() < 1e-14 * size * size)
                continue;
            for (double off : {0.05, -0.05, 1e6})
                points.push_back(at(s, t) + off * size * normal.normalized());
        }
    for (double u : breaks(surface.getUKnotVector()))
        for (double t : {0.0, 0.4})
            points.push_back(surface.evaluate(u, d.vMin + t * d.vLength()).asVector());
    return points;
}

std::vector<Vec3> pointsOf(const Case& c, const NurbsSurface& surface) {
    std::vector<Vec3> points = pointsOver(surface, sizeOf(surface));
    const std::vector<Vec3> extra = c.extraPoints();
    points.insert(points.end(), extra.begin(), extra.end());
    return points;
}

bool inside(const ParameterDomain& d, const std::pair<double, double>& uv) { return d.contains(uv.first, uv.second); }

// Registries emptied round each case, for the sheets stored through the C interface.
class NarrowStepHunt : public tolvane_test::RegistryTest, public ::testing::WithParamInterface<Case> {};
using LeastFoundInside = NarrowStepHunt;

// The global search, its foot record and the refinement from the true foot's parameters each end
// inside the domain, at the least distance to 1e-9 of the size; refined from the domain's corners a
// foot inside, no farther than its seed.
TEST_P(LeastFoundInside, FromTheSearchAndFromSeeds) {
    const auto surface = GetParam().make();
    const ParameterDomain d = surface->getParameterDomain();
    const double size = sizeOf(*surface), slack = kLeastShare * size;
    for (const Vec3& w : pointsOf(GetParam(), *surface)) {
        const Point3D point(w.x(), w.y(), w.z());
        const Least truth = leastDistance(*surface, w);
        const auto distanceAt = [&](const std::pair<double, double>& uv) {
            return (surface->evaluate(uv.first, uv.second).asVector() - w).norm();
        };
        SCOPED_TRACE("point (" + std::to_string(w.x()) + ", " + std::to_string(w.y()) + ", " + std::to_string(w.z()) +
                     "), least " + std::to_string(truth.distance / size) + " sizes at (" +
                     std::to_string(truth.u) + ", " + std::to_string(truth.v) + ")");
        const auto found = surface->getClosestParameter(point);
        EXPECT_TRUE(inside(d, found)) << "the search's foot (" << found.first << ", " << found.second
                                      << ") is outside the domain";
        EXPECT_LE(distanceAt(found), truth.distance + slack)
            << "the search misses the least by " << (distanceAt(found) - truth.distance) / size << " of the size";
        const SurfaceFoot foot = closestPointOnSurface(*surface, point);
        ASSERT_TRUE(foot.found);
        EXPECT_TRUE(inside(d, {foot.u, foot.v})) << "the foot record (" << foot.u << ", " << foot.v << ") is outside";
        EXPECT_NEAR(foot.distance, distanceAt({foot.u, foot.v}), slack) << "the foot record's distance is not its own";
        EXPECT_LE(foot.distance, truth.distance + slack)
            << "the foot record misses the least by " << (foot.distance - truth.distance) / size;
        const auto fromTruth = refineClosestParameter(*surface, point, {truth.u, truth.v});
        EXPECT_TRUE(inside(d, fromTruth)) << "refined from the truth to (" << fromTruth.first << ", "
                                          << fromTruth.second << "), outside";
        EXPECT_LE(distanceAt(fromTruth), truth.distance + slack)
            << "refined from the true foot it ends farther by " << (distanceAt(fromTruth) - truth.distance) / size;
        for (const auto& seed : {std::pair{d.uMin, d.vMin}, std::pair{d.uMax, d.vMax}}) {
            const auto refined = refineClosestParameter(*surface, point, seed);
            EXPECT_TRUE(inside(d, refined)) << "refined from (" << seed.first << ", " << seed.second << ") to ("
                                            << refined.first << ", " << refined.second << "), outside";
            EXPECT_LE(distanceAt(refined), distanceAt(seed) + slack)
                << "refined from (" << seed.first << ", " << seed.second << ") ends farther than it starts";
        }
    }
}

// The knots moved `shift` on and stretched `stretch`-fold each way: the same sheet.
std::shared_ptr<NurbsSurface> reparametrised(const NurbsSurface& s, double shift, double stretch) {
    const auto moved = [&](std::vector<double> knots) {
        for (double& k : knots)
            k = shift + stretch * k;
        return knots;
    };
    return std::make_shared<NurbsSurface>(s.getControlPoints(), s.getWeights(), moved(s.getUKnotVector()),
                                          moved(s.getVKnotVector()), s.getUDegree(), s.getVDegree());
}

// A bumpy bicubic net over the unit square, its heights drawn, its weights 1 or drawn over
// [1, spread] in log, with the given knots each way (clamped cubic).
std::shared_ptr<NurbsSurface> bumpy(unsigned seed, const std::vector<double>& uKnots, const std::vector<double>& vKnots,
                                    double weightSpread) {
    support::HardInputRandom random(seed);
    const std::size_t nu = uKnots.size() - 4, nv = vKnots.size() - 4;
    std::vector<std::vector<Point3D>> points(nu, std::vector<Point3D>(nv));
    std::vector<std::vector<double>> weights(nu, std::vector<double>(nv, 1.0));
    for (std::size_t i = 0; i < nu; ++i)
        for (std::size_t j = 0; j < nv; ++j) {
            points[i][j] = Point3D(static_cast<double>(i) / (nu - 1), static_cast<double>(j) / (nv - 1),
                                   random.uniform(-0.3, 0.3));
            if (weightSpread > 1.0)
                weights[i][j] = random.logUniform(1.0, weightSpread);
        }
    return std::make_shared<NurbsSurface>(points, weights, uKnots, vKnots, 3, 3);
}

const std::vector<double> kBezierKnots{0, 0, 0, 0, 1, 1, 1, 1};
// Spans of 0.5, 1e-12 and 0.5: the middle one 1e-12 of the domain.
const std::vector<double> kSliverKnots{0, 0, 0, 0, 0.5, 0.5 + 1e-12, 1, 1, 1, 1};
const std::vector<double> kTwoSpanKnots{0, 0, 0, 0, 0.5, 1, 1, 1, 1};

std::shared_ptr<NurbsSurface> sphere() { return SphereSurface(Point3D(0.3, -0.2, 0.5), 1.5).toExactNurbs(); }
std::shared_ptr<NurbsSurface> cone() {
    return ConeSurface(Point3D(0.1, 0.2, -0.4), Vector3D::unitZ(), 1.0, 2.0).toExactNurbs();
}

// About the sphere: on its axis beyond either pole and inside by them, beside the pole, across
// the seam (longitude 0) just either side of it, and 1e6 sizes off over a pole.
std::vector<Vec3> aboutTheSphere() {
    const Vec3 c(0.3, -0.2, 0.5);
    const double r = 1.5;
    std::vector<Vec3> points;
    for (double z : {2.0, 1.0 + 1e-9, 0.5, -0.5, -2.0, 1e6})
        points.push_back(c + Vec3(0, 0, z * r));
    for (double lean : {1e-7, 1e-3})
        points.push_back(c + 1.2 * r * Vec3(lean, 0, 1).normalized());
    for (double angle : {-1e-9, 1e-9, -0.01, 0.01, kPi})
        points.push_back(c + 1.1 * r * Vec3(std::cos(angle), std::sin(angle), 0.2).normalized());
    return points;
}

// About the cone: on its axis beyond the apex and inside it, beside the apex, across the seam.
std::vector<Vec3> aboutTheCone() {
    const Vec3 apex(0.1, 0.2, -0.4);
    std::vector<Vec3> points;
    for (double z : {-1.0, -1e-9, 0.5, 1.0, -1e6})
        points.push_back(apex + Vec3(0, 0, z));
    for (double lean : {1e-7, 1e-3})
        points.push_back(apex + Vec3(lean, 0, -0.3));
    for (double angle : {-1e-9, 1e-9, -0.01, 0.01})
        points.push_back(apex + Vec3(0.7 * std::cos(angle), 0.7 * std::sin(angle), 1.0));
    return points;
}

// Found inside and at the least: polynomial and rational sheets at the origin's scale.
std::vector<Case> nearZero() {
    return {Case{"bicubic", [] { return bumpy(11, kBezierKnots, kBezierKnots, 1.0); }},
            Case{"sliver_span_beside_halves", [] { return bumpy(12, kSliverKnots, kTwoSpanKnots, 1.0); }},
            Case{"weights_1e6_fold", [] { return bumpy(13, kBezierKnots, kBezierKnots, 1e6); }},
            Case{"weights_1e6_fold_sliver_span", [] { return bumpy(14, kSliverKnots, kBezierKnots, 1e6); }},
            Case{"sphere_poles_and_seam", sphere, aboutTheSphere},
            Case{"cone_apex_and_seam", cone, aboutTheCone}};
}

// A sphere 1e6 wide in both parameters from 1e8 on: four doubles' steps of the parameter there
// are 1e-8 of the extent's millionth, so the steps measured in its own extent rule, as near zero.
std::vector<Case> wideFromFarOff() {
    return {Case{"sphere_1e6_wide_from_1e8", [] { return reparametrised(*sphere(), 1e8, 1e6); }, aboutTheSphere}};
}

// The sheets above with their parameters from 1e8 on, and 1e-3 wide from 1e5 on: one double's
// step of the parameter is 1.5e-8 of the extent, coarser than the search's step of 1e-14 of it.
std::vector<Case> farFromZero() {
    return {
        Case{"bicubic_from_1e8", [] { return reparametrised(*bumpy(11, kBezierKnots, kBezierKnots, 1.0), 1e8, 1.0); }},
        Case{"weights_1e6_fold_from_1e8",
             [] { return reparametrised(*bumpy(13, kBezierKnots, kBezierKnots, 1e6), 1e8, 1.0); }},
        Case{"weights_1e6_fold_1em3_wide_from_1e5",
             [] { return reparametrised(*bumpy(15, kTwoSpanKnots, kBezierKnots, 1e6), 1e5, 1e-3); }},
        Case{"sphere_from_1e8", [] { return reparametrised(*sphere(), 1e8, 1.0); }, aboutTheSphere},
        Case{"cone_from_1e8", [] { return reparametrised(*cone(), 1e8, 1.0); }, aboutTheCone}};
}

// Bumpy sheets of one or two spans, polynomial or with weights up to 1e6-fold, their parameters
// stretched from 1e-4 to 1e2 of a unit and started 1e6 to 1e8 extents out: one double of the
// parameter there is 2e-10 to 2e-8 of the extent, coarser than the search's step of 1e-14 of it.
std::vector<Case> drawnFarFromZero() {
    std::vector<Case> cases;
    support::HardInputRandom random(2027);
    for (unsigned k = 0; k < 6; ++k) {
        const double stretch = random.logUniform(1e-4, 1e2);
        const double shift = random.logUniform(1e6, 1e8) * stretch;
        const bool twoSpans = random.chance(0.5);
        const double spread = random.chance(0.5) ? random.logUniform(1e2, 1e6) : 1.0;
        cases.push_back(Case{"drawn_" + std::to_string(k), [=] {
                                 return reparametrised(*bumpy(100 + k, twoSpans ? kTwoSpanKnots : kBezierKnots,
                                                              kBezierKnots, spread),
                                                       shift, stretch);
                             }});
    }
    return cases;
}

// The 1e-12 span moved to 1e4 on, where it is one double wide (1.8e-12), under polynomial and
// 1e6-fold weights: its patch has no halves, as its middle rounds onto one of its ends.
std::vector<Case> oneDoubleSpan() {
    return {Case{"sliver_span_from_1e4",
                 [] { return reparametrised(*bumpy(12, kSliverKnots, kTwoSpanKnots, 1.0), 1e4, 1.0); }},
            Case{"weights_1e6_fold_sliver_span_from_1e4",
                 [] { return reparametrised(*bumpy(14, kSliverKnots, kBezierKnots, 1e6), 1e4, 1.0); }}};
}

// Stored under a handle, the sheet's feet from closest_points_on_surface (all points at once) and
// from project_point_to_surface_unified with "closest_point" lie inside the domain, at the least
// to 1e-9 of the size, their points on the surface at their parameters.
TEST_P(LeastFoundInside, ThroughTheInterface) {
    const auto surface = GetParam().make();
    const ParameterDomain d = surface->getParameterDomain();
    const double size = sizeOf(*surface), slack = kLeastShare * size;
    const int handle = orn_internal::storeSurface(surface);
    ASSERT_GT(handle, 0) << tolvane_test::lastError();
    const std::vector<Vec3> points = pointsOf(GetParam(), *surface);
    std::vector<double> flat;
    for (const Vec3& w : points)
        flat.insert(flat.end(), {w.x(), w.y(), w.z()});
    const auto count = points.size();
    std::vector<double> feet(3 * count), uv(2 * count), distances(count);
    ASSERT_EQ(closest_points_on_surface(handle, flat.data(), static_cast<int>(count), feet.data(), uv.data(),
                                        distances.data()),
              1)
        << tolvane_test::lastError();
    for (std::size_t k = 0; k < count; ++k) {
        const Vec3& w = points[k];
        const double least = leastDistance(*surface, w).distance;
        SCOPED_TRACE("point " + std::to_string(k) + ", least " + std::to_string(least / size) + " sizes");
        const Vec3 foot(feet[3 * k], feet[3 * k + 1], feet[3 * k + 2]);
        EXPECT_TRUE(inside(d, {uv[2 * k], uv[2 * k + 1]})) << "(" << uv[2 * k] << ", " << uv[2 * k + 1] << ") outside";
        EXPECT_LE((surface->evaluate(uv[2 * k], uv[2 * k + 1]).asVector() - foot).norm(), slack)
            << "the foot is not the surface's point at its parameters";
        EXPECT_LE(distances[k], least + slack) << "closest_points_on_surface misses the least by "
                                               << (distances[k] - least) / size << " of the size";
        double x = 0, y = 0, z = 0, u = 0, v = 0;
        ASSERT_EQ(project_point_to_surface_unified(w.x(), w.y(), w.z(), handle, "closest_point", 0, 0, 1, 1e-6, &x, &y,
                                                   &z, &u, &v),
                  1)
            << tolvane_test::lastError();
        EXPECT_TRUE(inside(d, {u, v})) << "(" << u << ", " << v << ") outside";
        EXPECT_LE((Vec3(x, y, z) - w).norm(), least + slack)
            << "project_point_to_surface_unified misses the least by " << ((Vec3(x, y, z) - w).norm() - least) / size;
    }
}

INSTANTIATE_TEST_SUITE_P(NearZero, LeastFoundInside, ::testing::ValuesIn(nearZero()),
                         ::testing::PrintToStringParamName());
INSTANTIATE_TEST_SUITE_P(WideFromFarOff, LeastFoundInside, ::testing::ValuesIn(wideFromFarOff()),
                         ::testing::PrintToStringParamName());
// Found. When the least step, raised far from zero to four doubles' spacing, also set the unit of
// the search's exits, a full Newton step of 0.09 of the extent ended the search after it, and the
// global search and its foot record missed the least by 7.7e-6 of the size (bicubic from 1e8, a
// point on the rim u = 1), 2.0e-6 (weights 1e6-fold, from 1e8), 3.5e-5 (weights 1e6-fold, 1e-3
// wide from 1e5), 9.5e-9 (sphere from 1e8) and 4.2e-9 (cone from 1e8); with that exit measured in
// the extent but steps of one to four doubles not taken, the bicubic and the cone still missed by
// 1.1e-8 and 4.2e-9.
INSTANTIATE_TEST_SUITE_P(FarFromZero, LeastFoundInside, ::testing::ValuesIn(farFromZero()),
                         ::testing::PrintToStringParamName());
// Found. While the least step set the unit of the search's exits all six were missed, by up to
// 7.4e-6 of the size.
INSTANTIATE_TEST_SUITE_P(DrawnFarFromZero, LeastFoundInside, ::testing::ValuesIn(drawnFarFromZero()),
                         ::testing::PrintToStringParamName());
// Found. Before a patch's halves were cut only where its middle lay strictly inside it, the first
// global search ended the process with a segmentation fault: the span's parts and halves of no
// width had empty nets, read in SurfacePatchTree::bezierPatch.
INSTANTIATE_TEST_SUITE_P(OneDoubleSpan, LeastFoundInside, ::testing::ValuesIn(oneDoubleSpan()),
                         ::testing::PrintToStringParamName());

} // namespace
} // namespace orn::geometry
