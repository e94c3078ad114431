#pragma once

#include "diagnostics/kernel_reports.h"

#include "binding/safe_tolvane.h"

#include <Eigen/Core>

#include <optional>
#include <string>
#include <vector>

// The reading and writing steps that both kernel reports share.
namespace diagnostics::report_support {

// Runs one guarded block of a report: an error inside is logged as `prefix` + its text and the
// report goes on. The error text, or no value when the block ran through.
std::optional<std::string> block(const LogLine& log, const std::string& prefix, const std::function<void()>& body);

// Runs the guarded region of a whole report: an error ends it with `prefix` + its text and a
// "Traceback: " line.
void report_region(const LogLine& log, const std::string& prefix, const std::function<void()>& body);

// An interface function the report cannot do without; a missing one is an error of its step.
void require(const KernelLibrary& library, const char* name);

enum class StoredKind { curves, surfaces };
// The handles of the stored curves or surfaces in the kernel's order; empty when there are none
// or when the list and the count disagree. `announce` writes the count line and the mismatch
// warning.
std::vector<int> stored_handles(SafeTolvane& kernel, StoredKind kind, const LogLine& log, bool announce);

// The control grid of a surface as read into a 200-point buffer: `code` is the kernel's answer
// (the number of points, or a code of 0 or less).
SurfaceGridRead read_surface_grid(const SafeTolvane& kernel, int handle);

// The kernel's text checked: an error when it is not UTF-8.
std::string checked_text(const std::string& text);
// Every line of `text` that is not blank, stripped and indented by five blanks.
void log_stripped_lines(const std::string& text, const LogLine& log);
// "(x, y, z)" with `decimals` fixed decimals.
std::string fixed_point(const Eigen::Vector3d& point, int decimals);
// The list whole when it has at most `whole_limit` values, otherwise its first 10 and its last
// `tail` values on two lines.
void log_abbreviated_list(const std::vector<double>& values, std::size_t whole_limit, std::size_t tail,
                          const LogLine& log);

} // namespace diagnostics::report_support
