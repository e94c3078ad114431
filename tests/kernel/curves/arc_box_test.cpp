// The box of a circular or elliptical arc over generated arcs: angles anywhere up to the largest
// the kernel takes (1e4 rad), spans up to a full turn either way, skew frames far from the origin.
// The truth is the box of dense samples, which the arc's box must hold and hardly exceed.

#include "curves/circle_curve.h"
#include "curves/ellipse_curve.h"
#include "support/hard_input_random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace {

using orn::foundation::BoundingBox;
using orn::foundation::Point3D;
using orn::foundation::Vector3D;
using orn::geometry::CircleCurve;
using orn::geometry::Curve;
using orn::geometry::EllipseCurve;
using tolvane::test_support::HardInputRandom;

constexpr double kTwoPi = 2.0 * std::numbers::pi;

Vector3D vectorOf(const std::array<double, 3>& v) { return {v[0], v[1], v[2]}; }

// The box of samples so dense that between two of them no coordinate moves by more than about
// size × 1e-8 beyond their own box.
BoundingBox sampledBox(const Curve& curve)
{
    const auto range = curve.getParameterInterval();
    constexpr int kSamples = 20000;
    BoundingBox box;
    for (int i = 0; i <= kSamples; ++i) {
        box.addPoint(curve.evaluate(range.start + (range.end - range.start) * i / kSamples));
    }
    return box;
}

void expectTightBox(const Curve& curve, double size, const std::string& what)
{
    const BoundingBox box = curve.getBoundingBox();
    const BoundingBox truth = sampledBox(curve);
    // Rounding of coordinates far from the origin; the sag of the arc between two samples.
    const double rounding = 1e-15 * (size + truth.maxPoint().asVector().cwiseAbs().maxCoeff() +
                                     truth.minPoint().asVector().cwiseAbs().maxCoeff());
    const double sag = 1e-7 * size;
    for (int k = 0; k < 3; ++k) {
        EXPECT_LE(box.minPoint()[k], truth.minPoint()[k] + rounding) << what << " axis " << k;
        EXPECT_GE(box.maxPoint()[k], truth.maxPoint()[k] - rounding) << what << " axis " << k;
        EXPECT_GE(box.minPoint()[k], truth.minPoint()[k] - sag - rounding) << what << " axis " << k;
        EXPECT_LE(box.maxPoint()[k], truth.maxPoint()[k] + sag + rounding) << what << " axis " << k;
    }
}

TEST(ArcBox, HoldsExactlyTheExtremePointsOfAnyArc)
{
    HardInputRandom random(1e4);
    for (int trial = 0; trial < 80; ++trial) {
        const auto shift = random.farShift();
        const Point3D centre(shift[0], shift[1], shift[2]);
        const double radius = random.logUniform(1e-3, 1e3);
        const double start = random.uniform(-1e4 + kTwoPi, 1e4 - kTwoPi);
        const double span = random.eitherSign(random.chance(0.2) ? kTwoPi : random.uniform(1e-3, kTwoPi));
        const Vector3D normal = vectorOf(random.unitVector());
        const Vector3D axis = vectorOf(random.unitVector());
        const std::string what = "arc from " + std::to_string(start) + " over " + std::to_string(span);
        expectTightBox(CircleCurve(centre, radius, normal, axis, start, start + span), radius, what);
        const double lo = std::min(start, start + span);
        expectTightBox(EllipseCurve(centre, radius, radius * random.uniform(0.05, 1.0), axis, lo, lo + std::abs(span),
                                    normal),
                       radius, "ellipse " + what);
    }
}

} // namespace
