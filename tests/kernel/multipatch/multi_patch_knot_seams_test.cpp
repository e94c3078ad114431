// Grids of 2 × 2 quads on a plane, a sphere, an ellipsoid 1 : 2 : 3 and a cylinder, one curve
// through the grid's middle node joined inside itself by knots of the full multiplicity, at its
// middle or a third of the way along, where the seams' samples between their ends do not fall:
// a kink of 1e-6 to 1e-3 rad, or a C1 joint across which the curve's bend jumps (over a hundredth
// of the curve either side it turns by 1e-6 to 1e-3 rad, one way before and the other after),
// within the sheet's tangent plane or out of it. The seam check reads each seam beside such
// knots: what is made lies on the sheet, its seams meeting; a kink past a thousandth of a radian
// is refused naming its turn. At 1, 1e-4, 1e5 and far out, turned, and drawn the other way
// round.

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
#include <functional>
#include <sstream>

namespace {

using tolvane::test_support::CarriedSurface;
using tolvane::test_support::HuntCurve;
using tolvane::test_support::HuntDrawing;
using tolvane::test_support::HuntNetwork;
using tolvane_test::GridPlace;

enum class Joint { Kink, C1 };
enum class Way { InPlane, OutOfPlane };

struct KnotCase {
    const char* name;
    std::function<CarriedSurface()> sheet;
    Eigen::Vector2d centre; // of the grid, in the sheet's parameters
    Joint joint;
    double turn;
    double at; // of the joined curve's parameter
    Way way;
    GridPlace place;
    bool other_way;
};

void PrintTo(const KnotCase& c, std::ostream* out) { *out << c.name; }

CarriedSurface plane() { return tolvane::test_support::quarticSheet({}); }
CarriedSurface sphere() { return tolvane::test_support::stereographicSphere(); }
CarriedSurface ellipsoid123() { return tolvane::test_support::ellipsoid(1, 2, 3); }
CarriedSurface cylinder() { return tolvane::test_support::unitCylinder(); }

// Of a kink, a tent over t peaking at `at` whose slopes either side differ by one; of a C1 joint,
// (t - at) |t - at| tapered to nothing at the ends with its first two derivatives, so that the
// curve leaves its nodes as drawn, its slope continuous at `at` and its second derivative jumping
// there by 4: over a hundredth of t either side its slope changes by 0.02, one way before and
// the other after.
double rise(Joint joint, double at, double t)
{
    if (joint == Joint::Kink)
        return (t < at ? t / at : (1 - t) / (1 - at)) * at * (1 - at);
    const double taper = t * (1 - t) / (at * (1 - at));
    return (t - at) * std::abs(t - at) * taper * taper * taper;
}

// The curve moved off itself along `way` by the joint's rise, as far as its tangent turns by
// `turn` across the kink, or over the hundredth either side of the C1 joint, and broken there by
// knots of the full multiplicity.
HuntCurve joined(const HuntCurve& curve, const CarriedSurface& sheet, const KnotCase& c)
{
    constexpr double kStep = 1e-6;
    constexpr double kC1Slope = 0.02;
    const Eigen::Vector3d there = curve.at(c.at);
    const Eigen::Vector3d tangent = (curve.at(c.at + kStep) - curve.at(c.at - kStep)) / (2 * kStep);
    const Eigen::Vector3d normal = sheet.gradient(there).normalized();
    const Eigen::Vector3d off = c.way == Way::OutOfPlane ? normal : normal.cross(tangent).normalized();
    const double height = c.joint == Joint::Kink ? 2 * std::tan(c.turn / 2) : std::tan(c.turn) / kC1Slope;
    const Eigen::Vector3d lift = off * tangent.norm() * height;
    HuntCurve bent = curve;
    bent.breaks = {c.at};
    bent.homogeneous = [drawn = curve.homogeneous, lift, joint = c.joint, at = c.at](double t) {
        const Eigen::Vector4d p = drawn(t);
        const Eigen::Vector3d point = p.head<3>() / p.w() + rise(joint, at, t) * lift;
        return Eigen::Vector4d((Eigen::Vector4d() << point, 1.0).finished() * p.w());
    };
    return bent;
}

// The grid drawn on the case's sheet, its curve nearest the middle node joined (listed first).
HuntNetwork joinedGrid(const KnotCase& c)
{
    const CarriedSurface sheet = c.sheet();
    const tolvane::test_support::GridFaces drawn =
        tolvane::test_support::gridFaces({tolvane_test::centredGrid(c.centre, {0.3, 0.3}, 2, 2)});
    HuntNetwork network = tolvane::test_support::carriedFaces(
        sheet, drawn.nodes, drawn.faces, tolvane_test::gridPlacement(c.place, 1030000, {0.5, 0.6, -0.4}));
    const Eigen::Vector3d centre = sheet.point(c.centre);
    std::size_t nearest = 0;
    for (std::size_t i = 0; i < network.curves.size(); ++i)
        if ((network.curves[i].at(0.5) - centre).norm() < (network.curves[nearest].at(0.5) - centre).norm())
            nearest = i;
    std::swap(network.curves[0], network.curves[nearest]);
    network.curves[0] = joined(network.curves[0], sheet, c);
    std::ostringstream name;
    name << ", a curve " << (c.joint == Joint::Kink ? "kinking" : "joined C1, bending") << " at " << c.at << " by "
         << c.turn << (c.way == Way::InPlane ? " rad along the sheet" : " rad off the sheet");
    network.name += name.str();
    return network;
}

class MultiPatchKnotSeams : public tolvane_test::RegistryTest, public testing::WithParamInterface<KnotCase> {};

// Made on its sheet within 3e-3 of the size and 0.08 rad, its seams closed, their normals within
// 1e-4 rad and their form within 5e-2 over the size, and meeting at the corners.
TEST_P(MultiPatchKnotSeams, MadeOnTheSheet)
{
    const KnotCase& c = GetParam();
    const HuntNetwork network = joinedGrid(c);
    SCOPED_TRACE(network.name.substr(0, 300));
    const HuntDrawing drawing{.other_way = c.other_way};
    tolvane_test::expectOnTheSheetWithSeamsMeeting(network, 1030001, drawing);
}

const KnotCase kHeld[] = {
    {"PlaneKink1e6", plane, {0.0, 0.0}, Joint::Kink, 1e-6, 0.5, Way::InPlane, GridPlace::Unit, false},
    {"PlaneKinkOff9e5ThirdFar", plane, {0.0, 0.0}, Joint::Kink, 9e-5, 0.33, Way::OutOfPlane, GridPlace::TinyFar, true},
    {"SphereKink5e5Huge", sphere, {0.0, 0.0}, Joint::Kink, 5e-5, 0.5, Way::InPlane, GridPlace::Huge, false},
    {"SphereKinkOff9e5Third", sphere, {0.0, 0.0}, Joint::Kink, 9e-5, 0.33, Way::OutOfPlane, GridPlace::Unit, true},
    {"EllipsoidKink9e5", ellipsoid123, {0.3, 0.4}, Joint::Kink, 9e-5, 0.5, Way::InPlane, GridPlace::Unit, false},
    {"EllipsoidKinkOff1e5Tiny", ellipsoid123, {0.3, 0.4}, Joint::Kink, 1e-5, 0.5, Way::OutOfPlane, GridPlace::Tiny, true},
    {"CylinderKink9e5ThirdFar", cylinder, {0.0, 0.0}, Joint::Kink, 9e-5, 0.33, Way::InPlane, GridPlace::TinyFar, false},
    {"CylinderKinkOff3e5", cylinder, {0.0, 0.0}, Joint::Kink, 3e-5, 0.5, Way::OutOfPlane, GridPlace::Unit, false},
    {"PlaneC1e3", plane, {0.0, 0.0}, Joint::C1, 1e-3, 0.5, Way::InPlane, GridPlace::Unit, false},
    {"PlaneC1Off1e3Huge", plane, {0.0, 0.0}, Joint::C1, 1e-3, 0.33, Way::OutOfPlane, GridPlace::Huge, true},
    {"SphereC1e4Far", sphere, {0.0, 0.0}, Joint::C1, 1e-4, 0.5, Way::InPlane, GridPlace::TinyFar, true},
    {"SphereC1Off1e3", sphere, {0.0, 0.0}, Joint::C1, 1e-3, 0.5, Way::OutOfPlane, GridPlace::Unit, false},
    {"EllipsoidC1e3Third", ellipsoid123, {0.3, 0.4}, Joint::C1, 1e-3, 0.33, Way::InPlane, GridPlace::Unit, true},
    {"EllipsoidC1Off1e4Huge", ellipsoid123, {0.3, 0.4}, Joint::C1, 1e-4, 0.5, Way::OutOfPlane, GridPlace::Huge, false},
    {"CylinderC1e6Tiny", cylinder, {0.0, 0.0}, Joint::C1, 1e-6, 0.5, Way::InPlane, GridPlace::Tiny, false},
    {"CylinderC1Off1e3Far", cylinder, {0.0, 0.0}, Joint::C1, 1e-3, 0.33, Way::OutOfPlane, GridPlace::TinyFar, true},
    // Past the seams' own bound on the normals, up to the kinks refused.
    {"EllipsoidKink2e4", ellipsoid123, {0.3, 0.4}, Joint::Kink, 2e-4, 0.5, Way::InPlane, GridPlace::Unit, false},
    {"CylinderKink5e4Huge", cylinder, {0.0, 0.0}, Joint::Kink, 5e-4, 0.5, Way::InPlane, GridPlace::Huge, false},
    {"CylinderKinkOff2e4Far", cylinder, {0.0, 0.0}, Joint::Kink, 2e-4, 0.5, Way::OutOfPlane, GridPlace::TinyFar, true},
    {"PlaneKink99e5", plane, {0.0, 0.0}, Joint::Kink, 9.9e-4, 0.5, Way::InPlane, GridPlace::Unit, false},
    {"SphereKink99e5Huge", sphere, {0.0, 0.0}, Joint::Kink, 9.9e-4, 0.5, Way::InPlane, GridPlace::Huge, false},
    {"EllipsoidKink99e5", ellipsoid123, {0.3, 0.4}, Joint::Kink, 9.9e-4, 0.5, Way::InPlane, GridPlace::Unit, false},
    {"CylinderKink99e5ThirdFar", cylinder, {0.0, 0.0}, Joint::Kink, 9.9e-4, 0.33, Way::InPlane, GridPlace::TinyFar, false},
};

INSTANTIATE_TEST_SUITE_P(Grids, MultiPatchKnotSeams, testing::ValuesIn(kHeld), tolvane_test::caseName<KnotCase>);

class MultiPatchKnotSeamsPastTheBound : public MultiPatchKnotSeams {};

TEST_P(MultiPatchKnotSeamsPastTheBound, RefusedNamingTheTurn)
{
    const KnotCase& c = GetParam();
    tolvane_test::expectRefusedNamingTheTurn(joinedGrid(c), 1030001, {.other_way = c.other_way});
}

const KnotCase kPast[] = {
    {"EllipsoidKink11e4", ellipsoid123, {0.3, 0.4}, Joint::Kink, 1.1e-3, 0.5, Way::InPlane, GridPlace::Unit, false},
    {"EllipsoidKinkOff1e3ThirdFar", ellipsoid123, {0.3, 0.4}, Joint::Kink, 1e-3, 0.33, Way::OutOfPlane, GridPlace::TinyFar, true},
    {"CylinderKink5e3Huge", cylinder, {0.0, 0.0}, Joint::Kink, 5e-3, 0.5, Way::InPlane, GridPlace::Huge, false},
};

INSTANTIATE_TEST_SUITE_P(Grids, MultiPatchKnotSeamsPastTheBound, testing::ValuesIn(kPast),
                         tolvane_test::caseName<KnotCase>);

} // namespace
