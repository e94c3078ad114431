// Models sent through a STEP file and back on the real kernel: the rebuilt geometry evaluates as
// the original did, every written file conforms, and bad input changes no file and no model.
#include "step_conformance.h"
#include "step_kernel_test.h"

#include "binding/binding_support.h"
#include "binding/kernel_library.h"
#include "support/file_io.h"
#include "exchange/step_exchange.h"
#include "exchange/step_parser.h"
#include "exchange/step_text.h"
#include "exchange/step_writer.h"
#include "files/file_manager.h"

#include <QTemporaryDir>

#include <Eigen/Geometry>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <numbers>
#include <optional>
#include <random>

namespace {

class StepRoundTripTest : public StepKernelTest {
protected:
    // Every entity's samples in registry order: a point's coordinates, 41 points along a curve,
    // a 9 × 9 grid over a surface's domain.
    std::vector<std::vector<Point>> sample_model() const
    {
        std::vector<std::vector<Point>> model;
        for (const auto& [handle, entity] : registry->entities) {
            std::vector<Point> points;
            if (entity.type == "point") {
                Point p{};
                api().get_point_coordinates(handle, &p[0], &p[1], &p[2]);
                points.push_back(p);
            } else if (EntityLifecycleManager::_is_surface_entity(entity.type)) {
                for (double s : samples(8)) {
                    for (double t : samples(8)) {
                        points.push_back(surface_point(handle, s, t));
                    }
                }
            } else {
                for (double s : samples(40)) {
                    points.push_back(curve_point(handle, s));
                }
            }
            model.push_back(points);
        }
        return model;
    }

    // Writes the model to STEP (every entity written, the file conforming), clears it, reads the
    // file back and checks that the rebuilt model samples as `before` did: to rounding, or within
    // the export's tolerance when surfaces went out as B-splines; returns the STEP text.
    std::string round_trip(const std::vector<std::vector<Point>>& before)
    {
        SimpleSTEPExporter exporter;
        return round_trip(before, exporter);
    }
    std::string round_trip(const std::vector<std::vector<Point>>& before, SimpleSTEPExporter& exporter)
    {
        const std::size_t count = before.size();
        EXPECT_TRUE(files.write_document_copy(path("model.torvex")));
        EXPECT_TRUE(exporter.export_torvex_to_step(path("model.torvex"), path("model.stp"))) << exporter.last_error;
        EXPECT_EQ(exporter.written, count);
        EXPECT_TRUE(exporter.skipped.empty()) << exporter.skipped.front();
        const std::string text = file_io::read_text_file(path("model.stp"));
        const auto faults = step_conformance_faults(text);
        EXPECT_TRUE(faults.empty()) << faults.front();

        clear();
        SimpleSTEPImporter importer;
        importer.kernel = kernel;
        EXPECT_TRUE(importer.import_step_to_torvex(path("model.stp"), path("imported.torvex"))) << importer.last_error;
        EXPECT_EQ(importer.converted, count);
        EXPECT_EQ(importer.unsupported, "");
        EXPECT_TRUE(files.load_document_copy(path("imported.torvex"))) << files.last_open_summary;
        const std::string all = std::to_string(count);
        EXPECT_EQ(files.last_open_summary, all + " of " + all + " entities rebuilt");
        const auto after = sample_model();
        EXPECT_EQ(after.size(), before.size()) << files.last_open_summary;
        for (std::size_t e = 0; e < std::min(before.size(), after.size()); ++e) {
            EXPECT_EQ(after[e].size(), before[e].size()) << "entity " << e;
            for (std::size_t k = 0; k < std::min(before[e].size(), after[e].size()); ++k) {
                const Point gap = minus(after[e][k], before[e][k]);
                EXPECT_LE(std::sqrt(dot(gap, gap)),
                          exporter.tolerance + 1e-12 * std::max(1.0, std::sqrt(dot(before[e][k], before[e][k]))))
                    << "entity " << e << " sample " << k;
            }
        }
        return text;
    }

    // Writes the model's one G2 multi-patch surface to STEP: it goes out whole, told as B-spline
    // faces of its patches within the export's tolerance, the file conforming. The STEP text, or
    // nothing where the export failed.
    std::optional<std::string> exported_multi_patch(SimpleSTEPExporter& exporter)
    {
        EXPECT_TRUE(files.write_document_copy(path("model.torvex")));
        exporter.kernel = kernel;
        if (!exporter.export_torvex_to_step(path("model.torvex"), path("model.stp"))) {
            ADD_FAILURE() << exporter.last_error;
            return std::nullopt;
        }
        EXPECT_TRUE(exporter.skipped.empty()) << exporter.skipped.front();
        EXPECT_EQ(exporter.approximated.size(), 1U);
        for (const std::string& told : exporter.approximated) {
            EXPECT_NE(told.find("B-spline faces of its patches within"), std::string::npos) << told;
            EXPECT_LE(std::stod(told.substr(told.rfind(' ') + 1)), exporter.tolerance) << told;
        }
        std::string text = file_io::read_text_file(path("model.stp"));
        const auto faults = step_conformance_faults(text);
        EXPECT_TRUE(faults.empty()) << faults.front();
        return text;
    }

};

std::vector<double> u_fastest(int u_count, int v_count, double (*z)(int, int))
{
    std::vector<double> grid;
    for (int j = 0; j < v_count; ++j) {
        for (int i = 0; i < u_count; ++i) {
            grid.insert(grid.end(), {1.0 * i + 0.1 * j * j, 0.7 * j, z(i, j)});
        }
    }
    return grid;
}

TEST_F(StepRoundTripTest, ModelComesBackFromStepEvaluatingAsBefore)
{
    add(api().create_point(1.5, -2.0, 3.25), "point");
    add(api().create_point(1e-7, -2.5e-9, 123456.789), "point");
    add(api().create_curve_line(0, 0, 0, 3, 4, 0.5), "line");
    add(api().create_curve_circle_enhanced(1, 2, 3, 2.5, 0, 0.6, 0.8, 1, 0, 0), "circle");
    add(api().create_arc_enhanced(-1, 0, 2, 1.25, 0, 0, 1, 0, 1, 0, 0.3, 2.0), "arc");
    add(api().create_ellipse_enhanced(0, 1, 2, 3, 1.5, 1, 1, 0, 0, 0, 1, 0, 1, 0, 0.2, 4.0), "ellipse");
    add(api().create_ellipse_enhanced(1, 0, 0, 2, 0.5, 0, 1, 0, 1, 0, 0, 0, 1, -1, 0, 6.283185307179586), "ellipse");
    const double bezier[] = {0, 0, 1, 1, 2, 1, 2, -1, 1, 3, 0, 1};
    add(api().create_curve_bezier(bezier, 4), "bezier_curve");
    const double polygon[] = {0, 0, 0, 1, 2, 0, 2, -1, 1, 3, 3, 0, 4, 0, -1, 5, 1, 2, 6, 0, 0};
    const double uneven[] = {0, 0, 0, 0, 0.1, 0.35, 0.8, 1, 1, 1, 1};
    add(api().create_curve_bspline(polygon, 7, uneven, 11, 3), "bspline_curve");
    const double w = std::sqrt(0.5);
    const double circle[] = {1, 0, 0, 1, 1, 0, 0, 1, 0, -1, 1, 0, -1, 0, 0, -1, -1, 0, 0, -1, 0, 1, -1, 0, 1, 0, 0};
    const double circle_w[] = {1, w, 1, w, 1, w, 1, w, 1};
    const double circle_k[] = {0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1};
    add(api().create_curve_nurbs(circle, 9, circle_w, circle_k, 12, 2), "nurbs_curve");
    add(api().create_surface_plane(1, 1, 0, 2, 0, 0, 0.5, 3, 0), "plane");
    const auto net = u_fastest(4, 6, [](int i, int j) { return std::sin(i + 0.5 * j); });
    const double u_knots[] = {0, 0, 0, 0, 1, 1, 1, 1};
    const double v_knots[] = {0, 0, 0, 0, 0.3, 0.45, 1, 1, 1, 1};
    add(api().create_surface_bspline(net.data(), 4, 6, u_knots, 8, v_knots, 10, 3, 3), "bspline_surface");
    const double patch[] = {0, 0, 0, 0, 1, 0, 0, 2, 0, 1, 0, 1, 1, 1, 2, 1, 2, 1, 2, 0, 0, 2, 1, 0, 2, 2, 0};
    const double patch_w[] = {1, 2, 1, 0.5, 3, 0.5, 1, 2, 1};
    const double patch_k[] = {0, 0, 0, 1, 1, 1};
    add(api().create_surface_nurbs(patch, 3, 3, patch_w, patch_k, 6, patch_k, 6, 2, 2), "nurbs_surface");
    const auto bezier_net = u_fastest(3, 4, [](int i, int j) { return 0.25 * i * j; });
    add(api().create_surface_bezier(bezier_net.data(), 3, 4), "bezier_surface");
    const auto before = sample_model();
    ASSERT_EQ(before.size(), 14U);
    round_trip(before);
}

// The exchange form of an elementary surface evaluated at (u, v) from the file's own values:
// the placement's origin and axes, radii and semi-angle, as the geometry schema defines them.
class ElementarySurface {
public:
    ElementarySurface(const step::File& file, const step::Instance& surface)
        : file_(file), record_(surface.records.front())
    {
        const auto& placement = at(record_.values[1]).records.front().values;
        origin_ = coordinates(placement[1]);
        z_ = coordinates(placement[2]);
        const Point x = coordinates(placement[3]);
        x_ = minus(x, scaled(z_, dot(x, z_)));
        x_ = scaled(x_, 1.0 / std::sqrt(dot(x_, x_)));
        y_ = {z_[1] * x_[2] - z_[2] * x_[1], z_[2] * x_[0] - z_[0] * x_[2], z_[0] * x_[1] - z_[1] * x_[0]};
    }

