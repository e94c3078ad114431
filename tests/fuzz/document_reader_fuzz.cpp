// libFuzzer target for the reader of reopened documents: the input bytes are parsed as a
// document, and every entry of its "entities" goes through the entry checks and the kernel's
// record reader or its type's re-creator, through the binding, against the real kernel. An entry
// either comes back as one new kernel object or is refused with a reason and leaves the kernel's
// registries as they were.

#include "binding/safe_tolvane.h"
#include "files/entity_recreators.h"
#include "interface/multipatch/multipatch_registry.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <map>

namespace {

// The interface table filled with the kernel's own functions (those it declares), for the binding
// to call as it calls a loaded library's.
KernelApi kernel_table()
{
    KernelApi api;
#define ASSIGN_header(name) api.name = &::name
#define ASSIGN_later(name)
#define KERNEL_FUNCTION(name, origin, result, parameters) ASSIGN_##origin(name);
#include "binding/kernel_api.def"
#undef ASSIGN_header
#undef ASSIGN_later
    return api;
}

struct Counts {
    int curves = get_curves_count();
    int surfaces = get_surfaces_count();
    // G2 multi-patch surfaces have a table of their own, which the surface count leaves out.
    std::size_t multi_patch_surfaces = orn_internal::multiPatchSurfaces().size();
    bool operator==(const Counts&) const = default;
};

void remove(const RecreatedObject& object)
{
    switch (object.kind) {
    case KernelKind::point:
        delete_point(object.handle);
        break;
    case KernelKind::curve:
        delete_curve(object.handle);
        break;
    case KernelKind::surface:
        delete_surface(object.handle);
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static SafeTolvane kernel = [] {
        initialize_kernel();
        return SafeTolvane(KernelLibrary::from_table(kernel_table()));
    }();
    const Json document = Json::parse(data, data + size, nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        return 0;
    }
    const auto entities = document.find("entities");
    if (entities == document.end() || !entities->is_object()) {
        return 0;
    }
    std::map<int, int> handle_map;
    std::vector<RecreatedObject> made;
    for (const auto& [key, value] : entities->items()) {
        RecreationContext context(kernel, handle_map);
        const Counts before;
        try {
            const SavedEntry entry(value);
            const RecreatedObject object = recreate_entity(entry, context);
            if (object.handle <= 0) {
                std::abort(); // a re-creator never returns a refusal as an object
            }
            made.push_back(object);
            handle_map[entry.saved_handle()] = object.handle;
        } catch (const EntryError&) {
            if (!(Counts{} == before)) {
                std::abort(); // a refused entry left an object behind
            }
        }
    }
    for (const RecreatedObject& object : made) {
        remove(object);
    }
    return 0;
}
