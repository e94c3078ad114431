// The Entity page's labels and the kernel inspection report, on real kernel objects.
#include "docks/dock_test_support.h"

#include "support/cad_entities.h"
#include "support/settings_manager.h"
#include "gui/dock_widget_manager.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QMainWindow>
#include <QTextEdit>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// Splitting keeps empty lines, so a report line's index is its row in the box, and the blank
// fourth line can be checked as report[3]. An empty box gives one empty string, not an empty
// vector, so back() on the result is valid.
std::vector<std::string> lines_of(const QTextEdit* box)
{
    std::vector<std::string> lines;
    for (const QString& line : box->toPlainText().split('\n')) {
        lines.push_back(line.toStdString());
    }
    return lines;
}

// Compares whole lines, leading spaces included. The indentation in an expected string is
// therefore part of the check, and a line that merely contains the wanted text does not count.
bool has_line(const std::vector<std::string>& lines, const std::string& wanted)
{
    return std::find(lines.begin(), lines.end(), wanted) != lines.end();
}

// Each test gets its own window, settings and dock manager. A test makes a kernel object, wraps
// its handle in an entity record and passes that to show(), then checks two outputs of the same
// update: the report lines that show() returns and the label texts from geometry_labels().
class EntityReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_KERNEL();
        docks_ = std::make_unique<DockWidgetManager>(&window_, &settings_);
        docks_->create_consolidated_properties_dock();
        docks_->set_safe_kernel(&test_kernel());
    }

    // Shows the entity and returns the report's lines; the kernel keeps no new surface.
    std::vector<std::string> show(const VellaroSafeEntity& entity)
    {
        // Counted after the caller has made its own objects, so only surfaces left behind by the
        // update itself can change the number.
        const int surfaces = kernel_api().get_surfaces_count();
        docks_->update_properties_tabs(&entity);
        EXPECT_EQ(kernel_api().get_surfaces_count(), surfaces) << entity.type;
        return lines_of(docks_->backend_data_text);
    }

    // The order is fixed: degrees, total points, U count, V count, U knots, V knots, rational.
    // Tests compare the whole vector or pick by index, such as labels[3] for the V count, so a new
    // label belongs at the end and every expected list must grow with it.
    std::vector<std::string> geometry_labels() const
    {
        std::vector<std::string> texts;
        for (QLabel* label : {docks_->surface_degrees_label, docks_->control_points_count_label, docks_->u_count_label,
                              docks_->v_count_label, docks_->u_knots_label, docks_->v_knots_label,
                              docks_->rational_label}) {
            texts.push_back(label->text().toStdString());
        }
        return texts;
    }

    // The dock manager holds the addresses of the settings and the window. Members are destroyed
    // in reverse order, so docks_ must stay below both to go first.
    SettingsManager settings_;
    QMainWindow window_;
    std::unique_ptr<DockWidgetManager> docks_;
};

TEST_F(EntityReportTest, CurveWithSixtyKnotsIsReadWhole)
{
    // A clamped cubic has count + 4 knots, so 56 points give the 60 knots checked below.
    const int handle = make_curve(56);
    ASSERT_GT(handle, 0);
    const auto report = show(VellaroSafeEntity("bspline_curve", handle, "Long Curve"));
    EXPECT_EQ(docks_->entity_type_label->text(), "Bspline Curve");
    EXPECT_EQ(docks_->entity_handle_label->text(), QString::number(handle));
    // The 56 points leave 56 - 3 = 53 equal knot spans, so the first knot after the four zeros is
    // 1/53 = 0.01887, shown as 0.0189.
    EXPECT_EQ(geometry_labels(), (std::vector<std::string>{"U: 3", "56", "56", "N/A (Curve)",
                                                           "[0.0, 0.0, 0.0, 0.0, 0.0189...]", "N/A (Curve)",
                                                           "No"}));
    // Guards the fixed indexes below: a shorter report ends the test here instead of reading past
    // the vector's end.
    ASSERT_GE(report.size(), 6u);
    EXPECT_EQ(report[0], "=== BACKEND DATA FOR LONG CURVE ===");
    EXPECT_EQ(report[1], "Handle: " + std::to_string(handle));
    EXPECT_EQ(report[2], "Type: bspline_curve");
    EXPECT_EQ(report[3], "");
    EXPECT_EQ(report[4], "CURVE BACKEND INSPECTION (Test Native Pattern):");
    EXPECT_TRUE(has_line(report, "  🔍 Curve Degree: 3"));
    EXPECT_TRUE(has_line(report, "  Control Points Count: 56"));
    EXPECT_TRUE(has_line(report, "     CP[0]: (0.000000, 0.000000, 0.000000)"));
    // The report lists ten points of the 56 and sums up the other 46.
    EXPECT_TRUE(has_line(report, "     ... and 46 more control points"));
    EXPECT_TRUE(has_line(report, "  Knot Count: 60"));
    const auto knots = std::find_if(report.begin(), report.end(),
                                    [](const std::string& line) { return line.starts_with("  Knot Vector: ["); });
    // Must be an ASSERT, because the next line dereferences the iterator.
    ASSERT_NE(knots, report.end());
    EXPECT_TRUE(knots->ends_with(", ... (60 total)]")) << *knots;
}

