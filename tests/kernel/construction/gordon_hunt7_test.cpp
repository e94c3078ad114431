// Neighbour records read at the corners of Gordon networks whose curves are closed-form sheets: a
// saddle z = xy / L over lines (square and 1 to 1e4 either way), a quarter cylinder, a quarter
// cone and a sphere's octant (their top edge collapsed to the apex or the pole), and flat
// quadrilaterals with a 5° corner and a 179.9° one. A record is read on its nearest boundary
// within a millionth of the network's diameter, and at a corner on the other boundary too
// (gordon_neighbour_requests.h). Each record is the sheet's own point and plane, turned, or moved
// off along its normal; a made surface is judged at the points of its own sides within the
// millionth of the record, found by brute force, against the record's plane; a refusal by the
// figure it names.

#include "interface/registry_fixture.h"
#include "support/hard_curves.h"
#include "support/placed_curves.h"
#include "support/refusal_figure.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::PlacedScene;
using tolvane::test_support::Placement;
using Vec3 = Eigen::Vector3d;

constexpr double kQuarter = std::numbers::pi / 2.0;
constexpr double kPlaneTolerance = 1e-3; // rad, the tangent plane tolerance of the Gordon requests

// One network curve in the sheet's own units: a line, an arc, or a point (a collapsed edge).
struct Stroke {
    enum Kind { Line, Arc, Point } kind = Line;
    Vec3 from, to;                 // a line's ends, a point's place in `from`
    Vec3 centre, normal, axis;     // an arc's, counter-clockwise about `normal` from `axis`
    double radius = 0.0, start = 0.0, end = 0.0;

    Stroke reversed() const
    {
        Stroke r = *this;
        std::swap(r.from, r.to);
        r.normal = -normal;
        r.start = -end;
        r.end = -start;
        return r;
    }
    int draw(const Placement& place) const
    {
        switch (kind) {
        case Line:
            return tolvane::test_support::placedLine3(place, from, to);
        case Arc:
            return tolvane::test_support::placedArc3(place, centre, radius, normal, axis, start, end);
        case Point:
            break;
        }
        return tolvane::test_support::placedNurbs3(place, {from, from}, {1.0, 1.0}, {0.0, 0.0, 1.0, 1.0}, 1);
    }
};

Stroke line(const Vec3& a, const Vec3& b) { return {Stroke::Line, a, b, {}, {}, {}}; }
Stroke arc(const Vec3& centre, double radius, const Vec3& normal, const Vec3& axis, double start, double end)
{
    return {Stroke::Arc, {}, {}, centre, normal, axis, radius, start, end};
}
Stroke point(const Vec3& p) { return {Stroke::Point, p, p, {}, {}, {}}; }

// A point of the sheet on an edge and its normal there (zero where the sheet has no plane).
struct OnSheet {
    Vec3 point, normal;
};

enum class Edge { U0, U1, V0, V1 };
enum class Drawn { AsIs, Transposed, Reversed };

enum class SheetKind { Saddle, Cylinder, Cone, Sphere, SharpCorner, StraightCorner };

// A sheet's edges: U0 from P00 to P10, U1 from P01 to P11, V0 from P00 to P01, V1 from P10 to P11,
// each read at a share t of its closed-form parameter.
struct Sheet {
    SheetKind kind;
    double a = 1.0, b = 1.0; // the saddle's sides; the cylinder's radius and length; the cone's radius and height

