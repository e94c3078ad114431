/*
 * Checks that the entity tree, the detail fields, the context menu and the display switches agree
 * with the registry and the kernel after user-like actions. Geometry is made through kernel_api(),
 * entered in the registry by registered(), and reaches the tree through a delayed rebuild, so
 * tests that look up rows call settle() first. They then act on the tree, the widgets or the view
 * and read the outcome from labels, signals, actors and registry records. Questions, warnings and
 * the colour choice are functions held by the panel, which tests replace to give the user's answer
 * themselves.
 */
#include "selection/selection_test_support.h"

#include "gui/dock_widget_manager.h"
#include "gui/professional_right_panel.h"
#include "gui/right_panel_integration.h"
#include "gui/transformation_toolbar.h"
#include "interaction/entity_transformation_manager.h"

#include <QCheckBox>
#include <QDockWidget>
#include <QPushButton>
#include <QProgressBar>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QSlider>
#include <QTextEdit>
#include <QTreeWidget>

#include <vtkActor.h>
#include <vtkProperty.h>

namespace {

// A clamped B-spline curve through `count` points on a wave, of degree 3.
int make_wave_curve(int count)
{
    // A flat list of x, y, z triples, so it ends with 3 * count numbers. Degree 3 needs at least
    // four points; for i = 3 the triple is (0.3, sin 0.9, 0).
    std::vector<double> points;
    for (int i = 0; i < count; ++i) {
        points.insert(points.end(), {0.1 * i, std::sin(0.3 * i), 0.0});
    }
    return kernel_api().create_curve_bspline_clamped(points.data(), count, 3);
}

// A clamped bicubic (or lower, for small nets) B-spline surface over a nu x nv grid.
int make_grid_surface(int nu, int nv, int degree = 3)
{
    // The inner loop runs over j, so the nv points of one i lie next to each other, in the order
    // the counts nu, nv are passed below. Each count must exceed the degree, which is why a 3 x 3
    // net is made with degree 2.
    std::vector<double> points;
    for (int i = 0; i < nu; ++i) {
        for (int j = 0; j < nv; ++j) {
            // The height cycles through 0, 0.1 and 0.2, so the net is not flat: i = 2, j = 3 gives
            // 5 % 3 = 2 and a height of 0.2.
            points.insert(points.end(), {1.0 * i, 1.0 * j, 0.1 * ((i + j) % 3)});
        }
    }
    return kernel_api().create_surface_bspline_clamped(points.data(), nu, nv, degree, degree);
}

// The real window's Model Explorer with the real registry and kernel.
class RightPanelTest : public SelectionWindowTest {
protected:
    void SetUp() override
    {
        SelectionWindowTest::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be asked for here
        // before window_ is followed. GoogleTest then leaves out the test body, and the pointers
        // below stay null.
        if (IsSkipped()) {
            return;
        }
        // Borrowed pointers into the window that the base fixture has just set up; this fixture
        // deletes none of them.
        wrapper_ = window_->dock_manager->right_panel_integration;
        panel_ = wrapper_->right_panel;
        tree_ = panel_->entity_tree;
    }

    // Waits out the batched rebuild.
    void settle() { wait_for_model_tree(); }

    // Searches the rows below each group and compares the handle stored under Qt::UserRole. Group
    // rows keep a text such as "group_Curves" under the same role and are not compared. Gives
    // nullptr when the handle has no row, for instance before the rebuild or after a deletion.
    QTreeWidgetItem* row_of(int handle) const
    {
        for (int g = 0; g < tree_->topLevelItemCount(); ++g) {
            QTreeWidgetItem* group = tree_->topLevelItem(g);
            for (int r = 0; r < group->childCount(); ++r) {
                if (group->child(r)->data(0, Qt::UserRole) == handle) {
                    return group->child(r);
                }
            }
        }
        return nullptr;
    }

    // Unlike row_of, which stops at the first match, this counts through the whole tree, so an
    // entity listed twice shows up as 2.
    int rows_of(int handle) const
    {
        int rows = 0;
        for (int g = 0; g < tree_->topLevelItemCount(); ++g) {
            for (int r = 0; r < tree_->topLevelItem(g)->childCount(); ++r) {
                rows += tree_->topLevelItem(g)->child(r)->data(0, Qt::UserRole) == handle ? 1 : 0;
            }
        }
        return rows;
    }

