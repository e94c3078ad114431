// Ribbons from a node where the sheet does not twist along the curve, to one where it does: along
// the line x = 0 of the monkey saddle z = x³ − 3 x y² from its flat point, and along its parabola
// x = 0.5 from y = 0, the normal turns about the curve as the square of the distance. The ends'
// twists are given as a node's curves estimate them (not measured whole), the far one the sheet's,
// and the ribbon's normal is judged against the closed form's all along, run either way.

#include "curves/bspline_curve.h"
#include "multipatch/ribbon.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <memory>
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
TEST_P(FlatEndRibbon, FollowsTheNormalTurningFromNone)
{
    const FlatEndCase& c = GetParam();
    // Quadratic over the plan's straight chord, the lift's middle control point stands over the
    // chord's middle at the height of the tangent planes' meeting (x is fixed along either).
    const Eigen::Vector3d a = monkeyPoint(c.flat);
    const Eigen::Vector3d b = monkeyPoint(c.far);
    const Eigen::Vector2d chord = c.far - c.flat;
    const double middle_height = a.z() + 0.5 * monkeyGradient(a).dot(chord);
    const Eigen::Vector2d middle = 0.5 * (c.flat + c.far);
    const std::vector<orn::foundation::Point3D> controls{
        {a.x(), a.y(), a.z()}, {middle.x(), middle.y(), middle_height}, {b.x(), b.y(), b.z()}};
    const auto curve =
        std::make_shared<const orn::geometry::BSplineCurve>(orn::geometry::BSplineCurve::createClamped(controls, 2));
    const auto interval = curve->getParameterInterval();
    tolvane::g2_system::CurveRibbon ends;
    const auto set_end = [&](const Eigen::Vector3d& p, const Eigen::Vector3d& tangent, Eigen::Vector3d& n, double& kappa,
                             double& twist) {
        n = monkeyNormal(p);
        const Eigen::Vector3d across = n.cross(tangent);
        kappa = monkeyForm(p, across, across);
        twist = monkeyForm(p, tangent, across);
    };
    const auto tangent = [&](double t) { return curve->evaluateDerivatives(t, 1).derivatives[0].asVector().normalized(); };
    set_end(a, tangent(interval.start), ends.normal_start, ends.kappa_start, ends.twist_start);
    set_end(b, tangent(interval.end), ends.normal_end, ends.kappa_end, ends.twist_end);
    ASSERT_EQ(ends.twist_start, 0.0);
    const tolvane::g2_system::Ribbon forward(curve, interval.start, interval.end, ends);
    const tolvane::g2_system::Ribbon backward(curve, interval.end, interval.start, ends.reversed());
    double most = 0.0;
    double parted = 0.0;
    for (int k = 0; k <= 200; ++k) {
        const auto frame = forward.frame(k / 200.0);
        most = std::max(most, std::acos(std::min(1.0, frame.normal.dot(monkeyNormal(frame.position)))));
        // The patches either side of the curve read it either way and must meet.
        parted = std::max(parted, (backward.frame(1.0 - k / 200.0).normal - frame.normal).norm());
    }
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

} // namespace
