/*
 * Turns the exception being handled into text and writes an error with its call stack to standard
 * error.
 */
#include "core/guarded.h"

#include <execinfo.h>
#include <unistd.h>

#include <iostream>

namespace guarded {

std::string current_exception_text()
{
    try {
        // Rethrows the current exception to learn its type. Call this only inside a catch handler:
        // with no active exception, a bare throw ends the program.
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
    backtrace_symbols_fd(frames, count, STDERR_FILENO);
}

} // namespace guarded