    // Replaces the selection row by row, so the tree may report several changes on the way to the
    // final one. Each handle must already have a row, because the result of row_of is used without
    // a null check: call settle() first.
    void select_rows(const std::vector<int>& handles)
    {
        tree_->clearSelection();
        for (const int handle : handles) {
            row_of(handle)->setSelected(true);
        }
    }

    RightPanelIntegration* wrapper_ = nullptr;
    ProfessionalRightPanel* panel_ = nullptr;
    QTreeWidget* tree_ = nullptr;
};

TEST_F(RightPanelTest, TheDockHoldsThePanelWhereTheSelectionCodeLooks)
{
    EXPECT_EQ(wrapper_->get_dock_widget()->windowTitle(), "Model Explorer");
    EXPECT_EQ(window_->dock_manager->dock_widgets.at("professional_panel"), wrapper_->get_dock_widget());
    // The selection code and the panel must hold the same tree object; with two trees, selecting
    // in the view would not show in the panel.
    EXPECT_EQ(window_->selection_manager->_model_tree(), tree_);
    // Nothing has been registered yet, so this is the empty state: no count, no quality figure and
    // no analysis to start.
    EXPECT_EQ(panel_->stats_label->text().toStdString(), "No entities");
    EXPECT_EQ(panel_->quality_result->text(), "n/a");
    for (QPushButton* button : panel_->analysis_buttons) {
        EXPECT_FALSE(button->isEnabled());
    }
}

TEST_F(RightPanelTest, EachTypeIsListedUnderItsGroupWithItsIcon)
{
    // An empty type leaves it to the registration to find one, while a given type is passed on as
    // it stands. Both ways must end in the right group.
    struct Case {
        int handle;
        std::optional<std::string> type;
        const char* group;
        const char* icon;
    };
    const Case cases[] = {
        // Lines, circles and arcs are curves, though their type names do not say so.
        {kernel_api().create_curve_line(0, 0, 0, 1, 0, 0), std::nullopt, "Curves", "📏"},
        {kernel_api().create_curve_circle(0, 0, 0, 1, 0, 0, 1), std::nullopt, "Curves", "⭕"},
        {kernel_api().create_arc(0, 0, 0, 1, 0, 0, 1, 0.0, 2.0), "arc", "Curves", "🌙"},
        {make_wave_curve(8), "bspline_curve", "Curves", "📈"},
        {make_grid_surface(4, 5), "bspline_surface", "Surfaces", "📊"},
        {kernel_api().create_point(1, 2, 3), std::nullopt, "Other", "📦"},
    };
    for (const Case& c : cases) {
        registered(c.handle, c.type);
    }
    settle();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        QTreeWidgetItem* row = row_of(c.handle);
        // Stops the test here, since the lines below follow the pointer.
        ASSERT_NE(row, nullptr);
        // The group's text carries a count, as in "Curves (4)", so only its beginning is compared.
        // The stored key "group_Curves" has no count and stays the same as entities come and go.
        EXPECT_TRUE(row->parent()->text(0).startsWith(QString(c.group) + " ("));
        EXPECT_EQ(row->parent()->data(0, Qt::UserRole).toString(), QString("group_") + c.group);
        EXPECT_TRUE(row->text(0).startsWith(QString::fromUtf8(c.icon) + " "));
        EXPECT_TRUE(row->text(0).endsWith(QString::fromStdString(registry_->get_entity(c.handle)->name)));
    }
    // With nothing selected the label counts what is listed, here one for each of the six cases;
    // with a selection it counts the selected rows instead.
    EXPECT_EQ(panel_->stats_label->text(), "6 entities");
}

