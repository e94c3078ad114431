#pragma once

#include <string>

class SafeTolvane;

// What defines an entity, in words, as the kernel holds it now: a circle's centre and radius, a
// line's ends, a sphere's centre and radius, a free-form curve's or surface's degrees and counts.
// Empty when the kernel cannot say.
namespace entity_kernel {

std::string curve_definition(const SafeTolvane& kernel, int handle);
std::string surface_definition(const SafeTolvane& kernel, int handle);

} // namespace entity_kernel
