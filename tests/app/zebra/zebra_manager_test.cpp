// The analysis manager and its dialog in the real window: the Analyze command, the dialog's
// widgets through QTest, applying, following the registry and clearing.
#include "zebra_test_support.h"

#include "analysis/zebra_analysis_dialog.h"
#include "analysis/zebra_stripe_analysis_manager.h"
#include "core/analysis_commands.h"
#include "gui/dock_widget_manager.h"
#include "gui/professional_right_panel.h"
#include "gui/right_panel_integration.h"

#include <vtkDataArray.h>
#include <vtkMapper.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkProperty.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>

#include <vector>

namespace {

// The tests drive a stripe analysis manager through the Analyze action, the dialog's widgets or
// direct calls, and read the outcome from the view, the status text and the message boxes.
// Applying adds a stripe actor for each surface that can be striped and hides the surface's own
// actor; clearing undoes both. The dialog and the front renderer share one parameter record, which
// the front passes on to the renderer that draws. Managers made by the fixture record their boxes
// as ShownBox entries, so no modal box can hold up a test.
struct ShownBox {
    ZebraStripeAnalysisManager::BoxKind kind;
    QString title;
    QString text;
};

class ZebraManagerTest : public ZebraWindowTest {
protected:
    // The window's parts are collected during this call, so what the window holds at that moment
    // is what the manager works with. The test without a renderer relies on this.
    std::unique_ptr<ZebraStripeAnalysisManager> make_manager()
    {
        auto manager = std::make_unique<ZebraStripeAnalysisManager>(analysis_commands::zebra_analysis_parts(*window_));
        // The callback keeps a pointer to the fixture, so the manager must not outlive it; the
        // tests hold it in a local variable.
        manager->message_box = [this](ZebraStripeAnalysisManager::BoxKind kind, const QString& title,
                                      const QString& text) { boxes_.push_back({kind, title, text}); };
        return manager;
    }

    // Boxes are added in the order shown and not emptied during a test, so a size of 1 also proves
    // that no earlier step showed one.
    std::vector<ShownBox> boxes_;
};

TEST_F(ZebraManagerTest, AnalyzeCommandOpensOneDialogWithTheDefaults)
{
    // This goes through the window's own manager, created by the command, and not through
    // make_manager.
    window_->handle_action("analysis.zebra_stripes");
    ASSERT_TRUE(window_->_zebra_analysis_manager);
    ZebraAnalysisDialog* dialog = window_->_zebra_analysis_manager->dialog.get();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), "Zebra Stripe Analysis - Surface Quality");
    EXPECT_EQ(dialog->stripe_count_slider->value(), 12);
    EXPECT_EQ(dialog->pattern_type_combo->currentText(), "Spherical");
    // Sliders hold whole numbers, so the thickness is kept in hundredths: 50 stands for 0.5.
    EXPECT_EQ(dialog->thickness_slider->value(), 50);
    EXPECT_EQ(dialog->thickness_value->text(), "0.5");
    EXPECT_EQ(dialog->rotation_slider->value(), 91);
    EXPECT_EQ(dialog->rotation_value->text(), "91°");
    EXPECT_EQ(dialog->color1_button->styleSheet(), "background-color: #000000; min-height: 30px;");
    EXPECT_EQ(dialog->color2_button->styleSheet(), "background-color: #ffffff; min-height: 30px;");
    EXPECT_EQ(dialog->contrast_value->text(), "1.0");
    EXPECT_EQ(dialog->reflection_value->text(), "0.8");
    EXPECT_EQ(dialog->resolution_slider->value(), 50);
    EXPECT_TRUE(dialog->realtime_check->isChecked());
    EXPECT_FALSE(dialog->edges_check->isChecked());
    EXPECT_TRUE(dialog->discontinuity_check->isChecked());

    QTest::mouseClick(dialog->close_button, Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    // The value is changed while the dialog is closed. Opening it again must bring back the same
    // object with 33 in its record, not a new one with the default 12.
    dialog->stripe_count_slider->setValue(33);
    window_->handle_action("analysis.zebra_stripes");
    EXPECT_EQ(window_->_zebra_analysis_manager->dialog.get(), dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->parameters->stripe_count, 33);
}