TEST_F(RightPanelTest, ABurstOfRegistrationsRebuildsOnceAndARepeatKeepsOneRow)
{
    std::vector<int> handles;
    {
        // Registered quietly, then announced 50 ms apart, so that the registry's own drawing
        // time does not stretch the gaps.
        const QSignalBlocker quiet(registry_);
        for (int i = 0; i < 10; ++i) {
            handles.push_back(registered(kernel_api().create_curve_line(0, i, 0, 1, i, 0)));
        }
    }
    // Lets any rebuild that is still due run before counting starts, so that the counter sees just
    // the announcements made below.
    settle();
    QObject scope;
    int rebuilds = 0;
    // The connection belongs to scope and ends with it, so the lambda cannot be called after the
    // test has returned and its counter is gone.
    QObject::connect(&panel_->update_timer, &QTimer::timeout, &scope, [&] { ++rebuilds; });
    // Announced 40 ms apart without running the event loop, so that a loaded machine cannot fire
    // the rebuild between them: each announcement starts the rebuild's wait afresh, which a wait
    // left running would show as less than 60 ms to go.
    for (const int handle : handles) {
        QTest::qSleep(40);
        emit registry_->entity_registered(handle, "line");
        EXPECT_GT(panel_->update_timer.remainingTime(), 60);
    }
    EXPECT_EQ(rebuilds, 0);
    settle();
    EXPECT_EQ(rebuilds, 1);
    ASSERT_EQ(tree_->topLevelItemCount(), 1);
    EXPECT_EQ(tree_->topLevelItem(0)->text(0).toStdString(), "Curves (10)");
    // Reports a handle that is already listed. The rebuild must still give it one row, not a
    // second.
    registry_->on_entity_created(handles.back());
    settle();
    EXPECT_EQ(rows_of(handles.back()), 1);
}

TEST_F(RightPanelTest, SelectingRowsEmitsTheSignalsInOrderAndSkipsDeletedEntities)
{
    const int a = registered(kernel_api().create_curve_line(0, 0, 0, 1, 0, 0));
    const int b = registered(kernel_api().create_curve_line(0, 1, 0, 1, 1, 0));
    const int c = registered(kernel_api().create_curve_line(0, 2, 0, 1, 2, 0));
    settle();
    std::vector<std::string> heard;
    QObject scope;
    QObject::connect(panel_, &ProfessionalRightPanel::entity_selected, &scope,
                     [&](int h) { heard.push_back("one " + std::to_string(h)); });
    QObject::connect(panel_, &ProfessionalRightPanel::entities_selected, &scope,
                     [&](const std::vector<int>& hs) { heard.push_back("many " + std::to_string(hs.size())); });
    // Making a row current also selects it, which gives both signals: first the single handle,
    // then the whole list with its one entry.
    tree_->setCurrentItem(row_of(a));
    EXPECT_EQ(heard, (std::vector<std::string>{"one " + std::to_string(a), "many 1"}));
    EXPECT_EQ(panel_->stats_label->text(), "1 entity selected");
    heard.clear();
    {
        // Two rows are selected while the tree's signals are blocked, so the panel hears nothing
        // until c is added. That one change must then report all three rows as a list, without a
        // signal for a single entity.
        const QSignalBlocker quiet(tree_);
        select_rows({a, b});
    }
    row_of(c)->setSelected(true);
    EXPECT_EQ(heard, std::vector<std::string>{"many 3"});
    EXPECT_EQ(panel_->stats_label->text(), "3 entities selected");
    // With several rows selected the details still describe one entity, here a.
    EXPECT_EQ(panel_->entity_handle_label->text(), QString::number(a));
    // Until the rebuild the deleted entity's row stays selected, but is reported to no one.
    ASSERT_TRUE(registry_->delete_entity(b));
    EXPECT_EQ(panel_->get_selected_entity_handles(), (std::vector<int>{a, c}));
    EXPECT_EQ(wrapper_->get_selected_entity_handles(), (std::vector<int>{a, c}));
}

