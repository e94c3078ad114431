// Bands of straight rungs between rims near circles whose osculating circles at a rung's two ends
// run round nearly one axis aslant to it, where a rung's curvature across is read off the ruled
// surface the lines joining those circles sweep: sheets that pass for it but are not that
// surface (lines joining rims at a phase that runs unevenly round, of unequal radii; a
// hyperboloid's rungs cut by a tilted plane; rungs bowed off their lines; an elliptic cone cut
// aslant), hyperboloids of ellipses past 1 : 1.1, and gates just inside and past their bounds.
// Judged over every cell against the closed form or the sheet's own nearest point, at 1e-4, 1
// and 1e5, far out and drawn the other way.

#include "interface/registry_fixture.h"
#include "multipatch/doubtful_grids.h"
#include "multipatch/hunt_made.h"
#include "multipatch/ruled_rim_sheets.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt38.h"
#include "support/hard_hunt49.h"
#include "support/hunt_patch_measure.h"
#include "support/refusal_figure.h"

#include <gtest/gtest.h>

#include <Eigen/Core>

#include <algorithm>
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

constexpr std::uint64_t kSeed = 1630001;
constexpr double kDegrees = std::numbers::pi / 180;

namespace ts = tolvane::test_support;
using tolvane_test::GridPlace;

using SheetMaker = std::function<ts::CarriedSurface()>;

// Lines from (cos θ, b sin θ, −1) to r (cos ψ, b sin ψ, 1), ψ = θ + φ + w sin 2θ: the far rim's
// phase runs unevenly round where w is not 0, so the lines are not those joining the rims'
// circles at an even speed.
SheetMaker unevenlyJoined(double twist_degrees, double b, double radius, double wobble)
{
    return [=] {
        const double twist = twist_degrees * kDegrees;
        std::ostringstream name;
        name << "lines joining rims of 1 : " << b << ", radii 1 and " << radius << ", at a phase " << twist_degrees
             << " degrees + " << wobble << " sin 2θ on";
        return tolvane_test::parametricSheet(name.str(), [=](const Eigen::Vector2d& q) {
            const double phase = q.x() + twist + wobble * std::sin(2 * q.x());
            const Eigen::Vector3d low(std::cos(q.x()), b * std::sin(q.x()), -1.0);
            const Eigen::Vector3d high(radius * std::cos(phase), radius * b * std::sin(phase), 1.0);
            return Eigen::Vector3d((1 - q.y()) * low + q.y() * high);
        });
    };
}

// The round hyperboloid's rungs twisted by φ from z = −1, cut at s = 1 by the plane through
// (0, 0, 1) whose normal leans by `tilt` towards x: the far rim an ellipse near a circle in a
// plane tilted to the near one's, both on the hyperboloid.
SheetMaker tiltedRimHyperboloid(double twist_degrees, double tilt)
{
    return [=] {
        ts::CarriedSurface sheet = tolvane_test::squashedHyperboloid(twist_degrees * kDegrees, 1.0);
        const auto rung = sheet.point;
        const Eigen::Vector3d normal(std::sin(tilt), 0.0, std::cos(tilt));
        sheet.point = [=](const Eigen::Vector2d& q) {
            const Eigen::Vector3d low = rung({q.x(), 0.0});
            const Eigen::Vector3d way = rung({q.x(), 1.0}) - low;
            const double to_plane = normal.dot(Eigen::Vector3d::UnitZ() - low) / normal.dot(way);
            return Eigen::Vector3d(low + q.y() * to_plane * way);
        };
        std::ostringstream name;
        name << sheet.name << ", its far rim cut by a plane tilted by " << tilt;
        sheet.name = name.str();
        return sheet;
    };
}

