// A face's patch is its face's, whichever side its sides are listed from and whichever way round:
// every turn and the reversal of one face's ribbons give the same points, judged by the nearest
// point of one listing's patch to every sample of the other's, and the same verdict of the check.

#include "curves/circle_curve.h"
#include "curves/line_curve.h"
#include "multipatch/gregory_patch.h"
#include "multipatch/patch_check.h"
#include "multipatch/ribbon.h"
#include "multipatch/sphere_nets.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

using tolvane::g2_system::Ribbon;
using tolvane::g2_system::gregory_patch::check_patch;
using tolvane::g2_system::gregory_patch::GregoryPatch;

orn::foundation::Point3D pointOf(const Eigen::Vector3d& p) { return {p.x(), p.y(), p.z()}; }
orn::foundation::Vector3D vectorOf(const Eigen::Vector3d& v) { return {v.x(), v.y(), v.z()}; }

// A side of a face: its curve over [0, 1] and the sheet's normal and curvature across it at its
// ends, the face on the left of the curve seen from the normal's side.
struct Side {
    std::shared_ptr<const orn::geometry::Curve> curve;
    tolvane::g2_system::CurveRibbon ends;

    Ribbon ribbon() const { return Ribbon(curve, 0.0, 1.0, ends); }
    // The same side of the face seen from the other side of the sheet: run backwards, its
    // normals and curvatures turned over.
    Ribbon fromBehind() const
    {
        return Ribbon(curve, 1.0, 0.0, {-ends.normal_end, -ends.normal_start, -ends.kappa_end, -ends.kappa_start});
    }
};

// The great arc of the sphere of `radius` about the origin from direction a to direction b, its
// ribbon the sphere's: the outward normal and a cross curvature of −1 / radius.
Side greatArc(const Eigen::Vector3d& a, const Eigen::Vector3d& b, double radius)
{
    const Eigen::Vector3d axis = a.cross(b).normalized();
    const double angle = std::atan2(a.cross(b).norm(), a.dot(b));
    return {std::make_shared<const orn::geometry::CircleCurve>(pointOf(Eigen::Vector3d::Zero()), radius, vectorOf(axis),
                                                               vectorOf(a), 0.0, angle),
            {a, b, -1.0 / radius, -1.0 / radius}};
}

// A face of the sphere of radius 2 with corners at (longitude, latitude) in degrees, anticlockwise
// seen from outside; consecutive corners on one great circle make a side split in line.
std::vector<Side> sphereFace(const std::vector<Eigen::Vector2d>& degrees)
{
    constexpr double kRadius = 2.0;
    std::vector<Eigen::Vector3d> at;
    for (const Eigen::Vector2d& d : degrees)
        at.push_back(tolvane_test::onSphere(d.x() * std::numbers::pi / 180, d.y() * std::numbers::pi / 180));
    std::vector<Side> sides;
    for (std::size_t k = 0; k < at.size(); ++k)
        sides.push_back(greatArc(at[k], at[(k + 1) % at.size()], kRadius));
    return sides;
}

// A face of the cylinder x² + z² = 1 about the y axis between its angles (from +z towards +x)
// and heights, its sides rulings and circles split at the fractions `along_angle` and
// `along_height` (of the angle's and the height's span), anticlockwise seen from outside.
std::vector<Side> cylinderFace(double from, double to, double low, double high,
                                 const std::vector<double>& along_angle, const std::vector<double>& along_height)
{
    const auto onCylinder = [](double angle, double y) { return Eigen::Vector3d(std::sin(angle), y, std::cos(angle)); };
    const auto outward = [](double angle) { return Eigen::Vector3d(std::sin(angle), 0.0, std::cos(angle)); };
    std::vector<double> angles{from};
    for (double f : along_angle)
        angles.push_back(from + f * (to - from));
    angles.push_back(to);
    std::vector<double> heights{low};
    for (double f : along_height)
        heights.push_back(low + f * (high - low));
    heights.push_back(high);
    std::vector<Side> sides;
    const auto circle = [&](double y, double a, double b) {
        sides.push_back({std::make_shared<const orn::geometry::CircleCurve>(pointOf({0.0, y, 0.0}), 1.0,
                                                                            vectorOf(Eigen::Vector3d::UnitY()),
                                                                            vectorOf(Eigen::Vector3d::UnitZ()), a, b),
                         {outward(a), outward(b), 0.0, 0.0}});
    };
    const auto ruling = [&](double angle, double y0, double y1) {
        sides.push_back({std::make_shared<const orn::geometry::LineCurve>(pointOf(onCylinder(angle, y0)),
                                                                          pointOf(onCylinder(angle, y1))),
                         {outward(angle), outward(angle), -1.0, -1.0}});
    };
    // Seen from outside (+z), angle grows to the right (+x) and y upwards: bottom, right, top, left.
    for (std::size_t k = 0; k + 1 < angles.size(); ++k)
        circle(low, angles[k], angles[k + 1]);
    for (std::size_t k = 0; k + 1 < heights.size(); ++k)
        ruling(to, heights[k], heights[k + 1]);
    for (std::size_t k = angles.size() - 1; k > 0; --k)
        circle(high, angles[k], angles[k - 1]);
    for (std::size_t k = heights.size() - 1; k > 0; --k)
        ruling(from, heights[k], heights[k - 1]);
    return sides;
}

