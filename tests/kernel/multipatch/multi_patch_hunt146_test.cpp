// Open bands round bent tubes and ducts, two rim loops and no cap, whose rims carry unequal
// numbers of nodes: bands along a torus's tube between two of its circles, bent pipes (torus
// sections of R = 1.5 r to 5 r), a ruled duct from a circle to an ellipse and a cone frustum whose
// rims carry 3 and 5 nodes, so that rungs end on nodes where the other rim runs straight on, or
// fan from one node to two. Rungs along the sheet's rulings, slanted across them or bowed off
// their chord in the parameters (curves of the sheet, not its rulings), in 1 or 2 rows, at 1e-4,
// 1 and 1e5, far out, drawn either way. Every curve lies on its sheet, a smooth surface through
// them all: what is made is judged over every cell against the sheet's closed form, with the
// drawn faces only (no cap over a rim loop), covering the band's area on the sheet.

#include "interface/registry_fixture.h"
#include "multipatch/doubtful_grids.h"
#include "multipatch/hunt_made.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt38.h"
#include "support/hard_hunt49.h"
#include "support/hard_hunt53.h"

#include <gtest/gtest.h>

#include <Eigen/Core>

#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace ts = tolvane::test_support;
using ts::CarriedSurface;
using tolvane_test::GridPlace;

constexpr std::uint64_t kSeed = 1460001;
constexpr double kTurn = 2 * std::numbers::pi;
const Eigen::Vector3d kOut{0.55, -0.35, 0.75};

// Over (u, v): the ruled duct from the unit circle at z = 0 to the ellipse of axes a and b at
// z = h, (A cos u, B sin u, h v) with A = 1 + (a − 1) v and B = 1 + (b − 1) v; on
// (x / A(z))² + (y / B(z))² = 1, A and B read at v = z / h.
CarriedSurface circleToEllipseDuct(double a, double b, double h)
{
    const auto axes = [=](double z) { return Eigen::Vector2d(1 + (a - 1) * z / h, 1 + (b - 1) * z / h); };
    return {"duct from the unit circle to the ellipse of axes " + std::to_string(a) + " and " + std::to_string(b),
            [=](const Eigen::Vector2d& q) {
                const Eigen::Vector2d s = axes(h * q.y());
                return Eigen::Vector3d(s.x() * std::cos(q.x()), s.y() * std::sin(q.x()), h * q.y());
            },
            [=](const Eigen::Vector3d& p) {
                const Eigen::Vector2d s = axes(p.z());
                return p.x() * p.x() / (s.x() * s.x()) + p.y() * p.y() / (s.y() * s.y()) - 1;
            },
            [=](const Eigen::Vector3d& p) {
                const Eigen::Vector2d s = axes(p.z());
                const double dz = -2 * p.x() * p.x() / std::pow(s.x(), 3) * (a - 1) / h -
                                  2 * p.y() * p.y() / std::pow(s.y(), 3) * (b - 1) / h;
                return Eigen::Vector3d(2 * p.x() / (s.x() * s.x()), 2 * p.y() / (s.y() * s.y()), dz);
            }};
}

// A torus whose tube of radius 1 bends round the circle of radius `bend`, round its tube first.
CarriedSurface bentPipe(double bend) { return ts::torusAroundTheTube(bend, 1.0); }
CarriedSurface torusTube() { return ts::torusAroundTheTube(2.0, 0.5); }
CarriedSurface frustum() { return ts::cone(0.8); }
CarriedSurface duct() { return circleToEllipseDuct(1.6, 0.7, 2.0); }

// A rung from node `low` of the lower rim to node `high` of the upper, bowed by `bow` sin πt of
// its chord in the parameters.
struct Rung {
    int low = 0;
    int high = 0;
    double bow = 0.0;
};

// The band between v = from and v = to of a sheet whose first parameter turns once round: its
// rims' nodes at the fractions `lower` and `upper` of the turn (rising), the rungs listed in
// order round it, each row of 2 split at its middle by a node of the middle circle.
struct BandCase {
    const char* name;
    std::function<CarriedSurface()> sheet;
    double from;
    double to;
    std::vector<double> lower;
    std::vector<double> upper;
    std::vector<Rung> rungs;
    int rows = 1;
    GridPlace place = GridPlace::Unit;
    bool other_way = false;
};

void PrintTo(const BandCase& c, std::ostream* out) { *out << c.name; }

// The nodes of a rim from `a` on to `b` (all of them once round where they are the same but for
// a turn); indices into `count` nodes.
std::vector<int> rimRun(int a, int b, int count)
{
    std::vector<int> run{a};
    for (int k = a; k != b;) {
        k = (k + 1) % count;
        run.push_back(k);
    }
    return run;
}

