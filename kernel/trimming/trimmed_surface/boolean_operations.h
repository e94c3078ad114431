#pragma once

// Union, intersection and difference of the visible regions of two wire-trimmed surfaces that
// trim one base surface. The result's boundary is made of pieces of the two surfaces' own trim
// curves, cut where they cross (found on the curves themselves) and where a vertex of one lies
// on the other: a piece stays when the result region lies on one side of it and not on the other,
// and the kept pieces are chained into loops, joined within the loops' position tolerance. A
// sliver between boundaries closer than the side probes tell apart is merged away (the chain
// crosses it by a straight piece along both boundaries), and a loop that touches itself at a
// vertex is split there into loops of their own. Each outer loop of the result, with the holes
// it encloses, becomes one result surface.

#include "trimming/trimmed_surface/trim_loop.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace orn::geometry::trimmed_surface {

class WireTrimmedSurface;

enum class BooleanRegionType : std::int32_t {
    REGION_FIRST_ONLY = 0,
    REGION_SECOND_ONLY = 1,
    REGION_BOTH = 2,
    REGION_NEITHER = 3,
    REGION_BOUNDARY = 4,
};

enum class BooleanOperation : std::int32_t {
    UNION = 0,
    INTERSECTION = 1,
    DIFFERENCE = 2,
};

enum class BooleanStatus : std::int32_t {
    BOOLEAN_SUCCESS = 0,
    BOOLEAN_NO_OVERLAP = 1,       // an intersection of regions that do not meet
    BOOLEAN_INVALID_TOPOLOGY = 4, // a result failed the loop check (with validateResult)
    BOOLEAN_NOT_SUPPORTED = 5,    // the surfaces trim different base surfaces
    BOOLEAN_FAILED = 6,
};

struct BooleanOptions {
    double tolerance = 1e-10; // gap at which two trim curves count as meeting, in the (u, v) plane
    bool validateResult = true;
};

// Points where the two surfaces' trim boundaries cross, as (u, v, 0) in order along the first
// surface's loops.
struct BooleanIntersectionCurve {
    std::vector<foundation::Point3D> points;
    std::vector<double> uValues;
    std::vector<double> vValues;
    double tolerance = 0.0;
    bool isClosed = false;
};

struct BooleanResult {
    std::vector<std::shared_ptr<WireTrimmedSurface>> results;
    std::vector<BooleanIntersectionCurve> intersectionCurves;
    BooleanStatus status = BooleanStatus::BOOLEAN_FAILED;
    std::string errorMessage;
    double computationTime = 0.0; // milliseconds
};

class BooleanOperations {
public:
    static BooleanResult performUnion(const WireTrimmedSurface& a, const WireTrimmedSurface& b,
                                      const BooleanOptions& options);
    static BooleanResult performIntersection(const WireTrimmedSurface& a, const WireTrimmedSurface& b,
                                             const BooleanOptions& options);
    // The part of a outside b.
    static BooleanResult performDifference(const WireTrimmedSurface& a, const WireTrimmedSurface& b,
                                           const BooleanOptions& options);
    static BooleanResult perform(BooleanOperation operation, const WireTrimmedSurface& a, const WireTrimmedSurface& b,
                                 const BooleanOptions& options);

    static BooleanRegionType classifyPointForBoolean(double u, double v, const WireTrimmedSurface& a,
                                                     const WireTrimmedSurface& b);
    // Every surface present and its trim loops valid; an empty list passes.
    static bool validateBooleanTopology(const std::vector<std::shared_ptr<WireTrimmedSurface>>& surfaces);
};

} // namespace orn::geometry::trimmed_surface
