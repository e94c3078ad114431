// One entity of every kind the application makes, made through the kernel binding and registered
// as its dialog registers it, saved as a native document and opened into an empty model: each
// comes back under its name with the same geometry, sampled and measured against the original.
#include "rebuild_test_support.h"

#include "dialogs/constrained_patches/constrained_coons_kernel.h"
#include "dialogs/constrained_patches/plate_surface_factory.h"
#include "dialogs/continuity/continuity_services.h"
#include "dialogs/rbf_nsided/rbf_patch_build.h"
#include "dialogs/surface_curves/project_curve_dialog.h"
#include "core/nsided_patch_manager.h"
#include "files/document_parameters.h"
#include "files/file_manager.h"
#include "files/native_json.h"
#include "binding/binding_support.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <numbers>

namespace {

// Runs a table of recipes through two rounds of save, clear and open, and compares the results
// with the state before the first save. make() runs a recipe, registers its handles and notes them
// in made by name; the name then links an entity to its samples, its type and its saved entry,
// because handles may change on reopening. Input shapes go through helper(), so that they can be
// deleted before anything is sampled or saved. fingerprint() supplies the geometry to compare, and
// entries_by_name() turns a saved document into a form in which the two rounds can be compared
// entry by entry.
constexpr double pi = std::numbers::pi;

// What an entity looks like, sampled: points along it or over it, and for trimmed surfaces the
// visible area, the loop count and the classification of each sample.
struct Fingerprint {
    // Filled in a fixed order by fingerprint(), so index k means the same parameter on the
    // original and on the reopened entity.
    std::vector<Point> points;
    double area = 0.0;
    int loops = 0;
    // Filled only when the kernel answers the trimming query. A surface that lost its trimming on
    // the way therefore comes back with an empty list and fails the comparison.
    std::vector<int> classes;
};

// One kind as its dialog makes it: the handles it registers, under the type it names (none: the
// type the registry reads from the kernel) with the data it hands the registry.
struct Kind {
    // Becomes the entity's name in the registry, so it has to be unique in the table: it is the
    // key by which the reopened entity finds its original.
    std::string name;
    std::optional<std::string> type;
    // Called only when its turn in the table comes, so it may look up entities that earlier rows
    // made. An empty list, or a handle that is not positive, fails in make().
    std::function<std::vector<int>()> make;
    Json dialog_data = Json::object();
};

class EveryKindRoundTripTest : public DocumentRebuildTest {
protected:
    void SetUp() override
    {
        // The base class comes first, as the file manager is given its kernel and registry just
        // below.
        DocumentRebuildTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        files.set_model(kernel, registry.get());
        // The prompts are answered by callbacks, so no dialog waits for a user. The path is worked
        // out at the moment of the call, so changing file_name is enough to send the next save
        // elsewhere.
        files.path_prompt = [this](bool) { return std::optional<std::string>(path()); };
        files.load_mode_prompt = [](const std::string&, std::size_t) { return CADFileManager::LoadMode::replace; };
        // Notes what could not be saved and declines the partial save; the test then requires this
        // list to be empty.
        files.partial_save_prompt = [this](const std::vector<std::string>& failures) {
            unsaved = failures;
            return false;
        };
        files.partial_open_notice = [this](const std::string& summary) { open_notice = summary; };
        QObject::connect(&files, &CADFileManager::file_error,
                         [this](const std::string& error) { errors.push_back(error); });
    }
    void TearDown() override
    {
        // The model is emptied while the kernel and registry set up by the base class are still
        // there.
        clear();
        DocumentRebuildTest::TearDown();
    }

    std::string path() const { return folder.filePath(QString::fromStdString(file_name)).toStdString(); }

    // Makes the kind as its dialog does and registers what the dialog registers, named after the
    // kind (numbered when the dialog makes several).
    void make(const Kind& kind)
    {
        // A failed ASSERT leaves only this method, and the table goes on with the next row. A
        // later row that asks entity() for the kind that was not made then gets std::out_of_range.
        const std::vector<int> handles = kind.make();
        ASSERT_FALSE(handles.empty()) << kind.name << " was not made";
        for (std::size_t k = 0; k < handles.size(); ++k) {
            // A single handle keeps the plain name, while two handles from "split" become "split
            // 1" and "split 2".
            const std::string name = handles.size() == 1 ? kind.name : kind.name + " " + std::to_string(k + 1);
            ASSERT_GT(handles[k], 0) << name;
            // Registration comes before naming, since the name is set on an entity the registry
            // knows by its handle. When the kind names no type, an empty optional is passed on.
            EXPECT_TRUE(registry->on_entity_created(handles[k], kind.type, kind.dialog_data)) << name;
            EXPECT_TRUE(registry->update_entity_properties(handles[k], name)) << name;
            made[name] = handles[k];
        }
    }
    // A kernel object the dialogs take as input without registering it; deleted before saving.
    int helper(int handle)
    {
        // Surfaces and curves go into separate lists because the kernel deletes them by different
        // calls. The handle is returned even if the check fails, so that helper() can wrap a
        // creation call in place.
        EXPECT_GT(handle, 0);
        (is_surface(handle) ? helper_surfaces : helper_curves).push_back(handle);
        return handle;
    }
    // Throws when the name has not been made yet, so a row must stand below the rows it takes its
    // input from.
    int entity(const std::string& name) const { return made.at(name); }

    // Handle ranges tell the kinds apart: below 20000 a point, from 20000 up to 39999 a curve,
    // from 40000 on a surface. fingerprint() relies on the same limits.
    bool is_surface(int handle) const { return handle >= 40000; }

