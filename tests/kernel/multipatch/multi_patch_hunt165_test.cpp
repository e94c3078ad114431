// Sheets of constant negative curvature and their kin, curved nowhere flat but narrowing to a
// cusp or twisting: the pseudosphere (x = sech t cos θ, y = sech t sin θ, z = t − tanh t) from
// near its cuspidal rim (t = 0.05) far up its neck (t = 6, a radius of 0.005), Dini's surface (the
// pseudosphere's profile screwed round its axis), and Delaunay's surfaces of mean curvature 1/2
// (unduloids down to a neck of 0.2, a nodoid's outer arch and its inner loop). Drawn as grids,
// bands round the axis with two open rims and fans round a node: along the meridians and
// parallels (lines of curvature), along the pseudosphere's asymptotic lines (θ ± t constant, its
// Chebyshev net) and along the diagonals of the other sheets' parameters, at 1e-4, 1 and 1e5 and
// far out, drawn either way. Each curve interpolates the closed form at degree 11; every cell is
// judged against the closed form's distance and normal. Networks drawn across the pseudosphere's
// cuspidal rim, which no G1 surface passes, must be refused saying why.

#include "interface/registry_fixture.h"
#include "multipatch/doubtful_grids.h"
#include "multipatch/hunt_made.h"
#include "multipatch/revolution_drawings.h"
#include "multipatch/ruled_rim_sheets.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt38.h"
#include "support/hard_hunt49.h"
#include "support/refusal_figure.h"

#include <gtest/gtest.h>

#include <Eigen/Core>

#include <algorithm>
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

using tolvane_test::band;
using tolvane_test::Drawing;
using tolvane_test::fan;
using tolvane_test::grid;
using tolvane_test::outwardFromAxis;
using tolvane_test::pseudosphere;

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
// z is integrated by Gauss–Legendre from a table a 64th apart over the section s in [low, high];
// the distance is the signed one to the section's nearest point, found from the nearest of the
// table by Newton's steps: a nodoid's section is judged by itself, not by the other turns of its
// profile that cross it.
class DelaunayProfile {
public:
    DelaunayProfile(double b, double low, double high)
        : b_(b), low_(low), heights_(static_cast<std::size_t>(std::ceil((high - low) / kStep)) + 1, 0.0)
    {
        for (std::size_t k = 1; k < heights_.size(); ++k)
            heights_[k] = heights_[k - 1] + rise(sAt(k - 1), sAt(k));
    }

    Eigen::Vector2d at(double s) const
    {
        const auto k = static_cast<std::size_t>(
            std::clamp(std::floor((s - low_) / kStep), 0.0, static_cast<double>(heights_.size() - 1)));
        return {radius(s), heights_[k] + rise(sAt(k), s)};
    }

    // The unit tangent (ρ', z').
    Eigen::Vector2d tangent(double s) const { return Eigen::Vector2d(b_ * std::cos(s), 1 + b_ * std::sin(s)) / radius(s); }

