// The through-curve-network and Gordon dialogs through their widgets and the real kernel: the
// surface read back from the kernel interpolates every curve of both families and lies on the
// bicubic the network was taken from. The settings no network command takes (the multi-patch
// dialog's among them) are shown disabled with the reason.
#include "network_surfaces/network_surfaces_test_support.h"

#include "binding/safe_tolvane.h"
#include "dialogs/network_surfaces/g2_multi_patch_dialog.h"
#include "dialogs/network_surfaces/network_surface_dialogs.h"
#include "gui/enhanced_vtk_widget.h"

#include <QRegularExpression>
#include "dialogs/unavailable_control.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QCheckBox>
#include <QSlider>
#include <QSpinBox>

#include <cmath>
#include <string>

namespace {

constexpr double grid[3] = {0.0, 1.0, 2.0};

class CurveNetworkTest : public NetworkSurfacesTest {
protected:
    void SetUp() override
    {
        NetworkSurfacesTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        for (const double c : grid) {
            along_x_.push_back(registered(cubic_on_bicubic({5.0, c}, {7.0, c})));
            along_y_.push_back(registered(cubic_on_bicubic({5.0 + c, 0.0}, {5.0 + c, 2.0})));
        }
    }

    static void add_family(CurveNetworkDialog& dialog, CurveNetworkDialog::Family family, const std::vector<int>& curves)
    {
        dialog.available_curves_list->clearSelection();
        for (int row = 0; row < dialog.available_curves_list->count(); ++row) {
            QListWidgetItem* item = dialog.available_curves_list->item(row);
            item->setSelected(std::ranges::find(curves, item->data(Qt::UserRole).toInt()) != curves.end());
        }
        dialog.add_curves(family);
    }

    // How far the surface strays from curve k of each family (the one at v = k / 2 and the one at
    // u = k / 2), and how far its sampled points lie from z = f(x, y).
    struct Fit {
        double through_curves = 0.0;
        double off_bicubic = 0.0;
    };
    static Fit fit(int surface, const std::vector<int>& at_fixed_v, const std::vector<int>& at_fixed_u)
    {
        Fit result;
        for (int k = 0; k < 3; ++k) {
            const double fixed = k / 2.0;
            for (int i = 0; i <= 20; ++i) {
                const double s = i / 20.0;
                result.through_curves = std::max({result.through_curves,
                                                  (surface_point(surface, s, fixed) - curve_at(at_fixed_v[k], s)).norm(),
                                                  (surface_point(surface, fixed, s) - curve_at(at_fixed_u[k], s)).norm()});
            }
        }
        for (int i = 0; i <= 10; ++i) {
            for (int j = 0; j <= 10; ++j) {
                const Eigen::Vector3d p = surface_point(surface, i / 10.0, j / 10.0);
                result.off_bicubic = std::max(result.off_bicubic, std::abs(p.z() - bicubic_height(p.x(), p.y())));
            }
        }
        return result;
    }

    // Create makes one entity, a surface through every curve of the network lying on z = f(x, y).
    void expect_surface_of_the_network(CurveNetworkDialog& dialog, const std::set<int>& before)
    {
        QTest::mouseClick(dialog.create_button, Qt::LeftButton);
        ASSERT_TRUE(messages_.empty()) << messages_.back().text;
        const std::vector<int> made = new_entities(before);
        ASSERT_EQ(made.size(), 1u);
        const Fit result = fit(made.front(), along_x_, along_y_);
        EXPECT_LT(result.through_curves, 1e-9);
        EXPECT_LT(result.off_bicubic, 1e-6);
    }

