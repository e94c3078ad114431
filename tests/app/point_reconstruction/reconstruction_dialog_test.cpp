// The reconstruction dialog in the real window against the real kernel: runs, their measured
// records, failures, cancelling, import and exports.
#include "selection/selection_test_support.h"

#include "binding/safe_tolvane.h"
#include "binding/surface_foot_point.h"
#include "support/file_io.h"
#include "dialogs/point_reconstruction/reconstruction_worker.h"
#include "dialogs/point_reconstruction/zevovid_ozidur4_dialog.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <numbers>
#include <random>

namespace {

// A bicubic height field over [0, 4] x [0, 3] with slopes up to 2.4: its samples' least-squares
// plane is tilted against it, so the reconstruction has to correct its parameters to follow it.
double height(double x, double y)
{
    // The field is at most cubic in x and in y, so a bicubic surface can represent it exactly. The
    // steepest slope in x is at (4, 0): 0.15 * 16 = 2.4. At (2, 1.5), where the constraint test
    // sets its target, the height is 0.4 - 0.6 + 0.3375 - 0.45 + 0.5 = 0.1875.
    return 0.05 * x * x * x - 0.2 * x * y + 0.1 * y * y * y - 0.3 * y + 0.5;
}

PointList noisy_samples(int nx, int ny, double sigma)
{
    // The generator is seeded anew in each call, so equal arguments give the same cloud within a
    // build. Noise is added to z only; x and y stay on the regular grid.
    std::mt19937 random(11);
    std::normal_distribution<double> noise(0.0, sigma);
    PointList points;
    for (int i = 0; i < nx; ++i) {
        for (int j = 0; j < ny; ++j) {
            // Both counts must be at least 2, as one sample in a direction would divide zero by
            // zero.
            const double x = 4.0 * i / (nx - 1);
            const double y = 3.0 * j / (ny - 1);
            points.emplace_back(x, y, height(x, y) + noise(random));
        }
    }
    return points;
}

struct ShownBox {
    QMessageBox::Icon icon;
    QString title;
    QString text;
};

class ReconstructionDialogTest : public SelectionWindowTest {
protected:
    void SetUp() override
    {
        SelectionWindowTest::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be checked here
        // before the window is used.
        if (IsSkipped()) {
            return;
        }
        dialog_ = std::make_unique<ZevovidOzidur4Dialog>(window_.get());
        // Boxes are recorded instead of shown, so no modal box can halt a test.
        dialog_->show_message = [this](QMessageBox::Icon icon, const QString& title, const QString& text) {
            boxes_.push_back({icon, title, text});
        };
    }

    void TearDown() override
    {
        // The dialog goes before the base class cleans up, because it was built on the window. It
        // also has to go before boxes_, which its callback writes to and which, declared after
        // dialog_, would be destroyed first.
        dialog_.reset();
        SelectionWindowTest::TearDown();
    }

    // Starts a run and waits for its end; the record, or null after a failure.
    Json run_to_end()
    {
        // The spy is connected before the click so that the end of a short run cannot be missed.
        // The signal also comes after a failed run, but not after a cancelled one, for which this
        // helper would wait the full 20 seconds.
        QSignalSpy done(dialog_.get(), &ZevovidOzidur4Dialog::operation_completed);
        dialog_->reconstruct_btn->click();
        EXPECT_TRUE(done.wait(20000));
        return dialog_->reconstruction_result;
    }

    // This counts the surfaces in the whole kernel, so it is only meaningful against a count taken
    // earlier in the same test.
    int surfaces() const { return kernel_api().get_surfaces_count(); }

    std::unique_ptr<ZevovidOzidur4Dialog> dialog_;
    std::vector<ShownBox> boxes_;
};

} // namespace

