/*
 * Checks the query side of the curve interface, where curves are integer handles and results come
 * back as return codes, counts and caller-owned buffers. Each test creates its own curves, queries
 * them and compares the results with fixed values, with the lastError() text or, for geometry,
 * with curvePoint as the reference. The handle 29999 stands for an unknown curve throughout. Error
 * numbers belong to the individual function: that same handle yields -3 from get_curve_type but -2
 * from get_curve_degree_ex.
 */
#include "curve_test_support.h"
#include "registry_fixture.h"

#include <cmath>
#include <numbers>
#include <string>

using tolvane_test::curvePoint;
using tolvane_test::lastError;

namespace {

class CurveQueries : public tolvane_test::RegistryTest {
protected:
    // A clamped cubic on the knot range [0, 2], so "parameter 1" is not its end.
    int cubicOnTwo()
    {
        const double points[] = {0, 0, 0, 1, 2, 0, 2, -1, 1, 3, 1, 0, 4, 0, 2, 5, 1, 1};
        // Six control points of degree 3 need 6 + 3 + 1 = 10 knots. The fourfold end knots make
        // the curve start at the first control point and end at the last, (5, 1, 1).
        const double knots[] = {0, 0, 0, 0, 0.5, 1.5, 2, 2, 2, 2};
        return create_curve_bspline(points, 6, knots, 10, 3);
    }
};

constexpr double kPi = std::numbers::pi;

} // namespace

TEST_F(CurveQueries, KindCodesAndNames)
{
    const double points[] = {0, 0, 0, 1, 1, 0, 2, 0, 0, 3, 1, 0};
    const double weights[] = {1, 2, 1, 1};
    const double knots[] = {0, 0, 0, 0, 1, 1, 1, 1};
    const struct {
        int handle;
        int kind;
        const char* name;
    } cases[] = {
        {create_curve_line(0, 0, 0, 1, 0, 0), 1, "LineCurve"},
        {create_arc(0, 0, 0, 1, 0, 0, 1, 0, 1), 2, "CircleCurve"},
        {create_curve_bezier(points, 4), 3, "BezierCurve"},
        {create_curve_bspline_clamped(points, 4, 3), 4, "BSplineCurve"},
        {create_curve_nurbs(points, 4, weights, knots, 8, 3), 5, "NurbsCurve"},
        {create_curve_ellipse(0, 0, 0, 2, 1, 1, 0, 0, 0, 1), 6, "EllipseCurve"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(get_curve_type(c.handle), c.kind);
        char name[64];
        // The return value is the text length without the terminator, so "LineCurve" gives 9.
        EXPECT_EQ(get_curve_type_name(c.handle, name, sizeof name), int(std::string(c.name).size()));
        EXPECT_STREQ(name, c.name);
    }
    EXPECT_EQ(get_curve_type(29999), -3);

    char small[5];
    // Five bytes hold four characters and the terminator, and the call returns the 4 it wrote, not
    // the full length of 12. The index 3 relies on the B-spline being the fourth row of the table.
    EXPECT_EQ(get_curve_type_name(cases[3].handle, small, 5), 4);
    EXPECT_STREQ(small, "BSpl");
    char info[64];
    // An unknown handle is reported here as text with a positive length, not as a negative code; a
    // capacity of 4 cuts that length to 3.
    EXPECT_EQ(get_curve_info(29999, info, 64), 9);
    EXPECT_STREQ(info, "Not Found");
    EXPECT_EQ(get_curve_info(29999, info, 4), 3);
}

TEST_F(CurveQueries, DetailedReportsAndDegrees)
{
    const int line = create_curve_line(0, 0, 0, 1, 0, 0);
    char report[1024];
    ASSERT_EQ(get_curve_detailed_info(line, report, sizeof report), 0);
    const std::string text(report);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 6);
    EXPECT_NE(text.find("parameter_range: [0.000000, 1.000000]"), std::string::npos);

    const double points[] = {0, 0, 0, 1, 1, 0, 2, 0, 0, 3, 1, 0, 4, 0, 0, 5, 1, 0};
    const int cubic = create_curve_bspline_clamped(points, 6, 3);
    ASSERT_EQ(get_curve_detailed_info(cubic, report, sizeof report), 0);
    // One search string spans three lines, so it fixes their order as well as their values.
    EXPECT_NE(std::string(report).find("degree: 3\ncontrol_points: 6\nknots: 10"), std::string::npos);
    EXPECT_EQ(get_curve_detailed_info(29999, report, sizeof report), -3);
    // A failed call still fills the buffer, replacing the previous report.
    EXPECT_STREQ(report, "ERROR: Invalid curve ID 29999");

    EXPECT_EQ(get_curve_degree(cubic), 3);
    EXPECT_EQ(get_curve_degree(line), -7);
    EXPECT_EQ(lastError(), "Curve type does not have a degree");
    double centre[3], radius = 0;
    EXPECT_EQ(get_circle_parameters(create_curve_ellipse(0, 0, 0, 2, 1, 1, 0, 0, 0, 1), centre, &radius), -7);
}