    Fingerprint fingerprint(int handle) const
    {
        Fingerprint print;
        if (handle < 20000) {
            double xyz[3] = {0, 0, 0};
            EXPECT_EQ(api().get_point_coordinates(handle, &xyz[0], &xyz[1], &xyz[2]), 0);
            print.points.push_back({xyz[0], xyz[1], xyz[2]});
            return print;
        }
        if (!is_surface(handle)) {
            for (const double s : samples(32)) {
                print.points.push_back(curve_point(handle, s));
            }
            return print;
        }
        // A multi-patch surface is asked for first, because its faces are evaluated one by one
        // through a call of their own and not through surface_point(). The samples of its faces
        // follow one another in face order.
        if (const auto info = kernel->get_g2_multi_patch_info(handle)) {
            for (int face = 0; face < info->num_faces; ++face) {
                for (const double s : samples(10)) {
                    for (const double t : samples(10)) {
                        const auto p = kernel->evaluate_g2_multi_patch_surface(handle, face, s, t);
                        EXPECT_TRUE(p.has_value()) << handle << " face " << face;
                        // A zero point takes the place of a failed evaluation, which the line
                        // above has already reported, so that later samples keep their index.
                        print.points.push_back(p ? Point{p->x(), p->y(), p->z()} : Point{});
                    }
                }
            }
            return print;
        }
        for (const double s : samples(10)) {
            for (const double t : samples(10)) {
                print.points.push_back(surface_point(handle, s, t));
            }
        }
        // These three are outputs the query needs but the comparison does not use; only the area
        // and the number of loops are kept.
        int outer = 0, inner = 0, status = 0;
        if (api().get_trimmed_surface_info(handle, &print.area, &print.loops, &outer, &inner, &status) == 0) {
            // The classifier takes parameters of the surface's own domain, so the fractions s and
            // t are stretched to it: on a domain from 0 to 2, s = 0.5 becomes 1.0.
            double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
            api().get_surface_parameter_domain(handle, &u0, &u1, &v0, &v1);
            for (const double s : samples(10)) {
                for (const double t : samples(10)) {
                    // Starts at -1, which is what gets recorded if the call leaves it untouched.
                    int cls = -1;
                    api().classify_point_in_trimmed_surface(handle, u0 + s * (u1 - u0), v0 + t * (v1 - v0), 1e-9, &cls);
                    print.classes.push_back(cls);
                }
            }
        }
        return print;
    }