TEST_F(RightPanelTest, ViewAndTreeSelectEachOtherWithoutEcho)
{
    const int line = registered(kernel_api().create_curve_line(-4.0, 3.0, 0.0, -2.0, 3.0, 0.0));
    const int patch = registered(make_flat_patch_at(0.0, 3.0), "bspline_surface");
    const int other = registered(make_flat_patch_at(3.0, 3.0), "bspline_surface");
    // With the control points hidden, their markers do not lie over the patches where the clicks
    // land.
    registry_->set_control_points_visibility(patch, false);
    registry_->set_control_points_visibility(other, false);
    settle();
    look_from_top();
    int tree_signals = 0;
    QObject scope;
    // Counts selections announced by the tree itself. A view selection copied into the tree must
    // not come back through this signal, or the two sides would answer each other.
    QObject::connect(panel_, &ProfessionalRightPanel::entities_selected, &scope, [&] { ++tree_signals; });

    click_at({0.25, 3.25, 0.0});
    EXPECT_EQ(panel_->get_selected_entity_handles(), std::vector<int>{patch});
    EXPECT_EQ(selection(), std::set<int>{patch});
    EXPECT_EQ(panel_->entity_handle_label->text(), QString::number(patch));

    // The plain click above is not part of the count; only the Ctrl-clicks that follow are.
    tree_signals = 0;
    // The tree takes Ctrl-clicks once they settle: right after each it is as it was.
    const auto tree_selection = [&] {
        // Turned into a set because the order of the rows in the tree need not be the order of the
        // clicks.
        const auto handles = panel_->get_selected_entity_handles();
        return std::set<int>(handles.begin(), handles.end());
    };
    click_at({-3.0, 3.0, 0.0}, Qt::ControlModifier);
    // An active timer means the tree's update is still due, so the tree must go on showing the
    // patch alone.
    EXPECT_TRUE(window_->selection_manager->_sync_timer.isActive());
    EXPECT_EQ(tree_selection(), std::set<int>{patch});
    click_at({3.25, 3.25, 0.0}, Qt::ControlModifier);
    EXPECT_TRUE(window_->selection_manager->_sync_timer.isActive());
    EXPECT_FALSE(tree_selection().contains(other));
    const std::set<int> all{patch, line, other};
    // Runs the event loop until the delayed update arrives, for ten seconds at most. The
    // comparison after it repeats the condition so that a timeout prints both sets.
    EXPECT_TRUE(QTest::qWaitFor([&] { return tree_selection() == all; }, 10000));
    EXPECT_EQ(tree_selection(), all);
    EXPECT_EQ(tree_signals, 0);
    EXPECT_EQ(selection(), (std::set<int>{patch, line, other}));

    // The tree drives the view, which highlights what the tree selected. A plain click first, so
    // that Ctrl is no longer held for the tree.
    click_at({0.0, -3.0, 0.0});
    tree_->setCurrentItem(row_of(line));
    EXPECT_EQ(selection(), std::set<int>{line});
    EXPECT_TRUE(view_->is_highlighted(line));
    // The flag must be down again once the view has followed the tree; left up, it would suggest
    // that an update is still running.
    EXPECT_FALSE(window_->selection_manager->_viewport_sync_in_progress);
}

TEST_F(RightPanelTest, EachSelectedEntityShowsOnlyKernelFiguresOrNa)
{
    const int curve = registered(make_wave_curve(56), "bspline_curve");
    const int small = registered(make_grid_surface(4, 5), "bspline_surface");
    const int big = registered(make_grid_surface(20, 20), "bspline_surface");
    const int line = registered(kernel_api().create_curve_line(0, 0, 0, 1, 0, 0));
    settle();
    struct Case {
        int handle;
        const char* degrees;
        const char* points;
        const char* u_knots;
        const char* v_knots;
    };
    // A clamped spline has points + degree + 1 knots in each direction: 56 + 3 + 1 = 60 for the
    // curve, 4 + 4 = 8 and 5 + 4 = 9 for the small surface, 20 + 4 = 24 for the big one. The curve
    // comes back at the end to show that the line's n/a does not stick, and that leaves its long
    // knot vector on display for the check after the loop.
    const Case cases[] = {
        {curve, "U: 3", "56 points", "60 knots", ""},
        {small, "U: 3, V: 3", "20 (4×5)", "8 knots", "9 knots"},
        {big, "U: 3, V: 3", "400 (20×20)", "24 knots", "24 knots"},
        // A line is a curve without a control structure: one knot row, and it reads n/a.
        {line, "n/a", "n/a", "n/a", ""},
        {curve, "U: 3", "56 points", "60 knots", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handle);
        tree_->setCurrentItem(row_of(c.handle));
        EXPECT_EQ(panel_->degrees_label->text(), QString::fromUtf8(c.degrees));
        EXPECT_EQ(panel_->control_points_label->text(), QString::fromUtf8(c.points));
        EXPECT_EQ(panel_->knots_u_label->text(), QString::fromUtf8(c.u_knots));
        EXPECT_EQ(panel_->knots_v_label->text(), QString::fromUtf8(c.v_knots));
        // No kernel area is shown for any of these entities, so the field must say so and not
        // offer a made-up number.
        EXPECT_EQ(panel_->area_label->text(), "n/a");
        EXPECT_TRUE(panel_->backend_data_text->toPlainText().contains(QString::number(c.handle)));
    }
    // The long knot vector is read whole: its two ends are shown.
    EXPECT_TRUE(panel_->backend_data_text->toPlainText().contains("Last 10: [" ));
    // An empty selection shows a dash, which differs from the n/a of a selected entity that lacks
    // the figure.
    tree_->clearSelection();
    EXPECT_EQ(panel_->degrees_label->text(), "-");
    EXPECT_EQ(panel_->entity_name_edit->text(), "");
}

