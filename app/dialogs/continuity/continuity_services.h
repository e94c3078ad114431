#pragma once

#include "binding/kernel_results.h"

#include <QString>

#include <optional>

#include <set>
#include <string>

class QComboBox;
class SafeTolvane;
class VellaroApplication;

// What the dialogs joining and reshaping surfaces share beyond the surface-curve dialogs' helpers.
namespace continuity_dialogs {

// True for the registry types these dialogs offer as surfaces (B-spline based surfaces of every
// kind, never curves or analytic primitives, which the kernel cannot treat as nets).
bool is_listed_surface_type(const std::string& type);

// Fills each list with the model's listed surfaces ("name (Handle: N)", the handle as item data),
// or with the single item "No surfaces available" (no data); the registry's order.
void fill_surface_lists(VellaroApplication* cad_app, std::initializer_list<QComboBox*> lists);

// Hands a new kernel surface to the model and redraws; true when the registry took it, and true
// without an application (the surface then stays in the kernel only). When the registry refuses
// it, the kernel surface is deleted, so nothing stays behind unseen.
bool register_surface(VellaroApplication* cad_app, SafeTolvane& kernel, int handle);

// What the kernel measured along a pair of boundaries: the largest gap, the largest angle between
// the normals (radians) and the largest jump of the normal curvature across the seam, and whether
// the gap and the angle are within the tolerances asked.
using SeamMeasure = StitchingQuality;

// Removes a surface a dialog made (a preview, or a step abandoned) from the model, when it was
// registered, and from the kernel. Does not redraw.
void discard_surface(VellaroApplication* cad_app, SafeTolvane& kernel, int handle);

// The kernel's stitching functions number boundaries v first (0 v minimum, 1 v maximum, 2 u
// minimum, 3 u maximum); the dialogs' boundary lists read "U Min", "U Max", "V Min", "V Max".
int stitching_boundary(int listed_boundary);

// The seam between two boundaries (list numbers) as the kernel measures it; no value when it
// cannot be measured. Angular tolerance in radians.
std::optional<SeamMeasure> measure_seam(const SafeTolvane& kernel, int surface1, int boundary1, int surface2,
                                        int boundary2, double position_tolerance = 1e-3,
                                        double angular_tolerance = 0.01);
// "gap G, normal angle A°, curvature jump C", or "not available".
QString seam_text(const std::optional<SeamMeasure>& seam);

// Why the binding's last call failed, in words: the kernel's own reason, or what is missing.
QString binding_failure(const SafeTolvane& kernel);

// The handles of every curve the kernel holds now, to tell afterwards which curves a call made.
std::set<int> kernel_curves(SafeTolvane& kernel);
// Deletes each curve the kernel holds now that is not in `before`.
void delete_curves_made_since(SafeTolvane& kernel, const std::set<int>& before);

} // namespace continuity_dialogs
