// Loft, ruled, sweep, extrude, revolve and pipe dialogs on registered curves, with picking in the view.
#include "surface_dialogs/surface_dialogs_test_support.h"

#include "dialogs/surfaces/loft_ruled_dialogs.h"
#include "dialogs/surfaces/swept_surface_dialogs.h"
#include "files/file_manager.h"

#include <Eigen/Geometry>

#include <QCheckBox>
#include <QFile>
#include <QTemporaryDir>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

#include <cmath>
#include <map>
#include <numbers>

using namespace surface_dialogs;

namespace {

class CurveSurfaceDialogTest : public SurfaceDialogTest {
protected:
    // A registered planar cubic through the XZ plane, x from 1 to 2.
    int profile_curve()
    {
        return registered_curve({{1.0, 0.0, 0.0}, {1.5, 0.0, 0.5}, {1.2, 0.0, 1.0}, {2.0, 0.0, 1.5}}, 3);
    }

    template <typename Dialog>
    int create(Dialog& dialog)
    {
        watch(dialog);
        const std::vector<int> before = handles();
        press_create(dialog);
        EXPECT_EQ(dialog.result(), QDialog::Accepted) << (shown_.empty() ? "" : shown_.back());
        return dialog.result() == QDialog::Accepted ? new_surface(before) : 0;
    }
};

// A loft made in its dialog keeps its whole entry, the links to its sections among it, when the
// document is saved, opened again and saved again through the File commands.
TEST_F(CurveSurfaceDialogTest, ALoftKeepsItsSectionsAndSettingsAcrossASecondSave)
{
    for (const double z : {0.0, 1.0, 2.0}) {
        const int line = registered(kernel_api().create_curve_line(0.0, 0.3 * z, z, 4.0, 0.3 * z, z));
        ASSERT_TRUE(registry_->update_entity_properties(line, "section " + std::to_string(int(z))));
    }
    LoftSurfaceDialog dialog(window_.get());
    dialog.available_list->selectAll();
    dialog.add_curve();
    ASSERT_GT(create(dialog), 0);

    QTemporaryDir folder;
    const std::string path = folder.filePath("loft.torvex").toStdString();
    window_->file_manager->path_prompt = [&](bool) { return std::optional<std::string>(path); };
    window_->file_manager->load_mode_prompt = [](const std::string&, std::size_t) {
        return CADFileManager::LoadMode::replace;
    };
    window_->file_manager->partial_save_prompt = [](const std::vector<std::string>& failures) {
        ADD_FAILURE() << failures.front();
        return false;
    };
    window_->unsaved_changes_prompt = [] { return UnsavedChangesChoice::discard; };
    // The loft's block as saved, its sections named by their entities.
    const auto saved_loft = [&] {
        QFile file(QString::fromStdString(path));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const Json entities = Json::parse(file.readAll().toStdString())["entities"];
        std::map<int, std::string> names;
        Json block;
        for (const auto& [key, entry] : entities.items()) {
            names[entry["handle"].get<int>()] = entry["name"].get<std::string>();
            if (entry["type"] == "loft_surface") {
                block = entry["properties"]["properties"];
            }
        }
        for (Json& section : block["profile_curve_handles"]) {
            section = names[section.get<int>()];
        }
        return block;
    };
    window_->handle_action("file_save_as");
    const Json first = saved_loft();
    EXPECT_EQ(first["profile_curve_handles"], Json::array({"section 0", "section 1", "section 2"})) << first.dump();
    for (const char* key : {"continuity_type", "method_type", "is_closed", "twist_angle", "scale_factor"}) {
        EXPECT_TRUE(first.contains(key)) << key << " lost: " << first.dump();
    }
    window_->handle_action("file_open");
    ASSERT_EQ(registry_->entities.size(), 4u);
    window_->handle_action("file_save");
    EXPECT_EQ(saved_loft(), first);
}

TEST_F(CurveSurfaceDialogTest, ExtrudeMovesTheCurveAlongTheDirection)
{
    const int curve = profile_curve();
    ExtrudeSurfaceDialog dialog(window_.get());
    ASSERT_TRUE(choose_handle(dialog.curve_combo, curve));
    dialog.dir_x_var->setText("0");
    dialog.dir_y_var->setText("3");
    dialog.dir_z_var->setText("4");
    dialog.distance_var->setText("2.5");
    const int surface = create(dialog);
    ASSERT_GT(surface, 0);
    EXPECT_EQ(registry_->entities.at(surface).type, "extrude_surface");
    const auto d = domain(surface);
    const Eigen::Vector3d offset = 2.5 * Eigen::Vector3d(0.0, 0.6, 0.8);
    double t0 = 0, t1 = 0;
    kernel_api().get_curve_parameter_range(curve, &t0, &t1);
    for (const auto& [u, v] : samples(surface)) {
        const double s = (v - d[2]) / (d[3] - d[2]);
        const double t = t0 + (t1 - t0) * (u - d[0]) / (d[1] - d[0]);
        EXPECT_LT((at(surface, u, v) - (curve_at(curve, t) + s * offset)).norm(), 1e-9);
    }
}

TEST_F(CurveSurfaceDialogTest, RevolveKeepsEachProfilePointsDistanceToTheAxis)
{
    const int curve = profile_curve();
    RevolveSurfaceDialog dialog(window_.get());
    ASSERT_TRUE(choose_handle(dialog.curve_combo, curve));
    dialog.axis_point[0]->setText("-0.5");
    dialog.axis_direction[1]->setText("0.2");
    dialog.end_angle_var->setText("270");
    const int surface = create(dialog);
    ASSERT_GT(surface, 0);
    const Eigen::Vector3d origin(-0.5, 0.0, 0.0);
    const Eigen::Vector3d axis = Eigen::Vector3d(0.0, 0.2, 1.0).normalized();
    const auto radius = [&](const Eigen::Vector3d& p) { return (p - origin).cross(axis).norm(); };
    const auto height = [&](const Eigen::Vector3d& p) { return (p - origin).dot(axis); };
    const auto d = domain(surface);
    const auto same_circle = [&](const Eigen::Vector3d& p, const Eigen::Vector3d& q) {
        return std::abs(radius(p) - radius(q)) < 1e-8 && std::abs(height(p) - height(q)) < 1e-8;
    };
    // Whichever parameter turns about the axis, along it a point keeps its radius and height.
    bool v_turns = true;
    bool u_turns = true;
    for (const auto& [u, v] : samples(surface)) {
        v_turns = v_turns && same_circle(at(surface, u, v), at(surface, u, d[2]));
        u_turns = u_turns && same_circle(at(surface, u, v), at(surface, d[0], v));
    }
    EXPECT_TRUE(u_turns != v_turns);
    // The profile's ends are on the surface's boundary circles.
    const Eigen::Vector3d ends[] = {{1.0, 0.0, 0.0}, {2.0, 0.0, 1.5}};
    for (const Eigen::Vector3d& end : ends) {
        bool found = false;
        for (const double a : {d[0], d[1]}) {
            for (const double b : {d[2], d[3]}) {
                found = found || same_circle(at(surface, a, b), end);
            }
        }
        EXPECT_TRUE(found) << end.transpose();
    }
}

TEST_F(CurveSurfaceDialogTest, LoftPassesThroughEverySection)
{
    // Horizontal lines at three heights, listed out of height order on purpose: the loft visits
    // them in the order listed.
    const double heights[] = {0.0, 2.0, 1.0};
    std::vector<int> sections;
    for (const double z : heights) {
        sections.push_back(registered(kernel_api().create_curve_line(0.0, z * 0.3, z, 4.0, z * 0.3, z)));
    }
    LoftSurfaceDialog dialog(window_.get());
    dialog.available_list->selectAll();
    dialog.add_curve();
    ASSERT_EQ(dialog.section_handles(), sections);
    const int surface = create(dialog);
    ASSERT_GT(surface, 0);
    const auto d = domain(surface);
    const auto z_at = [&](double v) { return at(surface, 0.5 * (d[0] + d[1]), v).z(); };
    EXPECT_NEAR(z_at(d[2]), heights[0], 1e-9);
    EXPECT_NEAR(z_at(d[3]), heights[2], 1e-9);
    double from = d[2];
    for (const double z : heights) {
        // Where, from the section before on, the surface first comes nearest this height: the
        // first local minimum of |z − height| on a fine scan, settled by a ternary search. Every
        // row is a horizontal line over the sections' x range, so the row at a section's height
        // is that section.
        const auto off = [&](double v) { return std::abs(z_at(v) - z); };
        const double step = (d[3] - d[2]) / 400.0;
        double v = from;
        while (v + step <= d[3] && off(v + step) <= off(v)) {
            v += step;
        }
        double a = std::max(from, v - step);
        double b = std::min(d[3], v + step);
        for (int search = 0; search < 100; ++search) {
            const double m1 = a + (b - a) / 3.0;
            const double m2 = b - (b - a) / 3.0;
            (off(m1) < off(m2) ? b : a) = off(m1) < off(m2) ? m2 : m1;
        }
        from = 0.5 * (a + b);
        for (int k = 0; k <= 8; ++k) {
            const Eigen::Vector3d p = at(surface, d[0] + (d[1] - d[0]) * k / 8.0, from);
            EXPECT_NEAR(p.z(), z, 1e-7);
            EXPECT_NEAR(p.y(), 0.3 * z, 1e-7);
        }
    }
}

TEST_F(CurveSurfaceDialogTest, RuledSurfaceIsStraightBetweenItsCurves)
{
    const int first = registered(kernel_api().create_curve_line(0.0, 0.0, 0.0, 3.0, 0.0, 0.0));
    const int second = registered_curve({{0.0, 2.0, 1.0}, {1.0, 2.5, 2.0}, {2.0, 1.5, 1.0}, {3.0, 2.0, 0.5}}, 3);
    RuledSurfaceDialog dialog(window_.get());
    ASSERT_TRUE(choose_handle(dialog.first_combo, first));
    ASSERT_TRUE(choose_handle(dialog.second_combo, second));
    const int surface = create(dialog);
    ASSERT_GT(surface, 0);
    const auto d = domain(surface);
    for (const auto& [u, v] : samples(surface)) {
        const double s = (v - d[2]) / (d[3] - d[2]);
        const Eigen::Vector3d expected = (1.0 - s) * at(surface, u, d[2]) + s * at(surface, u, d[3]);
        EXPECT_LT((at(surface, u, v) - expected).norm(), 1e-9);
    }
}

TEST_F(CurveSurfaceDialogTest, PipeStaysAtItsRadiusFromThePath)
{
    const int path = registered(kernel_api().create_curve_circle(0.0, 0.0, 0.0, 3.0, 0.0, 0.0, 1.0));
    PipeSurfaceDialog dialog(window_.get());
    ASSERT_TRUE(choose_handle(dialog.path_combo, path));
    dialog.radius_var->setText("0.4");
    const int surface = create(dialog);
    ASSERT_GT(surface, 0);
    for (const auto& [u, v] : samples(surface)) {
        const Eigen::Vector3d p = at(surface, u, v);
        const double rho = std::hypot(p.x(), p.y());
        EXPECT_NEAR(std::hypot(rho - 3.0, p.z()), 0.4, 1e-6);
    }
}

// "Keep profile normal to path" is only recorded by the kernel: checked or not, the circle turns
// with a bent path, so at the path's end it faces the end direction (y) and keeps its radius.
TEST_F(CurveSurfaceDialogTest, PipeSectionTurnsWithThePathWhateverTheKeepNormalBox)
{
    const int path = registered_curve({{0.0, 0.0, 0.0}, {2.0, 0.0, 0.0}, {2.0, 2.0, 0.0}}, 2);
    for (const bool keep : {true, false}) {
        PipeSurfaceDialog dialog(window_.get());
        ASSERT_TRUE(choose_handle(dialog.path_combo, path));
        dialog.radius_var->setText("0.3");
        dialog.keep_normal->setChecked(keep);
        const int surface = create(dialog);
        ASSERT_GT(surface, 0);
        const auto d = domain(surface);
        double spread_x = 0.0;
        double spread_y = 0.0;
        for (int k = 0; k < 8; ++k) {
            const Eigen::Vector3d p = at(surface, d[0] + (d[1] - d[0]) * k / 8.0, d[3]);
            EXPECT_NEAR((p - Eigen::Vector3d(2.0, 2.0, 0.0)).norm(), 0.3, 1e-6);
            spread_x = std::max(spread_x, std::abs(p.x() - 2.0));
            spread_y = std::max(spread_y, std::abs(p.y() - 2.0));
        }
        EXPECT_LT(spread_y, 1e-6) << "keep " << keep;
        EXPECT_NEAR(spread_x, 0.3, 1e-3) << "keep " << keep;
    }
}

TEST_F(CurveSurfaceDialogTest, SweepStartsOnTheProfile)
{
    const int profile = registered(kernel_api().create_curve_line(-1.0, 0.0, 0.0, 1.0, 0.0, 0.0));
    const int path = registered_curve({{0.0, 0.0, 0.0}, {0.0, 1.0, 1.0}, {0.0, 2.0, 1.5}, {0.0, 3.0, 1.0}}, 3);
    for (const bool high_quality : {false, true}) {
        SweepSurfaceDialog dialog(window_.get());
        ASSERT_TRUE(choose_handle(dialog.profile_combo, profile));
        ASSERT_TRUE(choose_handle(dialog.path_combo, path));
        dialog.use_high_quality->setChecked(high_quality);
        const int surface = create(dialog);
        ASSERT_GT(surface, 0);
        const auto d = domain(surface);
        // One edge of the surface is the profile as placed: on the line y = z = 0, x from -1 to 1.
        bool u_edge = true;
        bool v_edge = true;
        for (int k = 0; k <= 8; ++k) {
            const Eigen::Vector3d a = at(surface, d[0] + (d[1] - d[0]) * k / 8.0, d[2]);
            const Eigen::Vector3d b = at(surface, d[0], d[2] + (d[3] - d[2]) * k / 8.0);
            u_edge = u_edge && std::hypot(a.y(), a.z()) < 1e-6 && std::abs(a.x()) <= 1.0 + 1e-6;
            v_edge = v_edge && std::hypot(b.y(), b.z()) < 1e-6 && std::abs(b.x()) <= 1.0 + 1e-6;
        }
        EXPECT_TRUE(u_edge || v_edge) << "high quality " << high_quality;
    }
}

// Input the dialogs refuse, and kernel failures: the reason shown, the dialog open, nothing made.
TEST_F(CurveSurfaceDialogTest, FailuresAreShownAndLeaveTheModelAsItWas)
{
    const int curve = profile_curve();
    const int other = registered(kernel_api().create_curve_line(0.0, 0.0, 0.0, 0.0, 1.0, 0.0));
    remember_model();
    {
        ExtrudeSurfaceDialog dialog(window_.get());
        choose_handle(dialog.curve_combo, curve);
        dialog.distance_var->setText("two");
        expect_refused(dialog, "Invalid number format");
    }
    {
        ExtrudeSurfaceDialog dialog(window_.get());
        choose_handle(dialog.curve_combo, curve);
        dialog.dir_z_var->setText("0");
        expect_refused(dialog, "direction must not be the zero vector");
    }
    {
        // The kernel refuses the angles and says why.
        RevolveSurfaceDialog dialog(window_.get());
        choose_handle(dialog.curve_combo, curve);
        dialog.start_angle_var->setText("90");
        dialog.end_angle_var->setText("10");
        expect_refused(dialog, "End angle must be greater than start angle");
    }
    {
        RevolveSurfaceDialog dialog(window_.get());
        choose_handle(dialog.curve_combo, curve);
        dialog.axis_direction[2]->setText("0");
        expect_refused(dialog, "axis direction must not be the zero vector");
    }
    {
        LoftSurfaceDialog dialog(window_.get());
        expect_refused(dialog, "At least 2 curves required");
    }
    {
        SweepSurfaceDialog dialog(window_.get());
        choose_handle(dialog.profile_combo, other);
        choose_handle(dialog.path_combo, other);
        expect_refused(dialog, "must be different");
    }
    {
        PipeSurfaceDialog dialog(window_.get());
        choose_handle(dialog.path_combo, curve);
        dialog.radius_var->setText("nan");
        expect_refused(dialog, "Invalid number format");
    }
    without_kernel_library([&] {
        RuledSurfaceDialog dialog(window_.get());
        choose_handle(dialog.first_combo, curve);
        choose_handle(dialog.second_combo, other);
        expect_refused(dialog, "No kernel library is loaded");
    });
}

// Only the model's curves are offered: the kernel's own curves (copies, profiles) are not.
TEST_F(CurveSurfaceDialogTest, OnlyRegisteredCurvesAreListed)
{
    const int listed = profile_curve();
    const int unlisted = kernel_api().create_curve_line(0.0, 0.0, 0.0, 1.0, 1.0, 1.0);
    ASSERT_GT(unlisted, 0);
    PipeSurfaceDialog pipe(window_.get());
    LoftSurfaceDialog loft(window_.get());
    EXPECT_EQ(pipe.path_combo->count(), 1);
    EXPECT_TRUE(choose_handle(pipe.path_combo, listed));
    EXPECT_FALSE(choose_handle(pipe.path_combo, unlisted));
    EXPECT_EQ(loft.available_list->count(), 1);
    window_->safe_kernel->delete_curve(unlisted);
}

// A click on a curve in the view chooses it; once the dialog has ended, clicks reach nothing.
TEST_F(CurveSurfaceDialogTest, PickedCurveBecomesTheChoiceUntilTheDialogEnds)
{
    const int left = registered(kernel_api().create_curve_line(-3.0, -2.0, 0.0, -3.0, 2.0, 0.0));
    const int right = registered(kernel_api().create_curve_line(3.0, -2.0, 0.0, 3.0, 2.0, 0.0));
    look_from_top(5.0);
    auto dialog = std::make_unique<ExtrudeSurfaceDialog>(window_.get());
    ASSERT_TRUE(choose_handle(dialog->curve_combo, left));
    dialog->show();
    auto* pick = dialog->findChild<QPushButton*>("pick_curve_button");
    ASSERT_NE(pick, nullptr);
    QTest::mouseClick(pick, Qt::LeftButton);
    EXPECT_TRUE(dialog->picking->is_picking());
    EXPECT_EQ(pick->text(), "Cancel Picking");
    click_at({3.0, 0.0, 0.0});
    EXPECT_EQ(chosen_handle(dialog->curve_combo), right);
    EXPECT_FALSE(dialog->picking->is_picking());
    EXPECT_FALSE(window_->selection_manager->_curve_picking_active);

    // Picking again, then the dialog is closed: the mode ends and a click changes nothing.
    QTest::mouseClick(pick, Qt::LeftButton);
    EXPECT_TRUE(window_->selection_manager->_curve_picking_active);
    dialog->reject();
    EXPECT_FALSE(window_->selection_manager->_curve_picking_active);
    click_at({-3.0, 0.0, 0.0});
    EXPECT_EQ(chosen_handle(dialog->curve_combo), right);

    // A destroyed dialog takes its picking with it.
    QTest::mouseClick(pick, Qt::LeftButton);
    dialog.reset();
    EXPECT_FALSE(window_->selection_manager->_curve_picking_active);
    click_at({-3.0, 0.0, 0.0});
}

// Picks add loft sections in the order clicked; the command opens the dialog non-modal.
TEST_F(CurveSurfaceDialogTest, LoftSectionsArePickedInOrder)
{
    const int a = registered(kernel_api().create_curve_line(-3.0, -2.0, 0.0, -3.0, 2.0, 0.0));
    const int b = registered(kernel_api().create_curve_line(3.0, -2.0, 0.0, 3.0, 2.0, 0.0));
    look_from_top(5.0);
    window_->handle_action("create_loft_surface");
    ASSERT_EQ(window_->_active_dialogs.size(), 1u);
    auto* dialog = qobject_cast<LoftSurfaceDialog*>(window_->_active_dialogs.front().data());
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialog->findChild<QPushButton*>("pick_curve_button"), Qt::LeftButton);
    click_at({3.0, 1.0, 0.0});
    click_at({-3.0, 1.0, 0.0});
    // A second click on a chosen curve adds nothing.
    click_at({3.0, -1.0, 0.0});
    EXPECT_EQ(dialog->section_handles(), (std::vector<int>{b, a}));
    dialog->close();
    EXPECT_FALSE(window_->selection_manager->_curve_picking_active);
}

} // namespace

