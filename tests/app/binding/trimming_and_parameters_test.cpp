/*
 * Checks trimmed surfaces and the read-back of creation parameters against a real kernel, then the
 * same calls with no kernel at all. The trimming tests cut a window or a disc out of a flat base
 * and compare classification, area and mesh with values worked out by hand. The parameter tests
 * create a shape from known numbers, pass its handle to the matching getter and expect those
 * numbers back, while a handle of the wrong kind or an unknown one must give nothing. Failures
 * appear as a zero handle, a result whose success is false, or an empty value.
 */
#include "binding_test_support.h"

#include <Eigen/Geometry>

#include <numbers>
#include <tuple>

namespace {

constexpr double pi = std::numbers::pi;

// These tests compare x and y of mesh vertices directly with u and v, which holds only while the
// fixture's plane maps u to x and v to y at unit scale.
class TrimmedSurfaces : public PlaneOfTheKernel {};

TEST_F(TrimmedSurfaces, RectangularWindowIsItsDomainAndItsVisibleRegion)
{
    const int trimmed = binding->create_rectangular_trimmed_surface(plane, 0.5, 1.5, 0.2, 0.8);
    ASSERT_GT(trimmed, 0);
    const auto domain = binding->get_trimmed_surface_parameter_domain(trimmed);
    ASSERT_TRUE(domain.success) << domain.error;
    EXPECT_DOUBLE_EQ(domain.u_min, 0.5);
    EXPECT_DOUBLE_EQ(domain.u_max, 1.5);
    EXPECT_DOUBLE_EQ(domain.v_min, 0.2);
    EXPECT_DOUBLE_EQ(domain.v_max, 0.8);

    // Points on the left and upper edges must be told apart from inner ones. The outside points
    // miss the window in u alone, in v alone, and in both.
    const struct {
        double u, v;
        const char* name;
    } points[] = {{1.0, 0.5, "inside"}, {0.5, 0.5, "boundary"}, {1.0, 0.8, "boundary"},
                  {0.2, 0.5, "outside"}, {1.0, 0.9, "outside"},  {1.9, 0.1, "outside"}};
    for (const auto& p : points) {
        const auto classified = binding->classify_point_in_trimmed_surface(trimmed, p.u, p.v);
        ASSERT_TRUE(classified.success) << classified.error;
        EXPECT_EQ(classified.classification_name, p.name) << p.u << ", " << p.v;
        const auto visible = binding->is_point_visible_in_trimmed_surface(trimmed, p.u, p.v);
        ASSERT_TRUE(visible.success) << visible.error;
        // A boundary point counts as visible, so only the name outside maps to false.
        EXPECT_EQ(visible.visible, std::string(p.name) != "outside") << p.u << ", " << p.v;
    }

    const auto info = binding->get_trimmed_surface_info(trimmed);
    ASSERT_TRUE(info.success) << info.error;
    // The window measures 1.5 - 0.5 = 1.0 by 0.8 - 0.2 = 0.6. The plane is unscaled, so the
    // parameter area is also the area in space.
    EXPECT_NEAR(info.area, 1.0 * 0.6, 1e-9);
    EXPECT_TRUE(info.is_valid);
    EXPECT_EQ(binding->get_trimmed_surface_base_surface(trimmed), plane);
    const auto validation = binding->validate_trimmed_surface(trimmed);
    EXPECT_TRUE(validation.success) << validation.error;
}

// Every index names a vertex, and every vertex lies in the window on the plane, at a fine and at
// the coarsest resolution (whose grid-sized buffers are too small for the loop edges: the second
// read has the room the kernel names).
TEST_F(TrimmedSurfaces, VisibleRegionMeshStaysInsideTheWindow)
{
    const int trimmed = binding->create_rectangular_trimmed_surface(plane, 0.5, 1.5, 0.2, 0.8);
    ASSERT_GT(trimmed, 0);
    for (const int resolution : {2, 3, 40}) {
        const auto mesh = binding->tessellate_trimmed_surface_visible_region(trimmed, resolution, resolution);
        ASSERT_TRUE(mesh.success) << mesh.error;
        // Without this check an empty mesh would pass the loops below, which would have nothing to
        // visit.
        ASSERT_GT(mesh.num_indices, 0);
        EXPECT_EQ(mesh.num_indices % 3, 0);
        EXPECT_EQ(mesh.vertices.rows(), mesh.num_vertices);
        ASSERT_EQ(int(mesh.indices.size()), mesh.num_indices);
        for (const int index : mesh.indices) {
            ASSERT_TRUE(index >= 0 && index < mesh.num_vertices) << index;
        }
        for (Eigen::Index i = 0; i < mesh.vertices.rows(); ++i) {
            const Eigen::Vector3d p = mesh.vertices.row(i).transpose();
            // The window's edges belong to the region, so vertices may lie on them; 1e-9 absorbs
            // rounding there. The height has a tighter bound because the base lies at z = 0.
            EXPECT_TRUE(p.x() > 0.5 - 1e-9 && p.x() < 1.5 + 1e-9 && p.y() > 0.2 - 1e-9 && p.y() < 0.8 + 1e-9 &&
                        std::abs(p.z()) < 1e-12)
                << p.transpose();
        }
    }
    // The display draws the same region, not the whole base.
    const auto display = binding->get_surface_tessellation(trimmed, 20);
    ASSERT_TRUE(display);
    ASSERT_GT(display->vertices.rows(), 0);
    // Column 0 is x. A mesh of the whole base would reach beyond the window's 0.5 to 1.5 and fail
    // one of these two bounds.
    EXPECT_GE(display->vertices.col(0).minCoeff(), 0.5 - 1e-9);
    EXPECT_LE(display->vertices.col(0).maxCoeff(), 1.5 + 1e-9);
}

TEST_F(TrimmedSurfaces, CircularHoleAreaAndMeshAvoidTheDisc)
{
    const double r = 0.3;
    const Eigen::Vector2d centre(1.2, 0.5);
    const int holed = binding->create_trimmed_surface_with_circular_hole(plane, centre.x(), centre.y(), r);
    ASSERT_GT(holed, 0);
    const auto info = binding->get_trimmed_surface_info(holed);
    ASSERT_TRUE(info.success) << info.error;
    // The whole base has area 2 and the disc 0.2827, which leaves about 1.7173. The tolerance is
    // wider than the 1e-9 used for the straight-edged window.
    EXPECT_NEAR(info.area, 2.0 * 1.0 - pi * r * r, 1e-5);
    EXPECT_EQ(info.num_inner_loops, 1);

    const auto mesh = binding->tessellate_trimmed_surface_visible_region(holed, 30, 30);
    ASSERT_TRUE(mesh.success) << mesh.error;
    // The mesh's own area matches the trimmed region within the polygon's chord error.
    double area = 0.0;
    // Three consecutive indices form a triangle, and half the length of the cross product of two
    // of its edges is its area. The length has no sign, so the winding of a triangle does not
    // matter.
    for (int t = 0; t + 2 < mesh.num_indices; t += 3) {
        const Eigen::Vector3d a = mesh.vertices.row(mesh.indices[t]).transpose();
        const Eigen::Vector3d b = mesh.vertices.row(mesh.indices[t + 1]).transpose();
        const Eigen::Vector3d c = mesh.vertices.row(mesh.indices[t + 2]).transpose();
        area += 0.5 * (b - a).cross(c - a).norm();
        const Eigen::Vector2d middle = ((a + b + c) / 3.0).head<2>();
        // A polygon standing in for the circle has chords that run inside it, so a triangle at the
        // rim may reach slightly into the disc. The centroid therefore only has to stay beyond 0.3
        // * 0.9 = 0.27 from the centre.
        EXPECT_GT((middle - centre).norm(), r * 0.9) << "triangle in the hole at " << middle.transpose();
    }
    // A mesh that ignored the hole would be too large by 0.2827, far outside this tolerance.
    EXPECT_NEAR(area, 2.0 - pi * r * r, 0.01);
    EXPECT_EQ(binding->classify_point_in_trimmed_surface(holed, 1.2, 0.5).classification_name, "outside");
}

// Sums the triangle areas of a mesh whose index rows each name three vertices. Every index must be
// a valid row of vertices. Areas are unsigned, so triangles that overlap add up instead of
// cancelling, and a mesh without triangles gives 0.
double mesh_area(const PointRows& vertices, const IndexRows& triangles)
{
    double area = 0.0;
    for (Eigen::Index t = 0; t < triangles.rows(); ++t) {
        const Eigen::Vector3d a = vertices.row(triangles(t, 0)).transpose();
        const Eigen::Vector3d b = vertices.row(triangles(t, 1)).transpose();
        const Eigen::Vector3d c = vertices.row(triangles(t, 2)).transpose();
        area += 0.5 * (b - a).cross(c - a).norm();
    }
    return area;
}

// A trimmed mesh with more vertices than its grid (the loop's edges add their own) is drawn whole,
// and reading it is no refusal: the console stays silent, since the user has nothing to mend.
TEST_F(TrimmedSurfaces, AMeshLargerThanItsGridIsDrawnWholeWithoutAWordOnTheConsole)
{
    const double r = 0.3;
    // Each trimmed surface with the area of its region.
    struct Trimmed {
        int handle;
        double area;
        const char* name;
    };
    // The surfaces are created here, before any capture starts, so the silence checked below
    // concerns the reading of the mesh alone.
    const Trimmed cases[] = {
        {binding->create_rectangular_trimmed_surface(plane, 0.5, 1.5, 0.2, 0.8), 0.6, "window"},
        {binding->create_trimmed_surface_with_circular_hole(plane, 1.2, 0.5, r), 2.0 - pi * r * r, "hole"},
    };
    for (const auto& c : cases) {
        ASSERT_GT(c.handle, 0) << c.name;
        for (const int resolution : {2, 3, 20, 50}) {
            // The capture ends before the first assertion that can leave the test; otherwise a
            // failure would return with stderr still redirected.
            testing::internal::CaptureStderr();
            const auto mesh = binding->get_surface_tessellation(c.handle, resolution);
            const std::string console = testing::internal::GetCapturedStderr();
            EXPECT_EQ(console, "") << c.name << " at " << resolution;
            ASSERT_TRUE(mesh) << c.name << " at " << resolution;
            // A hole's polygon lies inside its circle, coarser at a coarse grid: a mesh short of
            // triangles would fall below the region's area.
            const double area = mesh_area(mesh->vertices, mesh->triangles);
            // The lower bound catches lost triangles. The polygon removes no more than the true
            // disc does, so a complete mesh can only equal or exceed the region's area.
            EXPECT_GE(area, c.area - 1e-9) << c.name << " at " << resolution;
            // The upper bound allows for the polygon's coarseness. As an example, a regular
            // octagon in this circle covers 0.2546 of its 0.2827, leaving the mesh 0.028 too
            // large: within 0.05 but not within 0.01.
            EXPECT_NEAR(area, c.area, resolution < 20 ? 0.05 : 0.01) << c.name << " at " << resolution;
        }
    }
}

TEST_F(TrimmedSurfaces, RefusalsCarryTheKernelsText)
{
    // Taken before the three refused creations and compared right after them, because the valid
    // surface created further down would change the count.
    const int before = api().get_surfaces_count();
    // The three refusals have different causes: a window running past the base in u, a handle that
    // names no surface, and a negative radius.
    EXPECT_EQ(binding->create_rectangular_trimmed_surface(plane, 0.0, 3.0, 0.0, 1.0), 0);
    EXPECT_EQ(binding->create_rectangular_trimmed_surface(999999, 0.0, 1.0, 0.0, 1.0), 0);
    EXPECT_EQ(binding->create_trimmed_surface_with_circular_hole(plane, 1.0, 0.5, -1.0), 0);
    EXPECT_EQ(api().get_surfaces_count(), before);

    // The plane is a valid surface but not a trimmed one, so these queries must refuse its kind,
    // not an unknown handle.
    const auto classified = binding->classify_point_in_trimmed_surface(plane, 0.5, 0.5);
    EXPECT_FALSE(classified.success);
    EXPECT_NE(classified.error.find("code"), std::string::npos) << classified.error;
    EXPECT_FALSE(binding->get_trimmed_surface_info(plane).success);
    EXPECT_FALSE(binding->tessellate_trimmed_surface_visible_region(plane, 10, 10).success);
    const int trimmed = binding->create_rectangular_trimmed_surface(plane, 0.5, 1.5, 0.2, 0.8);
    // One step in each direction is refused, whereas the mesh test above accepts 2 as its coarsest
    // resolution.
    EXPECT_FALSE(binding->tessellate_trimmed_surface_visible_region(trimmed, 1, 1).success);
    EXPECT_FALSE(binding->get_trimmed_surface_base_surface(plane));
}

// Most shapes here are created through the kernel's own api() and read through the binding, so an
// argument mixed up in the binding's getter cannot be hidden by the same mix-up at creation.
class SurfaceParameters : public RealKernelTest {};

TEST_F(SurfaceParameters, AnalyticSurfacesAndCirclesReadBackTheirCreationValues)
{
    const int sphere = api().create_surface_sphere(1, 2, 3, 4.5);
    const auto s = binding->get_sphere_surface_parameters(sphere);
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->center.isApprox(Eigen::Vector3d(1, 2, 3)));
    EXPECT_DOUBLE_EQ(s->radius, 4.5);

