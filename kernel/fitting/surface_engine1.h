#pragma once

// Surface engine 1: a clamped B-spline surface fitted by least squares to scattered points, which
// get their (u, v) from a projection onto a plane fitted to them. Control grid sized from the
// point count and the degrees; the fitted net has rows along u.

#include "fitting/surface_engine1_records.h"
#include "foundation/spline_core.h"
#include "surfaces/bspline_surface.h"

#include <Eigen/Geometry>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <span>
#include <utility>
#include <vector>

namespace orn::geometry {

class NetNormalSystem;

class SurfaceEngine1 {
public:
    using Point2 = std::pair<double, double>;

    // Degrees 3 and 3, counts estimated by the validation, default options without a preset.
    explicit SurfaceEngine1(const std::vector<foundation::Point3D>& points);
    // Counts by rule A, default options without a preset.
    SurfaceEngine1(const std::vector<foundation::Point3D>& points, int degree_u, int degree_v);
    // Degrees and counts of the options (rule A when a count is not positive), then the preset.
    SurfaceEngine1(const std::vector<foundation::Point3D>& points, const SurfaceEngine1Options& options);

    bool initialize();
    bool check_points(const std::vector<foundation::Point3D>& points) const;
    bool validate_and_correct_degrees();
    void estimate_control_point_counts_freedom_over_degree();
    void estimate_control_point_counts();
    void auto_select_optimal_degrees();
    int get_min_points_for_degrees() const;
    bool compute_surface_parameterization();

    int get_point_count() const { return static_cast<int>(points.size()); }
    bool is_valid() const { return valid; }
    std::string get_validation_message() const { return validation_message; }
    int get_degree_u() const { return degree_u; }
    int get_degree_v() const { return degree_v; }
    int get_control_point_count_u() const { return control_count_u; }
    int get_control_point_count_v() const { return control_count_v; }
    std::array<int, 2> get_grid_size() const { return grid_size; }
    const std::vector<double>& get_u_parameters() const { return u_parameters; }
    const std::vector<double>& get_v_parameters() const { return v_parameters; }
    const SurfaceEngine1Options& get_options() const { return options; }
    bool has_surface() const { return !control_points.empty() && control_count_u >= 1 && control_count_v >= 1; }

    // Projections of the engine's points, for its set-up and its fits.
    ParameterizationResult compute_least_squares_plane_projection() const;
    ParameterizationResult compute_pca_based_projection() const;
    ParameterizationResult compute_convex_hull_projection() const;
    std::vector<int> compute_2d_convex_hull(const std::vector<Point2>& points) const;
    static double distance_2d(const Point2& a, const Point2& b);

    // Method choice for UNIVERSAL and the measures it uses.
    SurfaceParameterizationMethod select_optimal_method(const std::vector<foundation::Point3D>& points) const;
    bool check_point_distribution_advanced(const std::vector<foundation::Point3D>& points) const;
    bool check_non_coplanarity(const std::vector<foundation::Point3D>& points, double tolerance) const;
    double compute_bounding_box_aspect_ratio(const std::vector<foundation::Point3D>& points) const;
    double compute_point_density_variation(const std::vector<foundation::Point3D>& points) const;
    bool estimate_boundary_structure(const std::vector<foundation::Point3D>& points) const;
    double assess_parameterization_quality(const ParameterizationResult& result) const;
    // How the bulk of the points spreads about a projection's plane: the width of the middle half
    // of their offsets along its normal, and the least such width across a direction in it. A
    // plane that a few points far off the rest stand upright lies across the bulk, which is then
    // thinner within the plane than across it.
    struct BulkSpread {
        double along_normal = 0.0;
        double across_plane = 0.0;
    };
    BulkSpread bulk_spread(const ParameterizationResult& projection) const;
    // The widths, along u and along v, of the parameter range the middle nine tenths of the points
    // take. A few points far out along the sheet stretch the parameters to reach them, and the
    // bulk crowds into a sliver where the net has a few columns of control points for it.
    struct ParameterSpread {
        double along_u = 0.0;
        double along_v = 0.0;
    };
    ParameterSpread parameter_spread() const;
    // The points a fit leaves far off while it holds the rest: those farther from it than a tenth
    // of the points' diagonal and than ten times the distance within which three quarters of the
    // points lie (`distances`, one a point, in the order of the parameters), each over twice as far
    // as any of its neighbours in the parameters; with the farthest, that distance and the
    // diagonal.
    struct FarPoints {
        int count = 0;
        double farthest = 0.0;
        double bulk = 0.0;
        double diagonal = 0.0;
    };
    FarPoints far_points(const std::vector<double>& distances) const;
    // How far half of the points lie from the fit, and from one that weighs its far points down
    // (found only where the first is over a hundredth of the points' diagonal, else the same), with
    // the number of points that one leaves out and the diagonal. Outliers on both sides of the
    // sheet, too many to stand out from the rest, pull a coarse net from it.
    struct PulledFit {
        double plain_median = 0.0;
        double robust_median = 0.0;
        int weighed_down = 0;
        double diagonal = 0.0;
    };
    PulledFit pulled_fit(const std::vector<double>& distances);

