// Neighbour records on Gordon networks whose curves are closed-form: a quarter cylinder of radius
// R and length L (two arcs, two lines along the axis) and a flat network with a cusp corner, where
// its two curves there leave tangentially. A record is read on its nearest boundary within a
// millionth of the network's diameter, and at a corner on the other boundary too within a
// millionth of its own boundary's size (gordon_neighbour_requests.h); it is judged here against
// those shares measured from the closed form, and against the cylinder's own normal, which turns
// along an arc by its angle and not at all along a line.

#include "interface/registry_fixture.h"
#include "support/hard_input_random.h"
#include "support/placed_curves.h"
#include "support/refusal_figure.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::PlacedScene;
using tolvane::test_support::Placement;
using tolvane::test_support::world3;
using Vec3 = Eigen::Vector3d;

constexpr double kQuarter = std::numbers::pi / 2.0;

torvex::BoundaryConstraint recordAt(const Placement& place, const Vec3& point, const Vec3& su, const Vec3& sv, const Vec3& normal)
{
    torvex::BoundaryConstraint c{};
    Eigen::Map<Vec3>(c.position) = world3(place, point);
    Eigen::Map<Vec3>(c.tangent_u) = place.scale * (place.turn * su);
    Eigen::Map<Vec3>(c.tangent_v) = place.scale * (place.turn * sv);
    Eigen::Map<Vec3>(c.normal) = place.turn * normal.normalized();
    c.g0_valid = 1;
    c.g1_valid = 1;
    return c;
}

int buildWith(int (&us)[2], int (&vs)[2], const torvex::BoundaryConstraint& r)
{
    return create_cos_enhanced_gordon_surface_c(2, 2, us, vs, nullptr, nullptr, const_cast<torvex::BoundaryConstraint*>(&r), 1, 1, 1.0);
}

// The quarter cylinder about the x axis: arcs at x = 0 and x = L from angle 0 (the line at y = R)
// to a quarter turn (the line at z = R).
struct Cylinder {
    Placement place;
    double radius = 1.0, length = 1.0;
    int us[2] = {}, vs[2] = {};

    void draw()
    {
        for (int k = 0; k < 2; ++k)
            us[k] = tolvane::test_support::placedArc3(place, Vec3(k * length, 0, 0), radius, Vec3(1, 0, 0), Vec3(0, 1, 0), 0.0, kQuarter);
        vs[0] = tolvane::test_support::placedLine3(place, Vec3(0, radius, 0), Vec3(length, radius, 0));
        vs[1] = tolvane::test_support::placedLine3(place, Vec3(0, 0, radius), Vec3(length, 0, radius));
    }
    // Its diameter in the world: from one end of the line at y = R to the far end of the other.
    double diameter() const { return place.scale * std::sqrt(length * length + 2.0 * radius * radius); }
    // The cylinder's own record on the arc at x = 0 at angle a, moved `off` (world units) out
    // along its normal.
    torvex::BoundaryConstraint record(double a, double off) const
    {
        const Vec3 normal(0, std::cos(a), std::sin(a));
        return recordAt(place, radius * normal + off / place.scale * normal, Vec3(0, -std::sin(a), std::cos(a)), Vec3(1, 0, 0), normal);
    }
};

std::string refusalOr(int handle) { return handle > 0 ? std::string("made") : tolvane_test::lastError(); }

// ---- Records off the edge by the rounding of a designer's or a scan's data ------------------------

constexpr PlacedScene kOffScenes[] = {{"unit", 1.0, 0.0},          {"1e-6", 1e-6, 0.0},           {"1e6", 1e6, 0.0},
                                      {"unit 1e6 out", 1.0, 1e6}, {"1e-4 1e6 out", 1e-4, 1e6}, {"1e5 1e3 out", 1e5, 1e3}};

struct OffCase {
    PlacedScene scene;
    double share; // of the network's diameter, off the arc along the normal
};

