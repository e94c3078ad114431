// Bands round cylinders, cones, spheres and hyperboloids whose rims are no parameter line: rows of
// hexagons lifting a corner beyond each rim, so that the rims zigzag, alone or between quads;
// bricks in two rows, whose rims run straight on through the bricks' own corners; bricks under a
// row of pentagons lifting a corner beyond the top rim. At 1e-4, 1 and 1e5, drawn either way. Made with the drawn faces
// and no other (no rim capped), covering their area in the closed form and on the sheet.

#include "interface/registry_fixture.h"
#include "multipatch/doubtful_grids.h"
#include "multipatch/hunt_made.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt21.h"
#include "support/hard_hunt36.h"
#include "support/hard_hunt38.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <numbers>
#include <ostream>
#include <vector>

namespace {

using Place = tolvane_test::GridPlace;
using tolvane::test_support::areaElement;
using tolvane::test_support::CarriedSurface;

constexpr double kTurn = 2 * std::numbers::pi;
constexpr int kColumns = 6;
// How far a lifted corner stands beyond its rim, in rows' heights.
constexpr double kLift = 0.3;

// A piece of the faces in the sheet's parameters: from u0 to u1, between the lines that run from
// low0 to low1 below and from high0 to high1 above.
struct Trapezoid {
    double u0, u1, low0, low1, high0, high1;
};

// The faces drawn, over the sheet's parameters, and the pieces they cover.
struct Cells {
    std::vector<Eigen::Vector2d> nodes;
    std::vector<std::vector<int>> faces;
    std::vector<Trapezoid> pieces;
};

// The sheet's area over the pieces: |∂p/∂u × ∂p/∂v| by central differences, integrated by
// Gauss–Legendre of 8 points each way over 4 × 4 parts of each piece.
double piecesArea(const CarriedSurface& surface, const std::vector<Trapezoid>& pieces)
{
    const auto& kX = tolvane::test_support::kGaussLegendre8Nodes;
    const auto& kW = tolvane::test_support::kGaussLegendre8Weights;
    constexpr int kParts = 4;
    double area = 0.0;
    for (const Trapezoid& t : pieces)
        for (int a = 0; a < kParts; ++a)
            for (std::size_t s = 0; s < kX.size(); ++s) {
                const double along = (a + 0.5 * (1 + kX[s])) / kParts;
                const double u = t.u0 + along * (t.u1 - t.u0);
                const double low = t.low0 + along * (t.low1 - t.low0);
                const double high = t.high0 + along * (t.high1 - t.high0);
                for (int b = 0; b < kParts; ++b)
                    for (std::size_t r = 0; r < kX.size(); ++r) {
                        const double v = low + (b + 0.5 * (1 + kX[r])) / kParts * (high - low);
                        const double weight = kW[s] * kW[r] / (4.0 * kParts * kParts);
                        area += weight * areaElement(surface, {u, v}) * (t.u1 - t.u0) * (high - low);
                    }
            }
    return area;
}

// A band of `rows` rows `height` high from v0, kColumns round: node (i, j) at column i of line j.
struct Band {
    double v0;
    double height;
    int rows;

