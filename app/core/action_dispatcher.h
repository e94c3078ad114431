#pragma once

#include "support/json.h"

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

// Turns action ids into handler calls through the action table and reports each outcome in the
// user log: "✅ <id> completed" only after a handler reports success.
class ActionDispatcher {
public:
    // A command handler: receives the value its table entry takes from the parameters (null for
    // most commands) and returns whether it succeeded; a user's cancellation counts as success.
    using Handler = std::function<bool(const Json& argument)>;
    using RecentFileOpener = std::function<bool(const std::string& path)>;
    using UserLog = std::function<void(const std::string& message)>;
    // Why the kernel cannot be used, or no value when it can.
    using KernelCheck = std::function<std::optional<std::string>()>;

    explicit ActionDispatcher(UserLog log_message);

    // Makes the handler behind a table's handler name available; a later call replaces it.
    void register_handler(const std::string& handler_name, Handler handler);
    // A command that is not built yet: it logs `warning` ("⚠️ X not yet implemented"), shows it
    // through the placeholder notice, and fails, its failure line saying why ("❌ <id> failed: X not
    // yet implemented"), which is the line the status bar keeps.
    void register_placeholder(const std::string& handler_name, const std::string& warning);
    // Where a placeholder shows why it does nothing (the warning without its sign): a box, so that
    // the reason is not left to a status line the user may not read.
    void set_placeholder_notice(UserLog notice);
    bool has_handler(const std::string& handler_name) const;
    void set_recent_file_opener(RecentFileOpener opener);
    // Handlers that need the kernel are refused with the check's reason while it gives one.
    void set_kernel_check(KernelCheck check);
    // Commands whose result is the line they log (a figure the user asked for): their completed
    // line goes to `log_keeping_status`, which leaves the status bar as it is, so that the status
    // bar keeps the figure.
    void set_report_commands(std::unordered_set<std::string> handler_names, UserLog log_keeping_status);

    // Never throws: a failing handler is reported and dispatch returns normally.
    void dispatch(const std::string& action_id, const Json& parameters = nullptr) const;
    // Runs a command by its handler name, with no argument, reported under that name.
    void run_command(const std::string& handler_name) const;
    // Called by a running handler that is about to fail: its failure line names `reason`, so the
    // status bar keeps why and not only that it failed.
    void note_failure(const std::string& reason) const;

private:
    void open_recent(const std::string& path) const;
    void run_named(const std::string& label, const std::string& handler_name, const Json& argument) const;
    void run_handler(const std::string& action_id, const Handler& handler, const Json& argument,
                     bool report) const;

    UserLog log_message_;
    RecentFileOpener recent_file_opener_;
    KernelCheck kernel_check_;
    UserLog placeholder_notice_;
    std::unordered_set<std::string> report_commands_;
    UserLog log_keeping_status_;
    std::unordered_map<std::string, Handler> handlers_;
    mutable std::string failure_reason_;
};