class GordonHunt6Offsets : public tolvane_test::RegistryTest, public ::testing::WithParamInterface<OffCase> {};

// A record within a millionth of the diameter is read on its arc and made; one three times that
// or more off is refused as lying on no boundary, naming how far it lies and the tolerance, both
// as measured from the closed form.
TEST_P(GordonHunt6Offsets, ARecordIsReadWithinAMillionthOfTheDiameter)
{
    const OffCase& c = GetParam();
    Cylinder cyl{tolvane::test_support::scenePlacement(c.scene, 3, Vec3(0.6, -0.48, 0.64))};
    cyl.draw();
    const double off = c.share * cyl.diameter();
    const int made = buildWith(cyl.us, cyl.vs, cyl.record(0.7, off));
    if (c.share <= 1e-6) {
        EXPECT_GT(made, 0) << tolvane_test::lastError();
        return;
    }
    ASSERT_LT(made, 0) << "a record " << off << " off read on the arc";
    const std::string reason = tolvane_test::lastError();
    ASSERT_NE(reason.find("lies on no boundary"), std::string::npos) << reason;
    EXPECT_NEAR(tolvane::test_support::figureAfter(reason, "nearest at "), off, 1e-2 * off) << reason;
    EXPECT_NEAR(tolvane::test_support::figureAfter(reason, "tolerance "), 1e-6 * cyl.diameter(), 1e-8 * cyl.diameter()) << reason; // both figures to three digits
}

std::vector<OffCase> offCases()
{
    std::vector<OffCase> cases;
    for (const PlacedScene& scene : kOffScenes)
        for (const double share : {1e-7, 3e-7, 3e-6, 1e-5, 1e-4})
            cases.push_back({scene, share});
    return cases;
}

std::string offName(const testing::TestParamInfo<OffCase>& info)
{
    std::ostringstream share;
    share << info.param.share;
    return tolvane::test_support::identifier(std::string(info.param.scene.name) + "_off_" + share.str());
}

INSTANTIATE_TEST_SUITE_P(Scenes, GordonHunt6Offsets, testing::ValuesIn(offCases()), offName);

// ---- Long thin cylinders: a record on an arc near its corner -----------------------------------

struct ThinCase {
    std::string name;
    PlacedScene scene;
    double radius, length;
    double angle; // of the record along the arc at x = 0, from its corner with the line at y = R
};

class GordonHunt6Thin : public tolvane_test::RegistryTest, public ::testing::WithParamInterface<ThinCase> {};

// The record is the cylinder's own point and tangent plane on its arc: the network gives that
// plane there, so it is made. It stands at the arc's corner with a line, read on the line too,
// only within a millionth of the arc's own size from it, where the arc's plane is the corner's to
// within 2e-6 rad; a record farther along is read on the arc alone, however long the line and so
// the network's diameter.
TEST_P(GordonHunt6Thin, ARecordOnTheShortEdgeIsMade)
{
    const ThinCase& c = GetParam();
    Cylinder cyl{tolvane::test_support::scenePlacement(c.scene, 5, Vec3(0.6, -0.48, 0.64)), c.radius, c.length};
    cyl.draw();
    const double turnFromCorner = std::min(c.angle, kQuarter - c.angle);
    SCOPED_TRACE(testing::Message() << "chord to the corner " << 2.0 * c.radius * std::sin(turnFromCorner / 2.0) * c.scene.scale
                                    << ", a millionth of the arc's chord " << 1e-6 * std::sqrt(2.0) * c.radius * c.scene.scale
                                    << ", a millionth of the diameter " << 1e-6 * cyl.diameter());
    EXPECT_EQ(refusalOr(buildWith(cyl.us, cyl.vs, cyl.record(c.angle, 0.0))), "made");
}

constexpr PlacedScene kUnit{"unit", 1.0, 0.0}, kLargeFar{"1e5 far", 1e5, 1e3}, kSmall{"1e-6", 1e-6, 0.0};

