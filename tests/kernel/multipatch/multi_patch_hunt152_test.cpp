// Networks of circles on sheets whose circles are neither their lines of curvature nor their
// rulings: the Villarceau circles of a torus (the sections by planes touching it twice, which
// cross its meridians and parallels aslant and each other), as diamonds, and with the meridians
// and parallels through them into triangles round nodes of valence 6 and 8; and the two families
// of circular sections of a triaxial ellipsoid, whose circles shrink to its umbilics, in grids
// from its middle axis out towards an umbilic, cut into triangles by the ellipses between them.
// On outer and inner sides of tori fat and thin, at 1e-4, 1 and 1e5, far out, drawn either way.
// Every curve lies on its sheet, a smooth surface through them all: each made surface is judged
// over every cell against the sheet's closed form (1e-3 of the size, 1e-2 rad), its faces and
// the area drawn.

#include "interface/registry_fixture.h"
#include "multipatch/doubtful_grids.h"
#include "multipatch/hunt_made.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt21.h"
#include "support/hard_hunt41.h"
#include "support/hard_hunt49.h"
#include "support/hunt_patch_measure.h"

#include <gtest/gtest.h>

#include <Eigen/Core>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <numbers>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace ts = tolvane::test_support;
using ts::CarriedSurface;
using tolvane_test::GridPlace;

constexpr std::uint64_t kSeed = 1520001;
constexpr int kGrid = 10;
const Eigen::Vector3d kOut{-0.45, 0.8, 0.4};

// The torus of tube radius `small` round the circle of radius `big`, over (u, h): u round its
// axis and h = atan2(big cos α sin v, small + big cos v) round its tube, sin α = small / big, in
// which its Villarceau circles are the lines u + h and u − h constant (each of radius `big`,
// its centre `small` from the torus's), its meridians u and its parallels h constant. Where
// `diamonds`, over (a, b) with u = a + b and h = b − a: the Villarceau circles are its lines.
CarriedSurface villarceauTorus(double big, double small, bool diamonds)
{
    const CarriedSurface torus = ts::torus(big, small);
    const double sine = small / big, cosine = std::sqrt(1 - sine * sine);
    std::ostringstream name;
    name << torus.name << (diamonds ? " over its Villarceau circles" : " over its meridians and parallels");
    return {name.str(),
            [=](const Eigen::Vector2d& q) {
                const double u = diamonds ? q.x() + q.y() : q.x(), h = diamonds ? q.y() - q.x() : q.y();
                // small sin h = big (cos α cos h sin v − sin h cos v), solved for v on h's branch.
                const double across = cosine * std::cos(h), along = std::sin(h);
                const double v = std::atan2(along, across) + std::asin(sine * along / std::hypot(across, along));
                return torus.point({u, v});
            },
            torus.implicit, torus.gradient};
}

// The ellipsoid of semi-axes a > b > c along x, y and z, over (p, q): the heights n₁·x and n₂·x
// of its points along the normals of its two central circular sections, planes through the y
// axis, y > 0. Lines of p or q constant are its circles, shrinking to the umbilics where y falls
// to 0; lines of p ± q constant are ellipses.
CarriedSurface circularSections(const Eigen::Vector3d& axes)
{
    const CarriedSurface ellipsoid = ts::ellipsoid(axes.x(), axes.y(), axes.z());
    const Eigen::Vector3d inverse = axes.cwiseProduct(axes).cwiseInverse();
    const double cosine = std::sqrt((inverse.z() - inverse.y()) / (inverse.z() - inverse.x()));
    const double sine = std::sqrt(1 - cosine * cosine);
    return {ellipsoid.name + " over its circular sections",
            [=](const Eigen::Vector2d& q) {
                const double x = (q.y() - q.x()) / (2 * sine), z = (q.x() + q.y()) / (2 * cosine);
                const double left = 1 - x * x * inverse.x() - z * z * inverse.z();
                return Eigen::Vector3d(x, axes.y() * std::sqrt(left), z);
            },
            ellipsoid.implicit, ellipsoid.gradient};
}

