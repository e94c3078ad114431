// The entity registry against the real kernel: records, properties and display follow what the
// kernel holds, and failures leave nothing behind.
#include "entities/entity_lifecycle_manager.h"

#include "registry_test_support.h"

#include "binding/safe_tolvane.h"
#include "support/debug_config.h"
#include "entities/actor_tags.h"
#include "entities/control_point_glyphs.h"
#include "binding/entity_kernel_reader.h"
#include "gui/enhanced_vtk_widget.h"
#include "gui/viewport_control_point_commit.h"

#include <gtest/gtest.h>

#include <QMetaMethod>
#include <QTemporaryDir>

#include <vtkActor.h>
#include <vtkActorCollection.h>
#include <vtkDataSet.h>
#include <vtkMapper.h>
#include <vtkPolyData.h>
#include <vtkProperty.h>
#include <vtkRenderer.h>

#include <dlfcn.h>

#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <numbers>

namespace {

using Point = std::array<double, 3>;

// Runs the body with debug mode on and returns what it printed to stdout. Debug mode is off
// afterwards whatever it was before, so a test that needs it on must set it again. Calls cannot be
// nested, as gtest allows one stdout capture at a time.
std::string logged_by(const std::function<void()>& body)
{
    debug_config::set_debug_mode(true);
    testing::internal::CaptureStdout();
    body();
    std::string output = testing::internal::GetCapturedStdout();
    debug_config::set_debug_mode(false);
    return output;
}

// Lays the points out as x, y, z triples, the form the kernel's creators take; point i starts at 3
// * i.
std::vector<double> flat(const std::vector<Point>& points)
{
    std::vector<double> values;
    for (const Point& p : points) {
        values.insert(values.end(), p.begin(), p.end());
    }
    return values;
}

// The ASSERTs leave this helper, not the calling test, so a value of the wrong shape is reported
// once and the test goes on.
void expect_point(const Json& stored, const Point& expected, double tolerance = 1e-12)
{
    ASSERT_TRUE(stored.is_array());
    ASSERT_EQ(stored.size(), 3U);
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_NEAR(stored[k].get<double>(), expected[k], tolerance) << stored.dump();
    }
}

// The sizes must agree before any point is compared, so a missing or surplus point is a failure of
// its own and no index runs past the stored array.
void expect_points(const Json& stored, const std::vector<Point>& expected)
{
    ASSERT_TRUE(stored.is_array());
    ASSERT_EQ(stored.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        expect_point(stored[i], expected[i]);
    }
}

Point polydata_point(vtkActor* actor, vtkIdType index)
{
    // The actor's mapper must be fed with polydata; the down-cast gives null for any other data
    // set. The coordinates are those stored in the data, without the actor's transform.
    auto* data = vtkPolyData::SafeDownCast(actor->GetMapper()->GetInput());
    Point p{};
    data->GetPoint(index, p.data());
    return p;
}

Point bounds_centre(vtkActor* actor)
{
    // VTK returns the bounds as xmin, xmax, ymin, ymax, zmin, zmax, so each centre coordinate is
    // the mean of a neighbouring pair.
    const double* b = actor->GetBounds();
    return {(b[0] + b[1]) / 2, (b[2] + b[3]) / 2, (b[4] + b[5]) / 2};
}

// A clamped knot vector with interior knots at uneven places.
std::vector<double> uneven_knots(int count, int degree)
{
    std::vector<double> knots(static_cast<std::size_t>(degree + 1), 0.0);
    // The whole vector has count + degree + 1 knots, and count must be at least degree + 1. For
    // count 6 and degree 3 there are two interior knots among ten.
    const int interior = count - degree - 1;
    for (int k = 1; k <= interior; ++k) {
        const double s = static_cast<double>(k) / (interior + 1);
        // Squaring spaces the knots unevenly while keeping them rising: s = 1/3 and 2/3 become 1/9
        // and 4/9. A kernel that replaced them with uniform knots would be noticed.
        knots.push_back(s * s);
    }
    knots.insert(knots.end(), static_cast<std::size_t>(degree + 1), 1.0);
    return knots;
}

std::vector<Point> wave_points(int count)
{
    std::vector<Point> points;
    for (int i = 0; i < count; ++i) {
        // x equals the index, so no two points coincide and a shifted or swapped entry shows up in
        // the comparison.
        points.push_back({static_cast<double>(i), std::sin(0.3 * i), 0.1 * (i % 3)});
    }
    return points;
}

// The control points drawn for the handle, by index: one actor, tagged with the handle, shows them all.
std::map<int, Point> spheres_of(const EntityLifecycleManager& registry, int handle)
{
    std::map<int, Point> spheres;
    int actors = 0;
    for (const auto& actor : registry.actors_for(std::to_string(handle) + "_control_points")) {
        // The same group also holds the polygon or net actor, which carries no owner tag and is
        // passed over here.
        if (const auto owner = actor_tags::control_points_owner(actor)) {
            ++actors;
            EXPECT_EQ(*owner, handle);
            for (vtkIdType k = 0; k < control_point_glyphs::count(actor); ++k) {
                const Eigen::Vector3d at = control_point_glyphs::position(actor, k).value();
                spheres[static_cast<int>(k)] = {at.x(), at.y(), at.z()};
            }
        }
    }
    // Zero actors is allowed and gives an empty map, so callers check the size of the result
    // themselves.
    EXPECT_LE(actors, 1);
    return spheres;
}

// A kernel function outside the binding's table, from the library the binding loaded.
template <typename Function>
Function* kernel_function(const SafeTolvane& kernel, const char* name)
{
    // RTLD_NOLOAD yields a handle only if the library is already loaded. The function found
    // therefore works on the same kernel state as the binding, and its objects are visible through
    // both. The result is null when the library or the name is not found, which callers must
    // check.
    void* library = dlopen(kernel.library()->path().c_str(), RTLD_NOW | RTLD_NOLOAD);
    return library != nullptr ? reinterpret_cast<Function*>(dlsym(library, name)) : nullptr;
}

class EntityRegistryTest : public KernelRegistryTest {
protected:
    // Registers a kernel handle and returns the registry's own record, not a copy. The reference
    // must not be used after the entity is deleted. Without a type, the registry asks the kernel
    // for one.
    const VellaroSafeEntity& registered(int handle, const std::optional<std::string>& type = std::nullopt)
    {
        // EXPECT is used because ASSERT returns without a value and so cannot stand in a function
        // that returns one.
        EXPECT_GT(handle, 0);
        EXPECT_TRUE(registry->on_entity_created(handle, type));
        const VellaroSafeEntity* entity = registry->get_entity(handle);
        EXPECT_NE(entity, nullptr);
        // Gives the reference something to refer to when registration failed, so the test reports
        // mismatches instead of dereferencing null.
        static const VellaroSafeEntity none("unknown", 0);
        return entity != nullptr ? *entity : none;
    }
};

