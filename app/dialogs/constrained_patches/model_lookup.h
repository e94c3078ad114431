#pragma once

#include "binding/kernel_handles.h"

#include <QString>

#include <optional>
#include <utility>

class SafeTolvane;
class VellaroApplication;

// What the patch dialogs offer and accept: only entities of the model, never kernel objects the
// registry does not hold.
namespace constrained_patches {

// The model's name and type of an entity of the wanted kind ("Curve 20001" or "Surface 40001"
// when it has no name); no value for any other handle.
std::optional<std::pair<QString, QString>> model_entity(VellaroApplication* cad_app, SafeTolvane& kernel, int handle,
                                                        kernel_handles::HandleKind kind);

} // namespace constrained_patches