    const int cylinder = api().create_surface_cylinder(0, 1, 0, 2.0, 0, 0, 1, 5.0);
    const auto c = binding->get_cylinder_surface_parameters(cylinder);
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->center.isApprox(Eigen::Vector3d(0, 1, 0)));
    // Normalizing leaves the length of the returned axis open but still pins its direction,
    // including the sign.
    EXPECT_TRUE(c->axis.normalized().isApprox(Eigen::Vector3d::UnitZ()));
    EXPECT_DOUBLE_EQ(c->radius, 2.0);
    EXPECT_DOUBLE_EQ(c->height, 5.0);

    // The spanning vectors (2, 0, 0) and (0, 3, 0) have the cross product (0, 0, 6), so the normal
    // must point along +z.
    const int plane = api().create_surface_plane(1, 1, 1, 2, 0, 0, 0, 3, 0);
    const auto p = binding->get_plane_surface_parameters(plane);
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->origin.isApprox(Eigen::Vector3d(1, 1, 1)));
    EXPECT_TRUE(p->normal.normalized().isApprox(Eigen::Vector3d::UnitZ()));
    const auto centre = binding->get_surface_normal_at_center(plane);
    ASSERT_TRUE(centre);
    // Here either side of the plane is accepted, unlike the normal read with the plane's
    // parameters above.
    EXPECT_NEAR(std::abs(centre->normal.normalized().z()), 1.0, 1e-12);

    const int profile = api().create_curve_line(1, 0, 0, 1, 0, 2);
    const int revolve = api().create_surface_revolve(profile, 0, 0, 0, 0, 0, 1, 0.0, pi / 2);
    const auto r = binding->get_revolve_surface_parameters(revolve);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->profile_curve_handle, profile);
    EXPECT_TRUE(r->axis_direction.normalized().isApprox(Eigen::Vector3d::UnitZ()));
    // The angle goes in as radians and comes back in degrees: pi / 2 becomes 90.
    EXPECT_NEAR(r->angle_degrees, 90.0, 1e-9);

    const int circle = api().create_curve_circle(1, -2, 3, 0.75, 0, 1, 0);
    const auto circle_parameters = binding->get_circle_parameters(circle);
    ASSERT_TRUE(circle_parameters);
    EXPECT_TRUE(circle_parameters->center.isApprox(Eigen::Vector3d(1, -2, 3)));
    EXPECT_DOUBLE_EQ(circle_parameters->radius, 0.75);
    const auto normal = binding->get_circle_normal(circle);
    ASSERT_TRUE(normal);
    EXPECT_TRUE(normal->normalized().isApprox(Eigen::Vector3d::UnitY()));

    // The wrong kind fails; nothing stands in for the missing value.
    EXPECT_FALSE(binding->get_sphere_surface_parameters(cylinder));
    EXPECT_FALSE(binding->get_circle_parameters(profile));
    EXPECT_FALSE(binding->get_plane_surface_parameters(999999));
}

