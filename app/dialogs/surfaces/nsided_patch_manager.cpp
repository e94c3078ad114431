/*
 * Keeps the two pointers it is given without owning them; a patch request ignores its parameters
 * and returns a fixed failure record.
 */
#include "dialogs/surfaces/nsided_patch_manager.h"

NSidedPatchManager::NSidedPatchManager(SafeTolvane* kernel_binding, VellaroApplication* application)
    : kernel(kernel_binding)
    , cad_app(application)
{
}

Json NSidedPatchManager::create_nsided_patch_network(const Json&)
{
    return {{"success", false}, {"error", "N-sided patch networks are not available in this build yet"}};
}
