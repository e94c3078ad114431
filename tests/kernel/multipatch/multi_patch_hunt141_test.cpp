// Lone faces one side of which comes close to itself: a square whose top is broken by a mouth 2 %
// to 4 % of the face's size across, its rim one curve round a slot into the square or a tongue out
// of it. Half ellipses whose length along them over the mouth's width is 1.8, 2.2 or 3 (a half
// circle's is π/2), long tongues that run out and back along a thin peninsula, and slots whose rim
// spirals in along a clothoid. On sheets no quadric stands for near the rim (a bicubic sheet, a
// torus's outside, z = 0.1 sin x sin y, e^{1.5x}/1.5²) and, as controls, a sphere, a cylinder and
// the plane; at 1e-4, 1 and 1e5, far out, drawn the other way. Every curve lies on its sheet, a G1
// surface through them all: each made surface is judged over every cell against the sheet's closed
// form and its area on it; each refusal naming the rim's two arms by the gap it names, measured
// here between the rim's points.

#include "interface/registry_fixture.h"
#include "multipatch/close_sided_shapes.h"
#include "multipatch/doubtful_grids.h"
#include "multipatch/hunt_made.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt21.h"

#include <gtest/gtest.h>

#include <Eigen/Core>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <numbers>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace ts = tolvane::test_support;
using ts::CarriedSurface;
using tolvane_test::GridPlace;
using Rim = std::function<Eigen::Vector2d(double)>;

constexpr std::uint64_t kSeed = 1410001;
const Eigen::Vector3d kOut{-0.45, 0.6, 0.65};

CarriedSurface sphere() { return ts::spheroid(1.0); }
CarriedSurface torus() { return ts::torus(1.0, 0.4); }
CarriedSurface plane()
{
    return tolvane_test::heightSurface(
        "z = 0", [](double, double) { return 0.0; }, [](double, double) { return Eigen::Vector2d(0.0, 0.0); });
}

// Half an ellipse across the mouth `mouth` wide, `depth` into the square (out of it where
// negative).
Rim halfEllipse(double mouth, double depth)
{
    return [=](double t) {
        return Eigen::Vector2d(mouth / 2 * std::cos(std::numbers::pi * t), -depth * std::sin(std::numbers::pi * t));
    };
}

// The depth of the half ellipse across `mouth` whose length along it is `ratio` times the mouth.
double depthAlongRatio(double mouth, double ratio)
{
    double low = 0.0, high = 50.0 * mouth;
    for (int k = 0; k < 60; ++k) {
        const double depth = (low + high) / 2, step = 1.0 / 4000;
        const Rim rim = halfEllipse(mouth, depth);
        double length = 0.0;
        for (int i = 0; i < 4000; ++i)
            length += (rim((i + 1) * step) - rim(i * step)).norm();
        (length < ratio * mouth ? low : high) = depth;
    }
    return low;
}

// A slot `mouth` wide round a clothoid `length` long from the mouth's middle straight down, its
// heading turning by `turn` s² at s of the way along: its rim runs out along one side of it and
// back along the other, the slot's tip round where it ends.
Rim spiralSlot(double mouth, double length, double turn)
{
    const auto heading = [=](double s) { return -std::numbers::pi / 2 + turn * s * s; };
    const auto along = [=](double s) {
        constexpr int kSteps = 200;
        Eigen::Vector2d p = Eigen::Vector2d::Zero();
        for (int k = 0; k < kSteps; ++k) {
            const double h = heading((k + 0.5) / kSteps * s);
            p += length * s / kSteps * Eigen::Vector2d(std::cos(h), std::sin(h));
        }
        return p;
    };
    return [=](double t) {
        const double s = std::sin(std::numbers::pi * t), h = heading(s);
        return Eigen::Vector2d(along(s) + mouth / 2 * std::cos(std::numbers::pi * t) * Eigen::Vector2d(-std::sin(h), std::cos(h)));
    };
}

struct RimCase {
    const char* name;
    std::function<CarriedSurface()> sheet;
    Eigen::Vector2d centre;
    double side;
    double mouth;
    Rim rim;
    const char* drawn; // what the rim is, for the network's name
    GridPlace place = GridPlace::Unit;
    bool other_way = false;
};

void PrintTo(const RimCase& c, std::ostream* out) { *out << c.name; }

