/*
 * Exercises the choice of a target surface and its neighbours through list double-clicks and
 * simulated viewport picks. An entity dictionary fills both lists; a picked handle is looked up in
 * the host's kernel and in those lists before a fallback record is made for it. The fixture
 * replaces the message and question callbacks, so no dialog blocks a test and its answer is set
 * beforehand. Tests then follow a choice through the records, labels, buttons and signals, with
 * the fake host's stored callback showing whether picking is still active.
 */
#include "message_recorder.h"

#include "constraint_system/boundary_fixtures.h"
#include "constraint_system/frontend/ui_components/surface_selection_widget.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>

#include <map>

namespace {

using boundary_fixtures::LogCapture;

// Stands for the application: keeps the picking callback so that a test can "click" surfaces,
// and describes the surfaces it was told about.
class FakePickingHost : public SurfacePickingHost {
public:
    // Returning false leaves the callback unset, which is how a host refuses picking. After true,
    // the callback may be called for several surfaces until picking is stopped.
    bool start_surface_picking_mode(QObject*, std::function<void(int)> callback) override
    {
        if (!can_pick) {
            return false;
        }
        // The parameter hides the member of the same name, so without this-> the function would be
        // assigned to itself and the member would stay empty.
        this->callback = std::move(callback);
        return true;
    }
    // An empty callback is what the tests read as "picking has ended".
    void stop_surface_picking_mode() override { callback = nullptr; }
    // Only handles registered in kernel_types are known; for others nullopt makes the widget look
    // elsewhere.
    std::optional<ObjectInfo> surface_info(int handle) override
    {
        const auto found = kernel_types.find(handle);
        return found == kernel_types.end() ? std::nullopt : std::optional(ObjectInfo{handle, found->second});
    }

    void pick(int handle)
    {
        // Calling an empty std::function throws, so this check turns a pick at the wrong time into
        // a readable failure. ASSERT_TRUE leaves only pick(), not the calling test.
        ASSERT_TRUE(callback) << "picking is not active";
        callback(handle);
    }

    bool can_pick = true;
    std::function<void(int)> callback;
    std::map<int, std::string> kernel_types;
};

// Covers the filter and the defaults: the plane and the entity without a type are left out, so 7,
// 8 and 11 are listed. Entity 7 has neither handle nor name and must get both from its id, while 8
// brings its own.
EntityDictionary sample_entities()
{
    return {{7, "coons_patch", std::nullopt, std::nullopt},
            {8, "NURBS Surface", 40005, "Wing"},
            {9, "plane", std::nullopt, std::nullopt},
            {10, std::nullopt, std::nullopt, std::nullopt},
            {11, "bspline_curve", std::nullopt, std::nullopt}};
}

class SurfaceSelection : public ::testing::Test {
protected:
    void SetUp() override
    {
        widget.show_message = messages.sink();
        // Records the title and returns the preset answer, which is false unless a test changes
        // it, so questions are declined by default.
        widget.ask_question = [this](const QString& title, const QString&) {
            questions.push_back(title);
            return answer;
        };
    }

    // Emits the list's signal directly, so no visible window or mouse position is needed. The row
    // must exist, because item() returns null otherwise.
    void double_click(QListWidget* list, int row) { emit list->itemDoubleClicked(list->item(row)); }