// The hyperboloid's rungs of squashedHyperboloid bowed out from the axis by `bow` 4 s (1 − s):
// curves near lines, the sheet bending along them.
SheetMaker bowedRungs(double twist_degrees, double b, double bow)
{
    return [=] {
        const ts::CarriedSurface hyperboloid = tolvane_test::squashedHyperboloid(twist_degrees * kDegrees, b);
        std::ostringstream name;
        name << hyperboloid.name << ", its rungs bowed out by " << bow;
        return tolvane_test::parametricSheet(name.str(), [=, rung = hyperboloid.point](const Eigen::Vector2d& q) {
            const double middle = q.x() + twist_degrees * kDegrees / 2;
            return Eigen::Vector3d(rung(q) + bow * 4 * q.y() * (1 - q.y()) *
                                                 Eigen::Vector3d(std::cos(middle), std::sin(middle), 0.0));
        });
    };
}

// The cone x² + (y / b)² = z² between its sections by the planes z + m x = 1 and 2: rims
// ellipses in parallel planes aslant to the cone's axis, their centres off it.
SheetMaker aslantCone(double m, double b)
{
    return [=] {
        std::ostringstream name;
        name << "cone x² + (y / " << b << ")² = z² between z + " << m << " x = 1 and 2";
        return ts::CarriedSurface{
            name.str(),
            [=](const Eigen::Vector2d& q) {
                const double near = 1 / (1 + m * std::cos(q.x()));
                return Eigen::Vector3d((1 + q.y()) * near * Eigen::Vector3d(std::cos(q.x()), b * std::sin(q.x()), 1.0));
            },
            [=](const Eigen::Vector3d& p) { return p.x() * p.x() + std::pow(p.y() / b, 2) - p.z() * p.z(); },
            [=](const Eigen::Vector3d& p) { return Eigen::Vector3d(2 * p.x(), 2 * p.y() / (b * b), -2 * p.z()); }};
    };
}

SheetMaker hyperboloid(double twist_degrees, double b)
{
    return [=] { return tolvane_test::squashedHyperboloid(twist_degrees * kDegrees, b); };
}

struct RimCase {
    std::string name;
    SheetMaker surface;
    int rows = 1;
    // The degree every curve is drawn at (interpolated at evenly spaced parameters).
    int degree = 11;
    GridPlace place = GridPlace::Unit;
    bool other_way = false;
};

void PrintTo(const RimCase& c, std::ostream* os) { *os << c.name; }

// A band eight quads round, s from 0 to 1 in `rows`, drawn and placed as the case says.
ts::HuntNetwork drawnBand(const RimCase& c)
{
    const ts::GridFaces grid = ts::gridFaces({tolvane_test::gridBand(8, 0.0, 1.0, c.rows)});
    ts::HuntNetwork network = ts::carriedFaces(c.surface(), grid.nodes, grid.faces,
                                               tolvane_test::gridPlacement(c.place, kSeed, {0.4, -0.7, 0.6}), {},
                                               grid.period);
    for (ts::HuntCurve& curve : network.curves)
        curve.degree = c.degree;
    return network;
}

tolvane_test::HuntMade madeAndPrinted(const RimCase& c, const ts::HuntNetwork& network)
{
    ts::HuntDrawing drawing;
    drawing.other_way = c.other_way;
    const tolvane_test::HuntMade m =
        tolvane_test::makeHuntSurface(network, kSeed + 1, 10, drawing, ts::SeamDifferences::Extrapolated);
    tolvane_test::printHuntSurface(network, m, true);
    return m;
}

class MultiPatchHunt163Rims : public tolvane_test::RegistryTest, public testing::WithParamInterface<RimCase> {};

// The sheet passes every curve G2, so nothing short of being made on it, within 1e-3 of the size
// and 1e-2 rad of its normal over every cell, is right.
TEST_P(MultiPatchHunt163Rims, MadeOnTheSheet)
{
    const RimCase& c = GetParam();
    const ts::HuntNetwork network = drawnBand(c);
    SCOPED_TRACE(network.name.substr(0, 300));
    const double drawn_off = tolvane_test::drawnOff(network);
    ASSERT_LE(drawn_off, 1e-6) << "the curves are drawn off their sheet";
    std::printf("drawn %.3g off: ", drawn_off);
    const tolvane_test::HuntMade m = madeAndPrinted(c, network);
    tolvane_test::expectOnTheSurface(network, m, 1e-3, 1e-2 + 1e3 * tolvane_test::rounding(network));
}

