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

    // The area in space of the trimmed surface's visible region: the sum of the triangles of the
    // kernel's triangulation of it at `resolution` × `resolution`.
    double mesh_area(int handle, int resolution) const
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
        if (code != 0) {
            return 0.0;
        }
        double area = 0.0;
        const auto corner = [&](int k) {
            const auto at = 3 * static_cast<std::size_t>(indices[static_cast<std::size_t>(k)]);
            return Point{vertices[at], vertices[at + 1], vertices[at + 2]};
        };
        for (int k = 0; k + 2 < index_count; k += 3) {
            const Point a = minus(corner(k + 1), corner(k));
            const Point b = minus(corner(k + 2), corner(k));
            const Point n{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
            area += 0.5 * std::sqrt(dot(n, n));
        }
        return area;
    }

    // The area in space of the trimmed surface's visible region, integrated independently of the
    // kernel's own measures: |Su × Sv| of its base by Gauss-Legendre over strips of the parameter
    // plane between the corners of its loops (followed to 1e-9), where each loop side is straight.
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
            std::vector<double> uv(2 * 20000);
            int count = 0;
            int outer = 0;
            if (api().get_trimmed_surface_loop(handle, k, 1e-9, uv.data(), 20000, &count, &outer) != 0) {
                return 0.0;
            }
            for (int i = 0; i < count; ++i) {
                const int j = (i + 1) % count;
                sides.push_back({Point{uv[2 * i], uv[2 * i + 1], 0}, Point{uv[2 * j], uv[2 * j + 1], 0}});
                corners_u.push_back(uv[2 * i]);
            }
        }
        std::sort(corners_u.begin(), corners_u.end());
        static const double nodes[] = {-0.9602898564975363, -0.7966664774136267, -0.5255324099163290,
                                       -0.1834346424956498, 0.1834346424956498,  0.5255324099163290,
                                       0.7966664774136267,  0.9602898564975363};
        static const double weights[] = {0.1012285362903763, 0.2223810344533745, 0.3137066458778873,
                                         0.3626837833783620, 0.3626837833783620, 0.3137066458778873,
                                         0.2223810344533745, 0.1012285362903763};
        const auto density = [&](double u, double v) {
            double su[3], sv[3];
            api().get_surface_first_derivatives(base, u, v, &su[0], &su[1], &su[2], &sv[0], &sv[1], &sv[2]);
            const Point n{su[1] * sv[2] - su[2] * sv[1], su[2] * sv[0] - su[0] * sv[2], su[0] * sv[1] - su[1] * sv[0]};
            return std::sqrt(dot(n, n));
        };
        constexpr int pieces = 4;
        // The area over the strip between a and b, by 8 nodes across it.
        const auto strip = [&](double a, double b) {
            double area = 0.0;
            for (int i = 0; i < 8; ++i) {
                const double u = 0.5 * (a + b) + 0.5 * (b - a) * nodes[i];
                std::vector<double> crossings;
                for (const auto& [p, q] : sides) {
                    if ((p[0] <= u) != (q[0] <= u)) {
                        crossings.push_back(p[1] + (u - p[0]) / (q[0] - p[0]) * (q[1] - p[1]));
                    }
                }
                std::sort(crossings.begin(), crossings.end());
                double across = 0.0;
                for (std::size_t c = 0; c + 1 < crossings.size(); c += 2) {
                    const double step = (crossings[c + 1] - crossings[c]) / pieces;
                    for (int piece = 0; piece < pieces; ++piece) {
                        const double mid = crossings[c] + (piece + 0.5) * step;
                        for (int j = 0; j < 8; ++j) {
                            across += 0.5 * step * weights[j] * density(u, mid + 0.5 * step * nodes[j]);
                        }
                    }
                }
                area += 0.5 * (b - a) * weights[i] * across;
            }
            return area;
        };
        // Halved where the halves disagree with the whole: where the surface creases or closes to
        // a point inside a strip.
        const std::function<double(double, double, double, int)> settled = [&](double a, double b, double whole,
                                                                                int depth) {
            const double m = 0.5 * (a + b);
            const double left = strip(a, m), right = strip(m, b);
            if (depth >= 30 || std::abs(left + right - whole) <= 1e-9 * (1.0 + std::abs(whole))) {
                return left + right;
            }
            return settled(a, m, left, depth + 1) + settled(m, b, right, depth + 1);
        };
        double area = 0.0;
        for (std::size_t s = 0; s + 1 < corners_u.size(); ++s) {
            const double a = corners_u[s], b = corners_u[s + 1];
            if (b - a > 1e-14) {
                area += settled(a, b, strip(a, b), 0);
            }
        }
        return area;
    }

    QTemporaryDir folder;
    CADFileManager files;
};
