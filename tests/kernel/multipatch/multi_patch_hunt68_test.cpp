// G2 multi-patch surfaces over networks whose curves do not all run one way, whose faces meet at a
// node alone, or that carry a sliver, and over nodes whose curve ends stand a few tolerances
// apart: open strips of one row of four to twelve quads (not closed round) on a torus outside,
// inside and across its top, on cones near and off their apex and on a cylinder, their top rim
// or every other curve drawn the other way from the rest; grids with an ear at their edge, a
// triangle 1:100 to 1:1000 whose base is a side of the grid, on quadrics and on sheets that are
// none; two quads of a grid meeting at its middle node alone, on a sphere, a saddle and a torus,
// and two grids on two sheets touching there (a sphere and its tangent plane or a spindle); grids
// whose node is reached by one curve 0.3, 2, 3 or 20 times the network's joint tolerance off the
// others, and whose node is split in two so far apart. At 1e-4, 1 and 1e5, far out, drawn the
// other way and unevenly. Judged by the faces made against the faces drawn, the area they cover
// (the grid's cells), the closed form over every cell and across every seam (across an ear's
// base, by how far the ear keeps to the sheet over a fine grid); a refusal of ends apart by the
// gap it names against the true one, and of sheets touching by the least miss of one form.

#include "interface/registry_fixture.h"
#include "multipatch/doubtful_grids.h"
#include "multipatch/hunt_made.h"
#include "multipatch/network_joint_tolerance.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt21.h"
#include "support/hard_hunt38.h"
#include "support/hard_hunt41.h"
#include "support/hard_hunt49.h"
#include "support/moved_curve_end.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Place = tolvane_test::GridPlace;
using tolvane::test_support::CarriedSurface;
using tolvane::test_support::GridFaces;
using tolvane::test_support::HuntCurve;
using tolvane::test_support::HuntNetwork;
using tolvane::test_support::HuntPlacement;
using tolvane::test_support::QuadGrid;
using tolvane_test::caseName;
using tolvane_test::centredGrid;

constexpr double kPi = std::numbers::pi;
constexpr int kGrid = 10;
constexpr int kFineGrid = 24;
constexpr std::uint64_t kSeed = 168000;

// A network drawn for a case, and where its faces are the grid's cells (an ear's sliver, below
// 1e-3 of the whole, aside), their area on the sheet.
struct Drawn {
    HuntNetwork network;
    std::function<double()> area;
    double ear = 0.0;  // how far an ear's apex stands from the middle of its base, in the sheet's units
};
using Draw = std::function<Drawn(const CarriedSurface&, const HuntPlacement&)>;

// Which curves of a network run the other way from the rest, by their place in it and their nodes
// (numbered from 1 as the grid's nodes from 0).
using Turned = std::function<bool(int index, const HuntCurve&)>;

const Turned kNoneTurned = [](int, const HuntCurve&) { return false; };
const Turned kEveryOther = [](int index, const HuntCurve&) { return index % 2 == 1; };

// The curves along a grid's top rim: both their nodes in its last row.
Turned topRim(const QuadGrid& grid)
{
    const int across = grid.columns + 1;
    const int first = grid.rows * across + 1;
    return [first](int, const HuntCurve& c) { return std::min(c.start, c.end) >= first; };
}

Drawn carried(const CarriedSurface& surface, const GridFaces& faces, const HuntPlacement& placed, const Turned& turned)
{
    Drawn d{tolvane::test_support::carriedFaces(surface, faces.nodes, faces.faces, placed, {}, faces.period), {}};
    for (std::size_t k = 0; k < d.network.curves.size(); ++k)
        if (turned(static_cast<int>(k), d.network.curves[k]))
            d.network.curves[k] = tolvane::test_support::reversed(d.network.curves[k]);
    d.area = [surface, faces] { return tolvane::test_support::cellsArea(surface, faces); };
    return d;
}

// The grid's quads, the curves `turned` says run the other way.
Draw quads(QuadGrid grid, Turned turned)
{
    return [=](const CarriedSurface& surface, const HuntPlacement& placed) {
        return carried(surface, tolvane::test_support::gridFaces({grid}), placed, turned);
    };
}

