#pragma once

// Parameter pairs (u, v) in the unit square for the points of a cloud, by one of four methods,
// with measures of how well an assignment keeps the points' distances and a local search that
// improves it.
//
// The chord-length and centripetal methods take the points in the order given: the running length
// along that order becomes t in [0, 1], laid into the square as a serpentine of k = ceil(sqrt(n))
// strips (strip r at v = r / k, u running 0 -> 1 on even strips and 1 -> 0 on odd ones). They suit
// points that arrive in scan order. The projection method needs a surface: each point gets the
// parameters of its nearest point on it.
//
// Clamping to the unit interval sends NaN to 1, so no pair ever leaves the square.

#include "foundation/chord_length.h"
#include "foundation/point.h"
#include "reconstruction/parametric_grid.h"

#include <string>
#include <utility>
#include <vector>

namespace orn::geometry::zevovid_ozidur4 {

enum class ParameterizationMethod : int { UNIFORM = 0, CHORD_LENGTH = 1, CENTRIPETAL = 2, PROJECTION = 3 };

using Parameterization = std::vector<std::pair<double, double>>;

struct ParameterizationMetrics {
    // Mean of |t / s - 1| over point pairs: s their distance in space, t in the square.
    double distortion_measure = 0.0;
    // Largest over smallest parameter distance between two points.
    double uniformity_ratio = 0.0;
    // Area of the parameters' bounding box.
    double coverage_ratio = 0.0;
    // u extent over v extent of the parameters (1 when the v extent vanishes).
    double aspect_ratio = 0.0;
    int clustered_points = 0;
    bool is_good_quality = false;
    std::string report;
};

// Points arranged in a rows x cols grid (first index fastest along the input order), with the
// points that did not fit kept apart.
struct StructuredPointGrid {
    StructuredPointGrid(int rows, int cols);

    std::vector<std::vector<foundation::Point3D>> points;
    std::vector<foundation::Point3D> extra_points;
    int rows;
    int cols;
};

class Parameterizer {
public:
    Parameterizer(ParameterizationMethod method, bool enable_optimization);

    void set_method(ParameterizationMethod value) { method = value; }
    ParameterizationMethod get_method() const { return method; }

    // One pair per point; (0.5, 0.5) for a single point. PROJECTION has no surface here and takes
    // the chord-length layout.
    Parameterization parameterize_points(const std::vector<foundation::Point3D>& points) const;
    // parameterize_points, then (with optimisation on) single passes of the local search as long
    // as each lowers the distortion; `metrics` describes the returned parameters.
    Parameterization parameterize_with_quality_control(const std::vector<foundation::Point3D>& points,
                                                       ParameterizationMetrics& metrics, int max_iterations) const;

    // Row after row of ceil(sqrt(n)) points across the square.
    static Parameterization uniform_parameterization(const std::vector<foundation::Point3D>& points);
    static Parameterization chord_length_parameterization(const std::vector<foundation::Point3D>& points);
    static Parameterization centripetal_parameterization(const std::vector<foundation::Point3D>& points);
    // For each point the parameters of the nearest point of the surface with this grid and net,
    // feet on its edges and corners included. Throws std::invalid_argument when the grid is
    // invalid or the net does not fit it.
    static Parameterization projection_parameterization(const std::vector<foundation::Point3D>& points,
                                                        const std::vector<foundation::Point3D>& control_points,
                                                        const ParametricGrid& grid);

    // Pattern search: each point tries the eight moves of 0.01 and keeps the one that lowers its
    // local cost most; stops after a pass without a move or after max_iterations passes.
    Parameterization optimize_parameters(const std::vector<foundation::Point3D>& points,
                                         const Parameterization& params, int max_iterations) const;
    // Points whose pair lies within `radius` of `center` move halfway towards the mean pair of the
    // other such points closer than 0.1 to them in space (means taken over the input pairs).
    Parameterization local_parameter_adjustment(const std::vector<foundation::Point3D>& points,
                                                const Parameterization& params, const std::pair<double, double>& center,
                                                double radius) const;

    // Quadratic in the number of points. Good when distortion < 0.5, uniformity < 10,
    // coverage > 0.1 and fewer than n / 10 clustered parameters.
    static ParameterizationMetrics evaluate_quality(const std::vector<foundation::Point3D>& points,
                                                    const Parameterization& params);
    // Indices (ascending) of parameters with more than 3 others closer than `threshold`.
    static std::vector<int> detect_clustering(const Parameterization& params, double threshold);
    // (u extent, v extent) of the parameters; (0, 0) for none.
    static std::pair<double, double> compute_coverage(const Parameterization& params);
    // Running chord length, starting at 0; [0] for no points.
    static std::vector<double> compute_cumulative_distances(const std::vector<foundation::Point3D>& points);

    // Structured grids, ordering, validation and reports of parameterisations.
    static StructuredPointGrid create_structured_grid(const std::vector<foundation::Point3D>& points, int rows,
                                                      int cols);
    // (i / (rows - 1), j / (cols - 1)) for every slot, i outer, then the extra points by this
    // parameterizer's method. Throws std::invalid_argument for a grid of one row or one column.
    Parameterization parameterize_structured_grid(const StructuredPointGrid& grid) const;
    static foundation::Point3D compute_centroid(const std::vector<foundation::Point3D>& points);
    // Greedy nearest-neighbour tour from point 0 (ties to the lowest index).
    static std::vector<int> estimate_point_ordering(const std::vector<foundation::Point3D>& points);
    // Out-of-square coordinates, then repeated pairs; "Empty parameter set" for none.
    static std::vector<std::string> validate_parameters(const Parameterization& params);
    // "x y z u v" lines under a two-line header, written through a temporary file. Written only
    // when the kernel's debug output is on; false otherwise or when the file cannot be written.
    static bool export_parameterization(const std::vector<foundation::Point3D>& points, const Parameterization& params,
                                        const std::string& path);
    static std::string generate_parameterization_report(const std::vector<foundation::Point3D>& points,
                                                        const Parameterization& params);

private:
    // Mean of (t / s - 1)² over the points closer than 0.5 to point i in space: the same stretch
    // the distortion measure judges, so lowering it never pulls the parameters together.
    double compute_local_distortion_cost(const std::vector<foundation::Point3D>& points, const Parameterization& params,
                                         std::size_t i) const;

    ParameterizationMethod method;
    bool enable_optimization;
};

} // namespace orn::geometry::zevovid_ozidur4
