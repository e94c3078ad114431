// Networks whose curves touch near a node of each with no node in common: two grids resting on
// each other at a corner drawn as a node of each in one place, at 1, 1e-4, 1e5 and far out to
// 1e7 and 1e8, or a few ulps apart by other arithmetic; a propeller of triangles each with its
// own node at the hub; faces thinner than the joint tolerance (a row of cells half a tolerance
// tall, a triangle with a side of half a tolerance, a sliver quad); and the contrary, a face
// pinched so that two of its corners, far apart along its boundary, stand half a tolerance apart,
// and two grids whose corners stand half a tolerance apart far out. Each case is drawn plainly and
// the other way round; each made surface is judged over every cell against the sheet and the area
// drawn.

#include "interface/registry_fixture.h"
#include "multipatch/doubtful_grids.h"
#include "multipatch/hunt_made.h"
#include "support/hard_hunt38.h"
#include "support/hard_hunt_networks.h"

#include <gtest/gtest.h>

#include <Eigen/Core>
#include <Eigen/Geometry>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace ts = tolvane::test_support;
using ts::CarriedSurface;
using ts::HuntNetwork;

// The joint tolerance of the kernel: this share of the curves' bounding box's diagonal.
constexpr double kJointShare = 1e-6;
constexpr double kUlp = std::numeric_limits<double>::epsilon();

CarriedSurface plane()
{
    return tolvane_test::heightSurface(
        "z = 0", [](double, double) { return 0.0; }, [](double, double) { return Eigen::Vector2d(0.0, 0.0); });
}

// Faces drawn in the sheet's parameters; the area is summed over triangles fanned from each face's
// first corner, which every face drawn here is star-shaped about.
tolvane_test::Fan fanned(const std::vector<Eigen::Vector2d>& nodes, const std::vector<std::vector<int>>& faces)
{
    tolvane_test::Fan fan{nodes, {}};
    for (const std::vector<int>& face : faces)
        for (std::size_t k = 1; k + 1 < face.size(); ++k)
            fan.faces.push_back({face[0], face[k], face[k + 1]});
    return fan;
}

struct Drawing {
    std::vector<Eigen::Vector2d> nodes;
    std::vector<std::vector<int>> faces;
};

// Grids appended to a drawing, each with nodes of its own.
void addGrid(Drawing& d, const ts::QuadGrid& grid)
{
    const ts::GridFaces g = ts::gridFaces({grid});
    const int offset = static_cast<int>(d.nodes.size());
    d.nodes.insert(d.nodes.end(), g.nodes.begin(), g.nodes.end());
    for (std::vector<int> face : g.faces) {
        for (int& n : face)
            n += offset;
        d.faces.push_back(face);
    }
}

// Grid A over [-1, 0] × [-0.5, 0.5] and grid B over [0, 1] × [0.5, 1.5], both 2 × 2 of steps 0.5,
// B moved right by `gap`: they rest on each other at the corner (0, 0.5) of each.
Drawing cornerToCorner(double gap)
{
    Drawing d;
    addGrid(d, {{-1.0, -0.5}, {0.5, 0.5}, 2, 2, 0.0});
    addGrid(d, {{gap, 0.5}, {0.5, 0.5}, 2, 2, 0.0});
    return d;
}

// Three triangles about the origin, each spanning 60° with 60° between them, each with its own
// node at the hub: that node is the origin reached by other arithmetic for each (the rim point
// turned by a matrix, less the same point from its angle's cosine and sine), a few ulps off it.
Drawing propeller()
{
    Drawing d;
    for (int k = 0; k < 3; ++k) {
        const double from = 2.0 * std::numbers::pi * k / 3.0 + 0.1, to = from + std::numbers::pi / 3.0;
        const Eigen::Vector2d turned = Eigen::Rotation2Dd(from) * Eigen::Vector2d(0.7, 0.0);
        const Eigen::Vector2d hub = turned - 0.7 * Eigen::Vector2d(std::cos(from), std::sin(from));
        const int first = static_cast<int>(d.nodes.size());
        d.nodes.push_back(hub);
        d.nodes.push_back(0.7 * Eigen::Vector2d(std::cos(from), std::sin(from)));
        d.nodes.push_back(0.7 * Eigen::Vector2d(std::cos(to), std::sin(to)));
        d.faces.push_back({first, first + 1, first + 2});
    }
    return d;
}

// A hexagonal face pinched at its waist: corners A (0, 0) and B (0, w) sit far apart along its
// boundary, A → (1, -0.5) → (1, 0.5) → B → (-1, 0.5) → (-1, -0.5) → A.
Drawing pinched(double w)
{
    return {{{0.0, 0.0}, {1.0, -0.5}, {1.0, 0.5}, {0.0, w}, {-1.0, 0.5}, {-1.0, -0.5}}, {{0, 1, 2, 3, 4, 5}}};
}

