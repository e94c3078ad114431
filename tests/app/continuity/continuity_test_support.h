#pragma once

#include "surface_curves/surface_curves_test_support.h"

#include <Eigen/Dense>

#include <QPushButton>

#include <optional>
#include <set>
#include <vector>

// The frame of a surface at one parameter pair, read from the kernel: the point and its first and
// second derivatives.
struct SurfaceFrame {
    Eigen::Vector3d point;
    Eigen::Vector3d su, sv, suu, svv, suv;

    static SurfaceFrame at(int surface, double u, double v)
    {
        SurfaceFrame f;
        const HostPoint3D p = kernel_api().evaluate_surface_at_parameter(surface, u, v);
        f.point = {p.x, p.y, p.z};
        EXPECT_EQ(kernel_api().get_surface_first_derivatives(surface, u, v, &f.su.x(), &f.su.y(), &f.su.z(),
                                                            &f.sv.x(), &f.sv.y(), &f.sv.z()),
                  0);
        EXPECT_EQ(kernel_api().get_surface_second_derivatives(surface, u, v, &f.suu.x(), &f.suu.y(), &f.suu.z(),
                                                             &f.svv.x(), &f.svv.y(), &f.svv.z(), &f.suv.x(),
                                                             &f.suv.y(), &f.suv.z()),
                  0);
        return f;
    }

    Eigen::Vector3d normal() const { return su.cross(sv).normalized(); }

    // The normal curvature along the tangent direction nearest `direction` (its projection onto
    // the tangent plane), from the first and second fundamental forms.
    double normal_curvature(const Eigen::Vector3d& direction) const
    {
        Eigen::Matrix<double, 3, 2> basis;
        basis << su, sv;
        const Eigen::Vector2d ab = basis.colPivHouseholderQr().solve(direction);
        const Eigen::Vector3d n = normal();
        const double first = (basis * ab).squaredNorm();
        const double second = ab.x() * ab.x() * suu.dot(n) + 2.0 * ab.x() * ab.y() * suv.dot(n) +
                              ab.y() * ab.y() * svv.dot(n);
        return second / first;
    }
};

struct ParameterBox {
    double u0 = 0, u1 = 0, v0 = 0, v1 = 0;

    static ParameterBox of(int surface)
    {
        ParameterBox box;
        EXPECT_EQ(kernel_api().get_surface_parameter_ranges(surface, &box.u0, &box.u1, &box.v0, &box.v1), 1);
        return box;
    }
};

// The handles of every surface the kernel holds now.
inline std::set<int> kernel_surfaces()
{
    std::vector<int> handles(std::size_t(kernel_api().get_surfaces_count() + 16));
    const int count = kernel_api().get_all_surfaces(handles.data(), int(handles.size()));
    return {handles.begin(), handles.begin() + std::max(count, 0)};
}

inline QPushButton* continuity_button(QWidget& dialog, const QString& text)
{
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        if (button->text() == text) {
            return button;
        }
    }
    ADD_FAILURE() << "no button " << text.toStdString();
    return nullptr;
}

// Bicubic Bezier patches z = f(x, y) over x in [x0, x0 + 3], y in [0, 3.6]: u runs along x and v
// along y with their control coordinates spaced evenly, so x and y are linear in u and v and the
// edges u = u_min and u = u_max are the lines x = x0 and x0 + 3. The kernel reads the net with u
// running fastest.
inline int make_curved_patch(double x0, double bend)
{
    std::vector<double> points;
    for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < 4; ++i) {
            const double x = x0 + i;
            const double y = 1.2 * j;
            points.insert(points.end(), {x, y, bend * (x - 3.5) * (x - 3.5) + 0.15 * y * (j % 2)});
        }
    }
    const double knots[] = {0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 1.0};
    return kernel_api().create_surface_bspline(points.data(), 4, 4, knots, 8, knots, 8, 3, 3);
}

// Two curved bicubic patches, x in [0, 3] and x in [4, 7], with a gap of 1 between the facing
// edges x = 3 (u maximum of the first) and x = 4 (u minimum of the second).
class TwoPatchTest : public SurfaceCurvesTest {
protected:
    void SetUp() override
    {
        SurfaceCurvesTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        left_ = registered(make_curved_patch(0.0, 0.1), "bspline_surface");
        right_ = registered(make_curved_patch(4.0, 0.1), "bspline_surface");
    }

    static PointRows net(int surface)
    {
        const auto read = test_kernel().get_surface_control_points(surface);
        EXPECT_TRUE(read);
        return read ? read->control_points : PointRows();
    }

    int left_ = 0;
    int right_ = 0;
};
