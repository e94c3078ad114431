#include "interface/bad_input_support.h"
#include "support/hard_fill_loops.h"
#include "support/hard_input_random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <regex>
#include <sstream>
#include <tuple>
#include <utility>
#include <string>
#include <vector>

namespace {

std::string plateError()
{
    char buffer[512] = {};
    get_plate_last_error(buffer, sizeof buffer);
    return buffer;
}

class PlateApi : public tolvane_test::RegistryTest {
protected:
    void SetUp() override
    {
        RegistryTest::SetUp();
        initialize_plate_module();
    }
    static int curve(std::vector<double> points, int degree)
    {
        return create_curve_bspline_clamped(points.data(), static_cast<int>(points.size() / 3), degree);
    }
    // The edges of a wavy sheet over the unit square, in the Coons order, as cubic curves.
    static std::array<int, 4> wavySides()
    {
        const auto wave = [](double x, double y) { return 0.25 * std::sin(3.0 * x + 1.0) * std::cos(2.0 * y) + 0.1 * x * y; };
        const auto side = [&](double x0, double y0, double x1, double y1) {
            std::vector<double> points;
            for (int k = 0; k < 7; ++k) {
                const double x = x0 + (x1 - x0) * k / 6.0, y = y0 + (y1 - y0) * k / 6.0;
                points.insert(points.end(), {x, y, wave(x, y)});
            }
            return curve(points, 3);
        };
        return {side(0, 0, 1, 0), side(0, 1, 1, 1), side(0, 0, 0, 1), side(1, 0, 1, 1)};
    }
    static std::array<double, 3> at(int plate, double u, double v)
    {
        double p[3], n[3], du[3], dv[3];
        EXPECT_EQ(evaluate_plate_surface(plate, u, v, p, n, du, dv), 1) << plateError();
        return {p[0], p[1], p[2]};
    }
};

TEST_F(PlateApi, FourPlanarCurvesGiveThatPlane)
{
    // Curved sides in the plane z = 0.5 x + 0.2 y, given as a loop (the third and fourth run back).
    const auto z = [](double x, double y) { return 0.5 * x + 0.2 * y; };
    const int c0 = curve({0, 0, z(0, 0), 0.5, -0.2, z(0.5, -0.2), 1, 0, z(1, 0)}, 2);
    const int c1 = curve({1, 0, z(1, 0), 1.3, 0.5, z(1.3, 0.5), 1, 1, z(1, 1)}, 2);
    const int c2 = curve({1, 1, z(1, 1), 0.5, 1.1, z(0.5, 1.1), 0, 1, z(0, 1)}, 2);
    const int c3 = curve({0, 1, z(0, 1), -0.2, 0.5, z(-0.2, 0.5), 0, 0, z(0, 0)}, 2);
    for (int order : {0, 1, 2}) {
        PlateSurfaceParams p{{c0, c1, c2, c3}, order, 1e-6, 1e-3, 50, 1, 3, 1.0};
        const int plate = create_enhanced_surface(&p);
        ASSERT_GT(plate, 0) << plateError();
        for (double u : {0.0, 0.3, 0.5, 0.77, 1.0}) {
            for (double v : {0.0, 0.2, 0.61, 1.0}) {
                const auto q = at(plate, u, v);
                EXPECT_NEAR(q[2], z(q[0], q[1]), 1e-9) << "order " << order;
            }
        }
        PlateQualityMetrics m{};
        ASSERT_EQ(analyze_surface_quality(plate, &m), 1);
        EXPECT_LT(m.max_position_error, 1e-9);
        EXPECT_EQ(m.construction_quality, 1.0);
        // The plate is an ordinary stored surface too.
        const HostPoint3D s = evaluate_surface_at_parameter(plate, 0.4, 0.6);
        const auto q = at(plate, 0.4, 0.6);
        EXPECT_NEAR(s.x, q[0], 1e-12);
    }
}

// A side of many spans (a wave z = a sin(2πkx) as a clamped cubic of 60 or 90 spans) is met
// exactly at every continuity order: the plate's net holds the curve's knots. Checked against the
// curve itself at ten points of every span of it.
TEST_F(PlateApi, AWavySideOfManySpansIsMetExactly)
{
    for (const auto& [spans, periods, amplitude] : {std::tuple{60, 10, 0.02}, std::tuple{90, 15, 0.05}}) {
        std::vector<double> wave;
        for (int k = 0; k < spans + 3; ++k) {
            const double x = static_cast<double>(k) / (spans + 2);
            wave.insert(wave.end(), {x, 0.0, amplitude * std::sin(2 * std::numbers::pi * periods * x)});
        }
        const int bottom = curve(wave, 3);
        const int top = curve({0, 1, 0, 1, 1, 0}, 1);
        const int left = curve({0, 0, 0, 0, 1, 0}, 1);
        const int right = curve({1, 0, 0, 1, 1, 0}, 1);
        for (int order : {0, 1, 2}) {
            SCOPED_TRACE(testing::Message() << spans << " spans, order " << order);
            PlateSurfaceParams p{{bottom, top, left, right}, order, 1e-6, 1e-3, 50, 1, 3, 1.0};
            const int plate = create_enhanced_surface(&p);
            ASSERT_GT(plate, 0) << plateError();
            double worst = 0.0;
            for (int k = 0; k <= 10 * spans; ++k) {
                const double s = static_cast<double>(k) / (10 * spans);
                double c[3] = {};
                evaluate_curve_at_parameter_to_array(bottom, s, c);
                const auto q = at(plate, s, 0.0);
                worst = std::max(worst, std::hypot(q[0] - c[0], q[1] - c[1], q[2] - c[2]));
            }
            EXPECT_LT(worst, 1e-9);
        }
    }
}

TEST_F(PlateApi, SaddleEdgesAreMetAndTheFigureAreMeasured)
{
    // The straight edges of z = x y over the unit square, in the Coons order.
    const int bottom = curve({0, 0, 0, 1, 0, 0}, 1);
    const int top = curve({0, 1, 0, 1, 1, 1}, 1);
    const int left = curve({0, 0, 0, 0, 1, 0}, 1);
    const int right = curve({1, 0, 0, 1, 1, 1}, 1);
    const int g2 = create_g2_coons_patch(bottom, top, left, right);
    ASSERT_GT(g2, 0) << plateError();
    PlateQualityMetrics m{};
    ASSERT_EQ(analyze_surface_quality(g2, &m), 1);
    EXPECT_LT(m.max_position_error, 1e-6);
    EXPECT_LT(m.max_tangent_error, 1e-6);
    EXPECT_GE(m.bending_energy, 0.0);
    EXPECT_EQ(check_surface_g2_continuity(g2, 1e-3, 20), 1);
    for (double s : {0.0, 0.25, 0.6, 1.0}) {
        EXPECT_NEAR(at(g2, s, 0.0)[2], 0.0, 1e-9);
        EXPECT_NEAR(at(g2, s, 1.0)[2], s, 1e-9);
        EXPECT_NEAR(at(g2, 1.0, s)[2], s, 1e-9);
    }
    // The saddle itself is the fairest surface with these tangents: the plate keeps it.
    EXPECT_NEAR(at(g2, 0.5, 0.5)[2], 0.25, 1e-6);

    std::vector<double> vertices(27), normals(27);
    std::vector<int> indices(24);
    ASSERT_EQ(tessellate_plate_surface(g2, vertices.data(), normals.data(), indices.data(), 9, 24, 3, 3), 24);
    EXPECT_EQ(std::vector<int>(indices.begin(), indices.begin() + 6), (std::vector<int>{0, 3, 1, 3, 4, 1}));
}

// The fairing minimises the plate's thin-plate energy over its free control points, the Coons
// patch's own interpolant among them: the energy measured on the faired surface is never above the
// unfaired one's. Over the saddle z = x y its x and y stay u and v (linear, of no energy): the
// fairing moves nothing sideways.
TEST_F(PlateApi, FairingLowersTheMeasuredBendingEnergyAndSlidesNothingSideways)
{
    const std::vector<std::pair<const char*, std::array<int, 4>>> boundaries = {
        {"saddle", {curve({0, 0, 0, 1, 0, 0}, 1), curve({0, 1, 0, 1, 1, 1}, 1), curve({0, 0, 0, 0, 1, 0}, 1),
                    curve({1, 0, 0, 1, 1, 1}, 1)}},
        {"wavy", wavySides()}};
    for (const auto& [name, c] : boundaries) {
        for (int order : {0, 1, 2}) {
            SCOPED_TRACE(testing::Message() << name << " G" << order);
            std::array<double, 2> energy{};
            std::array<int, 2> plates{};
            for (int fair : {0, 1}) {
                PlateSurfaceParams p{{c[0], c[1], c[2], c[3]}, order, 1e-4, 1e-3, 50, fair, 3, 1.0};
                plates[fair] = create_enhanced_surface(&p);
                ASSERT_GT(plates[fair], 0) << plateError();
                PlateQualityMetrics m{};
                ASSERT_EQ(analyze_surface_quality(plates[fair], &m), 1);
                EXPECT_LE(m.max_position_error, 1e-4);
                energy[fair] = m.bending_energy;
            }
            EXPECT_LE(energy[1], energy[0] * (1 + 1e-9) + 1e-12);
            if (std::string(name) == "saddle") {
                for (double u : {0.1, 0.37, 0.5, 0.83}) {
                    for (double v : {0.2, 0.5, 0.71}) {
                        const auto q = at(plates[1], u, v);
                        EXPECT_NEAR(q[0], u, 1e-9);
                        EXPECT_NEAR(q[1], v, 1e-9);
                    }
                }
            }
        }
    }
}

// The fairing walks from the Coons patch's interpolant towards the fairest plate in at most
// max_iterations steps, each lowering the energy: more steps bend the plate less until the walk
// has arrived, after which more change nothing; the boundary is met at every count. The module
// setting does the same for the G2 preset.
TEST_F(PlateApi, IterationCountTakesTheFairingPartWayOrAllTheWay)
{
    const auto c = wavySides();
    const auto energyAfter = [&](int iterations) {
        PlateSurfaceParams p{{c[0], c[1], c[2], c[3]}, 1, 1e-4, 1e-3, iterations, 1, 3, 1.0};
        const int plate = create_enhanced_surface(&p);
        EXPECT_GT(plate, 0) << plateError();
        PlateQualityMetrics m{};
        EXPECT_EQ(analyze_surface_quality(plate, &m), 1);
        EXPECT_LE(m.max_position_error, 1e-4);
        EXPECT_LE(m.max_tangent_error, 1e-3);
        return m.bending_energy;
    };
    const std::vector<int> counts = {0, 1, 2, 4, 500};
    std::vector<double> energy;
    for (int count : counts) {
        energy.push_back(energyAfter(count));
    }
    for (std::size_t k = 1; k < counts.size(); ++k) {
        EXPECT_LT(energy[k], energy[k - 1] * (1 - 1e-6)) << counts[k] << " steps";
    }
    EXPECT_NEAR(energyAfter(1000), energy.back(), 1e-9 * energy.back());

    const auto presetEnergy = [&](int iterations) {
        set_plate_max_iterations(iterations);
        const int plate = create_g2_coons_patch(c[0], c[1], c[2], c[3]);
        EXPECT_GT(plate, 0) << plateError();
        PlateQualityMetrics m{};
        EXPECT_EQ(analyze_surface_quality(plate, &m), 1);
        return m.bending_energy;
    };
    EXPECT_GT(presetEnergy(1), presetEnergy(500) * (1 + 1e-6));

    set_plate_max_iterations(-1);
    EXPECT_EQ(create_g2_coons_patch(c[0], c[1], c[2], c[3]), -1);
    EXPECT_NE(plateError().find("iteration count must not be negative"), std::string::npos) << plateError();
}

TEST_F(PlateApi, PlateNumbersAreNeverSharedWithOtherSurfaces)
{
    const int plate = create_g0_coons_patch(curve({0, 0, 0, 1, 0, 0}, 1), curve({0, 1, 0, 1, 1, 0}, 1),
                                            curve({0, 0, 0, 0, 1, 0}, 1), curve({1, 0, 0, 1, 1, 0}, 1));
    ASSERT_GT(plate, 0) << plateError();
    const int plane = create_surface_plane(0, 0, 0, 1, 0, 0, 0, 1, 0);
    EXPECT_NE(plane, plate);
    // After the registry is emptied and its counter starts again, the number may return for a plane,
    // which must not be read as the old plate.
    cleanup_all_surfaces();
    int reused = -1;
    for (int k = 0; k < 4 && reused != plate; ++k) {
        reused = create_surface_plane(0, 0, 5, 1, 0, 0, 0, 1, 0);
    }
    PlateQualityMetrics m{};
    EXPECT_EQ(analyze_surface_quality(plate, &m), 0);
    double u0, u1, v0, v1;
    EXPECT_EQ(get_plate_surface_bounds(plate, &u0, &u1, &v0, &v1), 0);
}

TEST_F(PlateApi, RefusesBadInputWithItsOwnErrorText)
{
    const int a = curve({0, 0, 0, 1, 0, 0}, 1);
    const int b = curve({0, 1, 0, 1, 1, 0}, 1);
    const int c = curve({0, 0, 0, 0, 1, 0}, 1);
    const int d = curve({1, 0, 0, 1, 1, 0}, 1);
    const int far = curve({5, 5, 5, 6, 6, 6}, 1);
    const int plane = create_surface_plane(0, 0, 0, 1, 0, 0, 0, 1, 0);
    PlateSurfaceParams nanTolerance{{a, b, c, d}, 2, std::nan(""), 1e-3, 50, 1, 3, 1.0};
    double p[3], n[3], du[3], dv[3];
    PlateQualityMetrics m{};
    tolvane_test::expectAllRejected({
        {"null params", [&] { return create_enhanced_surface(nullptr); }, -1, false},
        {"unknown curve", [&] { return create_g2_coons_patch(a, b, c, 99999); }, -1, false},
        {"surface as curve", [&] { return create_g0_coons_patch(a, b, c, plane); }, -1, false},
        {"NaN tolerance", [&] { return create_enhanced_surface(&nanTolerance); }, -1, false},
        {"curves apart", [&] { return create_g1_coons_patch(a, b, c, far, 1e-6); }, -1, false},
        {"zero G1 tolerance", [&] { return create_g1_coons_patch(a, b, c, d, 0.0); }, -1, false},
        {"quality of a plane", [&] { return analyze_surface_quality(plane, &m); }, 0, false},
        {"null metrics", [&] { return analyze_surface_quality(plane, nullptr); }, 0, false},
        {"evaluate unknown", [&] { return evaluate_plate_surface(4242, 0.5, 0.5, p, n, du, dv); }, 0, false},
        {"curvature of unknown", [&] { return static_cast<long long>(get_max_curvature_discontinuity(4242)); }, -1, false},
        {"tessellate a plane", [&] { int idx[24]; double vv[27], nn[27]; return tessellate_plate_surface(plane, vv, nn, idx, 9, 24, 3, 3); }, -1},
    });
    EXPECT_EQ(create_g2_coons_patch(a, b, c, 99999), -1);
    EXPECT_EQ(plateError(), "Invalid boundary curve handle: 99999");
    char small[5];
    EXPECT_EQ(get_plate_last_error(small, 5), static_cast<int>(std::string("Invalid boundary curve handle: 99999").size()));
    EXPECT_STREQ(small, "Inva");
    char version[64];
    const std::string expected = "Plate module 1.1 - Coons patches faired by thin-plate relaxation";
    EXPECT_EQ(get_plate_module_version(version, static_cast<int>(expected.size())), 0);
    char whole[80];
    EXPECT_EQ(get_plate_module_version(whole, sizeof whole), 1);
    EXPECT_EQ(whole, expected);
}

// Lines of any size are curves the plate takes: a flat square of four lines at 1e-4 and below,
// shifted off the origin, gives the plane and stays inside the square.
TEST_F(PlateApi, SquaresOfLinesAreMadeAtEverySize)
{
    for (double side : {1e-4, 1e-6, 1e-9}) {
        for (double shift : {0.0, 0.5}) {
            SCOPED_TRACE(testing::Message() << "side " << side << " shift " << shift);
            const auto corner = [&](int i, int j) { return std::array<double, 3>{shift + i * side, shift + j * side, shift}; };
            const auto line = [&](std::array<double, 3> a, std::array<double, 3> b) {
                return create_curve_line(a[0], a[1], a[2], b[0], b[1], b[2]);
            };
            PlateSurfaceParams p{{line(corner(0, 0), corner(1, 0)), line(corner(0, 1), corner(1, 1)),
                                  line(corner(0, 0), corner(0, 1)), line(corner(1, 0), corner(1, 1))},
                                 1, 1e-4 * side, 1e-3, 50, 1, 3, 1.0};
            const int plate = create_enhanced_surface(&p);
            ASSERT_GT(plate, 0) << plateError();
            const double rounding = 1e-12 * std::max(side, shift);
            for (double u : {0.0, 0.31, 0.5, 1.0}) {
                for (double v : {0.0, 0.47, 0.9}) {
                    const auto q = at(plate, u, v);
                    EXPECT_NEAR(q[2], shift, rounding);
                    EXPECT_GE(q[0], shift - rounding);
                    EXPECT_LE(q[0], shift + side + rounding);
                    EXPECT_GE(q[1], shift - rounding);
                    EXPECT_LE(q[1], shift + side + rounding);
                }
            }
        }
    }
}

// A square of lines far out, asked to meet its boundary closer than its coordinates round: the
// refusal names the figure it missed by, which is at least that rounding, and the tolerance.
TEST_F(PlateApi, ATolerancePastTheCoordinatesRoundingIsRefusedNamingBothFigures)
{
    for (const double shift : {1e7, 1e8}) {
        SCOPED_TRACE(testing::Message() << "shift " << shift);
        const double side = 1e-3;
        const auto line = [&](double x0, double y0, double x1, double y1) {
            return create_curve_line(shift + x0 * side, -shift + y0 * side, 0, shift + x1 * side, -shift + y1 * side, 0);
        };
        PlateSurfaceParams p{{line(0, 0, 1, 0), line(0, 1, 1, 1), line(0, 0, 0, 1), line(1, 0, 1, 1)}, 1, 1e-12, 1e-3,
                             50, 1, 3, 1.0};
        ASSERT_EQ(create_enhanced_surface(&p), -1);
        const std::string error = plateError();
        const std::string lead = "misses its boundary by ";
        const auto at = error.find(lead);
        ASSERT_NE(at, std::string::npos) << error;
        const double missed = std::stod(error.substr(at + lead.size()));
        EXPECT_GE(missed, 0.25 * std::nextafter(shift, 2 * shift) - 0.25 * shift) << error;
        EXPECT_NE(error.find("tolerance 1e-12"), std::string::npos) << error;
    }
}

// A unit square whose base is a straight line given as a rational quadratic, its middle point and
// weight running its parameter unevenly along it, asked for position only at a millionth: the
// plate lies on every side, the base included, and is made. The cubic nets follow the rational
// parameter only so far (a plate compared with its Coons patch at the same parameters missed by
// 6.5e-6 with weight 5 and the middle point halfway, 1.05e-5 at 0.2), but a side is met as the
// points it passes through.
TEST_F(PlateApi, AStraightSideWithAnUnevenParameterIsMetAsTheLineItIs)
{
    for (const double middle : {0.5, 0.2}) {
        SCOPED_TRACE(testing::Message() << "middle point at " << middle);
        const double points[9] = {0, 0, 0, middle, 0, 0, 1, 0, 0};
        const double weights[3] = {1.0, 5.0, 1.0};
        const double knots[6] = {0, 0, 0, 1, 1, 1};
        PlateSurfaceParams p{{create_curve_nurbs(points, 3, weights, knots, 6, 2), create_curve_line(0, 1, 0, 1, 1, 0),
                              create_curve_line(0, 0, 0, 0, 1, 0), create_curve_line(1, 0, 0, 1, 1, 0)},
                             0, 1e-6, 1e-3, 50, 1, 3, 1.0};
        const int plate = create_enhanced_surface(&p);
        ASSERT_GT(plate, 0) << plateError();
        // Every side as a point set: the square's outline, measured densely along each.
        double off = 0.0;
        for (int k = 0; k <= 400; ++k) {
            const double t = k / 400.0;
            for (const auto& [u, v] : {std::pair{t, 0.0}, std::pair{t, 1.0}, std::pair{0.0, t}, std::pair{1.0, t}}) {
                const auto q = at(plate, u, v);
                const double x = q[0], y = q[1];
                const double to_outline = std::min({std::abs(y), std::abs(y - 1), std::abs(x), std::abs(x - 1)});
                off = std::max({off, to_outline, std::abs(q[2])});
            }
        }
        EXPECT_LE(off, 1e-6);
    }
}

// Rhombi with corners of 1 to 5 degrees, their sides straight lines of which some are rational
// quadratics running their parameter unevenly (middle point anywhere from 0.2 to 0.8 along, weight
// 0.2 to 5), drawn at sizes 1e-3 to 1e3 and shifted up to 1e3, asked for position at a millionth
// of their size: each plate is the rhombus itself, every sample of a 60 × 60 lattice on its plane
// and inside its outline, and every sample of its edges on the outline, to the tolerance.
TEST_F(PlateApi, ThinRhombiWithUnevenStraightSidesAreTheRhombus)
{
    tolvane::test_support::HardInputRandom random(1071);
    for (int trial = 0; trial < 24; ++trial) {
        const double angle = random.uniform(1.0, 5.0) * std::numbers::pi / 180.0;
        const double size = random.logUniform(1e-3, 1e3);
        const double sx = random.uniform(-1e3, 1e3), sy = random.uniform(-1e3, 1e3), height = random.uniform(-1e3, 1e3);
        const std::array<std::array<double, 2>, 4> corner = {
            {{0, 0}, {1, 0}, {1 + std::cos(angle), std::sin(angle)}, {std::cos(angle), std::sin(angle)}}};
        const auto world = [&](double x, double y) { return std::array<double, 2>{sx + size * x, sy + size * y}; };
        std::array<int, 4> sides{};
        std::ostringstream drawn;
        for (int e = 0; e < 4; ++e) {
            const auto a = world(corner[e][0], corner[e][1]);
            const auto b = world(corner[(e + 1) % 4][0], corner[(e + 1) % 4][1]);
            if (random.chance(0.6)) {
                const double along = random.uniform(0.2, 0.8), weight = random.logUniform(0.2, 5.0);
                const double points[9] = {a[0], a[1], height, a[0] + along * (b[0] - a[0]), a[1] + along * (b[1] - a[1]),
                                          height, b[0], b[1], height};
                const double weights[3] = {1.0, weight, 1.0};
                const double knots[6] = {0, 0, 0, 1, 1, 1};
                sides[e] = create_curve_nurbs(points, 3, weights, knots, 6, 2);
                drawn << " side " << e << " rational, middle at " << along << " weight " << weight << ";";
            } else {
                sides[e] = create_curve_line(a[0], a[1], height, b[0], b[1], height);
            }
            ASSERT_GT(sides[e], 0);
        }
        SCOPED_TRACE(testing::Message() << "trial " << trial << ": corners of " << angle * 180 / std::numbers::pi
                                        << " degrees, size " << size << ";" << drawn.str());
        const double tolerance = 1e-6 * size;
        PlateSurfaceParams p{{sides[0], sides[2], sides[3], sides[1]}, 0, tolerance, 1e-3, 50, 1, 3, 1.0};
        const int plate = create_enhanced_surface(&p);
        ASSERT_GT(plate, 0) << plateError();
        // Signed distances inside each side's line, in model units; the allowance adds the
        // coordinates' rounding this far out.
        const double allowance = tolerance + 1e-13 * 2e3;
        const auto inside = [&](const std::array<double, 3>& q) {
            double least = std::numeric_limits<double>::infinity();
            for (int e = 0; e < 4; ++e) {
                const auto a = world(corner[e][0], corner[e][1]);
                const auto b = world(corner[(e + 1) % 4][0], corner[(e + 1) % 4][1]);
                const double dx = b[0] - a[0], dy = b[1] - a[1];
                least = std::min(least, (dx * (q[1] - a[1]) - dy * (q[0] - a[0])) / std::hypot(dx, dy));
            }
            return least;
        };
        double worstOff = 0.0, worstOut = 0.0, worstEdge = 0.0;
        for (int i = 0; i <= 60; ++i)
            for (int j = 0; j <= 60; ++j) {
                const auto q = at(plate, i / 60.0, j / 60.0);
                worstOff = std::max(worstOff, std::abs(q[2] - height));
                worstOut = std::max(worstOut, -inside(q));
            }
        for (int k = 0; k <= 600; ++k) {
            const double t = k / 600.0;
            for (const auto& [u, v] : {std::pair{t, 0.0}, std::pair{t, 1.0}, std::pair{0.0, t}, std::pair{1.0, t}})
                worstEdge = std::max(worstEdge, std::abs(inside(at(plate, u, v))));
        }
        EXPECT_LE(worstOff, allowance);
        EXPECT_LE(worstOut, allowance);
        EXPECT_LE(worstEdge, allowance);
    }
}

// A plate's edge (v = 0, v = 1, u = 0, u = 1 for 0 to 3) at s in [0, 1] along it.
Eigen::Vector3d onPlateEdge(int plate, int edge, double s)
{
    double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    EXPECT_EQ(get_plate_surface_bounds(plate, &u0, &u1, &v0, &v1), 1) << plateError();
    const double u = edge == 2 ? u0 : edge == 3 ? u1 : u0 + (u1 - u0) * s;
    const double v = edge == 0 ? v0 : edge == 1 ? v1 : v0 + (v1 - v0) * s;
    const HostPoint3D p = evaluate_surface_at_parameter(plate, u, v);
    return {p.x, p.y, p.z};
}

// The plate's edges followed by parameters whose points lie at most 1e-4 of the frame's size
// apart: each edge halved where a chord runs longer, from 64 even steps on, so that a tooth the
// plate's edge runs through in a short stretch of its parameter is followed.
using EdgeSteps = std::array<std::vector<std::pair<double, Eigen::Vector3d>>, 4>;

EdgeSteps plateEdgeSteps(int plate, double size)
{
    EdgeSteps steps;
    for (int edge = 0; edge < 4; ++edge) {
        // Depth-first: the parameters come off the stack in order along the edge.
        std::vector<std::pair<double, Eigen::Vector3d>> stack;
        for (int k = 64; k >= 0; --k)
            stack.emplace_back(k / 64.0, onPlateEdge(plate, edge, k / 64.0));
        steps[edge].push_back(stack.back());
        while (stack.size() > 1) {
            const auto [a, pa] = stack.back();
            const auto [b, pb] = stack[stack.size() - 2];
            if ((pb - pa).norm() > 1e-4 * size && b - a > 1e-12) {
                const double m = 0.5 * (a + b);
                stack.insert(stack.end() - 1, {m, onPlateEdge(plate, edge, m)});
                continue;
            }
            stack.pop_back();
            steps[edge].push_back(stack.back());
        }
    }
    return steps;
}

// How far the point lies from the plate's edges, from above: the nearest of 3,000 points of the
// edge between the steps either side of the step nearest it, on every edge, so within a
// three-thousandth of two steps' length.
double offPlateEdges(int plate, const EdgeSteps& steps, const Eigen::Vector3d& p)
{
    double least = std::numeric_limits<double>::infinity();
    for (int edge = 0; edge < 4; ++edge) {
        const auto& s = steps[edge];
        std::size_t nearest = 0;
        for (std::size_t k = 0; k < s.size(); ++k)
            if ((s[k].second - p).norm() < (s[nearest].second - p).norm())
                nearest = k;
        const double from = s[nearest == 0 ? 0 : nearest - 1].first;
        const double to = s[std::min(nearest + 1, s.size() - 1)].first;
        for (int i = 0; i <= 3000; ++i)
            least = std::min(least, (onPlateEdge(plate, edge, from + (to - from) * i / 3000) - p).norm());
    }
    return least;
}

// Squares whose first side makes a tooth a hundredth of the side high within 1e-6 to 1e-3 of its
// parameter interval: the plate meets every point of the tooth to its tolerance, measured against
// its edges followed densely, or is refused naming how far it misses; a plate once made reported
// its edges within rounding of the curves while the tooth stood a hundredth of the side off them,
// between the even samples it was measured at. A tooth leaning back is refused as a fold.
TEST_F(PlateApi, ASideWithAToothRunThroughQuicklyIsMetOrRefusedNamingWhy)
{
    tolvane::test_support::HardInputRandom random(9650);
    for (int k = 0; k < 8; ++k) {
        const auto loop = tolvane::test_support::quickTurnLoop(random, tolvane::test_support::QuickTurn::LeansForward);
        SCOPED_TRACE(loop.name);
        const double tolerance = 1e-6 * loop.scale;
        const int* c = loop.curve_ids.data();
        const int plate = create_g1_coons_patch(c[0], c[1], c[2], c[3], tolerance);
        if (plate <= 0) {
            EXPECT_NE(plateError().find("The plate misses its boundary by"), std::string::npos) << plateError();
            continue;
        }
        const auto steps = plateEdgeSteps(plate, loop.scale);
        // How far the edges' points read stand apart at most.
        const double reading = 1e-7 * loop.scale;
        double start = 0, end = 0;
        get_curve_parameter_range(c[0], &start, &end);
        const std::vector<double>& knots = loop.side_fractions;
        double worst = 0.0;
        for (std::size_t span = 1; span + 2 < knots.size(); ++span)
            for (int i = 0; i <= 32; ++i) {
                double x = 0, y = 0, z = 0;
                evaluate_curve_position(c[0], start + (end - start) * (knots[span] + (knots[span + 1] - knots[span]) * i / 32),
                                        &x, &y, &z);
                worst = std::max(worst, offPlateEdges(plate, steps, {x, y, z}));
            }
        EXPECT_LE(worst, tolerance + reading) << "the tooth stands off the plate";
    }
    // A tooth leaning back runs the side backward for a moment: any plate whose edge follows it
    // folds there, and is refused.
    for (int k = 0; k < 4; ++k) {
        const auto loop = tolvane::test_support::quickTurnLoop(random, tolvane::test_support::QuickTurn::LeansBack);
        SCOPED_TRACE(loop.name);
        const int* c = loop.curve_ids.data();
        const int before = get_surfaces_count();
        EXPECT_EQ(create_g1_coons_patch(c[0], c[1], c[2], c[3], 1e-6 * loop.scale), -1);
        EXPECT_NE(plateError().find("The plate folds over itself"), std::string::npos) << plateError();
        EXPECT_EQ(get_surfaces_count(), before);
    }
}

// The plate of a flat frame is the plane region itself: each of 200 × 200 cells facing one way, the
// cells covering the frame's area once and every point inside it and on its plane. The cells'
// area is the polygon's of the plate's edge points: beside a curved side it differs from the
// frame's by the share `areaShare` of it that the chords between them cut off or add.
void expectTheRegionOnce(const tolvane::test_support::QuadFrame& frame, int plate, double areaShare = 1e-9)
{
    constexpr int kCells = 200;
    double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    ASSERT_EQ(get_plate_surface_bounds(plate, &u0, &u1, &v0, &v1), 1);
    const auto at = [&](int i, int j) {
        const HostPoint3D p = evaluate_surface_at_parameter(plate, u0 + (u1 - u0) * i / kCells, v0 + (v1 - v0) * j / kCells);
        return Eigen::Vector3d(p.x, p.y, p.z);
    };
    const double rounding = 1e-12 * (frame.scale + frame.origin.norm());
    double sum = 0.0, least = std::numeric_limits<double>::infinity(), most = -least, off = 0.0, out = 0.0;
    for (int i = 0; i < kCells; ++i)
        for (int j = 0; j < kCells; ++j) {
            const Eigen::Vector2d a = frame.local(at(i, j)), b = frame.local(at(i + 1, j)),
                                  d = frame.local(at(i + 1, j + 1)), e = frame.local(at(i, j + 1));
            const Eigen::Vector2d x = d - a, y = e - b;
            const double cell = 0.5 * (x.x() * y.y() - x.y() * y.x());
            sum += cell;
            least = std::min(least, cell);
            most = std::max(most, cell);
            off = std::max(off, frame.offPlane(at(i, j)));
            out = std::max(out, frame.outside(at(i, j)));
        }
    const double area = frame.area() / (frame.scale * frame.scale);
    // The cells turn like the plate's parameters, which the arranged lines may run either way.
    const double turned = sum < 0.0 ? -1.0 : 1.0;
    EXPECT_NEAR(turned * sum, area, areaShare * area) << "the cells overlap or leave gaps";
    EXPECT_GE(turned > 0 ? least : -most, -1e-9 * area / (kCells * kCells)) << "a cell turns over";
    EXPECT_LE(off, rounding);
    EXPECT_LE(out, rounding);
}

// Frames of four lines handed over in any order and either way: a convex one (slivers of aspect up
// to 1000, frames nearly a line, kites with corners of 2 to 5 degrees) gives the plane region
// itself; a dart, whose frame turns back at a corner, gives no
// plate whose edges follow its lines without folding (du × dv at that corner is the two lines'
// cross product, turned against the frame), and is refused naming the fold, where such plates
// were once made with a tenth of their size spilling out of the frame.
TEST_F(PlateApi, ConvexFramesGiveTheirRegionOnceAndDartsAreRefusedAsFolding)
{
    tolvane::test_support::HardInputRandom random(9660);
    for (int k = 0; k < 24; ++k) {
        const auto frame = tolvane::test_support::quadFrame(random, k % 3 == 2);
        SCOPED_TRACE(frame.name);
        const int* c = frame.curve_ids.data();
        const int before = get_surfaces_count();
        const int plate = create_g1_coons_patch(c[0], c[1], c[2], c[3], 1e-6 * frame.scale);
        if (frame.reflex) {
            EXPECT_EQ(plate, -1);
            EXPECT_NE(plateError().find("The plate folds over itself"), std::string::npos) << plateError();
            EXPECT_EQ(get_surfaces_count(), before);
            continue;
        }
        ASSERT_GT(plate, 0) << plateError();
        expectTheRegionOnce(frame, plate);
    }
}

// The faired plate of the frame's four curves at the continuity order, to a millionth of its scale.
int faired(const tolvane::test_support::QuadFrame& frame, int order)
{
    PlateSurfaceParams params{};
    std::copy(frame.curve_ids.begin(), frame.curve_ids.begin() + 4, params.boundary_curves);
    params.continuity_order = order;
    params.position_tolerance = 1e-6 * frame.scale;
    params.curvature_tolerance = 1e-3;
    params.max_iterations = 50;
    params.use_thin_plate_spline = 1;
    return create_enhanced_surface(&params);
}

// Convex frames with a corner of 1 to 5 degrees between sides as unequal as 1:20, a corner of 170
// to 179.9 degrees, or a side of 1e-3 to 1e-2 of the others, at every size and place, at each
// continuity order: each gives the plane region itself.
TEST_F(PlateApi, FramesWithSharpOrFlatCornersOrAShortSideGiveTheirRegionOnce)
{
    tolvane::test_support::HardInputRandom random(9680);
    for (int k = 0; k < 30; ++k) {
        const auto frame = tolvane::test_support::cornerFrame(random);
        for (const int order : {0, 1, 2}) {
            SCOPED_TRACE(testing::Message() << frame.name << ", G" << order);
            const int plate = faired(frame, order);
            ASSERT_GT(plate, 0) << plateError();
            expectTheRegionOnce(frame, plate);
        }
    }
}

// Frames whose arc side runs into a corner of 1 to 5 degrees, bowed in, at every size and place: a
// plate made at one continuity order is made at every lower one too, each the region itself (its
// cells' area within the 1e-4 its edge points' chords leave beside the arc); a frame
// bowed in too far for one patch across it is refused at every order, naming where it folds. A
// G0 plate faired freely beside such a corner folded where the G1 plate, keeping the Coons patch's
// rows next to the frame, did not, and was refused.
TEST_F(PlateApi, FramesWithAnArcIntoASharpCornerAreMadeAtEveryLowerOrderToo)
{
    tolvane::test_support::HardInputRandom random(9692);
    for (int k = 0; k < 12; ++k) {
        const auto frame = tolvane::test_support::tangentCornerFrame(random);
        std::array<bool, 3> made{};
        for (const int order : {0, 1, 2}) {
            SCOPED_TRACE(testing::Message() << frame.name << ", G" << order);
            const int before = get_surfaces_count();
            const int plate = faired(frame, order);
            made[static_cast<std::size_t>(order)] = plate > 0;
            if (plate > 0) {
                expectTheRegionOnce(frame, plate, 1e-4);
            } else {
                EXPECT_NE(plateError().find("The plate folds over itself at"), std::string::npos) << plateError();
                EXPECT_EQ(get_surfaces_count(), before);
            }
        }
        EXPECT_TRUE(made[0] >= made[1] && made[1] >= made[2])
            << frame.name << ": made at G0, G1, G2: " << made[0] << made[1] << made[2];
    }
}

// Frames whose sides run along one another, a line given four times or a segment there and back
// twice, at sizes from 1e-4 to 1e5, span no area: each is refused, saying so, and nothing is stored.
TEST_F(PlateApi, FramesThatSpanNoAreaAreRefusedSayingSo)
{
    for (const double size : {1e-4, 1.0, 1e5}) {
        SCOPED_TRACE(testing::Message() << "size " << size);
        const int line = create_curve_line(0, 0, 0, size, 2 * size, 3 * size);
        const int back = reverse_curve(line);
        for (const std::array<int, 4>& frame : {std::array{line, line, line, line}, std::array{line, back, line, back}}) {
            const int before = get_surfaces_count();
            EXPECT_EQ(create_g1_coons_patch(frame[0], frame[1], frame[2], frame[3], 1e-6 * size), -1);
            EXPECT_NE(plateError().find("spans no area"), std::string::npos) << plateError();
            EXPECT_EQ(get_surfaces_count(), before);
        }
    }
}

// Whether, by brute force over dense points of both, a stretch of side a (three neighbouring
// samples of 100) lies within `tolerance` of side b as a point set.
bool runsAlong(int a, int b, double tolerance)
{
    const auto points = [](int curve, int count) {
        std::vector<std::array<double, 3>> out(std::size_t(count) + 1);
        double t0 = 0.0, t1 = 1.0;
        get_curve_parameter_range(curve, &t0, &t1);
        for (int k = 0; k <= count; ++k)
            evaluate_curve_at_parameter_to_array(curve, t0 + (t1 - t0) * k / count, out[std::size_t(k)].data());
        return out;
    };
    const auto dense = points(b, 20000);
    int run = 0;
    for (const auto& p : points(a, 100)) {
        double nearest = std::numeric_limits<double>::infinity();
        for (const auto& q : dense)
            nearest = std::min(nearest, std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]));
        run = nearest <= tolerance ? run + 1 : 0;
        if (run == 3)
            return true;
    }
    return false;
}