// The reconstruction of noisy samples of a bicubic lies within 3 sigma of it, and the record's
// errors are the distances measured independently with a full closest-point search.
TEST_F(ReconstructionDialogTest, ReconstructionMeetsTheTrueSurfaceAndReportsMeasuredDistances)
{
    const double sigma = 1e-3;
    // 20 x 20 = 400 points allow 100 control points, a 10 x 10 grid. 100 x 100 = 10,000 points
    // would allow 2,500, or 50 x 50, which the limit brings down to 20 x 20.
    for (const auto [side, grid] : {std::pair{20, 10}, std::pair{100, 20}}) {
        SCOPED_TRACE(side * side);
        const PointList points = noisy_samples(side, side, sigma);
        dialog_->set_point_cloud(points);
        // Without smoothing the fit follows the data alone.
        dialog_->smoothness_weight->setValue(0.0);
        QSignalSpy created(dialog_.get(), &ZevovidOzidur4Dialog::surface_created);
        const Json result = run_to_end();
        ASSERT_TRUE(result.is_object()) << (boxes_.empty() ? "" : boxes_.back().text.toStdString());
        ASSERT_EQ(created.size(), 1);
        const int surface = result["surface_handle"].get<int>();
        EXPECT_EQ(created.front().at(0).toInt(), surface);
        ASSERT_TRUE(registry_->entities.contains(surface));
        EXPECT_EQ(registry_->entities.at(surface).type, "bspline_surface");

        // The automatic grid: one control point per four points, at most 20 per direction.
        EXPECT_EQ(result["grid_resolution"], Json::array({grid, grid}));

        // The sum collects squared distances for the root mean square, which is what fitting_error
        // reports; max_distance is the largest single distance.
        double sum = 0.0, largest = 0.0;
        for (const Eigen::Vector3d& p : points) {
            const auto foot = surface_foot_point(kernel_api(), surface, p);
            ASSERT_TRUE(foot);
            sum += foot->distance * foot->distance;
            largest = std::max(largest, foot->distance);
        }
        EXPECT_NEAR(result["fitting_error"].get<double>(), std::sqrt(sum / double(points.size())), 1e-6);
        EXPECT_NEAR(result["max_distance"].get<double>(), largest, 1e-6);
        // The true surface on a 41 x 41 grid of (x, y) lies within 3 sigma of the reconstruction.
        double worst_truth = 0.0;
        for (int i = 0; i <= 40; ++i) {
            for (int j = 0; j <= 40; ++j) {
                const double x = 4.0 * i / 40, y = 3.0 * j / 40;
                // The distance is taken to the closest point of the surface rather than along z,
                // where the slopes would make the same gap look larger.
                const auto foot = surface_foot_point(kernel_api(), surface, Eigen::Vector3d(x, y, height(x, y)));
                ASSERT_TRUE(foot);
                worst_truth = std::max(worst_truth, foot->distance);
            }
        }
        // With sigma at 0.001 the limit is 0.003. The samples themselves may lie further out; it
        // is the noise-free field that must stay within it.
        EXPECT_LT(worst_truth, 3 * sigma);
        EXPECT_EQ(result["num_points_used"].get<std::size_t>(), points.size());
        EXPECT_GT(result["reconstruction_time"].get<double>(), 0.0);
        // A finished run switches to the tab at index 4.
        EXPECT_EQ(dialog_->tab_widget->currentIndex(), 4);
        EXPECT_TRUE(dialog_->export_data_btn->isEnabled());
        // isHidden reports an explicit hide. isVisible would be false for any button here, as the
        // fixture never shows the dialog.
        EXPECT_TRUE(dialog_->export_surface_btn->isHidden());
        // The settings the engine does not take are named.
        const Json not_applied = result["settings_not_applied"];
        // "solver" is matched as a whole entry of the list, while the smoothness weight is looked
        // for as part of the text. It is named even though its value was set to 0.
        EXPECT_NE(std::find(not_applied.begin(), not_applied.end(), Json("solver")), not_applied.end());
        // So is the smoothness weight, which the kernel keeps without fitting by it.
        const std::string named = not_applied.dump();
        EXPECT_NE(named.find("smoothness_weight"), std::string::npos) << named;
    }
}