// Registers one curve of each analytic kind and checks the record's type, colour and keys. It then
// tests the drawn polyline against the shape's own equation and compares a few values with the
// creation arguments.
TEST_F(EntityRegistryTest, AnalyticCurvesCarryTheKernelsData)
{
    struct Case {
        std::string type;
        int handle;
        bool arc_mark;
        std::vector<std::string> geometry_keys;
    };
    const std::vector<Case> cases{
        {"line", api().create_curve_line(1, 2, 3, 4, 6, 3), false, {"start", "end"}},
        {"circle", api().create_curve_circle(1, 1, 0, 2, 0, 0, 1), false, {"center", "radius", "normal"}},
        {"arc", api().create_arc(0, 0, 1, 3, 0, 0, 1, 0, std::numbers::pi / 2), true,
         {"center", "radius", "start_angle", "end_angle", "normal"}},
        {"ellipse", api().create_curve_ellipse(2, 0, 0, 3, 1, 1, 0, 0, 0, 2 * std::numbers::pi), false,
         {"center", "semi_major_axis", "semi_minor_axis", "major_axis_direction", "normal"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        if (c.arc_mark) {
            // The mark has to come before registration, because the type is settled while the
            // entity is being created.
            registry->mark_handle_as_arc(c.handle);
        }
        const VellaroSafeEntity& entity = registered(c.handle);
        EXPECT_EQ(entity.type, c.type);
        EXPECT_EQ(entity.color, VellaroSafeEntity::_get_color(c.type));
        for (const std::string& key : c.geometry_keys) {
            EXPECT_TRUE(entity.geometry_data.contains(key)) << key;
        }
        // The display polyline lies on the curve the kernel holds.
        const Json& polyline = entity.geometry_data["tessellation_points"];
        // Without at least two points the loop below would prove little or nothing about the
        // display.
        ASSERT_GE(polyline.size(), 2U);
        ASSERT_NE(entity.vtk_actor, nullptr);
        EXPECT_TRUE(renderer_holds(renderer, entity.vtk_actor));
        const Json& g = entity.geometry_data;
        for (const Json& p : polyline) {
            const Eigen::Vector3d q(p[0].get<double>(), p[1].get<double>(), p[2].get<double>());
            if (c.type == "circle" || c.type == "arc") {
                const Eigen::Vector3d centre(g["center"][0].get<double>(), g["center"][1].get<double>(),
                                             g["center"][2].get<double>());
                // Every vertex must be one radius from the centre. Both values come from the
                // record, so record and display are checked against each other.
                EXPECT_NEAR((q - centre).norm(), g["radius"].get<double>(), 1e-9);
            } else if (c.type == "ellipse") {
                // Undoes the centre at x = 2 and the semi-axis of 3; the other semi-axis is 1. The
                // vertex (5, 0, 0) becomes x = 1, y = 0 and satisfies x² + y² = 1.
                const double x = (q.x() - 2) / 3;
                EXPECT_NEAR(x * x + q.y() * q.y(), 1.0, 1e-9);
            }
        }
    }
    const auto& line = *registry->get_entity(cases[0].handle);
    EXPECT_EQ(line.name, "Line " + std::to_string(cases[0].handle));
    // The measured values sit one level down, in a "properties" object inside the entity's
    // properties.
    const Json& measured = line.properties["properties"];
    expect_point(measured["start_point"], {1, 2, 3});
    expect_point(measured["end_point"], {4, 6, 3});
    expect_point(line.geometry_data["start"], {1, 2, 3});
    expect_point(line.geometry_data["end"], {4, 6, 3});
    // From (1, 2, 3) to (4, 6, 3) the step is (3, 4, 0), so the length is 5 and the unit direction
    // (0.6, 0.8, 0).
    EXPECT_NEAR(measured["length"].get<double>(), 5.0, 1e-12);
    expect_point(measured["direction"], {0.6, 0.8, 0.0});
    const auto& circle = *registry->get_entity(cases[1].handle);
    expect_point(circle.geometry_data["center"], {1, 1, 0});
    EXPECT_NEAR(circle.geometry_data["radius"].get<double>(), 2.0, 1e-12);
    const auto& arc = *registry->get_entity(cases[2].handle);
    // Compares the span between the two angles, a quarter turn, rather than either angle by
    // itself.
    EXPECT_NEAR(arc.geometry_data["end_angle"].get<double>() - arc.geometry_data["start_angle"].get<double>(),
                std::numbers::pi / 2, 1e-12);
    EXPECT_DOUBLE_EQ(registry->get_entity(cases[3].handle)->geometry_data["semi_major_axis"].get<double>(), 3.0);
}

TEST_F(EntityRegistryTest, ArcsAndEllipsesPrintTheirKernelValues)
{
    const int arc = api().create_arc(0, 0, 1, 3, 0, 0, 1, 0, std::numbers::pi / 2);
    const int ellipse = api().create_curve_ellipse(2, 0, 0, 3, 1, 1, 0, 0, 0, 2 * std::numbers::pi);
    registry->mark_handle_as_arc(arc);
    // The expected text fixes the number format too: coordinates have one decimal and lengths and
    // angles three, so π/2 reads 1.571.
    const std::vector<std::pair<int, std::string>> cases{
        {arc, "🔍 Got REAL arc properties from backend: center=[0.0, 0.0, 1.0], radius=3.000, angles=0.000→1.571\n"},
        {ellipse, "🔍 Got REAL ellipse properties from backend: center=[2.0, 0.0, 0.0], semi_major=3.000, "
                  "semi_minor=1.000, major_axis=[1.0, 0.0, 0.0], normal=[0.0, 0.0, 1.0]\n"},
    };
    for (const auto& [handle, line] : cases) {
        // Printed whatever the debug switch says.
        testing::internal::CaptureStdout();
        registered(handle);
        // The capture must equal the line exactly, so any other output printed during registration
        // would fail here.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), line);
    }
}

// Takes a spline curve, a spline surface and a line through the same calls. The first two get a
// named NURBS form and an overlay, while the line is refused and must stay as it was.
TEST_F(EntityRegistryTest, NurbsFormIsTheKernelsOrNone)
{
    const std::vector<Point> points = wave_points(5);
    const std::vector<double> xyz = flat(points);
    const int curve = api().create_curve_bspline_clamped(xyz.data(), 5, 3);
    std::vector<double> grid(3 * 9);
    for (int k = 0; k < 9; ++k) {
        // Remainder and quotient turn k into a 3 x 3 grid: k = 5 gives x = 2, y = 1. z keeps its
        // initial 0.
        grid[3 * k] = k % 3;
        grid[3 * k + 1] = k / 3;
    }
    const int surface = api().create_surface_bspline_clamped(grid.data(), 3, 3, 2, 2);
    const int line = api().create_curve_line(0, 0, 0, 1, 0, 0);
    struct Case {
        int handle;
        std::optional<std::string> form;
    };
    const std::vector<Case> cases{{curve, "nurbs_bspline_curve_" + std::to_string(curve)},
                                  {surface, "nurbs_surface_" + std::to_string(surface)},
                                  {line, std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handle);
        registered(c.handle);
        // A copy, since the record itself may change in the calls below and the refused case needs
        // the earlier state.
        const Json before = registry->get_entity(c.handle)->properties;
        EXPECT_EQ(registry->rebuild_geometry_with_tolerance(c.handle, 1e-6), c.form.has_value());
        EXPECT_EQ(registry->show_nurbs_representation(c.handle, 1e-6), c.form.has_value());
        const Json& properties = registry->get_entity(c.handle)->properties;
        if (!c.form) {
            EXPECT_EQ(properties, before);
            // A refusal must not leave an empty or partial overlay behind either.
            EXPECT_TRUE(registry->actors_for(std::to_string(c.handle) + "_nurbs_representation").empty());
            continue;
        }
        EXPECT_EQ(properties["nurbs_representation"], *c.form);
        EXPECT_EQ(properties["nurbs_cached"], true);
        // A later rebuild keeps the form of the first.
        EXPECT_TRUE(registry->rebuild_geometry_with_tolerance(c.handle, 0.5));
        // The reference reads the live record, so 0.5 would show here if the second call had
        // stored its tolerance.
        EXPECT_EQ(properties["nurbs_tolerance"], 1e-6);
        // The overlay is the kernel's own geometry, in orange over the entity.
        const auto overlay = registry->actors_for(std::to_string(c.handle) + "_nurbs_representation");
        const auto drawn = registry->actors_for(std::to_string(c.handle));
        ASSERT_EQ(overlay.size(), 1U);
        ASSERT_FALSE(drawn.empty());
        // Equal centres of the bounding boxes show that the overlay lies over the entity's first
        // actor, not at the origin or scaled away from it.
        expect_point(Json(bounds_centre(overlay[0])), bounds_centre(drawn[0]), 1e-9);
        Point colour{};
        overlay[0]->GetProperty()->GetColor(colour.data());
        expect_point(Json(colour), Point{1.0, 0.5, 0.0});
        registry->hide_nurbs_representation(c.handle);
        EXPECT_TRUE(registry->actors_for(std::to_string(c.handle) + "_nurbs_representation").empty());
    }
    // A handle that was never registered is refused by returning false.
    EXPECT_FALSE(registry->rebuild_geometry_with_tolerance(line + 1000, 1e-6));
}

TEST_F(EntityRegistryTest, FreeFormCurvesAreReadWhole)
{
    // 70 control points: more than any first buffer guess, so counts and knots must be read whole.
    const std::vector<Point> points = wave_points(70);
    const std::vector<double> xyz = flat(points);
    const int degree = 3;
    // 70 control points of degree 3 need 70 + 3 + 1 = 74 knots.
    const std::vector<double> knots = uneven_knots(70, degree);
    std::vector<double> weights(70, 1.0);
    // One weight that differs from the others makes the curve truly rational; equal weights would
    // describe the same shape as the plain spline.
    weights[10] = 2.5;
    // This creator takes the caller's knots, unlike the clamped one in the table, so the knot
    // vector read back can be compared with the one sent in.
    auto* create_curve_bspline = kernel_function<decltype(::create_curve_bspline)>(*kernel, "create_curve_bspline");
    ASSERT_NE(create_curve_bspline, nullptr);
    const int bspline = create_curve_bspline(xyz.data(), 70, knots.data(), static_cast<int>(knots.size()), degree);
    const int nurbs = api().create_curve_nurbs(xyz.data(), 70, weights.data(), knots.data(),
                                               static_cast<int>(knots.size()), degree);
    for (const auto& [handle, type] : {std::pair{bspline, "bspline_curve"}, std::pair{nurbs, "nurbs_curve"}}) {
        SCOPED_TRACE(type);
        const VellaroSafeEntity& entity = registered(handle);
        EXPECT_EQ(entity.type, type);
        EXPECT_EQ(entity.properties["degree"], degree);
        EXPECT_EQ(entity.properties["control_point_count"], 70);
        expect_points(entity.properties["control_points"], points);
        expect_points(entity.geometry_data["control_points"], points);
        // Compared without tolerance: the knots must come back as the very same doubles, in full
        // number and order.
        EXPECT_EQ(entity.properties["knot_vector"].get<std::vector<double>>(), knots);
        EXPECT_EQ(entity.properties["is_rational"], std::string(type) == "nurbs_curve");
        // One actor for all control points plus the polygon, both in the view.
        EXPECT_EQ(registry->actors_for(std::to_string(handle) + "_control_points").size(), 2U);
        const auto spheres = spheres_of(*registry, handle);
        ASSERT_EQ(spheres.size(), 70U);
        // First, middle and last index: a list cut short or shifted by one would fail at one of
        // these.
        for (int i : {0, 35, 69}) {
            expect_point(Json(spheres.at(i)), points[static_cast<std::size_t>(i)], 1e-12);
        }
        // The polygon is also listed in a group of its own, where vertex k is expected at control
        // point k.
        const auto polygon = registry->actors_for(std::to_string(handle) + "_control_polygon");
        ASSERT_EQ(polygon.size(), 1U);
        expect_point(Json(polydata_point(polygon[0], 42)), points[42]);
    }
}

// Covers the two kinds without control points. The point's position must agree in all three places
// that hold it, and the plane must be drawn where the kernel has it.
TEST_F(EntityRegistryTest, PointAndPlane)
{
    const int point = api().create_point(1.5, -2, 3);
    const VellaroSafeEntity& p = registered(point);
    EXPECT_EQ(p.type, "point");
    expect_point(p.geometry_data["coordinates"], {1.5, -2, 3});
    ASSERT_TRUE(p.coordinates.has_value());
    EXPECT_EQ(*p.coordinates, Eigen::Vector3d(1.5, -2, 3));
    // The record's own coordinates are the kernel's too, not the origin it starts with.
    expect_point(p.properties["coordinates"], {1.5, -2, 3});

    const int plane = api().create_surface_plane(0, 0, 1, 2, 0, 0, 0, 3, 0);
    const VellaroSafeEntity& s = registered(plane);
    EXPECT_EQ(s.type, "plane");
    // For a primitive surface this property is a text, not a list, so code that reads control
    // points must check its form before indexing.
    EXPECT_EQ(s.properties["control_points"], "N/A (Primitive Surface)");
    expect_point(s.geometry_data["origin"], {0, 0, 1});
    ASSERT_NE(s.vtk_actor, nullptr);
    // The drawn mesh lies in the plane z = 1.
    const vtkIdType drawn = s.vtk_actor->GetMapper()->GetInput()->GetNumberOfPoints();
    // An empty mesh would let the loop below pass without checking anything.
    ASSERT_GT(drawn, 0);
    for (vtkIdType k = 0; k < drawn; ++k) {
        EXPECT_NEAR(polydata_point(s.vtk_actor, k)[2], 1.0, 1e-12) << k;
    }
}

// Follows one net through creation, record, drawing and editing. The creator counts points with i
// running fastest, while the record, the kernel's report and the view count with j running
// fastest, so a mix-up of the two orders is what this test is built to reveal.
TEST_F(EntityRegistryTest, SurfaceNetIsTheSamePointInKernelRecordAndView)
{
    // The two counts differ on purpose of the layout: in a square net some transposed indexing
    // would still stay within matching rows and columns.
    constexpr int nu = 6;
    constexpr int nv = 4;
    const std::vector<double> u_knots = uneven_knots(nu, 3);
    const std::vector<double> v_knots = uneven_knots(nv, 2);
    // x depends on i alone and y on j alone, so a misplaced point tells which net entry it came
    // from.
    auto net_point = [](int i, int j) { return Point{1.0 * i, 2.0 * j, 0.1 * i * j - 0.05 * j * j}; };
    // This creator reads point (i, j) at j * nu + i.
    std::vector<double> input(3 * nu * nv);
    for (int i = 0; i < nu; ++i) {
        for (int j = 0; j < nv; ++j) {
            const Point p = net_point(i, j);
            // Point (4, 1) goes in at 1 * 6 + 4 = 10, but is expected back at 4 * 4 + 1 = 17.
            std::copy(p.begin(), p.end(), input.begin() + 3 * (j * nu + i));
        }
    }
    const int handle = api().create_surface_bspline(input.data(), nu, nv, u_knots.data(), static_cast<int>(u_knots.size()),
                                                    v_knots.data(), static_cast<int>(v_knots.size()), 3, 2);
    const VellaroSafeEntity& entity = registered(handle);
    EXPECT_EQ(entity.type, "bspline_surface");
    const Json& props = entity.properties;
    EXPECT_EQ(props["u_degree"], 3);
    EXPECT_EQ(props["v_degree"], 2);
    EXPECT_EQ(props["u_count"], nu);
    EXPECT_EQ(props["v_count"], nv);
    EXPECT_EQ(props["total_points"], nu * nv);
    // Exact comparison again: ten knots in u (6 + 3 + 1) and seven in v (4 + 2 + 1), so swapped
    // directions cannot match.
    EXPECT_EQ(props["u_knot_vector"].get<std::vector<double>>(), u_knots);
    EXPECT_EQ(props["v_knot_vector"].get<std::vector<double>>(), v_knots);

    const auto net = registry->actors_for(std::to_string(handle) + "_control_net");
    ASSERT_EQ(net.size(), 1U);
    // This group holds the actor for all control points together with the net actor, hence two.
    EXPECT_EQ(registry->actors_for(std::to_string(handle) + "_control_points").size(), 2U);
    const auto spheres = spheres_of(*registry, handle);
    ASSERT_EQ(spheres.size(), static_cast<std::size_t>(nu * nv));
    for (int i = 0; i < nu; ++i) {
        for (int j = 0; j < nv; ++j) {
            SCOPED_TRACE(std::to_string(i) + "," + std::to_string(j));
            const std::size_t at = static_cast<std::size_t>(i * nv + j);
            expect_point(props["control_points"][at], net_point(i, j));
            expect_point(entity.geometry_data["control_points"][at], net_point(i, j));
            expect_point(Json(polydata_point(net[0], static_cast<vtkIdType>(at))), net_point(i, j));
            expect_point(Json(spheres.at(static_cast<int>(at))), net_point(i, j), 1e-12);
        }
    }
    // The surface's corner is its corner control point (clamped knots).
    const auto corner = kernel->evaluate_surface_at_parameter(handle, 1.0, 0.0);
    ASSERT_TRUE(corner.has_value());
    // u at its end and v at its start select i = 5, j = 0, which is the point (5, 0, 0). Swapped
    // parameter directions would give (0, 6, -0.45) instead.
    expect_point(Json(Point{corner->x(), corner->y(), corner->z()}), net_point(nu - 1, 0), 1e-9);

    // The record counts its net as the kernel does.
    EXPECT_EQ(props["u_control_count"], nu);
    EXPECT_EQ(props["v_control_count"], nv);
    EXPECT_EQ(entity.get_control_point_count(), nu * nv);
    const Json info = registry->get_entity_info_dict(handle);
    EXPECT_EQ(info["u_control_count"], nu);
    EXPECT_EQ(info["u_knot_vector"], props["u_knot_vector"]);
    // No edge row or column of this net repeats its opposite one, so it counts as open.
    EXPECT_EQ(info["is_u_closed"], false);

    // Moving entry 4 * nv + 1 through the registry moves point (4, 1) in the kernel, the record and the drawn net.
    const std::size_t at = 4 * nv + 1;
    ASSERT_TRUE(registry->update_control_point(handle, static_cast<int>(at), {9, 9, 9}));
    const auto kernel_net = kernel->get_surface_control_points(handle);
    ASSERT_TRUE(kernel_net.has_value());
    EXPECT_EQ(kernel_net->control_points.row(static_cast<Eigen::Index>(at)), Eigen::RowVector3d(9, 9, 9));
    const VellaroSafeEntity& moved = *registry->get_entity(handle);
    expect_point(moved.properties["control_points"][at], {9, 9, 9});
    expect_point(moved.geometry_data["control_points"][at], {9, 9, 9});
    const auto redrawn = registry->actors_for(std::to_string(handle) + "_control_net");
    // Still a single net actor: the redraw must replace the old one, not lay a second over it.
    ASSERT_EQ(redrawn.size(), 1U);
    expect_point(Json(polydata_point(redrawn[0], static_cast<vtkIdType>(at))), {9, 9, 9});
    // Entry 16, the point before the moved one, must be unchanged, so the edit touched one entry
    // and no neighbour.
    expect_point(moved.properties["control_points"][at - 1], net_point(4, 0));
}

TEST_F(EntityRegistryTest, SurfaceClosureIsReadFromTheNet)
{
    // A 4 x 3 net, point (i, j) at entry i * 3 + j; a closed direction repeats its first row or column.
    struct Case {
        bool u_closed;
        bool v_closed;
    };
    for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(std::to_string(c.u_closed) + std::to_string(c.v_closed));
        std::vector<double> net;
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 3; ++j) {
                // In a closed u direction row 3 is taken from row 0, and in a closed v direction
                // column 2 from column 0; the copies are exact because the same numbers are
                // computed again.
                const int row = c.u_closed && i == 3 ? 0 : i;
                const int column = c.v_closed && j == 2 ? 0 : j;
                // Rows are 1.2 radians apart, so the last row of an open net lies at 3.6, well
                // short of a full turn of about 6.28 and clear of the first row.
                const double angle = row * 1.2;
                net.insert(net.end(), {std::cos(angle) + 0.3 * column, std::sin(angle), 0.5 * column * column});
            }
        }
        // This creator reads the net as the kernel reports it, U index outer.
        const VellaroSafeEntity& entity = registered(api().create_surface_bspline_clamped(net.data(), 4, 3, 2, 2));
        // Entry 10 in U-outer order, point (3, 1). Finding it unchanged in the record confirms the
        // layout that the closure flags are derived from.
        const auto point_3_1 = net.begin() + 3 * (3 * 3 + 1);
        EXPECT_EQ(entity.properties["control_points"][3 * 3 + 1], Json(std::vector<double>(point_3_1, point_3_1 + 3)));
        EXPECT_EQ(entity.properties["is_u_closed"], c.u_closed);
        EXPECT_EQ(entity.properties["is_v_closed"], c.v_closed);
    }
}

