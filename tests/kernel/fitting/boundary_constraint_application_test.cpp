// Holding a B-spline surface against a neighbour's boundary: the mask on the real net, G1 and G2
// application measured independently of the code that applies them, and the refusals.

#include "interface/bad_input_support.h"
#include "surfaces/bspline_surface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

using orn::foundation::Point3D;
using orn::geometry::BSplineSurface;
using Net = std::vector<std::vector<Point3D>>;

// The neighbour over x in [-1, 0], y in [0, 1], twisting along its edge x = 0 (its u maximum), which
// is the segment from (0, 0, 0) to (0, 1, 0).
std::shared_ptr<BSplineSurface> neighbour()
{
    Net net(4, std::vector<Point3D>(4));
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            const double x = -1.0 + i / 3.0;
            const double y = j / 3.0;
            net[i][j] = Point3D(x, y, 0.5 * x * y + 0.3 * x * x);
        }
    }
    return std::make_shared<BSplineSurface>(BSplineSurface::createClamped(net, 3, 3));
}

// The edit surface over x in [0, 1], y in [0, 1], its edge u = 0 on the same segment, rising away
// from it with a crease.
std::shared_ptr<BSplineSurface> creased()
{
    const std::vector<double> knots{0, 0, 0, 0, 0.5, 1, 1, 1, 1};
    Net net(5, std::vector<Point3D>(5));
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 5; ++j) {
            const double x = i / 4.0;
            const double y = j / 4.0;
            net[i][j] = Point3D(x, y, 0.3 * x * (1.0 + y) + 0.2 * x * x);
        }
    }
    return std::make_shared<BSplineSurface>(net, knots, knots, 3, 3);
}

// The coordinates of a row of control points (all rows when row is -1), to compare exactly.
std::vector<double> coordinates(const Net& net, int row = -1)
{
    std::vector<double> values;
    for (std::size_t i = 0; i < net.size(); ++i) {
        if (row < 0 || static_cast<std::size_t>(row) == i) {
            for (const Point3D& p : net[i]) {
                values.insert(values.end(), {p.x(), p.y(), p.z()});
            }
        }
    }
    return values;
}

// The largest angle (degrees) between the two tangent planes along the edit surface's edge u = 0,
// each surface's normal from its own derivatives, the neighbour's at its closest point.
double largestCreaseAngle(const BSplineSurface& edit, const BSplineSurface& other, int samples = 40)
{
    double worst = 0.0;
    for (int k = 0; k <= samples; ++k) {
        const auto e = edit.evaluateDerivatives(0.0, static_cast<double>(k) / samples, 1);
        const auto [u, v] = other.getClosestParameter(e.point);
        const auto o = other.evaluateDerivatives(u, v, 1);
        const double c = std::abs(e.du.asVector().cross(e.dv.asVector()).normalized().dot(
            o.du.asVector().cross(o.dv.asVector()).normalized()));
        worst = std::max(worst, std::acos(std::min(c, 1.0)) * 180.0 / std::numbers::pi);
    }
    return worst;
}

class BoundaryConstraintApplication : public tolvane_test::RegistryTest {
protected:
    void SetUp() override
    {
        RegistryTest::SetUp();
        other = orn_internal::storeSurface(neighbour());
        edit = orn_internal::storeSurface(creased());
        ASSERT_GT(other, 0);
        ASSERT_GT(edit, 0);
    }
    const BSplineSurface& surface(int handle) { return *orn_internal::getSurfaceAs<BSplineSurface>(handle); }

    struct Reading {
        double position, tangent, curvature, percentage;
    };
    Reading validate(int level)
    {
        Reading r{};
        EXPECT_EQ(validate_constraint_satisfaction(edit, other, level, &r.position, &r.tangent, &r.curvature,
                                                   &r.percentage),
                  1);
        return r;
    }

    int other = 0;
    int edit = 0;
};

TEST_F(BoundaryConstraintApplication, MasksTheRealNetByKind)
{
    std::vector<int> codes(40);
    std::vector<double> weights(40);
    ASSERT_EQ(generate_constraint_mask(edit, 0, codes.data(), 40, weights.data()), 9);
    EXPECT_EQ(std::vector<int>(codes.begin(), codes.begin() + 9), (std::vector<int>{6, 7, 8, 11, 12, 13, 16, 17, 18}));
    EXPECT_EQ(weights[0], 0.8);
    EXPECT_EQ(generate_constraint_mask(edit, 3, codes.data(), 40, weights.data()), 25);
    EXPECT_EQ(codes[24], 24);
    EXPECT_EQ(weights[24], 0.9);
    EXPECT_EQ(generate_constraint_mask(edit, 0, codes.data(), 4, weights.data()), 4);
    EXPECT_EQ(codes[3], 11);
}