// A grid set by hand is the grid the surface gets and the record reports.
TEST_F(ReconstructionDialogTest, TheGridSetByHandIsUsedAndReported)
{
    dialog_->set_point_cloud(noisy_samples(20, 20, 1e-3));
    dialog_->auto_grid_checkbox->setChecked(false);
    // The automatic grid for these 400 points would be 10 x 10, so 7 x 9 can only come from the
    // fields. Two different counts also expose a swap of u and v.
    dialog_->grid_u_spin->setValue(7);
    dialog_->grid_v_spin->setValue(9);
    const Json result = run_to_end();
    ASSERT_TRUE(result.is_object()) << (boxes_.empty() ? "" : boxes_.back().text.toStdString());
    EXPECT_EQ(result["grid_resolution"], Json::array({7, 9}));
    int u_count = 0, v_count = 0;
    // Three doubles for each of the 7 * 9 = 63 control points. The capacity passed to the kernel
    // counts points, not doubles, and so does the returned number.
    std::vector<double> net(3 * 63);
    ASSERT_EQ(kernel_api().get_surface_control_points(result["surface_handle"].get<int>(), net.data(), 63, &u_count,
                                                      &v_count),
              63);
    EXPECT_EQ(u_count, 7);
    EXPECT_EQ(v_count, 9);
}

TEST_F(ReconstructionDialogTest, TooFewPointsFailWithoutAnySurface)
{
    // Five points, four short of the nine the engine asks for. The refusal must leave the kernel
    // and the registry as they were.
    dialog_->set_point_cloud({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0.5, 0.5, 1}});
    const int before = surfaces();
    const std::size_t entities = registry_->entities.size();
    QSignalSpy created(dialog_.get(), &ZevovidOzidur4Dialog::surface_created);
    // run_to_end also checks that the completion signal arrives, so a failed run is announced as
    // ended, only without a surface.
    EXPECT_TRUE(run_to_end().is_null());
    EXPECT_EQ(created.size(), 0);
    EXPECT_EQ(surfaces(), before);
    EXPECT_EQ(registry_->entities.size(), entities);
    ASSERT_FALSE(boxes_.empty());
    EXPECT_EQ(boxes_.back().title, "Reconstruction Failed");
    EXPECT_TRUE(boxes_.back().text.contains("at least 9 points")) << boxes_.back().text.toStdString();
    EXPECT_TRUE(dialog_->status_label->text().startsWith("Reconstruction failed: "));
}

TEST_F(ReconstructionDialogTest, CancelledRunLeavesAndAnnouncesNothing)
{
    // The large cloud keeps the run going until the cancel click, which follows at once.
    dialog_->set_point_cloud(noisy_samples(100, 100, 1e-3));
    const int before = surfaces();
    const std::size_t entities = registry_->entities.size();
    QSignalSpy created(dialog_.get(), &ZevovidOzidur4Dialog::surface_created);
    QSignalSpy completed(dialog_.get(), &ZevovidOzidur4Dialog::operation_completed);
    dialog_->reconstruct_btn->click();
    EXPECT_FALSE(dialog_->cancel_btn->isHidden());
    dialog_->cancel_btn->click();
    // The event loop has to turn here, or a late signal from the run would stay undelivered and
    // the two spies would be empty for the wrong reason.
    QTest::qWait(200);
    EXPECT_EQ(created.size(), 0);
    EXPECT_EQ(completed.size(), 0);
    EXPECT_EQ(surfaces(), before);
    EXPECT_EQ(registry_->entities.size(), entities);
    EXPECT_EQ(dialog_->status_label->text(), "Operation cancelled");
    EXPECT_TRUE(dialog_->reconstruct_btn->isEnabled());
}

