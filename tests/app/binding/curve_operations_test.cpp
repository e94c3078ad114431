/*
 * Tests the binding's curve creation, fitting, editing, transforms and surface curves against
 * geometry that can be worked out independently. The geometric tests make a shape through the
 * binding, sample it, and compare the samples with a formula or with the source shape. Where the
 * parameter of a matching point is not known, closest_distance searches the curve for it. The
 * later tests turn to failure: bad input on the real kernel, a binding whose library cannot be
 * loaded, and trim results from the PartialKernel fixture, whose answers follow the numbers passed
 * in.
 */
#include "binding_test_support.h"

#include "binding/binding_support.h"

#include <Eigen/Geometry>

#include <array>
#include <numbers>

namespace {

constexpr double pi = std::numbers::pi;

class CurveOperations : public RealKernelTest {
  protected:
    // The point starts as NaN, so a kernel call that fails without writing cannot pass for a point
    // at the origin. Success is 0 for this kernel function, whereas the range and curvature
    // functions used in this file answer 1; the two conventions must not be mixed up.
    Eigen::Vector3d point_at(int curve, double t) const
    {
        Eigen::Vector3d p = Eigen::Vector3d::Constant(std::nan(""));
        EXPECT_EQ(api().evaluate_curve_position(curve, t, &p.x(), &p.y(), &p.z()), 0) << "curve " << curve;
        return p;
    }
    // A failure is recorded but does not stop the test. If the kernel wrote nothing, the interval
    // stays [0, 0], and every fraction of it then falls on parameter 0.
    std::pair<double, double> range_of(int curve) const
    {
        double start = 0.0;
        double end = 0.0;
        EXPECT_EQ(api().get_curve_parameter_range(curve, &start, &end), 1);
        return {start, end};
    }
    // The point at the fraction s of the curve's own parameter interval.
    Eigen::Vector3d point_at_fraction(int curve, double s) const
    {
        const auto [start, end] = range_of(curve);
        return point_at(curve, start + s * (end - start));
    }
    // Distance from `target` to the curve: dense samples, then a golden-section search around the best.
    double closest_distance(int curve, const Eigen::Vector3d& target) const
    {
        // The result is the distance to a real point of the curve, so it can be too large but,
        // rounding aside, not too small. A small value therefore proves that the target lies near
        // the curve, while a large one could also come from a dip narrower than the sample
        // spacing.
        const auto [start, end] = range_of(curve);
        const auto distance = [&](double t) { return (point_at(curve, t) - target).norm(); };
        constexpr int samples = 400;
        int best = 0;
        for (int i = 1; i <= samples; ++i) {
            // The strict comparison keeps the first of equally near samples. Sample 0 needs no
            // round of its own because best starts there.
            if (distance(start + (end - start) * i / samples) < distance(start + (end - start) * best / samples)) {
                best = i;
            }
        }
        // The bracket reaches one sample to each side of the best one and is cut off at the
        // curve's ends. On [0, 1], best = 100 gives [0.2475, 0.2525], and best = 0 gives [0,
        // 0.0025], so the search does not leave the parameter interval.
        double low = start + (end - start) * std::max(best - 1, 0) / samples;
        double high = start + (end - start) * std::min(best + 1, samples) / samples;
        // Each round keeps about 0.618 of the bracket, so a width of 0.005 falls to 1e-15 in some
        // 61 rounds. Above parameter 8, neighbouring doubles are already more than 1e-15 apart and
        // the width may never get there; the cap of 200 rounds ends the search in that case.
        const double ratio = (std::sqrt(5.0) - 1.0) / 2.0;
        for (int i = 0; i < 200 && high - low > 1e-15; ++i) {
            const double a = high - ratio * (high - low);
            const double b = low + ratio * (high - low);
            // With a single dip in the bracket, the nearer of the two inner points tells which
            // outer part cannot hold the minimum: beyond b if a is nearer, below a otherwise.
            if (distance(a) < distance(b)) {
                high = b;
            } else {
                low = a;
            }
        }
        return distance(0.5 * (low + high));
    }
    int curve_count() const { return api().get_curves_count(); }
};

// --- Arcs, circles and ellipses ----------------------------------------------------------------------

struct ArcCase {
    // The normal may have any length except zero. The start axis is the expected unit direction of
    // angle 0 and has to be perpendicular to the normal, because the test builds its expected
    // points from it.
    Eigen::Vector3d normal;
    Eigen::Vector3d start_axis;
};

TEST_F(CurveOperations, ArcsLieOnTheirCircleInTheNormalsPlaneAndReadBackTheirCreationData)
{
    // Angle 0 is the x axis as it lies in the arc's plane; a normal along x leaves it none, and the
    // y axis takes its place.
    const Eigen::Vector3d tilted = Eigen::Vector3d(0.9, std::sqrt(1 - 0.81), 0.0);
    // The fourth normal checks that length does not matter, and the fifth that the sweep turns
    // round with the normal: (0, 0, -1) x (1, 0, 0) is (0, -1, 0). For the tilted normal, angle 0
    // is the x axis less its part along the normal, (0.19, -0.392, 0), which normalizes to (0.436,
    // -0.9, 0).
    const std::vector<ArcCase> cases = {
        {{0, 0, 1}, {1, 0, 0}},
        {{1, 0, 0}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}},
        {{0, 0, 5}, {1, 0, 0}},
        {{0, 0, -1}, {1, 0, 0}},
        {tilted, (Eigen::Vector3d::UnitX() - 0.9 * tilted).normalized()},
    };
    const Eigen::Vector3d c(1, -2, 3);
    const double r = 2.5;
    for (const auto& [normal, start_axis] : cases) {
        SCOPED_TRACE("normal " + binding_support::point_text(normal));
        const int arc = binding->create_arc(c, r, normal, 30.0, 200.0);
        ASSERT_GT(arc, 0);
        const Eigen::Vector3d n = normal.normalized();
        // Distance r from the centre alone would only place the points on a sphere; a zero offset
        // along the normal cuts that down to the circle.
        for (int i = 0; i <= 20; ++i) {
            const Eigen::Vector3d p = point_at_fraction(arc, i / 20.0);
            EXPECT_NEAR((p - c).norm(), r, 1e-12);
            EXPECT_NEAR((p - c).dot(n), 0.0, 1e-12);
        }
        // For the normal (0, 0, 1), 30 degrees gives (1, -2, 3) + 2.5 * (0.866, 0.5, 0) = (3.165,
        // -0.75, 3). The explicit Vector3d forces the result to be computed before the lambda
        // returns; a bare Eigen expression would refer to temporaries that are gone by then.
        const auto expected = [&](double degrees) {
            const double theta = degrees * pi / 180.0;
            return Eigen::Vector3d(c + r * (std::cos(theta) * start_axis + std::sin(theta) * n.cross(start_axis)));
        };
        EXPECT_LT((point_at_fraction(arc, 0.0) - expected(30.0)).norm(), 1e-12);
        EXPECT_LT((point_at_fraction(arc, 1.0) - expected(200.0)).norm(), 1e-12);

        const auto read = binding->get_arc_properties(arc);
        ASSERT_TRUE(read);
        EXPECT_LT((read->center - c).norm(), 1e-12);
        EXPECT_NEAR(read->radius, r, 1e-12);
        EXPECT_LT((read->normal - n).norm(), 1e-12);
        EXPECT_LT((read->start_axis - start_axis).norm(), 1e-12);
        // Angles go in as degrees and are read back in radians: 30 becomes 0.5236 and 200 becomes
        // 3.4907.
        EXPECT_NEAR(read->start_angle, 30.0 * pi / 180.0, 1e-12);
        EXPECT_NEAR(read->end_angle, 200.0 * pi / 180.0, 1e-12);
    }
    // A full circle is read as an arc too; a line is not an arc.
    const int circle = binding->create_curve_circle(c, r, Eigen::Vector3d::UnitZ());
    ASSERT_GT(circle, 0);
    ASSERT_TRUE(binding->get_arc_properties(circle));
    EXPECT_NEAR(binding->get_arc_properties(circle)->radius, r, 1e-12);
    EXPECT_FALSE(binding->get_arc_properties(binding->create_line({0, 0, 0}, {1, 0, 0})));
}

