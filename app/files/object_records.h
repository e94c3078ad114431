#pragma once

#include <string>

// The kernel's own records of curves and surfaces in native documents: the exact, versioned text
// of one object, whose recipe the application need not know. An object built on others carries
// them whole, so an entity is written whole whatever the document holds beside it. The binding
// writes and reads them (SafeTolvane::object_record, object_from_record).
namespace object_records {

// Whether the record holds a polynomial B-spline or Bézier curve or surface: an object that the
// document's own control-point block keeps whole and exactly, so the record would only repeat it.
bool holds_polynomial_spline(const std::string& record);

} // namespace object_records
