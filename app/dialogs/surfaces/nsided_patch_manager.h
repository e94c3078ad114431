#pragma once

class SafeTolvane;
class VellaroApplication;

// Holds what N-sided hole filling needs: the binding and the application.
class NSidedPatchManager {
public:
    NSidedPatchManager(SafeTolvane* kernel, VellaroApplication* cad_app);

    SafeTolvane* kernel;
    VellaroApplication* cad_app;
};
