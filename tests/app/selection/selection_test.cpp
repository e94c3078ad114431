/*
 * Drives selection, visibility and deletion and checks that each place holding that state agrees:
 * the view's handles and highlights, the model tree, the registry's records and the kernel's
 * counts. Input comes as clicks in the view, as calls from the panel, as action names or as direct
 * calls to the commands. The view's selection changes at once, while the tree follows immediately
 * after a plain click and by a timer after Ctrl-clicks. Code that reads or deletes the selection
 * in between must not go by the outdated tree. A guard flag stops a selection sent from the view
 * to the tree from coming back. All tests but the last share one line and two patches.
 */
#include "selection/selection_test_support.h"

#include "gui/dock_widget_manager.h"
#include "gui/model_tree_selection.h"
#include "interaction/entity_transformation_manager.h"
#include "interaction/selection_manager.h"

#include <vtkCamera.h>
#include <vtkPropCollection.h>

#include <QApplication>
#include <QDockWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <limits>
#include <QTreeWidget>

namespace {

// A line and two flat patches along y = 3, seen from the top.
class SelectionTest : public SelectionWindowTest {
protected:
    void SetUp() override
    {
        SelectionWindowTest::SetUp();
        // The members below stay 0 after a skip, and no test body runs to use them.
        if (IsSkipped()) {
            return;
        }
        line_ = registered(kernel_api().create_curve_line(-4.0, 3.0, 0.0, -2.0, 3.0, 0.0));
        patch_ = registered(make_flat_patch_at(0.0, 3.0), "bspline_surface");
        other_ = registered(make_flat_patch_at(3.0, 3.0), "bspline_surface");
        // Control nets would take the clicks meant for the patches.
        registry_->set_control_points_visibility(patch_, false);
        registry_->set_control_points_visibility(other_, false);
        look_from_top();
        wait_for_model_tree();
    }

    // A model tree as the right panel keeps one: groups, and an item per entity holding its handle.
    QTreeWidget* add_model_tree()
    {
        auto* dock = new QDockWidget("Model", window_.get());
        auto* tree = new QTreeWidget;
        tree->setObjectName("entity_tree");
        tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
        auto* curves = new QTreeWidgetItem(tree, {"Curves"});
        auto* surfaces = new QTreeWidgetItem(tree, {"Surfaces"});
        const std::pair<QTreeWidgetItem*, int> items[] = {{curves, line_}, {surfaces, patch_}, {surfaces, other_}};
        for (const auto& [group, handle] : items) {
            // The text is for display; the handle itself is stored as a number under Qt::UserRole
            // in column 0, where the tests read it back.
            auto* item = new QTreeWidgetItem(group, {QString::number(handle)});
            item->setData(0, Qt::UserRole, handle);
        }
        tree->expandAll();
        auto* holder = new QWidget;
        // Ownership runs from the window through the dock and the holder to the tree. The returned
        // pointer is good for as long as the window lives, and the caller must not delete it.
        tree->setParent(holder);
        dock->setWidget(holder);
        window_->addDockWidget(Qt::RightDockWidgetArea, dock);
        // Adding the dock to the window is not enough. Tests that want to work without a model
        // tree erase just this key, so the entry is what ties the tree to the selection code.
        window_->dock_manager->dock_widgets["professional_panel"] = dock;
        return tree;
    }

    // Gives a set, so the comparisons ask which handles are selected and not in what order.
    std::set<int> tree_selection(const QTreeWidget& tree) const
    {
        const auto handles = model_tree_selection::selected_handles(tree);
        return {handles.begin(), handles.end()};
    }