TEST_F(BoundaryConstraintApplication, G1MovesTheRowNextToTheBoundaryIntoTheNeighboursTangentPlane)
{
    const Net before = surface(edit).getControlPoints();
    EXPECT_GT(largestCreaseAngle(surface(edit), surface(other)), 5.0);
    EXPECT_GT(validate(1).tangent, 5.0);

    ASSERT_EQ(apply_complete_surface_constraints(edit, other, 1, 1, 3, 20), 1) << tolvane_test::lastError();
    const Net after = surface(edit).getControlPoints();
    EXPECT_EQ(coordinates(after, 0), coordinates(before, 0)) << "the boundary row stays";
    EXPECT_NE(coordinates(after, 1), coordinates(before, 1));
    for (int i = 2; i < 5; ++i) {
        EXPECT_EQ(coordinates(after, i), coordinates(before, i)) << "row " << i;
    }
    EXPECT_LT(largestCreaseAngle(surface(edit), surface(other)), 0.1);
    const Reading r = validate(1);
    EXPECT_EQ(r.percentage, 100.0);
    EXPECT_LT(r.position, 1e-9);
    EXPECT_LT(r.tangent, 1e-5); // degrees, measured at 200 closest points, each found to about 1e-6°

    // Applied again, everything is within tolerance and nothing moves.
    ASSERT_EQ(apply_complete_surface_constraints(edit, other, 1, 1, 3, 20), 1);
    EXPECT_EQ(coordinates(surface(edit).getControlPoints()), coordinates(after));
}

// A 10 x 10 edit surface has more points next to its boundary than a few records fix: applied
// from 3 or 5 records the tangent planes meet along the whole boundary (scanned densely), or the
// call refuses and leaves the surface as it was.
TEST_F(BoundaryConstraintApplication, G1HoldsAlongTheWholeBoundaryNotOnlyAtTheRecords)
{
    Net net(10, std::vector<Point3D>(10));
    for (int i = 0; i < 10; ++i) {
        for (int j = 0; j < 10; ++j) {
            const double x = i / 9.0;
            const double y = j / 9.0;
            net[i][j] = Point3D(x, y, 0.3 * x * (1.0 + y) + 0.2 * x * x + 0.1 * x * std::sin(9 * y));
        }
    }
    for (const int records : {3, 5}) {
        const int fine = orn_internal::storeSurface(std::make_shared<BSplineSurface>(BSplineSurface::createClamped(net, 3, 3)));
        const Net before = surface(fine).getControlPoints();
        const int applied = apply_complete_surface_constraints(fine, other, 1, 1, 3, records);
        if (applied != 1) {
            EXPECT_EQ(coordinates(surface(fine).getControlPoints()), coordinates(before)) << records << " records";
            continue;
        }
        EXPECT_LT(largestCreaseAngle(surface(fine), surface(other), 400), 1.0) << records << " records";
    }
}

TEST_F(BoundaryConstraintApplication, G2AlsoMatchesTheCurvatureAcrossTheBoundary)
{
    EXPECT_GT(validate(2).curvature, 0.1);
    ASSERT_EQ(apply_complete_surface_constraints(edit, other, 1, 2, 3, 20), 1) << tolvane_test::lastError();
    const Reading r = validate(2);
    EXPECT_EQ(r.percentage, 100.0);
    EXPECT_LT(r.tangent, 1e-5); // degrees, measured at 200 closest points, each found to about 1e-6°
    EXPECT_LT(r.curvature, 1e-6);

    // Independently: the normal section of both surfaces across the edge at y = 0.5 (the plane
    // through the common normal and the x axis direction projected), by second differences.
    const auto e = surface(edit).evaluateDerivatives(0.0, 0.5, 1);
    const Eigen::Vector3d n = e.du.asVector().cross(e.dv.asVector()).normalized();
    const auto heightAlong = [&](const BSplineSurface& s, double t) {
        Eigen::Vector3d across = Eigen::Vector3d::UnitX() - Eigen::Vector3d::UnitX().dot(n) * n;
        across = (across - across.dot(e.dv.asVector().normalized()) * e.dv.asVector().normalized()).normalized();
        const Eigen::Vector3d target = e.point.asVector() + t * across;
        const auto [u, v] = s.getClosestParameter(Point3D(target));
        return (s.evaluate(u, v).asVector() - e.point.asVector()).dot(n);
    };
    const double h = 1e-3;
    const double editBend = 2.0 * heightAlong(surface(edit), h) / (h * h);
    const double otherBend = 2.0 * heightAlong(surface(other), -h) / (h * h);
    EXPECT_NEAR(editBend, otherBend, 1e-2);
}

