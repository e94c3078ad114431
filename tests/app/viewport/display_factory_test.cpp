/*
 * Checks that the actors built from entity records show the kernel's own geometry: curves as tubes
 * around the kernel's samples, surfaces as the kernel's meshes, trimmed faces within a deviation
 * relative to their size. A typical test creates a shape through the kernel API, wraps the
 * returned handle in a record, asks the factory for an actor and reads the result back through the
 * actor's mapper. The fixture's factory is bound to the same kernel the tests create in, which is
 * why their handles resolve there. The material tests work on a bounding box actor and need no
 * kernel.
 */
#include "viewport_test_support.h"

#include "entities/display_curve_samples.h"
#include "entities/display_resolution.h"
#include "entities/vtk_geometry_factory.h"

#include <Eigen/Geometry>

#include <vtkActor.h>
#include <vtkAlgorithm.h>
#include <vtkIdList.h>
#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace {

using Creator = std::function<int()>;

// create is deferred so that the kernel call runs inside the trace scope of its own case. samples
// must match the count the factory uses for that kind, or the comparison of point counts fails.
struct CurveCase {
    const char* type;
    Creator create;
    int samples;
};

// Carries no sample count, because the expected mesh is requested at the factory's default
// resolution.
struct SurfaceCase {
    const char* type;
    Creator create;
};

vtkPolyData* drawn_data(vtkActor* actor)
{
    auto* mapper = vtkPolyDataMapper::SafeDownCast(actor->GetMapper());
    // VTK pipelines run on demand, so the upstream filters must execute before the mapper's input
    // holds the drawn points. The returned pointer is borrowed from the pipeline: keep the actor
    // alive while using it.
    mapper->Update();
    return mapper->GetInput();
}

// The tube's centre line: the points the factory drew through.
vtkPolyData* centre_line(vtkActor* actor)
{
    auto* mapper = vtkPolyDataMapper::SafeDownCast(actor->GetMapper());
    // Steps over exactly one filter, from the mapper to its producer and then to that producer's
    // first input. Another filter placed between tube and mapper would make this return the wrong
    // data.
    return vtkPolyData::SafeDownCast(mapper->GetInputAlgorithm()->GetInputDataObject(0, 0));
}

// Bounds come in VTK order (xmin, xmax, ymin, ymax, zmin, zmax), so axis 1 reads entries 2 and 3.
// The drawn box must enclose the points and may exceed them by at most margin on each side; a
// margin of 0 demands equality up to rounding. points needs at least one row.
void expect_bounds_of(const PointRows& points, const std::array<double, 6>& bounds, double margin)
{
    for (int axis = 0; axis < 3; ++axis) {
        const double low = points.col(axis).minCoeff();
        const double high = points.col(axis).maxCoeff();
        EXPECT_LE(bounds[2 * axis], low + 1e-9);
        EXPECT_GE(bounds[2 * axis], low - margin - 1e-9);
        EXPECT_GE(bounds[2 * axis + 1], high - 1e-9);
        EXPECT_LE(bounds[2 * axis + 1], high + margin + 1e-9);
    }
}

// VTK lights the side a triangle's winding faces: every drawn triangle must face the way the
// kernel's normals at its corners point.
void expect_triangles_face_along_normals(vtkPolyData* drawn, const SurfaceTessellation& mesh)
{
    // The drawn point ids index rows of mesh.normals below, so both must share one vertex order. A
    // failed ASSERT here leaves only this helper, not the calling test.
    ASSERT_EQ(mesh.normals.rows(), mesh.vertices.rows());
    auto ids = vtkSmartPointer<vtkIdList>::New();
    int against = 0;
    for (vtkIdType cell = 0; cell < drawn->GetNumberOfCells(); ++cell) {
        drawn->GetCellPoints(cell, ids);
        ASSERT_EQ(ids->GetNumberOfIds(), 3);
        const Eigen::Vector3d a(drawn->GetPoint(ids->GetId(0)));
        const Eigen::Vector3d b(drawn->GetPoint(ids->GetId(1)));
        const Eigen::Vector3d c(drawn->GetPoint(ids->GetId(2)));
        Eigen::Vector3d normals = Eigen::Vector3d::Zero();
        for (int corner = 0; corner < 3; ++corner) {
            normals += mesh.normals.row(ids->GetId(corner)).transpose();
        }
        // Only the sign matters, so the summed normals need no scaling. Corners (0,0,0), (1,0,0),
        // (0,1,0) give a cross product of (0,0,1); with three normals of (0,0,1) the dot product
        // is 3 and nothing is counted. A triangle of zero area gives 0 and is not counted either.
        against += (b - a).cross(c - a).dot(normals) < 0.0 ? 1 : 0;
    }
    EXPECT_EQ(against, 0);
}

