#pragma once

// The kernel library the application benchmarks run against, loaded through the binding from the
// path the build gives and started once, as the application loads it.

#include "binding/kernel_library.h"
#include "binding/safe_tolvane.h"

#include <cmath>
#include <vector>

inline SafeTolvane& bench_kernel()
{
    static SafeTolvane loaded({TOLVANE_LIBRARY_PATH});
    static const bool started = loaded.is_loaded() && loaded.initialize_c_kernel();
    (void)started;
    return loaded;
}

// A clamped bicubic B-spline surface over an n x n wavy grid, made in the bench kernel.
inline int make_wavy_bicubic_surface(int n)
{
    std::vector<double> grid;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            grid.insert(grid.end(), {double(i), double(j), std::sin(0.3 * i) * std::cos(0.2 * j)});
        }
    }
    return bench_kernel().library()->api().create_surface_bspline_clamped(grid.data(), n, n, 3, 3);
}
