// Every menu item and toolbar button either reaches a command of this build or says that it is not
// available; the commands that are not built yet say so and fail.
#include "commands/commands_test_support.h"

#include "gui/menu_system.h"
#include "gui/toolbar_system.h"

#include <QAction>

#include <map>

namespace {

// Records the ids that reach the dispatcher and passes them on only while `forwarding`.
class RecordingApplication : public VellaroApplication {
public:
    using VellaroApplication::VellaroApplication;

    void handle_action(const std::string& action_id, const Json& parameters = nullptr) override
    {
        received.push_back(action_id);
        if (forwarding) {
            VellaroApplication::handle_action(action_id, parameters);
        }
    }

    std::vector<std::string> received;
    bool forwarding = true;
};

class CommandTableTest : public CommandWindowFixture<RecordingApplication> {
protected:
    // The id each enabled menu item and toolbar button sends, by its key.
    std::map<std::string, std::string> sent_ids()
    {
        std::map<std::string, QAction*> actions = window_->menu_system->actions;
        for (const auto& [key, action] : window_->toolbar_system->toolbar_actions) {
            actions.emplace("toolbar:" + key, action);
        }
        std::map<std::string, std::string> ids;
        window_->forwarding = false;
        for (const auto& [key, action] : actions) {
            window_->received.clear();
            if (action->isEnabled() && !action->isCheckable()) {
                action->trigger();
            }
            if (window_->received.size() == 1) {
                ids[key] = window_->received.front();
            }
        }
        window_->forwarding = true;
        return ids;
    }
};

TEST_F(CommandTableTest, EveryItemReachesItsCommandOrSaysItIsNotAvailable)
{
    const auto ids = sent_ids();
    ASSERT_GT(ids.size(), 100u);
    int reached = 0;
    for (const auto& [key, id] : ids) {
        const ActionEntry* entry = find_action(id);
        if (entry == nullptr) {
            continue;
        }
        if (window_->has_command(entry->handler)) {
            ++reached;
            continue;
        }
        log_.clear();
        window_->VellaroApplication::handle_action(id);
        EXPECT_EQ(log_, std::vector<std::string>{"⚠️ Not available yet: " + id}) << key;
    }
    EXPECT_GT(reached, 40);
    for (const char* handler : {"open_document", "save_document", "save_document_as", "import_step", "export_step"}) {
        EXPECT_TRUE(window_->has_command(handler)) << handler;
    }
    // The two fillet-like commands open the rolling-ball blend dialog.
    for (const char* handler : {"create_blend_surfaces", "create_variable_radius_fillet"}) {
        EXPECT_TRUE(window_->has_command(handler)) << handler;
    }
}

TEST_F(CommandTableTest, CommandsThatAreNotBuiltYetSaySoAndFail)
{
    const struct {
        const char* id;
        const char* warning;
    } placeholders[] = {
        {"main.Undo", "⚠️ Undo not yet implemented"},
        {"main.Paste", "⚠️ Paste not yet implemented"},
        {"file.import.IGES (.igs/.iges)", "⚠️ IGES import not yet implemented"},
        {"create.surfaces.from_points.Point Cloud Meshing", "⚠️ Point cloud surface dialog not yet implemented"},
        {"create.surfaces.from_points.Triangulated Surface", "⚠️ Triangulated surface dialog not yet implemented"},
    };
    for (const auto& placeholder : placeholders) {
        log_.clear();
        window_->handle_action(placeholder.id);
        // The failure line, which the status bar keeps, says why.
        const std::string reason = std::string(placeholder.warning).substr(std::string("⚠️ ").size());
        EXPECT_EQ(log_, (std::vector<std::string>{placeholder.warning,
                                                  std::string("❌ ") + placeholder.id + " failed: " + reason}));
    }
    EXPECT_TRUE(registered_handles().empty());
}

} // namespace