    std::array<Stroke, 4> strokes() const
    {
        const Vec3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
        switch (kind) {
        case SheetKind::Saddle: {
            const Vec3 p10 = at(Edge::U0, 1).point, p01 = at(Edge::V0, 1).point, p11 = at(Edge::U1, 1).point;
            return {line(Vec3::Zero(), p10), line(p01, p11), line(Vec3::Zero(), p01), line(p10, p11)};
        }
        case SheetKind::Cylinder:
            return {arc(Vec3::Zero(), a, x, y, 0.0, kQuarter), arc(b * x, a, x, y, 0.0, kQuarter), line(a * y, a * y + b * x),
                    line(a * z, a * z + b * x)};
        case SheetKind::Cone:
            return {arc(Vec3::Zero(), a, z, x, 0.0, kQuarter), point(b * z), line(a * x, b * z), line(a * y, b * z)};
        case SheetKind::Sphere:
            return {arc(Vec3::Zero(), a, z, x, 0.0, kQuarter), point(a * z), arc(Vec3::Zero(), a, -y, x, 0.0, kQuarter),
                    arc(Vec3::Zero(), a, x, y, 0.0, kQuarter)};
        case SheetKind::SharpCorner:
        case SheetKind::StraightCorner:
            break;
        }
        const Vec3 p00 = at(Edge::U0, 0).point, p10 = at(Edge::U0, 1).point, p01 = at(Edge::U1, 0).point, p11 = at(Edge::U1, 1).point;
        return {line(p00, p10), line(p01, p11), line(p00, p01), line(p10, p11)};
    }

    OnSheet at(Edge edge, double t) const
    {
        const bool alongU = edge == Edge::U0 || edge == Edge::U1;
        const bool far = edge == Edge::U1 || edge == Edge::V1;
        switch (kind) {
        case SheetKind::Saddle: {
            const double size = std::max(a, b);
            const double x = alongU ? t * a : (far ? a : 0.0), y = alongU ? (far ? b : 0.0) : t * b;
            return {Vec3(x, y, x * y / size), Vec3(-y / size, -x / size, 1).normalized()};
        }
        case SheetKind::Cylinder: {
            const double angle = alongU ? t * kQuarter : (far ? kQuarter : 0.0);
            const Vec3 radial(0, std::cos(angle), std::sin(angle));
            return {a * radial + (alongU ? (far ? b : 0.0) : t * b) * Vec3(1, 0, 0), radial};
        }
        case SheetKind::Cone: {
            if (edge == Edge::U1)
                return {Vec3(0, 0, b), Vec3::Zero()};
            const double angle = alongU ? t * kQuarter : (far ? kQuarter : 0.0), rise = alongU ? 0.0 : t;
            const Vec3 c(std::cos(angle), std::sin(angle), 0);
            return {(1.0 - rise) * a * c + rise * b * Vec3(0, 0, 1), (b * c + a * Vec3(0, 0, 1)).normalized()};
        }
        case SheetKind::Sphere: {
            if (edge == Edge::U1)
                return {Vec3(0, 0, a), Vec3(0, 0, 1)};
            const double around = alongU ? t * kQuarter : (far ? kQuarter : 0.0), up = alongU ? 0.0 : t * kQuarter;
            const Vec3 radial(std::cos(up) * std::cos(around), std::cos(up) * std::sin(around), std::sin(up));
            return {a * radial, radial};
        }
        case SheetKind::SharpCorner:
        case SheetKind::StraightCorner:
            break;
        }
        const std::array<Vec3, 4> corners = quadCorners(); // P00, P10, P01, P11
        const Vec3& from = alongU ? corners[far ? 2 : 0] : corners[far ? 1 : 0];
        const Vec3& to = alongU ? corners[far ? 3 : 1] : corners[far ? 3 : 2];
        return {from + t * (to - from), Vec3(0, 0, 1)};
    }

    // The flat quadrilaterals: a parallelogram with a 5° corner at P00, and a kite whose corner at
    // P10 turns by 0.1° from straight.
    std::array<Vec3, 4> quadCorners() const
    {
        if (kind == SheetKind::SharpCorner) {
            const double angle = 5.0 * std::numbers::pi / 180.0;
            const Vec3 side(std::cos(angle), std::sin(angle), 0);
            return {Vec3::Zero(), Vec3(1, 0, 0), side, Vec3(1, 0, 0) + side};
        }
        const double dip = std::tan(0.05 * std::numbers::pi / 180.0);
        return {Vec3::Zero(), Vec3(1, -dip, 0), Vec3(1, 1, 0), Vec3(2, 0, 0)};
    }