class DisplayFactoryTest : public ::testing::Test {
protected:
    void SetUp() override { REQUIRE_KERNEL(); }

    // Built with the fixture, before SetUp runs, and anew for each test, so no factory state
    // carries over from one test to the next.
    VTKGeometryFactory factory_{&test_kernel()};
};

TEST_F(DisplayFactoryTest, EveryCurveKindIsATubeThroughTheKernelsSamples)
{
    const auto& api = kernel_api();
    const double pi = std::numbers::pi;
    const CurveCase cases[] = {
        {"line", [&] { return make_test_line(); }, 120},
        {"circle", [&] { return api.create_curve_circle(1, 2, 3, 1.5, 0, 1, 1); }, 120},
        // A quarter arc about -Z from a start axis along +Y: not the +X, +Z default.
        {"arc", [&] { return api.create_arc_enhanced(0, 0, 0, 2, 0, 0, -1, 0, 1, 0, 0, pi / 2); }, 120},
        {"ellipse", [&] { return api.create_ellipse_enhanced(0, 0, 1, 3, 1, 1, 0, 1, -1, 0, 1, 1, 0, 1, 0, 2 * pi); },
         120},
        {"bspline_curve",
         [&] {
             const double points[] = {0, 0, 0, 1, 2, 0, 2, -1, 1, 3, 0, 0};
             return api.create_curve_bspline_clamped(points, 4, 3);
         },
         50},
    };
    for (const auto& [type, create, samples] : cases) {
        SCOPED_TRACE(type);
        const int handle = create();
        ASSERT_GT(handle, 0);
        const VellaroSafeEntity entity(type, handle);
        const auto actor = factory_.create_entity_actor(entity);
        ASSERT_NE(actor, nullptr);
        const auto expected = display_curve_samples(test_kernel(), handle, samples);
        ASSERT_TRUE(expected);
        vtkPolyData* line = centre_line(actor);
        // Must stop the test on a mismatch, since the loop below uses the drawn index to read rows
        // of expected.
        ASSERT_EQ(line->GetNumberOfPoints(), expected->rows());
        for (vtkIdType i = 0; i < line->GetNumberOfPoints(); ++i) {
            const Eigen::Vector3d drawn(line->GetPoint(i));
            EXPECT_LT((drawn - expected->row(i).transpose()).norm(), 1e-12);
        }
        // The tube has twelve points around each sample, so 50 rows make 600 points.
        EXPECT_EQ(drawn_data(actor)->GetNumberOfPoints(), expected->rows() * 12);
        // The tube swells beyond its centre line, so the margin has to cover its radius.
        expect_bounds_of(*expected, VTKGeometryFactory::get_actor_bounds(actor), 0.02);
    }
}

