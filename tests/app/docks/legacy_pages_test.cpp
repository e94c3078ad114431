// The older property pages: their widgets, the fill from an entity record, and the fill from the
// kernel with whole nets and knot vectors named in the kernel's order.
#include "docks/dock_test_support.h"

#include "support/cad_entities.h"
#include "support/settings_manager.h"
#include "gui/dock_widget_manager.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QSlider>
#include <QTextEdit>

#include <memory>

namespace {

// No kernel is set here, so the default and record tests run without one, and the kernel test
// attaches it itself. The tests call an update method on docks_ and then read the widgets of the
// four pages through its pointers.
class LegacyPagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        docks_ = std::make_unique<DockWidgetManager>(&window_, &settings_);
        // A braced list is evaluated from left to right, so the pages are always built in the
        // order written. Each one goes straight into a unique_ptr, which makes the fixture its
        // owner.
        for (QWidget* page : {docks_->create_general_properties_tab(), docks_->create_material_properties_tab(),
                              docks_->create_analysis_properties_tab(), docks_->create_legacy_properties_tab()}) {
            pages_.emplace_back(page);
        }
    }

    // Type and handle come first, then the seven geometry labels. Tests that check only the
    // geometry skip the first two with begin() + 2, so that offset depends on this order.
    std::vector<std::string> legacy_labels() const
    {
        std::vector<std::string> texts;
        for (QLabel* label : {docks_->surface_type_label, docks_->surface_handle_label, docks_->surface_degrees_label,
                              docks_->control_points_count_label, docks_->u_count_label, docks_->v_count_label,
                              docks_->u_knots_label, docks_->v_knots_label, docks_->rational_label}) {
            texts.push_back(label->text().toStdString());
        }
        return texts;
    }

    SettingsManager settings_;
    QMainWindow window_;
    std::unique_ptr<DockWidgetManager> docks_;
    // Declared last so that the pages are destroyed before the dock manager and the window.
    std::vector<std::unique_ptr<QWidget>> pages_;
};

TEST_F(LegacyPagesTest, PagesStartWithTheirDefaultsAndUnbuiltToolsDisabled)
{
    EXPECT_EQ(docks_->entity_name_label->text(), "No Selection");
    EXPECT_EQ(docks_->pos_x_spin->decimals(), 3);
    EXPECT_DOUBLE_EQ(docks_->pos_x_spin->minimum(), -9999);
    EXPECT_DOUBLE_EQ(docks_->pos_x_spin->maximum(), 9999);
    EXPECT_DOUBLE_EQ(docks_->metallic_spin->value(), 0.1);
    EXPECT_DOUBLE_EQ(docks_->roughness_spin->value(), 0.3);
    EXPECT_EQ(docks_->color_button->text(), "RGB(179, 179, 230)");
    EXPECT_EQ(docks_->opacity_label->text(), "100%");
    EXPECT_EQ(docks_->opacity_slider->value(), 100);
    EXPECT_EQ(docks_->control_points_text->placeholderText(), "No control points data available");
    EXPECT_EQ(legacy_labels(), (std::vector<std::string>{"No Selection", "-", "-", "-", "-", "-", "-", "-", "-"}));
    // findChildren searches the whole tree below a page, so a button or check box added in a
    // nested layout is held to the same rule. One that starts to work has to be exempted here.
    for (const auto& page : pages_) {
        for (QPushButton* button : page->findChildren<QPushButton*>()) {
            EXPECT_FALSE(button->isEnabled()) << button->text().toStdString();
            EXPECT_EQ(button->toolTip(), "Not available yet");
        }
        for (QCheckBox* box : page->findChildren<QCheckBox*>()) {
            EXPECT_FALSE(box->isEnabled()) << box->text().toStdString();
        }
    }
}

TEST_F(LegacyPagesTest, IdentityAndGeneralCheckBoxes)
{
    // Checked first so that the null update has a state it could disturb. setChecked() works from
    // code even on a disabled box.
    docks_->visible_check->setChecked(true);
    docks_->update_entity_properties(nullptr);
    EXPECT_EQ(docks_->entity_name_label->text(), "No Selection");
    EXPECT_EQ(docks_->entity_type_label->text(), "-");
    EXPECT_TRUE(docks_->visible_check->isChecked()) << "no entity leaves the boxes alone";

    VellaroSafeEntity entity("nurbs_curve", 20001, "Curve A");
    // Set against the box left checked above, so the update must really write it. The locked and
    // selectable results come from the defaults of a new entity.
    entity.visible = false;
    docks_->update_entity_properties(&entity);
    EXPECT_EQ(docks_->entity_type_label->text(), "nurbs_curve");
    EXPECT_EQ(docks_->entity_handle_label->text(), "20001");
    EXPECT_FALSE(docks_->visible_check->isChecked());
    EXPECT_FALSE(docks_->locked_check->isChecked());
    EXPECT_TRUE(docks_->selectable_check->isChecked());
}

