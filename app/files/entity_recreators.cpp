/*
 * Rebuilds one saved entry as a kernel object, trying the kernel's own record first, then the
 * creator listed for the entry's type, then a generic spline form. The context carries what these
 * steps share: created() turns kernel answers into handles, mapped_curve() finds curves already
 * rebuilt. What cannot be rebuilt leaves as an exception, while a refused record is only a warning
 * when the table has a creator to fall back on.
 */
#include "files/entity_recreators.h"

#include "binding/safe_tolvane.h"

#include <utility>

namespace {

using Recreator = RecreatedObject (*)(const SavedEntry&, RecreationContext&);

const std::map<std::string, Recreator, std::less<>>& recreators_by_type()
{
    using namespace recreators;
    // Built once, on the first call. Some types are known under two names: "plane" and
    // "plane_surface" reach the same creator.
    static const std::map<std::string, Recreator, std::less<>> table = {
        {"point", point},
        {"line", line},
        {"circle", circle},
        {"arc", arc},
        {"ellipse", ellipse},
        {"bezier", bezier_curve},
        {"bezier_curve", bezier_curve},
        {"bspline", bspline_curve},
        {"bspline_curve", bspline_curve},
        {"nurbs_curve", nurbs_curve},
        {"bezier_surface", bezier_surface},
        {"bspline_surface", bspline_surface},
        {"nurbs_surface", nurbs_surface},
        {"plane", plane},
        {"plane_surface", plane},
        {"sphere", sphere},
        {"cylinder", cylinder},
        {"cone", cone},
        {"torus", torus},
        {"extrude_surface", extrude_surface},
        {"revolve_surface", revolve_surface},
        {"loft_surface", loft_surface},
        {"sweep_surface", sweep_surface},
        {"coons_patch", coons_patch},
    };
    return table;
}

} // namespace

int RecreationContext::created(const KernelCreation& creation, std::string_view function) const
{
    // Tested before the result, so a function the library lacks is reported as missing, not as a
    // refusal with a code.
    if (!creation.offered) {
        throw EntryError("the kernel library does not offer " + std::string(function));
    }
    // Only positive results are handles; 0 and negative ones are codes, so -3 ends in "(code -3)"
    // below.
    if (creation.result > 0) {
        return creation.result;
    }
    std::string text =
        "the kernel refused " + std::string(function) + " (code " + std::to_string(creation.result) + ")";
    if (!creation.error.empty()) {
        text += ": " + creation.error;
    }
    throw EntryError(text);
}

int RecreationContext::created(int answer, std::string_view function) const
{
    return created(kernel.creation_of(function, answer), function);
}

int RecreationContext::mapped_curve(int saved_handle, std::string_view role) const
{
    // The map is held by reference, so curves the caller adds between entries are found here; a
    // surface therefore has to come after its curves.
    const auto found = handle_map_.find(saved_handle);
    if (found == handle_map_.end()) {
        throw EntryError(std::string(role) + " " + std::to_string(saved_handle) +
                         " names no curve rebuilt from this document");
    }
    return found->second;
}

namespace {

RecreatedObject from_kernel_record(const Json& record, RecreationContext& context)
{
    if (!record.is_string()) {
        throw EntryError("its \"kernel_record\" is not a text");
    }
    const ObjectFromRecord object = context.kernel.object_from_record(record.get<std::string>());
    if (object.handle <= 0) {
        throw std::runtime_error(object.refusal);
    }
    return {object.handle, object.surface ? KernelKind::surface : KernelKind::curve};
}

} // namespace

RecreatedObject recreate_entity(const SavedEntry& entry, RecreationContext& context)
{
    const auto& table = recreators_by_type();
    const auto found = table.find(entry.type());
    // Looked for at the top level of the entry alone, not through find(), which also searches the
    // nested sections.
    if (const auto record = entry.entry().find("kernel_record"); record != entry.entry().end()) {
        try {
            return from_kernel_record(*record, context);
        } catch (const std::exception& error) {
            // A type without a creator stops here even when the entry holds control points: the
            // spline forms below serve only entries without a record.
            if (found == table.end()) {
                throw EntryError(std::string("its kernel record was refused: ") + error.what());
            }
            context.warn(entry.type() + " " + std::to_string(entry.saved_handle()) +
                         ": its kernel record was refused (" + error.what() + "); rebuilt from its saved values");
        }
    }
    if (found != table.end()) {
        return found->second(entry, context);
    }
    if (entry.type() == "rail_sweep_surface") {
        throw EntryError("a sweep along two rails is not rebuilt: the kernel has no rail sweep");
    }
    if (entry.find("control_points") == nullptr) {
        throw EntryError("type \"" + entry.type() + "\" is not rebuilt");
    }
    // "u_count" belongs to a net, so its presence tells a surface from a curve.
    if (entry.find("u_count") != nullptr) {
        return recreators::whole_surface_form(entry, context);
    }
    return recreators::whole_curve_form(entry, context);
}
