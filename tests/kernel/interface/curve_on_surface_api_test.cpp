// Curves on surfaces through the flat interface: storing shared curves, their reports and the
// knots of their uv curves.

#include "curves/analytic_curves_2d.h"
#include "curves/bspline_curve_2d.h"
#include "surfaces/curve_on_surface.h"
#include "interface/registry_views.h"
#include "registry_fixture.h"
#include "surface_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using orn::foundation::Point2D;
using orn::geometry::BSplineCurve2D;
using orn::geometry::CurveOnSurface;
using orn::geometry::LinearCurve2D;
using orn::geometry::ParametricCurve2D;
using tolvane_test::RegistryTest;

const std::vector<double> kUvKnots{0.0, 0.0, 0.0, 0.4, 1.0, 1.0, 1.0};

class CurveOnSurfaceApiTest : public RegistryTest {
protected:
    void SetUp() override
    {
        RegistryTest::SetUp();
        surfaceHandle = tolvane_test::createSaddle(4, 4, 3, 3);
        ASSERT_GE(surfaceHandle, 0);
        surface = getSurfaceFromHandle(surfaceHandle);
        ASSERT_NE(surface, nullptr);
    }

    std::shared_ptr<CurveOnSurface> onSurface(std::shared_ptr<ParametricCurve2D> domain) const
    {
        return std::make_shared<CurveOnSurface>(std::move(domain), surfaceHandle, surface);
    }

    static std::shared_ptr<ParametricCurve2D> splineDomain()
    {
        const std::vector<Point2D> points{{0.1, 0.2}, {0.3, 0.9}, {0.7, 0.6}, {0.95, 0.1}};
        return std::make_shared<BSplineCurve2D>(points, kUvKnots, 2);
    }

    static std::shared_ptr<ParametricCurve2D> lineDomain()
    {
        return std::make_shared<LinearCurve2D>(Point2D(0.0, 0.5), Point2D(1.0, 0.25));
    }

    static std::string report(int handle, int& code)
    {
        char buffer[2048] = {};
        code = get_curve_detailed_info(handle, buffer, sizeof buffer);
        return buffer;
    }

    int surfaceHandle = -1;
    std::shared_ptr<orn::geometry::Surface> surface;
};

TEST_F(CurveOnSurfaceApiTest, StoredAmongCurvesSharingSurfaceAndDomain)
{
    EXPECT_EQ(create_cos_handle(nullptr), -1);
    const auto source = onSurface(splineDomain());
    const int handle = create_cos_handle(source);
    ASSERT_GE(handle, 20000);
    EXPECT_TRUE(orn_internal::isValidCurveId(handle));
    EXPECT_FALSE(orn_internal::isValidCurveOnSurfaceId(handle));
    const auto* stored = orn_internal::getCurveAs<CurveOnSurface>(handle);
    ASSERT_NE(stored, nullptr);
    EXPECT_NE(stored, source.get());
    EXPECT_EQ(stored->getDomainCurve(), source->getDomainCurve());
    EXPECT_EQ(stored->getSurface(), source->getSurface());
}

TEST_F(CurveOnSurfaceApiTest, StoredCurveLiesOnTheSaddleAtItsUvPoints)
{
    const auto domain = splineDomain();
    const int handle = create_cos_handle(onSurface(domain));
    ASSERT_GE(handle, 0);
    for (double t : {0.0, 0.2, 0.4, 0.65, 1.0}) {
        double x = 0.0, y = 0.0, z = 0.0;
        ASSERT_EQ(evaluate_curve_position(handle, t, &x, &y, &z), 0) << "t = " << t;
        const Point2D uv = domain->evaluate(t);
        // The saddle maps (u, v) to (u, v, uv).
        tolvane_test::expectNear3({x, y, z}, tolvane_test::saddle(uv.x(), uv.y()), 1e-12);
    }
}

TEST_F(CurveOnSurfaceApiTest, KnotVectorIsTheUvCurves)
{
    const int handle = create_cos_handle(onSurface(splineDomain()));
    ASSERT_GE(handle, 0);
    std::vector<double> knots(16, -7.0);
    int count = 0;
    ASSERT_EQ(get_bspline_knot_vector_with_count(handle, knots.data(), static_cast<int>(knots.size()), &count), 0);
    ASSERT_EQ(count, static_cast<int>(kUvKnots.size()));
    EXPECT_EQ(std::vector<double>(knots.begin(), knots.begin() + count), kUvKnots);

    std::vector<double> small(3, -7.0);
    count = 0;
    EXPECT_EQ(get_bspline_knot_vector_with_count(handle, small.data(), 3, &count), -2);
    EXPECT_EQ(count, static_cast<int>(kUvKnots.size()));
    EXPECT_EQ(small, std::vector<double>(3, -7.0));
}