TEST_F(RightPanelTest, ATrimmedSurfaceShowsItsLoopsBelowItsBase)
{
    const int base = registered(make_grid_surface(4, 5), "bspline_surface");
    const int holed = registered(kernel_api().create_trimmed_surface_with_circular_hole(base, 0.5, 0.5, 0.2, nullptr),
                                 "trimmed_surface");
    settle();
    double area = 0.0;
    int loops = 0, outer = 0, inner = 0, valid = 0;
    // The expected text is built from what the kernel reports, and 0 means the call succeeded.
    // Only the single inner loop is fixed by this test; the other figures are taken as they come.
    ASSERT_EQ(kernel_api().get_trimmed_surface_info(holed, &area, &loops, &outer, &inner, &valid), 0);
    ASSERT_EQ(inner, 1) << "the hole is an inner loop";
    tree_->setCurrentItem(row_of(holed));
    const QString text = panel_->backend_data_text->toPlainText();
    EXPECT_TRUE(text.startsWith(QString("Trimmed Surface ID: %1\nBase Surface ID: %2\n").arg(holed).arg(base)))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QString("\n\n--- Trimmed Surface Info ---\nTrim Loops: %1\nOuter Loops: %2\n"
                                      "Inner Loops: %3\nValid: %4\n\n--- Base Surface Properties (shown above) ---\n")
                                  .arg(loops)
                                  .arg(outer)
                                  .arg(inner)
                                  .arg(valid != 0 ? "Yes" : "No")))
        << text.toStdString();
    // An untrimmed surface has no such block.
    tree_->setCurrentItem(row_of(base));
    EXPECT_FALSE(panel_->backend_data_text->toPlainText().contains("Trimmed Surface Info"));
}

TEST_F(RightPanelTest, AppearanceControlsChangeTheActorAndTheRecord)
{
    const int patch = registered(make_grid_surface(4, 5), "bspline_surface");
    settle();
    tree_->setCurrentItem(row_of(patch));
    // Actors are found by the handle written as text; display aids use the same text with a
    // suffix. The pointer is kept, so the changes below must reach this very actor and not a new
    // one.
    vtkActor* actor = registry_->actors_for(std::to_string(patch)).front();
    // The slider counts in percent and the actor in fractions, so 40 becomes 0.4. Actor and record
    // are both checked, because either could change without the other.
    panel_->opacity_slider->setValue(40);
    EXPECT_DOUBLE_EQ(actor->GetProperty()->GetOpacity(), 0.4);
    EXPECT_DOUBLE_EQ(registry_->get_entity(patch)->render_properties.opacity, 0.4);
    EXPECT_EQ(panel_->opacity_label->text(), "40%");
    panel_->wireframe_checkbox->setChecked(true);
    EXPECT_EQ(actor->GetProperty()->GetRepresentation(), VTK_WIREFRAME);
    EXPECT_TRUE(registry_->get_entity(patch)->render_properties.show_wireframe);
    panel_->wireframe_checkbox->setChecked(false);
    EXPECT_EQ(actor->GetProperty()->GetRepresentation(), VTK_SURFACE);
    // Gives red as the chosen colour without opening a dialog. The 0 to 255 channels become 0 to 1
    // in the actor and the record, so 255 is read back as 1.0.
    panel_->pick_color = [](const QColor&) { return QColor(255, 0, 0); };
    panel_->color_button->click();
    double colour[3];
    actor->GetProperty()->GetColor(colour);
    EXPECT_EQ(colour[0], 1.0);
    EXPECT_EQ(registry_->get_entity(patch)->render_properties.color, (Color{1.0, 0.0, 0.0}));
}

