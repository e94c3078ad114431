// Fairing: each energy lowers itself, the four energies give different nets, the deviation from
// the source stays within the asked bound, and bad input is refused.

#include "interface/registry_fixture.h"
#include "reconstruction/net_fairing.h"
#include "surfaces/bspline_surface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace {

using orn::foundation::Point3D;
using namespace orn::geometry;

// A 7 x 6 net with bumps: room for every energy to work.
std::vector<double> bumpyNet()
{
    // The seed is fixed, so each call returns the same values. The tests rely on this when they
    // compare a stored surface's net with a fresh call for exact equality.
    std::mt19937 random(11);
    std::uniform_real_distribution<double> bump(-0.2, 0.2);
    std::vector<double> values;
    // The second index runs fastest: point (i, j) starts at double 3 * (6 * i + j), and the net
    // holds 126 doubles. Code that cuts the list into rows depends on this order.
    for (int i = 0; i < 7; ++i) {
        for (int j = 0; j < 6; ++j)
            values.insert(values.end(), {double(i), double(j), 0.3 * std::sin(i + j) + bump(random)});
    }
    return values;
}

// Gives count + degree + 1 knots: degree + 1 zeros, count - degree - 1 even interior knots, and
// degree + 1 ones. For 7 points of degree 3 the interior is 0.25, 0.5, 0.75, which makes 11 knots.
// The count must be greater than the degree.
std::vector<double> clampedKnots(int count, int degree)
{
    std::vector<double> knots(static_cast<std::size_t>(degree + 1), 0.0);
    for (int k = 1; k < count - degree; ++k)
        knots.push_back(double(k) / (count - degree));
    knots.insert(knots.end(), static_cast<std::size_t>(degree + 1), 1.0);
    return knots;
}

// The same net drawn 1000 times larger and moved far away, with its tolerance scaled alike,
// converges after the same iterations to the same net, scaled and moved.
TEST(NetFairingTest, ConvergenceDoesNotDependOnTheModelsScale)
{
    const auto values = bumpyNet();
    std::vector<Point3D> net;
    std::vector<Point3D> large;
    const Eigen::Vector3d shift(5000, -3000, 200);
    for (std::size_t k = 0; k < values.size(); k += 3) {
        net.emplace_back(values[k], values[k + 1], values[k + 2]);
        large.emplace_back(Eigen::Vector3d(1000.0 * net.back().asVector() + shift));
    }
    NetFairingSettings settings;
    settings.position_tolerance = 0.05;
    settings.max_iterations = 5000;
    // This tolerance is left alone when the model grows by 1000, while the position tolerance goes
    // from 0.05 to 50. Equal iteration counts are then possible only if convergence is judged
    // relative to the model's size.
    settings.convergence_tolerance = 1e-6;
    const NetFairingResult small = fairNet(net, 7, 6, settings);
    settings.position_tolerance = 50.0;
    const NetFairingResult big = fairNet(large, 7, 6, settings);
    // Without this, two runs that both stopped at the 5000 limit would agree on their iterations
    // and prove nothing about convergence.
    ASSERT_TRUE(small.converged);
    EXPECT_TRUE(big.converged);
    EXPECT_EQ(big.iterations, small.iterations);
    // The small result is scaled and moved like the input before comparing. The limit of 1e-6 is
    // in the large model's units, so it equals 1e-9 in the small one's.
    for (std::size_t q = 0; q < net.size(); ++q)
        EXPECT_LT((big.net[q].asVector() - (1000.0 * small.net[q].asVector() + shift)).norm(), 1e-6) << q;
}

class FairingTest : public tolvane_test::RegistryTest {
protected:
    int bumpySurface()
    {
        const auto values = bumpyNet();
        // A row holds 6 points of 3 doubles, so k / 18 is the row: k = 15 is the last point of row
        // 0 and k = 18 the first of row 1.
        std::vector<std::vector<Point3D>> net(7);
        for (std::size_t k = 0; k < values.size(); k += 3)
            net[k / 18].emplace_back(values[k], values[k + 1], values[k + 2]);
        return orn_internal::storeSurface(
            std::make_shared<BSplineSurface>(net, clampedKnots(7, 3), clampedKnots(6, 3), 3, 3));
    }
    std::vector<double> netOf(int handle)
    {
        std::vector<double> values(7 * 6 * 3);
        int nu = 0;
        int nv = 0;
        // The capacity is given in points, 42, not in the 126 doubles of the buffer. The check is
        // an EXPECT because a fatal assertion can't be used in a function that returns a value.
        EXPECT_EQ(get_surface_control_points(handle, values.data(), 7 * 6, &nu, &nv), 7 * 6);
        return values;
    }
};

