#include "files/entity_recreators.h"

#include "files/object_records.h"

#include <array>
#include <utility>

namespace {

using Recreator = RecreatedObject (*)(const SavedEntry&, RecreationContext&);

const std::map<std::string, Recreator, std::less<>>& recreators_by_type()
{
    using namespace recreators;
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

int RecreationContext::created(int result, std::string_view function) const
{
    if (result > 0) {
        return result;
    }
    std::string text = "the kernel refused " + std::string(function) + " (code " + std::to_string(result) + ")";
    if (api.get_last_error != nullptr) {
        std::array<char, 512> message{};
        api.get_last_error(message.data(), static_cast<int>(message.size()));
        if (message[0] != '\0') {
            text += ": " + std::string(message.data());
        }
    }
    throw EntryError(text);
}

int RecreationContext::mapped_curve(int saved_handle, std::string_view role) const
{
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
    const object_records::ReadObject object = object_records::read(context.api, record.get<std::string>());
    return {object.handle, object.surface ? KernelKind::surface : KernelKind::curve};
}

} // namespace

RecreatedObject recreate_entity(const SavedEntry& entry, RecreationContext& context)
{
    const auto& table = recreators_by_type();
    const auto found = table.find(entry.type());
    if (const auto record = entry.entry().find("kernel_record"); record != entry.entry().end()) {
        try {
            return from_kernel_record(*record, context);
        } catch (const std::exception& error) {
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
    if (entry.find("u_count") != nullptr) {
        return recreators::whole_surface_form(entry, context);
    }
    return recreators::whole_curve_form(entry, context);
}
