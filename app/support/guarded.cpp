/*
 * Turns a caught exception into text and call stacks into readable output, and combines both for
 * commands. run_command reports a failure to the caller's log, then the debug console, then
 * standard error, and returns false.
 */
#include "support/guarded.h"

#include "support/debug_config.h"

#include <execinfo.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>

namespace guarded {

std::string current_exception_text()
{
    // Rethrowing recovers the exception's type, so this may be called only while one is being
    // handled; otherwise the program terminates.
    try {
        throw;
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "unknown error";
    }
}

void write_stack_trace(std::string_view error_text)
{
    std::cerr << "Error: " << error_text << "\nStack trace (most recent call first):" << std::endl;
    void* frames[64];
    const int count = backtrace(frames, 64);
    // Writes straight to the descriptor, past std::cerr, so the heading above has to be flushed
    // first to appear before the frames.
    backtrace_symbols_fd(frames, count, STDERR_FILENO);
}

std::string stack_trace_text()
{
    void* frames[64];
    const int count = backtrace(frames, 64);
    char** symbols = backtrace_symbols(frames, count);
    std::string text;
    for (int i = 0; symbols != nullptr && i < count; ++i) {
        text += std::string(i == 0 ? "" : "\n") + symbols[i];
    }
    // The strings share one allocation with the array, so a single free releases all of them; a
    // null result is harmless here.
    std::free(symbols);
    return text;
}

bool run_command(const std::function<void(const std::string&)>& log, const std::string& name,
                 const std::string& failure_prefix, const std::function<bool()>& body)
{
    return run_guarded<bool>(body,
                             [&](const std::string& error) {
                                 log(failure_prefix + error);
                                 debug_config::debug_error("geometry", "Exception in " + name + ": " + error);
                                 write_stack_trace(error);
                             },
                             false);
}

} // namespace guarded
