/*
 * Fits, fairs, simplifies and constrains surfaces and curves through the binding, then judges the
 * results by geometry and by the failure values of refused calls. Sample points mostly come from
 * `wave` or `hemisphere`; a fitted handle then goes to `distance_to`, which searches the surface
 * through the raw `api()` table, so a wrong measure in the binding cannot confirm itself. Other
 * tests cover ownership of temporary objects, memory growth, a binding without a kernel and use
 * from two threads. Tests of functions a kernel may lack ask `has` first.
 */
#include "binding_test_support.h"

#include <Eigen/Geometry>

#include <algorithm>
#include <array>
#include <limits>
#include <cmath>
#include <fstream>
#include <numbers>
#include <thread>

#include <unistd.h>

namespace {

constexpr double pi = std::numbers::pi;

// Runs from -1 to 1 over the square [0, pi] x [0, pi] and is 0 at its middle, where sin is 1 and
// cos is 0.
double wave(double x, double y) { return std::sin(x) * std::cos(y); }

class FittingAndFairing : public RealKernelTest {
protected:
    // Distance from `target` to the surface, found here by a dense grid over the domain and
    // shrinking windows around the best sample (no derivatives, no binding helper).
    double distance_to(int surface, const Eigen::Vector3d& target) const
    {
        double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
        // An ASSERT cannot stand in a method that returns a value. If the query fails, the search
        // still runs on whatever domain is set and the test is marked as failed.
        EXPECT_EQ(api().get_surface_parameter_domain(surface, &u0, &u1, &v0, &v1), 0) << "surface " << surface;
        double best = std::numeric_limits<double>::infinity();
        double bu = u0, bv = v0, half_u = (u1 - u0) / 2, half_v = (v1 - v0) / 2;
        double cu = (u0 + u1) / 2, cv = (v0 + v1) / 2;
        // Each round takes 13 x 13 samples and then shrinks the window to 0.4 of its size. By the
        // last round 39 shrinks have left about 3e-16 of the first window, which is at the limit
        // of double precision.
        for (int round = 0; round < 40; ++round) {
            constexpr int n = 12;
            for (int i = 0; i <= n; ++i) {
                for (int j = 0; j <= n; ++j) {
                    // A window centred near an edge reaches past the domain, and the clamp folds
                    // those samples back onto the edge. Samples lie a sixth of the half width
                    // apart and the next half width is 0.4, so the next window still covers more
                    // than two steps on either side of the best sample.
                    const double u = std::clamp(cu - half_u + 2 * half_u * i / n, u0, u1);
                    const double v = std::clamp(cv - half_v + 2 * half_v * j / n, v0, v1);
                    const HostPoint3D p = api().evaluate_surface_at_parameter(surface, u, v);
                    const double d = (Eigen::Vector3d(p.x, p.y, p.z) - target).norm();
                    // `best` is carried over the rounds and can only fall. It is the distance to a
                    // point really on the surface, so apart from rounding it is never less than
                    // the true distance: a search caught in a local minimum can fail an upper
                    // bound but cannot make one pass. A NaN distance compares false and is passed
                    // over.
                    if (d < best) {
                        best = d;
                        bu = u;
                        bv = v;
                    }
                }
            }
            cu = bu;
            cv = bv;
            half_u *= 0.4;
            half_v *= 0.4;
        }
        return best;
    }
    double largest_distance(int surface, const PointList& points) const
    {
        // An empty list gives 0, which would meet any upper bound, so callers must pass points.
        double largest = 0.0;
        for (const auto& p : points) {
            largest = std::max(largest, distance_to(surface, p));
        }
        return largest;
    }
    // Lays out an n x n grid with x in the outer loop, so point (i, j) has index i * n + j and
    // neighbours are pi / (n - 1) apart; n = 7 gives steps of pi / 6. It needs n of at least 2, as
    // n = 1 divides zero by zero.
    static PointList wave_points(int n)
    {
        PointList points;
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) {
                const double x = pi * i / (n - 1);
                const double y = pi * j / (n - 1);
                points.emplace_back(x, y, wave(x, y));
            }
        }
        return points;
    }
    int control_point_total(int surface) const
    {
        const auto net = binding->get_surface_control_points(surface);
        EXPECT_TRUE(net) << "surface " << surface;
        // A net that cannot be read counts as 0 after the failure above is recorded, so the caller
        // goes on without touching an empty result.
        return net ? net->u_count * net->v_count : 0;
    }
    int surface_count() const { return api().get_surfaces_count(); }
};

TEST_F(FittingAndFairing, Engine1FitsSampledWavePointsInEveryMode)
{
    const PointList points = wave_points(12);
    for (const std::string mode : {"fast", "smart", "Expert"}) {
        SCOPED_TRACE(mode);
        const int surface = binding->create_surface_engine1_pointfitting(points, 3, 3, 8, 8, mode);
        ASSERT_GT(surface, 0);
        // Near is enough here: 0.02 is one percent of the wave's range from -1 to 1. The
        // interpolating engine in the next test is held to 1e-9.
        EXPECT_LT(largest_distance(surface, points), 0.02);
    }
}

