#pragma once

#include "selection/selection_test_support.h"

#include "binding/surface_foot_point.h"
#include "support/cad_entities.h"

#include <QMessageBox>
#include <QString>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

// A box a dialog showed.
struct ShownBox {
    QMessageBox::Icon icon;
    std::string title;
    std::string text;
};

// The real window and kernel, a model of point entities handed to the dialogs directly (so that
// records the registry would refuse can be listed), a record of the boxes the dialogs show, and
// the geometry the results are checked against.
class PointDialogTest : public SelectionWindowTest {
protected:

    template <typename Dialog>
    void record_boxes(Dialog& dialog)
    {
        dialog.show_message = [this](QMessageBox::Icon icon, const QString& title, const QString& text) {
            boxes_.push_back({icon, title.toStdString(), text.toStdString()});
        };
    }

    // A point entity made in the kernel, or (kernel_point false) one the kernel does not know and
    // whose record holds no coordinates.
    int add_point_entity(const std::string& name, const Eigen::Vector3d& p, bool kernel_point = true)
    {
        const int handle = kernel_point ? kernel_api().create_point(p.x(), p.y(), p.z()) : 900000 + int(entities_.size());
        EXPECT_GT(handle, 0);
        entities_.emplace(handle, VellaroSafeEntity("point", handle, name));
        return handle;
    }

    // 5 x 4 control points, degree 3 both ways, u knots uneven: the known surface points are taken from.
    static int known_bicubic()
    {
        std::vector<double> points;
        for (int i = 0; i < 5; ++i) {
            for (int j = 0; j < 4; ++j) {
                points.insert(points.end(), {i * 1.0, j * 1.2, 0.3 * std::sin(i + 0.7 * j) + 0.1 * i * j});
            }
        }
        const double u_knots[] = {0.0, 0.0, 0.0, 0.0, 0.3, 1.0, 1.0, 1.0, 1.0};
        const double v_knots[] = {0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 1.0};
        return kernel_api().create_surface_bspline(points.data(), 5, 4, u_knots, 9, v_knots, 8, 3, 3);
    }

    // Points of the surface on an nu x nv parameter grid, point (i, j) at i * nv + j.
    static PointList grid_samples(int surface, int nu, int nv)
    {
        PointList points;
        for (int i = 0; i < nu; ++i) {
            for (int j = 0; j < nv; ++j) {
                points.push_back(
                    test_kernel().evaluate_surface_at_parameter(surface, i / double(nu - 1), j / double(nv - 1)).value());
            }
        }
        return points;
    }

    static double distance_to(int surface, const Eigen::Vector3d& p)
    {
        const auto foot = surface_foot_point(kernel_api(), surface, p);
        EXPECT_TRUE(foot.has_value());
        return foot ? foot->distance : 1e300;
    }

    static int surface_count() { return kernel_api().get_surfaces_count(); }

    bool shown(QMessageBox::Icon icon, const std::string& title) const
    {
        for (const ShownBox& box : boxes_) {
            if (box.icon == icon && box.title == title) {
                return true;
            }
        }
        return false;
    }

    std::map<int, VellaroSafeEntity> entities_;
    std::vector<ShownBox> boxes_;
};