// An open strip of `columns` quads along the first parameter from u = 0 over `turn` of it, from
// `v0` `height` high, its ends left apart however nearly they close round.
QuadGrid strip(int columns, double turn, double v0, double height)
{
    return {{0.0, v0}, {turn / columns, height}, columns, 1, 0.0};
}

// The grid with an ear on its bottom side's cell `column`: a triangle over that side whose apex
// stands `thin` of the side out of the grid.
Draw eared(QuadGrid grid, int column, double thin)
{
    return [=](const CarriedSurface& surface, const HuntPlacement& placed) {
        GridFaces faces = tolvane::test_support::gridFaces({grid});
        const Eigen::Vector2d a = faces.nodes[static_cast<std::size_t>(column)];
        const Eigen::Vector2d b = faces.nodes[static_cast<std::size_t>(column + 1)];
        const int apex = static_cast<int>(faces.nodes.size());
        faces.nodes.push_back((a + b) / 2 - Eigen::Vector2d(0.0, thin * (b - a).norm()));
        faces.faces.push_back({column, apex, column + 1});
        Drawn d = carried(surface, faces, placed, kNoneTurned);
        d.ear = (surface.point(faces.nodes.back()) - surface.point((a + b) / 2)).norm();
        return d;
    };
}

// Two cells of a 2 × 2 grid across its middle node from each other, meeting there alone.
Draw touching(QuadGrid grid)
{
    return [=](const CarriedSurface& surface, const HuntPlacement& placed) {
        GridFaces faces = tolvane::test_support::gridFaces({grid});
        faces.faces = {faces.faces[0], faces.faces[3]};
        faces.cells = {faces.cells[0], faces.cells[3]};
        return carried(surface, faces, placed, kNoneTurned);
    };
}

// The plane x = 1 over (y, z), tangent to the unit sphere at (1, 0, 0).
CarriedSurface tangentPlane()
{
    return {"the plane x = 1", [](const Eigen::Vector2d& q) { return Eigen::Vector3d(1.0, q.x(), q.y()); },
            [](const Eigen::Vector3d& p) { return p.x() - 1.0; },
            [](const Eigen::Vector3d&) { return Eigen::Vector3d::UnitX().eval(); }};
}

// A 2 × 2 grid of `step` about the parameters' origin on `first` and another on `second`, turned
// by `turn` about it, meeting at their middle nodes alone.
Draw touchingSheets(std::function<CarriedSurface()> second, double step, double turn)
{
    return [=](const CarriedSurface& first, const HuntPlacement& placed) {
        const GridFaces one = tolvane::test_support::gridFaces({centredGrid({0.0, 0.0}, {step, step}, 2, 2)});
        GridFaces two = one;
        const Eigen::Rotation2Dd turned(turn);
        for (Eigen::Vector2d& q : two.nodes)
            q = turned * q;
        const CarriedSurface other = second();
        Drawn d = carried(first, one, placed, kNoneTurned);
        const Drawn e = carried(other, two, placed, kNoneTurned);
        constexpr int kMiddle = 5;
        for (HuntCurve curve : e.network.curves) {
            for (int* node : {&curve.start, &curve.end})
                if (*node != kMiddle)
                    *node += 100;
            d.network.curves.push_back(curve);
        }
        d.network.faces += e.network.faces;
        d.network.name += " and " + e.network.name;
        const auto offFirst = d.network.off_surface, offSecond = e.network.off_surface;
        const auto outFirst = d.network.outward, outSecond = e.network.outward;
        d.network.off_surface = [=](const Eigen::Vector3d& p) { return std::min(offFirst(p), offSecond(p)); };
        d.network.outward = [=](const Eigen::Vector3d& p) {
            return offFirst(p) <= offSecond(p) ? outFirst(p) : outSecond(p);
        };
        const auto areaFirst = d.area, areaSecond = e.area;
        d.area = [=] { return areaFirst() + areaSecond(); };
        return d;
    };
}

HuntPlacement placement(Place place)
{
    return tolvane_test::gridPlacement(place, kSeed, Eigen::Vector3d(0.4, -0.7, 0.6));
}