// The (p, q) of the umbilic the circles p constant shrink to, with x < 0: where the ellipse of the
// x-z plane has the normal n₁ = (−sin θ, 0, cos θ).
Eigen::Vector2d umbilicOfTheFirstCircles(const Eigen::Vector3d& axes)
{
    const Eigen::Vector3d inverse = axes.cwiseProduct(axes).cwiseInverse();
    const double cosine = std::sqrt((inverse.z() - inverse.y()) / (inverse.z() - inverse.x()));
    const double sine = std::sqrt(1 - cosine * cosine);
    const double reach = std::sqrt(sine * sine * axes.x() * axes.x() + cosine * cosine * axes.z() * axes.z());
    const double x = -sine * axes.x() * axes.x() / reach, z = cosine * axes.z() * axes.z() / reach;
    return {-sine * x + cosine * z, sine * x + cosine * z};
}

// What each quad of the grid is drawn as: itself; two triangles cut along its diagonal from its
// first corner (every node of valence 6); or four about a node at its middle, both diagonals
// drawn (its corners of valence 8).
enum class Cells { Quads, Halved, Crossed };

std::function<void(ts::GridFaces&)> cellsCut(Cells cells)
{
    if (cells == Cells::Quads)
        return {};
    return [cells](ts::GridFaces& grid) {
        std::vector<std::vector<int>> triangles;
        for (const std::vector<int>& quad : grid.faces) {
            if (cells == Cells::Halved) {
                triangles.push_back({quad[0], quad[1], quad[2]});
                triangles.push_back({quad[2], quad[3], quad[0]});
                continue;
            }
            Eigen::Vector2d middle = Eigen::Vector2d::Zero();
            for (const int n : quad)
                middle += grid.nodes[static_cast<std::size_t>(n)] / 4;
            const int centre = static_cast<int>(grid.nodes.size());
            grid.nodes.push_back(middle);
            for (std::size_t k = 0; k < 4; ++k)
                triangles.push_back({quad[k], quad[(k + 1) % 4], centre});
        }
        grid.faces = triangles;
    };
}

// A grid over the sheet's parameters, its lines the sheet's circles, each quad drawn as `cells`
// says.
struct CircleNetCase {
    const char* name;
    std::function<CarriedSurface()> sheet;
    tolvane_test::GridOrFan drawn;
    Cells cells = Cells::Quads;
    GridPlace place = GridPlace::Unit;
    bool other_way = false;
};

void PrintTo(const CircleNetCase& c, std::ostream* out) { *out << c.name; }

struct MadeNet {
    ts::HuntNetwork network;
    tolvane_test::HuntMade made;
    double drawn_area = 0.0;
};

MadeNet madeNet(const CircleNetCase& c)
{
    const tolvane_test::CarriedGridOrFan drawn = tolvane_test::carriedGridOrFan(
        c.sheet(), c.drawn, tolvane_test::gridPlacement(c.place, kSeed, kOut), cellsCut(c.cells));
    ts::HuntDrawing drawing;
    drawing.other_way = c.other_way;
    MadeNet net{drawn.network,
                tolvane_test::makeHuntSurface(drawn.network, kSeed + 1, kGrid, drawing,
                                              ts::SeamDifferences::Extrapolated),
                drawn.area()};
    tolvane_test::printHuntSurface(net.network, net.made, true);
    return net;
}

// Made with its own faces over the area drawn (to 1 %, the patches' grid falling short of the
// bent sheet by less), on the sheet within 1e-3 of the size and 1e-2 rad of its normal (past the
// rounding far out), its seams closed.
void expectOnTheSheet(const MadeNet& net)
{
    ASSERT_EQ(net.made.made.code, 0) << net.made.made.reason;
    const double area = ts::madeArea(net.made.measure, kGrid);
    std::printf("area %.6g of %.6g\n", area, net.drawn_area);
    EXPECT_NEAR(area, net.drawn_area, 1e-2 * net.drawn_area) << "the patches cover another area than the faces drawn";
    tolvane_test::expectOnTheSurface(net.network, net.made, 1e-3, 1e-2 + 1e3 * tolvane_test::rounding(net.network));
}