// Records signals by name as they arrive and compares the sequence after each registry call.
// Listeners depend on this order, and the comparison covers surplus signals as well as missing
// ones.
TEST_F(EntityRegistryTest, SignalsFireInOrder)
{
    std::vector<std::string> order;
    QObject::connect(registry.get(), &EntityLifecycleManager::properties_updated,
                     [&](int, const Json&) { order.emplace_back("properties_updated"); });
    // The flag selects the name, so an announcement of hidden control points cannot pass for a
    // visible one.
    QObject::connect(registry.get(), &EntityLifecycleManager::control_points_updated,
                     [&](int, bool visible) { order.emplace_back(visible ? "control_points_updated" : "hidden"); });
    QObject::connect(registry.get(), &EntityLifecycleManager::viewport_refresh_required,
                     [&] { order.emplace_back("viewport_refresh_required"); });
    QObject::connect(registry.get(), &EntityLifecycleManager::entity_browser_update_required,
                     [&] { order.emplace_back("entity_browser_update_required"); });
    QObject::connect(registry.get(), &EntityLifecycleManager::entity_registered,
                     [&](int, const std::string& type) { order.emplace_back("entity_registered " + type); });
    QObject::connect(registry.get(), &EntityLifecycleManager::entity_deleted,
                     [&](int) { order.emplace_back("entity_deleted"); });
    const int line = api().create_curve_line(0, 0, 0, 1, 0, 0);
    registered(line);
    // Properties and drawing are announced before entity_registered, so a listener to that last
    // signal finds the entity complete.
    EXPECT_EQ(order, (std::vector<std::string>{"properties_updated", "control_points_updated",
                                               "viewport_refresh_required", "entity_browser_update_required",
                                               "entity_registered line"}));
    order.clear();
    registry->update_entity_visibility(line, false);
    registry->update_entity_visibility(line + 1000, true); // unknown: nothing happens
    // A change of visibility asks for a redraw and announces no new properties; the call for the
    // unknown handle adds nothing to the list.
    EXPECT_EQ(order, std::vector<std::string>{"viewport_refresh_required"});
    EXPECT_FALSE(registry->get_entity(line)->visible);
    EXPECT_EQ(registry->get_entities_by_type("line").size(), 1U);
    EXPECT_TRUE(registry->get_bspline_entities().empty());
    EXPECT_EQ(registry->get_entity_properties(line + 1000), Json::object());
    order.clear();
    ASSERT_TRUE(registry->on_entity_modified(line));
    // A full modification announces entity_registered again for a known handle, and
    // properties_updated twice. Listeners must therefore accept a repeat without adding the entity
    // a second time.
    EXPECT_EQ(order, (std::vector<std::string>{"properties_updated", "viewport_refresh_required",
                                               "entity_browser_update_required", "entity_registered line",
                                               "properties_updated"}));
    order.clear();
    ASSERT_TRUE(registry->notify_entity_modified(line, "constraint_applied"));
    // The lighter notification refreshes properties and view but leaves the entity browser alone.
    EXPECT_EQ(order, (std::vector<std::string>{"properties_updated", "viewport_refresh_required"}));
    order.clear();
    EXPECT_FALSE(registry->on_entity_created(line)); // already registered: nothing emitted
    EXPECT_FALSE(registry->notify_entity_modified(line + 1000, "control_point"));
    EXPECT_FALSE(registry->update_entity_properties(line + 1000));
    EXPECT_TRUE(registry->delete_entity(line));
    // The list was cleared before the three refused calls above, so this single entry also proves
    // that they emitted nothing.
    EXPECT_EQ(order, std::vector<std::string>{"entity_deleted"});
}