TEST_F(LegacyPagesTest, RecordPropertiesFillThePageWithoutAKernel)
{
    // Twelve points are more than the text box lists. Only the first has distinct values, and its
    // -0.12345 shows the cut to three decimals as -0.123.
    const Json points = Json::array({{1.0, 2.5, -0.12345}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0},
                                     {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
    const struct {
        const char* name;
        Json properties;
        // A pair of degrees needs both keys: u_degree without v_degree gives way to the plain
        // degree, hence "Degree: 1". An empty u_knot_vector leaves a dash although u_knots holds
        // two values, while v_knots has no such rival and reports its 8. The total stays "0"
        // beside a u_count of 4, since it is counted from control_points.
        std::vector<std::string> labels; // degrees, count, u, v, u knots, v knots, rational
    } cases[] = {
        {"empty", Json::object(), {"-", "0", "-", "-", "-", "-", "No"}},
        {"single degree", {{"degree", 3}}, {"Degree: 3", "0", "-", "-", "-", "-", "No"}},
        {"two degrees", {{"u_degree", 3}, {"v_degree", 2}, {"is_rational", "N/A"}},
         {"3×2", "0", "-", "-", "-", "-", "Yes"}},
        {"u degree alone", {{"u_degree", 3}, {"degree", 1}}, {"Degree: 1", "0", "-", "-", "-", "-", "No"}},
        {"knots and counts",
         {{"u_knot_vector", Json::array()}, {"u_knots", {0, 1}}, {"v_knots", {0, 0, 0, 0, 1, 1, 1, 1}}, {"u_count", 4}},
         {"-", "0", "4", "-", "-", "[8 knots]", "No"}},
        {"points", {{"control_points", points}}, {"-", "12", "-", "-", "-", "-", "No"}},
    };
    // All cases fill the same widgets, so a label left over from the case before would fail the
    // next one. The points case expects dashes right after the case that set a U count and V
    // knots.
    for (const auto& c : cases) {
        VellaroSafeEntity entity("plane", 7, c.name);
        entity.properties = c.properties;
        docks_->update_legacy_properties(&entity);
        std::vector<std::string> labels = legacy_labels();
        EXPECT_EQ(labels[0], "plane");
        EXPECT_EQ(labels[1], "7");
        EXPECT_EQ(std::vector<std::string>(labels.begin() + 2, labels.end()), c.labels) << c.name;
    }
    // Reads what the last case left in the box, so the points case must stay at the end of the
    // table. Ten points, CP[0] to CP[9], are listed out of 12, which leaves 2.
    const QString text = docks_->control_points_text->toPlainText();
    EXPECT_TRUE(text.startsWith("Total: 12 points (from entity properties)\n\nCP[0]: [1.000, 2.500, -0.123]\n"));
    EXPECT_TRUE(text.endsWith("CP[9]: [0.000, 0.000, 0.000]\n... and 2 more points"));
}

TEST_F(LegacyPagesTest, KernelFillReadsWholeAndNamesPointsInTheKernelsOrder)
{
    REQUIRE_KERNEL();
    docks_->set_safe_kernel(&test_kernel());
    // Degree 2 with 4 by 3 points gives 4 + 3 = 7 knots in U and 3 + 3 = 6 in V. U has two spans
    // and so an inner knot at 0.5; V has a single span, so its zeros are followed directly by 1.0.
    const int surface = make_grid_surface(4, 3, 2);
    ASSERT_GT(surface, 0);
    VellaroSafeEntity grid("bspline_surface", surface, "grid");
    docks_->update_legacy_properties(&grid);
    const auto labels = legacy_labels();
    EXPECT_EQ(std::vector<std::string>(labels.begin() + 2, labels.end()),
              (std::vector<std::string>{"2×2", "12", "4", "3", "[7 knots]: [0.0, 0.0, 0.0, 0.5, 1.0]...",
                                        "[6 knots]: [0.0, 0.0, 0.0, 1.0, 1.0]...", "Unknown"}));
    const QStringList lines = docks_->control_points_text->toPlainText().split('\n');
    EXPECT_EQ(lines[0], "Control Points Grid: 4×3 = 12 points");
    // Point (i, j) of the grid is (i, j, 0.1 * ((i + j) mod 3)).
    EXPECT_EQ(lines[2], "CP[0,0]: [0.000, 0.000, 0.000]");
    EXPECT_EQ(lines[3], "CP[0,1]: [0.000, 1.000, 0.100]");
    EXPECT_EQ(lines[5], "CP[1,0]: [1.000, 0.000, 0.100]");
    EXPECT_EQ(lines[13], "CP[3,2]: [3.000, 2.000, 0.200]");

    // The count label must show all 40 * 40 = 1600 points although the text lists only 20 of them
    // and sums up 1580. The fill from a record lists ten.
    const int big = make_grid_surface(40, 40);
    ASSERT_GT(big, 0);
    VellaroSafeEntity large("bspline_surface", big, "large");
    docks_->update_legacy_properties(&large);
    EXPECT_EQ(docks_->control_points_count_label->text(), "1600");
    EXPECT_TRUE(docks_->control_points_text->toPlainText().endsWith("... and 1580 more points"));

    // A curve is shown as a net one point wide, so its V count is "1" here, where the Entity page
    // says "N/A (Curve)". The 60 knots are 56 + 3 + 1.
    const int curve = make_curve(56);
    VellaroSafeEntity long_curve("bspline_curve", curve, "long");
    docks_->update_legacy_properties(&long_curve);
    EXPECT_EQ(docks_->surface_degrees_label->text(), "Degree: 3");
    EXPECT_EQ(docks_->u_count_label->text(), "56");
    EXPECT_EQ(docks_->v_count_label->text(), "1");
    EXPECT_TRUE(docks_->u_knots_label->text().startsWith("[60 knots]: [0.0, 0.0, 0.0, 0.0, "));
    EXPECT_EQ(docks_->v_knots_label->text(), "N/A (curve)");

    // The sphere has degree 2 and 9 points in U, which gives 9 + 2 + 1 = 12 knots. Its net is
    // listed as a grid like that of the plain surfaces above.
    VellaroSafeEntity sphere("nurbs_surface", make_nurbs_sphere(), "sphere");
    docks_->update_legacy_properties(&sphere);
    EXPECT_TRUE(docks_->control_points_text->toPlainText().startsWith("Control Points Grid: 9×5 = 45 points"));
    EXPECT_TRUE(docks_->u_knots_label->text().startsWith("[12 knots]: "));
}

} // namespace
