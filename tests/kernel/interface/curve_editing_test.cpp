/*
 * Exercises the editing calls on stored curves, comparing sampled points of the result with the
 * source or with a known answer. Transforming, reversing, splitting, elevating, refining and
 * extending give new handles, while control point edits and an applied matrix change the curve
 * under its existing handle. That is why tests that edit in place read what they need beforehand.
 * A matrix set on a curve stays pending, without moving any point, until it is applied or reset.
 * Bad input is answered with negative codes whose meaning differs from call to call.
 */
#include "curve_test_support.h"
#include "registry_fixture.h"

#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>

#include <string>

using tolvane_test::curvePoint;
using tolvane_test::lastError;

namespace {

class CurveEditing : public tolvane_test::RegistryTest {
protected:
    // Each call stores a new curve, so a test can edit its own without affecting another's.
    int cubic()
    {
        const double points[] = {0, 0, 0, 1, 2, 0, 2, -1, 1, 3, 1, 0, 4, 0, 2, 5, 1, 1};
        // Six points of degree 3 need 6 + 3 + 1 = 10 knots. The fourfold end knots make the curve
        // start and end on its first and last control points; the domain is [0, 2], not [0, 1],
        // which exposes any mix-up between a fraction and a parameter.
        const double knots[] = {0, 0, 0, 0, 0.5, 1.5, 2, 2, 2, 2};
        return create_curve_bspline(points, 6, knots, 10, 3);
    }
};

// Row by row, with the translation (1, 2, 3) in the last column, at indices 3, 7 and 11.
constexpr double kTranslate[16] = {1, 0, 0, 1, 0, 1, 0, 2, 0, 0, 1, 3, 0, 0, 0, 1};

} // namespace

TEST_F(CurveEditing, TransformMakesAMovedCopy)
{
    const int source = cubic();
    const int moved = transform_curve(source, kTranslate);
    // A handle above the source's shows that a new curve was stored. The source must stay where it
    // was, or the differences below would not equal the translation.
    ASSERT_GT(moved, source);
    for (double t : {0.0, 0.6, 2.0})
        EXPECT_LT((curvePoint(moved, t) - curvePoint(source, t) - Eigen::Vector3d(1, 2, 3)).norm(), 1e-12);
    EXPECT_EQ(transform_curve(source, nullptr), -1);
    EXPECT_EQ(transform_curve(29999, kTranslate), -3);
}

TEST_F(CurveEditing, ReverseTraversesTheSameShapeBackwards)
{
    const int source = cubic();
    const int reversed = reverse_curve(source);
    ASSERT_GT(reversed, 0);
    // Reversal keeps the domain [0, 2], so the source's point at 0.3 is found at 1.7 on the
    // reversed curve.
    for (double t : {0.0, 0.3, 1.1, 2.0})
        EXPECT_LT((curvePoint(reversed, 2.0 - t) - curvePoint(source, t)).norm(), 1e-12);
}

TEST_F(CurveEditing, SplitIsExactAtTheFractionOfTheDomain)
{
    const int source = cubic();
    // A fraction of the domain, not a parameter: 0.3 of [0, 2] cuts at 0.6.
    const double fraction[] = {0.3};
    int halves[2] = {};
    // The answer on success is the number of pieces, not a zero status.
    ASSERT_EQ(split_curve(source, fraction, 1, halves), 2);
    const double cut = 0.6;
    const auto [a0, a1] = tolvane_test::parameterRange(halves[0]);
    const auto [b0, b1] = tolvane_test::parameterRange(halves[1]);
    EXPECT_NEAR(a1, cut, 1e-15);
    EXPECT_NEAR(b0, cut, 1e-15);
    // s runs over each half as a fraction. At s = 0.5 the first half must match the source at 0.3
    // and the second at 0.6 + 0.7 = 1.3.
    for (int i = 0; i <= 10; ++i) {
        const double s = 0.1 * i;
        EXPECT_LT((curvePoint(halves[0], a0 + s * (a1 - a0)) - curvePoint(source, s * cut)).norm(), 1e-12);
        EXPECT_LT((curvePoint(halves[1], b0 + s * (b1 - b0)) - curvePoint(source, cut + s * (2 - cut))).norm(), 1e-12);
    }
    // One cut at a time is accepted; two are refused even though both lie inside the domain.
    const double twoFractions[] = {0.3, 0.6};
    EXPECT_EQ(split_curve(source, twoFractions, 2, halves), -1);
    // A cut at the very end would leave the second piece without length.
    const double atEnd[] = {1.0};
    EXPECT_EQ(split_curve(source, atEnd, 1, halves), -1);
}

