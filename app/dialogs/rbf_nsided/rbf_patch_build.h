#pragma once

#include "binding/fitting_results.h"
#include "binding/surface_construction_results.h"
#include "binding/trimming_results.h"
#include "dialogs/rbf_nsided/boundary_continuity.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class SafeTolvane;

// A curve-on-surface boundary: an iso curve of a neighbouring surface, made by the chooser, which
// carries that surface's derivatives into the patch.
struct CosBoundary {
    int curve_handle = 0;
    int surface_handle = 0;
    std::string type;  // "cos_iso_u" or "cos_iso_v"
    double parameter = 0.0;
    std::string display_name;

    bool operator==(const CosBoundary&) const = default;
};

// Everything one build of an RBF N-sided patch needs, read from the dialog.
struct RbfBuildSettings {
    std::vector<int> curves;
    std::vector<CosBoundary> cos_boundaries;
    // The curve-on-surface road: the kernel takes the plain curves (G0) and the surface-aware ones.
    bool cos_road = false;
    int continuity = 0;
    double tolerance = 0.001;
    double stiffness = 0.5;
    // How the patch meets the curves on surfaces; read on the curve-on-surface road only.
    RbfCosSettings cos_settings;
    bool capture_constraints = false;
    bool trim = false;
};

// One stage of the wire trim: each later stage follows the boundaries more loosely.
struct TrimStage {
    double tolerance;
    const char* method;
    const char* description;
};
const std::array<TrimStage, 5>& trim_stages();
// The options a stage sends: topology validation only up to 0.01, gaps healed, 3-D curves made.
TrimmedSurfaceOptions stage_options(const TrimStage& stage);

// The first stage that trimmed, or none with the reason of the last failure.
struct StagedTrim {
    int handle = 0;
    int stage = 0;
    double tolerance = 0.0;
    bool validated = false;
    std::string last_error;
};
// Tries the stages in order until one trims; `cancelled` is asked before each stage.
StagedTrim staged_wire_trim(SafeTolvane& kernel, int surface_handle, const std::vector<int>& outer_curves,
                            const std::function<bool()>& cancelled);

// What a build left: the surface to register (the trimmed copy or the patch) and what the user
// must be told. A failed or cancelled build leaves no surface in the kernel.
struct RbfBuildOutcome {
    int surface = 0;
    std::string entity_type = "bspline_surface";
    std::string failure;
    bool cancelled = false;
    // The deviation of the boundary samples from the patch, when the kernel measured it.
    std::optional<double> max_deviation;
    // Measured on the curve-on-surface road, boundary by boundary.
    std::vector<BoundaryFit> boundary_fits;
    std::vector<std::string> warnings;
    std::optional<RbfConstraintCapture> constraints;
    std::vector<int> trim_loop;
    std::optional<StagedTrim> trim;
};

// Reports each step's number (1 build, 2 trim) and text; called on the thread that builds.
using BuildProgress = std::function<void(int step, const std::string& text)>;

// Builds the patch (constraint capture on only for the build and off again on every path), reads
// what was captured, trims it when asked (deleting the untrimmed patch once the trimmed copy
// replaces it) and deletes whatever it made when it fails or is cancelled. Safe to run off the
// GUI thread: it touches no widget.
RbfBuildOutcome build_rbf_patch(SafeTolvane& kernel, const RbfBuildSettings& settings,
                                const std::function<bool()>& cancelled, const BuildProgress& progress);
