#pragma once

#include "binding/kernel_results.h"

#include <functional>
#include <optional>

class QObject;
class VellaroApplication;

// What the Step 1 widget uses of the application: picking surfaces in the 3-D view, and the
// kernel's description of a picked surface.
class SurfacePickingHost {
public:
    virtual ~SurfacePickingHost() = default;

    // Arms surface picking: every pick in the view calls `callback` with the surface's handle until
    // picking is stopped or `owner` is destroyed. A later start replaces the callback. False when
    // the host cannot pick in a view.
    virtual bool start_surface_picking_mode(QObject* owner, std::function<void(int handle)> callback) = 0;
    // Harmless when no picking is active.
    virtual void stop_surface_picking_mode() = 0;
    // The kernel's description of the surface; none when the kernel does not know the handle.
    virtual std::optional<ObjectInfo> surface_info(int handle) = 0;
};

// The application window as a picking host; the application must outlive it.
class ApplicationPickingHost : public SurfacePickingHost {
public:
    explicit ApplicationPickingHost(VellaroApplication& application) : application_(application) {}

    bool start_surface_picking_mode(QObject* owner, std::function<void(int handle)> callback) override;
    void stop_surface_picking_mode() override;
    std::optional<ObjectInfo> surface_info(int handle) override;

private:
    VellaroApplication& application_;
};