TEST_F(ZebraManagerTest, DialogEditsTheSharedRecordAndEmitsOnlyInRealTime)
{
    auto manager = make_manager();
    manager->show_analysis_dialog();
    ZebraAnalysisDialog& dialog = *manager->dialog;
    // The spy starts after the dialog is open, so signals sent while it was being set up are not
    // in the counts below.
    QSignalSpy changed(&dialog, &ZebraAnalysisDialog::parameters_changed);

    dialog.thickness_slider->setValue(54);
    // The record keeps the full value, 54 / 100 = 0.54, while the label shows one decimal and so
    // still reads 0.5.
    EXPECT_EQ(dialog.parameters->stripe_thickness, 0.54);
    EXPECT_EQ(dialog.thickness_value->text(), "0.5");
    dialog.pattern_type_combo->setCurrentText("Cylindrical");
    EXPECT_EQ(dialog.parameters->pattern_type, "cylindrical");
    // One signal for the thickness and one for the pattern.
    EXPECT_EQ(changed.count(), 2);
    // The front holds the dialog's own record from the first change on.
    EXPECT_EQ(manager->zebra_renderer->parameters, dialog.parameters);
    // The drawing renderer has its own copy of the pattern, so sharing the record is not enough:
    // the change must also have been passed on.
    EXPECT_EQ(manager->zebra_renderer->vtk_renderer->pattern_type, "cylindrical");

    // From here on the widgets still write to the record but no longer emit, so the count has to
    // stay at 2 until Refresh.
    dialog.realtime_check->click();
    EXPECT_FALSE(dialog.parameters->enable_realtime);
    dialog.rotation_slider->setValue(360);
    dialog.contrast_slider->setValue(150);
    // Nothing draws edges or breaks of the stripes: both boxes say so and cannot be ticked.
    for (QCheckBox* inert : {dialog.edges_check, dialog.discontinuity_check}) {
        EXPECT_FALSE(inert->isEnabled());
        EXPECT_TRUE(inert->toolTip().startsWith("No effect: ")) << inert->text().toStdString();
    }
    // Replaces the colour picker, which would otherwise wait for a user; it must be set before the
    // button is clicked.
    dialog.color_chooser = [](const QColor&, QWidget*) { return QColor(10, 20, 30); };
    QTest::mouseClick(dialog.color1_button, Qt::LeftButton);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(dialog.parameters->rotation_angle, 360.0);
    EXPECT_EQ(dialog.rotation_value->text(), "360°");
    EXPECT_EQ(dialog.parameters->contrast, 1.5);
    EXPECT_EQ(dialog.parameters->color_1, QColor(10, 20, 30));
    // The chosen 10, 20, 30 appear as the hex pairs 0a, 14 and 1e.
    EXPECT_EQ(dialog.color1_button->styleSheet(), "background-color: #0a141e; min-height: 30px;");

    // An invalid colour is what a cancelled picker returns, and it must leave the second colour
    // white.
    dialog.color_chooser = [](const QColor&, QWidget*) { return QColor(); };
    QTest::mouseClick(dialog.color2_button, Qt::LeftButton);
    EXPECT_EQ(dialog.parameters->color_2, QColor(255, 255, 255));

    QTest::mouseClick(dialog.refresh_button, Qt::LeftButton);
    // Refresh emits even with real time off, and that one signal carries all the edits held back
    // so far, such as the rotation of 360.
    EXPECT_EQ(changed.count(), 3);
    EXPECT_EQ(manager->zebra_renderer->vtk_renderer->rotation_angle, 360.0);
}