// The most the sheet's normal leaves its mean over face `face` of a band one row high, eight
// faces round (the face over θ from face π/4, s from 0 to 1), by 17 × 17 points of it.
double faceNormalSpread(const ts::CarriedSurface& sheet, int face)
{
    constexpr int kSteps = 16;
    constexpr double kStep = 1e-6;
    std::vector<Eigen::Vector3d> normals;
    Eigen::Vector3d mean = Eigen::Vector3d::Zero();
    for (int i = 0; i <= kSteps; ++i)
        for (int j = 0; j <= kSteps; ++j) {
            const Eigen::Vector2d q((face + static_cast<double>(i) / kSteps) * std::numbers::pi / 4,
                                    static_cast<double>(j) / kSteps);
            const Eigen::Vector3d round = sheet.point(q + Eigen::Vector2d(kStep, 0)) - sheet.point(q - Eigen::Vector2d(kStep, 0));
            const Eigen::Vector3d across = sheet.point(q + Eigen::Vector2d(0, kStep)) - sheet.point(q - Eigen::Vector2d(0, kStep));
            normals.push_back(round.cross(across).normalized());
            mean += normals.back();
        }
    double most = 0.0;
    for (const Eigen::Vector3d& normal : normals)
        most = std::max(most, std::acos(std::clamp(normal.dot(mean.normalized()), -1.0, 1.0)));
    return most;
}

class MultiPatchHunt163Wrapping : public MultiPatchHunt163Rims {};

// Refused as a face wrapping past a right angle from its mean normal: true only where the sheet's
// own normal over the face named leaves its mean by more than a right angle.
TEST_P(MultiPatchHunt163Wrapping, RefusedWhereTheSheetWraps)
{
    const RimCase& c = GetParam();
    const ts::HuntNetwork network = drawnBand(c);
    SCOPED_TRACE(network.name.substr(0, 300));
    const tolvane_test::HuntMade m = madeAndPrinted(c, network);
    ASSERT_NE(m.made.code, 0) << "made where no face can be";
    const std::string& reason = m.made.reason;
    ASSERT_NE(reason.find("wraps round more than a right angle from its mean normal"), std::string::npos) << reason;
    const double face = ts::figureAfter(reason, "the patch of face ");
    ASSERT_GE(face, 0.0) << reason;
    const double spread = faceNormalSpread(c.surface(), static_cast<int>(face));
    std::printf("the sheet's normal over face %d leaves its mean by %.4g rad\n", static_cast<int>(face), spread);
    EXPECT_GT(spread, std::numbers::pi / 2) << reason;
}