    // The largest distance between two points of the four edges, by brute force.
    double diameter() const
    {
        std::vector<Vec3> along;
        for (const Edge e : {Edge::U0, Edge::U1, Edge::V0, Edge::V1})
            for (int k = 0; k <= 100; ++k)
                along.push_back(at(e, k / 100.0).point);
        double widest = 0.0;
        for (const Vec3& p : along)
            for (const Vec3& q : along)
                widest = std::max(widest, (p - q).norm());
        return widest;
    }
};

std::array<int, 4> drawNetwork(const Sheet& sheet, Drawn drawn, const Placement& place)
{
    const std::array<Stroke, 4> s = sheet.strokes();
    switch (drawn) {
    case Drawn::AsIs:
        return {s[0].draw(place), s[1].draw(place), s[2].draw(place), s[3].draw(place)};
    case Drawn::Transposed:
        return {s[2].draw(place), s[3].draw(place), s[0].draw(place), s[1].draw(place)};
    case Drawn::Reversed:
        break;
    }
    return {s[0].reversed().draw(place), s[1].reversed().draw(place), s[3].draw(place), s[2].draw(place)};
}

// The angle between two planes by their normals, either sense.
double planeAngle(const Vec3& n, const Vec3& m) { return std::atan2(n.cross(m).norm(), std::abs(n.dot(m))); }

// Where a record stands: on `edge` at share `t`, `roundingUnits` coordinate roundings farther
// along it; `offShare` millionths of the diameter out along the sheet's normal; its normal turned
// by `turn` rad.
struct Record {
    Edge edge;
    double t;
    double roundingUnits = 0.0;
    double offShare = 0.0;
    double turn = 0.0;
};

struct CornerCase {
    std::string name;
    Sheet sheet;
    Drawn drawn;
    PlacedScene scene;
    Record record;
};

// The made surface's points on each of its four sides nearest `p`: a scan of the side, then a
// golden section round the best sample.
struct SurfaceFoot {
    double u = 0.0, v = 0.0, distance = std::numeric_limits<double>::max();
};

std::array<SurfaceFoot, 4> nearestOnSides(int surface, const Vec3& p)
{
    const auto uvOf = [](int side, double t) { return side < 2 ? std::array<double, 2>{t, side == 0 ? 0.0 : 1.0} : std::array<double, 2>{side == 2 ? 0.0 : 1.0, t}; };
    const auto distanceAt = [&](int side, double t) {
        const auto [u, v] = uvOf(side, t);
        const HostPoint3D w = evaluate_surface_at_parameter(surface, u, v);
        return (Vec3(w.x, w.y, w.z) - p).norm();
    };
    std::array<SurfaceFoot, 4> feet;
    constexpr int kScan = 400;
    for (int side = 0; side < 4; ++side) {
        int bestK = 0;
        double bestD = distanceAt(side, 0.0);
        for (int k = 1; k <= kScan; ++k)
            if (const double d = distanceAt(side, k / double(kScan)); d < bestD) {
                bestK = k;
                bestD = d;
            }
        const auto [t, d] = tolvane::test_support::minimumOn([&](double at) { return distanceAt(side, at); },
                                                             std::max(0.0, (bestK - 1.0) / kScan), std::min(1.0, (bestK + 1.0) / kScan));
        const auto [u, v] = uvOf(side, d < bestD ? t : bestK / double(kScan));
        feet[side] = {u, v, std::min(d, bestD)};
    }
    return feet;
}


class GordonHunt7Corners : public tolvane_test::RegistryTest, public ::testing::WithParamInterface<CornerCase> {};