TEST_F(ReconstructionDialogTest, FailedImportKeepsThePreviousCloudAndNamesTheLine)
{
    QTemporaryDir folder;
    const QString good = folder.filePath("good.xyz");
    const QString bad = folder.filePath("bad.xyz");
    // The comment, the blank line and the two-field line are skipped and the fourth field of "4 5
    // 6 7" is ignored, which leaves two points.
    file_io::write_text_atomically(good.toStdString(), "# x y z\n\n1,2,3\n4 5 6 7\n8 9\n");
    file_io::write_text_atomically(bad.toStdString(), "# c\n\n1 2 3\n4 5\n# c\n1 1 1\nnan 1 2\n");
    // The file hooks capture local paths by reference while the dialog outlives the test body, so
    // they may be called only within the test that sets them.
    dialog_->choose_open_file = [&](const QString&) { return good; };
    dialog_->import_file_btn->click();
    ASSERT_EQ(dialog_->point_cloud.size(), 2u);
    EXPECT_EQ(dialog_->status_label->text(), "Imported 2 points from good.xyz");
    dialog_->choose_open_file = [&](const QString&) { return bad; };
    dialog_->import_file_btn->click();
    EXPECT_EQ(dialog_->point_cloud.size(), 2u);
    ASSERT_FALSE(boxes_.empty());
    EXPECT_EQ(boxes_.back().title, "Import Error");
    EXPECT_TRUE(boxes_.back().text.contains("line 7")) << boxes_.back().text.toStdString();
}

TEST_F(ReconstructionDialogTest, DataExportReReadsToTheRecordAndFailuresWriteNothing)
{
    dialog_->set_point_cloud(noisy_samples(12, 12, 1e-3));
    const Json result = run_to_end();
    // Added after the run, so the exported constraint list is not empty while the record of the
    // run stays as it was.
    dialog_->add_constraint_btn->click();
    ASSERT_TRUE(result.is_object());
    QTemporaryDir folder;
    const QString path = folder.filePath("run.json");
    dialog_->choose_save_file = [&](const QString&) { return path; };
    dialog_->export_data_btn->click();
    const Json reread = Json::parse(file_io::read_text_file(path.toStdString()));
    EXPECT_EQ(reread["reconstruction_result"], result);
    EXPECT_EQ(reread["constraints"], dialog_->constraints);
    EXPECT_EQ(reread["point_cloud"].size(), 144u);

    const QString report = folder.filePath("report.html");
    dialog_->choose_save_file = [&](const QString&) { return report; };
    dialog_->export_report_btn->click();
    EXPECT_TRUE(QString::fromStdString(file_io::read_text_file(report.toStdString())).contains("<pre>"));

    // The parent folders do not exist and the export does not create them, so the write fails.
    const QString unwritable = folder.filePath("missing/folder/run.json");
    dialog_->choose_save_file = [&](const QString&) { return unwritable; };
    // Clearing first ties the count of one to the failed export alone.
    boxes_.clear();
    dialog_->export_data_btn->click();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_.back().icon, QMessageBox::Critical);
    EXPECT_FALSE(std::filesystem::exists(unwritable.toStdString()));
}

TEST_F(ReconstructionDialogTest, ValidationCountsTheProblems)
{
    dialog_->add_constraint_btn->click();
    dialog_->add_constraint_btn->click();
    dialog_->constraint_type_group->button(2)->click();
    // The first two constraints share the default location. Moving u gives the third a place of
    // its own, so the shared location counts once and the other two problems both come from the G2
    // constraint.
    dialog_->constraint_u->setValue(0.25);
    dialog_->add_constraint_btn->click();
    dialog_->validate_constraints_btn->click();
    const QString text = dialog_->constraint_validation_text->toPlainText();
    EXPECT_TRUE(text.contains("Total constraints: 3"));
    // A shared location, a zero G2 direction and a curvature constraint the engine cannot take.
    EXPECT_TRUE(text.contains("⚠ 3 problem(s) found")) << text.toStdString();
    EXPECT_FALSE(text.contains("All constraints appear valid"));
}