// Reads the signals from Qt's meta-object, so renaming, reordering or adding one, or changing an
// argument, has to be reflected in the list below.
TEST(EntityRegistrySignals, DeclaredInTheirOrderWithTheirArguments)
{
    const QMetaObject& meta = EntityLifecycleManager::staticMetaObject;
    std::vector<std::string> declared;
    // Starting at methodOffset leaves out the methods inherited from the base class, such as
    // QObject's own signals.
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        if (meta.method(i).methodType() == QMetaMethod::Signal) {
            declared.push_back(meta.method(i).methodSignature().toStdString());
        }
    }
    // Qt normalises signatures: an argument declared as a const reference appears here by its
    // plain type.
    EXPECT_EQ(declared, (std::vector<std::string>{
                           "entity_registered(int,std::string)", "entity_deleted(int)", "entities_cleared()",
                           "properties_updated(int,Json)", "viewport_refresh_required()",
                           "entity_browser_update_required()", "control_points_updated(int,bool)",
                           "entity_added(VellaroSafeEntity)", "selection_changed(std::vector<int>)"}));
}

// A new entity's name carries its handle, but an older entity may carry that number already
// (names stay as saved when a document is opened under new handles): the new one gets the next
// free " (k)", so that no two entities of the model share a name.
TEST_F(EntityRegistryTest, NewNamesAreUniqueInTheModel)
{
    // Both curves exist before either is registered, so the default name of the second is known in
    // advance.
    const int later = api().create_curve_line(0, 0, 0, 1, 0, 0);
    const int earlier = api().create_curve_line(0, 1, 0, 1, 1, 0);
    registered(earlier);
    ASSERT_TRUE(registry->update_entity_properties(earlier, "Line " + std::to_string(later)));
    // Counting starts at 2, as the entity already holding the name is the first.
    EXPECT_EQ(registered(later).name, "Line " + std::to_string(later) + " (2)");
}