    // Removed together with its contents when the fixture is destroyed, so saved documents do not
    // outlive the test.
    QTemporaryDir folder;
    std::string file_name = "every_kind.torvex";
    CADFileManager files;
    std::map<std::string, int> made;
    std::vector<int> helper_curves;
    std::vector<int> helper_surfaces;
    std::vector<std::string> unsaved;
    std::vector<std::string> errors;
    std::string open_notice;
};

void expect_same(const Fingerprint& reopened, const Fingerprint& original, const std::string& name)
{
    // Checked first and fatally, since the loop indexes both lists by the length of the original.
    ASSERT_EQ(reopened.points.size(), original.points.size()) << name;
    for (std::size_t k = 0; k < original.points.size(); ++k) {
        const Point& a = original.points[k];
        const Point& b = reopened.points[k];
        // The tolerance is relative for large coordinates and absolute for small ones. A sample at
        // (4, 0, -0.5) may differ by 4e-12 in each coordinate, one at (0.1, 0.2, 0) by 1e-12;
        // without the lower limit of 1, points near the origin would have almost no room for
        // rounding.
        const double scale = std::max({1.0, std::abs(a[0]), std::abs(a[1]), std::abs(a[2])});
        for (int c = 0; c < 3; ++c) {
            EXPECT_LE(std::abs(a[c] - b[c]), 1e-12 * scale) << name << " sample " << k;
        }
    }
    EXPECT_NEAR(reopened.area, original.area, 1e-12 * std::max(1.0, std::abs(original.area))) << name;
    // Loop counts and classifications are whole numbers and must agree exactly.
    EXPECT_EQ(reopened.loops, original.loops) << name;
    EXPECT_EQ(reopened.classes, original.classes) << name;
}

// The saved entries of the document at `path` by entity name, without what a save may change (the
// handle and the time) and with each curve link naming the curve's entity instead of its handle.
std::map<std::string, Json> entries_by_name(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path;
    const Json entities = native_json::parse(file.readAll().toStdString())["entities"];
    // The names are gathered in a pass of their own, because a link may point to an entity that
    // stands later in the document.
    std::map<int, std::string> names;
    for (const auto& [key, entry] : entities.items()) {
        names[entry["handle"].get<int>()] = entry["name"].get<std::string>();
    }
    const auto named = [&](const Json& handle) {
        // A handle that belongs to no saved entity, such as that of a deleted input curve, becomes
        // a text that still holds the number. Such an entry is equal in both documents only if
        // that number stays the same.
        const auto found = handle.is_number_integer() ? names.find(handle.get<int>()) : names.end();
        return found == names.end() ? "curve " + handle.dump() + " of no entity" : found->second;
    };
    std::map<std::string, Json> entries;
    for (const auto& [key, saved] : entities.items()) {
        Json entry = saved;
        entry.erase("handle");
        entry.erase("creation_time");
        // Links can sit in any of these three blocks. Where a block is absent, the access adds it
        // as null; this happens alike for both documents, and the is_object() check below passes
        // over it.
        for (Json* block : {&entry["properties"], &entry["properties"]["properties"], &entry["geometry"]}) {
            for (const std::string& link : document_parameters::curve_handle_keys()) {
                if (!block->is_object() || !block->contains(link)) {
                    continue;
                }
                Json& curves = (*block)[link];
                // A link is either one handle, as for the profile of a revolution, or a list of
                // handles, as for the sections of a loft. Names in a list keep its order, so
                // reordered curves count as a change.
                if (!curves.is_array()) {
                    curves = named(curves);
                    continue;
                }
                for (Json& curve : curves) {
                    curve = named(curve);
                }
            }
        }
        // Two entities of one name would collapse into one entry here, which the caller notices
        // when it compares the number of entries with the number of entities made.
        entries[entry["name"].get<std::string>()] = entry;
    }
    return entries;
}

// A quadratic Bezier from a to b whose middle point rises by `bulge` above the chord's midpoint.
int bulging_side(const KernelApi& api, const Point& a, const Point& b, double bulge)
{
    // Only the middle control point is lifted. The curve itself passes half as high above the
    // chord: a bulge of 0.25 puts its midpoint 0.125 above.
    const double side[] = {a[0], a[1], a[2], (a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2 + bulge,
                           b[0], b[1], b[2]};
    return api.create_curve_bezier(side, 3);
}

// A gentle dome sampled on a grid, with its unit normals: the input of the point-fitting dialogs.
std::vector<NormalConstraint> dome_samples()
{
    std::vector<NormalConstraint> samples;
    for (int i = 0; i < 7; ++i) {
        for (int j = 0; j < 7; ++j) {
            const double x = i / 3.0;
            const double y = j / 3.0;
            // This is the gradient of 0.2 · sin x · cos y - z, which points downwards, so its
            // negative gives the upward normal. At x = y = 0 the gradient is (0.2, 0, -1), and the
            // normal is (-0.2, 0, 1) divided by its length 1.02.
            const Eigen::Vector3d gradient(0.2 * std::cos(x) * std::cos(y), -0.2 * std::sin(x) * std::sin(y), -1.0);
            samples.push_back({{x, y, 0.2 * std::sin(x) * std::cos(y)}, -gradient.normalized(), 1.0});
        }
    }
    return samples;
}

// The inputs come first, then the recipes that need several steps, then the table. Making the
// entities, deleting the inputs, taking the reference samples and doing the round trips must
// follow in that order.
TEST_F(EveryKindRoundTripTest, EveryKindComesBackAsItWas)
{
    // The dialogs' inputs that are no entities of the model: deleted before the save.
    const double polygon[] = {0, 0, 0, 1, 1, 0, 2, -1, 0.5, 3, 1, 0, 4, 0, -0.5};
    // Nine knots for five points of degree 3. The inner knot is off centre, so knots replaced by
    // evenly spaced ones would change the curves and the surfaces built on them.
    const double uneven[] = {0, 0, 0, 0, 0.3, 1, 1, 1, 1};
    const int profile = helper(api().create_curve_bspline(polygon, 5, uneven, 9, 3));
    const double second_points[] = {0, 0, 2, 1, 1, 2.5, 2, 0, 3, 3, 1, 2.5, 4, 0, 2};
    const int second = helper(api().create_curve_bspline(second_points, 5, uneven, 9, 3));
    const int third = helper(api().create_curve_line(0, 1, 4, 4, -1, 4));
    // A small circle of radius 0.3 facing along x, which is the section carried along the profile
    // in the sweep row.
    const int ring = helper(api().create_curve_circle(0, 0, 0, 0.3, 1, 0, 0));
    // Four sides in the order bottom (v = 0), top, left (u = 0), right.
    const double side0[] = {0, 0, 0, 1, 0, 0.5, 2, 0, 0};
    const double side1[] = {0, 2, 0, 1, 2, -0.3, 2, 2, 0};
    const double side2[] = {0, 0, 0, 0, 1, 0.2, 0, 2, 0};
    const double side3[] = {2, 0, 0, 2, 1, 0.4, 2, 2, 0};
    // The sides meet exactly at their ends: bottom and left both start at (0, 0, 0), and right
    // runs from the end of bottom to the end of top. Opposite sides run in the same direction.
    const std::array<int, 4> sides = {
        helper(api().create_curve_bezier(side0, 3)), helper(api().create_curve_bezier(side1, 3)),
        helper(api().create_curve_bezier(side2, 3)), helper(api().create_curve_bezier(side3, 3))};
    // The curves of the two families cross where they should: u curve i at its parameter j / 2
    // meets v curve j at its parameter i / 2. The two middle curves, with control points raised to
    // 1, both pass through (1, 1, 0.5), and the other crossings lie at height 0. The parameters 0,
    // 0.5 and 1 are the ones in the spacing array handed to the Gordon calls below.
    int u_curves[3];
    int v_curves[3];
    for (int i = 0; i < 3; ++i) {
        const double rise = i == 1 ? 1.0 : 0.0;
        const double u_arch[] = {0, double(i), 0, 1, double(i), rise, 2, double(i), 0};
        const double v_arch[] = {double(i), 0, 0, double(i), 1, rise, double(i), 2, 0};
        u_curves[i] = helper(api().create_curve_bezier(u_arch, 3));
        v_curves[i] = helper(api().create_curve_bezier(v_arch, 3));
    }
    // A closed network of four bulging sides, nodes as the multi-patch dialog numbers them (each
    // curve from node i to node i + 1).
    const std::array<Point, 4> corners = {{{0, 0, 0}, {2, 0, 0.3}, {2, 2, 0}, {0, 2, 0.3}}};
    std::vector<int> network;
    for (int i = 0; i < 4; ++i) {
        // The remainder leads the fourth side back to the first corner, so the loop closes on
        // exactly the same numbers.
        network.push_back(helper(bulging_side(api(), corners[i], corners[(i + 1) % 4], 0.25)));
    }
    // A pentagonal hole, its sides running round the loop.
    std::vector<int> pentagon;
    // The last side ends at corner(5), computed from the angle 2π and not copied from corner(0),
    // so the loop closes to within rounding and not bit for bit. The corners lie on radius 1.5 at
    // heights of 0.2 · sin 2θ, which keeps the hole from being flat.
    for (int i = 0; i < 5; ++i) {
        const auto corner = [](int k) {
            const double angle = 2 * pi * k / 5;
            return Point{1.5 * std::cos(angle), 1.5 * std::sin(angle), 0.2 * std::sin(2.0 * angle)};
        };
        pentagon.push_back(helper(bulging_side(api(), corner(i), corner(i + 1), 0.15)));
    }
    // The floor lies in z = 0 and the wall in x = 0, and they share the edge from y = -2 to y = 2,
    // the right-angled corner that the rolling-ball rows fill.
    const int floor = helper(api().create_surface_plane(0, -2, 0, 4, 0, 0, 0, 4, 0));
    const int wall = helper(api().create_surface_plane(0, -2, 0, 0, 4, 0, 0, 0, 4));
    // The centre is 0.5 above the floor and the radius is 1, so the sphere cuts the floor in a
    // circle of radius √(1 - 0.25) = 0.866 around (2, 0). This circle lies wholly within the
    // floor, which is why the intersection row expects a single branch.
    const int ball = helper(api().create_surface_sphere(2, 0, 0.5, 1.0));
    const std::vector<NormalConstraint> dome = dome_samples();
    PointList dome_points;
    for (const NormalConstraint& sample : dome) {
        dome_points.push_back(sample.position);
    }

    // Four rows of five points, x running fastest, so the surface spans 0 to 4 in x and 0 to 3 in
    // y. The counts 5 and 4 with degree 3 call for the 9 and 8 knots below.
    std::vector<double> net;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 5; ++j) {
            net.insert(net.end(), {static_cast<double>(j), static_cast<double>(i), 0.3 * std::sin(i + 2.0 * j)});
        }
    }
    const double u_knots[] = {0, 0, 0, 0, 0.4, 1, 1, 1, 1};
    const double v_knots[] = {0, 0, 0, 0, 1, 1, 1, 1};
    // The B-spline surface's net moved two units past its U max side: the other side of a G2 blend.
    std::vector<double> shifted = net;
    // A step of 3 touches the x coordinates only. The net then runs from x = 6 to x = 10, and the
    // first surface ends at x = 4.
    for (std::size_t k = 0; k < shifted.size(); k += 3) {
        shifted[k] += 6.0;
    }
    const int neighbour = helper(api().create_surface_bspline(shifted.data(), 5, 4, u_knots, 9, v_knots, 8, 3, 3));
    const double bezier_points[] = {0, 0, 0, 1, 2, 0, 2, -1, 1, 3, 0, 0};
    const double quarter[] = {1, 0, 0, 1, 1, 0, 0, 1, 0};
    const double quarter_w[] = {1, std::sqrt(0.5), 1};
    const double quarter_k[] = {0, 0, 0, 1, 1, 1};
    const double bezier_net[] = {0, 0, 0, 1, 0, 1, 2, 0, 0, 0, 1, 1, 1, 1, 2, 2, 1, 1, 0, 2, 0, 1, 2, -1, 2, 2, 0};
    const double rational[] = {0, 0, 0, 0, 1, 0, 0, 2, 0, 1, 0, 1, 1, 1, 2, 1, 2, 1, 2, 0, 0, 2, 1, 0, 2, 2, 0};
    // The weights are uneven and not symmetric when the rows and columns of the net are swapped,
    // so weights that were dropped or put in the other order would change the shape.
    const double rational_w[] = {1, 0.5, 1, 2, 1, 0.7, 1, 1.5, 1};
    const double rational_k[] = {0, 0, 0, 1, 1, 1};
    double spacing[] = {0.0, 0.5, 1.0};
    const BlendResolutions resolutions;
    const auto one = [](int handle) { return std::vector<int>{handle}; };
    // The curve to project runs at height 2 from x = 0.5 to 3.5, above the inside of the B-spline
    // surface, whose heights stay within 0.3 of zero, so projecting straight down meets it. The
    // surface is looked up on the call, so this works only once its row has run.
    const auto projected = [&](const std::string& result_type) {
        const double above[] = {0.5, 0.5, 2, 2, 1.5, 2, 3.5, 2.5, 2};
        CurveProjectionParameters parameters;
        parameters.projection_direction = "custom_vector";
        parameters.custom_direction = Eigen::Vector3d(0, 0, -1);
        parameters.result_type = result_type;
        QString reason;
        const auto curves = project_curve_onto(*kernel, helper(api().create_curve_bezier(above, 3)),
                                               {entity("bspline surface")}, parameters, reason);
        EXPECT_FALSE(curves.empty()) << reason.toStdString();
        return curves;
    };
    // The strategy decides how many patches there are, and their handles are all passed on, so
    // make() numbers them. If the result carries no patches, the empty list makes the row fail.
    const auto nsided = [&](const std::string& strategy) {
        NSidedPatchManager manager(kernel, nullptr);
        const Json result = manager.create_nsided_patch_network(
            {{"boundary_curves", pentagon}, {"strategy", strategy}, {"center_method", "Geometric Centroid"},
             {"optimization_iterations", 50}, {"boundary_tolerance", 1e-3}});
        EXPECT_TRUE(result.value("success", false)) << result.dump();
        std::vector<int> patches;
        for (const Json& patch : result.value("patches", Json::array())) {
            patches.push_back(patch["handle"].get<int>());
        }
        return patches;
    };
    // Takes the settings by value, so the plain and trimmed recipes do not affect each other. The
    // callbacks never cancel the build and ignore its progress. The entity type must match the
    // trim setting, as the table registers these surfaces under a fixed type.
    const auto rbf_patch = [&](RbfBuildSettings settings) {
        const RbfBuildOutcome outcome =
            build_rbf_patch(*kernel, settings, [] { return false; }, [](int, const std::string&) {});
        EXPECT_EQ(outcome.failure, "") << binding_support::last_error(api());
        EXPECT_EQ(outcome.entity_type, settings.trim ? "trimmed_surface" : "bspline_surface");
        return std::vector<int>{outcome.surface};
    };
    RbfBuildSettings plain_rbf;
    plain_rbf.curves = pentagon;
    RbfBuildSettings trimmed_rbf = plain_rbf;
    trimmed_rbf.trim = true;
    // The curve-on-surface road: the chooser's iso curve along an edge of the B-spline surface,
    // closed by three lines away from the surface, G1 to the surface.
    const auto rbf_on_surface = [&] {
        const int edge = entity("cos iso curve");
        const Point start = curve_point(edge, 0.0);
        const Point end = curve_point(edge, 1.0);
        // The edge direction turned by a right angle in the xy plane; it may point towards the
        // surface or away from it. It is compared with the line from (2, 1.5), the middle of the
        // net, to the middle of the edge and flipped if they disagree. If the edge runs from (0,
        // 0) to (4, 0), this gives (0, -4), which already points outwards, and scaling to length 2
        // makes it (0, -2).
        Point away{end[1] - start[1], start[0] - end[0], 0.0};
        const double length = std::hypot(away[0], away[1]);
        const Point middle{(start[0] + end[0]) / 2, (start[1] + end[1]) / 2, 0.0};
        const double side = dot(away, minus(middle, {2.0, 1.5, 0.0})) < 0 ? -1.0 : 1.0;
        for (double& c : away) {
            c *= 2.0 * side / length;
        }
        const Point far_end{end[0] + away[0], end[1] + away[1], 0.0};
        const Point far_start{start[0] + away[0], start[1] + away[1], 0.0};
        RbfBuildSettings settings;
        // The lines continue from the end of the edge round to its start, so edge and lines
        // together form one closed loop.
        const std::array<std::pair<Point, Point>, 3> lines = {
            {{end, far_end}, {far_end, far_start}, {far_start, start}}};
        for (const auto& [a, b] : lines) {
            settings.curves.push_back(helper(api().create_curve_line(a[0], a[1], a[2], b[0], b[1], b[2])));
        }
        // The edge is passed as a curve on the surface and not among the plain curves, with its
        // surface and its fixed parameter 0.0, which match the row that made it.
        settings.cos_boundaries = {{edge, entity("bspline surface"), "cos_iso_v", 0.0, "cos iso curve"}};
        settings.cos_road = true;
        settings.continuity = 1;
        // The G1 fit keeps to these boundaries within 5e-3, so the tolerance is 0.01, which the dialog offers.
        settings.tolerance = 0.01;
        return rbf_patch(settings);
    };
    // The continuity dialogs delete the curves the kernel made on the way (ribbons, bridge sections).
    const auto without_new_curves = [&](const std::function<std::optional<int>()>& build) {
        // Whatever curves the kernel holds after the build but did not hold before are deleted, so
        // a build must not make curves that are needed later. A missing result becomes handle 0,
        // which make() rejects.
        const std::set<int> curves_before = continuity_dialogs::kernel_curves(*kernel);
        const std::optional<int> surface = build();
        continuity_dialogs::delete_curves_made_since(*kernel, curves_before);
        return std::vector<int>{surface.value_or(0)};
    };
    const auto hermite = [&] {
        std::array<DerivativeRibbon, 4> ribbons;
        for (int side = 0; side < 4; ++side) {
            const auto ribbon = kernel->extract_surface_derivative_ribbon(entity("bspline surface"), side, 50);
            EXPECT_TRUE(ribbon.has_value()) << "side " << side;
            // An empty ribbon stands in for one that could not be extracted; the line above has
            // reported that by then.
            ribbons[std::size_t(side)] = ribbon.value_or(DerivativeRibbon{});
        }
        return kernel->create_hermite_surface_4sided(ribbons, 30, 30);
    };
    const auto g2_blend = [&] {
        // The blend leaves the surface at its U max side, x = 4, and arrives at the neighbour's U
        // min side, x = 6, so it bridges a gap of two units.
        constexpr int u_min = 0;
        constexpr int u_max = 1;
        return kernel->create_g2_blend_surface_with_tangent_scale(entity("bspline surface"), u_max, neighbour, u_min,
                                                                  G2BlendSettings{});
    };
    constrained_coons::CoonsRequest coons;
    std::copy(sides.begin(), sides.end(), coons.boundary_curves.begin());
    // A G1 request on the bottom side, its cross tangent given by hand as the dialog's manual source.
    coons.constraints = constrained_coons::collect_constraint_parameters(std::vector<BoundaryConstraint>{
        BoundaryConstraint{0, 1, 0.8, false, -1, Eigen::Vector3d(0, 1, 0.3), std::nullopt}});
    const plate_patches::PlateSettings plate_settings;
    // The tolerance is read from the same settings that the factory row uses, so the registered
    // data and the surface made cannot drift apart.
    const Json plate_data = {{"subtype", "plate_enhanced_coons_patch"},
                             {"continuity", "G2"},
                             {"tolerance", plate_settings.position_tolerance},
                             {"creation_method", "plate_coons_patch_dialog"}};

