// A fill's centre taken from its sides: planar loops whose area centre has a closed form (a
// rectangle, a triangle, regular polygons, a disc of four arcs, a side of many straight pieces, a
// side that comes to rest inside, a sliver 1:1000), drawn at unit size and 1e-4 across far out,
// and loops whose area centre lies outside them (L, U and C shapes), where the centre must still be
// inside the loop on its plane. Every centre is read back in the loop's own coordinates and judged
// against the polygon's own area centre by the shoelace moments.

#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "support/fill_measures.h"
#include "support/curved_sheets.h"
#include "support/placed_curves.h"

#include <gtest/gtest.h>

#include <Eigen/Core>

#include <cmath>
#include <numbers>
#include <ostream>
#include <vector>

namespace {

using tolvane::test_support::Placement;
using Vec2 = Eigen::Vector2d;
using Vec3 = Eigen::Vector3d;

constexpr double kPi = std::numbers::pi;

// How the loop's first side is drawn: one line, many collinear straight pieces, or a quadratic
// that stops dead at its middle (a control point given twice).
enum class FirstSide { line, polyline, resting, arcs };

struct CentreCase {
    const char* name;
    std::vector<Vec2> corners; // counter-clockwise; for `arcs` the unit disc is drawn instead
    FirstSide first;
    double scale;
    double out; // how far out the loop stands, in the world
    bool centreInside; // the area centre lies inside the loop
};

void PrintTo(const CentreCase& c, std::ostream* out) { *out << c.name; }

// The polygon's area centre by its shoelace moments.
Vec2 areaCentre(const std::vector<Vec2>& p)
{
    double area = 0.0;
    Vec2 moment = Vec2::Zero();
    for (std::size_t k = 0; k < p.size(); ++k) {
        const Vec2& a = p[k];
        const Vec2& b = p[(k + 1) % p.size()];
        const double cross = a.x() * b.y() - b.x() * a.y();
        area += cross / 2.0;
        moment += cross * (a + b) / 6.0;
    }
    return moment / area;
}

std::vector<Vec2> regular(int n)
{
    return tolvane::test_support::parameterPolygon(Vec2(0.3, -0.2), Vec2(1.0, 1.0), n);
}

int firstSide(const Placement& place, const Vec2& a, const Vec2& b, FirstSide how)
{
    using namespace tolvane::test_support;
    if (how == FirstSide::polyline) {
        std::vector<Vec3> control;
        std::vector<double> knots{0.0};
        constexpr int kPieces = 40;
        for (int k = 0; k <= kPieces; ++k) {
            const Vec2 p = a + (b - a) * k / kPieces;
            control.emplace_back(p.x(), p.y(), 0.0);
            knots.push_back(static_cast<double>(k) / kPieces);
        }
        knots.push_back(1.0);
        return placedNurbs3(place, control, std::vector<double>(control.size(), 1.0), knots, 1);
    }
    if (how == FirstSide::resting) {
        const Vec2 m = a + 0.3 * (b - a);
        const std::vector<Vec3> control{{a.x(), a.y(), 0}, {m.x(), m.y(), 0}, {m.x(), m.y(), 0}, {b.x(), b.y(), 0}};
        return placedNurbs3(place, control, {1, 1, 1, 1}, {0, 0, 0, 0.5, 1, 1, 1}, 2);
    }
    return placedLine(place, a, b);
}

struct DrawnCentreLoop {
    Placement place;
    std::vector<int> curves;
    std::vector<Vec2> outline; // the region's polygon in the loop's coordinates
    Vec2 truth;
};

DrawnCentreLoop drawn(const CentreCase& c)
{
    DrawnCentreLoop d{tolvane::test_support::turnedPlacement(48, Vec3(1.0, -0.6, 0.8).normalized() * c.out, c.scale), {}, {}, {}};
    if (c.first == FirstSide::arcs) {
        for (int k = 0; k < 4; ++k)
            d.curves.push_back(tolvane::test_support::placedArc(d.place, Vec2::Zero(), 1.0, k * kPi / 2, (k + 1) * kPi / 2));
        for (int k = 0; k < 4000; ++k)
            d.outline.emplace_back(std::cos(2 * kPi * k / 4000), std::sin(2 * kPi * k / 4000));
        d.truth = Vec2::Zero();
        return d;
    }
    const std::size_t n = c.corners.size();
    for (std::size_t k = 0; k < n; ++k) {
        const Vec2& a = c.corners[k];
        const Vec2& b = c.corners[(k + 1) % n];
        d.curves.push_back(k == 0 ? firstSide(d.place, a, b, c.first) : tolvane::test_support::placedLine(d.place, a, b));
    }
    d.outline = c.corners;
    d.truth = areaCentre(c.corners);
    return d;
}

class FillHunt48Centres : public tolvane_test::RegistryTest, public testing::WithParamInterface<CentreCase> {};

// The loop is closed, and its centre is on its plane at its area centre where that lies inside
// (within the rounding of its place), else somewhere inside it on its plane.
TEST_P(FillHunt48Centres, CentreIsTheAreaCentreOrInside)
{
    const CentreCase& c = GetParam();
    DrawnCentreLoop d = drawn(c);
    for (const int curve : d.curves)
        ASSERT_GT(curve, 0) << tolvane_test::lastError();
    const double rounding = std::max(1e-9, tolvane::test_support::farRounding(d.place));
    int valid = 0;
    double gap = -1.0;
    ASSERT_EQ(validate_nsided_boundary_loop(d.curves.data(), static_cast<int>(d.curves.size()), 1e-6 * c.scale, &valid,
                                            &gap),
              0)
        << tolvane_test::lastError();
    EXPECT_EQ(valid, 1) << "a closed loop called open, gap " << gap;
    EXPECT_LE(gap, 1e-6 * c.scale);
    Vec3 centre = Vec3::Zero();
    ASSERT_EQ(calculate_nsided_centroid(d.curves.data(), static_cast<int>(d.curves.size()), centre.data()), 0)
        << tolvane_test::lastError();
    const Vec3 local = tolvane::test_support::local3(d.place, centre);
    EXPECT_LE(std::abs(local.z()), rounding) << "the centre leaves the loop's plane";
    const Vec2 flat = local.head<2>();
    if (c.centreInside)
        EXPECT_LE((flat - d.truth).norm(), 1e-7 + rounding)
            << "centre " << flat.transpose() << " against the area centre " << d.truth.transpose();
    else
        EXPECT_EQ(tolvane::test_support::outsidePolygon(d.outline, flat), 0.0) << "centre " << flat.transpose() << " outside the loop";
}

// Fans and corner quads about the kernel's centre: a convex loop is filled flat, within its
// outline, its area covered once; a loop with reflex corners is filled so or refused (the U and
// the C are seen whole from no point inside, so no fan from one centre can tile them).
TEST_P(FillHunt48Centres, FillsAboutTheCentreCoverTheLoopOnce)
{
    const CentreCase& c = GetParam();
    for (const bool quads : {false, true}) {
        DrawnCentreLoop d = drawn(c);
        const auto outcome = tolvane::test_support::filled(d.curves, d.place, tolvane::test_support::outsideOf(d.outline),
                                                           quads, 24);
        if (outcome.code != 0) {
            EXPECT_FALSE(c.centreInside) << (quads ? "quads" : "fans") << " refused: " << outcome.reason;
            continue;
        }
        SCOPED_TRACE(quads ? "quads" : "fans");
        tolvane::test_support::expectFlatRegionFilledOnce(outcome.measure, std::abs(tolvane::test_support::shoelace(d.outline)),
                                                          d.place);
    }
}

// A loop symmetric about the axis of the cap z = sqrt(4 - x^2 - y^2), drawn on the cap: its centre
// lies on that axis, inside the cap's sphere and above the loop's lowest point.
struct CapCase {
    const char* name;
    int sides;
    tolvane::test_support::SideKind kind;
};

void PrintTo(const CapCase& c, std::ostream* out) { *out << c.name; }

class FillHunt48Cap : public tolvane_test::RegistryTest, public testing::WithParamInterface<CapCase> {};

TEST_P(FillHunt48Cap, CentreOfASymmetricLoopIsOnTheAxis)
{
    const CapCase& c = GetParam();
    const auto cap = tolvane::test_support::heightSheet([](double x, double y) { return std::sqrt(4.0 - x * x - y * y); },
                                                        [](double x, double y) {
                                                            const double z = std::sqrt(4.0 - x * x - y * y);
                                                            return Vec2(-x / z, -y / z);
                                                        },
                                                        0.5);
    const auto corners = tolvane::test_support::parameterPolygon(Vec2::Zero(), Vec2(1.0, 1.0), c.sides);
    std::vector<int> curves;
    for (std::size_t k = 0; k < corners.size(); ++k)
        curves.push_back(tolvane::test_support::sheetSide(cap, corners[k], corners[(k + 1) % corners.size()], c.kind));
    Vec3 centre = Vec3::Zero();
    ASSERT_EQ(calculate_nsided_centroid(curves.data(), static_cast<int>(curves.size()), centre.data()), 0)
        << tolvane_test::lastError();
    EXPECT_LE(centre.head<2>().norm(), 1e-9) << "centre " << centre.transpose() << " off the axis";
    EXPECT_GT(centre.z(), cap.at(corners[0]).z()) << "centre below the loop";
    EXPECT_LT(centre.z(), 2.0) << "centre outside the sphere";
}

INSTANTIATE_TEST_SUITE_P(OnACap, FillHunt48Cap,
                         testing::Values(CapCase{"square", 4, tolvane::test_support::SideKind::cubic},
                                         CapCase{"hexagon", 6, tolvane::test_support::SideKind::cubic},
                                         CapCase{"pentagon_polyline_sides", 5, tolvane::test_support::SideKind::polyline}),
                         [](const testing::TestParamInfo<CapCase>& info) { return std::string(info.param.name); });

const std::vector<Vec2> kRectangle{{0, 0}, {2, 0}, {2, 0.7}, {0, 0.7}};
const std::vector<Vec2> kTriangle{{0, 0}, {1.4, 0.1}, {0.3, 1.1}};
const std::vector<Vec2> kSliver{{0, 0}, {1, 0}, {1, 1e-3}, {0, 1e-3}};
const std::vector<Vec2> kEll{{0, 0}, {1, 0}, {1, 0.1}, {0.1, 0.1}, {0.1, 1}, {0, 1}};
const std::vector<Vec2> kYou{{0, 0}, {1, 0}, {1, 1}, {0.9, 1}, {0.9, 0.1}, {0.1, 0.1}, {0.1, 1}, {0, 1}};
const std::vector<Vec2> kSea{{0, 0}, {1, 0}, {1, 0.1}, {0.1, 0.1}, {0.1, 0.9}, {1, 0.9}, {1, 1}, {0, 1}};

INSTANTIATE_TEST_SUITE_P(
    ClosedForms, FillHunt48Centres,
    testing::Values(CentreCase{"rectangle", kRectangle, FirstSide::line, 1.0, 0.0, true},
                    CentreCase{"triangle", kTriangle, FirstSide::line, 1.0, 0.0, true},
                    CentreCase{"pentagon", regular(5), FirstSide::line, 1.0, 0.0, true},
                    CentreCase{"heptagon_small_1e5_out", regular(7), FirstSide::line, 1e-4, 1e5, true},
                    CentreCase{"rectangle_small_1e8_out", kRectangle, FirstSide::line, 1e-4, 1e8, true},
                    CentreCase{"disc_of_four_arcs", {}, FirstSide::arcs, 1.0, 0.0, true},
                    CentreCase{"disc_small_1e5_out", {}, FirstSide::arcs, 1e-4, 1e5, true},
                    CentreCase{"triangle_polyline_side", kTriangle, FirstSide::polyline, 1.0, 0.0, true},
                    CentreCase{"rectangle_resting_side", kRectangle, FirstSide::resting, 1.0, 0.0, true},
                    CentreCase{"triangle_resting_side_1e5_out", kTriangle, FirstSide::resting, 1e-4, 1e5, true},
                    CentreCase{"sliver_1_to_1000", kSliver, FirstSide::line, 1.0, 0.0, true},
                    CentreCase{"ell", kEll, FirstSide::line, 1.0, 0.0, false},
                    CentreCase{"you", kYou, FirstSide::line, 1.0, 0.0, false},
                    CentreCase{"sea", kSea, FirstSide::line, 1.0, 0.0, false},
                    CentreCase{"sea_small_1e5_out", kSea, FirstSide::polyline, 1e-4, 1e5, false}),
    [](const testing::TestParamInfo<CentreCase>& info) { return std::string(info.param.name); });

} // namespace
