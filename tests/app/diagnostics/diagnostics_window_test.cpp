// The diagnostic commands through the real window's menus: the control-point markers, the
// Performance Monitor's figures, and forms that change nothing logging no update.
#include "commands/commands_test_support.h"

#include "constraint_system/frontend/constraint_system_test_dialog.h"
#include "diagnostics/application_forms.h"
#include "diagnostics/kernel_test_dialog.h"
#include "diagnostics/control_point_markers.h"
#include "diagnostics/measurement_forms.h"
#include "gui/menu_system.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextEdit>
#include <QTimer>

#include <cmath>
#include <functional>

namespace {

// Adds to the command fixture the three helpers the tests below share: firing a menu item,
// answering the modal form it opens, and reading a form's label texts.
class DiagnosticsWindow : public CommandWindowFixture<> {
protected:
    // A missing id fails here by name instead of dereferencing null, but the assertion leaves only
    // this helper; the calling test carries on.
    void trigger(const std::string& id)
    {
        QAction* action = window_->menu_system->get_action(id);
        ASSERT_NE(action, nullptr) << id;
        action->trigger();
    }

    // Triggers the menu item and hands the modal form it opens to `answer`, which closes it.
    template <typename Form>
    void answer_form(const std::string& id, const std::function<void(Form&)>& answer)
    {
        // Set just before the form is answered and checked after the command returns, so a command
        // that opens no matching form fails the test.
        bool seen = false;
        // The poll captures itself and the locals by reference and reschedules itself, so it can
        // keep looking until the form appears. The timers must therefore fire while this call is
        // still on the stack.
        std::function<void()> poll = [&] {
            // The cast skips both the case of no modal widget and a modal widget of another type;
            // either one means another look 10 ms later.
            if (auto* form = qobject_cast<Form*>(QApplication::activeModalWidget())) {
                seen = true;
                answer(*form);
                return;
            }
            QTimer::singleShot(10, poll);
        };
        // Queued before the trigger because a modal form runs its own event loop inside it: the
        // timer fires in that loop, and nothing after the trigger runs until the form has closed.
        QTimer::singleShot(0, poll);
        trigger(id);
        EXPECT_TRUE(seen) << id;
    }

