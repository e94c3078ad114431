#pragma once

#include "binding/safe_tolvane.h"
#include "viewport/viewport_test_support.h"
#include "support/constraint_types.h"
#include "support/named_logger.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

// Surfaces of known shape made through the real kernel, for boundary matching and constraint
// extraction against closed-form answers.
namespace boundary_fixtures {

inline SafeTolvane& kernel() { return test_kernel(); }

inline const KernelApi& api() { return kernel_api(); }

// A bicubic net: net[i][j], i along u.
using Net = std::array<std::array<Eigen::Vector3d, 4>, 4>;

// A smooth, doubly curved bicubic net over x in [0, 2], y in [0, 1]: x depends on i only, so
// every iso-u boundary lies in a plane x = const.
inline Net curved_net()
{
    Net net;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            const double x = 2.0 * i / 3.0;
            const double y = j / 3.0;
            net[i][j] = {x, y, 0.3 * std::sin(1.3 * x + 0.4) * std::cos(2.0 * y) + 0.1 * x * y};
        }
    }
    return net;
}

// De Casteljau at u = t along every column: the nets of [0, t] and [t, 1].
inline std::pair<Net, Net> split_in_u(const Net& net, double t)
{
    Net left;
    Net right;
    for (int j = 0; j < 4; ++j) {
        std::array<Eigen::Vector3d, 4> p{net[0][j], net[1][j], net[2][j], net[3][j]};
        for (int level = 0; level < 4; ++level) {
            left[level][j] = p[0];
            right[3 - level][j] = p[3 - level];
            for (int k = 0; k < 3 - level; ++k) {
                p[k] = (1.0 - t) * p[k] + t * p[k + 1];
            }
        }
    }
    return {left, right};
}

inline Net translated(Net net, const Eigen::Vector3d& offset)
{
    for (auto& row : net) {
        for (auto& point : row) {
            point += offset;
        }
    }
    return net;
}

// A flat net over the parallelogram corner + s·a + t·b (s along u, t along v), s and t in [0, 1].
inline Net flat_net(const Eigen::Vector3d& corner, const Eigen::Vector3d& a, const Eigen::Vector3d& b)
{
    Net net;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            net[i][j] = corner + (i / 3.0) * a + (j / 3.0) * b;
        }
    }
    return net;
}

inline int make_surface(const Net& net)
{
    std::vector<double> points;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            points.insert(points.end(), {net[i][j].x(), net[i][j].y(), net[i][j].z()});
        }
    }
    return api().create_surface_bspline_clamped(points.data(), 4, 4, 3, 3);
}

// The same net over the domain [u0, u1] x [v0, v1].
inline int make_surface_on_domain(const Net& net, double u0, double u1, double v0, double v1)
{
    std::vector<double> points(48);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            for (int axis = 0; axis < 3; ++axis) {
                points[static_cast<std::size_t>(3 * (j * 4 + i) + axis)] = net[i][j][axis];
            }
        }
    }
    const std::vector<double> u_knots{u0, u0, u0, u0, u1, u1, u1, u1};
    const std::vector<double> v_knots{v0, v0, v0, v0, v1, v1, v1, v1};
    return api().create_surface_bspline(points.data(), 4, 4, u_knots.data(), 8, v_knots.data(), 8, 3, 3);
}

// A cylinder patch of radius `radius` about the z axis, height 2, from angle `from` to `to`
// (radians): u runs up the line, v around the axis.
inline int make_cylinder_patch(double radius, double from, double to)
{
    const int line = api().create_curve_line(radius, 0.0, 0.0, radius, 0.0, 2.0);
    return api().create_surface_revolve(line, 0, 0, 0, 0, 0, 1, from, to);
}

// Collects what the named loggers report while it lives.
class LogCapture {
public:
    LogCapture()
    {
        previous_ = NamedLogger::set_sink([this](const LogLine& line) { lines.push_back(line); });
    }
    ~LogCapture() { NamedLogger::set_sink(previous_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    bool has(LogLevel level, const std::string& part) const
    {
        for (const LogLine& line : lines) {
            if (line.level == level && line.text.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    std::vector<LogLine> lines;

private:
    NamedLogger::Sink previous_;
};

} // namespace boundary_fixtures