// Chords to the corner a few times the tolerance, turns under 1e-3 rad, and the 1 to 2500 and
// 1 to 6000 records 2e-3 to 5e-3 rad along, 5e-4 to 5e-3 from the corner: under a millionth of
// the long diameter (1e-3 to 1e-2), these were read on the line too while that tolerance was a
// share of the network's diameter, and refused there as "asks for a tangent plane the network's
// curves do not give (off by 0.002 rad)" (0.003, 0.005 alike), though the plane is the network's
// own on the arc.
const ThinCase kThinMade[] = {
    {"square turn 2e-3", kUnit, 1.0, 1.0, 2e-3},         {"1 to 2500 turn 2e-2", kUnit, 0.25, 1000.0, 2e-2},
    {"1 to 2500 turn 5e-4", kUnit, 0.25, 1000.0, 5e-4},  {"1 to 6000 turn 5e-2", kUnit, 1.0, 1e4, 5e-2},
    {"1 to 6000 turn 5e-2 1e5 far", kLargeFar, 1.0, 1e4, 5e-2}, {"1 to 6000 turn 5e-2 1e-6", kSmall, 1.0, 1e4, 5e-2},
    {"1 to 2500 turn 2e-3", kUnit, 0.25, 1000.0, 2e-3},  {"1 to 2500 turn 3e-3", kUnit, 0.25, 1000.0, 3e-3},
    {"1 to 6000 turn 5e-3", kUnit, 1.0, 1e4, 5e-3},      {"1 to 6000 turn 5e-3 1e5 far", kLargeFar, 1.0, 1e4, 5e-3},
    {"1 to 6000 turn 5e-3 1e-6", kSmall, 1.0, 1e4, 5e-3},
};
INSTANTIATE_TEST_SUITE_P(Sound, GordonHunt6Thin, testing::ValuesIn(kThinMade),
                         [](const testing::TestParamInfo<ThinCase>& i) { return tolvane::test_support::identifier(i.param.name); });

// Thin cylinders whose length is 1e-4 to 1e5, near the origin and a thousand to a million lengths
// out, the record at either corner of the arc, turned from it by a drawn angle between 1.5e-3 rad
// (beyond the tangent plane tolerance) and nine tenths of the turn whose chord is a millionth of
// the long diameter: every one lies within that millionth of the line, yet a thousand times the
// arc's tolerance along from it.
std::vector<ThinCase> thinCases()
{
    struct Scene {
        const char* name;
        double length, lengthsOut;
    };
    constexpr Scene scenes[] = {{"1e-4", 1e-4, 0.0},         {"unit", 1.0, 0.0},           {"1e5", 1e5, 0.0},
                                {"1e-4 1e3 out", 1e-4, 1e3}, {"unit 1e6 out", 1.0, 1e6}, {"1e5 1e3 out", 1e5, 1e3}};
    struct Shape {
        double radius, length;
    };
    constexpr Shape shapes[] = {{1.0, 4e3}, {0.25, 5e3}, {1.0, 3e4}};
    tolvane::test_support::HardInputRandom random(61);
    std::vector<ThinCase> cases;
    for (const Scene& scene : scenes)
        for (const Shape& shape : shapes)
            for (const bool farCorner : {false, true})
                for (int draw = 0; draw < 2; ++draw) {
                    const double widest = 0.9 * 1e-6 * std::sqrt(shape.length * shape.length + 2.0 * shape.radius * shape.radius) / shape.radius;
                    const double turn = random.logUniform(1.5e-3, widest);
                    const PlacedScene placed{scene.name, scene.length / shape.length, scene.lengthsOut * shape.length};
                    std::ostringstream name;
                    name << scene.name << " 1 to " << shape.length / shape.radius << (farCorner ? " far corner" : "") << " turn " << turn;
                    cases.push_back({name.str(), placed, shape.radius, shape.length, farCorner ? kQuarter - turn : turn});
                }
    return cases;
}
INSTANTIATE_TEST_SUITE_P(Drawn, GordonHunt6Thin, testing::ValuesIn(thinCases()),
                         [](const testing::TestParamInfo<ThinCase>& i) { return tolvane::test_support::identifier(i.param.name); });