// A straight sweep along z and a tilted one with a negative twist.
TEST_F(SurfaceParameters, SweepsReadBackTheirCurvesAndParameters)
{
    for (const auto& [direction, twist, scale] :
         {std::tuple{Eigen::Vector3d(0, 0, 4), 0.25, 1.5}, std::tuple{Eigen::Vector3d(1, 2, 2), -0.75, 0.5}}) {
        SCOPED_TRACE(twist);
        // The circle takes the path's direction as its normal, so the profile stands square to the
        // path in both rows.
        const int profile =
            api().create_curve_circle(0, 0, 0, 0.5, direction.x(), direction.y(), direction.z());
        const int path = api().create_curve_line(0, 0, 0, direction.x(), direction.y(), direction.z());
        const int sweep = api().create_sweep_surface(profile, path, twist, scale, 0.0, 0, 1);
        ASSERT_GT(sweep, 0);
        const auto w = binding->get_sweep_surface_parameters(sweep);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->profile_curve_handle, profile);
        EXPECT_EQ(w->path_curve_handle, path);
        EXPECT_DOUBLE_EQ(w->twist_angle, twist);
        EXPECT_DOUBLE_EQ(w->scale_factor, scale);
        // A sweep must not be readable as a loft; the loft test below checks the reverse.
        EXPECT_FALSE(binding->get_loft_surface_parameters(sweep));
    }
}