    // Copies the texts out, so they stay usable after the form is gone.
    std::vector<QString> labels_of(QWidget& form) const
    {
        std::vector<QString> texts;
        for (const QLabel* label : form.findChildren<QLabel*>()) {
            texts.push_back(label->text());
        }
        return texts;
    }
};

TEST_F(DiagnosticsWindow, EachControlPointReportReplacesTheLastOnesMarkersAndClearingRemovesThem)
{
    // Seven points along a sine curve. With degree 3 they give the logged "Degree: 3, Points: 7"
    // and seven markers.
    std::vector<double> points;
    for (int i = 0; i < 7; ++i) {
        points.insert(points.end(), {double(i), std::sin(i), 0.0});
    }
    ASSERT_GT(kernel_api().create_curve_bspline_clamped(points.data(), 7, 3), 0);
    trigger("tools.Test Control Points");
    EXPECT_TRUE(logged("   Degree: 3, Points: 7"));
    EXPECT_TRUE(logged("✅ tools.Test Control Points completed"));
    auto* markers = window_->findChild<ControlPointMarkers*>();
    ASSERT_NE(markers, nullptr);
    EXPECT_EQ(markers->size(), 7u);
    // A second report over the same curve must still leave 7 markers; 14 would mean that the new
    // ones were added to the old.
    trigger("tools.Test Control Points");
    EXPECT_EQ(markers->size(), 7u);
    // Clearing empties the marker object without destroying it, since the pointer found earlier is
    // still used afterwards.
    window_->clear_all();
    EXPECT_EQ(markers->size(), 0u);
}

TEST_F(DiagnosticsWindow, ThePerformanceMonitorShowsTheRegistrysEntityCount)
{
    ASSERT_TRUE(registry_->on_entity_created(make_test_line(), "line"));
    ASSERT_TRUE(registry_->on_entity_created(make_flat_patch(), "bspline_surface"));
    // Read from the registry instead of written as 2, so the check holds whatever else the fixture
    // has registered.
    const std::size_t entities = registry_->entities.size();
    std::vector<QString> shown;
    answer_form<PerformanceMonitorDialog>("tools.Performance Monitor", [&](PerformanceMonitorDialog& form) {
        // The labels exist only as long as the form, so they are collected inside the callback and
        // compared after it closes.
        shown = labels_of(form);
        form.accept();
    });
    // Compares whole label texts, so a label that merely contains the figure does not count.
    const auto shows = [&](const QString& text) { return std::ranges::find(shown, text) != shown.end(); };
    EXPECT_TRUE(shows("Entity Count: " + QString::number(entities)));
    EXPECT_TRUE(shows("Kernel Curves: " + QString::number(kernel_api().get_curves_count())));
    // The monitor has to admit that it has no CPU reading; the next check rules out a fixed 15% in
    // its place.
    EXPECT_TRUE(shows("CPU Usage: n/a"));
    EXPECT_FALSE(shows("CPU Usage: 15%"));
    EXPECT_TRUE(logged("✅ Performance monitor displayed"));
}

TEST_F(DiagnosticsWindow, SettingsFormsClosedWithOkLogNoUpdate)
{
    answer_form<PreferencesDialog>("tools.Preferences...", [](PreferencesDialog& form) { form.accept(); });
    answer_form<InterfaceCustomizationDialog>("tools.Customize Interface...",
                                              [](InterfaceCustomizationDialog& form) { form.accept(); });
    // Both forms were accepted with nothing edited, so OK alone must not be reported as a change.
    EXPECT_FALSE(logged("✅ Preferences updated"));
    EXPECT_FALSE(logged("✅ Interface customized"));
    EXPECT_TRUE(lines_starting("❌").empty());
}

TEST_F(DiagnosticsWindow, MeasurementFormsLogOnlyTheirPlaceholderLineOnOk)
{
    answer_form<DistanceMeasureDialog>("analyze.geometric_analysis.Measure Distance", [](DistanceMeasureDialog& form) {
        EXPECT_EQ(form.minimumSize(), QSize(300, 200));
        form.accept();
    });
    EXPECT_TRUE(logged("✅ Distance measurement dialog (placeholder)"));
    // Emptied so that the checks on the area form see only the lines logged from here on.
    log_.clear();
    answer_form<AreaMeasureDialog>("analyze.geometric_analysis.Measure Area", [&](AreaMeasureDialog& form) {
        // The form must work on the window's own kernel object, hence the comparison of pointers.
        // It is then rejected, which must log no line about the area.
        EXPECT_EQ(form.kernel, window_->safe_kernel.get());
        form.reject();
    });
    EXPECT_FALSE(logged("✅ Area measurement dialog (placeholder)"));
    EXPECT_TRUE(lines_starting("✅ Area").empty());
}

TEST_F(DiagnosticsWindow, TestNativeSuiteRunsTheBasicTestBesideTheProgramByClick)
{
    ASSERT_GT(make_test_line(), 0);
    // Taken after one line exists, so the final comparison shows that running the basic test
    // neither adds curves to the window's kernel nor removes any.
    const int curves = kernel_api().get_curves_count();
    answer_form<KernelTestDialog>("tools.Test Native Suite...", [](KernelTestDialog& dialog) {
        ASSERT_TRUE(dialog.basic_btn->isEnabled()) << dialog.output_text->toPlainText().toStdString();
        // The spy has to exist before the click to record the signal. The wait then runs the event
        // loop for up to 20 seconds, letting the test finish while the dialog stays open.
        QSignalSpy finished(&dialog, &KernelTestDialog::test_finished);
        QTest::mouseClick(dialog.basic_btn, Qt::LeftButton);
        ASSERT_TRUE(finished.wait(20000));
        EXPECT_TRUE(finished.at(0).at(0).toBool());
        EXPECT_TRUE(dialog.output_text->toPlainText().contains("✅ Basic integration test passed (returned 42)"));
        // Closing ends the modal loop, which lets the menu command return and log its completion
        // line.
        dialog.close();
    });
    EXPECT_TRUE(logged("✅ tools.Test Native Suite... completed"));
    EXPECT_EQ(kernel_api().get_curves_count(), curves);
}

TEST_F(DiagnosticsWindow, TheConstraintTestCommandOpensItsDialogAndReportsAfterItCloses)
{
    answer_form<G1G2ConstraintTestDialog>("tools.Test G1/G2 Constraint System...",
                                          [](G1G2ConstraintTestDialog& dialog) { dialog.reject(); });
    const std::vector<std::string> expected = {"🚀 Opening G1/G2 constraint system testing dialog...",
                                               "✅ Constraint system testing dialog opened",
                                               "✅ tools.Test G1/G2 Constraint System... completed"};
    std::vector<std::string> seen;
    // Keeps only the expected lines, in log order and with repeats. Equality therefore demands
    // each of the three exactly once and in this order, while unrelated lines between them are
    // ignored.
    for (const auto& line : log_) {
        if (std::ranges::find(expected, line) != expected.end()) {
            seen.push_back(line);
        }
    }
    EXPECT_EQ(seen, expected);
}

} // namespace