    Point at(double u, double v) const
    {
        const double r = record_.values[2].number;
        const Point radial = plus(scaled(x_, std::cos(u)), scaled(y_, std::sin(u)));
        if (record_.name == "SPHERICAL_SURFACE") {
            return plus(origin_, plus(scaled(radial, r * std::cos(v)), scaled(z_, r * std::sin(v))));
        }
        if (record_.name == "CYLINDRICAL_SURFACE") {
            return plus(origin_, plus(scaled(radial, r), scaled(z_, v)));
        }
        if (record_.name == "CONICAL_SURFACE") {
            return plus(origin_, plus(scaled(radial, r + v * std::tan(record_.values[3].number)), scaled(z_, v)));
        }
        const double minor = record_.values[3].number; // TOROIDAL_SURFACE
        return plus(origin_, plus(scaled(radial, r + minor * std::cos(v)), scaled(z_, minor * std::sin(v))));
    }

private:
    const step::Instance& at(const step::Value& reference) const { return file_.instances.at(reference.id); }
    Point coordinates(const step::Value& reference) const
    {
        const auto& items = at(reference).records.front().values[1].items;
        return {items[0].number, items[1].number, items[2].number};
    }
    static Point scaled(const Point& p, double s) { return {p[0] * s, p[1] * s, p[2] * s}; }
    static Point plus(const Point& a, const Point& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }

    const step::File& file_;
    const step::Record& record_;
    Point origin_{}, x_{}, y_{}, z_{};
};

TEST_F(StepRoundTripTest, AnalyticAndSweptSurfacesComeBackFromStepEvaluatingAsBefore)
{
    constexpr double pi = std::numbers::pi;
    const int sphere = add(api().create_surface_sphere(0.5, -1, 2, 1.25), "sphere");
    const int cylinder = add(api().create_surface_cylinder(1, 0, 0, 0.5, 0, 1, 1, 2.5), "cylinder");
    // The kernel's cone runs from its tip; the record keeps the base and the axis towards the tip.
    const double h = 2.0;
    const Point axis{0.3, -0.2, 1.0};
    const double n = std::sqrt(dot(axis, axis));
    const Point base{1 + axis[0] / n * h, 2 + axis[1] / n * h, 3 + axis[2] / n * h};
    const int cone = add(api().create_surface_cone(1, 2, 3, axis[0], axis[1], axis[2], 0.75, h), "cone");
    ASSERT_TRUE(registry->update_entity_properties(
        cone, std::nullopt,
        Json{{"center", json_point(base)}, {"axis", {-axis[0], -axis[1], -axis[2]}}, {"base_radius", 0.75},
             {"top_radius", 0.0}, {"height", h}}));
    const int torus = add(api().create_surface_torus(1, 1, 1, 1, 0, 1, 3.0, 0.7), "torus");
    ASSERT_TRUE(registry->update_entity_properties(torus, std::nullopt,
                                                   Json{{"center", {1.0, 1.0, 1.0}}, {"axis", {1.0, 0.0, 1.0}},
                                                        {"major_radius", 3.0}, {"minor_radius", 0.7}}));
    // An extrusion of an arc and a revolution of a non-uniform B-spline from 30° to 200°.
    const int arc = add(api().create_arc_enhanced(-1, 0, 2, 1.25, 0, 0, 1, 0, 1, 0, 0.3, 2.0), "arc");
    const int extrusion = add(api().create_surface_extrude(arc, 0.2, 0.1, 1, 1.5), "extrude_surface");
    ASSERT_TRUE(registry->update_entity_properties(
        extrusion, std::nullopt,
        Json{{"profile_curve_handle", arc}, {"direction", {0.2, 0.1, 1.0}}, {"distance", 1.5}}));
    const double polygon[] = {2, 0, 0, 2.5, 0, 1, 2, 0, 2, 3, 0, 3, 2.2, 0, 4};
    const double knots[] = {0, 0, 0, 0, 0.3, 1, 1, 1, 1};
    const int profile = add(api().create_curve_bspline(polygon, 5, knots, 9, 3), "bspline_curve");
    add(api().create_surface_revolve(profile, 0.5, 0, 0, 0, 0.1, 1, pi / 6, pi * 10 / 9), "revolve_surface");
    const auto before = sample_model();
    ASSERT_EQ(before.size(), 8U);

    // The file's parameters are the kernel's: each elementary surface evaluates where the
    // kernel's does (the cone's v runs from -height at its tip to 0 at its base).
    ASSERT_TRUE(files.write_document_copy(path("model.torvex")));
    SimpleSTEPExporter exporter;
    ASSERT_TRUE(exporter.export_torvex_to_step(path("model.torvex"), path("model.stp"))) << exporter.last_error;
    const step::File file = step::parse(file_io::read_text_file(path("model.stp")));
    const std::map<std::string, std::pair<int, std::function<double(double)>>> kernel_of{
        {"SPHERICAL_SURFACE", {sphere, [](double v) { return v; }}},
        {"CYLINDRICAL_SURFACE", {cylinder, [](double v) { return v; }}},
        {"CONICAL_SURFACE", {cone, [&](double v) { return 1.0 + v / h; }}},
        {"TOROIDAL_SURFACE", {torus, [](double v) { return v; }}}};
    std::size_t checked = 0;
    for (const auto& [id, instance] : file.instances) {
        const auto found = kernel_of.find(instance.type_name());
        if (found == kernel_of.end()) {
            continue;
        }
        ++checked;
        const ElementarySurface exchanged(file, instance);
        const auto& [handle, kernel_v] = found->second;
        for (const double u : {0.0, 0.4, 2.5, 5.9}) {
            for (const double v : instance.type_name() == "CONICAL_SURFACE" ? std::vector<double>{-1.5, -0.2, 0.0}
                                                                               : std::vector<double>{-1.2, 0.3, 1.0}) {
                const HostPoint3D k = api().evaluate_surface_at_parameter(handle, u, kernel_v(v));
                const Point p = exchanged.at(u, v);
                EXPECT_NEAR(p[0], k.x, 1e-12 * 10) << instance.type_name() << " " << u << " " << v;
                EXPECT_NEAR(p[1], k.y, 1e-12 * 10) << instance.type_name() << " " << u << " " << v;
                EXPECT_NEAR(p[2], k.z, 1e-12 * 10) << instance.type_name() << " " << u << " " << v;
            }
        }
    }
    EXPECT_EQ(checked, 4U);

    const std::string text = round_trip(before);
    for (const char* entity : {"SURFACE_OF_LINEAR_EXTRUSION", "SURFACE_OF_REVOLUTION", "AXIS1_PLACEMENT"}) {
        EXPECT_NE(text.find(entity), std::string::npos) << entity;
    }
}

std::size_t occurrences(const std::string& text, const std::string& word)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        ++count;
    }
    return count;
}