TEST_F(CurveQueries, BoundingBoxContainsSamples)
{
    const int curve = cubicOnTwo();
    double lo[3], hi[3];
    ASSERT_EQ(get_curve_bounding_box(curve, lo, hi), 0);
    // Steps of 0.1 up to i = 20 reach the domain end at 2.0. Only containment is checked, not
    // tightness, so a box around the control points would pass too.
    for (int i = 0; i <= 20; ++i) {
        const Eigen::Vector3d p = curvePoint(curve, 0.1 * i);
        for (int k = 0; k < 3; ++k) {
            EXPECT_LE(lo[k] - 1e-12, p[k]);
            EXPECT_LE(p[k], hi[k] + 1e-12);
        }
    }
}

TEST_F(CurveQueries, TangentsMatchCentralDifferences)
{
    const int circle = create_curve_circle(0, 0, 0, 2, 0, 0, 1);
    const int ellipse = create_curve_ellipse(1, 1, 0, 3, 1, 1, 1, 0, 0.2, 2.5);
    // The cubic's 0.7 lies between the knots 0.5 and 1.5, so t - h and t + h fall on the same
    // polynomial piece.
    for (const auto& [handle, t] : {std::pair{cubicOnTwo(), 0.7}, std::pair{circle, 0.3}, std::pair{ellipse, 1.1}}) {
        const double h = 1e-6;
        const Eigen::Vector3d difference = (curvePoint(handle, t + h) - curvePoint(handle, t - h)) / (2 * h);
        Eigen::Vector3d tangent;
        ASSERT_EQ(get_curve_tangent(handle, t, &tangent.x(), &tangent.y(), &tangent.z()), 0);
        EXPECT_NEAR(tangent.norm(), 1.0, 1e-12);
        // The tangent has unit length, so the difference is normalized and only directions are
        // compared.
        EXPECT_LT((tangent - difference.normalized()).norm(), 1e-7);
    }
}

