// The G2 blend dialog through its widgets and the real kernel: the blend meets both surfaces with
// the continuity asked for, measured across each joint, and a preview never outlives the dialog.
#include "continuity/continuity_test_support.h"

#include "dialogs/continuity/g2_blend_dialog.h"
#include "dialogs/continuity/surface_pair_selector.h"
#include "dialogs/surface_curves/viewport_picking.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>

namespace {

// Each test opens a fresh dialog on the fixture's left and right patches and drives it through its
// widgets. It then compares the registry and the kernel with counts and handle sets taken
// beforehand. The fixture's message list stands in for the dialog's boxes, so a test can also
// assert that none appeared.
class G2BlendTest : public TwoPatchTest {
protected:
    // Messages are recorded before any control is touched, so a box raised while the inputs are
    // being set is seen too. The surfaces are chosen by handle and not by row, which keeps the
    // helper independent of list order. U Max of the left patch lies at x = 3 and U Min of the
    // right one at x = 4, so the blend has a gap of 1 to bridge. The caller owns the dialog.
    std::unique_ptr<JoinSurfacesDialog> open_dialog()
    {
        auto dialog = std::make_unique<JoinSurfacesDialog>(window_.get());
        record_messages(*dialog);
        dialog->selection->surface1_combo->setCurrentIndex(dialog->selection->surface1_combo->findData(left_));
        dialog->selection->surface2_combo->setCurrentIndex(dialog->selection->surface2_combo->findData(right_));
        dialog->selection->boundary1_combo->setCurrentText("U Max");
        dialog->selection->boundary2_combo->setCurrentText("U Min");
        return dialog;
    }

    // Running maxima of absolute differences, so 0 is the right start. The angle is in radians.
    struct Jumps {
        double position = 0.0;
        double normal_angle = 0.0;
        double curvature = 0.0;
    };

