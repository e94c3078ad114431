// Identities every spline surface must satisfy: exact derivatives, and structural operations that
// leave the shape where it was.

#include "spline_surface_cases.h"

#include "foundation/transform3d.h"

#include <gtest/gtest.h>

namespace orn::geometry::testing {
namespace {

// Holds no state of its own: each test calls make() on its case, so no surface is kept in the
// fixture.
class SplineSurfaceIdentity : public ::testing::TestWithParam<SurfaceCase> {};

// Second derivatives are differenced from the exact first derivatives, not from points: dividing a
// rounding error of about 1e-16 by h² = 1e-10 would leave about 1e-6, while dividing by h leaves
// about 1e-11.
TEST_P(SplineSurfaceIdentity, DerivativesAndNormalMatchCentralDifferences)
{
    const auto s = GetParam().make();
    ASSERT_TRUE(s->isValid());
    // A central difference errs by about h² = 1e-10 from truncation and 1e-16 / h = 1e-11 from
    // rounding, well under the bounds below. The step is absolute, so samples have to lie more
    // than h inside the domain; past the edge the evaluation clamps and the difference would be
    // wrong.
    const double h = 1e-5;
    for (const auto& [u, v] : interiorSamples(*s)) {
        const SurfaceEvaluation e = s->evaluateDerivatives(u, v, 2);
        ASSERT_TRUE(e.valid);
        // C++17 does not let a lambda capture structured bindings directly, so u and v are copied
        // through init-captures.
        const auto at = [&, u = u, v = v](double du, double dv) { return s->evaluateDerivatives(u + du, v + dv, 1); };
        const Eigen::Vector3d fdU = (s->evaluate(u + h, v) - s->evaluate(u - h, v)) / (2 * h);
        const Eigen::Vector3d fdV = (s->evaluate(u, v + h) - s->evaluate(u, v - h)) / (2 * h);
        const Eigen::Vector3d fdUU = (at(h, 0).du.asVector() - at(-h, 0).du.asVector()) / (2 * h);
        const Eigen::Vector3d fdVV = (at(0, h).dv.asVector() - at(0, -h).dv.asVector()) / (2 * h);
        const Eigen::Vector3d fdUV = (at(0, h).du.asVector() - at(0, -h).du.asVector()) / (2 * h);
        // The bound is absolute for short vectors and relative for long ones: at a length of 9 it
        // is 1e-6 * 10 = 1e-5.
        EXPECT_LT((e.du.asVector() - fdU).norm(), 1e-6 * (1 + fdU.norm()));
        EXPECT_LT((e.dv.asVector() - fdV).norm(), 1e-6 * (1 + fdV.norm()));
        EXPECT_LT((e.duu.asVector() - fdUU).norm(), 1e-5 * (1 + fdUU.norm()));
        EXPECT_LT((e.dvv.asVector() - fdVV).norm(), 1e-5 * (1 + fdVV.norm()));
        EXPECT_LT((e.duv.asVector() - fdUV).norm(), 1e-5 * (1 + fdUV.norm()));
        // Checks the sign as well as the direction: a normal along dv × du would miss by 2.
        EXPECT_LT((e.normal.asVector() - fdU.cross(fdV).normalized()).norm(), 1e-6);
        EXPECT_LT(e.point.distanceTo(s->evaluate(u, v)), 1e-15);
    }
}

TEST_P(SplineSurfaceIdentity, BasisFunctionsReproduceTheNonRationalSum)
{
    const auto s = GetParam().make();
    // Null for a surface without weights. The sums below then use w = 1, and as the basis
    // functions add up to 1, weight comes to 1 and weightDu to 0.
    const auto nurbs = dynamic_cast<const NurbsSurface*>(s.get());
    for (const auto& [u, v] : interiorSamples(*s)) {
        const std::vector<double> Nu = s->evaluateUBasisFunctions(u);
        const std::vector<double> Nv = s->evaluateVBasisFunctions(v);
        const auto dNu = s->evaluateUBasisDerivatives(u, 1);
        Eigen::Vector3d sum = Eigen::Vector3d::Zero();
        Eigen::Vector3d sumDu = Eigen::Vector3d::Zero();
        double weight = 0.0;
        double weightDu = 0.0;
        for (int i = 0; i < s->getUControlPointCount(); ++i) {
            for (int j = 0; j < s->getVControlPointCount(); ++j) {
                const double w = nurbs ? nurbs->getWeight(i, j) : 1.0;
                sum += Nu[i] * Nv[j] * w * s->getControlPoint(i, j).asVector();
                sumDu += dNu[1][i] * Nv[j] * w * s->getControlPoint(i, j).asVector();
                weight += Nu[i] * Nv[j] * w;
                weightDu += dNu[1][i] * Nv[j] * w;
            }
        }
        const Eigen::Vector3d point = sum / weight;
        EXPECT_LT((point - s->evaluate(u, v).asVector()).norm(), 1e-12);
        // Quotient rule for the u derivative.
        const Eigen::Vector3d du = (sumDu - weightDu * point) / weight;
        EXPECT_LT((du - s->derivative_u(u, v).asVector()).norm(), 1e-10);
    }
}

// Insertion adds knots and control points but moves neither the points nor their parameters, hence
// the identity map. Each inserted copy of a knot adds one control point in its direction.
TEST_P(SplineSurfaceIdentity, KnotInsertionAndRemovalKeepTheShape)
{
    const auto s = GetParam().make();
    const ParameterDomain d = s->getParameterDomain();
    // Fractions keep the new knots inside any domain: on [-1, 2.5], tu = -1 + 0.377 * 3.5 =
    // 0.3195.
    const double tu = d.uMin + 0.377 * d.uLength();
    const double tv = d.vMin + 0.613 * d.vLength();
    const auto inU = s->insertUKnot(tu, 2);
    const auto inV = s->insertVKnot(tv, 1);
    ASSERT_TRUE(inU && inV);
    EXPECT_EQ(inU->getUControlPointCount(), s->getUControlPointCount() + 2);
    EXPECT_EQ(inV->getVControlPointCount(), s->getVControlPointCount() + 1);
    expectSameShape(*s, *inU, identityMap);
    expectSameShape(*s, *inV, identityMap);

    // One call takes out one copy of the knot, so the surplus of control points drops from 2 to 1.
    const auto removed = inU->removeUKnot(tu, 1e-9);
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->getUControlPointCount(), s->getUControlPointCount() + 1);
    expectSameShape(*s, *removed, identityMap, 1e-9);
    // A knot the shape needs cannot go.
    EXPECT_EQ(s->removeUKnot(s->getUKnotVector()[s->getUDegree() + 1], 1e-9), nullptr);
}

TEST_P(SplineSurfaceIdentity, DegreeElevationKeepsTheShape)
{
    const auto s = GetParam().make();
    const auto u1 = s->elevateUDegree(1);
    const auto v2 = s->elevateVDegree(2);
    ASSERT_TRUE(u1 && v2);
    EXPECT_EQ(u1->getUDegree(), s->getUDegree() + 1);
    EXPECT_EQ(v2->getVDegree(), s->getVDegree() + 2);
    // Elevating v must leave the u direction alone, down to the exact knot values.
    EXPECT_EQ(v2->getUKnotVector(), s->getUKnotVector());
    expectSameShape(*s, *u1, identityMap);
    expectSameShape(*s, *v2, identityMap);
}

TEST_P(SplineSurfaceIdentity, TrimReversalAndSwapKeepTheShape)
{
    const auto s = GetParam().make();
    const ParameterDomain d = s->getParameterDomain();
    const double u0 = d.uMin + 0.2 * d.uLength();
    const double u1 = d.uMin + 0.7 * d.uLength();
    const double v0 = d.vMin + 0.1 * d.vLength();
    const double v1 = d.vMin + 0.55 * d.vLength();
    // The arguments are two corners, (u0, v0) and then (u1, v1), not the u pair followed by the v
    // pair.
    const auto piece = s->trim(u0, v0, u1, v1);
    ASSERT_TRUE(piece);
    const ParameterDomain pd = piece->getParameterDomain();
    EXPECT_DOUBLE_EQ(pd.uMin, u0);
    EXPECT_DOUBLE_EQ(pd.uMax, u1);
    EXPECT_DOUBLE_EQ(pd.vMin, v0);
    EXPECT_DOUBLE_EQ(pd.vMax, v1);
    // The piece keeps the parameters of s, as its four bounds show, so the same (u, v) names the
    // same point on both.
    expectSameShape(*piece, *s, identityMap);

    const auto ru = s->reverseU();
    const auto rv = s->reverseV();
    const auto sw = s->swapUV();
    ASSERT_TRUE(ru && rv && sw);
    // Reversal keeps the domain and mirrors the parameter within it: on [-1, 2.5], u = 0 goes to
    // -1 + 2.5 - 0 = 1.5.
    expectSameShape(*s, *ru, [&](double u, double v) { return std::pair{d.uMin + d.uMax - u, v}; });
    expectSameShape(*s, *rv, [&](double u, double v) { return std::pair{u, d.vMin + d.vMax - v}; });
    expectSameShape(*s, *sw, [](double u, double v) { return std::pair{v, u}; });
    expectSameShape(*s, *ru->reverseU(), identityMap);
    // Bounds that descend in u give null, not a piece running backwards.
    EXPECT_EQ(s->trim(u1, v0, u0, v1), nullptr);
}

TEST_P(SplineSurfaceIdentity, TransformMovesEveryPoint)
{
    const auto s = GetParam().make();
    const Transform3D t = Transform3D::translation(Vector3D(1, -2, 3)) *
                          Transform3D::rotation(Vector3D(1, 1, 0).normalized(), 0.7);
    const auto moved = s->transform(t);
    for (const auto& [u, v] : interiorSamples(*s)) {
        EXPECT_LT(t.transform(s->evaluate(u, v)).distanceTo(moved->evaluate(u, v)), 1e-12);
    }
    // The second route to the same result: setMatrix stores the transform, then applyMatrix moves
    // the geometry and clears the pending flag.
    auto inPlace = s->clone();
    inPlace->setMatrix(t);
    inPlace->applyMatrix();
    EXPECT_FALSE(inPlace->hasPendingTransform());
    expectSameShape(*moved, *inPlace, identityMap);
}

TEST_P(SplineSurfaceIdentity, ClosestParameterFindsTheFootOfANormal)
{
    const auto s = GetParam().make();
    for (const auto& [u, v] : interiorSamples(*s)) {
        // The foot stays at (u, v) only while 0.05 is below the radius of curvature on that side
        // and no other part of the surface comes closer, which a new case in the table has to
        // respect.
        const Point3D off = s->evaluate(u, v) + s->getNormal(u, v) * 0.05;
        const auto [cu, cv] = s->getClosestParameter(off);
        // Compares points, not parameters, so other parameters that name the same point still
        // pass.
        EXPECT_LT(s->evaluate(cu, cv).distanceTo(s->evaluate(u, v)), 1e-8);
    }
}

TEST_P(SplineSurfaceIdentity, ParametersOutsideTheDomainClampToIt)
{
    const auto s = GetParam().make();
    const ParameterDomain d = s->getParameterDomain();
    const double vMid = d.vMin + 0.4 * d.vLength();
    EXPECT_LT(s->evaluate(d.uMin - 1.0, vMid).distanceTo(s->evaluate(d.uMin, vMid)), 1e-15);
    // Both parameters are out of range at once and each clamps by itself, which lands on the far
    // corner.
    EXPECT_LT(s->evaluate(d.uMax + 1.0, d.vMax + 3.0).distanceTo(s->evaluate(d.uMax, d.vMax)), 1e-15);
    EXPECT_LT(s->evaluate(d.uMin, d.vMin).distanceTo(s->getControlPoint(0, 0)), 1e-14);
}

// gtest appends this name to the test name, so it has to be unique in the table and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, SplineSurfaceIdentity, ::testing::ValuesIn(splineSurfaceCases()),
                         [](const auto& testCase) { return testCase.param.name; });

} // namespace
} // namespace orn::geometry::testing
