#pragma once

#include "core/json.h"

class SafeTolvane;
class VellaroApplication;

// Holds what N-sided hole filling needs: the binding and the application.
class NSidedPatchManager {
public:
    NSidedPatchManager(SafeTolvane* kernel, VellaroApplication* cad_app);
    virtual ~NSidedPatchManager() = default;

    // Fills the hole bounded by the parameters' "boundary_curves" with a network of kernel
    // patches, registering none of them. The result map holds "success", and "patches",
    // "strategy_used", "patch_count" and "center_point" on success or "error" on failure.
    virtual Json create_nsided_patch_network(const Json& params);

    SafeTolvane* kernel;
    VellaroApplication* cad_app;
};
