/*
 * Sends action names to the window's handler and checks the title of the dialog that comes up.
 * Modal dialogs are read and rejected from a timer queued beforehand, and the log line is checked
 * once the handler returns; non-modal ones are taken from the window's own list afterwards.
 */
#include "curve_dialogs/curve_dialogs_test_support.h"

#include "dialogs/curves/free_form_curve_dialogs.h"

#include <QApplication>
#include <QTimer>

namespace {

using CurveDialogCommandsTest = CurveDialogTest;

// Each command opens its dialog: the modal ones are closed by the test as they show, the
// non-modal ones stay listed among the application's open dialogs.
TEST_F(CurveDialogCommandsTest, EveryCreationCommandOpensItsDialog)
{
    const std::pair<const char*, const char*> modal[] = {
        {"create.curves.Line", "Create 3D Line"},
        {"create_circle", "Create 3D Circle"},
        {"create_curves.arc", "Create 3D Arc"},
        {"create.curves.Ellipse", "Create Ellipse"},
        {"create_surfaces.cone", "Create Cone"},
        {"create_cube", "Create Cube"},
        {"create.curves.NURBS Curve", "Create NURBS Curve"},
        {"create.curves.from_points.Constrained Fit", "Curve From Points - Constrained Fit (Engine 3)"},
    };
    for (const auto& [action, title] : modal) {
        SCOPED_TRACE(action);
        QString shown;
        // Must be queued before handle_action, which does not return while a modal dialog runs;
        // the dialog's own event loop fires the timer. With no modal dialog up, shown stays empty
        // and the title check fails.
        QTimer::singleShot(0, window_.get(), [&shown] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                shown = dialog->windowTitle();
                dialog->reject();
            }
        });
        forget_last_line();
        window_->handle_action(action);
        EXPECT_EQ(shown, title);
        // The completion line is expected although the dialog was rejected.
        EXPECT_EQ(last_line(), std::string(action) + " completed");
    }
    for (const auto& [action, title] : {std::pair{"create.curves.Bezier Curve", "Create Bezier Curve"},
                                        std::pair{"create_bspline", "Create B-spline Curve"}}) {
        SCOPED_TRACE(action);
        window_->handle_action(action);
        ASSERT_FALSE(window_->_active_dialogs.empty());
        QDialog* dialog = window_->_active_dialogs.back();
        EXPECT_EQ(dialog->windowTitle(), title);
        EXPECT_TRUE(dialog->isVisible());
        dialog->reject();
    }
}

} // namespace
