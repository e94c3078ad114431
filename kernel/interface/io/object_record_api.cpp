// Object records through the flat interface.

#include "interface/multipatch/multipatch_registry.h"
#include "interface/registry.h"
#include "interface/tolvane.h"
#include "io/object_record.h"

#include <cstring>
#include <limits>
#include <stdexcept>

using orn_internal::runGuarded;

// Turns stored geometry into record text and record text back into stored geometry. Both
// directions pick the reader or writer by kind: plain curves and surfaces sit in the shared
// registries, multi-patch surfaces in a table of their own. Writing looks the handle up as a curve
// first, then as a surface, then as a multi-patch surface, so a number held by several tables
// yields the first match. Failures inside either function become an error text plus a negative
// code.
int write_object_record(int handle, char* buffer, int size)
{
    return runGuarded("write_object_record", TOLVANE_ERROR_FUNCTION_SPECIFIC, [&]() -> int {
        std::string record;
        try {
            if (const auto curve = g_curves.find(handle); curve != g_curves.end() && curve->second) {
                record = orn::io::writeCurveRecord(*curve->second);
            } else if (const auto surface = g_surfaces.find(handle); surface != g_surfaces.end() && surface->second) {
                record = orn::io::writeSurfaceRecord(*surface->second);
            } else if (const auto multiPatch = orn_internal::findMultiPatchSurface(handle)) {
                record = orn::io::writeMultiPatchRecord(*multiPatch);
            } else {
                orn_internal::setLastError("write_object_record: " + std::to_string(handle) +
                                           " names no curve or surface");
                return TOLVANE_ERROR_INVALID_ARGUMENT;
            }
        } catch (const std::invalid_argument& refused) {
            orn_internal::setLastError(std::string("write_object_record: ") + refused.what());
            return TOLVANE_ERROR_FUNCTION_SPECIFIC;
        }
        // Equality is refused too, so that length + 1, the smallest buffer size that receives a
        // copy, still fits an int.
        if (record.size() >= static_cast<std::size_t>(std::numeric_limits<int>::max())) {
            orn_internal::setLastError("write_object_record: the record is too long for the interface");
            return TOLVANE_ERROR_FUNCTION_SPECIFIC;
        }
        const int length = static_cast<int>(record.size());
        // The terminating zero needs a place of its own: a record of 120 characters is copied at
        // size 121, while at size 120 the buffer stays untouched and 120 is still returned.
        if (buffer != nullptr && size > length) {
            std::memcpy(buffer, record.c_str(), record.size() + 1);
        }
        return length;
    });
}

int read_object_record(const char* record, int* out_is_surface)
{
    return runGuarded("read_object_record", TOLVANE_ERROR_INVALID_ARGUMENT, [&]() -> int {
        if (record == nullptr) {
            orn_internal::setLastError("read_object_record: no record given");
            return TOLVANE_ERROR_INVALID_ARGUMENT;
        }
        const std::string_view text(record);
        int handle = 0;
        bool surface = false;
        try {
            const std::string kind = orn::io::recordKind(text);
            // Whatever is not a curve counts as a surface, so the flag also covers the multi-patch
            // branch.
            surface = kind != "curve";
            if (kind == "multi_patch_surface") {
                // The record is parsed completely before the store call runs, so a reader that
                // throws leaves the tables unchanged.
                handle = orn_internal::storeMultiPatchSurface(orn::io::readMultiPatchRecord(text));
            } else {
                handle = surface ? orn_internal::storeSurface(orn::io::readSurfaceRecord(text))
                                 : orn_internal::storeCurve(orn::io::readCurveRecord(text));
            }
        } catch (const std::exception& refused) {
            orn_internal::setLastError(std::string("read_object_record: ") + refused.what());
            return TOLVANE_ERROR_INVALID_ARGUMENT;
        }
        if (handle <= 0) {
            // Refused on storing (the model-size rule, the rule of its class): the reason is set.
            return TOLVANE_ERROR_INVALID_ARGUMENT;
        }
        // Written only once a handle exists; after a failure the caller's variable keeps its
        // former value.
        if (out_is_surface != nullptr) {
            *out_is_surface = surface ? 1 : 0;
        }
        return handle;
    });
}