// A position constraint reaches the engine and is checked on the result; a curvature constraint,
// which the engine cannot take, is named as not applied.
TEST_F(ReconstructionDialogTest, ConstraintsAreAppliedOrNamedAndCheckedOnTheSurface)
{
    dialog_->set_point_cloud(noisy_samples(15, 15, 1e-3));
    // The target lies 0.01 above the field, ten times the noise, at z = 0.1975. A fit to the
    // points alone would not come within the constraint's tolerance of 1e-6.
    const Eigen::Vector3d target(2.0, 1.5, height(2.0, 1.5) + 0.01);
    dialog_->constraint_pos_x->setValue(target.x());
    dialog_->constraint_pos_y->setValue(target.y());
    dialog_->constraint_pos_z->setValue(target.z());
    dialog_->constraint_tolerance->setValue(1e-6);
    dialog_->add_constraint_btn->click();
    dialog_->constraint_type_group->button(2)->click();
    // With a direction set, the G2 constraint is complete, so it is left out for its type and not
    // for a zero direction.
    dialog_->constraint_dir_z->setValue(1.0);
    dialog_->add_constraint_btn->click();
    const Json result = run_to_end();
    ASSERT_TRUE(result.is_object()) << (boxes_.empty() ? "" : boxes_.back().text.toStdString());
    EXPECT_EQ(result["num_constraints_applied"], 1);
    EXPECT_EQ(result["num_constraints_satisfied"], 1);
    // The ratio is taken over the applied constraints: one of one, with the G2 constraint left out
    // of the count.
    EXPECT_EQ(result["quality_metrics"]["constraint_satisfaction"], 1.0);
    const std::string not_applied = result["settings_not_applied"].dump();
    // Constraints are numbered from 1 in this text, so the second one added is "constraint 2".
    EXPECT_NE(not_applied.find("constraint 2 (G2)"), std::string::npos) << not_applied;
    // Independently: the surface at the middle of its domain is the constrained point.
    const int surface = result["surface_handle"].get<int>();
    double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    // The domain is read instead of assumed to be [0, 1]. The constraint kept the default u = v =
    // 0.5, which corresponds to the middle of it.
    ASSERT_EQ(kernel_api().get_surface_parameter_domain(surface, &u0, &u1, &v0, &v1), 0);
    const HostPoint3D middle = kernel_api().evaluate_surface_at_parameter(surface, 0.5 * (u0 + u1), 0.5 * (v0 + v1));
    EXPECT_LT((Eigen::Vector3d(middle.x, middle.y, middle.z) - target).norm(), 1e-6);
}

TEST_F(ReconstructionDialogTest, CloseAsksWhileRunningAndCancelsOnYes)
{
    dialog_->set_point_cloud(noisy_samples(100, 100, 1e-3));
    const int before = surfaces();
    std::vector<QString> questions;
    bool answer = false;
    // The hook reads answer by reference, so changing the variable turns the second reply into a
    // yes without a new hook.
    dialog_->ask_question = [&](const QString& title, const QString&) {
        questions.push_back(title);
        return answer;
    };
    dialog_->reconstruct_btn->click();
    dialog_->close_btn->click();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions.back(), "Close Dialog");
    EXPECT_EQ(dialog_->result(), QDialog::Rejected);
    // A run of 10,000 points lasts far longer than the two clicks.
    ASSERT_TRUE(dialog_->is_running());
    answer = true;
    dialog_->close_btn->click();
    EXPECT_EQ(questions.size(), 2u);
    EXPECT_EQ(dialog_->status_label->text(), "Operation cancelled");
    EXPECT_EQ(surfaces(), before);
    // After a yes the dialog cancels the run and closes as Accepted, although no surface was made.
    EXPECT_EQ(dialog_->result(), QDialog::Accepted);
}

