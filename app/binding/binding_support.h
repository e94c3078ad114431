#pragma once

#include "binding/kernel_library.h"
#include "binding/kernel_results.h"

#include "support/debug_config.h"
#include "support/guarded.h"

#include <optional>
#include <string>
#include <vector>

// Conversions shared by the binding methods: kernel buffers into application values.
namespace binding_support {

// Runs a method body under the binding's catch-all: any failure is logged as `failure` followed
// by its text and gives `neutral`.
template <typename Result, typename Body>
Result query(std::string_view category, const std::string& failure, Body&& body, Result neutral = {})
{
    return guarded::run_guarded<Result>(
        std::forward<Body>(body),
        [&](const std::string& error) { debug_config::debug_error(category, failure + error); }, std::move(neutral));
}

inline std::string handle_text(int handle) { return std::to_string(handle); }

// A status result that failed for `error`; failed_status also logs it under `category`.
template <typename Status>
Status failure_of(std::string error)
{
    Status status;
    status.error = std::move(error);
    return status;
}
template <typename Status>
Status failed_status(std::string error, std::string_view category = "surface")
{
    debug_config::debug_error(category, error);
    return failure_of<Status>(std::move(error));
}

// The log text of several items written one after another.
template <typename... Items>
std::string joined(const Items&... items)
{
    return (std::string() + ... + debug_config::to_log_text(items));
}

// The kernel's last error text, or "" when there is none (or the kernel cannot tell).
std::string last_error(const KernelApi& api);

// ": <reason>" with the kernel's last error text, or nothing when it gave none.
inline std::string kernel_reason(const KernelApi& api)
{
    const std::string reason = last_error(api);
    return reason.empty() ? std::string() : ": " + reason;
}

// The texts of one creator: what it made, and the words of its failure lines; `category` is
// where an error raised on the way is logged.
struct CreatorTexts {
    std::string_view success;
    std::string_view failure;
    std::string_view error;
    std::string_view category = "curve";
};

// Runs one kernel creator call: its handle when above 0, else 0 with the kernel's code and reason.
template <typename Call>
int created_handle(const KernelApi* api, std::string_view function, const CreatorTexts& texts, Call&& call)
{
    if (api == nullptr) {
        debug_config::debug_error("kernel", joined(function, " not available in Native kernel"));
        return 0;
    }
    return query<int>(
        texts.category, std::string(texts.error),
        [&] {
            const int handle = call(*api);
            if (handle > 0) {
                debug_config::debug_success("kernel", joined(texts.success, handle));
                return handle;
            }
            debug_config::debug_error("kernel", joined(texts.failure, handle, kernel_reason(*api)));
            return 0;
        },
        0);
}

// Every control point of a free-form curve as a flat x, y, z buffer of `count` points, and its
// degree. The kernel copies what fits and returns the number copied, so a full buffer is read
// again with twice the room; `first_capacity` sizes the first read. No value when the kernel
// reports a failure.
struct CurveControlRead {
    std::vector<double> xyz;
    int count = 0;
    int degree = 0;
};
std::optional<CurveControlRead> read_curve_control_points(const KernelApi& api, int handle, int first_capacity);

// The text of a zero-filled kernel text buffer, up to its first NUL.
std::string text_of(const std::vector<char>& buffer);

// The first `count` points of a flat x, y, z buffer.
PointRows point_rows(const std::vector<double>& buffer, int count);
// The first `count` triangles of a flat index buffer.
IndexRows index_rows(const std::vector<int>& buffer, int count);
// The triangles whose three indices name one of `vertex_count` vertices; the others are dropped
// and reported under `what`.
IndexRows valid_triangles(IndexRows triangles, Eigen::Index vertex_count, const std::string& what);

// "[x, y, z]" with the shared number format.
std::string point_text(const Eigen::Vector3d& point);
std::string triangle_text(const Eigen::Vector3i& triangle);
// "[a, b, c]" for a list of handles or numbers.
std::string list_text(const std::vector<int>& values);
std::string list_text(const std::vector<double>& values);

} // namespace binding_support
