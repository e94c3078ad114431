#pragma once

// A model on the real kernel with a file manager and a folder for the files that STEP exchange
// writes and reads.
#include "document_rebuild/rebuild_test_support.h"

#include "exchange/step_exchange.h"
#include "files/file_manager.h"

#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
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

    QTemporaryDir folder;
    CADFileManager files;
};