TEST_F(RightPanelTest, DisplayAidsFollowWhatTheRegistryDrew)
{
    const int patch = registered(make_grid_surface(4, 5), "bspline_surface");
    const int other = registered(make_grid_surface(3, 3, 2), "bspline_surface");
    settle();
    // Looks up the actors the registry drew for an entity's control points; an empty list means
    // that none are drawn.
    const auto aids_of = [&](int handle) { return registry_->actors_for(std::to_string(handle) + "_control_points"); };
    tree_->setCurrentItem(row_of(patch));
    panel_->control_points_checkbox->setChecked(false);
    // With a row selected the box acts on that entity alone, so the other surface keeps its
    // points.
    EXPECT_TRUE(aids_of(patch).empty());
    EXPECT_FALSE(aids_of(other).empty());
    panel_->control_points_checkbox->setChecked(true);
    EXPECT_FALSE(aids_of(patch).empty());

    // Without a selection the box switches every entity's control points.
    tree_->clearSelection();
    // setChecked signals only a change. Checking first makes sure that the unchecking on the next
    // line is a change, whatever state clearing the selection left the box in.
    panel_->control_points_checkbox->setChecked(true);
    panel_->control_points_checkbox->setChecked(false);
    EXPECT_TRUE(aids_of(patch).empty());
    EXPECT_TRUE(aids_of(other).empty());

    // The normal box draws the registry's arrow and shows what it drew.
    tree_->setCurrentItem(row_of(patch));
    const auto normal_drawn = [&] { return !registry_->actors_for(std::to_string(patch) + "_surface_normal").empty(); };
    ASSERT_TRUE(panel_->show_normal_checkbox->isEnabled());
    // click() acts as the user does and also sends clicked, which setChecked would not. Box, actor
    // and record must agree after each click.
    panel_->show_normal_checkbox->click();
    EXPECT_TRUE(panel_->show_normal_checkbox->isChecked());
    EXPECT_TRUE(normal_drawn());
    EXPECT_TRUE(registry_->get_entity(patch)->show_normal);
    panel_->show_normal_checkbox->click();
    EXPECT_FALSE(panel_->show_normal_checkbox->isChecked());
    EXPECT_FALSE(normal_drawn());
    EXPECT_FALSE(registry_->get_entity(patch)->show_normal);

    // A refused tolerance draws nothing and puts the box back.
    for (const char* tolerance : {"0", "-1"}) {
        panel_->nurbs_tolerance_input->setText(tolerance);
        panel_->show_nurbs_checkbox->setChecked(true);
        EXPECT_FALSE(panel_->show_nurbs_checkbox->isChecked());
        EXPECT_TRUE(registry_->actors_for(std::to_string(patch) + "_nurbs_representation").empty());
    }
    // A good tolerance draws the overlay; switching it off takes it away again.
    panel_->nurbs_tolerance_input->setText("1e-6");
    panel_->show_nurbs_checkbox->setChecked(true);
    const auto overlay = [&] { return !registry_->actors_for(std::to_string(patch) + "_nurbs_representation").empty(); };
    EXPECT_TRUE(overlay());
    EXPECT_TRUE(panel_->show_nurbs_checkbox->isChecked());
    panel_->show_nurbs_checkbox->setChecked(false);
    EXPECT_FALSE(overlay());
    EXPECT_FALSE(panel_->show_nurbs_checkbox->isChecked());
}

TEST_F(RightPanelTest, TheContextMenuOffersEntriesByKind)
{
    const int curve = registered(make_wave_curve(8), "bspline_curve");
    const int circle = registered(kernel_api().create_curve_circle(0, 0, 0, 1, 0, 0, 1));
    const int patch = registered(make_grid_surface(4, 5), "bspline_surface");
    const int point = registered(kernel_api().create_point(1, 2, 3));
    settle();
    // Writes a menu as one line, with "-" for a separator and " (off)" after a disabled entry, so
    // one comparison covers order, wording and state. EXPECT is used because ASSERT returns
    // without a value and cannot stand in a lambda that returns a string.
    const auto entries = [&](int handle) {
        QMenu menu;
        EXPECT_TRUE(panel_->fill_context_menu(menu, handle));
        QStringList texts;
        for (QAction* action : menu.actions()) {
            texts << (action->isSeparator() ? "-" : action->text() + (action->isEnabled() ? "" : " (off)"));
        }
        return texts.join("|").toStdString();
    };
    EXPECT_EQ(entries(curve), "🧭 Show Direction|↩️ Reverse Direction|-|📋 Properties|🗑️ Delete");
    EXPECT_EQ(entries(patch), "🧭 Show U/V Directions|-|📋 Properties|🗑️ Delete");
    EXPECT_EQ(entries(point), "📋 Properties|🗑️ Delete");
    // The circle was registered without a type, so the expected menu follows the type the registry
    // holds. In neither case is Reverse offered, unlike for the B-spline curve.
    const std::string circle_type = registry_->get_entity(circle)->type;
    EXPECT_EQ(entries(circle), circle_type.find("curve") != std::string::npos
                                   ? "🧭 Show Direction|-|📋 Properties|🗑️ Delete"
                                   : "📋 Properties|🗑️ Delete");
    QMenu none;
    // A handle without an entity is refused, and the menu is left empty.
    EXPECT_FALSE(panel_->fill_context_menu(none, 999999));
    EXPECT_TRUE(none.actions().isEmpty());
}

