#include "binding_test_support.h"

#include <numbers>

namespace {

constexpr double pi = std::numbers::pi;

double flat(double, double) { return 0.0; }
double sunk(double, double) { return -1.0; }

class NetworkAndPointMeasures : public RealKernelTest {
protected:
    // A straight line `height` above the unit square, across it.
    int line_above(double height) const { return api().create_curve_line(0.1, 0.2, height, 0.9, 0.7, height); }

    // The four sides of the unit square as Coons boundaries U0, U1, V0, V1; `reverse_u1` turns U1
    // head to tail.
    std::array<int, 4> square_sides(bool reverse_u1) const
    {
        return {api().create_curve_line(0, 0, 0, 1, 0, 0),
                reverse_u1 ? api().create_curve_line(1, 1, 0, 0, 1, 0) : api().create_curve_line(0, 1, 0, 1, 1, 0),
                api().create_curve_line(0, 0, 0, 0, 1, 0), api().create_curve_line(1, 0, 0, 1, 1, 0)};
    }
};

// More points than one kernel call measures, at known heights over a flat surface; the heights
// 0.1 .. 0.6 repeat, so the largest, the root mean square and the share within 0.35 are known.
TEST_F(NetworkAndPointMeasures, PointDistancesCoverEveryBatch)
{
    const int surface = grid_surface(4, flat);
    ASSERT_GT(surface, 0);
    const std::vector<double> heights = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6};
    PointList points;
    double sum_of_squares = 0.0;
    for (int k = 0; k < 600; ++k) {
        const double h = heights[std::size_t(k) % heights.size()];
        points.emplace_back(0.2 + 0.6 * (k % 25) / 24.0, 0.2 + 0.6 * (k / 25) / 23.0, h);
        sum_of_squares += h * h;
    }
    const auto distances = binding->measure_point_distances(surface, points, 0.35);
    ASSERT_TRUE(distances);
    EXPECT_EQ(distances->measured, points.size());
    EXPECT_EQ(distances->within, 300u);
    EXPECT_NEAR(distances->max_distance, 0.6, 1e-6);
    EXPECT_NEAR(distances->rms_distance, std::sqrt(sum_of_squares / 600.0), 1e-6);

    int asked = 0;
    EXPECT_FALSE(binding->measure_point_distances(surface, points, -1.0, [&] { return ++asked > 1; }));
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(binding->measure_point_distances(999999, points));
}

// On a cylinder the derivatives with respect to domain fractions are as long as the whole turn
// and the whole height, whatever the kernel's own parameter ranges.
TEST_F(NetworkAndPointMeasures, FrameAtFractionScalesDerivativesToTheDomain)
{
    struct Case {
        double radius, height, u, v;
    };
    for (const Case c : {Case{1.0, 2.0, 0.25, 0.5}, Case{0.5, 3.0, 0.6, 0.1}, Case{2.0, 0.5, 0.0, 1.0}}) {
        const int cylinder = api().create_surface_cylinder(0, 0, 0, c.radius, 0, 0, 1, c.height);
        ASSERT_GT(cylinder, 0);
        const auto frame = binding->surface_frame_at_fraction(cylinder, c.u, c.v);
        ASSERT_TRUE(frame) << c.radius << " " << c.height;
        EXPECT_NEAR(std::hypot(frame->point.x(), frame->point.y()), c.radius, 1e-6);
        EXPECT_NEAR(frame->point.z(), c.v * c.height, 1e-6);
        EXPECT_NEAR(frame->du.norm(), 2.0 * pi * c.radius, 1e-4);
        EXPECT_NEAR(frame->du.z(), 0.0, 1e-9);
        EXPECT_NEAR(std::abs(frame->dv.z()), c.height, 1e-6);
    }
    EXPECT_FALSE(binding->surface_frame_at_fraction(999999, 0.5, 0.5));
}

// One kind of result, or both, for each surface the curve reaches: the room is per surface.
TEST_F(NetworkAndPointMeasures, ProjectionGivesEveryCurveOfEveryKind)
{
    const std::vector<int> surfaces = {grid_surface(4, flat), grid_surface(4, sunk)};
    struct Case {
        const char* result_type;
        std::size_t per_surface;
    };
    for (const Case c : {Case{"curve_on_surface", 1}, Case{"3d_curve", 1}, Case{"both", 2}}) {
        CurveProjectionSettings settings;
        settings.result_type = c.result_type;
        const CurveProjection projection = binding->project_curve_onto_surfaces(line_above(1.0), surfaces, settings);
        ASSERT_TRUE(projection.success) << c.result_type << ": " << projection.error;
        EXPECT_EQ(projection.curves.size(), c.per_surface * surfaces.size()) << c.result_type;
        for (const int curve : projection.curves) {
            EXPECT_EQ(binding->handle_kind(curve), kernel_handles::HandleKind::curve) << c.result_type;
        }
    }
    const CurveProjection refused = binding->project_curve_onto_surfaces(999999, surfaces, {});
    EXPECT_FALSE(refused.success);
    EXPECT_FALSE(refused.error.empty());
}

// Every sample of every curve on every surface is kept; they lie on the flat surface under the curves.
TEST_F(NetworkAndPointMeasures, ProjectionPreviewKeepsEverySample)
{
    const int surface = grid_surface(4, flat);
    const std::vector<int> curves = {line_above(1.0), line_above(0.5)};
    const auto points = binding->projection_preview_points(curves, {surface}, {});
    ASSERT_TRUE(points);
    EXPECT_EQ(points->rows(), 40);
    EXPECT_LT(points->col(2).cwiseAbs().maxCoeff(), 1e-6);
    EXPECT_FALSE(binding->projection_preview_points({}, {surface}, {}));
}

// The kernel's report comes back in both outcomes, and a refused patch leaves its reason.
TEST_F(NetworkAndPointMeasures, CoonsCornersAreCheckedBeforeThePatchIsMade)
{
    struct Case {
        bool reverse_u1;
        int code;
    };
    for (const Case c : {Case{false, 0}, Case{true, -8}}) {
        const auto sides = square_sides(c.reverse_u1);
        const KernelCodeText report = binding->validate_coons_patch_curves(sides, 1e-6);
        EXPECT_EQ(report.code, c.code);
        EXPECT_FALSE(report.text.empty());
        const int patch = binding->create_coons_patch_surface(sides, 1e-6, 1, 10);
        if (c.code == 0) {
            EXPECT_GT(patch, 0);
        } else {
            EXPECT_LE(patch, 0);
            EXPECT_EQ(binding->last_kernel_reason(), ": " + binding->last_kernel_error());
            EXPECT_FALSE(binding->last_kernel_error().empty());
        }
    }
}

} // namespace
