// Sheets of constant negative curvature and their kin, curved nowhere flat but narrowing to a
// cusp or twisting: the pseudosphere (x = sech t cos θ, y = sech t sin θ, z = t − tanh t) from
// near its cuspidal rim (t = 0.05) far up its neck (t = 6, a radius of 0.005), Dini's surface (the
// pseudosphere's profile screwed round its axis), and Delaunay's surfaces of mean curvature 1/2
// (unduloids down to a neck of 0.1, a nodoid's outer arch and its inner loop). Drawn as grids,
// bands round the axis with two open rims and fans round a node: along the meridians and
// parallels (lines of curvature), along the pseudosphere's asymptotic lines (θ ± t constant, its
// Chebyshev net) and along the diagonals of the other sheets' parameters, at 1e-4, 1 and 1e5 and
// far out, drawn either way. Each curve interpolates the closed form at degree 11; every cell is
// judged against the closed form's distance and normal.

#include "interface/registry_fixture.h"
#include "multipatch/doubtful_grids.h"
#include "multipatch/hunt_made.h"
#include "multipatch/ruled_rim_sheets.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt38.h"
#include "support/hard_hunt49.h"
#include "support/refusal_figure.h"

#include <gtest/gtest.h>

#include <Eigen/Core>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr std::uint64_t kSeed = 1650001;
constexpr double kPi = std::numbers::pi;

namespace ts = tolvane::test_support;
using tolvane_test::GridPlace;

using SheetMaker = std::function<ts::CarriedSurface()>;

// Beyond the rim circle of radius `rim` where a sheet of revolution ends in a cusp, its distance is
// the rim's, its normal (of no account there) outward.
Eigen::Vector3d outwardFromAxis(const Eigen::Vector3d& p)
{
    return Eigen::Vector3d(p.x(), p.y(), 0.0).normalized();
}

// Over (θ, t): the tractrix z = arcosh(1 / ρ) − √(1 − ρ²) swept round z, mirrored below z = 0.
// Read as z against ρ its distance is exact to first order along the meridian, whose curvature is
// 1 / sinh t, however tight the parallels (sinh t) grow up the neck.
ts::CarriedSurface pseudosphere()
{
    return {"pseudosphere",
            [](const Eigen::Vector2d& q) {
                const double rho = 1 / std::cosh(q.y());
                return Eigen::Vector3d(rho * std::cos(q.x()), rho * std::sin(q.x()), q.y() - std::tanh(q.y()));
            },
            [](const Eigen::Vector3d& p) {
                const double rho = std::hypot(p.x(), p.y());
                if (rho >= 1)
                    return std::hypot(rho - 1, p.z());
                return std::abs(p.z()) - (std::acosh(1 / rho) - std::sqrt(1 - rho * rho));
            },
            [](const Eigen::Vector3d& p) {
                const double rho = std::hypot(p.x(), p.y());
                if (rho >= 1)
                    return outwardFromAxis(p);
                const double slope = std::sqrt(1 - rho * rho) / rho;
                return Eigen::Vector3d(slope * p.x() / rho, slope * p.y() / rho, p.z() < 0 ? -1.0 : 1.0);
            }};
}