    std::vector<int> along_x_;
    std::vector<int> along_y_;
};

TEST_F(CurveNetworkTest, TheMenuCommandsOpenTheDialogs)
{
    struct Case {
        const char* action;
        const char* dialog_class;
    };
    for (const Case& row : {Case{"create.surfaces.multi-curve_networks.TCM", "ThroughCurveNetworkDialog"},
                            Case{"create.surfaces.multi-curve_networks.Gordon Surface", "GordonSurfaceDialog"}}) {
        SCOPED_TRACE(row.action);
        const std::size_t open = window_->_active_dialogs.size();
        window_->handle_action(row.action);
        ASSERT_EQ(window_->_active_dialogs.size(), open + 1);
        QDialog* dialog = window_->_active_dialogs.back();
        EXPECT_STREQ(dialog->metaObject()->className(), row.dialog_class);
        EXPECT_FALSE(static_cast<CurveNetworkDialog*>(dialog)->create_button->isEnabled());
        // The Gordon dialog has a summary Preview, waiting like Create for a network; the other has none.
        const auto* preview = dialog->findChild<QPushButton*>("preview_button");
        EXPECT_EQ(preview != nullptr, std::string(row.dialog_class) == "GordonSurfaceDialog");
        if (preview != nullptr) {
            EXPECT_FALSE(preview->isEnabled());
            EXPECT_TRUE(unavailable_control::reason_of(preview).isEmpty());
        }
        dialog->reject();
        EXPECT_EQ(window_->_active_dialogs.size(), open);
    }
}

TEST_F(CurveNetworkTest, GordonSurfacesInterpolateTheNetworkOfABicubic)
{
    for (const int type : {0, 1}) {
        SCOPED_TRACE(type);
        const std::set<int> before = entity_handles();
        GordonSurfaceDialog dialog(window_.get());
        record_messages(dialog);
        dialog.surface_type_combo->setCurrentIndex(type);
        // Gordon U curves run in u and lie at even v.
        add_family(dialog, CurveNetworkDialog::u_family, along_x_);
        add_family(dialog, CurveNetworkDialog::v_family, along_y_);
        expect_surface_of_the_network(dialog, before);
    }
}

// A flat network of lines placed unevenly: U lines along x at y = 0, 0.6, 2 (v = 0, 0.3, 1) and V
// lines along y at x = 5, 6.4, 7 (u = 0, 0.7, 1), at z = -1. The chosen parameterisation reaches the
// surface: where the lines cross (chord length and centripetal alike) and the typed values place
// each line where the others meet it, S(u, v) = (5 + 2u, 2v, -1); the even spread the crossings
// contradict, so the kernel refuses it with its reason, and bad typed values never reach it.
TEST_F(CurveNetworkTest, GordonCurvesLieAtTheChosenParameters)
{
    std::vector<int> u_lines;
    std::vector<int> v_lines;
    for (const double y : {0.0, 0.6, 2.0}) {
        u_lines.push_back(registered(kernel_api().create_curve_line(5.0, y, -1.0, 7.0, y, -1.0)));
    }
    for (const double x : {5.0, 6.4, 7.0}) {
        v_lines.push_back(registered(kernel_api().create_curve_line(x, 0.0, -1.0, x, 2.0, -1.0)));
    }
    struct Case {
        const char* name;
        GordonSurfaceDialog::Parameterization method;
        const char* u_text;
        const char* v_text;
        const char* refusal; // nullptr: the surface is made
    };
    for (const Case& row : {Case{"equal spacing", GordonSurfaceDialog::equal_spacing, "", "", "miss each other"},
                            Case{"chord length", GordonSurfaceDialog::chord_length, "", "", nullptr},
                            Case{"centripetal", GordonSurfaceDialog::centripetal, "", "", nullptr},
                            Case{"typed", GordonSurfaceDialog::custom_parameters, " 0, 0.3 ,1", "0,0.7,1.0", nullptr},
                            Case{"typed, not a number", GordonSurfaceDialog::custom_parameters, "0, x, 1", "",
                                 "\"x\" is not a number"},
                            Case{"typed, too few", GordonSurfaceDialog::custom_parameters, "0, 1", "",
                                 "2 U values for 3 U curves"},
                            Case{"typed, not increasing", GordonSurfaceDialog::custom_parameters, "0, 0.3, 1",
                                 "0, 0.7, 0.7", "must increase strictly"}}) {
        SCOPED_TRACE(row.name);
        messages_.clear();
        const std::set<int> before = entity_handles();
        const int surfaces = kernel_api().get_surfaces_count();
        GordonSurfaceDialog dialog(window_.get());
        record_messages(dialog);
        dialog.show();
        add_family(dialog, CurveNetworkDialog::u_family, u_lines);
        add_family(dialog, CurveNetworkDialog::v_family, v_lines);
        dialog.parameterization_combo->setCurrentIndex(row.method);
        EXPECT_EQ(dialog.custom_parameters_group->isVisible(), row.method == GordonSurfaceDialog::custom_parameters);
        QTest::keyClicks(dialog.u_parameters_edit, row.u_text);
        QTest::keyClicks(dialog.v_parameters_edit, row.v_text);
        QTest::mouseClick(dialog.create_button, Qt::LeftButton);
        if (row.refusal != nullptr) {
            ASSERT_EQ(messages_.size(), 1u);
            EXPECT_EQ(messages_.back().icon, QMessageBox::Critical);
            EXPECT_NE(messages_.back().text.find(row.refusal), std::string::npos) << messages_.back().text;
            EXPECT_EQ(kernel_api().get_surfaces_count(), surfaces);
            EXPECT_EQ(entity_handles(), before);
            continue;
        }
        ASSERT_TRUE(messages_.empty()) << messages_.back().text;
        const std::vector<int> made = new_entities(before);
        ASSERT_EQ(made.size(), 1u);
        double worst = 0.0;
        for (int i = 0; i <= 10; ++i) {
            for (int j = 0; j <= 10; ++j) {
                const double a = i / 10.0, b = j / 10.0;
                worst = std::max(worst, (surface_point(made.front(), a, b) - Eigen::Vector3d(5 + 2 * a, 2 * b, -1)).norm());
            }
        }
        EXPECT_LT(worst, 1e-12);
        EXPECT_LT((surface_point(made.front(), 0.7, 0.3) - Eigen::Vector3d(6.4, 0.6, -1)).norm(), 1e-12);
    }
}

// Curves whose parameter does not follow their length: U curves x(t) = 5 + t + t² along x at
// y = 0, 0.6, 2, V lines along y at x = 5, 6.4, 7. The V lines cross the U curves at t = 0,
// (√6.6 − 1) / 2 and 1, which no spacing of the curves gives: the chord-length and centripetal
// choices find those crossings, and the surface passes through every curve of both families.
TEST_F(CurveNetworkTest, ChordLengthAndCentripetalFindWhereTheCurvesCross)
{
    std::vector<int> u_curves;
    std::vector<int> v_lines;
    for (const double y : {0.0, 0.6, 2.0}) {
        const double points[] = {5.0, y, -1.0, 5.5, y, -1.0, 7.0, y, -1.0};
        u_curves.push_back(registered(kernel_api().create_curve_bspline_clamped(points, 3, 2)));
    }
    for (const double x : {5.0, 6.4, 7.0}) {
        v_lines.push_back(registered(kernel_api().create_curve_line(x, 0.0, -1.0, x, 2.0, -1.0)));
    }
    const double u_values[] = {0.0, (std::sqrt(6.6) - 1.0) / 2.0, 1.0};
    const double v_values[] = {0.0, 0.3, 1.0};
    for (const auto method : {GordonSurfaceDialog::chord_length, GordonSurfaceDialog::centripetal}) {
        SCOPED_TRACE(method);
        messages_.clear();
        const std::set<int> before = entity_handles();
        GordonSurfaceDialog dialog(window_.get());
        record_messages(dialog);
        dialog.show();
        add_family(dialog, CurveNetworkDialog::u_family, u_curves);
        add_family(dialog, CurveNetworkDialog::v_family, v_lines);
        dialog.parameterization_combo->setCurrentIndex(method);
        QTest::mouseClick(dialog.create_button, Qt::LeftButton);
        ASSERT_TRUE(messages_.empty()) << messages_.back().text;
        const std::vector<int> made = new_entities(before);
        ASSERT_EQ(made.size(), 1u);
        EXPECT_EQ(window_->entity_lifecycle_manager->get_entity(made.front())->type, "gordon_surface");
        for (int k = 0; k <= 10; ++k) {
            const double s = k / 10.0;
            for (int n = 0; n < 3; ++n) {
                EXPECT_LT((surface_point(made.front(), s, v_values[n]) - curve_at(u_curves[n], s)).norm(), 1e-6);
                EXPECT_LT((surface_point(made.front(), u_values[n], s) - curve_at(v_lines[n], s)).norm(), 1e-6);
            }
        }
    }
}

TEST_F(CurveNetworkTest, TheNetworkSurfaceInterpolatesItsCurvesAndValidationLeavesNothing)
{
    const std::set<int> before = entity_handles();
    const int surfaces = kernel_api().get_surfaces_count();
    ThroughCurveNetworkDialog dialog(window_.get());
    record_messages(dialog);
    // Network u curves lie at even u and run in v.
    add_family(dialog, CurveNetworkDialog::u_family, along_y_);
    add_family(dialog, CurveNetworkDialog::v_family, along_x_);
    QTest::mouseClick(dialog.validate_button, Qt::LeftButton);
    EXPECT_NE(dialog.status_label->text().toStdString().find("Valid network: 3 × 3"), std::string::npos)
        << dialog.status_label->text().toStdString();
    EXPECT_EQ(kernel_api().get_surfaces_count(), surfaces);
    expect_surface_of_the_network(dialog, before);
}

TEST_F(CurveNetworkTest, CurvesThatDoNotMeetOrNoKernelMakeNothing)
{
    // At height 1, well off the surface, so it meets no curve across it.
    const double lifted[] = {5, 1.5, 1, 5.7, 1.5, 1, 6.3, 1.5, 1, 7, 1.5, 1};
    const int off = registered(kernel_api().create_curve_bspline_clamped(lifted, 4, 3));
    const std::set<int> before = entity_handles();
    const int surfaces = kernel_api().get_surfaces_count();
    ThroughCurveNetworkDialog dialog(window_.get());
    record_messages(dialog);
    add_family(dialog, CurveNetworkDialog::u_family, along_y_);
    add_family(dialog, CurveNetworkDialog::v_family, {along_x_[0], off});
    QTest::mouseClick(dialog.validate_button, Qt::LeftButton);
    EXPECT_EQ(dialog.status_label->text().toStdString().rfind("❌", 0), 0u) << dialog.status_label->text().toStdString();
    QTest::mouseClick(dialog.create_button, Qt::LeftButton);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_.back().icon, QMessageBox::Critical);

