#pragma once

// Object records: the stable, versioned text form of one kernel curve or surface, written from the
// object's own values (exact to the last bit) and read back into an object of the same class with
// the same values. An object built on others (an offset, a curve on a surface, an extrusion, a
// trimmed surface) carries them whole inside its record, so a record stands alone.
//
// A record is "tolvane-record", the version, "curve" or "surface", then the object: the name of
// its kind and its values, objects inside it written the same way; then "end". A G2 multi-patch
// surface, which is no surface of one parameter square, has records of its own
// ("multi_patch_surface"): its curve network (nodes, then each curve whole with its end nodes, in
// the order they were added) and the caller's ribbons when it was given them, their twists where
// any are given (records of ribbons without twists are written as before); it is read back by
// building it again from them, which gives the same patches.
//
// Reading applies the rules of the objects' creating functions to every object of the record,
// nested ones too, so a record cannot bring in what those functions refuse.

#include <memory>
#include <string>
#include <string_view>

namespace orn::geometry {
class Curve;
class Surface;
} // namespace orn::geometry

namespace tolvane::g2_system {
class MultiPatchSurface;
}

namespace orn::io {

// Version 2 closes every record with kRecordEnd, so that a record cut short (inside its last
// number, say) is told from a whole one; version 1 records, without it, are still read.
inline constexpr int kObjectRecordVersion = 2;
inline constexpr const char* kRecordEnd = "end";

// Throw std::invalid_argument naming the class when the record cannot hold the object (a kind
// that has no record yet, or a value that is not finite).
std::string writeCurveRecord(const geometry::Curve& curve);
std::string writeSurfaceRecord(const geometry::Surface& surface);
std::string writeMultiPatchRecord(const tolvane::g2_system::MultiPatchSurface& surface);

// The kind a record holds: "curve", "surface" or "multi_patch_surface"; throws std::invalid_argument for text that is
// not a record of a version this kernel reads.
std::string recordKind(std::string_view record);

// Throw std::invalid_argument saying what is wrong with the record (malformed, a later version,
// another kind, values the object's class refuses); nothing is kept of a refused record.
std::shared_ptr<geometry::Curve> readCurveRecord(std::string_view record);
std::shared_ptr<geometry::Surface> readSurfaceRecord(std::string_view record);
// Also refuses a network the surface cannot be built over, with the builder's reason.
std::shared_ptr<const tolvane::g2_system::MultiPatchSurface> readMultiPatchRecord(std::string_view record);

} // namespace orn::io