TEST_F(ReconstructionDialogTest, ReportRefusesPdfNamesAndWritesNothing)
{
    dialog_->set_point_cloud(noisy_samples(12, 12, 1e-3));
    ASSERT_TRUE(run_to_end().is_object());
    QTemporaryDir folder;
    const QString pdf = folder.filePath("report.pdf");
    dialog_->choose_save_file = [&](const QString&) { return pdf; };
    boxes_.clear();
    dialog_->export_report_btn->click();
    ASSERT_EQ(boxes_.size(), 1u);
    // A refused file type gives a warning, while a failed write, as in the export test, gives a
    // critical box.
    EXPECT_EQ(boxes_.back().icon, QMessageBox::Warning);
    EXPECT_FALSE(std::filesystem::exists(pdf.toStdString()));
    const QString text = folder.filePath("report.txt");
    dialog_->choose_save_file = [&](const QString&) { return text; };
    dialog_->export_report_btn->click();
    const std::string report = file_io::read_text_file(text.toStdString());
    // rfind with position 0 can match only at the very start, so this checks that the report
    // begins with its title.
    EXPECT_EQ(report.rfind("ZevovidOzidur4 Quality Assessment Report\n", 0), 0u);
    EXPECT_NE(report.find("- Point cloud size: 144 points"), std::string::npos);
}

// The selected curves' points at evenly spaced parameters, read through the kernel: the line's
// in closed form, the circle's at its radius from its centre and spread evenly round it.
TEST_F(ReconstructionDialogTest, SamplingFromCurvesReplacesTheCloudByTheSelectedCurvesPoints)
{
    // The line runs along x from 0 to 3. The circle has radius 2 about (0, 0, 1) in the plane z =
    // 1.
    const int line = registered(kernel_api().create_curve_line(0.0, 0.0, 0.0, 3.0, 0.0, 0.0));
    const int circle = registered(kernel_api().create_curve_circle(0.0, 0.0, 1.0, 2.0, 0.0, 0.0, 1.0));
    const PointList before = noisy_samples(3, 3, 0.0);
    dialog_->set_point_cloud(before);
    // Nothing is selected yet: the import must warn and leave the cloud alone, not empty it.
    dialog_->import_curves_btn->click();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_.back().title, "No Curves Selected");
    EXPECT_EQ(dialog_->point_cloud, before);

    // Selected in the Model Explorer, which lists new entities in one batch 100 ms after the last.
    QTest::qWait(150);
    window_->selection_manager->_sync_viewport_multi_selection({line, circle});
    dialog_->curve_samples_spin->setValue(5);
    dialog_->import_curves_btn->click();
    // Still the one box from the first press, so the second import raised none.
    EXPECT_EQ(boxes_.size(), 1u);
    ASSERT_EQ(dialog_->point_cloud.size(), 10u);
    for (int k = 0; k < 5; ++k) {
        // Five samples of the line include both ends, so they are 3 / 4 = 0.75 apart.
        EXPECT_LT((dialog_->point_cloud[std::size_t(k)] - Eigen::Vector3d(0.75 * k, 0.0, 0.0)).norm(), 1e-12) << k;
        const Eigen::Vector3d p = dialog_->point_cloud[std::size_t(5 + k)];
        EXPECT_NEAR((p - Eigen::Vector3d(0.0, 0.0, 1.0)).norm(), 2.0, 1e-9) << k;
        EXPECT_NEAR(p.z(), 1.0, 1e-12) << k;
    }
    // Five points spread over the closed circle, 72 degrees apart, its start taken once.
    for (int k = 0; k < 5; ++k) {
        // The modulo pairs the last sample with the first, so the closing chord is measured too.
        // Were the start taken twice, that chord would be zero.
        const double chord = (dialog_->point_cloud[std::size_t(5 + k)] - dialog_->point_cloud[std::size_t(5 + (k + 1) % 5)]).norm();
        // A chord of the circle is 2 r sin(72° / 2) = 4 sin(pi / 5), about 2.351.
        EXPECT_NEAR(chord, 4.0 * std::sin(std::numbers::pi / 5.0), 1e-9) << k;
    }
    EXPECT_EQ(dialog_->status_label->text(), "Sampled 10 points from 2 curves");
    EXPECT_EQ(dialog_->point_count_label->text(), "10");
}