    SafeTolvane no_library(std::vector<std::filesystem::path>{});
    GordonSurfaceDialog gordon(window_.get());
    record_messages(gordon);
    add_family(gordon, CurveNetworkDialog::u_family, along_x_);
    add_family(gordon, CurveNetworkDialog::v_family, along_y_);
    gordon.kernel = &no_library;
    QTest::mouseClick(gordon.create_button, Qt::LeftButton);
    ASSERT_EQ(messages_.size(), 2u);
    EXPECT_EQ(messages_.back().icon, QMessageBox::Critical);
    EXPECT_EQ(kernel_api().get_surfaces_count(), surfaces);
    EXPECT_EQ(entity_handles(), before);
}

// The preview is the surface Create would make, built from the selection as it stands (curves
// picked in the view and taken from the list alike), drawn in the view and described by its net,
// its degrees and how far it lies from the network's curves; it registers nothing, and what it
// built goes when the lists change or the dialog closes.
TEST_F(CurveNetworkTest, TheGordonPreviewShowsTheSurfaceCreateWouldMake)
{
    const int surfaces = kernel_api().get_surfaces_count();
    auto dialog = std::make_unique<GordonSurfaceDialog>(window_.get());
    record_messages(*dialog);
    dialog->show();
    dialog->surface_type_combo->setCurrentIndex(1);
    QTest::mouseClick(dialog->pick_buttons[CurveNetworkDialog::u_family], Qt::LeftButton);
    for (const int curve : along_x_) {
        window_->selection_manager->_curve_picking_callback(curve);
    }
    dialog->cancel_picking();
    add_family(*dialog, CurveNetworkDialog::v_family, {along_y_[0], along_y_[1], along_y_[2]});
    const std::set<int> before = entity_handles();
    ASSERT_TRUE(dialog->preview_button->isEnabled());
    QTest::mouseClick(dialog->preview_button, Qt::LeftButton);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].title, "Preview");
    const QRegularExpression figures(
        R"(^Gordon surface preview:\nType: Advanced\nNet: none, the surface is evaluated from its curves\n)"
        R"(Largest distance from its 6 curves: ([0-9.e-]+) \(at 21 points each\)\n)"
        R"(Drawn in the view until the curves change or the dialog closes$)");
    const QRegularExpressionMatch match = figures.match(QString::fromStdString(messages_[0].text));
    ASSERT_TRUE(match.hasMatch()) << messages_[0].text;
    EXPECT_LT(match.captured(1).toDouble(), 1e-6) << "the surface interpolates its curves";
    ASSERT_TRUE(dialog->preview.handle());
    EXPECT_TRUE(window_->vtk_widget->shows_temporary_actor(dialog->preview.actor()));
    EXPECT_EQ(entity_handles(), before);
    EXPECT_EQ(kernel_api().get_surfaces_count(), surfaces + 1);

    // Another list is another surface: the drawn one goes.
    const vtkActor* drawn = dialog->preview.actor();
    dialog->family_lists[CurveNetworkDialog::v_family]->setCurrentRow(1);
    dialog->remove_curve(CurveNetworkDialog::v_family);
    EXPECT_FALSE(window_->vtk_widget->shows_temporary_actor(drawn));
    EXPECT_EQ(kernel_api().get_surfaces_count(), surfaces);
    QTest::mouseClick(dialog->preview_button, Qt::LeftButton);
    ASSERT_EQ(messages_.size(), 2u);
    EXPECT_NE(messages_[1].text.find("Largest distance from its 5 curves"), std::string::npos) << messages_[1].text;
    dialog->reject();
    EXPECT_EQ(kernel_api().get_surfaces_count(), surfaces) << "closing the dialog left the preview";
    dialog->family_lists[CurveNetworkDialog::v_family]->setCurrentRow(0);
    dialog->remove_curve(CurveNetworkDialog::v_family);
    dialog->family_lists[CurveNetworkDialog::v_family]->setCurrentRow(0);
    dialog->remove_curve(CurveNetworkDialog::v_family);
    EXPECT_FALSE(dialog->preview_button->isEnabled());
    EXPECT_FALSE(dialog->create_button->isEnabled());
}

