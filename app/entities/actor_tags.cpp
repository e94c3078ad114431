/*
 * Stores named integers and strings in the property keys of a VTK prop and reads them back.
 * Setters and readers go through key_for, because VTK finds a value by the key object and not by
 * its name. Flags are integers underneath, and the control-point tag is a handle plus a flag.
 * Readers accept a null prop, while setters need a real one.
 */
#include "entities/actor_tags.h"

#include <vtkInformation.h>
#include <vtkInformationIntegerKey.h>
#include <vtkInformationStringKey.h>
#include <vtkNew.h>
#include <vtkProp.h>

#include <map>

namespace actor_tags {

namespace {

constexpr const char* key_location = "QuorlinActorTags";

// One key per tag name and kind, made on first use and alive for the whole program, as VTK's own keys are.
template <typename Key>
Key* key_for(const std::string& name)
{
    // Each Key type has its own map, so a number and a text may share one name on the same prop.
    static std::map<std::string, Key*> keys;
    auto found = keys.find(name);
    if (found == keys.end()) {
        found = keys.emplace(name, Key::MakeKey(name.c_str(), key_location)).first;
    }
    return found->second;
}

vtkInformation* writable_keys(vtkProp* prop)
{
    if (prop->GetPropertyKeys() == nullptr) {
        // The prop takes its own reference, so the keys outlive this local holder.
        vtkNew<vtkInformation> keys;
        prop->SetPropertyKeys(keys);
    }
    return prop->GetPropertyKeys();
}

} // namespace

void set_number(vtkProp* prop, const std::string& name, int value)
{
    writable_keys(prop)->Set(key_for<vtkInformationIntegerKey>(name), value);
}

std::optional<int> number(vtkProp* prop, const std::string& name)
{
    vtkInformation* keys = prop == nullptr ? nullptr : prop->GetPropertyKeys();
    auto* key = key_for<vtkInformationIntegerKey>(name);
    if (keys == nullptr || !keys->Has(key)) {
        return std::nullopt;
    }
    return keys->Get(key);
}

void set_flag(vtkProp* prop, const std::string& name, bool value)
{
    set_number(prop, name, value ? 1 : 0);
}

bool flag(vtkProp* prop, const std::string& name)
{
    return number(prop, name).value_or(0) != 0;
}

void set_text(vtkProp* prop, const std::string& name, const std::string& value)
{
    writable_keys(prop)->Set(key_for<vtkInformationStringKey>(name), value.c_str());
}

std::optional<std::string> text(vtkProp* prop, const std::string& name)
{
    vtkInformation* keys = prop == nullptr ? nullptr : prop->GetPropertyKeys();
    auto* key = key_for<vtkInformationStringKey>(name);
    if (keys == nullptr || !keys->Has(key)) {
        return std::nullopt;
    }
    return std::string(keys->Get(key));
}

void tag_control_points(vtkProp* prop, int entity_handle)
{
    set_number(prop, ENTITY_HANDLE, entity_handle);
    set_flag(prop, IS_CONTROL_POINT, true);
}

std::optional<int> control_points_owner(vtkProp* prop)
{
    // Nets and polygons carry a handle too, so the flag decides: a net tagged 7 without it gives
    // no value.
    return flag(prop, IS_CONTROL_POINT) ? number(prop, ENTITY_HANDLE) : std::nullopt;
}

} // namespace actor_tags