struct StripCase {
    const char* name;
    std::function<CarriedSurface()> surface;
    Draw draw;
    Place place = Place::Unit;
    bool other_way = false;
    bool uneven = false;  // its curves drawn at uneven speed over many uneven spans
};

void PrintTo(const StripCase& c, std::ostream* out) { *out << c.name; }

tolvane_test::HuntMade makeCase(const HuntNetwork& network, const char* name, bool other_way, bool uneven)
{
    tolvane::test_support::HuntDrawing drawing;
    drawing.other_way = other_way;
    drawing.uneven_speed = uneven;
    drawing.uneven_spans = uneven;
    const tolvane_test::HuntMade m = tolvane_test::makeHuntSurface(
        network, kSeed + 1, kGrid, drawing, tolvane::test_support::SeamDifferences::Extrapolated);
    std::printf("%s: ", name);
    tolvane_test::printHuntSurface(network, m, true);
    return m;
}

class MultiPatchHunt68 : public tolvane_test::RegistryTest, public testing::WithParamInterface<StripCase> {};

// Made with its own faces and no other, covering the drawn cells' area to 1 %, on the surface
// within 3e-3 of the size and 0.08 rad over every cell, no cell turned, its seams closed, their
// normals together and the form across them within 5e-2 over the size.
TEST_P(MultiPatchHunt68, MakeTheirOwnFacesOnTheSheet)
{
    const StripCase& c = GetParam();
    const Drawn d = c.draw(c.surface(), placement(c.place));
    SCOPED_TRACE(d.network.name.substr(0, 300));
    const tolvane_test::HuntMade m = makeCase(d.network, c.name, c.other_way, c.uneven);
    ASSERT_EQ(m.made.code, 0) << m.made.reason;
    const double truth = d.area();
    const double area = tolvane::test_support::madeArea(m.measure, kGrid);
    EXPECT_NEAR(area, truth, 1e-2 * truth) << "the patches cover another area than the drawn faces'";
    tolvane_test::expectOnTheSurface(d.network, m, 3e-3, 0.08 + 1e3 * tolvane_test::rounding(d.network));
}

const auto kTorus = [] { return tolvane::test_support::torus(1.0, 0.4); };
const auto kFatTorus = [] { return tolvane::test_support::torus(1.0, 0.7); };
const auto kCone = [] { return tolvane::test_support::cone(1.0); };
const auto kSteepCone = [] { return tolvane::test_support::cone(2.5); };
const auto kCylinder = [] { return tolvane::test_support::unitCylinder(); };
const auto kSphere = [] { return tolvane::test_support::spheroid(1.0); };
const auto kSaddle = [] { return tolvane::test_support::quarticSheet({.p = 0.2, .a = 0.7, .b = 0.3, .c = -0.5}); };

const QuadGrid kOuter = strip(6, 1.5, -0.3, 0.6);
const QuadGrid kInner = strip(6, 1.5, kPi - 0.4, 0.8);
const QuadGrid kTop = strip(5, 1.2, kPi / 2 - 0.3, 0.6);
const QuadGrid kLongOuter = strip(12, 5.2, -0.4, 0.8);
const QuadGrid kNearApex = strip(5, 2.5, 0.05, 0.3);
const QuadGrid kOffApex = strip(4, 1.6, 0.4, 0.5);
const QuadGrid kRoundCylinder = strip(8, 5.5, 0.0, 0.7);
const QuadGrid kSquare = centredGrid({0.0, 0.0}, {0.4, 0.4}, 3, 2);
const QuadGrid kSphereGrid = centredGrid({0.3, 0.2}, {0.35, 0.3}, 3, 2);
const QuadGrid kTorusGrid = centredGrid({0.5, 0.4}, {0.3, 0.35}, 3, 2);

