#pragma once

#include "network_surfaces/network_surfaces_test_support.h"

#include "binding/safe_tolvane.h"

#include <Eigen/Geometry>

#include <QListWidget>
#include <QPushButton>

#include <array>
#include <set>

// The fixture of the patch dialogs: a bicubic neighbour surface N over [3, 5] x [0, 2] and the
// four boundary curves of a patch over [5, 7] x [0, 2] whose left boundary is N's edge x = 5. N's
// control grid is evenly spaced in x and y, so N's point at (x, y) has the parameters
// ((x - 3) / 2, y / 2).
class ConstrainedPatchesTest : public NetworkSurfacesTest {
protected:
    void SetUp() override
    {
        NetworkSurfacesTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        std::vector<double> grid;
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) {
                grid.insert(grid.end(), {3.0 + 2.0 * i / 3.0, 2.0 * j / 3.0, height(i, j)});
            }
        }
        neighbour_ = registered(kernel_api().create_surface_bspline_clamped(grid.data(), 4, 4, 3, 3));
        // N's edge at x = 5 (u = 1) as a cubic in y: its last row of control points.
        left_ = registered(cubic({5, 0, height(3, 0)}, {5, 2.0 / 3.0, height(3, 1)}, {5, 4.0 / 3.0, height(3, 2)},
                                 {5, 2, height(3, 3)}));
        // The bottom and top leave N continuing its u direction with its curvature (their first
        // three control points continue N's edge rows twice differentiably), so that N's tangent
        // planes and normal curvatures at the shared corners agree with them and G1 or G2 along
        // the shared edge can be met up to the corners; the right side leaves the bottom parallel
        // to the left side, so a tangent along that direction can be met along the whole bottom.
        bottom_ = registered(continuing_row(0, {7, 0, 0.0}));
        top_ = registered(continuing_row(3, {7, 2, 0.1}));
        right_ = registered(cubic({7, 0, 0.0}, Eigen::Vector3d(7, 0, 0.0) + 1.05 * left_start_direction(),
                                  {7, 1.3, 0.3}, {7, 2, 0.1}));
    }

    // A cubic from N's corner at x = 5 on its control row j that continues that row's curve with
    // equal first and second derivatives (the three control points of N nearest the edge mirror
    // into the first three of the curve), ending at `end`.
    static int continuing_row(int j, Eigen::Vector3d end)
    {
        const auto row = [j](int i) { return Eigen::Vector3d(3.0 + 2.0 * i / 3.0, 2.0 * j / 3.0, height(i, j)); };
        return cubic(row(3), 2 * row(3) - row(2), row(1) + 4 * (row(3) - row(2)), end);
    }

    // The left side's first control leg, the direction the bottom's cross tangent can follow.
    static Eigen::Vector3d left_start_direction() { return {0, 2.0 / 3.0, height(3, 1) - height(3, 0)}; }

    static double height(int i, int j) { return 0.2 * std::sin(1.3 * i + 0.4 * j) + 0.05 * i * j; }

    static int cubic(Eigen::Vector3d a, Eigen::Vector3d b, Eigen::Vector3d c, Eigen::Vector3d d)
    {
        const double points[] = {a.x(), a.y(), a.z(), b.x(), b.y(), b.z(), c.x(), c.y(), c.z(), d.x(), d.y(), d.z()};
        return kernel_api().create_curve_bspline_clamped(points, 4, 3);
    }

    std::array<int, 4> boundaries() const { return {bottom_, top_, left_, right_}; }

    // Selects the curve in a list of (curve text, handle) items and presses the button.
    static void add_from_list(QListWidget* list, QPushButton* add, int handle)
    {
        for (int row = 0; row < list->count(); ++row) {
            if (list->item(row)->data(Qt::UserRole).toInt() == handle) {
                list->setCurrentRow(row);
                QTest::mouseClick(add, Qt::LeftButton);
                return;
            }
        }
        ADD_FAILURE() << "curve " << handle << " is not listed";
    }

    static std::set<int> kernel_surfaces()
    {
        std::vector<int> handles(1000);
        const int count = kernel_api().get_all_surfaces(handles.data(), int(handles.size()));
        return {handles.begin(), handles.begin() + std::max(count, 0)};
    }

    static Eigen::Vector3d normal_at(int surface, double s, double t)
    {
        double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
        EXPECT_EQ(kernel_api().get_surface_parameter_domain(surface, &u0, &u1, &v0, &v1), 0);
        const auto derivatives = test_kernel().get_surface_first_derivatives(surface, u0 + s * (u1 - u0),
                                                                             v0 + t * (v1 - v0));
        EXPECT_TRUE(derivatives.has_value());
        return derivatives ? Eigen::Vector3d(derivatives->su.cross(derivatives->sv).normalized())
                           : Eigen::Vector3d::Zero();
    }

    // Largest distance between the surface's edge and the curve, at 21 matching fractions.
    static double edge_deviation(int surface, int edge, int curve)
    {
        double worst = 0.0;
        for (int k = 0; k <= 20; ++k) {
            const double s = k / 20.0;
            const Eigen::Vector3d on_surface = edge == 0   ? surface_point(surface, s, 0.0)
                                               : edge == 1 ? surface_point(surface, s, 1.0)
                                               : edge == 2 ? surface_point(surface, 0.0, s)
                                                           : surface_point(surface, 1.0, s);
            worst = std::max(worst, (on_surface - curve_at(curve, s)).norm());
        }
        return worst;
    }

    int neighbour_ = 0;
    int bottom_ = 0;
    int top_ = 0;
    int left_ = 0;
    int right_ = 0;
};