// What the network commands cannot take is shown, disabled, with the reason; the tessellation row
// holds the view's resolution, and the through-network record carries it with the curves.
TEST_F(CurveNetworkTest, SettingsTheCommandsCannotTakeAreShownDisabledWithTheReason)
{
    GordonSurfaceDialog gordon(window_.get());
    ThroughCurveNetworkDialog through(window_.get());
    G2MultiPatchDialog multi_patch(window_.get());
    const int resolution = window_->vtk_geometry_factory->default_resolution;
    struct Case {
        const char* what;
        const QWidget* control;
        const char* reason_begins;
    };
    for (const Case& row : {Case{"Gordon quality", gordon.quality_slider, "The view draws every surface"},
                            Case{"through quality", through.quality_slider, "The view draws every surface"},
                            Case{"Lagrange", gordon.optimize_lagrange, "The kernel offers no choice"},
                            Case{"tolerance", gordon.tolerance_spin, "The Gordon surface takes no fitting tolerance"},
                            Case{"constraints", gordon.constraints_group, "Boundary continuity needs a target"},
                            Case{"multi-patch resolution", multi_patch.resolution_spin, "The view draws every surface"},
                            Case{"curvature mode", multi_patch.curvature_mode, "The kernel estimates each node's"},
                            Case{"kappa 1", multi_patch.kappa1_spin, "The kernel estimates each node's"},
                            Case{"kappa 2", multi_patch.kappa2_spin, "The kernel estimates each node's"}}) {
        SCOPED_TRACE(row.what);
        EXPECT_FALSE(row.control->isEnabled());
        EXPECT_TRUE(unavailable_control::reason_of(row.control).startsWith(row.reason_begins));
    }
    EXPECT_EQ(gordon.quality_slider->minimum(), 10);
    EXPECT_EQ(gordon.quality_slider->maximum(), 200);
    EXPECT_EQ(gordon.quality_slider->value(), resolution);
    EXPECT_EQ(gordon.quality_label->text(), QString("%1 x %1").arg(resolution));
    EXPECT_EQ(through.quality_slider->maximum(), 100);
    EXPECT_EQ(through.quality_label->text(), QString::number(resolution));
    EXPECT_EQ(gordon.create_button->text(), "Create Gordon Surface");
    EXPECT_EQ(multi_patch.resolution_spin->value(), resolution);
    EXPECT_EQ(multi_patch.curvature_mode->count(), 3);

    // Added one by one, the curves keep the order of their adding.
    add_family(through, CurveNetworkDialog::u_family, {along_x_[2]});
    add_family(through, CurveNetworkDialog::u_family, {along_x_[0]});
    add_family(through, CurveNetworkDialog::v_family, along_y_);
    through.tolerance_spinbox->setValue(2e-5);
    const Json record = through.get_parameters();
    EXPECT_EQ(record["u_curve_handles"], Json({along_x_[2], along_x_[0]}));
    EXPECT_EQ(record["v_curve_handles"], Json(along_y_));
    EXPECT_DOUBLE_EQ(record["intersection_tolerance"].get<double>(), 2e-5);
    EXPECT_EQ(record["tessellation_resolution"].get<int>(), resolution);
}

// The view's hit-testing is covered by the Coons and N-sided tests; here the application's pick
// callback delivers the curve, as the view does.
TEST_F(CurveNetworkTest, APickAddsToThePickedFamilyAndNothingAfterClose)
{
    auto dialog = std::make_unique<GordonSurfaceDialog>(window_.get());
    record_messages(*dialog);
    dialog->show();
    QTest::mouseClick(dialog->pick_buttons[CurveNetworkDialog::v_family], Qt::LeftButton);
    ASSERT_TRUE(window_->selection_manager->_curve_picking_active);
    window_->selection_manager->_curve_picking_callback(along_y_[2]);
    EXPECT_EQ(dialog->selected_curves[CurveNetworkDialog::v_family], std::vector<int>{along_y_[2]});
    EXPECT_TRUE(dialog->selected_curves[CurveNetworkDialog::u_family].empty());
    dialog->close();
    EXPECT_FALSE(window_->selection_manager->_curve_picking_active);
    EXPECT_FALSE(window_->selection_manager->_curve_picking_callback);
}

} // namespace
