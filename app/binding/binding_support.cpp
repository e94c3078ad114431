/*
 * Turns what the kernel writes into raw buffers into strings, matrices and log text. Kernel
 * functions are called through pointers in KernelApi, which may be null and are tested before the
 * call. Buffers are allocated and zero-filled here, then cut to the part the kernel reported or to
 * the first NUL. The text functions at the end share one bracket formatter and differ just in how
 * a single element is written.
 */
#include "binding/binding_support.h"

#include "support/debug_config.h"
#include "support/text_format.h"

#include <algorithm>
#include <cstring>

namespace binding_support {

std::string last_error(const KernelApi& api)
{
    if (api.get_last_error == nullptr) {
        return {};
    }
    // The zero fill matters: if the kernel writes nothing, text_of finds a NUL at once and gives
    // an empty string.
    std::vector<char> buffer(512, '\0');
    api.get_last_error(buffer.data(), static_cast<int>(buffer.size()));
    return text_of(buffer);
}

std::optional<CurveControlRead> read_curve_control_points(const KernelApi& api, int handle, int first_capacity)
{
    if (api.get_curve_control_points_with_degree == nullptr) {
        return std::nullopt;
    }
    // At least 1, because doubling a capacity of 0 would never grow it.
    for (int capacity = std::max(first_capacity, 1);; capacity *= 2) {
        CurveControlRead read{std::vector<double>(static_cast<std::size_t>(capacity) * 3, 0.0), 0, 0};
        read.count = api.get_curve_control_points_with_degree(handle, read.xyz.data(), capacity, &read.degree);
        if (read.count <= 0 || read.count > capacity) {
            return std::nullopt;
        }
        // A count equal to the capacity cannot be told from a cut-off list, so it goes round
        // again. With 64 points and a first capacity of 64, the second read has room for 128,
        // returns 64 and is trimmed to 192 doubles.
        if (read.count < capacity) {
            read.xyz.resize(static_cast<std::size_t>(read.count) * 3);
            return read;
        }
    }
}

std::string text_of(const std::vector<char>& buffer)
{
    // Without a NUL, find gives the end and the whole buffer becomes the text.
    const auto end = std::find(buffer.begin(), buffer.end(), '\0');
    return {buffer.begin(), end};
}

PointRows point_rows(const std::vector<double>& buffer, int count)
{
    // The count is limited to the whole triples present: 12 doubles with a count of 5 give 4 rows,
    // and a negative count gives none.
    const auto rows = std::clamp<Eigen::Index>(count, 0, static_cast<Eigen::Index>(buffer.size() / 3));
    PointRows points(rows, 3);
    std::memcpy(points.data(), buffer.data(), static_cast<std::size_t>(rows) * 3 * sizeof(double));
    return points;
}

IndexRows index_rows(const std::vector<int>& buffer, int count)
{
    const auto rows = std::clamp<Eigen::Index>(count, 0, static_cast<Eigen::Index>(buffer.size() / 3));
    IndexRows triangles(rows, 3);
    std::memcpy(triangles.data(), buffer.data(), static_cast<std::size_t>(rows) * 3 * sizeof(int));
    return triangles;
}

IndexRows valid_triangles(IndexRows triangles, Eigen::Index vertex_count, const std::string& what)
{
    std::vector<Eigen::Index> kept;
    kept.reserve(static_cast<std::size_t>(triangles.rows()));
    for (Eigen::Index row = 0; row < triangles.rows(); ++row) {
        const auto triangle = triangles.row(row);
        // Both bounds are needed: with 4 vertices, (1, 2, 3) stays, while (0, 1, 4) and (-1, 0, 1)
        // go.
        if (triangle.minCoeff() >= 0 && triangle.maxCoeff() < vertex_count) {
            kept.push_back(row);
        }
    }
    const auto dropped = triangles.rows() - static_cast<Eigen::Index>(kept.size());
    if (dropped == 0) {
        return triangles;
    }
    debug_config::debug_warn("surface", what + ": dropped " + std::to_string(dropped) +
                                            " triangles with vertex indices outside 0.." +
                                            std::to_string(vertex_count - 1));
    IndexRows valid(static_cast<Eigen::Index>(kept.size()), 3);
    for (std::size_t i = 0; i < kept.size(); ++i) {
        valid.row(static_cast<Eigen::Index>(i)) = triangles.row(kept[i]);
    }
    return valid;
}

namespace {

template <typename Values, typename Format>
std::string bracketed(const Values& values, Format format)
{
    std::string text = "[";
    for (std::size_t i = 0; i < static_cast<std::size_t>(values.size()); ++i) {
        if (i > 0) {
            text += ", ";
        }
        // The index is cast to the container's own size type, as Eigen vectors count with a signed
        // type and std::vector with an unsigned one.
        text += format(values[static_cast<decltype(values.size())>(i)]);
    }
    return text + "]";
}

std::string integer_text(int value) { return std::to_string(value); }

} // namespace

std::string point_text(const Eigen::Vector3d& point) { return bracketed(point, text_format::format_real); }
std::string triangle_text(const Eigen::Vector3i& triangle) { return bracketed(triangle, integer_text); }
std::string list_text(const std::vector<int>& values) { return bracketed(values, integer_text); }
std::string list_text(const std::vector<double>& values) { return bracketed(values, text_format::format_real); }

} // namespace binding_support