// Surfaces whose document entries keep none of their defining values (a cone and a vase turned
// from profiles since deleted, an extrusion, a torus, a cylinder) go out with the kernel's own
// values, exactly, and come back evaluating as before.
TEST_F(StepRoundTripTest, EntitiesGoOutWithTheKernelsOwnValuesWhateverTheDocumentKept)
{
    const int line = api().create_curve_line(0, 0, 4, 2, 0, 0);
    const int cone = add(api().create_surface_revolve(line, 0, 0, 0, 0, 0, 1, 0.0, 2 * std::numbers::pi),
                         "revolve_surface");
    const double polygon[] = {2, 0, 0, 2.5, 0, 1, 2, 0, 2, 3, 0, 3};
    const double knots[] = {0, 0, 0, 0, 1, 1, 1, 1};
    const int profile = api().create_curve_bspline(polygon, 4, knots, 8, 3);
    const int vase = add(api().create_surface_revolve(profile, 1, 0, 0, 0, 0.2, 1, 0.5, 4.0), "revolve_surface");
    const int arc = api().create_arc_enhanced(-1, 0, 2, 1.25, 0, 0, 1, 0, 1, 0, 0.3, 2.0);
    const int extrusion = add(api().create_surface_extrude(arc, 0.2, 0.1, 1, 1.5), "extrude_surface");
    const int torus = add(api().create_surface_torus(1, 1, 1, 1, 0, 1, 3.0, 0.7), "torus");
    const int cylinder = add(api().create_surface_cylinder(1, 0, 0, 0.5, 0, 1, 1, 2.5), "cylinder");
    for (const int curve : {line, profile, arc}) {
        api().delete_curve(curve);
    }
    for (const int surface : {cone, vase, extrusion, torus, cylinder}) {
        ASSERT_GE(surface, 40000);
        ASSERT_TRUE(registry->update_entity_properties(surface, std::nullopt, Json::object()));
    }
    const auto before = sample_model();
    ASSERT_TRUE(files.write_document_copy(path("model.torvex")));
    SimpleSTEPExporter exporter;
    exporter.kernel = kernel;
    ASSERT_TRUE(exporter.export_torvex_to_step(path("model.torvex"), path("model.stp"))) << exporter.last_error;
    EXPECT_TRUE(exporter.skipped.empty()) << exporter.skipped.front();
    EXPECT_EQ(exporter.written, 5U);
    EXPECT_TRUE(exporter.approximated.empty()) << exporter.approximated.front();
    const std::string text = file_io::read_text_file(path("model.stp"));
    const auto faults = step_conformance_faults(text);
    EXPECT_TRUE(faults.empty()) << faults.front();
    EXPECT_EQ(occurrences(text, "SURFACE_OF_REVOLUTION("), 2U);
    EXPECT_EQ(occurrences(text, "SURFACE_OF_LINEAR_EXTRUSION("), 1U);

    clear();
    SimpleSTEPImporter importer;
    ASSERT_TRUE(importer.import_step_to_torvex(path("model.stp"), path("imported.torvex"))) << importer.last_error;
    ASSERT_TRUE(files.load_document_copy(path("imported.torvex"))) << files.last_open_summary;
    // The swept curves were no entities of the model, and none comes back.
    EXPECT_EQ(registry->entities.size(), before.size()) << files.last_open_summary;
    std::vector<std::vector<Point>> surfaces;
    const auto after = sample_model();
    std::size_t e = 0;
    for (const auto& [handle, entity] : registry->entities) {
        if (EntityLifecycleManager::_is_surface_entity(entity.type)) {
            surfaces.push_back(after[e]);
        }
        ++e;
    }
    ASSERT_EQ(surfaces.size(), before.size()) << files.last_open_summary;
    for (std::size_t s = 0; s < before.size(); ++s) {
        for (std::size_t k = 0; k < before[s].size(); ++k) {
            const Point gap = minus(surfaces[s][k], before[s][k]);
            EXPECT_LE(std::sqrt(dot(gap, gap)), 1e-9) << "surface " << s << " sample " << k;
        }
    }
}

// A profile in the plane y = `y`, bent by `bend`.
int profile_curve(const KernelApi& api, double y, double bend)
{
    const double polygon[] = {0, y, 0, 1, y, bend, 2, y, -bend, 3, y, 0.5 * bend, 4, y, 0};
    const double knots[] = {0, 0, 0, 0, 0.4, 1, 1, 1, 1};
    return api.create_curve_bspline(polygon, 5, knots, 9, 3);
}

TEST_F(StepRoundTripTest, KindsWithoutAnExactFormComeBackWithinTheStatedTolerance)
{
    const int first = add(profile_curve(api(), 0.0, 0.5), "bspline_curve");
    const int second = add(profile_curve(api(), 2.0, -0.8), "bspline_curve");
    const int third = add(profile_curve(api(), 5.0, 1.2), "bspline_curve");
    int sections[] = {first, second, third};
    add(api().create_loft_surface(sections, 3, 1, 1, 0, 0.0, 1.0), "loft_surface");
    add(api().create_ruled_surface(first, second, 0.0, 0, 0), "ruled_surface");
    // A Coons patch on a circle's quarter and three lines: its B-spline form is not exact.
    const int bottom = add(api().create_arc_enhanced(0, 10, 0, 2, 0, 0, 1, 1, 0, 0, 0.0, 1.5707963267948966), "arc");
    const int top = add(api().create_curve_line(2, 10, 3, 0, 12, 3), "line");
    const int left = add(api().create_curve_line(2, 10, 0, 2, 10, 3), "line");
    const int right = add(api().create_curve_line(0, 12, 0, 0, 12, 3), "line");
    int sides[] = {bottom, top, left, right};
    const int coons = add(api().create_coons_patch_surface(sides, 1e-6, 0, 3), "coons_patch");
    ASSERT_TRUE(registry->update_entity_properties(coons, std::nullopt,
                                                   Json{{"boundary_curve_handles", {bottom, top, left, right}}}));
    add(api().create_surface_sphere(0.5, -1, 2, 1.25), "sphere");
    // A line dropped onto the loft: a curve on a surface, which goes out as its 3-D curve.
    int line = api().create_curve_line(0.5, 0.5, 9, 3.5, 4.5, 9);
    int loft = registry->entities.rbegin()->first;
    for (const auto& [handle, entity] : registry->entities) {
        loft = entity.type == "loft_surface" ? handle : loft;
    }
    int on_surface = 0;
    int on_surface_count = 0;
    int curve_made = 0;
    int curves_made = 0;
    char error[256] = "";
    ASSERT_EQ(api().project_geometry_unified(&line, 1, &loft, 1, "view", 0, 0, -1,
                                             "curve_on_surface", "tight", 1e-7, 0, 0, "nearest", 0, &on_surface,
                                             &on_surface_count, &curve_made, &curves_made, error, sizeof error),
              1)
        << error;
    ASSERT_EQ(on_surface_count, 1);
    add(on_surface, "curve_on_surface");
    api().delete_curve(line);
    const auto before = sample_model();

    SimpleSTEPExporter exporter;
    exporter.kernel = kernel;
    round_trip(before, exporter);
    // The stated tolerance is a millionth of the model's extent, which these samples span.
    Point low = before.front().front();
    Point high = low;
    for (const auto& entity : before) {
        for (const Point& p : entity) {
            for (int c = 0; c < 3; ++c) {
                low[c] = std::min(low[c], p[c]);
                high[c] = std::max(high[c], p[c]);
            }
        }
    }
    const Point extent = minus(high, low);
    EXPECT_NEAR(exporter.tolerance, 1e-6 * std::sqrt(dot(extent, extent)), 1e-8);
    ASSERT_EQ(exporter.approximated.size(), 4U);
    const auto summary = exporter.summary();
    EXPECT_EQ(summary.front(), std::to_string(before.size()) + " entities written");
    EXPECT_NE(summary[1].find("4 entities written as B-splines within"), std::string::npos) << summary[1];
    for (const char* kind : {"loft_surface", "ruled_surface", "coons_patch", "curve_on_surface"}) {
        const auto line = std::find_if(exporter.approximated.begin(), exporter.approximated.end(),
                                       [&](const std::string& text) { return text.starts_with(kind); });
        ASSERT_NE(line, exporter.approximated.end()) << kind;
        const double deviation = std::stod(line->substr(line->rfind(' ') + 1));
        EXPECT_LE(deviation, exporter.tolerance) << *line;
    }
}


