// The Tools menu opens the boundary tool over the application's own kernel binding.
#include "binding/safe_tolvane.h"
#include "boundary_visualization_tool/boundary_visualization_dialog.h"
#include "core/application.h"
#include "support/settings_manager.h"
#include "gui/menu_system.h"
#include "gui/status_system.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QGuiApplication>
#include <QTest>

#include <memory>

namespace {

TEST(BoundaryToolCommand, ToolsMenuOpensTheToolOverTheApplicationsKernel)
{
    // Checked before the window is built, so a skipped run starts no application and no kernel.
    if (QGuiApplication::platformName() == "offscreen") {
        GTEST_SKIP() << "the 3-D view needs a real X server";
    }
    // Declared before the window, so it is destroyed after it; the window is given a pointer to
    // it.
    SettingsManager settings;
    auto window = std::make_unique<VellaroApplication>(&settings);
    // Answers the question about unsaved changes in advance, so that closing the window at the end
    // cannot wait for a user.
    window->unsaved_changes_prompt = [] { return UnsavedChangesChoice::discard; };
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));

    // A surface in the kernel, so that the tool opens on its lists rather than on its help box.
    ASSERT_TRUE(window->safe_kernel->is_kernel_ready());
    // Four corner points of a unit square at z = 0, as a 2 x 2 net of degree 1 each way.
    const double grid[] = {0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 1, 0};
    ASSERT_GT(window->safe_kernel->library()->api().create_surface_bspline_clamped(grid, 2, 2, 1, 1), 0);

    QAction* action = window->menu_system->get_action("tools.Boundary Visualization Tool...");
    ASSERT_NE(action, nullptr);
    action->trigger();
    EXPECT_EQ(window->status_system->current_message().toStdString(),
              "tools.Boundary Visualization Tool... completed");
    // back() on an empty list is undefined, so this has to stop the test.
    ASSERT_FALSE(window->_active_dialogs.empty());
    auto* dialog = qobject_cast<BoundaryVisualizationDialog*>(window->_active_dialogs.back().data());
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    // Addresses are compared: the tool must work on the window's own kernel object, not on a
    // second one.
    EXPECT_EQ(dialog->tolvane, window->safe_kernel.get());
    EXPECT_EQ(dialog->cad_app, window.get());
    dialog->close();
    window->close();
}

} // namespace
