#include "diagnostics/report_support.h"

#include "support/guarded.h"
#include "support/text_format.h"

#include <QStringDecoder>

#include <algorithm>
#include <sstream>

namespace diagnostics::report_support {

std::optional<std::string> block(const LogLine& log, const std::string& prefix, const std::function<void()>& body)
{
    std::optional<std::string> failure;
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

std::vector<int> stored_handles(const KernelLibrary& library, StoredKind kind, const LogLine& log, bool announce)
{
    const KernelApi& api = library.api();
    const bool curves = kind == StoredKind::curves;
    const int count = curves ? required(api.get_curves_count, "get_curves_count")()
                             : required(api.get_surfaces_count, "get_surfaces_count")();
    if (announce) {
        log(std::string(curves ? "   Curve count from backend: " : "   Surface count from backend: ") +
            std::to_string(count));
    }
    if (count <= 0) {
        return {};
    }
    std::vector<int> handles(static_cast<std::size_t>(count), 0);
    const int listed = curves ? required(api.get_all_curves, "get_all_curves")(handles.data(), count)
                              : required(api.get_all_surfaces, "get_all_surfaces")(handles.data(), count);
    if (listed != count) {
        if (announce) {
            log(std::string(curves ? "   ⚠️ get_all_curves returned " : "   ⚠️ get_all_surfaces returned ") +
                std::to_string(listed) + ", expected " + std::to_string(count));
        }
        return {};
    }
    return handles;
}

SurfaceGrid read_surface_grid(const KernelApi& api, int handle)
{
    constexpr int max_points = 200;
    std::vector<double> buffer(3 * max_points, 0.0);
    SurfaceGrid grid;
    grid.result = required(api.get_surface_control_points, "get_surface_control_points")(
        handle, buffer.data(), max_points, &grid.first_count, &grid.second_count);
    const int points = std::clamp(grid.result, 0, max_points);
    grid.points = Eigen::Map<const PointRows>(buffer.data(), points, 3);
    return grid;
}

std::string buffer_text(const std::vector<char>& buffer)
{
    const std::string text(buffer.begin(), std::find(buffer.begin(), buffer.end(), '\0'));
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString decoded = decoder(QByteArrayView(text.data(), qsizetype(text.size())));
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
    log("     First 10: " + list_text(values.begin(), values.begin() + 10));
    log("     Last " + std::to_string(tail) + ": " + list_text(values.end() - long(tail), values.end()));
}

} // namespace diagnostics::report_support