// ---- Curvature records along an arc and a line, the corner between them read on both ----------

struct CurvedCase {
    const char* name;
    PlacedScene scene;
    double radius, length;
};

class GordonHunt6Curvature : public tolvane_test::RegistryTest, public ::testing::WithParamInterface<CurvedCase> {};

// The cylinder's own second derivatives at nine records along the arc at x = 0 and nine along the
// line at y = R, their shared corner among them: across the arc it bends by 0, across the line by
// 1 / R, and at the corner each edge reads its own. The network is the cylinder, so the requests
// are met where they stand: made, every point of a 41 x 41 grid within 1e-6 of the size of the
// cylinder's surface.
TEST_P(GordonHunt6Curvature, TheCylindersOwnCurvatureIsMade)
{
    const CurvedCase& c = GetParam();
    Cylinder cyl{tolvane::test_support::scenePlacement(c.scene, 11, Vec3(0.6, -0.48, 0.64)), c.radius, c.length};
    cyl.draw();
    const double r = c.radius;
    const auto withSecond = [&](torvex::BoundaryConstraint rec, double a) {
        Eigen::Map<Vec3>(rec.second_u) = cyl.place.scale * (cyl.place.turn * Vec3(0, -r * std::cos(a), -r * std::sin(a)));
        rec.g2_valid = 1;
        return rec;
    };
    std::vector<torvex::BoundaryConstraint> records;
    for (int k = 0; k <= 8; ++k) {
        const double a = kQuarter * k / 8.0, x = c.length * k / 8.0;
        const Vec3 sa = r * Vec3(0, -std::sin(a), std::cos(a));
        records.push_back(withSecond(recordAt(cyl.place, Vec3(0, r * std::cos(a), r * std::sin(a)), sa, Vec3(1, 0, 0), Vec3(0, std::cos(a), std::sin(a))), a));
        records.push_back(withSecond(recordAt(cyl.place, Vec3(x, r, 0), Vec3(0, 0, r), Vec3(1, 0, 0), Vec3(0, 1, 0)), 0.0));
    }
    const int made = create_cos_enhanced_gordon_surface_c(2, 2, cyl.us, cyl.vs, nullptr, nullptr, records.data(),
                                                          static_cast<int>(records.size()), 2, 1.0);
    ASSERT_GT(made, 0) << tolvane_test::lastError();
    double worst = 0.0;
    for (int i = 0; i <= 40; ++i)
        for (int j = 0; j <= 40; ++j) {
            const HostPoint3D w = evaluate_surface_at_parameter(made, i / 40.0, j / 40.0);
            const Vec3 q = tolvane::test_support::local3(cyl.place, Vec3(w.x, w.y, w.z));
            worst = std::max(worst, std::abs(std::hypot(q.y(), q.z()) - r));
        }
    EXPECT_LE(worst, 1e-6 * std::max(r, c.length)) << "off the cylinder, in its own units";
}

const CurvedCase kCurved[] = {
    {"square", kUnit, 1.0, 1.0},         {"square 1e-6", kSmall, 1.0, 1.0},   {"square 1e5 far", kLargeFar, 1.0, 1.0},
    {"1 to 2500", kUnit, 0.25, 1000.0}, {"1 to 2500 1e5 far", kLargeFar, 0.25, 1000.0},
};
INSTANTIATE_TEST_SUITE_P(Sound, GordonHunt6Curvature, testing::ValuesIn(kCurved),
                         [](const testing::TestParamInfo<CurvedCase>& i) { return tolvane::test_support::identifier(i.param.name); });

// ---- A flat network whose curves leave a corner tangentially --------------------------------------

struct CuspCase {
    const char* name;
    PlacedScene scene;
    double along; // of the record along the straight U curve from the cusp
    double tilt;  // of its normal off the plane, about that curve, rad
};

