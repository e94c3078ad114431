#pragma once

#include "binding/kernel_library.h"
#include "binding/kernel_probe.h"
#include "binding/kernel_results.h"
#include "core/json.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The application's only way to the kernel library. It loads the first candidate library that
// loads, probes its functions and starts the kernel. Every method works with or without a
// library: it tests the library and the functions it needs, catches every failure, logs one line
// and answers with its neutral result (false, no value, 0, an empty list or a failed status).
class SafeTolvane {
public:
    // Next to the running program first, then the working-directory candidates.
    static std::vector<std::filesystem::path> default_candidate_paths();

    explicit SafeTolvane(std::vector<std::filesystem::path> candidate_paths = default_candidate_paths());

    // --- Loading and starting ------------------------------------------------------------------
    // Tries the candidates in order; never throws. Returns whether a library is bound.
    bool load_library();
    // Calls the kernel's initialize_kernel; true when it reports a successful start.
    bool initialize_c_kernel();

    bool is_loaded() const { return lib != nullptr; }
    bool is_kernel_available() const { return is_loaded(); }
    // The result of initialize_kernel (1 means ready), empty when it was not called.
    std::optional<int> initialize_result() const { return initialize_result_; }
    bool is_kernel_ready() const { return initialize_result_ == 1; }
    const std::unique_ptr<KernelLibrary>& library() const { return lib; }
    // What the probe of the loaded library found; empty without a library.
    const KernelProbeReport& probe_report() const { return probe_report_; }
    // Whether boundary-constraint records may be handed to the kernel.
    bool boundary_constraint_available() const { return probe_report_.boundary_constraint_layout; }

    // --- Information queries -------------------------------------------------------------------
    std::optional<ObjectInfo> get_curve_info(int handle);
    std::optional<ObjectInfo> get_surface_info(int handle);
    std::optional<CurveControlPoints> get_curve_control_points(int handle, int max_points = 1000);

    // --- Display tessellation ------------------------------------------------------------------
    std::optional<SurfaceTessellation> get_surface_tessellation(int handle, int resolution = 20);
    std::optional<SurfaceTessellation> _get_trimmed_surface_tessellation(int handle, int resolution = 20);
    // Mesh of a G2 multi-patch surface (its normals are zero).
    std::optional<SurfaceTessellation> tessellate_g2_multi_patch_surface(int surface_id, int resolution = 10);

    // --- Curve-on-surface diagnostics ----------------------------------------------------------
    bool test_integration();
    bool inspect_cos_curve(int cos_handle);
    int print_all_cos_curves();

    // --- Storage counts and handle lists -------------------------------------------------------
    int get_curves_count();
    int get_surfaces_count();
    std::vector<int> get_all_curves(int max_handles = 1000);
    std::vector<int> get_all_surfaces(int max_handles = 1000);

    // --- Curve structure -----------------------------------------------------------------------
    std::optional<int> get_curve_degree(int handle);
    std::optional<CurveKnotVector> get_curve_knot_vector(int handle);
    KnotsWithCount get_bspline_knot_vector_with_count(int handle);
    std::optional<std::string> get_curve_detailed_info(int handle);

    // --- Surface structure ---------------------------------------------------------------------
    std::optional<SurfaceControlNet> get_surface_control_points(int handle, int max_points = 1000);
    std::optional<BsplineSurfaceDetails> get_bspline_surface_details(int handle);
    std::optional<SurfaceDegrees> get_surface_degrees(int handle);
    std::optional<std::string> get_surface_type_from_handle(int handle);
    std::optional<ParameterRanges> get_surface_parameter_ranges(int surface_handle);
    std::optional<ParameterRanges> get_surface_parameter_domain(int handle);

    // --- Surface evaluation --------------------------------------------------------------------
    std::optional<Eigen::Vector3d> evaluate_surface_at_parameter(int handle, double u, double v);
    std::optional<SurfaceFirstDerivatives> get_surface_first_derivatives(int handle, double u, double v);
    std::optional<SurfaceSecondDerivatives> get_surface_second_derivatives(int handle, double u, double v);

    // --- Clearing and deleting -----------------------------------------------------------------
    // Number removed; 0 without a library, -1 after an error.
    int clear_all_curves();
    int clear_all_surfaces();
    bool delete_curve(int handle);
    bool delete_surface(int handle);

    // --- Boundary curve ordering ---------------------------------------------------------------
    // boundary_curves: a list of curve handles (numbers).
    BoundaryCurveOrder auto_sort_boundary_curves_rbf(const Json& boundary_curves);

    // Curves kept by the application while no library is loaded, by handle.
    std::map<int, Json> curves_storage;

private:
    void setup_function_signatures();
    // The library when it exports every named function, else null.
    const KernelApi* api_with(std::initializer_list<std::string_view> names) const;
    bool is_multi_patch_surface(int handle) const;
    void delete_multi_patch_surfaces();
    std::optional<SurfaceTessellation> regular_surface_tessellation(int handle, int resolution);
    std::optional<SurfaceTessellation> simple_surface_tessellation(int handle, int resolution);
    // Empties the surface storage through cleanup_all_surfaces; no value when that way failed.
    std::optional<int> clear_surfaces_by_cleanup(const KernelApi& api);

    std::vector<std::filesystem::path> candidate_paths_;
    std::unique_ptr<KernelLibrary> lib;
    KernelProbeReport probe_report_;
    std::optional<int> initialize_result_;
};