struct DrawnBand {
    ts::HuntNetwork network;
    std::function<double()> area;
};

DrawnBand drawnBand(const BandCase& c)
{
    const CarriedSurface sheet = c.sheet();
    const int lows = static_cast<int>(c.lower.size()), highs = static_cast<int>(c.upper.size());
    std::vector<Eigen::Vector2d> nodes;
    for (const double f : c.lower)
        nodes.emplace_back(kTurn * f, c.from);
    for (const double f : c.upper)
        nodes.emplace_back(kTurn * f, c.to);
    // Each rung's middle node, half way along its chord and its bow, where the band has two rows.
    std::vector<int> middles;
    std::vector<ts::SideBow> bows;
    for (const Rung& r : c.rungs) {
        const Eigen::Vector2d a = nodes[static_cast<std::size_t>(r.low)];
        Eigen::Vector2d b = nodes[static_cast<std::size_t>(lows + r.high)];
        b.x() += kTurn * std::round((a.x() - b.x()) / kTurn);
        if (c.rows == 1) {
            bows.push_back({r.low, lows + r.high, r.bow});
            continue;
        }
        const Eigen::Vector2d left(a.y() - b.y(), b.x() - a.x());
        nodes.push_back((a + b) / 2 + r.bow * left);
        middles.push_back(static_cast<int>(nodes.size()) - 1);
    }
    std::vector<std::vector<int>> faces;
    const int rungs = static_cast<int>(c.rungs.size());
    for (int k = 0; k < rungs; ++k) {
        const Rung& r = c.rungs[static_cast<std::size_t>(k)];
        const Rung& next = c.rungs[static_cast<std::size_t>((k + 1) % rungs)];
        const std::vector<int> low = r.low == next.low ? std::vector<int>{r.low} : rimRun(r.low, next.low, lows);
        std::vector<int> high = r.high == next.high ? std::vector<int>{r.high} : rimRun(r.high, next.high, highs);
        for (int& n : high)
            n += lows;
        std::vector<int> face(low.begin(), low.end());
        if (c.rows == 2) {
            face.push_back(middles[static_cast<std::size_t>((k + 1) % rungs)]);
            face.push_back(middles[static_cast<std::size_t>(k)]);
            faces.push_back(face);
            face = {middles[static_cast<std::size_t>(k)], middles[static_cast<std::size_t>((k + 1) % rungs)]};
        }
        face.insert(face.end(), high.rbegin(), high.rend());
        faces.push_back(face);
    }
    ts::GridFaces cover;
    for (int k = 0; k < 8; ++k)
        cover.cells.emplace_back(kTurn * k / 8, c.from, kTurn * (k + 1) / 8, c.to);
    return {ts::carriedFaces(sheet, nodes, faces, tolvane_test::gridPlacement(c.place, kSeed, kOut), bows, kTurn),
            [sheet, cover] { return ts::cellsArea(sheet, cover); }};
}

class MultiPatchHunt146 : public tolvane_test::RegistryTest, public testing::WithParamInterface<BandCase> {};

TEST_P(MultiPatchHunt146, IsMadeWithItsOwnFacesOnTheSheet)
{
    const BandCase& c = GetParam();
    const DrawnBand band = drawnBand(c);
    SCOPED_TRACE(band.network.name.substr(0, 300));
    tolvane_test::expectTheirOwnFacesOnly(band.network, kSeed + 1, c.other_way, band.area);
}

const double kQuarter = std::numbers::pi / 2;
// Rims of 3 and 5 nodes whose 3 rungs stand at the 3 nodes: 2 of the 5 carry no rung.
const std::vector<double> kThree{0.0, 1.0 / 3, 2.0 / 3};
const std::vector<double> kFiveOverThree{0.0, 1.0 / 6, 1.0 / 3, 0.5, 2.0 / 3};
const std::vector<Rung> kStraightThree{{0, 0}, {1, 2}, {2, 4}};
// Rims of 3 and 5 nodes evenly round, every node a rung's end: two rungs fan from one node.
const std::vector<double> kFive{0.05, 0.25, 0.45, 0.65, 0.85};
const std::vector<Rung> kFanned{{0, 0}, {0, 1}, {1, 2}, {2, 3}, {2, 4}};

