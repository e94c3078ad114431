#include "blend/canal_surface.h"
#include "blend/radius_profile.h"
#include "curves/circle_curve.h"
#include "curves/curve_fitting.h"
#include "curves/line_curve.h"
#include "interface/bad_input_support.h"
#include "surfaces/cylinder_surface.h"
#include "surfaces/plane_surface.h"

#include "support/hard_blends.h"
#include "support/hard_input_random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <numbers>

namespace {

using orn::foundation::Point3D;
using orn::foundation::Vector3D;
using orn::geometry::PlaneSurface;
using orn::geometry::blend::CanalCrossSection;
using orn::geometry::blend::CanalSurfaceConfig;
using orn::geometry::blend::CanalSurfaceConstructor;
using orn::geometry::blend::RadiusProfile;
using tolvane_test::lastError;

constexpr double kPi = std::numbers::pi;

// Largest departure, relative to r, of the surface's distance from the spine from r, on a grid
// much finer than the tube's sections; distanceFromSpine is the closed form of the spine.
template <typename Distance>
double largestRelativeRadiusError(const orn::geometry::Surface& tube, double r, Distance distanceFromSpine)
{
    const auto d = tube.getParameterDomain();
    double largest = 0.0;
    for (int i = 0; i <= 36; ++i) {
        for (int j = 0; j <= 997; ++j) {
            const Point3D p = tube.evaluate(d.uMin + d.uLength() * i / 36.0, d.vMin + d.vLength() * j / 997.0);
            largest = std::max(largest, std::abs(distanceFromSpine(p) - r) / r);
        }
    }
    return largest;
}

TEST(CanalSections, ArcRunsBetweenTheContactRaysAtTheRadius)
{
    const Point3D centre(1, 0, 1);
    const auto arc = CanalSurfaceConstructor::generateArcCrossSection(centre, Point3D(1, 0, 0.2), Point3D(0.5, 0, 1),
                                                                      1.0, 3);
    ASSERT_EQ(arc.size(), 3u);
    EXPECT_NEAR(arc[0].distanceTo(Point3D(1, 0, 0)), 0.0, 1e-12);
    EXPECT_NEAR(arc[2].distanceTo(Point3D(0, 0, 1)), 0.0, 1e-12);
    const double h = 1.0 - std::sqrt(0.5);
    EXPECT_NEAR(arc[1].distanceTo(Point3D(h, 0, h)), 0.0, 1e-12);
}

TEST(CanalSections, ConstrainedBSplineKeepsItsEndsAndSettlesItsCounts)
{
    const Point3D centre(1, 0, 1);
    const Point3D a(1, 0, 0);
    const Point3D b(0, 0, 1);
    const auto points = CanalSurfaceConstructor::generateConstrainedBSplineCrossSection(
        centre, a, b, Vector3D(-1, 0, 0), Vector3D(0, 0, -1), 1.0, 12, 5);
    ASSERT_EQ(points.size(), 20u);
    EXPECT_EQ(points.front().distanceTo(a), 0.0);
    EXPECT_EQ(points.back().distanceTo(b), 0.0);
}

TEST(CanalSections, SectionCurveFollowsItsCircleWithinTheSectionTolerance)
{
    CanalCrossSection ring(Point3D(0, 0, 2), Vector3D(0, 0, 1), 1.5, 0.0);
    ring.normal = Vector3D(1, 0, 0);
    ring.binormal = Vector3D(0, 1, 0);
    const auto curve = CanalSurfaceConstructor::sectionCurve(ring);
    ASSERT_TRUE(curve);
    for (int k = 0; k <= 40; ++k) {
        const Point3D p = curve->evaluate(k / 40.0);
        EXPECT_NEAR(std::hypot(p.x(), p.y()), 1.5, CanalSurfaceConstructor::kSectionTolerance * 1.5 * 1.01);
        EXPECT_NEAR(p.z(), 2.0, 1e-12);
    }
}

TEST(CanalSurface, SampledSpineBetweenPerpendicularPlanesGivesTheBallArcs)
{
    const PlaneSurface floor(Point3D(0, -2, 0), Vector3D(1, 0, 0), Vector3D(0, 1, 0), 4.0, 4.0);
    const PlaneSurface wall(Point3D(0, -2, 0), Vector3D(0, 1, 0), Vector3D(0, 0, 1), 4.0, 4.0);
    const orn::geometry::LineCurve spine(Point3D(0.5, -1, 0.5), Point3D(0.5, 1, 0.5));
    CanalSurfaceConfig config;
    config.curve_resolution = 6;
    const auto sections = CanalSurfaceConstructor::generateCrossSections(spine, floor, wall, 0.5, config, {}, {});
    ASSERT_EQ(sections.size(), 6u);
    for (const auto& s : sections) {
        ASSERT_TRUE(s.has_contact_points);
        EXPECT_NEAR(s.contact_point1.z(), 0.0, 1e-9);
        EXPECT_NEAR(s.contact_point2.x(), 0.0, 1e-9);
        EXPECT_NEAR(std::abs(s.tangent.y()), 1.0, 1e-9);
    }
    config.construction_method = 1;
    const auto lofted = CanalSurfaceConstructor::constructCanalSurface(spine, floor, wall, 0.5, config, {}, {});
    ASSERT_TRUE(lofted);
    for (const double u : {0.0, 0.3, 1.0}) {
        for (const double v : {0.0, 0.5, 1.0}) {
            const Point3D p = lofted->evaluate(u, v);
            EXPECT_NEAR(std::hypot(p.x() - 0.5, p.z() - 0.5), 0.5, 1e-6);
        }
    }
    CanalSurfaceConfig bad;
    bad.cross_section_resolution = 101;
    EXPECT_FALSE(CanalSurfaceConstructor::constructCanalSurface(spine, floor, wall, 0.5, bad, {}, {}));
    EXPECT_FALSE(CanalSurfaceConstructor::constructCanalSurface(spine, floor, wall, 0.0, config, {}, {}));
}

// Tubes of radius 0.1 round arcs of a unit circle turning up to a full turn, and round a helix:
// every point of the tube lies 0.1 from its spine.
TEST(CanalSurface, TubeFollowsItsSpineAroundAnyTurn)
{
    const double r = 0.1;
    const RadiusProfile constant(std::vector<double>{0.0}, std::vector<double>{r});
    const auto fromUnitCircle = [](const Point3D& p) { return std::hypot(std::hypot(p.x(), p.y()) - 1.0, p.z()); };
    for (const double degrees : {90.0, 190.0, 270.0, 359.0, 360.0}) {
        const orn::geometry::CircleCurve arc(Point3D(0, 0, 0), 1.0, Vector3D(0, 0, 1), Vector3D(1, 0, 0), 0.0,
                                             degrees * kPi / 180.0);
        const auto tube = CanalSurfaceConstructor::createVariableTube(arc, constant, 50, 12);
        ASSERT_TRUE(tube) << degrees;
        EXPECT_LT(largestRelativeRadiusError(*tube, r, fromUnitCircle), 1e-6) << degrees;
    }

    // A helix of radius 1 and pitch 2π·0.3 over two turns; its distance by Newton from the nearest
    // sample.
    const auto helix = [](double t) { return Point3D(std::cos(t), std::sin(t), 0.3 * t); };
    const auto spine = orn::geometry::CurveUtils::approximateParametricShape(helix, 0.0, 4.0 * kPi, 3, 1e-10, {});
    ASSERT_TRUE(spine);
    const auto fromHelix = [&](const Point3D& p) {
        double t = 0.0;
        double best = std::numeric_limits<double>::infinity();
        for (int k = 0; k <= 400; ++k) {
            const double s = 4.0 * kPi * k / 400.0;
            if (helix(s).distanceTo(p) < best) {
                best = helix(s).distanceTo(p);
                t = s;
            }
        }
        for (int iteration = 0; iteration < 20; ++iteration) {
            const Eigen::Vector3d d = helix(t) - p;
            const Eigen::Vector3d d1(-std::sin(t), std::cos(t), 0.3);
            const Eigen::Vector3d d2(-std::cos(t), -std::sin(t), 0.0);
            t = std::clamp(t - d.dot(d1) / (d1.dot(d1) + d.dot(d2)), 0.0, 4.0 * kPi);
        }
        return helix(t).distanceTo(p);
    };
    const auto tube = CanalSurfaceConstructor::createVariableTube(*spine, constant, 50, 12);
    ASSERT_TRUE(tube);
    EXPECT_LT(largestRelativeRadiusError(*tube, r, fromHelix), 1e-6);
}

// The ball of radius 0.2 rolling round the foot of a unit cylinder on a plane, along arcs of the
// circle its centre keeps (radius 1.2 at height 0.2) turning 190°, 270° or all the way round:
// the canal is the quarter of the torus round that circle that faces the corner.
TEST(CanalSurface, BallRollingRoundACylinderFootGivesTheTorusQuarter)
{
    const orn::geometry::CylinderSurface cylinder(Point3D(0, 0, 0), Vector3D(0, 0, 1), 1.0, 2.0);
    const PlaneSurface ground(Point3D(-3, -3, 0), Vector3D(1, 0, 0), Vector3D(0, 1, 0), 6.0, 6.0);
    const double r = 0.2;
    CanalSurfaceConfig config;
    config.construction_method = 1;
    config.curve_resolution = 30;
    for (const double degrees : {190.0, 270.0, 360.0}) {
        const orn::geometry::CircleCurve spine(Point3D(0, 0, 0.2), 1.2, Vector3D(0, 0, 1), Vector3D(1, 0, 0), 0.0,
                                               degrees * kPi / 180.0);
        const auto canal = CanalSurfaceConstructor::constructCanalSurface(spine, cylinder, ground, r, config, {}, {});
        ASSERT_TRUE(canal) << degrees;
        EXPECT_LT(largestRelativeRadiusError(*canal, r, [](const Point3D& p) {
                      return std::hypot(std::hypot(p.x(), p.y()) - 1.2, p.z() - 0.2);
                  }),
                  1e-6)
            << degrees;
        const auto d = canal->getParameterDomain();
        for (const double v : {0.0, 0.37, 1.0}) {
            // One edge on the cylinder, the other on the ground.
            const Point3D a = canal->evaluate(d.uMin, d.vMin + v * d.vLength());
            const Point3D b = canal->evaluate(d.uMax, d.vMin + v * d.vLength());
            EXPECT_NEAR(std::min(std::abs(std::hypot(a.x(), a.y()) - 1.0), std::abs(a.z())), 0.0, 1e-7);
            EXPECT_NEAR(std::min(std::abs(std::hypot(b.x(), b.y()) - 1.0), std::abs(b.z())), 0.0, 1e-7);
        }
    }
}

// The figure read after "by at least " for the surface named, or NaN where the text has none.
double missNamed(const std::string& text, int surface)
{
    const std::string key = "misses surface " + std::to_string(surface) + " by at least ";
    const std::size_t at = text.find(key);
    return at == std::string::npos ? std::nan("") : std::stod(text.substr(at + key.size()));
}

// Two parallel planes farther apart than the ball's diameter, on either side of a spine between
// them, in any orientation and far from the origin: the canal is refused and says by how much the
// ball centred on the spine misses each plane, which is the plane's distance less the radius. A
// ball that reaches one plane and misses the other says that too.
TEST(CanalSurface, ABallThatTouchesBothSurfacesNowhereIsRefusedWithItsMisses)
{
    tolvane::test_support::HardInputRandom random(8021);
    for (int sample = 0; sample < 40; ++sample) {
        const double r = random.logUniform(0.01, 10.0);
        const bool reachesFirst = sample % 5 == 4;
        const double gap1 = reachesFirst ? -r * random.uniform(0.1, 0.9) : r * random.logUniform(1e-3, 10.0);
        const double gap2 = r * random.logUniform(1e-3, 10.0);
        const std::array<double, 3> n = random.unitVector();
        const std::array<double, 3> shift = random.chance(0.5) ? std::array<double, 3>{} : random.farShift();
        const Eigen::Vector3d normal(n[0], n[1], n[2]);
        const Eigen::Vector3d along = normal.unitOrthogonal();
        const Eigen::Vector3d across = normal.cross(along);
        const Eigen::Vector3d centre(shift[0], shift[1], shift[2]);
        const double half = 20.0 * r;
        const orn::geometry::LineCurve spine(Point3D(Eigen::Vector3d(centre - 5.0 * r * along)),
                                             Point3D(Eigen::Vector3d(centre + 5.0 * r * along)));
        const auto plane = [&](double offset) {
            return PlaneSurface(Point3D(Eigen::Vector3d(centre + offset * normal - half * (along + across))),
                                Vector3D(along), Vector3D(across), 2.0 * half, 2.0 * half);
        };
        const PlaneSurface first = plane(-(r + gap1));
        const PlaneSurface second = plane(r + gap2);
        CanalSurfaceConfig config;
        config.construction_method = 1;
        config.curve_resolution = 12;
        std::string reason;
        SCOPED_TRACE(testing::Message() << "sample " << sample << ": r " << r << ", gaps " << gap1 << ", " << gap2
                                        << ", shift " << centre.norm());
        EXPECT_FALSE(CanalSurfaceConstructor::constructCanalSurface(spine, first, second, r, config, {}, {}, &reason));
        // The text keeps six significant digits.
        const auto rounding = [&](double gap) { return 5e-6 * gap + 1e-14 * centre.norm(); };
        EXPECT_NEAR(missNamed(reason, 2), gap2, rounding(gap2)) << reason;
        if (reachesFirst) {
            EXPECT_NE(reason.find("reaches surface 1"), std::string::npos) << reason;
        } else {
            EXPECT_NEAR(missNamed(reason, 1), gap1, rounding(gap1)) << reason;
        }
    }
}

class CanalApi : public tolvane_test::RegistryTest {};

TEST_F(CanalApi, CanalAndVariableTubeAreStored)
{
    const int floor = create_surface_plane(0, -2, 0, 4, 0, 0, 0, 4, 0);
    const int wall = create_surface_plane(0, -2, 0, 0, 4, 0, 0, 0, 4);
    const int spine = create_curve_line(0.5, -1, 0.5, 0.5, 1, 0.5);
    const int canal = create_canal_surface(spine, floor, wall, 0.5, 10, 12);
    ASSERT_GT(canal, 0) << lastError();
    for (const double u : {0.0, 0.4, 1.0}) {
        for (const double v : {0.0, 0.7, 1.0}) {
            const HostPoint3D p = evaluate_surface_at_parameter(canal, u, v);
            EXPECT_NEAR(std::hypot(p.x - 0.5, p.z - 0.5), 0.5, 1e-6);
        }
    }

    // A tube along x whose radius rises from 2 to 4; its rings are circles round the spine.
    const int axis = create_curve_line(0, 0, 0, 3, 0, 0);
    const double parameters[] = {0.0, 1.0};
    const double radii[] = {2.0, 4.0};
    const int tube = create_variable_canal_surface(axis, -7, -8, 2, parameters, radii, 0, 5, 12);
    ASSERT_GT(tube, 0) << lastError();
    for (const double u : {0.0, 0.25, 0.6}) {
        for (const double v : {0.0, 0.5, 1.0}) {
            const HostPoint3D p = evaluate_surface_at_parameter(tube, u, v);
            EXPECT_NEAR(std::hypot(p.y, p.z), 2.0 + 2.0 * p.x / 3.0, 1e-6);
        }
    }
}

// Tubes of varying radius round generated spines: made at once, every point of the tube at its
// law's radius from the spine point nearest it. A law's fraction on a knot of the spine was a
// break of too high a multiplicity, and the tube was refused.
TEST_F(CanalApi, VaryingTubesKeepTheirLawFromTheSpine)
{
    constexpr int kAcross = 16;
    constexpr int kAlong = 48;
    for (const std::uint64_t seed : {10741u, 10742u}) {
        tolvane::test_support::HardInputRandom random(seed);
        for (int index = 0; index < 8; ++index) {
            const tolvane::test_support::VaryingTube tube = tolvane::test_support::hardVaryingTube(random, index);
            SCOPED_TRACE(testing::Message() << "seed " << seed << ": " << tube.description);
            const int spine = tolvane::test_support::makeCurve(tube.spine);
            ASSERT_GT(spine, 0) << lastError();
            const int surface =
                create_variable_canal_surface(spine, 0, 0, static_cast<int>(tube.law.radii.size()),
                                              tube.law.fractions.data(), tube.law.radii.data(), 0, 10, 12);
            ASSERT_GT(surface, 0) << lastError();
            double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
            get_surface_parameter_ranges(surface, &u0, &u1, &v0, &v1);
            double worst = 0.0;
            for (int i = 0; i <= kAcross; ++i)
                for (int j = 0; j <= kAlong; ++j) {
                    const HostPoint3D p = evaluate_surface_at_parameter(surface, u0 + (u1 - u0) * i / kAcross,
                                                                        v0 + (v1 - v0) * j / kAlong);
                    worst = std::max(worst, tube.departure({p.x, p.y, p.z}));
                }
            EXPECT_LE(worst, 1e-6);
        }
    }
}

} // namespace
