#pragma once

#include <exception>
#include <functional>
#include <string>
#include <string_view>

// Failures never cross a module boundary as exceptions: slots, handlers and callbacks run their
// body through `run_guarded`, which turns any exception into a report and the neutral result.
namespace guarded {

// The message of the exception being handled ("unknown error" for non-standard ones).
std::string current_exception_text();

// Writes the error text and the call stack at the point of handling to standard error.
void write_stack_trace(std::string_view error_text);
// The call stack at this point as text, one frame a line (most recent call first).
std::string stack_trace_text();

// Runs `body`; on an exception calls `report` with its text and returns `neutral`.
template <typename Result, typename Body>
Result run_guarded(Body&& body, const std::function<void(const std::string&)>& report, Result neutral)
{
    try {
        return std::forward<Body>(body)();
    } catch (...) {
        report(current_exception_text());
        return neutral;
    }
}

// The same for bodies without a result.
template <typename Body>
bool run_guarded_void(Body&& body, const std::function<void(const std::string&)>& report)
{
    return run_guarded<bool>([&] { std::forward<Body>(body)(); return true; }, report, false);
}

// Runs a command's body under one guard: a failure is logged through `log` with the command's
// prefix and on the console with its call stack, and the command reports that it did not do its work.
bool run_command(const std::function<void(const std::string&)>& log, const std::string& name,
                 const std::string& failure_prefix, const std::function<bool()>& body);

} // namespace guarded