    // The largest jumps of position, normal and normal curvature (across the joint) between the
    // blend and `patch` along the patch's edge x = edge_x, at 20 points of the blend's edge.
    static Jumps joint_jumps(int blend, int patch, double edge_x, bool patch_edge_at_u_max)
    {
        const ParameterBox b = ParameterBox::of(blend);
        const ParameterBox p = ParameterBox::of(patch);
        // The blend's edge on the joint: the one whose middle lies nearest the line x = edge_x.
        struct Edge {
            // True when u is held at `value` and the edge runs along v; false for the opposite.
            bool u_fixed;
            double value;
        };
        // All four edges are candidates because the test assumes nothing about which way the
        // blend's u and v run.
        const Edge edges[] = {{true, b.u0}, {true, b.u1}, {false, b.v0}, {false, b.v1}};
        const auto middle = [&](const Edge& e) {
            return e.u_fixed ? SurfaceFrame::at(blend, e.value, 0.5 * (b.v0 + b.v1)).point
                             : SurfaceFrame::at(blend, 0.5 * (b.u0 + b.u1), e.value).point;
        };
        // For edge_x = 3 the edge on the left joint has its middle at distance 0 and the one on
        // the right joint at about 1. The two side edges have their middles between the joints,
        // near 0.5, so the choice is clear. Only x is compared, which is enough because both
        // joints are lines of constant x.
        const Edge edge = *std::min_element(std::begin(edges), std::end(edges), [&](const Edge& l, const Edge& r) {
            return std::abs(middle(l).x() - edge_x) < std::abs(middle(r).x() - edge_x);
        });
        Jumps jumps;
        for (int k = 0; k < 20; ++k) {
            // Midpoints of 20 equal intervals, 0.025 to 0.975, so the corners of the blend are not
            // sampled.
            const double s = (k + 0.5) / 20.0;
            const SurfaceFrame on_blend = edge.u_fixed ? SurfaceFrame::at(blend, edge.value, b.v0 + s * (b.v1 - b.v0))
                                                       : SurfaceFrame::at(blend, b.u0 + s * (b.u1 - b.u0), edge.value);
            // The patch's y runs linearly with v over [0, 3.6].
            const double v = p.v0 + on_blend.point.y() / 3.6 * (p.v1 - p.v0);
            // The patch is evaluated at the y of the blend's point, not at the same fraction s,
            // because the two edges may be parametrised at different speeds or in opposite
            // directions. For example y = 1.8 gives the middle of the patch's v range. What is
            // left in the position jump is then a real gap, not a shift along the edge.
            const SurfaceFrame on_patch = SurfaceFrame::at(patch, patch_edge_at_u_max ? p.u1 : p.u0, v);
            jumps.position = std::max(jumps.position, (on_blend.point - on_patch.point).norm());
            // The absolute value makes opposite normals count as the same tangent plane, since the
            // blend's orientation is not prescribed. Rounding can push the dot product of unit
            // vectors just above 1, where acos returns NaN, hence the clamp.
            const double cosine = std::min(1.0, std::abs(on_blend.normal().dot(on_patch.normal())));
            jumps.normal_angle = std::max(jumps.normal_angle, std::acos(cosine));
            // The derivative that leaves the edge. The same spatial direction is passed to both
            // surfaces, so the two curvatures are comparable although their parametrisations
            // differ.
            const Eigen::Vector3d across = edge.u_fixed ? on_blend.su : on_blend.sv;
            jumps.curvature = std::max(
                jumps.curvature, std::abs(on_blend.normal_curvature(across) - on_patch.normal_curvature(across)));
        }
        return jumps;
    }
};

// Each row opens its own dialog, because a successful creation accepts it. The first row's blend
// stays in the model while the second runs, so the handle set and the curve count are taken anew
// in each row.
TEST_F(G2BlendTest, BlendMeetsBothSurfacesWithTheContinuityAsked)
{
    struct Case {
        const char* continuity;
        bool tangent;
        // False leaves the curvature jump unchecked: G1 promises a common tangent plane and
        // nothing about curvature.
        bool curvature;
    };
    const Case cases[] = {{"G1 (Tangent)", true, false}, {"G2 (Curvature)", true, true}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.continuity);
        auto dialog = open_dialog();
        dialog->continuity_combo->setCurrentText(row.continuity);
        dialog->sample_count_spin->setValue(20);
        const auto before = entity_handles();
        const int curves = kernel_curve_count();
        // The message list outlives the dialog, so it is emptied to make the count below belong to
        // this click alone.
        messages_.clear();
        QTest::mouseClick(continuity_button(*dialog, "Create Blend Surface"), Qt::LeftButton);
        ASSERT_EQ(messages_.size(), 1U);
        EXPECT_EQ(messages_[0].title, "Success") << messages_[0].text;
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        const std::vector<int> made = new_entities(before);
        // A fatal check, because made[0] is read below. It also ends the test, leaving later rows
        // unrun.
        ASSERT_EQ(made.size(), 1U);
        // The bridge curves were only the loft's sections.
        EXPECT_EQ(kernel_curve_count(), curves);
        // The left patch ends at x = 3 with its largest u and the right one begins at x = 4 with
        // its smallest, so the one blend is measured at both of its joints.
        for (const auto& [patch, x, at_u_max] : {std::tuple{left_, 3.0, true}, std::tuple{right_, 4.0, false}}) {
            const Jumps jumps = joint_jumps(made[0], patch, x, at_u_max);
            EXPECT_LT(jumps.position, 1e-4) << "x = " << x;
            EXPECT_LT(jumps.normal_angle, 1e-3) << "x = " << x;
            if (row.curvature) {
                EXPECT_LT(jumps.curvature, 1e-3) << "x = " << x;
            }
        }
    }
}