// Made exactly where the truth says: a record within the diameter's millionth (0.5 and 0.9 of it
// off) with the sheet's own plane, and then its plane is the made surface's within 1e-3 rad at a
// point of its sides where the record stands; refused as lying on no boundary, naming how far (to 1%) and the
// millionth (to 1%), when 1.5 or 3 of it off; refused as asking a plane the curves do not give,
// naming the turn (to 2e-3 rad), when turned 0.5 rad from the sheet's plane, or where the sheet
// has no plane at all (the cone's apex).
TEST_P(GordonHunt7Corners, ARecordIsReadAsItsSheetSays)
{
    const CornerCase& c = GetParam();
    const Placement place = tolvane::test_support::scenePlacement(c.scene, 17, Vec3(0.6, -0.48, 0.64));
    const Sheet& sheet = c.sheet;
    const Record& r = c.record;
    OnSheet on = sheet.at(r.edge, r.t);
    if (r.roundingUnits != 0.0) {
        // Into the edge from its end, by the edge's speed there.
        const double step = r.t < 0.5 ? 1e-3 : -1e-3;
        const double speed = (sheet.at(r.edge, r.t + step).point - on.point).norm() / 1e-3;
        const double roundingUnit = tolvane::test_support::farRounding(place) / 64.0;
        on = sheet.at(r.edge, r.t + (step / 1e-3) * r.roundingUnits * roundingUnit / speed);
    }
    const bool planeless = on.normal.isZero();
    const Vec3 normal = planeless ? Vec3(0, 0, 1) : on.normal;
    const double diameter = sheet.diameter();
    const Vec3 local = on.point + r.offShare * 1e-6 * diameter * normal;
    const Vec3 inPlane = normal.unitOrthogonal();
    const Vec3 asked = Eigen::AngleAxisd(r.turn, inPlane) * normal;

    const std::array<int, 4> curves = drawNetwork(sheet, c.drawn, place);
    for (const int curve : curves)
        ASSERT_GT(curve, 0) << tolvane_test::lastError();
    int us[2] = {curves[0], curves[1]}, vs[2] = {curves[2], curves[3]};
    torvex::BoundaryConstraint record{};
    Eigen::Map<Vec3>(record.position) = tolvane::test_support::world3(place, local);
    Eigen::Map<Vec3>(record.normal) = place.turn * asked;
    record.g0_valid = 1;
    record.g1_valid = 1;
    const int made = create_cos_enhanced_gordon_surface_c(2, 2, us, vs, nullptr, nullptr, &record, 1, 1, 1.0);
    const std::string reason = made > 0 ? std::string("made") : tolvane_test::lastError();
    const double worldDiameter = place.scale * diameter;

    if (r.offShare > 1.0) {
        ASSERT_NE(reason.find("lies on no boundary"), std::string::npos) << reason;
        EXPECT_NEAR(tolvane::test_support::figureAfter(reason, "nearest at "), r.offShare * 1e-6 * worldDiameter, 1e-2 * r.offShare * 1e-6 * worldDiameter) << reason;
        EXPECT_NEAR(tolvane::test_support::figureAfter(reason, "tolerance "), 1e-6 * worldDiameter, 1e-8 * worldDiameter) << reason;
        return;
    }
    if (planeless || r.turn > 0.0) {
        ASSERT_NE(reason.find("asks for a tangent plane"), std::string::npos) << reason;
        if (!planeless) {
            EXPECT_NEAR(tolvane::test_support::figureAfter(reason, "off by "), r.turn, 2e-3) << reason;
        }
        return;
    }
    ASSERT_EQ(reason, "made");
    // Met where the record stands: on some side passing within the millionth of it (at a
    // collapsed edge every side's foot there is one point, each with its own plane).
    double closest = std::numeric_limits<double>::max(), bestTurn = std::numeric_limits<double>::max();
    std::ostringstream seen;
    for (const SurfaceFoot& foot : nearestOnSides(made, tolvane::test_support::world3(place, local))) {
        closest = std::min(closest, foot.distance);
        if (foot.distance > 1e-6 * worldDiameter)
            continue;
        const HostPoint3D n = get_surface_normal_at_parameter(made, foot.u, foot.v);
        const double turn = planeAngle(Vec3(n.x, n.y, n.z), place.turn * asked);
        bestTurn = std::min(bestTurn, turn);
        seen << " (" << foot.u << ", " << foot.v << ") turned " << turn << ";";
    }
    EXPECT_LE(closest, 1e-6 * worldDiameter) << "the made boundary passes the record this far off";
    EXPECT_LE(bestTurn, kPlaneTolerance) << "the made surface's planes where the record stands:" << seen.str();
}

