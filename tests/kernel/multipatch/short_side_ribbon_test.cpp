// The ribbon of a straight side shorter than its network's joint tolerance and far shorter than its
// distance from the origin, on a plane: the side of a face thinner than the tolerance, whose
// ribbon reaches across the face's whole length. Its strip must
// be that plane's own, straight across the side at every point along it: a strip point a face's
// length across, stepping along the side, must stand where the line and the plane put it, steadily
// enough that a difference quotient across the thin face reads its height and not the strip's
// wobble.

#include "curves/bspline_curve.h"
#include "multipatch/hunt_made.h"
#include "multipatch/ribbon.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

struct ShortSideCase {
    const char* name;
    Eigen::Vector3d start; // the side's first point
    double step;           // a power of two: the controls stand this many times (3, −2, 1) apart
    double across;         // how far across the side the strip is read
};

class ShortSideRibbon : public testing::TestWithParam<ShortSideCase> {};

// A clamped cubic whose four controls stand evenly along one line, exactly (steps of a power of
// two, within the start's own digits): the line itself, run at constant speed.
std::shared_ptr<const orn::geometry::BSplineCurve> exactLine(const Eigen::Vector3d& start, const Eigen::Vector3d& step)
{
    std::vector<orn::foundation::Point3D> controls;
    for (int k = 0; k <= 3; ++k) {
        const Eigen::Vector3d p = start + k * step;
        controls.emplace_back(p.x(), p.y(), p.z());
    }
    return std::make_shared<const orn::geometry::BSplineCurve>(orn::geometry::BSplineCurve::createClamped(controls, 3));
}

// Held to a millionth of the side's length: a tenth of how far a difference quotient's step of
// 1e-5 of a patch's domain moves across a face as tall as the side. Read from the curve's points
// where it lies, the tangent wandered by their rounding over its length, and the strip stood off
// by 4.5e-4 of the side 0.3 across a side 3.3e-7 long half a unit out, by 3.8e-4 of it 300 across
// one 3.4e-4 long a thousand out: in a row of cells half a tolerance tall, the normal of a cell's
// patch so turned over at 323 of 625 samples.
TEST_P(ShortSideRibbon, KeepsThePlaneStraightAcrossAllAlong)
{
    const ShortSideCase& c = GetParam();
    const Eigen::Vector3d step = c.step * Eigen::Vector3d(3.0, -2.0, 1.0);
    const Eigen::Vector3d normal = Eigen::Vector3d(1.0, 2.0, 1.0).normalized();
    const auto line = exactLine(c.start, step);
    const auto interval = line->getParameterInterval();
    tolvane::g2_system::CurveRibbon ends{normal, normal, 0.0, 0.0};
    ends.below_joint_tolerance = true;
    const tolvane::g2_system::Ribbon ribbon(line, interval.start, interval.end, ends);
    const Eigen::Vector3d along = step.normalized();
    const Eigen::Vector3d across = normal.cross(along);
    const double length = 3.0 * step.norm();
    double most = 0.0;
    constexpr int kSteps = 2000;
    for (int k = 0; k <= kSteps; ++k) {
        const double s = 0.5 + (k - kSteps / 2) * 1e-5;
        const Eigen::Vector3d due = c.start + s * length * along + c.across * across;
        most = std::max(most, (ribbon.evaluate(s, c.across) - due).norm());
    }
    EXPECT_LE(most, 1e-6 * length) << "the strip " << c.across << " across a side " << length << " long";
}

const ShortSideCase kCases[] = {
    {"ThreeTenMillionthsLongHalfAUnitOut", {-0.05408796, 0.35453444, -0.34839607}, std::exp2(-25), 0.3},
    {"ThreeMillionthsLongAtTheOrigin", {std::exp2(-24), -std::exp2(-23), 3 * std::exp2(-24)}, std::exp2(-22), 0.5},
    {"ThreeTenThousandthsLongAThousandOut", {615.5, -802.25, 330.0}, std::exp2(-15), 300.0},
};
INSTANTIATE_TEST_SUITE_P(Cases, ShortSideRibbon, testing::ValuesIn(kCases), tolvane_test::caseName<ShortSideCase>);

} // namespace