TEST(NetFairingTest, EachEnergyFallsAndTheBoundaryStays)
{
    const auto values = bumpyNet();
    std::vector<Point3D> net;
    for (std::size_t k = 0; k < values.size(); k += 3)
        net.emplace_back(values[k], values[k + 1], values[k + 2]);
    for (const FairingEnergy energy : {FairingEnergy::BENDING, FairingEnergy::CURVATURE_VARIATION,
                                       FairingEnergy::MEMBRANE, FairingEnergy::HYBRID}) {
        NetFairingSettings settings;
        settings.energy = energy;
        settings.position_tolerance = 0.05;
        settings.max_iterations = 500;
        const NetFairingResult result = fairNet(net, 7, 6, settings);
        EXPECT_LT(result.final_energy, result.initial_energy) << int(energy);
        // The energy is computed again from the returned net, which ties the reported figure to
        // that net and not to an earlier iterate.
        EXPECT_DOUBLE_EQ(result.final_energy, netFairnessEnergy(result.net, 7, 6, energy));
        EXPECT_LE(result.max_displacement, 0.05 + 1e-12);
        for (int j = 0; j < 6; ++j) {
            // Index j alone addresses the row i = 0. Its points must not move at all, so the
            // distance is compared with exactly zero and no tolerance.
            EXPECT_EQ(result.net[static_cast<std::size_t>(j)].distanceTo(net[static_cast<std::size_t>(j)]), 0.0);
        }
    }
}

TEST_F(FairingTest, SurfaceFairingTypesDifferAndStayWithinTheBound)
{
    const int source = bumpySurface();
    ASSERT_GT(source, 0) << tolvane_test::lastError();
    std::vector<std::vector<double>> nets;
    for (int type = 0; type < 4; ++type) {
        const int faired = fair_surface_advanced(source, type, 1.0, 1.0, 1.0, 300, 0, 1e-12, 0.02, 1, 0);
        ASSERT_GT(faired, 0) << tolvane_test::lastError();
        double energy = 0;
        double improvement = 0;
        int iterations = 0;
        int converged = 0;
        ASSERT_EQ(get_fairing_result_info(faired, &energy, &improvement, &iterations, &converged), 0);
        EXPECT_GT(improvement, 0.0);
        // Starts above the 0.02 bound, so a value that was never written fails the check.
        double deviation = 1;
        ASSERT_EQ(get_fairing_deviation(faired, &deviation), 0);
        EXPECT_LE(deviation, 0.02 + 1e-12);
        // A zero deviation would mean that fairing returned the source unchanged, which the bound
        // alone would accept.
        EXPECT_GT(deviation, 0.0);
        nets.push_back(netOf(faired));
    }
    // Compares each pair once, six in all for four nets. The comparison is exact, so two energies
    // that led to the same net would fail here.
    for (std::size_t a = 0; a < nets.size(); ++a) {
        for (std::size_t b = a + 1; b < nets.size(); ++b)
            EXPECT_NE(nets[a], nets[b]) << a << " " << b;
    }
    EXPECT_EQ(netOf(source), bumpyNet()); // the source is untouched
}

