#pragma once

// Checks of the loop topology of a trimmed surface: closure, self-intersection, connection of
// consecutive curves and admissible meetings of loops (manifold checks); the winding of every loop
// against the surface's orientation convention (orientation checks); and a driver that runs the
// enabled checks into one result. Curves are read over their own parameter intervals and loops
// are wound in the parameter plane.

#include "trimming/trimmed_surface/topology_validation.h"
#include "trimming/trimmed_surface/trimmed_surface.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace orn::geometry::trimmed_surface {

struct TopologyValidationOptions {
    double orientationTolerance = 1e-6; // winding and flatness threshold
    double geometricTolerance = 1e-6;   // distance tolerance of the manifold checks
    bool checkManifold = true;
    bool checkOrientation = true;
    bool checkContinuity = false;
    bool checkClosure = false;
    bool checkWatertight = false;
};

struct ManifoldAnalysisResult {
    bool isManifold = true;
    bool isClosed = false;
    bool isOrientable = true;
    std::int64_t eulerCharacteristic = 0;
    std::int64_t genus = 0;
    std::uint64_t boundaryComponents = 0;
    std::vector<Point3D> nonManifoldVertices;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> nonManifoldEdges;
    std::vector<std::string> issues;
};

struct OrientationAnalysisResult {
    bool isConsistent = true;
    bool matchesConvention = true;
    TrimmedSurfaceOptions::OrientationConvention detectedConvention =
        TrimmedSurfaceOptions::OrientationConvention::OUTER_CCW_INNER_CW;
    std::uint64_t consistentLoopCount = 0;
    std::uint64_t inconsistentLoopCount = 0;
    std::vector<std::uint64_t> reversedLoops;
    std::vector<std::uint64_t> ambiguousLoops;
    std::map<std::uint64_t, double> orientationScores;
};

class ManifoldValidator {
public:
    static ManifoldAnalysisResult validateManifoldProperties(const TrimmedSurface& surface,
                                                             const TopologyValidationOptions& options);
    static ManifoldAnalysisResult validateManifoldProperties(const std::vector<const TrimmedSurface*>& surfaces,
                                                             const TopologyValidationOptions& options);
    static bool isValidManifold(const TrimmedSurface& surface, const TopologyValidationOptions& options);
    static std::vector<ValidationError> detectManifoldViolations(const TrimmedSurface& surface,
                                                                 const TopologyValidationOptions& options);

    // Non-adjacent curves of the loop come within tolerance of each other.
    static bool hasSelfIntersections(const TrimLoop& loop, double tolerance);
    static bool curvesIntersect(const CurveOnSurface& a, const CurveOnSurface& b, double tolerance);
    // a ends where b starts.
    static bool checkCurveConnectivity(const CurveOnSurface& a, const CurveOnSurface& b, double tolerance);
    // Loops may meet only when a hole lies inside an outer boundary.
    static bool isValidLoopIntersection(const TrimLoop& a, const TrimLoop& b, double tolerance);
    // 1 minus the holes; the genus from it and the boundary's curve ends.
    static std::int64_t computeEulerCharacteristic(const TrimmedSurface& surface);
    static std::int64_t computeGenus(const TrimmedSurface& surface);
    static std::vector<Point3D> findBoundaryComponents(const TrimmedSurface& surface);
};

class OrientationValidator {
public:
    static OrientationAnalysisResult validateOrientation(const TrimmedSurface& surface,
                                                         const TopologyValidationOptions& options);
    // The loop winds as the convention expects for its type.
    static bool checkLoopOrientation(const TrimLoop& loop, TrimmedSurfaceOptions::OrientationConvention convention,
                                     double tolerance);
    static std::vector<ValidationError> detectOrientationViolations(const TrimmedSurface& surface,
                                                                    const TopologyValidationOptions& options);
    // A copy whose polygon and curves (each reversed too) run the other way when they disagree.
    static TrimLoop correctLoopOrientation(const TrimLoop& loop, TrimmedSurfaceOptions::OrientationConvention convention);

    // Winding number of the loop's points (or, without points, its curves' domain images) about p.
    static double computeLoopWindingNumber(const TrimLoop& loop, const Point2D& p);
    static TrimmedSurfaceOptions::OrientationConvention detectOrientationConvention(const TrimmedSurface& surface);
    // The area the loop encloses in the parameter plane.
    static double computeOrientationScore(const TrimLoop& loop);
};

class TopologyValidator {
public:
    struct ValidationStatistics {
        std::uint64_t totalValidations = 0;
        double averageValidationTimeMs = 0.0;
        std::uint64_t validCount = 0;
        std::uint64_t invalidCount = 0;
    };

    explicit TopologyValidator(const TopologyValidationOptions& options = TopologyValidationOptions());

    TopologyValidationResult validateTrimmedSurface(const TrimmedSurface& surface) const;
    bool isValidTopology(const TrimmedSurface& surface) const { return validateTrimmedSurface(surface).isValid; }
    bool hasTopologyErrors(const TrimmedSurface& surface) const;
    void setOptions(const TopologyValidationOptions& newOptions) { options = newOptions; }
    void clearStatistics() { statistics = ValidationStatistics(); }
    const ValidationStatistics& getStatistics() const { return statistics; }

private:
    void updateStatistics(double timeMs, bool valid) const;

    TopologyValidationOptions options;
    mutable ValidationStatistics statistics;
};

} // namespace orn::geometry::trimmed_surface
