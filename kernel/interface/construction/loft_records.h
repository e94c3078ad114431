#pragma once

// How each loft made by create_loft_surface was asked for: the section handles as passed and the
// settings, kept beside the registry under the loft's handle. A record belongs to the surface it
// was made for: once that surface leaves its handle (deleted, cleared, replaced), the record is
// gone too, so a reused handle never reports another loft's curves.

#include "surfaces/surface.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace orn_internal {

struct LoftSurfaceParams {
    std::vector<int> curve_handles;
    int continuity = 0;
    int method = 0;
    bool closed = false;
    double twist_angle = 0.0;
    double scale_factor = 1.0;
};

struct LoftRecord {
    LoftSurfaceParams params;
    std::weak_ptr<const orn::geometry::Surface> surface; // the loft the record describes
};

// Drops the records of surfaces that have left their handles.
void pruneLoftRecords();
// The record of the loft now stored under handle (after pruning); null when there is none.
const LoftSurfaceParams* findLoftRecord(int handle);

} // namespace orn_internal

extern std::unordered_map<int, orn_internal::LoftRecord> g_loft_params;