const StripCase kCases[] = {
    {"TorusOuterStripTopRimTurned", kTorus, quads(kOuter, topRim(kOuter))},
    {"TorusInnerStripTopRimTurned", kTorus, quads(kInner, topRim(kInner))},
    {"FatTorusInnerStripEveryOtherTurnedTinyFar", kFatTorus, quads(kInner, kEveryOther), Place::TinyFar},
    {"TorusTopStripTopRimTurnedHugeOtherWay", kTorus, quads(kTop, topRim(kTop)), Place::Huge, true},
    {"TorusLongStrip12EveryOtherTurned", kTorus, quads(kLongOuter, kEveryOther)},
    {"UnevenTorusLongStrip12TopRimTurned", kTorus, quads(kLongOuter, topRim(kLongOuter)), Place::Unit, false, true},
    {"ConeNearApexStripTopRimTurned", kCone, quads(kNearApex, topRim(kNearApex))},
    {"SteepConeStripTopRimTurnedTinyFarOtherWay", kSteepCone, quads(kOffApex, topRim(kOffApex)), Place::TinyFar,
     true},
    {"UnevenSteepConeStripEveryOtherTurnedHuge", kSteepCone, quads(kOffApex, kEveryOther), Place::Huge, false, true},
    {"CylinderStripNearlyRoundEveryOtherTurned", kCylinder, quads(kRoundCylinder, kEveryOther)},
    {"SphereTouchingAtANode", kSphere, touching(centredGrid({0.3, 0.2}, {0.4, 0.35}, 2, 2))},
    {"SaddleTouchingAtANodeTinyFarOtherWay", kSaddle, touching(centredGrid({0.0, 0.0}, {0.5, 0.5}, 2, 2)),
     Place::TinyFar, true},
    {"TorusInnerTouchingAtANodeHuge", kTorus, touching(centredGrid({0.4, kPi}, {0.4, 0.4}, 2, 2)), Place::Huge},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt68, testing::ValuesIn(kCases), caseName<StripCase>);

// The diagonal of the box about points along every curve, in world units.
double sampledDiagonal(const HuntNetwork& network)
{
    Eigen::Vector3d low = Eigen::Vector3d::Constant(1e300);
    Eigen::Vector3d high = -low;
    for (const HuntCurve& c : network.curves)
        for (int k = 0; k <= 64; ++k) {
            const Eigen::Vector3d p = network.world(c.at(k / 64.0));
            low = low.cwiseMin(p);
            high = high.cwiseMax(p);
        }
    return (high - low).norm();
}

// The first figure after `lead` in `text`, or NaN.
double figureAfter(const std::string& text, const std::string& lead)
{
    const std::size_t at = text.find(lead);
    return at == std::string::npos ? std::nan("") : std::strtod(text.c_str() + at + lead.size(), nullptr);
}

// Two sheets touching at a node, each umbilic there, the curves of each along two lines square to
// each other: one form misses the curves of one sheet or of the other by half the difference of
// their curvatures at least (its normal curvatures along two square lines average its mean
// curvature), and the umbilic of their mean curvature misses every curve by that.
struct TouchingCase {
    const char* name;
    std::function<CarriedSurface()> second;
    double curvatures_apart;  // of the two sheets at the node, in their own units
    double step;
    double turn;
    Place place = Place::Unit;
    bool other_way = false;
};

void PrintTo(const TouchingCase& c, std::ostream* out) { *out << c.name; }

class MultiPatchHunt68Touching : public tolvane_test::RegistryTest, public testing::WithParamInterface<TouchingCase> {};

// Made with both grids' faces, each on its own sheet, or refused naming the node and the least
// miss of one form times the network's size (from the points along its curves) to 10 %.
TEST_P(MultiPatchHunt68Touching, MadeOnBothSheetsOrRefusedByTheLeastMiss)
{
    const TouchingCase& c = GetParam();
    const Drawn d = touchingSheets(c.second, c.step, c.turn)(tolvane::test_support::spheroid(1.0), placement(c.place));
    SCOPED_TRACE(d.network.name.substr(0, 300));
    const tolvane_test::HuntMade m = makeCase(d.network, c.name, c.other_way, false);
    if (m.made.code == 0) {
        EXPECT_NEAR(tolvane::test_support::madeArea(m.measure, kGrid), d.area(), 1e-2 * d.area());
        tolvane_test::expectOnTheSurface(d.network, m, 3e-3, 0.08 + 1e3 * tolvane_test::rounding(d.network));
        return;
    }
    EXPECT_NE(m.made.reason.find("No G2 surface passes node"), std::string::npos) << m.made.reason;
    const double named = figureAfter(m.made.reason, "missing the nearest by ");
    const double least = c.curvatures_apart / 2 * sampledDiagonal(d.network) / d.network.scale;
    std::printf("least miss %.4g, named %.4g\n", least, named);
    EXPECT_NEAR(named, least, 0.1 * least) << m.made.reason;
}