// The sheet's area over the square less the slot (or with the tongue): Gauss–Legendre over the
// square, the area element summed over a fine grid of the rim's box inside the rim and mouth.
double rimmedSquareArea(const CarriedSurface& sheet, const RimCase& c)
{
    constexpr int kCells = 16;
    const double cell = c.side / kCells;
    const Eigen::Vector2d corner = c.centre - Eigen::Vector2d(c.side / 2, c.side / 2);
    double area = 0.0;
    for (int i = 0; i < kCells; ++i)
        for (int j = 0; j < kCells; ++j)
            for (std::size_t a = 0; a < 8; ++a)
                for (std::size_t b = 0; b < 8; ++b) {
                    const Eigen::Vector2d q = corner + cell * Eigen::Vector2d(i + (1 + ts::kGaussLegendre8Nodes[a]) / 2,
                                                                              j + (1 + ts::kGaussLegendre8Nodes[b]) / 2);
                    area += cell * cell / 4 * ts::kGaussLegendre8Weights[a] * ts::kGaussLegendre8Weights[b] *
                            ts::areaElement(sheet, q);
                }
    constexpr int kRimPoints = 1500;
    const Eigen::Vector2d middle = c.centre + Eigen::Vector2d(0.0, c.side / 2);
    std::vector<Eigen::Vector2d> rim;
    Eigen::AlignedBox2d box;
    double twice_signed = 0.0;
    for (int k = 0; k <= kRimPoints; ++k) {
        rim.push_back(middle + c.rim(static_cast<double>(k) / kRimPoints));
        box.extend(rim.back());
    }
    for (std::size_t k = 0; k < rim.size(); ++k) {
        const Eigen::Vector2d& p = rim[k];
        const Eigen::Vector2d& q = rim[(k + 1) % rim.size()];
        twice_signed += p.x() * q.y() - q.x() * p.y();
    }
    const auto inside = [&](const Eigen::Vector2d& q) {
        bool in = false;
        for (std::size_t k = 0, l = rim.size() - 1; k < rim.size(); l = k++)
            if ((rim[k].y() > q.y()) != (rim[l].y() > q.y()) &&
                q.x() < rim[l].x() + (q.y() - rim[l].y()) * (rim[k].x() - rim[l].x()) / (rim[k].y() - rim[l].y()))
                in = !in;
        return in;
    };
    constexpr int kGrid = 240;
    const Eigen::Vector2d step = box.sizes() / kGrid;
    double enclosed = 0.0;
    for (int i = 0; i < kGrid; ++i)
        for (int j = 0; j < kGrid; ++j)
            if (const Eigen::Vector2d q = box.min() + step.cwiseProduct(Eigen::Vector2d(i + 0.5, j + 0.5)); inside(q))
                enclosed += step.x() * step.y() * ts::areaElement(sheet, q);
    return area + (twice_signed > 0 ? enclosed : -enclosed);
}

ts::HuntNetwork rimmed(const CarriedSurface& sheet, const RimCase& c)
{
    std::ostringstream name;
    name << "1 face on " << sheet.name << ", a square of " << c.side << " about (" << c.centre.transpose()
         << ") whose mouth " << c.mouth << " wide is rimmed by " << c.drawn;
    return tolvane_test::rimmedSquare(sheet, c.centre, c.side, c.mouth, c.rim,
                                      tolvane_test::gridPlacement(c.place, kSeed, kOut), name);
}

class MultiPatchHunt141 : public tolvane_test::RegistryTest, public testing::WithParamInterface<RimCase> {};

TEST_P(MultiPatchHunt141, IsMadeOnTheSheetOverTheFace)
{
    const RimCase& c = GetParam();
    const CarriedSurface sheet = c.sheet();
    ts::HuntDrawing drawing;
    drawing.other_way = c.other_way;
    tolvane_test::expectOnItsSurfaceOrRefused(rimmed(sheet, c), kSeed + 1, 8, drawing, false, rimmedSquareArea(sheet, c));
}

// The least distance, in the network's units, between two points of the rim whose length along
// it between them is more than twice that distance (401 points of it).
double leastGapAcrossTheRim(const ts::HuntNetwork& network)
{
    constexpr int kPoints = 401;
    const ts::HuntCurve& rim = network.curves.at(3);
    std::vector<Eigen::Vector3d> points;
    std::vector<double> along = {0.0};
    for (int k = 0; k < kPoints; ++k) {
        points.push_back(rim.at(static_cast<double>(k) / (kPoints - 1)));
        if (k > 0)
            along.push_back(along.back() + (points[k] - points[k - 1]).norm());
    }
    double least = std::numeric_limits<double>::infinity();
    for (int i = 0; i < kPoints; ++i)
        for (int j = i + 1; j < kPoints; ++j)
            if (const double d = (points[i] - points[j]).norm(); along[j] - along[i] > 2 * d)
                least = std::min(least, d);
    return network.scale * least;
}