// Curves dropped onto surfaces where no single cubic follows them: long wavy curves around a
// torus, reaching towards its tube's silhouette, where the image turns sharply, and across a
// sphere close to its rim, steeper the nearer. Each goes out as a B-spline within the stated
// tolerance, measured, and comes back there.
TEST_F(StepRoundTripTest, CurvesOnStronglyCurvedSurfacesGoOutWithinTheStatedTolerance)
{
    std::mt19937_64 random(8117);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const struct {
        const char* surface;
        double reach; // how close to the silhouette the curve reaches, as a share of the tube or sphere
        double turn;  // how far around (radians)
    } cases[] = {{"torus", 0.9, 5.5}, {"torus", 0.99, 6.0}, {"sphere", 0.97, 2.5}, {"sphere", 0.995, 3.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.surface) + " " + std::to_string(c.reach));
        const bool torus = std::string(c.surface) == "torus";
        int surface = torus ? api().create_surface_torus(0, 0, 0, 0, 0, 1, 5.0, 1.0)
                                  : api().create_surface_sphere(0, 0, 0, 3.0);
        ASSERT_GT(surface, 0) << binding_support::last_error(api());
        add(surface, torus ? "torus" : "sphere");
        // A spline above the surface, its distance from the tube's or sphere's middle swinging
        // out to `reach` and back several times.
        std::vector<double> points;
        constexpr int count = 24;
        const double phase = 2.0 * std::numbers::pi * unit(random);
        for (int k = 0; k < count; ++k) {
            const double s = static_cast<double>(k) / (count - 1);
            const double swing = c.reach * std::sin(7.0 * s * std::numbers::pi + phase);
            const double angle = c.turn * s;
            const double radius = torus ? 5.0 + swing : 3.0 * std::abs(swing);
            const double around = torus ? angle : angle + 0.3 * std::cos(5.0 * s);
            points.insert(points.end(), {radius * std::cos(around), radius * std::sin(around), 10.0});
        }
        std::vector<double> knots{0, 0, 0, 0};
        for (int k = 1; k <= count - 4; ++k) {
            knots.push_back(k / (count - 3.0));
        }
        knots.insert(knots.end(), {1, 1, 1, 1});
        int curve = api().create_curve_bspline(points.data(), count, knots.data(), static_cast<int>(knots.size()), 3);
        int on_surface = 0, on_surface_count = 0, curve_made = 0, curves_made = 0;
        char error[256] = "";
        ASSERT_EQ(api().project_geometry_unified(&curve, 1, &surface, 1, "view", 0, 0, -1,
                                                 "curve_on_surface", "tight", 1e-5, 0, 0, "nearest", 0, &on_surface,
                                                 &on_surface_count, &curve_made, &curves_made, error, sizeof error),
                  1)
            << error;
        api().delete_curve(curve);
        ASSERT_GE(on_surface_count, 1);
        add(on_surface, "curve_on_surface");
        const auto before = sample_model();
        SimpleSTEPExporter exporter;
        exporter.kernel = kernel;
        round_trip(before, exporter);
        for (const std::string& line : exporter.approximated) {
            EXPECT_LE(std::stod(line.substr(line.rfind(' ') + 1)), exporter.tolerance) << line;
        }
        clear();
    }
}

// A curved sheet with a circular hole and the half of another that a plane snips off go out as
// faces bounded by edge loops and come back as trimmed surfaces: their samples within the stated
// tolerance, their visible areas those of the closed forms.
TEST_F(StepRoundTripTest, TrimmedSurfacesComeBackAsFacesWithinTheStatedTolerance)
{
    const auto net = u_fastest(4, 4, [](int i, int j) { return 0.3 * std::sin(i + 0.7 * j); });
    // Evenly spaced control columns: x = 3u exactly, so the plane x = 1.5 snips at u = 0.5.
    std::vector<double> straight;
    for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < 4; ++i) {
            straight.insert(straight.end(), {1.0 * i, 0.7 * j, 0.3 * std::sin(i + 0.7 * j)});
        }
    }
    const double knots[] = {0, 0, 0, 0, 1, 1, 1, 1};
    // The holed sheet's parameters run over [0, 4] in u and v.
    const double wide[] = {0, 0, 0, 0, 4, 4, 4, 4};
    const int sheet = api().create_surface_bspline(net.data(), 4, 4, wide, 8, wide, 8, 3, 3);
    constexpr double radius = 0.8;
    add(api().create_trimmed_surface_with_circular_hole(sheet, 1.8, 2.2, radius, nullptr), "trimmed_surface");
    const int other = api().create_surface_bspline(straight.data(), 4, 4, knots, 8, knots, 8, 3, 3);
    int kept = -1;
    int cut = -1;
    ASSERT_EQ(api().snip_surface_with_plane(other, 1.5, 0, 0, -1, 0, 0, 0, 2, &kept, &cut), 1);
    add(kept, "trimmed_surface");
    api().delete_surface(cut);
    const std::vector<double> areas = trimmed_areas();
    ASSERT_EQ(areas.size(), 2U);
    // The kernel follows the hole by chords to 1e-7 of the domain's diagonal.
    const double hole_area = 16.0 - std::numbers::pi * radius * radius;
    const double chord_area = 1e-7 * std::sqrt(32.0) * (16.0 + 2.0 * std::numbers::pi * radius);
    EXPECT_NEAR(areas[0], hole_area, chord_area);
    EXPECT_NEAR(areas[1], 0.5, 1e-6);

    SimpleSTEPExporter exporter;
    exporter.kernel = kernel;
    const std::string text = round_trip(sample_model(), exporter);
    EXPECT_EQ(occurrences(text, "ADVANCED_FACE("), 2U);
    EXPECT_EQ(occurrences(text, "FACE_OUTER_BOUND("), 2U);
    EXPECT_EQ(occurrences(text, "FACE_BOUND("), 1U);
    EXPECT_EQ(occurrences(text, "SHELL_BASED_SURFACE_MODEL("), 1U);
    EXPECT_EQ(occurrences(text, "GEOMETRIC_SET("), 0U);
    EXPECT_EQ(exporter.summary().front(), "2 entities written, 2 of them as faces bounded by edge loops");
    ASSERT_EQ(exporter.approximated.size(), 2U);
    for (const std::string& line : exporter.approximated) {
        EXPECT_NE(line.find(": face of "), std::string::npos) << line;
        EXPECT_LE(std::stod(line.substr(line.rfind(' ') + 1)), exporter.tolerance) << line;
    }
    // The hole goes out as one edge whose PCURVE is the circle's rational quadratic of nine control
    // points, four quarter turns, where a polygon would take thousands; the snipped half, held by
    // the kernel as a polygon, as its polygon, one edge for each of its four straight sides.
    EXPECT_EQ(occurrences(text, "EDGE_CURVE("), 9U); // the outer loop is the four sides of the domain
    ASSERT_EQ(occurrences(text, "RATIONAL_B_SPLINE_CURVE(("), 1U);
    const std::size_t weights = text.find("RATIONAL_B_SPLINE_CURVE((");
    EXPECT_EQ(std::count(text.begin() + static_cast<long>(weights), text.begin() + static_cast<long>(text.find(')', weights)), ','), 8);
    EXPECT_LT(occurrences(text, "\n#"), 2500U);
    const std::vector<double> after = trimmed_areas();
    ASSERT_EQ(after.size(), 2U);
    EXPECT_NEAR(after[0], hole_area, chord_area);
    EXPECT_NEAR(after[1], 0.5, 1e-6);

    // The conformance check sees a hole turned the wrong way and an edge that leaves its vertex.
    const auto line_of = [&](const std::string& entity) {
        const std::size_t at = text.find(entity);
        return std::pair{at, text.find(';', at) - at};
    };
    const struct {
        std::string entity, fault;
        std::function<std::string(std::string)> broken;
    } cases[] = {
        {"FACE_BOUND('', ", "does not run with the face on its left",
         [](std::string bound) { return bound.replace(bound.rfind(".T."), 3, ".F."); }},
        // The first edge starts at the next loop's vertex, which lies elsewhere.
        {"EDGE_CURVE('', #", "its curve does not run between its vertices",
         [&](std::string edge) {
             const std::size_t vertex_line = text.rfind('#', text.find("VERTEX_POINT(", line_of("EDGE_CURVE(").first));
             const std::string vertex = text.substr(vertex_line, text.find(' ', vertex_line) - vertex_line);
             const std::size_t first = edge.find('#');
             return edge.replace(first, edge.find(',', first) - first, vertex);
         }},
    };
    for (const auto& c : cases) {
        const auto [at, size] = line_of(c.entity);
        ASSERT_NE(at, std::string::npos) << c.entity;
        std::string changed = text;
        changed.replace(at, size, c.broken(text.substr(at, size)));
        const auto found = step_conformance_faults(changed);
        EXPECT_TRUE(std::any_of(found.begin(), found.end(),
                                [&](const std::string& l) { return l.find(c.fault) != std::string::npos; }))
            << c.fault << ": " << (found.empty() ? "no fault" : found.front());
    }

    // A vertex moved away from where its edge's parameter-space curve starts: that face is refused
    // with the reason, the other comes in.
    const std::size_t vertex = text.find("VERTEX_POINT('', #");
    ASSERT_NE(vertex, std::string::npos);
    const std::string point = text.substr(vertex + 17, text.find(')', vertex) - vertex - 17);
    const std::string definition = point + " = CARTESIAN_POINT('', ";
    const std::size_t coordinates = text.find(definition) + definition.size();
    std::string moved = text;
    moved.replace(coordinates, moved.find(';', coordinates) - coordinates, "(0.5, 0.5, 9.))");
    std::ofstream(path("moved.stp")) << moved;
    clear();
    SimpleSTEPImporter importer;
    importer.kernel = kernel;
    ASSERT_TRUE(importer.import_step_to_torvex(path("moved.stp"), path("moved.torvex"))) << importer.last_error;
    EXPECT_EQ(importer.faces, 1U);
    ASSERT_EQ(importer.refused_faces.size(), 1U);
    EXPECT_NE(importer.refused_faces[0].find("parameter-space curve starts"), std::string::npos)
        << importer.refused_faces[0];
}