struct FaceCase {
    const char* name;
    std::function<std::vector<Side>()> sides;
};

void PrintTo(const FaceCase& c, std::ostream* os) { *os << c.name; }

// The face's ribbons listed from side `turn` on, or from behind the sheet (backwards from it).
std::vector<Ribbon> listed(const std::vector<Side>& sides, int turn, bool from_behind)
{
    const auto n = static_cast<int>(sides.size());
    std::vector<Ribbon> ribbons;
    for (int k = 0; k < n; ++k) {
        const Side& side = sides[static_cast<std::size_t>(from_behind ? (2 * n - k - turn) % n : (k + turn) % n)];
        ribbons.push_back(from_behind ? side.fromBehind() : side.ribbon());
    }
    return ribbons;
}

// The distance from p to the patch's nearest point: the nearest of a dense grid over its square,
// then a search about it with steps halving down to the rounding of (u, v).
double distanceToPatch(const GregoryPatch& patch, const Eigen::Vector3d& p)
{
    constexpr int kDense = 16;
    const auto at = [&](double u, double v) {
        return (patch.evaluate_from_origin(std::clamp(u, 0.0, 1.0), std::clamp(v, 0.0, 1.0)) - p).norm();
    };
    double best = std::numeric_limits<double>::infinity();
    double bu = 0.0;
    double bv = 0.0;
    for (int j = 0; j <= kDense; ++j)
        for (int i = 0; i <= kDense; ++i) {
            const double d = at(double(i) / kDense, double(j) / kDense);
            if (d < best) {
                best = d;
                bu = double(i) / kDense;
                bv = double(j) / kDense;
            }
        }
    for (double step = 1.0 / kDense; step > 1e-13; step *= 0.5)
        for (bool moved = true; moved;) {
            moved = false;
            for (const auto& [du, dv] : {std::pair{step, 0.0}, {-step, 0.0}, {0.0, step}, {0.0, -step}}) {
                const double u = std::clamp(bu + du, 0.0, 1.0);
                const double v = std::clamp(bv + dv, 0.0, 1.0);
                const double d = at(u, v);
                if (d < best) {
                    best = d;
                    bu = u;
                    bv = v;
                    moved = true;
                }
            }
        }
    return best;
}

class MultiPatchSideOrder : public testing::TestWithParam<FaceCase> {};

TEST_P(MultiPatchSideOrder, ThePatchAndItsCheckDoNotFollowTheSideItsSidesAreListedFrom)
{
    const std::vector<Side> sides = GetParam().sides();
    const GregoryPatch first(listed(sides, 0, false));
    const auto first_check = check_patch(first, 25);
    double size = 0.0;
    for (int k = 0; k < first.num_sides(); ++k)
        for (int l = 0; l < k; ++l)
            size = std::max(size, (first.ribbon(k).position(0.0) - first.ribbon(l).position(0.0)).norm());
    constexpr int kSamples = 4;
    for (const bool from_behind : {false, true})
        for (int turn = 0; turn < first.num_sides(); ++turn) {
            if (turn == 0 && !from_behind)
                continue;
            const GregoryPatch other(listed(sides, turn, from_behind));
            double apart = 0.0;
            for (int j = 0; j < kSamples; ++j)
                for (int i = 0; i < kSamples; ++i) {
                    const double u = (i + 0.5) / kSamples;
                    const double v = (j + 0.5) / kSamples;
                    apart = std::max({apart,
                                      distanceToPatch(other, first.evaluate_from_origin(u, v) + first.origin() -
                                                                 other.origin()),
                                      distanceToPatch(first, other.evaluate_from_origin(u, v) + other.origin() -
                                                                 first.origin())});
                }
            const std::string listing = "listed from side " + std::to_string(turn) + (from_behind ? " from behind" : "");
            EXPECT_LT(apart / size, 1e-9) << listing;
            const auto check = check_patch(other, 25);
            EXPECT_EQ(check.folded_cells, first_check.folded_cells) << listing;
            EXPECT_EQ(check.folded_samples, first_check.folded_samples) << listing;
            EXPECT_EQ(check.overhung_points, first_check.overhung_points) << listing;
        }
}

INSTANTIATE_TEST_SUITE_P(
    Faces, MultiPatchSideOrder,
    testing::Values(
        FaceCase{"SphereHexagon", [] { return sphereFace({{0, 0}, {25, -5}, {45, 10}, {40, 30}, {15, 35}, {-5, 20}}); }},
        FaceCase{"SphereOctagon",
                 [] { return sphereFace({{0, 0}, {15, -8}, {32, -6}, {44, 8}, {42, 24}, {28, 36}, {10, 34}, {-4, 18}}); }},
        FaceCase{"SpherePentagonOneSideSplit",
                 [] { return sphereFace({{0, 0}, {18, 0}, {40, 0}, {45, 25}, {20, 40}, {-5, 22}}); }},
        FaceCase{"CylinderQuadSplitToEight",
                 [] { return cylinderFace(-0.4, 0.5, 0.0, 0.6, {0.3, 0.7}, {0.3, 0.7}); }},
        FaceCase{"CylinderQuadSplitToSix", [] { return cylinderFace(-0.3, 0.6, 0.0, 0.25, {0.3, 0.7}, {}); }}),
    [](const testing::TestParamInfo<FaceCase>& info) { return std::string(info.param.name); });

} // namespace