TEST_F(FittingAndFairing, Engine2InterpolatesAGridExactlyAndRefusesAWrongCount)
{
    // A bicubic polynomial surface sampled on a 6 x 5 grid.
    const auto bicubic = [](double x, double y) { return 0.3 * x * x * x - x * y * y + 0.5 * y * y + 0.2; };
    PointList grid;
    for (int i = 0; i < 6; ++i) {
        for (int j = 0; j < 5; ++j) {
            // The rows are sheared: y runs from 0 to 1 at i = 0 but from 0.1 to 1.1 at i = 5, so
            // the points do not form a plain rectangular grid. Point (i, j) has index i * 5 + j,
            // which is why the counts are passed as 6 and then 5.
            const double x = i / 5.0, y = j / 4.0 + 0.1 * i / 5.0;
            grid.emplace_back(x, y, bicubic(x, y));
        }
    }
    const int surface = binding->create_surface_from_points_interpolate(grid, 6, 5, 3, 3);
    ASSERT_GT(surface, 0);
    EXPECT_LT(largest_distance(surface, grid), 1e-9);

    const int before = surface_count();
    // Dropping the last point leaves 29 where 6 x 5 = 30 are needed, the number the message must
    // name.
    const PointList short_grid(grid.begin(), grid.end() - 1);
    // `logged_by` runs the lambda and hands back the text logged meanwhile, so the return value
    // has to be checked inside it.
    std::string log = logged_by([&] { EXPECT_EQ(binding->create_surface_from_points_interpolate(short_grid, 6, 5, 3, 3), -1); });
    EXPECT_NE(log.find("got 29 for a 6 x 5 grid"), std::string::npos) << log;
    EXPECT_EQ(surface_count(), before);
}

TEST_F(FittingAndFairing, Engine3PassesThroughItsInterpolationPoints)
{
    const PointList fit = wave_points(7);
    // The second point is lifted 0.01 off the wave that the fit points follow. A surface merely
    // close to the wave would miss it by several thousand times the 1e-6 allowed below, so passing
    // shows that the interpolation points win over the fit points.
    const PointList interp{{0.8, 1.1, wave(0.8, 1.1)}, {2.0, 0.7, wave(2.0, 0.7) + 0.01}};
    const int surface = binding->create_surface_from_points_constrained(fit, interp, 3, 3, 6, 6, 1);
    ASSERT_GT(surface, 0);
    EXPECT_LT(largest_distance(surface, interp), 1e-6);
}

TEST_F(FittingAndFairing, G1FitMeetsItsTangentsAndTheAnalysisMeasuresDistances)
{
    const PointList fit = wave_points(8);
    G1Constraint g1;
    g1.u = 0.5;
    g1.v = 0.5;
    const double x = pi / 2, y = pi / 2;
    g1.position = {x, y, wave(x, y)};
    // Engine 3 lays the points out u fastest, so u runs along y here: the partial derivatives of
    // (pi v, pi u, wave) at the middle.
    g1.tangent_u = Eigen::Vector3d(0.0, pi, -pi * std::sin(x) * std::sin(y));
    // At x = y = pi / 2 both sines are 1 and both cosines vanish up to rounding. That gives the
    // position (pi/2, pi/2, 0), tangent_u = (0, pi, -pi) and tangent_v = (pi, 0, 0).
    g1.tangent_v = Eigen::Vector3d(pi, 0.0, pi * std::cos(x) * std::cos(y));
    const int surface = binding->create_surface_with_g1_constraints(fit, nullptr, {g1}, 3, 3, 1, 6, 6);
    ASSERT_GT(surface, 0);
    const auto d = binding->get_surface_first_derivatives(surface, 0.5, 0.5);
    ASSERT_TRUE(d);
    const Eigen::Vector3d normal = d->su.cross(d->sv).normalized();
    // A normal perpendicular to both given tangents means the tangent planes agree. The lengths of
    // the derivatives and the sense of the normal are left free, since a G1 condition does not fix
    // them.
    EXPECT_NEAR(normal.dot(g1.tangent_u.normalized()), 0.0, 1e-6);
    EXPECT_NEAR(normal.dot(g1.tangent_v.normalized()), 0.0, 1e-6);

    PointList own;
    // Samples the surface at (0.2, 0.8), (0.5, 0.5) and (0.8, 0.2). The points lie on it by
    // construction, so the analysis has to find distances of nearly zero for the three of them.
    for (const double s : {0.2, 0.5, 0.8}) {
        const auto p = binding->evaluate_surface_at_parameter(surface, s, 1.0 - s);
        ASSERT_TRUE(p);
        own.push_back(*p);
    }
    const G1ContinuityAnalysis on = binding->analyze_surface_g1_continuity(surface, own, 1e-6);
    ASSERT_TRUE(on.success) << on.error;
    EXPECT_LT(on.max_g0_error, 1e-7);
    EXPECT_EQ(on.g0_constraints_satisfied, 3);
    // The call was given positions alone, so there is no tangent whose angle could have been
    // measured.
    EXPECT_FALSE(on.max_g1_tangent_angle_error);

    const auto middle = binding->get_surface_first_derivatives(surface, 0.5, 0.5);
    // Moves a surface point 0.05 along the unit normal. For so short an offset from a gently
    // curved surface the nearest point is the one it started from, so the expected distance is
    // 0.05 itself.
    const Eigen::Vector3d lifted = *binding->evaluate_surface_at_parameter(surface, 0.5, 0.5) +
                                   0.05 * middle->su.cross(middle->sv).normalized();
    const G1ContinuityAnalysis off = binding->analyze_surface_g1_continuity(surface, {lifted}, 1e-6);
    ASSERT_TRUE(off.success) << off.error;
    EXPECT_NEAR(off.max_g0_error, 0.05, 1e-6);
    EXPECT_EQ(off.g0_constraints_satisfied, 0);
}

