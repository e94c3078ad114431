// Four-sided G2 multi-patch patches are smooth inside their squares, and the map of a many-sided
// patch's square onto its domain between the lines where it bends, judged by difference quotients
// alone: at every point of a grid away from the corners, the second and third differences along
// u and along v at a step and at half of it agree, as they do where the patch has continuous
// derivatives to the fourth order. Across a crease in the first or second derivative the quotient
// at half the step is twice the one at the step. The map of a many-sided patch's square is also
// one to one, and takes the square's boundary onto the domain's.

#include "interface/multipatch/multipatch_registry.h"
#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "multipatch/multi_patch_surface.h"
#include "multipatch/patch_check.h"
#include "support/hard_networks.h"
#include "support/hard_revolution_bands.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

namespace {


using tolvane::test_support::HardInputRandom;
using tolvane::test_support::NetworkCase;
using tolvane::test_support::NetworkShape;

class MultiPatchSmoothness : public tolvane_test::RegistryTest {};

using Point = std::array<double, 3>;

// A closed loop of quadratic Bézier sides through the corners, each bulging by 0.25 in z.
int bulgingLoop(const std::vector<Point>& corners)
{
    std::vector<int> curves;
    std::vector<double> points;
    std::vector<int> counts;
    std::vector<int> ends;
    const auto n = static_cast<int>(corners.size());
    for (int i = 0; i < n; ++i) {
        const Point& a = corners[static_cast<std::size_t>(i)];
        const Point& b = corners[static_cast<std::size_t>((i + 1) % n)];
        const double side[] = {a[0], a[1], a[2], (a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2 + 0.25,
                               b[0], b[1], b[2]};
        curves.push_back(create_curve_bezier(side, 3));
        points.insert(points.end(), {a[0], a[1], a[2], b[0], b[1], b[2]});
        counts.push_back(2);
        ends.insert(ends.end(), {i, (i + 1) % n});
    }
    int surface = 0;
    EXPECT_EQ(create_g2_multi_patch_surface(curves.data(), n, points.data(), counts.data(), ends.data(), &surface), 0);
    return surface;
}

// For every four-sided patch: the largest change of the second and of the third difference
// quotients (central, along u and along v) between the step h and h / 2, against the largest
// quotient at h, over the points of the grid of step 2h within [0.1, 0.9]² (the corners, where
// the patch's derivatives grow without bound, left out).
void expectSmoothInside(int surface, const std::string& what)
{
    const auto s = orn_internal::findMultiPatchSurface(surface);
    ASSERT_NE(s, nullptr) << what;
    constexpr double kStep = 1.0 / 64;
    for (int id = 0; id < s->num_patches(); ++id) {
        const auto& patch = s->patch(id);
        if (patch.num_sides() != 4)
            continue;
        std::array<double, 2> largest{};
        std::array<double, 2> change{};
        double size = 0.0;
        const double extent = (patch.evaluate(0, 0) - patch.evaluate(1, 1)).norm() +
                              (patch.evaluate(1, 0) - patch.evaluate(0, 1)).norm();
        for (double u = 0.1; u <= 0.9; u += 2 * kStep)
            for (double v = 0.1; v <= 0.9; v += 2 * kStep)
                for (const Eigen::Vector2d& way : {Eigen::Vector2d(1, 0), Eigen::Vector2d(0, 1)}) {
                    const auto at = [&](double k, double h) -> Eigen::Vector3d {
                        return patch.evaluate(u + k * h * way.x(), v + k * h * way.y());
                    };
                    const auto second = [&](double h) -> Eigen::Vector3d {
                        return (at(1, h) - 2 * at(0, h) + at(-1, h)) / (h * h);
                    };
                    const auto third = [&](double h) -> Eigen::Vector3d {
                        return (at(2, h) - 2 * at(1, h) + 2 * at(-1, h) - at(-2, h)) / (2 * h * h * h);
                    };
                    size = std::max(size, at(0, kStep).norm());
                    largest[0] = std::max(largest[0], second(kStep).norm());
                    largest[1] = std::max(largest[1], third(kStep).norm());
                    change[0] = std::max(change[0], (second(kStep / 2) - second(kStep)).norm());
                    change[1] = std::max(change[1], (third(kStep / 2) - third(kStep)).norm());
                }
        // A patch that is nearly flat has quotients near zero: changes below a small part of its
        // size, and what rounding leaves of the quotients far from the origin, are no crease.
        const double rounding = 1e3 * std::numeric_limits<double>::epsilon() * size;
        EXPECT_LE(change[0], 0.1 * largest[0] + 1e-4 * extent + rounding / (kStep * kStep / 4))
            << what << ", patch " << id << ": the second differences, largest " << largest[0];
        EXPECT_LE(change[1], 0.5 * largest[1] + 1e-2 * extent + rounding / (kStep * kStep * kStep / 8))
            << what << ", patch " << id << ": the third differences, largest " << largest[1];
    }
}

// An L of bulging sides, split behind its wide corner into two four-sided patches whose feet run
// past that corner, where the ribbons run on beyond their curves' ends.
TEST_F(MultiPatchSmoothness, FourSidedPatchesOfAnLHaveNoCreaseBehindItsWideCorner)
{
    const int l = bulgingLoop({{0, 0, 0}, {2, 0, 0.2}, {2, 1, 0}, {1, 1, 0.1}, {1, 2, 0}, {0, 2, 0.2}});
    expectSmoothInside(l, "the bulging L");
}

// Generated networks whose faces are split into four-sided patches, or are four-sided, with curved
// and wavy sides, at every size and place.
TEST_F(MultiPatchSmoothness, FourSidedPatchesOfGeneratedNetworksHaveNoCreaseInside)
{
    for (const NetworkShape shape : {NetworkShape::L, NetworkShape::U, NetworkShape::NotchedHouse, NetworkShape::SplitL,
                                     NetworkShape::CurvedSide, NetworkShape::RoundedRectangle}) {
        HardInputRandom random(9300u + static_cast<std::uint64_t>(shape));
        for (int k = 0; k < 3; ++k) {
            const NetworkCase network = tolvane::test_support::hardNetwork(random, shape);
            int surface = 0;
            testing::internal::CaptureStderr();
            const int code = network.create(&surface);
            const std::string reason = testing::internal::GetCapturedStderr();
            ASSERT_EQ(code, 0) << network.name << ": " << reason;
            expectSmoothInside(surface, network.name);
        }
    }
}

// For every four-sided patch, along the lines u = const and v = const through [0.1, 0.9]²: the
// largest third difference quotient at the step h / 2 against that at h. A smooth patch keeps it
// (these within 1.6 of it, next to the corners); a kink quadruples it, and a step in the points
// multiplies it by eight: what an exporter's bicubic fit cannot follow.
void expectNoJumpInside(int surface, const std::string& what)
{
    const auto s = orn_internal::findMultiPatchSurface(surface);
    ASSERT_NE(s, nullptr) << what;
    constexpr double kStep = 1.0 / 128;
    for (int id = 0; id < s->num_patches(); ++id) {
        const auto& patch = s->patch(id);
        if (patch.num_sides() != 4)
            continue;
        for (const bool along_u : {true, false}) {
            std::array<double, 2> largest{};
            double size = 0.0;
            for (double line = 0.1; line <= 0.9; line += 0.2) {
                const auto at = [&](double t) -> Eigen::Vector3d {
                    return along_u ? patch.evaluate(t, line) : patch.evaluate(line, t);
                };
                for (int k = 0; k < 2; ++k) {
                    const double h = kStep / (k + 1);
                    for (double t = 0.1; t + 3 * h <= 0.9; t += h) {
                        const Eigen::Vector3d third = at(t + 3 * h) - 3 * at(t + 2 * h) + 3 * at(t + h) - at(t);
                        largest[static_cast<std::size_t>(k)] =
                            std::max(largest[static_cast<std::size_t>(k)], third.norm() / (h * h * h));
                        size = std::max(size, at(t).norm());
                    }
                }
            }
            const double h = kStep / 2;
            const double rounding = 1e3 * std::numeric_limits<double>::epsilon() * size / (h * h * h);
            EXPECT_LE(largest[1], 2.5 * largest[0] + rounding)
                << what << ", patch " << id << (along_u ? ", along u" : ", along v")
                << ": the third differences at h, " << largest[0];
        }
    }
}

// Zones of spheres and bands round tori, whose blends are lifted along their strips' normals: the
// lift is as smooth as the strips. One shape and draw a case, so that they run side by side.
class MultiPatchSmoothRevolutionBands
    : public MultiPatchSmoothness,
      public testing::WithParamInterface<std::tuple<tolvane::test_support::RevolutionBandShape, int>> {};

TEST_P(MultiPatchSmoothRevolutionBands, FourSidedPatchesOfZonesOfSpheresAndToriHaveNoCreaseInside)
{
    const auto [shape, draw] = GetParam();
    HardInputRandom random(9500u + static_cast<std::uint64_t>(shape));
    for (int k = 0; k < draw; ++k)
        tolvane::test_support::hardRevolutionBand(random, shape);
    const tolvane::test_support::RevolutionBand band = tolvane::test_support::hardRevolutionBand(random, shape);
    int surface = 0;
    testing::internal::CaptureStderr();
    const int code = band.create(&surface);
    const std::string reason = testing::internal::GetCapturedStderr();
    ASSERT_EQ(code, 0) << band.name << ": " << reason;
    expectSmoothInside(surface, band.name);
    expectNoJumpInside(surface, band.name);
}

INSTANTIATE_TEST_SUITE_P(Draws, MultiPatchSmoothRevolutionBands,
                         testing::Combine(testing::Values(tolvane::test_support::RevolutionBandShape::SphereZone,
                                                          tolvane::test_support::RevolutionBandShape::TorusBand),
                                          testing::Range(0, 4)));

// Convex panels of 3 and 5 to 11 curved sides, sharp and obtuse corners, and of 4 to 11 straight
// sides with a corner of 10 or 179 degrees or a side a hundredth of the rest, at every size and place.
std::vector<NetworkCase> curvedPolygons()
{
    std::vector<NetworkCase> panels;
    HardInputRandom random(9400u);
    for (const int sides : {3, 5, 6, 7, 8, 9, 10, 11})
        for (int k = 0; k < 3; ++k)
            panels.push_back(tolvane::test_support::hardCurvedPolygon(random, sides));
    for (const int sides : {4, 5, 6, 7, 8, 9, 10, 11})
        for (int k = 0; k < 6; ++k)
            panels.push_back(tolvane::test_support::hardLopsidedPolygon(random, sides));
    return panels;
}

// How many panels those are: three of each curved polygon and six of each lopsided one.
constexpr std::size_t kCurvedPolygons = 8 * 3 + 8 * 6;

// The surface over the network (none, told why, where it is refused).
int madeSurface(const NetworkCase& network)
{
    int surface = 0;
    testing::internal::CaptureStderr();
    const int code = network.create(&surface);
    const std::string reason = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 0) << network.name << ": " << reason;
    return code == 0 ? surface : 0;
}

// The lines u = const (or v = const) that bound the rectangles of a patch's square over which its
// map onto the domain is smooth.
std::vector<double> pieceEnds(const std::vector<double>& bends)
{
    std::vector<double> ends{0.0};
    ends.insert(ends.end(), bends.begin(), bends.end());
    ends.push_back(1.0);
    return ends;
}

// Calls `check` with every patch of the curved polygons' surfaces from panel `first` to the one
// before `end` (all without them) and the ends of the rectangles between its square's bends along
// u and along v.
template <class Check>
void forEachPatchOfCurvedPolygons(const Check& check, std::size_t first = 0,
                                  std::size_t end = std::numeric_limits<std::size_t>::max())
{
    const std::vector<NetworkCase> panels = curvedPolygons();
    for (std::size_t k = first; k < std::min(end, panels.size()); ++k) {
        const NetworkCase& network = panels[k];
        const int surface = madeSurface(network);
        const auto s = orn_internal::findMultiPatchSurface(surface);
        ASSERT_NE(s, nullptr);
        for (int id = 0; id < s->num_patches(); ++id) {
            const auto& patch = s->patch(id);
            const auto bends = patch.square_bends();
            check(network, patch, id, pieceEnds(bends.u), pieceEnds(bends.v));
        }
        EXPECT_EQ(delete_g2_multi_patch_surface(surface), 0);
    }
}

// In each rectangle between the bends, at the points of a grid whose differences stay inside it,
// the domain point's second differences along u and v at a step and at half of it agree.
TEST_F(MultiPatchSmoothness, ManySidedPatchSquaresMapSmoothlyBetweenTheirBends)
{
    constexpr double kStep = 1.0 / 256;
    forEachPatchOfCurvedPolygons([&](const NetworkCase& network, const auto& patch, int id,
                                     const std::vector<double>& us, const std::vector<double>& vs) {
        double largest = 0.0;
        double change = 0.0;
        for (std::size_t a = 0; a + 1 < us.size(); ++a)
            for (std::size_t b = 0; b + 1 < vs.size(); ++b)
                for (int i = 1; i < 8; ++i)
                    for (int j = 1; j < 8; ++j) {
                        const double u = us[a] + (us[a + 1] - us[a]) * i / 8;
                        const double v = vs[b] + (vs[b + 1] - vs[b]) * j / 8;
                        for (const Eigen::Vector2d& way : {Eigen::Vector2d(1, 0), Eigen::Vector2d(0, 1)}) {
                            const auto second = [&](double h) -> Eigen::Vector2d {
                                const auto at = [&](double k) {
                                    return patch.domain_point(u + k * h * way.x(), v + k * h * way.y());
                                };
                                return (at(1) - 2 * at(0) + at(-1)) / (h * h);
                            };
                            largest = std::max(largest, second(kStep).norm());
                            change = std::max(change, (second(kStep / 2) - second(kStep)).norm());
                        }
                    }
        // The domain is of unit size: rounding leaves 1e-16 / h² of the quotients.
        EXPECT_LE(change, 0.05 * largest + 1e-9 / (kStep * kStep))
            << network.name << ", patch " << id << " of " << patch.num_sides() << " sides, largest " << largest;
    });
}

// Brute force over a fine grid of each rectangle between the bends: no cell of the square turns
// over on the domain (both triangles of either diagonal keep their turn, but for one of no area
// where two of its corners lie on one side of the domain), and walking round the square's
// boundary stays on the domain's sides and passes through every corner.
TEST_F(MultiPatchSmoothness, ManySidedPatchSquaresGoOntoTheirDomainsOneToOne)
{
    constexpr int kCells = 48; // per rectangle each way
    forEachPatchOfCurvedPolygons([&](const NetworkCase& network, const auto& patch, int id,
                                     const std::vector<double>& us, const std::vector<double>& vs) {
        const int n = patch.num_sides();
        const auto cross = [](const Eigen::Vector2d& a, const Eigen::Vector2d& b) { return a.x() * b.y() - a.y() * b.x(); };
        int turned = 0;
        double least = std::numeric_limits<double>::infinity();
        for (std::size_t a = 0; a + 1 < us.size(); ++a)
            for (std::size_t b = 0; b + 1 < vs.size(); ++b)
                for (int i = 0; i < kCells; ++i)
                    for (int j = 0; j < kCells; ++j) {
                        const auto at = [&](int di, int dj) {
                            const double u = us[a] + (us[a + 1] - us[a]) * (i + di) / kCells;
                            const double v = vs[b] + (vs[b + 1] - vs[b]) * (j + dj) / kCells;
                            return patch.domain_point(u, v);
                        };
                        const Eigen::Vector2d p00 = at(0, 0), p10 = at(1, 0), p11 = at(1, 1), p01 = at(0, 1);
                        const double size = (p11 - p00).squaredNorm() + (p10 - p01).squaredNorm();
                        const std::array<double, 4> turns{cross(p10 - p00, p11 - p00), cross(p11 - p00, p01 - p00),
                                                          cross(p10 - p00, p01 - p00), cross(p11 - p10, p01 - p10)};
                        const double worst = *std::min_element(turns.begin(), turns.end()) / size;
                        least = std::min(least, worst);
                        const double area = turns[0] + turns[1];
                        turned += area > 0.0 && worst > -1e-12 ? 0 : 1;
                    }
        EXPECT_EQ(turned, 0) << network.name << ", patch " << id << " of " << n << " sides, least turn " << least;
        // The boundary at steps of a 60th, which meet the halves and thirds.
        std::vector<bool> reached(static_cast<std::size_t>(n), false);
        for (int k = 0; k < 240; ++k) {
            const double t = (k % 60) / 60.0;
            const std::array<Eigen::Vector2d, 4> uv{Eigen::Vector2d(t, 0), Eigen::Vector2d(1, t),
                                                    Eigen::Vector2d(1 - t, 1), Eigen::Vector2d(0, 1 - t)};
            const Eigen::Vector2d p = patch.domain_point(uv[static_cast<std::size_t>(k / 60)].x(),
                                                         uv[static_cast<std::size_t>(k / 60)].y());
            double off = std::numeric_limits<double>::infinity();
            for (int side = 0; side < n; ++side) {
                const Eigen::Vector2d from = patch.domain_corner(side);
                const Eigen::Vector2d along = patch.domain_corner((side + 1) % n) - from;
                const double f = std::clamp((p - from).dot(along) / along.squaredNorm(), 0.0, 1.0);
                off = std::min(off, (p - from - f * along).norm());
                if ((p - from).norm() < 1e-12)
                    reached[static_cast<std::size_t>(side)] = true;
            }
            EXPECT_LT(off, 1e-12) << network.name << ", patch " << id << " at " << uv[static_cast<std::size_t>(k / 60)].transpose();
        }
        EXPECT_EQ(std::count(reached.begin(), reached.end(), true), n) << network.name << ", patch " << id;
    });
}

// Every patch of those panels that the surfaces keep, where it folds, is found to fold by the check
// surfaces are made with. The truth is brute force: S_u × S_v over a dense grid of the square's
// inside (off its sides, where a many-sided patch's blend is singular at the face's corners),
// neighbours turning against each other. The lopsided 10-gon with a corner of 10 degrees (at sizes
// 0.0033 and 0.027) once kept a patch folding inside the cell [0.75, 0.83] x [0.42, 0.5] of its
// square, where S_u × S_v stood against the cell centre's by up to 0.24 of its length and 55 of
// 9216 triangles of a 96 x 96 grid turned against the plane, while the cell's bound from its
// 3 x 3 points held at 0.065: the fold lay between the points, and the bound, the quadratic
// through them less half their second differences, did not see it. A share of the panels a case,
// so that they run side by side.
constexpr std::size_t kFoldShare = 9;

class MultiPatchFoldsFound : public MultiPatchSmoothness, public testing::WithParamInterface<std::size_t> {};

TEST_P(MultiPatchFoldsFound, PatchesThatFoldAreFoundToFold)
{
    constexpr int kDense = 120;
    constexpr double kStep = 1e-6;
    forEachPatchOfCurvedPolygons([&](const NetworkCase& network, const auto& patch, int id, const auto&, const auto&) {
        const auto normal = [&](int i, int j) {
            const double u = static_cast<double>(i) / kDense;
            const double v = static_cast<double>(j) / kDense;
            const Eigen::Vector3d at = patch.evaluate(u, v);
            return Eigen::Vector3d(
                ((patch.evaluate(u + kStep, v) - at) / kStep).cross((patch.evaluate(u, v + kStep) - at) / kStep));
        };
        constexpr int kOff = kDense / 50;
        std::vector<Eigen::Vector3d> below;
        int turned = 0;
        for (int j = kOff; j <= kDense - kOff; ++j) {
            std::vector<Eigen::Vector3d> row;
            for (int i = kOff; i <= kDense - kOff; ++i) {
                row.push_back(normal(i, j));
                turned += row.size() > 1 && !(row.back().dot(row[row.size() - 2]) > 0.0) ? 1 : 0;
                turned += !below.empty() && !(row.back().dot(below[row.size() - 1]) > 0.0) ? 1 : 0;
            }
            below = row;
        }
        if (turned == 0)
            return;
        const auto check = tolvane::g2_system::gregory_patch::check_patch(patch, 25);
        EXPECT_GT(check.folded_samples + check.folded_cells, 0)
            << network.name << ", patch " << id << " of " << patch.num_sides() << " sides: a fold between " << turned
            << " pairs of points unfound";
    }, GetParam(), GetParam() + kFoldShare);
}

INSTANTIATE_TEST_SUITE_P(Panels, MultiPatchFoldsFound, testing::Range<std::size_t>(0, kCurvedPolygons, kFoldShare));

} // namespace
