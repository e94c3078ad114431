#pragma once

#include "binding/safe_tolvane.h"

// The real kernel library, loaded once by path through the application's binding.
inline SafeTolvane& bench_kernel()
{
    static SafeTolvane loaded({TOLVANE_LIBRARY_PATH});
    static const bool ready = loaded.load_library() && loaded.initialize_c_kernel();
    (void)ready;
    return loaded;
}