// Over (u, v), v in (0, π/2]: (a cos u sin v, a sin u sin v, a (cos v + ln tan(v/2)) + b u), the
// tractrix screwed up by 2π b a turn; its distance read along z from the nearest turn of the screw.
SheetMaker dini(double a, double b)
{
    return [=] {
        std::ostringstream name;
        name << "Dini's surface a = " << a << ", b = " << b;
        const auto profile = [a](double rho, double& v) {
            v = std::asin(std::min(rho / a, 1.0));
            return a * (std::cos(v) + std::log(std::tan(v / 2)));
        };
        return ts::CarriedSurface{
            name.str(),
            [=](const Eigen::Vector2d& q) {
                const double rho = a * std::sin(q.y());
                return Eigen::Vector3d(rho * std::cos(q.x()), rho * std::sin(q.x()),
                                       a * (std::cos(q.y()) + std::log(std::tan(q.y() / 2))) + b * q.x());
            },
            [=](const Eigen::Vector3d& p) {
                double v = 0.0;
                const double rho = std::hypot(p.x(), p.y());
                const double rise = p.z() - b * std::atan2(p.y(), p.x()) - profile(rho, v);
                const double pitch = 2 * kPi * b;
                return rise - pitch * std::round(rise / pitch);
            },
            [=](const Eigen::Vector3d& p) {
                double v = 0.0;
                const double rho = std::hypot(p.x(), p.y());
                profile(rho, v);
                const double across = std::cos(v) / std::sin(v) / rho;
                return Eigen::Vector3d(-across * p.x() + b * p.y() / (rho * rho),
                                       -across * p.y() - b * p.x() / (rho * rho), 1.0);
            }};
    };
}

// Delaunay's surface of mean curvature 1/2 over (θ, s), s the arc length of its profile:
// ρ = √(1 + B² + 2 B sin s), z' = (1 + B sin s) / ρ (an unduloid for B < 1, a nodoid for B > 1).
// z is integrated by Gauss–Legendre from a table a 64th apart; the distance is the signed one to
// the profile's nearest point, found from the nearest of the table by Newton's steps.
class DelaunayProfile {
public:
    explicit DelaunayProfile(double b) : b_(b)
    {
        for (int k = 0; k <= kSteps; ++k)
            heights_[static_cast<std::size_t>(k)] = k == 0 ? 0.0 : heights_[static_cast<std::size_t>(k - 1)] +
                                                                      rise(kLow + (k - 1) * kStep, kLow + k * kStep);
    }

    Eigen::Vector2d at(double s) const
    {
        const int k = std::clamp(static_cast<int>(std::floor((s - kLow) / kStep)), 0, kSteps);
        return {radius(s), heights_[static_cast<std::size_t>(k)] + rise(kLow + k * kStep, s)};
    }

    // The unit tangent (ρ', z').
    Eigen::Vector2d tangent(double s) const { return Eigen::Vector2d(b_ * std::cos(s), 1 + b_ * std::sin(s)) / radius(s); }

    // The signed distance of (ρ, z) from the profile, and the profile's normal (z', −ρ') there.
    std::pair<double, Eigen::Vector2d> offset(const Eigen::Vector2d& q) const
    {
        double s = kLow, nearest = std::numeric_limits<double>::infinity();
        for (int k = 0; k <= kSteps; ++k) {
            const double d = (at(kLow + k * kStep) - q).squaredNorm();
            if (d < nearest) {
                nearest = d;
                s = kLow + k * kStep;
            }
        }
        constexpr double kBend = 1e-5;
        for (int step = 0; step < 20; ++step) {
            const Eigen::Vector2d way = tangent(s);
            const Eigen::Vector2d bend = (tangent(s + kBend) - tangent(s - kBend)) / (2 * kBend);
            const Eigen::Vector2d gap = q - at(s);
            const double move = gap.dot(way) / (1 - gap.dot(bend));
            s += move;
            if (std::abs(move) < 1e-14)
                break;
        }
        const Eigen::Vector2d way = tangent(s);
        const Eigen::Vector2d normal(way.y(), -way.x());
        return {(q - at(s)).dot(normal), normal};
    }

private:
    static constexpr double kLow = -8.0, kStep = 1.0 / 64;
    static constexpr int kSteps = 22 * 64;

    double radius(double s) const { return std::sqrt(1 + b_ * b_ + 2 * b_ * std::sin(s)); }

    double rise(double from, double to) const
    {
        double sum = 0.0;
        for (std::size_t i = 0; i < ts::kGaussLegendre8Nodes.size(); ++i) {
            const double s = (from + to) / 2 + (to - from) / 2 * ts::kGaussLegendre8Nodes[i];
            sum += ts::kGaussLegendre8Weights[i] * tangent(s).y();
        }
        return sum * (to - from) / 2;
    }