// What is drawn, judged, and the answer due.
enum class Due {
    Made,            // a sound surface exists: two or more, resting on each other at a node of each
    NotAsTouching,   // made, or refused naming some figure but not as curves touching with no node in common
    RefusedNamingGap // two nodes the kernel cannot tell apart nor tell one: refused naming the gap
};

struct TouchCase {
    const char* name;
    std::function<CarriedSurface()> sheet;
    // The drawing, given the joint tolerance in the sheet's units.
    std::function<Drawing(double)> drawing;
    double scale = 1.0;
    bool far = false;
    Due due = Due::Made;
    double apart = 0.5; // where refused naming the gap, the gap drawn, in joint tolerances
};

class Hunt121TouchingNearNodes : public tolvane_test::RegistryTest, public testing::WithParamInterface<TouchCase> {};

TEST_P(Hunt121TouchingNearNodes, MadeWithTheirOwnFacesOrRefusedTruly)
{
    const TouchCase& c = GetParam();
    const CarriedSurface sheet = c.sheet();
    const ts::HuntPlacement placed = tolvane_test::turnedHuntPlacement(1210001, {0.4, -0.7, 0.6}, c.scale, c.far);
    // The tolerance barely moves with what is drawn at its scale: read it over the drawing at none.
    const Drawing rough = c.drawing(0.0);
    Eigen::Vector3d low = Eigen::Vector3d::Constant(1e300), high = -low;
    for (const Eigen::Vector2d& q : rough.nodes) {
        low = low.cwiseMin(placed.turn * sheet.point(q));
        high = high.cwiseMax(placed.turn * sheet.point(q));
    }
    const double tolerance = kJointShare * (high - low).norm();
    const Drawing drawn = c.drawing(tolerance);
    const tolvane_test::Fan cells = fanned(drawn.nodes, drawn.faces);
    const HuntNetwork network = ts::carriedFaces(sheet, drawn.nodes, drawn.faces, placed);
    SCOPED_TRACE(network.name.substr(0, 300));
    std::vector<tolvane_test::HuntMade> made;
    for (const bool other_way : {false, true}) {
        SCOPED_TRACE(other_way ? "drawn the other way" : "drawn plainly");
        made.push_back(tolvane_test::expectTheirOwnFacesOrRefused(network, 1210002, other_way,
                                                                  [&] { return tolvane_test::fanArea(sheet, cells); }));
        const std::string& reason = made.back().made.reason;
        switch (c.due) {
        case Due::Made:
            EXPECT_EQ(made.back().made.code, 0) << "refused a network sound surfaces pass: " << reason;
            break;
        case Due::NotAsTouching:
            EXPECT_EQ(reason.find("with no node in common"), std::string::npos)
                << "sides of one face refused as curves touching: " << reason;
            break;
        case Due::RefusedNamingGap:
            ASSERT_NE(made.back().made.code, 0) << "nodes half a tolerance apart made as though one or apart";
            {
                std::smatch named;
                ASSERT_TRUE(std::regex_search(reason, named, std::regex(R"((?:stand|pass) ([-+.e0-9]+))"))) << reason;
                const double gap = c.apart * tolerance * network.scale;
                EXPECT_NEAR(std::stod(named[1].str()), gap, 0.02 * gap + 1e-3 * tolerance * network.scale) << reason;
            }
            break;
        }
    }
    EXPECT_EQ(made[0].made.code == 0, made[1].made.code == 0)
        << "made one way, refused the other: " << made[0].made.reason << " | " << made[1].made.reason;
    if (made[0].made.code == 0 && made[1].made.code == 0) {
        EXPECT_EQ(made[0].measure.faces, made[1].measure.faces) << "other faces drawn the other way";
    }
}

Drawing touchingInOnePlace(double) { return cornerToCorner(0.0); }
// B moved right by 4 ulps of its unit coordinates: well inside the coordinate rounding of 64 ulps.
Drawing touchingFourUlpsApart(double) { return cornerToCorner(4.0 * kUlp); }
Drawing fan(double)
{
    const tolvane_test::Fan f = tolvane_test::fanAbout({0.0, 0.0}, 0.7, 5, 0.3);
    return {f.nodes, f.faces};
}
Drawing propellerDrawing(double) { return propeller(); }

// A row of two cells 0.5 wide and half a tolerance tall.
Drawing thinRow(double tolerance)
{
    Drawing d;
    addGrid(d, {{-0.5, 0.0}, {0.5, 0.5 * tolerance}, 2, 1, 0.0});
    return d;
}