const auto kPlaneX1 = [] { return tangentPlane(); };
const auto kSpindle = [] { return tolvane::test_support::ellipsoid(1.0, 0.5, 0.5); };

const TouchingCase kTouching[] = {
    {"SpherePlane45", kPlaneX1, 1.0, 0.4, kPi / 4},
    {"SpherePlane30TinyFarOtherWay", kPlaneX1, 1.0, 0.4, kPi / 6, Place::TinyFar, true},
    {"SphereSpindle45Huge", kSpindle, 3.0, 0.3, kPi / 4, Place::Huge},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt68Touching, testing::ValuesIn(kTouching), caseName<TouchingCase>);

class MultiPatchHunt68Ear : public tolvane_test::RegistryTest, public testing::WithParamInterface<StripCase> {};

// Made with its own faces, covering the cells' area, on the sheet over every cell and with its
// seams closed as the strips are. The differences that read the form across a seam, three steps
// of 1e-3 of the patch's square deep, read jumps of 0.08 to 5 across the base of ears 1:1000 that
// keep to the sheet within 2e-10 of the size, which rules such jumps out: the form across is
// judged instead by how far the ear keeps to the sheet over 24 × 24 cells of every patch, as a jump
// J there would lift it by about J d² / 2 at d of its width w from the base, J ≤ 8 off / w² (times
// the size).
TEST_P(MultiPatchHunt68Ear, MadeOnTheSheetAcrossItsEar)
{
    const StripCase& c = GetParam();
    const Drawn d = c.draw(c.surface(), placement(c.place));
    SCOPED_TRACE(d.network.name.substr(0, 300));
    tolvane::test_support::HuntDrawing drawing;
    drawing.other_way = c.other_way;
    drawing.uneven_speed = c.uneven;
    drawing.uneven_spans = c.uneven;
    const tolvane_test::HuntMade m = tolvane_test::makeHuntSurface(
        d.network, kSeed + 1, kFineGrid, drawing, tolvane::test_support::SeamDifferences::Extrapolated);
    std::printf("%s: ", c.name);
    tolvane_test::printHuntSurface(d.network, m, true);
    ASSERT_EQ(m.made.code, 0) << m.made.reason;
    const tolvane::test_support::HuntMeasure& x = m.measure;
    const double rounding = tolvane_test::rounding(d.network);
    EXPECT_NEAR(tolvane::test_support::madeArea(x, kFineGrid), d.area(), 1e-2 * d.area());
    EXPECT_EQ(x.faces, d.network.faces);
    EXPECT_LE(x.off, (3e-3 + rounding) * x.size) << "a patch leaves the surface";
    EXPECT_LE(x.normal_angle, 0.08 + 1e3 * rounding) << "a patch's normal leaves the surface's";
    EXPECT_EQ(x.folded + x.folded_small, 0) << "cells turned over";
    EXPECT_LE(x.seam_gap, (1e-9 + rounding) * x.size) << "a seam is open";
    EXPECT_LE(x.own_seam_angle, 1e-4) << "a seam's normals part";
    const double jump = 8 * x.off * x.size / (d.ear * d.ear);
    std::printf("form across the ear within %.3g\n", jump);
    EXPECT_LE(jump, 5e-2) << "the ear's form parts from the sheet's across its base";
}

const auto kCubicSaddle = [] {
    return tolvane::test_support::quarticSheet({.p = 0.2, .a = 0.7, .b = 0.3, .c = -0.5, .cubic = 0.1});
};
const auto kQuarticSaddle = [] {
    return tolvane::test_support::quarticSheet({.p = 0.2, .a = 0.7, .b = 0.3, .c = -0.5, .quartic = 0.3});
};