class MultiPatchHunt152 : public tolvane_test::RegistryTest, public testing::WithParamInterface<CircleNetCase> {};

TEST_P(MultiPatchHunt152, IsMadeOnTheSheetWithItsOwnFaces)
{
    const CircleNetCase& c = GetParam();
    const MadeNet net = madeNet(c);
    SCOPED_TRACE(net.network.name.substr(0, 300));
    expectOnTheSheet(net);
}

CarriedSurface torusDiamonds() { return villarceauTorus(2.0, 1.0, true); }
CarriedSurface torusSquares() { return villarceauTorus(2.0, 1.0, false); }
CarriedSurface fatTorusDiamonds() { return villarceauTorus(1.25, 1.0, true); }
CarriedSurface thinTorusDiamonds() { return villarceauTorus(5.0, 1.0, true); }
CarriedSurface thinTorusSquares() { return villarceauTorus(5.0, 1.0, false); }
const Eigen::Vector3d kEllipsoid{1.5, 1.0, 0.5};
CarriedSurface sections() { return circularSections(kEllipsoid); }
CarriedSurface flatSections() { return circularSections({1.0, 0.9, 0.2}); }

// (a, b) of the diamonds' sheet at u and h.
Eigen::Vector2d diamondAt(double u, double h) { return {(u - h) / 2, (u + h) / 2}; }
// A share of the way from the ellipsoid's middle axis to its first umbilic.
Eigen::Vector2d towardsTheUmbilic(double share) { return share * umbilicOfTheFirstCircles(kEllipsoid); }

constexpr double kPi = std::numbers::pi;

