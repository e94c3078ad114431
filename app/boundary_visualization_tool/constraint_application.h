#pragma once

#include "binding/fitting_results.h"
#include "support/constraint_types.h"

#include <atomic>
#include <optional>
#include <string>
#include <vector>

// One application of the boundary tool: what it was asked, what the worker found, and the
// record that Tab 4 reports. The worker thread writes the outcome fields; the dialog reads them
// once the worker has finished.
struct ApplicationRun {
    std::atomic<bool> cancel_requested{false};
    // The kernel route's answer, when that route ran.
    std::optional<SurfaceConstraintApplication> kernel_answer;
    bool success = false;
    std::string constraint_level;
    std::optional<int> convergence_iterations;
    // Measured along the shared boundary after a successful application, when one was found.
    std::optional<constraint_system::ContinuityReport> continuity;
    // Why the run failed, in the words of the step that judged it: the latest such step.
    std::string failure;
};

// The outcome of one run as Tab 4 shows it; an unknown figure has no value.
struct ApplicationRecord {
    bool success = false;
    bool cancelled = false;
    // A preview: the run was measured and the edit surface put back, whatever its outcome.
    bool dry_run = false;
    int edit_surface = 0;
    std::vector<int> neighbors;
    std::string constraint_level;
    std::string solver_method;
    std::string continuity_achieved;
    std::optional<int> convergence_iterations;
    // The continuity report's largest curvature error; no value where none was measured.
    std::optional<double> residual_error;
    std::optional<double> satisfaction_percentage;
    std::optional<constraint_system::ContinuityReport> continuity;
    double processing_time = 0.0;
    // What became of the edit surface after a failed or cancelled run.
    std::string surface_note;
    // Why a failed run failed, with the figures it was judged by.
    std::string failure_reason;
};

// The sixteen-line summary of a record, as Tab 4's results area shows it and the export writes it.
std::string application_summary(const ApplicationRecord& record);