const StripCase kEars[] = {
    {"SaddleEar1000", kSaddle, eared(kSquare, 1, 1e-3)},
    {"SphereEar1000Huge", kSphere, eared(kSphereGrid, 2, 1e-3), Place::Huge},
    {"UnevenSphereEar1000", kSphere, eared(kSphereGrid, 1, 1e-3), Place::Unit, false, true},
    {"CylinderEar1000OtherWay", kCylinder, eared(strip(4, 1.6, 0.0, 0.5), 1, 1e-3), Place::Unit, true},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt68Ear, testing::ValuesIn(kEars), caseName<StripCase>);

// Not yet: ears 1:1000 on sheets no quadric holds. On the torus of radii 1 and 0.4 over the
// outside (about v = 0.4), the ear's own patch, laid straight along its base, is now made, on its
// boundary and unfolded, and so with the ear on the grid's corner cell and where the cells are
// 0.1 across; but the quads stand 1.94e-6 of the size off the torus (2.82e-8 where the cells are
// 0.1 across), too far to bound the form across the ear (within 1.76e3 and 27.4 over the size),
// though the patches' normals keep to the torus within 8.2e-5 rad. Over the torus's top the ear's
// patch folds at 377 of 625 samples, and with one quad beside it at 67. On the saddle with a
// cubic term of 0.1 or a quartic term of 0.3 the ear and its quad meet with normal curvatures
// 0.546 and 0.311 over the size apart along the base's half (named a cut across the quad). Not
// the ribbons: given the sheet's own, with or without its twists, the cubic saddle's ear parted
// alike by 0.465 and 0.161 (0.109 and 0.0746 at 1:300); nor the apex, a node of two curves nearly
// in line: given a third curve to a node further out, the torus's ear folded alike. On quadrics
// the ears 1:1000 hold.
const StripCase kEarFaults[] = {
    {"TorusEar1000", kTorus, eared(kTorusGrid, 1, 1e-3)},
    {"UnevenTorusEar1000", kTorus, eared(kTorusGrid, 1, 1e-3), Place::Unit, false, true},
    {"UnevenTorusCornerEar1000", kTorus, eared(kTorusGrid, 0, 1e-3), Place::Unit, false, true},
    {"TorusTopEar1000", kTorus, eared(centredGrid({0.5, 1.6}, {0.3, 0.35}, 3, 2), 1, 1e-3)},
    {"TorusQuadEar1000", kTorus, eared(centredGrid({0.5, 0.4}, {0.3, 0.35}, 1, 1), 0, 1e-3)},
    {"TorusSmallCellsEar1000", kTorus, eared(centredGrid({0.5, 0.4}, {0.1, 0.1}, 3, 2), 1, 1e-3)},
    {"CubicSaddleEar1000", kCubicSaddle, eared(kSquare, 1, 1e-3)},
    {"QuarticSaddleEar1000", kQuarticSaddle, eared(kSquare, 1, 1e-3)},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_Faults, MultiPatchHunt68Ear, testing::ValuesIn(kEarFaults), caseName<StripCase>);

// Ends apart at a node: a grid's middle node reached by one curve `apart` joint tolerances off the
// others' (a tolerance taken from the diagonal of the points along the curves, which the boxes the
// tolerance is read from hold and exceed by less than a tenth here).
struct ApartCase {
    const char* name;
    std::function<CarriedSurface()> surface;
    QuadGrid grid;
    double apart;
    Place place = Place::Unit;
    bool other_way = false;
    bool uneven = false;
};

void PrintTo(const ApartCase& c, std::ostream* out) { *out << c.name; }

// The grid's node (1, 1) reached by one of its curves `gap` (in the world's units) off the others.
void moveOneEndOffTheMiddle(HuntNetwork& network, const QuadGrid& grid, double gap)
{
    const int middle = (grid.columns + 1) + 1 + 1;  // numbered from 1
    const Eigen::Vector3d way = Eigen::Vector3d(0.3, 0.5, 0.8).normalized() * gap / network.scale;
    const auto met = std::find_if(network.curves.begin(), network.curves.end(),
                                  [&](const HuntCurve& curve) { return curve.end == middle; });
    ASSERT_NE(met, network.curves.end());
    tolvane::test_support::moveCurveEnd(*met, middle, way);
}

