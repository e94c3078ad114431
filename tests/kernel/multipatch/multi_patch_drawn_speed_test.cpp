// Faces drawn at uneven speed must be the faces drawn evenly, point for point: the hunts judge
// what the kernel makes of a face against its sheet, and a face drawn off its own curves would
// charge the kernel with the drawing's miss.

#include "interface/registry_fixture.h"
#include "multipatch/hunt_made.h"
#include "support/hard_hunt36.h"
#include "support/hard_hunt45.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <vector>

namespace {

using tolvane::test_support::DrawnNetwork;
using tolvane::test_support::HuntNetwork;
using tolvane::test_support::ParameterSheet;
using Outline = std::vector<Eigen::Vector2d>;

constexpr std::uint64_t kSeed = 166000;
// Samples along each curve drawn unevenly, and the scan and halvings that find the nearest point
// of the curve drawn evenly to each.
constexpr int kSamples = 64;
constexpr int kScan = 2000;
constexpr int kHalvings = 60;

Eigen::Vector3d pointOf(int curve, double t)
{
    Eigen::Vector3d p;
    EXPECT_EQ(evaluate_curve_position(curve, t, &p.x(), &p.y(), &p.z()), 0);
    return p;
}

// How far `p` lies from the curve over [0, 1], by a scan and then golden-section halving about
// the nearest scanned point.
double distanceToCurve(int curve, const Eigen::Vector3d& p)
{
    const auto miss = [&](double t) { return (pointOf(curve, t) - p).norm(); };
    int nearest = 0;
    for (int k = 1; k <= kScan; ++k)
        if (miss(static_cast<double>(k) / kScan) < miss(static_cast<double>(nearest) / kScan))
            nearest = k;
    double low = std::max(0.0, (nearest - 1.0) / kScan);
    double high = std::min(1.0, (nearest + 1.0) / kScan);
    constexpr double kGolden = 0.6180339887498949;
    for (int step = 0; step < kHalvings; ++step) {
        const double a = high - kGolden * (high - low);
        const double b = low + kGolden * (high - low);
        if (miss(a) < miss(b))
            high = b;
        else
            low = a;
    }
    return miss(0.5 * (low + high));
}

struct DrawnFaceCase {
    const char* name;
    Outline outline;
    ParameterSheet (*sheet)();
};
void PrintTo(const DrawnFaceCase& c, std::ostream* out) { *out << c.name; }

class MultiPatchDrawnSpeed : public tolvane_test::RegistryTest, public testing::WithParamInterface<DrawnFaceCase> {};

// Every curve drawn unevenly lies on the one drawn evenly to within 1e-9 of its chord. Interpolated
// at uneven speed itself, the top side of a quad 1:1000 of the rest stood 3.8e-5 of its chord off.
TEST_P(MultiPatchDrawnSpeed, UnevenCurvesLieOnTheEvenOnes)
{
    const DrawnFaceCase& c = GetParam();
    const HuntNetwork n = tolvane::test_support::laidFace(
        c.outline, c.sheet(), tolvane_test::turnedHuntPlacement(kSeed, Eigen::Vector3d(0.4, -0.6, 0.7), 1.0, false));
    tolvane::test_support::HardInputRandom even_random(kSeed + 1);
    tolvane::test_support::HardInputRandom uneven_random(kSeed + 1);
    const DrawnNetwork even = tolvane::test_support::drawHuntNetwork(n, even_random, {});
    const DrawnNetwork uneven = tolvane::test_support::drawHuntNetwork(n, uneven_random, {.uneven_speed = true});
    ASSERT_EQ(even.curve_ids.size(), uneven.curve_ids.size());
    for (std::size_t i = 0; i < even.curve_ids.size(); ++i) {
        const double chord = (pointOf(even.curve_ids[i], 1.0) - pointOf(even.curve_ids[i], 0.0)).norm();
        double worst = 0.0;
        for (int k = 0; k <= kSamples; ++k)
            worst = std::max(worst, distanceToCurve(even.curve_ids[i],
                                                    pointOf(uneven.curve_ids[i], static_cast<double>(k) / kSamples)));
        EXPECT_LE(worst, 1e-9 * chord) << "curve " << i;
    }
}

const DrawnFaceCase kDrawnFaces[] = {
    {"RevolutionTop1000", {{-1, -0.8}, {1, -0.8}, {0.001, 0.9}, {-0.001, 0.9}},
     [] { return tolvane::test_support::quarticRevolutionSheet(0.6, -0.2, {0.1, 0.3}, 0.1); }},
    {"RevolutionWideTop100", {{-1, -0.8}, {1, -0.8}, {0.01, 0.9}, {-0.01, 0.9}},
     [] { return tolvane::test_support::quarticRevolutionSheet(1.0, -0.2, {0.1, 0.3}, 0.2); }},
    {"CatenoidTrapezoidOff", {{-1, -0.8}, {1, -0.8}, {0.46, 0.9}, {0.44, 0.9}},
     [] { return tolvane::test_support::catenoidSheet(1.0, {0.3, 0.05}, 0.2); }},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchDrawnSpeed, testing::ValuesIn(kDrawnFaces),
                         tolvane_test::caseName<DrawnFaceCase>);

} // namespace
