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
    // The action is the menu path, its parts joined by dots and ending in the entry's label; the
    // class name identifies the dialog expected to open.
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
        expect_action_opens(row.action, row.dialog_class);
    }
}

TEST_F(SurfaceCurveCommandsTest, TheSurfaceListsShowTheModelsSurfaces)
{
    IsoCurvesDialog iso(window_.get());
    // A vector comparison, so the order counts too: bicubic patch, plane, sphere, cylinder.
    EXPECT_EQ(iso.surface_group->surface_handles, (std::vector<int>{bicubic_, plane_, sphere_, cylinder_}));
    ProjectCurveDialog projection(window_.get());
    EXPECT_EQ(projection.target_listbox->count(), 4);
    // No curve is listed as a source, so there is nothing to project and Apply stays disabled
    // although four targets are on offer.
    EXPECT_EQ(projection.source_listbox->count(), 0);
    EXPECT_FALSE(projection.apply_button->isEnabled());
}

} // namespace