// 25 straight sections stacked along z, each turned 4° further than the one below it.
TEST_F(SurfaceParameters, ATwistingLoftOfTwentyFiveSectionsReadsBackItsParameters)
{
    std::vector<int> sections;
    for (int i = 0; i < 25; ++i) {
        // The turn is converted from degrees to radians. The last section, i = 24, stands at 96°
        // and z = 6.
        const double turn = i * 4.0 * pi / 180, z = 0.25 * i;
        sections.push_back(
            api().create_curve_line(-std::cos(turn), -std::sin(turn), z, std::cos(turn), std::sin(turn), z));
    }
    // The options take numbers but the getter answers with names. Continuity 0, 1 and 2 read back
    // as G0, G1 and G2, while methods 1 and 2 both read back as smooth and only 0 as linear.
    for (const auto& [continuity, method, twist, scale, continuity_name, method_name] :
         std::vector<std::tuple<int, int, double, double, std::string, std::string>>{
             {1, 1, 3.0, 1.25, "G1", "smooth"}, {0, 0, -12.5, 0.8, "G0", "linear"}, {2, 2, 0.0, 1.0, "G2", "smooth"}}) {
        SCOPED_TRACE(continuity_name + " " + method_name);
        LoftOptions options;
        options.continuity_type = continuity;
        options.method_type = method;
        options.twist_angle = twist;
        options.scale_factor = scale;
        const int loft = binding->create_loft_surface(sections, options);
        ASSERT_GT(loft, 0);
        const auto l = binding->get_loft_surface_parameters(loft);
        ASSERT_TRUE(l);
        EXPECT_EQ(l->curve_count, 25);
        // Compares the order as well as the handles, so a list that is cut short or reordered
        // fails.
        EXPECT_EQ(l->profile_curve_handles, sections);
        EXPECT_EQ(l->continuity_type, continuity_name);
        EXPECT_EQ(l->method_type, method_name);
        EXPECT_FALSE(l->is_closed);
        EXPECT_DOUBLE_EQ(l->twist_angle, twist);
        EXPECT_DOUBLE_EQ(l->scale_factor, scale);
        EXPECT_FALSE(binding->get_sweep_surface_parameters(loft));
    }
}