    double du() const { return kTurn / kColumns; }
    double v(int j) const { return v0 + j * height / rows; }
};

int gridNode(int i, int j) { return j * kColumns + i % kColumns; }

Cells gridNodes(const Band& band)
{
    Cells cells;
    for (int j = 0; j <= band.rows; ++j)
        for (int i = 0; i < kColumns; ++i)
            cells.nodes.emplace_back(i * band.du(), band.v(j));
    return cells;
}

// Over row j the faces of one column each, every `every`-th lifting a corner `lift_below` beyond
// its bottom side and `lift_above` beyond its top (in rows' heights, none where 0), the rest
// quads; each face's two halves its pieces.
void liftedRow(Cells& cells, const Band& band, int j, double lift_below, double lift_above, int every = 1)
{
    const double row = band.height / band.rows;
    for (int i = 0; i < kColumns; ++i) {
        const bool lifts = i % every == 0;
        const double u = i * band.du();
        const double middle = u + band.du() / 2;
        const double low = band.v(j) - (lifts ? lift_below : 0.0) * row;
        const double high = band.v(j + 1) + (lifts ? lift_above : 0.0) * row;
        std::vector<int> face{gridNode(i, j)};
        if (low < band.v(j)) {
            face.push_back(static_cast<int>(cells.nodes.size()));
            cells.nodes.emplace_back(middle, low);
        }
        face.insert(face.end(), {gridNode(i + 1, j), gridNode(i + 1, j + 1)});
        if (high > band.v(j + 1)) {
            face.push_back(static_cast<int>(cells.nodes.size()));
            cells.nodes.emplace_back(middle, high);
        }
        face.push_back(gridNode(i, j + 1));
        cells.faces.push_back(face);
        cells.pieces.push_back({u, middle, band.v(j), low, band.v(j + 1), high});
        cells.pieces.push_back({middle, u + band.du(), low, band.v(j), high, band.v(j + 1)});
    }
}

// Over row j bricks of two columns each, half a brick round on odd rows.
void brickRow(Cells& cells, const Band& band, int j)
{
    for (int i = j % 2; i < j % 2 + kColumns; i += 2) {
        cells.faces.push_back({gridNode(i, j), gridNode(i + 1, j), gridNode(i + 2, j), gridNode(i + 2, j + 1),
                               gridNode(i + 1, j + 1), gridNode(i, j + 1)});
        const double u = i * band.du();
        cells.pieces.push_back({u, u + 2 * band.du(), band.v(j), band.v(j), band.v(j + 1), band.v(j + 1)});
    }
}

enum class Laid { Hexagons, HexagonsAndQuads, Bricks, BricksUnderPentagons };

Cells laid(Laid kind, double v0, double height)
{
    switch (kind) {
    case Laid::Hexagons: {
        const Band band{v0, height, 1};
        Cells cells = gridNodes(band);
        liftedRow(cells, band, 0, kLift, kLift);
        return cells;
    }
    case Laid::HexagonsAndQuads: {
        const Band band{v0, height, 1};
        Cells cells = gridNodes(band);
        liftedRow(cells, band, 0, kLift, kLift, 2);
        return cells;
    }
    case Laid::Bricks: {
        const Band band{v0, height, 2};
        Cells cells = gridNodes(band);
        brickRow(cells, band, 0);
        brickRow(cells, band, 1);
        return cells;
    }
    case Laid::BricksUnderPentagons: {
        const Band band{v0, height, 2};
        Cells cells = gridNodes(band);
        brickRow(cells, band, 0);
        liftedRow(cells, band, 1, 0.0, kLift);
        return cells;
    }
    }
    return {};
}

struct RimCase {
    const char* name;
    std::function<CarriedSurface()> surface;
    double v0;      // the band's bottom line
    double height;  // and its height, in the sheet's second parameter
    Laid kind;
    Place place;
    bool other_way;
};

void PrintTo(const RimCase& c, std::ostream* out) { *out << c.name; }

class MultiPatchZigzagRims : public tolvane_test::RegistryTest, public testing::WithParamInterface<RimCase> {};

// Made with the drawn faces and no other, covering their area in the closed form to 1 %, within
// 3e-3 of the size of the sheet and 0.08 rad of its normal, its seams closed (hunt_made.h).
TEST_P(MultiPatchZigzagRims, MakeTheDrawnFacesOnly)
{
    const RimCase& c = GetParam();
    const CarriedSurface surface = c.surface();
    const Cells cells = laid(c.kind, c.v0, c.height);
    const std::uint64_t seed = 171000;
    const tolvane::test_support::HuntNetwork network = tolvane::test_support::carriedFaces(
        surface, cells.nodes, cells.faces, tolvane_test::gridPlacement(c.place, seed, {0.4, -0.7, 0.6}), {}, kTurn);
    SCOPED_TRACE(c.name);
    std::printf("%s: ", c.name);
    tolvane_test::expectTheirOwnFacesOnly(network, seed + 1, c.other_way,
                                          [&] { return piecesArea(surface, cells.pieces); });
}

const auto kCylinder = [] { return tolvane::test_support::unitCylinder(); };
const auto kCone = [] { return tolvane::test_support::cone(1.0); };
const auto kSphere = [] { return tolvane::test_support::spheroid(1.0); };
const auto kWaist = [] {
    return tolvane::test_support::oneSheetHyperboloidSheet(1.0, 0.7, 0.5, Eigen::Vector2d::Zero(), 1.0).surface;
};

// Every surface with hexagons and bricks, and some with the two mixed, at the three sizes and both
// ways between them (bricks in two rows round the waist, once with a brick's patch folding inside
// the sheet, now with no cell turned).
const RimCase kCases[] = {
    {"CylinderHexagonsTiny", kCylinder, 0.0, 1.0, Laid::Hexagons, Place::Tiny, false},
    {"CylinderBricksHugeOtherWay", kCylinder, 0.0, 1.0, Laid::Bricks, Place::Huge, true},
    {"ConeHexagonsOtherWay", kCone, 0.3, 0.4, Laid::Hexagons, Place::Unit, true},
    {"ConeHexagonsAndQuadsHuge", kCone, 0.3, 0.4, Laid::HexagonsAndQuads, Place::Huge, false},
    {"ConeBricksTiny", kCone, 0.2, 0.6, Laid::Bricks, Place::Tiny, false},
    {"ConeBricksUnderPentagonsHugeOtherWay", kCone, 0.2, 0.6, Laid::BricksUnderPentagons, Place::Huge, true},
    {"SphereHexagonsHuge", kSphere, -0.3, 0.6, Laid::Hexagons, Place::Huge, false},
    {"SphereHexagonsAndQuadsTinyOtherWay", kSphere, -0.3, 0.6, Laid::HexagonsAndQuads, Place::Tiny, true},
    {"SphereBricksOtherWay", kSphere, -0.3, 0.9, Laid::Bricks, Place::Unit, true},
    {"SphereBricksUnderPentagonsTiny", kSphere, -0.3, 0.9, Laid::BricksUnderPentagons, Place::Tiny, false},
    {"WaistHexagonsTinyOtherWay", kWaist, -0.3, 0.6, Laid::Hexagons, Place::Tiny, true},
    {"WaistHexagonsAndQuadsHuge", kWaist, -0.3, 0.6, Laid::HexagonsAndQuads, Place::Huge, false},
    {"WaistBricks", kWaist, -0.6, 1.2, Laid::Bricks, Place::Unit, false},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchZigzagRims, testing::ValuesIn(kCases), tolvane_test::caseName<RimCase>);

}  // namespace