// In a model far larger than its faces the export's tolerance dwarfs a face's own, which the
// reader holds each vertex to: a wavy sheet with a round hole, of a few millimetres, beside points
// kilometres away, still comes back whole with its area, however its hole's edge is fitted in space.
TEST_F(StepRoundTripTest, SmallHoledFacesOfALargeModelComeBackWhole)
{
    const double knots[] = {0, 0, 0, 0, 1, 1, 1, 1};
    for (const double far : {2e3, 1e5}) {
        SCOPED_TRACE(far);
        const auto net = u_fastest(4, 4, [](int i, int j) { return 0.8 * std::sin(1.3 * i + 0.9 * j); });
        const int sheet = api().create_surface_bspline(net.data(), 4, 4, knots, 8, knots, 8, 3, 3);
        constexpr double radius = 0.31;
        add(api().create_trimmed_surface_with_circular_hole(sheet, 0.47, 0.52, radius, nullptr), "trimmed_surface");
        add(api().create_point(far, -far, 0.5 * far), "point");
        const double area = trimmed_areas().at(0);
        EXPECT_NEAR(area, 1.0 - std::numbers::pi * radius * radius, 1e-6);

        SimpleSTEPExporter exporter;
        exporter.kernel = kernel;
        round_trip(sample_model(), exporter);
        EXPECT_GT(exporter.tolerance, 1e-3);
        EXPECT_NEAR(trimmed_areas().at(0), area, 1e-6);
        // The hole comes back as the curve it went out as, the circle's rational quadratic, not
        // as a polygon standing in for it.
        const auto found = std::find_if(registry->entities.begin(), registry->entities.end(),
                                        [](const auto& e) { return e.second.type == "trimmed_surface"; });
        ASSERT_NE(found, registry->entities.end());
        const int face = found->first;
        int curves = 0;
        ASSERT_EQ(api().get_trimmed_surface_loop_curve_count(face, 1, &curves), 0);
        ASSERT_EQ(curves, 1);
        int degree = 0, points = 0, knot_count = 0, backwards = 0;
        std::vector<double> knots(32), uv(64), weights(32);
        ASSERT_EQ(api().get_trimmed_surface_loop_curve(face, 1, 0, 32, 32, &degree, knots.data(), uv.data(),
                                                       weights.data(), &points, &knot_count, &backwards), 0);
        EXPECT_EQ(degree, 2);
        ASSERT_EQ(points, 9);
        for (int k = 0; k < points; ++k) {
            EXPECT_NEAR(std::hypot(uv[2 * k] - 0.47, uv[2 * k + 1] - 0.52), k % 2 == 0 ? radius : radius * std::sqrt(2.0),
                        1e-12);
            EXPECT_NEAR(weights[k], k % 2 == 0 ? 1.0 : std::sqrt(0.5), 1e-12);
        }
        clear();
    }
}

// A face of a plane bounded by four lines (one given backwards) with a round hole goes out as one
// edge per trim curve with a few hundred instances, and comes back with the area of its closed
// form.
TEST_F(StepRoundTripTest, TrimCurvesGoOutAsEdgesOfTheirOwnFormsAndComeBackWithTheirArea)
{
    const int plane = api().create_surface_plane(0, 0, 0, 2, 0, 0, 0, 1, 0);
    int outer[4] = {api().create_curve_line(0.1, 0.1, 0, 0.9, 0.1, 0), api().create_curve_line(0.9, 0.9, 0, 0.9, 0.1, 0),
                    api().create_curve_line(0.9, 0.9, 0, 0.1, 0.9, 0), api().create_curve_line(0.1, 0.9, 0, 0.1, 0.1, 0)};
    int hole = api().create_curve_circle(0.5, 0.5, 0.0, 0.2, 0, 0, 1);
    int size = 1;
    const int face = api().create_wire_trimmed_surface(plane, 4, outer, 1, &size, &hole, nullptr);
    ASSERT_GE(face, 40000) << binding_support::last_error(api());
    add(face, "trimmed_surface");
    for (const int curve : {outer[0], outer[1], outer[2], outer[3], hole}) {
        api().delete_curve(curve);
    }
    const double area = 0.64 - std::numbers::pi * 0.04;
    ASSERT_NEAR(trimmed_areas().at(0), area, 1e-6);

    SimpleSTEPExporter exporter;
    exporter.kernel = kernel;
    const std::string text = round_trip(sample_model(), exporter);
    // Four sides and the hole, each a cubic in space from vertex to vertex over its curve of the
    // parameter plane, which keeps the exact form the trim curve had (no cubic of its own).
    EXPECT_EQ(occurrences(text, "EDGE_CURVE("), 5U);
    EXPECT_EQ(occurrences(text, "VERTEX_POINT("), 5U);
    EXPECT_EQ(occurrences(text, "PCURVE("), 5U);
    EXPECT_EQ(occurrences(text, "B_SPLINE_CURVE_WITH_KNOTS('', 3, (#"), 5U);
    EXPECT_LT(occurrences(text, "\n#"), 400U);
    ASSERT_EQ(exporter.approximated.size(), 1U);
    EXPECT_LE(std::stod(exporter.approximated[0].substr(exporter.approximated[0].rfind(' ') + 1)), exporter.tolerance);
    EXPECT_NEAR(trimmed_areas().at(0), area, 1e-6);
}

// A trimmed surface whose base entity was deleted still goes out as a face over that base, which
// the trimmed surface keeps, and comes back with its area.
TEST_F(StepRoundTripTest, TrimmedSurfaceWhoseBaseWasDeletedGoesOutAsAFace)
{
    const int plane = api().create_surface_plane(0, 0, 0, 2, 0, 0, 0, 1, 0);
    const int holed = api().create_trimmed_surface_with_circular_hole(plane, 1.2, 0.5, 0.3, nullptr);
    ASSERT_GE(holed, 40000) << binding_support::last_error(api());
    api().delete_surface(plane);
    add(holed, "trimmed_surface");
    const double area = 2.0 - std::numbers::pi * 0.09;
    ASSERT_NEAR(trimmed_areas().at(0), area, 1e-6);

    SimpleSTEPExporter exporter;
    exporter.kernel = kernel;
    const std::string text = round_trip(sample_model(), exporter);
    EXPECT_EQ(occurrences(text, "ADVANCED_FACE("), 1U);
    EXPECT_NEAR(trimmed_areas().at(0), area, 1e-6);
}