TEST_F(SurfaceParameters, PlaneVectorsTiltedAxesAndCentreNormalsReadBack)
{
    // A plane spanned by (0, 2, 0) and (0, 0, 3): its normal is x, its vectors come back scaled.
    const int plane = api().create_surface_plane(-1, 0.5, 2, 0, 2, 0, 0, 0, 3);
    const auto p = binding->get_plane_surface_parameters(plane);
    ASSERT_TRUE(p);
    // The lengths 2 and 3 are part of the expected values, so unit vectors would fail here.
    EXPECT_TRUE(p->u_vector.isApprox(Eigen::Vector3d(0, 2, 0)));
    EXPECT_TRUE(p->v_vector.isApprox(Eigen::Vector3d(0, 0, 3)));
    EXPECT_NEAR(std::abs(p->normal.normalized().x()), 1.0, 1e-12);

    // No component is zero and all are equal, so an axis snapped to x, y or z would show.
    const Eigen::Vector3d tilted = Eigen::Vector3d(1, 1, 1).normalized();
    const int cylinder = api().create_surface_cylinder(2, -1, 0.5, 0.75, tilted.x(), tilted.y(), tilted.z(), 3.0);
    const auto c = binding->get_cylinder_surface_parameters(cylinder);
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->center.isApprox(Eigen::Vector3d(2, -1, 0.5)));
    EXPECT_TRUE(c->axis.normalized().isApprox(tilted));
    EXPECT_DOUBLE_EQ(c->radius, 0.75);
    EXPECT_DOUBLE_EQ(c->height, 3.0);

    const int profile = api().create_curve_line(3, 1, 0, 3, 1, 1);
    const int revolve = api().create_surface_revolve(profile, 1, 1, 0, 1, 0, 0, 0.0, 2 * pi / 3);
    const auto r = binding->get_revolve_surface_parameters(revolve);
    ASSERT_TRUE(r);
    // The axis starts away from both the world origin and the profile's start (3, 1, 0), so
    // neither can pass for it.
    EXPECT_TRUE(r->axis_origin.isApprox(Eigen::Vector3d(1, 1, 0)));
    EXPECT_TRUE(r->axis_direction.normalized().isApprox(Eigen::Vector3d::UnitX()));
    EXPECT_NEAR(r->angle_degrees, 120.0, 1e-9);

    // On a sphere the centre normal points along the radius through the centre point.
    const Eigen::Vector3d centre(1, -2, 0.5);
    const int sphere = api().create_surface_sphere(centre.x(), centre.y(), centre.z(), 2.0);
    const auto n = binding->get_surface_normal_at_center(sphere);
    ASSERT_TRUE(n);
    // The centre point must lie on the sphere, one radius of 2 from its centre. The next check
    // then accepts a normal pointing inward or outward, as long as it is parallel to that radius.
    EXPECT_NEAR((n->center_point - centre).norm(), 2.0, 1e-9);
    EXPECT_NEAR(std::abs(n->normal.normalized().dot((n->center_point - centre).normalized())), 1.0, 1e-9);
    EXPECT_FALSE(binding->get_surface_normal_at_center(999999));
}