TEST_F(FittingAndFairing, ConstraintsAddedToAnEngineAreMeasuredOnItsSurface)
{
    const PointList fit = wave_points(8);
    const double x = pi / 2, y = pi / 2;
    // The G1 constraint of the test above as twelve doubles in a row: position, the parameters 0.5
    // and 0.5, the two tangents, and a closing 1.0. The raw call reads them by place, so the order
    // matters.
    const std::vector<double> record{x, y, wave(x, y), 0.5, 0.5, 0.0, pi, -pi * std::sin(x) * std::sin(y),
                                     pi, 0.0, pi * std::cos(x) * std::cos(y), 1.0};
    std::vector<double> flat;
    for (const Eigen::Vector3d& p : fit) {
        flat.insert(flat.end(), {p.x(), p.y(), p.z()});
    }
    // This handle names an engine that keeps its constraints, not a surface, and the test releases
    // it itself with `cleanup_surface_engine3`.
    const int engine = api().create_surface_engine3_with_g1_constraints(flat.data(), int(fit.size()), record.data(),
                                                                        1, 3, 3, 1, 6, 6);
    ASSERT_GT(engine, 0);
    const G1ConstraintValidation met = binding->validate_g1_constraints_for_engine(engine);
    ASSERT_TRUE(met.success) << met.error;
    EXPECT_EQ(met.constraint_count, 1);
    // The rate is a percentage: one constraint met out of one is 100.0, not 1.0.
    EXPECT_EQ(met.constraint_satisfaction_rate, 100.0);
    EXPECT_LT(met.max_tangent_angle_error, 1e-3);

    // A tangent plane turned upright where the fitted surface lies flat is kept, and then missed.
    const Eigen::Vector3d corner(pi / 4, 3 * pi / 4, wave(pi / 4, 3 * pi / 4));
    EXPECT_TRUE(binding->add_g1_tangent_constraint_to_engine(engine, corner, {0, 0, 1}, {1, 0, 0}, 0.25, 0.75));
    EXPECT_EQ(api().surface_engine3_get_g1_constraint_count(engine), 2);
    const G1ConstraintValidation missed = binding->validate_g1_constraints_for_engine(engine);
    EXPECT_FALSE(missed.success);
    // `rfind(text, 0)` can match at position 0 alone, so this tests how the message begins. The `1
    // of 2` below shows that validation counted over both constraints and not just the one added
    // last.
    EXPECT_EQ(missed.error.rfind("Validation failed: 0", 0), 0U) << missed.error;
    EXPECT_NE(missed.error.find("1 of 2"), std::string::npos) << missed.error;

    // Refused constraints leave the engine as it was.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each of these four calls breaks one thing: a parameter of 1.5 outside [0, 1], a zero
    // tangent, a NaN coordinate, and a negative last argument. The remaining values are usable, so
    // a failing line points to the rule that was not applied.
    EXPECT_FALSE(binding->add_g1_tangent_constraint_to_engine(engine, corner, {0, 0, 1}, {1, 0, 0}, 1.5, 0.5));
    EXPECT_FALSE(binding->add_g1_tangent_constraint_to_engine(engine, corner, {0, 0, 0}, {1, 0, 0}, 0.5, 0.5));
    EXPECT_FALSE(binding->add_g1_tangent_constraint_to_engine(engine, {nan, 0, 0}, {0, 0, 1}, {1, 0, 0}, 0.5, 0.5));
    EXPECT_FALSE(binding->add_g1_tangent_constraint_to_engine(engine, corner, {0, 0, 1}, {1, 0, 0}, 0.5, 0.5, -1.0));
    EXPECT_EQ(api().surface_engine3_get_g1_constraint_count(engine), 2);
    api().cleanup_surface_engine3(engine);

    // These arguments break none of the rules above, so the refusal can come only from the engine
    // having been released.
    EXPECT_FALSE(binding->add_g1_tangent_constraint_to_engine(engine, corner, {0, 0, 1}, {1, 0, 0}, 0.5, 0.5));
    const G1ConstraintValidation gone = binding->validate_g1_constraints_for_engine(engine);
    EXPECT_FALSE(gone.success);
    EXPECT_EQ(gone.error.rfind("Validation failed: 0", 0), 0U) << gone.error;
}

// A hemisphere of radius 2 sampled over its upper half.
PointList hemisphere(int n)
{
    PointList points;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            // x and y stay within 1.2, so x * x + y * y is at most 2.88 and the root below is
            // taken of at least 1.12. A half width above the square root of 2 would put the
            // corners outside the sphere and give NaN. n must be at least 2.
            const double x = -1.2 + 2.4 * i / (n - 1), y = -1.2 + 2.4 * j / (n - 1);
            points.emplace_back(x, y, std::sqrt(4.0 - x * x - y * y));
        }
    }
    return points;
}