// A G2 multi-patch surface over a closed network of bulging sides goes out as one shell of
// B-spline faces within the stated tolerance, one face for each patch, and comes back as trimmed
// faces lying where its patches do.
TEST_F(StepRoundTripTest, MultiPatchSurfaceGoesOutAsOneShellOfBSplineFaces)
{
    const struct {
        const char* what;
        std::vector<Point> corners;
    } cases[] = {
        {"four sides", {{0, 0, 0}, {2, 0, 0.3}, {2, 2, 0}, {0, 2, 0.3}}},
        // Split into two patches, each fitted over its own strip of the face's u: fitted across
        // the strips' seam the face came no closer than 3.42, its size's order.
        {"L", {{0, 0, 0}, {2, 0, 0.2}, {2, 1, 0}, {1, 1, 0.1}, {1, 2, 0}, {0, 2, 0.2}}},
    };
    for (const auto& c : cases) {
        clear();
        const std::size_t n = c.corners.size();
        std::vector<int> network;
        for (std::size_t i = 0; i < n; ++i) {
            const Point& a = c.corners[i];
            const Point& b = c.corners[(i + 1) % n];
            const double side[] = {a[0], a[1], a[2], (a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2 + 0.25,
                                   b[0], b[1], b[2]};
            network.push_back(api().create_curve_bezier(side, 3));
        }
        const int surface = kernel->create_g2_multi_patch_surface(network);
        ASSERT_GT(surface, 0) << c.what << ": " << binding_support::last_error(api());
        for (const int curve : network) {
            api().delete_curve(curve);
        }
        add(surface, "g2_multi_patch_surface");
        int patches = 0;
        int faces = 0;
        ASSERT_EQ(api().get_g2_multi_patch_info(surface, &patches, &faces), 0);
        // One face, so its patches are its strips in order.
        ASSERT_EQ(faces, 1) << c.what;

        SimpleSTEPExporter exporter;
        const std::optional<std::string> exported = exported_multi_patch(exporter);
        ASSERT_TRUE(exported) << c.what;
        const std::string& text = *exported;
        EXPECT_EQ(occurrences(text, "ADVANCED_FACE("), static_cast<std::size_t>(patches)) << c.what;
        EXPECT_EQ(occurrences(text, "OPEN_SHELL("), 1U);

        // Each face comes back over its patch's own parameters: where the patch lies, a hair inside
        // the strip's far side, where the face's u names the next patch.
        std::vector<std::vector<Point>> patch_points;
        for (int j = 0; j < patches; ++j) {
            patch_points.emplace_back();
            for (const double u : samples(6)) {
                for (const double v : samples(6)) {
                    Point p{};
                    const double own = std::min(u, j + 1 < patches ? 1.0 - 1e-12 : 1.0);
                    ASSERT_EQ(api().evaluate_g2_multi_patch_surface(surface, 0, (j + own) / patches, v, p.data()), 0);
                    patch_points.back().push_back(p);
                }
            }
        }
        clear();
        SimpleSTEPImporter importer;
        importer.kernel = kernel;
        ASSERT_TRUE(importer.import_step_to_torvex(path("model.stp"), path("imported.torvex"))) << importer.last_error;
        EXPECT_EQ(importer.faces, static_cast<std::size_t>(patches));
        ASSERT_TRUE(files.load_document_copy(path("imported.torvex"))) << files.last_open_summary;
        ASSERT_EQ(registry->entities.size(), static_cast<std::size_t>(patches));
        std::size_t f = 0;
        for (const auto& [handle, entity] : registry->entities) {
            std::size_t k = 0;
            for (const double u : samples(6)) {
                for (const double v : samples(6)) {
                    const HostPoint3D q = api().evaluate_surface_at_parameter(handle, u, v);
                    const Point gap = minus({q.x, q.y, q.z}, patch_points[f][k++]);
                    EXPECT_LE(std::sqrt(dot(gap, gap)), exporter.tolerance)
                        << c.what << ": face " << f << " at " << u << ", " << v;
                }
            }
            ++f;
        }
    }
}

// Convex panels of three and five to nine curved sides, one patch each, whose map from the
// square bends across lines through the corners on the square's sides: the patch goes out as
// B-spline faces over the rectangles between those lines, each within the tolerance of the
// patch at its own parameters, and comes back so, read as AP214 and as AP242, neighbouring faces
// sharing their edge to rounding and their areas adding up to the patch's. Fitted each on a grid
// of its own, seven sides' faces stood 3.6e-7 apart.
TEST_F(StepRoundTripTest, ManySidedMultiPatchFacesGoOutSplitWhereTheirSquaresBend)
{
    // The ranges the faces' parameters can take: the whole square, its halves, its thirds and the
    // pieces between its thirds and its middle.
    const std::vector<std::array<double, 2>> ranges{{0, 1},           {0, 0.5},       {0.5, 1},
                                                    {0, 1.0 / 3},     {1.0 / 3, 2.0 / 3}, {2.0 / 3, 1},
                                                    {1.0 / 3, 0.5},   {0.5, 2.0 / 3}};
    std::vector<double> at;
    for (const auto& [from, to] : ranges) {
        for (const double s : samples(8)) {
            at.push_back(from + (to - from) * s);
        }
    }
    const auto key = [](double u, double v) { return std::pair{std::lround(u * 1e9), std::lround(v * 1e9)}; };
    for (const int sides : {3, 5, 6, 7, 8, 9}) {
        SCOPED_TRACE(std::to_string(sides) + " sides");
        clear();
        // On an ellipse, every side bulging upwards out of its plane and outwards in it, the less the
        // more sides there are, so that every corner stays convex.
        std::vector<Point> corners;
        for (int k = 0; k < sides; ++k) {
            const double angle = -std::numbers::pi / 2 + 2 * std::numbers::pi * (k + 0.3 * (k % 2)) / sides;
            corners.push_back({1.5 * std::cos(angle), std::sin(angle), 0.1 * std::cos(2 * angle)});
        }
        std::vector<int> network;
        for (int i = 0; i < sides; ++i) {
            const Point& a = corners[static_cast<std::size_t>(i)];
            const Point& b = corners[static_cast<std::size_t>((i + 1) % sides)];
            const double out = 0.5 + 0.3 / sides;
            const double side[] = {a[0], a[1], a[2], out * (a[0] + b[0]), out * (a[1] + b[1]),
                                   (a[2] + b[2]) / 2 + 0.25, b[0], b[1], b[2]};
            network.push_back(api().create_curve_bezier(side, 3));
        }
        testing::internal::CaptureStderr();
        const int surface = kernel->create_g2_multi_patch_surface(network);
        const std::string reason = testing::internal::GetCapturedStderr();
        ASSERT_GT(surface, 0) << reason;
        for (const int curve : network) {
            api().delete_curve(curve);
        }
        add(surface, "g2_multi_patch_surface");
        int patches = 0;
        int faces = 0;
        ASSERT_EQ(api().get_g2_multi_patch_info(surface, &patches, &faces), 0);
        ASSERT_EQ(patches, 1);
        ASSERT_EQ(faces, 1);
        std::map<std::pair<long, long>, Point> patch_points;
        for (const double u : at) {
            for (const double v : at) {
                Point p{};
                ASSERT_EQ(api().evaluate_g2_multi_patch_surface(surface, 0, u, v, p.data()), 0);
                patch_points[key(u, v)] = p;
            }
        }
        // The patch's area from its fine mesh.
        const auto mesh = kernel->tessellate_g2_multi_patch_surface(surface, 401);
        ASSERT_TRUE(mesh.has_value());
        double patch_area = 0.0;
        for (Eigen::Index t = 0; t < mesh->triangles.rows(); ++t) {
            const auto corner = [&](int k) -> Eigen::Vector3d {
                return mesh->vertices.row(mesh->triangles(t, k)).transpose();
            };
            patch_area += 0.5 * (corner(1) - corner(0)).cross(corner(2) - corner(0)).norm();
        }

        SimpleSTEPExporter exporter;
        const std::optional<std::string> exported = exported_multi_patch(exporter);
        ASSERT_TRUE(exported);
        const std::string& text = *exported;
        const std::size_t written = occurrences(text, "ADVANCED_FACE(");

        const std::string ap214 = "FILE_SCHEMA(('AUTOMOTIVE_DESIGN'));";
        const std::string ap242 = "FILE_SCHEMA(('AP242_MANAGED_MODEL_BASED_3D_ENGINEERING_MIM_LF { 1 0 10303 442 1 1 4 }'));";
        ASSERT_NE(text.find(ap214), std::string::npos);
        std::string as_ap242 = text;
        as_ap242.replace(as_ap242.find(ap214), ap214.size(), ap242);
        std::ofstream(path("model242.stp")) << as_ap242;
        for (const char* file : {"model.stp", "model242.stp"}) {
            SCOPED_TRACE(file);
            clear();
            SimpleSTEPImporter importer;
            importer.kernel = kernel;
            ASSERT_TRUE(importer.import_step_to_torvex(path(file), path("imported.torvex"))) << importer.last_error;
            EXPECT_EQ(importer.faces, written);
            ASSERT_TRUE(files.load_document_copy(path("imported.torvex"))) << files.last_open_summary;
            ASSERT_EQ(registry->entities.size(), written);
            for (const auto& [handle, entity] : registry->entities) {
                const auto domain = kernel->get_trimmed_surface_parameter_domain(handle);
                for (const double s : samples(8)) {
                    for (const double t : samples(8)) {
                        const double u = domain.u_min + (domain.u_max - domain.u_min) * s;
                        const double v = domain.v_min + (domain.v_max - domain.v_min) * t;
                        const auto expected = patch_points.find(key(u, v));
                        ASSERT_NE(expected, patch_points.end()) << "face over " << domain.u_min << " to " << domain.u_max
                                                                << " by " << domain.v_min << " to " << domain.v_max;
                        const HostPoint3D q = api().evaluate_surface_at_parameter(handle, u, v);
                        const Point gap = minus({q.x, q.y, q.z}, expected->second);
                        EXPECT_LE(std::sqrt(dot(gap, gap)), exporter.tolerance) << "at " << u << ", " << v;
                    }
                }
            }
            // Neighbouring rectangles share their edge, at a fine sampling of it.
            std::vector<std::pair<int, TrimmedSurfaceDomain>> domains;
            for (const auto& [handle, entity] : registry->entities) {
                domains.emplace_back(handle, kernel->get_trimmed_surface_parameter_domain(handle));
            }
            double apart = 0.0;
            for (const auto& [below, a] : domains) {
                for (const auto& [above, b] : domains) {
                    const bool beside = a.u_max == b.u_min && a.v_min == b.v_min && a.v_max == b.v_max;
                    const bool under = a.v_max == b.v_min && a.u_min == b.u_min && a.u_max == b.u_max;
                    for (int k = 0; (beside || under) && k <= 200; ++k) {
                        const double s = k / 200.0;
                        const double u = beside ? a.u_max : a.u_min + (a.u_max - a.u_min) * s;
                        const double v = under ? a.v_max : a.v_min + (a.v_max - a.v_min) * s;
                        const HostPoint3D p = api().evaluate_surface_at_parameter(below, u, v);
                        const HostPoint3D q = api().evaluate_surface_at_parameter(above, u, v);
                        apart = std::max(apart, std::hypot(p.x - q.x, p.y - q.y, p.z - q.z));
                    }
                }
            }
            EXPECT_LE(apart, 1e-12) << "neighbouring faces stand apart";
            double area = 0.0;
            for (const auto& [handle, entity] : registry->entities) {
                area += mesh_area(handle, 200);
            }
            EXPECT_NEAR(area, patch_area, 2e-4 * patch_area);
        }
    }
}

// A box of six faces closed into a solid and a square face with a round hole in a surface model,
// written by hand with line and circle edges and no parameter-space curves: each face comes in
// trimmed with the area of its closed form, each shell is told with its faces, and a face whose
// edge lies off its plane is named with the reason while the rest come in.
std::string box_and_holed_face()
{
    std::string body = "#1=(LENGTH_UNIT() NAMED_UNIT(*) SI_UNIT(.MILLI.,.METRE.));\n"
                       "#2=UNCERTAINTY_MEASURE_WITH_UNIT(LENGTH_MEASURE(1.E-07),#1,'distance_accuracy_value','');\n";
    int next = 10;
    const auto add = [&](const std::string& entity) {
        body += "#" + std::to_string(next) + "=" + entity + ";\n";
        return "#" + std::to_string(next++);
    };
    const auto point = [&](double x, double y, double z) {
        return add("CARTESIAN_POINT('',(" + step_text::real(x) + "," + step_text::real(y) + "," + step_text::real(z) +
                   "))");
    };
    const auto direction = [&](const Point& d) {
        return add("DIRECTION('',(" + step_text::real(d[0]) + "," + step_text::real(d[1]) + "," +
                   step_text::real(d[2]) + "))");
    };
    // Corner k of the 2 x 3 x 1 box at (2 (k & 1), 3 (k >> 1 & 1), k >> 2 & 1).
    std::vector<Point> corners;
    std::vector<std::string> vertices;
    for (int k = 0; k < 8; ++k) {
        corners.push_back({2.0 * (k & 1), 3.0 * ((k >> 1) & 1), 1.0 * ((k >> 2) & 1)});
        vertices.push_back(add("VERTEX_POINT(''," + point(corners[k][0], corners[k][1], corners[k][2]) + ")"));
    }
    std::map<std::pair<int, int>, std::string> edges;
    const auto edge = [&](int a, int b) {
        const auto key = std::minmax(a, b);
        if (!edges.contains(key)) {
            const Point& p = corners[static_cast<std::size_t>(key.first)];
            const Point d = minus(corners[static_cast<std::size_t>(key.second)], p);
            const std::string line =
                add("LINE(''," + point(p[0], p[1], p[2]) + "," + add("VECTOR(''," + direction(d) + ",1.)") + ")");
            edges[key] = add("EDGE_CURVE(''," + vertices[static_cast<std::size_t>(key.first)] + "," +
                             vertices[static_cast<std::size_t>(key.second)] + "," + line + ",.T.)");
        }
        return add("ORIENTED_EDGE('',*,*," + edges[key] + "," + (a < b ? ".T." : ".F.") + ")");
    };
    // Each face's corners counter-clockwise seen from outside.
    const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    std::string shell;
    for (const auto& f : faces) {
        const Point& origin = corners[static_cast<std::size_t>(f[0])];
        const Point x = minus(corners[static_cast<std::size_t>(f[1])], origin);
        const Point y = minus(corners[static_cast<std::size_t>(f[3])], origin);
        const Point normal{x[1] * y[2] - x[2] * y[1], x[2] * y[0] - x[0] * y[2], x[0] * y[1] - x[1] * y[0]};
        const std::string placement = add("AXIS2_PLACEMENT_3D(''," + point(origin[0], origin[1], origin[2]) + "," +
                                          direction(normal) + "," + direction(x) + ")");
        const std::string plane = add("PLANE(''," + placement + ")");
        const std::string loop = add("EDGE_LOOP('',(" + edge(f[0], f[1]) + "," + edge(f[1], f[2]) + "," +
                                     edge(f[2], f[3]) + "," + edge(f[3], f[0]) + "))");
        shell += (shell.empty() ? "" : ",") + add("ADVANCED_FACE('',(" + add("FACE_OUTER_BOUND(''," + loop + ",.T.)") +
                                                  ")," + plane + ",.T.)");
    }
    add("MANIFOLD_SOLID_BREP('box'," + add("CLOSED_SHELL('',(" + shell + "))") + ")");
    // The square [0, 4]² at z = 5 less the disc of radius 1 about (2, 2), its circle run clockwise.
    const std::string up = direction({0, 0, 1});
    const std::string across = direction({1, 0, 0});
    const std::string sheet = add("PLANE(''," + add("AXIS2_PLACEMENT_3D(''," + point(0, 0, 5) + "," + up + "," + across + ")") + ")");
    const double square[4][2] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    std::vector<std::string> square_vertices;
    for (const auto& c : square) {
        square_vertices.push_back(add("VERTEX_POINT(''," + point(c[0], c[1], 5) + ")"));
    }
    std::string sides;
    for (int k = 0; k < 4; ++k) {
        const auto& a = square[k];
        const auto& b = square[(k + 1) % 4];
        const std::string line = add("LINE(''," + point(a[0], a[1], 5) + "," +
                                     add("VECTOR(''," + direction({b[0] - a[0], b[1] - a[1], 0}) + ",4.)") + ")");
        sides += (k == 0 ? "" : ",") +
                 add("ORIENTED_EDGE('',*,*," +
                     add("EDGE_CURVE(''," + square_vertices[static_cast<std::size_t>(k)] + "," +
                         square_vertices[static_cast<std::size_t>((k + 1) % 4)] + "," + line + ",.T.)") +
                     ",.T.)");
    }
    const std::string circle =
        add("CIRCLE(''," + add("AXIS2_PLACEMENT_3D(''," + point(2, 2, 5) + "," + up + "," + across + ")") + ",1.)");
    const std::string start = add("VERTEX_POINT(''," + point(3, 2, 5) + ")");
    const std::string round = add("EDGE_CURVE(''," + start + "," + start + "," + circle + ",.T.)");
    const std::string hole = add("EDGE_LOOP('',(" + add("ORIENTED_EDGE('',*,*," + round + ",.F.)") + "))");
    const std::string outside = add("EDGE_LOOP('',(" + sides + "))");
    const std::string face = add("ADVANCED_FACE('holed',(" + add("FACE_OUTER_BOUND(''," + outside + ",.T.)") + "," +
                                 add("FACE_BOUND(''," + hole + ",.T.)") + ")," + sheet + ",.T.)");
    add("SHELL_BASED_SURFACE_MODEL('sheet',(" + add("OPEN_SHELL('',(" + face + "))") + "))");
    return "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('box'),'2;1');\n"
           "FILE_NAME('box.stp','2024-01-01T00:00:00',(''),(''),'','','');\n"
           "FILE_SCHEMA(('AUTOMOTIVE_DESIGN'));\nENDSEC;\nDATA;\n" +
           body + "ENDSEC;\nEND-ISO-10303-21;\n";
}

TEST_F(StepRoundTripTest, HandWrittenSolidAndHoledFaceComeInTrimmedWithTheirAreas)
{
    const std::string text = box_and_holed_face();
    // Every edge of the box bounds two faces, once each way; every loop leaves its face on its left.
    const auto faults = step_conformance_faults(text);
    EXPECT_TRUE(faults.empty()) << faults.front();
    std::ofstream(path("box.stp")) << text;
    SimpleSTEPImporter importer;
    importer.kernel = kernel;
    ASSERT_TRUE(importer.import_step_to_torvex(path("box.stp"), path("box.torvex"))) << importer.last_error;
    EXPECT_EQ(importer.converted, 7U);
    EXPECT_EQ(importer.faces, 7U);
    EXPECT_EQ(importer.unsupported, "");
    EXPECT_TRUE(importer.refused_faces.empty()) << importer.refused_faces.front();
    const auto summary = importer.summary();
    ASSERT_GE(summary.size(), 3U);
    EXPECT_EQ(summary[0], "7 entities, 7 of them trimmed faces");
    EXPECT_TRUE(summary[1].starts_with("  MANIFOLD_SOLID_BREP #")) << summary[1];
    EXPECT_TRUE(summary[1].ends_with(" 'box': 6 faces")) << summary[1];
    EXPECT_TRUE(summary[2].ends_with(" 'sheet': 1 faces")) << summary[2];
    ASSERT_TRUE(files.load_document_copy(path("box.torvex"))) << files.last_open_summary;
    std::vector<double> areas = trimmed_areas();
    std::sort(areas.begin(), areas.end());
    const std::vector<double> expected{2, 2, 3, 3, 6, 6, 16 - std::numbers::pi};
    ASSERT_EQ(areas.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        EXPECT_NEAR(areas[k], expected[k], 1e-6) << k;
    }

    // The top's far corner lifted off its plane: the top is refused with the reason (the faces
    // beside it still hold the corner in their planes), the others come in.
    clear();
    std::string lifted = text;
    const std::string corner = "CARTESIAN_POINT('',(2.,3.,1.))";
    ASSERT_NE(lifted.find(corner), std::string::npos);
    lifted.replace(lifted.find(corner), corner.size(), "CARTESIAN_POINT('',(2.,3.,1.5))");
    std::ofstream(path("lifted.stp")) << lifted;
    ASSERT_TRUE(importer.import_step_to_torvex(path("lifted.stp"), path("lifted.torvex"))) << importer.last_error;
    EXPECT_EQ(importer.faces, 6U);
    ASSERT_EQ(importer.refused_faces.size(), 1U);
    for (const std::string& refused : importer.refused_faces) {
        EXPECT_NE(refused.find("off its surface"), std::string::npos) << refused;
    }
    const auto lines = importer.summary();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "⚠️ 1 faces not imported:"), lines.end());
}

