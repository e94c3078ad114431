#pragma once

// How lofted, revolved, swept and piped surfaces were made, kept per surface handle beside the registry
// so that the application can save and re-create them. A record is bound to the very surface it
// was written for: it answers only while that surface stands under the handle, goes with it when
// the handle is replaced, and is dropped when the surface is deleted or the surfaces are cleared,
// so a later surface under a reused handle never finds a stale record.

#include "foundation/point.h"
#include "foundation/vector3d.h"
#include "interface/registry.h"
#include "surfaces/surface.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace orn_internal {

struct RevolveSurfaceParams {
    int profile_curve = 0;
    orn::foundation::Point3D axis_point;
    orn::foundation::Vector3D axis_direction;
    double start_angle = 0.0;
    double end_angle = 0.0;
};

struct SweepSurfaceParams {
    int profile_curve = 0;
    int path_curve = 0;
    double twist_angle = 0.0;
    double scale_factor = 1.0;
    double banking_angle = 0.0;
    bool maintain_orientation = true;
    bool align_to_path = true;
};

struct PipeParams {
    int profile_curve = -1;
    int path_curve = 0;
    double radius = -1.0;
    double profile_scale = 1.0;
    double twist_angle = 0.0;
    bool keep_normal = false;
    bool is_circular = false;
};

// The section handles as passed to create_loft_surface, and its settings.
struct LoftSurfaceParams {
    std::vector<int> curve_handles;
    int continuity = 0;
    int method = 0;
    bool closed = false;
    double twist_angle = 0.0;
    double scale_factor = 1.0;
};

template <typename Params>
class SurfaceRecords {
public:
    SurfaceRecords()
    {
        subscribeRelease(HandleKind::Surface, [this](int handle) { entries_.erase(handle); });
    }
    SurfaceRecords(const SurfaceRecords&) = delete;
    SurfaceRecords& operator=(const SurfaceRecords&) = delete;

    // Records the parameters of the surface now stored under the handle (nothing for an empty
    // handle).
    void put(int handle, const Params& params)
    {
        auto surface = getSurfaceShared<orn::geometry::Surface>(handle);
        if (surface)
            entries_[handle] = {std::move(surface), params};
    }

    // The record of the surface now under the handle; null when there is none or the record was
    // written for a surface that no longer stands there.
    const Params* find(int handle) const
    {
        const auto entry = entries_.find(handle);
        if (entry == entries_.end())
            return nullptr;
        const auto owner = entry->second.surface.lock();
        return owner && owner == getSurfaceShared<orn::geometry::Surface>(handle) ? &entry->second.params : nullptr;
    }

    std::size_t size() const { return entries_.size(); }

    // The record of the surface that moved from one handle to another goes with it.
    void move(int from, int to)
    {
        if (from == to)
            return;
        const auto entry = entries_.find(from);
        if (entry == entries_.end()) {
            entries_.erase(to);
            return;
        }
        entries_[to] = entry->second;
        entries_.erase(from);
    }

private:
    struct Entry {
        std::weak_ptr<const orn::geometry::Surface> surface;
        Params params;
    };
    std::unordered_map<int, Entry> entries_;
};

// Every map of records at once, for the registry's replace: the records go with the surface.
void moveSurfaceRecords(int from, int to);

} // namespace orn_internal

extern orn_internal::SurfaceRecords<orn_internal::LoftSurfaceParams> g_loft_params;
extern orn_internal::SurfaceRecords<orn_internal::RevolveSurfaceParams> g_revolve_params;
extern orn_internal::SurfaceRecords<orn_internal::SweepSurfaceParams> g_sweep_params;
extern orn_internal::SurfaceRecords<orn_internal::PipeParams> g_pipe_params;
