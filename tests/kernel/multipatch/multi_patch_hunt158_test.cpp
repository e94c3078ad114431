// Grids whose ribbons read a bent section across a wide face, and grids on sheets a ribbon may
// read as a cone.
//
// Sections: faces wide across sheets of high curvature square to their sides (a thin tube of a
// torus, an elliptic cylinder's sharp end, an oblate spheroid's rim, a small sphere, a wavy sheet
// whose curvature across changes sign along a side), so that a section's reach crosses whole
// counts of integration panels inside one face. Made, they must keep to the sheet within 1e-3 of
// the size and 1e-2 rad of its normal over every cell, and the patches must run on without a step
// of their points or their normals along lines that cross each square between the cells' grid.
//
// Creases: the same over fillets of radius 0.05 to 1 between planes, a plane running into a
// cylinder and a cone into its sphere, the curves broken at the joins.
//
// Cones in look only: the tangent developables of a helix and of a twisted cubic, a cylinder
// leaning over a parabola (its rulings parallel) and z = y² / x bent by a small y² term (its
// apex wandering), beside true cones: a circular one near its apex, elliptic and oblique ones,
// faces 1:2 to 1:40 along the rulings, and grids whose long sides shear off the rulings. Made,
// within 1e-3 of the size and 1e-2 rad of the sheet; refused, naming a figure.
//
// At 1e-4, 1 and 1e5 and far out, drawn either way.

#include "interface/multipatch/multipatch_registry.h"
#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "multipatch/doubtful_grids.h"
#include "multipatch/hunt_made.h"
#include "multipatch/multi_patch_surface.h"
#include "multipatch/tangent_profiles.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt21.h"
#include "support/hard_hunt28.h"
#include "support/hard_hunt34.h"
#include "support/hard_hunt38.h"
#include "support/hard_hunt49.h"
#include "support/hard_hunt_networks.h"
#include "support/refusal_figure.h"

#include <gtest/gtest.h>

#include <Eigen/Cholesky>
#include <Eigen/Core>
#include <Eigen/Geometry>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <numbers>
#include <random>
#include <utility>
#include <vector>

