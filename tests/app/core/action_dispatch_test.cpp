/*
 * Sends ids and handler names into an ActionDispatcher and judges the result by two lists the
 * fixture owns: the messages the dispatcher logs, and the calls that recording handlers note down.
 * An id is normalised, looked up in the action table and passed to the handler registered under
 * the name found there. Handlers therefore have to be registered before the dispatch that needs
 * them. The last test leaves the dispatcher out and checks the table itself for contradictions.
 */
#include "core/action_dispatcher.h"
#include "core/action_table.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

class ActionDispatchTest : public ::testing::Test {
protected:
    // The callback stores just `this`, because log is declared later and does not exist yet. It
    // may run only once the whole fixture has been constructed.
    ActionDispatcher dispatcher{[this](const std::string& message) { log.push_back(message); }};
    std::vector<std::string> log;
    std::vector<std::string> calls;

    // Notes "name" for a null argument and "name(value)" otherwise, so the calls list shows both
    // the order and the argument. A non-null argument must be a JSON string, or get throws.
    void register_recording(const std::string& handler_name, bool result = true)
    {
        dispatcher.register_handler(handler_name, [this, handler_name, result](const Json& argument) {
            calls.push_back(argument.is_null() ? handler_name : handler_name + "(" + argument.get<std::string>() + ")");
            return result;
        });
    }
};

TEST_F(ActionDispatchTest, KnownIdsReachTheirHandlerByNormalisedForm)
{
    for (const char* name : {"create_gordon_surface", "create_rolling_ball_blend", "show_preferences", "show_about",
                             "create_bspline"}) {
        register_recording(name);
    }
    // Six ids reach five handlers. The first one shows that the table decides, not the last part
    // of the id: through_curve_network runs create_gordon_surface. The two B-spline ids differ in
    // case alone and share a handler.
    for (const char* id : {"create.surfaces.multi-curve_networks.through_curve_network",
                           "create.surfaces.blend_&_fillet.rolling_ball_blend", "tools.preferences",
                           "help.about_quorlin", "create_curves.B-spline", "CREATE_CURVES.B-SPLINE"}) {
        dispatcher.dispatch(id);
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"create_gordon_surface", "create_rolling_ball_blend",
                                               "show_preferences", "show_about", "create_bspline",
                                               "create_bspline"}));
    // The log repeats the id as it was given, not its normalised form or the handler name.
    EXPECT_EQ(log.back(), "✅ CREATE_CURVES.B-SPLINE completed");
}

TEST_F(ActionDispatchTest, UnknownAndUnavailableIdsSaySo)
{
    // The recent-file prefix is matched with its case, so OPEN_RECENT: is unknown although
    // upper-case table ids are accepted.
    for (const char* id : {"edit.frobnicate", "help.no_such_page", "", "OPEN_RECENT:/x"}) {
        dispatcher.dispatch(id);
        EXPECT_EQ(log.back(), std::string("⚠️ Unknown action: ") + id);
    }
    // This id is in the table but has no handler registered here, which gives a different message
    // from an unknown id.
    dispatcher.dispatch("main.Undo");
    EXPECT_EQ(log.back(), "⚠️ Not available yet: main.Undo");
}

TEST_F(ActionDispatchTest, CommandsByHandlerNameRunWithoutArgumentOrSayWhyNot)
{
    register_recording("create_line");
    register_recording("zoom_in");
    dispatcher.run_command("create_line");
    EXPECT_EQ(calls, std::vector<std::string>{"create_line"});
    EXPECT_EQ(log.back(), "✅ create_line completed");
    dispatcher.run_command("create_bezier_surface");
    EXPECT_EQ(log.back(), "⚠️ Not available yet: create_bezier_surface");

    // A text returned by the kernel check is the reason for refusal. It stops create_line before
    // its handler runs, while zoom_in goes ahead without a kernel.
    dispatcher.set_kernel_check([] { return std::optional<std::string>("no kernel"); });
    dispatcher.run_command("create_line");
    EXPECT_EQ(log.back(), "❌ create_line error: no kernel");
    dispatcher.run_command("zoom_in");
    EXPECT_EQ(calls, (std::vector<std::string>{"create_line", "zoom_in"}));
}

TEST_F(ActionDispatchTest, CompletedIsLoggedOnlyAfterSuccess)
{
    register_recording("create_line", false);
    dispatcher.dispatch("create_line");
    // Comparing the whole log also proves that no "completed" line was written next to the
    // failure.
    EXPECT_EQ(log, std::vector<std::string>{"❌ create_line failed"});

    log.clear();
    // Registering the name again replaces the handler that returned false. The exception must not
    // leave dispatch; its text goes both to stderr and to the log.
    dispatcher.register_handler("create_line", [](const Json&) -> bool { throw std::runtime_error("bad input"); });
    testing::internal::CaptureStderr();
    dispatcher.dispatch("create_line");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("bad input"), std::string::npos);
    EXPECT_EQ(log, std::vector<std::string>{"❌ create_line error: bad input"});
}

TEST_F(ActionDispatchTest, ParameterEntriesAndRecentFilesPassTheirValue)
{
    register_recording("set_view");
    // The handler receives the bare value "top", not the object around it.
    dispatcher.dispatch("set_view", {{"view", "top"}});
    dispatcher.dispatch("set_view");
    EXPECT_EQ(calls, (std::vector<std::string>{"set_view(top)", "set_view"}));

    std::vector<std::string> opened;
    dispatcher.set_recent_file_opener([&](const std::string& path) {
        opened.push_back(path);
        return true;
    });
    // The path after the prefix skips normalisation, so its capitals and its space survive.
    dispatcher.dispatch("open_recent:/Data/My Model.torvex");
    dispatcher.dispatch("open_recent:");
    EXPECT_EQ(opened, (std::vector<std::string>{"/Data/My Model.torvex", ""}));
}

TEST(ActionTable, KeysSharingANormalisedFormNameTheSameHandler)
{
    std::set<std::string> keys;
    std::map<std::string, std::string> handler_by_normalised_key;
    for (const auto& entry : action_table()) {
        keys.insert(entry.key);
        // emplace leaves an earlier entry in place, so `existing` points to the first handler seen
        // for this form and the check below compares later ones with it.
        const auto [existing, inserted] =
            handler_by_normalised_key.emplace(normalise_action_id(entry.key), entry.handler);
        EXPECT_EQ(existing->second, entry.handler) << entry.key;
    }
    // A set drops repeats, so equal sizes mean that no key is listed twice. The 296 keys fold into
    // 259 forms; both numbers have to be updated when the table changes.
    EXPECT_EQ(keys.size(), action_table().size());
    EXPECT_EQ(keys.size(), 296u);
    EXPECT_EQ(handler_by_normalised_key.size(), 259u);
    EXPECT_EQ(normalise_action_id("Test Native Suite..."), "test_native_suite");
    // The ampersand is dropped and the spaces on both sides become underscores, hence two in a
    // row.
    EXPECT_EQ(normalise_action_id("Blend & Fillet"), "blend__fillet");
}

} // namespace
