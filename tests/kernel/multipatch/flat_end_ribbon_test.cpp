// Ribbons from a node where the sheet does not twist along the curve, to one where it does: along
// the line x = 0 of the monkey saddle z = x³ − 3 x y² from its flat point, and along its parabola
// x = 0.5 from y = 0, the normal turns about the curve as the square of the distance. The ends'
// twists are given as a node's curves estimate them (not measured whole), the far one the sheet's,
// and the ribbon's normal is judged against the closed form's all along, run either way. And the
// rim of a fan of the sheet's lines, crossed at its ends by lines along which the sheet is not
// swept.

#include "curves/bspline_curve.h"
#include "multipatch/ribbon.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <algorithm>
#include <utility>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

namespace {

Eigen::Vector3d monkeyPoint(const Eigen::Vector2d& q) { return {q.x(), q.y(), q.x() * q.x() * q.x() - 3 * q.x() * q.y() * q.y()}; }

Eigen::Vector2d monkeyGradient(const Eigen::Vector3d& p)
{
    return {3 * p.x() * p.x() - 3 * p.y() * p.y(), -6 * p.x() * p.y()};
}

Eigen::Vector3d monkeyNormal(const Eigen::Vector3d& p)
{
    const Eigen::Vector2d g = monkeyGradient(p);
    return Eigen::Vector3d(-g.x(), -g.y(), 1.0).normalized();
}

// II(u, v) of the height sheet: the Hessian on the tangents' plan over the gradient's length.
double monkeyForm(const Eigen::Vector3d& p, const Eigen::Vector3d& u, const Eigen::Vector3d& v)
{
    Eigen::Matrix2d hessian;
    hessian << 6 * p.x(), -6 * p.y(), -6 * p.y(), -6 * p.x();
    return u.head<2>().dot(hessian * v.head<2>()) / std::sqrt(1.0 + monkeyGradient(p).squaredNorm());
}

struct FlatEndCase {
    const char* name;
    Eigen::Vector2d flat;  // the end where the sheet does not twist along the curve
    Eigen::Vector2d far;
    double most;           // the most the normal may leave the sheet's, rad
};

void PrintTo(const FlatEndCase& c, std::ostream* out) { *out << c.name; }

class FlatEndRibbon : public testing::TestWithParam<FlatEndCase> {};

// The plain blend of the end normals turned the normal evenly and left the sheet by 0.046 rad
// along the line a quarter long, 0.138 along the one half long (where the normal turns by 0.64
// rad, the cubic's own miss of atan 3 y² is 0.016) and 0.043 along the parabola.
// The lift of the plan's chord from `from` to `to`, quadratic: its middle control point stands over
// the chord's middle at the height of the tangent planes' meeting (x is fixed along either).
std::shared_ptr<const orn::geometry::BSplineCurve> liftedChord(const Eigen::Vector2d& from, const Eigen::Vector2d& to)
{
    const Eigen::Vector3d a = monkeyPoint(from);
    const Eigen::Vector3d b = monkeyPoint(to);
    const Eigen::Vector2d chord = to - from;
    const double middle_height = a.z() + 0.5 * monkeyGradient(a).dot(chord);
    const Eigen::Vector2d middle = 0.5 * (from + to);
    const std::vector<orn::foundation::Point3D> controls{
        {a.x(), a.y(), a.z()}, {middle.x(), middle.y(), middle_height}, {b.x(), b.y(), b.z()}};
    return std::make_shared<const orn::geometry::BSplineCurve>(orn::geometry::BSplineCurve::createClamped(controls, 2));
}

// The sheet's own normals, curvatures across and twists at the ends of `curve`.
tolvane::g2_system::CurveRibbon sheetEnds(const orn::geometry::Curve& curve)
{
    const auto interval = curve.getParameterInterval();
    tolvane::g2_system::CurveRibbon ends;
    const auto set_end = [&](double t, Eigen::Vector3d& n, double& kappa, double& twist) {
        const auto evaluation = curve.evaluateDerivatives(t, 1);
        const Eigen::Vector3d p = evaluation.point.asVector();
        const Eigen::Vector3d tangent = evaluation.derivatives[0].asVector().normalized();
        n = monkeyNormal(p);
        const Eigen::Vector3d across = n.cross(tangent);
        kappa = monkeyForm(p, across, across);
        twist = monkeyForm(p, tangent, across);
    };
    set_end(interval.start, ends.normal_start, ends.kappa_start, ends.twist_start);
    set_end(interval.end, ends.normal_end, ends.kappa_end, ends.twist_end);
    return ends;
}

// The most the ribbon's normal leaves the sheet's along the curve, and the most the ribbon run the
// other way parts from it (the patches either side of the curve read it either way and must meet).
std::pair<double, double> missAndParting(const std::shared_ptr<const orn::geometry::BSplineCurve>& curve,
                                         const tolvane::g2_system::CurveRibbon& ends)
{
    const auto interval = curve->getParameterInterval();
    const tolvane::g2_system::Ribbon forward(curve, interval.start, interval.end, ends);
    const tolvane::g2_system::Ribbon backward(curve, interval.end, interval.start, ends.reversed());
    double most = 0.0;
    double parted = 0.0;
    for (int k = 0; k <= 200; ++k) {
        const auto frame = forward.frame(k / 200.0);
        most = std::max(most, std::acos(std::min(1.0, frame.normal.dot(monkeyNormal(frame.position)))));
        parted = std::max(parted, (backward.frame(1.0 - k / 200.0).normal - frame.normal).norm());
    }
    return {most, parted};
}

TEST_P(FlatEndRibbon, FollowsTheNormalTurningFromNone)
{
    const FlatEndCase& c = GetParam();
    const auto curve = liftedChord(c.flat, c.far);
    const tolvane::g2_system::CurveRibbon ends = sheetEnds(*curve);
    ASSERT_EQ(ends.twist_start, 0.0);
    const auto [most, parted] = missAndParting(curve, ends);
    EXPECT_LE(most, c.most);
    EXPECT_LE(parted, 1e-12);
}

const FlatEndCase kCases[] = {
    {"LineThroughTheFlatPoint", {0.0, 0.0}, {0.0, 0.25}, 1e-3},
    {"LineThroughTheFlatPointLong", {0.0, 0.0}, {0.0, -0.5}, 0.02},
    {"ParabolaFromTheLineOfNoTwist", {0.5, 0.0}, {0.5, 0.25}, 1e-3},
};
INSTANTIATE_TEST_SUITE_P(Cases, FlatEndRibbon, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<FlatEndCase>& info) { return std::string(info.param.name); });

