#pragma once

#include "binding/kernel_library.h"

#include <string>

// The kernel's own records of curves and surfaces in native documents: the exact, versioned text
// of one object, whose recipe the application need not know. An object built on others carries
// them whole, so an entity is written whole whatever the document holds beside it.
namespace object_records {

// The record of the curve or surface under `handle`; std::runtime_error with the kernel's reason
// when the kernel cannot write it (or the library has no records).
std::string write(const KernelApi& api, int handle);

// Whether the record holds a polynomial B-spline or Bézier curve or surface: an object that the
// document's own control-point block keeps whole and exactly, so the record would only repeat it.
bool holds_polynomial_spline(const std::string& record);

struct ReadObject {
    int handle = 0;
    bool surface = false;
};

// A new kernel object from a record; std::runtime_error with the kernel's reason when it refuses.
ReadObject read(const KernelApi& api, const std::string& record);

} // namespace object_records
