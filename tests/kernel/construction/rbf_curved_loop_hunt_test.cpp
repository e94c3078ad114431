// RBF N-sided patches over loops of 3 to 12 curved sides lying on a quadratic sheet (a saddle, a
// bowl, or z = c xy; gentle, or steep with coefficients up to 1.5), the sides bulging either way
// in plan and one or every other side drawn the other way round, at sizes 1e-4 to 1e5 turned and
// moved far out. The sides are exact
// on the sheet (a quadratic plan lifted onto a quadratic height is a quartic Bézier). Each patch
// made is judged by its closest distance from 201 points along every side: it reports that
// distance as its deviation and says it meets its tolerance exactly when it does.

#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "support/hard_input_random.h"

#include "interface/construction/tolvane_nsided.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <ostream>
#include <vector>

namespace {

using tolvane::test_support::HardInputRandom;

constexpr int kStations = 200;

// z = a x² + b y² + c x y over the loop's unit plan.
struct Sheet {
    double a = 0.0, b = 0.0, c = 0.0;
    double height(const Eigen::Vector2d& p) const { return a * p.x() * p.x() + b * p.y() * p.y() + c * p.x() * p.y(); }
};

struct LoopCase {
    int sides;
    Sheet sheet;
    double bulge;       // each side's plan bows out by up to this share of its length
    bool everyOtherBackwards;
    double size;
    double out;         // the loop's distance from the origin, in sizes
};

std::ostream& operator<<(std::ostream& os, const LoopCase& c)
{
    return os << c.sides << " sides on z = " << c.sheet.a << " x² + " << c.sheet.b << " y² + " << c.sheet.c
              << " xy, bulge " << c.bulge << (c.everyOtherBackwards ? ", every other side" : ", one side")
              << " backwards, size " << c.size << ", " << c.out << " sizes out";
}

// The quartic Bézier of the sheet over the plan's quadratic Bézier from p through the pull m to q:
// the control points that reproduce the lifted curve at five parameters.
std::vector<Eigen::Vector3d> liftedSide(const Sheet& sheet, const Eigen::Vector2d& p, const Eigen::Vector2d& m,
                                        const Eigen::Vector2d& q)
{
    Eigen::Matrix<double, 5, 5> bernstein;
    Eigen::Matrix<double, 5, 3> points;
    for (int k = 0; k < 5; ++k) {
        const double t = k / 4.0;
        for (int i = 0; i < 5; ++i) {
            const double binomial[] = {1, 4, 6, 4, 1};
            bernstein(k, i) = binomial[i] * std::pow(t, i) * std::pow(1 - t, 4 - i);
        }
        const Eigen::Vector2d plan = (1 - t) * (1 - t) * p + 2 * t * (1 - t) * m + t * t * q;
        points.row(k) << plan.x(), plan.y(), sheet.height(plan);
    }
    const Eigen::Matrix<double, 5, 3> control = bernstein.fullPivLu().solve(points);
    std::vector<Eigen::Vector3d> out;
    for (int i = 0; i < 5; ++i)
        out.emplace_back(control.row(i).transpose());
    return out;
}

// Twenty loops on sheets whose coefficients are drawn from [least, most], their sides bowing by
// up to `bulge`, the first two at sizes 1e-4 and 1e5.
void expectCurvedLoopPatchesReportTheMeasuredDeviation(double least, double most, double bulge)
{
    HardInputRandom random(9730);
    std::vector<LoopCase> cases;
    for (int k = 0; k < 20; ++k) {
        const double a = random.uniform(least, most), b = random.uniform(least, most);
        const int kind = k % 3;
        const Sheet sheet = kind == 0 ? Sheet{a, -b, 0.0} : kind == 1 ? Sheet{a, b, 0.0} : Sheet{0.0, 0.0, a + b};
        cases.push_back({3 + k % 10, sheet, random.uniform(-bulge, bulge), k % 2 == 1,
                         k == 0 ? 1e-4 : k == 1 ? 1e5 : random.logUniform(1e-4, 1e5),
                         random.logUniform(1.0, 1e3)});
    }
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c);
        const auto q = random.lastFirst<4>(-1, 1);
        const Eigen::Matrix3d turn = Eigen::Quaterniond(q[0], q[1], q[2], q[3])
                                         .normalized()
                                         .toRotationMatrix();
        const auto direction = random.lastFirst<3>(-1, 1);
        const Eigen::Vector3d shift = c.out * c.size * Eigen::Vector3d(direction[0], direction[1], direction[2])
                                                           .normalized();
        const auto world = [&](const Eigen::Vector3d& local) -> Eigen::Vector3d { return turn * (c.size * local) + shift; };
        std::vector<Eigen::Vector2d> corners;
        for (int s = 0; s < c.sides; ++s) {
            const double angle = 2 * std::numbers::pi * (s + random.uniform(-0.2, 0.2)) / c.sides;
            const double r = random.uniform(0.7, 1.0);
            corners.emplace_back(r * std::cos(angle), r * std::sin(angle));
        }
        std::vector<std::vector<Eigen::Vector3d>> sides;
        std::vector<double> handles;
        std::vector<int> directions;
        for (int s = 0; s < c.sides; ++s) {
            const Eigen::Vector2d p = corners[static_cast<std::size_t>(s)];
            const Eigen::Vector2d q = corners[static_cast<std::size_t>((s + 1) % c.sides)];
            const Eigen::Vector2d across(q.y() - p.y(), p.x() - q.x());
            const Eigen::Vector2d pull = 0.5 * (p + q) + random.uniform(0.5, 1.0) * c.bulge * across;
            std::vector<Eigen::Vector3d> control;
            for (const Eigen::Vector3d& local : liftedSide(c.sheet, p, pull, q))
                control.push_back(world(local));
            const bool backwards = c.everyOtherBackwards ? s % 2 == 1 : s == c.sides / 2;
            sides.push_back(control);
            if (backwards)
                std::reverse(control.begin(), control.end());
            std::vector<double> flat;
            for (const Eigen::Vector3d& point : control)
                flat.insert(flat.end(), {point.x(), point.y(), point.z()});
            handles.push_back(create_curve_bezier(flat.data(), 5));
            directions.push_back(backwards ? 0 : 1);
        }
        const double tolerance = 1e-3 * c.size;
        int handle = -1;
        NSidedQualityMetrics metrics{};
        char error[512] = {};
        const int code = create_nsided_patch_rbf(handles.data(), c.sides, directions.data(), nullptr, nullptr, 12, 12,
                                                 0.5, 0, 0, 0, tolerance, 0, 0, 1e-6 * c.size, &handle, &metrics,
                                                 error, sizeof error);
        ASSERT_EQ(code, 0) << error;
        double measured = 0.0;
        for (const auto& control : sides)
            for (int s = 0; s <= kStations; ++s) {
                // de Casteljau on the side's own control points.
                std::vector<Eigen::Vector3d> level = control;
                const double t = static_cast<double>(s) / kStations;
                for (std::size_t n = level.size() - 1; n > 0; --n)
                    for (std::size_t i = 0; i < n; ++i)
                        level[i] = (1 - t) * level[i] + t * level[i + 1];
                const Eigen::Vector3d q = level[0];
                double x = 0, y = 0, z = 0, u = 0, v = 0;
                ASSERT_EQ(project_point_to_surface_unified(q.x(), q.y(), q.z(), handle, "closest_point", 0, 0, 0,
                                                           1e-12 * c.size, &x, &y, &z, &u, &v),
                          1);
                measured = std::max(measured, std::hypot(x - q.x(), y - q.y(), z - q.z()));
            }
        EXPECT_NEAR(metrics.max_deviation, measured, 0.1 * measured + 1e-9 * c.size);
        EXPECT_EQ(metrics.meets_tolerances, measured <= tolerance ? 1 : 0) << measured;
    }
}

class RbfCurvedLoopHunt : public tolvane_test::RegistryTest {};

TEST_F(RbfCurvedLoopHunt, PatchesOverGentleSheetsReportTheMeasuredDeviationOfTheirCurvedSides)
{
    expectCurvedLoopPatchesReportTheMeasuredDeviation(0.1, 0.4, 0.15);
}

// On steep saddles the loop's heights spread wider than its plan in one direction, and its
// samples' least-variance plane turns 47 to 74 degrees off the sheet's (a patch standing there
// missed 5 of these loops by 33 to 356 tolerances): the patch stands on the loop's spanning plane.
TEST_F(RbfCurvedLoopHunt, PatchesOverSteepSheetsReportTheMeasuredDeviationOfTheirCurvedSides)
{
    expectCurvedLoopPatchesReportTheMeasuredDeviation(0.6, 1.5, 0.15);
}

} // namespace