// Curves without a knot vector are not asked for one: the kernel would only record an error.
TEST_F(EntityRegistryTest, OnlyCurvesWithAKnotVectorAreAskedForIt)
{
    const int circle = api().create_curve_circle(0, 0, 0, 1, 0, 0, 1);
    const double points[] = {0, 0, 0, 1, 1, 0, 2, 0, 0, 3, 1, 0};
    const int spline = api().create_curve_bspline_clamped(points, 4, 3);
    // The negative radius is refused and leaves a message in the kernel, which serves as a marker
    // for the comparison below.
    ASSERT_LT(api().create_arc(0, 0, 0, -1, 0, 0, 1, 0, 1), 0) << "a known error to start from";
    std::array<char, 256> before{};
    api().get_last_error(before.data(), static_cast<int>(before.size()));
    EXPECT_FALSE(entity_kernel::curve_knots(api(), circle, 0));
    std::array<char, 256> after{};
    api().get_last_error(after.data(), static_cast<int>(after.size()));
    // A failed request to the kernel would have replaced the marker message, so equal texts show
    // that the circle caused no new error.
    EXPECT_STREQ(after.data(), before.data());
    // Four control points of degree 3 have 4 + 3 + 1 = 8 knots, the number passed in and expected
    // back.
    const auto knots = entity_kernel::curve_knots(api(), spline, 8);
    ASSERT_TRUE(knots);
    EXPECT_EQ(knots->size(), 8u);
}