TEST_F(EntityReportTest, BicubicFourByFiveNamesCornersInTheKernelsOrder)
{
    // Unequal counts make a swap of U and V visible. In U, 4 points have no inner knot, so the
    // fifth knot is already 1.0; in V, 5 points have one inner knot at 0.5. The knot counts are 4
    // + 4 = 8 and 5 + 4 = 9.
    const int handle = make_grid_surface(4, 5);
    ASSERT_GT(handle, 0);
    const auto report = show(VellaroSafeEntity("bspline_surface", handle, "Grid"));
    EXPECT_EQ(geometry_labels(), (std::vector<std::string>{"U: 3, V: 3", "20 (4×5)", "4", "5",
                                                           "[0.0, 0.0, 0.0, 0.0, 1.0...]",
                                                           "[0.0, 0.0, 0.0, 0.0, 0.5...]", "No"}));
    double point[3] = {};
    int u_count = 0;
    int v_count = 0;
    // Room for 20 points of three coordinates each.
    std::vector<double> net(60);
    ASSERT_EQ(kernel_api().get_surface_control_points(handle, net.data(), 20, &u_count, &v_count), 20);
    // V runs fastest in the kernel's net, so point (i, j) starts at (i * 5 + j) * 3. For the last
    // corner (3, 4) that is 19 * 3 = 57, and its x and y must be 3 and 4.
    std::copy_n(&net[(3 * 5 + 4) * 3], 3, point);
    EXPECT_EQ(point[0], 3.0);
    EXPECT_EQ(point[1], 4.0);
    // Corner heights follow 0.1 * ((i + j) mod 3): (0, 4) gives 4 mod 3 = 1 and so 0.1, (3, 0)
    // gives 0, and (3, 4) gives 7 mod 3 = 1 and so 0.1.
    const std::vector<std::string> expected = {
        "SURFACE BACKEND INSPECTION:", "  U Degree: 3", "  V Degree: 3", "  Control Points: 20 (4×5)",
        "  U Knots Count: 8", "  V Knots Count: 9", "  Is Rational: No", "  Corner Control Points:",
        "    CP[0,0]: (0.0000, 0.0000, 0.0000)", "    CP[0,4]: (0.0000, 4.0000, 0.1000)",
        "    CP[3,0]: (3.0000, 0.0000, 0.0000)", "    CP[3,4]: (3.0000, 4.0000, 0.1000)"};
    // Skips the title, handle, type and blank line. The rest is compared as a whole, so an extra
    // or reordered line fails too.
    EXPECT_EQ(std::vector<std::string>(report.begin() + 4, report.end()), expected);
}