// Compares with coordinates worked out by hand. The test above compares with the kernel's samples,
// so it would still pass if those samples lay in a wrong frame themselves.
TEST_F(DisplayFactoryTest, ArcAndTiltedEllipseAreDrawnInTheirOwnFrames)
{
    const auto& api = kernel_api();
    const double pi = std::numbers::pi;
    // Quarter arc of radius 2 about -Z starting on +Y: it runs from (0, 2) to (2, 0), in x >= 0.
    const int arc = api.create_arc_enhanced(0, 0, 0, 2, 0, 0, -1, 0, 1, 0, 0, pi / 2);
    const auto arc_actor = factory_.create_entity_actor(VellaroSafeEntity("arc", arc));
    ASSERT_NE(arc_actor, nullptr);
    vtkPolyData* arc_line = centre_line(arc_actor);
    const Eigen::Vector3d first(arc_line->GetPoint(0));
    const Eigen::Vector3d last(arc_line->GetPoint(arc_line->GetNumberOfPoints() - 1));
    EXPECT_LT((first - Eigen::Vector3d(0, 2, 0)).norm(), 1e-9);
    EXPECT_LT((last - Eigen::Vector3d(2, 0, 0)).norm(), 1e-9);
    for (vtkIdType i = 0; i < arc_line->GetNumberOfPoints(); ++i) {
        const Eigen::Vector3d p(arc_line->GetPoint(i));
        EXPECT_NEAR(p.norm(), 2.0, 1e-9);
        // The end points alone would also fit the three-quarter arc that runs the long way round
        // through (-2, 0); this rules it out.
        EXPECT_GE(p.x(), -1e-9);
    }

    // Ellipse with semi-axes 3 and 1 in the plane of the normal (-1, 0, 1), start axis (1, 0, 1).
    const int ellipse = api.create_ellipse_enhanced(0, 0, 1, 3, 1, 1, 0, 1, -1, 0, 1, 1, 0, 1, 0, 2 * pi);
    const auto ellipse_actor = factory_.create_entity_actor(VellaroSafeEntity("ellipse", ellipse));
    ASSERT_NE(ellipse_actor, nullptr);
    vtkPolyData* ellipse_line = centre_line(ellipse_actor);
    const Eigen::Vector3d centre(0, 0, 1);
    const Eigen::Vector3d major = Eigen::Vector3d(1, 0, 1).normalized();
    const Eigen::Vector3d normal = Eigen::Vector3d(-1, 0, 1).normalized();
    // Works out to (0, 1, 0). Its sign is irrelevant because the offset along it is squared.
    const Eigen::Vector3d minor = normal.cross(major);
    for (vtkIdType i = 0; i < ellipse_line->GetNumberOfPoints(); ++i) {
        const Eigen::Vector3d offset = Eigen::Vector3d(ellipse_line->GetPoint(i)) - centre;
        EXPECT_NEAR(offset.dot(normal), 0.0, 1e-9);
        // The ellipse equation with semi-axes 3 and 1, which is why the second term has no
        // divisor. An end of the long axis has offsets 3 and 0, giving 1 + 0.
        EXPECT_NEAR(std::pow(offset.dot(major) / 3.0, 2) + std::pow(offset.dot(minor), 2), 1.0, 1e-9);
    }
}

TEST_F(DisplayFactoryTest, EverySurfaceKindIsTheKernelsMesh)
{
    const auto& api = kernel_api();
    const SurfaceCase cases[] = {
        {"bspline_surface", [] { return make_flat_patch(); }},
        {"plane", [&] { return api.create_surface_plane(0, 0, 1, 2, 0, 0, 0, 3, 0); }},
        {"cylinder", [&] { return api.create_surface_cylinder(1, 0, 0, 0.5, 0, 0, 1, 2); }},
        {"torus", [&] { return api.create_surface_torus(0, 0, 0, 0, 0, 1, 2, 0.5); }},
    };
    for (const auto& [type, create] : cases) {
        SCOPED_TRACE(type);
        const int handle = create();
        ASSERT_GT(handle, 0);
        const auto actor = factory_.create_entity_actor(VellaroSafeEntity(type, handle));
        ASSERT_NE(actor, nullptr);
        // The counts agree only if the factory meshes these kinds at this same resolution.
        const auto mesh = test_kernel().get_surface_tessellation(handle, factory_.default_resolution);
        ASSERT_TRUE(mesh);
        vtkPolyData* drawn = drawn_data(actor);
        EXPECT_EQ(drawn->GetNumberOfPoints(), mesh->vertices.rows());
        EXPECT_EQ(drawn->GetNumberOfPolys(), mesh->triangles.rows());
        // A mesh has no thickness to allow for, unlike a tube, hence the margin of 0.
        expect_bounds_of(mesh->vertices, VTKGeometryFactory::get_actor_bounds(actor), 0.0);
        expect_triangles_face_along_normals(drawn, *mesh);
    }
}