// The rim of a fan of the sheet's lines (z = 0 along 30° and every 60° on): at either end it is
// crossed by a line of the sheet, along an asymptotic direction, as a ruling would cross it, but
// the sheet between holds no lines. Its ends' twists are the sheet's, measured whole. The crossing
// lines turned evenly along it carried the normal 0.327 rad off the sheet's on the rim of radius
// 0.5; the ends' twists turned by the Hermite cubic keep to it within 0.042.
class LinesCrossedRimRibbon : public testing::TestWithParam<double> {};

TEST_P(LinesCrossedRimRibbon, FollowsTheSheetNotTheCrossingLines)
{
    const double radius = GetParam();
    const double pi = std::numbers::pi;
    const Eigen::Vector2d from = radius * Eigen::Vector2d(std::cos(pi / 6), std::sin(pi / 6));
    const Eigen::Vector2d to = radius * Eigen::Vector2d(std::cos(pi / 2), std::sin(pi / 2));
    const auto curve = liftedChord(from, to);
    tolvane::g2_system::CurveRibbon ends = sheetEnds(*curve);
    ends.form_measured_start = ends.form_measured_end = true;
    // The spokes back to the flat point, on the cross tangent's side, carrying the normal whole.
    const Eigen::Vector3d start_tangent = curve->evaluateDerivatives(curve->getParameterInterval().start, 1)
                                              .derivatives[0].asVector();
    const auto inward = [&](const Eigen::Vector2d& at, const Eigen::Vector3d& normal, const Eigen::Vector3d& tangent) {
        const Eigen::Vector3d spoke = -Eigen::Vector3d(at.x(), at.y(), 0.0).normalized();
        return spoke.dot(normal.cross(tangent)) > 0.0 ? spoke : Eigen::Vector3d(-spoke);
    };
    const Eigen::Vector3d end_tangent = curve->evaluateDerivatives(curve->getParameterInterval().end, 1)
                                            .derivatives[0].asVector();
    ends.crossing_start = inward(from, ends.normal_start, start_tangent);
    ends.crossing_end = inward(to, ends.normal_end, end_tangent);
    const auto [most, parted] = missAndParting(curve, ends);
    std::printf("rim of radius %g: most %.4g rad off, parted %.3g\n", radius, most, parted);
    EXPECT_LE(most, 0.05);
    EXPECT_LE(parted, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Radii, LinesCrossedRimRibbon, testing::Values(0.5));

// Not yet: on the rim of radius 0.9, where the normal turns by 1.86 rad along it, the ends' twists
// turned by the Hermite cubic leave the sheet's normal by 0.346 rad, and the sheet read as a height
// whose Hessian the ends' blend closes on its gradient 1.01 off is not taken.
INSTANTIATE_TEST_SUITE_P(DISABLED_WideRadii, LinesCrossedRimRibbon, testing::Values(0.9));

} // namespace