TEST_F(CurveEditing, ElevationKeepsTheShape)
{
    const int source = cubic();
    int elevated = 0;
    // The second argument is the number of degrees to add, so 3 becomes 5. The new handle comes
    // back through the pointer, and the return value is a status.
    ASSERT_EQ(elevate_curve_degree(source, 2, &elevated), 0);
    EXPECT_EQ(get_curve_degree(elevated), 5);
    tolvane_test::expectSameShape(source, elevated, 21);
    EXPECT_EQ(elevate_curve_degree(29999, 0, &elevated), -2);
    EXPECT_EQ(elevate_curve_degree(create_curve_line(0, 0, 0, 1, 0, 0), 1, &elevated), -4);
}

TEST_F(CurveEditing, KnotRefinementInsertsEvenStepsAndKeepsTheShape)
{
    // The cubic's domain is [0, 2] with interior knots 0.5 and 1.5: even steps of a third, a
    // quarter and a fifth of the domain.
    struct Case {
        int count;
        int added_knots;
    };
    // With count 3 the steps fall on 0.5, 1 and 1.5, two of which are knots already. Three knots
    // are still added, so those two become double instead of being skipped.
    for (const Case row : {Case{1, 1}, Case{2, 2}, Case{3, 3}, Case{4, 4}}) {
        SCOPED_TRACE(row.count);
        const int source = cubic();
        const int refined = refine_curve_knots(source, row.count);
        ASSERT_GT(refined, 0) << lastError();
        int knots = 0;
        double buffer[64] = {};
        ASSERT_EQ(get_bspline_knot_vector_with_count(refined, buffer, 64, &knots), 0);
        // The total is what proves the insertion at existing knots: the search below would find
        // 0.5 and 1.5 even if nothing had been added there.
        EXPECT_EQ(knots, 10 + row.added_knots);
        for (int i = 1; i <= row.count; ++i) {
            // For count 2 the expected knots are 2/3 and 4/3.
            const double t = 2.0 * i / (row.count + 1);
            EXPECT_NE(std::find_if(buffer, buffer + knots, [t](double k) { return std::abs(k - t) < 1e-15; }),
                      buffer + knots)
                << "no knot at " << t;
        }
        tolvane_test::expectSameShape(source, refined, 41);
    }
    EXPECT_EQ(refine_curve_knots(cubic(), 0), -1);
    EXPECT_EQ(refine_curve_knots(cubic(), 1001), -1);
    EXPECT_EQ(refine_curve_knots(29999, 2), -3);
    EXPECT_EQ(refine_curve_knots(create_curve_line(0, 0, 0, 1, 0, 0), 2), -4);
}

TEST_F(CurveEditing, ControlPointEditsInPlace)
{
    const int source = cubic();
    // No new handle is returned; the same one now gives the edited curve.
    ASSERT_EQ(modify_curve_control_point(source, 0, 9, 9, 9), 0);
    EXPECT_LT((curvePoint(source, 0.0) - Eigen::Vector3d(9, 9, 9)).norm(), 1e-15);
    // Six control points have indices 0 to 5, so 6 is the first one out of range.
    EXPECT_EQ(modify_curve_control_point(source, 6, 0, 0, 0), -1);
    EXPECT_EQ(lastError(), "Control point index out of range for B-spline");
    // A circle is refused with a code of its own, distinct from that of a bad index.
    EXPECT_EQ(modify_curve_control_point(create_curve_circle(0, 0, 0, 1, 0, 0, 1), 0, 0, 0, 0), -6);
}

