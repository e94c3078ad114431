// The control polygon the loop check bounds a stretch of a side by (stretchPolygon,
// one_way_stretch.h): of Bezier curves, B-splines and rational splines with weights 1e-3 to 1e3,
// and of directional offsets of them, one or two deep, over stretches from a tenth of the domain
// down to twice the 1e-12 that a spline's trim takes for no length (or a thousand units of
// rounding of their parameter, far out in it).
//
// The truth: the curve itself, read densely over the stretch. The polygon starts and ends on the
// stretch's ends (a piece wider than the stretch would not), and every point read lies within
// the polygon's box and no farther from the stretch's chord than its farthest corner.

#include "construction/one_way_stretch.h"
#include "curves/bezier_curve.h"
#include "curves/bspline_curve.h"
#include "curves/curve_intersection.h"
#include "curves/nurbs_curve.h"
#include "curves/offset_curve.h"
#include "foundation/spline_core.h"
#include "support/hard_input_random.h"
#include "support/placed_curves.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace support = tolvane::test_support;
using orn::foundation::Point3D;
using orn::geometry::Curve;

Eigen::Vector3d randomVector(support::HardInputRandom& random)
{
    const std::array<double, 3> v = random.unitVector();
    return Eigen::Vector3d(v[0], v[1], v[2]);
}

// A Bezier of degree 1 to 9, or a B-spline or rational spline of degree 1 to 7 over 1 to 6 spans
// at random knots of a random domain, its control points within the scene's size of its far place.
std::shared_ptr<Curve> drawnSpline(support::HardInputRandom& random, const Eigen::Vector3d& place, double size)
{
    const int kind = random.integer(0, 2);
    const int degree = kind == 0 ? random.integer(1, 9) : random.integer(1, 7);
    const int spans = kind == 0 ? 1 : random.integer(1, 6);
    std::vector<Point3D> control;
    for (int i = 0; i < degree + spans; ++i)
        control.emplace_back(Eigen::Vector3d(place + size * random.uniform(0.0, 1.0) * randomVector(random)));
    if (kind == 0)
        return std::make_shared<orn::geometry::BezierCurve>(control);
    const std::array<double, 2> domain = random.domain();
    std::vector<double> knots(static_cast<std::size_t>(degree) + 1, domain[0]);
    std::vector<double> inner;
    for (int k = 1; k < spans; ++k)
        inner.push_back(random.uniform(domain[0], domain[1]));
    std::sort(inner.begin(), inner.end());
    knots.insert(knots.end(), inner.begin(), inner.end());
    knots.insert(knots.end(), static_cast<std::size_t>(degree) + 1, domain[1]);
    if (kind == 1)
        return std::make_shared<orn::geometry::BSplineCurve>(control, knots, degree);
    std::vector<double> weights;
    for (std::size_t i = 0; i < control.size(); ++i)
        weights.push_back(random.logUniform(1e-3, 1e3));
    return std::make_shared<orn::geometry::NurbsCurve>(control, weights, knots, degree);
}

// The spline itself, or moved once or twice by directional offsets of up to twice its size.
std::shared_ptr<Curve> drawnCurve(support::HardInputRandom& random, const Eigen::Vector3d& place, double size)
{
    std::shared_ptr<Curve> curve = drawnSpline(random, place, size);
    for (int k = random.integer(0, 2); k > 0; --k)
        curve = std::make_shared<orn::geometry::OffsetCurve>(curve, size * random.uniform(0.1, 2.0),
                                                             orn::foundation::Vector3D(randomVector(random)));
    return curve;
}

class StretchPolygon : public ::testing::TestWithParam<support::PlacedScene> {};

TEST_P(StretchPolygon, StartsAndEndsOnTheStretchAndHoldsItsPoints)
{
    const support::PlacedScene& scene = GetParam();
    support::HardInputRandom random(7800);
    const Eigen::Vector3d place = scene.out * scene.scale * randomVector(random);
    constexpr double eps = std::numeric_limits<double>::epsilon();
    for (int drawing = 0; drawing < 80; ++drawing) {
        const std::shared_ptr<Curve> curve = drawnCurve(random, place, scene.scale);
        const orn::geometry::ParameterInterval domain = curve->getParameterInterval();
        const double t0 = random.uniform(domain.start, domain.end - 0.1 * domain.length());
        const double least = std::max(2.0 * orn::foundation::spline::kKnotEpsilon, 1e3 * std::abs(t0) * eps);
        const double t1 = t0 + random.logUniform(least, 0.1 * domain.length());
        const auto polygon = orn::geometry::stretchPolygon(*curve, t1, t0);
        ASSERT_TRUE(polygon) << curve->getTypeIdentifier() << " over [" << t0 << ", " << t1 << "]";

        const Eigen::Vector3d p0 = curve->evaluate(t0).asVector(), p1 = curve->evaluate(t1).asVector();
        Eigen::AlignedBox3d box;
        for (const Eigen::Vector3d& corner : *polygon)
            box.extend(corner);
        // What the points of the far place and the trims that cut the polygon round, with the
        // offsets' reach: up to 6.3 units of it were read.
        const double rounding = 64 * eps * (place.norm() + 5.0 * scene.scale);
        const auto fromChord = [&](const Eigen::Vector3d& q) {
            return orn::geometry::CurveUtils::closestOnSegments(q, q, p0, p1).distance;
        };
        double farthestCorner = 0.0;
        for (const Eigen::Vector3d& corner : *polygon)
            farthestCorner = std::max(farthestCorner, fromChord(corner));
        std::ostringstream named;
        named.precision(17);
        named << curve->getTypeIdentifier() << " " << drawing << " over " << t1 - t0 << " from " << t0;
        const std::string drawn = named.str();
        EXPECT_LE((polygon->front() - p0).norm(), rounding) << drawn;
        EXPECT_LE((polygon->back() - p1).norm(), rounding) << drawn;
        for (int k = 0; k <= 64; ++k) {
            const Eigen::Vector3d q = curve->evaluate(t0 + (t1 - t0) * k / 64.0).asVector();
            EXPECT_LE(box.exteriorDistance(q), rounding) << drawn << " at " << k << " / 64";
            EXPECT_LE(fromChord(q), farthestCorner + rounding) << drawn << " at " << k << " / 64";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Generated, StretchPolygon,
                         ::testing::Values(support::kUnitScene, support::kSmallFarScene, support::kLargeFarScene,
                                           support::PlacedScene{"1e-4 a million out", 1e-4, 1e6}),
                         [](const ::testing::TestParamInfo<support::PlacedScene>& drawn) {
                             return support::identifier(drawn.param.name);
                         });

} // namespace