TEST_F(SurfaceParameters, KnotVectorsComeBackWholeAsCreated)
{
    // A clamped cubic over 4 x 56 points: 8 knots across u, 60 along v.
    const int surface = grid_surface(56, [](double x, double y) { return x * y; });
    ASSERT_GT(surface, 0);
    const auto u = binding->get_surface_u_knot_vector(surface);
    const auto v = binding->get_surface_v_knot_vector(surface);
    ASSERT_TRUE(u && v);
    // The knot count is points + degree + 1: 4 + 3 + 1 = 8 and 56 + 3 + 1 = 60.
    ASSERT_EQ(u->knot_count, 8);
    ASSERT_EQ(v->knot_count, 60);
    // Four points at degree 3 make a single span, so there are no interior knots between the
    // clamped ends.
    EXPECT_EQ(u->knots, (std::vector<double>{0, 0, 0, 0, 1, 1, 1, 1}));
    // The loops below index up to 59, so the size has to be settled first.
    ASSERT_EQ(int(v->knots.size()), 60);
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(v->knots[i], 0.0);
        EXPECT_DOUBLE_EQ(v->knots[56 + i], 1.0);
    }
    // Uniform interior: 53 spans between the clamped ends.
    for (int i = 4; i < 56; ++i) {
        // The first interior knot, i = 4, is 1/53 and the last, i = 55, is 52/53, so the spacing
        // continues evenly from the 0 at index 3 to the 1 at index 56.
        EXPECT_NEAR(v->knots[i], (i - 3) / 53.0, 1e-12) << i;
    }
    EXPECT_FALSE(binding->get_surface_u_knot_vector(999999));
}

} // namespace