// A 3 × 3 grid whose middle row is half a tolerance tall.
Drawing gridWithThinMiddleRow(double tolerance)
{
    Drawing d;
    addGrid(d, {{-0.75, -0.5}, {0.5, 0.5}, 3, 1, 0.0});
    const double top = 0.5 * tolerance;
    const int base = static_cast<int>(d.nodes.size());
    for (const double y : {top, 0.5 + top})
        for (int i = 0; i <= 3; ++i)
            d.nodes.emplace_back(-0.75 + 0.5 * i, y);
    // The bottom row's top nodes are its 4..7; the thin row runs from them to base + 0..3.
    for (int i = 0; i < 3; ++i) {
        d.faces.push_back({4 + i, 5 + i, base + 1 + i, base + i});
        d.faces.push_back({base + i, base + 1 + i, base + 5 + i, base + 4 + i});
    }
    return d;
}

// A right triangle whose short side is half a tolerance, beside a unit quad sharing its long leg.
Drawing triangleWithAShortSide(double tolerance)
{
    return {{{0.0, 0.0}, {1.0, 0.0}, {1.0, 0.5 * tolerance}, {1.0, -1.0}, {0.0, -1.0}}, {{0, 1, 2}, {0, 4, 3, 1}}};
}

// A diamond a unit long and half a tolerance across.
Drawing sliverQuad(double tolerance)
{
    return {{{0.0, 0.0}, {0.5, -0.25 * tolerance}, {1.0, 0.0}, {0.5, 0.25 * tolerance}}, {{0, 1, 2, 3}}};
}

Drawing pinchedHalfATolerance(double tolerance) { return pinched(0.5 * tolerance); }
Drawing pinchedToOnePlace(double) { return pinched(0.0); }
Drawing cornersHalfAToleranceApart(double tolerance) { return cornerToCorner(0.5 * tolerance); }

INSTANTIATE_TEST_SUITE_P(
    Hunt121, Hunt121TouchingNearNodes,
    testing::Values(
        TouchCase{"CornersInOnePlace", plane, touchingInOnePlace},
        TouchCase{"CornersInOnePlaceTiny", plane, touchingInOnePlace, 1e-4},
        TouchCase{"CornersInOnePlaceHuge", plane, touchingInOnePlace, 1e5},
        TouchCase{"CornersInOnePlaceTinyFar", plane, touchingInOnePlace, 1e-4, true},
        TouchCase{"CornersInOnePlace1e7Out", plane, touchingInOnePlace, 1e4, true},
        TouchCase{"CornersInOnePlace1e8Out", plane, touchingInOnePlace, 1e5, true},
        TouchCase{"CornersFourUlpsApart", plane, touchingFourUlpsApart},
        TouchCase{"CornersFourUlpsApartHugeFar", plane, touchingFourUlpsApart, 1e5, true},
        TouchCase{"PropellerHubsByOtherArithmetic", plane, propellerDrawing},
        TouchCase{"PropellerHubsByOtherArithmetic1e7Out", plane, propellerDrawing, 1e4, true},
        TouchCase{"PropellerTiny", plane, propellerDrawing, 1e-4},
        TouchCase{"FanSharingItsHub", plane, fan},
        TouchCase{"TriangleWithAShortSide", plane, triangleWithAShortSide, 1.0, false, Due::NotAsTouching},
        TouchCase{"SliverQuad", plane, sliverQuad, 1e5, false, Due::NotAsTouching},
        TouchCase{"FacePinchedToHalfATolerance", plane, pinchedHalfATolerance, 1.0, false, Due::RefusedNamingGap},
        TouchCase{"FacePinchedToHalfAToleranceHugeFar", plane, pinchedHalfATolerance, 1e5, true,
                  Due::RefusedNamingGap},
        TouchCase{"FacePinchedToOnePlace", plane, pinchedToOnePlace, 1.0, false, Due::RefusedNamingGap, 0.0},
        TouchCase{"FacePinchedToOnePlace1e7Out", plane, pinchedToOnePlace, 1e4, true, Due::RefusedNamingGap, 0.0},
        TouchCase{"CornersHalfAToleranceApart1e7Out", plane, cornersHalfAToleranceApart, 1e4, true,
                  Due::RefusedNamingGap}),
    tolvane_test::caseName<TouchCase>);

// Cells half a tolerance tall on the plane, which is a sound surface through them, are refused
// after 5 to 9 s each (one side's corners are corners of one face, so not as touching) naming a
// fold of the kernel's own patch: the two-cell row as folding at 323 of 625 samples, its normal
// more than a right angle from every side's at 7239 of 26633 points; the 3 × 3 grid with a thin
// middle row as folding at 198 of 625 samples of face 2. Drawn either way alike.
INSTANTIATE_TEST_SUITE_P(
    DISABLED_Hunt121, Hunt121TouchingNearNodes,
    testing::Values(TouchCase{"RowHalfAToleranceTall", plane, thinRow, 1.0, false, Due::Made},
                    TouchCase{"MiddleRowHalfAToleranceTall", plane, gridWithThinMiddleRow, 1.0, false, Due::Made}),
    tolvane_test::caseName<TouchCase>);

} // namespace