TEST_F(DisplayFactoryTest, ActorsWearTheRecordsRenderProperties)
{
    VellaroSafeEntity entity("bspline_surface", make_flat_patch());
    // Each channel differs, so swapped red and blue would show, and none equals VTK's default of
    // 1.
    entity.render_properties.color = {0.1, 0.2, 0.3};
    entity.render_properties.opacity = 0.5;
    const auto actor = factory_.create_entity_actor(entity);
    ASSERT_NE(actor, nullptr);
    double colour[3];
    actor->GetProperty()->GetColor(colour);
    EXPECT_DOUBLE_EQ(colour[0], 0.1);
    EXPECT_DOUBLE_EQ(colour[2], 0.3);
    EXPECT_DOUBLE_EQ(actor->GetProperty()->GetOpacity(), 0.5);
}

TEST(DisplayMaterialTest, RenderPropertiesOnlyEverSwitchEdgesOn)
{
    const auto actor = VTKGeometryFactory::create_bounding_box_actor({0, 1, 0, 1, 0, 1});
    EntityRenderProperties props;
    props.show_edges = true;
    props.show_wireframe = true;
    VTKGeometryFactory::apply_material_properties(actor, props);
    EXPECT_TRUE(actor->GetProperty()->GetEdgeVisibility());
    EXPECT_EQ(actor->GetProperty()->GetRepresentation(), VTK_WIREFRAME);
    EXPECT_EQ(actor->GetProperty()->GetInterpolation(), VTK_PHONG);

    // Second pass on the same actor. Clearing show_edges leaves the visible edges as they were,
    // while clearing show_wireframe does return the actor to a surface.
    props.show_edges = false;
    props.show_wireframe = false;
    props.lighting_enabled = false;
    // Set by hand to show that, with lighting disabled, the call leaves the interpolation alone
    // instead of choosing Phong again.
    actor->GetProperty()->SetInterpolationToFlat();
    VTKGeometryFactory::apply_material_properties(actor, props);
    EXPECT_TRUE(actor->GetProperty()->GetEdgeVisibility());
    EXPECT_EQ(actor->GetProperty()->GetRepresentation(), VTK_SURFACE);
    EXPECT_FALSE(actor->GetProperty()->GetLighting());
    EXPECT_EQ(actor->GetProperty()->GetInterpolation(), VTK_FLAT);
}

TEST(DisplayMaterialTest, PresetsKeepTheOpacityUnlessTheyHaveOne)
{
    VTKGeometryFactory factory;
    const auto actor = VTKGeometryFactory::create_bounding_box_actor({0, 1, 0, 2, 0, 3});
    EXPECT_EQ(VTKGeometryFactory::get_actor_bounds(actor), (std::array<double, 6>{0, 1, 0, 2, 0, 3}));
    EXPECT_EQ(actor->GetProperty()->GetLineStipplePattern(), 0xAAAA);

    factory.apply_material_preset(actor, "glass");
    EXPECT_DOUBLE_EQ(actor->GetProperty()->GetOpacity(), 0.3);
    // The presets run on one actor in sequence, so the order matters: metal brings no opacity and
    // the 0.3 from glass remains, then velvet leaves metal's 0.8 in place.
    factory.apply_material_preset(actor, "metal");
    EXPECT_DOUBLE_EQ(actor->GetProperty()->GetOpacity(), 0.3);
    EXPECT_DOUBLE_EQ(actor->GetProperty()->GetMetallic(), 0.8);
    EXPECT_DOUBLE_EQ(actor->GetProperty()->GetRoughness(), 0.2);
    factory.apply_material_preset(actor, "velvet");
    EXPECT_DOUBLE_EQ(actor->GetProperty()->GetMetallic(), 0.8);
}

TEST_F(DisplayFactoryTest, APointIsASphereAtItsCoordinates)
{
    VellaroSafeEntity entity("point", 1);
    entity.coordinates = Eigen::Vector3d(1, 2, 3);
    const auto actor = factory_.create_entity_actor(entity);
    ASSERT_NE(actor, nullptr);
    const auto bounds = VTKGeometryFactory::get_actor_bounds(actor);
    // The midpoint of the bounds is the sphere's centre whatever its radius, so the test does not
    // depend on the size of the marker.
    EXPECT_NEAR((bounds[0] + bounds[1]) / 2, 1.0, 1e-9);
    EXPECT_NEAR((bounds[2] + bounds[3]) / 2, 2.0, 1e-9);
    EXPECT_NEAR((bounds[4] + bounds[5]) / 2, 3.0, 1e-9);
}

