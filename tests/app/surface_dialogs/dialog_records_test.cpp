// What the surface dialogs read back from their forms, the controls they keep without effect, and
// the helpers of their selections: each set as a user sets it, then read.
#include "surface_dialogs/surface_dialogs_test_support.h"

#include "dialogs/surfaces/control_net_dialogs.h"
#include "dialogs/surfaces/curve_dialogs.h"
#include "dialogs/surfaces/loft_ruled_dialogs.h"
#include "dialogs/surfaces/primitive_surface_dialogs.h"
#include "dialogs/surfaces/swept_surface_dialogs.h"
#include "dialogs/unavailable_control.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardItemModel>

#include <numbers>

using namespace surface_dialogs;

namespace {

using DialogRecordTest = SurfaceDialogTest;

std::vector<std::string> keys_of(const Json& record)
{
    std::vector<std::string> keys;
    for (const auto& [key, value] : record.items()) {
        keys.push_back(key);
    }
    return keys;
}

void type_into(QDoubleSpinBox* spin, double value)
{
    spin->setFocus();
    spin->selectAll();
    QTest::keyClicks(spin, QString::number(value));
    QTest::keyClick(spin, Qt::Key_Tab);
}

TEST_F(DialogRecordTest, PrimitiveRecordsHoldTheValuesAsTyped)
{
    CreatePlaneDialog plane(window_.get());
    type_into(plane.point.x, -1.5);
    type_into(plane.normal.y, 2.0);
    type_into(plane.normal.z, 2.0);
    type_into(plane.width, 7.25);
    // The normal is reported as typed, not made unit.
    EXPECT_EQ(plane.get_parameters(), (Json{{"point", {-1.5, 0.0, 0.0}}, {"normal", {0.0, 2.0, 2.0}},
                                            {"width", 7.25}, {"height", plane.height->value()}}));

    CreateSphereDialog sphere(window_.get());
    type_into(sphere.center.z, 3.0);
    type_into(sphere.radius, 0.75);
    EXPECT_EQ(sphere.get_parameters(), (Json{{"center", {0.0, 0.0, 3.0}}, {"radius", 0.75}}));

    CreateCylinderDialog cylinder(window_.get());
    type_into(cylinder.axis.x, 0.5);
    type_into(cylinder.axis.z, 0.5);
    type_into(cylinder.height, 2.5);
    const Json c = cylinder.get_parameters();
    EXPECT_EQ(keys_of(c), (std::vector<std::string>{"base", "axis", "radius", "height"}));
    EXPECT_EQ(c["axis"], (Json{0.5, 0.0, 0.5})) << "the axis as entered, not made unit";
    EXPECT_EQ(c["height"], 2.5);

    CreateTorusDialog torus(window_.get());
    // Untouched, the torus reports its defaults.
    EXPECT_EQ(torus.get_parameters(), (Json{{"center", {0.0, 0.0, 0.0}}, {"axis", {0.0, 0.0, 1.0}},
                                            {"major_radius", 2.0}, {"minor_radius", 0.5}}));
    type_into(torus.minor_radius, 0.3);
    EXPECT_EQ(torus.get_parameters()["minor_radius"], 0.3);
}

TEST_F(DialogRecordTest, NetRecordsListThePointsVOuterAndUFastest)
{
    CreateBezierDialog bezier(window_.get());
    bezier.u_degree_spin->setValue(2);
    bezier.v_degree_spin->setValue(1);
    bezier.custom_radio->click();
    // A point of the grid (u = 2, v = 1) typed by hand lands at 3 * (1 * 3 + 2) in the flat array.
    bezier.grid->coordinate(2, 1, 2)->setValue(4.5);
    const Json b = bezier.get_parameters();
    EXPECT_EQ(keys_of(b), (std::vector<std::string>{"surface_type", "u_degree", "v_degree", "control_points", "width",
                                                    "height", "elevation"}));
    EXPECT_EQ(b["surface_type"], "bezier_surface");
    ASSERT_EQ(b["control_points"].size(), 3u * 3u * 2u);
    for (int j = 0; j < 2; ++j) {
        for (int i = 0; i < 3; ++i) {
            const Eigen::Vector3d p = bezier.grid->point(i, j);
            for (int k = 0; k < 3; ++k) {
                EXPECT_EQ(b["control_points"][3 * (j * 3 + i) + k].get<double>(), p[k]) << i << ", " << j;
            }
        }
    }
    EXPECT_EQ(b["control_points"][3 * (1 * 3 + 2) + 2], 4.5);

    CreateBSplineDialog bspline(window_.get());
    bspline.u_points_spin->setValue(5);
    bspline.clamped_v->click();
    type_into(bspline.smooth_factor, 2.5);
    const Json s = bspline.get_parameters();
    EXPECT_EQ(keys_of(s), (std::vector<std::string>{"surface_type", "u_degree", "v_degree", "u_control_count",
                                                    "v_control_count", "control_points", "width", "height",
                                                    "elevation", "smooth_factor", "clamped_u", "clamped_v"}));
    EXPECT_EQ(s["surface_type"], "bspline_surface");
    EXPECT_EQ(s["u_control_count"], 5);
    EXPECT_EQ(s["control_points"].size(), std::size_t(3 * 5 * bspline.v_points_spin->value()));
    EXPECT_EQ(s["smooth_factor"], 2.5);
    EXPECT_EQ(s["clamped_u"], true);
    EXPECT_EQ(s["clamped_v"], false);
}

TEST_F(DialogRecordTest, CurveThroughPointsSelectionHelpsAndRecord)
{
    const std::vector<Eigen::Vector3d> points = {{0, 0, 0}, {1, 2, 0}, {3, 1, 1}, {4, 4, 2}};
    for (const Eigen::Vector3d& p : points) {
        registered(kernel_api().create_point(p.x(), p.y(), p.z()), "point");
    }
    CurveThroughPointsDialog fitting(CurveThroughPointsDialog::Mode::fit, window_.get());
    ASSERT_NE(fitting.select_all_checkbox, nullptr);
    EXPECT_EQ(fitting.select_all_button, nullptr);
    fitting.select_all_checkbox->click();
    EXPECT_EQ(fitting.point_list->selectedItems().size(), 4);
    fitting.degree_spin->setValue(2);
    const Json f = fitting.get_parameters();
    EXPECT_EQ(keys_of(f), (std::vector<std::string>{"points", "degree", "method"}));
    ASSERT_EQ(f["points"].size(), points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(f["points"][i], (Json{points[i].x(), points[i].y(), points[i].z()}));
    }
    EXPECT_EQ(f["degree"], 2);
    EXPECT_EQ(f["method"], "fit");
    fitting.select_all_checkbox->click();
    EXPECT_TRUE(fitting.point_list->selectedItems().isEmpty()) << "unticking clears the selection";
    EXPECT_EQ(fitting.get_parameters()["points"], Json::array());

    CurveThroughPointsDialog interpolating(CurveThroughPointsDialog::Mode::interpolate, window_.get());
    ASSERT_NE(interpolating.select_all_button, nullptr);
    EXPECT_EQ(interpolating.select_all_checkbox, nullptr);
    EXPECT_EQ(interpolating.select_all_button->text(), "Select All");
    EXPECT_EQ(interpolating.clear_selection_button->text(), "Clear Selection");
    QTest::mouseClick(interpolating.select_all_button, Qt::LeftButton);
    EXPECT_EQ(interpolating.get_parameters()["points"].size(), points.size());
    EXPECT_EQ(interpolating.get_parameters()["method"], "interpolate");
    QTest::mouseClick(interpolating.clear_selection_button, Qt::LeftButton);
    EXPECT_TRUE(interpolating.point_list->selectedItems().isEmpty());
}

TEST_F(DialogRecordTest, CurveOnSurfaceOffersOnlyTheIsoCurvesTheKernelMakes)
{
    const int surface = registered(kernel_api().create_surface_plane(0, 0, 0, 2, 0, 0, 0, 3, 0), "plane");
    CurveOnSurfaceDialog dialog(window_.get());
    EXPECT_EQ(dialog.get_parameters(), (Json{{"surface_handle", dialog.surface_combo->currentData().toInt()},
                                             {"curve_type", "ISO-U"},
                                             {"parameter", 0.5}}));
    const auto* model = qobject_cast<QStandardItemModel*>(dialog.curve_type_combo->model());
    ASSERT_NE(model, nullptr);
    const struct {
        const char* text;
        bool offered;
    } items[] = {{"ISO-U", true}, {"ISO-V", true}, {"Geodesic", false}, {"Intersection", false}};
    ASSERT_EQ(dialog.curve_type_combo->count(), 4);
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(items[row].text);
        EXPECT_EQ(dialog.curve_type_combo->itemText(row), items[row].text);
        EXPECT_EQ(model->item(row)->isEnabled(), items[row].offered);
        EXPECT_EQ(dialog.curve_type_combo->itemData(row, Qt::ToolTipRole).toString().startsWith("Not available: "),
                  !items[row].offered);
    }
    dialog.surface_combo->setCurrentIndex(dialog.surface_combo->findData(surface));
    dialog.curve_type_combo->setCurrentIndex(1);
    type_into(dialog.parameter_spin, 0.25);
    EXPECT_EQ(dialog.get_parameters(), (Json{{"surface_handle", surface}, {"curve_type", "ISO-V"}, {"parameter", 0.25}}));
    // A choice that cannot be offered is refused, not turned into an iso curve.
    remember_model();
    dialog.curve_type_combo->setCurrentIndex(2);
    expect_refused(dialog, "the kernel makes only iso curves");
}

