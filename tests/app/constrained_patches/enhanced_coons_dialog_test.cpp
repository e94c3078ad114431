// The constrained Coons patch dialog through its widgets and the real kernel; every patch is read
// back from the kernel and checked against its neighbour, its tangent or its boundary curves.
#include "constrained_patches/constrained_patches_test_support.h"

#include "dialogs/constrained_patches/boundary_constraint_widgets.h"
#include "dialogs/constrained_patches/enhanced_coons_dialog.h"
#include "gui/enhanced_vtk_widget.h"

#include <vtkActor.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSlider>

#include <memory>

namespace {

// Shared steps for the tests below: fill a dialog with boundary curves, switch on one boundary's
// constraint, and find the surface that a create added. The window, the curves and the recorded
// messages come from the base fixture.
class EnhancedCoonsDialogTest : public ConstrainedPatchesTest {
protected:
    // Adds the first `filled` curves in the order of boundaries(), through the same list and
    // button a user works with. Fewer than four leaves the selection incomplete on purpose.
    // Messages are recorded before the first curve is added, so nothing the dialog says while it
    // is being filled is lost.
    std::unique_ptr<EnhancedCoonsPatchDialog> open_filled(int filled = 4)
    {
        auto dialog = std::make_unique<EnhancedCoonsPatchDialog>(window_.get());
        record_messages(*dialog);
        const auto curves = boundaries();
        for (int i = 0; i < filled; ++i) {
            add_from_list(dialog->available_curves_list, dialog->add_curve_button, curves[std::size_t(i)]);
        }
        return dialog;
    }

    // Activates one boundary editor with full strength.
    static BoundaryConstraintWidget& constrain(EnhancedCoonsPatchDialog& dialog, int boundary, int continuity)
    {
        // The editors are indexed by boundary number: 0 is U0 (Bottom) and 2 is V0 (Left), the two
        // used below.
        BoundaryConstraintWidget& editor = *dialog.boundary_constraint_widgets[std::size_t(boundary)];
        editor.group_box->setChecked(true);
        editor.continuity_combo->setCurrentIndex(continuity);
        editor.strength_slider->setValue(100);
        return editor;
    }