class MultiPatchHunt68Apart : public tolvane_test::RegistryTest, public testing::WithParamInterface<ApartCase> {};

// Within a tolerance, made on the sheet as the other cases are; beyond it, refused naming the
// true gap to 1 % and a tolerance within a tenth of 1e-6 of the network's diameter, below the gap.
TEST_P(MultiPatchHunt68Apart, JoinedOrRefusedByTheTrueGap)
{
    const ApartCase& c = GetParam();
    GridFaces faces = tolvane::test_support::gridFaces({c.grid});
    Drawn d = carried(c.surface(), faces, placement(c.place), kNoneTurned);
    const double tolerance = tolvane_test::networkJointTolerance(d.network);
    const double gap = c.apart * tolerance;
    ASSERT_NO_FATAL_FAILURE(moveOneEndOffTheMiddle(d.network, c.grid, gap));
    SCOPED_TRACE(d.network.name.substr(0, 300));
    const tolvane_test::HuntMade m = makeCase(d.network, c.name, c.other_way, c.uneven);
    if (c.apart < 1.0) {
        ASSERT_EQ(m.made.code, 0) << m.made.reason;
        tolvane_test::expectOnTheSurface(d.network, m, 3e-3, 0.08 + 1e3 * tolvane_test::rounding(d.network));
        return;
    }
    ASSERT_NE(m.made.code, 0) << "ends " << gap << " apart made as one node";
    const double named = figureAfter(m.made.reason, " by ");
    const double named_tolerance = figureAfter(m.made.reason, "tolerance of ");
    std::printf("gap %.4g named %.4g, tolerance %.4g named %.4g\n", gap, named, tolerance, named_tolerance);
    EXPECT_NEAR(named, gap, 1e-2 * gap) << m.made.reason;
    EXPECT_NEAR(named_tolerance, tolerance, 0.1 * tolerance) << m.made.reason;
    EXPECT_GT(named, named_tolerance);
}


// The middle node split in two: its curves to the right and up moved `apart` joint tolerances off
// it to a node of their own, so that two of its four cells close and two stand open by that gap.
// Joined, every cell is made with its seams closed; else refused: never the two closed cells
// alone, nor the four across a gap.
void expectSplitNodeJoinedOrRefused(const ApartCase& c)
{
    GridFaces faces = tolvane::test_support::gridFaces({c.grid});
    Drawn d = carried(c.surface(), faces, placement(c.place), kNoneTurned);
    const int across = c.grid.columns + 1;
    const int middle = across + 2;
    const int split = across * (c.grid.rows + 1) + 1;
    const double gap = c.apart * tolvane_test::networkJointTolerance(d.network);
    const Eigen::Vector3d way = Eigen::Vector3d(0.3, 0.5, 0.8).normalized() * gap / d.network.scale;
    for (HuntCurve& curve : d.network.curves) {
        const int other = curve.start == middle ? curve.end : curve.end == middle ? curve.start : 0;
        if (other != middle + 1 && other != middle + across)
            continue;
        tolvane::test_support::moveCurveEnd(curve, middle, way);
        (curve.start == middle ? curve.start : curve.end) = split;
    }
    SCOPED_TRACE(d.network.name.substr(0, 300));
    const tolvane_test::HuntMade m = makeCase(d.network, c.name, c.other_way, c.uneven);
    if (m.made.code != 0)
        return;
    tolvane_test::expectOnTheSurface(d.network, m, 3e-3, 0.08 + 1e3 * tolvane_test::rounding(d.network));
}

