#pragma once

// A model on the real kernel with a file manager and a folder for the files that STEP exchange
// writes and reads.
#include "document_rebuild/rebuild_test_support.h"

#include "exchange/step_exchange.h"
#include "files/file_manager.h"

#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

class StepKernelTest : public DocumentRebuildTest {
protected:
    void SetUp() override
    {
        DocumentRebuildTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        files.set_model(kernel, registry.get());
        files.partial_save_prompt = [](const std::vector<std::string>&) { return false; };
        files.partial_open_notice = [](const std::string&) {};
    }
    void TearDown() override
    {
        clear();
        DocumentRebuildTest::TearDown();
    }

    std::string path(const std::string& name) const { return folder.filePath(QString::fromStdString(name)).toStdString(); }

    // The visible area of each trimmed surface of the model, in registry order.
    std::vector<double> trimmed_areas() const
    {
        std::vector<double> areas;
        for (const auto& [handle, entity] : registry->entities) {
            double area = 0.0;
            int loops = 0;
            if (entity.type == "trimmed_surface" &&
                api().get_trimmed_surface_info(handle, &area, &loops, nullptr, nullptr, nullptr) == 0) {
                areas.push_back(area);
            }
        }
        return areas;
    }

    // The kernel's triangulation of the trimmed surface's visible region at `resolution` ×
    // `resolution`: its vertices and its triangles' corners; nothing when it is refused.
    struct Mesh {
        std::vector<Point> vertices;
        std::vector<int> corners;
    };
    Mesh mesh(int handle, int resolution) const
    {
        // Too small buffers are refused with the counts they need.
        int vertex_count = 1;
        int index_count = 3;
        std::vector<double> vertices;
        std::vector<int> indices;
        int code = -6;
        for (int attempt = 0; attempt < 2 && code == -6; ++attempt) {
            vertices.assign(3 * static_cast<std::size_t>(vertex_count), 0.0);
            indices.assign(static_cast<std::size_t>(index_count), 0);
            code = api().tessellate_trimmed_surface_visible_region(handle, resolution, resolution, vertices.data(),
                                                                   indices.data(), vertex_count, index_count,
                                                                   &vertex_count, &index_count);
        }
        Mesh made;
        if (code != 0) {
            return made;
        }
        for (int k = 0; k < vertex_count; ++k) {
            const auto at = 3 * static_cast<std::size_t>(k);
            made.vertices.push_back({vertices[at], vertices[at + 1], vertices[at + 2]});
        }
        made.corners.assign(indices.begin(), indices.begin() + index_count);
        return made;
    }