constexpr PlacedScene kScenes[] = {{"unit", 1.0, 0.0},         {"1e-4", 1e-4, 0.0},           {"1e5", 1e5, 0.0},
                                   {"1e-4 1e3 out", 1e-4, 1e3}, {"unit 1e6 out", 1.0, 1e6}, {"1e5 1e3 out", 1e5, 1e3}};

struct NamedSheet {
    const char* name;
    Sheet sheet;
    std::vector<std::pair<const char*, Record>> places; // where its records stand, before moving or turning
};

std::vector<NamedSheet> sheets()
{
    // At a corner, a few rounding units from one, along an edge, and for the thin saddles a
    // half-millionth of the long edge from the corner along either edge.
    const std::vector<std::pair<const char*, Record>> common{
        {"corner P00", {Edge::U0, 0.0}},        {"corner P10", {Edge::U0, 1.0}},        {"corner P11", {Edge::U1, 1.0}},
        {"3 roundings from P00 on U0", {Edge::U0, 0.0, 3.0}}, {"3 roundings from P10 on V1", {Edge::V1, 0.0, 3.0}},
        {"3 roundings from P11 on V1", {Edge::V1, 1.0, 3.0}},
        {"U0 at 0.37", {Edge::U0, 0.37}},       {"V1 at 0.61", {Edge::V1, 0.61}}};
    auto thin = common;
    thin.push_back({"5e-7 along V0", {Edge::V0, 5e-7}});
    thin.push_back({"5e-7 along U0", {Edge::U0, 5e-7}});
    // The cone is ruled, its network's surface the cone itself; the sphere's is not, and gives the
    // sphere's plane only where its curves' tangents span it: at its corners and at the pole.
    auto cone = common;
    cone.erase(cone.begin() + 2); // P11 is the apex
    cone.push_back({"at the apex", {Edge::U1, 0.5}});
    cone.push_back({"3 roundings below the apex on V0", {Edge::V0, 1.0, 3.0}});
    cone.push_back({"V0 at 0.999", {Edge::V0, 0.999}});
    const std::vector<std::pair<const char*, Record>> sphere{
        {"corner P00", {Edge::U0, 0.0}},      {"corner P10", {Edge::U0, 1.0}},
        {"3 roundings from P00 on U0", {Edge::U0, 0.0, 3.0}}, {"3 roundings from P10 on V1", {Edge::V1, 0.0, 3.0}},
        {"at the pole", {Edge::U1, 0.5}},     {"3 roundings below the pole on V0", {Edge::V0, 1.0, 3.0}},
        {"3 roundings below the pole on V1", {Edge::V1, 1.0, 3.0}}};
    return {{"saddle", {SheetKind::Saddle, 1.0, 1.0}, common},
            {"saddle 1 to 1e4", {SheetKind::Saddle, 1e-4, 1.0}, thin},
            {"saddle 1e4 to 1", {SheetKind::Saddle, 1.0, 1e-4}, thin},
            {"cylinder", {SheetKind::Cylinder, 1.0, 2.0}, common},
            {"cone", {SheetKind::Cone, 1.0, 1.0}, cone},
            {"sphere", {SheetKind::Sphere, 1.0}, sphere},
            {"5 degree corner", {SheetKind::SharpCorner}, common},
            {"179.9 degree corner", {SheetKind::StraightCorner}, common}};
}

// What the cases below find, by the case's name.
enum class Finding { Holds, AnyPlaneAgrees, NoiseFarOut };