// Triggers the menu entry of the entity whose text is `text`; false when there is none.
bool trigger_entry(ProfessionalRightPanel& panel, int handle, const QString& text)
{
    // The menu is filled afresh on each call, so its wording follows the entity's present state,
    // such as Show turning into Hide. A disabled entry counts as missing, and an unknown handle
    // gives an empty menu and so false.
    QMenu menu;
    panel.fill_context_menu(menu, handle);
    for (QAction* action : menu.actions()) {
        if (action->text() == text && action->isEnabled()) {
            action->trigger();
            return true;
        }
    }
    return false;
}

TEST_F(RightPanelTest, DirectionEntriesSwitchTheRegistrysAidsAndTheMenuFollows)
{
    const int curve = registered(make_wave_curve(8), "bspline_curve");
    const int patch = registered(make_grid_surface(4, 5), "bspline_surface");
    settle();
    struct Case {
        int handle;
        const char* show;
        const char* hide;
        std::string key;
        // A pointer to a member, so that one loop can check show_direction for the curve and
        // show_uv_directions for the surface.
        bool VellaroSafeEntity::*flag;
    };
    const Case cases[] = {
        {curve, "🧭 Show Direction", "🧭 Hide Direction", std::to_string(curve) + "_direction",
         &VellaroSafeEntity::show_direction},
        {patch, "🧭 Show U/V Directions", "🧭 Hide U/V Directions", std::to_string(patch) + "_uv_directions",
         &VellaroSafeEntity::show_uv_directions},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.show);
        ASSERT_TRUE(trigger_entry(*panel_, c.handle, QString::fromUtf8(c.show)));
        EXPECT_TRUE(registry_->get_entity(c.handle)->*c.flag);
        EXPECT_TRUE(registry_->direction_actors.contains(c.key));
        // Shown, the entry offers to hide it.
        ASSERT_TRUE(trigger_entry(*panel_, c.handle, QString::fromUtf8(c.hide)));
        EXPECT_FALSE(registry_->get_entity(c.handle)->*c.flag);
        EXPECT_FALSE(registry_->direction_actors.contains(c.key));
    }
}