// The same solid and face in inches: every area 25.4² times as large, and the unit named.
TEST_F(StepRoundTripTest, HandWrittenSolidInInchesComesInInMillimetres)
{
    std::string text = box_and_holed_face();
    const std::string millimetre = "#1=(LENGTH_UNIT() NAMED_UNIT(*) SI_UNIT(.MILLI.,.METRE.));\n";
    ASSERT_NE(text.find(millimetre), std::string::npos);
    text.replace(text.find(millimetre), millimetre.size(),
                 "#1=(CONVERSION_BASED_UNIT('INCH',#3) LENGTH_UNIT() NAMED_UNIT(#4));\n"
                 "#3=LENGTH_MEASURE_WITH_UNIT(LENGTH_MEASURE(25.4),#5);\n"
                 "#4=DIMENSIONAL_EXPONENTS(1.,0.,0.,0.,0.,0.,0.);\n"
                 "#6=(GEOMETRIC_REPRESENTATION_CONTEXT(3) GLOBAL_UNIT_ASSIGNED_CONTEXT((#1)) "
                 "REPRESENTATION_CONTEXT('',''));\n"
                 "#5=(LENGTH_UNIT() NAMED_UNIT(*) SI_UNIT(.MILLI.,.METRE.));\n");
    std::ofstream(path("inch.stp")) << text;
    SimpleSTEPImporter importer;
    importer.kernel = kernel;
    ASSERT_TRUE(importer.import_step_to_torvex(path("inch.stp"), path("inch.torvex"))) << importer.last_error;
    EXPECT_EQ(importer.faces, 7U);
    const auto summary = importer.summary();
    EXPECT_NE(std::find(summary.begin(), summary.end(), "Units: lengths in INCH (25.4 mm), angles in radian"),
              summary.end());
    ASSERT_TRUE(files.load_document_copy(path("inch.torvex"))) << files.last_open_summary;
    std::vector<double> areas = trimmed_areas();
    std::sort(areas.begin(), areas.end());
    const double square_inch = 25.4 * 25.4;
    const std::vector<double> expected{2, 2, 3, 3, 6, 6, 16 - std::numbers::pi};
    ASSERT_EQ(areas.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        EXPECT_NEAR(areas[k], expected[k] * square_inch, 1e-6 * expected[k] * square_inch) << k;
    }
}

