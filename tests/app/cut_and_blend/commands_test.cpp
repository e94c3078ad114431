// The menu commands open the split, snip, trim and blend dialogs non-modal, listed among the
// application's active dialogs, and a dialog that ends stops the picking it started.
#include "cut_and_blend/cut_and_blend_test_support.h"

#include "dialogs/surface_curves/viewport_picking.h"
#include "dialogs/cut_and_blend/trim_surface_dialog.h"

namespace {

using SurfaceEditCommandsTest = SurfaceEditsTest;

// Checks that each listed menu action opens a dialog of the expected class, and that a dialog
// which ends, closed or rejected, also ends the viewport picking it started. The first test is a
// table passed row by row to expect_action_opens; the second drives a trim dialog directly.
TEST_F(SurfaceEditCommandsTest, EachMenuCommandOpensItsDialog)
{
    struct Case {
        const char* action;
        const char* dialog_class;
    };
    // Three different blend actions lead to the same RollingBallBlendDialog; only the constant
    // radius one has its own class.
    const Case cases[] = {
        {"edit.surface_operations.Split Surface", "SplitSurfaceDialog"},
        {"edit.surface_operations.Snip Surface", "SnipSurfaceDialog"},
        {"edit.surface_operations.Trim Surface", "TrimSurfaceDialog"},
        {"create.surfaces.blend_&_fillet.Rolling Ball Blend", "RollingBallBlendDialog"},
        {"create.surfaces.blend_&_fillet.Blend Surfaces", "RollingBallBlendDialog"},
        {"create.surfaces.blend_&_fillet.Variable Radius Fillet", "RollingBallBlendDialog"},
        {"create.surfaces.blend_&_fillet.Constant Radius Fillet", "ConstantRadiusFilletDialog"},
    };
    for (const Case& row : cases) {
        expect_action_opens(row.action, row.dialog_class);
    }
}

TEST_F(SurfaceEditCommandsTest, EndingADialogStopsItsPicking)
{
    // Closing and rejecting are separate ways out of a dialog, so each is tried on a fresh one.
    for (const bool by_close : {false, true}) {
        SCOPED_TRACE(by_close ? "closed" : "rejected");
        TrimSurfaceDialog dialog(window_.get());
        dialog.show();
        QTest::mouseClick(dialog.surface_group->pick_surface_button, Qt::LeftButton);
        // Asserted first, since otherwise the later check would pass without any picking having
        // begun.
        ASSERT_TRUE(dialog.surface_group->picking->active());
        if (by_close) {
            dialog.close();
        } else {
            dialog.reject();
        }
        EXPECT_FALSE(dialog.surface_group->picking->active());
        EXPECT_EQ(dialog.surface_group->pick_surface_button->text(), "Pick from Viewport");
    }
}

} // namespace