// The baseline is taken before the dialog exists and compared after it is left, so anything a
// preview put into the registry or the kernel must be gone again, including curves used on the
// way. Clear Preview is held to the same standard although it is not a way of closing the dialog.
TEST_F(G2BlendTest, EveryWayOutLeavesNoPreviewBehind)
{
    struct Case {
        const char* name;
        std::function<void(JoinSurfacesDialog&)> leave;
    };
    const Case cases[] = {
        {"Cancel", [](JoinSurfacesDialog& d) { QTest::mouseClick(continuity_button(d, "Cancel"), Qt::LeftButton); }},
        {"Escape", [](JoinSurfacesDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"Close", [](JoinSurfacesDialog& d) { d.close(); }},
        {"Clear Preview",
         [](JoinSurfacesDialog& d) { QTest::mouseClick(continuity_button(d, "Clear Preview"), Qt::LeftButton); }},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const auto before = entity_handles();
        const int surfaces = kernel_api().get_surfaces_count();
        const int curves = kernel_curve_count();
        auto dialog = open_dialog();
        dialog->show();
        // Checking the box has to make a preview at once: the handle is asserted below before the
        // event loop has had a chance to run. The manual button is disabled meanwhile.
        dialog->auto_preview_check->setChecked(true);
        EXPECT_FALSE(dialog->preview_button->isEnabled());
        ASSERT_TRUE(dialog->preview_surface_handle);
        // A drag of the slider: the steps coalesce into one preview after it rests.
        for (int value = 21; value <= 40; ++value) {
            // No event loop runs between these 20 steps, so the preview timer cannot fire until
            // the last value, 40, is set.
            dialog->tangent_scale_slider->setValue(value);
        }
        // The slider counts hundredths: 40 reads as 0.40.
        EXPECT_EQ(dialog->tangent_scale_value_label->text(), "0.40");
        // Runs the event loop until the timer has stopped, which lets the delayed preview happen.
        // The counts that follow then show that it replaced the first preview: one extra surface,
        // not two.
        QTRY_VERIFY(!dialog->preview_timer->isActive());
        EXPECT_EQ(new_entities(before).size(), 1U);
        EXPECT_EQ(kernel_api().get_surfaces_count(), surfaces + 1);
        row.leave(*dialog);
        EXPECT_FALSE(dialog->preview_surface_handle);
        EXPECT_EQ(entity_handles(), before);
        EXPECT_EQ(kernel_api().get_surfaces_count(), surfaces);
        EXPECT_EQ(kernel_curve_count(), curves);
        // The list is not cleared between rows, so a box raised by any earlier row would fail here
        // as well.
        EXPECT_TRUE(messages_.empty());
    }
}

// The vectors are compared element by element, so the order of the list is checked along with its
// contents.
TEST_F(G2BlendTest, ListsHoldTheModelsSurfacesOnly)
{
    auto dialog = open_dialog();
    std::vector<int> listed;
    for (int i = 0; i < dialog->selection->surface1_combo->count(); ++i) {
        listed.push_back(dialog->selection->surface1_combo->itemData(i).toInt());
    }
    EXPECT_EQ(listed, (std::vector<int>{bicubic_, left_, right_}));
    EXPECT_TRUE(dialog->create_button->isEnabled());
    EXPECT_TRUE(dialog->info_text->toPlainText().contains("[U Max]"));
}

// Picks are fed straight to the selector's slot in place of clicks in the viewport. One button
// both starts and cancels picking, and its text tells which of the two it will do next.
TEST_F(G2BlendTest, OnePickChoosesAListedSurfaceAndEveryWayOutStopsPicking)
{
    auto dialog = open_dialog();
    dialog->show();
    SurfacePairSelector& selection = *dialog->selection;
    QTest::mouseClick(selection.pick_surface2_button, Qt::LeftButton);
    EXPECT_EQ(selection.pick_surface2_button->text(), "Cancel Picking");
    EXPECT_TRUE(selection.picking->active());
    // A surface the lists leave out is not taken, and picking goes on.
    selection.on_surface_picked(plane_);
    EXPECT_EQ(selection.surface(2), right_);
    EXPECT_TRUE(selection.picking->active());
    // A listed surface is taken and ends the picking session, so a second pick needs a second
    // click on the button. Surface 2 may be the same as surface 1, which is left_ here too.
    selection.on_surface_picked(left_);
    EXPECT_EQ(selection.surface(2), left_);
    EXPECT_FALSE(selection.picking->active());
    EXPECT_EQ(selection.pick_surface2_button->text(), "Pick Surface 2 from Viewport");
    EXPECT_TRUE(dialog->info_text->toPlainText().contains("U Min")) << dialog->info_text->toPlainText().toStdString();

    QTest::mouseClick(selection.pick_surface1_button, Qt::LeftButton);
    ASSERT_TRUE(selection.picking->active());
    // Escape is sent while picking is still active. The dialog object lives on until the test
    // returns, so its selector can still be asked afterwards.
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_FALSE(selection.picking->active());
    EXPECT_TRUE(messages_.empty());
}

TEST_F(G2BlendTest, RefusedBlendLeavesTheModelAndKernelAsTheyWere)
{
    auto dialog = open_dialog();
    // A surface the kernel does not hold (deleted behind the dialog's back).
    dialog->selection->surface2_combo->addItem("gone", 99999);
    // The new item is the last one, so count() - 1 selects it. The baselines are taken after this,
    // just before the first attempt.
    dialog->selection->surface2_combo->setCurrentIndex(dialog->selection->surface2_combo->count() - 1);
    const auto before = entity_handles();
    const int surfaces = kernel_api().get_surfaces_count();
    const int curves = kernel_curve_count();
    QTest::mouseClick(continuity_button(*dialog, "Update Preview"), Qt::LeftButton);
    EXPECT_FALSE(dialog->preview_surface_handle);
    EXPECT_TRUE(dialog->info_text->toPlainText().startsWith("Preview failed: "));
    QTest::mouseClick(continuity_button(*dialog, "Create Blend Surface"), Qt::LeftButton);
    // One message after two failed attempts: the preview reports its failure in the info text, and
    // only the creation raises a box.
    ASSERT_EQ(messages_.size(), 1U);
    EXPECT_EQ(messages_[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(messages_[0].text.starts_with("Failed to create G2 blend surface.\n")) << messages_[0].text;
    EXPECT_NE(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(entity_handles(), before);
    EXPECT_EQ(kernel_api().get_surfaces_count(), surfaces);
    EXPECT_EQ(kernel_curve_count(), curves);
}

// The points lie beside the patches, so the edge must be found by distance and not by a hit on the
// surface.
TEST_F(G2BlendTest, ABoundaryPickChoosesTheNearestEdgeAndMakesNoEntity)
{
    struct Case {
        int list;
        double x, y; // a point beside the edge, off the surface
        const char* boundary;
    };
    // The first list holds the left patch (x in [0, 3]), the second the right one (x in [4, 7]).
    const Case cases[] = {
        {1, 3.1, 1.7, "U Max"}, {1, -0.1, 2.0, "U Min"}, {1, 1.4, -0.2, "V Min"},
        {2, 5.5, 3.8, "V Max"}, {2, 3.9, 0.9, "U Min"},
    };
    auto dialog = open_dialog();
    dialog->show();
    SurfacePairSelector& selection = *dialog->selection;
    for (const Case& row : cases) {
        SCOPED_TRACE(row.boundary);
        const auto before = entity_handles();
        // Picking has to be started again in every row, because a boundary pick ends its session.
        QTest::mouseClick(row.list == 1 ? selection.pick_boundary1_button : selection.pick_boundary2_button,
                          Qt::LeftButton);
        ASSERT_TRUE(selection.boundary_picking->active());
        // For the first row, (3.1, 1.7) is 0.1 from the edge x = 3 but 1.7 from y = 0 and 1.9 from
        // y = 3.6, so U Max wins. In the fourth, (5.5, 3.8) is 0.2 beyond y = 3.6, which gives V
        // Max.
        selection.on_boundary_point_picked(row.x, row.y, 0.3);
        EXPECT_EQ((row.list == 1 ? selection.boundary1_combo : selection.boundary2_combo)->currentText(), row.boundary);
        EXPECT_FALSE(selection.boundary_picking->active());
        EXPECT_EQ(entity_handles(), before);
    }
    // Picking is left running on purpose, so that the rejection below has both a session and
    // highlights to end.
    QTest::mouseClick(selection.pick_boundary1_button, Qt::LeftButton);
    ASSERT_TRUE(selection.boundary_picking->active());
    // The chosen boundaries are drawn as highlights of the view, not as entities.
    const std::array<vtkSmartPointer<vtkActor>, 2> highlights = selection.boundary_highlights;
    // The array is a copy with its own references, so the same two actors can still be looked up
    // in the view after the dialog has let go of them.
    for (const auto& highlight : highlights) {
        ASSERT_NE(highlight, nullptr);
        EXPECT_TRUE(view_->shows_temporary_actor(highlight));
    }
    dialog->reject();
    EXPECT_FALSE(selection.boundary_picking->active());
    for (const auto& highlight : highlights) {
        EXPECT_FALSE(view_->shows_temporary_actor(highlight));
    }
}

} // namespace