TEST_F(DisplayFactoryTest, WhatCannotBeDrawnGetsNoActor)
{
    const VellaroSafeEntity cases[] = {
        VellaroSafeEntity("bspline_curve", 29999),   // no such curve in the kernel
        VellaroSafeEntity("bspline_surface", 49999), // no such surface
        VellaroSafeEntity("mystery", 7),             // a kind without a display
    };
    for (const auto& entity : cases) {
        SCOPED_TRACE(entity.type);
        EXPECT_EQ(factory_.create_entity_actor(entity), nullptr);
    }
    // Here the entity itself is drawable, and the missing kernel is what prevents an actor.
    EXPECT_EQ(VTKGeometryFactory(nullptr).create_entity_actor(VellaroSafeEntity("line", make_test_line())), nullptr);
}

// The point of triangle abc nearest p: inside it, on one of its sides or at a corner, by the
// regions of the triangle's plane.
Eigen::Vector3d nearest_on_triangle(const Eigen::Vector3d& p, const Eigen::Vector3d& a, const Eigen::Vector3d& b,
                                    const Eigen::Vector3d& c)
{
    // The regions are tested in a fixed order, corners a and b, side ab, corner c, side ac, side
    // bc, then the inside; later tests rely on the earlier ones having been ruled out. The d
    // values are p's offsets from each corner projected on ab and ac, unnormalised.
    const Eigen::Vector3d ab = b - a, ac = c - a, ap = p - a;
    const double d1 = ab.dot(ap), d2 = ac.dot(ap);
    if (d1 <= 0 && d2 <= 0) {
        return a;
    }
    const Eigen::Vector3d bp = p - b;
    const double d3 = ab.dot(bp), d4 = ac.dot(bp);
    if (d3 >= 0 && d4 <= d3) {
        return b;
    }
    // vc is the unscaled weight of c, so a value of 0 or less puts p on or beyond side ab. With a
    // (0,0,0), b (4,0,0), c (0,4,0) and p (1,-1,0), d1 is 4, d3 is -12 and vc is -64; the result
    // is a + ab * 4/16 = (1,0,0).
    const double vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) {
        return a + ab * (d1 / (d1 - d3));
    }
    const Eigen::Vector3d cp = p - c;
    const double d5 = ab.dot(cp), d6 = ac.dot(cp);
    if (d6 >= 0 && d5 <= d6) {
        return c;
    }
    const double vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) {
        return a + ac * (d2 / (d2 - d6));
    }
    const double va = d3 * d6 - d5 * d4;
    // d4 - d3 is how far p lies past b towards c, and d5 - d6 how far it falls short of c, both
    // scaled by the side's length. Their ratio places the foot on bc.
    if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0) {
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    }
    // Scales the three weights to sum to 1. In the same triangle, p (1,1,5) gives va 128, vb 64
    // and vc 64, so the result is (1,1,0), directly below p.
    const double denominator = 1.0 / (va + vb + vc);
    return a + ab * (vb * denominator) + ac * (vc * denominator);
}