struct EllipseCase {
    // The major direction may lean out of the ellipse's plane, and x_axis is what should remain of
    // it within the plane: (1, 0, 1) with normal (0, 0, 1) leaves (1, 0, 0). Length a stays with
    // that direction even when it is the shorter one, so 2 and 3 mean 2 along x_axis and 3 across
    // it.
    std::string name;
    double semi_major;
    double semi_minor;
    Eigen::Vector3d major_direction;
    Eigen::Vector3d normal;
    // The intended axes: length a along x_axis, b along y_axis.
    Eigen::Vector3d x_axis;
    double a;
    double b;
};

TEST_F(CurveOperations, EllipsesLieInTheNormalsPlaneOnTheirIntendedAxes)
{
    const Eigen::Vector3d n = Eigen::Vector3d(1, 1, 1).normalized();
    const Eigen::Vector3d in_plane = Eigen::Vector3d(1, -1, 0).normalized();
    const std::vector<EllipseCase> cases = {
        {"plain", 3, 1, {1, 0, 0}, {0, 0, 1}, {1, 0, 0}, 3, 1},
        {"minor longer than major", 2, 3, {1, 0, 0}, {0, 0, 1}, {1, 0, 0}, 2, 3},
        {"major tilted 45 degrees to the normal", 3, 1, {1, 0, 1}, {0, 0, 1}, {1, 0, 0}, 3, 1},
        {"oblique plane, minor longer", 1.5, 4, in_plane, n, in_plane, 1.5, 4},
    };
    const Eigen::Vector3d c(0.5, 1, -1);
    for (const auto& ellipse : cases) {
        SCOPED_TRACE(ellipse.name);
        const int handle =
            binding->create_curve_ellipse_enhanced(c, ellipse.semi_major, ellipse.semi_minor, ellipse.major_direction,
                                                   ellipse.normal, ellipse.major_direction);
        ASSERT_GT(handle, 0);
        const Eigen::Vector3d unit_normal = ellipse.normal.normalized();
        // This is a unit vector only because x_axis is itself a unit vector lying in the plane. In
        // the oblique case it comes out as (1, 1, -2) / sqrt(6).
        const Eigen::Vector3d y_axis = unit_normal.cross(ellipse.x_axis);
        for (int i = 0; i <= 24; ++i) {
            const Eigen::Vector3d d = point_at_fraction(handle, i / 24.0) - c;
            EXPECT_NEAR(d.dot(unit_normal), 0.0, 1e-12);
            // Dividing by the half lengths turns the ellipse into the unit circle. Lengths given
            // to the wrong axes would break the sum: with 2 and 3 exchanged, the point 2 along
            // x_axis would give 4/9 instead of 1.
            const double x = d.dot(ellipse.x_axis) / ellipse.a;
            const double y = d.dot(y_axis) / ellipse.b;
            EXPECT_NEAR(x * x + y * y, 1.0, 1e-12);
        }
        const auto read = binding->get_ellipse_properties(handle);
        ASSERT_TRUE(read);
        // Read back, the axes are ordered by length, not by the order in which they were passed:
        // an ellipse made with 2 and 3 reports 3 as major and 2 as minor.
        EXPECT_NEAR(read->semi_major_axis, std::max(ellipse.a, ellipse.b), 1e-12);
        EXPECT_NEAR(read->semi_minor_axis, std::min(ellipse.a, ellipse.b), 1e-12);
        EXPECT_EQ(read->start_axis, read->major_axis_direction);
    }
}

// --- Free-form curves, fitting and interpolation --------------------------------------------------

PointList wave_points(int count)
{
    // x grows by 0.37 with each point, so no two points coincide and the list runs in one
    // direction. The first two are (0, 0, 1) and about (0.37, 0.389, 0.738).
    PointList points;
    for (int i = 0; i < count; ++i) {
        const double x = i * 0.37;
        points.emplace_back(x, std::sin(x) + 0.2 * x * x, std::cos(2 * x));
    }
    return points;
}