TEST_F(FittingAndFairing, Engine4ReconstructsAHemisphereWithinItsReportedError)
{
    const PointList points = hemisphere(15);
    const auto reconstructor = binding->create_zevovid_ozidur4_reconstructor(1, 0, 6, 6, 1e-4, 0.01);
    ASSERT_TRUE(reconstructor);
    const auto made = binding->zevovid_ozidur4_reconstruct(*reconstructor, points);
    ASSERT_TRUE(made);
    double squares = 0.0;
    for (const auto& p : points) {
        squares += std::pow(distance_to(made->surface_handle, p), 2);
    }
    // The root mean square distance, measured independently, may not exceed the reported error, so
    // an understated report fails here. The 1e-9 allows for rounding. The next line is needed as
    // well, because a poor fit with an honest report would pass this one.
    EXPECT_LE(std::sqrt(squares / double(points.size())), made->fitting_error + 1e-9);
    EXPECT_LT(made->fitting_error, 0.05);
    const auto metrics = binding->zevovid_ozidur4_get_metrics(*reconstructor);
    ASSERT_TRUE(metrics);
    EXPECT_GE(metrics->grid_size_u, 3);
    EXPECT_TRUE(binding->delete_zevovid_ozidur4_reconstructor(*reconstructor));
    // A second deletion must report failure, and so must a query for metrics: the id is dead once
    // it has been deleted.
    EXPECT_FALSE(binding->delete_zevovid_ozidur4_reconstructor(*reconstructor));
    EXPECT_FALSE(binding->zevovid_ozidur4_get_metrics(*reconstructor));
}

// The constrained fit makes one reconstructor and one set per call; ids are never reused, so the
// ones a call made are those after the probes taken before it.
TEST_F(FittingAndFairing, ConstrainedFitsDeleteWhatTheyMadeOnEveryPath)
{
    const PointList points = hemisphere(10);
    SurfaceFitConstraint pin{"position", {0.0, 0.0, 2.0}, 0.5, 0.5};
    SurfaceFitConstraint twin = pin;
    // Same parameters as `pin` but 0.1 lower: one surface point cannot be at z = 2 and z = 1.9, so
    // the pair contradicts itself.
    twin.position.z() = 1.9;
    SurfaceFitConstraint unknown = pin;
    unknown.type = "curvature";
    struct Case {
        std::string name;
        std::vector<SurfaceFitConstraint> constraints;
        int expected;
    };
    // A positive `expected` stands for any valid handle, while a negative one is the exact code
    // wanted: -3 for contradicting constraints, -6 for an unknown type.
    for (const Case& c : {Case{"valid", {pin}, 1}, Case{"conflict", {pin, twin}, -3}, Case{"refused", {unknown}, -6}}) {
        SCOPED_TRACE(c.name);
        // The probes are taken anew in each round because ids move on with every creation. They
        // are deleted before the call under test, so that nothing but the call's own objects can
        // be left behind.
        const int reconstructor_probe = *binding->create_zevovid_ozidur4_reconstructor();
        const int set_probe = binding->zevovid_ozidur4_create_constraint_set();
        ASSERT_TRUE(binding->delete_zevovid_ozidur4_reconstructor(reconstructor_probe));
        ASSERT_TRUE(binding->zevovid_ozidur4_delete_constraint_set(set_probe));
        const int result = binding->create_surface_from_points_constrained_se4(points, {}, c.constraints);
        if (c.expected > 0) {
            ASSERT_GT(result, 0);
            EXPECT_LT(distance_to(result, pin.position), 1e-6);
        } else {
            EXPECT_EQ(result, c.expected);
        }
        // Deleting an id the call already deleted fails, which is the sign wanted. The same answer
        // would come for an id never handed out, so for sets the next id settles it: with a probe
        // of 5, the call used 6 and the next set must be 7.
        EXPECT_FALSE(binding->delete_zevovid_ozidur4_reconstructor(reconstructor_probe + 1));
        EXPECT_FALSE(binding->zevovid_ozidur4_delete_constraint_set(set_probe + 1));
        const int next_set = binding->zevovid_ozidur4_create_constraint_set();
        EXPECT_EQ(next_set, set_probe + 2) << "the call made exactly one set";
        binding->zevovid_ozidur4_delete_constraint_set(next_set);
    }
}

TEST_F(FittingAndFairing, TwoConstraintsAtOneParameterFailValidation)
{
    const int set = binding->zevovid_ozidur4_create_constraint_set(1e-6);
    ASSERT_GT(set, 0);
    // Both additions succeed although they contradict each other. The clash is found at
    // validation, so a caller that skips that step is not warned here.
    EXPECT_TRUE(binding->zevovid_ozidur4_add_position_constraint(set, {0, 0, 1}, 0.3, 0.3));
    EXPECT_TRUE(binding->zevovid_ozidur4_add_position_constraint(set, {0, 0, 2}, 0.3, 0.3));
    const auto validation = binding->zevovid_ozidur4_validate_constraints(set);
    // The validation itself has to work and then report an invalid set; an empty result would mean
    // that it could not run.
    ASSERT_TRUE(validation);
    EXPECT_FALSE(validation->is_valid);
    EXPECT_GT(validation->conflict_count, 0);
    EXPECT_TRUE(binding->zevovid_ozidur4_delete_constraint_set(set));
}