    // The area in space of the trimmed surface's visible region: the sum of the triangles of the
    // kernel's triangulation of it at `resolution` × `resolution`.
    double mesh_area(int handle, int resolution) const
    {
        const Mesh made = mesh(handle, resolution);
        double area = 0.0;
        const auto corner = [&](std::size_t k) { return made.vertices[static_cast<std::size_t>(made.corners[k])]; };
        for (std::size_t k = 0; k + 2 < made.corners.size(); k += 3) {
            const Point a = minus(corner(k + 1), corner(k));
            const Point b = minus(corner(k + 2), corner(k));
            const Point n{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
            area += 0.5 * std::sqrt(dot(n, n));
        }
        return area;
    }

    // The area in space of the trimmed surface's visible region, integrated independently of the
    // kernel's own measures: |Su × Sv| of its base over strips of the parameter plane between the
    // corners of its loops (followed to 1e-9), where each loop side is straight. Within a strip
    // the region's edges are straight and the density smooth, so Gauss-Legendre of high order
    // settles it at once; a strip or span is halved only where two orders disagree, where the
    // surface creases or closes to a point inside it.
    double region_area(int handle) const
    {
        int loop_count = 0;
        if (api().get_trimmed_surface_info(handle, nullptr, &loop_count, nullptr, nullptr, nullptr) != 0) {
            return 0.0;
        }
        const int base = api().hold_trimmed_surface_base(handle);
        if (base <= 0) {
            return 0.0;
        }
        const std::unique_ptr<const int, std::function<void(const int*)>> held(
            &base, [this](const int* b) { api().delete_surface(*b); });
        std::vector<std::array<Point, 2>> sides; // (u, v, 0) ends
        std::vector<double> corners_u;
        for (int k = 0; k < loop_count; ++k) {
            // Too small a buffer is refused with the count it needs.
            int count = 20000;
            int outer = 0;
            std::vector<double> uv;
            int code = -6;
            for (int attempt = 0; attempt < 2 && code == -6; ++attempt) {
                uv.assign(2 * static_cast<std::size_t>(count), 0.0);
                code = api().get_trimmed_surface_loop(handle, k, 1e-9, uv.data(), count, &count, &outer);
            }
            if (code != 0) {
                return 0.0;
            }
            // Points in line with their neighbours are no corners: a straight side followed to
            // 1e-9 comes back as thousands of them, each of which would start a strip.
            std::vector<Point> corners;
            for (int i = 0; i < count; ++i) {
                const Point p{uv[2 * i], uv[2 * i + 1], 0};
                if (corners.size() >= 2 && in_line(corners[corners.size() - 2], corners.back(), p)) {
                    corners.back() = p;
                } else {
                    corners.push_back(p);
                }
            }
            while (corners.size() > 3 && in_line(corners[corners.size() - 2], corners.back(), corners.front())) {
                corners.pop_back();
            }
            while (corners.size() > 3 && in_line(corners.back(), corners[0], corners[1])) {
                corners.erase(corners.begin());
            }
            for (std::size_t i = 0; i < corners.size(); ++i) {
                sides.push_back({corners[i], corners[(i + 1) % corners.size()]});
                corners_u.push_back(corners[i][0]);
            }
        }
        std::sort(corners_u.begin(), corners_u.end());
        const auto density = [&](double u, double v) {
            double su[3], sv[3];
            api().get_surface_first_derivatives(base, u, v, &su[0], &su[1], &su[2], &sv[0], &sv[1], &sv[2]);
            const Point n{su[1] * sv[2] - su[2] * sv[1], su[2] * sv[0] - su[0] * sv[2], su[0] * sv[1] - su[1] * sv[0]};
            return std::sqrt(dot(n, n));
        };
        double area = 0.0;
        for (std::size_t s = 0; s + 1 < corners_u.size(); ++s) {
            const double a = corners_u[s], b = corners_u[s + 1];
            if (!(b - a > 1e-14)) {
                continue;
            }
            // The sides across the strip: no corner lies inside it, so each spans it whole.
            std::vector<std::array<Point, 2>> across;
            for (const auto& side : sides) {
                if (std::min(side[0][0], side[1][0]) <= a && std::max(side[0][0], side[1][0]) >= b) {
                    across.push_back(side);
                }
            }
            const auto column = [&](double u) {
                std::vector<double> crossings;
                for (const auto& [p, q] : across) {
                    crossings.push_back(p[1] + (u - p[0]) / (q[0] - p[0]) * (q[1] - p[1]));
                }
                std::sort(crossings.begin(), crossings.end());
                double length = 0.0;
                for (std::size_t c = 0; c + 1 < crossings.size(); c += 2) {
                    length += settled_integral([&](double v) { return density(u, v); }, crossings[c], crossings[c + 1]);
                }
                return length;
            };
            area += settled_integral(column, a, b);
        }
        return area;
    }

    // Whether b lies on the segment from a to c to rounding.
    static bool in_line(const Point& a, const Point& b, const Point& c)
    {
        const Point ab = minus(b, a), bc = minus(c, b);
        const double twist = ab[0] * bc[1] - ab[1] * bc[0];
        return dot(ab, bc) > 0.0 && std::abs(twist) <= 1e-12 * dot(ab, ab) + 1e-12 * dot(bc, bc);
    }

public:
    // The integral of a smooth f over [a, b] by Gauss-Legendre of 20 nodes, halved where 10 nodes
    // disagree with it beyond 1e-12 of the larger of it and b - a.
    static double settled_integral(const std::function<double(double)>& f, double a, double b, int depth = 0)
    {
        static const std::array<std::vector<std::array<double, 2>>, 2> rules{gauss_legendre(10), gauss_legendre(20)};
        std::array<double, 2> sums{0.0, 0.0};
        for (std::size_t r = 0; r < 2; ++r) {
            for (const auto& [x, w] : rules[r]) {
                sums[r] += 0.5 * (b - a) * w * f(0.5 * (a + b) + 0.5 * (b - a) * x);
            }
        }
        if (depth >= 30 || std::abs(sums[1] - sums[0]) <= 1e-12 * std::max(std::abs(sums[1]), b - a)) {
            return sums[1];
        }
        const double m = 0.5 * (a + b);
        return settled_integral(f, a, m, depth + 1) + settled_integral(f, m, b, depth + 1);
    }

    // The nodes and weights of n-point Gauss-Legendre on [-1, 1]: the roots of P_n by Newton's
    // method from Chebyshev's estimates, and 2 / ((1 - x²) P_n'(x)²).
    static std::vector<std::array<double, 2>> gauss_legendre(int n)
    {
        std::vector<std::array<double, 2>> rule;
        for (int i = 0; i < n; ++i) {
            double x = std::cos(std::numbers::pi * (i + 0.75) / (n + 0.5));
            double derivative = 1.0;
            for (int step = 0; step < 100; ++step) {
                double p0 = 1.0, p1 = x;
                for (int k = 2; k <= n; ++k) {
                    const double p2 = ((2.0 * k - 1.0) * x * p1 - (k - 1.0) * p0) / k;
                    p0 = p1;
                    p1 = p2;
                }
                derivative = n * (x * p1 - p0) / (x * x - 1.0);
                const double dx = p1 / derivative;
                x -= dx;
                if (std::abs(dx) <= 1e-16) {
                    break;
                }
            }
            rule.push_back({x, 2.0 / ((1.0 - x * x) * derivative * derivative)});
        }
        return rule;
    }

protected:
    QTemporaryDir folder;
    CADFileManager files;
};