// Frames of one curve used over and over, there and back (a line, a planar and a non-planar cubic,
// whose Coons map covers its surface twice about a branch point, so no fold or area check sees
// it), at sizes from 1e-4 to 1e5, leave no region: the brute-force distance finds sides running
// along one another, and the plate, the Coons patch and the N-sided fills of four and six sides
// each refuse the frame naming two sides, storing nothing. A frame with a region is made by all.
TEST_F(PlateApi, FramesOfOneCurveUsedOverAgainAreRefusedNamingTheSides)
{
    const std::vector<std::pair<const char*, std::vector<double>>> kinds = {
        {"line", {0, 0, 0, 1, 2, 3}},
        {"planar cubic", {0, 0, 0, 1, 2, 0, 2, -1, 0, 3, 1, 0}},
        {"non-planar cubic", {0, 0, 0, 1, 2, 0.5, 2, -1, 1.5, 3, 1, 0}}};
    const auto error = [] {
        char buffer[512] = {};
        get_last_error(buffer, sizeof buffer);
        return std::string(buffer);
    };
    // The plate and the Coons patch find the sides running along; the fills find the loop meeting
    // itself first, which names the two sides as well.
    const std::regex twoSides(R"((spans no area: sides \d+ and \d+ run along one another)|(meets itself: curve \d+ meets curve \d+))");
    const auto namesSides = [&](const std::string& text) { return std::regex_search(text, twoSides); };
    for (const double size : {1e-4, 1.0, 1e5})
        for (const auto& [name, shape] : kinds) {
            SCOPED_TRACE(testing::Message() << name << " at size " << size);
            std::vector<double> points = shape;
            for (double& x : points)
                x *= size;
            const int c = points.size() == 6 ? create_curve_line(points[0], points[1], points[2], points[3], points[4], points[5])
                                             : create_curve_bezier(points.data(), 4);
            const int back = reverse_curve(c);
            ASSERT_GT(c, 0);
            ASSERT_GT(back, 0);
            const double tolerance = 1e-6 * size;
            ASSERT_TRUE(runsAlong(c, back, tolerance));
            std::array<int, 6> loop = {c, back, c, back, c, back};
            double centre[3] = {1.5 * size, 0.5 * size, 0.5 * size};
            int patches[16] = {}, count = 0;
            const int before = get_surfaces_count();
            EXPECT_EQ(create_g1_coons_patch(c, c, c, c, tolerance), -1);
            EXPECT_TRUE(namesSides(plateError())) << plateError();
            EXPECT_EQ(create_g1_coons_patch(c, back, c, back, tolerance), -1);
            EXPECT_TRUE(namesSides(plateError())) << plateError();
            EXPECT_LT(create_coons_patch_surface(loop.data(), tolerance, 0, 4), 0);
            EXPECT_TRUE(namesSides(error())) << error();
            for (const int sides : {4, 6}) {
                EXPECT_NE(create_nsided_quad_dominant_patches(loop.data(), sides, centre, 0, patches, &count), 0);
                EXPECT_TRUE(namesSides(error())) << error();
                EXPECT_NE(create_nsided_triangular_patches(loop.data(), sides, centre, 0, patches, &count), 0);
                EXPECT_TRUE(namesSides(error())) << error();
            }
            EXPECT_EQ(get_surfaces_count(), before);
        }
    std::array<int, 4> sheet = wavySides();
    for (int a = 0; a < 4; ++a)
        for (int b = 0; b < 4; ++b)
            EXPECT_TRUE(a == b || !runsAlong(sheet[a], sheet[b], 1e-6)) << a << " " << b;
    EXPECT_GT(create_g1_coons_patch(sheet[0], sheet[1], sheet[2], sheet[3], 1e-6), 0) << plateError();
    EXPECT_GT(create_coons_patch_surface(sheet.data(), 1e-6, 0, 4), 0) << error();
}

} // namespace