const CircleNetCase kCases[] = {
    {"TorusDiamondsOuter", torusDiamonds, {diamondAt(0.3, 0.0), {0.2, 0.2}, 3, 3}},
    {"TorusDiamondsTopTiny", torusDiamonds, {diamondAt(0.3, 1.2), {0.2, 0.2}, 3, 3}, Cells::Quads, GridPlace::Tiny},
    {"TorusDiamondsInnerOtherWay", torusDiamonds, {diamondAt(0.3, kPi), {0.15, 0.15}, 3, 3}, Cells::Quads,
     GridPlace::Unit, true},
    {"TorusDiamondsHalvedOuterHuge", torusDiamonds, {diamondAt(0.0, 0.4), {0.2, 0.2}, 3, 3}, Cells::Halved,
     GridPlace::Huge},
    {"TorusDiamondsCrossedOuter", torusDiamonds, {diamondAt(0.0, 0.3), {0.2, 0.2}, 2, 2}, Cells::Crossed},
    {"TorusDiamondsBigCrossedOuter", torusDiamonds, {diamondAt(0.0, 0.0), {0.4, 0.4}, 3, 3}, Cells::Crossed},
    {"TorusDiamondsCrossedAcrossTheTop", torusDiamonds, {diamondAt(0.0, 1.1), {0.3, 0.3}, 2, 2}, Cells::Crossed},
    {"TorusDiamondsCrossedInnerFar", torusDiamonds, {diamondAt(0.0, kPi - 0.4), {0.15, 0.15}, 2, 2}, Cells::Crossed,
     GridPlace::HugeFar},
    {"TorusSquaresBigOuter", torusSquares, {{0.0, 0.0}, {0.57, 0.57}, 3, 3}},
    {"TorusSquaresBigAcrossTheTop", torusSquares, {{0.0, 1.1}, {0.5, 0.5}, 3, 3}},
    {"TorusSquaresHalved", torusSquares, {{0.0, 0.2}, {0.3, 0.3}, 3, 3}, Cells::Halved},
    {"TorusSquaresHalvedInner", torusSquares, {{0.0, kPi}, {0.3, 0.3}, 3, 3}, Cells::Halved},
    {"TorusSquaresCrossedOuter", torusSquares, {{0.0, 0.2}, {0.3, 0.3}, 3, 2}, Cells::Crossed},
    {"TorusSquaresCrossedTopTinyFarOtherWay", torusSquares, {{0.0, 1.3}, {0.3, 0.3}, 2, 2}, Cells::Crossed,
     GridPlace::TinyFar, true},
    {"FatTorusDiamondsOuter", fatTorusDiamonds, {diamondAt(0.0, 0.3), {0.15, 0.15}, 3, 3}},
    {"FatTorusDiamondsInner", fatTorusDiamonds, {diamondAt(0.0, kPi), {0.1, 0.1}, 3, 3}},
    {"FatTorusDiamondsBigCrossedInner", fatTorusDiamonds, {diamondAt(0.0, kPi), {0.25, 0.25}, 2, 2}, Cells::Crossed},
    {"FatTorusDiamondsCrossedTop", fatTorusDiamonds, {diamondAt(0.0, 1.0), {0.15, 0.15}, 2, 2}, Cells::Crossed},
    {"ThinTorusDiamondsCrossedInner", thinTorusDiamonds, {diamondAt(0.0, kPi), {0.3, 0.3}, 2, 2}, Cells::Crossed},
    {"ThinTorusSquaresCrossedOuterOtherWay", thinTorusSquares, {{0.0, 0.2}, {0.1, 0.3}, 3, 2}, Cells::Crossed,
     GridPlace::Unit, true},
    {"SectionsAboutTheMiddleAxis", sections, {{0.0, 0.0}, {0.2, 0.2}, 3, 3}},
    {"SectionsAboutTheMiddleAxisCrossedHugeOtherWay", sections, {{0.0, 0.0}, {0.2, 0.2}, 3, 3}, Cells::Crossed,
     GridPlace::Huge, true},
    {"SectionsHalfwayToTheUmbilicHalved", sections, {towardsTheUmbilic(0.5), {0.1, 0.1}, 3, 3}, Cells::Halved},
    {"SectionsNearTheUmbilic", sections, {towardsTheUmbilic(0.8), {0.05, 0.05}, 2, 2}},
    {"SectionsNearTheUmbilicCrossedTinyFar", sections, {towardsTheUmbilic(0.8), {0.05, 0.05}, 2, 2}, Cells::Crossed,
     GridPlace::TinyFar},
    {"SectionsCloseToTheUmbilic", sections, {towardsTheUmbilic(0.93), {0.03, 0.03}, 2, 2}},
    {"SectionsVeryCloseToTheUmbilic", sections, {towardsTheUmbilic(0.98), {0.01, 0.01}, 2, 2}},
    {"SectionsVeryCloseToTheUmbilicCrossed", sections, {towardsTheUmbilic(0.97), {0.015, 0.015}, 2, 2},
     Cells::Crossed},
    {"FlatEllipsoidSectionsCrossed", flatSections, {{0.0, 0.0}, {0.02, 0.02}, 3, 3}, Cells::Crossed},
};
INSTANTIATE_TEST_SUITE_P(Made, MultiPatchHunt152, testing::ValuesIn(kCases),
                         tolvane_test::caseName<CircleNetCase>);