// Made on the sheet as IsMadeOnTheSheetOverTheFace judges, or refused naming the rim's two arms
// parting across a gap no narrower than the least between two of its points at least twice as far
// apart along it.
class MultiPatchHunt141Arms : public MultiPatchHunt141 {};

TEST_P(MultiPatchHunt141Arms, IsMadeOnTheSheetOrRefusedNamingTheRimsArms)
{
    const RimCase& c = GetParam();
    const CarriedSurface sheet = c.sheet();
    const ts::HuntNetwork network = rimmed(sheet, c);
    SCOPED_TRACE(network.name.substr(0, 300));
    ts::HuntDrawing drawing;
    drawing.other_way = c.other_way;
    const tolvane_test::HuntMade m =
        tolvane_test::makeHuntSurface(network, kSeed + 1, 8, drawing, ts::SeamDifferences::Extrapolated);
    tolvane_test::printHuntSurface(network, m, true);
    if (m.made.code == 0) {
        tolvane_test::expectOnTheSurface(network, m, 3e-3, 0.08 + 1e3 * tolvane_test::rounding(network));
        return;
    }
    std::smatch named;
    const std::regex arms("along the two arms of curve ([0-9]+),.* across the ([0-9.e+-]+) between");
    ASSERT_TRUE(std::regex_search(m.made.reason, named, arms)) << m.made.reason;
    const double said = std::stod(named[2].str()), least = leastGapAcrossTheRim(network);
    std::printf("  gap named %.4g, least across the rim %.4g\n", said, least);
    EXPECT_GE(said, 0.999 * least) << "the refusal names a gap narrower than the rim's arms come";
    if (!c.other_way) {
        EXPECT_EQ(std::stoi(named[1].str()), 20003) << "the refusal names the arms of a side that turns back nowhere";
    }
}

const double kMouth = 0.04;
const double kTurn = 1.2 * std::numbers::pi;

const RimCase kMade[] = {
    {"SphereHalfEllipseSlotAlong3", sphere, {0.0, 0.0}, 0.8, kMouth, halfEllipse(kMouth, depthAlongRatio(kMouth, 3.0)),
     "a half ellipse 3 times as long"},
};
INSTANTIATE_TEST_SUITE_P(Made, MultiPatchHunt141, testing::ValuesIn(kMade), tolvane_test::caseName<RimCase>);

// Spiral slots and a long tongue whose rim's arms come within 1 % to 4 % of the size, near its
// tip or all along the slot (before the arms were set against each other, alike refused but for
// the torus's slot, made as sound 1.32 rad and 6.26e-3 of the size off it).
const RimCase kArms[] = {
    {"BicubicLongTongue", tolvane_test::bicubicSheet, {0.1, 0.1}, 1.0, kMouth, halfEllipse(kMouth, -0.4),
     "a tongue 0.4 long"},
    {"BicubicSpiralSlot", tolvane_test::bicubicSheet, {0.1, 0.1}, 1.0, kMouth, spiralSlot(kMouth, 0.55, kTurn),
     "a slot spiralling in"},
    {"TorusOutsideSpiralSlot", torus, {0.0, 0.0}, 0.8, kMouth, spiralSlot(kMouth, 0.45, kTurn), "a slot spiralling in"},
    {"ExponentialSpiralSlot", tolvane_test::exponentialSheet, {0.0, 0.0}, 1.0, kMouth, spiralSlot(kMouth, 0.55, kTurn),
     "a slot spiralling in"},
    {"CylinderSpiralSlotOtherWay", ts::unitCylinder, {0.0, 0.0}, 1.0, kMouth, spiralSlot(kMouth, 0.55, kTurn),
     "a slot spiralling in", GridPlace::Unit, true},
};
INSTANTIATE_TEST_SUITE_P(Arms, MultiPatchHunt141Arms, testing::ValuesIn(kArms), tolvane_test::caseName<RimCase>);