    static std::vector<double> generate_clamped_knot_vector(int n, int p, int point_count);
    double compute_cox_deboor_basis(int i, int p, double t, const std::vector<double>& knots) const;
    bool solve_control_points(const ParameterizationResult& projection);
    bool create_bspline_surface();
    SurfaceFittingResult fit_bspline_surface(SurfaceParameterizationMethod method);
    // The fitted B-spline at (u, v) (clamped into its domain); throws std::logic_error without a net.
    foundation::Point3D evaluate_surface(double u, double v) const;
    double compute_max_deviation() const;
    double compute_rms_deviation() const;
    bool validate_surface_quality() const;
    std::unique_ptr<BSplineSurface> getBsplineSurface() const;
    double get_condition_number() const { return condition_number; }

private:
    // The non-zero basis values of every point along one direction: point i reaches control
    // points first[i] .. first[i] + degree with values[i · (degree + 1) ..].
    struct DirectionBasis {
        int degree = 0;
        std::vector<int> first;
        std::vector<double> values;
    };

    // How far the points lie from `net` (control point (i, j) at i · countV + j) on the bases'
    // knots: the largest distance, the sum of the squared distances, and the largest in each knot
    // interval of a net of coarser knots, whose interval k along u holds the bases' intervals f
    // with intervalU[f] = k (the same along v), and how many points lie in each such interval.
    struct NetMeasure {
        double largest = 0.0;
        double squares = 0.0;
        std::vector<double> alongU, alongV;
        std::vector<int> pointsU, pointsV;
    };

    void settle_counts_from_grid();
    // Least squares on the present knot vectors; false when the system is singular or unstable.
    bool solve_on_knots(const ParameterizationResult& projection);
    // The same on the present parameterisation, with the points' basis values already known.
    bool solve_with_bases(const DirectionBasis& alongU, const DirectionBasis& alongV, std::span<const double> weights = {});
    DirectionBasis basis_along(bool alongU, const std::vector<double>& knots) const;
    // The normal system of the points on a countU x countV net of the bases' knots.
    NetNormalSystem assemble(const DirectionBasis& alongU, const DirectionBasis& alongV, int countU, int countV,
                             std::span<const double> weights = {});
    // The control points of the present knots from their normal system; false as solve_on_knots.
    bool solve_system(NetNormalSystem& system);
    // Bends the net lightly where the points barely reach it, so that it runs on over empty parts
    // of the parameters as the points leave it.
    void hold_barely_reached(NetNormalSystem& system) const;
    // The centre of the points' box, found at the first solve.
    Eigen::Vector3d point_centre();
    // From one knot interval per direction, the intervals whose points stray beyond the target are
    // halved, in the direction whose cut lowers the largest deviation more (both are tried), until
    // every point is within it, with `measured` the deviations of the net it ends with. False with
    // `failure` saying how close it came and why it stopped: the points determine no finer net
    // where the fit strays, or finer nets gain no more than fitting the points' scatter would.
    bool refine_to_target(const ParameterizationResult& projection, std::string& failure, std::optional<NetMeasure>& measured);
    // The fitted net for the spline core.
    foundation::spline::SurfaceView net_view() const;
    // Distances of the points from the fitted surface at their parameters.
    std::vector<double> deviations() const;
    std::vector<double> deviations(const DirectionBasis& alongU, const DirectionBasis& alongV) const;
    // The deviations of `net` as a NetMeasure says.
    NetMeasure measure(const DirectionBasis& alongU, const DirectionBasis& alongV, const std::vector<foundation::Point3D>& net,
                       int countV, const std::vector<int>& intervalU, const std::vector<int>& intervalV) const;
    // visit(i, distance of point i from `net` as above) for every point in turn.
    template <typename Visit>
    void for_each_distance(const DirectionBasis& alongU, const DirectionBasis& alongV,
                           const std::vector<foundation::Point3D>& net, int countV, const Visit& visit) const;

    std::vector<foundation::Point3D> points;
    // The box of the points, found at the first solve.
    std::optional<Eigen::AlignedBox3d> point_box;
    bool valid = false;
    std::string validation_message;
    // What the set-up had to change of the asked counts and degrees, for the validation message.
    std::string adjustment_note;
    std::array<int, 2> grid_size{6, 6};
    SurfaceEngine1Options options;
    std::vector<double> u_parameters;
    std::vector<double> v_parameters;
    bool parameterization_ready = false;
    ParameterizationResult parameterization;
    bool parameterization_computed = false;
    // The least-squares plane projection of the set-up: the points do not change, so neither does it.
    std::optional<ParameterizationResult> plane_projection;
    std::vector<std::vector<foundation::Point3D>> control_points;
    std::vector<foundation::Point3D> flat_points; // control point (i, j) at i · nv + j
    std::vector<double> u_knots;
    std::vector<double> v_knots;
    int degree_u = 3;
    int degree_v = 3;
    int control_count_u = 0;
    int control_count_v = 0;
    double condition_number = 0.0;
};

// The points' (u, v) in the plane fitted to them by least squares: u along the direction of
// largest spread, v along the next, each running from 0 to 1 over the points. Not valid (no
// parameters, with a warning) for a degenerate point set.
ParameterizationResult project_onto_least_squares_plane(const std::vector<foundation::Point3D>& points);

} // namespace orn::geometry