    double b_;
    std::array<double, kSteps + 1> heights_{};
};

SheetMaker delaunay(double b)
{
    return [=] {
        std::ostringstream name;
        name << (b < 1 ? "unduloid" : "nodoid") << " of mean curvature 1/2, B = " << b;
        const auto profile = std::make_shared<const DelaunayProfile>(b);
        const auto meridian = [](const Eigen::Vector3d& p) { return Eigen::Vector2d(std::hypot(p.x(), p.y()), p.z()); };
        return ts::CarriedSurface{
            name.str(),
            [profile](const Eigen::Vector2d& q) {
                const Eigen::Vector2d at = profile->at(q.y());
                return Eigen::Vector3d(at.x() * std::cos(q.x()), at.x() * std::sin(q.x()), at.y());
            },
            [profile, meridian](const Eigen::Vector3d& p) { return profile->offset(meridian(p)).first; },
            [profile, meridian](const Eigen::Vector3d& p) {
                const Eigen::Vector2d n = profile->offset(meridian(p)).second;
                return Eigen::Vector3d(n.x() * outwardFromAxis(p) + n.y() * Eigen::Vector3d::UnitZ());
            }};
    };
}

// The sheet over (a, b) at its own (a − b, a + b): its parameters' diagonals made its lines, on the
// pseudosphere its asymptotic lines.
SheetMaker diagonals(SheetMaker sheet)
{
    return [=] {
        ts::CarriedSurface s = sheet();
        s.name = "the diagonals of " + s.name;
        s.point = [along = s.point](const Eigen::Vector2d& q) { return along({q.x() - q.y(), q.x() + q.y()}); };
        return s;
    };
}

using Drawing = std::function<ts::HuntNetwork(const ts::CarriedSurface&, const ts::HuntPlacement&)>;

// `columns` × `rows` quads of `step` about `centre` of the sheet's parameters.
Drawing grid(Eigen::Vector2d centre, Eigen::Vector2d step, int columns, int rows)
{
    return [=](const ts::CarriedSurface& sheet, const ts::HuntPlacement& placed) {
        return tolvane_test::carriedGridOrFan(sheet, {centre, step, columns, rows}, placed).network;
    };
}

// Triangles round `centre` of the sheet's parameters, `spokes` of `radius`.
Drawing fan(Eigen::Vector2d centre, double radius, int spokes)
{
    return [=](const ts::CarriedSurface& sheet, const ts::HuntPlacement& placed) {
        return tolvane_test::carriedGridOrFan(sheet, {centre, {radius, radius}, 0, spokes, 0.3}, placed).network;
    };
}

// `columns` quads round the axis from the second parameter `from`, `rows` of them `height` high.
Drawing band(int columns, double from, double height, int rows)
{
    return [=](const ts::CarriedSurface& sheet, const ts::HuntPlacement& placed) {
        const ts::GridFaces faces = ts::gridFaces({tolvane_test::gridBand(columns, from, height, rows)});
        return ts::carriedFaces(sheet, faces.nodes, faces.faces, placed, {}, faces.period);
    };
}

struct NegativeCase {
    std::string name;
    SheetMaker sheet;
    Drawing drawing;
    GridPlace place = GridPlace::Unit;
    bool other_way = false;
};

void PrintTo(const NegativeCase& c, std::ostream* os) { *os << c.name; }

ts::HuntNetwork drawn(const NegativeCase& c)
{
    return c.drawing(c.sheet(), tolvane_test::gridPlacement(c.place, kSeed, {-0.3, 0.8, 0.5}));
}

class MultiPatchHunt165Sheets : public tolvane_test::RegistryTest, public testing::WithParamInterface<NegativeCase> {};