// Windows of spheres from a hundredth to some hundreds of units across, placed at random away from
// the poles and small enough for the finest grid to draw them to the display share of their size:
// every triangle drawn lies within that share of the sphere, bounded over the whole triangle (it
// strays farthest at its point nearest the centre), and a flat window is drawn with a small part
// of the triangles of the finest grid.
TEST_F(DisplayFactoryTest, TrimmedFacesAreDrawnAsFinelyAsTheirCurvatureNeedsForTheirSize)
{
    const auto& api = kernel_api();
    // The fixed seed repeats the same windows on each run with a given standard library. An added
    // or reordered draw changes the windows after it.
    std::mt19937 random(29);
    const auto share = [&](double low, double high) { return std::uniform_real_distribution<double>(low, high)(random); };
    const auto window = [&](int base) {
        const auto ranges = test_kernel().get_surface_parameter_ranges(base);
        EXPECT_TRUE(ranges);
        const double du = ranges->u_max - ranges->u_min, dv = ranges->v_max - ranges->v_min;
        // u0 falls in the first half and the width is at most 0.3, so u1 stays within 0.8 of the
        // range. v0 ends at 0.45 and v1 starts at 0.55, which keeps them ordered and leaves out
        // the outer quarters, where a sphere's poles lie.
        const double u0 = ranges->u_min + du * share(0.0, 0.5);
        const double v1 = ranges->v_min + dv * share(0.55, 0.75);
        const double v0 = ranges->v_min + dv * share(0.25, 0.45);
        const double u1 = u0 + du * share(0.05, 0.3);
        return test_kernel().create_rectangular_trimmed_surface(base, u0, u1, v0, v1);
    };
    const auto drawn_mesh = [&](int trimmed) {
        const auto actor = factory_.create_entity_actor(VellaroSafeEntity("trimmed_surface", trimmed));
        // ASSERT needs a void function, so a missing actor is recorded here and passed on as null
        // for the caller to assert on.
        EXPECT_NE(actor, nullptr);
        // The actor holds the mesh.
        vtkSmartPointer<vtkPolyData> mesh = actor == nullptr ? nullptr : drawn_data(actor);
        return mesh;
    };
    for (const double radius : {0.01, 1.0, 300.0}) {
        for (int seed = 0; seed < 3; ++seed) {
            SCOPED_TRACE("radius " + std::to_string(radius) + ", window " + std::to_string(seed));
            // Drawn in separate statements because C++ leaves the evaluation order of function
            // arguments open, and the centre would then depend on the compiler.
            const double z = share(-2, 2);
            const double y = share(-2, 2);
            const double x = share(-2, 2);
            const Eigen::Vector3d centre = radius * Eigen::Vector3d(x, y, z);
            const int trimmed = window(api.create_surface_sphere(centre.x(), centre.y(), centre.z(), radius));
            ASSERT_GT(trimmed, 0);
            const vtkSmartPointer<vtkPolyData> drawn = drawn_mesh(trimmed);
            ASSERT_NE(drawn, nullptr);
            ASSERT_GT(drawn->GetNumberOfPolys(), 0);
            double bounds[6];
            drawn->GetBounds(bounds);
            const double size = std::hypot(bounds[1] - bounds[0], bounds[3] - bounds[2], bounds[5] - bounds[4]);
            const double allowed = display_resolution::kDisplayShare * size;
            double farthest = 0.0;
            vtkNew<vtkIdList> corners;
            for (vtkIdType t = 0; t < drawn->GetNumberOfCells(); ++t) {
                drawn->GetCellPoints(t, corners);
                ASSERT_EQ(corners->GetNumberOfIds(), 3);
                std::array<Eigen::Vector3d, 3> p;
                for (int k = 0; k < 3; ++k) {
                    drawn->GetPoint(corners->GetId(k), p[static_cast<std::size_t>(k)].data());
                    // The tolerance scales with the radius: 3e-7 at 300, 1e-11 at 0.01.
                    EXPECT_NEAR((p[static_cast<std::size_t>(k)] - centre).norm(), radius, 1e-9 * radius);
                }
                // The nearest point is confined to the triangle. The foot of the perpendicular on
                // its plane can fall outside a long thin triangle and would overstate the gap.
                farthest = std::max(farthest, radius - (nearest_on_triangle(centre, p[0], p[1], p[2]) - centre).norm());
            }
            EXPECT_LE(farthest, allowed);
        }
    }
    const int plane = api.create_surface_plane(3, -1, 2, 1, 0.5, 0, -0.5, 1, 0);
    const vtkSmartPointer<vtkPolyData> flat = drawn_mesh(window(plane));
    ASSERT_NE(flat, nullptr);
    // A grid of n points a side has n - 1 cells a side and two triangles per cell. With n = 101
    // that makes 20000 triangles, and the flat window may use 2000.
    const int finest_cells = factory_.default_resolution - 1;
    EXPECT_LE(flat->GetNumberOfPolys(), 2 * finest_cells * finest_cells / 10);
}

} // namespace
