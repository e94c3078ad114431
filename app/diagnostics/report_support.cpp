/*
 * Carries out the steps the kernel reports have in common: running part of a report under a guard,
 * reading handles and control grids from the kernel, and turning text, points and number lists
 * into log lines. Nothing is kept between calls; the lines go out through the LogLine callback
 * that the caller passes in. A function the kernel library does not export becomes an exception in
 * require, and inside a body run by block or report_region that exception ends up as a log line.
 */
#include "diagnostics/report_support.h"

#include "support/guarded.h"
#include "support/text_format.h"

#include <QStringDecoder>

#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace diagnostics::report_support {

std::optional<std::string> block(const LogLine& log, const std::string& prefix, const std::function<void()>& body)
{
    std::optional<std::string> failure;
    // This handler is the one place that sets `failure`, so an error with an empty text still
    // counts as a failure: the result then holds an empty string instead of no value.
    guarded::run_guarded_void(body, [&](const std::string& error) {
        failure = error;
        log(prefix + error);
    });
    return failure;
}

void report_region(const LogLine& log, const std::string& prefix, const std::function<void()>& body)
{
    guarded::run_guarded_void(body, [&](const std::string& error) {
        log(prefix + error);
        log("Traceback: " + guarded::stack_trace_text());
    });
}

void require(const KernelLibrary& library, const char* name)
{
    if (!library.has(name)) {
        throw std::runtime_error(std::string("the kernel library does not export ") + name);
    }
}

std::vector<int> stored_handles(SafeTolvane& kernel, StoredKind kind, const LogLine& log, bool announce)
{
    const KernelLibrary& library = *kernel.library();
    const bool curves = kind == StoredKind::curves;
    require(library, curves ? "get_curves_count" : "get_surfaces_count");
    const int count = curves ? kernel.get_curves_count() : kernel.get_surfaces_count();
    if (announce) {
        log(std::string(curves ? "   Curve count from backend: " : "   Surface count from backend: ") +
            std::to_string(count));
    }
    if (count <= 0) {
        return {};
    }
    // Checked only after a positive count, so a kernel with nothing stored gives an empty list
    // even when the list function is not exported.
    require(library, curves ? "get_all_curves" : "get_all_surfaces");
    const HandleListRead listed = curves ? kernel.list_curves(count) : kernel.list_surfaces(count);
    // The list is taken whole or not at all: with a count of 5, an answer of 4 or a negative code
    // gives an empty result, and without `announce` the mismatch leaves no trace in the log.
    if (listed.code != count) {
        if (announce) {
            log(std::string(curves ? "   ⚠️ get_all_curves returned " : "   ⚠️ get_all_surfaces returned ") +
                std::to_string(listed.code) + ", expected " + std::to_string(count));
        }
        return {};
    }
    return listed.handles;
}

SurfaceGridRead read_surface_grid(const SafeTolvane& kernel, int handle)
{
    require(*kernel.library(), "get_surface_control_points");
    return kernel.read_surface_control_grid(handle, 200);
}

std::string checked_text(const std::string& text)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString decoded = decoder(QByteArrayView(text.data(), qsizetype(text.size())));
    // The decoder puts replacement characters in place of invalid bytes and carries on, so the
    // error flag has to be asked for; without this check damaged text would pass as readable.
    if (decoder.hasError()) {
        throw std::runtime_error("the kernel's text is not valid UTF-8");
    }
    return decoded.toStdString();
}

void log_stripped_lines(const std::string& text, const LogLine& log)
{
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // getline splits at the newline only, so the carriage return of a CRLF line is stripped
        // here. For "  ab \r" the first kept position is 2 and the last is 3, which leaves "ab".
        const auto first = line.find_first_not_of(" \t\r\f\v");
        if (first == std::string::npos) {
            continue;
        }
        const auto last = line.find_last_not_of(" \t\r\f\v");
        log("     " + line.substr(first, last - first + 1));
    }
}

std::string fixed_point(const Eigen::Vector3d& point, int decimals)
{
    return "(" + text_format::format_fixed(point.x(), decimals) + ", " + text_format::format_fixed(point.y(), decimals) +
           ", " + text_format::format_fixed(point.z(), decimals) + ")";
}

namespace {

std::string list_text(std::vector<double>::const_iterator first, std::vector<double>::const_iterator last)
{
    std::string text = "[";
    for (auto it = first; it != last; ++it) {
        text += (it == first ? "" : ", ") + text_format::format_real(*it);
    }
    return text + "]";
}

} // namespace

void log_abbreviated_list(const std::vector<double>& values, std::size_t whole_limit, std::size_t tail,
                          const LogLine& log)
{
    if (values.size() <= whole_limit) {
        log("     " + list_text(values.begin(), values.end()));
        return;
    }
    // The iterator steps stay inside the list only when it holds at least 10 and at least `tail`
    // values, so callers have to pass a `whole_limit` that ensures both. With 25 values, a limit
    // of 20 and a tail of 5, the two lines show the values at 0 to 9 and at 20 to 24.
    log("     First 10: " + list_text(values.begin(), values.begin() + 10));
    log("     Last " + std::to_string(tail) + ": " + list_text(values.end() - long(tail), values.end()));
}

} // namespace diagnostics::report_support
