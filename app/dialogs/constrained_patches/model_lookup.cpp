/*
 * Checks a handle against both the model's registry and the kernel before handing out its name and
 * type, so callers can treat an empty result as a refusal.
 */
#include "dialogs/constrained_patches/model_lookup.h"

#include "binding/safe_tolvane.h"
#include "dialogs/surface_curves/dialog_services.h"

namespace constrained_patches {

std::optional<std::pair<QString, QString>> model_entity(VellaroApplication* cad_app, SafeTolvane& kernel, int handle,
                                                        kernel_handles::HandleKind kind)
{
    const auto& entities = surface_curve_dialogs::model_entities(cad_app);
    const auto found = entities.find(handle);
    // The registry is searched first, so the kernel is asked about the kind of registered handles
    // alone.
    if (found == entities.end() || kernel.handle_kind(handle) != kind) {
        return std::nullopt;
    }
    const std::string fallback =
        (kind == kernel_handles::HandleKind::surface ? "Surface " : "Curve ") + std::to_string(handle);
    const std::string& name = found->second.name;
    return std::pair{QString::fromStdString(name.empty() ? fallback : name),
                     QString::fromStdString(found->second.type)};
}

} // namespace constrained_patches
