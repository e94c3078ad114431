#pragma once

// The kernel library the application benchmarks run against, loaded through the binding from the
// path the build gives and started once, as the application loads it.

#include "binding/safe_tolvane.h"

inline SafeTolvane& bench_kernel()
{
    static SafeTolvane loaded({TOLVANE_LIBRARY_PATH});
    static const bool started = loaded.is_loaded() && loaded.initialize_c_kernel();
    (void)started;
    return loaded;
}
