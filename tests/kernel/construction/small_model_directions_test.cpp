// Directions do not depend on a model's size: the same construction at 1e-5 and 1e-6 of its unit
// size gives the same unit tangents, normals and principal directions and the same points scaled.
// Each case samples its model at one scale, dividing points by the scale and leaving directions as
// they are, so that every scale must give the samples of the unit-size model.

#include "construction/ruled_surface.h"
#include "curves/circle_curve.h"
#include "curves/line_curve.h"
#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "surfaces/extrude_surface.h"
#include "surfaces/offset_surface.h"
#include "surfaces/revolve_surface.h"
#include "surfaces/sphere_surface.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

using namespace orn::geometry;
using orn::foundation::Transform3D;
using Vec3 = Eigen::Vector3d;

constexpr double kTwoPi = 2.0 * std::numbers::pi;

struct Samples {
    std::vector<Vec3> points;     // in units of the model's scale
    std::vector<Vec3> directions; // unit, whatever the scale
};

using Sampler = std::function<Samples(double scale)>;

// Points, normals from the evaluation and from getNormal, and both principal directions where
// they are defined (not on a sphere, whose every point is an umbilic), over an inner grid of the
// surface's domain (its edges may hold poles).
Samples surfaceSamples(const Surface& surface, double scale, bool umbilic = false)
{
    Samples s;
    const ParameterDomain d = surface.getParameterDomain();
    for (const double a : {0.2, 0.45, 0.7})
        for (const double b : {0.25, 0.5, 0.8}) {
            const double u = d.uMin + a * d.uLength(), v = d.vMin + b * d.vLength();
            const SurfaceEvaluation e = surface.evaluateDerivatives(u, v, 1);
            EXPECT_TRUE(e.valid);
            s.points.push_back(e.point.asVector() / scale);
            s.directions.push_back(e.normal.asVector());
            s.directions.push_back(surface.getNormal(u, v).asVector());
            if (umbilic)
                continue;
            const auto [first, second] = surface.getPrincipalDirections(u, v);
            s.directions.push_back(first.asVector());
            s.directions.push_back(second.asVector());
        }
    return s;
}

std::unique_ptr<Curve> circle(double radius)
{
    return std::make_unique<CircleCurve>(Point3D(0, 0, 0), radius, Vector3D::unitZ(), 0.0, kTwoPi);
}

struct Case {
    std::string name;
    Sampler sample;
};

std::vector<Case> cases()
{
    return {
        {"CircleFromARadialStartAxis",
         [](double scale) {
             // The start axis given as the radius vector itself, as a circle read off a revolution is.
             const CircleCurve c(Point3D(scale, 0, 0), scale, Vector3D(0, 0.6, 0.8), Vector3D(0, 0.8 * scale, -0.6 * scale),
                                 0.0, kTwoPi);
             const Curve& curve = c; // the principal normal, which the circle's plane normal hides
             Samples s;
             for (const double t : {0.3, 1.7, 4.0}) {
                 s.points.push_back(c.evaluate(t).asVector() / scale);
                 s.directions.push_back(c.getTangent(t).asVector());
                 s.directions.push_back(curve.getNormal(t).asVector());
             }
             return s;
         }},
        {"ExtrudedCircle",
         [](double scale) {
             return surfaceSamples(ExtrudeSurface(circle(scale), Vector3D(0.3, 0, 1), 2 * scale), scale);
         }},
        {"RuledBetweenSkewLines",
         [](double scale) {
             const RuledSurface ruled(std::make_unique<LineCurve>(Point3D(0, 0, 0), Point3D(scale, 0, 0)),
                                      std::make_unique<LineCurve>(Point3D(0, scale, 0), Point3D(scale, scale, scale)));
             return surfaceSamples(ruled, scale);
         }},
        {"RevolvedLineScaledDown",
         [](double scale) {
             const RevolveSurface cone(std::make_unique<LineCurve>(Point3D(1, 0, 0), Point3D(2, 0, 1)), Point3D(0, 0, 0),
                                       Vector3D(0, 0, 1), 0.0, kTwoPi);
             return surfaceSamples(*cone.transform(Transform3D::scaling(scale, scale, scale)), scale);
         }},
        {"SphereScaledDown",
         [](double scale) {
             const SphereSurface sphere(Point3D(0, 0, 0), 1.0, Vector3D(1, 1, 0));
             return surfaceSamples(*sphere.transform(Transform3D::scaling(scale, scale, scale)), scale, true);
         }},
        {"OffsetOfASphere",
         [](double scale) {
             const auto sphere = std::make_shared<SphereSurface>(Point3D(scale, 0, 0), scale, Vector3D(0, 1, 1));
             return surfaceSamples(OffsetSurface(sphere, 0.5 * scale), scale, true);
         }},
    };
}

class SmallModelDirections : public ::testing::TestWithParam<Case> {};

TEST_P(SmallModelDirections, AreThoseOfTheUnitModel)
{
    const Samples unit = GetParam().sample(1.0);
    for (const Vec3& d : unit.directions)
        ASSERT_NEAR(d.norm(), 1.0, 1e-12) << "the unit-size model has a degenerate direction";
    for (const double scale : {1e-5, 1e-6}) {
        const Samples small = GetParam().sample(scale);
        ASSERT_EQ(small.points.size(), unit.points.size());
        ASSERT_EQ(small.directions.size(), unit.directions.size());
        for (std::size_t k = 0; k < unit.points.size(); ++k)
            EXPECT_LT((small.points[k] - unit.points[k]).norm(), 1e-9) << "point " << k << " at scale " << scale;
        for (std::size_t k = 0; k < unit.directions.size(); ++k)
            EXPECT_LT((small.directions[k] - unit.directions[k]).norm(), 1e-8)
                << "direction " << k << " at scale " << scale << ": " << small.directions[k].transpose() << " against "
                << unit.directions[k].transpose();
    }
}

INSTANTIATE_TEST_SUITE_P(Models, SmallModelDirections, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

// The interface's unit tangents of a tiny sphere are those of the unit sphere.
class SmallModelInterfaceDirections : public tolvane_test::RegistryTest {};

TEST_F(SmallModelInterfaceDirections, SurfaceTangentsAreThoseOfTheUnitSphere)
{
    const auto tangents = [](double radius) {
        const int sphere = create_surface_sphere(radius, 0, 0, radius);
        EXPECT_GT(sphere, 0) << tolvane_test::lastError();
        double point[3], du[3], dv[3];
        EXPECT_EQ(evaluate_surface_derivatives_at_uv(sphere, 0.7, 0.4, point, du, dv), 1) << tolvane_test::lastError();
        return std::vector<Vec3>{Vec3(point[0], point[1], point[2]) / radius, Vec3(du[0], du[1], du[2]),
                                 Vec3(dv[0], dv[1], dv[2])};
    };
    const std::vector<Vec3> unit = tangents(1.0);
    ASSERT_NEAR(unit[1].norm(), 1.0, 1e-12);
    ASSERT_NEAR(unit[2].norm(), 1.0, 1e-12);
    for (const double radius : {1e-5, 1e-6}) {
        const std::vector<Vec3> small = tangents(radius);
        for (std::size_t k = 0; k < unit.size(); ++k)
            EXPECT_LT((small[k] - unit[k]).norm(), 1e-9) << k << " at radius " << radius;
    }
}

} // namespace