TEST_F(FittingAndFairing, FairingLowersTheCurveEnergyAndKeepsTheSource)
{
    std::vector<double> wiggle;
    for (int i = 0; i < 9; ++i) {
        // Control points that jump between 0.3 and -0.3 make a strongly bent curve, which leaves
        // fairing plenty of energy to remove.
        wiggle.insert(wiggle.end(), {double(i), (i % 2 == 0 ? 0.3 : -0.3), 0.0});
    }
    const int curve = api().create_curve_bspline_clamped(wiggle.data(), 9, 3);
    ASSERT_GT(curve, 0);
    // Read before any fairing, so that the comparison after the loop can reveal a call that
    // changed its source instead of making a new curve.
    const auto before = binding->get_curve_control_points(curve);
    const auto source_energy = binding->analyze_curve_fairness(curve);
    ASSERT_TRUE(before && source_energy);
    for (const bool advanced : {false, true}) {
        SCOPED_TRACE(advanced ? "advanced" : "basic");
        const int faired = advanced ? binding->fair_curve_advanced(curve, 0, 1.0, 1.0, 0.8, 200, 0, 1e-8, 0.5)
                                    : binding->fair_curve_basic(curve, 1.0, 200);
        ASSERT_GT(faired, 0);
        const auto energy = binding->analyze_curve_fairness(faired);
        ASSERT_TRUE(energy);
        EXPECT_LT(energy->current_fairness, source_energy->current_fairness);
        // The record is looked up by the handle of the faired curve, not of the source. Its final
        // energy may equal the initial one, while the separate analysis above demands a strict
        // drop.
        const auto record = binding->get_curve_fairing_result_info(faired);
        ASSERT_TRUE(record);
        EXPECT_LE(record->final_energy, record->initial_energy);
    }
    // Compared without tolerance: the source must hold the same numbers after both ways of
    // fairing.
    EXPECT_EQ(binding->get_curve_control_points(curve)->control_points, before->control_points);
    // An unknown algorithm fails with the kernel's code instead of fairing some other way.
    EXPECT_LT(binding->fair_curve_advanced(curve, 9), 0);
}

TEST_F(FittingAndFairing, SurfaceFairingLowersTheEnergyAndStaysNearTheSource)
{
    PointList bumpy;
    for (int i = 0; i < 6; ++i) {
        for (int j = 0; j < 6; ++j) {
            // A checkerboard of heights 0.2 and -0.2 over the 6 x 6 net, the surface counterpart
            // of the zigzag curve above.
            bumpy.emplace_back(i, j, ((i + j) % 2 == 0) ? 0.2 : -0.2);
        }
    }
    std::vector<double> flat;
    for (const auto& p : bumpy) {
        flat.insert(flat.end(), {p.x(), p.y(), p.z()});
    }
    const int surface = api().create_surface_bspline_clamped(flat.data(), 6, 6, 3, 3);
    ASSERT_GT(surface, 0);
    const auto source = binding->analyze_surface_fairness(surface);
    const int faired = binding->fair_surface_advanced(surface, 0, 1.0, 1.0, 1.0, 200, 0, 1e-8, 0.3);
    ASSERT_GT(faired, 0);
    const auto after = binding->analyze_surface_fairness(faired);
    ASSERT_TRUE(source && after);
    EXPECT_LT(after->current_fairness, source->current_fairness);
    const auto info = binding->get_fairing_result_info(faired);
    ASSERT_TRUE(info);
    // The bound is the 0.3 passed as the last argument of the fairing call, with 1e-9 for
    // rounding. Lower energy alone could be had by flattening the surface far from its source.
    EXPECT_LE((*info)["max_deviation"].get<double>(), 0.3 + 1e-9);
    EXPECT_EQ(binding->fair_surface_advanced(surface, 7), -2);
}

TEST_F(FittingAndFairing, SimplificationKeepsWithinItsToleranceWithFewerControlPoints)
{
    std::vector<double> net;
    // The wave points serve as the control net itself and are not fitted, so the dense surface has
    // 12 x 12 = 144 control points and lies near the wave without passing through its points.
    for (const auto& p : wave_points(12)) {
        net.insert(net.end(), {p.x(), p.y(), p.z()});
    }
    const int dense = api().create_surface_bspline_clamped(net.data(), 12, 12, 3, 3);
    ASSERT_GT(dense, 0);
    const double tolerance = 0.1;
    const auto preview = binding->preview_surface_simplification(dense, "control_points", tolerance, 50, 50);
    const int simple = binding->simplify_surface(dense, "control_points", tolerance, 10.0, 50, 50);
    ASSERT_GT(simple, 0);
    ASSERT_TRUE(preview);
    // The preview has to foretell the exact number of control points, so both calls must be given
    // the same method, tolerance and limits.
    EXPECT_EQ(control_point_total(simple), preview->estimated_total_control_points);
    EXPECT_LT(control_point_total(simple), control_point_total(dense));
    PointList samples;
    for (int i = 0; i <= 6; ++i) {
        for (int j = 0; j <= 6; ++j) {
            // A 7 x 7 grid of parameters from 0 to 1 that includes the edges. The distance is
            // taken from the simplified surface to the dense one, through the fixture's own
            // search.
            samples.push_back(*binding->evaluate_surface_at_parameter(simple, i / 6.0, j / 6.0));
        }
    }
    EXPECT_LE(largest_distance(dense, samples), tolerance);
    // Nothing to compare a simplified surface with: no validation is claimed.
    EXPECT_FALSE(binding->validate_simplified_surface(simple));
}

TEST_F(FittingAndFairing, IsoCurvesLieOnTheirSurface)
{
    const int surface = binding->create_surface_engine1_pointfitting(wave_points(8), 3, 3, 5, 5, "smart");
    ASSERT_GT(surface, 0);
    for (const bool along_u : {true, false}) {
        const IsoCurveResult iso =
            along_u ? binding->create_iso_curve_u(surface, 0.3) : binding->create_iso_curve_v(surface, 0.3);
        ASSERT_TRUE(iso.success) << iso.error;
        EXPECT_EQ(iso.type, along_u ? "iso_u" : "iso_v");
        const auto points = binding->get_curve_tessellation(iso.curve_handle, 15);
        ASSERT_TRUE(points);
        for (Eigen::Index k = 0; k < points->rows(); ++k) {
            // An iso curve is part of the surface, so 1e-7 leaves room for numerical error alone;
            // a curve that just ran close by would fail.
            EXPECT_LT(distance_to(surface, points->row(k).transpose()), 1e-7);
        }
    }
}

