#include "dialogs/surfaces/nsided_patch_manager.h"

NSidedPatchManager::NSidedPatchManager(SafeTolvane* kernel_binding, VellaroApplication* application)
    : kernel(kernel_binding)
    , cad_app(application)
{
}
