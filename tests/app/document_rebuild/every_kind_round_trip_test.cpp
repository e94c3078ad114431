// One entity of every kind the application makes, made through the kernel binding and registered
// as its dialog registers it, saved as a native document and opened into an empty model: each
// comes back under its name with the same geometry, sampled and measured against the original.
#include "rebuild_test_support.h"

#include "files/file_manager.h"

#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>

namespace {

constexpr double pi = std::numbers::pi;

// What an entity looks like, sampled: points along it or over it, and for trimmed surfaces the
// visible area, the loop count and the classification of each sample.
struct Fingerprint {
    std::vector<Point> points;
    double area = 0.0;
    int loops = 0;
    std::vector<int> classes;
};

class EveryKindRoundTripTest : public DocumentRebuildTest {
protected:
    void SetUp() override
    {
        DocumentRebuildTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        files.set_model(kernel, registry.get());
        files.path_prompt = [this](bool) { return std::optional<std::string>(path()); };
        files.load_mode_prompt = [](const std::string&, std::size_t) { return CADFileManager::LoadMode::replace; };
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
        clear();
        DocumentRebuildTest::TearDown();
    }

    std::string path() const { return folder.filePath("every_kind.torvex").toStdString(); }

    // Registers the kernel object as the dialog does and names it after its kind.
    int make(const std::string& name, const std::string& type, int handle)
    {
        add(handle, type);
        EXPECT_TRUE(registry->update_entity_properties(handle, name)) << name;
        made[name] = handle;
        return handle;
    }
    // A kernel object the model uses without registering it (a dialog's input it deletes).
    int helper(int handle)
    {
        EXPECT_GT(handle, 0);
        return handle;
    }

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
        if (const auto info = kernel->get_g2_multi_patch_info(handle)) {
            for (int face = 0; face < info->num_faces; ++face) {
                for (const double s : samples(10)) {
                    for (const double t : samples(10)) {
                        const auto p = kernel->evaluate_g2_multi_patch_surface(handle, face, s, t);
                        EXPECT_TRUE(p.has_value()) << handle << " face " << face;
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
        int outer = 0, inner = 0, status = 0;
        if (api().get_trimmed_surface_info(handle, &print.area, &print.loops, &outer, &inner, &status) == 0) {
            double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
            api().get_surface_parameter_domain(handle, &u0, &u1, &v0, &v1);
            for (const double s : samples(10)) {
                for (const double t : samples(10)) {
                    int cls = -1;
                    api().classify_point_in_trimmed_surface(handle, u0 + s * (u1 - u0), v0 + t * (v1 - v0), 1e-9, &cls);
                    print.classes.push_back(cls);
                }
            }
        }
        return print;
    }

    QTemporaryDir folder;
    CADFileManager files;
    std::map<std::string, int> made;
    std::vector<std::string> unsaved;
    std::vector<std::string> errors;
    std::string open_notice;
};

void expect_same(const Fingerprint& reopened, const Fingerprint& original, const std::string& name)
{
    ASSERT_EQ(reopened.points.size(), original.points.size()) << name;
    for (std::size_t k = 0; k < original.points.size(); ++k) {
        const Point& a = original.points[k];
        const Point& b = reopened.points[k];
        const double scale = std::max({1.0, std::abs(a[0]), std::abs(a[1]), std::abs(a[2])});
        for (int c = 0; c < 3; ++c) {
            EXPECT_LE(std::abs(a[c] - b[c]), 1e-12 * scale) << name << " sample " << k;
        }
    }
    EXPECT_NEAR(reopened.area, original.area, 1e-12 * std::max(1.0, std::abs(original.area))) << name;
    EXPECT_EQ(reopened.loops, original.loops) << name;
    EXPECT_EQ(reopened.classes, original.classes) << name;
}

TEST_F(EveryKindRoundTripTest, EveryKindComesBackAsItWas)
{
    // Curves.
    make("point", "point", api().create_point(1.5, -2.0, 0.25));
    make("line", "line", api().create_curve_line(0, 0, 0, 1, 2, 3));
    make("circle", "circle", api().create_curve_circle(1, -2, 3, 0.75, 0, 1, 0));
    make("arc", "arc", api().create_arc(0, 0, 1, 3, 0, 0, 1, 0.2, pi / 2));
    make("ellipse", "ellipse", api().create_curve_ellipse(2, 0, 0, 3, 1, 1, 1, 0, 0.1, 2.5));
    const double bezier_points[] = {0, 0, 0, 1, 2, 0, 2, -1, 1, 3, 0, 0};
    const int bezier = make("bezier", "bezier_curve", api().create_curve_bezier(bezier_points, 4));
    const double polygon[] = {0, 0, 0, 1, 1, 0, 2, -1, 0.5, 3, 1, 0, 4, 0, -0.5};
    const double uneven[] = {0, 0, 0, 0, 0.3, 1, 1, 1, 1};
    const int spline = make("bspline", "bspline_curve", api().create_curve_bspline(polygon, 5, uneven, 9, 3));
    const double quarter[] = {1, 0, 0, 1, 1, 0, 0, 1, 0};
    const double quarter_w[] = {1, std::sqrt(0.5), 1};
    const double quarter_k[] = {0, 0, 0, 1, 1, 1};
    make("nurbs curve", "nurbs_curve", api().create_curve_nurbs(quarter, 3, quarter_w, quarter_k, 6, 2));
    make("offset curve", "offset_curve", api().create_offset_curve(spline, 0.3, 1e-6));
    make("normal offset", "offset_curve", api().create_curve_normal_offset(bezier, 0.2));
    make("directional offset", "offset_curve", api().create_curve_directional_offset(spline, 0.5, 0, 0, 1));

    // Surfaces and the curves made from them.
    std::vector<double> net;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 5; ++j) {
            net.insert(net.end(), {static_cast<double>(j), static_cast<double>(i), 0.3 * std::sin(i + 2.0 * j)});
        }
    }
    const double u_knots[] = {0, 0, 0, 0, 0.4, 1, 1, 1, 1};
    const double v_knots[] = {0, 0, 0, 0, 1, 1, 1, 1};
    const int patch = make("bspline surface", "bspline_surface",
                           api().create_surface_bspline(net.data(), 5, 4, u_knots, 9, v_knots, 8, 3, 3));
    const double bezier_net[] = {0, 0, 0, 1, 0, 1, 2, 0, 0, 0, 1, 1, 1, 1, 2, 2, 1, 1, 0, 2, 0, 1, 2, -1, 2, 2, 0};
    make("bezier surface", "bezier_surface", api().create_surface_bezier(bezier_net, 3, 3));
    const double rational[] = {0, 0, 0, 0, 1, 0, 0, 2, 0, 1, 0, 1, 1, 1, 2, 1, 2, 1, 2, 0, 0, 2, 1, 0, 2, 2, 0};
    const double rational_w[] = {1, 0.5, 1, 2, 1, 0.7, 1, 1.5, 1};
    const double rational_k[] = {0, 0, 0, 1, 1, 1};
    make("nurbs surface", "nurbs_surface",
         api().create_surface_nurbs(rational, 3, 3, rational_w, rational_k, 6, rational_k, 6, 2, 2));
    make("plane", "plane", api().create_surface_plane(-1, 0.5, 2, 0, 2, 0, 0, 0, 3));
    const int sphere = make("sphere", "sphere", api().create_surface_sphere(1, 2, 3, 1.5));
    make("cylinder", "cylinder", api().create_surface_cylinder(1, 0, 0, 0.5, 0, 1, 1, 2.5));
    make("cone", "cone", api().create_surface_cone(1, 2, 3, 0, 0, 1, 0.75, 2.0));
    make("torus", "torus", api().create_surface_torus(0, 0, 0, 0, 1, 1, 3.0, 0.7));
    make("iso curve", "curve_on_surface", api().create_iso_curve_u(patch, 0.35));
    const double origin[] = {1.5, 0, 0};
    const double normal[] = {1, 0, 0};
    make("section curve", "curve_on_surface", api().create_section_curve_single(patch, origin, normal, 1e-6));

    // Surfaces built on curves; the dialogs' input curves are deleted with the dialogs.
    const int profile = helper(api().create_curve_bspline(polygon, 5, uneven, 9, 3));
    make("extrusion", "extrude_surface", api().create_surface_extrude(profile, 0.2, 0.1, 1, 1.5));
    make("revolution", "revolve_surface", api().create_surface_revolve(profile, 0, -3, 0, 1, 0, 0, 0.3, 2.4));
    const double second_points[] = {0, 0, 2, 1, 1, 2.5, 2, 0, 3, 3, 1, 2.5, 4, 0, 2};
    const int second = helper(api().create_curve_bspline(second_points, 5, uneven, 9, 3));
    const int third = helper(api().create_curve_line(0, 1, 4, 4, -1, 4));
    int sections[] = {profile, second, third};
    make("loft", "loft_surface", api().create_loft_surface_c(sections, 3, 1, 1, 0, 0.2, 1.1));
    make("ruled", "ruled_surface", api().create_ruled_surface(profile, second, 0.0, 1, 0));
    const int ring = helper(api().create_curve_circle(0, 0, 0, 0.3, 1, 0, 0));
    make("sweep", "sweep_surface", api().create_sweep_surface(ring, profile, 0.2, 1.0, 0.0, 1, 1));
    make("pipe", "pipe_surface", api().create_surface_pipe_radius(profile, 0.25, 0.0, 1));
    const double side0[] = {0, 0, 0, 1, 0, 0.5, 2, 0, 0};
    const double side1[] = {0, 2, 0, 1, 2, -0.3, 2, 2, 0};
    const double side2[] = {0, 0, 0, 0, 1, 0.2, 0, 2, 0};
    const double side3[] = {2, 0, 0, 2, 1, 0.4, 2, 2, 0};
    int sides[] = {helper(api().create_curve_bezier(side0, 3)), helper(api().create_curve_bezier(side1, 3)),
                   helper(api().create_curve_bezier(side2, 3)), helper(api().create_curve_bezier(side3, 3))};
    make("coons patch", "coons_patch", api().create_coons_patch_surface(sides, 1e-6, 0, 4));
    int u_curves[3];
    int v_curves[3];
    for (int i = 0; i < 3; ++i) {
        const double rise = i == 1 ? 1.0 : 0.0;
        const double u_arch[] = {0, double(i), 0, 1, double(i), rise, 2, double(i), 0};
        const double v_arch[] = {double(i), 0, 0, double(i), 1, rise, double(i), 2, 0};
        u_curves[i] = helper(api().create_curve_bezier(u_arch, 3));
        v_curves[i] = helper(api().create_curve_bezier(v_arch, 3));
    }
    // A G2 multi-patch surface over a closed network of four bulging sides, nodes as its dialog
    // numbers them (each curve from node i to node i + 1).
    const double corners[4][3] = {{0, 0, 0}, {2, 0, 0.3}, {2, 2, 0}, {0, 2, 0.3}};
    std::vector<int> network;
    for (int i = 0; i < 4; ++i) {
        const double* a = corners[i];
        const double* b = corners[(i + 1) % 4];
        const double side[] = {a[0], a[1], a[2], (a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2 + 0.25,
                               b[0], b[1], b[2]};
        network.push_back(helper(api().create_curve_bezier(side, 3)));
    }
    make("multi-patch", "g2_multi_patch_surface", kernel->create_g2_multi_patch_surface(network));
    double spacing[] = {0.0, 0.5, 1.0};
    make("gordon", "gordon_surface", api().create_basic_gordon_surface(3, 3, u_curves, v_curves, spacing, spacing));
    make("curve network", "gordon_surface", api().create_through_curve_network_surface(u_curves, 3, v_curves, 3, 1e-6));
    make("advanced gordon", "gordon_surface",
         api().create_advanced_gordon_surface(3, 3, u_curves, v_curves, spacing, spacing));

    // Surfaces made from surfaces.
    make("offset surface", "offset_surface", api().create_procedural_offset_surface(patch, 0.4));
    make("fitted offset surface", "offset_surface", api().create_offset_surface(sphere, 0.5, 12));
    make("window trimmed", "trimmed_surface",
         api().create_rectangular_trimmed_surface(patch, 0.1, 0.8, 0.2, 0.9, 1, 1, nullptr));
    make("holed", "trimmed_surface", api().create_trimmed_surface_with_circular_hole(patch, 0.5, 0.5, 0.2, nullptr));
    int left = 0, right = 0;
    ASSERT_EQ(api().split_surface_at_u(patch, 0.45, &left, &right), 2);
    make("split left", "split_surface", left);
    make("split right", "split_surface", right);
    int first_half = 0, second_half = 0;
    ASSERT_GT(api().snip_surface_with_plane(patch, 2.0, 1.5, 0, 1, 0.2, 0, 0, 9, &first_half, &second_half), 0);
    make("snipped first", "trimmed_surface", first_half);
    make("snipped second", "trimmed_surface", second_half);

    const int floor = helper(api().create_surface_plane(0, -2, 0, 4, 0, 0, 0, 4, 0));
    const int wall = helper(api().create_surface_plane(0, -2, 0, 0, 4, 0, 0, 0, 4));
    const int ball = helper(api().create_surface_sphere(2, 0, 0.5, 1.0));
    int branches[4] = {};
    ASSERT_EQ(api().compute_surface_intersection_curves(ball, floor, 1e-6, 3, branches, 4), 1);
    make("intersection curve", "intersection_curve", branches[0]);
    make("rolling ball blend", "rolling_ball_blend",
         api().create_rolling_ball_blend(floor, wall, 0.5, 10, 20, 10, 12, 1, 1));
    const double quad[] = {0, 0, 0, 3, 0, 0.5, 3, 3, 0, 0, 3, 1};
    make("mesh patch", "mesh_patch", api().create_surface_from_quad_mesh(quad, 5));

    for (int handle : {floor, wall, ball}) {
        api().delete_surface(handle);
    }
    for (int handle : {profile, second, third, ring}) {
        api().delete_curve(handle);
    }
    for (int side : sides) {
        api().delete_curve(side);
    }
    for (int curve : network) {
        api().delete_curve(curve);
    }
    for (int i = 0; i < 3; ++i) {
        api().delete_curve(u_curves[i]);
        api().delete_curve(v_curves[i]);
    }

    std::map<std::string, Fingerprint> before;
    for (const auto& [name, handle] : made) {
        before[name] = fingerprint(handle);
    }
    ASSERT_TRUE(files.save_as_file()) << (errors.empty() ? "" : errors.back());
    EXPECT_TRUE(unsaved.empty()) << unsaved.front();
    EXPECT_FALSE(files.model_differs_from_document);

    clear();
    ASSERT_TRUE(files.open_file(path())) << (errors.empty() ? "" : errors.back());
    EXPECT_EQ(open_notice, "") << "an open that rebuilt everything tells of no failure";
    EXPECT_FALSE(files.model_differs_from_document) << files.last_open_summary;
    ASSERT_EQ(registry->entities.size(), made.size()) << files.last_open_summary;
    for (const auto& [handle, entity] : registry->entities) {
        const auto original = before.find(entity.name);
        ASSERT_NE(original, before.end()) << "no entity was named " << entity.name;
        expect_same(fingerprint(handle), original->second, entity.name);
    }
}

} // namespace