const BandCase kMade[] = {
    {"FrustumThreeOverFive", frustum, 1.0, 2.0, kFiveOverThree, kThree, {{0, 0}, {2, 1}, {4, 2}}},
    {"FrustumThreeOverFiveFannedOtherWayHuge", frustum, 1.0, 2.0, kFive, kThree,
     {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 2}}, 1, GridPlace::Huge, true},
    {"FrustumBowedRungsTwoRowsFar", frustum, 1.0, 2.0, kFiveOverThree, kThree,
     {{0, 0, 0.1}, {2, 1, 0.1}, {4, 2, 0.1}}, 2, GridPlace::HugeFar},
    // Its rim's tube circles split at the middles of its 3 faces, where no curve crosses them:
    // 7.6e-4 of the size and 0.021 rad off (4.5e-3 and 0.067 while the middle nodes took their
    // curvature across blended from the rim's ends instead of off the axis the crossing circles
    // share).
    {"PipeFiveThirdBendSixNodes", [] { return bentPipe(5.0); }, 0.0, std::numbers::pi / 3, kThree,
     {0.0, 1.0 / 6, 1.0 / 3, 0.5, 2.0 / 3, 5.0 / 6}, kStraightThree},
};
INSTANTIATE_TEST_SUITE_P(Made, MultiPatchHunt146, testing::ValuesIn(kMade), tolvane_test::caseName<BandCase>);

// Faces that wrap round more than a right angle from their mean normal, refused naming a side's
// turn within the sheet past the 1e-3 rad a face laid flat allows: TorusTubeThreeFiveStraight's
// rung round the ring at 2π/3 round the tube turns π sin(2π/3) = 2.72 rad along the half ring, as
// named; the slanted and fanned rungs of the others 0.425 and 0.327 rad.
class MultiPatchHunt146Refused : public MultiPatchHunt146 {};

TEST_P(MultiPatchHunt146Refused, IsMadeOnTheSheetOrRefusedNamingTheTurn)
{
    const BandCase& c = GetParam();
    const DrawnBand band = drawnBand(c);
    SCOPED_TRACE(band.network.name.substr(0, 300));
    const tolvane_test::HuntMade m =
        tolvane_test::expectTheirOwnFacesOrRefused(band.network, kSeed + 1, c.other_way, band.area);
    if (m.made.code != 0) {
        EXPECT_NE(m.made.reason.find("wraps round more than a right angle"), std::string::npos) << m.made.reason;
    }
}

const BandCase kRefused[] = {
    {"TorusTubeThreeFiveStraight", torusTube, kQuarter, 3 * kQuarter, kThree, kFiveOverThree, kStraightThree},
    {"PipeFiveHalfBendFannedTiny", [] { return bentPipe(5.0); }, 0.0, std::numbers::pi, kThree, kFive, kFanned, 1,
     GridPlace::Tiny},
    {"DuctCircleToEllipseSlantedBowedTwoRowsTinyFar", duct, 0.0, 1.0, kThree, kFive,
     {{0, 1, 0.08}, {1, 3, -0.08}, {2, 4, 0.08}}, 2, GridPlace::TinyFar},
    // Faces a third of the tube round a quarter bend of R = 1.5 r, the upper rim's tube circles
    // split at their middles: the inner face, whose patch fails its check, is cut and its piece
    // refused naming its parallel's turn of 1.36 rad. Made while the middle nodes took the
    // curvature across of the rim's ends (0.5 where the torus's is 2), 0.0317 of the size and
    // 1.46 rad off as sound.
    {"PipeOneAndAHalfQuarterBendHugeFar", [] { return bentPipe(1.5); }, 0.0, kQuarter, kThree, kFiveOverThree,
     kStraightThree, 1, GridPlace::HugeFar},
    {"PipeOneAndAHalfQuarterBend", [] { return bentPipe(1.5); }, 0.0, kQuarter, kThree, kFiveOverThree,
     kStraightThree},
};
INSTANTIATE_TEST_SUITE_P(Refused, MultiPatchHunt146Refused, testing::ValuesIn(kRefused),
                         tolvane_test::caseName<BandCase>);

// Not yet, made off the sheet as sound:
// - DuctCircleToEllipseStraight: 0.0258 of the size off, normal 1.53 rad off (0.319 along the
//   sides), rungs along the duct's rulings.
// - TorusTubeThreeFiveFannedTwoRowsOtherWay: on the torus (2.19e-3 of the size, 0.0507 rad) but
//   its form jumping 0.138 across a seam (past 5e-2), though the torus is smooth there.
const BandCase kMadeOff[] = {
    {"DuctCircleToEllipseStraight", duct, 0.0, 1.0, kThree, kFiveOverThree, kStraightThree},
    {"DuctCircleToEllipseStraightOtherWay", duct, 0.0, 1.0, kThree, kFiveOverThree, kStraightThree, 1,
     GridPlace::Unit, true},
    {"TorusTubeThreeFiveFannedTwoRowsOtherWay", torusTube, kQuarter, 3 * kQuarter, kThree, kFive, kFanned, 2,
     GridPlace::Unit, true},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_MadeOff, MultiPatchHunt146, testing::ValuesIn(kMadeOff),
                         tolvane_test::caseName<BandCase>);

} // namespace