TEST_F(RightPanelTest, ReverseFromTheMenuReversesTheKernelCurveUnderItsHandle)
{
    const int curve = registered(make_wave_curve(8), "bspline_curve");
    settle();
    const auto before = test_kernel().get_curve_control_points(curve);
    ASSERT_TRUE(before.has_value());
    QString warned;
    // Keeps the title of the last warning; an empty string at the end means that none was given.
    panel_->show_warning = [&](const QString& title, const QString&) { warned = title; };
    // The user is asked first; any answer but Yes leaves the curve as it was.
    std::vector<std::pair<QString, QString>> asked;
    bool answer = false;
    // Reads answer when it is called, so the test can change the reply later without setting the
    // function again.
    panel_->ask_question = [&](const QString& title, const QString& text) {
        asked.emplace_back(title, text);
        return answer;
    };
    ASSERT_TRUE(trigger_entry(*panel_, curve, QString::fromUtf8("↩️ Reverse Direction")));
    // Stops here unless exactly one question was asked, since asked[0] is read next.
    ASSERT_EQ(asked.size(), 1U);
    EXPECT_EQ(asked[0].first, "Reverse Curve Direction");
    EXPECT_EQ(asked[0].second, QString::fromStdString("Are you sure you want to reverse the direction of " +
                                                      registry_->get_entity(curve)->name +
                                                      "?\n\nThis will change the curve's start and end points."));
    EXPECT_EQ(test_kernel().get_curve_control_points(curve)->control_points, before->control_points);
    answer = true;
    ASSERT_TRUE(trigger_entry(*panel_, curve, QString::fromUtf8("↩️ Reverse Direction")));
    EXPECT_TRUE(warned.isEmpty());
    const auto after = test_kernel().get_curve_control_points(curve);
    ASSERT_TRUE(after.has_value());
    ASSERT_EQ(after->control_points.rows(), before->control_points.rows());
    // Reversal turns the order of the points around: the first row must equal the old last row,
    // and the other way round.
    EXPECT_EQ(after->control_points.topRows(1), before->control_points.bottomRows(1));
    EXPECT_EQ(after->control_points.bottomRows(1), before->control_points.topRows(1));
    // The record follows the kernel.
    const Json first = registry_->get_control_points(curve)[0];
    EXPECT_EQ(first[0].get<double>(), before->control_points(before->control_points.rows() - 1, 0));

    // A handle the kernel no longer holds is refused and said so.
    kernel_api().delete_curve(curve);
    ASSERT_TRUE(trigger_entry(*panel_, curve, QString::fromUtf8("↩️ Reverse Direction")));
    EXPECT_EQ(warned, "Error");
}

TEST_F(RightPanelTest, DeleteAsksFirstAndOnlyYesDeletes)
{
    const int line = registered(kernel_api().create_curve_line(0, 0, 0, 1, 0, 0));
    settle();
    QString asked;
    panel_->ask_question = [&](const QString& title, const QString&) {
        asked = title;
        return false;
    };
    // Called directly, without the menu. After a No the record must still be there.
    panel_->delete_entity(line);
    EXPECT_EQ(asked, "Delete Entity");
    EXPECT_NE(registry_->get_entity(line), nullptr);
    panel_->ask_question = [](const QString&, const QString&) { return true; };
    panel_->delete_entity(line);
    EXPECT_EQ(registry_->get_entity(line), nullptr);
    // The record is gone at once, the row only with the next rebuild.
    settle();
    EXPECT_EQ(row_of(line), nullptr);
}

TEST_F(RightPanelTest, RenamingUpdatesTheRecordAndTheRow)
{
    const int line = registered(kernel_api().create_curve_line(0, 0, 0, 1, 0, 0));
    settle();
    tree_->setCurrentItem(row_of(line));
    panel_->entity_name_edit->setText("Rail");
    // setText does not send editingFinished, which Qt keeps for Enter or loss of focus, so the
    // test sends it to complete the edit.
    emit panel_->entity_name_edit->editingFinished();
    EXPECT_EQ(registry_->get_entity(line)->name, "Rail");
    // No settle() comes before this, so the row must carry the new name as soon as the signal has
    // been handled, with its icon kept and the row still selected.
    EXPECT_EQ(row_of(line)->text(0), QString::fromUtf8("📏 Rail"));
    EXPECT_EQ(panel_->get_selected_entity_handles(), std::vector<int>{line});
    EXPECT_EQ(panel_->entity_name_edit->text(), "Rail");
}

} // namespace

TEST_F(RightPanelTest, TheTransformPanelCountsWhatTheTreeSelects)
{
    const int curve = registered(make_wave_curve(8), "bspline_curve");
    const int patch = registered(make_grid_surface(4, 5), "bspline_surface");
    settle();
    // The rows are selected one after another, so the toolbar may pass through smaller counts;
    // what matters is that it ends at two. The manager's own list is checked as well, because the
    // label alone would not show what a transformation works on.
    select_rows({curve, patch});
    EXPECT_EQ(window_->transformation_toolbar->selection_label->text(), "2 entities selected");
    EXPECT_EQ(window_->entity_transformation_manager->selected_entities.size(), 2U);
    select_rows({patch});
    EXPECT_EQ(window_->transformation_toolbar->selection_label->text(), "1 entity selected");
    // Zero takes the plural wording, and the toolbar must hear about an emptied selection too, or
    // it would keep showing the last count.
    tree_->clearSelection();
    EXPECT_EQ(window_->transformation_toolbar->selection_label->text(), "0 entities selected");
}