namespace {

// Without a kernel every method of trimming, parameters, cuts and meshes fails plainly.
TEST(TrimmingWithoutKernel, EveryMethodGivesItsFailureValue)
{
    SafeTolvane binding({"/nonexistent/libtolvane.so"});
    const Eigen::Vector3d z = Eigen::Vector3d::UnitZ();
    EXPECT_EQ(binding.create_rectangular_trimmed_surface(30000, 0, 1, 0, 1), 0);
    EXPECT_EQ(binding.create_wire_trimmed_surface(30000, {20000}, {}, {}), 0);
    EXPECT_EQ(binding.create_trimmed_surface_with_circular_hole(30000, 0.5, 0.5, 0.1), 0);
    EXPECT_FALSE(binding.classify_point_in_trimmed_surface(30000, 0.5, 0.5).success);
    EXPECT_FALSE(binding.is_point_visible_in_trimmed_surface(30000, 0.5, 0.5).success);
    EXPECT_FALSE(binding.get_trimmed_surface_info(30000).success);
    EXPECT_FALSE(binding.get_trimmed_surface_base_surface(30000));
    EXPECT_FALSE(binding.get_trimmed_surface_parameter_domain(30000).success);
    EXPECT_FALSE(binding.tessellate_trimmed_surface_visible_region(30000).success);
    EXPECT_FALSE(binding.validate_trimmed_surface(30000).success);
    EXPECT_FALSE(binding.get_plane_surface_parameters(30000));
    EXPECT_FALSE(binding.get_sphere_surface_parameters(30000));
    EXPECT_FALSE(binding.get_surface_normal_at_center(30000));
    EXPECT_FALSE(binding.get_cylinder_surface_parameters(30000));
    EXPECT_FALSE(binding.get_revolve_surface_parameters(30000));
    EXPECT_FALSE(binding.get_loft_surface_parameters(30000));
    EXPECT_FALSE(binding.get_sweep_surface_parameters(30000));
    EXPECT_FALSE(binding.get_circle_parameters(20000));
    EXPECT_FALSE(binding.get_circle_normal(20000));
    EXPECT_FALSE(binding.get_surface_u_knot_vector(30000));
    EXPECT_FALSE(binding.get_surface_v_knot_vector(30000));
    EXPECT_FALSE(binding.snip_surface_with_plane(30000, {0, 0, 0}, z));
    EXPECT_FALSE(binding.snip_surface_with_wire(30000, 20000));
    EXPECT_FALSE(binding.compute_surface_intersection_curves(30000, 30001));
    EXPECT_FALSE(binding.create_section_curves_multiple(30000, {0, 0, 0}, z, 1e-3, {0.0}).success);
    EXPECT_FALSE(binding.create_constant_radius_blend_surface(30000, 30001, 0.5, 1));
    EXPECT_FALSE(binding.evaluate_surface_derivatives_at_uv(30000, 0.5, 0.5).success);
    EXPECT_FALSE(binding.evaluate_surface_curvature_at_uv(30000, 0.5, 0.5).success);
    EXPECT_FALSE(binding.initialize_plate_module());
    EXPECT_FALSE(binding.read_obj_mesh_data("/nonexistent/quorlin.obj").success);
    // The input is a well-formed unit square with four corners and one face naming them in order,
    // so the data itself gives no reason for the failure.
    EXPECT_FALSE(binding.convert_mesh_to_surfaces({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, {0, 1, 2, 3}).success);
    EXPECT_FALSE(binding.create_surface_from_quad({}));
    EXPECT_FALSE(binding.import_obj_file("/nonexistent/quorlin.obj").success);
    EXPECT_FALSE(binding.create_cos_iso_curve_u(30000, 0.5).success);
}

} // namespace
