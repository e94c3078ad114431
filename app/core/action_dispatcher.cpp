/*
 * Looks up the handler for an action id or a handler name, runs it and writes the outcome to the
 * user log. An id passes from dispatch through the action table to run_named, which checks that a
 * handler is registered and that the kernel can be used, and then to run_handler, which catches
 * exceptions; recent-file ids branch off before the table. Registration must come first, since a
 * name without a handler gets only a log line. A running handler leaves the reason for its failure
 * in shared mutable state, which run_handler reads right after the handler returns.
 */
#include "core/action_dispatcher.h"

#include "core/action_table.h"
#include "support/debug_config.h"
#include "support/guarded.h"

#include <optional>
#include <stdexcept>

namespace {

// Everything after the colon is the path, taken as it stands: "open_recent:/a/B.3dm" opens
// "/a/B.3dm", with none of the folding that table ids get.
constexpr std::string_view recent_file_prefix = "open_recent:";

} // namespace

ActionDispatcher::ActionDispatcher(UserLog log_message)
    : log_message_(std::move(log_message))
{
}

void ActionDispatcher::register_handler(const std::string& handler_name, Handler handler)
{
    handlers_[handler_name] = std::move(handler);
}

void ActionDispatcher::register_placeholder(const std::string& handler_name, const std::string& warning)
{
    // The lambda keeps `this`, so the dispatcher must stay at the same address for as long as the
    // handler can run.
    register_handler(handler_name, [this, warning](const Json&) {
        log_message_(warning);
        const std::string sign = "⚠️ ";
        // size() counts bytes, so the whole multi-byte sign goes along with its blank; a warning
        // without the sign is used whole.
        const std::string reason = warning.starts_with(sign) ? warning.substr(sign.size()) : warning;
        note_failure(reason);
        if (placeholder_notice_) {
            placeholder_notice_(reason);
        }
        return false;
    });
}

void ActionDispatcher::set_placeholder_notice(UserLog notice)
{
    placeholder_notice_ = std::move(notice);
}

void ActionDispatcher::note_failure(const std::string& reason) const
{
    failure_reason_ = reason;
}

bool ActionDispatcher::has_handler(const std::string& handler_name) const
{
    return handlers_.contains(handler_name);
}

void ActionDispatcher::set_recent_file_opener(RecentFileOpener opener)
{
    recent_file_opener_ = std::move(opener);
}

void ActionDispatcher::set_kernel_check(KernelCheck check)
{
    kernel_check_ = std::move(check);
}

void ActionDispatcher::set_report_commands(std::unordered_set<std::string> handler_names, UserLog log_keeping_status)
{
    report_commands_ = std::move(handler_names);
    log_keeping_status_ = std::move(log_keeping_status);
}

void ActionDispatcher::dispatch(const std::string& action_id, const Json& parameters) const
{
    using namespace debug_config;
    debug_print("geometry", "🎯 Action requested: " + action_id);
    for (const std::string_view prefix : {"create_curves", "create_surfaces", "geometry_quick_access"}) {
        if (action_id.starts_with(prefix)) {
            debug_print("geometry", "🔍 Looking for action mapping for: '" + action_id + "'");
            break;
        }
    }
    if (action_id.starts_with(recent_file_prefix)) {
        open_recent(action_id.substr(recent_file_prefix.size()));
        return;
    }
    const ActionEntry* entry = find_action(action_id);
    if (entry == nullptr) {
        log_message_("⚠️ Unknown action: " + action_id);
        return;
    }
    const Json argument = entry->parameter.empty() ? Json(nullptr) : json_get(parameters, entry->parameter);
    run_named(action_id, entry->handler, argument);
}

void ActionDispatcher::run_command(const std::string& handler_name) const
{
    run_named(handler_name, handler_name, nullptr);
}

void ActionDispatcher::run_named(const std::string& label, const std::string& handler_name, const Json& argument) const
{
    const auto handler = handlers_.find(handler_name);
    if (handler == handlers_.end()) {
        log_message_("⚠️ Not available yet: " + label);
        return;
    }
    if (kernel_check_ && handler_needs_kernel(handler_name)) {
        if (const auto reason = kernel_check_()) {
            log_message_("❌ " + label + " error: " + *reason);
            return;
        }
    }
    // Looked up by handler name, because the label may be one of several action ids that lead to
    // the same handler.
    run_handler(label, handler->second, argument, report_commands_.contains(handler_name));
}

void ActionDispatcher::open_recent(const std::string& path) const
{
    guarded::run_guarded_void(
        [&] {
            if (!recent_file_opener_) {
                // Thrown instead of logged here so that a missing opener takes the same reporting
                // path as a failing one.
                throw std::runtime_error("no document opener is connected to the commands");
            }
            recent_file_opener_(path);
        },
        [&](const std::string& error) {
            log_message_("❌ Open recent file error: " + error);
            debug_config::debug_error("file_io", "Exception in open recent file: " + error);
            guarded::write_stack_trace(error);
        });
}

void ActionDispatcher::run_handler(const std::string& action_id, const Handler& handler, const Json& argument,
                                   bool report) const
{
    const auto report_error = [&](const std::string& error) {
        log_message_("❌ " + action_id + " error: " + error);
        debug_config::debug_error("geometry", "Exception in " + action_id + ": " + error);
        guarded::write_stack_trace(error);
    };
    // Without this, a handler that fails without giving a reason would be reported with the one
    // left by an earlier command.
    failure_reason_.clear();
    // Empty when the handler threw, which `report_error` has already reported.
    const auto succeeded = guarded::run_guarded<std::optional<bool>>(
        [&] { return std::optional<bool>(handler(argument)); }, report_error, std::nullopt);
    // An empty optional equals neither true nor false, so a handler that threw gets no second
    // line.
    if (succeeded == true) {
        (report && log_keeping_status_ ? log_keeping_status_ : log_message_)("✅ " + action_id + " completed");
    } else if (succeeded == false) {
        log_message_("❌ " + action_id + " failed" + (failure_reason_.empty() ? "" : ": " + failure_reason_));
    }
}