    // The rows run in order: a row may take an entity an earlier row made.
    const std::vector<Kind> kinds = {
        // Curves.
        {"point", "point", [&] { return one(api().create_point(1.5, -2.0, 0.25)); }},
        {"line", "line", [&] { return one(api().create_curve_line(0, 0, 0, 1, 2, 3)); }},
        {"circle", "circle", [&] { return one(api().create_curve_circle(1, -2, 3, 0.75, 0, 1, 0)); }},
        {"arc", "arc", [&] { return one(api().create_arc(0, 0, 1, 3, 0, 0, 1, 0.2, pi / 2)); }},
        {"ellipse", "ellipse", [&] { return one(api().create_curve_ellipse(2, 0, 0, 3, 1, 1, 1, 0, 0.1, 2.5)); }},
        {"bezier", "bezier_curve", [&] { return one(api().create_curve_bezier(bezier_points, 4)); }},
        {"bspline", "bspline_curve", [&] { return one(api().create_curve_bspline(polygon, 5, uneven, 9, 3)); }},
        {"nurbs curve", "nurbs_curve",
         [&] { return one(api().create_curve_nurbs(quarter, 3, quarter_w, quarter_k, 6, 2)); }},
        {"offset curve", "offset_curve", [&] { return one(api().create_offset_curve(entity("bspline"), 0.3, 1e-6)); }},
        {"normal offset", "offset_curve",
         [&] { return one(api().create_curve_normal_offset(entity("bezier"), 0.2)); }},
        {"directional offset", "offset_curve",
         [&] { return one(api().create_curve_directional_offset(entity("bspline"), 0.5, 0, 0, 1)); }},

        // Free-form and analytic surfaces, and the curves made from them.
        {"bspline surface", "bspline_surface",
         [&] { return one(api().create_surface_bspline(net.data(), 5, 4, u_knots, 9, v_knots, 8, 3, 3)); }},
        {"bezier surface", "bezier_surface", [&] { return one(api().create_surface_bezier(bezier_net, 3, 3)); }},
        {"nurbs surface", "nurbs_surface",
         [&] {
             return one(api().create_surface_nurbs(rational, 3, 3, rational_w, rational_k, 6, rational_k, 6, 2, 2));
         }},
        {"plane", "plane", [&] { return one(api().create_surface_plane(-1, 0.5, 2, 0, 2, 0, 0, 0, 3)); }},
        {"sphere", "sphere", [&] { return one(api().create_surface_sphere(1, 2, 3, 1.5)); }},
        {"cylinder", "cylinder", [&] { return one(api().create_surface_cylinder(1, 0, 0, 0.5, 0, 1, 1, 2.5)); }},
        {"cone", "cone", [&] { return one(api().create_surface_cone(1, 2, 3, 0, 0, 1, 0.75, 2.0)); }},
        {"torus", "torus", [&] { return one(api().create_surface_torus(0, 0, 0, 0, 1, 1, 3.0, 0.7)); }},
        {"iso curve", "curve_on_surface",
         [&] { return one(api().create_iso_curve_u(entity("bspline surface"), 0.35)); }},
        {"iso curve in v", std::nullopt,
         [&] { return one(api().create_iso_curve_v(entity("bspline surface"), 0.6)); }},
        {"cos iso curve", std::nullopt,
         [&] { return one(kernel->create_cos_iso_curve_v(entity("bspline surface"), 0.0).curve_handle); }},
        {"section curve", "curve_on_surface",
         [&] {
             // Cuts the surface with the plane x = 1.5.
             const double origin[] = {1.5, 0, 0};
             const double normal[] = {1, 0, 0};
             return one(api().create_section_curve_single(entity("bspline surface"), origin, normal, 1e-6));
         }},
        {"projected curve on surface", std::nullopt, [&] { return projected("curve_on_surface"); }},
        {"projected 3-d curve", std::nullopt, [&] { return projected("3d_curve"); }},
        {"intersection curve", "intersection_curve",
         [&] {
             int branches[4] = {};
             // One closed circle is expected. If none were found, branches[0] would still be 0 and
             // make() would reject it.
             EXPECT_EQ(api().compute_surface_intersection_curves(ball, floor, 1e-6, 3, branches, 4), 1);
             return one(branches[0]);
         }},

        // Surfaces built on curves; the dialogs' input curves are deleted with the dialogs.
        {"extrusion", "extrude_surface", [&] { return one(api().create_surface_extrude(profile, 0.2, 0.1, 1, 1.5)); }},
        {"revolution", "revolve_surface",
         [&] { return one(api().create_surface_revolve(profile, 0, -3, 0, 1, 0, 0, 0.3, 2.4)); }},
        {"loft of model curves", "loft_surface",
         [&] {
             // These handles belong to registered entities, so the document can name them; the
             // check at the end of the test looks for these three names in this order.
             int sections[] = {entity("bspline"), entity("line"), entity("nurbs curve")};
             return one(api().create_loft_surface_c(sections, 3, 1, 1, 0, 0.0, 1.0));
         }},
        {"revolution of a model curve", "revolve_surface",
         [&] { return one(api().create_surface_revolve(entity("bspline"), 0, -3, 0, 1, 0, 0, 0.0, 1.5)); }},
        {"loft", "loft_surface",
         [&] {
             int sections[] = {profile, second, third};
             return one(api().create_loft_surface_c(sections, 3, 1, 1, 0, 0.2, 1.1));
         }},
        {"ruled", "ruled_surface", [&] { return one(api().create_ruled_surface(profile, second, 0.0, 1, 0)); }},
        {"sweep", "sweep_surface", [&] { return one(api().create_sweep_surface(ring, profile, 0.2, 1.0, 0.0, 1, 1)); }},
        {"pipe", "pipe_surface", [&] { return one(api().create_surface_pipe_radius(profile, 0.25, 0.0, 1)); }},
        {"coons patch", "coons_patch",
         [&] {
             // A copy, because sides is const and the call is handed a pointer to changeable
             // integers.
             std::array<int, 4> boundary = sides;
             return one(api().create_coons_patch_surface(boundary.data(), 1e-6, 0, 4));
         }},
        {"constrained coons patch", std::nullopt,
         [&] {
             const auto outcome = constrained_coons::create_constrained_coons_patch(*kernel, coons);
             EXPECT_EQ(outcome.error, "");
             return one(outcome.handle);
         }},
        {"plate patch", "plate_enhanced_coons_patch",
         [&] {
             plate_patches::PlateSurfaceFactory factory(*kernel);
             const auto result = factory.create_coons_surface({sides.begin(), sides.end()}, plate_settings);
             // Makes sure that the thin plate method produced the surface; without this check the
             // row could pass on a surface made by another method.
             EXPECT_EQ(result.method, plate_patches::PlateSurfaceFactory::plate_method_thin_plate);
             return one(result.handle);
         },
         plate_data},
        {"n-sided fan", std::nullopt, [&] { return nsided("triangular"); }},
        {"n-sided quads", std::nullopt, [&] { return nsided("quad_dominant"); }},
        {"rbf n-sided patch", "bspline_surface", [&] { return rbf_patch(plain_rbf); }},
        {"trimmed rbf n-sided patch", "trimmed_surface", [&] { return rbf_patch(trimmed_rbf); }},
        {"rbf n-sided patch on a surface", "bspline_surface", rbf_on_surface},
        {"multi-patch", "g2_multi_patch_surface", [&] { return one(kernel->create_g2_multi_patch_surface(network)); }},
        {"gordon", "gordon_surface",
         [&] { return one(api().create_basic_gordon_surface(3, 3, u_curves, v_curves, spacing, spacing)); }},
        {"curve network", "gordon_surface",
         [&] { return one(api().create_through_curve_network_surface(u_curves, 3, v_curves, 3, 1e-6)); }},
        {"advanced gordon", "gordon_surface",
         [&] { return one(api().create_advanced_gordon_surface(3, 3, u_curves, v_curves, spacing, spacing)); }},

        // Surfaces made from points.
        {"hermite rbf surface", std::nullopt,
         [&] { return one(kernel->create_hrbf_surface_from_points_and_normals(dome_points, dome, 1)); }},
        {"constrained fit surface", std::nullopt,
         [&] {
             constexpr int high_quality = 2;
             constexpr int constrained_strategy = 3;
             return one(kernel->create_surface_from_points_constrained_se4(dome_points, {}, {}, high_quality,
                                                                           constrained_strategy, 1e-6, 5, 5));
         }},
        {"reconstructed surface", "bspline_surface",
         [&] { return one(kernel->create_surface_engine1_pointfitting(dome_points, 3, 3, 5, 5, "smart")); }},
        {"mesh patch", "mesh_patch",
         [&] {
             const double quad[] = {0, 0, 0, 3, 0, 0.5, 3, 3, 0, 0, 3, 1};
             return one(api().create_surface_from_quad_mesh(quad, 5));
         }},

        // Surfaces made from surfaces.
        {"offset surface", "offset_surface",
         [&] { return one(api().create_procedural_offset_surface(entity("bspline surface"), 0.4)); }},
        {"fitted offset surface", "offset_surface",
         [&] { return one(api().create_offset_surface(entity("sphere"), 0.5, 12)); }},
        {"hermite surface", std::nullopt, [&] { return without_new_curves(hermite); }},
        {"g2 blend", std::nullopt, [&] { return without_new_curves(g2_blend); }},
        {"window trimmed", "trimmed_surface",
         [&] {
             // Both trimming rows cut the same base surface, which stays in the model as an entity
             // of its own.
             return one(api().create_rectangular_trimmed_surface(entity("bspline surface"), 0.1, 0.8, 0.2, 0.9, 1, 1,
                                                                 nullptr));
         }},
        {"holed", "trimmed_surface",
         [&] {
             return one(
                 api().create_trimmed_surface_with_circular_hole(entity("bspline surface"), 0.5, 0.5, 0.2, nullptr));
         }},
        {"split", "split_surface",
         [&] {
             int left = 0, right = 0;
             // Both halves are registered, as "split 1" and "split 2", and have to come back
             // separately.
             EXPECT_EQ(api().split_surface_at_u(entity("bspline surface"), 0.45, &left, &right), 2);
             return std::vector<int>{left, right};
         }},
        {"snipped", "trimmed_surface",
         [&] {
             int first = 0, second_half = 0;
             // The plane goes through (2, 1.5, 0) with the normal (1, 0.2, 0), so it cuts the
             // surface at a slant and not along a parameter line as the split does. Both pieces
             // are registered.
             EXPECT_GT(api().snip_surface_with_plane(entity("bspline surface"), 2.0, 1.5, 0, 1, 0.2, 0, 0, 9, &first,
                                                     &second_half),
                       0);
             return std::vector<int>{first, second_half};
         }},
        {"rolling ball blend", "rolling_ball_blend",
         [&] { return one(api().create_rolling_ball_blend(floor, wall, 0.5, 10, 20, 10, 12, 1, 1)); }},
        {"constant radius fillet", std::nullopt,
         [&] { return one(kernel->create_rolling_ball_blend(floor, wall, 0.4, resolutions).handle); }},
        {"blend with chosen sides", std::nullopt,
         [&] {
             return one(kernel->create_rolling_ball_blend_manual_directions(floor, wall, 0.3, 0.3, resolutions).handle);
         }},
        {"variable radius blend", std::nullopt,
         [&] {
             // The radius grows linearly from 0.3 to 0.6, so it is 0.45 halfway along.
             return one(kernel->create_variable_rolling_ball_blend(floor, wall, {{0.0, 0.3}, {1.0, 0.6}},
                                                                   RadiusInterpolation::linear, resolutions)
                            .handle);
         }},
    };
    for (const Kind& kind : kinds) {
        make(kind);
    }
    // The inputs go before the reference samples are taken, so that the reference shows the
    // entities as they stand once their sources are gone, which is also how they are saved.
    for (const int handle : helper_surfaces) {
        api().delete_surface(handle);
    }
    for (const int handle : helper_curves) {
        api().delete_curve(handle);
    }