// The sheet passes every curve G2, so nothing short of being made on it, within 1e-3 of the size
// and 1e-2 rad of its normal over every cell, no cell turned over and every seam closed, is right.
TEST_P(MultiPatchHunt165Sheets, MadeOnTheSheet)
{
    const NegativeCase& c = GetParam();
    tolvane_test::expectMadeOnTheDrawnSheet(drawn(c), kSeed + 1, c.other_way);
}

INSTANTIATE_TEST_SUITE_P(
    Hunt165, MultiPatchHunt165Sheets,
    testing::Values(
        NegativeCase{"PseudoCuspGrid2x2", pseudosphere, grid({0.0, 0.3}, {0.5, 0.25}, 2, 2)},
        NegativeCase{"PseudoCuspGrid4x4Narrow", pseudosphere, grid({0.0, 0.25}, {0.1, 0.1}, 4, 4)},
        NegativeCase{"PseudoCuspGrid3x3Tiny", pseudosphere, grid({0.0, 0.2}, {0.3, 0.05}, 3, 3), GridPlace::Tiny},
        NegativeCase{"PseudoMiddleGrid3x3", pseudosphere, grid({1.0, 1.5}, {1.0, 0.5}, 3, 3)},
        NegativeCase{"PseudoMiddleGrid3x3HugeFarOtherWay", pseudosphere, grid({1.0, 1.5}, {1.0, 0.5}, 3, 3),
                     GridPlace::HugeFar, true},
        NegativeCase{"PseudoNeckGrid3x3", pseudosphere, grid({0.0, 3.75}, {0.3, 0.5}, 3, 3)},
        NegativeCase{"PseudoFarNeckGrid2x2", pseudosphere, grid({0.0, 5.5}, {0.1, 0.5}, 2, 2)},
        NegativeCase{"PseudoFarNeckGrid4x4Huge", pseudosphere, grid({0.0, 5.0}, {0.2, 0.25}, 4, 4),
                     GridPlace::Huge},
        NegativeCase{"PseudoBandCuspToNeck", pseudosphere, band(8, 0.05, 2.95, 3)},
        NegativeCase{"PseudoBandCusp16", pseudosphere, band(16, 0.05, 0.3, 2)},
        NegativeCase{"PseudoBandNeckTinyFar", pseudosphere, band(12, 3.0, 1.0, 2), GridPlace::TinyFar},
        NegativeCase{"PseudoBandNeckOtherWay", pseudosphere, band(6, 3.0, 2.0, 2), GridPlace::Unit, true},
        NegativeCase{"PseudoFanMiddle6", pseudosphere, fan({0.0, 1.0}, 0.4, 6)},
        NegativeCase{"PseudoFanCusp5", pseudosphere, fan({0.0, 0.35}, 0.3, 5)},
        NegativeCase{"PseudoFanNeck7HugeFar", pseudosphere, fan({0.0, 3.5}, 0.3, 7), GridPlace::HugeFar},
        NegativeCase{"AsymptoticGrid3x3", diagonals(pseudosphere), grid({0.6, 0.6}, {0.25, 0.25}, 3, 3)},
        NegativeCase{"AsymptoticCuspGrid4x4", diagonals(pseudosphere), grid({0.15, 0.15}, {0.06, 0.06}, 4, 4)},
        NegativeCase{"AsymptoticNeckGrid2x2OtherWay", diagonals(pseudosphere),
                     grid({1.75, 1.75}, {0.25, 0.25}, 2, 2), GridPlace::Unit, true},
        NegativeCase{"AsymptoticGrid2x2TinyFar", diagonals(pseudosphere), grid({0.5, 0.5}, {0.5, 0.5}, 2, 2),
                     GridPlace::TinyFar},
        NegativeCase{"AsymptoticFan6", diagonals(pseudosphere), fan({0.5, 0.5}, 0.2, 6)},
        NegativeCase{"DiniGrid3x3", dini(1.0, 0.2), grid({0.0, 0.7}, {0.5, 0.2}, 3, 3)},
        NegativeCase{"DiniNeckGrid3x3", dini(1.0, 0.2), grid({0.0, 0.2}, {0.3, 0.05}, 3, 3)},
        NegativeCase{"DiniGrid4x4HugeFar", dini(1.0, 0.2), grid({1.0, 0.8}, {0.25, 0.25}, 4, 4), GridPlace::HugeFar},
        NegativeCase{"DiniSteepGrid3x3OtherWay", dini(1.0, 0.5), grid({0.0, 0.7}, {0.6, 0.2}, 3, 3), GridPlace::Unit,
                     true},
        NegativeCase{"DiniDiagonalGrid3x3", diagonals(dini(1.0, 0.2)), grid({0.4, 0.4}, {0.15, 0.15}, 3, 3)},
        NegativeCase{"DiniFan7", dini(1.0, 0.2), fan({0.0, 0.8}, 0.3, 7)},
        NegativeCase{"UnduloidBandNeck", delaunay(0.5), band(8, -kPi / 2 - 1.5, 3.0, 3)},
        NegativeCase{"UnduloidThinNeckBand", delaunay(0.9), band(12, -2.2, 1.4, 2)},
        NegativeCase{"UnduloidGrid3x3Huge", delaunay(0.3), grid({0.0, 0.0}, {0.5, 0.6}, 3, 3), GridPlace::Huge},
        NegativeCase{"UnduloidDiagonalGrid3x3", diagonals(delaunay(0.5)), grid({0.0, 0.0}, {0.3, 0.3}, 3, 3)},
        NegativeCase{"UnduloidFan6TinyOtherWay", delaunay(0.6), fan({0.0, -kPi / 2}, 0.4, 6), GridPlace::Tiny, true},
        NegativeCase{"NodoidOuterBand", delaunay(1.5), band(8, 0.0, 3.0, 3)},
        NegativeCase{"NodoidInnerLoopGrid3x3", delaunay(1.5), grid({0.0, 1.5 * kPi}, {0.4, 0.3}, 3, 3)},
        NegativeCase{"NodoidInnerLoopBandHugeFar", delaunay(1.5), band(10, 1.5 * kPi - 0.45, 0.9, 2),
                     GridPlace::HugeFar}),
    tolvane_test::caseName<NegativeCase>);