TEST_F(ZebraManagerTest, ApplyAndClearReachTheView)
{
    const int plane = add_plane();
    const int cylinder = add_cylinder();
    auto manager = make_manager();
    manager->show_analysis_dialog();
    ZebraAnalysisDialog& dialog = *manager->dialog;
    QSignalSpy changed(&dialog, &ZebraAnalysisDialog::parameters_changed);

    QTest::mouseClick(dialog.apply_button, Qt::LeftButton);
    // Apply reaches the manager by its own way and does not count as a parameter change.
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(stripe_actors_in_view(), 2);
    // The surface's own actor is hidden while striped, or it would be drawn in the same place as
    // the stripes.
    EXPECT_FALSE(surface_actor(plane)->GetVisibility());
    EXPECT_FALSE(surface_actor(cylinder)->GetVisibility());
    EXPECT_EQ(status_text(), "Applied zebra stripe analysis to 2 surface(s)");
    EXPECT_TRUE(boxes_.empty());

    QTest::mouseClick(dialog.clear_button, Qt::LeftButton);
    EXPECT_EQ(stripe_actors_in_view(), 0);
    EXPECT_TRUE(surface_actor(plane)->GetVisibility());
    EXPECT_TRUE(surface_actor(cylinder)->GetVisibility());
    EXPECT_EQ(status_text(), "Cleared zebra stripe analysis from 2 surfaces");
}

TEST_F(ZebraManagerTest, TheModelTreesSelectionChoosesTheSurfaces)
{
    const int plane = add_plane();
    const int cylinder = add_cylinder();
    ProfessionalRightPanel& panel = *window_->dock_manager->right_panel_integration->right_panel;
    // The Model Explorer lists them once the event loop has run, later on a loaded machine.
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.select_entity(cylinder); }, 10000));
    auto manager = make_manager();
    manager->apply_to_selected();
    // With a selection only the chosen surface is striped; the plane keeps its normal look.
    EXPECT_EQ(stripe_actors_in_view(), 1);
    EXPECT_TRUE(surface_actor(plane)->GetVisibility());
    EXPECT_FALSE(surface_actor(cylinder)->GetVisibility());
}

// A mouse drag in the view turns the camera, and the stripes follow while the drag goes on.
TEST_F(ZebraManagerTest, DraggingTheViewSlidesTheStripes)
{
    const int cylinder = add_cylinder();
    auto manager = make_manager();
    manager->show_analysis_dialog();
    QTest::mouseClick(manager->dialog->apply_button, Qt::LeftButton);
    VTKZebraStripeRenderer& stripes = *manager->zebra_renderer->vtk_renderer;
    ASSERT_TRUE(stripes.real_time_updates);
    auto* drawn = vtkPolyData::SafeDownCast(stripes.zebra_actors.at(cylinder)->GetMapper()->GetInput());
    // This array is read again after the drag, so the renderer has to rewrite the texture
    // coordinates in place rather than attach a new array.
    vtkDataArray* coordinates = drawn->GetPointData()->GetTCoords();
    const vtkMTimeType before = coordinates->GetMTime();
    const double u_before = coordinates->GetComponent(0, 0);

    const QPoint start(30, 30);
    QTest::mousePress(&view(), Qt::LeftButton, Qt::NoModifier, start);
    QTest::mouseMove(&view(), start + QPoint(60, 20));
    // Checked while the button is still down: an update that waited for the release would fail
    // here. The modification time is VTK's counter, which rises whenever the array is marked as
    // changed.
    EXPECT_GT(coordinates->GetMTime(), before);
    QTest::mouseRelease(&view(), Qt::LeftButton, Qt::NoModifier, start + QPoint(60, 20));
    // A raised counter alone could come from writing the same numbers again, so a value is
    // compared as well.
    EXPECT_NE(coordinates->GetComponent(0, 0), u_before);
}

// A standard view moves the camera without any interaction: the next frame brings the stripes along.
TEST_F(ZebraManagerTest, StandardViewMovesTheStripesAtTheNextFrame)
{
    const int cylinder = add_cylinder();
    auto manager = make_manager();
    manager->show_analysis_dialog();
    QTest::mouseClick(manager->dialog->apply_button, Qt::LeftButton);
    VTKZebraStripeRenderer& stripes = *manager->zebra_renderer->vtk_renderer;
    auto* drawn = vtkPolyData::SafeDownCast(stripes.zebra_actors.at(cylinder)->GetMapper()->GetInput());
    vtkDataArray* coordinates = drawn->GetPointData()->GetTCoords();
    // This frame brings the stripes up to date with the present camera, so that the readings below
    // start from a settled state.
    view().grabFramebuffer();
    const double u_before = coordinates->GetComponent(0, 0);
    const vtkMTimeType before = coordinates->GetMTime();
    view().grabFramebuffer();
    // With the camera unmoved a second frame must not recompute anything, or every redraw would
    // pay for it.
    EXPECT_EQ(coordinates->GetMTime(), before);

    ASSERT_TRUE(window_->set_view("top"));
    // The camera has moved but nothing has told the stripes; drawing the frame is what makes them
    // catch up.
    view().grabFramebuffer();
    EXPECT_NE(coordinates->GetComponent(0, 0), u_before);
}