// MADE_COMMENT
INSTANTIATE_TEST_SUITE_P(
    Hunt163, MultiPatchHunt163Rims,
    testing::Values(
        RimCase{"Uneven60Rims1001Even", unevenlyJoined(60, 1.001, 1.0, 0.0)},
        RimCase{"Unequal60Rims1001EvenHugeFar", unevenlyJoined(60, 1.001, 0.7, 0.0), 1, 11, GridPlace::HugeFar},
        RimCase{"Uneven30Rims1001W002", unevenlyJoined(30, 1.001, 1.0, 0.02)},
        RimCase{"Uneven60Rims1001W001", unevenlyJoined(60, 1.001, 1.0, 0.01)},
        RimCase{"Uneven7Rims1001W01", unevenlyJoined(7, 1.001, 1.0, 0.1)},
        RimCase{"Uneven5Rims1001W01", unevenlyJoined(5, 1.001, 1.0, 0.1)},
        RimCase{"Uneven7Rims1001W002Huge", unevenlyJoined(7, 1.001, 1.0, 0.02), 1, 11, GridPlace::Huge},
        RimCase{"Sine006Rims1001", hyperboloid(6.880, 1.001)},
        RimCase{"Sine004Rims1001", hyperboloid(4.585, 1.001)},
        RimCase{"Tilted90By09em3", tiltedRimHyperboloid(90, 0.9e-3)},
        RimCase{"Tilted60By09em3OtherWay", tiltedRimHyperboloid(60, 0.9e-3), 1, 11, GridPlace::Unit, true},
        RimCase{"Tilted45By3em3", tiltedRimHyperboloid(45, 3e-3)},
        RimCase{"Tilted90By1em2TwoRows", tiltedRimHyperboloid(90, 1e-2), 2},
        RimCase{"Bowed90Rims1001By1em4", bowedRungs(90, 1.001, 1e-4)},
        RimCase{"Bowed90Rims1001By3em4", bowedRungs(90, 1.001, 3e-4)},
        RimCase{"Bowed60Rims1001By1em3", bowedRungs(60, 1.001, 1e-3)},
        RimCase{"Ellipses90Rims12", hyperboloid(90, 1.2)},
        RimCase{"Ellipses60Rims15", hyperboloid(60, 1.5)},
        RimCase{"Ellipses45Rims2HugeFarOtherWay", hyperboloid(45, 2.0), 1, 11, GridPlace::HugeFar, true},
        RimCase{"Cone005TinyFar", aslantCone(0.05, 1.0), 1, 11, GridPlace::TinyFar},
        RimCase{"Cone02HugeFarOtherWay", aslantCone(0.2, 1.0), 1, 11, GridPlace::HugeFar, true},
        RimCase{"Cone02Rims101", aslantCone(0.2, 1.01)}),
    tolvane_test::caseName<RimCase>);

// WRONG_COMMENT
INSTANTIATE_TEST_SUITE_P(
    DISABLED_Hunt163OffTheSheet, MultiPatchHunt163Rims,
    testing::Values(
        RimCase{"Uneven90Rims1001W0005", unevenlyJoined(90, 1.001, 1.0, 0.005)},
        RimCase{"Uneven90Rims1001W001", unevenlyJoined(90, 1.001, 1.0, 0.01)},
        RimCase{"Uneven90Rims1001W002", unevenlyJoined(90, 1.001, 1.0, 0.02)},
        RimCase{"Uneven60Rims1001W002OtherWay", unevenlyJoined(60, 1.001, 1.0, 0.02), 1, 11, GridPlace::Unit, true},
        RimCase{"Uneven90RoundW001", unevenlyJoined(90, 1.0, 1.0, 0.01)},
        RimCase{"Unequal60Rims1001W001", unevenlyJoined(60, 1.001, 0.7, 0.01)},
        RimCase{"Unequal90Rims10001W001HugeFar", unevenlyJoined(90, 1.0001, 0.6, 0.01), 1, 11, GridPlace::HugeFar},
        RimCase{"Uneven90Rims1001W001TwoRows", unevenlyJoined(90, 1.001, 1.0, 0.01), 2},
        RimCase{"Tilted90By11em3", tiltedRimHyperboloid(90, 1.1e-3)},
        RimCase{"Tilted90By11em3TinyFarOtherWay", tiltedRimHyperboloid(90, 1.1e-3), 1, 11, GridPlace::TinyFar, true},
        RimCase{"Tilted60By11em3Tiny", tiltedRimHyperboloid(60, 1.1e-3), 1, 11, GridPlace::Tiny},
        RimCase{"Tilted90By1em2", tiltedRimHyperboloid(90, 1e-2)},
        RimCase{"Bowed90Rims1001By1em3", bowedRungs(90, 1.001, 1e-3)},
        RimCase{"Bowed90Rims1001By1em2", bowedRungs(90, 1.001, 1e-2)}),
    tolvane_test::caseName<RimCase>);

// WRAP_COMMENT
INSTANTIATE_TEST_SUITE_P(
    Hunt163, MultiPatchHunt163Wrapping,
    testing::Values(RimCase{"Ellipses90Rims2", hyperboloid(90, 2.0)},
                    RimCase{"Round120", hyperboloid(120, 1.0)},
                    RimCase{"Uneven120Rims1001W01", unevenlyJoined(120, 1.001, 1.0, 0.1)}),
    tolvane_test::caseName<RimCase>);

} // namespace