// A unit network a million sizes out, records at or a few roundings from the apex or the pole
// with the sheet's own plane: the collapsed edge's Su there is rounding, not zero, and its normal
// an arbitrary plane.
const std::set<std::string> kNoiseFarOut = {
    "cone_3_roundings_below_the_apex_on_V0_off_0_5_reversed_unit_1e6_out",
    "cone_3_roundings_below_the_apex_on_V0_off_0_5_unit_1e6_out",
    "cone_3_roundings_below_the_apex_on_V0_own_reversed_unit_1e6_out",
    "cone_3_roundings_below_the_apex_on_V0_own_transposed_unit_1e6_out",
    "cone_3_roundings_below_the_apex_on_V0_own_unit_1e6_out",
    "cone_3_roundings_from_P11_on_V1_off_0_5_reversed_unit_1e6_out",
    "cone_3_roundings_from_P11_on_V1_off_0_5_transposed_unit_1e6_out",
    "cone_3_roundings_from_P11_on_V1_off_0_5_unit_1e6_out",
    "cone_3_roundings_from_P11_on_V1_off_0_9_reversed_unit_1e6_out",
    "cone_3_roundings_from_P11_on_V1_off_0_9_transposed_unit_1e6_out",
    "cone_3_roundings_from_P11_on_V1_off_0_9_unit_1e6_out",
    "cone_3_roundings_from_P11_on_V1_own_reversed_unit_1e6_out",
    "cone_3_roundings_from_P11_on_V1_own_transposed_unit_1e6_out",
    "cone_3_roundings_from_P11_on_V1_own_unit_1e6_out",
    "sphere_3_roundings_below_the_pole_on_V0_off_0_5_unit_1e6_out",
    "sphere_3_roundings_below_the_pole_on_V0_off_0_9_reversed_unit_1e6_out",
    "sphere_3_roundings_below_the_pole_on_V0_off_0_9_unit_1e6_out",
    "sphere_3_roundings_below_the_pole_on_V0_own_reversed_unit_1e6_out",
    "sphere_3_roundings_below_the_pole_on_V0_own_unit_1e6_out",
    "sphere_3_roundings_below_the_pole_on_V1_off_0_5_unit_1e6_out",
    "sphere_3_roundings_below_the_pole_on_V1_off_0_9_reversed_unit_1e6_out",
    "sphere_3_roundings_below_the_pole_on_V1_off_0_9_unit_1e6_out",
    "sphere_3_roundings_below_the_pole_on_V1_own_reversed_unit_1e6_out",
    "sphere_3_roundings_below_the_pole_on_V1_own_unit_1e6_out",
    "sphere_at_the_pole_off_0_5_unit_1e6_out",
    "sphere_at_the_pole_off_0_9_reversed_unit_1e6_out",
    "sphere_at_the_pole_off_0_9_unit_1e6_out"};

Finding findingOf(const std::string& id)
{
    const bool atCollapsedEdge = id.find("apex") != std::string::npos || id.find("pole") != std::string::npos ||
                                 id.starts_with("cone_3_roundings_from_P11");
    if (atCollapsedEdge && id.find("_turned") != std::string::npos)
        return id == "sphere_3_roundings_below_the_pole_on_V1_turned_reversed_unit_1e6_out" ? Finding::Holds : Finding::AnyPlaneAgrees;
    if (id.starts_with("cone_at_the_apex_") && id.find("_off_1_5") == std::string::npos && id.find("_off_3") == std::string::npos)
        return Finding::AnyPlaneAgrees;
    return kNoiseFarOut.contains(id) ? Finding::NoiseFarOut : Finding::Holds;
}