// Not yet, made off the sheet as sound, alike before the rim's arms were set against each other
// (their length along the rim over their distance passing 2 only beside the mouth):
// - BicubicHalfEllipseSlotAlong2_2: 0.0238 of the size off (past 3e-3), normal 0.331 rad off
//   (0.125 along the sides), in 3.6 to 5.4 s.
// - BicubicHalfEllipseSlotAlong3 (a square of 0.8): 0.0123 of the size off, normal 0.143 rad off
//   (0.0757 along the sides).
const RimCase kMadeOff[] = {
    {"BicubicHalfEllipseSlotAlong2_2", tolvane_test::bicubicSheet, {0.1, 0.1}, 1.0, kMouth,
     halfEllipse(kMouth, depthAlongRatio(kMouth, 2.2)), "a half ellipse 2.2 times as long"},
    {"BicubicHalfEllipseSlotAlong3", tolvane_test::bicubicSheet, {0.1, 0.1}, 0.8, kMouth,
     halfEllipse(kMouth, depthAlongRatio(kMouth, 3.0)), "a half ellipse 3 times as long"},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_MadeOff, MultiPatchHunt141, testing::ValuesIn(kMadeOff),
                         tolvane_test::caseName<RimCase>);

// Not yet, refused though the sheet is a sound result, alike before the rim's arms were set
// against each other (none by them):
// - The patches meeting along the cut from the rim across the face with normal curvatures (times
//   the size) 0.548 (SphereLongTongue), 0.583 (CylinderTongueAlong2_2TinyFar), 0.0927
//   (BicubicHalfEllipseSlotAlong1_8), 0.511 (TorusOutsideHalfEllipseSlotAlong2_2) and 0.152
//   (TorusOutsideTongueAlong3TinyFar) apart, past 0.02, or with normals 0.000339
//   (SinesHalfEllipseSlotAlong3OtherWay), 0.000707 (SinesLongTongueHugeFar) and 0.000137
//   (ExponentialHalfEllipseSlotAlong2_2Huge) rad apart, past 1e-4: "not G2 there".
// - PlaneSpiralSlot: its patch leaving its boundary by 17.5 and folding at 257 of 625 samples (in
//   4.1 s), though the plane is flat; so too the half ellipse at 1e-4 (9.84e-05 and 161 of 625).
const RimCase kRefused[] = {
    {"SphereLongTongue", sphere, {0.0, 0.0}, 0.8, 0.03, halfEllipse(0.03, -0.12), "a tongue 0.12 long"},
    {"CylinderTongueAlong2_2TinyFar", ts::unitCylinder, {0.0, 0.0}, 1.0, kMouth,
     halfEllipse(kMouth, -depthAlongRatio(kMouth, 2.2)), "a tongue 2.2 times as long", GridPlace::TinyFar},
    {"PlaneSpiralSlot", plane, {0.0, 0.0}, 1.0, kMouth, spiralSlot(kMouth, 0.55, kTurn), "a slot spiralling in"},
    {"PlaneHalfEllipseSlotAlong2_2Tiny", plane, {0.0, 0.0}, 1.0, 0.02, halfEllipse(0.02, depthAlongRatio(0.02, 2.2)),
     "a half ellipse 2.2 times as long", GridPlace::Tiny},
    {"BicubicHalfEllipseSlotAlong1_8", tolvane_test::bicubicSheet, {0.1, 0.1}, 1.0, kMouth,
     halfEllipse(kMouth, depthAlongRatio(kMouth, 1.8)), "a half ellipse 1.8 times as long"},
    {"TorusOutsideHalfEllipseSlotAlong2_2", torus, {0.0, 0.0}, 0.8, kMouth,
     halfEllipse(kMouth, depthAlongRatio(kMouth, 2.2)), "a half ellipse 2.2 times as long"},
    {"TorusOutsideTongueAlong3TinyFar", torus, {0.0, 0.0}, 0.8, kMouth, halfEllipse(kMouth, -depthAlongRatio(kMouth, 3.0)),
     "a tongue 3 times as long", GridPlace::TinyFar},
    {"SinesHalfEllipseSlotAlong3OtherWay", tolvane_test::sinesSheet, {0.8, 0.8}, 1.0, kMouth,
     halfEllipse(kMouth, depthAlongRatio(kMouth, 3.0)), "a half ellipse 3 times as long", GridPlace::Unit, true},
    {"SinesLongTongueHugeFar", tolvane_test::sinesSheet, {0.8, 0.8}, 1.0, 0.03, halfEllipse(0.03, -0.25),
     "a tongue 0.25 long", GridPlace::HugeFar},
    {"ExponentialHalfEllipseSlotAlong2_2Huge", tolvane_test::exponentialSheet, {0.0, 0.0}, 1.0, kMouth,
     halfEllipse(kMouth, depthAlongRatio(kMouth, 2.2)), "a half ellipse 2.2 times as long", GridPlace::Huge},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_Refused, MultiPatchHunt141, testing::ValuesIn(kRefused),
                         tolvane_test::caseName<RimCase>);

} // namespace