    int line_ = 0;
    int patch_ = 0;
    int other_ = 0;
    // Where the tests click: the midpoint of the line, a spot on the first patch, and a place six
    // units below the row where nothing is drawn.
    const Eigen::Vector3d line_at{-3.0, 3.0, 0.0};
    const Eigen::Vector3d patch_at{0.25, 3.25, 0.0};
    const Eigen::Vector3d empty_at{0.0, -3.0, 0.0};
};

TEST_F(SelectionTest, ClicksWithoutAPanelSelectAndHighlightAndGiveBackTheOwnLook)
{
    // Taken before the first click, because the highlight replaces the colour with yellow and the
    // entity's own one has to come back later.
    const auto patch_colour = colour_of(patch_);
    const auto line_colour = colour_of(line_);
    click_at(patch_at);
    EXPECT_EQ(selection(), std::set<int>{patch_});
    EXPECT_EQ(colour_of(patch_), (std::array<double, 3>{1.0, 1.0, 0.0}));
    click_at(line_at, Qt::ControlModifier);
    EXPECT_EQ(selection(), (std::set<int>{patch_, line_}));
    EXPECT_TRUE(view_->is_highlighted(line_));
    // The flag must be down again after a click. If it stayed up, the next selection made in the
    // panel would be ignored.
    EXPECT_FALSE(window_->selection_manager->_viewport_sync_in_progress);
    // Ctrl on a selected entity takes it out, in its own colour again.
    click_at(patch_at, Qt::ControlModifier);
    EXPECT_EQ(selection(), std::set<int>{line_});
    // The selection is checked right after the click, but the restored colour only once a frame
    // has been drawn.
    frame();
    EXPECT_EQ(colour_of(patch_), patch_colour);
    // A plain click replaces the selection; a click on nothing clears it.
    click_at(patch_at);
    EXPECT_EQ(selection(), std::set<int>{patch_});
    // Needs no Ctrl state to be reset first: a plain click on nothing clears whatever was
    // selected.
    click_at(empty_at);
    EXPECT_TRUE(selection().empty());
    frame();
    EXPECT_EQ(colour_of(patch_), patch_colour);
    EXPECT_EQ(colour_of(line_), line_colour);
    EXPECT_EQ(last_line(), "🎯 Selection cleared");
    EXPECT_FALSE(window_->selection_manager->_viewport_sync_in_progress);
}

TEST_F(SelectionTest, TheTreeFollowsPlainClicksAtOnceAndCtrlClicksAfterTheLastOne)
{
    QTreeWidget* tree = add_model_tree();
    click_at(patch_at);
    EXPECT_EQ(tree_selection(*tree), std::set<int>{patch_});
    // The current item is checked besides the selected ones, since Qt keeps the two apart and a
    // selected item need not be the current one.
    ASSERT_NE(tree->currentItem(), nullptr);
    EXPECT_EQ(tree->currentItem()->data(0, Qt::UserRole).toInt(), patch_);

    // Each Ctrl-click leaves the tree as it was, its update pending until the clicks settle.
    click_at(line_at, Qt::ControlModifier);
    EXPECT_TRUE(window_->selection_manager->_sync_timer.isActive());
    EXPECT_EQ(tree_selection(*tree), std::set<int>{patch_});
    // This spot lies on other_, the second patch.
    click_at(Eigen::Vector3d(3.25, 3.25, 0.0), Qt::ControlModifier);
    EXPECT_TRUE(window_->selection_manager->_sync_timer.isActive());
    // Asks about other_ alone, not about the whole set: on a slow machine the update for line_ may
    // have reached the tree between the two clicks.
    EXPECT_FALSE(tree_selection(*tree).contains(other_));
    // The tree catches up once the clicks have settled; a loaded machine may take a while.
    const std::set<int> all{patch_, line_, other_};
    // qWaitFor keeps the event loop running, without which the timer could not fire, and returns
    // as soon as the sets match. The comparison is repeated below so that a failure prints both
    // sets.
    EXPECT_TRUE(QTest::qWaitFor([&] { return tree_selection(*tree) == all; }, 10000));
    EXPECT_EQ(tree_selection(*tree), all);

    // A plain click, so the tree has to be empty at once, without any waiting.
    click_at(empty_at);
    EXPECT_TRUE(tree_selection(*tree).empty());
    EXPECT_FALSE(window_->selection_manager->_viewport_sync_in_progress);
}

TEST_F(SelectionTest, TheTreeDrivesTheViewAndTheGuardStopsTheEcho)
{
    window_->on_panel_entities_selected({line_, other_});
    EXPECT_EQ(selection(), (std::set<int>{line_, other_}));
    EXPECT_EQ(last_line(), "🎯 Panel multi-selection synced to viewport: 2 entities");
    // A single selection replaces the two entities chosen before; it does not add to them.
    window_->on_panel_entity_selected(patch_);
    EXPECT_EQ(selection(), std::set<int>{patch_});
    window_->on_panel_entities_selected({});
    EXPECT_TRUE(selection().empty());
    EXPECT_EQ(last_line(), "🎯 Panel selection cleared");
    // Raised by hand, the flag imitates a selection on its way from the view to the tree. A panel
    // signal that arrives meanwhile is the echo and has to be dropped, so the selection stays
    // empty although line_ was passed.
    window_->selection_manager->_viewport_sync_in_progress = true;
    window_->on_panel_entities_selected({line_});
    window_->selection_manager->_viewport_sync_in_progress = false;
    EXPECT_TRUE(selection().empty());
}

TEST_F(SelectionTest, DialogsGetTheSelectedCurvesAndSurfacesInSelectionOrder)
{
    // Keeps the order of the records, because the order is part of what is compared here.
    const auto handles_of = [](const std::vector<const VellaroSafeEntity*>& records) {
        std::vector<int> handles;
        for (const VellaroSafeEntity* record : records) {
            handles.push_back(record->handle);
        }
        return handles;
    };
    // Without a model tree the view's selection counts.
    window_->dock_manager->dock_widgets.erase("professional_panel");
    // The curves come out as {line_} and the surfaces as {other_, patch_}, in the order of this
    // list and not by handle. 99999 has no record and appears in neither.
    view_->selected_handles = {other_, line_, 99999, patch_};
    EXPECT_EQ(handles_of(window_->get_selected_curves()), std::vector<int>{line_});
    EXPECT_EQ(handles_of(window_->get_selected_surfaces()), (std::vector<int>{other_, patch_}));
    EXPECT_EQ(last_line(), "📊 Found 2 selected surfaces for constraint application");

    // With a model tree the tree's selection counts, brought up to date first.
    add_model_tree();
    click_at(line_at);
    // After this click the tree still shows the line alone, with its update pending. A getter that
    // read the tree as it stands would find no surface at all.
    click_at(patch_at, Qt::ControlModifier);
    EXPECT_EQ(handles_of(window_->get_selected_curves()), std::vector<int>{line_});
    EXPECT_EQ(handles_of(window_->get_selected_surfaces()), std::vector<int>{patch_});
}

TEST_F(SelectionTest, HidingFromThePanelHidesTheActorAndItsOverlays)
{
    // SetUp switched the control points off, so they are shown again to give the patch overlays.
    registry_->set_control_points_visibility(patch_, true);
    // Fetched before hiding, so that the very actors that were on screen are checked afterwards.
    // More than one is required, or the loop below would prove nothing about overlays.
    const auto overlays = registry_->all_actors_of(patch_);
    ASSERT_GT(overlays.size(), 1U);
    window_->on_panel_visibility_changed(patch_, false);
    EXPECT_FALSE(registry_->entities.at(patch_).visible);
    EXPECT_FALSE(shown(patch_));
    for (const auto& actor : overlays) {
        EXPECT_EQ(actor->GetVisibility(), 0);
    }
    EXPECT_EQ(last_line(), "👁️ Entity " + std::to_string(patch_) + " visibility: hidden");
    window_->on_panel_visibility_changed(patch_, true);
    EXPECT_TRUE(registry_->entities.at(patch_).visible);
    EXPECT_TRUE(shown(patch_));
    // A handle without a record is passed over without a message, so the last line is still the
    // one about the patch becoming visible.
    window_->on_panel_visibility_changed(99999, false);
    EXPECT_EQ(last_line(), "👁️ Entity " + std::to_string(patch_) + " visibility: visible");
}

TEST_F(SelectionTest, SelectionAndVisibilityCommandsOnEachModelState)
{
    using Command = bool (SelectionManager::*)();
    // One row is a starting state, a command and what has to hold afterwards. The commands are
    // held as member pointers, so the same loop can run all six of them on the manager.
    struct Case {
        const char* state;
        std::set<int> selected;
        std::set<int> hidden;
        const char* name;
        Command command;
        std::set<int> selected_after;
        std::set<int> hidden_after;
        // Kept apart from hidden_after, which is about the actors in the view. Hiding clears the
        // record's visible flag as well, while isolating hides the actors and leaves the records
        // alone. With the line selected and other_ already hidden, isolating leaves {patch_,
        // other_} hidden but only other_ with an invisible record, and the message counts just the
        // one newly hidden entity.
        std::set<int> invisible_records_after;
        std::string line;
        // What the command returns: true when it changed something, false when it only reported
        // that there was nothing to do.
        bool did_work;
    };
    const std::set<int> all = {line_, patch_, other_};
    const std::set<int> none;
    const Command select_all = &SelectionManager::select_all;
    const Command deselect_all = &SelectionManager::deselect_all;
    const Command invert = &SelectionManager::invert_selection;
    const Command show_all = &SelectionManager::show_all;
    const Command isolate = &SelectionManager::isolate_selected;
    const Command hide = &SelectionManager::hide_selected;
    const Case cases[] = {
        {"nothing selected", none, none, "select all", select_all, all, none, none, "Selected all 3 entities", true},
        {"nothing selected", none, none, "deselect all", deselect_all, none, none, none, "No entities were selected", false},
        {"nothing selected", none, none, "invert", invert, all, none, none, "Inverted selection: 3 entities now selected", true},
        {"nothing selected", none, none, "show all", show_all, none, none, none, "No hidden entities found", false},
        {"nothing selected", none, none, "isolate", isolate, none, none, none, "No entities selected for isolation", false},
        {"nothing selected", none, none, "hide", hide, none, none, none, "No entities selected to hide", false},
        {"line selected", {line_}, none, "select all", select_all, all, none, none, "Selected all 3 entities", true},
        {"line selected", {line_}, none, "deselect all", deselect_all, none, none, none, "Deselected 1 entities", true},
        {"line selected", {line_}, none, "invert", invert, {patch_, other_}, none, none,
         "Inverted selection: 2 entities now selected", true},
        {"line selected", {line_}, none, "isolate", isolate, {line_}, {patch_, other_}, none,
         "Isolated 1 selected entities, hid 2", true},
        {"line selected", {line_}, none, "hide", hide, {line_}, {line_}, {line_}, "Hid 1 selected entities", true},
        {"line selected, other hidden", {line_}, {other_}, "show all", show_all, {line_}, none, none,
         "Showed 1 hidden entities", true},
        {"line selected, other hidden", {line_}, {other_}, "isolate", isolate, {line_}, {patch_, other_}, {other_},
         "Isolated 1 selected entities, hid 1", true},
        {"everything selected", all, none, "isolate", isolate, all, none, none, "No entities to hide", false},
        {"everything selected", all, none, "invert", invert, none, none, none,
         "Inverted selection: 0 entities now selected", true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(std::string(row.name) + " with " + row.state);
        // Brings back what the previous row hid. It has to come before this row's own hiding,
        // which it would undo.
        window_->show_all();
        view_->selected_handles.assign(row.selected.begin(), row.selected.end());
        // Writing to selected_handles directly goes past the handlers, so a frame is drawn by hand
        // here, before the command's own frames are counted.
        view_->render();
        for (const int handle : row.hidden) {
            window_->on_panel_visibility_changed(handle, false);
        }
        // Setting up the row writes status lines too, and none of them may pass for the command's
        // message.
        forget_last_line();
        // Starts as the opposite of the expected result, so the check below passes only if the
        // command ran and its return value was stored.
        bool did_work = !row.did_work;
        // One frame for a command that changed the view, none for one that did not.
        EXPECT_EQ(frames_drawn([&] { did_work = (window_->selection_manager.get()->*row.command)(); }), row.did_work ? 1 : 0);
        EXPECT_EQ(did_work, row.did_work);
        EXPECT_EQ(last_line(), row.line);
        EXPECT_EQ(selection(), row.selected_after);
        std::set<int> hidden;
        std::set<int> invisible_records;
        for (const int handle : all) {
            if (!shown(handle)) {
                hidden.insert(handle);
            }
            if (!registry_->entities.at(handle).visible) {
                invisible_records.insert(handle);
            }
            // Highlighting goes with selection and not with visibility: after "hide" the line is
            // out of sight, yet still selected and highlighted.
            EXPECT_EQ(view_->is_highlighted(handle), row.selected_after.contains(handle));
        }
        EXPECT_EQ(hidden, row.hidden_after);
        EXPECT_EQ(invisible_records, row.invisible_records_after);
        EXPECT_FALSE(window_->selection_manager->_viewport_sync_in_progress);
    }
}

TEST_F(SelectionTest, TheSelectionToolbarsActionsReachTheCommands)
{
    const std::pair<const char*, std::set<int>> actions[] = {
        {"selection.Select All", {line_, patch_, other_}},
        {"selection.Invert Selection", {}},
        {"selection.Select All", {line_, patch_, other_}},
        {"selection.Deselect All", {}},
    };
    // The rows build on each other: everything is selected, the inversion leaves nothing, then
    // everything is selected again and deselected.
    for (const auto& [action, selected_after] : actions) {
        window_->handle_action(action);
        EXPECT_EQ(selection(), selected_after) << action;
    }
    click_at(line_at);
    // The line stays selected through the next three actions. That is why isolating hides the
    // patch and the last one, after everything was shown again, hides the line.
    window_->handle_action("selection.Isolate");
    EXPECT_FALSE(shown(patch_));
    window_->handle_action("selection.Show All");
    EXPECT_TRUE(shown(patch_));
    window_->handle_action("selection.Hide Selected");
    EXPECT_FALSE(shown(line_));
    // The action's own completion line comes after the command's message about how many entities
    // it hid, and replaces it.
    EXPECT_EQ(last_line(), "selection.Hide Selected completed");
}

TEST_F(SelectionTest, DeleteRemovesTheSelectionFromKernelRegistryViewAndSelection)
{
    // Compared as differences, so the test does not depend on how many curves and surfaces the
    // kernel held to begin with.
    const int curves = test_kernel().get_curves_count();
    const int surfaces = test_kernel().get_surfaces_count();
    click_at(line_at);
    click_at(patch_at, Qt::ControlModifier);
    // One curve and one surface are selected, so each of the two counts must drop by exactly one.
    window_->handle_action("delete_selected");
    EXPECT_EQ(test_kernel().get_curves_count(), curves - 1);
    EXPECT_EQ(test_kernel().get_surfaces_count(), surfaces - 1);
    EXPECT_FALSE(registry_->entities.contains(line_));
    EXPECT_FALSE(registry_->entities.contains(patch_));
    EXPECT_FALSE(view_->entity_actors.contains(line_));
    EXPECT_FALSE(view_->entity_actors.contains(patch_));
    EXPECT_TRUE(selection().empty());
    EXPECT_TRUE(registry_->entities.contains(other_));

    // A handle that is not in the model is reported; the others are still deleted. Only the
    // view's selection, without a model tree, can hold such a handle.
    window_->dock_manager->dock_widgets.erase("professional_panel");
    view_->selected_handles = {other_, 99999};
    window_->delete_selected();
    EXPECT_FALSE(registry_->entities.contains(other_));
    EXPECT_EQ(last_line(), "Failed to delete entities: [99999]");
    // The selection is emptied even though one handle failed, so 99999 is not left behind for the
    // next command.
    EXPECT_TRUE(selection().empty());
}

TEST_F(SelectionTest, AnEntityDeletedElsewhereLeavesTheSelection)
{
    window_->select_all();
    // Goes straight to the registry, past the window's delete command, so the view has to drop the
    // handle without being told by that command.
    ASSERT_TRUE(registry_->delete_entity(patch_));
    EXPECT_EQ(selection(), (std::set<int>{line_, other_}));
    // The new patch lies where the deleted one was and may be given the handle that became free. A
    // leftover entry in the selection would then highlight an entity nobody has selected.
    const int fresh = registered(make_flat_patch_at(0.0, 3.0), "bspline_surface");
    frame();
    EXPECT_FALSE(selection().contains(fresh));
    EXPECT_FALSE(view_->is_highlighted(fresh));
}

TEST_F(SelectionTest, DeleteRightAfterACtrlClickDeletesExactlyTheHighlightedSet)
{
    QTreeWidget* tree = add_model_tree();
    click_at(patch_at);
    click_at(line_at, Qt::ControlModifier);
    // Within the tree's 100 ms delay: the tree still shows the patch alone.
    EXPECT_EQ(tree_selection(*tree), std::set<int>{patch_});
    // Has to work on the view's two handles. Going by the tree as it stands would delete the patch
    // and leave the line.
    EXPECT_TRUE(window_->delete_selected());
    EXPECT_FALSE(registry_->entities.contains(patch_));
    EXPECT_FALSE(registry_->entities.contains(line_));
    EXPECT_TRUE(registry_->entities.contains(other_));
    EXPECT_EQ(last_line(), "🗑️ Deleted 2 entities");
}

TEST_F(SelectionTest, ClearAllEmptiesKernelRegistryViewSelectionAndManagers)
{
    window_->select_all();
    // This manager keeps a list of handles of its own. It is filled by hand so that there is
    // something for the clearing to remove.
    window_->entity_transformation_manager->selected_entities = {patch_};
    window_->handle_action("clear_all");
    EXPECT_EQ(test_kernel().get_curves_count(), 0);
    EXPECT_EQ(test_kernel().get_surfaces_count(), 0);
    EXPECT_TRUE(registry_->entities.empty());
    EXPECT_TRUE(registry_->vtk_actors.empty());
    // Counts everything in the renderer, so overlays and helper actors have to go as well, not
    // just the entities' main actors.
    EXPECT_EQ(view_->renderer()->GetViewProps()->GetNumberOfItems(), 0);
    EXPECT_TRUE(view_->selected_handles.empty());
    EXPECT_TRUE(view_->entity_actors.empty());
    EXPECT_TRUE(view_->control_points.actors().empty());
    EXPECT_TRUE(window_->entity_transformation_manager->selected_entities.empty());
    EXPECT_EQ(last_line(), "clear_all completed");

    // The kernel hands out the old handles again; a new entity still comes unselected.
    const int fresh = registered(make_flat_patch_at(0.0, 3.0), "bspline_surface");
    // The handle is one of the two the patches had before. Any list that still held the old handle
    // would now refer to the new entity.
    EXPECT_TRUE(fresh == patch_ || fresh == other_);
    frame();
    EXPECT_TRUE(selection().empty());
    EXPECT_FALSE(view_->is_highlighted(fresh));
}

TEST_F(SelectionTest, CancellingTheClearAllQuestionChangesNothing)
{
    // Installs the prompt that opens a message box, which the timer below then answers.
    window_->clear_all_prompt = asking_prompt_;
    const int curves = test_kernel().get_curves_count();
    const int surfaces = test_kernel().get_surfaces_count();
    click_at(patch_at);
    QString question;
    // Has to be armed before the action, because the modal box holds up the call until it is
    // answered. Its event loop lets the timer fire, and the click on Cancel closes the box. The
    // reference to question stays good, since the action returns to this function only after that.
    QTimer::singleShot(100, [&question] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        question = box->text();
        QTest::mouseClick(box->button(QMessageBox::Cancel), Qt::LeftButton);
    });
    window_->handle_action("clear_all");
    EXPECT_EQ(question, "Delete all 3 entities from the model? This cannot be undone.");
    EXPECT_EQ(registry_->entities.size(), 3U);
    // The view and the kernel are checked along with the registry, so a deletion that began before
    // the answer came would show.
    EXPECT_EQ(view_->entity_actors.size(), 3U);
    EXPECT_EQ(test_kernel().get_curves_count(), curves);
    EXPECT_EQ(test_kernel().get_surfaces_count(), surfaces);
    EXPECT_EQ(selection(), std::set<int>{patch_});
}

TEST_F(SelectionTest, ClearingAnEmptyModelAsksNothing)
{
    // Empties the model first, still with the prompt the fixture has set; the one that must not be
    // called is installed only afterwards.
    window_->clear_all();
    window_->clear_all_prompt = [](std::size_t) {
        ADD_FAILURE() << "an empty model needs no question";
        // Answers no, so if the question were asked after all, the completion line below could not
        // come from a confirmed clearing.
        return false;
    };
    window_->handle_action("clear_all");
    EXPECT_EQ(last_line(), "clear_all completed");
}

} // namespace

