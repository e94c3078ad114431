#pragma once

#include <optional>
#include <string>

class vtkProp;

// Named values attached to an actor, readable by whoever later holds it (the registry, picking,
// control-point editing). They live in the actor's own property keys, so they travel with the actor
// and vanish with it. An actor without a tag reads as false (flags) or no value.
namespace actor_tags {

inline constexpr const char* IS_CONTROL_POINT = "is_control_point";
inline constexpr const char* ENTITY_HANDLE = "entity_handle";
inline constexpr const char* IS_CONTROL_POLYGON = "is_control_polygon";
inline constexpr const char* IS_CONTROL_NET = "is_control_net";
inline constexpr const char* IS_TRANSFORM_GIZMO = "is_transform_gizmo";
inline constexpr const char* IS_GIZMO_AXIS = "is_gizmo_axis";
inline constexpr const char* GIZMO_AXIS = "gizmo_axis";

void set_number(vtkProp* prop, const std::string& name, int value);
std::optional<int> number(vtkProp* prop, const std::string& name);
void set_flag(vtkProp* prop, const std::string& name, bool value);
bool flag(vtkProp* prop, const std::string& name);
void set_text(vtkProp* prop, const std::string& name, const std::string& value);
std::optional<std::string> text(vtkProp* prop, const std::string& name);

// Marks the actor as the one showing every control point of the entity.
void tag_control_points(vtkProp* prop, int entity_handle);
// The entity whose control points the actor shows; no value for any other prop.
std::optional<int> control_points_owner(vtkProp* prop);

} // namespace actor_tags