    // Declared before the widget, which keeps a pointer to it: members are built in this order and
    // destroyed in reverse, so the host outlives the widget.
    FakePickingHost host;
    SurfaceSelectionWidget widget{&host, nullptr, sample_entities()};
    MessageRecorder messages;
    std::vector<QString> questions;
    bool answer = false;
};

TEST_F(SurfaceSelection, ListsTheSurfacesOfTheEntityDictionary)
{
    for (QListWidget* list : {widget.available_target_list, widget.available_neighbor_list}) {
        ASSERT_EQ(list->count(), 3);
        EXPECT_EQ(list->item(0)->text(), "Surface 7 (coons_patch)");
        EXPECT_EQ(list->item(0)->toolTip(), "Handle: 7");
        EXPECT_EQ(list->item(1)->text(), "Wing (NURBS Surface)");
        EXPECT_EQ(list->item(1)->toolTip(), "Handle: 40005");
        EXPECT_EQ(list->item(2)->text(), "Surface 11 (bspline_curve)");
    }
    const SurfaceRecord first = widget.get_available_surfaces().front();
    // With no handle of its own, entity 7 uses its id as the handle and in the generated name;
    // "entities" records where the surface came from.
    EXPECT_EQ(first, (SurfaceRecord{7, 7, "coons_patch", "Surface 7", "entities"}));

    // A new dictionary replaces the lists, not the choice.
    double_click(widget.available_target_list, 0);
    LogCapture log;
    widget.populate_from_entities({});
    EXPECT_EQ(widget.available_target_list->count(), 0);
    EXPECT_TRUE(widget.get_target_surface().has_value());
    EXPECT_TRUE(log.has(LogLevel::info, "Found 0 available surfaces"));
}

TEST_F(SurfaceSelection, DoubleClickRules)
{
    QSignalSpy target_changed(&widget, &SurfaceSelectionWidget::target_surface_changed);
    QSignalSpy neighbors_changed(&widget, &SurfaceSelectionWidget::neighbors_changed);
    QSignalSpy selection_changed(&widget, &SurfaceSelectionWidget::selection_changed);
    double_click(widget.available_target_list, 0);
    EXPECT_EQ(widget.surface_type_label->text(), "coons_patch (Auto-detected)");
    EXPECT_EQ(widget.selection_status_label->text(), "⚠️ Needs neighbors");
    double_click(widget.available_target_list, 1);
    EXPECT_EQ(widget.get_target_surface()->handle, 40005);
    ASSERT_EQ(widget.target_surface_list->count(), 1);
    EXPECT_EQ(widget.target_surface_list->item(0)->text(), "Wing (NURBS Surface)");
    EXPECT_EQ(target_changed.count(), 2);
    EXPECT_TRUE(questions.empty()) << "a double-click replaces the target without asking";

    double_click(widget.available_neighbor_list, 0);
    // Adding the same neighbour again is ignored: the list stays at one entry and no second signal
    // is emitted.
    double_click(widget.available_neighbor_list, 0);
    EXPECT_EQ(widget.get_neighbor_surfaces().size(), 1u);
    EXPECT_EQ(neighbors_changed.count(), 1);
    LogCapture log;
    // Row 1 is the current target, 40005, which may not be its own neighbour; the attempt is
    // logged and changes nothing.
    double_click(widget.available_neighbor_list, 1);
    EXPECT_TRUE(log.has(LogLevel::warning, "Cannot add target surface as neighbor"));
    EXPECT_EQ(widget.get_neighbor_surfaces().size(), 1u);
    // Two target choices and one accepted neighbour make three; the duplicate and the refused
    // target add none.
    EXPECT_EQ(selection_changed.count(), 3);
    EXPECT_TRUE(widget.is_valid());
    EXPECT_EQ(widget.validation_label->text(), "✅ Surface selection complete - ready for boundary detection");
    const SelectionSummary chosen = widget.get_selection_summary();
    ASSERT_TRUE(chosen.target.has_value());
    EXPECT_EQ(chosen.target->handle, 40005);
    EXPECT_EQ(chosen.neighbors, widget.get_neighbor_surfaces());
    EXPECT_EQ(chosen.neighbor_count, 1);
    EXPECT_TRUE(chosen.is_valid);

    // Clearing the target keeps the neighbours, but the selection is invalid until it has a target
    // again.
    widget.clear_target_btn->click();
    const SelectionSummary without_target = widget.get_selection_summary();
    EXPECT_FALSE(without_target.target.has_value());
    EXPECT_EQ(without_target.neighbor_count, 1);
    EXPECT_FALSE(without_target.is_valid);
    EXPECT_FALSE(widget.get_target_surface().has_value());
    EXPECT_EQ(widget.neighbor_count_label->text(), "1");
    EXPECT_EQ(widget.selection_status_label->text(), "❌ Incomplete");
    EXPECT_EQ(widget.surface_type_label->text(), "(None selected)");
    widget.clear_neighbors_btn->click();
    EXPECT_EQ(widget.neighbor_count_label->text(), "0");
}

TEST_F(SurfaceSelection, PickingTheTargetAsksBeforeReplacing)
{
    host.kernel_types[40010] = "BsplineSurface";
    widget.pick_target_btn->click();
    EXPECT_EQ(widget.pick_target_btn->text(), "Cancel Picking");
    EXPECT_EQ(widget.validation_label->text(), "📍 Click on a surface in the viewport to select as target");
    host.pick(40010);
    EXPECT_EQ(*widget.get_target_surface(), (SurfaceRecord{40010, 40010, "BsplineSurface", "Surface 40010", "kernel"}));
    EXPECT_EQ(widget.pick_target_btn->text(), "Pick from Viewport");
    EXPECT_FALSE(host.callback) << "target picking ends after one surface";
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].title, "Surface Selected");
    EXPECT_EQ(messages.messages[0].text, "Target surface selected: Surface 40010");

    // A target now exists, so picking asks first. The preset answer is no, so picking never starts
    // and the button keeps its normal text.
    widget.pick_target_btn->click();
    EXPECT_EQ(questions, std::vector<QString>{"Replace Target Surface"});
    EXPECT_EQ(widget.pick_target_btn->text(), "Pick from Viewport");
    EXPECT_FALSE(host.callback);

    answer = true;
    widget.pick_target_btn->click();
    // Not known to the kernel but available in the lists: that very record.
    host.pick(7);
    EXPECT_EQ(widget.get_target_surface()->source, "entities");
    EXPECT_EQ(widget.get_target_surface()->name, "Surface 7");

    widget.pick_target_btn->click();
    LogCapture log;
    // Neither the kernel nor the lists know this handle. It is still accepted as the target, with
    // placeholder values and a warning in the log.
    host.pick(40099);
    EXPECT_EQ(*widget.get_target_surface(), (SurfaceRecord{40099, 40099, "Unknown Surface", "Surface 40099", "fallback"}));
    EXPECT_TRUE(log.has(LogLevel::warning, "Using fallback surface info"));
    EXPECT_EQ(widget.surface_type_label->text(), "Unknown Surface (Auto-detected)");
}