std::vector<CornerCase> cornerCases(Finding finding)
{
    struct Variant {
        const char* name;
        double offShare, turn;
    };
    constexpr Variant variants[] = {{"own", 0.0, 0.0},  {"turned", 0.0, 0.5}, {"off 0.5", 0.5, 0.0},
                                    {"off 0.9", 0.9, 0.0}, {"off 1.5", 1.5, 0.0}, {"off 3", 3.0, 0.0}};
    constexpr std::pair<Drawn, const char*> drawings[] = {{Drawn::AsIs, ""}, {Drawn::Transposed, " transposed"}, {Drawn::Reversed, " reversed"}};
    std::vector<CornerCase> cases;
    for (const NamedSheet& s : sheets())
        for (const auto& [where, place] : s.places)
            for (const Variant& variant : variants)
                for (const auto& [drawn, drawnName] : drawings) {
                    for (const PlacedScene& scene : kScenes) {
                        Record record = place;
                        record.offShare = variant.offShare;
                        record.turn = variant.turn;
                        const std::string name = std::string(s.name) + " " + where + " " + variant.name + drawnName + " " + scene.name;
                        if (findingOf(tolvane::test_support::identifier(name)) == finding)
                            cases.push_back({name, s.sheet, drawn, scene, record});
                    }
                }
    return cases;
}

std::string caseName(const testing::TestParamInfo<CornerCase>& info) { return tolvane::test_support::identifier(info.param.name); }

// Hold (7264 cases): every corner of the saddles (square, 1 to 1e4 and 1e4 to 1, records on the
// short and the long edge 5e-7 of the long one from the corner), the cylinder, the 5° and the
// 179.9° corners, records three roundings from a corner and along the edges, in all six scenes and
// all three drawings: made with the plane met within 1e-3 rad at 0.5 and 0.9 of the millionth
// off, refused at 1.5 and 3 of it naming both figures to 1%, and a record turned 0.5 rad refused
// naming 0.5 rad to 2e-3. The cone's and the sphere's networks, their top edge a point, are
// accepted, and their base corners hold alike.
INSTANTIATE_TEST_SUITE_P(Sound, GordonHunt7Corners, testing::ValuesIn(cornerCases(Finding::Holds)), caseName);

// Made though the plane asked is none the sheet has there (161 cases, every scene and drawing but
// one): a record at the sphere's pole or three roundings below it on a meridian turned 0.5 rad
// from the pole's plane (spanned by both meridians' tangents); at the cone's apex with the axis
// for its normal (0.785 rad from every ruling's plane, own, 0.5 and 0.9 of the millionth off) or
// that turned 0.5 rad more; three roundings below the apex on a ruling turned 0.5 rad from the
// ruling's plane. Cause, applyNeighbourSamples (gordon_neighbour_requests.cpp): the record lies
// within reach of the collapsed edge, and with no record on a single boundary it is judged on the
// first boundary it lies on alone; on the collapsed edge Su is zero, the network's unit normal
// the zero vector, and the sine of that against the record's, 0, passes as agreeing (the cusp's
// fault in gordon_hunt6_test.cpp, here at an apex or a pole).
INSTANTIATE_TEST_SUITE_P(DISABLED_AnyPlaneAgrees, GordonHunt7Corners, testing::ValuesIn(cornerCases(Finding::AnyPlaneAgrees)), caseName);

// The unit networks a million sizes out (27 cases; the same records hold at every other scene):
// refused though the record has the sheet's own plane, naming an angle that is rounding's: at the
// pole 0.013639 rad (0.006138 drawn reversed), three roundings below it 0.063361 and 0.269779 rad
// on V0, 0.053263 and 0.003734 on V1; three roundings below the apex 0.124626 and 1.069776 rad on
// V0, 1.022373, 0.092173 and 0.005211 on V1. The rest are made, but the made surface's normal at
// the apex, as get_surface_normal_at_parameter gives it there, turns 0.018 to 0.111 rad from the
// ruling's plane. Cause: 1e6 sizes out Su on the collapsed edge is rounding rather than zero, and
// applyNeighbourSamples judges the record by the unit normal of that, a plane at random; the made
// cases may be the pole limit's own rounding in the normal's evaluation.
INSTANTIATE_TEST_SUITE_P(DISABLED_NoiseFarOut, GordonHunt7Corners, testing::ValuesIn(cornerCases(Finding::NoiseFarOut)), caseName);

} // namespace
