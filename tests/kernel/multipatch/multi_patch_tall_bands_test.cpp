// Open bands of quads round quadrics swept by lines: hyperboloids of one sheet of several waists
// and heights, reaching high up their sheet so that along a rung (a ruling) the normal turns by up
// to 152 degrees (66 along the half rungs of two rows), of one and two rows, 5 to 12 faces round,
// their rims circles or cut aslant by a shear, and cones cut near their apex. Each is traced as
// the drawn quads and made on its sheet, or refused naming a figure of a face drawn, at 1 and at
// 1e-4 and 1e5 far out, turned.

#include "interface/registry_fixture.h"
#include "multipatch/hunt_made.h"
#include "support/hard_hunt_networks.h"
#include "support/mapped_hunt_curve.h"
#include "support/refusal_figure.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <ostream>
#include <sstream>
#include <string>

namespace {

using tolvane::test_support::HuntCurve;
using tolvane::test_support::HuntNetwork;
using tolvane::test_support::huntArc;
using tolvane::test_support::huntLine;
using tolvane_test::HuntMade;

constexpr double kPi = std::numbers::pi;

// The quadric q·D q = level, its axis z, seen through the shear p = A q that tilts its rims.
struct Quadric {
    Eigen::Vector3d diagonal;
    double level;
};

struct TallBandCase {
    const char* name;
    Quadric sheet;
    int around;
    int rows;
    double low;   // the rims' heights
    double high;
    double slope; // the shear z += slope · x
    int place;    // 0 at 1, 1 at 1e-4 far out, 2 at 1e5 far out
};

void PrintTo(const TallBandCase& c, std::ostream* out) { *out << c.name; }

// (a, c) for the hyperboloid (x² + y²) / a² − z² / c² = 1, k for the cone x² + y² = k² z².
Quadric hyperboloid(double a, double c) { return {{1 / (a * a), 1 / (a * a), -1 / (c * c)}, 1.0}; }
Quadric cone(double k) { return {{1.0, 1.0, -k * k}, 0.0}; }

// The point at height z on the line of the sheet through its waist at angle θ (the cone's through
// its apex): both sheets hold the lines (ρ₀ (cos θ − s sin θ), ρ₀ (sin θ + s cos θ), z), with
// s = z √(−D_z / D_x) / ρ₀ for the hyperboloid's waist ρ₀ and the cone's spread instead.
Eigen::Vector3d onLine(const Quadric& q, double theta, double z)
{
    const double spread = std::sqrt(-q.diagonal.z() / q.diagonal.x()) * z;
    const double waist = std::sqrt(q.level / q.diagonal.x());
    const Eigen::Vector3d radial(std::cos(theta), std::sin(theta), 0), across(-std::sin(theta), std::cos(theta), 0);
    return waist > 0 ? Eigen::Vector3d(waist * radial + spread * across + z * Eigen::Vector3d::UnitZ())
                     : Eigen::Vector3d(spread * radial + z * Eigen::Vector3d::UnitZ());
}

// Rim k from node i to i + 1 an arc about the axis, rung from rim k to k + 1 at i a line of the
// sheet, every face a quad; each rim a free boundary.
HuntNetwork tallBand(const TallBandCase& c)
{
    Eigen::Matrix3d A = Eigen::Matrix3d::Identity();
    A(2, 0) = c.slope;
    const int n = c.around;
    const auto node = [n](int i, int k) { return 1 + i % n + n * k; };
    const auto at = [&](int i, int k) {
        return onLine(c.sheet, 2 * kPi * i / n, c.low + (c.high - c.low) * k / c.rows);
    };
    HuntNetwork network;
    for (int k = 0; k <= c.rows; ++k)
        for (int i = 0; i < n; ++i) {
            const Eigen::Vector3d centre(0, 0, at(i, k).z());
            network.curves.push_back(tolvane::test_support::mappedHuntCurve(
                huntArc(centre, at(i, k), at(i + 1, k), node(i, k), node(i + 1, k)), A));
            if (k < c.rows)
                network.curves.push_back(huntLine(A * at(i, k), A * at(i, k + 1), node(i, k), node(i, k + 1)));
        }
    network.faces = n * c.rows;
    const Eigen::Matrix3d unsheared = A.inverse();
    const Quadric q = c.sheet;
    const auto gradient = [unsheared, q](const Eigen::Vector3d& p) {
        return Eigen::Vector3d(unsheared.transpose() * (2 * q.diagonal.cwiseProduct(unsheared * p)));
    };
    network.off_surface = [unsheared, q, gradient](const Eigen::Vector3d& p) {
        const Eigen::Vector3d u = unsheared * p;
        return std::abs(u.dot(q.diagonal.cwiseProduct(u)) - q.level) / gradient(p).norm();
    };
    network.outward = [gradient](const Eigen::Vector3d& p) { return Eigen::Vector3d(gradient(p).normalized()); };
    return network;
}

class MultiPatchTallBands : public tolvane_test::RegistryTest, public testing::WithParamInterface<TallBandCase> {};

// Made with the drawn faces on the sheet within 1e-3 of the size and 2e-2 rad, every seam closed;
// or refused for a figure of one drawn quad (one whose patch is named by its four curves), never
// for a face the tracing read from other loops than those drawn.
TEST_P(MultiPatchTallBands, IsTracedAsTheDrawnQuadsAndLiesOnItsSheetOrIsRefusedNamingAFigure)
{
    const TallBandCase& c = GetParam();
    constexpr std::uint64_t kSeed = 179500u;
    const double scales[] = {1.0, 1e-4, 1e5};
    HuntNetwork network = tallBand(c);
    std::ostringstream name;
    name << c.name;
    tolvane::test_support::placeHuntNetwork(
        network,
        tolvane_test::turnedHuntPlacement(kSeed, Eigen::Vector3d(0.6, -0.48, 0.64), scales[c.place], c.place != 0),
        name);
    SCOPED_TRACE(network.name);
    const HuntMade m = tolvane_test::makeHuntSurface(network, kSeed, 6, {},
                                                     tolvane::test_support::SeamDifferences::Extrapolated);
    tolvane_test::printHuntSurface(network, m, true);
    if (m.made.code == 0) {
        tolvane_test::expectOnTheSurface(network, m, 1e-3, 2e-2);
        return;
    }
    const std::string& reason = m.made.reason;
    EXPECT_EQ(reason.find(" sides; a patch takes"), std::string::npos) << reason;
    EXPECT_EQ(reason.find("cannot all be traced"), std::string::npos) << reason;
    EXPECT_EQ(reason.find("no two sides"), std::string::npos) << reason;
    EXPECT_TRUE(tolvane::test_support::namesAFigure(reason)) << reason;
    if (const std::size_t curves = reason.find("(curves "); curves != std::string::npos) {
        std::istringstream listed(reason.substr(curves + 8, reason.find(')', curves) - curves - 8));
        int sides = 0;
        for (int id; listed >> id;)
            ++sides;
        EXPECT_EQ(sides, 4) << reason;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Bands, MultiPatchTallBands,
    testing::Values(TallBandCase{"waist_1_to_1_8_six_round", hyperboloid(1, 1), 6, 1, -1.8, 1.8, 0.0, 0},
                    TallBandCase{"waist_1_to_2_2_five_round_far_tiny", hyperboloid(1, 1), 5, 1, -2.2, 2.2, 0.0, 1},
                    TallBandCase{"waist_half_to_3_seven_round", hyperboloid(0.5, 1), 7, 1, -3.0, 3.0, 0.0, 2},
                    TallBandCase{"waist_2_to_1_8_ten_round", hyperboloid(2, 1), 10, 1, -1.8, 1.8, 0.0, 0},
                    TallBandCase{"waist_1_from_minus_1_5_to_2_5_nine_round", hyperboloid(1, 1), 9, 1, -1.5, 2.5,
                                 0.0, 1},
                    TallBandCase{"waist_1_to_1_6_two_rows_six_round", hyperboloid(1, 1), 6, 2, -1.6, 1.6, 0.0, 2},
                    TallBandCase{"waist_1_to_1_8_eight_round_tilted", hyperboloid(1, 1), 8, 1, -1.8, 1.8, 0.3, 0},
                    TallBandCase{"waist_1_to_2_5_twelve_round_tilted_far_huge", hyperboloid(1, 1), 12, 1, -2.5,
                                 2.5, -0.2, 2},
                    TallBandCase{"cone_near_apex_six_round", cone(1.0), 6, 1, 1e-2, 1.0, 0.0, 0},
                    TallBandCase{"cone_nearer_apex_eight_round_far_tiny", cone(0.5), 8, 1, 1e-3, 1.0, 0.0, 1}),
    tolvane_test::caseName<TallBandCase>);

// Not yet. Bands of one row whose rulings turn the normal past 157.5° (2 atan(√2 h) on the
// hyperboloid of waist 1: 158° at h 3.7, 160° at h 4; 160° on that of waist 2 at h 2.5) are
// compared along them as decisively as along the rims, a rim is taken turned over and never
// weighed by the faces, and the loops zigzag up and down the rungs: refused as "Face 0 has 12 /
// 16 / 20 sides". Two rows to |z| 2, 6 round, at 1e5 far out: traced as drawn, made, but 1.65e-3
// of the size and 0.046 rad off the sheet inside its faces (along the sides within 2.4e-7 rad).
INSTANTIATE_TEST_SUITE_P(
    DISABLED_Faults, MultiPatchTallBands,
    testing::Values(TallBandCase{"waist_1_to_2_two_rows_six_round", hyperboloid(1, 1), 6, 2, -2.0, 2.0, 0.0, 2},
                    TallBandCase{"waist_1_to_4_six_round", hyperboloid(1, 1), 6, 1, -4.0, 4.0, 0.0, 0},
                    TallBandCase{"waist_1_to_3_7_eight_round", hyperboloid(1, 1), 8, 1, -3.7, 3.7, 0.0, 0},
                    TallBandCase{"waist_2_to_2_5_ten_round", hyperboloid(2, 1), 10, 1, -2.5, 2.5, 0.0, 0}),
    tolvane_test::caseName<TallBandCase>);

} // namespace
