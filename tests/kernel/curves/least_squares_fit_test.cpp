#include "curves/bspline_curve.h"
#include "curves/curve_fitting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using orn::foundation::Point3D;
using orn::geometry::BSplineCurve;
using orn::geometry::CurveUtils::leastSquaresControlPoints;
using orn::geometry::CurveUtils::leastSquaresControlRows;

namespace {

const std::vector<double> kKnots = {0, 0, 0, 0, 0.2, 0.45, 0.7, 1, 1, 1, 1};

// Seven control points of a cubic over kKnots, moved by `offset`, different for each curve.
std::vector<Point3D> controls(int curve, double offset)
{
    std::vector<Point3D> points;
    for (int i = 0; i < 7; ++i) {
        points.emplace_back(offset + i, offset + std::sin(i + curve) * (curve + 1), offset - 0.5 * i * i + curve);
    }
    return points;
}

// Uneven parameters, every span holding several.
std::vector<double> parameters(int count)
{
    std::vector<double> t;
    for (int k = 0; k < count; ++k) {
        const double s = static_cast<double>(k) / (count - 1);
        t.push_back(s * s * (3.0 - 2.0 * s));
    }
    return t;
}

} // namespace

// Data drawn from splines over the very knots lies in the space the fit searches, so the fit gives
// back the control points it came from, for each curve of the data, with and without the ends held,
// and far from the origin as near it.
TEST(LeastSquaresFitTest, DataOfSplinesInTheSpaceGivesBackTheirControlPoints)
{
    struct Case {
        const char* label;
        double offset;
        int curves;
        bool fixedEnds;
    };
    const Case cases[] = {
        {"one curve, free ends", 0.0, 1, false},
        {"one curve, held ends", 0.0, 1, true},
        {"three curves, held ends", 0.0, 3, true},
        {"far from the origin, free ends", 1e7, 1, false},
        {"far from the origin, three curves, held ends", 1e7, 3, true},
    };
    const std::vector<double> t = parameters(40);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Eigen::MatrixXd data(static_cast<Eigen::Index>(t.size()), 3 * c.curves);
        for (int curve = 0; curve < c.curves; ++curve) {
            const BSplineCurve source(controls(curve, c.offset), kKnots, 3);
            for (std::size_t k = 0; k < t.size(); ++k) {
                data.block<1, 3>(static_cast<Eigen::Index>(k), 3 * curve) = source.evaluate(t[k]).asVector().transpose();
            }
        }
        std::string why;
        const auto rows = leastSquaresControlRows(t, data, kKnots, 3, c.fixedEnds, &why);
        ASSERT_TRUE(rows.has_value()) << why;
        ASSERT_EQ(rows->rows(), 7);
        // The shape is a few units wide: its rounding, not the offset's, sets the tolerance.
        const double tolerance = 1e-9 * (1.0 + c.offset * 1e-6);
        for (int curve = 0; curve < c.curves; ++curve) {
            const std::vector<Point3D> expected = controls(curve, c.offset);
            for (int i = 0; i < 7; ++i) {
                const Eigen::Vector3d got = rows->block<1, 3>(i, 3 * curve).transpose();
                EXPECT_LT((got - expected[static_cast<std::size_t>(i)].asVector()).norm(), tolerance)
                    << "curve " << curve << ", control point " << i;
            }
        }
        if (c.fixedEnds) {
            EXPECT_EQ(Eigen::RowVectorXd(rows->row(0)), Eigen::RowVectorXd(data.row(0))) << "ends are held exactly";
            EXPECT_EQ(Eigen::RowVectorXd(rows->row(6)), Eigen::RowVectorXd(data.row(data.rows() - 1)));
        }
    }
}

// A control point that no data point sees has no least-squares value: the fit refuses and says why,
// whether or not the ends are held.
TEST(LeastSquaresFitTest, AControlPointNoDataSeesIsRefused)
{
    std::vector<double> t = {0.0};
    for (int k = 0; k <= 20; ++k) {
        t.push_back(0.75 + 0.25 * k / 20.0);
    }
    std::vector<Point3D> points;
    for (const double s : t) {
        points.emplace_back(s, s * s, 1.0 - s);
    }
    for (const bool fixedEnds : {false, true}) {
        std::string why;
        EXPECT_FALSE(leastSquaresControlPoints(t, points, kKnots, 3, fixedEnds, &why).has_value());
        EXPECT_NE(why.find("rank deficient"), std::string::npos) << why;
    }
}
