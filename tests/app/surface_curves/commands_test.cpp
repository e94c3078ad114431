// The menu commands open the dialogs non-modal, listed among the application's active dialogs.
#include "surface_curves/surface_curves_test_support.h"

#include "dialogs/surface_curves/intersection_curves_dialog.h"
#include "dialogs/surface_curves/iso_curves_dialog.h"
#include "dialogs/surface_curves/project_curve_dialog.h"
#include "dialogs/surface_curves/section_curves_dialog.h"
#include "dialogs/surface_curves/surface_pick_group.h"

#include <QListWidget>
#include <QPushButton>

namespace {

using SurfaceCurveCommandsTest = SurfaceCurvesTest;

TEST_F(SurfaceCurveCommandsTest, EachMenuCommandOpensItsDialog)
{
    struct Case {
        const char* action;
        const char* dialog_class;
    };
    const Case cases[] = {
        {"create.curves.from_surface.Iso-parametric Curves", "IsoCurvesDialog"},
        {"create.curves.from_surface.Section Curves", "SectionCurvesDialog"},
        {"create.curves.from_surface.Intersection Curves", "IntersectionCurvesDialog"},
        {"edit.curve_operations.Project Curve", "ProjectCurveDialog"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.action);
        const std::size_t open = window_->_active_dialogs.size();
        window_->handle_action(row.action);
        ASSERT_EQ(window_->_active_dialogs.size(), open + 1);
        QDialog* dialog = window_->_active_dialogs.back();
        EXPECT_STREQ(dialog->metaObject()->className(), row.dialog_class);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_FALSE(dialog->isModal());
        EXPECT_NE(last_line().find(std::string(row.action) + " completed"), std::string::npos) << last_line();
        dialog->reject();
        EXPECT_EQ(window_->_active_dialogs.size(), open);
    }
}

TEST_F(SurfaceCurveCommandsTest, TheSurfaceListsShowTheModelsSurfaces)
{
    IsoCurvesDialog iso(window_.get());
    EXPECT_EQ(iso.surface_group->surface_handles, (std::vector<int>{bicubic_, plane_, sphere_, cylinder_}));
    ProjectCurveDialog projection(window_.get());
    EXPECT_EQ(projection.target_listbox->count(), 4);
    EXPECT_EQ(projection.source_listbox->count(), 0);
    EXPECT_FALSE(projection.apply_button->isEnabled());
}

} // namespace
