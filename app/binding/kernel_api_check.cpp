// Every table entry that the kernel's header declares must carry the header's exact signature:
// the kernel's declaration wins, and a change there stops the build here.
#include "binding/kernel_library.h"

#include <type_traits>

#define KERNEL_CHECK_header(name, result, parameters)                                                          \
    static_assert(std::is_same_v<decltype(&::name), result(*) parameters>,                                       \
                  "kernel_api.def: " #name " differs from tolvane.h");
#define KERNEL_CHECK_later(name, result, parameters)
#define KERNEL_FUNCTION(name, origin, result, parameters) KERNEL_CHECK_##origin(name, result, parameters)
#include "binding/kernel_api.def"
#undef KERNEL_CHECK_header
#undef KERNEL_CHECK_later