TEST_F(DialogRecordTest, LoftAndRuledRecordsAndSelectionQueries)
{
    const int a = registered_curve({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, 3);
    const int b = registered_curve({{0, 1, 1}, {1, 1, 1}, {2, 1, 1}, {3, 1, 1}}, 3);
    LoftSurfaceDialog loft(window_.get());
    EXPECT_EQ(loft.get_available_selection_slots(), 50);
    EXPECT_FALSE(loft.is_selection_complete());
    loft.available_list->setCurrentRow(0);
    QTest::mouseClick(loft.findChild<QPushButton*>("select_all_curves"), Qt::LeftButton);
    EXPECT_EQ(loft.get_available_selection_slots(), 50 - loft.selected_list->count());
    EXPECT_TRUE(loft.is_selection_complete());
    EXPECT_EQ(loft.status_label->text(), QString("Added %1 curve(s) to loft sequence").arg(loft.selected_list->count()));
    loft.closed_check->click();
    type_into(loft.twist_spin, 90.0);
    const Json l = loft.get_parameters();
    EXPECT_EQ(l["curve_handles"], Json(loft.section_handles()));
    EXPECT_EQ(l["parameters"]["continuity"], "G1 (Tangent)");
    EXPECT_EQ(l["parameters"]["closed"], true);
    EXPECT_NEAR(l["parameters"]["twist_angle"].get<double>(), std::numbers::pi / 2.0, 1e-12);
    EXPECT_EQ(l["parameters"]["scale_factor"], 1.0);
    EXPECT_EQ(l["parameters"]["adaptive_tessellation"], true);
    EXPECT_EQ(keys_of(l["parameters"]), (std::vector<std::string>{"continuity", "closed", "twist_angle",
                                                                   "scale_factor", "adaptive_tessellation"}));
    while (loft.selected_list->count() > 1) {
        loft.selected_list->setCurrentRow(0);
        QTest::mouseClick(loft.findChild<QPushButton*>("remove_curve"), Qt::LeftButton);
    }
    EXPECT_EQ(loft.status_label->text(), "Select at least 2 curves to create loft surface (currently 1)");
    EXPECT_FALSE(loft.is_selection_complete());

    RuledSurfaceDialog ruled(window_.get());
    ASSERT_TRUE(choose_handle(ruled.first_combo, a));
    ASSERT_TRUE(choose_handle(ruled.second_combo, b));
    EXPECT_EQ(ruled.get_available_selection_slots(), 0);
    EXPECT_TRUE(ruled.is_selection_complete());
    EXPECT_EQ(ruled.status_label->text(), "Ready to create ruled surface");
    EXPECT_EQ(ruled.get_parameters(),
              (Json{{"curve_handles", {a, b}}, {"parameters", {{"alignment", "Uniform"}, {"adaptive_tessellation", true}}}}));
    ruled.uniform_scaling_check->click();
    ASSERT_TRUE(choose_handle(ruled.second_combo, a));
    EXPECT_FALSE(ruled.is_selection_complete()) << "one curve twice is no pair";
    EXPECT_EQ(ruled.status_label->text(), "Select exactly 2 curves to create ruled surface (currently 1)");
    EXPECT_EQ(ruled.get_parameters()["parameters"]["alignment"], "Automatic");
}

TEST_F(DialogRecordTest, SweepRecordAndRevolveFullTurn)
{
    const int profile = registered_curve({{1, 0, 0}, {1.5, 0, 0.5}, {1.2, 0, 1}, {2, 0, 1.5}}, 3);
    const int path = registered_curve({{0, 0, 0}, {0, 1, 0}, {0, 2, 1}, {0, 3, 1}}, 3);
    SweepSurfaceDialog sweep(window_.get());
    ASSERT_TRUE(choose_handle(sweep.profile_combo, profile));
    ASSERT_TRUE(choose_handle(sweep.path_combo, path));
    type_into(sweep.twist_angle, 45.0);
    type_into(sweep.banking_angle, -10.0);
    sweep.align_to_path->click();
    EXPECT_EQ(sweep.get_parameters(), (Json{{"profile_handle", profile},
                                            {"path_handle", path},
                                            {"twist_angle", 45.0},
                                            {"scale_factor", 1.0},
                                            {"banking_angle", -10.0},
                                            {"maintain_orientation", 0},
                                            {"align_to_path", 1},
                                            {"path_resolution", 50},
                                            {"profile_resolution", 20}}));

    RevolveSurfaceDialog revolve(window_.get());
    EXPECT_TRUE(revolve.full_revolution_var->isChecked());
    revolve.start_angle_var->setText("30");
    revolve.end_angle_var->setText("120");
    revolve.full_revolution_var->click();
    EXPECT_EQ(revolve.end_angle_var->text(), "120") << "unticking changes no angle";
    revolve.full_revolution_var->click();
    EXPECT_EQ(revolve.start_angle_var->text(), "0.0");
    EXPECT_EQ(revolve.end_angle_var->text(), "360.0");
}

TEST_F(DialogRecordTest, ControlsWithoutEffectAreShownDisabledWithTheirReason)
{
    LoftSurfaceDialog loft(window_.get());
    RuledSurfaceDialog ruled(window_.get());
    SweepSurfaceDialog sweep(window_.get());
    const struct {
        const char* name;
        QWidget* control;
    } inert[] = {{"loft guide curves", loft.guide_check},
                 {"loft tessellation", loft.tessellation_check},
                 {"ruled tessellation", ruled.tessellation_check},
                 {"sweep profile resolution", sweep.profile_resolution}};
    for (const auto& row : inert) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(row.control->isEnabled());
        EXPECT_TRUE(unavailable_control::reason_of(row.control).startsWith("Not used: "))
            << unavailable_control::reason_of(row.control).toStdString();
    }
    EXPECT_TRUE(loft.guide_check->isChecked());
    EXPECT_TRUE(ruled.tessellation_check->isChecked());
    EXPECT_EQ(sweep.profile_resolution->minimum(), 3);
    EXPECT_EQ(sweep.profile_resolution->maximum(), 100);
}

} // namespace