// Applied twice, one surface deleted, another rebuilt, everything cleared: no stripe actor stays
// behind, and the surfaces show again.
TEST_F(ZebraManagerTest, StripesFollowTheRegistryAndClearCompletely)
{
    const int plane = add_plane();
    const int cylinder = add_cylinder();
    const auto [flat, tilted] = add_creased_patches();
    auto manager = make_manager();
    manager->apply_to_selected();
    // The second round must replace the stripes of the first: four surfaces give 4 actors, not 8.
    manager->apply_to_selected();
    EXPECT_EQ(stripe_actors_in_view(), 4);

    ASSERT_TRUE(window_->entity_lifecycle_manager->delete_entity(cylinder));
    EXPECT_EQ(stripe_actors_in_view(), 3);
    // The front's own list must drop the handle too, or a later clear would deal with a surface
    // that is gone.
    EXPECT_FALSE(manager->zebra_renderer->zebra_actors.contains(cylinder));

    vtkActor* old_actor = surface_actor(flat);
    // Rebuilding gives the surface a new actor, which starts without the hiding done to the old
    // one. The stripes have to follow: still 3 in the view, with the new actor hidden.
    ASSERT_TRUE(window_->entity_lifecycle_manager->on_entity_modified(flat));
    vtkActor* new_actor = surface_actor(flat);
    ASSERT_NE(new_actor, old_actor);
    EXPECT_EQ(stripe_actors_in_view(), 3);
    EXPECT_FALSE(new_actor->GetVisibility());
    // Clearing shows the actor remembered here, so it must be the new one; with the old one the
    // rebuilt surface would stay invisible.
    EXPECT_EQ(manager->zebra_renderer->vtk_renderer->original_actors.at(flat), new_actor);

    manager->clear_all_analysis();
    EXPECT_EQ(stripe_actors_in_view(), 0);
    // The cylinder is left out because it was deleted above and has no actor to ask.
    for (const int handle : {plane, flat, tilted}) {
        EXPECT_TRUE(surface_actor(handle)->GetVisibility()) << handle;
    }

    manager->apply_to_selected();
    EXPECT_EQ(stripe_actors_in_view(), 3);
    // Emptying the whole model while stripes are on must take them away as surely as deleting one
    // surface does.
    window_->entity_lifecycle_manager->clear_all_entities();
    EXPECT_EQ(stripe_actors_in_view(), 0);
    EXPECT_TRUE(manager->zebra_renderer->zebra_actors.empty());
}

TEST_F(ZebraManagerTest, NothingToStripeIsLoggedAndBoxed)
{
    auto manager = make_manager();
    // The model is empty, so there is neither a selection nor any surface to fall back on; the
    // user is told in the status text and in a box.
    manager->apply_to_selected();
    EXPECT_EQ(status_text(), "Zebra stripes: there is no surface to stripe");
    ASSERT_EQ(boxes_.size(), 1U);
    EXPECT_EQ(boxes_[0].title, "No Selection");
    EXPECT_EQ(stripe_actors_in_view(), 0);
}