TEST_F(FairingTest, CurveFairingKeepsDegreeKnotsAndEnds)
{
    std::vector<double> points;
    // The points zigzag in y between -0.3 and 0.3, starting at -0.3, so there is clear roughness
    // to lower.
    for (int i = 0; i < 12; ++i)
        points.insert(points.end(), {double(i), (i % 2 ? 0.3 : -0.3), 0.0});
    // Degree 4 on 12 points gives 17 knots, well inside the 64 entries of the buffer that reads
    // them back.
    const auto knots = clampedKnots(12, 4);
    const int source = create_curve_bspline(points.data(), 12, knots.data(), int(knots.size()), 4);
    ASSERT_GT(source, 0);
    const int faired = fair_curve_advanced(source, 0, 1.0, 1.0, 0.8, 500, 0, 1e-12, 0.1, 1, 0, 0.3, 0.5, 1);
    ASSERT_GT(faired, 0) << tolvane_test::lastError();
    int degree = 0;
    ASSERT_EQ(get_curve_degree_ex(faired, &degree), 0);
    EXPECT_EQ(degree, 4);
    std::vector<double> out(64);
    int count = 0;
    ASSERT_EQ(get_curve_knot_vector_ex(faired, out.data(), &count, 64), 0);
    EXPECT_EQ(std::vector<double>(out.begin(), out.begin() + count), knots);
    double initial = 0;
    double final = 0;
    double ratio = 0;
    double length = -1;
    // Success is 1 here, whereas the surface form, get_fairing_result_info, returns 0.
    ASSERT_EQ(get_curve_fairing_result_info(faired, &initial, &final, &ratio, nullptr, nullptr, &length), 1);
    EXPECT_LT(final, initial);
    EXPECT_GT(length, 0.0);
    double deviation = 1;
    ASSERT_EQ(get_fairing_deviation(faired, &deviation), 0);
    EXPECT_LE(deviation, 0.1 + 1e-12);
    double x = 1, y = 1, z = 1;
    ASSERT_EQ(evaluate_curve_position(faired, 0.0, &x, &y, &z), 0);
    // On clamped knots the curve starts at its first control point, so y at parameter 0 is -0.3 if
    // fairing held that end.
    EXPECT_NEAR(y, -0.3, 1e-12);
    double energy = 0;
    int recommended = 0;
    EXPECT_EQ(analyze_curve_fairness(source, &energy, nullptr, &recommended), 1);
    // The analysis of the source and the energy the fairing started from must be the same measure;
    // the margin is relative because the energy's size depends on the curve.
    EXPECT_NEAR(energy, initial, 1e-9 * initial);
}

TEST_F(FairingTest, BadInputIsRefused)
{
    const int source = bumpySurface();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Taken after the source is stored. The sphere below adds one surface, so a final count of
    // before + 1 shows that no refused call stored anything.
    const int before = get_surfaces_count();
    EXPECT_EQ(fair_surface_advanced(0, 0, 1, 1, 1, 10, 0, 1e-6, 0.1, 1, 0), -1);
    EXPECT_EQ(fair_surface_advanced(source, 4, 1, 1, 1, 10, 0, 1e-6, 0.1, 1, 0), -2);
    EXPECT_EQ(fair_surface_advanced(source, 0, 0, 1, 1, 10, 0, 1e-6, 0.1, 1, 0), -3);
    // NaN needs its own case: a test such as weight <= 0 is false for it and would let it through.
    EXPECT_EQ(fair_surface_advanced(source, 0, 1, 1, nan, 10, 0, 1e-6, 0.1, 1, 0), -3);
    EXPECT_EQ(fair_surface(source, 1, 1, 0, 0, 1e-6), -4);
    EXPECT_EQ(fair_surface_advanced(source, 0, 1, 1, 1, 10, 0, 1e-6, 0.0, 1, 0), -4);
    // An unknown positive handle gives -6, apart from the -1 for handle 0 above and the -8 for the
    // sphere below, which exists but can't be faired.
    EXPECT_EQ(fair_surface_advanced(777, 0, 1, 1, 1, 10, 0, 1e-6, 0.1, 1, 0), -6);
    const int sphere = create_surface_sphere(0, 0, 0, 1);
    EXPECT_EQ(fair_surface_advanced(sphere, 0, 1, 1, 1, 10, 0, 1e-6, 0.1, 1, 0), -8);
    EXPECT_EQ(get_surfaces_count(), before + 1);
    EXPECT_EQ(fair_curve(123, 1.0, 10, 0, 1e-6), -1);
    EXPECT_EQ(analyze_surface_fairness(sphere, nullptr, nullptr, nullptr), -1);
    // The source is a valid surface but was never the result of a fairing, so there is no result
    // to report.
    EXPECT_EQ(get_fairing_result_info(source, nullptr, nullptr, nullptr, nullptr), -1);
    EXPECT_FALSE(tolvane_test::lastError().empty());
}

} // namespace