TEST_F(EntityRegistryTest, RenamingAndTagging)
{
    std::vector<double> grid(3 * 9);
    for (int k = 0; k < 9; ++k) {
        grid[3 * k] = k % 3;
        grid[3 * k + 1] = k / 3;
    }
    const int surface = api().create_surface_bspline_clamped(grid.data(), 3, 3, 2, 2);
    // An empty type counts as none given: the kernel names it.
    ASSERT_TRUE(registry->on_entity_created(surface, std::string()));
    // The default name is built from the type: underscores become spaces, words are capitalised
    // and the handle follows.
    EXPECT_EQ(registry->get_entity(surface)->name, "Bspline Surface " + std::to_string(surface));

    std::vector<Json> announced;
    QObject::connect(registry.get(), &EntityLifecycleManager::properties_updated,
                     [&](int, const Json& properties) { announced.push_back(properties); });
    const std::string faired = "Faired Surface " + std::to_string(surface) + " (MVS)";
    const Json parameters{{"iterations", 10}, {"weight", 0.5}};
    struct Case {
        std::string label;
        int handle;
        std::optional<std::string> name;
        Json values;
        bool updated;
    };
    // The rows run in order on the same surface, so each starts from what the earlier ones left.
    // The checks after the loop read the sum of the accepted updates and would also reveal traces
    // of the refused ones.
    const std::vector<Case> cases{
        {"fairing tags", surface, faired,
         {{"type", "faired_surface"}, {"algorithm", "MVS"}, {"fairness_parameters", parameters}}, true},
        {"empty name keeps the name", surface, std::string(), {{"color", {0.1, 0.2, 0.3}}}, true},
        {"handle alone", surface, std::nullopt, Json::object(), true},
        {"wrong kind for a field", surface, std::nullopt, {{"visible", "yes"}}, false},
        // Nothing of a refused update sticks: not the name, not the keys before the bad one.
        {"half right", surface, "half", {{"algorithm", "other"}, {"visible", "yes"}}, false},
        {"the handle is the registry's", surface, std::nullopt, {{"handle", 1}}, false},
        {"unknown handle", surface + 1000, "x", Json::object(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        announced.clear();
        EXPECT_EQ(registry->update_entity_properties(c.handle, c.name, c.values), c.updated);
        // An accepted update is announced exactly once, even when only the handle is given and
        // nothing changes; a refused one is not announced.
        EXPECT_EQ(announced.size(), c.updated ? 1U : 0U);
    }
    const VellaroSafeEntity& entity = *registry->get_entity(surface);
    EXPECT_EQ(entity.name, faired);
    EXPECT_EQ(entity.type, "faired_surface");
    // Still "MVS": the refused row also carried "algorithm", and that key would have been applied
    // first if the update were not all or nothing.
    EXPECT_EQ(entity.properties["algorithm"], "MVS");
    EXPECT_EQ(entity.properties["fairness_parameters"], parameters);
    // "type" changes the record's own field and is not stored among the properties, whereas
    // "algorithm" is.
    EXPECT_FALSE(entity.properties.contains("type"));
    EXPECT_EQ(entity.color, (Color{0.1, 0.2, 0.3}));
    // The colour is held twice, in the record and in its render properties, and one update has to
    // reach both.
    EXPECT_EQ(entity.render_properties.color, entity.color);
    EXPECT_TRUE(entity.visible);
    EXPECT_EQ(registry->get_entity_info_dict(surface)["name"], faired);
    EXPECT_EQ(registry->get_entity_info_dict(surface + 1000), Json::object());
}

// Moves one control point and looks for it in the kernel, both lists of the record, the drawn
// points and the display polyline. It also counts actors, to show that redrawing leaves none
// behind.
TEST_F(EntityRegistryTest, ModifiedControlPointReachesRecordAndView)
{
    const std::vector<Point> points{{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, 0, 0}, {5, 1, 0}};
    const std::vector<double> xyz = flat(points);
    const int handle = api().create_curve_bspline_clamped(xyz.data(), 5, 3);
    registered(handle);
    // The count after registration is the baseline that every later redraw has to return to.
    const std::size_t actors_before = static_cast<std::size_t>(renderer->GetActors()->GetNumberOfItems());

    ASSERT_TRUE(registry->update_control_point(handle, 2, {3, 7, 1}));
    const VellaroSafeEntity& entity = *registry->get_entity(handle);
    std::vector<Point> moved = points;
    // Only entry 2 changes, from (3, 2, 0) to (3, 7, 1); the whole lists are compared below, so
    // the other four points must keep their places.
    moved[2] = {3, 7, 1};
    const auto in_kernel = kernel->get_curve_control_points(handle);
    ASSERT_TRUE(in_kernel.has_value());
    EXPECT_EQ(in_kernel->control_points.row(2), Eigen::RowVector3d(3, 7, 1));
    expect_points(entity.properties["control_points"], moved);
    expect_points(entity.geometry_data["control_points"], moved);
    EXPECT_EQ(registry->actors_for(std::to_string(handle) + "_control_points").size(), 2U);
    const auto spheres = spheres_of(*registry, handle);
    ASSERT_EQ(spheres.size(), 5U);
    expect_point(Json(spheres.at(2)), moved[2], 1e-12);
    // The display polyline is the kernel's new curve: its middle point moved up.
    const auto polyline = kernel->library()->api();
    std::vector<double> mid(3 * 3);
    ASSERT_EQ(polyline.get_curve_points(handle, mid.data(), 3), 3);
    // Three kernel samples are start, middle and end, so the middle one begins at mid[3]. The
    // tolerance is wide because entry 49 need not fall at exactly the same parameter.
    expect_point(entity.geometry_data["tessellation_points"][49], {mid[3], mid[4], mid[5]}, 0.2);
    EXPECT_TRUE(renderer_holds(renderer, entity.vtk_actor));
    // Redrawing replaced the old actors instead of adding to them.
    EXPECT_EQ(static_cast<std::size_t>(renderer->GetActors()->GetNumberOfItems()), actors_before);
    // A full modification rebuilds the drawing by another call and must keep the same number of
    // actors.
    ASSERT_TRUE(registry->on_entity_modified(handle));
    EXPECT_EQ(static_cast<std::size_t>(renderer->GetActors()->GetNumberOfItems()), actors_before);

    // Hiding the control points takes the spheres and the polygon out of the view, and showing brings them back.
    registry->set_control_points_visibility(handle, false);
    EXPECT_TRUE(registry->actors_for(std::to_string(handle) + "_control_points").empty());
    // Just the curve's own actor remains once the points and the polygon are hidden.
    EXPECT_EQ(static_cast<std::size_t>(renderer->GetActors()->GetNumberOfItems()), 1U);
    registry->set_control_points_visibility(handle, true);
    EXPECT_EQ(registry->actors_for(std::to_string(handle) + "_control_points").size(), 2U);
}

TEST_F(EntityRegistryTest, RefusedControlPointEditChangesNothing)
{
    const std::vector<Point> points = wave_points(5);
    const std::vector<double> xyz = flat(points);
    const int curve = api().create_curve_bspline_clamped(xyz.data(), 5, 3);
    // Registered like the others but then deleted directly in the kernel, so the registry holds a
    // record with nothing behind it.
    const int gone = api().create_curve_bspline_clamped(xyz.data(), 5, 3);
    const int line = api().create_curve_line(0, 0, 0, 1, 0, 0);
    for (int handle : {curve, gone, line}) {
        registered(handle);
    }
    ASSERT_EQ(api().delete_curve(gone), 0); // the kernel lost it behind the registry's back
    struct Case {
        int handle;
        int index;
    };
    // In turn: an index below 0, one past the last of five points, a curve the kernel no longer
    // holds, a line without control points, and a handle that was never registered.
    for (const Case& c : std::vector<Case>{{curve, -1}, {curve, 5}, {gone, 1}, {line, 0}, {line + 1000, 0}}) {
        SCOPED_TRACE(std::to_string(c.handle) + " #" + std::to_string(c.index));
        const VellaroSafeEntity* entity = registry->get_entity(c.handle);
        // Copies of the record before the edit; the pointer itself goes on reading the live
        // record. For the unknown handle there is no record, and only the refusal is checked.
        const Json before = entity != nullptr ? entity->properties : Json();
        const Json geometry_before = entity != nullptr ? entity->geometry_data : Json();
        EXPECT_FALSE(registry->update_control_point(c.handle, c.index, {7, 7, 7}));
        if (entity != nullptr) {
            EXPECT_EQ(entity->properties, before);
            EXPECT_EQ(entity->geometry_data, geometry_before);
        }
    }
    // The record alone is not enough: the kernel's curve is read too, since an edit could have
    // reached it and then been reported as refused.
    const auto in_kernel = kernel->get_curve_control_points(curve);
    ASSERT_TRUE(in_kernel.has_value());
    for (int i = 0; i < 5; ++i) {
        expect_point(Json(Point{in_kernel->control_points(i, 0), in_kernel->control_points(i, 1),
                                in_kernel->control_points(i, 2)}),
                     points[static_cast<std::size_t>(i)]);
    }
}

// A drag's commit reports as moved only what the kernel took; an entity of which it took nothing
// is redrawn from its record and announced as changed to nobody.
TEST_F(EntityRegistryTest, DragCommitSeparatesAcceptedFromRefusedMoves)
{
    const std::vector<Point> points = wave_points(5);
    const std::vector<double> xyz = flat(points);
    const int edited = api().create_curve_bspline_clamped(xyz.data(), 5, 3);
    const int untouched = api().create_curve_bspline_clamped(xyz.data(), 5, 3);
    registered(edited);
    registered(untouched);
    std::vector<int> announced;
    QObject::connect(registry.get(), &EntityLifecycleManager::properties_updated, registry.get(),
                     [&](int handle, const Json&) { announced.push_back(handle); });
    // Moves are keyed by handle and point index. Only the first is valid: index 9 is past five
    // points, -1 is below the range, and the last handle is unknown.
    const ViewportControlPointDrag::Moves moves{
        {{edited, 1}, {0, 4, 0}},
        {{edited, 9}, {1, 1, 1}},
        {{untouched, -1}, {2, 2, 2}},
        {{edited + 5000, 0}, {3, 3, 3}},
    };
    const ControlPointCommit commit = commit_control_point_moves(*kernel, *registry, moves);
    ASSERT_EQ(commit.accepted.size(), 1U);
    EXPECT_EQ(commit.accepted.front().first, std::make_pair(edited, 1));
    ASSERT_EQ(commit.refused.size(), 3U);
    // One announcement for the edited curve, although it had both an accepted and a refused move;
    // the untouched curve is not announced.
    EXPECT_EQ(announced, std::vector<int>{edited});
    expect_point(registry->get_entity(edited)->geometry_data["control_points"][1], {0, 4, 0});
    // The refused position (2, 2, 2) must not have entered the record, from which the curve is
    // drawn again.
    expect_points(registry->get_entity(untouched)->geometry_data["control_points"], points);
}

// Deletes a curve, a surface and a point, and checks each of the three places that hold them. An
// overlay is shown first, so deletion also has to deal with actors made after registration.
TEST_F(EntityRegistryTest, DeletionClearsKernelRegistryAndView)
{
    const std::vector<Point> points = wave_points(6);
    const std::vector<double> xyz = flat(points);
    const int curve = api().create_curve_bspline_clamped(xyz.data(), 6, 3);
    std::vector<double> grid(3 * 16);
    for (int k = 0; k < 16; ++k) {
        // Sixteen points in a 4 x 4 grid, the fewest that allow degree 3 in both directions.
        grid[3 * k] = k % 4;
        grid[3 * k + 1] = k / 4;
    }
    const int surface = api().create_surface_bspline_clamped(grid.data(), 4, 4, 3, 3);
    const int point = api().create_point(1, 2, 3);
    for (int handle : {curve, surface, point}) {
        SCOPED_TRACE(handle);
        registered(handle);
        // The point has neither control points nor a NURBS form, so it is expected to show fewer
        // actors and to refuse the overlay.
        const bool has_net = handle != point;
        EXPECT_EQ(registry->show_nurbs_representation(handle), has_net);
        // Collected before deletion, because afterwards the registry no longer lists them and the
        // renderer could not be searched for them.
        const auto actors = registry->all_actors_of(handle);
        ASSERT_GT(actors.size(), has_net ? 2U : 0U);
        ASSERT_TRUE(registry->delete_entity(handle));
        EXPECT_EQ(registry->get_entity(handle), nullptr);
        EXPECT_TRUE(registry->all_actors_of(handle).empty());
        for (const auto& actor : actors) {
            EXPECT_FALSE(renderer_holds(renderer, actor));
        }
        // A second deletion finds nothing and returns false.
        EXPECT_FALSE(registry->delete_entity(handle));
    }
    // Asks the kernel directly, since an empty registry would not show that the objects themselves
    // are gone.
    EXPECT_EQ(api().get_curve_type(curve), -3);
    EXPECT_FALSE(kernel->get_surface_type_from_handle(surface).has_value());
    std::array<double, 3> at{};
    EXPECT_EQ(api().get_point_coordinates(point, &at[0], &at[1], &at[2]), -3);
}

TEST_F(EntityRegistryTest, ViewportKnowsTheEntityAndItsControlPointsUntilDeletion)
{
    // Never shown, so it needs no display.
    EnhancedVTKWidget view;
    // A second registry on the fixture's kernel, with its own view. It is declared after the view
    // and so destroyed before it, while the widget it was given still exists.
    EntityLifecycleManager viewed(kernel);
    viewed.setup_vtk_integration(view.renderer(), &view);
    const std::vector<Point> points = wave_points(5);
    const std::vector<double> xyz = flat(points);
    const int curve = api().create_curve_bspline_clamped(xyz.data(), 5, 3);
    ASSERT_TRUE(viewed.on_entity_created(curve));
    ASSERT_TRUE(view.entity_actors.contains(curve));
    const auto shown = [&](int i) {
        // Reads the position the widget holds for picking and dragging, not the registry's record;
        // value() throws if the widget does not know the point.
        const Eigen::Vector3d at = view.control_points.position({curve, i}).value();
        return Json(Point{at.x(), at.y(), at.z()});
    };
    ASSERT_EQ(view.control_points.point_count(curve), 5);
    for (int i = 0; i < 5; ++i) {
        expect_point(shown(i), points[static_cast<std::size_t>(i)]);
    }
    ASSERT_TRUE(viewed.update_control_point(curve, 1, {0, 5, 0}));
    // An edit through the registry has to reach the widget as well, or the next drag would start
    // from the old position.
    expect_point(shown(1), {0, 5, 0});
    ASSERT_TRUE(viewed.delete_entity(curve));
    EXPECT_FALSE(view.entity_actors.contains(curve));
    // After deletion the widget must hold neither the entity's actors nor its control points.
    EXPECT_TRUE(view.control_points.actors().empty());
}

// Each row fails at a known stage. Without a type, the kernel cannot name one for the handle; with
// a type given, that step is passed and reading the properties fails instead. In both cases no
// record and no actor may remain.
TEST_F(EntityRegistryTest, FailuresLeaveNoEntity)
{
    const int line = api().create_curve_line(0, 0, 0, 1, 1, 1);
    struct Case {
        int handle;
        std::optional<std::string> type;
        std::string logged;
    };
    const std::vector<Case> cases{
        {29999, std::nullopt, "LIFECYCLE: Could not determine entity type for handle 29999"}, // no such curve
        {line, "bspline_curve", "Could not read kernel properties"}, // a line has no control points
        {49999, "bspline_surface", "Could not read kernel properties"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handle);
        // Starts as true, so the check below passes only if the call really returned false.
        bool created = true;
        const std::string log = logged_by([&] { created = registry->on_entity_created(c.handle, c.type); });
        EXPECT_FALSE(created);
        EXPECT_EQ(registry->get_entity(c.handle), nullptr);
        EXPECT_TRUE(registry->all_actors_of(c.handle).empty());
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    }
    // Looks at the whole renderer, which also catches an actor that was added but not listed under
    // its handle.
    EXPECT_EQ(renderer->GetActors()->GetNumberOfItems(), 0);
    // A line has no NURBS form to show.
    registered(line);
    EXPECT_FALSE(registry->show_nurbs_representation(line));
}

// The kernel's counters have no upper bound: the 10,001st curve of a session and a surface past
// 50000 are what the kernel says they are, drawn, and deleted for real.
TEST_F(EntityRegistryTest, HandlesBeyondTheFirstTenThousandAreTypedByTheKernel)
{
    int curve = 0;
    // Creates and deletes lines until the number reaches 30000. This ends because the kernel goes
    // on counting after a deletion; a failed creation gives no positive handle and is stopped by
    // the first ASSERT. The last line is kept.
    while ((curve = api().create_curve_line(0, 0, 0, 1, 2, 3)) < 30000) {
        ASSERT_GT(curve, 0);
        ASSERT_EQ(api().delete_curve(curve), 0);
    }
    // A 2 x 2 net of degree 1 in both directions, the smallest patch, with one corner raised to z
    // = 1.
    const double grid[] = {0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 1, 1};
    const int surface = 55000;
    // Loads the surface under a number chosen by the caller, which reaches 55000 without creating
    // thousands of surfaces first.
    ASSERT_GE(api().load_surface_from_control_points(surface, grid, 2, 2, 1, 1, nullptr, 0, nullptr, 0), 0);
    EXPECT_EQ(kernel->handle_kind(curve), kernel_handles::HandleKind::curve);
    EXPECT_EQ(kernel->handle_kind(surface), kernel_handles::HandleKind::surface);
    // No object was made under 50500, so being a plausible number is not enough: the kernel has to
    // hold it.
    EXPECT_EQ(kernel->handle_kind(50500), kernel_handles::HandleKind::none);

    EXPECT_EQ(registered(curve).type, "line");
    const VellaroSafeEntity& patch = registered(surface);
    EXPECT_EQ(patch.type, "bspline_surface");
    ASSERT_NE(patch.vtk_actor, nullptr);
    // A handle mistaken for another kind could still get a record, so the mesh must have points as
    // well.
    EXPECT_GT(patch.vtk_actor->GetMapper()->GetInput()->GetNumberOfPoints(), 0);
    for (const int handle : {curve, surface}) {
        ASSERT_TRUE(registry->delete_entity(handle));
        // The kernel has to forget the handle too; removing just the record would leave its kind
        // unchanged.
        EXPECT_EQ(kernel->handle_kind(handle), kernel_handles::HandleKind::none) << handle;
    }
    // A number the kernel does not hold is registered as nothing, whatever its range.
    EXPECT_FALSE(registry->on_entity_created(50500));
    EXPECT_EQ(registry->get_entity(50500), nullptr);
}

// The lines a log reader follows an entity by, each whole and in its order.
TEST_F(EntityRegistryTest, LogLinesReadAsDocumented)
{
    const std::vector<Point> polygon = wave_points(5);
    const std::vector<double> xyz = flat(polygon);
    const int line = api().create_curve_line(0, 0, 0, 1, 0, 0);
    const int arc = api().create_arc(0, 0, 1, 3, 0, 0, 1, 0, std::numbers::pi / 2);
    const int curve = api().create_curve_bspline_clamped(xyz.data(), 5, 3);
    struct Case {
        std::string name;
        std::function<void()> action;
        std::vector<std::string> lines;
    };
    const std::string l = std::to_string(line);
    const std::string a = std::to_string(arc);
    const std::string c = std::to_string(curve);
    // The rows build on each other: the line registered first is offered again and finally
    // deleted, and the curve created with dialog settings is the one edited afterwards. Reordering
    // them changes what is logged.
    const std::vector<Case> cases{
        {"line created without a type",
         [&] { registry->on_entity_created(line); },
         {"🎯 LIFECYCLE: Starting entity creation processing for handle " + l, "   Provided entity_type: None",
          "🔍 LIFECYCLE: Determining entity type from backend for handle " + l,
          "🔧 CURVE_TYPE_MAPPING: Native type 1 → Host type 'line'",
          "✅ Entity type determined from Native backend (integer): line for handle " + l,
          "✅ LIFECYCLE: Determined entity type: line", "📝 Registered entity: Handle " + l + " as line",
          "👁️ Control points set visible for line (Handle: " + l + ")",
          "🔄 UI updates triggered for line (Handle: " + l + ")",
          "🎉 LIFECYCLE: Entity lifecycle complete: line (Handle: " + l + ")"}},
        {"same handle again",
         [&] { registry->on_entity_created(line, "circle"); },
         {"⚠️ Entity " + l + " already exists in lifecycle manager, skipping duplicate processing"}},
        {"arc marked by its command",
         [&] {
             registry->mark_handle_as_arc(arc);
             registry->on_entity_created(arc);
         },
         {"🌙 Marked handle " + a + " as arc", "🌙 Detected arc from creation history: Handle " + a,
          "🔧 CURVE_TYPE_MAPPING: Native type 2 → Host type 'arc'",
          "✅ Entity type determined from Native backend (integer): arc for handle " + a}},
        {"curve with dialog settings",
         [&] { registry->on_entity_created(curve, "bspline_curve", Json{{"color", "red"}, {"degree", 3}}); },
         {"   Provided entity_type: bspline_curve", "   Original data provided: keys=['color', 'degree']",
          "✅ Using explicitly provided entity type: bspline_curve for handle " + c,
          "🎨 Applying dialog properties: ['color', 'degree']",
          "🎨 Set entity color and render_properties to red: (1.0, 0.0, 0.0)", "📐 Set curve degree to: 3",
          "✅ Got 5 control points for curve using SafeTolvane wrapper"}},
        {"control point edit",
         [&] { registry->notify_entity_modified(curve); },
         {"🔧 Entity " + c + " modified (control_point) - updating tessellation",
          "✅ Main VTK actor updated for entity " + c, "✅ Control nets/polygons updated for entity " + c,
          "✅ Entity " + c + " tessellation updated successfully"}},
        {"deletion",
         [&] {
             registry->delete_entity(line);
             registry->delete_entity(line);
         },
         {"🗑️ Deleting entity " + l + " (line)", "✅ Removed VTK actors for entity " + l,
          "✅ Deleted curve " + l + " from Native backend", "✅ Entity " + l + " deleted successfully",
          "❌ Entity " + l + " not found for deletion"}},
    };
    // No debug copies from this test: they are written into the working directory.
    debug_config::set_debug_category("geometry_save", false);
    for (const Case& example : cases) {
        SCOPED_TRACE(example.name);
        // The added newline lets the very first line be found by the same search, which wants a
        // newline on both sides and so matches whole lines only.
        const std::string log = "\n" + logged_by(example.action);
        std::size_t from = 0;
        for (const std::string& expected : example.lines) {
            const std::size_t at = log.find("\n" + expected + "\n", from);
            EXPECT_NE(at, std::string::npos) << "missing or out of order: " << expected << "\n" << log;
            // Going on would add 1 to npos, which wraps to 0 and would restart the search at the
            // beginning.
            if (at == std::string::npos) {
                break;
            }
            // Steps past the newline in front of the match but not the one after it, which the
            // next line needs as its own start. In "\nA\nB\n", A is found at 0 and B at 2. Other
            // lines may stand in between.
            from = at + 1;
        }
    }
    debug_config::set_debug_category("geometry_save", true);
}

TEST_F(EntityRegistryTest, DebugCopiesOnlyWhenSwitchedOn)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The debug folder is a relative path, so the test moves the working directory of the whole
    // process into a temporary folder and has to bring it back.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.path().toStdString());
    const std::filesystem::path debug_folder = std::filesystem::path("part") / "debug";

    registered(api().create_curve_line(0, 0, 0, 1, 0, 0));
    // With debug mode off not even the folder may appear.
    EXPECT_FALSE(std::filesystem::exists(debug_folder));

    debug_config::set_debug_mode(true);
    debug_config::set_debug_category("geometry_save", true);
    const int line = api().create_curve_line(0, 0, 0, 2, 0, 0);
    registered(line);
    const std::vector<Point> points = wave_points(5);
    const std::vector<double> xyz = flat(points);
    // The temporary weight and knot vectors live until the end of the full expression, so their
    // pointers hold during the call. Five points of degree 2 need 8 knots.
    registered(api().create_curve_nurbs(xyz.data(), 5, std::vector<double>(5, 1.0).data(),
                                        uneven_knots(5, 2).data(), 8, 2)); // not a saved kind
    debug_config::set_debug_category("geometry_save", false);
    debug_config::set_debug_mode(false);

    std::vector<std::filesystem::path> copies;
    for (const auto& file : std::filesystem::directory_iterator(debug_folder)) {
        // Made absolute while the temporary folder is still the working directory; a relative path
        // would lead elsewhere after it is restored.
        copies.push_back(std::filesystem::absolute(file.path()));
    }
    // Restored before the next ASSERT, so a failure there cannot leave later tests in a folder
    // that is about to be removed.
    std::filesystem::current_path(previous);
    ASSERT_EQ(copies.size(), 1U);
    const std::string name = copies[0].filename().string();
    // rfind limited to position 0 tests for a prefix; what follows the handle in the file name is
    // left open.
    EXPECT_EQ(name.rfind("debug_line_" + std::to_string(line) + "_", 0), 0U) << name;
    std::ifstream stream(copies[0]);
    const Json document = Json::parse(stream);
    EXPECT_EQ(document["version"], "1.0");
    // Entities are keyed by the handle written as text, as JSON object keys are strings.
    const Json& entity = document["entities"][std::to_string(line)];
    EXPECT_EQ(entity["type"], "line");
    EXPECT_EQ(entity["properties"]["properties"], registry->get_entity(line)->properties);
}

TEST_F(EntityRegistryTest, DialogSettingsApplyButKernelDataWins)
{
    const std::vector<Point> points = wave_points(5);
    const std::vector<double> xyz = flat(points);
    struct Case {
        int handle;
        Json original_data;
        Color color;
    };
    const int curve = api().create_curve_bspline_clamped(xyz.data(), 5, 2);
    const int pink_line = api().create_curve_line(0, 0, 0, 1, 0, 0);
    const int listed_line = api().create_curve_line(0, 0, 0, 0, 1, 0);
    // The three rows give a known colour name, the name "pink", which ends up as blue, and a
    // colour given as a list, which leaves the default for lines. The curve's row also carries a
    // degree and a control point that contradict the kernel.
    const std::vector<Case> cases{
        {curve, {{"color", "orange"}, {"degree", 7}, {"control_points", {{9, 9, 9}}}}, {1.0, 0.65, 0.0}},
        {pink_line, {{"color", "pink"}}, {0.0, 0.0, 1.0}},
        {listed_line, {{"color", {1, 0, 0}}}, VellaroSafeEntity::_get_color("line")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handle);
        ASSERT_TRUE(registry->on_entity_created(c.handle, std::nullopt, c.original_data));
        const VellaroSafeEntity& entity = *registry->get_entity(c.handle);
        EXPECT_EQ(entity.color, c.color);
        // Both copies of the colour have to agree, as drawing and record would differ otherwise.
        EXPECT_EQ(entity.render_properties.color, c.color);
    }
    const Json& properties = registry->get_entity(curve)->properties;
    // The curve was created with degree 2; the 7 from the dialog settings must not replace it, nor
    // the single point (9, 9, 9) the five real ones.
    EXPECT_EQ(properties["degree"], 2);
    expect_points(properties["control_points"], points);
}

} // namespace