TEST_F(StepRoundTripTest, EntitiesWithoutAnExactStepFormAreLeftOutAndNamed)
{
    const Json document{
        {"file_format", "Torvex_Professional"},
        {"entities",
         {{"1", entry("point", 1, Json{{"properties", {{"coordinates", {1.0, 2.0, 3.0}}}}})},
          {"2", entry("line", 2, Json{{"properties", {{"start_point", {1.0, 1.0, 1.0}}, {"end_point", {1.0, 1.0, 1.0}}}}})},
          {"3", entry("bspline_curve", 3, Json{{"properties", {{"control_points", {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}}},
                                                               {"degree", 2}}}})},
          {"4", parameter_entry("loft_surface", 4, Json{{"profile_curve_handles", {5, 6}}})},
          {"5", entry("bspline_curve", 5, Json{{"properties", {{"control_points", {{0, 0, 0}, {1, 0, 0}}},
                                                               {"degree", 1}, {"knots", {0, 0, 1}}}}})},
          {"6", entry("nurbs_curve", 6, Json{{"properties", {{"control_points", {{0, 0, 0}, {1, 0, 0}}},
                                                             {"degree", 1}, {"knots", {0, 0, 1, 1}},
                                                             {"is_rational", true}}}})},
          // A type of its own whose record holds its whole spline form is written as that spline.
          {"7", entry("blend_curve", 7, Json{{"properties", {{"control_points", {{0, 0, 0}, {1, 0, 0}}},
                                                             {"degree", 1}, {"knots", {0, 0, 1, 1}}}}})}}}};
    const StepExport exported = write_step_text(document, "part.stp", "2024-01-01T00:00:00");
    EXPECT_EQ(exported.written, 2U);
    ASSERT_EQ(exported.skipped.size(), 5U);
    EXPECT_EQ(exported.skipped[0], "line 2: the line's two ends coincide");
    EXPECT_EQ(exported.skipped[1], "bspline_curve 3: it holds no knot vector");
    // Without the kernel's approximation only exact forms are written.
    EXPECT_EQ(exported.skipped[2], "loft_surface 4: no exact STEP form is written for loft_surface entities");
    EXPECT_EQ(exported.skipped[3], "bspline_curve 5: 3 knots for 2 control points of degree 1");
    EXPECT_EQ(exported.skipped[4], "nurbs_curve 6: the weights of the rational nurbs_curve were not saved");
    EXPECT_TRUE(step_conformance_faults(exported.text).empty());
    // Nothing of the failed entities stays behind: the point and the spline are the set's members.
    EXPECT_NE(exported.text.find("GEOMETRIC_SET('', (#1014, #1017))"), std::string::npos) << exported.text;
    EXPECT_NE(exported.text.find("#1017 = B_SPLINE_CURVE_WITH_KNOTS('blend_curve', 1, (#1015, #1016)"),
              std::string::npos);
    EXPECT_NE(exported.text.find("#1014 = CARTESIAN_POINT('point', (1., 2., 3.));"), std::string::npos);
}

TEST_F(StepRoundTripTest, FailuresLeaveTheTargetFileAndTheModelAsTheyWere)
{
    std::ofstream(path("old.stp")) << "earlier export";
    std::ofstream(path("empty.torvex"))
        << R"({"file_format": "Torvex_Professional", "entities": {"1": {"type": "sketch"}}})";
    SimpleSTEPExporter exporter;
    EXPECT_FALSE(exporter.export_torvex_to_step(path("empty.torvex"), path("old.stp")));
    EXPECT_NE(exporter.last_error.find("no entity of the model has a STEP form"), std::string::npos);
    EXPECT_EQ(file_io::read_text_file(path("old.stp")), "earlier export");
    EXPECT_FALSE(exporter.export_torvex_to_step(path("missing.torvex"), path("new.stp")));
    EXPECT_FALSE(std::filesystem::exists(path("new.stp")));

    add(api().create_point(0, 0, 0), "point");
    std::ofstream(path("truncated.stp")) << "ISO-10303-21;\nHEADER;\nENDSEC;\nDATA;\n#1=CARTESIAN_POINT('',(0.,0.";
    std::ofstream(path("dangling.stp"))
        << "ISO-10303-21;\nHEADER;\nENDSEC;\nDATA;\n#1=CARTESIAN_POINT('',(0.,0.,0.));\n#2=LINE('',#1,#9);\n"
           "ENDSEC;\nEND-ISO-10303-21;\n";
    for (const char* name : {"truncated.stp", "dangling.stp", "missing.stp"}) {
        SimpleSTEPImporter importer;
        EXPECT_FALSE(importer.import_step_to_torvex(path(name), path("out.torvex"))) << name;
        EXPECT_FALSE(importer.last_error.empty()) << name;
        EXPECT_FALSE(std::filesystem::exists(path("out.torvex"))) << name;
        EXPECT_EQ(registry->entities.size(), 1U) << name;
    }
}

} // namespace