    std::map<std::string, Fingerprint> before;
    std::map<std::string, std::string> types;
    for (const auto& [name, handle] : made) {
        before[name] = fingerprint(handle);
        // Read from the registry and not from the table, so that kinds which name no type are
        // compared as well.
        types[name] = registry->entities.at(handle).type;
    }
    // A reopened model saved again is the same document: every entry whole, every link to the
    // curves an entity was made from still there, twice over.
    std::optional<std::map<std::string, Json>> first_document;
    // The second round saves the model that the first one reopened, so anything lost or altered on
    // opening shows up in its document.
    for (const std::string round : {"first", "second"}) {
        SCOPED_TRACE(round + " round trip");
        file_name = round + ".torvex";
        ASSERT_TRUE(files.save_as_file()) << (errors.empty() ? "" : errors.back());
        ASSERT_TRUE(unsaved.empty()) << unsaved.front();
        EXPECT_FALSE(files.model_differs_from_document);
        const std::map<std::string, Json> document = entries_by_name(path());
        // In the first round there is nothing to compare with, so only the number of entries is
        // checked and the document is kept. The second document is then compared with it name by
        // name.
        if (first_document) {
            ASSERT_EQ(document.size(), first_document->size());
            for (const auto& [name, entry] : *first_document) {
                // A plain truth check instead of an equality check keeps the message readable: a
                // difference of at most 600 characters and not two whole entries.
                EXPECT_TRUE(document.at(name) == entry)
                    << name << " changed: " << Json::diff(entry, document.at(name)).dump().substr(0, 600);
            }
        } else {
            ASSERT_EQ(document.size(), made.size());
            first_document = document;
        }

        // Empties the model before opening, so that what is found afterwards can only come from
        // the file.
        clear();
        ASSERT_TRUE(files.open_file(path())) << (errors.empty() ? "" : errors.back());
        EXPECT_EQ(open_notice, "") << "an open that rebuilt everything tells of no failure";
        EXPECT_FALSE(files.model_differs_from_document) << files.last_open_summary;
        // Catches entities that were lost and also extra ones, such as a helper curve registered
        // as an entity on opening.
        ASSERT_EQ(registry->entities.size(), made.size()) << files.last_open_summary;
        for (const auto& [handle, entity] : registry->entities) {
            const auto original = before.find(entity.name);
            ASSERT_NE(original, before.end()) << "no entity was named " << entity.name;
            EXPECT_EQ(entity.type, types.at(entity.name)) << entity.name;
            // Both rounds are measured against the samples taken before the first save, so small
            // errors cannot add up unnoticed from one round to the next.
            expect_same(fingerprint(handle), original->second, entity.name);
        }
    }
    // The surfaces made from model curves name them in the document.
    for (const auto& [name, links] : std::map<std::string, Json>{
             {"loft of model curves", Json::array({"bspline", "line", "nurbs curve"})},
             {"revolution of a model curve", "bspline"}}) {
        // The links already read as names here, because entries_by_name() replaced the handles.
        const Json& block = first_document->at(name)["properties"]["properties"];
        // A loft holds a list under the plural key and a revolution a single link under the
        // singular one. The key is tested first, because reading an absent key from a const Json
        // is not allowed.
        const Json& saved = block.contains("profile_curve_handles") ? block["profile_curve_handles"]
                                                                    : block["profile_curve_handle"];
        EXPECT_EQ(saved, links) << name << ": " << block.dump();
    }
}

} // namespace
