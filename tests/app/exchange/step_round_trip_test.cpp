// Models sent through a STEP file and back on the real kernel: the rebuilt geometry evaluates as
// the original did, every written file conforms, and bad input changes no file and no model.
#include "document_rebuild/rebuild_test_support.h"
#include "step_conformance.h"

#include "core/file_io.h"
#include "exchange/step_exchange.h"
#include "exchange/step_writer.h"
#include "files/file_manager.h"

#include <QTemporaryDir>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace {

class StepRoundTripTest : public DocumentRebuildTest {
protected:
    void SetUp() override
    {
        DocumentRebuildTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        files.set_model(kernel, registry.get());
        files.partial_save_prompt = [](const std::vector<std::string>&) { return false; };
        files.partial_open_notice = [](const std::string&) {};
    }
    void TearDown() override
    {
        clear();
        DocumentRebuildTest::TearDown();
    }

    std::string path(const std::string& name) const { return folder.filePath(QString::fromStdString(name)).toStdString(); }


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

    QTemporaryDir folder;
    CADFileManager files;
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

    ASSERT_TRUE(files.write_document_copy(path("model.torvex")));
    SimpleSTEPExporter exporter;
    ASSERT_TRUE(exporter.export_torvex_to_step(path("model.torvex"), path("model.stp"))) << exporter.last_error;
    EXPECT_EQ(exporter.written, 14U);
    EXPECT_TRUE(exporter.skipped.empty()) << exporter.skipped.front();
    const std::string text = file_io::read_text_file(path("model.stp"));
    const auto faults = step_conformance_faults(text);
    EXPECT_TRUE(faults.empty()) << faults.front();

    clear();
    SimpleSTEPImporter importer;
    ASSERT_TRUE(importer.import_step_to_torvex(path("model.stp"), path("imported.torvex"))) << importer.last_error;
    EXPECT_EQ(importer.converted, 14U);
    EXPECT_EQ(importer.unsupported, "");
    ASSERT_TRUE(files.load_document_copy(path("imported.torvex"))) << files.last_open_summary;
    EXPECT_EQ(files.last_open_summary, "14 of 14 entities rebuilt");
    const auto after = sample_model();
    ASSERT_EQ(after.size(), before.size()) << files.last_open_summary;
    for (std::size_t e = 0; e < before.size(); ++e) {
        ASSERT_EQ(after[e].size(), before[e].size()) << "entity " << e;
        for (std::size_t k = 0; k < before[e].size(); ++k) {
            for (int c = 0; c < 3; ++c) {
                const double expected = before[e][k][c];
                EXPECT_NEAR(after[e][k][c], expected, 1e-12 * std::max(1.0, std::abs(expected)))
                    << "entity " << e << " sample " << k;
            }
        }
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
          {"4", entry("sphere", 4, Json{{"properties", {{"center", {0, 0, 0}}, {"radius", 1.0}}}})},
          {"5", entry("bspline_curve", 5, Json{{"properties", {{"control_points", {{0, 0, 0}, {1, 0, 0}}},
                                                               {"degree", 1}, {"knots", {0, 0, 1}}}}})},
          {"6", entry("nurbs_curve", 6, Json{{"properties", {{"control_points", {{0, 0, 0}, {1, 0, 0}}},
                                                             {"degree", 1}, {"knots", {0, 0, 1, 1}},
                                                             {"is_rational", true}}}})}}}};
    const StepExport exported = write_step_text(document, "part.stp", "2024-01-01T00:00:00");
    EXPECT_EQ(exported.written, 1U);
    ASSERT_EQ(exported.skipped.size(), 5U);
    EXPECT_EQ(exported.skipped[0], "line 2: the line's two ends coincide");
    EXPECT_EQ(exported.skipped[1], "bspline_curve 3: it holds no knot vector");
    EXPECT_EQ(exported.skipped[2], "sphere 4: no STEP form is written for sphere entities");
    EXPECT_EQ(exported.skipped[3], "bspline_curve 5: 3 knots for 2 control points of degree 1");
    EXPECT_EQ(exported.skipped[4], "nurbs_curve 6: the weights of the rational nurbs_curve were not saved");
    EXPECT_TRUE(step_conformance_faults(exported.text).empty());
    // Nothing of the failed entities stays behind: the point is the set's only member.
    EXPECT_NE(exported.text.find("GEOMETRIC_SET('', (#1014))"), std::string::npos) << exported.text;
    EXPECT_NE(exported.text.find("#1014 = CARTESIAN_POINT('point', (1., 2., 3.));"), std::string::npos);
}

TEST_F(StepRoundTripTest, FailuresLeaveTheTargetFileAndTheModelAsTheyWere)
{
    std::ofstream(path("old.stp")) << "earlier export";
    std::ofstream(path("empty.torvex")) << R"({"file_format": "Torvex_Professional", "entities": {"1": {"type": "sphere"}}})";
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