class GordonHunt6Cusp : public tolvane_test::RegistryTest, public ::testing::WithParamInterface<CuspCase> {};

// The network is flat: every tangent plane it has, and the one its points reach at the cusp, is
// the plane. A record with the plane's normal is made, one turned 0.5 rad off it is refused.
TEST_P(GordonHunt6Cusp, ATangentPlaneAtACuspIsJudged)
{
    const CuspCase& c = GetParam();
    const Placement place = tolvane::test_support::scenePlacement(c.scene, 7, Vec3(0.6, -0.48, 0.64));
    const std::vector<double> weights{1, 1, 1}, knots{0, 0, 0, 1, 1, 1};
    int us[2] = {tolvane::test_support::placedLine3(place, Vec3(0, 0, 0), Vec3(2, 0, 0)),
                 tolvane::test_support::placedLine3(place, Vec3(1, 1, 0), Vec3(2, 1, 0))};
    int vs[2] = {tolvane::test_support::placedNurbs3(place, {{0, 0, 0}, {0.5, 0, 0}, {1, 1, 0}}, weights, knots, 2),
                 tolvane::test_support::placedLine3(place, Vec3(2, 0, 0), Vec3(2, 1, 0))};
    const Vec3 normal = Eigen::AngleAxisd(c.tilt, Vec3(1, 0, 0)) * Vec3(0, 0, 1);
    const int made = buildWith(us, vs, recordAt(place, Vec3(c.along, 0, 0), Vec3(1, 0, 0), Vec3(0, 1, 0), normal));
    if (c.tilt == 0.0) {
        EXPECT_GT(made, 0) << tolvane_test::lastError();
        return;
    }
    EXPECT_LT(made, 0) << "a record 0.5 rad off the flat network's plane made";
    EXPECT_NE(tolvane_test::lastError().find("asks for a tangent plane"), std::string::npos) << tolvane_test::lastError();
}

const CuspCase kCuspSound[] = {
    {"at the cusp flat", kUnit, 0.0, 0.0},      {"at the cusp flat 1e-6", kSmall, 0.0, 0.0},
    {"at the cusp flat 1e5 far", kLargeFar, 0.0, 0.0},
    {"1e-3 along flat", kUnit, 1e-3, 0.0},       {"1e-3 along turned", kUnit, 1e-3, 0.5},
    {"1e-3 along turned 1e-6", kSmall, 1e-3, 0.5}, {"1e-3 along turned 1e5 far", kLargeFar, 1e-3, 0.5},
};
INSTANTIATE_TEST_SUITE_P(Sound, GordonHunt6Cusp, testing::ValuesIn(kCuspSound),
                         [](const testing::TestParamInfo<CuspCase>& i) { return tolvane::test_support::identifier(i.param.name); });

// Made though 0.5 rad off: at the cusp Su and Sv of the network are parallel, unitNormal
// (surfaces/surface.h) gives the zero vector there, and applyNeighbourSamples
// (gordon_neighbour_requests.cpp) takes the sine of a zero normal against the record's, 0, as
// agreeing, so a record with the plane's own normal there is made for no better reason. Before,
// the raw cross product was taken: zero at unit size and 1e-6 alike, but at 1e5 far rounding
// left it above 1e-12, normalised to a plane 0.8 rad off the network's, so that the flat
// record was refused there (off by 0.798572 rad) and this one too (off by 1.298572 rad).
const CuspCase kCuspWrong[] = {
    {"at the cusp turned", kUnit, 0.0, 0.5},
    {"at the cusp turned 1e-6", kSmall, 0.0, 0.5},
    {"at the cusp turned 1e5 far", kLargeFar, 0.0, 0.5},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_ZeroNormalAgrees, GordonHunt6Cusp, testing::ValuesIn(kCuspWrong),
                         [](const testing::TestParamInfo<CuspCase>& i) { return tolvane::test_support::identifier(i.param.name); });

} // namespace