TEST_F(CurveOperations, InterpolationPassesThroughEveryPoint)
{
    const PointList points = wave_points(12);
    const auto curve = binding->interpolate_bspline_curve(points, 3);
    ASSERT_TRUE(curve);
    // The parameter at which the curve meets a given point is not known here, so each point is
    // searched for along the whole curve.
    for (const auto& point : points) {
        EXPECT_LT(closest_distance(*curve, point), 1e-9);
    }
}

TEST_F(CurveOperations, ConstrainedFittingHoldsItsInterpolationPointsAndRecoversACubic)
{
    // Points of one cubic Bezier curve whose x grows evenly with its parameter, listed along it:
    // the fit has room for the cubic and must give it back.
    const std::array<Eigen::Vector3d, 4> cubic = {{{0, 0, 0}, {4.0 / 3, 2, 0.5}, {8.0 / 3, 2.5, -0.5}, {4, 0, 1}}};
    // The cubic in Bernstein form. Its x control values 0, 4/3, 8/3 and 4 are evenly spaced, so x
    // = 4t; at t = 0.5 the point is (2, 1.6875, 0.125).
    const auto on_cubic = [&](double t) {
        const double s = 1 - t;
        return Eigen::Vector3d(s * s * s * cubic[0] + 3 * s * s * t * cubic[1] + 3 * s * t * t * cubic[2] +
                               t * t * t * cubic[3]);
    };
    PointList interp;
    PointList approx;
    for (int i = 0; i <= 30; ++i) {
        // Without 1 and 3, interp gets t = 0, 2/30 and 4/30 and approx gets 5/30 up to 1, so
        // interp followed by approx still runs along the curve. Had the two been kept, they would
        // have landed in approx, behind 4/30 in that order.
        if (i == 1 || i == 3) {
            continue;
        }
        (i < 5 && i % 2 == 0 ? interp : approx).push_back(on_cubic(i / 30.0));
    }
    const auto curve = binding->fit_constrained_bspline_curve(interp, approx, 3);
    ASSERT_TRUE(curve);
    for (const auto& point : interp) {
        EXPECT_LT(closest_distance(*curve, point), 1e-9);
    }
    // These samples fall mostly between the fitted points: t = 1/40, for instance, is in neither
    // list. The fit must therefore follow the cubic itself, not just pass near its input. The
    // tolerance is looser than for the interpolated points, which have to be met.
    for (int i = 0; i <= 40; ++i) {
        EXPECT_LT(closest_distance(*curve, on_cubic(i / 40.0)), 1e-6) << "sample " << i;
    }
}

TEST_F(CurveOperations, TooHighADegreeIsLoweredBelowThePointCount)
{
    // The degree built is the smaller of the one asked for and the point count minus one. Two
    // points asked for degree 3 give 1, five asked for 5 give 4, and six asked for 3 keep 3.
    struct DegreeCase {
        int points;
        int asked;
        int built;
    };
    for (const auto& [count, asked, built] : {DegreeCase{2, 3, 1}, DegreeCase{5, 5, 4}, DegreeCase{6, 3, 3}}) {
        SCOPED_TRACE(std::to_string(count) + " points, degree " + std::to_string(asked));
        const PointList points = wave_points(count);
        const auto fitted = binding->fit_bspline_curve_simple(points, asked);
        const auto interpolated = binding->interpolate_bspline_curve(points, asked);
        // All points go in as interpolation points and none as approximation points, so this call
        // sees the same count as the two above.
        const auto constrained = binding->fit_constrained_bspline_curve(points, {}, asked);
        ASSERT_TRUE(fitted && interpolated && constrained);
        EXPECT_EQ(binding->get_curve_degree(*fitted), built);
        EXPECT_EQ(binding->get_curve_degree(*interpolated), built);
        EXPECT_EQ(binding->get_curve_degree(*constrained), built);
    }
    // A separate single call, so that the log holds one adjustment and the count of 1 also shows
    // that the message is not repeated.
    const std::string log = logged_by([&] { binding->fit_bspline_curve_simple(wave_points(2), 3); });
    EXPECT_EQ(occurrences(log, "Adjusted degree to 1 (must be less than number of points)"), 1);
}

TEST_F(CurveOperations, ClampedBsplineFromControlPointRows)
{
    PointRows rows(6, 3);
    for (int i = 0; i < 6; ++i) {
        // Row 3, for example, is (3, 2, 1.5). The three columns differ, so coordinates that were
        // exchanged on the way in or out would fail the exact comparison below.
        rows.row(i) << i, (i % 2) * 2.0, 0.5 * i;
    }
    const int curve = binding->create_curve_bspline_clamped(rows, 6, 3);
    ASSERT_GT(curve, 0);
    const auto read = binding->get_curve_control_points(curve);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->control_points, rows);
    EXPECT_EQ(read->degree, 3);
    // Fewer rows than asked for is refused before the kernel reads past them.
    EXPECT_EQ(binding->create_curve_bspline_clamped(rows, 7, 3), 0);
}

// --- Split, reverse, handle replacement -----------------------------------------------------------

TEST_F(CurveOperations, SplitPiecesTraceTheSourceAndTheReversedCurveRunsBackwards)
{
    std::vector<double> values;
    const int source = wave_curve(values);
    const auto pieces = binding->split_curve(source, 0.4);
    // Stops the test here if the split failed, since the pieces are indexed below.
    ASSERT_EQ(pieces.size(), 2u);
    for (const int piece : pieces) {
        for (int i = 0; i <= 10; ++i) {
            // This shows only that the pieces lie on the source; a piece that is too short would
            // pass as well. That is why the end points are compared separately afterwards.
            EXPECT_LT(closest_distance(source, point_at_fraction(piece, i / 10.0)), 1e-9);
        }
    }
    EXPECT_LT((point_at_fraction(pieces[0], 0.0) - point_at_fraction(source, 0.0)).norm(), 1e-12);
    EXPECT_LT((point_at_fraction(pieces[0], 1.0) - point_at_fraction(source, 0.4)).norm(), 1e-9);
    EXPECT_LT((point_at_fraction(pieces[1], 1.0) - point_at_fraction(source, 1.0)).norm(), 1e-12);

    const int reversed = binding->reverse_curve(source);
    ASSERT_GT(reversed, 0);
    for (int i = 0; i <= 20; ++i) {
        const double t = i / 20.0;
        // This asks for more than the same shape: the reversed curve must also pass each point at
        // the mirrored fraction, so its value at 0.05 is the source's at 0.95.
        EXPECT_LT((point_at_fraction(reversed, t) - point_at_fraction(source, 1.0 - t)).norm(), 1e-12);
    }
    // The source is still there; nothing of it was consumed.
    EXPECT_GT(binding->get_curve_degree(source).value_or(0), 0);
    // A cut at the very end leaves no second piece, so the split is refused and the list is empty.
    EXPECT_TRUE(binding->split_curve(source, 1.0).empty());
}

