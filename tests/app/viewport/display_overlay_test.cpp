/*
 * Checks the extra actors that VTKGeometryFactory draws over an entity: control polygon, control
 * net, control-point spheres and the orange kernel-sampled overlay. The first tests feed
 * hand-written JSON records to static factory calls, so they run without the kernel. The fixture
 * tests at the end make real geometry through test_kernel() and are skipped when it is not ready.
 * Helpers pull the poly data out of an actor's mapper and compare points, line cells, tags and
 * colours with values worked out in the test.
 */
#include "viewport_test_support.h"

#include "entities/actor_tags.h"
#include "entities/control_point_glyphs.h"
#include "entities/display_curve_samples.h"
#include "entities/vtk_geometry_factory.h"

#include <vtkActor.h>
#include <vtkCellArray.h>
#include <vtkIdList.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>

#include <set>
#include <stdexcept>
#include <utility>

namespace {

using Segment = std::pair<vtkIdType, vtkIdType>;

// Brings the mapper's pipeline up to date before reading its input, since a filter's output is
// empty until it has run. The returned pointer is borrowed from the mapper, so the actor must
// outlive its use.
vtkPolyData* drawn_data(vtkActor* actor)
{
    auto* mapper = vtkPolyDataMapper::SafeDownCast(actor->GetMapper());
    mapper->Update();
    return mapper->GetInput();
}

// VTK mixes the colour from its ambient and diffuse parts: equal up to rounding.
void expect_colour(vtkActor* actor, const Eigen::Vector3d& colour)
{
    EXPECT_LT((Eigen::Vector3d(actor->GetProperty()->GetColor()) - colour).norm(), 1e-12);
}

// The line cells of a polygon or net: every one a single segment.
std::set<Segment> segments_of(vtkPolyData* data)
{
    // A set makes the comparison independent of cell order, but a pair keeps its direction: {0, 1}
    // and {1, 0} are different segments here.
    std::set<Segment> segments;
    auto ids = vtkSmartPointer<vtkIdList>::New();
    vtkCellArray* lines = data->GetLines();
    lines->InitTraversal();
    while (lines->GetNextCell(ids) != 0) {
        EXPECT_EQ(ids->GetNumberOfIds(), 2);
        segments.emplace(ids->GetId(0), ids->GetId(1));
    }
    // The set swallows repeated segments, so comparing its size with the cell count is what
    // reveals a segment drawn twice.
    EXPECT_EQ(static_cast<std::size_t>(lines->GetNumberOfCells()), segments.size());
    return segments;
}

// Builds the nested array form that a record's control_points has: one [x, y, z] list per row.
Json point_list(const PointRows& points)
{
    Json list = Json::array();
    for (Eigen::Index k = 0; k < points.rows(); ++k) {
        list.push_back({points(k, 0), points(k, 1), points(k, 2)});
    }
    return list;
}

// Compares without tolerance, so coordinates have to be kept in double precision: 0.1 sent through
// a float would come back different. The ASSERT on the count leaves this helper alone; the calling
// test goes on.
void expect_drawn_points(vtkPolyData* data, const PointRows& points)
{
    ASSERT_EQ(data->GetNumberOfPoints(), points.rows());
    for (vtkIdType k = 0; k < data->GetNumberOfPoints(); ++k) {
        EXPECT_EQ(Eigen::Vector3d(data->GetPoint(k)), points.row(k).transpose());
    }
}

// The last actor shows every point, point k on control point k, and carries the handle.
void expect_spheres(const VTKGeometryFactory::ActorList& actors, std::size_t first, const PointRows& points, int handle,
                    const Eigen::Vector3d& colour)
{
    // The index first is also the number of structure actors expected before the spheres, so a
    // size of first + 1 proves both that the spheres exist and that nothing follows them.
    ASSERT_EQ(actors.size(), first + 1);
    vtkActor* spheres = actors[first];
    ASSERT_EQ(control_point_glyphs::count(spheres), points.rows());
    for (Eigen::Index k = 0; k < points.rows(); ++k) {
        EXPECT_EQ(control_point_glyphs::position(spheres, k), Eigen::Vector3d(points.row(k).transpose()));
    }
    EXPECT_EQ(actor_tags::control_points_owner(spheres), handle);
    expect_colour(spheres, colour);
}

// Makes an entity straight from JSON. The handle need not exist in the kernel, because the overlay
// code tested with it works from geometry_data.
VellaroSafeEntity record(const char* type, int handle, const Json& geometry_data)
{
    VellaroSafeEntity entity(type, handle);
    entity.geometry_data = geometry_data;
    return entity;
}

TEST(DisplayOverlayTest, CurveOverlayIsTheOpenPolygonThenOneTaggedActorOfAllPoints)
{
    PointRows points(4, 3);
    points << 0, 0, 0, 1, 2, 0, 2, -1, 1, 3, 0, 0;
    // A weight after x, y and z is not a coordinate.
    Json list = point_list(points);
    list[1].push_back(0.5);
    const auto actors = VTKGeometryFactory::create_control_point_actors(
        record("nurbs_curve", 20001, {{"control_points", list}}));

    ASSERT_EQ(actors.size(), 2U);
    vtkActor* polygon = actors[0];
    EXPECT_TRUE(actor_tags::flag(polygon, actor_tags::IS_CONTROL_POLYGON));
    EXPECT_FALSE(actor_tags::flag(polygon, actor_tags::IS_CONTROL_POINT));
    EXPECT_EQ(actor_tags::number(polygon, actor_tags::ENTITY_HANDLE), 20001);
    expect_drawn_points(drawn_data(polygon), points);
    // An open polygon over four points has three segments; a closing {3, 0} would fail here.
    EXPECT_EQ(segments_of(drawn_data(polygon)), (std::set<Segment>{{0, 1}, {1, 2}, {2, 3}}));
    EXPECT_EQ(polygon->GetProperty()->GetLineStipplePattern(), 0xF0F0);
    expect_spheres(actors, 1, points, 20001, {1.0, 0.8, 0.0});
}

TEST(DisplayOverlayTest, SurfaceNetJoinsGridNeighboursInTheRecordsOrder)
{
    const int u_count = 3;
    const int v_count = 4;
    PointRows points(u_count * v_count, 3);
    for (int i = 0; i < u_count; ++i) {
        for (int j = 0; j < v_count; ++j) {
            // The v index runs fastest: grid point (1, 2) lands in row 1 * 4 + 2 = 6 and holds (1,
            // 4, 0.2). Unequal counts matter, because a net built with u and v swapped would then
            // join other rows.
            points.row(i * v_count + j) << 1.0 * i, 2.0 * j, 0.1 * i * j;
        }
    }
    // A 3 x 4 grid gives 3 * 3 segments along v and 2 * 4 along u, 17 in all, each written from
    // the lower index to the higher as the net must store them.
    std::set<Segment> expected;
    for (int i = 0; i < u_count; ++i) {
        for (int j = 0; j < v_count; ++j) {
            if (j + 1 < v_count) {
                expected.emplace(i * v_count + j, i * v_count + j + 1);
            }
            if (i + 1 < u_count) {
                expected.emplace(i * v_count + j, (i + 1) * v_count + j);
            }
        }
    }
    // The counts may come under either pair of keys.
    const Json grids[] = {{{"u_count", u_count}, {"v_count", v_count}},
                          {{"u_count", 0}, {"u_control_count", u_count}, {"v_control_count", v_count}}};
    // In the second grid u_count is 0 and v_count is absent, so a zero has to count as missing for
    // the other pair of keys to be used.
    for (const Json& grid : grids) {
        SCOPED_TRACE(grid.dump());
        Json geometry = grid;
        geometry["control_points"] = point_list(points);
        const auto actors = VTKGeometryFactory::create_control_point_actors(record("bspline_surface", 40001, geometry));
        ASSERT_FALSE(actors.empty());
        vtkActor* net = actors[0];
        EXPECT_TRUE(actor_tags::flag(net, actor_tags::IS_CONTROL_NET));
        EXPECT_EQ(actor_tags::number(net, actor_tags::ENTITY_HANDLE), 40001);
        expect_drawn_points(drawn_data(net), points);
        EXPECT_EQ(segments_of(drawn_data(net)), expected);
        expect_spheres(actors, 1, points, 40001, {1.0, 0.7, 0.0});
    }
}

TEST(DisplayOverlayTest, OverlaysWithoutTheirStructure)
{
    PointRows six(6, 3);
    six << 0, 0, 0, 1, 0, 0, 2, 0, 0, 0, 1, 0, 1, 1, 0, 2, 1, 0;
    const Json points = point_list(six);
    // Where spheres is 0 the factory returns no actor, so the loop below has nothing to compare
    // and the empty colour is not read.
    struct Case {
        const char* name;
        VellaroSafeEntity entity;
        std::size_t spheres;  // and nothing else
        Eigen::Vector3d colour;
    };
    VellaroSafeEntity hidden = record("bspline_curve", 20002, {{"control_points", points}});
    hidden.render_properties.show_control_points = false;
    const Case cases[] = {
        {"switched off", hidden, 0, {}},
        // No points are made up for a record that holds none.
        {"line without points", record("line", 20003, Json::object()), 0, {}},
        {"gordon surface without points", record("gordon_surface", 40002, Json::object()), 0, {}},
        {"grid that does not match",
         record("bspline_surface", 40003, {{"control_points", points}, {"u_count", 2}, {"v_count", 2}}), 6,
         {1.0, 0.7, 0.0}},
        {"surface without its grid", record("bspline_surface", 40004, {{"control_points", points}}), 6, {1.0, 0.7, 0.0}},
        {"neither curve nor surface", record("sphere", 40005, {{"control_points", points}}), 6, {0.8, 0.8, 0.8}},
        {"one-point curve", record("bspline_curve", 20004, {{"control_points", Json::array({{1, 2, 3}})}}), 1,
         {1.0, 0.8, 0.0}},
    };
    for (const auto& [name, entity, spheres, colour] : cases) {
        SCOPED_TRACE(name);
        const auto actors = VTKGeometryFactory::create_control_point_actors(entity);
        // All the points share one actor, so six spheres still mean a list of size one. No polygon
        // or net may come with them, even for the 2 x 2 grid, whose four places do not fit six
        // points.
        ASSERT_EQ(actors.size(), spheres > 0 ? 1U : 0U);
        for (const auto& actor : actors) {
            EXPECT_TRUE(actor_tags::flag(actor, actor_tags::IS_CONTROL_POINT));
            EXPECT_EQ(control_point_glyphs::count(actor), static_cast<vtkIdType>(spheres));
            expect_colour(actor, colour);
        }
    }
    // A point with two coordinates is an error and not something to pad or skip, unlike a missing
    // list, which just yields no actors.
    EXPECT_THROW(VTKGeometryFactory::create_control_point_actors(
                     record("bspline_curve", 20005, {{"control_points", Json::array({{1, 2}})}})),
                 std::invalid_argument);
}

TEST(DisplayOverlayTest, StructureBuildersRefuseWhatTheyCannotJoin)
{
    // Random coordinates will do, since the refusals below depend on the counts alone: eight
    // points cannot fill a 3 x 3 net, and one point has nothing to join.
    PointRows eight = PointRows::Random(8, 3);
    EXPECT_EQ(VTKGeometryFactory::create_control_polygon_actor(eight.topRows(1)), nullptr);
    EXPECT_EQ(VTKGeometryFactory::create_surface_control_net_actor(eight, 3, 3), nullptr);
    // Zero points do match a 0 x 0 grid, so this needs a check for emptiness besides the one
    // comparing the product of the counts.
    EXPECT_EQ(VTKGeometryFactory::create_surface_control_net_actor(PointRows(0, 3), 0, 0), nullptr);
    EXPECT_EQ(VTKGeometryFactory::create_control_points_actor(PointRows(0, 3)), nullptr);

    // One net of a single row has segments along v only.
    const auto row = VTKGeometryFactory::create_surface_control_net_actor(eight.topRows(4), 1, 4);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(segments_of(drawn_data(row)), (std::set<Segment>{{0, 1}, {1, 2}, {2, 3}}));

    // Untagged spheres of the given size in pixels on each point.
    PointRows three(3, 3);
    three << 0, 0, 0, 4, 0, 0, 0, 4, 1;
    const auto glyphs = VTKGeometryFactory::create_control_points_actor(three, 9.0);
    ASSERT_NE(glyphs, nullptr);
    EXPECT_FALSE(actor_tags::flag(glyphs, actor_tags::IS_CONTROL_POINT));
    EXPECT_EQ(control_point_glyphs::size_of(glyphs), 9.0);
    EXPECT_TRUE(glyphs->GetProperty()->GetRenderPointsAsSpheres());
    // The bounds are those of the bare points. The sphere size is in pixels and adds nothing to
    // them in world units.
    EXPECT_EQ(VTKGeometryFactory::get_actor_bounds(glyphs), (std::array<double, 6>{0, 4, 0, 4, 0, 1}));
}

TEST(DisplayOverlayTest, OnePointOfTheActorMovesAndTakesItsOwnColour)
{
    PointRows points(3, 3);
    points << 1, 2, 3, 0, 0, 0, -1, 4, 2;
    const auto spheres = VTKGeometryFactory::create_control_points_actor(points);
    const Eigen::Vector3d target(-1, 0, 4);
    // Before the move the highest z is 3, on point 0's row; the target's z of 4 lets the bounds
    // check below tell fresh bounds from cached ones.
    ASSERT_TRUE(control_point_glyphs::move(spheres, 1, target));
    EXPECT_EQ(control_point_glyphs::position(spheres, 1), target);
    EXPECT_EQ(control_point_glyphs::position(spheres, 0), Eigen::Vector3d(1, 2, 3));
    // What is drawn follows: the actor's bounds reach the moved point.
    EXPECT_EQ(spheres->GetBounds()[5], 4.0);
    // Points out of range change nothing and are not there.
    EXPECT_FALSE(control_point_glyphs::move(spheres, 3, target));
    EXPECT_FALSE(control_point_glyphs::position(spheres, -1).has_value());
    // Other actors have no points of this kind.
    EXPECT_EQ(control_point_glyphs::count(VTKGeometryFactory::create_control_polygon_actor(points)), 0);

    // Reads the colour from the point scalars, which hold 0 to 255 per channel, so the default
    // orange-yellow (1.0, 0.8, 0.0) reads as (255, 204, 0).
    const auto colour_of = [&](vtkIdType k) {
        double rgb[3];
        control_point_glyphs::points_of(spheres)->GetPointData()->GetScalars()->GetTuple(k, rgb);
        return Eigen::Vector3d(rgb[0], rgb[1], rgb[2]);
    };
    control_point_glyphs::paint(spheres, 2, {1.0, 0.0, 0.0});
    EXPECT_EQ(colour_of(2), Eigen::Vector3d(255, 0, 0));
    EXPECT_EQ(colour_of(0), Eigen::Vector3d(255, 204, 0));
}

// The skip inside SetUp also keeps the test body from running, so the bodies may use the kernel
// without asking again.
class NurbsRepresentationTest : public ::testing::Test {
protected:
    void SetUp() override { REQUIRE_KERNEL(); }

