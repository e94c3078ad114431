#pragma once

#include "support/json.h"

#include <string>
#include <string_view>

class SafeTolvane;
class VellaroSafeEntity;

// The "geometry" member of a native document entry: the object as a reader without the kernel
// can draw it (the kernel's polyline of a curve, the vertices of a surface's display
// tessellation) beside its defining data, under an integer type id.
namespace document_geometry {

// Curve type ids: line 1, circle 2, arc 3, Bezier 4, B-spline 5, NURBS 6; 1 for any other type.
int curve_type_id(std::string_view type);
// The entity type of a curve type id; "line" for an id that is not one.
std::string curve_type_from_id(int id);

// Surface type ids: analytic 1 to 5 (plane, sphere, cylinder, torus, cone), the B-spline family
// 11 to 13 (Bezier, B-spline, NURBS), surfaces made from curves 21 to 26 (extrude, revolve, loft,
// Coons patch, sweep, ruled); 1 for any other type.
int surface_type_id(std::string_view type);
// The entity type of a surface type id; "plane" for an id that is not one.
std::string surface_type_from_id(int id);

// The geometry section of the entity, given the entry's property block already written for it
// (its defining data is taken from there, so that the two never disagree); null for a type
// whose entry carries none. Without a kernel tessellation the polyline is empty: no stand-in
// points are ever written in its place.
Json entity_geometry(SafeTolvane* kernel, const VellaroSafeEntity& entity, const Json& property_block);

// A filter for reading documents that leaves out the display vertices of surface sections as
// they are read. They are there for readers without a kernel; a reader that rebuilds each surface
// from its kernel record does not use them, and read whole they take many times the memory of
// the model (2,500 patches carry 6 million). Curve polylines are kept.
Json::parser_callback_t without_surface_display_vertices();

} // namespace document_geometry