TEST_F(CurveOperations, ARebuiltCurveTakesOverTheOldHandle)
{
    const int old_curve = binding->create_curve_line({0, 0, 0}, {1, 0, 0});
    const int new_curve = binding->create_curve_line({0, 0, 0}, {0, 5, 0});
    ASSERT_TRUE(binding->replace_curve_handle(old_curve, new_curve));
    // The old number now answers with the new line's geometry, whose far end is (0, 5, 0).
    EXPECT_LT((point_at(old_curve, 1.0) - Eigen::Vector3d(0, 5, 0)).norm(), 1e-12);
    // An exact match of the whole list, which relies on the test starting without any curves.
    EXPECT_EQ(binding->get_all_curves(), std::vector<int>{old_curve});
    // The moved handle is gone, so a second move finds nothing.
    EXPECT_FALSE(binding->replace_curve_handle(old_curve, new_curve));
}

// --- Hermite end constraints ----------------------------------------------------------------------

TEST_F(CurveOperations, HermiteEndsFollowThePrescribedVectorsAndLeaveTheSourceAlone)
{
    std::vector<double> values;
    const int source = wave_curve(values);
    // Kept for the comparison at the end of the test, after both modifications have been made.
    const auto before = binding->get_curve_control_points(source);
    ASSERT_TRUE(before);

    const Eigen::Vector3d tangent(0.0, 2.0, 1.0);
    // The vectors come in the order start tangent, start curvature, end tangent, end curvature.
    // The first two are left empty because only the end is constrained.
    const int g1 =
        binding->modify_curve_with_hermite_constraints(source, "end", 1, std::nullopt, std::nullopt, tangent);
    ASSERT_GT(g1, 0);
    const auto g1_points = binding->get_curve_control_points(g1);
    ASSERT_TRUE(g1_points);
    const int p = g1_points->degree;
    // A negative index counts back from the last control point: with 8 points, -1 is row 7 and -2
    // is row 6.
    const auto row = [](const CurveControlPoints& points, int i) {
        return Eigen::Vector3d(points.control_points.row(i < 0 ? points.control_point_count + i : i).transpose());
    };
    // The kernel's scale rule: the end derivative is the unit tangent times 0.3 × chord of the control points;
    // a clamped end's derivative is p (P[n-1] - P[n-2]) / (its last knot span).
    const double chord = (row(*g1_points, -1) - row(*g1_points, 0)).norm();
    const Eigen::Vector3d leg = row(*g1_points, -1) - row(*g1_points, -2);
    const auto knots = binding->get_curve_knot_vector(g1);
    ASSERT_TRUE(knots);
    // A curve with n control points has n + p + 1 knots, so this index is n, where the clamped run
    // at the end begins. With n = 6 and p = 3 there are 10 knots, and the last span lies between
    // knots 5 and 6.
    const std::size_t last = knots->knots.size() - static_cast<std::size_t>(p) - 1;
    const double span = knots->knots[last] - knots->knots[last - 1];
    // Only the direction of the given tangent counts, not its length of sqrt(5). If the chord were
    // 10, the end derivative would have to be 3 long.
    EXPECT_LT((p * leg / span - tangent.normalized() * 0.3 * chord).norm(), 1e-12);
    Eigen::Vector3d position;
    Eigen::Vector3d unit_tangent;
    Eigen::Vector3d normal;
    double curvature = 0.0;
    const auto [start, end] = range_of(g1);
    ASSERT_EQ(api().evaluate_curve_curvature(g1, end, position.data(), unit_tangent.data(), normal.data(), &curvature),
              1);
    EXPECT_LT((unit_tangent - tangent.normalized()).norm(), 1e-9);

    // G2 at the start with the vectors used as given: the curvature there bends along C.
    const Eigen::Vector3d t0(1.0, 0.0, 0.0);
    const Eigen::Vector3d c0(0.0, 3.0, 0.0);
    const int g2 =
        binding->modify_curve_with_hermite_constraints(source, "start", 2, t0, c0, std::nullopt, std::nullopt, -1.0);
    ASSERT_GT(g2, 0);
    const auto [g2_start, g2_end] = range_of(g2);
    ASSERT_EQ(
        api().evaluate_curve_curvature(g2, g2_start, position.data(), unit_tangent.data(), normal.data(), &curvature),
        1);
    EXPECT_LT((unit_tangent - t0).norm(), 1e-9);
    // c0 is perpendicular to t0, so none of it is lost to the tangent direction and the curve must
    // bend exactly along it. The absolute value accepts a normal of either sign.
    EXPECT_NEAR(std::abs(normal.dot(c0.normalized())), 1.0, 1e-9);
    EXPECT_GT(std::abs(curvature), 0.0);

    const auto after = binding->get_curve_control_points(source);
    ASSERT_TRUE(after);
    // Compared exactly, without a tolerance: the modified curves have to be new ones, and the
    // source's control points must keep their very values.
    EXPECT_EQ(after->control_points, before->control_points);

    // Refused before the kernel is asked.
    EXPECT_EQ(binding->modify_curve_with_hermite_constraints(source, "Start", 1, t0), -1);
    // Order 2 at both ends needs four vectors, and the end curvature is missing here. In the call
    // before, the capital letter in the end's name is enough for a refusal.
    EXPECT_EQ(binding->modify_curve_with_hermite_constraints(source, "both", 2, t0, c0, t0), -1);
}

// --- Transforms -----------------------------------------------------------------------------------