TEST_F(CurveQueries, SamplingCoversTheWholeDomain)
{
    const int line = create_curve_line(0, 0, 0, 2, 0, 0);
    std::vector<double> out(3 * 200);
    EXPECT_EQ(get_curve_points(line, out.data(), 50), 50);
    EXPECT_EQ(out[0], 0.0);
    EXPECT_NEAR(out[3 * 49], 2.0, 1e-15);

    const int curve = cubicOnTwo();
    ASSERT_EQ(get_curve_mesh_data(curve, out.data(), 5), 5);
    // Elements 12 to 14 are the fifth and last point. A sampler that assumed the range [0, 1]
    // would stop at curvePoint(curve, 1.0) and fail here.
    EXPECT_LT((Eigen::Vector3d(out[12], out[13], out[14]) - curvePoint(curve, 2.0)).norm(), 1e-15);

    EXPECT_EQ(sample_curve_advanced(line, 0, 1, out.data(), 100), 3);
    EXPECT_EQ(sample_curve_advanced(line, 1, 5, out.data(), 100), 20);
    // The last argument caps the number of points: the 20 from the call above become 10.
    EXPECT_EQ(sample_curve_advanced(line, 1, 5, out.data(), 10), 10);
    EXPECT_EQ(sample_curve_advanced(line, 2, 5, out.data(), 10), -1);
    EXPECT_EQ(get_curve_mesh_data(line, out.data(), 0), -1);

    // The fixed 100-point grid spans each curve's own interval: the last point is the curve's end.
    const int ellipse = create_curve_ellipse(0, 0, 0, 2, 1, 1, 0, 0, 0, 2 * kPi);
    EXPECT_EQ(get_curve_point_count(ellipse), 100);
    EXPECT_EQ(get_curve_point_count(29999), 0);
    for (const auto& [handle, end] : {std::pair{ellipse, 2 * kPi}, std::pair{curve, 2.0}}) {
        double last[3];
        // Valid indices run from 0 to 99, so 99 is the curve's end and 100 is refused below.
        ASSERT_TRUE(get_curve_point(handle, 99, last));
        EXPECT_LT((Eigen::Vector3d(last[0], last[1], last[2]) - curvePoint(handle, end)).norm(), 1e-12);
    }
    double point[3];
    EXPECT_FALSE(get_curve_point(curve, 100, point));
    EXPECT_EQ(regenerate_curve_tessellation(curve, 10), 0);
    EXPECT_EQ(regenerate_curve_tessellation(curve, 0), -1);
    EXPECT_EQ(lastError(), "Resolution must be positive");
    // The upper limit is inclusive: the largest int is rejected, while exactly 1000000 is accepted
    // below.
    EXPECT_EQ(regenerate_curve_tessellation(curve, std::numeric_limits<int>::max()), -1);
    EXPECT_EQ(lastError(), "Resolution must be at most 1000000");
    EXPECT_EQ(regenerate_curve_tessellation(curve, 1000000), 0);
}

TEST_F(CurveQueries, ControlDataCopiesRespectCapacity)
{
    const double points[] = {0, 0, 0, 1, 1, 0, 2, 0, 0, 3, 1, 0, 4, 0, 0, 5, 1, 0};
    const int cubic = create_curve_bspline_clamped(points, 6, 3);
    double out[3 * 10];
    // Capacity and result count points, not doubles, so 4 means twelve values. Spare capacity does
    // not raise the result above the 6 points that exist.
    EXPECT_EQ(get_control_points(cubic, out, 4), 4);
    EXPECT_EQ(get_control_points(cubic, out, 10), 6);
    EXPECT_EQ(out[3 * 5], 5.0);
    const int line = create_curve_line(0, 0, 0, 1, 0, 0);
    EXPECT_EQ(get_control_points(line, out, 4), -1);
    EXPECT_EQ(lastError(), "Curve is not parametric");
    // Starting from -1 shows that the failing call itself writes 0 to the degree.
    int degree = -1;
    EXPECT_EQ(get_curve_control_points_with_degree(line, out, 4, &degree), -7);
    EXPECT_EQ(degree, 0);

    double knots[10] = {};
    int count = 0;
    // With room for only 8 knots the call fails but still reports the 10 required, so a caller can
    // size its buffer from count.
    EXPECT_EQ(get_bspline_knot_vector_with_count(cubic, knots, 8, &count), -2);
    EXPECT_EQ(count, 10);
    EXPECT_EQ(knots[0], 0.0);
    // Resetting count shows that this variant, unlike the previous one, leaves it untouched when
    // the capacity is too small.
    count = -1;
    EXPECT_EQ(get_curve_knot_vector_ex(cubic, knots, &count, 8), -4);
    EXPECT_EQ(count, -1);
    EXPECT_EQ(get_curve_knot_vector_ex(cubic, knots, &count, 10), 0);
    EXPECT_EQ(count, 10);
    EXPECT_EQ(get_curve_degree_ex(cubic, &degree), 0);
    EXPECT_EQ(degree, 3);
    EXPECT_EQ(get_curve_degree_ex(29999, &degree), -2);
}