TEST_F(FittingAndFairing, BoundarySamplesCarryTheSurfaceDerivatives)
{
    const int surface = grid_surface(5, [](double x, double y) { return x * y; });
    ASSERT_GT(surface, 0);
    const auto samples = binding->extract_surface_boundary_constraints(surface, "v_min", 6, "G2");
    ASSERT_EQ(samples.size(), 6u);
    for (const auto& s : samples) {
        // Each sample carries its own parameters, and evaluating the surface there must give back
        // the stored position. This catches parameters and positions that are each valid but
        // paired wrongly.
        const auto p = binding->evaluate_surface_at_parameter(surface, s.uv_parameter.x(), s.uv_parameter.y());
        EXPECT_LT((*p - s.position).norm(), 1e-9);
        EXPECT_TRUE(s.second_u.has_value());
    }
    // Second derivatives come with G2 and must be absent for G1, so a caller has to test for them
    // before use.
    EXPECT_FALSE(binding->extract_surface_boundary_constraints(surface, "v_min", 6, "G1").front().second_u);
}

TEST_F(FittingAndFairing, RbfPreviewConstraintsLieOnTheirBoundaryCurves)
{
    const std::array<Eigen::Vector3d, 3> corners{Eigen::Vector3d(0, 0, 0), Eigen::Vector3d(2, 0, 0),
                                                 Eigen::Vector3d(0, 2, 0)};
    std::vector<int> curves;
    for (int i = 0; i < 3; ++i) {
        const Eigen::Vector3d& a = corners[std::size_t(i)];
        // The remainder joins the last corner to the first, so the three lines form the closed
        // loop.
        const Eigen::Vector3d& b = corners[std::size_t((i + 1) % 3)];
        curves.push_back(api().create_curve_line(a.x(), a.y(), a.z(), b.x(), b.y(), b.z()));
    }
    const RbfConstraintCapture preview = binding->extract_rbf_constraints_for_visualization(curves);
    ASSERT_TRUE(preview.success) << preview.error;
    ASSERT_GT(preview.points.rows(), 3);
    EXPECT_EQ(Eigen::Index(preview.types.size()), preview.points.rows());
    for (Eigen::Index k = 0; k < preview.points.rows(); ++k) {
        const Eigen::Vector3d p = preview.points.row(k).transpose();
        double nearest = std::numeric_limits<double>::infinity();
        for (int i = 0; i < 3; ++i) {
            const Eigen::Vector3d& a = corners[std::size_t(i)];
            const Eigen::Vector3d edge = corners[std::size_t((i + 1) % 3)] - a;
            // Clamping t keeps the nearest point on the side itself. For p = (3, 0, 0) and the
            // side from (0, 0, 0) to (2, 0, 0), t = 6 / 4 = 1.5 becomes 1 and the distance is 1;
            // without the clamp it would be 0, and a point past the corner would count as lying on
            // the boundary.
            const double t = std::clamp((p - a).dot(edge) / edge.squaredNorm(), 0.0, 1.0);
            nearest = std::min(nearest, (a + t * edge - p).norm());
        }
        EXPECT_LT(nearest, 1e-9) << "constraint " << k;
    }
}

// A clamped bicubic over [x0, x0 + 1] x [0, 1] with heights z(x, y) at its 4 x 4 control points.
int patch_surface(const KernelApi& api, double x0, double (*height)(double, double))
{
    std::vector<double> net;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            // Control points evenly spaced in x and y make those coordinates linear in the
            // parameters, so a linear height function is reproduced exactly as a plane.
            const double x = x0 + i / 3.0, y = j / 3.0;
            net.insert(net.end(), {x, y, height(x, y)});
        }
    }
    return api.create_surface_bspline_clamped(net.data(), 4, 4, 3, 3);
}

TEST_F(FittingAndFairing, SurfaceConstraintsAreAppliedAndMeasuredOrSaidToBeMissing)
{
    // The edit surface meets the constraint surface along x = 1 with a crease there.
    const int constraint = patch_surface(api(), 0.0, [](double x, double y) { return 0.3 * x + 0.2 * y; });
    // The comparison with 1.0 is exact because the first row has x = 1.0 + 0 / 3.0. That row alone
    // takes the height of the other surface's edge. The next row, a third further on, is at 0, so
    // at y = 0 the slope jumps from 0.3 to -0.9, which is the crease.
    const int edit = patch_surface(api(), 1.0, [](double x, double y) { return x == 1.0 ? 0.3 + 0.2 * y : 0.0; });
    ASSERT_GT(constraint, 0);
    ASSERT_GT(edit, 0);
    // A kernel without the function is a case of its own, not a reason to skip: the binding must
    // say plainly that nothing was applied or measured. The rest of the test needs the function,
    // hence the return.
    if (!binding->library()->has("apply_complete_surface_constraints")) {
        const auto applied = binding->apply_surface_constraints_complete(edit, constraint);
        EXPECT_FALSE(applied.success);
        EXPECT_EQ(applied.error, "Real constraint system not available");
        EXPECT_EQ(binding->validate_surface_constraints(edit, constraint).errors["system"],
                  "Validation not available");
        return;
    }
    const auto creased = binding->validate_surface_constraints(edit, constraint, "G1");
    ASSERT_TRUE(creased.max_tangent_error);
    // The limit of 1.0 has to be exceeded before the constraint is applied and kept afterwards, so
    // an application that reports success but changes nothing cannot pass.
    EXPECT_GT(*creased.max_tangent_error, 1.0);
    EXPECT_TRUE(creased.errors.contains("tangent"));
    const auto applied = binding->apply_surface_constraints_complete(edit, constraint, "G1", "bspline", "u_max");
    ASSERT_TRUE(applied.success) << applied.error;
    const auto smooth = binding->validate_surface_constraints(edit, constraint, "G1");
    ASSERT_TRUE(smooth.max_tangent_error);
    EXPECT_LE(*smooth.max_tangent_error, 1.0);
    EXPECT_FALSE(smooth.errors.contains("tangent"));
}