TransformMatrix translation(const Eigen::Vector3d& by)
{
    // The offset sits in the last column, which is the layout for matrices that multiply column
    // vectors.
    TransformMatrix matrix = TransformMatrix::Identity();
    matrix.block<3, 1>(0, 3) = by;
    return matrix;
}

TEST_F(CurveOperations, AMatrixReachesTheKernelAlikeAsEigenOrAsSixteenNumbers)
{
    TransformMatrix matrix;
    matrix << 0.5, -1, 0, 2, 1, 0.5, 0, -3, 0, 0, 2, 4, 0, 0, 0, 1;
    // Copied in the matrix's own storage order. The matrix is not symmetric and its offset is in
    // the last column, so a transposition on either path would change the results below.
    const std::vector<double> numbers(matrix.data(), matrix.data() + 16);
    const int curve = binding->create_curve_line({1, 2, 3}, {4, 5, 6});

    ASSERT_TRUE(binding->set_curve_matrix(curve, matrix));
    const auto from_eigen = binding->get_curve_matrix(curve);
    ASSERT_TRUE(binding->set_curve_matrix(curve, numbers));
    EXPECT_EQ(binding->get_curve_matrix(curve), from_eigen);
    EXPECT_EQ(from_eigen, std::optional<TransformMatrix>(matrix));
    // Drops the pending matrix, so that the transforms that follow start from a curve without one.
    ASSERT_TRUE(binding->reset_curve_matrix(curve));

    const int by_matrix = binding->transform_curve(curve, matrix);
    const int by_numbers = binding->transform_curve(curve, numbers);
    ASSERT_GT(by_matrix, 0);
    ASSERT_GT(by_numbers, 0);
    for (const double t : {0.0, 0.5, 1.0}) {
        const Eigen::Vector3d source = point_at(curve, t);
        // The start (1, 2, 3) must go to (0.5 - 2 + 2, 1 + 1 - 3, 6 + 4) = (0.5, -1, 10).
        const Eigen::Vector3d expected = matrix.block<3, 3>(0, 0) * source + matrix.block<3, 1>(0, 3);
        EXPECT_LT((point_at(by_matrix, t) - expected).norm(), 1e-12);
        // Both forms carry the same 16 values, so the results must match exactly, not just within
        // rounding.
        EXPECT_EQ(point_at(by_numbers, t), point_at(by_matrix, t));
    }
    // 15 numbers are refused before the kernel is asked.
    const std::string log =
        logged_by([&] { EXPECT_EQ(binding->transform_curve(curve, std::vector<double>(15, 0.0)), -1); });
    EXPECT_EQ(occurrences(log, "Transform matrix must have 16 elements, got 15"), 1);
}

TEST_F(CurveOperations, PendingMatricesMoveTheGeometryOnlyWhenApplied)
{
    const int curve = binding->create_curve_line({1, 0, 0}, {2, 0, 0});
    EXPECT_EQ(binding->get_curve_matrix(curve), std::optional<TransformMatrix>(TransformMatrix::Identity()));
    EXPECT_FALSE(binding->curve_has_pending_transform(curve));

    const Eigen::Vector3d by(0.5, -1, 2);
    ASSERT_TRUE(binding->set_curve_matrix(curve, translation(by)));
    EXPECT_TRUE(binding->curve_has_pending_transform(curve));
    // Evaluation ignores a matrix that is only pending; the curve still starts where it was made.
    EXPECT_EQ(point_at(curve, 0.0), Eigen::Vector3d(1, 0, 0));
    ASSERT_TRUE(binding->reset_curve_matrix(curve));
    EXPECT_FALSE(binding->curve_has_pending_transform(curve));
    EXPECT_EQ(point_at(curve, 0.0), Eigen::Vector3d(1, 0, 0));

    // Set a second time because the reset above discarded the matrix. Applying it moves the start
    // to (1.5, -1, 2) and clears the pending state, so the same offset is not left waiting to be
    // added again.
    ASSERT_TRUE(binding->set_curve_matrix(curve, translation(by)));
    ASSERT_TRUE(binding->apply_curve_matrix(curve));
    EXPECT_FALSE(binding->curve_has_pending_transform(curve));
    EXPECT_LT((point_at(curve, 0.0) - (Eigen::Vector3d(1, 0, 0) + by)).norm(), 1e-12);
    EXPECT_LT((point_at(curve, 1.0) - (Eigen::Vector3d(2, 0, 0) + by)).norm(), 1e-12);

    // A quarter turn about z maps (1, 0, 0) to (0, 1, 0).
    TransformMatrix quarter = TransformMatrix::Identity();
    quarter.block<2, 2>(0, 0) << 0, -1, 1, 0;
    const int turned = binding->transform_curve(binding->create_curve_line({1, 0, 0}, {2, 0, 0}), quarter);
    ASSERT_GT(turned, 0);
    EXPECT_LT((point_at(turned, 0.0) - Eigen::Vector3d(0, 1, 0)).norm(), 1e-12);

    // Surfaces report their own success value (1) and move likewise.
    const int surface = grid_surface(4, [](double x, double y) { return x * y; });
    const auto domain = binding->get_surface_parameter_domain(surface);
    ASSERT_TRUE(domain);
    // Read before the surface is moved, as the reference for the comparison after the matrix has
    // been applied.
    const auto corner = binding->evaluate_surface_at_parameter(surface, domain->u_min, domain->v_min);
    ASSERT_TRUE(binding->set_surface_matrix(surface, translation(by)));
    EXPECT_TRUE(binding->surface_has_pending_transform(surface));
    EXPECT_EQ(binding->get_surface_matrix(surface), std::optional<TransformMatrix>(translation(by)));
    ASSERT_TRUE(binding->apply_surface_matrix(surface));
    EXPECT_FALSE(binding->surface_has_pending_transform(surface));
    const auto moved = binding->evaluate_surface_at_parameter(surface, domain->u_min, domain->v_min);
    ASSERT_TRUE(corner && moved);
    EXPECT_LT((*moved - (*corner + by)).norm(), 1e-12);
    // The matrix is already used up at this point; resetting when nothing is pending still counts
    // as a success.
    EXPECT_TRUE(binding->reset_surface_matrix(surface));
    EXPECT_GT(binding->transform_surface(surface, translation(by)), 0);
}