TEST_F(CurveOnSurfaceApiTest, KnotVectorBadInputs)
{
    const int spline = create_cos_handle(onSurface(splineDomain()));
    const int line = create_cos_handle(onSurface(lineDomain()));
    const int noDomain = create_cos_handle(onSurface(nullptr));
    const int circle = create_curve_circle(0, 0, 0, 1, 0, 0, 1);
    ASSERT_GE(spline, 0);
    ASSERT_GE(line, 0);
    ASSERT_GE(noDomain, 0);
    ASSERT_GE(circle, 0);

    double knots[16] = {};
    int count = 0;
    struct Row {
        const char* name;
        int handle;
        double* out;
        int* count;
        int code;
        const char* message;
    };
    const Row rows[] = {
        {"unknown handle", 29999, knots, &count, -3, "Invalid curve handle"},
        {"null array", spline, nullptr, &count, -1, "Output buffers cannot be null"},
        {"null count", spline, knots, nullptr, -1, "Output buffers cannot be null"},
        {"uv line", line, knots, &count, -7, "COS domain curve is not a B-spline (no knot vector)"},
        {"no uv curve", noDomain, knots, &count, -4, "COS curve has invalid domain curve"},
        {"circle", circle, knots, &count, -7, "Curve type does not have a knot vector"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(get_bspline_knot_vector_with_count(row.handle, row.out, 16, row.count), row.code) << row.name;
        EXPECT_EQ(tolvane_test::lastError(), row.message) << row.name;
    }
}

TEST_F(CurveOnSurfaceApiTest, DetailedInfoDescribesTheUvCurve)
{
    const auto source = onSurface(splineDomain());
    const int handle = create_cos_handle(source);
    ASSERT_GE(handle, 0);
    int code = 1;
    const std::string text = report(handle, code);
    ASSERT_EQ(code, 0);
    const auto box = source->getBoundingBox();
    char expectedBox[256];
    std::snprintf(expectedBox, sizeof expectedBox, "bbox_min: [%.6f, %.6f, %.6f]\nbbox_max: [%.6f, %.6f, %.6f]",
                  box.minPoint().x(), box.minPoint().y(), box.minPoint().z(), box.maxPoint().x(),
                  box.maxPoint().y(), box.maxPoint().z());
    const std::string expected = "DETAILED_CURVE_INFO:\nid: " + std::to_string(handle) + "\ntype: " +
                                 source->getTypeIdentifier() + "\ndomain_curve_type: " +
                                 source->getDomainCurve()->getTypeIdentifier() +
                                 "\nvalid: true\nclosed: false\nperiodic: false\ndomain_degree: 2\n"
                                 "domain_control_points_2d: 4\ndomain_knots: 7\nparameter_range: [0.000000, 1.000000]\n" +
                                 expectedBox;
    EXPECT_EQ(text, expected);
}

TEST_F(CurveOnSurfaceApiTest, DetailedInfoShortFormsForOtherUvCurves)
{
    const auto line = onSurface(lineDomain());
    const int lineHandle = create_cos_handle(line);
    const int noDomain = create_cos_handle(onSurface(nullptr));
    ASSERT_GE(lineHandle, 0);
    ASSERT_GE(noDomain, 0);
    int code = 1;
    EXPECT_EQ(report(lineHandle, code),
              "DETAILED_CURVE_INFO:\nid: " + std::to_string(lineHandle) + "\ntype: " + line->getTypeIdentifier() +
                  "\ndomain_curve_type: " + line->getDomainCurve()->getTypeIdentifier() +
                  "\nvalid: true\nclosed: false\nperiodic: false\nparameter_range: [0.000000, 1.000000]");
    EXPECT_EQ(code, 0);

    const std::string invalid = report(noDomain, code);
    EXPECT_EQ(code, 0);
    EXPECT_NE(invalid.find("\ndomain_curve_type: INVALID\nvalid: false\nparameter_range: "), std::string::npos)
        << invalid;
    EXPECT_EQ(invalid.find("closed"), std::string::npos);
}

} // namespace