    // The surface the dialog registered, read from the model.
    int created_surface(const std::set<int>& before) const
    {
        // Compares the model with a snapshot the caller took just before creating. EXPECT is used
        // because ASSERT cannot return from a function with a result. With nothing new the result
        // is 0, which callers can reject with ASSERT_GT.
        const auto made = new_entities(before);
        EXPECT_EQ(made.size(), 1u);
        return made.empty() ? 0 : made.front();
    }
};

TEST_F(EnhancedCoonsDialogTest, ListsOnlyTheModelsCurvesAndNeighbourSurfaces)
{
    // The curve exists before the dialog opens, so its absence from the list is a matter of
    // filtering and not of timing.
    const int unregistered = cubic({0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0});
    auto dialog = open_filled(0);
    std::set<int> listed;
    for (int row = 0; row < dialog->available_curves_list->count(); ++row) {
        listed.insert(dialog->available_curves_list->item(row)->data(Qt::UserRole).toInt());
    }
    EXPECT_EQ(listed, (std::set<int>{bottom_, top_, left_, right_}));
    EXPECT_FALSE(listed.contains(unregistered));
    const QComboBox* neighbours = dialog->boundary_constraint_widgets[2]->neighbor_surface_combo;
    // findData gives -1 for a missing entry. The neighbour must sit at row 1 or later, as row 0 is
    // not a surface the user could mean.
    EXPECT_GE(neighbours->findData(neighbour_), 1);
    EXPECT_EQ(neighbours->findData(left_), -1);
}

TEST_F(EnhancedCoonsDialogTest, WithoutConstraintsThePatchReproducesItsFourBoundaries)
{
    auto dialog = open_filled();
    const auto before = entity_handles();
    QTest::mouseClick(dialog->create_button, Qt::LeftButton);
    const int patch = created_surface(before);
    ASSERT_GT(patch, 0);
    const auto curves = boundaries();
    // Edge i of the patch is compared with entry i of boundaries(), so the order in which
    // open_filled adds the curves is part of what is checked.
    for (int edge = 0; edge < 4; ++edge) {
        EXPECT_LT(edge_deviation(patch, edge, curves[std::size_t(edge)]), 1e-9) << "edge " << edge;
    }
    // A successful create also closes the dialog as accepted.
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    ASSERT_FALSE(messages_.empty());
    EXPECT_EQ(messages_.back().title, "Surface Created");
}

TEST_F(EnhancedCoonsDialogTest, G1WithTheChosenNeighbourMatchesItsNormalAlongTheSharedBoundary)
{
    // The largest sine of the angle between the patch's and N's normals along the shared edge.
    const auto largest_normal_gap = [&](bool constrained) {
        // Each run opens its own dialog and makes its own patch, so the constrained and the plain
        // result differ only in the neighbour constraint.
        auto dialog = open_filled();
        dialog->subdivision_input->setValue(10);
        if (constrained) {
            BoundaryConstraintWidget& left = constrain(*dialog, 2, 1);
            left.neighbor_combo->setCurrentIndex(BoundaryConstraintWidget::auto_detect_source);
            // EXPECT instead of ASSERT, because the lambda returns a double.
            EXPECT_TRUE(left.set_neighbor_surface(neighbour_));
        }
        const auto before = entity_handles();
        QTest::mouseClick(dialog->create_button, Qt::LeftButton);
        const int patch = created_surface(before);
        double largest = 0.0;
        for (int k = 0; k < 20; ++k) {
            // Dividing by 19 makes the 20 samples run from 0 to 1 with both corners included.
            const double t = k / 19.0;
            const Eigen::Vector3d on_edge = surface_point(patch, 0.0, t);
            EXPECT_LT((on_edge - curve_at(left_, t)).norm(), 1e-9);
            // The shared edge is N's u = 1 side. N's v is taken from the point itself as y / 2, so
            // a point at y = 1 is compared at v = 0.5. The check therefore does not depend on the
            // patch's t running at the same pace as N's v.
            const Eigen::Vector3d neighbour_normal = normal_at(neighbour_, 1.0, on_edge.y() / 2.0);
            // The length of the cross product of two unit normals is the sine of their angle. It
            // ignores the sign, so surfaces with opposite orientation still count as tangent.
            largest = std::max(largest, normal_at(patch, 0.0, t).cross(neighbour_normal).norm());
        }
        return largest;
    };
    // The kernel's patch meets N's tangent planes exactly; without the neighbour it is visibly creased.
    EXPECT_LT(largest_normal_gap(true), 1e-9);
    // This contrast run shows that the first bound is earned by the constraint: without it the
    // normals must differ by a sine above 0.1, about 6 degrees, somewhere along the edge.
    EXPECT_GT(largest_normal_gap(false), 0.1);
}

TEST_F(EnhancedCoonsDialogTest, G2WithTheChosenNeighbourMatchesItsNormalCurvatureAcrossTheBoundary)
{
    // Normal curvature of a surface at (s, t) in the direction d of its tangent plane: II(d) / I(d).
    const auto normal_curvature = [](int surface, double s, double t, const Eigen::Vector3d& d) {
        double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
        kernel_api().get_surface_parameter_domain(surface, &u0, &u1, &v0, &v1);
        // s and t are fractions of the domain, while the derivative calls take real parameters. On
        // a domain from 2 to 6, s = 0.5 becomes u = 4.
        const double u = u0 + s * (u1 - u0), v = v0 + t * (v1 - v0);
        const auto first = test_kernel().get_surface_first_derivatives(surface, u, v);
        const auto second = test_kernel().get_surface_second_derivatives(surface, u, v);
        EXPECT_TRUE(first && second);
        // The sign of the result follows this normal. The two curvatures are later subtracted with
        // their signs, so the patch and N must have su x sv pointing to the same side.
        const Eigen::Vector3d n = first->su.cross(first->sv).normalized();
        // d = a su + b sv in the least-squares sense (d lies in the tangent plane).
        Eigen::Matrix<double, 3, 2> frame;
        frame << first->su, first->sv;
        // Three equations for two unknowns, hence a least-squares solve. The coefficients are
        // needed because the second derivatives are given along su and sv, not along d.
        const Eigen::Vector2d ab = frame.colPivHouseholderQr().solve(d);
        const double a = ab.x(), b = ab.y();
        const double second_form = a * a * second->suu.dot(n) + 2 * a * b * second->suv.dot(n) + b * b * second->svv.dot(n);
        // Dividing by the squared length makes the result independent of the length of d: doubling
        // d multiplies both the numerator and the denominator by four.
        return second_form / (frame * ab).squaredNorm();
    };
    const auto largest_curvature_gap = [&](bool constrained) {
        auto dialog = open_filled();
        dialog->subdivision_input->setValue(10);
        // The patch itself is set to G2 in both runs, since a G2 boundary on a lower patch is
        // refused with "Continuity Too Low".
        dialog->basic_continuity_combo->setCurrentIndex(2);
        // The only difference between the runs is the order asked for at the left boundary. The
        // neighbour is used in both, so the second gap shows what G1 alone leaves open.
        BoundaryConstraintWidget& left = constrain(*dialog, 2, constrained ? 2 : 1);
        left.neighbor_combo->setCurrentIndex(BoundaryConstraintWidget::auto_detect_source);
        EXPECT_TRUE(left.set_neighbor_surface(neighbour_));
        const auto before = entity_handles();
        QTest::mouseClick(dialog->create_button, Qt::LeftButton);
        const int patch = created_surface(before);
        double largest = 0.0;
        for (int k = 0; k < 20; ++k) {
            const double t = k / 19.0;
            const Eigen::Vector3d on_edge = surface_point(patch, 0.0, t);
            // Across the edge: N's u direction, which the patch continues.
            const auto across = test_kernel().get_surface_first_derivatives(neighbour_, 1.0, on_edge.y() / 2.0);
            EXPECT_TRUE(across.has_value());
            const Eigen::Vector3d d = across->su.normalized();
            // Both curvatures are taken at the same point and in the same direction d. Normal
            // curvature changes with direction, so using each surface's own u direction would
            // compare different things.
            largest = std::max(largest, std::abs(normal_curvature(patch, 0.0, t, d) -
                                                 normal_curvature(neighbour_, 1.0, on_edge.y() / 2.0, d)));
        }
        return largest;
    };
    // Exact up to rounding (N's normal curvatures here are below 2), against a clear gap when the
    // boundary asks for G1 only.
    EXPECT_LT(largest_curvature_gap(true), 1e-6);
    EXPECT_GT(largest_curvature_gap(false), 1e-3);
}

// The neighbour source is left as it is, so the tangent typed into the editor is what drives the
// bottom boundary.
TEST_F(EnhancedCoonsDialogTest, AManualTangentMakesTheCrossBoundaryDerivativeParallelToIt)
{
    auto dialog = open_filled();
    BoundaryConstraintWidget& bottom = constrain(*dialog, 0, 1);
    // The left curve's own starting direction is used, so the tangent asked for along the bottom
    // does not contradict the left boundary at the corner where the two meet.
    const Eigen::Vector3d tangent = left_start_direction().normalized();
    bottom.g1_widget->set_vector(tangent.x(), tangent.y(), tangent.z());
    const auto before = entity_handles();
    QTest::mouseClick(dialog->create_button, Qt::LeftButton);
    const int patch = created_surface(before);
    ASSERT_GT(patch, 0);
    double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    ASSERT_EQ(kernel_api().get_surface_parameter_domain(patch, &u0, &u1, &v0, &v1), 0);
    for (int k = 0; k <= 20; ++k) {
        // The bottom boundary is the v = v0 edge, so the derivative across it is sv. Here k runs
        // to 20 inclusive, which gives 21 samples with both ends.
        const auto derivatives = test_kernel().get_surface_first_derivatives(patch, u0 + k / 20.0 * (u1 - u0), v0);
        ASSERT_TRUE(derivatives.has_value());
        // The spin boxes keep six decimals of the tangent.
        EXPECT_LT(derivatives->sv.normalized().cross(tangent).norm(), 1e-5) << "sample " << k;
    }
}

TEST_F(EnhancedCoonsDialogTest, RefusesBadInputWithAMessageAndStoresNothing)
{
    // Each row breaks one condition and names the title that both create and preview must report
    // for it.
    struct Case {
        const char* name;
        int filled;
        bool auto_detect_without_neighbour;
        int requested_continuity;
        const char* title;
    };
    const Case cases[] = {
        {"three boundaries", 3, false, 1, "Incomplete Selection"},
        {"auto-detect without a neighbour", 4, true, 1, "Neighbour Required"},
        {"G2 request on a G1 patch", 4, false, 2, "Continuity Too Low"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages_.clear();
        auto dialog = open_filled(c.filled);
        // The patch's own continuity stays at its starting value, so in the third case only the
        // boundary asks for G2.
        BoundaryConstraintWidget& left = constrain(*dialog, 2, c.requested_continuity);
        if (c.auto_detect_without_neighbour) {
            left.neighbor_combo->setCurrentIndex(BoundaryConstraintWidget::auto_detect_source);
        }
        // The button depends on the number of curves alone. The other two cases leave it enabled
        // and are caught only when the surface is requested.
        EXPECT_EQ(dialog->create_button->isEnabled(), c.filled == 4);
        // Snapshots of the kernel and of the model are compared separately, because a surface
        // could be left in the kernel without being registered in the model.
        const auto surfaces = kernel_surfaces();
        const auto entities = entity_handles();
        // Called directly because the button is disabled in the first case. The method has to
        // refuse by itself and not rely on the button.
        dialog->create_surface();
        dialog->preview_surface(true);
        EXPECT_EQ(kernel_surfaces(), surfaces);
        EXPECT_EQ(entity_handles(), entities);
        // Exactly one message for the create and one for the preview. The messages are cleared at
        // the top of each round, so the indexes start at 0.
        ASSERT_EQ(messages_.size(), 2u);
        EXPECT_EQ(messages_[0].title, c.title);
        EXPECT_EQ(messages_[1].title, c.title);
        EXPECT_FALSE(dialog->surface_handle.has_value());
    }
}

TEST_F(EnhancedCoonsDialogTest, ThePreviewIsATemporaryShapeReplacedAndDeletedOnEveryEnd)
{
    const auto surfaces = kernel_surfaces();
    auto dialog = open_filled();
    ASSERT_TRUE(dialog->preview_surface(true));
    // The handle is copied as a plain number so that it can still be looked up after the dialog
    // has replaced its preview.
    const int first = *dialog->surface_handle;
    EXPECT_TRUE(view_->shows_temporary_actor(dialog->preview_actor));
    EXPECT_EQ(dialog->preview_button->text(), "Update Preview");

    // A change re-runs the preview after the quiet time: the first preview surface is gone.
    dialog->tolerance_input->setValue(2e-6);
    // The refresh runs from the event loop, which QTRY keeps turning for up to 3 seconds. An empty
    // handle would end the wait too, so the surface count and the actor check below confirm that a
    // new preview is in place.
    QTRY_VERIFY_WITH_TIMEOUT(dialog->surface_handle != first, 3000);
    // Exactly one more surface than at the start: the new preview has taken the place of the old
    // one and not joined it.
    EXPECT_EQ(kernel_surfaces().size(), surfaces.size() + 1);
    EXPECT_FALSE(kernel_surfaces().contains(first));
    // Kept so that the view can still be asked about this actor after reject().
    vtkActor* shown = dialog->preview_actor;
    EXPECT_TRUE(view_->shows_temporary_actor(shown));

    dialog->reject();
    EXPECT_EQ(kernel_surfaces(), surfaces);
    EXPECT_FALSE(view_->shows_temporary_actor(shown));
    EXPECT_FALSE(dialog->surface_handle.has_value());
}

TEST_F(EnhancedCoonsDialogTest, CreatingDeletesThePreviewAndKeepsOnlyTheUsersSurface)
{
    const auto surfaces = kernel_surfaces();
    auto dialog = open_filled();
    ASSERT_TRUE(dialog->preview_surface(true));
    // Taken while the preview is up, so only what the create itself adds to the model counts as
    // new.
    const auto before = entity_handles();
    QTest::mouseClick(dialog->create_button, Qt::LeftButton);
    const int patch = created_surface(before);
    // The expected set is the kernel before the dialog plus the one created patch. A preview
    // surface left behind would appear as an extra handle.
    auto expected = surfaces;
    expected.insert(patch);
    EXPECT_EQ(kernel_surfaces(), expected);
}

TEST_F(EnhancedCoonsDialogTest, TheAnalysisMeasuresEachConstrainedBoundary)
{
    auto dialog = open_filled();
    // Without a preview there is no surface to measure, so the analysis only asks for one.
    dialog->analyze_continuity();
    ASSERT_FALSE(messages_.empty());
    EXPECT_EQ(messages_.back().title, "Preview Required");

    dialog->subdivision_input->setValue(10);
    BoundaryConstraintWidget& left = constrain(*dialog, 2, 1);
    left.neighbor_combo->setCurrentIndex(BoundaryConstraintWidget::auto_detect_source);
    ASSERT_TRUE(left.set_neighbor_surface(neighbour_));
    const Eigen::Vector3d tangent = left_start_direction().normalized();
    // Left follows a neighbour and bottom a typed tangent, so the report has to cover both ways of
    // measuring a boundary.
    constrain(*dialog, 0, 1).g1_widget->set_vector(tangent.x(), tangent.y(), tangent.z());
    // The constraints must be set before the preview, since the analysis measures the surface that
    // exists and not the current settings.
    ASSERT_TRUE(dialog->preview_surface(true));
    dialog->analyze_continuity();
    const QString report = dialog->analysis_results->toPlainText();
    EXPECT_TRUE(report.contains("Boundary 2 (V0 (Left)): G1 - Strength: 1.00 - neighbour")) << report.toStdString();
    EXPECT_TRUE(report.contains("tangent planes agree")) << report.toStdString();
    EXPECT_TRUE(report.contains("Boundary 0 (U0 (Bottom)): G1 - Strength: 1.00 - largest angle between the "
                                "cross-boundary derivative and the tangent"))
        << report.toStdString();

    // The displays beside the report draw nothing, and say so in their group.
    const auto* tools = qobject_cast<QGroupBox*>(dialog->zebra_stripes_check->parentWidget());
    ASSERT_NE(tools, nullptr);
    EXPECT_EQ(tools->title(), "Continuity Analysis Tools");
    QStringList notes;
    // The label texts are collected so that the explanation is found inside the group itself and
    // not just in a tooltip.
    for (const QLabel* label : tools->findChildren<QLabel*>()) {
        notes << label->text();
    }
    for (QCheckBox* display : {dialog->zebra_stripes_check, dialog->curvature_combs_check,
                               dialog->deviation_analysis_check}) {
        EXPECT_FALSE(display->isEnabled()) << display->text().toStdString();
        EXPECT_FALSE(display->isChecked());
        // The tooltip and the visible note must be the same text, character for character.
        // Changing one without the other fails here.
        EXPECT_TRUE(notes.contains(display->toolTip())) << display->toolTip().toStdString();
    }
    EXPECT_EQ(dialog->curvature_combs_check->text(), "Curvature Combs");
}

TEST_F(EnhancedCoonsDialogTest, PickingStopsHoweverTheDialogEnds)
{
    // Both ways out are tried because close() and reject() are separate calls. The selection
    // manager belongs to the window and outlives the dialog, so picking left active would go on
    // without the dialog that started it.
    for (const bool by_close : {false, true}) {
        auto dialog = open_filled(2);
        // The dialog is shown so that close() acts on a visible window.
        dialog->show();
        dialog->start_curve_picking();
        ASSERT_TRUE(window_->selection_manager->_curve_picking_active);
        EXPECT_EQ(dialog->pick_curve_button->text(), "Cancel Picking");
        if (by_close) {
            dialog->close();
        } else {
            dialog->reject();
        }
        EXPECT_FALSE(window_->selection_manager->_curve_picking_active);
    }
}

TEST_F(EnhancedCoonsDialogTest, APickedNeighbourFillsTheBoundarysChoice)
{
    auto dialog = open_filled();
    BoundaryConstraintWidget& left = constrain(*dialog, 2, 1);
    left.neighbor_combo->setCurrentIndex(BoundaryConstraintWidget::auto_detect_source);
    QTest::mouseClick(left.pick_neighbor_button, Qt::LeftButton);
    ASSERT_TRUE(window_->selection_manager->_surface_picking_active);
    // Stands in for the click in the view. The call names no boundary, so the dialog must remember
    // which editor's pick button was pressed. One picked surface is enough and ends the picking.
    dialog->on_neighbor_picked(neighbour_);
    EXPECT_EQ(left.neighbor_surface(), neighbour_);
    EXPECT_FALSE(window_->selection_manager->_surface_picking_active);
}

TEST_F(EnhancedCoonsDialogTest, TheMenuCommandOpensTheDialog)
{
    // The first text is the path of the menu command, the second the class name of the dialog.
    // Renaming either one means changing it here as well.
    expect_action_opens("create.surfaces.advanced_surfaces.Enhanced Coons Patch (G1/G2)", "EnhancedCoonsPatchDialog");
}

} // namespace