// --- Surfaces: boundary curves and curves on surfaces -----------------------------------------------

TEST_F(CurveOperations, BoundaryCurvesEndAtTheSurfacesCorners)
{
    const int surface = grid_surface(5, [](double x, double y) { return std::sin(x) + y * y; });
    const auto domain = binding->get_surface_parameter_domain(surface);
    ASSERT_TRUE(domain);
    // Dereferences the result without a check, so it may only be called with parameters that the
    // surface can evaluate, such as the domain's own limits.
    const auto corner = [&](double u, double v) { return *binding->evaluate_surface_at_parameter(surface, u, v); };
    const double u0 = domain->u_min, u1 = domain->u_max, v0 = domain->v_min, v1 = domain->v_max;
    // Sides u minimum, u maximum, v minimum, v maximum.
    const std::array<std::pair<Eigen::Vector3d, Eigen::Vector3d>, 4> sides = {{{corner(u0, v0), corner(u0, v1)},
                                                                               {corner(u1, v0), corner(u1, v1)},
                                                                               {corner(u0, v0), corner(u1, v0)},
                                                                               {corner(u0, v1), corner(u1, v1)}}};
    const auto curves = binding->extract_boundary_curves(surface, 0, 4);
    ASSERT_EQ(curves.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        const Eigen::Vector3d a = point_at_fraction(curves[i], 0.0);
        const Eigen::Vector3d b = point_at_fraction(curves[i], 1.0);
        const auto& [first, second] = sides[i];
        // A boundary curve may run along its side in either direction, so both pairings of its
        // ends are tried and the better one counts. The order of the sides themselves is fixed by
        // the index.
        const double apart =
            std::min((a - first).norm() + (b - second).norm(), (a - second).norm() + (b - first).norm());
        EXPECT_LT(apart, 1e-12) << "side " << i;
    }
    // Without further arguments a single curve comes back. Counts of 3 and -1 give an empty list,
    // not a shortened one.
    EXPECT_EQ(binding->extract_boundary_curves(surface).size(), 1u);
    EXPECT_TRUE(binding->extract_boundary_curves(surface, 0, 3).empty());
    EXPECT_TRUE(binding->extract_boundary_curves(surface, 1, -1).empty());
}

TEST_F(CurveOperations, AnIsoCurveInVRunsAlongItsFractionOfTheVInterval)
{
    const int surface = grid_surface(5, [](double x, double y) { return x * x - y; });
    const auto domain = binding->get_surface_parameter_domain(surface);
    ASSERT_TRUE(domain);
    const auto made = binding->create_cos_iso_curve_v(surface, 0.25);
    ASSERT_TRUE(made.success) << made.error;
    EXPECT_EQ(made.type, "cos_iso_v");
    EXPECT_EQ(made.surface_handle, surface);
    // The second argument is a fraction of the interval, not a parameter: on a v interval [0, 4],
    // 0.25 would stand for v = 1.
    const double v = domain->v_min + 0.25 * (domain->v_max - domain->v_min);
    for (const double s : {0.0, 0.5, 1.0}) {
        const double u = domain->u_min + s * (domain->u_max - domain->u_min);
        const auto on_surface = binding->evaluate_surface_at_parameter(surface, u, v);
        ASSERT_TRUE(on_surface);
        // The curve's own parameter need not agree with u, so the surface point is searched for
        // along the curve.
        EXPECT_LT(closest_distance(made.curve_handle, *on_surface), 1e-9);
    }
    const auto outside = binding->create_cos_iso_curve_v(surface, 1.5);
    EXPECT_FALSE(outside.success);
    // The binding puts its own text and the code in front of the kernel's reason, so a change to
    // any of the three parts shows up here.
    EXPECT_EQ(outside.error, "Failed to create CurveOnSurface ISO-V curve (code -1): Iso parameter must lie in [0, 1]");

    // The U direction: the curve at the middle of the u interval runs across every v.
    const auto across = binding->create_cos_iso_curve_u(surface, 0.5);
    ASSERT_TRUE(across.success) << across.error;
    EXPECT_EQ(across.type, "cos_iso_u");
    const double u = 0.5 * (domain->u_min + domain->u_max);
    for (const double s : {0.0, 0.5, 1.0}) {
        const auto on_surface =
            binding->evaluate_surface_at_parameter(surface, u, domain->v_min + s * (domain->v_max - domain->v_min));
        ASSERT_TRUE(on_surface);
        EXPECT_LT(closest_distance(across.curve_handle, *on_surface), 1e-9);
    }
}

// --- Bad input and missing functions ---------------------------------------------------------------

struct FailureCase {
    // The callback returns true when the method gives its particular failure value, which differs:
    // 0 from the creating calls, -1 from reversing, the kernel's own -3 from transforming, and
    // false or an empty result elsewhere. The logged text is a fragment to be found in the log,
    // not the whole of it.
    std::string name;
    std::function<bool(SafeTolvane&)> fails;
    std::string logged;
};

