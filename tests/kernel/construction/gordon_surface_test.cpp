#include "construction/advanced_gordon_surface.h"
#include "construction/gordon_neighbour_requests.h"
#include "construction/gordon_validation.h"
#include "curves/bspline_curve.h"
#include "interface/bad_input_support.h"
#include "support/hard_input_random.h"
#include "support/refusal_figure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <span>
#include <memory>
#include <vector>

namespace {

using orn::foundation::Point3D;
using orn::geometry::BasicGordonSurface;
using orn::geometry::BSplineCurve;
using orn::geometry::Curve;
using Family = std::vector<std::shared_ptr<Curve>>;

// The height field z = f(x, y), quadratic in each variable, whose iso-curves are quadratic Béziers.
double height(double x, double y) { return x * x + (0.2 * y - 0.5) * x + 0.3 * y * y - 0.4 * y; }

// The Bézier of a quadratic function on [0, 1] from its values at 0, 1/2 and 1.
std::vector<double> quadraticBezier(double f0, double fh, double f1) { return {f0, 2 * fh - (f0 + f1) / 2, f1}; }

// The curve of the height field at y = fixed (x running, across) or at x = fixed, over [t0, t1].
std::shared_ptr<Curve> isoCurve(bool alongX, double fixed, double t0 = 0.0, double t1 = 1.0)
{
    std::vector<Point3D> points;
    const auto f = [&](double s) { return alongX ? height(s, fixed) : height(fixed, s); };
    const std::vector<double> z = quadraticBezier(f(0), f(0.5), f(1));
    for (int k = 0; k < 3; ++k) {
        const double s = 0.5 * k;
        points.push_back(alongX ? Point3D(s, fixed, z[k]) : Point3D(fixed, s, z[k]));
    }
    return std::make_shared<BSplineCurve>(points, std::vector<double>{t0, t0, t0, t1, t1, t1}, 2);
}

// The height field's curves at y = fixed[i] (alongX) or at x = fixed[i].
Family familyAt(bool alongX, const std::vector<double>& fixed)
{
    Family curves;
    for (double f : fixed) {
        curves.push_back(isoCurve(alongX, f));
    }
    return curves;
}

Family family(bool alongX, int count, double t0 = 0.0, double t1 = 1.0)
{
    Family curves;
    for (int i = 0; i < count; ++i) {
        curves.push_back(isoCurve(alongX, static_cast<double>(i) / (count - 1), t0, t1));
    }
    return curves;
}

// Where each family of a network lies: U curves at these v, V curves at these u.
struct Placement {
    std::vector<double> uCurvesAt;
    std::vector<double> vCurvesAt;
};

// Networks of the height field placed unevenly: four U curves (the cubic Lagrange blend) with six
// V curves (the spline blend), and families that stop short of the square's edges.
const std::vector<Placement> kUneven = {
    {{0.0, 0.15, 0.55, 1.0}, {0.0, 0.3, 0.45, 0.8, 0.9, 1.0}},
    {{0.1, 0.4, 0.9}, {0.0, 0.7}},
};

// Sample parameters that fall between the rows of any table.
const std::vector<double> kOffGrid = {0.0, 0.0731, 0.2513, 0.4999, 0.6183, 0.9127, 1.0};

// The surfaces reversed in u, in v and with u and v swapped read the surface's own points.
void expectDerivedSurfacesMatch(const BasicGordonSurface& s)
{
    const auto ru = s.reverseU();
    const auto rv = s.reverseV();
    const auto sw = s.swapUV();
    for (double a : kOffGrid) {
        for (double b : kOffGrid) {
            EXPECT_LT(ru->evaluate(a, b).distanceTo(s.evaluate(1 - a, b)), 1e-12);
            EXPECT_LT(rv->evaluate(a, b).distanceTo(s.evaluate(a, 1 - b)), 1e-12);
            EXPECT_LT(sw->evaluate(a, b).distanceTo(s.evaluate(b, a)), 1e-12);
        }
    }
}

TEST(GordonSurface, ReproducesAQuadraticHeightFieldExactlyWithItsDerivatives)
{
    // Five U curves take the spline blend, four V curves the cubic Lagrange blend.
    for (const auto& [nu, nv] : {std::pair{5, 4}, std::pair{2, 2}, std::pair{3, 7}}) {
        SCOPED_TRACE(testing::Message() << nu << " x " << nv);
        const BasicGordonSurface s(family(true, nu), family(false, nv), 1e-6);
        for (double u : kOffGrid) {
            for (double v : kOffGrid) {
                const auto e = s.evaluateDerivatives(u, v, 2);
                ASSERT_TRUE(e.valid);
                EXPECT_NEAR(e.point.x(), u, 1e-12);
                EXPECT_NEAR(e.point.y(), v, 1e-12);
                EXPECT_NEAR(e.point.z(), height(u, v), 1e-12);
                EXPECT_NEAR(e.du.z(), 2 * u + 0.2 * v - 0.5, 1e-10);
                EXPECT_NEAR(e.dv.z(), 0.2 * u + 0.6 * v - 0.4, 1e-10);
                EXPECT_NEAR(e.duu.z(), 2.0, 1e-9);
                EXPECT_NEAR(e.dvv.z(), 0.6, 1e-9);
                EXPECT_NEAR(e.duv.z(), 0.2, 1e-9);
                EXPECT_NEAR(e.du.x(), 1.0, 1e-10);
                EXPECT_NEAR(e.dv.y(), 1.0, 1e-10);
            }
        }
        EXPECT_TRUE(s.testCurvePassage(1e-12));
    }
}

// The grid path caches curve samples and blending values per grid line and combines them by
// matrix products; its points and normals must still be the height field's, on small and large
// grids, and an advanced surface with a request keeps its correction.
TEST(GordonSurface, GridEvaluationGivesTheSurfacesPointsAndNormals)
{
    const BasicGordonSurface s(family(true, 5), family(false, 4), 1e-6);
    for (int count : {7, 240}) {
        SCOPED_TRACE(count);
        std::vector<double> us = orn::geometry::uniformSamples(0.0, 1.0, count);
        std::vector<double> vs = count == 7 ? kOffGrid : orn::geometry::uniformSamples(0.0, 1.0, count + 3);
        std::size_t rows = 0;
        double worst = 0.0;
        s.evaluateGrid(us, vs, true, [&](std::size_t i, std::span<const Point3D> points,
                                         std::span<const orn::foundation::Vector3D> normals) {
            EXPECT_EQ(i, rows++);
            ASSERT_EQ(points.size(), vs.size());
            ASSERT_EQ(normals.size(), vs.size());
            for (std::size_t j = 0; j < vs.size(); ++j) {
                const double u = us[i], v = vs[j];
                const Eigen::Vector3d n = Eigen::Vector3d(-(2 * u + 0.2 * v - 0.5), -(0.2 * u + 0.6 * v - 0.4), 1).normalized();
                worst = std::max({worst, (points[j].asVector() - Eigen::Vector3d(u, v, height(u, v))).norm(),
                                  (normals[j].asVector() - n).norm()});
            }
        });
        EXPECT_EQ(rows, us.size());
        EXPECT_LT(worst, 1e-10);
    }
    s.evaluateGrid(kOffGrid, kOffGrid, false, [&](std::size_t, std::span<const Point3D> points,
                                                   std::span<const orn::foundation::Vector3D> normals) {
        EXPECT_EQ(points.size(), kOffGrid.size());
        EXPECT_TRUE(normals.empty());
    });
    const std::vector<double> outside = {0.5, 1.5};
    EXPECT_THROW(s.evaluateGrid(outside, kOffGrid, false, [](std::size_t, auto, auto) {}), std::invalid_argument);

    orn::geometry::AdvancedGordonSurface bent(family(true, 5), family(false, 4), 1e-6);
    bent.addG2Constraint(orn::geometry::BoundaryType::VMin, 1.5, 1.0);
    bent.evaluateGrid(kOffGrid, kOffGrid, false, [&](std::size_t i, std::span<const Point3D> points, auto) {
        for (std::size_t j = 0; j < points.size(); ++j) {
            EXPECT_LT(points[j].distanceTo(bent.evaluate(kOffGrid[i], kOffGrid[j])), 1e-12);
        }
    });
    EXPECT_GT(bent.evaluate(0.5, 0.05).distanceTo(s.evaluate(0.5, 0.05)), 1e-6);
}

// Records sampled along the edge y = 0 of the height field itself, its two corners among them:
// the corner records join the edge the others lie on, so one request is made, on v = 0, and the
// surface the records describe is met.
TEST(AdvancedGordonSurface, CornerRecordsJoinTheirNeighboursBoundary)
{
    orn::geometry::AdvancedGordonSurface s(family(true, 3), family(false, 3), 1e-6);
    std::vector<orn::geometry::NeighbourSample> records;
    for (double x : {0.0, 0.25, 0.5, 0.75, 1.0}) {
        using orn::foundation::Vector3D;
        const Vector3D su(1, 0, 2 * x - 0.5), sv(0, 1, 0.2 * x - 0.4);
        records.push_back({Point3D(x, 0, height(x, 0)), std::array<Vector3D, 3>{su, sv, su.cross(sv).normalized()},
                           std::array<Vector3D, 3>{Vector3D(0, 0, 2), Vector3D(0, 0, 0.6), Vector3D(0, 0, 0.2)}});
    }
    ASSERT_EQ(orn::geometry::applyNeighbourSamples(s, records, 2, 1.0), "");
    const auto& requests = s.getContinuitySystem().getConstraints();
    ASSERT_EQ(requests.size(), 1U);
    EXPECT_EQ(requests.front().boundary, orn::geometry::BoundaryType::VMin);
    EXPECT_LT(s.getMaxConstraintViolation(), 1e-9);
}

TEST(GordonSurface, TwoByTwoNetworkIsTheBilinearlyBlendedCoonsPatch)
{
    // Curved sides that do not come from one height field: the Coons formula is the only truth.
    const auto bent = [](Point3D a, Point3D m, Point3D b) {
        return std::make_shared<BSplineCurve>(std::vector<Point3D>{a, m, b}, std::vector<double>{0, 0, 0, 1, 1, 1}, 2);
    };
    const Point3D p00(0, 0, 0), p10(2, 0, 0.5), p01(0, 1.5, -0.3), p11(2.2, 1.7, 1.0);
    const Family u = {bent(p00, Point3D(1, -0.4, 0.8), p10), bent(p01, Point3D(1.1, 2.0, -0.9), p11)};
    const Family v = {bent(p00, Point3D(-0.5, 0.7, 0.2), p01), bent(p10, Point3D(2.6, 0.9, 0.1), p11)};
    const BasicGordonSurface s(u, v, 1e-6);
    for (double a : kOffGrid) {
        for (double b : kOffGrid) {
            const Eigen::Vector3d coons = (1 - b) * u[0]->evaluate(a).asVector() + b * u[1]->evaluate(a).asVector() +
                                          (1 - a) * v[0]->evaluate(b).asVector() + a * v[1]->evaluate(b).asVector() -
                                          ((1 - a) * (1 - b) * p00.asVector() + a * (1 - b) * p10.asVector() +
                                           (1 - a) * b * p01.asVector() + a * b * p11.asVector());
            EXPECT_LT((s.evaluate(a, b).asVector() - coons).norm(), 1e-12);
        }
    }
}

TEST(GordonSurface, ReadsEachCurveOverItsOwnInterval)
{
    const BasicGordonSurface unit(family(true, 3), family(false, 4), 1e-6);
    const BasicGordonSurface shifted(family(true, 3, 2.0, 5.0), family(false, 4, -1.0, 0.5), 1e-6);
    EXPECT_TRUE(shifted.validateIntersectionConsistency());
    for (double u : kOffGrid) {
        for (double v : kOffGrid) {
            EXPECT_LT(unit.evaluate(u, v).distanceTo(shifted.evaluate(u, v)), 1e-12);
            EXPECT_LT((unit.evaluateDerivatives(u, v, 1).du - shifted.evaluateDerivatives(u, v, 1).du).magnitude(),
                      1e-10);
        }
    }
}

TEST(GordonSurface, ManyCurvesDoNotMakeTheBlendSwing)
{
    // Nine flat lines with one raised: Lagrange interpolation over nine even nodes would swing far
    // beyond the raised line near the ends; the cubic spline blend stays close to the data.
    Family u;
    for (int i = 0; i < 9; ++i) {
        const double y = i / 8.0;
        const double z = i == 4 ? 1.0 : 0.0;
        u.push_back(std::make_shared<BSplineCurve>(std::vector<Point3D>{Point3D(0, y, z), Point3D(1, y, z)},
                                                   std::vector<double>{0, 0, 1, 1}, 1));
    }
    // The V curves meet every U curve at its node (the polyline through the lines' ends, one span per line).
    Family v;
    for (double x : {0.0, 1.0}) {
        std::vector<Point3D> points;
        std::vector<double> knots = {0.0};
        for (int i = 0; i < 9; ++i) {
            points.emplace_back(x, i / 8.0, i == 4 ? 1.0 : 0.0);
            knots.push_back(i / 8.0);
        }
        knots.push_back(1.0);
        v.push_back(std::make_shared<BSplineCurve>(points, knots, 1));
    }
    const BasicGordonSurface s(u, v, 1e-3);
    double lowest = 0.0;
    for (int k = 0; k <= 200; ++k) {
        lowest = std::min(lowest, s.evaluate(0.5, k / 200.0).z());
    }
    EXPECT_GT(lowest, -0.2);
    EXPECT_NEAR(s.evaluate(0.5, 0.5).z(), 1.0, 1e-9);
}

TEST(GordonSurface, ClosestPointAndDerivedSurfaces)
{
    const BasicGordonSurface s(family(true, 3), family(false, 3), 1e-6);
    const auto [u, v] = s.getClosestParameter(s.evaluate(0.337, 0.613));
    EXPECT_NEAR(u, 0.337, 1e-7);
    EXPECT_NEAR(v, 0.613, 1e-7);

    expectDerivedSurfacesMatch(s);
    EXPECT_EQ(s.trim(0.2, 0.2, 0.8, 0.8), nullptr);

    BasicGordonSurface moved(s);
    moved.setMatrix(orn::foundation::Transform3D::translation(orn::foundation::Vector3D(1.0, -2.0, 3.0)));
    moved.applyMatrix();
    EXPECT_LT(moved.evaluate(0.3, 0.8).distanceTo(s.evaluate(0.3, 0.8) + orn::foundation::Vector3D(1, -2, 3)), 1e-12);
    EXPECT_LT(s.compareWithTCN(0.0, 0.4).magnitude(), 1e-9);
}

// Each curve lies at its own given value, S(u, v_i) = C_i(u) and S(u_j, v) = D_j(v), and the
// surface is the height field (quadratic in each variable, so every interpolating blend reproduces
// it); spread evenly, the same curves miss each other. Derived surfaces keep the placement.
TEST(GordonSurface, PlacesEachCurveAtItsGivenParameter)
{
    for (const auto& [uAt, vAt] : kUneven) {
        SCOPED_TRACE(testing::Message() << uAt.size() << " x " << vAt.size());
        const BasicGordonSurface s(familyAt(true, uAt), familyAt(false, vAt), 1e-9, uAt, vAt);
        ASSERT_TRUE(s.isValid());
        EXPECT_FALSE(s.isEvenlySpaced());
        EXPECT_EQ(s.getUCurveParameters(), uAt);
        EXPECT_EQ(s.getVCurveParameters(), vAt);
        for (double u : kOffGrid) {
            for (double v : kOffGrid) {
                EXPECT_LT(s.evaluate(u, v).distanceTo(Point3D(u, v, height(u, v))), 1e-12);
            }
        }
        for (double t : kOffGrid) {
            for (std::size_t i = 0; i < uAt.size(); ++i) {
                EXPECT_LT(s.evaluate(t, uAt[i]).distanceTo(s.getUCurves()[i]->evaluate(t)), 1e-12);
            }
            for (std::size_t j = 0; j < vAt.size(); ++j) {
                EXPECT_LT(s.evaluate(vAt[j], t).distanceTo(s.getVCurves()[j]->evaluate(t)), 1e-12);
            }
        }
        EXPECT_TRUE(s.testCurvePassage(1e-12));
        EXPECT_FALSE(BasicGordonSurface(familyAt(true, uAt), familyAt(false, vAt), 1e-9).isValid());

        expectDerivedSurfacesMatch(s);
        EXPECT_LT(orn::geometry::Step4GordonValidator::testGridEvaluationAccuracy(s, 9), 1e-12);
        EXPECT_LT(orn::geometry::BasicGordonSurfaceValidator::testCurvePassageExtensive(s), 1e-12);
    }
}

// The values a family is placed at: one per curve, strictly increasing inside [0, 1].
TEST(GordonSurface, RefusesParameterValuesThatCannotPlaceTheCurves)
{
    const struct {
        const char* name;
        std::vector<double> uAt;
        std::vector<double> vAt;
        const char* reason;
    } cases[] = {
        {"too few values", {0.0, 1.0}, {0.0, 1.0}, "2 values for 3 curves"},
        {"repeated value", {0.0, 0.5, 0.5}, {0.0, 1.0}, "must increase strictly"},
        {"decreasing", {0.0, 0.6, 0.4}, {0.0, 1.0}, "must increase strictly"},
        {"beyond the square", {0.0, 0.5, 1.2}, {0.0, 1.0}, "outside [0, 1]"},
        {"not a number", {0.0, std::nan(""), 1.0}, {0.0, 1.0}, "not a finite number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            BasicGordonSurface(family(true, 3), family(false, 2), 1e-6, c.uAt, c.vAt);
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
}

TEST(GordonSurface, RefusesBadNetworksAndParameters)
{
    EXPECT_THROW(BasicGordonSurface(family(true, 3), {}, 1e-6), std::invalid_argument);
    EXPECT_THROW(BasicGordonSurface(family(true, 3), Family{isoCurve(false, 0)}, 1e-6), std::invalid_argument);
    const BasicGordonSurface s(family(true, 2), family(false, 2), 1e-6);
    EXPECT_THROW(s.evaluate(1.0000001, 0.5), std::invalid_argument);
    EXPECT_THROW(s.evaluate(std::nan(""), 0.5), std::invalid_argument);
    EXPECT_NO_THROW(s.evaluate(1.0, 1.0));
}

class GordonApi : public tolvane_test::RegistryTest {
protected:
    static int curve(bool alongX, double fixed)
    {
        const auto c = std::dynamic_pointer_cast<BSplineCurve>(isoCurve(alongX, fixed));
        std::vector<double> flat;
        for (const Point3D& p : c->getControlPoints()) {
            flat.insert(flat.end(), {p.x(), p.y(), p.z()});
        }
        return create_curve_bspline_clamped(flat.data(), 3, 2);
    }
};

TEST_F(GordonApi, CreatesTheSurfaceOfRegisteredCurvesAndRefusesBadInput)
{
    std::vector<int> u = {curve(true, 0.0), curve(true, 0.5), curve(true, 1.0)};
    std::vector<int> v = {curve(false, 0.0), curve(false, 1.0)};
    std::vector<double> up = {0, 0.5, 1}, vp = {0, 1};
    const int plane = create_surface_plane(0, 0, 0, 1, 0, 0, 0, 1, 0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> badParameters = {0, nan, 1};
    tolvane_test::expectAllRejected({
        {"one U curve", [&] { return create_basic_gordon_surface(1, 2, u.data(), v.data(), up.data(), vp.data()); }, -1},
        {"null V array", [&] { return create_basic_gordon_surface(3, 2, u.data(), nullptr, up.data(), vp.data()); }, -1},
        {"null parameters", [&] { return create_basic_gordon_surface(3, 2, u.data(), v.data(), nullptr, vp.data()); }, -1},
        {"NaN parameter", [&] { return create_basic_gordon_surface(3, 2, u.data(), v.data(), badParameters.data(), vp.data()); }, -1},
        {"unknown V handle", [&] { std::vector<int> bad = {v[0], 99999}; return create_basic_gordon_surface(3, 2, u.data(), bad.data(), up.data(), vp.data()); }, -3},
        {"surface as curve", [&] { std::vector<int> bad = {plane, u[1], u[2]}; return create_basic_gordon_surface(3, 2, bad.data(), v.data(), up.data(), vp.data()); }, -3},
    });
    const int s = create_basic_gordon_surface(3, 2, u.data(), v.data(), up.data(), vp.data());
    ASSERT_GT(s, 0) << tolvane_test::lastError();
    // The middle U curve lifted off the V curves: a surface through all of them does not exist, and
    // none is stored (each kind of Gordon surface alike).
    const auto lifted = std::dynamic_pointer_cast<BSplineCurve>(isoCurve(true, 0.5));
    std::vector<double> flat;
    for (const Point3D& p : lifted->getControlPoints()) {
        flat.insert(flat.end(), {p.x(), p.y(), p.z() + 0.3});
    }
    std::vector<int> off = {u[0], create_curve_bspline_clamped(flat.data(), 3, 2), u[2]};
    EXPECT_FALSE(BasicGordonSurface(family(true, 2), Family{isoCurve(false, 0.0), isoCurve(false, 0.9)}, 1e-6).isValid());
    EXPECT_EQ(create_basic_gordon_surface(3, 2, off.data(), v.data(), up.data(), vp.data()), -4);
    EXPECT_NE(tolvane_test::lastError().find("miss each other"), std::string::npos);
    EXPECT_EQ(create_advanced_gordon_surface(3, 2, off.data(), v.data(), up.data(), vp.data()), -4);
    // The surface keeps copies: deleting a curve leaves it as it was.
    delete_curve(u[1]);
    const HostPoint3D p = evaluate_surface_at_parameter(s, 0.3, 0.7);
    EXPECT_NEAR(p.z, height(0.3, 0.7), 1e-12);
}

// Registered curves placed unevenly: the values given reach the surface, whose iso-curve at each
// value is that value's curve; values that the crossings contradict or that do not increase are
// refused with the reason, and nothing is stored.
TEST_F(GordonApi, PlacesTheFamiliesAtTheGivenParameters)
{
    std::vector<double> up = kUneven[0].uCurvesAt, vp = kUneven[0].vCurvesAt;
    std::vector<int> u, v;
    for (double f : up) {
        u.push_back(curve(true, f));
    }
    for (double f : vp) {
        v.push_back(curve(false, f));
    }
    const int nu = static_cast<int>(u.size()), nv = static_cast<int>(v.size());
    for (const auto create : {&create_basic_gordon_surface, &create_advanced_gordon_surface}) {
        const int s = create(nu, nv, u.data(), v.data(), up.data(), vp.data());
        ASSERT_GT(s, 0) << tolvane_test::lastError();
        for (double t : kOffGrid) {
            for (double x : vp) {
                const HostPoint3D p = evaluate_surface_at_parameter(s, x, t);
                EXPECT_LT(Point3D(p.x, p.y, p.z).distanceTo(Point3D(x, t, height(x, t))), 1e-12);
            }
        }
        // The iso-curve at a V curve's value lies in that curve's plane and meets its ends.
        const int iso = create_iso_curve_u(s, vp[2]);
        ASSERT_GT(iso, 0) << tolvane_test::lastError();
        double start = 0, end = 0;
        ASSERT_EQ(get_curve_parameter_range(iso, &start, &end), 1);
        for (double f : kOffGrid) {
            double x = 0, y = 0, z = 0;
            ASSERT_EQ(evaluate_curve_position(iso, start + f * (end - start), &x, &y, &z), 0);
            EXPECT_NEAR(x, vp[2], 1e-12);
            if (f == 0.0 || f == 1.0) {
                EXPECT_LT(Point3D(x, y, z).distanceTo(Point3D(vp[2], f, height(vp[2], f))), 1e-12);
            }
        }
    }
    std::vector<double> even = {0.0, 1.0 / 3, 2.0 / 3, 1.0};
    std::vector<double> repeated = {0.0, 0.15, 0.15, 1.0};
    tolvane_test::expectAllRejected({
        {"values the crossings contradict", [&] { return create_basic_gordon_surface(nu, nv, u.data(), v.data(), even.data(), vp.data()); }, -4},
        {"repeated value", [&] { return create_advanced_gordon_surface(nu, nv, u.data(), v.data(), repeated.data(), vp.data()); }, -1},
    });
    EXPECT_EQ(create_basic_gordon_surface(nu, nv, u.data(), v.data(), even.data(), vp.data()), -4);
    EXPECT_NE(tolvane_test::lastError().find("parameter values"), std::string::npos) << tolvane_test::lastError();
    EXPECT_EQ(create_basic_gordon_surface(nu, nv, u.data(), v.data(), repeated.data(), vp.data()), -1);
    EXPECT_NE(tolvane_test::lastError().find("U curve parameters: parameter values must increase strictly"),
              std::string::npos)
        << tolvane_test::lastError();
}

} // namespace

namespace {

using orn::foundation::Vector3D;
using orn::geometry::AdvancedGordonSurface;
using orn::geometry::BoundaryContinuitySystem;
using orn::geometry::BoundaryType;

// The network of z = c x (1 − x) y² (quadratic iso-curves): across its edge v = 0 it bends by
// 2 c x (1 − x), which vanishes at the corners, so a flat request agrees with the side curves there.
Family bowlFamily(bool alongX, int count)
{
    const auto z = [](double x, double y) { return 0.8 * x * (1 - x) * y * y; };
    Family curves;
    for (int i = 0; i < count; ++i) {
        const double fixed = static_cast<double>(i) / (count - 1);
        const auto f = [&](double s) { return alongX ? z(s, fixed) : z(fixed, s); };
        const std::vector<double> b = quadraticBezier(f(0), f(0.5), f(1));
        std::vector<Point3D> points;
        for (int k = 0; k < 3; ++k) {
            points.push_back(alongX ? Point3D(0.5 * k, fixed, b[k]) : Point3D(fixed, 0.5 * k, b[k]));
        }
        curves.push_back(std::make_shared<BSplineCurve>(points, std::vector<double>{0, 0, 0, 1, 1, 1}, 2));
    }
    return curves;
}

TEST(AdvancedGordonSurface, ACurvatureRequestMovesAlongTheNormalAndKeepsEveryCurve)
{
    // Only the side curves cross the edge v = 0, and they do not bend across it.
    const BasicGordonSurface basic(bowlFamily(true, 3), bowlFamily(false, 2), 1e-9);
    AdvancedGordonSurface s(bowlFamily(true, 3), bowlFamily(false, 2), 1e-9);
    EXPECT_EQ(BoundaryContinuitySystem::blendWeight(BoundaryType::VMin, 0.5, 0.0), 1.0);
    EXPECT_NEAR(BoundaryContinuitySystem::blendWeight(BoundaryType::VMin, 0.5, 0.1), 0.5, 1e-15);
    EXPECT_EQ(BoundaryContinuitySystem::blendWeight(BoundaryType::VMin, 0.5, 0.2), 0.0);

    // A flat request on v = 0, where the network bends by up to 0.4 across.
    s.addG2Constraint(BoundaryType::VMin, 0.0, 1.0);
    BoundaryContinuitySystem request;
    request.addConstraint(orn::geometry::BoundaryContinuityConstraint(BoundaryType::VMin, 0.0, 1.0));
    EXPECT_NEAR(request.computeMaxConstraintViolation(basic), 0.4, 1e-9);
    EXPECT_EQ(s.curvatureRequestShortfall(BoundaryType::VMin), "");
    EXPECT_LT(s.getMaxConstraintViolation(), 1e-6);
    EXPECT_TRUE(s.validateBoundaryConstraints());
    EXPECT_TRUE(s.computeQualityMetrics().constraints_met);
    double moved = 0.0;
    for (double t : kOffGrid) {
        // Every curve of the network stays: the edge v = 0, the sides u = 0 and u = 1, and the
        // U curve at v = 0.5 (beyond the correction's reach).
        EXPECT_LT(s.evaluate(t, 0.0).distanceTo(basic.evaluate(t, 0.0)), 1e-15);
        EXPECT_LT(s.evaluate(t, 0.5).distanceTo(basic.evaluate(t, 0.5)), 1e-15);
        EXPECT_LT(s.evaluate(0.0, t).distanceTo(basic.evaluate(0.0, t)), 1e-15);
        EXPECT_LT(s.evaluate(1.0, t).distanceTo(basic.evaluate(1.0, t)), 1e-15);
        // The tangent plane along the edge stays (the network's normal there is z).
        EXPECT_LT((s.evaluateDerivatives(t, 0.0, 1).normal.asVector() - Eigen::Vector3d::UnitZ()).norm(), 1e-9);
        // Points move only along z, the network's normal at the edge.
        const Eigen::Vector3d shift = s.evaluate(t, 0.1).asVector() - basic.evaluate(t, 0.1).asVector();
        EXPECT_LT(std::hypot(shift.x(), shift.y()), 1e-15);
        moved = std::max(moved, std::abs(shift.z()));
        // The second v derivative at the edge, by a one-sided difference of second order of
        // points: the flat request leaves none along the normal.
        const double h = 1e-4;
        const auto z = [&](double v) { return s.evaluate(t, v).z(); };
        EXPECT_NEAR((2 * z(0) - 5 * z(h) + 4 * z(2 * h) - z(3 * h)) / (h * h), 0.0, 1e-5) << t;
    }
    EXPECT_GT(moved, 1e-4);

    // The corrected surface's derivatives are those of its points.
    const double h = 1e-6;
    for (const auto& [u, v] : {std::pair{0.4, 0.05}, std::pair{0.7, 0.15}}) {
        const auto e = s.evaluateDerivatives(u, v, 2);
        EXPECT_LT(e.point.distanceTo(s.evaluate(u, v)), 1e-15);
        EXPECT_LT((e.du.asVector() - (s.evaluate(u + h, v).asVector() - s.evaluate(u - h, v).asVector()) / (2 * h)).norm(), 1e-6);
        EXPECT_LT((e.dv.asVector() - (s.evaluate(u, v + h).asVector() - s.evaluate(u, v - h).asVector()) / (2 * h)).norm(), 1e-6);
    }

    // A request the side curves contradict at the corners (they bend by 0 there) is met only
    // between them, and the figures say so, measured on the corrected surface.
    s.addG2Constraint(BoundaryType::VMin, 0.5, 1.0);
    EXPECT_FALSE(s.validateBoundaryConstraints());
    EXPECT_NEAR(s.getMaxConstraintViolation(), 0.5, 1e-6);
    EXPECT_NE(s.curvatureRequestShortfall(BoundaryType::VMin).find("against the 0.5 asked"),
              std::string::npos)
        << s.curvatureRequestShortfall(BoundaryType::VMin);
    EXPECT_LT(s.evaluate(0.3, 0.0).distanceTo(basic.evaluate(0.3, 0.0)), 1e-15);

    // Interior curves crossing the edge fix the curvature where they cross, and stay on the
    // network: the correction vanishes along every one of them.
    const BasicGordonSurface crossed(bowlFamily(true, 3), bowlFamily(false, 6), 1e-9);
    AdvancedGordonSurface flattened(bowlFamily(true, 3), bowlFamily(false, 6), 1e-9);
    flattened.addG2Constraint(BoundaryType::VMin, 0.0, 1.0);
    for (const double u : {0.2, 0.4, 0.6, 0.8})
        for (double v = 0.0; v <= 0.2; v += 0.01)
            EXPECT_LT(flattened.evaluate(u, v).distanceTo(crossed.evaluate(u, v)), 1e-15) << u << ", " << v;
    EXPECT_NE(flattened.curvatureRequestShortfall(BoundaryType::VMin), "");
}

// Three straight lines each way over the unit square in z = 0, at 0, 1/2 and 1.
Family flatFamily(bool alongX)
{
    Family curves;
    for (const double fixed : {0.0, 0.5, 1.0}) {
        const std::vector<Point3D> ends = alongX ? std::vector<Point3D>{Point3D(0, fixed, 0), Point3D(1, fixed, 0)}
                                                 : std::vector<Point3D>{Point3D(fixed, 0, 0), Point3D(fixed, 1, 0)};
        curves.push_back(std::make_shared<BSplineCurve>(ends, std::vector<double>{0, 0, 1, 1}, 1));
    }
    return curves;
}

// On the flat network u = 0 is asked a tent of curvature, 0 at the corner, `peak` at v = `at` and
// 0 from v = 2 at (within the crossing at 1/2), and v = 0 asked its own 0. u = 0's correction is
// z = G(u) k(v) (G(d) = ½ d² (1 − d / 0.2)³, largest at d = 0.08), so v = 0 keeps its curvature
// but its tangent plane turns by atan(peak G(u) / at): beyond the 1e-3 held, the request on v = 0
// is refused naming that turn.
struct Tent {
    double peak, at;
};

class NeighbourTurningTheTangentPlane : public ::testing::TestWithParam<Tent> {};

TEST_P(NeighbourTurningTheTangentPlane, IsRefusedNamingTheTurnOrMadeKeepingTheCurvature)
{
    const auto [peak, at] = GetParam();
    AdvancedGordonSurface s(flatFamily(true), flatFamily(false), 1e-9);
    orn::geometry::BoundaryContinuityConstraint tent(BoundaryType::UMin, 0.0, 1.0);
    tent.curvature_profile = {{0.0, 0.0}, {at, peak}, {2.0 * at, 0.0}, {1.0, 0.0}};
    s.addBoundaryConstraint(tent);
    s.addG2Constraint(BoundaryType::VMin, 0.0, 1.0);

    const double g = 0.5 * 0.08 * 0.08 * std::pow(1.0 - 0.08 / 0.2, 3);
    const double turn = std::atan(std::abs(peak) / at * g);
    // The turn from the points: z's slope across v = 0 at u = 0.08 by a one-sided difference of
    // third order, the network's normal being z.
    const double h = 1e-4;
    const auto z = [&](double v) { return s.evaluate(0.08, v).z(); };
    const double slope = (-11 * z(0) + 18 * z(h) - 9 * z(2 * h) + 2 * z(3 * h)) / (6 * h);
    EXPECT_NEAR(std::atan(std::abs(slope)), turn, 1e-8);
    EXPECT_NEAR(orn::geometry::normalCurvatureAcross(s, BoundaryType::VMin, 0.08), 0.0, 1e-9);

    const std::string shortfall = s.curvatureRequestShortfall(BoundaryType::VMin);
    const bool turned = turn > orn::geometry::kTangentPlaneTolerance;
    EXPECT_EQ(s.validateBoundaryConstraints(), !turned);
    if (!turned) {
        EXPECT_EQ(shortfall, "");
        return;
    }
    EXPECT_NEAR(tolvane::test_support::figureAfter(shortfall, "tangent plane by "), turn, 1e-5 * turn) << shortfall;
    EXPECT_NEAR(tolvane::test_support::figureAfter(shortfall, "rad at t = "), 0.08, 1e-12) << shortfall;
    EXPECT_NE(shortfall.find("corner at t = 0"), std::string::npos) << shortfall;
}

INSTANTIATE_TEST_SUITE_P(Tents, NeighbourTurningTheTangentPlane, testing::Values(Tent{0.25, 0.25}, Tent{1.0, 0.25}, Tent{-3.0, 0.25}));

// Tents at random: peaks of either sign from 1e-3 to 30 at 0.03 to 0.25, the turns from 8e-6 to
// 0.25 rad on either side of the 1e-3 held. The tent's kinks stay beyond the band of 0.025
// over which the curvature across v = 0 is judged beside it, where a crease reads as bending.
std::vector<Tent> tentsAtRandom()
{
    tolvane::test_support::HardInputRandom random(1306);
    std::vector<Tent> tents;
    for (int k = 0; k < 16; ++k) {
        const double peak = random.eitherSign(random.logUniform(1e-3, 30.0));
        tents.push_back({peak, random.uniform(0.03, 0.25)});
    }
    return tents;
}

INSTANTIATE_TEST_SUITE_P(TentsAtRandom, NeighbourTurningTheTangentPlane, testing::ValuesIn(tentsAtRandom()));

TEST_F(GordonApi, AdvancedSurfacesTakeG2RequestsAndReportThem)
{
    std::vector<int> u = {curve(true, 0.0), curve(true, 0.5), curve(true, 1.0)};
    std::vector<int> v = {curve(false, 0.0), curve(false, 1.0)};
    std::vector<double> up = {0, 0.5, 1}, vp = {0, 1};
    const int basic = create_basic_gordon_surface(3, 2, u.data(), v.data(), up.data(), vp.data());
    const int advanced = create_advanced_gordon_surface(3, 2, u.data(), v.data(), up.data(), vp.data());
    ASSERT_GT(advanced, 0) << tolvane_test::lastError();
    tolvane_test::expectAllRejected({
        {"basic surface", [&] { return add_g2_curvature_constraint(basic, 0, 0.5, 1.0, 1.0); }, -1},
        {"boundary 4", [&] { return add_g2_curvature_constraint(advanced, 4, 0.5, 1.0, 1.0); }, -2},
        {"NaN target", [&] { return add_g2_curvature_constraint(advanced, 0, 0.5, std::nan(""), 1.0); }, -2},
        {"quality of a basic one", [&] { return get_gordon_constraint_quality(basic, nullptr, nullptr, nullptr); }, -1},
    });
    // A flat request across v = 0, where the network bends and its side curves bend there too:
    // it cannot be met with the network kept, so it is refused with both figures and the stored
    // surface holds no request.
    ASSERT_EQ(add_g2_curvature_constraint(advanced, 2, 0.5, 0.0, 1.0), -3);
    EXPECT_NE(tolvane_test::lastError().find("against the 0 asked"), std::string::npos) << tolvane_test::lastError();
    double worst = -1, mean = -1;
    int met = -1;
    ASSERT_EQ(get_gordon_constraint_quality(advanced, &worst, &mean, &met), 0);
    EXPECT_EQ(worst, 0.0);
    EXPECT_EQ(met, 1);
    for (double t : kOffGrid) {
        const HostPoint3D p = evaluate_surface_at_parameter(advanced, t, 0.0);
        const HostPoint3D q = evaluate_surface_at_parameter(basic, t, 0.0);
        EXPECT_LT(std::hypot(p.x - q.x, p.y - q.y, p.z - q.z), 1e-15);
    }
}

} // namespace
