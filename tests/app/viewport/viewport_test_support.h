#pragma once

#include "binding/safe_tolvane.h"
#include "support/cad_entities.h"
#include "gui/vtk_view_widget.h"

#include <gtest/gtest.h>

#include <QPoint>

#include <cmath>
#include <functional>
#include <string>

// One kernel for the whole test program, loaded from the build root (the tests' working directory).
inline SafeTolvane& test_kernel()
{
    static SafeTolvane kernel = [] {
        SafeTolvane loaded;
        if (loaded.load_library()) {
            loaded.initialize_c_kernel();
        }
        return loaded;
    }();
    return kernel;
}

inline const KernelApi& kernel_api()
{
    return test_kernel().library()->api();
}

// Skips the calling test when the kernel library is not there to make geometry with.
#define REQUIRE_KERNEL()                                                                                     \
    if (!test_kernel().is_kernel_ready()) {                                                                  \
        GTEST_SKIP() << "the kernel library did not load";                                                   \
    }

// A curve and a surface of known shape: a line along X and a flat 3 x 3 patch over [-1, 1]^2 at z = 0.
inline int make_test_line()
{
    return kernel_api().create_curve_line(-2.0, 2.0, 0.0, 2.0, 2.0, 0.0);
}

inline int make_flat_patch()
{
    double points[27];
    int at = 0;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            points[at++] = -1.0 + i;
            points[at++] = -1.0 + j;
            points[at++] = 0.0;
        }
    }
    return kernel_api().create_surface_bspline_clamped(points, 3, 3, 2, 2);
}

// Where a world point shows in the view widget, in Qt's coordinates.
inline QPoint widget_position_in(VtkViewWidget& view, const Eigen::Vector3d& world)
{
    vtkRenderer* renderer = view.renderer();
    renderer->SetWorldPoint(world.x(), world.y(), world.z(), 1.0);
    renderer->WorldToDisplay();
    const double* display = renderer->GetDisplayPoint();
    const double ratio = view.devicePixelRatioF();
    const int height = view.GetRenderWindow()->GetSize()[1];
    return {static_cast<int>(std::lround(display[0] / ratio)),
            static_cast<int>(std::lround((height - 1 - display[1]) / ratio))};
}
