// G2 multi-patch surfaces over networks of triangles and quads mixed, and of pentagons and
// hexagons, whose every curve lies on one quadric: bands and grids whose quads are split into
// triangles alternately or one alone, quads and pentagons inside rings of triangles, faces of
// seven sides in rings of quads, pentagons and hexagons round bands, bricks of hexagons,
// teeth of triangles over bands of quads, bands whose rims are cut steeply across the rulings; on
// cones near their apex, long and nearly round ellipsoids, hyperboloids, paraboloids, elliptic
// and parabolic cylinders, spheres far out and sheets a small cubic term takes off a
// quadric. At 1e-4 and 1e5, far out, drawn the other way and unevenly. Judged by the faces made
// against the faces drawn, the area they cover where the faces are the grid's cells, the closed
// form over every cell and across every seam.

#include "interface/registry_fixture.h"
#include "multipatch/doubtful_grids.h"
#include "multipatch/hunt_made.h"
#include "multipatch/ringed_faces.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt21.h"
#include "support/hard_hunt34.h"
#include "support/hard_hunt36.h"
#include "support/hard_hunt38.h"
#include "support/hard_hunt41.h"
#include "support/hard_hunt49.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <ostream>
#include <vector>

namespace {

using Place = tolvane_test::GridPlace;
using tolvane::test_support::CarriedSurface;
using tolvane::test_support::GridFaces;
using tolvane::test_support::HuntNetwork;
using tolvane::test_support::HuntPlacement;
using tolvane::test_support::QuadGrid;
using tolvane_test::caseName;
using tolvane_test::centredGrid;
using tolvane_test::gridBand;

constexpr int kGrid = 10;

// A network drawn for a case, and where its faces are the grid's cells, their area on the sheet.
struct Drawn {
    HuntNetwork network;
    std::function<double()> area;
};
using Draw = std::function<Drawn(const CarriedSurface&, const HuntPlacement&)>;

struct MixedCase {
    const char* name;
    std::function<CarriedSurface()> surface;
    Draw draw;
    Place place = Place::Unit;
    bool other_way = false;
    double sizes_out = 0.0;  // how far out it stands where not 0, in units of its size
    bool uneven = false;     // its curves drawn at uneven speed over many uneven spans
};

void PrintTo(const MixedCase& c, std::ostream* out) { *out << c.name; }

Drawn carried(const CarriedSurface& surface, const GridFaces& faces, const HuntPlacement& placed, bool cells)
{
    Drawn d{tolvane::test_support::carriedFaces(surface, faces.nodes, faces.faces, placed, {}, faces.period), {}};
    if (cells)
        d.area = [surface, faces] { return tolvane::test_support::cellsArea(surface, faces); };
    return d;
}

// The quads, every `every`-th of them from the `first` on split by its diagonal into two triangles:
// every = 1 a strip of triangles, 2 triangles and quads in turn.
std::vector<std::vector<int>> splitQuads(const std::vector<std::vector<int>>& quads, int every, int first)
{
    std::vector<std::vector<int>> split;
    for (int k = 0; k < static_cast<int>(quads.size()); ++k) {
        const std::vector<int>& q = quads[static_cast<std::size_t>(k)];
        if (k >= first && (k - first) % every == 0) {
            split.push_back({q[0], q[1], q[2]});
            split.push_back({q[0], q[2], q[3]});
        } else {
            split.push_back(q);
        }
    }
    return split;
}

// The grid's quads split as splitQuads says.
Draw splitGrid(QuadGrid grid, int every, int first = 0)
{
    return [=](const CarriedSurface& surface, const HuntPlacement& placed) {
        GridFaces faces = tolvane::test_support::gridFaces({grid});
        faces.faces = splitQuads(faces.faces, every, first);
        return carried(surface, faces, placed, true);
    };
}

// The grid's quads as they are.
Draw quads(QuadGrid grid) { return splitGrid(grid, 1, grid.columns * grid.rows); }

// The grid's rows laid as bricks: each pair of cells side by side one face of six nodes, every
// other row half a brick round, so that the rulings end at the rims in T nodes.
Draw bricks(QuadGrid grid)
{
    return [=](const CarriedSurface& surface, const HuntPlacement& placed) {
        GridFaces faces = tolvane::test_support::gridFaces({grid});
        const bool wraps = grid.period != 0.0;
        const int across = wraps ? grid.columns : grid.columns + 1;
        const auto node = [&](int i, int j) { return j * across + (wraps ? i % grid.columns : i); };
        const auto cell = [&](int i, int j) { return faces.faces[static_cast<std::size_t>(j * grid.columns + i)]; };
        const auto brick = [&](int i, int j) {
            return std::vector<int>{node(i, j),     node(i + 1, j),     node(i + 2, j),
                                    node(i + 2, j + 1), node(i + 1, j + 1), node(i, j + 1)};
        };
        std::vector<std::vector<int>> laid;
        for (int j = 0; j < grid.rows; ++j) {
            const int offset = j % 2;
            if (wraps) {
                for (int i = offset; i < offset + grid.columns; i += 2)
                    laid.push_back(brick(i, j));
                continue;
            }
            if (offset == 1)
                laid.push_back(cell(0, j));
            int i = offset;
            for (; i + 1 < grid.columns; i += 2)
                laid.push_back(brick(i, j));
            if (i < grid.columns)
                laid.push_back(cell(i, j));
        }
        faces.faces = laid;
        return carried(surface, faces, placed, true);
    };
}

// A band of one row whose faces take a corner more on a rim, `lift` of the row's height beyond its
// middle: on the top rim pentagons, on both hexagons.
Draw housed(QuadGrid band, double lift, bool both)
{
    return [=](const CarriedSurface& surface, const HuntPlacement& placed) {
        GridFaces faces = tolvane::test_support::gridFaces({band});
        const int columns = band.columns;
        std::vector<std::vector<int>> laid;
        for (int i = 0; i < columns; ++i) {
            const std::vector<int>& q = faces.faces[static_cast<std::size_t>(i)];
            const Eigen::Vector2d low = band.corner + Eigen::Vector2d((i + 0.5) * band.step.x(), 0.0);
            const int top = static_cast<int>(faces.nodes.size());
            faces.nodes.push_back(low + Eigen::Vector2d(0.0, (1 + lift) * band.step.y()));
            std::vector<int> face{q[0], q[1], q[2], top, q[3]};
            if (both) {
                faces.nodes.push_back(low - Eigen::Vector2d(0.0, lift * band.step.y()));
                face.insert(face.begin() + 1, top + 1);
            }
            laid.push_back(face);
        }
        faces.faces = laid;
        return carried(surface, faces, placed, false);
    };
}

// A band whose nodes are moved along the rulings by `slope` cos u, its rims cut steeply across
// them, every `every`-th quad split into triangles (none where 0).
Draw steepRim(QuadGrid band, double slope, int every)
{
    return [=](const CarriedSurface& surface, const HuntPlacement& placed) {
        GridFaces faces = tolvane::test_support::gridFaces({band});
        for (Eigen::Vector2d& q : faces.nodes)
            q.y() += slope * std::cos(q.x());
        if (every > 0)
            faces.faces = splitQuads(faces.faces, every, 0);
        return carried(surface, faces, placed, false);
    };
}

// A band of one row crowned with teeth: over each pair of its quads a triangle whose base runs
// over the node between them (a T where their ruling ends), between the teeth triangles upside
// down, `tooth` of the row's height high.
Draw teeth(QuadGrid band, double tooth)
{
    return [=](const CarriedSurface& surface, const HuntPlacement& placed) {
        GridFaces faces = tolvane::test_support::gridFaces({band});
        const int columns = band.columns;
        const auto node = [&](int i) { return columns + i % columns; };
        const int first = static_cast<int>(faces.nodes.size());
        const auto apex = [&](int i) { return first + (i % columns) / 2; };
        for (int i = 0; i < columns; i += 2)
            faces.nodes.push_back(band.corner + Eigen::Vector2d((i + 1) * band.step.x(), (1 + tooth) * band.step.y()));
        for (int i = 0; i < columns; i += 2) {
            faces.faces.push_back({node(i), node(i + 1), node(i + 2), apex(i)});
            faces.faces.push_back({node(i + 2), apex(i + 2), apex(i)});
        }
        return carried(surface, faces, placed, false);
    };
}

// A face of `outline` `across` about `centre` in a ring of quads.
Draw ringed(Eigen::Vector2d centre, double across, tolvane_test::RingFaceOutline outline)
{
    return [=](const CarriedSurface& surface, const HuntPlacement& placed) {
        return Drawn{tolvane_test::ringedFace(surface, surface, centre, across, outline(), placed), {}};
    };
}

// A face of `sides` inside a ring of twice as many triangles.
Draw wheel(Eigen::Vector2d centre, int sides, double inner, double outer)
{
    return [=](const CarriedSurface& surface, const HuntPlacement& placed) {
        return Drawn{tolvane::test_support::carriedWheel(surface, centre, sides, inner, outer, placed), {}};
    };
}

HuntPlacement placement(const MixedCase& c)
{
    const Eigen::Vector3d out(0.4, -0.7, 0.6);
    HuntPlacement placed = tolvane_test::gridPlacement(c.place, 167000, out);
    if (c.sizes_out > 0.0)
        placed.origin = c.sizes_out * placed.scale * out.normalized();
    return placed;
}

class MultiPatchHunt67Mixed : public tolvane_test::RegistryTest, public testing::WithParamInterface<MixedCase> {};

// Made with its own faces and no other, covering the drawn cells' area to 1 % where they are the
// grid's, on the surface within 3e-3 of the size and 0.08 rad over every cell, no cell turned, its
// seams closed, their normals together and the form across them within 5e-2 over the size.
TEST_P(MultiPatchHunt67Mixed, MakeTheirOwnFacesOnTheSheet)
{
    const MixedCase& c = GetParam();
    const Drawn d = c.draw(c.surface(), placement(c));
    SCOPED_TRACE(d.network.name.substr(0, 300));
    tolvane::test_support::HuntDrawing drawing;
    drawing.other_way = c.other_way;
    drawing.uneven_speed = c.uneven;
    drawing.uneven_spans = c.uneven;
    const tolvane_test::HuntMade m = tolvane_test::makeHuntSurface(
        d.network, 167001, kGrid, drawing, tolvane::test_support::SeamDifferences::Extrapolated);
    std::printf("%s: ", c.name);
    tolvane_test::printHuntSurface(d.network, m, true);
    ASSERT_EQ(m.made.code, 0) << m.made.reason;
    if (d.area) {
        const double truth = d.area();
        const double area = tolvane::test_support::madeArea(m.measure, kGrid);
        EXPECT_NEAR(area, truth, 1e-2 * truth) << "the patches cover another area than the drawn faces'";
    }
    tolvane_test::expectOnTheSurface(d.network, m, 3e-3, 0.08 + 1e3 * tolvane_test::rounding(d.network));
}

const auto kRoundCone = [] { return tolvane::test_support::cone(1.0); };
const auto kLongEllipsoid = [] { return tolvane::test_support::ellipsoid(0.4, 0.5, 2.0); };
const auto kWaist = [] {
    return tolvane::test_support::oneSheetHyperboloidSheet(1.0, 0.7, 0.5, Eigen::Vector2d::Zero(), 1.0).surface;
};
const auto kTwoSheets = [] {
    return tolvane::test_support::twoSheetHyperboloidSheet(1.0, 0.8, 0.7, Eigen::Vector2d::Zero(), 1.0).surface;
};
const auto kTrough = [] { return tolvane::test_support::quarticSheet({.q = 0.4, .a = 1.5}); };
const auto kFlatEllipse = [] { return tolvane::test_support::ellipticCylinder(1.0, 0.3); };
const auto kCylinder = [] { return tolvane::test_support::unitCylinder(); };
const auto kNearSphere = [](double c) { return [c] { return tolvane::test_support::ellipsoid(1.0, 1.0, c); }; };
const auto kSphere = [] { return tolvane::test_support::spheroid(1.0); };
const auto kCubicSaddle = [](double cubic) {
    return [cubic] {
        return tolvane::test_support::quarticSheet({.p = 0.3, .a = 0.8, .b = 0.2, .c = -0.6, .cubic = cubic});
    };
};

// Each holds (figures of the size and rad off over every cell; in brackets, where they differ, as
// faces sharing sides on a quadric their ribbons keep to were blended before, across none).
// Triangles and quads in turn: round the cone z = ρ from ρ 0.1 to 0.6, 4.5e-15 and 8.3e-8; a grid
// of 3 × 3 on the ellipsoid 0.4:0.5:2, 3.1e-4 and 0.0142 (9.8e-4 and 0.0299); round it at 1e-4 far
// out drawn the other way, 1.5e-7 rad; on the saddle z = 0.3 x + 0.8 x² + 0.4 x y − 0.6 y² with a
// cubic term of 1e-6, 3e-5 and 1.6e-3 (9.7e-5 and 5.4e-3). One quad of ten split in two rows round
// the waist of x² + (y / 0.7)² − (z / 0.5)² = 1, 2.6e-8 rad. A quad in a ring of eight triangles on
// the ellipsoid drawn unevenly, 1.2e-4 and 6.5e-3 (4.8e-4 and 0.0152); a pentagon in ten on the
// hyperboloid of two sheets at 1e-4, 3.7e-8 rad. Pentagons round the cone and hexagons round the
// ellipsoid, within 2.1e-8 rad. Faces in rings of quads: seven sides on the ellipsoid, 6.2e-6 and
// 9.2e-4 (9.4e-5 and 8.2e-3); seven on the parabolic cylinder z = 0.4 y + 1.5 x² drawn the other
// way, 3.5e-5 and 1.9e-3 (5.7e-4 and 0.0241); seven on the ellipsoid 1:1:1.0006, whose quadric is
// just beyond a sphere's 1e-3, 4.8e-8 and 7.6e-6 (6.8e-5 and 3.2e-3). Rims cut steeply across the
// rulings: six quads round the elliptic cylinder 1:0.3, the rim moved 1.5 cos u along them,
// triangles and quads in turn, 2.6e-8 rad; six round the unit cylinder moved 2 cos u at 1e-4 far
// out drawn unevenly, 8.9e-9 and 1.7e-6 (3.3e-3 and 0.183). Near spheres: the ellipsoid 1:1:1.0003,
// left out, 4.9e-7 and 8.7e-6 as before; 1:1:1.001 1e6 sizes out, 3.2e-7 and 1.8e-5 (1.6e-6 and
// 2.9e-5); the unit sphere 1e7 sizes out, 2.9e-9 and 3e-5, as before. Drawn unevenly: six quads
// round the cone from ρ 0.1, 1.9e-5 and 2.5e-3 (0.0122 and 0.201); five round the ellipsoid
// 0.4:0.5:2 at 1e5 drawn the other way, 4.6e-5 and 5.7e-3 (5.6e-3 and 0.0584). Their rims no faces:
// bricks of hexagons in two rows round the cone from ρ 0.2 to 0.8, 1.1e-4 and 9.1e-3, and round the
// unit cylinder, 2.4e-14 and 2.1e-8; hexagons round the ellipsoid 1:1:1.01, 1.5e-6 and 1.2e-4, and
// at 1e-4 far out drawn the other way round the unit sphere, 1.8e-6 and 1.7e-4. Not run here, to
// keep the file short: the band round the cone at 1e5 drawn the other way, as at 1; the quad in
// triangles on the ellipsoid drawn evenly, as unevenly; bricks of hexagons on the paraboloid z =
// 0.5 x² + 0.3 y², 2.1e-8 rad (5.6e-8); nine sides in a ring of quads on the hyperbolic cylinder x²
// − (y / 0.6)² = 1, 1.1e-5 and 8.6e-4 (9.2e-5 and 5.9e-3), and seven on the saddle with a cubic
// term of 1e-4, 1.9e-5 and 6.1e-4 (1.2e-4 and 7e-3); eight quads in two rows round the cylinder,
// the rim moved 3 cos u, 2e-11 and 2.1e-8 (7.1e-9 and 8.5e-7); the ellipsoid 1:1:1.1 in a grid of
// triangles and quads, 1.1e-4 and 3.5e-3, as before. One quad of four or five round the cone z = ρ
// from ρ 0.05 to 0.55 split into two triangles, whose corner at the apex's rim closes to 0.11 rad,
// 5.2e-13 and 6.3e-7, 3.5e-14 and 7.4e-7 (refused while the ribbons there carried the domain as if
// it opened to 0.2 rad, the triangles meeting along a cut across one with normal curvatures 0.263
// and 0.154 over the size apart). Teeth over bands of quads, their triangles' bases running over
// the T nodes where the rulings end, round the cone and the waist, no cell turned (3 and 8 once).
const MixedCase kCases[] = {
    {"ConeBand6NearApexAlternate", kRoundCone, splitGrid(gridBand(6, 0.1, 0.5), 2)},
    {"ConeBand4NearApexOneSplit", kRoundCone, splitGrid(gridBand(4, 0.05, 0.5), 4)},
    {"ConeBand5NearApexOneSplit", kRoundCone, splitGrid(gridBand(5, 0.05, 0.5), 5)},
    {"LongEllipsoidGrid3Alternate", kLongEllipsoid, splitGrid(centredGrid({0.0, 0.0}, {0.5, 0.3}, 3, 3), 2)},
    {"LongEllipsoidBand6AlternateTinyFarOtherWay", kLongEllipsoid, splitGrid(gridBand(6, -0.3, 0.6), 2),
     Place::TinyFar, true},
    {"CubicE6SaddleGrid3Alternate", kCubicSaddle(1e-6), splitGrid(centredGrid({0.0, 0.0}, {0.6, 0.6}, 3, 3), 2)},
    {"WaistBand5TwoRowsOneSplit", kWaist, splitGrid(gridBand(5, -0.6, 1.2, 2), 5, 2)},
    {"UnevenLongEllipsoidQuadInTriangles", kLongEllipsoid, wheel({0.0, 0.0}, 4, 0.3, 0.6), Place::Unit, false, 0.0,
     true},
    {"TwoSheetsPentagonInTrianglesTiny", kTwoSheets, wheel({0.0, 0.0}, 5, 0.4, 0.8), Place::Tiny},
    {"ConePentagonBand6", kRoundCone, housed(gridBand(6, 0.1, 0.5), 0.3, false)},
    {"LongEllipsoidHexagonBand6", kLongEllipsoid, housed(gridBand(6, -0.3, 0.6), 0.3, true)},
    {"LongEllipsoidRingedSeven", kLongEllipsoid, ringed({0.0, 0.0}, 0.8, tolvane_test::roundOutline(7, 0.5, 0.6))},
    {"TroughRingedSevenOtherWay", kTrough, ringed({0.0, 0.0}, 1.0, tolvane_test::roundOutline(7, 0.5, 0.6)),
     Place::Unit, true},
    {"NearSphere10006RingedSeven", kNearSphere(1.0006),
     ringed({0.0, 0.3}, 0.8, tolvane_test::roundOutline(7, 0.5, 0.6))},
    {"FlatEllipseSteeperRim6Alternate", kFlatEllipse, steepRim(gridBand(6, 0.0, 1.0), 1.5, 2)},
    {"UnevenCylinderSteeperRim6TinyFar", kCylinder, steepRim(gridBand(6, 0.0, 1.0), 2.0, 0), Place::TinyFar, false,
     0.0, true},
    {"NearSphere10003Band6", kNearSphere(1.0003), splitGrid(gridBand(6, -0.3, 0.6), 7)},
    {"NearSphere1001Band6Out1e6", kNearSphere(1.001), splitGrid(gridBand(6, -0.3, 0.6), 7), Place::Unit, false, 1e6},
    {"SphereBand6Out1e7", kSphere, splitGrid(gridBand(6, -0.3, 0.6), 7), Place::Unit, false, 1e7},
    {"UnevenConeBand6NearApex", kRoundCone, quads(gridBand(6, 0.1, 0.5)), Place::Unit, false, 0.0, true},
    {"UnevenLongEllipsoidBand5HugeOtherWay", kLongEllipsoid, quads(gridBand(5, -0.3, 0.6)), Place::Huge,
     true, 0.0, true},
    {"ConeBricks6x2", kRoundCone, bricks(gridBand(6, 0.2, 0.6, 2))},
    {"CylinderBricks6x2", kCylinder, bricks(gridBand(6, 0.0, 1.0, 2))},
    {"NearSphere101HexagonBand6", kNearSphere(1.01), housed(gridBand(6, -0.3, 0.6), 0.3, true)},
    {"SphereHexagonBand6TinyFarOtherWay", kSphere, housed(gridBand(6, -0.3, 0.6), 0.3, true), Place::TinyFar, true},
    {"ConeTeeth6", kRoundCone, teeth(gridBand(6, 0.2, 0.4), 1.0)},
    {"WaistTeeth6", kWaist, teeth(gridBand(6, -0.5, 0.6), 1.0)},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt67Mixed, testing::ValuesIn(kCases), caseName<MixedCase>);

// Not yet, each alike before faces sharing sides on a quadric their ribbons keep to were blended
// across it. Bricks of hexagons on the saddle with a cubic term of 1e-3, 6.7e-3 and 0.246 rad off
// (0.0891 along the sides). Six quads round the cone cut by a rim moved 0.2 cos u along the
// rulings: refused, a hexagon's patch turning 0.267 rad off the quadric its sides lie on.
const MixedCase kFaults[] = {
    {"CubicE3SaddleBricks4x3", kCubicSaddle(1e-3), bricks(centredGrid({0.0, 0.0}, {0.5, 0.5}, 4, 3))},
    {"ConeSteepRim6", kRoundCone, steepRim(gridBand(6, 0.5, 0.4), 0.2, 0)},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_Faults, MultiPatchHunt67Mixed, testing::ValuesIn(kFaults), caseName<MixedCase>);

}  // namespace