namespace {

// Runs on the base fixture, without the line and patches of the tests above, so that the circle is
// all that is left to frame after the deletion.
TEST_F(SelectionWindowTest, FitAllFramesWhatIsLeftAfterAHugeEntityIsDeleted)
{
    const int circle = registered(kernel_api().create_curve_circle(3, 4, 0, 1, 0, 0, 1), "circle");
    const int huge = registered(kernel_api().create_curve_line(0, 0, 0, 9e6, 0, 0), "line");
    // Fits while the line of nine million units is still there, so the camera really has been far
    // out before the line is deleted.
    window_->handle_action("fit_all");
    ASSERT_TRUE(registry_->delete_entity(huge));
    // A camera left unusable by something it once framed is placed anew, not kept.
    vtkCamera* camera = view_->renderer()->GetActiveCamera();
    camera->SetPosition(std::numeric_limits<double>::infinity(), 0, 0);
    window_->handle_action("fit_all");
    const double* focal = camera->GetFocalPoint();
    // The circle is drawn as a tube of polygons: its box is the circle's within a little.
    EXPECT_NEAR(focal[0], 3.0, 0.05);
    EXPECT_NEAR(focal[1], 4.0, 0.05);
    // Also fails for an infinite or NaN distance, because neither compares as less than 100. It
    // proves that the camera came back from both the huge line and the unusable position.
    EXPECT_LT(camera->GetDistance(), 100.0);
    EXPECT_TRUE(registry_->get_entity(circle) != nullptr);
}

} // namespace