    // The signed distance of (ρ, z) from the section, and the profile's normal (z', −ρ') there.
    std::pair<double, Eigen::Vector2d> offset(const Eigen::Vector2d& q) const
    {
        double s = low_, nearest = std::numeric_limits<double>::infinity();
        for (std::size_t k = 0; k < heights_.size(); ++k) {
            const double d = (at(sAt(k)) - q).squaredNorm();
            if (d < nearest) {
                nearest = d;
                s = sAt(k);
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
    static constexpr double kStep = 1.0 / 64;

    double sAt(std::size_t k) const { return low_ + static_cast<double>(k) * kStep; }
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
    double low_;
    std::vector<double> heights_;
};

SheetMaker delaunay(double b, double low, double high)
{
    return [=] {
        std::ostringstream name;
        name << (b < 1 ? "unduloid" : "nodoid") << " of mean curvature 1/2, B = " << b << ", s in [" << low << ", "
             << high << "]";
        const auto profile = std::make_shared<const DelaunayProfile>(b, low, high);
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

struct NegativeCase {
    std::string name;
    SheetMaker sheet;
    Drawing drawing;
    GridPlace place = GridPlace::Unit;
    bool other_way = false;
};

// Drawn on its sheet as the case says, turned as placement 0 of kSeed draws.
ts::HuntNetwork drawn(const NegativeCase& c)
{
    return c.drawing(c.sheet(), tolvane_test::gridPlacement(c.place, kSeed, {-0.3, 0.8, 0.5}));
}

void PrintTo(const NegativeCase& c, std::ostream* os) { *os << c.name; }

class MultiPatchHunt165Sheets : public tolvane_test::RegistryTest, public testing::WithParamInterface<NegativeCase> {};

// The sheet passes every curve G2, so nothing short of being made on it, within 1e-3 of the size
// and 1e-2 rad of its normal over every cell, no cell turned over and every seam closed, is right.
TEST_P(MultiPatchHunt165Sheets, MadeOnTheSheet)
{
    tolvane_test::expectMadeOnTheDrawnSheet(drawn(GetParam()), kSeed + 1, GetParam().other_way);
}

// Made on the sheet over every cell within 1e-3 of the size and 1e-2 rad of its normal.
// Meridians and parallels on the pseudosphere from t = 0.05 (the meridian's curvature 20, the
// parallel's 0.05) to t = 6 (0.0025 and 201, a radius of 0.005): grids of 0.1 to 1 rad, bands
// round it from its rim up its neck, a fan of six: within 2.7e-4 of the size and 8.9e-3 rad (two
// quads 0.1 rad round over t from 5 to 6, up to 1000 times as long as wide, within 1.4e-6 and
// 8.9e-3). Its asymptotic lines in quads of 0.1 and six round a node within 1.0e-3 and 3.0e-3
// rad. Dini's surface (b = 0.2) over v in [0.4, 1], a fan of seven and its diagonals in quads of
// 0.08 within 4.6e-4 and 9.5e-3 rad; unduloids (B = 0.3 to 0.8, the neck down to 0.2 in rows of
// 0.2 to 0.5 of arc length) within 1.9e-4 and 5.9e-3 rad; a nodoid's outer arch and inner loop
// (B = 1.5, away from the circle s = 2.79 where its turns cross) within 1.6e-4 and 3.9e-3 rad.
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
        NegativeCase{"PseudoBandCuspToNeck", pseudosphere, band(8, 0.05, 2.95, 3)},
        NegativeCase{"PseudoBandCusp16", pseudosphere, band(16, 0.05, 0.3, 2)},
        NegativeCase{"PseudoBandNeckTinyFar", pseudosphere, band(12, 3.0, 1.0, 2), GridPlace::TinyFar},
        NegativeCase{"PseudoBandNeckOtherWay", pseudosphere, band(6, 3.0, 2.0, 2), GridPlace::Unit, true},
        NegativeCase{"PseudoFanMiddle6", pseudosphere, fan({0.0, 1.0}, 0.4, 6)},
        NegativeCase{"AsymptoticFan6", diagonals(pseudosphere), fan({0.5, 0.5}, 0.2, 6)},
        NegativeCase{"AsymptoticFineGrid4x4", diagonals(pseudosphere), grid({0.6, 0.6}, {0.1, 0.1}, 4, 4)},
        NegativeCase{"DiniGrid3x3", dini(1.0, 0.2), grid({0.0, 0.7}, {0.5, 0.2}, 3, 3)},
        NegativeCase{"DiniFan7", dini(1.0, 0.2), fan({0.0, 0.8}, 0.3, 7)},
        NegativeCase{"DiniDiagonalFineGrid4x4", diagonals(dini(1.0, 0.2)), grid({0.4, 0.4}, {0.08, 0.08}, 4, 4)},
        NegativeCase{"UnduloidBandNeckSixRows", delaunay(0.5, -4, 1), band(8, -kPi / 2 - 1.5, 3.0, 6)},
        NegativeCase{"UnduloidThinNeckBand", delaunay(0.8, -3, 0), band(8, -2.2, 1.2, 6)},
        NegativeCase{"UnduloidGrid3x3Huge", delaunay(0.3, -2, 2), grid({0.0, 0.0}, {0.5, 0.6}, 3, 3), GridPlace::Huge},
        NegativeCase{"UnduloidFan6TinyOtherWay", delaunay(0.6, -3, 0), fan({0.0, -kPi / 2}, 0.4, 6), GridPlace::Tiny,
                     true},
        NegativeCase{"NodoidOuterBand", delaunay(1.5, 0.2, 2.9), band(8, 0.6, 1.9, 2)},
        NegativeCase{"NodoidInnerLoopGrid3x3", delaunay(1.5, 4.0, 5.4), grid({0.0, 1.5 * kPi}, {0.4, 0.3}, 3, 3)},
        NegativeCase{"NodoidInnerLoopBandHugeFar", delaunay(1.5, 4.0, 5.4), band(10, 1.5 * kPi - 0.45, 0.9, 2),
                     GridPlace::HugeFar}),
    tolvane_test::caseName<NegativeCase>);

// Made off the sheet, reported sound (each figure the most over every cell, of the size and rad;
// "sides" the normal along the curves, where the patches take their ribbons). Fans of five
// triangles of 0.3 reaching t = 0.05 by the pseudosphere's rim: 9.7e-4 and 0.0333 rad (sides
// 0.0189), drawn the other way 1.07e-3 and 0.0343; of seven at t = 3.5: 0.0209 rad (sides 0.012),
// alike at 1e5 far out. Its asymptotic lines, along which the normal turns about the tangent at
// their torsion of 1, in quads of 0.25 over t from 0.45 to 1.95: 0.0129 rad (sides 7.1e-3), alike
// at 1e5 drawn the other way; of 0.06 from t = 0.06: 0.0189 (sides 5.1e-3); of 0.25 up the neck
// (t from 3 to 4): 0.0713 and 0.0749 either way (sides 0.0281); of 0.5 at 1e-4 far out: 9.4e-3 of
// the size and 0.169 rad (sides 0.0667); the miss grows with a side's length, and quads of 0.1
// keep within 1.0e-3 rad. Dini's surface up its neck (v from 0.125 to 0.275 in quads of 0.3 by
// 0.05): 3.2e-4 and 0.0265 rad either way, its sides within 9.4e-6; over v from 0.3 to 1.3 in
// quads of 0.25 at 1e5 far out 0.0105; screwed by b = 0.5, drawn the other way, 0.0106; its
// diagonals in quads of 0.15 0.0296 (sides 8.7e-3). The unduloid's diagonals in quads of 0.3:
// 0.0146 (sides 0.011). Where the sides leave, the ribbons' normal between nodes misses the
// sheet's turn about the curve (Ribbon in kernel/multipatch/ribbon.cpp). Along the asymptotic lines
// the ribbons are read as rulings the drawing bends (their tangents turn by 0.021 to 0.044 rad,
// within the 0.1 a ruling may bend, and the ends' twists of ±1 give the normals' turn), or carry
// the normal by the crossing directions turned evenly between the ends. Carried instead by the
// curve's own binormal, which leans off the nodes' normals by under 5e-10, turned off it by the
// ends' leans blended and twisting at its torsion, the sides keep within 2.1e-8 to 1.3e-6 rad
// (1.9e-3 up the neck), yet the faces' insides still stand off: 0.0197 rad in quads of 0.25 from
// t = 0.45 (0.0129 as they are), 0.0156 from t = 0.06 (0.0189), 0.0931 up the neck (0.0713),
// 0.136 at 1e-4 far out (0.169), and the quads of 0.1 5.1e-3 (1.0e-3), all the same to three
// figures with the curvature across set to the sheet's own (2H = sinh t − 1 / sinh t): the
// insides' miss is the patches' own between sides that hold (Dini's neck: see
// DISABLED_Hunt165ScrewedNeck).
INSTANTIATE_TEST_SUITE_P(
    DISABLED_Hunt165OffTheSheet, MultiPatchHunt165Sheets,
    testing::Values(
        NegativeCase{"PseudoFanCusp5", pseudosphere, fan({0.0, 0.35}, 0.3, 5)},
        NegativeCase{"PseudoFanCusp5OtherWay", pseudosphere, fan({0.0, 0.35}, 0.3, 5), GridPlace::Unit, true},
        NegativeCase{"PseudoFanNeck7", pseudosphere, fan({0.0, 3.5}, 0.3, 7)},
        NegativeCase{"PseudoFanNeck7HugeFar", pseudosphere, fan({0.0, 3.5}, 0.3, 7), GridPlace::HugeFar},
        NegativeCase{"AsymptoticGrid3x3", diagonals(pseudosphere), grid({0.6, 0.6}, {0.25, 0.25}, 3, 3)},
        NegativeCase{"AsymptoticGrid3x3HugeOtherWay", diagonals(pseudosphere), grid({0.6, 0.6}, {0.25, 0.25}, 3, 3),
                     GridPlace::Huge, true},
        NegativeCase{"AsymptoticCuspGrid4x4", diagonals(pseudosphere), grid({0.15, 0.15}, {0.06, 0.06}, 4, 4)},
        NegativeCase{"AsymptoticNeckGrid2x2", diagonals(pseudosphere), grid({1.75, 1.75}, {0.25, 0.25}, 2, 2)},
        NegativeCase{"AsymptoticNeckGrid2x2OtherWay", diagonals(pseudosphere), grid({1.75, 1.75}, {0.25, 0.25}, 2, 2),
                     GridPlace::Unit, true},
        NegativeCase{"AsymptoticGrid2x2TinyFar", diagonals(pseudosphere), grid({0.6, 0.6}, {0.5, 0.5}, 2, 2),
                     GridPlace::TinyFar},
        NegativeCase{"DiniGrid4x4HugeFar", dini(1.0, 0.2), grid({1.0, 0.8}, {0.25, 0.25}, 4, 4), GridPlace::HugeFar},
        NegativeCase{"DiniSteepGrid3x3OtherWay", dini(1.0, 0.5), grid({0.0, 0.7}, {0.6, 0.2}, 3, 3), GridPlace::Unit,
                     true},
        NegativeCase{"DiniDiagonalGrid3x3", diagonals(dini(1.0, 0.2)), grid({0.4, 0.4}, {0.15, 0.15}, 3, 3)},
        NegativeCase{"UnduloidDiagonalGrid3x3", diagonals(delaunay(0.5, -2, 2)), grid({0.0, 0.0}, {0.3, 0.3}, 3, 3)}),
    tolvane_test::caseName<NegativeCase>);

// Dini's surface up its neck (b = 0.2, v from 0.125 to 0.275 in quads of 0.3 by 0.05): 3.2e-4 of
// the size and 0.0265 rad off either way, its sides within 9.4e-6, reported sound.
// Where the sides hold, the meridians' strips keep to the sheet across the face (read 0.016 to
// 0.026 across, within 4.8e-5 of the size and 4.9e-3 rad, their curvatures across within 1.4 % of
// the sheet's), but the screw shears each face's domain into a thin parallelogram, and the feet on
// the short parallels (0.071 and 0.080 long) of the face's worst point (0.0288 rad) fall far past
// their ends, at 1.35 and 3.0 of them, where their strips, run on past the curves' ends, stand
// 4.0e-3 and 0.036 off the sheet and 0.149 and 0.525 rad off its normal; weighed 0.034 and 6.9e-4
// in the blend (GregoryPatch::evaluate_domain_from_origin, kernel/multipatch/gregory_patch.cpp),
// they turn the patch. The domain's blunt corners there are 148°, and the points of a face beside a
// long side, up to 1.6 times as far past a short side's end as from its line, read its strip past
// the end: at the worst point, 1.19 of the way along a short side, its strip stands 4e-3 from the
// long sides' (which agree to 7.6e-4) and weighs 0.066, where within the side, read half its length
// across, it stands 1.2e-3 off them. Past its end its frame runs on from the blend of its ends'
// (Ribbon::settled) while the sheet's normal turns along the helix at some 6 rad per unit of
// length. Handed over to the long side's strip within a tenth of its length, as past a held corner,
// the neck keeps within 2.6e-5 of the size and 2.5e-3 rad, screwed necks drawn at random (b from
// 0.15 to 0.3) within 3.8e-3 where 7 of 8 stood 0.0143 to 0.0251 off, the diagonals 0.0108, far out
// 0.0105 as before and the steep screw 0.0137; but handed over so past every true corner, the share
// rising steeply where the two strips differ creased the patches of L, U and notched faces on a
// sphere (their second differences jumping up to 6 times what the patches' own allow), folded 6
// cells of polygons bent in a million sizes out, and moved ruled grids, helix bands and cut bands
// off their sheets. Within a tenth of the longer side: 0.0112, with the same creases; by the angle
// from the end's square to the next side's line: 0.0168, and Dini's fine diagonal grid 0.0355.
// Weighed by the distance to the side itself (the cubes of the distance and of the overrun summed):
// 0.019.
// The run-on's own miss, measured along a parallel 0.085 long at v = 0.2 given the sheet's normals,
// curvatures across and twists at its ends (its form carried along it): past its end the point
// runs on as the end's Taylor cubic faded to its tangent line and the frame settles to the end's,
// while the sheet's normal turns along the helix at 3.3 rad per unit of length; the frame's normal
// stands 1.6e-3 rad off the sheet's a tenth of the length past the end, 0.057 a quarter, 0.143
// half, 0.28 a length and 0.50 two lengths past it, and its point 2.7e-4 off a quarter past,
// 8.1e-3 a length and 0.030 two lengths (alike at v = 0.25 and 0.5, either way). Carried on instead by the screw the end's frame turns by
// there (read off the frames a step of 1e-4 of the length apart), point along its helix, the
// ribbons that carry the form keep to the sheet within 5e-10 of the size and 1e-4 rad to two
// lengths past the end, and the neck was made within 3.2e-5 of the size and 3.2e-3 rad either
// way, screwed necks drawn at random (below) but one within 4.5e-5 and 4.1e-3. Taken back: so
// run on, halved cells on cubic sheets near a quadric stood 0.0056 rad off where the quadric's
// own stand 0.0024, fans of six and seven triangles round a node of a bowl 3.0e-3 and 3.9e-3
// where they keep within 2.5e-3 and 3e-3, an eleven-sided face in a ring on a cylinder turned a
// cell over, and a wheel on a steep saddle was refused for patches meeting 0.131 apart (why not
// yet measured: the strip's cross directions averaged past an end, Ribbon::averaged_cross_tangent,
// and the ribbons that do not carry the form still read the settled run-on, so a face's sides are
// read past its corners by two rules). Run on so for every ribbon, planes far out
// left their plane by 1.3e-11 of the size (the screw read off frames a step apart carries their
// rounding), a cone's generator's normal stood 0.039 off square to its strip past its ends, a
// saddle's rulings left it, and the neck drawn at 1e-4 below, whose short sides blend their ends,
// kept within 4.7e-3.
INSTANTIATE_TEST_SUITE_P(
    DISABLED_Hunt165ScrewedNeck, MultiPatchHunt165Sheets,
    testing::Values(NegativeCase{"DiniNeckGrid3x3", dini(1.0, 0.2), grid({0.0, 0.2}, {0.3, 0.05}, 3, 3)},
                    NegativeCase{"DiniNeckGrid3x3OtherWay", dini(1.0, 0.2), grid({0.0, 0.2}, {0.3, 0.05}, 3, 3),
                                 GridPlace::Unit, true}),
    tolvane_test::caseName<NegativeCase>);

// Dini's neck screwed by b from 0.15 to 0.3, in quads 0.25 to 0.35 round and 0.04 to 0.06 up about
// v from 0.18 to 0.25, at 1, 1e-4 and 1e5, drawn either way.
NegativeCase drawnScrewedNeck(int index)
{
    ts::HardInputRandom random(kSeed + 200 + static_cast<std::uint64_t>(index));
    std::ostringstream name;
    name << "ScrewedNeck" << index;
    const double b = random.uniform(0.15, 0.3);
    const double v = random.uniform(0.18, 0.25);
    const Eigen::Vector2d step(random.uniform(0.25, 0.35), random.uniform(0.04, 0.06));
    constexpr GridPlace kPlaces[] = {GridPlace::Unit, GridPlace::Tiny, GridPlace::Huge};
    return {name.str(), dini(1.0, b), grid({0.0, v}, step, 3, 3), kPlaces[index % 3], index % 2 == 1};
}

class MultiPatchHunt165ScrewedNecks : public tolvane_test::RegistryTest, public testing::WithParamInterface<int> {};

// Made on the sheet as MadeOnTheSheet judges it.
TEST_P(MultiPatchHunt165ScrewedNecks, MadeOnTheSheet)
{
    const NegativeCase c = drawnScrewedNeck(GetParam());
    tolvane_test::expectMadeOnTheDrawnSheet(drawn(c), kSeed + 1, c.other_way);
}

// 2.7e-4 to 5.8e-4 of the size and 0.0199 to 0.0336 rad off, reported sound, their sides within
// 1.5e-5 (4.4e-4 at 1e-4 with b = 0.28). Run on by the screw where the ribbons carry the form
// (taken back, see DISABLED_Hunt165ScrewedNeck), all but that one within 4.5e-5 and 4.1e-3 rad;
// it stood 0.018 off, some of its short sides blending their end normals.
INSTANTIATE_TEST_SUITE_P(DISABLED_Hunt165, MultiPatchHunt165ScrewedNecks, testing::Range(0, 8));

// Made on the sheet where the meridians' ribbons read their curvature across off the axis the
// crossing parallels run round (Meunier's), not blended from their ends. Across the unduloid's
// (B = 0.5) neck in rows 1 long the neck's curvature across a meridian is 2.01 where the ends'
// are 1.51, and the curves, drawn 4.3e-7 off the sheet, leave the nodes' normals at their ends by
// 4.2e-5 rad: within 1.0e-4 of the size and 2.4e-3 rad, at 1 and 1e-4. Up the pseudosphere's
// neck (t 4.5 to 5.5, quads 0.2 rad round and 0.25 up), the parallels' axes read off arcs of
// 0.0016 to 0.0044 tilted by up to 2.6e-7 rad: within 1.3e-10 and 6.1e-7 rad, at 1 and 1e5.
INSTANTIATE_TEST_SUITE_P(
    Hunt165MeridianAxis, MultiPatchHunt165Sheets,
    testing::Values(
        NegativeCase{"UnduloidBandNeck", delaunay(0.5, -4, 1), band(8, -kPi / 2 - 1.5, 3.0, 3)},
        NegativeCase{"UnduloidBandNeckTiny", delaunay(0.5, -4, 1), band(8, -kPi / 2 - 1.5, 3.0, 3), GridPlace::Tiny},
        NegativeCase{"PseudoFarNeckGrid4x4", pseudosphere, grid({0.0, 5.0}, {0.2, 0.25}, 4, 4)},
        NegativeCase{"PseudoFarNeckGrid4x4Huge", pseudosphere, grid({0.0, 5.0}, {0.2, 0.25}, 4, 4), GridPlace::Huge}),
    tolvane_test::caseName<NegativeCase>);

// Meridians and parallels across necks drawn at random: an unduloid's (B from 0.3 to 0.5) in
// rows 0.8 to 1 long about its neck, and the pseudosphere's high up (t from 4 to 5.2) in quads
// 0.1 to 0.25 rad round and 0.2 to 0.25 up, where the meridians' curvature across runs far from
// the ends' blend and the parallels' arcs are short.
NegativeCase drawnAcrossANeck(int index)
{
    ts::HardInputRandom random(kSeed + 100 + static_cast<std::uint64_t>(index));
    std::ostringstream name;
    name << "DrawnNeck" << index;
    if (index % 2 == 0) {
        const double b = random.uniform(0.3, 0.5);
        const double row = random.uniform(0.8, 1.0);
        return {name.str(), delaunay(b, -4, 1), band(8, -kPi / 2 - 1.5 * row, 3 * row, 3)};
    }
    const double t = random.uniform(4.0, 5.2);
    const Eigen::Vector2d step(random.uniform(0.1, 0.25), random.uniform(0.2, 0.25));
    return {name.str(), pseudosphere, grid({0.0, t}, step, 4, 4), index % 4 == 1 ? GridPlace::Unit : GridPlace::Huge};
}

class MultiPatchHunt165DrawnNecks : public tolvane_test::RegistryTest, public testing::WithParamInterface<int> {};

// Made on the sheet as MadeOnTheSheet judges it.
TEST_P(MultiPatchHunt165DrawnNecks, MadeOnTheSheet)
{
    const NegativeCase c = drawnAcrossANeck(GetParam());
    tolvane_test::expectMadeOnTheDrawnSheet(drawn(c), kSeed + 1, c.other_way);
}

// Within 1.1e-4 of the size and 2.4e-3 rad on the unduloids, 3.4e-10 and 4.1e-7 rad on the
// pseudosphere.
INSTANTIATE_TEST_SUITE_P(Hunt165, MultiPatchHunt165DrawnNecks, testing::Values(3, 4, 5, 6));

// The pseudosphere's grid over t from 4.40 to 5.26 in quads 0.189 rad round: made within 1.6e-10
// of the size and 2.6e-7 rad where its meridians read the line through their parallels' centres
// first. Where they read the first parallel's own axis, tilted by its arc's rounding, some missed
// the nodes' curvatures across (about 80, read off parallels 0.0025 long) by more than 1e-6 of
// them and blended theirs from the ends, and the grid was refused, its patches meeting with
// normal curvatures 0.428 of the size apart.
INSTANTIATE_TEST_SUITE_P(Hunt165MeridianLine, MultiPatchHunt165DrawnNecks, testing::Values(1));

// A network drawn across the pseudosphere's cuspidal rim (t = 0) and the words its refusal must say.
struct CuspCase {
    NegativeCase drawn;
    const char* words;
};

void PrintTo(const CuspCase& c, std::ostream* os) { *os << c.drawn.name; }

class MultiPatchHunt165CuspCrossed : public tolvane_test::RegistryTest, public testing::WithParamInterface<CuspCase> {};

// No G1 surface passes curves drawn across the rim: both halves leave it along its inward normal,
// so the faces above and below fold onto each other. A meridian ending on the rim rests there (its
// speed sech t tanh t vanishes) while it turns by its cusp, and an asymptotic line runs through it
// smoothly, along the rim, leaving a node on it along the other family's line; the refusal must
// say which, with a figure.
TEST_P(MultiPatchHunt165CuspCrossed, RefusedAsFolded)
{
    const CuspCase& c = GetParam();
    const ts::HuntNetwork network = drawn(c.drawn);
    SCOPED_TRACE(network.name.substr(0, 300));
    const tolvane_test::HuntMade m = tolvane_test::madeAndPrinted(network, kSeed + 2, c.drawn.other_way);
    ASSERT_NE(m.made.code, 0) << "made across a cusp";
    EXPECT_NE(m.made.reason.find(c.words), std::string::npos) << m.made.reason;
    EXPECT_TRUE(ts::namesAFigure(m.made.reason)) << m.made.reason;
}

INSTANTIATE_TEST_SUITE_P(
    Hunt165, MultiPatchHunt165CuspCrossed,
    testing::Values(
        CuspCase{{"BandAcrossTheRim", pseudosphere, band(8, -0.3, 0.6, 2)}, "rests at its end"},
        CuspCase{{"GridAcrossTheRimOtherWay", pseudosphere, grid({0.0, 0.0}, {0.4, 0.2}, 2, 2), GridPlace::Unit, true},
                 "rests at its end"},
        CuspCase{{"BandAcrossTheRimHugeFar", pseudosphere, band(6, -0.5, 1.0, 2), GridPlace::HugeFar}, "rests at its end"},
        CuspCase{{"AsymptoticAcrossTheRim", diagonals(pseudosphere), grid({0.0, 0.0}, {0.15, 0.15}, 2, 2)},
                 "along each other"},
        CuspCase{{"AsymptoticAcrossTheRimTinyOtherWay", diagonals(pseudosphere), grid({0.0, 0.0}, {0.3, 0.3}, 2, 2),
                  GridPlace::Tiny, true},
                 "along each other"}),
    [](const testing::TestParamInfo<CuspCase>& named) { return named.param.drawn.name; });

} // namespace