// A line, an arc and a circle are curves whose types do not say so: the kernel is asked what each
// handle names, and each is read as a curve.
TEST_F(EntityReportTest, CurvesOfEveryKindAreReadAsCurves)
{
    // The kernel holds these in closed form: it tells no degree or net, and the page says n/a.
    const struct {
        const char* type;
        int handle;
    } cases[] = {
        {"line", kernel_api().create_curve_line(0, 0, 0, 3, 4, 0)},
        {"circle", kernel_api().create_curve_circle(0, 0, 0, 2, 0, 0, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        ASSERT_GT(c.handle, 0);
        const auto report = show(VellaroSafeEntity(c.type, c.handle, c.type));
        const std::vector<std::string> labels = geometry_labels();
        EXPECT_EQ(labels[3], "N/A (Curve)") << "read as a curve";
        for (const std::string& label : labels) {
            EXPECT_NE(label, "Unknown");
            EXPECT_NE(label, "No backend access");
        }
        // The type text alone does not decide this: the last test also passes "line", with handle
        // 5, and there expects exactly this message.
        EXPECT_FALSE(has_line(report, "Unknown entity type - no backend inspection available"));
    }
}

TEST_F(EntityReportTest, FailedQueriesShowNotAvailableNeverTheirCodes)
{
    const int sphere = make_nurbs_sphere();
    const int loft = make_loft();
    const int plane = kernel_api().create_surface_plane(0, 0, 0, 1, 0, 0, 0, 1, 0);
    const struct {
        const char* name;
        int handle;
        // "n/a" marks a query that failed, while "No U knots" marks one that answered with zero
        // knots. That is why the unknown handle and the plane differ in their knot labels although
        // both lack degrees and a net.
        std::vector<std::string> labels;
        std::vector<std::string> must_have;
    } cases[] = {
        {"unknown handle", 987654,
         {"U: n/a, V: n/a", "n/a", "n/a", "n/a", "n/a", "n/a", "n/a"},
         {"  U Degree: n/a", "  Control Points: n/a", "  U Knots Count: n/a", "  Is Rational: n/a"}},
        // A rational surface lists its net like any other.
        {"nurbs sphere", sphere,
         {"U: 2, V: 2", "45 (9×5)", "9", "5", "[0.0, 0.0, 0.0, 1.5708, 1.5708...]", "[0.0, 0.0, 0.0, 0.5, 0.5...]",
          "Yes"},
         {"  Control Points: 45 (9×5)", "  Is Rational: Yes", "  Corner Control Points:"}},
        // A loft lists the degrees and the net of its own form: five points of a cubic along each
        // of its two sections, joined linearly.
        {"loft", loft,
         {"U: 3, V: 1", "10 (5×2)", "5", "2", "No U knots", "No V knots", "No"},
         {"  U Degree: 3", "  V Degree: 1", "  Control Points: 10 (5×2)", "  U Knots Count: 0", "  Is Rational: No",
          "  Corner Control Points:", "    CP[0,0]: (0.0000, 0.0000, 0.0000)", "    CP[0,1]: (0.0000, 0.0000, 1.0000)"}},
        // A plane has neither degrees nor a net to report.
        {"plane", plane,
         {"U: n/a, V: n/a", "n/a", "n/a", "n/a", "No U knots", "No V knots", "No"},
         {"  V Degree: n/a", "  Control Points: n/a", "  V Knots Count: 0"}},
    };
    for (const auto& c : cases) {
        // make_nurbs_sphere() returns -1 when the library does not export its maker, and the test
        // stops here in that case.
        ASSERT_NE(c.handle, -1) << c.name;
        // Every case is passed as a surface, even the handle that names nothing, so the surface
        // report has to cope with each failed query itself.
        const auto report = show(VellaroSafeEntity("nurbs_surface", c.handle, c.name));
        EXPECT_EQ(geometry_labels(), c.labels) << c.name;
        for (const std::string& line : c.must_have) {
            EXPECT_TRUE(has_line(report, line)) << c.name << ": " << line;
        }
        // The search is by substring over every line, title and handle included. A shape added to
        // the table must therefore not list a coordinate that begins with -3 or -7, or it fails
        // without any code being shown.
        for (const std::string& line : report) {
            EXPECT_EQ(line.find("-7"), std::string::npos) << c.name << ": " << line;
            EXPECT_EQ(line.find("-3"), std::string::npos) << c.name << ": " << line;
        }
    }
}

TEST_F(EntityReportTest, OtherTypesNoEntityAndNoKernel)
{
    const auto report = show(VellaroSafeEntity("line", 5, "A Line"));
    EXPECT_EQ(report.back(), "Unknown entity type - no backend inspection available");

    // Runs after a filled page, so the dashes and the empty box show that old values are cleared.
    docks_->update_properties_tabs(nullptr);
    EXPECT_EQ(docks_->entity_name_label->text(), "No entity selected");
    EXPECT_TRUE(docks_->backend_data_text->toPlainText().isEmpty());
    // The parentheses matter: they build seven dashes, one for each label in geometry_labels().
    EXPECT_EQ(geometry_labels(), std::vector<std::string>(7, "-"));

    // Without a kernel the degree still comes from the entity's own record. It reads "3", not the
    // "U: 3" of a kernel fill, while the knots, which the record lacks, report the missing
    // backend.
    docks_->set_safe_kernel(nullptr);
    VellaroSafeEntity curve("bspline_curve", 1, "Curve", Json{{"degree", 3}});
    docks_->update_properties_tabs(&curve);
    EXPECT_EQ(docks_->backend_data_text->toPlainText(), "Backend kernel not available");
    EXPECT_EQ(docks_->u_knots_label->text(), "No backend access");
    EXPECT_EQ(docks_->surface_degrees_label->text(), "3");
}

} // namespace