TEST_F(SurfaceSelection, NeighbourPickingStopsAtFour)
{
    double_click(widget.available_target_list, 0);
    widget.pick_neighbors_btn->click();
    EXPECT_EQ(widget.validation_label->text(),
              "📍 Click on surfaces in the viewport to add as neighbors (4 slots available)");
    // Handle 7 is the target, so it is refused and uses no slot; the next pick still finds four
    // free and leaves three.
    host.pick(7);
    EXPECT_EQ(messages.messages.back().title, "Invalid Selection");
    host.pick(40001);
    EXPECT_EQ(widget.validation_label->text(),
              "📍 Click on surfaces in the viewport to add as neighbors (3 slots available)");
    host.pick(40001);
    EXPECT_EQ(messages.messages.back().title, "Already Selected");
    host.pick(40002);
    host.pick(40003);
    EXPECT_EQ(widget.pick_neighbors_btn->text(), "Cancel Picking");
    // The fourth neighbour ends picking by itself, whereas after the third the button still
    // offered to cancel.
    host.pick(40004);
    EXPECT_EQ(widget.get_neighbor_surfaces().size(), 4u);
    EXPECT_EQ(messages.messages.back().title, "Selection Complete");
    EXPECT_EQ(widget.pick_neighbors_btn->text(), "Pick from Viewport");
    EXPECT_FALSE(host.callback);

    // With four neighbours present, picking is refused before the host is asked, so no callback is
    // stored.
    widget.pick_neighbors_btn->click();
    EXPECT_EQ(messages.messages.back().title, "Selection Full");
    EXPECT_EQ(messages.messages.back().text, "Maximum of 4 neighbor surfaces allowed. Remove some first.");
    EXPECT_FALSE(host.callback);
    EXPECT_EQ(widget.get_neighbor_surfaces().size(), 4u);

    // The list itself is not limited.
    double_click(widget.available_neighbor_list, 1);
    EXPECT_EQ(widget.get_neighbor_surfaces().size(), 5u);
    EXPECT_EQ(widget.neighbor_count_label->text(), "5");
}

TEST_F(SurfaceSelection, HostsWithoutPicking)
{
    // When the host refuses, the user is told to select manually and the button must not be left
    // in its cancel state.
    host.can_pick = false;
    widget.pick_neighbors_btn->click();
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].title, "Manual Selection");
    EXPECT_EQ(widget.pick_neighbors_btn->text(), "Pick from Viewport");

    // Without a host the widget still works, but has nothing to list and gives a different message
    // than for a refusing host. It needs its own sink, as SetUp replaced only the fixture
    // widget's.
    SurfaceSelectionWidget alone;
    MessageRecorder alone_messages;
    alone.show_message = alone_messages.sink();
    alone.pick_target_btn->click();
    ASSERT_EQ(alone_messages.messages.size(), 1u);
    EXPECT_EQ(alone_messages.messages[0].title, "No Application");
    EXPECT_EQ(alone.available_target_list->count(), 0);
    EXPECT_FALSE(alone.is_valid());
}

} // namespace