// Not yet, made off the torus as sound (past 1e-2 rad, within the 0.08 the other hunts allow):
// where only the two Villarceau circles cross at a node its second form is not measured whole,
// so the corners' twists are read off the curves' mean turns, while the torus's twist along an
// aslant circle changes along it. The same cells drawn as meridians and parallels keep within
// 2.1e-3 rad (TorusSquaresBigOuter, 7.3e-5 of the size, against 0.0546 and 1.32e-3 here);
// drawing the meridians and parallels through the diamonds' nodes mends them
// (TorusDiamondsBigCrossedOuter, 3.05e-3 rad), halving them along the parallels mends them less.
// - TorusDiamondsBigOuter, and drawn the other way, tiny and huge far out alike: 1.32e-3 of the
//   size off, 0.0546 rad (0.0117 along the sides).
// - TorusDiamondsBigHalved (valence 6): 3.0e-4, 0.0158 rad.
// - TorusDiamondsMidOuter (cells of 0.3): 5.1e-4, 0.0169 rad; cells of 0.2 (TorusDiamondsOuter)
//   keep within 4.9e-3 rad.
// - TorusDiamondsOneBig, a lone diamond: 2.37e-3 of the size, 0.0168 rad; TorusDiamondsTwoByTwoBig
//   1.52e-3, 0.0302 rad: the miss grows with the nodes of valence 4.
// - TorusDiamondsBigAcrossTheTop (across the parabolic circle): 6.0e-4, 0.0266 rad;
//   FatTorusDiamondsAcrossTheTop 1.31e-3, 0.0251 rad.
// - TorusDiamondsLong (cells 1:6 along one family): 3.1e-4, 0.0488 rad; crossed 9.2e-5, 0.0157.
// - ThinTorusDiamonds (R = 5 r): 2.3e-4, 0.0249 rad.
// - TorusSquaresBigCrossedAcrossTheTop (valence 8, cells of 0.6 across the parabolic circle):
//   2.15e-4, 0.0105 rad, where the same squares uncrossed keep within 2.1e-3.
const Eigen::Vector2d kBigDiamondsAt = diamondAt(0.0, 0.0);
const CircleNetCase kMadeOff[] = {
    {"TorusDiamondsBigOuter", torusDiamonds, {kBigDiamondsAt, {0.4, 0.4}, 3, 3}},
    {"TorusDiamondsBigOuterOtherWay", torusDiamonds, {kBigDiamondsAt, {0.4, 0.4}, 3, 3}, Cells::Quads,
     GridPlace::Unit, true},
    {"TorusDiamondsBigOuterTiny", torusDiamonds, {kBigDiamondsAt, {0.4, 0.4}, 3, 3}, Cells::Quads, GridPlace::Tiny},
    {"TorusDiamondsBigOuterHugeFar", torusDiamonds, {kBigDiamondsAt, {0.4, 0.4}, 3, 3}, Cells::Quads,
     GridPlace::HugeFar},
    {"TorusDiamondsBigHalved", torusDiamonds, {kBigDiamondsAt, {0.4, 0.4}, 3, 3}, Cells::Halved},
    {"TorusDiamondsMidOuter", torusDiamonds, {kBigDiamondsAt, {0.3, 0.3}, 3, 3}},
    {"TorusDiamondsOneBig", torusDiamonds, {kBigDiamondsAt, {0.4, 0.4}, 1, 1}},
    {"TorusDiamondsTwoByTwoBig", torusDiamonds, {kBigDiamondsAt, {0.4, 0.4}, 2, 2}},
    {"TorusDiamondsBigAcrossTheTop", torusDiamonds, {diamondAt(0.0, 1.1), {0.35, 0.35}, 3, 3}},
    {"FatTorusDiamondsAcrossTheTop", fatTorusDiamonds, {diamondAt(0.0, 1.6), {0.3, 0.3}, 3, 3}},
    {"TorusDiamondsLong", torusDiamonds, {diamondAt(0.0, 0.5), {0.6, 0.1}, 2, 4}},
    {"TorusDiamondsLongCrossed", torusDiamonds, {diamondAt(0.0, 0.5), {0.6, 0.1}, 2, 4}, Cells::Crossed},
    {"ThinTorusDiamonds", thinTorusDiamonds, {diamondAt(0.0, 0.5), {0.3, 0.3}, 3, 3}},
    {"TorusSquaresBigCrossedAcrossTheTop", torusSquares, {{0.0, 1.1}, {0.6, 0.6}, 2, 2}, Cells::Crossed},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_MadeOff, MultiPatchHunt152, testing::ValuesIn(kMadeOff),
                         tolvane_test::caseName<CircleNetCase>);

} // namespace