TEST_F(BoundaryConstraintApplication, AnUnreachableTargetIsReportedAndLeavesTheSurface)
{
    // The Coons mask keeps the ends of the row, which lie on the side edges; the crease at the
    // corners cannot be taken out.
    const Net before = surface(edit).getControlPoints();
    EXPECT_EQ(apply_complete_surface_constraints(edit, other, 1, 1, 0, 20), 0);
    EXPECT_NE(tolvane_test::lastError().find("not reached"), std::string::npos) << tolvane_test::lastError();
    EXPECT_EQ(coordinates(surface(edit).getControlPoints()), coordinates(before));

    // A surface that does not meet the neighbour's edge is refused before anything moves.
    Net lifted = before;
    for (auto& row : lifted) {
        for (auto& p : row) {
            p = Point3D(p.asVector() + Eigen::Vector3d(0, 0, 5));
        }
    }
    const int far = orn_internal::storeSurface(
        std::make_shared<BSplineSurface>(lifted, surface(edit).getUKnotVector(), surface(edit).getVKnotVector(), 3, 3));
    EXPECT_EQ(apply_complete_surface_constraints(far, other, 1, 1, 3, 10), 0);
    EXPECT_NE(tolvane_test::lastError().find("do not meet"), std::string::npos) << tolvane_test::lastError();
}

TEST_F(BoundaryConstraintApplication, RefusesBadInput)
{
    const int plane = create_surface_plane(0, 0, 0, 1, 0, 0, 0, 1, 0);
    std::vector<torvex::BoundaryConstraint> records(10);
    ASSERT_EQ(extract_surface_boundary_constraints(other, 1, 10, records.data(), 10, 1), 10);
    std::vector<torvex::BoundaryConstraint> poisoned = records;
    poisoned[3].normal[1] = std::nan("");
    int codes[4];
    double weights[4];
    double a = 0, b = 0, c = 0, d = 0;
    const Net before = surface(edit).getControlPoints();
    tolvane_test::expectAllRejected({
        {"mask of nothing", [&] { return generate_constraint_mask(4242, 0, codes, 4, weights); }, -1},
        {"mask of a plane", [&] { return generate_constraint_mask(plane, 0, codes, 4, weights); }, -1},
        {"mask kind 5", [&] { return generate_constraint_mask(edit, 5, codes, 4, weights); }, -1},
        {"mask capacity 0", [&] { return generate_constraint_mask(edit, 0, codes, 0, weights); }, -1},
        {"mask without weights", [&] { return generate_constraint_mask(edit, 0, codes, 4, nullptr); }, -1},
        {"unknown edit", [&] { return apply_surface_g1g2_constraints(4242, other, records.data(), 10, 1, 3); }, 0},
        {"unknown neighbour", [&] { return apply_surface_g1g2_constraints(edit, 4242, records.data(), 10, 1, 3); }, 0},
        {"null records", [&] { return apply_surface_g1g2_constraints(edit, other, nullptr, 10, 1, 3); }, 0},
        {"no records", [&] { return apply_surface_g1g2_constraints(edit, other, records.data(), 0, 1, 3); }, 0},
        {"level 3", [&] { return apply_surface_g1g2_constraints(edit, other, records.data(), 10, 3, 3); }, 0},
        {"kind 7", [&] { return apply_surface_g1g2_constraints(edit, other, records.data(), 10, 1, 7); }, 0},
        {"a plane to edit", [&] { return apply_surface_g1g2_constraints(plane, other, records.data(), 10, 1, 3); }, 0},
        {"NaN normal", [&] { return apply_surface_g1g2_constraints(edit, other, poisoned.data(), 10, 1, 3); }, 0},
        {"validate null output", [&] { return validate_constraint_satisfaction(edit, other, 1, &a, &b, &c, nullptr); }, 0},
        {"validate level 3", [&] { return validate_constraint_satisfaction(edit, other, 3, &a, &b, &c, &d); }, 0},
        {"validate unknown", [&] { return validate_constraint_satisfaction(edit, 4242, 1, &a, &b, &c, &d); }, 0},
        {"one sample", [&] { return apply_complete_surface_constraints(edit, other, 1, 1, 3, 1); }, 0},
        {"negative samples", [&] { return apply_complete_surface_constraints(edit, other, 1, 1, 3, -4); }, 0},
        {"boundary 5", [&] { return apply_complete_surface_constraints(edit, other, 5, 1, 3, 10); }, 0},
    });
    EXPECT_EQ(coordinates(surface(edit).getControlPoints()), coordinates(before));
}

} // namespace