// The lambdas that use the local vectors capture them by copy, because they run after this
// function has returned. The NaN matrix is sent to an unknown curve, yet the expected message is
// about its elements, so those are checked before the curve is looked up.
std::vector<FailureCase> bad_input_cases()
{
    const Eigen::Vector3d z = Eigen::Vector3d::UnitZ();
    const Eigen::Vector3d origin = Eigen::Vector3d::Zero();
    // Several expected messages below spell out this number, so they have to change along with it.
    constexpr int unknown = 29999;
    return {
        {"radius 0", [=](SafeTolvane& b) { return b.create_curve_circle(origin, 0.0, z) == 0; },
         "Circle creation failed"},
        {"negative arc radius", [=](SafeTolvane& b) { return b.create_arc(origin, -1.0, z) == 0; },
         "arc creation failed"},
        {"equal angles", [=](SafeTolvane& b) { return b.create_arc(origin, 1.0, z, 40.0, 40.0) == 0; },
         "arc creation failed"},
        {"zero arc normal", [=](SafeTolvane& b) { return b.create_arc(origin, 1.0, origin) == 0; }, "has no direction"},
        {"zero circle normal", [=](SafeTolvane& b) { return b.create_circle(origin, 1.0, origin) == 0; },
         "has no direction"},
        {"zero ellipse normal",
         [=](SafeTolvane& b) {
             return b.create_curve_ellipse_enhanced(origin, 2, 1, {1, 0, 0}, origin, {1, 0, 0}) == 0;
         },
         "has no direction"},
        {"major axis along the normal when swapped",
         [=](SafeTolvane& b) {
             // The major direction is the normal itself, so nothing of it is left within the plane
             // to lay an axis along.
             return b.create_curve_ellipse_enhanced(origin, 1, 2, z, z, {1, 0, 0}) == 0;
         },
         "lies along the normal"},
        {"too few points to fit",
         [](SafeTolvane& b) {
             return !b.fit_bspline_curve_simple({{0, 0, 0}}, 3);
         },
         "Need at least 2 points to fit a curve"},
        {"too few points to interpolate", [](SafeTolvane& b) { return !b.interpolate_bspline_curve({}, 3); },
         "Need at least 2 points to interpolate a curve"},
        {"too few constraint points",
         [](SafeTolvane& b) {
             // One interpolation point and no approximation points: the minimum of two applies to
             // both lists together.
             return !b.fit_constrained_bspline_curve({{0, 0, 0}}, {});
         },
         "Need at least 2 constraint points total"},
        {"too few control points",
         [](SafeTolvane& b) { return b.create_curve_bspline_clamped(PointRows::Zero(3, 3), 3, 3) == 0; },
         "B-spline creation failed"},
        {"split an unknown curve", [](SafeTolvane& b) { return b.split_curve(unknown, 0.5).empty(); },
         "Curve split failed with error code: "},
        {"reverse an unknown curve", [](SafeTolvane& b) { return b.reverse_curve(unknown) == -1; },
         "Curve reverse failed with error code: "},
        {"transform an unknown curve",
         [](SafeTolvane& b) { return b.transform_curve(unknown, TransformMatrix::Identity()) == -3; },
         "Failed to transform curve 29999, error code: -3"},
        {"set the matrix of an unknown curve",
         [](SafeTolvane& b) { return !b.set_curve_matrix(unknown, TransformMatrix::Identity()); },
         "Failed to set matrix for curve 29999, error code: -2"},
        {"a matrix with NaN",
         [](SafeTolvane& b) { return !b.set_curve_matrix(unknown, std::vector<double>(16, std::nan(""))); },
         "Transform matrix elements must be finite numbers"},
        {"Hermite on an unknown curve",
         [](SafeTolvane& b) {
             return b.modify_curve_with_hermite_constraints(unknown, "start", 1, Eigen::Vector3d::UnitX()) == -1;
         },
         "Curve modification failed: -1"},
        {"arc properties of an unknown curve", [](SafeTolvane& b) { return !b.get_arc_properties(unknown); },
         "Failed to get arc properties for handle 29999"},
        {"boundary of an unknown surface", [](SafeTolvane& b) { return b.extract_boundary_curves(unknown, 0).empty(); },
         "No boundary curves found for surface 29999"},
    };
}

TEST_F(CurveOperations, BadInputFailsPlainlyAndMakesNoCurve)
{
    for (const auto& [name, fails, logged] : bad_input_cases()) {
        SCOPED_TRACE(name);
        const int before = curve_count();
        // Starts as false, so a case whose callback did not run counts as a missing failure.
        bool failed = false;
        const std::string log = logged_by([&] { failed = fails(*binding); });
        EXPECT_TRUE(failed);
        EXPECT_NE(log.find(logged), std::string::npos) << log;
        // Failing with the right value is not enough; a curve left behind by an abandoned creation
        // would raise the count.
        EXPECT_EQ(curve_count(), before);
    }
}

TEST_F(CurveOperations, RebuildKeepsTheShapeOfACubicWithMoreControlPoints)
{
    // Four control points of degree 3 form a single cubic piece. A cubic with 8 control points can
    // represent it exactly, so the small tolerance only has to cover the rebuilding's numerical
    // error.
    const std::vector<double> rows = {0, 0, 0, 1, 2, 0, 3, -1, 1, 4, 0, 0};
    const int source = api().create_curve_bspline_clamped(rows.data(), 4, 3);
    ASSERT_GT(source, 0);
    const int rebuilt = binding->rebuild_curve(source, 3, 8);
    ASSERT_GT(rebuilt, 0);
    for (int i = 0; i <= 20; ++i) {
        EXPECT_LT(closest_distance(source, point_at_fraction(rebuilt, i / 20.0)), 1e-6) << "sample " << i;
    }
    // Any negative code will do here, since it is the refusal that matters.
    EXPECT_LT(binding->rebuild_curve(source + 1000, 3, 8), 0) << "an unknown curve";
}

TEST_F(CurveOperations, TrimmingUnknownCurvesGivesTheKernelsReason)
{
    const auto trim = binding->trim_curve_with_boundaries(29999, {29998});
    EXPECT_EQ(trim.outcome, CurveTrimResult::Outcome::failed);
    EXPECT_EQ(trim.error, "Invalid curve handle");
    // Not finding the curves gives no list at all, which callers can tell from an empty list of
    // crossings.
    EXPECT_FALSE(binding->get_curve_intersections(29999, 29998));
    EXPECT_FALSE(binding->preview_trim_intersections(29999, {29998}).success);
    EXPECT_EQ(binding->validate_trim_operation(29999, {29998}).message, "Invalid curve handle");
}