TEST_F(CurveEditing, ExtensionAddsLength)
{
    const int line = create_curve_line(0, 0, 0, 1, 0, 0);
    const int longer = extend_curve(line, 0.5, false, 0);
    ASSERT_GT(longer, 0);
    double length = 0;
    ASSERT_EQ(get_total_length(longer, &length), 0);
    // The line of length 1 grows by 0.5. The length alone doesn't tell which end was extended.
    EXPECT_NEAR(length, 1.5, 1e-12);
    EXPECT_EQ(extend_curve(line, 0.0, false, 0), -1);
}

TEST_F(CurveEditing, PendingTransformWaitsUntilApplied)
{
    const int line = create_curve_line(0, 0, 0, 1, 0, 0);
    double matrix[16];
    ASSERT_EQ(get_curve_matrix(line, matrix), 0);
    // The diagonal of an identity sums to 4, the state expected of a curve whose matrix was never
    // set.
    EXPECT_EQ(matrix[0] + matrix[5] + matrix[10] + matrix[15], 4.0);
    EXPECT_EQ(curve_has_pending_transform(line), 0);

    ASSERT_EQ(set_curve_matrix(line, kTranslate), 0);
    EXPECT_EQ(curve_has_pending_transform(line), 1);
    ASSERT_EQ(get_curve_matrix(line, matrix), 0);
    EXPECT_EQ(matrix[7], 2.0);
    // The matrix reads back as set, yet the start is still at the origin: evaluation ignores a
    // pending matrix.
    EXPECT_LT(curvePoint(line, 0.0).norm(), 1e-15);
    ASSERT_EQ(apply_curve_matrix(line), 0);
    EXPECT_LT((curvePoint(line, 0.0) - Eigen::Vector3d(1, 2, 3)).norm(), 1e-15);
    EXPECT_EQ(curve_has_pending_transform(line), 0);

    ASSERT_EQ(set_curve_matrix(line, kTranslate), 0);
    // Reset drops the second translation without applying it, so the start stays at (1, 2, 3)
    // rather than moving on to (2, 4, 6).
    ASSERT_EQ(reset_curve_matrix(line), 0);
    EXPECT_EQ(curve_has_pending_transform(line), 0);
    EXPECT_LT((curvePoint(line, 0.0) - Eigen::Vector3d(1, 2, 3)).norm(), 1e-15);

    // A shift of 5e-5 is close enough to the identity to count as no pending transform.
    double nearIdentity[16] = {1, 0, 0, 5e-5, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    ASSERT_EQ(set_curve_matrix(line, nearIdentity), 0);
    EXPECT_EQ(curve_has_pending_transform(line), 0);

    for (auto* call : {curve_has_pending_transform, apply_curve_matrix, reset_curve_matrix})
        EXPECT_EQ(call(29999), -2);
    // Both arguments are bad here, and the expected answer is -1 rather than the -2 that the calls
    // above give for an unknown handle.
    EXPECT_EQ(set_curve_matrix(29999, nullptr), -1);
}

TEST_F(CurveEditing, PendingTransformOfACircleKeepsTheExactImage)
{
    // Every point q of the curve after apply_curve_matrix must map back through M⁻¹ onto the
    // original circle: in its plane, at its radius from its centre, within the original arc.
    struct Source {
        const char* name;
        // A maker instead of a handle, because applying a matrix changes the curve in place and
        // each map needs a fresh one.
        int (*make)();
        double radius;
    };
    const Source sources[] = {
        {"circle", [] { return create_curve_circle(1, 2, 0.5, 1.5, 0, 0, 1); }, 1.5},
        {"tilted arc", [] { return create_arc(1, 2, 0.5, 1.5, 0.2, -0.3, 1, 0.3, 2.1); }, 1.5},
    };
    const Eigen::Vector3d centre(1, 2, 0.5);
    struct Map {
        const char* name;
        Eigen::Matrix4d matrix;
    };
    Eigen::Matrix4d scale = Eigen::Matrix4d::Identity();
    // Uneven scaling turns a circle of radius 1.5 in the xy-plane into an ellipse with semi-axes 3
    // and 0.75.
    scale.diagonal() << 2, 0.5, 1, 1;
    Eigen::Matrix4d shear = Eigen::Matrix4d::Identity();
    shear(0, 1) = 0.8;
    shear(2, 0) = -0.3;
    shear(1, 3) = 4;
    Eigen::Matrix4d turnAndGrow = Eigen::Matrix4d::Identity();
    // Rotation with uniform scaling keeps a circle a circle, here of radius 4.5, unlike the other
    // two maps.
    turnAndGrow.topLeftCorner<3, 3>() = 3.0 * Eigen::AngleAxisd(0.7, Eigen::Vector3d(1, 2, 2).normalized()).matrix();
    const Map maps[] = {{"scale 2, 0.5, 1", scale}, {"shear", shear}, {"rotation and scale 3", turnAndGrow}};

    for (const Source& source : sources) {
        for (const Map& map : maps) {
            SCOPED_TRACE(std::string(source.name) + " under " + map.name);
            const int curve = source.make();
            ASSERT_GT(curve, 0);
            Eigen::Vector3d normal;
            // The normal and the end points are read before the matrix is applied; afterwards the
            // handle describes the image and not the original.
            ASSERT_EQ(get_circle_normal(curve, normal.data()), 0);
            const Eigen::Vector3d start = curvePoint(curve, 0.0), end = curvePoint(curve, 1.0);
            // Eigen stores matrices by column unless told otherwise, while the interface takes
            // rows. The assignment reorders the entries; passing map.matrix directly would hand
            // over its transpose.
            Eigen::Matrix<double, 4, 4, Eigen::RowMajor> rows = map.matrix;
            ASSERT_EQ(set_curve_matrix(curve, rows.data()), 0);
            ASSERT_EQ(apply_curve_matrix(curve), 0) << lastError();
            EXPECT_EQ(curve_has_pending_transform(curve), 0);
            // Circles and arcs run over [0, 1], ellipses over their angle range.
            double t0 = 0.0, t1 = 1.0;
            // The image of a circle may be stored as an ellipse, whose parameters are angles, so
            // sampling it over [0, 1] would cover the wrong stretch. The null arguments are the
            // properties not needed here.
            if (get_curve_type(curve) == 6) {
                ASSERT_EQ(get_ellipse_properties(curve, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &t0, &t1),
                          0);
            }
            const Eigen::Matrix4d inverse = map.matrix.inverse();
            const auto back = [&](const Eigen::Vector3d& q) { return (inverse * q.homogeneous()).head<3>(); };
            // Matching both ends shows that the image keeps its start and its direction, which the
            // radius and plane checks below would not notice.
            EXPECT_LT((back(curvePoint(curve, t0)) - start).norm(), 1e-9);
            EXPECT_LT((back(curvePoint(curve, t1)) - end).norm(), 1e-9);
            for (int i = 0; i <= 16; ++i) {
                const Eigen::Vector3d p = back(curvePoint(curve, t0 + (t1 - t0) * i / 16.0));
                // The distance alone would accept any point on a sphere about the centre; together
                // with the plane check it leaves only the original circle.
                EXPECT_NEAR((p - centre).norm(), source.radius, 1e-9) << i;
                EXPECT_NEAR((p - centre).dot(normal), 0.0, 1e-9) << i;
            }
        }
    }
}
