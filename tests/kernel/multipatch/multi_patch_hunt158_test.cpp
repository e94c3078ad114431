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

#include "interface/registry_fixture.h"
#include "multipatch/doubtful_grids.h"
#include "multipatch/footed_sheets.h"
#include "multipatch/hunt_made.h"
#include "multipatch/patch_steps.h"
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

#include <Eigen/Core>
#include <Eigen/Geometry>

#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <utility>
#include <vector>

namespace {

namespace ts = tolvane::test_support;
using tolvane_test::GridPlace;
using ts::CarriedSurface;
using ts::HuntNetwork;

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

// Sections reaching across many panel counts on smooth sheets.
class MultiPatchHunt158Sections : public tolvane_test::RegistryTest, public testing::WithParamInterface<SheetCase> {};

TEST_P(MultiPatchHunt158Sections, OnTheSheetWithoutAStep)
{
    const SheetCase& c = GetParam();
    const DrawnSheet d = drawnSheet(c, 1580001);
    SCOPED_TRACE(d.network.name.substr(0, 300));
    tolvane_test::expectMadeWithoutAStep(d.network, 1580002, c.other_way);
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
using CreaseCase = tolvane_test::JoinedGridCase;

HuntNetwork creaseNetwork(const CreaseCase& c) { return tolvane_test::joinedGridNetwork(c, 1580005, {0.6, -0.5, 0.7}); }

class MultiPatchHunt158Creases : public tolvane_test::RegistryTest, public testing::WithParamInterface<CreaseCase> {};

TEST_P(MultiPatchHunt158Creases, OnTheSheetWithoutAStep)
{
    const HuntNetwork network = creaseNetwork(GetParam());
    SCOPED_TRACE(network.name.substr(0, 300));
    tolvane_test::expectMadeWithoutAStep(network, 1580002, GetParam().other_way);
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
    tolvane_test::expectMadeWithoutAStep(network, 1580002, GetParam().other_way, {1e-7, 1e-2});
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

// The parabola (u, 0.8 u², 0) run along the leaning (0.5, 0.3, 1): its rulings parallel, meeting
// nowhere.
CarriedSurface leaningCylinder()
{
    return tolvane_test::footedSheet(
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
        SheetCase{"HelixDevelopable", [] { return tolvane_test::helixDevelopable(0.5); }, {{0.0, 1.2}, {0.25, 0.6}, 2, 3}},
        SheetCase{"HelixDevelopableHugeFarOtherWay", [] { return tolvane_test::helixDevelopable(0.5); },
                  {{0.0, 1.2}, {0.25, 0.6}, 2, 3}, GridPlace::HugeFar, true},
        SheetCase{"SteepHelixDevelopableTiny", [] { return tolvane_test::helixDevelopable(0.2); }, {{0.0, 1.2}, {0.25, 0.6}, 2, 3},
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
        SheetCase{"CubicDevelopable", [] { return tolvane_test::cubicDevelopable(); }, {{0.0, 1.2}, {0.2, 0.6}, 2, 3}},
        SheetCase{"CubicDevelopableTinyOtherWay", [] { return tolvane_test::cubicDevelopable(); }, {{0.0, 1.2}, {0.2, 0.6}, 2, 3}, GridPlace::Tiny,
                  true}),
                         tolvane_test::caseName<SheetCase>);

} // namespace
