#pragma once

#include "exchange/step_parser.h"
#include "exchange/vec3.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

// Where an assembly places the geometry of its parts. A representation's items come in once for
// each occurrence of it: placed by the assemblies that use it (a NEXT_ASSEMBLY_USAGE_OCCURRENCE
// whose CONTEXT_DEPENDENT_SHAPE_REPRESENTATION relates the part's representation to the
// assembly's through a REPRESENTATION_RELATIONSHIP_WITH_TRANSFORMATION, or a MAPPED_ITEM in the
// assembly's items), through every level of the assembly, each time at the placement the file
// states: the part's placement item moved onto the assembly's (ITEM_DEFINED_TRANSFORMATION, or a
// REPRESENTATION_MAP's origin onto the MAPPED_ITEM's target). Representations related without a
// transformation (SHAPE_REPRESENTATION_RELATIONSHIP) are one part in one place.

// p ↦ origin + axes · p: a rigid motion.
struct RigidMotion {
    std::array<vec3::Vec, 3> axes{vec3::Vec{1.0, 0.0, 0.0}, vec3::Vec{0.0, 1.0, 0.0}, vec3::Vec{0.0, 0.0, 1.0}};
    vec3::Vec origin{0.0, 0.0, 0.0};

    vec3::Vec point(const vec3::Vec& p) const { return vec3::plus(origin, direction(p)); }
    vec3::Vec direction(const vec3::Vec& d) const
    {
        return vec3::plus(vec3::scaled(axes[0], d[0]), vec3::plus(vec3::scaled(axes[1], d[1]), vec3::scaled(axes[2], d[2])));
    }
    bool identity() const;
    // This motion after `first`.
    RigidMotion after(const RigidMotion& first) const;
    // The motion that takes the frame `from` onto the frame `to` (each x, y, z at right angles).
    static RigidMotion between(const RigidMotion& from, const RigidMotion& to);
};

struct StepOccurrence {
    RigidMotion motion;
    // The product the occurrence places, through its assembly usage; empty for a representation
    // that no assembly places.
    std::string product;
};

class StepAssembly {
public:
    // `frame` reads an AXIS2_PLACEMENT_3D of the file as the motion from the origin's frame onto
    // it, in the units of its representation. Throws std::runtime_error naming the line for a
    // placement of a kind that is not read or an assembly that contains itself.
    StepAssembly(const step::File& file, const std::function<RigidMotion(std::int64_t)>& frame);

    // Whether any representation is placed by another.
    bool placed() const { return !links_.empty(); }
    // Every occurrence of the item through the representations that list it: one unplaced one
    // for an item that no placed representation lists.
    std::vector<StepOccurrence> occurrences(std::int64_t item) const;

private:
    struct Link {
        std::int64_t parent = 0; // groups of representations
        std::int64_t child = 0;
        RigidMotion motion;
    };
    std::int64_t group(std::int64_t representation) const;
    std::vector<StepOccurrence> occurrences_of_group(std::int64_t group, int depth) const;

    std::map<std::int64_t, std::int64_t> group_;          // representation -> its group
    std::map<std::int64_t, std::int64_t> listed_by_;      // item -> the representation listing it
    std::map<std::int64_t, std::string> product_;         // group -> its product's name
    std::vector<Link> links_;
};