class MultiPatchHunt165CuspCrossed : public tolvane_test::RegistryTest,
                                     public testing::WithParamInterface<NegativeCase> {};

// Across the pseudosphere's rim (t = 0) both halves leave along the rim's inward normal, so at each
// node on it two meridians leave along each other and the faces above and below fold onto each
// other: no G1 surface passes the curves, and the refusal must say so with a figure.
TEST_P(MultiPatchHunt165CuspCrossed, RefusedAsFolded)
{
    const NegativeCase& c = GetParam();
    const ts::HuntNetwork network = drawn(c);
    SCOPED_TRACE(network.name.substr(0, 300));
    const tolvane_test::HuntMade m = tolvane_test::madeAndPrinted(network, kSeed + 2, c.other_way);
    ASSERT_NE(m.made.code, 0) << "made across a cusp";
    EXPECT_TRUE(ts::namesAFigure(m.made.reason)) << m.made.reason;
}

INSTANTIATE_TEST_SUITE_P(
    Hunt165, MultiPatchHunt165CuspCrossed,
    testing::Values(NegativeCase{"BandAcrossTheRim", pseudosphere, band(8, -0.3, 0.6, 2)},
                    NegativeCase{"GridAcrossTheRimOtherWay", pseudosphere, grid({0.0, 0.0}, {0.4, 0.2}, 2, 2),
                                 GridPlace::Unit, true},
                    NegativeCase{"AsymptoticAcrossTheRim", diagonals(pseudosphere),
                                 grid({0.0, 0.0}, {0.15, 0.15}, 2, 2)}),
    tolvane_test::caseName<NegativeCase>);

} // namespace