TEST(CurveOperationsWithoutKernel, EveryMethodGivesItsFailureValueAndNoMadeUpHandle)
{
    SafeTolvane binding({"/nonexistent/libtolvane.so"});
    const Eigen::Vector3d z = Eigen::Vector3d::UnitZ();
    // Four distinct points are enough for degree 3, so the failures of the fitting calls below
    // come from the absent kernel and not from their input.
    const PointList points = {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 0, 0}};
    EXPECT_EQ(binding.create_line({0, 0, 0}, {1, 0, 0}), 0);
    EXPECT_EQ(binding.create_curve_line({0, 0, 0}, {1, 0, 0}), 0);
    EXPECT_EQ(binding.create_circle({0, 0, 0}, 1.0), 0);
    EXPECT_EQ(binding.create_curve_circle({0, 0, 0}, 1.0, z), 0);
    EXPECT_EQ(binding.create_point(1, 2, 3), 0);
    // The binding's own storage must stay empty as well, or it would hold a point that the kernel
    // never made.
    EXPECT_TRUE(binding.point_storage.empty());
    EXPECT_EQ(binding.create_arc({0, 0, 0}, 1.0), 0);
    EXPECT_EQ(binding.create_curve_ellipse({0, 0, 0}, 2, 1, {1, 0, 0}), 0);
    EXPECT_EQ(binding.create_curve_ellipse_enhanced({0, 0, 0}, 2, 1, {1, 0, 0}, z, {1, 0, 0}), 0);
    EXPECT_EQ(binding.create_bezier_simple(), 0);
    EXPECT_EQ(binding.create_curve_bezier(PointRows::Zero(4, 3), 4), 0);
    EXPECT_FALSE(binding.get_arc_properties(20000));
    EXPECT_FALSE(binding.get_ellipse_properties(20000));
    EXPECT_FALSE(binding.fit_bspline_curve_simple(points, 3));
    EXPECT_FALSE(binding.interpolate_bspline_curve(points, 3));
    EXPECT_FALSE(binding.fit_constrained_bspline_curve(points, {}, 3));
    EXPECT_TRUE(binding.split_curve(20000, 0.5).empty());
    EXPECT_EQ(binding.reverse_curve(20000), -1);
    EXPECT_EQ(binding.rebuild_curve(20000, 3, 8), -1);
    EXPECT_FALSE(binding.replace_curve_handle(20000, 20001));
    EXPECT_EQ(binding.modify_curve_with_hermite_constraints(20000, "start", 1, z), -1);
    EXPECT_EQ(binding.trim_curve_with_boundaries(20000, {20001}).outcome, CurveTrimResult::Outcome::failed);
    EXPECT_FALSE(binding.preview_trim_intersections(20000, {20001}).success);
    EXPECT_FALSE(binding.get_curve_trim_info(20000));
    EXPECT_FALSE(binding.create_cos_iso_curve_v(40000, 0.5).success);
    EXPECT_EQ(binding.transform_curve(20000, TransformMatrix::Identity()), -1);
    EXPECT_FALSE(binding.set_curve_matrix(20000, TransformMatrix::Identity()));
    EXPECT_FALSE(binding.apply_curve_matrix(20000));
    EXPECT_FALSE(binding.get_curve_matrix(20000));
    EXPECT_FALSE(binding.curve_has_pending_transform(20000));
    EXPECT_FALSE(binding.reset_curve_matrix(20000));
    EXPECT_EQ(binding.transform_surface(40000, TransformMatrix::Identity()), -1);
    EXPECT_FALSE(binding.set_surface_matrix(40000, TransformMatrix::Identity()));
    EXPECT_TRUE(binding.extract_boundary_curves(40000, 0).empty());
}

} // namespace

namespace {

// The expected values show how this kernel answers: the first boundary number comes back as the
// result of the trim, and the second curve's number is the count of crossings. A positive trim
// result is a handle, 0 means that nothing is left, and a negative one is an error code.
TEST_F(PartialKernel, TrimOutcomesAreToldApartAndEveryCrossingIsRead)
{
    const auto trimmed = binding->trim_curve_with_boundaries(20000, {20500, 20001});
    EXPECT_EQ(trimmed.outcome, CurveTrimResult::Outcome::trimmed);
    EXPECT_EQ(trimmed.curve_handle, 20500);
    EXPECT_EQ(binding->trim_curve_with_boundaries(20000, {0}).outcome, CurveTrimResult::Outcome::nothing_left);
    const auto failed = binding->trim_curve_with_boundaries(20000, {-3});
    EXPECT_EQ(failed.outcome, CurveTrimResult::Outcome::failed);
    EXPECT_EQ(failed.code, -3);
    // No reason is available from the kernel here, so the message falls back to a general text
    // with the code.
    EXPECT_EQ(failed.error, "Curve trimming failed (code -3)");
    // Letter case is forgiven; unknown modes are refused before the kernel is asked.
    EXPECT_EQ(binding->trim_curve_with_boundaries(20000, {20500}, "Remove_Inside").outcome,
              CurveTrimResult::Outcome::trimmed);
    const auto unknown = binding->trim_curve_with_boundaries(20000, {20500}, "remove_all");
    EXPECT_EQ(unknown.outcome, CurveTrimResult::Outcome::failed);
    // Code 0 together with a failed outcome marks a refusal by the binding itself, as opposed to a
    // kernel error such as -3.
    EXPECT_EQ(unknown.code, 0);
    EXPECT_FALSE(binding->get_curve_intersections(20000, 3, "extended"));
    EXPECT_FALSE(binding->get_curve_intersections(20000, 3, "tangent"));

    const auto crossings = binding->get_curve_intersections(20000, 60);
    ASSERT_TRUE(crossings);
    ASSERT_EQ(crossings->size(), 60u);
    // Every crossing carries its own index, so one that was lost, repeated or read from the wrong
    // place would show: number 59 must have x = 59 and parameter 0.59.
    for (std::size_t i = 0; i < crossings->size(); ++i) {
        EXPECT_EQ((*crossings)[i].point.x(), double(i));
        EXPECT_EQ((*crossings)[i].parameter_curve1, 0.01 * double(i));
    }
    // No crossings is a valid answer: the list is present and empty, unlike the absent result for
    // a refused mode above.
    EXPECT_TRUE(binding->get_curve_intersections(20000, 0)->empty());

    // The preview gathers every boundary's crossings; without the trim information it says so by its absence.
    const auto preview = binding->preview_trim_intersections(20000, {2, 60});
    // The absent trim information does not make the preview fail. The 2 crossings of the first
    // boundary and the 60 of the second add up to 62.
    ASSERT_TRUE(preview.success);
    EXPECT_EQ(preview.intersection_count, 62);
    EXPECT_FALSE(preview.curve_info);
    EXPECT_EQ(preview.message, "Found 62 intersections with 2 boundaries");
}

} // namespace