namespace {

// What the kernel made but the registry did not take leaves the kernel again.
TEST_F(CurveSurfaceDialogTest, ObjectsTheRegistryDoesNotTakeAreDeleted)
{
    const std::size_t entities = registry_->entities.size();
    // Without an application there is no registry; a sphere taken for a curve cannot be read.
    const struct {
        bool with_application;
        std::optional<std::string> claimed_type;
    } cases[] = {{false, std::nullopt}, {true, std::string("bspline_curve")}};
    for (const auto& c : cases) {
        const int surface = kernel_api().create_surface_sphere(0.0, 0.0, 0.0, 1.0);
        ASSERT_GT(surface, 0);
        const int surfaces = surface_count();
        EXPECT_THROW(register_or_discard(c.with_application ? window_.get() : nullptr, window_->safe_kernel.get(),
                                         surface, true, c.claimed_type),
                     CreationError);
        EXPECT_EQ(surface_count(), surfaces - 1);
        EXPECT_EQ(registry_->entities.size(), entities);
    }
}

} // namespace

namespace {

// Sweep and pipe pick one role at a time; the pick goes to the role whose button started it.
TEST_F(CurveSurfaceDialogTest, TwoRoleDialogsPickOneRoleAtATime)
{
    const int left = registered(kernel_api().create_curve_line(-3.0, -2.0, 0.0, -3.0, 2.0, 0.0));
    const int right = registered(kernel_api().create_curve_line(3.0, -2.0, 0.0, 3.0, 2.0, 0.0));
    look_from_top(5.0);
    SweepSurfaceDialog dialog(window_.get());
    ASSERT_TRUE(choose_handle(dialog.profile_combo, left));
    ASSERT_TRUE(choose_handle(dialog.path_combo, left));
    dialog.show();
    auto* profile = dialog.findChild<QPushButton*>("pick_profile_button");
    auto* path = dialog.findChild<QPushButton*>("pick_path_button");
    ASSERT_TRUE(profile != nullptr && path != nullptr);

    QTest::mouseClick(path, Qt::LeftButton);
    EXPECT_FALSE(profile->isEnabled());
    EXPECT_TRUE(dialog.picking->picking_status_label()->isVisible());
    // Its own button again cancels.
    QTest::mouseClick(path, Qt::LeftButton);
    EXPECT_TRUE(profile->isEnabled());
    EXPECT_EQ(path->text(), "Pick Path Curve");
    EXPECT_FALSE(dialog.picking->picking_status_label()->isVisible());
    EXPECT_FALSE(window_->selection_manager->_curve_picking_active);

    QTest::mouseClick(path, Qt::LeftButton);
    click_at({3.0, 0.0, 0.0});
    EXPECT_EQ(chosen_handle(dialog.path_combo), right);
    EXPECT_EQ(chosen_handle(dialog.profile_combo), left);
    EXPECT_TRUE(profile->isEnabled());
    dialog.close();
}

} // namespace
