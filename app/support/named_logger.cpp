/*
 * Sends each log line to two independent places: the process-wide sink, if one is set, and the
 * console, if debug output is on for the logger's name. One mutex guards the sink, both when it is
 * called and when it is replaced.
 */
#include "support/named_logger.h"

#include "support/debug_config.h"

#include <mutex>

namespace {

std::mutex sink_mutex;
NamedLogger::Sink& current_sink()
{
    static NamedLogger::Sink sink;
    return sink;
}

std::string_view level_prefix(LogLevel level)
{
    switch (level) {
    case LogLevel::debug:
        return "DEBUG";
    case LogLevel::info:
        return "INFO";
    case LogLevel::warning:
        return "WARNING";
    case LogLevel::error:
        return "ERROR";
    }
    return "INFO";
}

} // namespace

void NamedLogger::write(LogLevel level, std::string_view text) const
{
    {
        // The sink runs with this lock held, so it must not log or call set_sink itself: the mutex
        // is not recursive.
        const std::lock_guard lock(sink_mutex);
        if (current_sink()) {
            current_sink()(LogLine{name_, level, std::string(text)});
        }
    }
    if (debug_config::is_debug_enabled(name_)) {
        debug_config::write_line(name_ + " " + std::string(level_prefix(level)) + ":", {std::string(text)});
    }
}

NamedLogger::Sink NamedLogger::set_sink(Sink sink)
{
    const std::lock_guard lock(sink_mutex);
    Sink previous = std::move(current_sink());
    current_sink() = std::move(sink);
    return previous;
}