TEST_F(FittingAndFairing, KernelFunctionsNotYetOfferedFailPlainly)
{
    EXPECT_FALSE(binding->rebuild_with_tolerance(surface_count(), 0.01));
    if (!binding->library()->has("get_simplification_metrics")) {
        EXPECT_FALSE(binding->get_simplification_metrics());
    }
}

// Resident memory of this process in bytes.
std::size_t resident_bytes()
{
    // The first two fields are the total and the resident size, counted in pages, hence the factor
    // below. If the file cannot be read, both stay 0 and so does the result.
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * std::size_t(sysconf(_SC_PAGESIZE));
}

TEST_F(FittingAndFairing, MultiPatchSurfaceOverAClosedFourCurveNetwork)
{
    if (!binding->library()->has("create_g2_multi_patch_surface")) {
        GTEST_SKIP() << "this kernel builds no multi-patch surfaces";
    }
    // The heights alternate between 0 and 0.3, so the four corners do not lie in one plane and the
    // surface cannot be a flat patch.
    const std::array<Eigen::Vector3d, 4> corners{Eigen::Vector3d(0, 0, 0), Eigen::Vector3d(2, 0, 0.3),
                                                 Eigen::Vector3d(2, 2, 0), Eigen::Vector3d(0, 2, 0.3)};
    // Each side a straight clamped cubic, whose control points the binding reads whole.
    std::vector<int> curves;
    for (int i = 0; i < 4; ++i) {
        const Eigen::Vector3d& a = corners[std::size_t(i)];
        const Eigen::Vector3d& b = corners[std::size_t((i + 1) % 4)];
        std::vector<double> points;
        for (int k = 0; k < 4; ++k) {
            // Control points at 0, 1/3, 2/3 and 1 of the side keep the cubic straight and start
            // and end it on the corners, so neighbouring curves meet exactly.
            const Eigen::Vector3d p = a + (b - a) * (k / 3.0);
            points.insert(points.end(), {p.x(), p.y(), p.z()});
        }
        curves.push_back(api().create_curve_bspline_clamped(points.data(), 4, 3));
    }
    const int surface = binding->create_g2_multi_patch_surface(curves);
    ASSERT_GT(surface, 0);
    const auto info = binding->get_g2_multi_patch_info(surface);
    ASSERT_TRUE(info);
    EXPECT_GE(info->num_faces, 1);
    EXPECT_GE(info->num_patches, info->num_faces);
    const auto inside = binding->evaluate_g2_multi_patch_surface(surface, 0, 0.5, 0.5);
    ASSERT_TRUE(inside);
    EXPECT_TRUE(inside->allFinite());
    // Faces are numbered from 0, so `num_faces` is the first index past the end.
    EXPECT_FALSE(binding->evaluate_g2_multi_patch_surface(surface, info->num_faces, 0.5, 0.5));
    const auto mesh = binding->tessellate_g2_multi_patch_surface(surface, 20);
    ASSERT_TRUE(mesh);
    ASSERT_GT(mesh->triangles.rows(), 0);
    // Together with the next line this keeps the triangle indices between 0 and the last vertex
    // row, so the mesh can be drawn without reading outside its vertices.
    EXPECT_GE(mesh->triangles.minCoeff(), 0);
    EXPECT_LT(mesh->triangles.maxCoeff(), mesh->vertices.rows());
    // Warms up the allocator with meshes of the size measured below. Memory it claims once and
    // keeps would otherwise be counted as growth by the readings that follow.
    for (int i = 0; i < 20; ++i) {
        binding->tessellate_g2_multi_patch_surface(surface, 30);
    }
    const std::size_t before = resident_bytes();
    for (int i = 0; i < 400; ++i) {
        binding->tessellate_g2_multi_patch_surface(surface, 30);
    }
    // Four hundred unreleased meshes of this size would hold over 16 MB.
    EXPECT_LT(resident_bytes(), before + 8u * 1024u * 1024u);
    EXPECT_TRUE(binding->delete_g2_multi_patch_surface(surface));
    EXPECT_FALSE(binding->delete_g2_multi_patch_surface(surface));
    EXPECT_FALSE(binding->get_g2_multi_patch_info(surface));
}

