#pragma once

#include <functional>
#include <string>
#include <string_view>

// A logger with a module name, as the measurement and constraint-system modules log: debug, info,
// warning and error lines go to the console while debug output is switched on for the logger's
// name (see debug_config). A process-wide sink, when set, receives every line whatever the
// switch says, so that tests can read what a module reported.
enum class LogLevel { debug, info, warning, error };

struct LogLine {
    std::string logger;
    LogLevel level = LogLevel::info;
    std::string text;
};

class NamedLogger {
public:
    explicit NamedLogger(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }

    void debug(std::string_view text) const { write(LogLevel::debug, text); }
    void info(std::string_view text) const { write(LogLevel::info, text); }
    void warning(std::string_view text) const { write(LogLevel::warning, text); }
    void error(std::string_view text) const { write(LogLevel::error, text); }
    void write(LogLevel level, std::string_view text) const;

    using Sink = std::function<void(const LogLine&)>;
    // Installs the sink (an empty function removes it); returns the one it replaces.
    static Sink set_sink(Sink sink);

private:
    std::string name_;
};
