// The "geometry" member of native document entries: the kernel's polyline or display vertices
// lie on the object's closed form, the defining data matches the entry's own block, the type ids
// map both ways, and entries that keep only a polyline rebuild the curve it was drawn from.
#include "rebuild_test_support.h"

#include "files/document_geometry.h"
#include "files/document_writer.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace {

constexpr double pi = 3.14159265358979323846;

// Needs an array of at least three numbers: get<double> throws on an element that is not a number,
// and indexing a const Json array is not bounds checked.
Point point_of(const Json& p) { return {p[0].get<double>(), p[1].get<double>(), p[2].get<double>()}; }
double norm(const Point& p) { return std::sqrt(dot(p, p)); }
Point cross(const Point& a, const Point& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
// The input must not be zero, since the division would then give NaN components, which fail the
// comparisons made with them.
Point unit(const Point& p)
{
    const double n = norm(p);
    return {p[0] / n, p[1] / n, p[2] / n};
}

// Draws shapes from a seeded engine. The distributions are built anew for each draw, so the engine
// is the one state carried along, and adding or reordering draws changes the shapes that follow
// for the same seed.
struct RandomModel {
    std::mt19937 random;
    double coordinate() { return std::uniform_real_distribution<double>(-50.0, 50.0)(random); }
    double size() { return std::uniform_real_distribution<double>(0.5, 20.0)(random); }
    Point point() { return {coordinate(), coordinate(), coordinate()}; }
    // The offset on z keeps three draws of exactly 0 from reaching unit() as a zero vector; they
    // give (0, 0, 1) instead. The directions are not spread evenly over the sphere, as they come
    // from points in a cube.
    Point direction() { return unit({coordinate(), coordinate(), coordinate() + 1e-3}); }
};

// A random line from a to b and circle about c of radius r and normal n.
struct LineAndCircle {
    Point a, b, c, n;
    double r = 0.0;
};

// Shared steps of the geometry tests: make shapes whose closed form is known, export the registry,
// and read the points of one entry back for comparison with that form.
class DocumentGeometryTest : public DocumentRebuildTest {
protected:
    // Hands the two handles back through line and circle, and returns the numbers the shapes were
    // made from, so that a test can compare against them instead of asking the kernel.
    LineAndCircle random_line_and_circle(RandomModel& model, int& line, int& circle)
    {
        // Braced initialisers are evaluated left to right, so the radius is drawn before the
        // normal, which is filled in on the next line. The order of a, b, c, n, r must match the
        // struct, as the structured bindings here and in the tests go by position.
        LineAndCircle shapes{model.point(), model.point(), model.point(), {}, model.size()};
        shapes.n = model.direction();
        const auto& [a, b, c, n, r] = shapes;
        line = add(api().create_curve_line(a[0], a[1], a[2], b[0], b[1], b[2]), "line");
        circle = add(api().create_curve_circle(c[0], c[1], c[2], r, n[0], n[1], n[2]), "circle");
        return shapes;
    }

    // Exports the whole registry on each call and copies out the entry under the decimal form of
    // the handle. The shape must therefore still be registered when this is called. Checks are
    // EXPECT because ASSERT macros cannot be used in a function that returns a value.
    Json saved_entry(int handle)
    {
        const DocumentExport exported = export_model_document(*registry, kernel, "2.0");
        // The streamed message is evaluated just when the check fails, so front() is not called on
        // an empty list.
        EXPECT_TRUE(exported.failures.empty()) << exported.failures.front();
        return exported.document["entities"][std::to_string(handle)];
    }
    // Also serves the vertices of surfaces, which stand under the same member. It checks the
    // stored count against the points read, so each caller gets that check as well.
    std::vector<Point> polyline(const Json& geometry) const
    {
        std::vector<Point> points;
        for (const Json& p : geometry["tessellation_points"]) {
            points.push_back(point_of(p));
        }
        EXPECT_EQ(geometry["num_points"].get<std::size_t>(), points.size());
        return points;
    }
};

TEST_F(DocumentGeometryTest, CurvePolylinesLieOnTheirCurvesBesideTheirDefiningData)
{
    for (const unsigned seed : {3U, 17U, 2024U}) {
        RandomModel model{std::mt19937(seed)};
        int line = 0;
        int circle = 0;
        const auto [a, b, c, n, r] = random_line_and_circle(model, line, circle);
        // A quadratic Bézier curve over the XY plane: y = x − x²/(2w) on x ∈ [0, 2w], at height h.
        const double w = model.size();
        const double h = model.coordinate();
        // The control points are (0, 0, h), (w, w, h) and (2w, 0, h), which give x = 2wt and y =
        // 2wt(1 − t). With w = 4 and t = 0.5 that is x = 4, y = 2, and the closed form agrees: 4 −
        // 16/8 = 2.
        const double bezier[] = {0, 0, h, w, w, h, 2 * w, 0, h};
        const int arch = add(api().create_curve_bezier(bezier, 3), "bezier_curve");
        const double scale = std::max({norm(a), norm(b), norm(c) + r, 2 * w + std::abs(h)});
        // Rounding error grows with the size of the coordinates, so the allowance is relative to
        // the farthest extent of the three shapes: at a scale of 100 it is 1e-10.
        const double allowance = 1e-12 * scale;

        // The entry is kept in a named variable because the geometry below is a reference into it;
        // taken from the temporary result, that reference would dangle.
        const Json line_entry = saved_entry(line);
        const Json& line_geometry = line_entry["geometry"];
        EXPECT_EQ(line_geometry["curve_type"], 1);
        const auto line_points = polyline(line_geometry);
        // Guards the loop below, which would pass without checking anything on an empty polyline.
        ASSERT_GE(line_points.size(), 2U);
        const Point along = unit(minus(b, a));
        for (const Point& p : line_points) {
            // With a unit direction the length of the cross product is the distance of p from the
            // infinite line. It says nothing about where along the line p lies, so the end points
            // are compared separately.
            EXPECT_LE(norm(cross(minus(p, a), along)), allowance) << seed;
        }
        EXPECT_LE(norm(minus(point_of(line_geometry["start_point"]), a)), allowance);
        EXPECT_LE(norm(minus(point_of(line_geometry["end_point"]), b)), allowance);

        const Json circle_entry = saved_entry(circle);
        const Json& circle_geometry = circle_entry["geometry"];
        EXPECT_EQ(circle_geometry["curve_type"], 2);
        // Compared as JSON values without an allowance: the section must repeat the numbers of the
        // block exactly.
        EXPECT_EQ(circle_geometry["center"], circle_entry["properties"]["properties"]["center"]);
        EXPECT_EQ(circle_geometry["radius"], circle_entry["properties"]["properties"]["radius"]);
        const auto circle_points = polyline(circle_geometry);
        ASSERT_GE(circle_points.size(), 3U);
        for (const Point& p : circle_points) {
            // The two checks are needed together: the distance from c alone would accept a point
            // anywhere on a sphere, and the plane alone a point at any distance.
            EXPECT_NEAR(norm(minus(p, c)), r, allowance) << seed;
            EXPECT_NEAR(dot(minus(p, c), n), 0.0, allowance) << seed;
        }

        const Json arch_entry = saved_entry(arch);
        const Json& arch_geometry = arch_entry["geometry"];
        EXPECT_EQ(arch_geometry["curve_type"], 4);
        EXPECT_EQ(arch_geometry["control_points"], arch_entry["properties"]["properties"]["control_points"]);
        // The degree follows from the number of control points: 3 − 1 = 2.
        EXPECT_EQ(arch_geometry["degree"], 2);
        EXPECT_EQ(arch_geometry["total_control_points"], 3);
        // A Bézier curve has no knot vector of its own.
        EXPECT_FALSE(arch_geometry.contains("knot_vector"));
        const auto arch_points = polyline(arch_geometry);
        ASSERT_GE(arch_points.size(), 3U);
        // The equation checked below also holds beyond the arch, so the first and last points are
        // pinned to the end control points.
        EXPECT_LE(norm(minus(arch_points.front(), {0, 0, h})), allowance);
        EXPECT_LE(norm(minus(arch_points.back(), {2 * w, 0, h})), allowance);
        for (const Point& p : arch_points) {
            EXPECT_NEAR(p[1], p[0] - p[0] * p[0] / (2 * w), allowance) << seed;
            EXPECT_NEAR(p[2], h, allowance) << seed;
        }
        clear();
    }
}

TEST_F(DocumentGeometryTest, SurfaceVerticesLieOnTheirSurfacesBesideTheirDefiningData)
{
    for (const unsigned seed : {5U, 99U, 4096U}) {
        RandomModel model{std::mt19937(seed)};
        // The bilinear patch over the square of side s at o: z − o_z = (x − o_x)(y − o_y)/s.
        const Point o = model.point();
        const double s = model.size();
        // The x coordinate varies fastest, and just the last corner is raised, by s. With s = 4
        // the middle of the patch, x = y = 2, stands at 2·2/4 = 1, the mean of the corner heights
        // 0, 0, 0 and 4.
        const double net[] = {o[0], o[1], o[2], o[0] + s, o[1], o[2], o[0], o[1] + s, o[2], o[0] + s, o[1] + s, o[2] + s};
        // Clamped knots for degree 1 in both directions: 2 control points + 1 + 1 = 4 knots.
        const double knots[] = {0, 0, 1, 1};
        const int patch = add(api().create_surface_bspline(net, 2, 2, knots, 4, knots, 4, 1, 1), "bspline_surface");
        const Point c = model.point();
        const double r = model.size();
        const int sphere = add(api().create_surface_sphere(c[0], c[1], c[2], r), "sphere");
        // The farthest corner is s·√3, about 1.73 s, from o, so norm(o) + 2s bounds the distance
        // of the patch from the origin.
        const double allowance = 1e-12 * std::max(norm(o) + 2 * s, norm(c) + r);

        const Json patch_entry = saved_entry(patch);
        const Json& patch_geometry = patch_entry["geometry"];
        EXPECT_EQ(patch_geometry["surface_type"], 12);
        EXPECT_EQ(patch_geometry["control_points"], patch_entry["properties"]["properties"]["control_points"]);
        EXPECT_EQ(patch_geometry["u_count"], 2);
        EXPECT_EQ(patch_geometry["v_count"], 2);
        EXPECT_EQ(patch_geometry["total_control_points"], 4);
        const auto patch_points = polyline(patch_geometry);
        ASSERT_GE(patch_points.size(), 4U);
        for (const Point& p : patch_points) {
            const double x = p[0] - o[0];
            const double y = p[1] - o[1];
            // The equation of the patch also holds outside its square, so the range of x is
            // checked on its own.
            EXPECT_GE(x, -allowance);
            EXPECT_LE(x, s + allowance);
            EXPECT_NEAR(p[2] - o[2], x * y / s, allowance) << seed;
        }

        const Json sphere_entry = saved_entry(sphere);
        const Json& sphere_geometry = sphere_entry["geometry"];
        EXPECT_EQ(sphere_geometry["surface_type"], 2);
        // The parameters stand beside the vertices, as the entry's block holds them.
        for (const auto& [key, value] : sphere_entry["properties"]["properties"].items()) {
            // Each member of the block must be in the section with an equal value; the section may
            // hold more, such as the type id and the vertices.
            EXPECT_EQ(sphere_geometry[key], value) << key;
        }
        const auto sphere_points = polyline(sphere_geometry);
        ASSERT_GE(sphere_points.size(), 4U);
        for (const Point& p : sphere_points) {
            EXPECT_NEAR(norm(minus(p, c)), r, allowance) << seed;
        }
        clear();
    }
}

TEST_F(DocumentGeometryTest, TypesWithoutASectionWriteNone)
{
    const int torus = add(api().create_surface_torus(0, 0, 0, 0, 0, 1, 3.0, 0.5), "torus");
    // The torus gets its full parameters, so the absence of a section below is not due to missing
    // data, even though its type has an id in the table of the next test.
    ASSERT_TRUE(registry->update_entity_properties(torus, std::nullopt,
                                                   Json{{"center", {0.0, 0.0, 0.0}}, {"axis", {0.0, 0.0, 1.0}},
                                                        {"major_radius", 3.0}, {"minor_radius", 0.5}}));
    const int point = add(api().create_point(1.5, -2.0, 0.25), "point");
    EXPECT_FALSE(saved_entry(torus).contains("geometry"));
    // Equality of the whole object also rules out extra members such as num_points. The
    // parentheses around the Json keep the preprocessor from splitting it at its commas.
    EXPECT_EQ(saved_entry(point)["geometry"], (Json{{"point_type", 1}, {"coordinates", {1.5, -2.0, 0.25}}}));
}

TEST(DocumentGeometryIds, EachTypeIdMapsBothWaysAndUnknownsFallBack)
{
    const struct {
        const char* type;
        int id;
    } curves[] = {{"line", 1}, {"circle", 2}, {"arc", 3}, {"bezier_curve", 4}, {"bspline_curve", 5}, {"nurbs_curve", 6}};
    for (const auto& c : curves) {
        EXPECT_EQ(document_geometry::curve_type_id(c.type), c.id) << c.type;
        EXPECT_EQ(document_geometry::curve_type_from_id(c.id), c.type) << c.id;
    }
    const struct {
        const char* type;
        int id;
    } surfaces[] = {{"plane", 1},           {"sphere", 2},          {"cylinder", 3},        {"torus", 4},
                    {"cone", 5},            {"bezier_surface", 11}, {"bspline_surface", 12}, {"nurbs_surface", 13},
                    {"extrude_surface", 21}, {"revolve_surface", 22}, {"loft_surface", 23},  {"coons_patch", 24},
                    {"sweep_surface", 25},  {"ruled_surface", 26}};
    for (const auto& s : surfaces) {
        EXPECT_EQ(document_geometry::surface_type_id(s.type), s.id) << s.type;
        EXPECT_EQ(document_geometry::surface_type_from_id(s.id), s.type) << s.id;
    }
    // An unknown curve type becomes 1, a line, and an unknown surface type 1, a plane. No error is
    // raised, so a caller cannot tell a fallback from a real line or plane. The ids 14 and 6 fall
    // into gaps of the numbering, between 13 and 21 and between 5 and 11.
    EXPECT_EQ(document_geometry::curve_type_id("ellipse"), 1);
    EXPECT_EQ(document_geometry::curve_type_from_id(0), "line");
    EXPECT_EQ(document_geometry::surface_type_id("gordon_surface"), 1);
    EXPECT_EQ(document_geometry::surface_type_from_id(14), "plane");
    EXPECT_EQ(document_geometry::surface_type_from_id(6), "plane");
}

TEST_F(DocumentGeometryTest, EntriesKeepingOnlyAPolylineRebuildItsCurve)
{
    for (const unsigned seed : {8U, 31U, 777U}) {
        RandomModel model{std::mt19937(seed)};
        int line = 0;
        int circle = 0;
        const auto [a, b, c, n, r] = random_line_and_circle(model, line, circle);
        // What a writer without the defining data leaves: the type id and the polyline.
        const auto polyline_only = [&](int handle) {
            Json saved = saved_entry(handle);
            // The defining data is removed from the places outside the geometry section too, so
            // the rebuild has to work from the points.
            saved["properties"] = Json{{"properties", Json::object()}};
            saved.erase("kernel_record");
            Json& geometry = saved["geometry"];
            // The new object is built in full, with copies of both members, before it replaces the
            // old one, so reading from geometry on the right is sound.
            geometry = Json{{"curve_type", geometry["curve_type"]}, {"tessellation_points", geometry["tessellation_points"]}};
            return saved;
        };
        // Both entries must be taken before clear(), because saved_entry exports the live
        // registry. The keys 1 and 2 differ from the handles on purpose of the lookup below, which
        // goes by the saved handles.
        const Json entities{{"1", polyline_only(circle)}, {"2", polyline_only(line)}};
        clear();
        const RecreationReport report = rebuild(entities);
        const int new_circle = rebuilt(report, circle);
        const int new_line = rebuilt(report, line);
        ASSERT_GT(new_circle, 0);
        ASSERT_GT(new_line, 0);
        // A thousand times looser than the 1e-12 used for exported points, since here the curve is
        // recovered from its polyline and then evaluated.
        const double allowance = 1e-9 * (norm(c) + r + norm(a) + norm(b));
        for (const double s : samples(40)) {
            const Point p = curve_point(new_circle, s);
            // The circle is tested as a set of points: neither its starting point nor the sign of
            // its normal is fixed by these two checks.
            EXPECT_NEAR(norm(minus(p, c)), r, allowance) << seed;
            EXPECT_NEAR(dot(minus(p, c), n), 0.0, allowance) << seed;
            const Point q = curve_point(new_line, s);
            // The line must keep its direction and parameter as well as its shape: for a = (0, 0,
            // 0) and b = (8, 0, 0), s = 0.25 has to give (2, 0, 0), so swapped ends would fail.
            const Point expected{a[0] + s * (b[0] - a[0]), a[1] + s * (b[1] - a[1]), a[2] + s * (b[2] - a[2])};
            EXPECT_LE(norm(minus(q, expected)), allowance) << seed;
        }
        clear();
    }
}

} // namespace