TEST_F(FittingAndFairing, BadInputIsRefusedAndStoresNothing)
{
    const double nan = std::nan("");
    // Six points, enough for the 3 x 2 grid asked of engine 2 below, so there the NaN and not the
    // count is what must cause the refusal.
    const PointList with_nan{{0, 0, 0}, {1, 0, 0}, {0, 1, nan}, {1, 1, 1}, {2, 2, 2}, {0, 2, 1}};
    const PointList three{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const int before = surface_count();
    // Each entry returns true when the call gave its failure value, which differs between methods:
    // -1, any negative number, an empty result or a false `success`. The calls do not run until
    // the loop below, where the name tells which one failed.
    const std::vector<std::pair<std::string, std::function<bool()>>> cases{
        {"engine 1, too few points", [&] { return binding->create_surface_engine1_pointfitting(three) == -1; }},
        {"engine 1, NaN", [&] { return binding->create_surface_engine1_pointfitting(with_nan) == -1; }},
        {"engine 2, NaN", [&] { return binding->create_surface_from_points_interpolate(with_nan, 3, 2, 1, 1) == -1; }},
        {"engine 3, empty", [&] { return binding->create_surface_from_points_constrained({}, {}, 3, 3, 4, 4) == -1; }},
        {"G1, NaN", [&] { return binding->create_surface_with_g1_constraints(with_nan) == -1; }},
        {"engine 4, empty", [&] { return !binding->zevovid_ozidur4_reconstruct(1000, {}); }},
        {"engine 4, unknown", [&] { return !binding->zevovid_ozidur4_reconstruct(999, hemisphere(4)); }},
        {"fairing, unknown", [&] { return binding->fair_surface_basic(12345) < 0; }},
        {"curve fairing, unknown", [&] { return binding->fair_curve_basic(12345) < 0; }},
        {"simplify, unknown", [&] { return binding->simplify_surface(12345) == -1; }},
        {"G1 analysis, no points", [&] { return !binding->analyze_surface_g1_continuity(40000, {}).success; }},
        {"iso, unknown", [&] { return !binding->create_iso_curve_u(12345, 0.5).success; }},
        {"boundary, no samples", [&] { return binding->extract_surface_boundary_constraints(40000, "v_min", 0).empty(); }},
        {"rbf preview, too few curves", [&] { return !binding->extract_rbf_constraints_for_visualization({1}).success; }},
    };
    for (const auto& [name, refused] : cases) {
        EXPECT_TRUE(refused()) << name;
    }
    // One count after the whole list is enough, since a surface stored by any of the calls would
    // raise it.
    EXPECT_EQ(surface_count(), before);
}

TEST(FittingWithoutKernel, EveryMethodGivesItsFailureValue)
{
    // With no paths to search there is no library to load, so the binding exists but every call
    // below must answer without a kernel.
    SafeTolvane none(std::vector<std::filesystem::path>{});
    ASSERT_FALSE(none.is_loaded());
    // Four points, enough for the 2 x 2 grid below, so the failure comes from the missing kernel
    // and not from the count.
    const PointList points{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 1}};
    EXPECT_EQ(none.create_surface_engine1_pointfitting(points), -1);
    EXPECT_EQ(none.create_surface_from_points_interpolate(points, 2, 2, 1, 1), -1);
    EXPECT_EQ(none.create_surface_from_points_constrained(points, {}, 1, 1, 2, 2), -1);
    EXPECT_EQ(none.create_surface_with_g1_constraints(points), -1);
    EXPECT_FALSE(none.analyze_surface_g1_continuity(40000, points).success);
    EXPECT_FALSE(none.add_g1_tangent_constraint_to_engine(40000, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0.5, 0.5));
    EXPECT_EQ(none.validate_g1_constraints_for_engine(40000).error, "G1 validation functions not available");
    // Failure values are not uniform: this method gives 0, most creators here give -1 and the
    // multi-patch one gives -2. A caller that tests for -1 alone would take the others for
    // handles.
    EXPECT_EQ(none.create_bspline_simple(), 0);
    // Cleaning up without a kernel must be silent, as there is nothing to release and so nothing
    // to report.
    EXPECT_EQ(logged_by([&] { none.cleanup_plate_module(); }), "");
    EXPECT_FALSE(none.create_zevovid_ozidur4_reconstructor());
    EXPECT_EQ(none.create_surface_from_points_constrained_se4(points), -1);
    EXPECT_EQ(none.fair_surface_basic(40000), -1);
    EXPECT_EQ(none.fair_curve_advanced(20000), -1);
    EXPECT_EQ(none.simplify_surface(40000), -1);
    EXPECT_EQ(none.simplify_curve(20000), -1);
    EXPECT_FALSE(none.preview_surface_simplification(40000));
    EXPECT_FALSE(none.create_iso_curve_v(40000, 0.5).success);
    EXPECT_EQ(none.create_g2_multi_patch_surface({1, 2, 3}), -2);
    EXPECT_FALSE(none.rebuild_with_tolerance(40000, 0.1));
    EXPECT_EQ(none.get_captured_rbf_constraints().error, "Native kernel not loaded");
}

TEST_F(PartialKernel, InterpolationWithoutEngine2FailsInsteadOfApproximating)
{
    // The four points do fill the 2 x 2 grid, so a wrong count cannot be what causes the -1. An
    // approximated surface would come back as a positive handle and hide that the points were not
    // met exactly.
    const PointList grid{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 1}};
    EXPECT_EQ(binding->create_surface_from_points_interpolate(grid, 2, 2, 1, 1), -1);
}

TEST_F(FittingAndFairing, Engine1OnAWorkerWhileTheCallerQueries)
{
    const PointList points = wave_points(10);
    int surface = 0;
    // The worker writes `surface` through a reference. The variable needs no lock because it is
    // read only after `join`, which orders the write before the read; the variable and the points
    // must outlive the thread.
    std::thread worker([&] { surface = binding->create_surface_engine1_pointfitting(points, 3, 3, 6, 6, "smart"); });
    for (int i = 0; i < 50; ++i) {
        binding->get_surfaces_count();
        binding->get_all_surfaces();
    }
    worker.join();
    EXPECT_GT(surface, 0);
}

} // namespace