TEST_F(ZebraManagerTest, SurfaceWithoutActorIsNamedAndSkipped)
{
    const int plane = add_plane();
    const int cylinder = add_cylinder();
    // The cylinder stays in the model but the view no longer knows an actor for it, which is how a
    // single surface is made to fail.
    view().unregister_entity_actor(cylinder);
    auto manager = make_manager();
    manager->apply_to_selected();
    EXPECT_EQ(stripe_actors_in_view(), 1);
    EXPECT_FALSE(surface_actor(plane)->GetVisibility());
    EXPECT_NE(status_text().find("Applied zebra stripe analysis to 1 surface(s) Failed on"), std::string::npos)
        << status_text();
    EXPECT_NE(status_text().find("Failed on 1 surface(s): [" + std::to_string(cylinder) + "]"), std::string::npos);
    // A partial success is reported in the status text only; the box is kept for the case below,
    // where nothing could be striped.
    EXPECT_TRUE(boxes_.empty());

    // The plane is cleared first, so that with its actor unregistered as well the next round
    // starts without stripes and fails on both.
    manager->clear_all_analysis();
    view().unregister_entity_actor(plane);
    manager->apply_to_selected();
    ASSERT_EQ(boxes_.size(), 1U);
    EXPECT_EQ(boxes_[0].title, "Failed");
    EXPECT_TRUE(boxes_[0].text.contains("Failed handles: [" + QString::number(plane) + ", " +
                                        QString::number(cylinder) + "]"));
}

TEST_F(ZebraManagerTest, WithoutRendererTheWarningBoxAndNoStripes)
{
    add_cylinder();
    EnhancedVTKWidget* widget = window_->vtk_widget;
    // The pointer is null only while the manager collects its parts, and is put back at once
    // because the window and the fixture's helpers need it.
    window_->vtk_widget = nullptr;
    auto manager = make_manager();
    window_->vtk_widget = widget;
    manager->show_analysis_dialog();
    ASSERT_EQ(boxes_.size(), 1U);
    EXPECT_EQ(boxes_[0].kind, ZebraStripeAnalysisManager::BoxKind::warning);
    EXPECT_EQ(boxes_[0].title, "Error");
    EXPECT_EQ(boxes_[0].text, "VTK renderer not available for zebra stripe analysis.");
    EXPECT_EQ(manager->dialog, nullptr);
    // Applying without a renderer must also pass quietly, leaving the view without stripes.
    manager->apply_to_selected();
    EXPECT_EQ(stripe_actors_in_view(), 0);
}

// Shading without stripes is not counted as striping, and clear takes off what either renderer put on.
TEST_F(ZebraManagerTest, MaterialFallbackIsReportedAsShadingAndCleared)
{
    const int plane = add_plane();
    const int cylinder = add_cylinder();
    auto manager = make_manager();
    ZebraStripeRenderer& front = *manager->zebra_renderer;
    // The plane is striped through the front and the cylinder is shaded by the fallback directly,
    // so each renderer holds one surface when clearing begins.
    EXPECT_EQ(front.apply_zebra_to_surface(plane, surface_actor(plane)), ZebraApplyOutcome::striped);
    double colour_before[3];
    // The fallback changes the surface's own material instead of adding an actor, so the colour is
    // noted to prove that clearing restores it.
    surface_actor(cylinder)->GetProperty()->GetColor(colour_before);
    ASSERT_TRUE(front.fallback_renderer->apply_zebra_to_surface(cylinder, surface_actor(cylinder)));
    // One surface from each renderer makes 2; clearing only the striping one would return 1 and
    // leave the cylinder shaded.
    EXPECT_EQ(front.clear_all_zebra(), 2);
    EXPECT_EQ(stripe_actors_in_view(), 0);
    double colour_after[3];
    surface_actor(cylinder)->GetProperty()->GetColor(colour_after);
    for (int channel = 0; channel < 3; ++channel) {
        EXPECT_EQ(colour_before[channel], colour_after[channel]);
    }

    // Without the texture renderer the front has to use the fallback for every surface. The status
    // then speaks of shading, and no stripe actors appear.
    front.vtk_renderer.reset();
    manager->apply_to_selected();
    EXPECT_EQ(status_text(), "Shaded 2 surface(s) without stripes: the stripe texture is not available");
    EXPECT_EQ(stripe_actors_in_view(), 0);
    EXPECT_EQ(front.fallback_renderer->zebra_actors.size(), 2U);
    manager->clear_all_analysis();
    EXPECT_TRUE(front.fallback_renderer->zebra_actors.empty());
}

} // namespace
