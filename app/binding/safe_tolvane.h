#pragma once

#include "binding/kernel_handles.h"
#include "binding/kernel_library.h"
#include "binding/kernel_probe.h"
#include "binding/curve_operation_results.h"
#include "binding/fitting_results.h"
#include "binding/kernel_results.h"
#include "binding/panel_results.h"
#include "binding/rolling_ball_results.h"
#include "binding/step_exchange_results.h"
#include "binding/surface_construction_results.h"
#include "binding/trimming_results.h"
#include "binding/surface_foot_point.h"
#include "binding/entity_kernel_reader.h"
#include "support/json.h"

#include <filesystem>
#include <array>
#include <map>
#include <memory>
#include <numbers>
#include <functional>
#include <optional>
#include <span>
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
    // Binds a library whose functions are already resolved, over a kernel its owner has started
    // (a program linked with the kernel, or a caller that holds only the loaded table).
    explicit SafeTolvane(std::unique_ptr<KernelLibrary> library);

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
    // Why the kernel cannot be used (no library found, a library that would not load with the
    // loader's reason, a failed start), or no value when it is loaded and started.
    std::optional<std::string> kernel_unavailable_reason() const;
    const std::unique_ptr<KernelLibrary>& library() const { return lib; }
    // What the probe of the loaded library found; empty without a library.
    const KernelProbeReport& probe_report() const { return probe_report_; }
    // Whether boundary-constraint records may be handed to the kernel.
    bool boundary_constraint_available() const { return probe_report_.boundary_constraint_layout; }

    // --- Information queries -------------------------------------------------------------------
    // What the kernel holds under the handle; none for a handle it does not know.
    kernel_handles::HandleKind handle_kind(int handle) const;
    std::optional<ObjectInfo> get_curve_info(int handle);
    std::optional<ObjectInfo> get_surface_info(int handle);
    // Every control point; `max_points` sizes the first read only.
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
    // Saves the curves with their end frames drawn `scale` long to a file of the kernel's; the
    // text is that file's path. -6 while the kernel's debug output is off.
    KernelCodeText save_modified_curves_debug(const std::vector<int>& curve_handles, double scale);

    // --- Storage counts and handle lists -------------------------------------------------------
    int get_curves_count();
    int get_surfaces_count();
    std::vector<int> get_all_curves(int max_handles = 1000);
    std::vector<int> get_all_surfaces(int max_handles = 1000);
    AvailableSurfaces get_available_surfaces();

    // --- Curve structure -----------------------------------------------------------------------
    std::optional<int> get_curve_degree(int handle);
    std::optional<CurveKnotVector> get_curve_knot_vector(int handle);
    KnotsWithCount get_bspline_knot_vector_with_count(int handle);
    std::optional<std::string> get_curve_detailed_info(int handle);
    // The weights of a curve of `expected_count` control points; no value when the kernel has none.
    std::optional<std::vector<double>> get_curve_weights(int handle, int expected_count) const;

    // --- Surface structure ---------------------------------------------------------------------
    std::optional<SurfaceControlNet> get_surface_control_points(int handle, int max_points = 1000);
    std::optional<BsplineSurfaceDetails> get_bspline_surface_details(int handle);
    std::optional<SurfaceDegrees> get_surface_degrees(int handle);
    std::optional<std::string> get_surface_type_from_handle(int handle);
    std::optional<ParameterRanges> get_surface_parameter_ranges(int surface_handle);
    std::optional<ParameterRanges> get_surface_parameter_domain(int handle);

    // --- Curve evaluation ----------------------------------------------------------------------
    // `count` (at least 2) points of the curve at evenly spaced parameters over its own interval,
    // both ends included, or of a closed curve spread over the whole loop (its start once); no
    // value when the handle names no curve or a point does not evaluate.
    std::optional<PointList> sample_curve_points(int handle, int count);
    // The `derivative`-th derivative of basis function `index` of degree `degree` over `knots` at
    // `t`; not a number without the kernel function.
    double foundation_evaluate_basis_derivative(int index, int degree, double t, const std::vector<double>& knots,
                                                int derivative) const;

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

    // === Curve operations ========================================================================
    // Creators answer the new handle, or 0 when the kernel made nothing.
    int create_line(const Eigen::Vector3d& start_point, const Eigen::Vector3d& end_point);
    int create_point(double x, double y, double z);
    int create_circle(const Eigen::Vector3d& center, double radius,
                      const Eigen::Vector3d& normal = Eigen::Vector3d::UnitZ());
    int create_curve_line(const Eigen::Vector3d& start_point, const Eigen::Vector3d& end_point);
    int create_curve_circle(const Eigen::Vector3d& center, double radius, const Eigen::Vector3d& normal);
    // Angles in degrees.
    int create_arc(const Eigen::Vector3d& center, double radius,
                   const Eigen::Vector3d& normal = Eigen::Vector3d::UnitZ(), double start_angle = 0.0,
                   double end_angle = 90.0);
    // Angles in radians, counted from the major axis.
    int create_curve_ellipse(const Eigen::Vector3d& center, double semi_major_axis, double semi_minor_axis,
                             const Eigen::Vector3d& major_axis_direction, double start_angle = 0.0,
                             double end_angle = 2.0 * std::numbers::pi);
    int create_curve_ellipse_enhanced(const Eigen::Vector3d& center, double semi_major_axis, double semi_minor_axis,
                                      const Eigen::Vector3d& major_axis_direction, const Eigen::Vector3d& normal,
                                      const Eigen::Vector3d& start_axis, double start_angle = 0.0,
                                      double end_angle = 2.0 * std::numbers::pi);
    std::optional<ArcProperties> get_arc_properties(int handle);
    std::optional<EllipseProperties> get_ellipse_properties(int handle);
    int create_bezier_simple();
    int create_bspline_simple();
    // The first `num_points` rows are the control points.
    int create_curve_bezier(const PointRows& control_points_array, int num_points);
    int create_curve_bspline_clamped(const PointRows& control_points_array, int num_points, int degree);
    int create_curve_bspline_uniform(const PointRows& control_points_array, int num_points, int degree);
    std::optional<int> fit_bspline_curve_simple(const PointList& points, int degree);
    std::optional<int> interpolate_bspline_curve(const PointList& points, int degree);
    // Either set may be empty.
    std::optional<int> fit_constrained_bspline_curve(const PointList& interp_points = {},
                                                     const PointList& approx_points = {}, int degree = 3);
    // `parameter` is a fraction of the curve's interval; the new curves before and after it.
    std::vector<int> split_curve(int curve_id, double parameter);
    int reverse_curve(int curve_id);
    int rebuild_curve(int curve_id, int degree, int num_control_points);
    // The edits change the object under the same handle; a kernel code below 0 gives false.
    bool modify_curve_control_point(int handle, int cp_index, double x, double y, double z);
    // Reached when the kernel lacks modify_curve_control_point: nothing can be edited, so false.
    bool _modify_curve_control_point_fallback(int handle, int cp_index, double x, double y, double z);
    bool modify_surface_control_point(int handle, int u_index, int v_index, double x, double y, double z);
    // No value without a library or without the kernel function.
    std::optional<bool> regenerate_curve_tessellation(int handle, int resolution = 50);
    bool regenerate_surface_tessellation(int handle, int u_resolution = 20, int v_resolution = 20);

    // From the kernel first, then from the points kept while no kernel could make them.
    std::optional<Eigen::Vector3d> get_point_coordinates(int handle);
    bool delete_point(int handle);

    // which_end "start", "end" or "both"; the new curve's handle or a negative code.
    int modify_curve_with_hermite_constraints(int curve_handle, const std::string& which_end, int continuity_level,
                                              const std::optional<Eigen::Vector3d>& T0 = std::nullopt,
                                              const std::optional<Eigen::Vector3d>& C0 = std::nullopt,
                                              const std::optional<Eigen::Vector3d>& T1 = std::nullopt,
                                              const std::optional<Eigen::Vector3d>& C1 = std::nullopt,
                                              double scale_factor = 0.3, bool smooth_interior = false);
    // trim_mode "remove_outside" or "remove_inside"; other modes are refused.
    CurveTrimResult trim_curve_with_boundaries(int curve_handle, const std::vector<int>& boundary_handles,
                                                  const std::string& trim_mode = "remove_outside",
                                                  double tolerance = 1e-06);
    // intersection_mode "real", "projected" or "extrapolated".
    std::optional<std::vector<CurveIntersection>> get_curve_intersections(
        int curve1_handle, int curve2_handle, const std::string& intersection_mode = "real");
    TrimValidation validate_trim_operation(int curve_handle, const std::vector<int>& boundary_handles);
    std::optional<CurveTrimInfo> get_curve_trim_info(int curve_handle);
    TrimPreview preview_trim_intersections(int curve_handle, const std::vector<int>& boundary_handles,
                                           const std::string& intersection_mode = "real");
    IsoCurveResult create_cos_iso_curve_v(int surface_handle, double parameter);
    // Transforms: transform_* make a new object; the matrix methods work on the pending matrix in place.
    // A matrix comes as TransformMatrix or as its 16 numbers row by row (any other count is refused).
    int transform_curve(int curve_handle, const TransformMatrix& transform_matrix);
    int transform_curve(int curve_handle, std::span<const double> transform_values);
    bool set_curve_matrix(int curve_handle, const TransformMatrix& transform_matrix);
    bool set_curve_matrix(int curve_handle, std::span<const double> transform_values);
    bool apply_curve_matrix(int curve_handle);
    std::optional<TransformMatrix> get_curve_matrix(int curve_handle);
    bool curve_has_pending_transform(int curve_handle);
    bool reset_curve_matrix(int curve_handle);
    int transform_surface(int surface_handle, const TransformMatrix& transform_matrix);
    int transform_surface(int surface_handle, std::span<const double> transform_values);
    bool set_surface_matrix(int surface_handle, const TransformMatrix& transform_matrix);
    bool set_surface_matrix(int surface_handle, std::span<const double> transform_values);
    bool apply_surface_matrix(int surface_handle);
    std::optional<TransformMatrix> get_surface_matrix(int surface_handle);
    bool surface_has_pending_transform(int surface_handle);
    bool reset_surface_matrix(int surface_handle);
    // boundary_type 0 all four sides, 1 u minimum, 2 u maximum, 3 v minimum, 4 v maximum.
    std::vector<int> extract_boundary_curves(int surface_handle, int boundary_type = 4, int max_curves = 4);

    // --- Curve editing ---------------------------------------------------------------------------
    // The editing calls answer the kernel's own result: the new curve's handle above 0, else its
    // code, which the caller shows with the kernel's reason (last_kernel_error); -1 when the
    // library lacks the function or the call failed. The source curves stay as they were.
    int extend_curve(int curve_handle, double length, bool at_start, int extension_type);
    // continuity 0 G0, 1 G1, 2 G2; the blend runs from the first curve's end to the second's start.
    int create_blend_curve(int first_curve, int second_curve, double blend_length, int continuity);
    // Joins the first curve's end to the second's start, bridging a gap wider than the tolerance.
    int join_curves_c0(int first_curve, int second_curve, double tolerance);
    int join_curves_advanced(int first_curve, int second_curve, int continuity, double tolerance,
                             double angular_tolerance, bool auto_extend);
    // A negative distance offsets to the other side.
    int create_curve_normal_offset(int curve_handle, double distance);
    // The curve's own offset, which has no side.
    int create_offset_curve(int curve_handle, double distance, double tolerance);
    int refine_curve_knots(int curve_handle, int knot_count);
    // Long edits that report to `progress` (with `user`) and stop, keeping nothing, when it asks.
    int rebuild_curve_with_progress(int curve_handle, int degree, int control_points,
                                    tolvane_progress_callback progress, void* user);
    int fair_curve_advanced_with_progress(int curve_handle, int algorithm_type, double smoothness_weight,
                                          double fairness_weight, double length_preservation, int max_iterations,
                                          int boundary_condition_type, double convergence_tolerance,
                                          double position_tolerance, bool preserve_endpoints,
                                          bool maintain_tangency, double laplacian_weight,
                                          double max_curvature_change, bool remove_inflections,
                                          tolvane_progress_callback progress, void* user);
    // Cuts the curve at `fraction` (strictly between 0 and 1) of its own parameter interval.
    CurveSplitPieces split_curve_by_sampling(int curve_handle, double fraction);
    // What simplifying to `tolerance` would leave (the kernel tries it and stores nothing); no
    // value when the kernel cannot estimate it.
    std::optional<CurveSimplificationEstimate> get_curve_simplification_info(int curve_handle, double tolerance);

    // === Surface construction ====================================================================
    // Creators answer the new surface's handle, or 0 (no value, or an empty list) when the kernel
    // made nothing; the log says why. Control grids are read U-outer, point (i, j) in row
    // i * v_count + j, as entity records hold them.
    void cleanup_all_surfaces();
    int create_plane(const Eigen::Vector3d& point, const Eigen::Vector3d& normal, double width = 2.0,
                     double height = 2.0);
    int create_sphere(const Eigen::Vector3d& center, double radius);
    int create_cylinder(const Eigen::Vector3d& center, const Eigen::Vector3d& axis, double radius, double height);
    int create_cone(const Eigen::Vector3d& apex, const Eigen::Vector3d& axis, double base_radius, double height);
    int create_torus(const Eigen::Vector3d& center, const Eigen::Vector3d& axis, double major_radius,
                     double minor_radius);
    // Faces front, back, left, right, bottom, top; empty when the kernel made no cube.
    std::vector<int> create_cube(const Eigen::Vector3d& center, double side_length);
    // At most `num_points` points along the curve; no value when the kernel gives none.
    std::optional<PointRows> get_curve_tessellation(int handle, int num_points = 100);
    // "curve", "surface" or "unknown", as the kernel's registries say.
    std::string get_entity_type_from_handle(int handle);
    int create_bezier_surface(const PointRows& control_points, int u_degree, int v_degree);
    int create_bspline_surface(const PointRows& control_points, int u_count, int v_count, int u_degree, int v_degree,
                               bool clamped_u = true, bool clamped_v = true);
    int create_bspline_surface_with_knots(const PointRows& control_points, int u_count, int v_count,
                                          const std::vector<double>& u_knots, const std::vector<double>& v_knots,
                                          int u_degree, int v_degree, bool clamped_u = true, bool clamped_v = true);
    int create_extrude_surface(int curve_handle, const Eigen::Vector3d& direction_vector, double distance);
    int create_revolve_surface(int curve_handle, const Eigen::Vector3d& axis_origin,
                               const Eigen::Vector3d& axis_direction, double angle_degrees = 360.0);
    int create_loft_surface(const std::vector<int>& curve_handles, const LoftOptions& loft_params = {});
    // Boundary numbers 0 u minimum, 1 u maximum, 2 v minimum, 3 v maximum.
    std::optional<int> create_g2_blend_surface(int surface1_handle, int boundary1_type, int surface2_handle,
                                               int boundary2_type, int sample_count = 10, double blend_length = 5.0,
                                               int continuity_type = 2, double tolerance = 0.001);
    // The same blend with the bridge curves' end tangents scaled by `settings.tangent_scale`.
    std::optional<int> create_g2_blend_surface_with_tangent_scale(int surface1_handle, int boundary1_type,
                                                                  int surface2_handle, int boundary2_type,
                                                                  const G2BlendSettings& settings);
    std::optional<DerivativeRibbon> extract_surface_derivative_ribbon(int surface_handle, int boundary,
                                                                      int num_samples = 20);
    // One ribbon per boundary, in the order u minimum, u maximum, v minimum, v maximum.
    std::optional<int> create_hermite_surface_4sided(const std::array<DerivativeRibbon, 4>& boundary_curves,
                                                     int num_u_samples = 6, int num_v_samples = 6);
    std::optional<int> transpose_bspline_surface(int surface_handle);
    // operation_type 0 S1 + S2, 1 S1 - S2, 2 S1 + S2 - S3.
    std::optional<int> surface_arithmetic_operation(int s1_handle, int s2_handle, int s3_handle,
                                                    int operation_type = 2);
    bool replace_surface_handle(int old_handle, int new_handle);
    // Exact refinements into a new surface of the same shape, along U (direction 0) or V (1):
    // the degree raised `times`, or the knots inserted; no value when the kernel made none.
    std::optional<int> elevate_surface_degree(int surface_handle, int direction, int times);
    std::optional<int> refine_surface_knots(int surface_handle, int direction, const std::vector<double>& knots);
    // Boundary numbers as the kernel counts them (0 to 3); no value when it gives no description.
    std::optional<SurfaceBoundaryDescription> analyze_surface_boundary(int surface_handle, int boundary);
    bool replace_curve_handle(int old_handle, int new_handle);
    // Long rebuilds that report to `progress` (with `user`) and stop when it asks: the new
    // surface's handle, or 0 or below when the kernel made none or was stopped.
    int rebuild_surface_with_control_points_with_progress(int surface_handle, int u_count, int v_count, int u_degree,
                                                          int v_degree, tolvane_progress_callback progress,
                                                          void* user);
    int rebuild_surface_from_handle_with_progress(int surface_handle, double position_tolerance,
                                                  double angle_tolerance, int u_degree, int v_degree,
                                                  tolvane_progress_callback progress, void* user);
    // Stitching two surfaces along boundaries the kernel numbers 0 to 3. A code below 0 is the
    // kernel's refusal (-1 when the call could not be made); its text is the stitching message.
    std::string get_stitching_error_message() const;
    // The value is 1 when the boundaries differ in degree or parameter range.
    KernelCodeValue check_boundary_compatibility(int surface1, int boundary1, int surface2, int boundary2) const;
    // mode 0 moves the second surface onto the first, 2 both onto the mid line.
    int stitch_surfaces(int surface1, int boundary1, int surface2, int boundary2, int mode, int continuity,
                        double position_tolerance, double angular_tolerance);
    // The value is the bridge surface's handle.
    KernelCodeValue create_bridge_surface(int surface1, int boundary1, int surface2, int boundary2, int continuity,
                                          double tangent_scale, int adaptive_width, double custom_width);
    std::optional<StitchingQuality> verify_stitching_quality(int surface1, int boundary1, int surface2, int boundary2,
                                                             double position_tolerance,
                                                             double angular_tolerance) const;
    int create_basic_gordon_surface(const std::vector<int>& u_curve_handles, const std::vector<int>& v_curve_handles,
                                    const std::optional<std::vector<double>>& u_parameters = std::nullopt,
                                    const std::optional<std::vector<double>>& v_parameters = std::nullopt);
    int create_advanced_gordon_surface(const std::vector<int>& u_curve_handles, const std::vector<int>& v_curve_handles,
                                       const std::optional<std::vector<double>>& u_parameters = std::nullopt,
                                       const std::optional<std::vector<double>>& v_parameters = std::nullopt);
    std::optional<int> create_cos_enhanced_gordon_surface(
        const std::vector<int>& u_curve_handles, const std::vector<int>& v_curve_handles,
        const std::optional<std::vector<GordonBoundaryConstraint>>& boundary_constraints = std::nullopt,
        const std::optional<std::vector<double>>& u_parameters = std::nullopt,
        const std::optional<std::vector<double>>& v_parameters = std::nullopt, int continuity_level = 1,
        double cos_blend_factor = 0.5);
    // cos_boundaries: the dialog's boundary records; their "curve_handle" is read. Without
    // `cos_settings` the kernel follows the surfaces' own derivatives along curves on surfaces at
    // as many stations as along the other curves.
    // The traditional road of RBF N-sided patches: plain curves, their directions and solver options.
    RbfPatchResult create_nsided_patch_rbf(const RbfPatchRequest& request);
    int create_rbf_nsided_patch_with_cos(const std::vector<int>& traditional_curves, const Json& cos_boundaries,
                                         double tolerance, int continuity_type, double stiffness,
                                         const std::optional<RbfCosSettings>& cos_settings = std::nullopt);
    std::optional<HoleAnalysis> analyze_nsided_hole_geometry(const std::vector<int>& boundary_curve_handles);
    // Without the kernel only the number of sides can be judged: no quality, not validated.
    std::optional<HoleAnalysis> _fallback_analyze_hole(const std::vector<int>& boundary_curve_handles);
    BoundaryLoopValidation validate_nsided_boundary_loop(const std::vector<int>& boundary_curve_handles,
                                                         double tolerance = 0.001);
    // Measures the gap from each curve's last tessellation point to the next curve's first.
    BoundaryLoopValidation _fallback_validate_boundary(const std::vector<int>& boundary_curve_handles,
                                                       double tolerance);
    int create_triangular_patch(const std::vector<int>& boundary_curve_handles, const Eigen::Vector3d& center_point);
    // One fan patch from each boundary curve to the centre; empty on failure.
    std::vector<int> create_nsided_triangular_patches(const std::vector<int>& boundary_curve_handles,
                                                      const Eigen::Vector3d& center_point, int continuity_level = 1);
    // Patches need the kernel: no handles, an empty list.
    std::optional<std::vector<int>> _fallback_create_triangular_patches(const std::vector<int>& boundary_curve_handles,
                                                                        const Eigen::Vector3d& center_point);
    std::vector<int> create_nsided_quad_dominant_patches(const std::vector<int>& boundary_curve_handles,
                                                         const Eigen::Vector3d& center_point, int continuity_level = 1);
    // No value when the kernel could not optimise the centre.
    std::optional<Eigen::Vector3d> optimize_center_point_energy(const std::vector<int>& boundary_curve_handles,
                                                 const Eigen::Vector3d& initial_center, int max_iterations);
    // boundary_curves: bottom, top, left, right.
    int create_enhanced_surface(const std::vector<int>& boundary_curves, int continuity_order = 2,
                                double position_tolerance = 1e-06, double curvature_tolerance = 0.001,
                                int max_iterations = 50, bool use_thin_plate_spline = true);
    int create_g2_coons_patch(int u0_curve, int u1_curve, int v0_curve, int v1_curve);
    SurfaceQuality analyze_surface_quality(int surface_handle);
    bool check_surface_g2_continuity(int surface_handle, double tolerance = 0.001, int num_samples = 20);
    G2Enforcement enforce_g2_continuity(const std::vector<int>& patch_handles, double tolerance = 1e-06);
    SectionCurveResult create_section_curve_single(int surface_handle, const Eigen::Vector3d& origin,
                                                   const Eigen::Vector3d& normal, double tolerance);
    int create_surface_from_hrbf_constraints(const PointList& fit_points,
                                             const std::vector<NormalConstraint>& g1_normal_constraints);
    // The Hermite RBF surface through the fit points with the normals, its zero set sampled by
    // `sampling_method` (0 rays from the origin, 1 along z over the points' box, 2 marching
    // cubes); the handle, or 0 after saying why (also for coordinates that are not finite).
    int create_hrbf_surface_from_points_and_normals(const PointList& fit_points,
                                                    const std::vector<NormalConstraint>& normal_constraints,
                                                    int sampling_method);
    // The triangle mesh of the same zero set. The kernel's vertex and triangle blocks are copied
    // and released on every path; no value when the kernel made no mesh.
    std::optional<HrbfMesh> create_hrbf_mesh_from_samples(const PointList& fit_points,
                                                          const std::vector<NormalConstraint>& normal_constraints,
                                                          int sampling_method);

    // --- Surface and curve creation with the kernel's codes ---------------------------------------
    // For dialogs that show the kernel's code: each answers the kernel's own result, the new
    // handle or its code (0 or less), and 0 when the call could not be made. Only a raised error
    // is logged; the kernel's text for a refusal is last_kernel_error().
    int create_ruled_surface(int first_curve, int second_curve, double twist_angle, bool uniform_scaling,
                             bool reverse_second);
    int create_sweep_surface(int profile_curve, int path_curve, const SweepSettings& settings);
    // The sweep checked through a loft of `section_count` placed profiles.
    int create_sweep_surface_loft(int profile_curve, int path_curve, const SweepSettings& settings,
                                  int section_count);
    // Angles in radians.
    int create_surface_revolve(int profile_curve, const Eigen::Vector3d& axis_origin,
                               const Eigen::Vector3d& axis_direction, double start_angle, double end_angle);
    int create_surface_pipe_radius(int path_curve, double radius, double twist_angle, bool keep_normal);
    int create_surface_pipe(int profile_curve, int path_curve, double profile_scale, double twist_angle,
                            bool keep_normal);
    // A loft of the sections, as create_loft_surface makes it.
    int create_loft(const std::vector<int>& section_curves, const LoftOptions& options);
    // The free-standing iso curve at `parameter`, a fraction of the surface's U interval
    // (`constant_u`) or V interval; no curve-on-surface record is kept.
    int create_iso_curve(int surface_handle, bool constant_u, double parameter);
    // knots: control point count + degree + 1 values; weights: one per control point.
    int create_curve_bspline(const PointList& control_points, const std::vector<double>& knots, int degree);
    int create_curve_nurbs(const PointList& control_points, const std::vector<double>& weights,
                           const std::vector<double>& knots, int degree);
    // Boundary curves U0, U1, V0, V1; continuity_type 0 G0, 1 G1, 2 G2.
    int create_coons_patch_surface(const std::array<int, 4>& boundary_curves, double tolerance, int continuity_type,
                                   int subdivision_level);
    // Boundary curves bottom, top, left, right; a request group no boundary uses goes as null arrays.
    int create_coons_patch_surface_with_constraints(const std::array<int, 4>& boundary_curves, double tolerance,
                                                    int continuity, int subdivision_level,
                                                    const CoonsBoundaryConstraints& constraints);
    // Code 0 when the curves bound a Coons patch; the text is the kernel's report.
    KernelCodeText validate_coons_patch_curves(const std::array<int, 4>& boundary_curves, double tolerance) const;
    // The plate module's text for its last failure, "" when it gave none.
    std::string last_plate_error() const;

    // === Fitting, fairing and reconstruction engines =============================================
    void register_cos_curve_entity(int curve_handle, int surface_handle, const std::string& curve_type,
                                   double parameter);
    // `parameter` is a fraction of the surface's U (V) interval.
    IsoCurveResult create_iso_curve_u(int surface_handle, double parameter);
    IsoCurveResult create_iso_curve_v(int surface_handle, double parameter);
    // connectivity: start and end node of each curve; none makes one closed loop in the given order.
    int create_g2_multi_patch_surface(const std::vector<int>& curve_ids,
                                      const std::optional<std::vector<int>>& connectivity = std::nullopt);
    // Why the kernel refused the last network given to create_g2_multi_patch_surface, in its own
    // words ("" when it made it, gave no reason or was never asked). The kernel says why only on
    // standard error, not as its last error, so the binding reads it there.
    const std::string& multi_patch_refusal() const { return multi_patch_refusal_; }
    std::optional<Eigen::Vector3d> evaluate_g2_multi_patch_surface(int surface_id, int face_id, double u, double v);
    std::optional<MultiPatchInfo> get_g2_multi_patch_info(int surface_id);
    bool delete_g2_multi_patch_surface(int surface_id);
    std::optional<int> create_zevovid_ozidur4_reconstructor(int quality_level = 1, int strategy = 0,
                                                            int initial_grid_u = 4, int initial_grid_v = 4,
                                                            double fitting_tolerance = 1e-06,
                                                            double smoothness_weight = 0.1);
    std::optional<Reconstruction> zevovid_ozidur4_reconstruct(
        int reconstructor_handle, const PointList& data_points,
        const std::optional<PointList>& constraint_points = std::nullopt,
        const std::optional<std::vector<int>>& constraint_types = std::nullopt);
    std::optional<ReconstructorMetrics> zevovid_ozidur4_get_metrics(int reconstructor_handle);
    bool zevovid_ozidur4_update_config(int reconstructor_handle, int quality_level = 1, int strategy = 0,
                                       double fitting_tolerance = 1e-06, double smoothness_weight = 0.1);
    bool delete_zevovid_ozidur4_reconstructor(int reconstructor_handle);
    int zevovid_ozidur4_create_constraint_set(double parameter_tolerance = 1e-10);
    bool zevovid_ozidur4_add_position_constraint(int constraint_set_handle, const Eigen::Vector3d& position, double u,
                                                 double v, double weight = 1.0);
    bool zevovid_ozidur4_add_tangent_constraint(int constraint_set_handle, const Eigen::Vector3d& position, double u,
                                                double v, const Eigen::Vector3d& tangent, bool u_direction = true,
                                                double weight = 1.0);
    // With `proceed`, the kernel reports how far it has come and stops (nothing kept) once it says false.
    std::optional<ConstrainedReconstruction> zevovid_ozidur4_reconstruct_constrained(
        int reconstructor_handle, const PointList& data_points, int constraint_set_handle = 0,
        const std::function<bool(double)>& proceed = {});
    std::optional<ConstraintSetValidation> zevovid_ozidur4_validate_constraints(int constraint_set_handle);
    bool zevovid_ozidur4_delete_constraint_set(int constraint_set_handle);
    // The new surface's handle, or -1 no reconstructor, -2 no constraint set, -3 the constraints
    // failed validation, -4 the reconstruction failed, -5 an unexpected error, -6 a constraint was
    // refused (the log names it), -7 the interpolation points found no place on a first fit. What
    // the call made is deleted on every path.
    // control_u × control_v is the control grid the engine fits (it grows to hold tangent
    // constraints), `form` the degrees and parameterisation; -8 when the kernel refuses the form.
    int create_surface_from_points_constrained_se4(const PointList& fit_points, const PointList& interp_points = {},
                                                   const std::vector<SurfaceFitConstraint>& constraints = {},
                                                   int quality_level = 1, int strategy = 3, double tolerance = 1e-06,
                                                   int control_u = 4, int control_v = 4,
                                                   const SurfaceFitForm& form = {});
    // The new surface's handle, or the kernel's code (0 or less), or -1.
    int fair_surface_basic(int surface_handle, double smoothness_u = 1.0, double smoothness_v = 1.0,
                           int max_iterations = 100, int boundary_condition_type = 0,
                           double convergence_tolerance = 1e-06);
    int fair_surface_advanced(int surface_handle, int algorithm_type = 0, double smoothness_u = 1.0,
                              double smoothness_v = 1.0, double fairness_weight = 1.0, int max_iterations = 100,
                              int boundary_condition_type = 0, double convergence_tolerance = 1e-06,
                              double position_tolerance = 0.001, bool preserve_boundaries = true,
                              bool maintain_tangency = false);
    std::optional<FairnessAnalysis> analyze_surface_fairness(int surface_handle);
    std::optional<Json> get_fairing_result_info(int surface_handle);
    int fair_curve_basic(int curve_handle, double smoothness_weight = 1.0, int max_iterations = 100,
                         int boundary_condition_type = 0, double convergence_tolerance = 1e-06);
    int fair_curve_advanced(int curve_handle, int algorithm_type = 0, double smoothness_weight = 1.0,
                            double fairness_weight = 1.0, double length_preservation = 0.8, int max_iterations = 100,
                            int boundary_condition_type = 0, double convergence_tolerance = 1e-06,
                            double position_tolerance = 0.001, bool preserve_endpoints = true,
                            bool maintain_tangency = false, double laplacian_weight = 0.3,
                            double max_curvature_change = 0.5, bool remove_inflections = true);
    std::optional<FairnessAnalysis> analyze_curve_fairness(int curve_handle);
    std::optional<CurveFairingRecord> get_curve_fairing_result_info(int curve_handle);
    // method 0 automatic, 1 knot removal, 2 degree reduction, 3 rational to polynomial.
    int simplify_curve(int curve_handle, double tolerance = 0.01, int method = 0, bool preserve_endpoints = true);
    // method "tolerance", "control_points" or "degree". The result deviates from the source by at
    // most position_tolerance; keep_boundary keeps its four boundary curves exactly (refused where
    // the new net cannot), otherwise they move within the tolerance and only the corners stay.
    int simplify_surface(int surface_handle, const std::string& method = "tolerance", double position_tolerance = 0.01,
                         double angular_tolerance = 1.0, int u_reduction_percent = 50, int v_reduction_percent = 50,
                         int target_u_degree = 3, int target_v_degree = 3, bool keep_boundary = false);
    std::optional<Json> get_simplification_metrics();
    std::optional<SimplificationPreview> preview_surface_simplification(int surface_handle,
                                                                        const std::string& method = "tolerance",
                                                                        double position_tolerance = 0.01,
                                                                        int u_reduction_percent = 50,
                                                                        int v_reduction_percent = 50);
    // No value unless the kernel validates simplified surfaces (it alone knows their source).
    std::optional<SimplificationValidation> validate_simplified_surface(int surface_handle, int continuity_level = 1,
                                                                        double max_deviation = 0.1);
    // fitting_mode "fast", "smart" or "expert"; the options are read in expert mode only.
    int create_surface_engine1_pointfitting(const PointList& points, int degree_u = 3, int degree_v = 3,
                                            int control_points_u = 4, int control_points_v = 4,
                                            const std::string& fitting_mode = "smart",
                                            const PointFittingExpertOptions& expert_options = {});
    // The counts surface engine 1's fit to `tolerance` reaches it with (same degrees); the trial
    // surface and its engine are deleted again.
    Engine1ToleranceReach surface_engine1_counts_to_tolerance(const PointList& points, int degree_u, int degree_v,
                                                              double tolerance);
    // Point (i, j) of the grid at i * v_count + j; exactly u_count x v_count points. -1 when the
    // kernel cannot interpolate: an approximation is never returned in its place.
    int create_surface_from_points_interpolate(const PointList& points, int u_count, int v_count, int u_degree,
                                               int v_degree, double tolerance = 1e-06);
    // Control counts above 0 are kept; 0 lets the engine choose.
    int create_surface_from_points_constrained(const PointList& fit_points, const PointList& interp_points,
                                               int u_degree, int v_degree, int control_u, int control_v,
                                               int param_method = 1);
    // g0_constraints and options are accepted for callers that pass them; the kernel takes neither.
    int create_surface_with_g1_constraints(const PointList& fit_points, const Json& g0_constraints = nullptr,
                                           const std::vector<G1Constraint>& g1_constraints = {}, int u_degree = 3,
                                           int v_degree = 3, int param_method = 1, int control_points_u = 0,
                                           int control_points_v = 0, const Json& options = nullptr);
    // One more G1 tangent constraint on an engine 3 made by the kernel's constrained fitting; true
    // when the kernel kept it (u and v in [0, 1], non-zero tangents, a positive weight).
    bool add_g1_tangent_constraint_to_engine(int engine_id, const Eigen::Vector3d& position,
                                             const Eigen::Vector3d& tangent_u, const Eigen::Vector3d& tangent_v,
                                             double u_param, double v_param, double weight = 1.0);
    G1ConstraintValidation validate_g1_constraints_for_engine(int engine_id);
    // Measures each test point's distance from the surface (closest point).
    G1ContinuityAnalysis analyze_surface_g1_continuity(int surface_handle, const PointList& test_points,
                                                       double tolerance = 1e-06);
    // Levels "G1" or "G2"; surface types "coons", "gordon", "nsided", "bspline"; boundaries
    // "u_min", "u_max", "v_min", "v_max" and "auto" (all).
    SurfaceConstraintApplication apply_surface_constraints_complete(int edit_surface_handle,
                                                                    int constraint_surface_handle,
                                                                    const std::string& constraint_level = "G2",
                                                                    const std::string& surface_type = "bspline",
                                                                    const std::string& boundary_type = "auto",
                                                                    int num_samples = 20);
    SurfaceConstraintValidation validate_surface_constraints(int edit_surface_handle, int constraint_surface_handle,
                                                             const std::string& constraint_level = "G2");
    // boundary_type "u_min", "u_max", "v_min", "v_max" or "all"; empty on every failure.
    std::vector<SurfaceBoundarySample> extract_surface_boundary_constraints(int surface_handle,
                                                                            const std::string& boundary_type = "v_min",
                                                                            int num_samples = 20,
                                                                            const std::string& constraint_level = "G2");
    // The kernel rebuilds into new objects only: false, "not available".
    bool rebuild_with_tolerance(int entity_handle, double tolerance);
    bool set_rbf_constraint_visualization_mode(bool enable);
    // max_points sizes the first read; a full read is repeated with more room, so nothing is cut.
    RbfConstraintCapture get_captured_rbf_constraints(int max_points = 500);
    // continuity_type 0 G0, 1 G1, 2 G2.
    RbfConstraintCapture extract_rbf_constraints_for_visualization(const std::vector<int>& curve_handles,
                                                                   double tolerance = 1e-06, int continuity_type = 0);

    // --- Surface editing -----------------------------------------------------------------------
    // Each editing call answers the kernel's own result, the new surface's handle or its code of 0
    // or below, so that the dialog can tell the user why; 0 without the kernel function.
    // A copy of the surface with its U (`along_u`) or V parametrisation reversed.
    int reverse_surface(int surface_handle, bool along_u);
    // Lengths past the u-min, u-max, v-min and v-max sides; extension_type 0 natural, 1 linear,
    // 2 reflection.
    int extend_surface(int surface_handle, double u_min, double u_max, double v_min, double v_max,
                       int extension_type);
    // The exact offset at the signed distance along the surface normal, and the offset sampled on a
    // `resolution` grid and fitted.
    int create_procedural_offset_surface(int surface_handle, double signed_distance);
    int create_offset_surface(int surface_handle, double signed_distance, int resolution);
    // fair_surface_advanced reporting to `progress` (with `user`), which can stop it.
    int fair_surface_advanced_with_progress(int surface_handle, int algorithm_type, double smoothness_u,
                                            double smoothness_v, double fairness_weight, int max_iterations,
                                            int boundary_condition_type, double convergence_tolerance,
                                            double position_tolerance, bool preserve_boundaries,
                                            bool maintain_tangency, tolvane_progress_callback progress, void* user);
    // Whether the kernel's surface registry holds the handle. A miss logs nothing: a surface the
    // model lists but the kernel dropped is an ordinary answer to the caller, who then reloads it.
    bool holds_surface(int handle) const;
    // Stores a non-rational B-spline surface under the caller's own handle, replacing what the
    // kernel held there: `net` is x, y, z of u_count × v_count points, point (i, j) at
    // i * v_count + j; empty knot vectors stand for clamped uniform ones. The handle on success,
    // else the kernel's code; -1 without the function or for a net of another size.
    int load_surface_from_control_points(int handle, const std::vector<double>& net, int u_count, int v_count,
                                         int u_degree, int v_degree, const std::vector<double>& u_knots,
                                         const std::vector<double>& v_knots);

    // === Trimming, intersection, blends and meshes ===============================================
    int create_rectangular_trimmed_surface(int base_surface_handle, double u_min, double u_max, double v_min,
                                           double v_max, bool trim_u = true, bool trim_v = true,
                                           const TrimmedSurfaceOptions& options = {});
    int create_wire_trimmed_surface(int base_surface_handle, const std::vector<int>& outer_curves,
                                    const std::vector<std::vector<int>>& inner_loops,
                                    const TrimmedSurfaceOptions& options);
    // Whether the curves close into one loop over the base as create_wire_trimmed_surface would
    // join them: "" when they do, else the kernel's reason. No value when the kernel cannot tell.
    std::optional<std::string> wire_trim_loop_finding(int base_surface_handle, const std::vector<int>& curves,
                                                      const TrimmedSurfaceOptions& options);
    // The hole's centre and radius are in parameter space.
    int create_trimmed_surface_with_circular_hole(int base_surface_handle, double hole_center_u, double hole_center_v,
                                                  double hole_radius, const TrimmedSurfaceOptions& options = {});
    TrimmedPointClassification classify_point_in_trimmed_surface(int trimmed_surface_handle, double u, double v,
                                                                 double tolerance = 1e-06);
    TrimmedPointVisibility is_point_visible_in_trimmed_surface(int trimmed_surface_handle, double u, double v);
    TrimmedSurfaceInfo get_trimmed_surface_info(int trimmed_surface_handle);
    std::optional<int> get_trimmed_surface_base_surface(int trimmed_surface_handle);
    TrimmedSurfaceDomain get_trimmed_surface_parameter_domain(int trimmed_surface_handle);
    TrimmedSurfaceMesh tessellate_trimmed_surface_visible_region(int trimmed_surface_handle, int u_resolution = 50,
                                                                 int v_resolution = 50);
    TrimmedSurfaceValidation validate_trimmed_surface(int trimmed_surface_handle);
    std::optional<PlaneSurfaceParameters> get_plane_surface_parameters(int handle);
    std::optional<SphereSurfaceParameters> get_sphere_surface_parameters(int handle);
    std::optional<SurfaceCenterNormal> get_surface_normal_at_center(int handle);
    std::optional<CylinderSurfaceParameters> get_cylinder_surface_parameters(int handle);
    std::optional<RevolveSurfaceParameters> get_revolve_surface_parameters(int handle);
    std::optional<LoftSurfaceParameters> get_loft_surface_parameters(int handle);
    std::optional<SweepSurfaceParameters> get_sweep_surface_parameters(int handle);
    std::optional<CircleParameters> get_circle_parameters(int handle);
    std::optional<Eigen::Vector3d> get_circle_normal(int handle);
    std::optional<SurfaceKnotVector> get_surface_u_knot_vector(int handle);
    std::optional<SurfaceKnotVector> get_surface_v_knot_vector(int handle);
    // method 0 trimmed surfaces, 1 iso-curve lofts.
    std::optional<SurfaceHandlePair> snip_surface_with_plane(int surface_handle, const Eigen::Vector3d& plane_origin,
                                                             const Eigen::Vector3d& plane_normal, int method = 0,
                                                             int iso_density = 20);
    // Splits along the iso line at `parameter` (strictly between 0 and 1 of the surface's
    // normalised range) in U (`along_u`) or V; the surface itself stays as it was.
    SurfaceSplitResult split_surface_at(int surface_handle, bool along_u, double parameter);
    // The kernel's text for its last failure, "" when it gave none; read right after a call that
    // answered only with a code, so that the user is told why.
    std::string last_kernel_error() const;
    // The distance from the point to the nearest point of the surface; no value when the surface
    // does not evaluate.
    std::optional<double> distance_to_surface(int surface_handle, const Eigen::Vector3d& point) const;
    // projection_method 0 closest point, 1 view direction, 2 surface normal, 3 custom vector.
    std::optional<SurfaceHandlePair> snip_surface_with_wire(
        int surface_handle, int wire_curve_handle, int projection_method = 0,
        const Eigen::Vector3d& projection_dir = Eigen::Vector3d::UnitZ(), int iso_density = 20);
    // Every intersection curve's handle; quality_level 0 draft, 1 balanced, 2 high. max_curves
    // sizes the first call; a larger intersection is asked again with the room it needs.
    std::optional<std::vector<int>> compute_surface_intersection_curves(int surface1_handle, int surface2_handle,
                                                           double tolerance = 0.05, int quality_level = 1,
                                                           int max_curves = 10);
    SectionCurvesResult create_section_curves_multiple(int surface_handle, const Eigen::Vector3d& origin,
                                                       const Eigen::Vector3d& normal, double tolerance,
                                                       const std::vector<double>& offsets);
    // continuity 0 G0, 1 G1, 2 G2.
    std::optional<int> create_constant_radius_blend_surface(int surface1_handle, int surface2_handle, double radius,
                                                            int continuity, bool trim_surfaces = true,
                                                            bool merge_result = false);
    // Rolling-ball blends between two surfaces, each a new surface: of constant radius, with the
    // ball on the sides the kernel judges to face each other; with signed offset distances (the
    // ball's radius their geometric mean); or with the radius following control points along the
    // spine (at least two, fractions strictly increasing), its ball's sides judged by the kernel or
    // given in `sides`. With `enable_validation` the kernel refuses a blend that fails its
    // surface validity check.
    BlendCreation create_rolling_ball_blend(int surface1_handle, int surface2_handle, double radius,
                                            const BlendResolutions& resolutions, bool enable_validation = true);
    BlendCreation create_rolling_ball_blend_manual_directions(int surface1_handle, int surface2_handle, double offset1,
                                                              double offset2, const BlendResolutions& resolutions,
                                                              bool enable_validation = true);
    BlendCreation create_variable_rolling_ball_blend(int surface1_handle, int surface2_handle,
                                                     const std::vector<RadiusPoint>& points,
                                                     RadiusInterpolation interpolation,
                                                     const BlendResolutions& resolutions,
                                                     std::optional<BallSides> sides = std::nullopt,
                                                     bool enable_validation = true);
    // The ball of the radius touching both surfaces nearest the centre hint (without one, near the
    // middle of the two surfaces' domain-centre points).
    SpineContact solve_variable_spine_contact(int surface1_handle, int surface2_handle, double radius,
                                              const std::optional<Eigen::Vector3d>& center_hint,
                                              double tolerance = 1e-8, int max_iterations = 50);
    // The point of the surface nearest the given point, with the normal there.
    std::optional<SurfaceFootPoint> nearest_surface_point(int surface_handle, const Eigen::Vector3d& point) const;
    int _create_hrbf_via_rbf_nsided(const PointList& fit_points,
                                    const std::vector<NormalConstraint>& g1_normal_constraints);
    SurfacePointDerivatives evaluate_surface_derivatives_at_uv(int surface_handle, double u_param, double v_param);
    SurfaceCurvatureAtPoint evaluate_surface_curvature_at_uv(int surface_handle, double u_param, double v_param);
    bool initialize_plate_module();
    // Empties the plate module's registries; nothing to report.
    void cleanup_plate_module();
    ObjMeshData read_obj_mesh_data(const std::string& file_path);
    MeshConversion convert_mesh_to_surfaces(const std::vector<double>& vertices, const std::vector<int>& faces,
                                            int subdivision_level = 1);
    std::optional<int> create_surface_from_quad(const std::array<Eigen::Vector3d, 4>& corner_vertices,
                                                int subdivision_level = 1);
    ObjImport import_obj_file(const std::string& file_path, int subdivision_level = 1);
    IsoCurveResult create_cos_iso_curve_u(int surface_handle, double parameter);

    // --- STEP exchange -------------------------------------------------------------------------
    // The kernel's reads and makes behind a STEP import or export. The exchange names every
    // refusal itself, with the kernel's reason (last_kernel_error), so these log nothing but a
    // raised error and answer the kernel's own codes; without the kernel function a read answers
    // no value (or a code of -1) and a maker -1.
    // Whether the library exports every named function.
    bool exports_all(std::initializer_list<std::string_view> names) const;
    std::optional<ParameterRanges> surface_domain(int handle) const;
    // The point as the kernel evaluates it, without asking first whether the handle names a
    // surface: the kernel answers that, and parameters that are not numbers, with the origin.
    std::optional<Eigen::Vector3d> surface_point(int handle, double u, double v) const;
    // No value when the kernel refuses (an unknown surface, no points, a point that is not finite).
    std::optional<SurfacePlacement> nearest_surface_parameters(int surface_handle, const PointList& points) const;
    // Deletes a surface the caller made and holds. Unlike delete_surface it asks the kernel nothing
    // before or after: its refusals of the handle once it is gone would reach the console and
    // replace its last error, which the caller may still have to report.
    void discard_surface(int handle);
    // Trimmed surfaces over the base, the first loop the outer one: loops of (u, v) polygons, or
    // of chains of parameter-plane B-splines held exactly (weights given for all or none).
    int create_polygon_trimmed_surface(int base_surface_handle, const std::vector<std::vector<ParameterPoint>>& loops);
    int create_spline_trimmed_surface(int base_surface_handle, const std::vector<std::vector<ParameterSpline>>& loops);
    // A new B-spline form within the tolerance; -1 for a handle of no surface (curve), -6 none
    // within it.
    MeasuredForm approximate_surface_as_bspline(int handle, double tolerance);
    MeasuredForm approximate_curve_as_bspline(int handle, double tolerance);
    // The value is the trimmed surface's base; -2 an unknown handle, -8 no trimmed surface, -5 a
    // base no longer stored, which hold_trimmed_surface_base gives a handle of its own (the
    // caller deletes it).
    KernelCodeValue trimmed_surface_base_lookup(int trimmed_surface_handle) const;
    int hold_trimmed_surface_base(int trimmed_surface_handle);
    std::optional<int> trimmed_surface_loop_count(int trimmed_surface_handle) const;
    // Loop `loop_index` followed to `chord_tolerance`; a loop of any number of points is read.
    TrimLoopPolygon trimmed_surface_loop(int trimmed_surface_handle, int loop_index, double chord_tolerance) const;
    // The value is the number of curves of the loop's chain (0 for a loop held as a polygon).
    KernelCodeValue trimmed_surface_loop_curve_count(int trimmed_surface_handle, int loop_index) const;
    // -7 a curve with no B-spline form.
    TrimLoopCurve trimmed_surface_loop_curve(int trimmed_surface_handle, int loop_index, int curve_index) const;
    // The curve's image on the base as a new cubic B-spline curve in space; -6 none within it.
    MeasuredForm fit_trimmed_surface_loop_curve_in_space(int trimmed_surface_handle, int loop_index, int curve_index,
                                                         double tolerance);

    // --- Boundary curve ordering ---------------------------------------------------------------
    // boundary_curves: a list of curve handles (numbers).
    BoundaryCurveOrder auto_sort_boundary_curves_rbf(const Json& boundary_curves);

    // --- Network patches, curve projection and point distances --------------------------------
    // The creators answer the kernel's handle or code as it gives it (0 when the call could not
    // be made); callers read last_kernel_error() to tell the user why.
    int create_through_curve_network_surface(const std::vector<int>& u_curves, const std::vector<int>& v_curves,
                                             double tolerance);
    // The curves made from one source curve (at most one per surface in each result kind).
    CurveProjection project_curve_onto_surfaces(int curve, const std::vector<int>& surfaces,
                                                const CurveProjectionSettings& settings);
    // Where samples of the curves land on the surfaces in the settings' direction, nothing made;
    // no value when the kernel could not project them.
    std::optional<PointRows> projection_preview_points(const std::vector<int>& curves, const std::vector<int>& surfaces,
                                                       const CurveProjectionSettings& settings) const;
    // The code is 0 when the pair can be intersected; the value the kernel's time estimate in ms.
    KernelCodeMeasure validate_surface_intersection_pair(int surface1_handle, int surface2_handle) const;
    std::optional<IntersectionStats> intersection_computation_stats() const;
    // ": <reason>" with the kernel's last error text, or "" when it gave none.
    std::string last_kernel_reason() const;
    // The points' distances to the surface, a batch at a time. No value when the surface cannot be
    // evaluated, a point finds no closest point, or `stop` answers true (asked between batches).
    std::optional<PointDistances> measure_point_distances(int surface_handle, const PointList& points,
                                                          double within_distance = -1.0,
                                                          const std::function<bool()>& stop = {}) const;
    // No value when the handle names no surface or its derivatives do not evaluate there.
    std::optional<SurfaceFractionFrame> surface_frame_at_fraction(int surface_handle, double u, double v) const;

    // Curves kept by the application while no library is loaded, by handle.
    std::map<int, Json> curves_storage;
    // Points kept by the application when the kernel could not make them: {"x", "y", "z", "type"}.
    std::map<int, Json> point_storage;

    // --- Quiet entity reads ------------------------------------------------------------------
    // Reads for the entity registry, the panels and the tools, which ask about every object in
    // turn: a miss is an ordinary answer there, so these log nothing. Each answers no value (or
    // "") without a library, without the kernel function or when the kernel reports a failure.
    std::optional<int> curve_kind(int handle) const;
    std::optional<Json> curve_polyline(int handle, int point_count) const;
    std::optional<entity_kernel::CurveControl> curve_control(int handle) const;
    std::optional<std::vector<double>> curve_knots(int handle, int expected_count) const;
    std::optional<std::vector<double>> curve_weights(int handle, int expected_count) const;
    std::optional<entity_kernel::SurfaceControl> surface_control(int handle) const;
    std::optional<std::vector<double>> surface_knots(int handle, bool u_direction) const;
    std::optional<std::vector<double>> surface_weights(int handle, int expected_count) const;
    // The curve's parameter range as (start, end).
    std::optional<std::pair<double, double>> curve_parameter_range(int handle) const;
    std::optional<Eigen::Vector3d> curve_position(int handle, double parameter) const;
    std::optional<CurveCurvature> curve_curvature(int handle, double parameter) const;
    // Up to `capacity` display points, flat x, y, z; the kernel's count is checked by the caller.
    std::optional<std::vector<double>> curve_points(int handle, int capacity) const;
    std::optional<double> total_length(int handle) const;
    std::optional<ArcProperties> arc_properties(int handle) const;
    std::optional<CircleParameters> circle_parameters(int handle) const;
    std::optional<EllipseProperties> ellipse_properties(int handle) const;
    std::optional<Eigen::Vector3d> point_coordinates(int handle) const;
    std::optional<SphereSurfaceParameters> sphere_surface_parameters(int handle) const;
    std::optional<CylinderSurfaceParameters> cylinder_surface_parameters(int handle) const;
    std::optional<PlaneSurfaceParameters> plane_surface_parameters(int handle) const;
    // The base of a trimmed surface; no value for any other surface.
    std::optional<int> trimmed_surface_base_surface(int handle) const;
    // The kernel's control-point count in U (`u_direction`) or V; 0 without the function.
    int surface_control_points_count(int handle, bool u_direction) const;

    // --- Application panels and reports --------------------------------------------------------
    // The kernel's answers as they are, codes included, for the panels and reports that show
    // them; the caller asks the library whether it exports a function before it says so. A call
    // that cannot be made answers -1 (an error on the way is logged).
    // The texts of the kernel's curve and surface descriptions: get_curve_detailed_info answers 0
    // on success, get_curve_info and get_surface_info a number above 0.
    KernelCodeText curve_detailed_info_text(int handle) const;
    KernelCodeText curve_info_text(int handle) const;
    KernelCodeText surface_info_text(int handle) const;
    // The stored curve or surface handles written into room for `capacity`.
    HandleListRead list_curves(int capacity) const;
    HandleListRead list_surfaces(int capacity) const;
    SurfaceStructureCodes surface_structure_codes(int handle) const;
    // One read into room for `capacity` points; the kernel answers -5 when a net does not fit.
    SurfaceGridRead read_surface_control_grid(int handle, int capacity) const;
    KnotVectorRead read_surface_knot_vector(int handle, bool u_direction, int capacity) const;
    // The mean of the curves' start points; no value when the kernel refused (its last error says why).
    std::optional<Eigen::Vector3d> calculate_nsided_centroid(const std::vector<int>& boundary_curves) const;
    // A new B-spline surface of the same shape, or the kernel's code.
    int convert_surface_to_bspline(int surface_handle);

    // --- Document files ------------------------------------------------------------------------
    // The kernel's own record of the curve or surface under the handle, exact and whole. Most
    // records fit a first buffer; a longer one is read again with the length the kernel asked for.
    ObjectRecord object_record(int handle) const;
    // A new kernel object from a record written by object_record.
    ObjectFromRecord object_from_record(const std::string& record);
    // Where a revolution starts, in radians.
    std::optional<double> revolve_surface_start_angle(int handle) const;
    std::optional<CoonsPatchSettings> coons_patch_settings(int handle) const;
    // The creators that rebuild saved entities, one per kernel creator and with its arguments
    // (flat x, y, z point buffers, angles as the kernel takes them): the kernel's own result and
    // words, so that a refused entry is reported with its code.
    // What a creator that answers only the kernel's handle or code (0 when it could not call
    // `function`) did, in the form of the ones below.
    KernelCreation creation_of(std::string_view function, int answer) const;
    KernelCreation recreate_point(const Eigen::Vector3d& point);
    KernelCreation recreate_curve_line(const Eigen::Vector3d& start, const Eigen::Vector3d& end);
    KernelCreation recreate_curve_circle(const Eigen::Vector3d& center, double radius, const Eigen::Vector3d& normal);
    KernelCreation recreate_curve_circle_enhanced(const Eigen::Vector3d& center, double radius,
                                                  const Eigen::Vector3d& normal, const Eigen::Vector3d& start_axis);
    KernelCreation recreate_arc(const Eigen::Vector3d& center, double radius, const Eigen::Vector3d& normal,
                                double start_angle, double end_angle);
    KernelCreation recreate_arc_enhanced(const Eigen::Vector3d& center, double radius, const Eigen::Vector3d& normal,
                                         const Eigen::Vector3d& start_axis, double start_angle, double end_angle);
    KernelCreation recreate_ellipse_enhanced(const Eigen::Vector3d& center, double semi_major_axis,
                                             double semi_minor_axis, const Eigen::Vector3d& major_axis_direction,
                                             const Eigen::Vector3d& normal, const Eigen::Vector3d& start_axis,
                                             double start_angle, double end_angle);
    KernelCreation recreate_curve_bezier(std::span<const double> control_points);
    // Nets with the U index fastest (bezier, bspline) or as create_surface_nurbs and
    // create_surface_bspline_clamped read them.
    KernelCreation recreate_surface_bezier(std::span<const double> control_points, int u_count, int v_count);
    KernelCreation recreate_surface_bspline(std::span<const double> control_points, int u_count, int v_count,
                                            std::span<const double> u_knots, std::span<const double> v_knots,
                                            int u_degree, int v_degree);
    KernelCreation recreate_surface_bspline_clamped(std::span<const double> control_points, int u_count, int v_count,
                                                    int u_degree, int v_degree);
    KernelCreation recreate_surface_nurbs(std::span<const double> control_points, int u_count, int v_count,
                                          std::span<const double> weights, std::span<const double> u_knots,
                                          std::span<const double> v_knots, int u_degree, int v_degree);
    KernelCreation recreate_surface_plane(const Eigen::Vector3d& origin, const Eigen::Vector3d& u_vector,
                                          const Eigen::Vector3d& v_vector);
    KernelCreation recreate_surface_sphere(const Eigen::Vector3d& center, double radius);
    KernelCreation recreate_surface_cylinder(const Eigen::Vector3d& base_center, double radius,
                                             const Eigen::Vector3d& axis, double height);
    // The cone runs from its tip along `axis` to its base circle.
    KernelCreation recreate_surface_cone(const Eigen::Vector3d& tip, const Eigen::Vector3d& axis, double base_radius,
                                         double height);
    KernelCreation recreate_surface_torus(const Eigen::Vector3d& center, const Eigen::Vector3d& axis,
                                          double major_radius, double minor_radius);
    KernelCreation recreate_surface_extrude(int profile_curve, const Eigen::Vector3d& direction, double distance);

private:
    // The curve-on-surface iso curve of either direction ("u" or "v").
    IsoCurveResult create_cos_iso_curve(int surface_handle, double parameter, const std::string& direction);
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
    // Each candidate that exists but would not load, with the loader's reason.
    std::vector<std::string> load_failures_;
    std::string multi_patch_refusal_;
};
