/*
 * Checks surface intersection, snipping, blending, curvature and OBJ import on the real kernel
 * against results that can be worked out by hand. The tests build their input through the raw
 * api() or grid_surface, call the binding, then measure the returned handles through the kernel or
 * the binding again. Intersection curves are sampled into points, so both their position and their
 * total length are tested. Kernel object counts taken before and after a call show that refused
 * calls add nothing and that returned lists are complete.
 */
#include "binding_test_support.h"

#include <filesystem>
#include <fstream>
#include <numbers>

namespace {

constexpr double pi = std::numbers::pi;

class SurfaceCuts : public RealKernelTest {
protected:
    Eigen::Vector3d curve_point(int curve, double t) const
    {
        // Starts as NaN so that a call that writes nothing cannot pass for a point at the origin:
        // each later EXPECT_LT or EXPECT_NEAR on a NaN distance fails.
        Eigen::Vector3d p = Eigen::Vector3d::Constant(std::nan(""));
        EXPECT_EQ(api().evaluate_curve_position(curve, t, &p.x(), &p.y(), &p.z()), 0);
        return p;
    }
    // 201 points evenly spread over a curve's parameter range.
    std::vector<Eigen::Vector3d> samples(int curve) const
    {
        double t0 = 0.0, t1 = 0.0;
        // Success is 1 here but 0 for evaluate_curve_position, so the two checks must not be made
        // alike.
        EXPECT_EQ(api().get_curve_parameter_range(curve, &t0, &t1), 1);
        std::vector<Eigen::Vector3d> points;
        // Both ends are included, so front() and back() of the result are the curve's end points,
        // which the along_y test below relies on.
        for (int i = 0; i <= 200; ++i) {
            points.push_back(curve_point(curve, t0 + (t1 - t0) * i / 200.0));
        }
        return points;
    }
    // Sums the chords between neighbouring points. For a straight curve this is its length, and a
    // curve that doubles back comes out longer. Fewer than two points give 0.
    static double polyline_length(const std::vector<Eigen::Vector3d>& points)
    {
        double length = 0.0;
        for (std::size_t i = 1; i < points.size(); ++i) {
            length += (points[i] - points[i - 1]).norm();
        }
        return length;
    }
};

TEST_F(SurfaceCuts, TwoPlanesMeetInTheirLine)
{
    const int floor = api().create_surface_plane(0, 0, 0, 2, 0, 0, 0, 1, 0);
    // The wall stands at x = 1 and spans y from -1 to 2 and z from -1 to 1. It overhangs the floor
    // on both sides, so the floor's y range of 0 to 1 limits the common line to length 1.
    const int wall = api().create_surface_plane(1, -1, -1, 0, 3, 0, 0, 0, 2);
    const auto curves = binding->compute_surface_intersection_curves(floor, wall, 1e-4, 1, 1);
    ASSERT_TRUE(curves);
    ASSERT_EQ(curves->size(), 1u);
    const auto points = samples(curves->front());
    EXPECT_NEAR(polyline_length(points), 1.0, 1e-3);
    for (const auto& p : points) {
        EXPECT_LT(std::hypot(p.x() - 1.0, p.z()), 1e-3) << p.transpose();
    }
    // An unknown handle gives an empty result, not an empty list of curves.
    EXPECT_FALSE(binding->compute_surface_intersection_curves(floor, 999999));
}

// z1 - z2 = (u - 1/3)(v - 1/2) on equal xy nets: the surfaces cross along u = 1/3 and v = 1/2,
// two lines through the domain that meet at one point. The room for one curve is outgrown.
TEST_F(SurfaceCuts, FactoredDifferenceMeetsInItsIsoLinesAndEveryHandleIsAnswered)
{
    const int first = grid_surface(4, [](double x, double y) { return 0.2 * x + (x - 1.0 / 3) * (y - 0.5); });
    const int second = grid_surface(4, [](double x, double) { return 0.2 * x; });
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    const int curves_before = api().get_curves_count();
    const auto curves = binding->compute_surface_intersection_curves(first, second, 1e-4, 1, 1);
    ASSERT_TRUE(curves);
    // A line may come back in several pieces, for example split where the two cross, so only a
    // lower bound is set here and the summed length decides.
    ASSERT_GE(curves->size(), 2u);
    // The kernel must have gained exactly as many curves as were returned; a larger gain would
    // mean a curve whose handle the caller never got.
    EXPECT_EQ(api().get_curves_count() - curves_before, int(curves->size()));
    // Summed over the pieces, the expected value is 1 + 1.0198 = 2.0198. A missing piece lowers
    // the sum and a piece returned twice raises it.
    double total = 0.0;
    for (const int curve : *curves) {
        const auto points = samples(curve);
        total += polyline_length(points);
        for (const auto& p : points) {
            // Each point lies on one of the iso-lines x = 1/3 or y = 1/2.
            EXPECT_LT(std::min(std::abs(p.x() - 1.0 / 3), std::abs(p.y() - 0.5)), 2e-3) << p.transpose();
        }
    }
    // Lengths in space: the line x = 1/3 runs over y in [0, 1]; y = 1/2 over x in [0, 1], rising 0.2.
    EXPECT_NEAR(total, 1.0 + std::hypot(1.0, 0.2), 5e-3);
}

// Two 20 x 20 nets with equal x and y whose heights differ by a_i * b_j with a_i = x_i - 0.3 and
// b_j = y_j - 0.6: the basis functions sum to one, so z1 - z2 = (x(u) - 0.3)(y(v) - 0.6), and the
// surfaces meet exactly on the spatial lines x = 0.3 and y = 0.6.
TEST_F(SurfaceCuts, TwentyByTwentyNetsWithAFactoredDifferenceMeetInTheirIsoLines)
{
    const int first = grid_surface(20, [](double x, double y) { return 0.1 * y + 2.0 * (x - 0.3) * (y - 0.6); }, 20);
    const int second = grid_surface(20, [](double, double y) { return 0.1 * y; }, 20);
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    const int curves_before = api().get_curves_count();
    const auto curves = binding->compute_surface_intersection_curves(first, second, 1e-5, 1, 1);
    ASSERT_TRUE(curves);
    EXPECT_EQ(api().get_curves_count() - curves_before, int(curves->size()));
    double on_x = 0.0, on_y = 0.0;
    for (const int curve : *curves) {
        const auto points = samples(curve);
        // Both ends have to lie on x = 0.3. A piece of the line y = 0.6 that stops at the crossing
        // has one end there too, so testing a single end could put it in the wrong sum.
        const bool along_y = std::abs(points.front().x() - 0.3) < 2e-3 && std::abs(points.back().x() - 0.3) < 2e-3;
        (along_y ? on_x : on_y) += polyline_length(points);
        for (const auto& p : points) {
            EXPECT_LT(along_y ? std::abs(p.x() - 0.3) : std::abs(p.y() - 0.6), 2e-3) << p.transpose();
            // On either line the product term is zero, so both surfaces have the height 0.1 * y;
            // along y = 0.6 that is 0.06.
            EXPECT_NEAR(p.z(), 0.1 * p.y(), 2e-3) << p.transpose();
        }
    }
    // x = 0.3 runs over y in [0, 1] rising 0.1; y = 0.6 over x in [0, 1] at constant height.
    EXPECT_NEAR(on_x, std::hypot(1.0, 0.1), 5e-3);
    EXPECT_NEAR(on_y, 1.0, 5e-3);
}

TEST_F(SurfaceCuts, PlaneSnipLeavesTwoHalvesOnOppositeSides)
{
    const int surface = grid_surface(4, [](double x, double y) { return 0.1 * x * y; });
    // The plane is given by a point and a normal. The first half lies on the side the normal
    // points to, here x >= 0.4, and the second on the other side.
    const auto halves = binding->snip_surface_with_plane(surface, {0.4, 0, 0}, {1, 0, 0});
    ASSERT_TRUE(halves);
    double area = 0.0;
    // The sign lets one comparison serve both halves: a vertex at x = 0.7 in the first gives 0.3,
    // and one at x = 0.1 in the second gives -1 * -0.3 = 0.3.
    for (const auto& [half, sign] : {std::pair{halves->first, 1.0}, std::pair{halves->second, -1.0}}) {
        const auto mesh = binding->tessellate_trimmed_surface_visible_region(half, 20, 20);
        ASSERT_TRUE(mesh.success) << mesh.error;
        // Without any vertices the loop below would pass without having tested anything.
        ASSERT_GT(mesh.num_vertices, 0);
        for (Eigen::Index i = 0; i < mesh.vertices.rows(); ++i) {
            EXPECT_GE(sign * (mesh.vertices(i, 0) - 0.4), -1e-6) << mesh.vertices.row(i);
        }
        const auto info = binding->get_trimmed_surface_info(half);
        ASSERT_TRUE(info.success) << info.error;
        // This area is measured in the parameter plane, not in space, which is why the sum is
        // compared with the u range times the v range.
        area += info.area;
    }
    // Together the halves cover the source's whole parameter domain.
    const auto domain = binding->get_surface_parameter_domain(surface);
    ASSERT_TRUE(domain);
    EXPECT_NEAR(area, (domain->u_max - domain->u_min) * (domain->v_max - domain->v_min), 1e-6);

    // The plane at x = 5 misses the surface, and a zero normal defines no plane. Both give an
    // empty result, as does the wire handle 1, for which this test has made no wire.
    EXPECT_FALSE(binding->snip_surface_with_plane(surface, {5, 0, 0}, {1, 0, 0}));
    EXPECT_FALSE(binding->snip_surface_with_plane(surface, {0.4, 0, 0}, {0, 0, 0}));
    EXPECT_FALSE(binding->snip_surface_with_wire(surface, 1));
}

TEST_F(SurfaceCuts, BlendThatCannotBeMadeFailsAndMakesNothing)
{
    const int floor = api().create_surface_plane(0, 0, 0, 2, 0, 0, 0, 2, 0);
    // The planes are parallel and 5 apart, while a ball of radius 0.5 spans only 1, so no rolling
    // ball can touch both.
    const int ceiling = api().create_surface_plane(0, 0, 5, 2, 0, 0, 0, 2, 0);
    const int before = api().get_surfaces_count();
    EXPECT_FALSE(binding->create_constant_radius_blend_surface(floor, ceiling, 0.5, 1));
    EXPECT_FALSE(binding->create_constant_radius_blend_surface(floor, ceiling, 0.5, 2));
    EXPECT_EQ(api().get_surfaces_count(), before);
}

class SurfaceCurvature : public RealKernelTest {};

TEST_F(SurfaceCurvature, SphereCylinderAndPlaneGiveTheirClosedForms)
{
    // With R = 2.5 the expected values are 0.16 and 0.4 for the sphere's Gaussian and mean
    // curvature, and 0.2 for the cylinder's mean curvature.
    const double R = 2.5;
    const int sphere = api().create_surface_sphere(1, 0, 0, R);
    const int cylinder = api().create_surface_cylinder(0, 0, 0, R, 0, 0, 1, 3.0);
    const int plane = api().create_surface_plane(0, 0, 0, 2, 0, 0, 0, 1, 0);
    // Here u is the longitude and v the latitude in radians. All three v stay inside -pi/2 to
    // pi/2, clear of the poles, where the curvature cannot be evaluated.
    for (const auto& [u, v] : {std::pair{0.3, 0.2}, std::pair{2.0, -0.9}, std::pair{4.5, 1.1}}) {
        const auto s = binding->evaluate_surface_curvature_at_uv(sphere, u, v);
        ASSERT_TRUE(s.success) << s.error;
        EXPECT_NEAR(s.curvature_data.gaussian_curvature, 1.0 / (R * R), 1e-9);
        // The sign of the mean curvature depends on which way the normal points, so only its size
        // is compared.
        EXPECT_NEAR(std::abs(s.curvature_data.mean_curvature), 1.0 / R, 1e-9);
        EXPECT_NEAR((s.position - Eigen::Vector3d(1, 0, 0)).norm(), R, 1e-12);
        // The first form is the unscaled one: |Su| shrinks with the latitude.
        EXPECT_NEAR(s.fundamental_forms.first_form.E, R * R * std::cos(v) * std::cos(v), 1e-9);
        EXPECT_NEAR(s.fundamental_forms.first_form.G, R * R, 1e-9);
    }
    const auto c = binding->evaluate_surface_curvature_at_uv(cylinder, 1.0, 0.5);
    ASSERT_TRUE(c.success) << c.error;
    EXPECT_NEAR(c.curvature_data.gaussian_curvature, 0.0, 1e-12);
    EXPECT_NEAR(std::abs(c.curvature_data.mean_curvature), 1.0 / (2 * R), 1e-9);
    const auto p = binding->evaluate_surface_curvature_at_uv(plane, 0.5, 0.5);
    ASSERT_TRUE(p.success) << p.error;
    EXPECT_EQ(p.curvature_data.gaussian_curvature, 0.0);
    EXPECT_EQ(p.curvature_data.mean_curvature, 0.0);
    // The point and the unit tangents: the kernel's success code reaches the caller as success.
    const auto d = binding->evaluate_surface_derivatives_at_uv(plane, 0.25, 0.5);
    ASSERT_TRUE(d.success) << d.error;
    EXPECT_TRUE(d.position.isApprox(*binding->evaluate_surface_at_parameter(plane, 0.25, 0.5)));
    // The plane's first edge is (2, 0, 0), yet the tangent expected is (1, 0, 0): the length is
    // divided out.
    EXPECT_TRUE(d.du_tangent.isApprox(Eigen::Vector3d::UnitX()));
    EXPECT_TRUE(d.dv_tangent.isApprox(Eigen::Vector3d::UnitY()));

    // At the pole cos(v) is 0, so E vanishes and with it the determinant E * G - F * F that the
    // curvature formulas divide by.
    const auto pole = binding->evaluate_surface_curvature_at_uv(sphere, 0.5, pi / 2);
    EXPECT_FALSE(pole.success);
    EXPECT_EQ(pole.error, "degenerate point");
    EXPECT_FALSE(binding->evaluate_surface_curvature_at_uv(999999, 0.5, 0.5).success);
}

class ObjMeshes : public RealKernelTest {
protected:
    std::filesystem::path write(const std::string& name, const std::string& text) const
    {
        const auto path = std::filesystem::temp_directory_path() / ("quorlin_binding_" + name);
        // The stream is a temporary that is destroyed at the end of this statement, so the text is
        // flushed and the file closed before the path reaches a reader.
        std::ofstream(path) << text;
        return path;
    }
};

TEST_F(ObjMeshes, LargeFileIsReadWhole)
{
    std::ostringstream text;
    const int nx = 200, ny = 100;
    for (int j = 0; j < ny; ++j) {
        for (int i = 0; i < nx; ++i) {
            text << "v " << i << ' ' << j << " 0\n";
        }
    }
    for (int j = 0; j + 1 < ny; ++j) {
        for (int i = 0; i + 1 < nx; ++i) {
            // OBJ counts vertices from 1, hence the + 1. The four corners go round the cell: for i
            // = 0 and j = 0 the face is 1 2 202 201.
            const int a = j * nx + i + 1;
            text << "f " << a << ' ' << a + 1 << ' ' << a + nx + 1 << ' ' << a + nx << '\n';
        }
    }
    const auto path = write("large.obj", text.str());
    const auto mesh = binding->read_obj_mesh_data(path.string());
    // Removed before the assertions, because a failing ASSERT leaves the test at once and would
    // keep the file.
    std::filesystem::remove(path);
    ASSERT_TRUE(mesh.success) << mesh.error;
    EXPECT_EQ(mesh.vertex_count, 20000);
    EXPECT_EQ(mesh.face_count, 199 * 99);
    ASSERT_EQ(mesh.vertices.size(), 60000u);
    // The last vertex has index 19999 = 99 * 200 + 199, so its x is 199 and its y is 99. A read
    // that stopped early could not produce it.
    EXPECT_EQ(mesh.vertices[3 * 19999], 199.0);
    EXPECT_EQ(mesh.vertices[3 * 19999 + 1], 99.0);
}

TEST_F(ObjMeshes, BadFilesAndRaggedFacesAreRefusedAndMakeNothing)
{
    const struct {
        const char* name;
        // In the first text the second vertex has only two coordinates; in the second the face
        // names vertex 9 of four.
        const char* text;
    } cases[] = {{"malformed", "v 0 0 0\nv 1 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n"},
                 {"index", "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 9\n"}};
    const int before = api().get_surfaces_count();
    for (const auto& c : cases) {
        const auto path = write(std::string(c.name) + ".obj", c.text);
        const auto imported = binding->import_obj_file(path.string());
        std::filesystem::remove(path);
        EXPECT_FALSE(imported.success) << c.name;
        // The message has to name the reading step, which shows that the file was refused there
        // and not later, while surfaces were being made.
        EXPECT_NE(imported.error.find("read_obj_mesh refused"), std::string::npos) << imported.error;
    }
    EXPECT_FALSE(binding->import_obj_file("/nonexistent/quorlin.obj").success);
    const std::vector<double> square{0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    // Three indices are refused, while the same square with four gives one surface below. Indices
    // count from 0 here, unlike in an OBJ file.
    EXPECT_FALSE(binding->convert_mesh_to_surfaces(square, {0, 1, 2}).success);
    // Compared before the successful conversion below, which adds a surface of its own.
    EXPECT_EQ(api().get_surfaces_count(), before);

    const auto made = binding->convert_mesh_to_surfaces(square, {0, 1, 2, 3});
    ASSERT_TRUE(made.success) << made.error;
    EXPECT_EQ(made.created_count, 1);
}

} // namespace