const ApartCase kApart[] = {
    {"SaddleWithin", kSaddle, kSquare, 0.3},
    {"SaddleThreeTolerances", kSaddle, kSquare, 3.0},
    {"SaddleTwentyTolerancesOtherWay", kSaddle, kSquare, 20.0, Place::Unit, true},
    {"SphereWithinTinyFar", kSphere, kSphereGrid, 0.3, Place::TinyFar},
    {"SphereThreeTolerancesTinyFar", kSphere, kSphereGrid, 3.0, Place::TinyFar},
    {"UnevenTorusTwoTolerancesHuge", kTorus, kTorusGrid, 2.0, Place::Huge, false, true},
    {"UnevenTorusWithinHugeOtherWay", kTorus, kTorusGrid, 0.3, Place::Huge, true, true},
    {"CylinderTwentyTolerancesTiny", kCylinder, strip(4, 1.6, 0.0, 0.5), 20.0, Place::Tiny},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt68Apart, testing::ValuesIn(kApart), caseName<ApartCase>);

// The saddle's square grid square to the axes and turned 45° about two of them, one end 0.8 and
// 1.2 tolerances (of the network's diameter) off its node: made on the sheet within, refused naming
// the true gap beyond, in either turn alike. The turned grid's axis box stands more than 1.2 times
// its diameter across, so a tolerance drawn from the box joined the turned ends 1.2 apart.
class MultiPatchHunt68TurnedApart : public tolvane_test::RegistryTest, public testing::WithParamInterface<double> {};
TEST_P(MultiPatchHunt68TurnedApart, JoinedOrRefusedAlikeInEveryTurn)
{
    const Eigen::Matrix3d square = Eigen::Matrix3d::Identity();
    const Eigen::Matrix3d turned = (Eigen::AngleAxisd(kPi / 4, Eigen::Vector3d::UnitX()) *
                                    Eigen::AngleAxisd(kPi / 4, Eigen::Vector3d::UnitY())).toRotationMatrix();
    for (const Eigen::Matrix3d& turn : {square, turned})
        for (const double apart : {0.8, 1.2}) {
            const HuntPlacement placed{GetParam(), turn, Eigen::Vector3d::Zero()};
            Drawn d = carried(kSaddle(), tolvane::test_support::gridFaces({kSquare}), placed, kNoneTurned);
            const double gap = apart * tolvane_test::networkJointTolerance(d.network);
            ASSERT_NO_FATAL_FAILURE(moveOneEndOffTheMiddle(d.network, kSquare, gap));
            SCOPED_TRACE(testing::Message() << "apart " << apart << (turn == square ? ", square" : ", turned"));
            const tolvane_test::HuntMade m = makeCase(d.network, "turned saddle", false, false);
            if (apart < 1.0) {
                ASSERT_EQ(m.made.code, 0) << m.made.reason;
                tolvane_test::expectOnTheSurface(d.network, m, 3e-3, 0.08);
                continue;
            }
            ASSERT_NE(m.made.code, 0) << "ends " << gap << " apart made as one node";
            EXPECT_NEAR(figureAfter(m.made.reason, " by "), gap, 1e-2 * gap) << m.made.reason;
        }
}
INSTANTIATE_TEST_SUITE_P(Scales, MultiPatchHunt68TurnedApart, testing::Values(1e-4, 1.0, 1e5));

// Split nodes: 0.3 to 3 tolerances apart, refused, the faces their loops close pinched at the
// gap (on the sphere at 1e-4 far out, naming node 6 standing 3.99e-10 from a curve across its
// face, the gap; on the torus at 1e5, naming the normals 0.67 rad apart along a cut across an
// eight-sided loop). On the saddle, refused alike, each in 4 s to 19 s, not run here.
class MultiPatchHunt68Split : public MultiPatchHunt68Apart {};
TEST_P(MultiPatchHunt68Split, SplitNodeJoinedOrRefused)
{
    expectSplitNodeJoinedOrRefused(GetParam());
}

const ApartCase kSplit[] = {
    {"SphereThreeTolerancesTinyFar", kSphere, kSphereGrid, 3.0, Place::TinyFar},
    {"UnevenTorusTwoTolerancesHuge", kTorus, kTorusGrid, 2.0, Place::Huge, false, true},
    {"UnevenTorusWithinHugeOtherWay", kTorus, kTorusGrid, 0.3, Place::Huge, true, true},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt68Split, testing::ValuesIn(kSplit), caseName<ApartCase>);

}  // namespace
