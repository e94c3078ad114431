// Ribbons along a ruling of the catenary cylinder z = cosh (a y) / a, crossed at their ends by the
// catenaries' directions leaning off square to the ruling by cotangents of 1e-14 to 1e-9, within
// the rounding of a drawn crossing curve's tangent: the crossing tells nothing of the curvature
// across, which the ends give, and the ribbon must keep to it however the crossing's lean rounds
// along the ruling. Drawn turned, scaled and moved out as generated, judged against the closed form
// and between parameters a few ulps apart.

#include "support/hard_input_random.h"

#include "curves/bspline_curve.h"
#include "multipatch/ribbon.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

namespace ts = tolvane::test_support;
using tolvane::g2_system::CurveRibbon;
using tolvane::g2_system::Ribbon;

constexpr double kBend = 20.0;

// A ruling of the cylinder at height y, `length` long from x = 0, drawn as a cubic turned by
// `turn`, scaled by `scale` and moved by `shift`, its ends crossed by the catenaries leaning
// towards the ruling by the cotangents `lean_start` and `lean_end`, of unit weight: the ribbon
// and the cylinder's normal and curvature across it, the same all along.
struct CatenaryRuling {
    std::shared_ptr<const orn::geometry::BSplineCurve> curve;
    CurveRibbon ends;
    Eigen::Vector3d normal;
    double kappa = 0.0;
};

CatenaryRuling catenaryRuling(double y, double length, double lean_start, double lean_end, const Eigen::Matrix3d& turn,
                              double scale, const Eigen::Vector3d& shift)
{
    const double c = std::cosh(kBend * y);
    const double sh = std::sinh(kBend * y);
    const Eigen::Vector3d tangent = turn * Eigen::Vector3d::UnitX();
    const Eigen::Vector3d across = turn * Eigen::Vector3d(0.0, 1.0, sh).normalized();
    CatenaryRuling ruling;
    ruling.normal = turn * Eigen::Vector3d(0.0, -sh, 1.0).normalized();
    ruling.kappa = kBend / (c * c) / scale;
    std::vector<orn::foundation::Point3D> controls;
    for (int k = 0; k <= 3; ++k) {
        const Eigen::Vector3d p = shift + scale * (turn * Eigen::Vector3d(length * k / 3.0, y, c / kBend));
        controls.emplace_back(p.x(), p.y(), p.z());
    }
    ruling.curve =
        std::make_shared<const orn::geometry::BSplineCurve>(orn::geometry::BSplineCurve::createClamped(controls, 3));
    ruling.ends = {ruling.normal, ruling.normal, ruling.kappa, ruling.kappa};
    ruling.ends.crossing_start = (across + lean_start * tangent).normalized();
    ruling.ends.crossing_end = (across + lean_end * tangent).normalized();
    return ruling;
}

// Along 401 points and a few ulps past each, the ribbon run `forward` or back keeps the
// cylinder's normal to 1e-8 rad and its curvature across to 1e-7 of it, and its strip a tenth of
// the ruling across moves by no more than 1e-10 of the ruling's length.
void expectKeepingTheCylinder(const CatenaryRuling& ruling, bool forward, double length)
{
    const auto interval = ruling.curve->getParameterInterval();
    const Ribbon ribbon = forward ? Ribbon(ruling.curve, interval.start, interval.end, ruling.ends)
                                  : Ribbon(ruling.curve, interval.end, interval.start, ruling.ends.reversed());
    const double h = 0.1 * length;
    for (int k = 0; k <= 400; ++k) {
        const double s = k / 400.0;
        double beside = s;
        for (int ulp = 0; ulp < 4; ++ulp)
            beside = std::nextafter(beside, 2.0);
        const tolvane::g2_system::RibbonFrame at = ribbon.frame(s);
        EXPECT_LE(std::atan2(at.normal.cross(ruling.normal).norm(), at.normal.dot(ruling.normal)), 1e-8) << "s " << s;
        EXPECT_NEAR(at.cross_curvature, ruling.kappa, 1e-7 * ruling.kappa) << "s " << s;
        EXPECT_NEAR(ribbon.frame(beside).cross_curvature, at.cross_curvature, 1e-9 * ruling.kappa) << "s " << s;
        for (const double across : {h, -h})
            EXPECT_LE((ribbon.evaluate_from_origin(beside, across) - ribbon.evaluate_from_origin(s, across)).norm(),
                      1e-10 * length)
                << "s " << s << ", " << across << " across";
    }
}

// Held square below a cotangent of 1e-12, a crossing leaning 0.5e-12 at one end and 1.5e-12 at the
// other took the ends' curvature across up to where its lean passed that bound and none beyond.
TEST(SquareCrossingRibbon, KeepsTheEndsCurvatureAcrossAsTheLeanRoundsAboutTheOldBound)
{
    const CatenaryRuling ruling =
        catenaryRuling(0.06, 0.04, 0.5e-12, 1.5e-12, Eigen::Matrix3d::Identity(), 1.0, Eigen::Vector3d::Zero());
    for (const bool forward : {true, false})
        expectKeepingTheCylinder(ruling, forward, 0.04);
}

TEST(SquareCrossingRibbon, KeepsTheCylinderOverGeneratedRulings)
{
    ts::HardInputRandom random(20260131);
    for (int drawn = 0; drawn < 40; ++drawn) {
        const double y = random.uniform(0.0, 0.2);
        const double length = random.logUniform(0.01, 0.1);
        const double lean_start = random.eitherSign(random.logUniform(1e-14, 1e-9));
        const double lean_end = random.eitherSign(random.logUniform(1e-14, 1e-9));
        const auto axis = random.unitVector();
        const Eigen::Matrix3d turn =
            Eigen::AngleAxisd(random.uniform(0.0, 6.0), Eigen::Vector3d(axis[0], axis[1], axis[2])).toRotationMatrix();
        const double scale = random.logUniform(1e-4, 1e5);
        const auto out = random.unitVector();
        const double far = random.chance(0.5) ? 0.0 : random.logUniform(1.0, 1e3);
        const CatenaryRuling ruling = catenaryRuling(y, length, lean_start, lean_end, turn, scale,
                                                     far * scale * Eigen::Vector3d(out[0], out[1], out[2]));
        SCOPED_TRACE(testing::Message() << "y " << y << ", length " << length << ", leans " << lean_start << " and "
                                        << lean_end << ", scale " << scale << ", " << far << " sizes out");
        for (const bool forward : {true, false})
            expectKeepingTheCylinder(ruling, forward, scale * length);
    }
}

} // namespace