namespace {

namespace ts = tolvane::test_support;
using tolvane_test::GridPlace;
using ts::CarriedSurface;
using ts::HuntNetwork;

// The sheet's unit normal at q, from its tangents by central differences.
using SheetPoint = std::function<Eigen::Vector3d(const Eigen::Vector2d&)>;

Eigen::Vector3d sheetNormal(const SheetPoint& point, const Eigen::Vector2d& q)
{
    constexpr double h = 1e-6;
    const Eigen::Vector3d pu = point(q + Eigen::Vector2d(h, 0.0)) - point(q - Eigen::Vector2d(h, 0.0));
    const Eigen::Vector3d pv = point(q + Eigen::Vector2d(0.0, h)) - point(q - Eigen::Vector2d(0.0, h));
    return pu.cross(pv).normalized();
}

// A sheet given only by its points over `window` (u0, u1, v0, v1) of its parameters: a point's
// distance signed along the normal at its foot, found from the nearest of a 40 × 40 grid over the
// window by Gauss–Newton steps, their tangents by central differences.
CarriedSurface footedSheet(const char* name, SheetPoint point,
                           Eigen::Vector4d window)
{
    const auto foot = [point, window](const Eigen::Vector3d& p) {
        Eigen::Vector2d best = Eigen::Vector2d(window[0], window[2]);
        double nearest = std::numeric_limits<double>::infinity();
        for (int i = 0; i <= 40; ++i)
            for (int j = 0; j <= 40; ++j) {
                const Eigen::Vector2d q(window[0] + (window[1] - window[0]) * i / 40,
                                        window[2] + (window[3] - window[2]) * j / 40);
                const double d = (point(q) - p).squaredNorm();
                if (d < nearest) {
                    nearest = d;
                    best = q;
                }
            }
        constexpr double h = 1e-7;
        for (int step = 0; step < 40; ++step) {
            Eigen::Matrix<double, 3, 2> jacobian;
            jacobian.col(0) = (point(best + Eigen::Vector2d(h, 0.0)) - point(best - Eigen::Vector2d(h, 0.0))) / (2 * h);
            jacobian.col(1) = (point(best + Eigen::Vector2d(0.0, h)) - point(best - Eigen::Vector2d(0.0, h))) / (2 * h);
            const Eigen::Vector2d move =
                (jacobian.transpose() * jacobian).ldlt().solve(jacobian.transpose() * (p - point(best)));
            best += move;
            if (move.norm() < 1e-14)
                break;
        }
        return best;
    };
    return {name, point,
            [point, foot](const Eigen::Vector3d& p) {
                const Eigen::Vector2d q = foot(p);
                return (p - point(q)).dot(sheetNormal(point, q));
            },
            [point, foot](const Eigen::Vector3d& p) { return sheetNormal(point, foot(p)); }};
}

// The area of the sheet over the drawn quads, each the bilinear map of the unit square onto its
// corners in the parameters, by 8 × 8 Gauss points.
double quadsArea(const CarriedSurface& surface, const ts::GridFaces& drawn)
{
    double area = 0.0;
    for (const std::vector<int>& face : drawn.faces) {
        const auto corner = [&](std::size_t k) { return drawn.nodes[static_cast<std::size_t>(face[k])]; };
        for (std::size_t i = 0; i < ts::kGaussLegendre8Nodes.size(); ++i)
            for (std::size_t j = 0; j < ts::kGaussLegendre8Nodes.size(); ++j) {
                const double s = (1 + ts::kGaussLegendre8Nodes[i]) / 2, t = (1 + ts::kGaussLegendre8Nodes[j]) / 2;
                const Eigen::Vector2d ds = (1 - t) * (corner(1) - corner(0)) + t * (corner(2) - corner(3));
                const Eigen::Vector2d dt = (1 - s) * (corner(3) - corner(0)) + s * (corner(2) - corner(1));
                const Eigen::Vector2d q = (1 - s) * (1 - t) * corner(0) + s * (1 - t) * corner(1) + s * t * corner(2) +
                                          (1 - s) * t * corner(3);
                area += ts::kGaussLegendre8Weights[i] * ts::kGaussLegendre8Weights[j] / 4 *
                        std::abs(ds.x() * dt.y() - ds.y() * dt.x()) * ts::areaElement(surface, q);
            }
    }
    return area;
}

// Where a patch's points or normals step along a line across its square: read along seven lines
// each way off the cells' grid at 400 points, the third differences of the points (and of the
// unit normals) at the three places each line's are largest read again 8 and 64 times finer. A
// map that runs on smoothly shrinks them 512 times at each refinement and one whose slope kinks
// (a patch following the sheet's curvature jump at a join) 8 times; a step of height δ keeps
// them at δ or more, which the two finest read together, less their share that falls with the
// width, tell.
struct Step {
    double points = 0.0;   // in the network's unit
    double normals = 0.0;  // rad
};

Step widestStep(const tolvane::g2_system::MultiPatchSurface& surface, double unit)
{
    constexpr int kSamples = 400;
    constexpr int kFiner = 8;
    constexpr int kPlaces = 3;
    Step widest;
    for (int id = 0; id < surface.num_patches(); ++id) {
        const auto& patch = surface.patch(id);
        for (int way = 0; way < 2; ++way)
            for (const double across : {0.0731, 0.19, 0.333, 0.5, 0.614, 0.777, 0.937}) {
                const auto q = [&](double t) {
                    return way == 0 ? Eigen::Vector2d(t, across) : Eigen::Vector2d(across, t);
                };
                const auto point = [&](double t) -> Eigen::Vector3d {
                    return patch.evaluate(q(t).x(), q(t).y()) / unit;
                };
                const auto normal = [&](double t) -> Eigen::Vector3d {
                    return patch.evaluate_normal(q(t).x(), q(t).y()).normalized();
                };
                for (const auto& read_into :
                     {std::pair{std::function<Eigen::Vector3d(double)>(point), &widest.points},
                      std::pair{std::function<Eigen::Vector3d(double)>(normal), &widest.normals}}) {
                    // Named apart, not bound as a pair: clang 14 lets no lambda capture a binding.
                    const std::function<Eigen::Vector3d(double)>& reading = read_into.first;
                    auto* const widest_of = read_into.second;
                    // The third differences over [from, from + count w] in steps of w.
                    const auto thirds = [&](double from, double w, int count) {
                        std::vector<Eigen::Vector3d> r;
                        for (int k = 0; k <= count; ++k)
                            r.push_back(reading(from + k * w));
                        std::vector<double> d;
                        for (int k = 0; k + 3 <= count; ++k)
                            d.push_back((r[k + 3] - 3 * r[k + 2] + 3 * r[k + 1] - r[k]).norm());
                        return d;
                    };
                    // The largest third difference, read finer over the three steps of the largest.
                    const auto finer = [&](double from, double w, const std::vector<double>& d) {
                        const int k = static_cast<int>(std::max_element(d.begin(), d.end()) - d.begin());
                        return std::pair{from + k * w, thirds(from + k * w, w / kFiner, 3 * kFiner)};
                    };
                    const double w = 1.0 / kSamples;
                    std::vector<double> coarse = thirds(0.0, w, kSamples);
                    for (int place = 0; place < kPlaces; ++place) {
                        const auto [from, fine] = finer(0.0, w, coarse);
                        const std::vector<double> finest = finer(from, w / kFiner, fine).second;
                        const double at_fine = *std::max_element(fine.begin(), fine.end());
                        const double at_finest = *std::max_element(finest.begin(), finest.end());
                        *widest_of = std::max(*widest_of, (kFiner * at_finest - at_fine) / (kFiner - 1));
                        coarse[static_cast<std::size_t>(std::lround(from / w))] = -1.0;
                    }
                }
            }
    }
    return widest;
}

// A grid of `grid.columns` × `grid.rows` quads of `grid.step` centred on `grid.centre`, each node's
// first parameter moved by `shear` times its second's way from the centre (its long sides run off
// the sheet's v lines).
struct SheetCase {
    const char* name;
    std::function<CarriedSurface()> sheet;
    tolvane_test::GridOrFan grid;
    GridPlace place = GridPlace::Unit;
    bool other_way = false;
    double shear = 0.0;
};

struct DrawnSheet {
    CarriedSurface surface;
    ts::GridFaces faces;
    HuntNetwork network;
};

DrawnSheet drawnSheet(const SheetCase& c, std::uint64_t seed)
{
    DrawnSheet d{c.sheet(), ts::gridFaces({tolvane_test::centredGrid(c.grid.centre, c.grid.step, c.grid.columns,
                                                                     c.grid.rows)}),
                 {}};
    for (Eigen::Vector2d& node : d.faces.nodes)
        node.x() += c.shear * (node.y() - c.grid.centre.y());
    d.network = ts::carriedFaces(d.surface, d.faces.nodes, d.faces.faces,
                                 tolvane_test::gridPlacement(c.place, seed, {0.6, -0.5, 0.7}));
    return d;
}

// How far a reading of the patches' steps may go past the rounding where they crease rather than
// step: their points' reading falls short of taking a kink out wholly, and their normals' reads
// the crease's own turn.
struct Crease {
    double points = 0.0;   // of the size
    double normals = 0.0;  // rad
};

// Made, on the sheet over every cell, and no step of the patches' points or normals anywhere
// inside their squares beyond `crease`.
void expectMadeWithoutAStep(const HuntNetwork& network, bool other_way, Crease crease = {})
{
    ts::HuntDrawing drawing;
    drawing.other_way = other_way;
    const tolvane_test::HuntMade m =
        tolvane_test::makeHuntSurface(network, 1580002, 12, drawing, ts::SeamDifferences::Extrapolated, true, true);
    tolvane_test::printHuntSurface(network, m, true);
    ASSERT_EQ(m.made.code, 0) << "refused a grid on a smooth sheet: " << m.made.reason;
    tolvane_test::expectOnTheSurface(network, m, 1e-3, 1e-2);
    const auto surface = orn_internal::findMultiPatchSurface(m.made.surface);
    ASSERT_TRUE(surface);
    const Step step = widestStep(*surface, network.scale * m.measure.size);
    std::printf("widest step %.3g of the size, normals %.3g rad\n", step.points, step.normals);
    const double round = tolvane_test::rounding(network);
    EXPECT_LE(step.points, 1e-10 + crease.points + 1e2 * round) << "the patches' points step inside a square";
    // The normals' reading of a kink falls short of taking it out wholly (by up to 3e-4 rad beside
    // a fillet of radius 0.05), where a step of the map turns them by a large share of a radian.
    EXPECT_LE(step.normals, 1e-3 + crease.normals + 1e4 * round) << "the patches' normals step inside a square";
    EXPECT_EQ(delete_g2_multi_patch_surface(m.made.surface), 0);
}

// Sections reaching across many panel counts on smooth sheets.
class MultiPatchHunt158Sections : public tolvane_test::RegistryTest, public testing::WithParamInterface<SheetCase> {};

TEST_P(MultiPatchHunt158Sections, OnTheSheetWithoutAStep)
{
    const SheetCase& c = GetParam();
    const DrawnSheet d = drawnSheet(c, 1580001);
    SCOPED_TRACE(d.network.name.substr(0, 300));
    expectMadeWithoutAStep(d.network, c.other_way);
}

INSTANTIATE_TEST_SUITE_P(
    Hunt158, MultiPatchHunt158Sections,
    testing::Values(
        // The cylinder of radius 1 over faces 1.3 rad round and 4 along it, 8 in all.
        SheetCase{"ThinCylinderWide", ts::unitCylinder, {{0.0, 0.0}, {1.3, 4.0}, 2, 2}},
        SheetCase{"ThinCylinderWideHugeFarOtherWay", ts::unitCylinder, {{0.0, 0.0}, {1.3, 4.0}, 2, 2},
                  GridPlace::HugeFar, true},
        SheetCase{"ThinTorusAcrossItsTube", [] { return ts::torus(1.0, 0.12); }, {{0.0, 0.0}, {0.25, 1.4}, 3, 2}},
        SheetCase{"ThinTorusAcrossItsTubeTinyOtherWay", [] { return ts::torus(1.0, 0.12); },
                  {{0.0, 0.0}, {0.25, 1.4}, 3, 2}, GridPlace::Tiny, true},
        SheetCase{"ThinTorusInsideTinyFar", [] { return ts::torus(1.0, 0.2); }, {{0.0, 3.1}, {0.3, 1.2}, 3, 2},
                  GridPlace::TinyFar},
        SheetCase{"SphereWide", [] { return ts::spheroid(1.0); }, {{0.0, 0.0}, {1.0, 0.6}, 2, 2}},
        SheetCase{"SphereWideHuge", [] { return ts::spheroid(1.0); }, {{0.0, 0.0}, {1.0, 0.6}, 2, 2}, GridPlace::Huge},
        SheetCase{"OblateRim", [] { return ts::spheroid(0.2); }, {{0.0, 0.0}, {0.4, 0.7}, 3, 2}},
        SheetCase{"OblateRimHugeFarOtherWay", [] { return ts::spheroid(0.2); }, {{0.0, 0.0}, {0.4, 0.7}, 3, 2},
                  GridPlace::HugeFar, true},
        SheetCase{"EllipticCylinderSharpEnd", [] { return ts::ellipticCylinder(1.0, 0.25); },
                  {{0.0, 0.0}, {0.8, 0.5}, 3, 2}},
        SheetCase{"EllipticCylinderSharpEndTinyOtherWay", [] { return ts::ellipticCylinder(1.0, 0.25); },
                  {{0.0, 0.0}, {0.8, 0.5}, 3, 2}, GridPlace::Tiny, true},
        SheetCase{"WavyAcrossSignChange", [] { return ts::wavySheet(0.3, 3.0, 1.0); },
                  {{0.0, 0.0}, {0.25, 0.25}, 4, 4}},
        SheetCase{"EllipticCylinderSharperEnd", [] { return ts::ellipticCylinder(1.0, 0.08); },
                  {{0.0, 0.0}, {0.6, 0.3}, 3, 2}},
        SheetCase{"ThinnerTorusFarRound", [] { return ts::torus(1.0, 0.05); }, {{0.0, 0.0}, {0.15, 2.0}, 3, 2}}),
    tolvane_test::caseName<SheetCase>);

// Made on the spheroid x² + y² + (z / 0.05)² = 1, faces 0.3 rad round and 0.8 rad of latitude
// running onto its rim, whose curvature across reaches 400: at 1e5 drawn the other way within
// 2.3e-8 of the size and 2.9e-6 rad, and so are they at 1 and at 1e5 drawn plainly.
INSTANTIATE_TEST_SUITE_P(Hunt158SharpRim, MultiPatchHunt158Sections,
                         testing::Values(
        SheetCase{"OblateSharpRimHugeOtherWay", [] { return ts::spheroid(0.05); }, {{0.0, 0.0}, {0.3, 0.8}, 3, 2},
                  GridPlace::Huge, true}),
                         tolvane_test::caseName<SheetCase>);

// The same grid 1e5 far out (and 1e-4 far out) drawn the other way: made within 2.3e-8 of the
// size and 2.3e-6 rad, but the patches' own normals part across the seams by 1.16e-4 rad (3.3e-7
// near the origin): the rounding far out sets the step of the normals' differences, and across a
// curvature of 400 their error grows as that step squared.
INSTANTIATE_TEST_SUITE_P(DISABLED_Hunt158SharpRimFarSeams, MultiPatchHunt158Sections,
                         testing::Values(
        SheetCase{"OblateSharpRimHugeFarOtherWay", [] { return ts::spheroid(0.05); }, {{0.0, 0.0}, {0.3, 0.8}, 3, 2},
                  GridPlace::HugeFar, true}),
                         tolvane_test::caseName<SheetCase>);

// Sections that crease: sheets of a profile joined tangentially, the curves crossing the joins
// broken there, so that a side's sections run from one sheet onto the next.
struct CreaseCase {
    const char* name;
    std::function<tolvane_test::BlendSheet()> sheet;
    tolvane_test::GridOrFan grid;
    GridPlace place = GridPlace::Unit;
    bool other_way = false;
};

HuntNetwork creaseNetwork(const CreaseCase& c)
{
    const tolvane_test::BlendSheet blend = c.sheet();
    const ts::GridFaces drawn =
        ts::gridFaces({tolvane_test::centredGrid(c.grid.centre, c.grid.step, c.grid.columns, c.grid.rows)});
    HuntNetwork network = ts::carriedFaces(blend.surface, drawn.nodes, drawn.faces,
                                           tolvane_test::gridPlacement(c.place, 1580005, {0.6, -0.5, 0.7}));
    tolvane_test::breakAtTheJoins(network, drawn, blend.joins);
    return network;
}

class MultiPatchHunt158Creases : public tolvane_test::RegistryTest, public testing::WithParamInterface<CreaseCase> {};

TEST_P(MultiPatchHunt158Creases, OnTheSheetWithoutAStep)
{
    const HuntNetwork network = creaseNetwork(GetParam());
    SCOPED_TRACE(network.name.substr(0, 300));
    expectMadeWithoutAStep(network, GetParam().other_way);
}

// Grids whose patches may crease, but not tear, along a line where their strips crease.
class MultiPatchHunt158CreasedStrips : public tolvane_test::RegistryTest,
                                       public testing::WithParamInterface<CreaseCase> {};

// A cone's rulings running on into the sphere it touches, the curves broken at the join: the
// curvature across them is the surface of revolution's, whose slope along them jumps there by
// 2.3 per unit length, so the ribbons' sections, circles of that curvature, crease along the
// join by about ½ h² times the jump 0.11 across, and so do the patches blended from them
// (6.4e-3 rad, which the points' reading takes as 3.1e-9 of the size). Their normals, read off
// the sections' motion along the curve with the curvature across as it runs, jumped by as much
// (0.011 rad), and the lifted blend, taking the strips' heights along them, tore the patches
// by 3.2e-6 of the size (their normals read 1.39 rad across the tear).
TEST_P(MultiPatchHunt158CreasedStrips, OnTheSheetWithoutATear)
{
    const HuntNetwork network = creaseNetwork(GetParam());
    SCOPED_TRACE(network.name.substr(0, 300));
    expectMadeWithoutAStep(network, GetParam().other_way, {1e-7, 1e-2});
}

// Two planes meeting at `angle` joined by a round fillet of `radius`, each running 0.8 from it.
tolvane_test::BlendSheet filletedPlanes(double angle, double radius)
{
    return tolvane_test::extruded("two planes joined by a round fillet",
                                  tolvane_test::TangentProfile({0.0, 0.0}, 0.0)
                                      .then(0.8, 0.0)
                                      .then(radius * (std::numbers::pi - angle), 1 / radius)
                                      .then(0.8, 0.0));
}

// The plane running 0.8 into a half cylinder of `radius`.
tolvane_test::BlendSheet planeIntoCylinder(double radius)
{
    return tolvane_test::extruded(
        "plane into a cylinder",
        tolvane_test::TangentProfile({0.0, 0.0}, 0.0).then(0.8, 0.0).then(radius * std::numbers::pi, 1 / radius));
}

// A cone of `half_angle` running into the sphere of `radius` it touches, swept round z.
tolvane_test::BlendSheet coneIntoSphere(double radius, double half_angle = std::numbers::pi / 3)
{
    const double tilt = std::numbers::pi / 2 - half_angle;
    return tolvane_test::swept("cone into its sphere", tolvane_test::TangentProfile({0.05, 1.0}, -tilt)
                                                           .then(0.8, 0.0)
                                                           .then(radius * (std::numbers::pi / 2 - tilt), -1 / radius));
}

// With the count of panels stepping with the reach, in place of the blend between counts, the
// patches across the fillet of radius 0.05 stepped by 1.5e-6 of the size and their normals by
// 1.27 rad (0.072 rad off the sheet's over the cells), across that of 0.2 by 4.2e-6, and across
// the plane running into the cylinder by 2.2e-5 and up to 4.9 rad (1.37 rad off the sheet's).
INSTANTIATE_TEST_SUITE_P(
    Hunt158, MultiPatchHunt158Creases,
    testing::Values(
        CreaseCase{"Fillet005Planes90", [] { return filletedPlanes(std::numbers::pi / 2, 0.05); },
                   {{0.95 + 0.025 * std::numbers::pi, 0.0}, {0.4, 0.5}, 4, 2}},
        CreaseCase{"Fillet02Planes120HugeFarOtherWay", [] { return filletedPlanes(2 * std::numbers::pi / 3, 0.2); },
                   {{0.8 + 0.1 * std::numbers::pi / 3, 0.0}, {0.35, 0.5}, 4, 2}, GridPlace::HugeFar, true},
        CreaseCase{"Fillet1Planes60Tiny", [] { return filletedPlanes(std::numbers::pi / 3, 1.0); },
                   {{0.8 + std::numbers::pi / 3, 0.0}, {0.5, 0.5}, 4, 2}, GridPlace::Tiny},
        CreaseCase{"PlaneIntoCylinder03", [] { return planeIntoCylinder(0.3); }, {{0.85, 0.0}, {0.3, 0.4}, 4, 2}},
        CreaseCase{"PlaneIntoCylinder03TinyFarOtherWay", [] { return planeIntoCylinder(0.3); },
                   {{0.85, 0.0}, {0.3, 0.4}, 4, 2}, GridPlace::TinyFar, true}),
    tolvane_test::caseName<CreaseCase>);

// A cone of half angle 60° running into the sphere of radius 0.5 it touches (a torus's arc, its
// centre 0.49 off the axis), faces 0.3 along the meridian and 0.3 rad round, the curves across the
// join broken there; the grid runs 0.126 past the arc's end. Within 1.9e-5 of the size and 9.5e-4
// rad of the sheet.
const std::vector<CreaseCase> kConeIntoSphere{
    CreaseCase{"ConeIntoSphere05", [] { return coneIntoSphere(0.5); }, {{0.85, 0.0}, {0.3, 0.3}, 4, 2}},
    CreaseCase{"ConeIntoSphere05HugeOtherWay", [] { return coneIntoSphere(0.5); }, {{0.85, 0.0}, {0.3, 0.3}, 4, 2},
               GridPlace::Huge, true}};

INSTANTIATE_TEST_SUITE_P(Hunt158, MultiPatchHunt158CreasedStrips, testing::ValuesIn(kConeIntoSphere),
                         tolvane_test::caseName<CreaseCase>);

// Cones of half angle 45° to 70° running into spheres of radius 0.4 to 0.8 they touch, drawn by a
// seeded generator at 1, at 1e5 far out drawn the other way and at 1e-4: at every such join the
// slope of the curvature across the rulings jumps.
std::vector<CreaseCase> generatedConesIntoSpheres()
{
    constexpr std::array<std::pair<const char*, GridPlace>, 3> kDrawn{
        {{"GeneratedCone0", GridPlace::Unit}, {"GeneratedCone1HugeFarOtherWay", GridPlace::HugeFar},
         {"GeneratedCone2Tiny", GridPlace::Tiny}}};
    std::mt19937_64 generator(1580006);
    std::uniform_real_distribution<double> half_angle(45.0, 70.0);
    std::uniform_real_distribution<double> radius(0.4, 0.8);
    std::vector<CreaseCase> cases;
    for (const auto& [name, place] : kDrawn) {
        const double angle = half_angle(generator) * std::numbers::pi / 180;
        const double r = radius(generator);
        cases.push_back({name, [angle, r] { return coneIntoSphere(r, angle); }, {{0.85, 0.0}, {0.3, 0.3}, 4, 2}, place,
                         place == GridPlace::HugeFar});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Hunt158Generated, MultiPatchHunt158CreasedStrips, testing::ValuesIn(generatedConesIntoSpheres()),
                         tolvane_test::caseName<CreaseCase>);

// The same grids crease along the join by 6.4e-3 rad of their normals (3.1e-9 of the size in the
// points' reading), alike at 1e5 drawn the other way: the ribbons' sections along the rulings are
// circles of the curvature across, whose slope jumps at the join, where the sheet's own sections
// crease onto the sphere as they cross it and run on without a kink.
INSTANTIATE_TEST_SUITE_P(DISABLED_Hunt158ConeIntoSphereStep, MultiPatchHunt158Creases,
                         testing::ValuesIn(kConeIntoSphere), tolvane_test::caseName<CreaseCase>);

// Sheets a ribbon may read as a cone, and true cones: on the sheet over every cell, or refused
// naming a figure.
class MultiPatchHunt158Cones : public tolvane_test::RegistryTest, public testing::WithParamInterface<SheetCase> {};

TEST_P(MultiPatchHunt158Cones, OnTheSheetOrRefused)
{
    const SheetCase& c = GetParam();
    const DrawnSheet d = drawnSheet(c, 1580003);
    SCOPED_TRACE(d.network.name.substr(0, 300));
    const tolvane_test::HuntMade m = tolvane_test::expectTheirOwnFacesOrRefused(
        d.network, 1580004, c.other_way, [&] { return quadsArea(d.surface, d.faces); });
    if (m.made.code == 0)
        tolvane_test::expectOnTheSurface(d.network, m, 1e-3, 1e-2);
}

// c(u) + v c'(u) / |c'(u)| of the helix (cos u, sin u, b u): ruled along v, every ruling tangent
// to the helix, no two meeting.
CarriedSurface helixDevelopable(double b)
{
    return footedSheet(
        "tangent developable of a helix",
        [b](const Eigen::Vector2d& q) -> Eigen::Vector3d {
            const Eigen::Vector3d tangent = Eigen::Vector3d(-std::sin(q.x()), std::cos(q.x()), b).normalized();
            return Eigen::Vector3d(std::cos(q.x()), std::sin(q.x()), b * q.x()) + q.y() * tangent;
        },
        {-1.0, 1.0, 0.1, 2.5});
}

// The same of the twisted cubic (u, u², u³).
CarriedSurface cubicDevelopable()
{
    return footedSheet(
        "tangent developable of a twisted cubic",
        [](const Eigen::Vector2d& q) -> Eigen::Vector3d {
            const double u = q.x();
            const Eigen::Vector3d tangent = Eigen::Vector3d(1.0, 2 * u, 3 * u * u).normalized();
            return Eigen::Vector3d(u, u * u, u * u * u) + q.y() * tangent;
        },
        {-0.6, 0.6, 0.1, 2.5});
}

// The parabola (u, 0.8 u², 0) run along the leaning (0.5, 0.3, 1): its rulings parallel, meeting
// nowhere.
CarriedSurface leaningCylinder()
{
    return footedSheet(
        "cylinder leaning over a parabola",
        [](const Eigen::Vector2d& q) -> Eigen::Vector3d {
            return Eigen::Vector3d(q.x(), 0.8 * q.x() * q.x(), 0.0) + q.y() * Eigen::Vector3d(0.5, 0.3, 1.0);
        },
        {-1.0, 1.0, -1.0, 1.5});
}

// z = y² / x + e y²: the cone's rulings y = m x bent off their lines, the apex they point to
// wandering with m.
CarriedSurface wanderingApex(double e)
{
    return tolvane_test::heightSurface(
        "z = y² / x + e y²", [e](double x, double y) { return y * y / x + e * y * y; },
        [e](double x, double y) { return Eigen::Vector2d(-y * y / (x * x), 2 * y / x + 2 * e * y); });
}

CarriedSurface circularCone() { return tolvane_test::generalCone(1.0, 1.0, 0.0); }

INSTANTIATE_TEST_SUITE_P(
    Hunt158, MultiPatchHunt158Cones,
    testing::Values(
        SheetCase{"LeaningCylinder", leaningCylinder, {{0.0, 0.3}, {0.3, 0.6}, 3, 2}},
        SheetCase{"LeaningCylinderTinyFar", leaningCylinder, {{0.0, 0.3}, {0.3, 0.6}, 3, 2}, GridPlace::TinyFar},
        SheetCase{"WanderingApex", [] { return wanderingApex(0.3); }, {{2.0, 0.0}, {1.0, 0.15}, 2, 2}},
        SheetCase{"WanderingApexHugeOtherWay", [] { return wanderingApex(0.3); }, {{2.0, 0.0}, {1.0, 0.15}, 2, 2},
                  GridPlace::Huge, true},
        SheetCase{"ConeNearItsApex", circularCone, {{0.0, 0.2}, {0.3, 0.15}, 2, 2}},
        SheetCase{"ConeNearItsApexHugeFar", circularCone, {{0.0, 0.2}, {0.3, 0.15}, 2, 2}, GridPlace::HugeFar},
        SheetCase{"ConeNearerItsApexTinyOtherWay", circularCone, {{0.0, 0.1}, {0.3, 0.08}, 2, 2}, GridPlace::Tiny,
                  true},
        SheetCase{"ConeOneToTwo", circularCone, {{0.0, 1.0}, {0.35, 0.5}, 2, 2}},
        SheetCase{"ConeOneToTen", circularCone, {{0.0, 1.5}, {0.1, 1.0}, 2, 2}},
        SheetCase{"ConeOneToFortyTinyFarOtherWay", circularCone, {{0.0, 1.5}, {0.025, 1.0}, 2, 2}, GridPlace::TinyFar,
                  true},
        SheetCase{"EllipticCone", [] { return tolvane_test::generalCone(1.0, 0.4, 0.0); },
                  {{0.3, 1.0}, {0.15, 0.8}, 2, 2}},
        SheetCase{"ObliqueConeHugeOtherWay", [] { return tolvane_test::generalCone(1.0, 0.6, 0.5); },
                  {{0.5, 1.0}, {0.15, 0.8}, 2, 2}, GridPlace::Huge, true},
        SheetCase{"ConeSheared0001Rad", circularCone, {{0.0, 1.0}, {0.1, 0.8}, 2, 2}, GridPlace::Unit, false, 0.0014},
        SheetCase{"ConeSheared003Rad", circularCone, {{0.0, 1.0}, {0.1, 0.8}, 2, 2}, GridPlace::Unit, false, 0.042},
        SheetCase{"ConeSheared03RadTinyOtherWay", circularCone, {{0.0, 1.0}, {0.1, 0.8}, 2, 2}, GridPlace::Tiny,
                  true, 0.42}),
    tolvane_test::caseName<SheetCase>);

// Made past the 1e-2 rad bound on sheets ruled along lines that meet no one apex, their faces'
// long sides along the rulings: the tangent developable of the helix (cos u, sin u, 0.5 u) over
// faces 0.25 × 0.6 stood 0.0209 rad off its normal (alike at 1e5 far out drawn the other way), of
// the helix of pitch 0.2 0.0164 rad at 1e-4, and z = y² / x + 1.5 y² over faces 1 × 0.15 along
// y = 0 0.0146 rad; all within 1e-3 of the size. Alike without the reading of the curvature
// across off the ends' scaled about a cone's apex (Ribbon::cone_square_curvature), so the miss
// lies in the curvature across that the sides' ribbons read along rulings that meet no one apex
// (the swept curvature of Ribbon::own_frame, the crossing lines' apex of set_crossing_apex).
INSTANTIATE_TEST_SUITE_P(DISABLED_Hunt158NotQuiteCones, MultiPatchHunt158Cones,
                         testing::Values(
        SheetCase{"HelixDevelopable", [] { return helixDevelopable(0.5); }, {{0.0, 1.2}, {0.25, 0.6}, 2, 3}},
        SheetCase{"HelixDevelopableHugeFarOtherWay", [] { return helixDevelopable(0.5); },
                  {{0.0, 1.2}, {0.25, 0.6}, 2, 3}, GridPlace::HugeFar, true},
        SheetCase{"SteepHelixDevelopableTiny", [] { return helixDevelopable(0.2); }, {{0.0, 1.2}, {0.25, 0.6}, 2, 3},
                  GridPlace::Tiny},
        SheetCase{"StrongerWanderingApex", [] { return wanderingApex(1.5); }, {{2.0, 0.0}, {1.0, 0.15}, 2, 2}}),
                         tolvane_test::caseName<SheetCase>);

// Made far off the tangent developable of the twisted cubic (u, u², u³) over 2 × 3 faces
// 0.2 × 0.6 (u in [−0.2, 0.2], 0.3 to 2.1 along the tangents): 0.0137 of the size and 0.569 rad
// off its normal, alike at 1 and 1e-4 drawn the other way, past even the 3e-3 and 0.08 rad the
// hunts hold multi-patch sheets to, and reported as made. Not the curvature across: every side's
// ribbon keeps to the sheet's normal within 7e-3 rad and to its curvature across within 7 % along
// the curve, and the rulings' own ribbons place their apex where each touches the cubic (0.3 and
// 0.9 back along them), as the developable's law asks. The miss is in the sections across the
// curve at v = 0.3, crossed by the rulings but not swept along them (the ends twist as the
// evenly turned lines would to 5e-3 over the length, not to the 1e-6 set_ruled_sweep asks):
// squashed as a surface swept along parallel lines, they hold the curvature square to the lines
// at the curve's 4.7 the whole way across, where on the developable it falls as r₀ / (r₀ + λ), λ
// along the ruling from the curve and r₀ = 0.3 its distance to where the ruling touches the
// cubic. At the worst point of the face u in [−0.2, 0], 0.25 across the curve, that strip stands
// 0.05 of the size and 0.563 rad off the sheet, the rulings' strips 0.011 and 0.194 rad (the
// nearer, 0.07 across, 0.015 rad), and their blend 0.569 rad. A surface this far off should have
// been refused.
INSTANTIATE_TEST_SUITE_P(DISABLED_Hunt158CubicDevelopableFarOff, MultiPatchHunt158Cones,
                         testing::Values(
        SheetCase{"CubicDevelopable", cubicDevelopable, {{0.0, 1.2}, {0.2, 0.6}, 2, 3}},
        SheetCase{"CubicDevelopableTinyOtherWay", cubicDevelopable, {{0.0, 1.2}, {0.2, 0.6}, 2, 3}, GridPlace::Tiny,
                  true}),
                         tolvane_test::caseName<SheetCase>);

} // namespace