TEST_F(ReconstructionDialogTest, EditSelectedChangesTheConstraintInPlace)
{
    dialog_->constraint_pos_x->setValue(1.0);
    dialog_->constraint_pos_y->setValue(2.0);
    dialog_->constraint_pos_z->setValue(3.0);
    dialog_->add_constraint_btn->click();
    dialog_->constraint_type_group->button(1)->click();
    dialog_->constraint_u->setValue(0.25);
    dialog_->constraint_dir_z->setValue(1.0);
    dialog_->add_constraint_btn->click();
    // Kept as a copy, to prove later that editing and removing the first record leave this one
    // unchanged.
    const Json second = dialog_->constraints[1];

    // Nothing selected: nothing to edit.
    dialog_->constraints_list->setCurrentRow(-1);
    dialog_->edit_constraint_btn->click();
    EXPECT_EQ(dialog_->add_constraint_btn->text(), "Add Constraint");

    // The first record comes back into the fields; the update writes over it and nothing else.
    dialog_->constraints_list->setCurrentRow(0);
    // The fields still hold the second constraint, with u = 0.25 and type 1. Finding type 0 and u
    // = 0.5 afterwards shows that they were loaded from the record.
    dialog_->edit_constraint_btn->click();
    EXPECT_EQ(dialog_->constraint_type_group->checkedId(), 0);
    EXPECT_DOUBLE_EQ(dialog_->constraint_u->value(), 0.5);
    EXPECT_DOUBLE_EQ(dialog_->constraint_pos_y->value(), 2.0);
    // A position constraint uses only the position fields, so the direction fields are locked.
    EXPECT_TRUE(dialog_->constraint_pos_x->isEnabled());
    EXPECT_FALSE(dialog_->constraint_dir_x->isEnabled());
    EXPECT_EQ(dialog_->add_constraint_btn->text(), "Update Constraint");
    dialog_->constraint_type_group->button(3)->click();
    dialog_->constraint_pos_x->setValue(7.0);
    // The same button now writes to the record being edited, so the list stays at two.
    dialog_->add_constraint_btn->click();
    ASSERT_EQ(dialog_->constraints.size(), 2u);
    EXPECT_EQ(dialog_->constraints[0]["type"], "Boundary");
    // Only x was changed; 2 and 3 come from the loaded record.
    EXPECT_EQ(dialog_->constraints[0]["position"], Json::array({7.0, 2.0, 3.0}));
    EXPECT_FALSE(dialog_->constraints[0].contains("direction"));
    EXPECT_EQ(dialog_->constraints[1], second);
    EXPECT_EQ(dialog_->constraints_list->item(0)->text(), "Boundary at (0.500, 0.500) → (7.000, 2.000, 3.000)");
    EXPECT_EQ(dialog_->status_label->text(), "Updated Boundary constraint at (0.500, 0.500)");
    EXPECT_EQ(dialog_->add_constraint_btn->text(), "Add Constraint");
    // The update has ended the edit, so this press appends a third record.
    dialog_->add_constraint_btn->click();
    EXPECT_EQ(dialog_->constraints.size(), 3u);

    // Removing a row ends an edit under way, so the next press adds rather than writing over a
    // record that has moved.
    dialog_->constraints_list->setCurrentRow(2);
    dialog_->edit_constraint_btn->click();
    dialog_->constraints_list->setCurrentRow(0);
    // With row 0 gone, the record being edited moves from index 2 to 1, and a remembered index of
    // 2 would lie past the end of the two that remain.
    dialog_->remove_constraint_btn->click();
    EXPECT_EQ(dialog_->add_constraint_btn->text(), "Add Constraint");
    dialog_->add_constraint_btn->click();
    // Three less the removed one plus the new one; an update in place would have left two.
    EXPECT_EQ(dialog_->constraints.size(), 3u);
    EXPECT_EQ(dialog_->constraints[0], second);
}