    // Built together with the fixture, so the first use of test_kernel() loads the kernel before
    // SetUp asks whether it is ready. The factory is given a pointer to that one shared kernel.
    VTKGeometryFactory factory_{&test_kernel()};
};

TEST_F(NurbsRepresentationTest, CurvesAreOrangeOverlaysOfTheKernelsSamples)
{
    const auto& api = kernel_api();
    const double spline[] = {0, 0, 0, 1, 2, 0, 2, -1, 1, 3, 0, 0};
    struct Case {
        const char* type;
        int handle;
        bool primitive;  // thin dashed line, else the main tube
    };
    const Case cases[] = {
        {"line", make_test_line(), true},
        // An arc about -Z: the overlay follows the kernel's arc, not a default circle.
        {"arc", api.create_arc_enhanced(0, 0, 0, 2, 0, 0, -1, 0, 1, 0, 0, 1.5), true},
        {"bspline_curve", api.create_curve_bspline_clamped(spline, 4, 3), false},
    };
    // The line and the arc must be sampled at analytic_curve_resolution and the spline at
    // default_resolution, and the samples fetched here with the same setting must then match.
    for (const auto& [type, handle, primitive] : cases) {
        SCOPED_TRACE(type);
        const VellaroSafeEntity entity(type, handle);
        const auto overlay = factory_.create_nurbs_representation_actor(entity, 10.0);
        ASSERT_NE(overlay, nullptr);
        expect_colour(overlay, Eigen::Vector3d(1.0, 0.5, 0.0));
        EXPECT_DOUBLE_EQ(overlay->GetProperty()->GetOpacity(), 0.8);
        EXPECT_EQ(overlay->GetProperty()->GetLineStipplePattern(), primitive ? 0xF0F0 : 0xFFFF);
        const auto expected = display_curve_samples(test_kernel(), handle,
                                                    primitive ? factory_.analytic_curve_resolution
                                                              : factory_.default_resolution);
        ASSERT_TRUE(expected);
        if (primitive) {
            expect_drawn_points(drawn_data(overlay), *expected);
        } else {
            // The spline's overlay is a tube, so its vertices lie around the samples and not on
            // them. Equal bounds with the main actor show that both tubes have the same course and
            // thickness.
            const auto main = factory_.create_entity_actor(entity);
            EXPECT_EQ(VTKGeometryFactory::get_actor_bounds(overlay), VTKGeometryFactory::get_actor_bounds(main));
        }
    }
}

TEST_F(NurbsRepresentationTest, SurfacesShowTheirMeshWithEdgesAndOtherKindsNothing)
{
    const int patch = make_flat_patch();
    const auto overlay = factory_.create_nurbs_representation_actor(VellaroSafeEntity("bspline_surface", patch), 1e-6);
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->GetProperty()->GetEdgeVisibility());
    EXPECT_EQ(Eigen::Vector3d(overlay->GetProperty()->GetEdgeColor()), Eigen::Vector3d(0.8, 0.3, 0.0));
    expect_colour(overlay, Eigen::Vector3d(1.0, 0.5, 0.0));
    const auto mesh = test_kernel().get_surface_tessellation(patch, factory_.default_resolution);
    ASSERT_TRUE(mesh);
    // Each triangle of the kernel's mesh becomes one polygon, so a different resolution would show
    // up as a different count.
    EXPECT_EQ(drawn_data(overlay)->GetNumberOfPolys(), mesh->triangles.rows());

    // Each entry fails for a reason of its own: a type with no overlay, a type name in the wrong
    // case although its handle is a real line, and a supported type whose handle the kernel does
    // not know.
    const VellaroSafeEntity without[] = {
        VellaroSafeEntity("torus", kernel_api().create_surface_torus(0, 0, 0, 0, 0, 1, 2, 0.5)),
        VellaroSafeEntity("LINE", make_test_line()),
        VellaroSafeEntity("bspline_curve", 29999),  // the kernel has no such curve
    };
    for (const auto& entity : without) {
        SCOPED_TRACE(entity.type);
        EXPECT_EQ(factory_.create_nurbs_representation_actor(entity, 1e-6), nullptr);
    }
}

} // namespace
