// Grids of 2 × 2 quads on a plane, a sphere, a saddle and a cylinder, one curve through the grid's
// middle node kinking at its own middle by 1e-8 to 1e-3 rad, within the sheet's tangent plane or
// out of it. A kink up to a thousandth of a radian is made on the sheet with its seams meeting,
// read beside the kink on each side of it; one past it is refused, naming its turn. At 1, 1e-4,
// 1e5 and far out, turned, and drawn the other way round.

#include "interface/registry_fixture.h"
#include "multipatch/corner_seams.h"
#include "multipatch/doubtful_grids.h"
#include "multipatch/hunt_made.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt38.h"
#include "support/hard_hunt41.h"
#include "support/hard_hunt49.h"
#include "support/hard_hunt_networks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <sstream>
#include <string>

namespace {

using tolvane::test_support::CarriedSurface;
using tolvane::test_support::HuntCurve;
using tolvane::test_support::HuntDrawing;
using tolvane::test_support::HuntNetwork;
using tolvane_test::GridPlace;

enum class Kink { InPlane, OutOfPlane };

struct KinkCase {
    const char* name;
    std::function<CarriedSurface()> sheet;
    double turn;
    Kink way;
    GridPlace place;
    bool other_way;
};

CarriedSurface plane()
{
    return tolvane::test_support::quarticSheet({});
}

CarriedSurface saddle()
{
    return tolvane::test_support::quarticSheet({.a = 0.5, .c = -0.5});
}

CarriedSurface sphere()
{
    return tolvane::test_support::stereographicSphere();
}

CarriedSurface cylinder()
{
    return tolvane::test_support::unitCylinder();
}

// The curve moved off itself along `way` by a tent over t that peaks at its middle, high enough
// that its tangent turns there by `turn`, and broken there by knots of the full multiplicity.
HuntCurve kinked(const HuntCurve& curve, const CarriedSurface& sheet, double turn, Kink way)
{
    constexpr double kStep = 1e-6;
    const Eigen::Vector3d middle = curve.at(0.5);
    const Eigen::Vector3d tangent = (curve.at(0.5 + kStep) - curve.at(0.5 - kStep)) / (2 * kStep);
    const Eigen::Vector3d normal = sheet.gradient(middle).normalized();
    const Eigen::Vector3d off = way == Kink::OutOfPlane ? normal : normal.cross(tangent).normalized();
    const Eigen::Vector3d tent = off * tangent.norm() * std::tan(turn / 2) / 2;
    HuntCurve bent = curve;
    bent.breaks = {0.5};
    bent.homogeneous = [drawn = curve.homogeneous, tent](double t) {
        const Eigen::Vector4d h = drawn(t);
        const Eigen::Vector3d point = h.head<3>() / h.w() + (1 - std::abs(2 * t - 1)) * tent;
        return Eigen::Vector4d((Eigen::Vector4d() << point, 1.0).finished() * h.w());
    };
    return bent;
}

// The grid drawn on the case's sheet, its curve nearest the middle node kinked (listed first).
HuntNetwork kinkedGrid(const KinkCase& c)
{
    const CarriedSurface sheet = c.sheet();
    const tolvane::test_support::GridFaces drawn =
        tolvane::test_support::gridFaces({tolvane_test::centredGrid({0.0, 0.0}, {0.4, 0.4}, 2, 2)});
    HuntNetwork network = tolvane::test_support::carriedFaces(
        sheet, drawn.nodes, drawn.faces, tolvane_test::gridPlacement(c.place, 970000, {0.4, -0.7, 0.6}));
    const Eigen::Vector3d centre = sheet.point({0.0, 0.0});
    std::size_t nearest = 0;
    for (std::size_t i = 0; i < network.curves.size(); ++i)
        if ((network.curves[i].at(0.5) - centre).norm() < (network.curves[nearest].at(0.5) - centre).norm())
            nearest = i;
    std::swap(network.curves[0], network.curves[nearest]);
    network.curves[0] = kinked(network.curves[0], sheet, c.turn, c.way);
    std::ostringstream name;
    name << ", a curve kinking by " << c.turn << (c.way == Kink::InPlane ? " rad along the sheet" : " rad off the sheet");
    network.name += name.str();
    return network;
}

class MultiPatchSlightKinks : public tolvane_test::RegistryTest, public testing::WithParamInterface<KinkCase> {};

// Made on its sheet within 3e-3 of the size and 0.08 rad, its seams closed, their normals within
// 1e-4 rad and their form within 5e-2 over the size, and meeting at the corners.
const KinkCase kHeld[] = {
    {"PlaneRounding1e8", plane, 1e-8, Kink::InPlane, GridPlace::Unit, false},
    {"PlaneOff1e7Huge", plane, 1e-7, Kink::OutOfPlane, GridPlace::Huge, false},
    {"SphereRounding1e8Far", sphere, 1e-8, Kink::OutOfPlane, GridPlace::TinyFar, true},
    {"Sphere1e6Tiny", sphere, 1e-6, Kink::InPlane, GridPlace::Tiny, false},
    {"SaddleOff1e6", saddle, 1e-6, Kink::OutOfPlane, GridPlace::Unit, true},
    {"Saddle1e7Far", saddle, 1e-7, Kink::InPlane, GridPlace::TinyFar, false},
    {"Cylinder1e6Huge", cylinder, 1e-6, Kink::InPlane, GridPlace::Huge, true},
    {"CylinderOff1e8Tiny", cylinder, 1e-8, Kink::OutOfPlane, GridPlace::Tiny, false},
    {"Plane1e5", plane, 1e-5, Kink::InPlane, GridPlace::Unit, false},
    {"PlaneOff9e5", plane, 9e-5, Kink::OutOfPlane, GridPlace::Unit, false},
    {"Sphere3e5Huge", sphere, 3e-5, Kink::InPlane, GridPlace::Huge, false},
    {"SphereOff1e5", sphere, 1e-5, Kink::OutOfPlane, GridPlace::Unit, false},
    {"SaddleOff5e5Far", saddle, 5e-5, Kink::OutOfPlane, GridPlace::TinyFar, false},
    {"Saddle9e5", saddle, 9e-5, Kink::InPlane, GridPlace::Unit, true},
    {"Cylinder3e5Tiny", cylinder, 3e-5, Kink::InPlane, GridPlace::Tiny, false},
    {"CylinderOff9e5", cylinder, 9e-5, Kink::OutOfPlane, GridPlace::Unit, true},
    // Past the seams' own bound on the normals, which the patches' normals beside the kink keep
    // to within 3e-8 rad.
    {"Plane2e4", plane, 2e-4, Kink::InPlane, GridPlace::Unit, false},
    {"Sphere2e4Huge", sphere, 2e-4, Kink::InPlane, GridPlace::Huge, false},
    {"Saddle5e4Tiny", saddle, 5e-4, Kink::InPlane, GridPlace::Tiny, true},
    {"CylinderOff2e4Far", cylinder, 2e-4, Kink::OutOfPlane, GridPlace::TinyFar, false},
    {"Saddle99e5", saddle, 9.9e-4, Kink::InPlane, GridPlace::Unit, false},
};

TEST_P(MultiPatchSlightKinks, MadeOnTheSheet)
{
    const KinkCase& c = GetParam();
    const HuntNetwork network = kinkedGrid(c);
    SCOPED_TRACE(network.name.substr(0, 300));
    const HuntDrawing drawing{.other_way = c.other_way};
    tolvane_test::expectOnTheSheetWithSeamsMeeting(network, 970001, drawing);
}

INSTANTIATE_TEST_SUITE_P(Grids, MultiPatchSlightKinks, testing::ValuesIn(kHeld), tolvane_test::caseName<KinkCase>);

class MultiPatchKinksPastTheSeams : public MultiPatchSlightKinks {};

// Refused, naming the turn.
const KinkCase kPastTheSeams[] = {
    {"Plane2e3", plane, 2e-3, Kink::InPlane, GridPlace::Unit, false},
    {"PlaneOff5e3Far", plane, 5e-3, Kink::OutOfPlane, GridPlace::TinyFar, true},
    {"Sphere11e4Huge", sphere, 1.1e-3, Kink::InPlane, GridPlace::Huge, false},
    {"SphereOff2e3", sphere, 2e-3, Kink::OutOfPlane, GridPlace::Unit, true},
    {"Saddle5e3Tiny", saddle, 5e-3, Kink::InPlane, GridPlace::Tiny, true},
    {"CylinderOff2e3Far", cylinder, 2e-3, Kink::OutOfPlane, GridPlace::TinyFar, false},
};

TEST_P(MultiPatchKinksPastTheSeams, RefusedNamingTheTurn)
{
    const KinkCase& c = GetParam();
    tolvane_test::expectRefusedNamingTheTurn(kinkedGrid(c), 970001, {.other_way = c.other_way});
}

INSTANTIATE_TEST_SUITE_P(Grids, MultiPatchKinksPastTheSeams, testing::ValuesIn(kPastTheSeams),
                         tolvane_test::caseName<KinkCase>);

class MultiPatchKinksOffThePlane : public MultiPatchSlightKinks {};

// Kinking off the sheet's tangent plane, the curve lifts the node beside it off the plane the
// others keep to there: made on the sheet, or refused naming the figure missed (PlaneOff5e4Far's
// corners' tangent planes 2.5e-4 rad apart).
TEST_P(MultiPatchKinksOffThePlane, OnTheSheetOrRefusedNamingTheFigure)
{
    const KinkCase& c = GetParam();
    const HuntNetwork network = kinkedGrid(c);
    SCOPED_TRACE(network.name.substr(0, 300));
    tolvane_test::expectOnItsSurfaceOrRefused(network, 970001, 10, {.other_way = c.other_way}, true);
}

const KinkCase kOffThePlane[] = {
    {"PlaneOff5e4Far", plane, 5e-4, Kink::OutOfPlane, GridPlace::TinyFar, true},
};

INSTANTIATE_TEST_SUITE_P(Grids, MultiPatchKinksOffThePlane, testing::ValuesIn(kOffThePlane),
                         tolvane_test::caseName<KinkCase>);

} // namespace
