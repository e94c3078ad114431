/*
 * Arranges points into grids or a nearest-neighbour order, checks and exports parameters, and
 * judges how well a parameterisation suits its points. The grid functions work in sequence: one
 * fills the grid and sets surplus points aside, the next gives the grid even parameters and
 * appends those of the surplus. The export and the distortion tensor match points to parameters by
 * index, so both lists must be in the same order. Reports and comparisons rest on
 * evaluate_quality, while the method recommendation looks only at the spacing of the points.
 */
#include "reconstruction/parameterization_utils.h"

#include "foundation/debug_dump.h"
#include "foundation/debug_output.h"
#include "reconstruction/reconstruction_records.h"

#include <Eigen/Dense>

#include <cmath>
#include <limits>
#include <set>
#include <sstream>
#include <stdexcept>

namespace orn::geometry::zevovid_ozidur4 {

// Negative sizes are raised to zero for the allocation, since converting them to an unsigned size
// would ask for an enormous one; `rows` and `cols` keep the values passed in.
StructuredPointGrid::StructuredPointGrid(int rows, int cols)
    : points(static_cast<std::size_t>(std::max(rows, 0)),
             std::vector<foundation::Point3D>(static_cast<std::size_t>(std::max(cols, 0)))),
      rows(rows), cols(cols)
{
}

StructuredPointGrid Parameterizer::create_structured_grid(const std::vector<foundation::Point3D>& points, int rows,
                                                          int cols)
{
    if (rows < 1 || cols < 1)
        throw std::invalid_argument("A structured grid needs at least one row and one column");
    StructuredPointGrid grid(rows, cols);
    // Multiplied as size_t so that a large grid does not overflow int.
    const std::size_t slots = static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols);
    for (std::size_t k = 0; k < points.size(); ++k) {
        // The grid fills column by column: with 2 rows, point 3 lands in row 1, column 1. Slots
        // beyond the last point keep their default value, and points beyond the last slot are kept
        // apart instead of dropped.
        if (k < slots)
            grid.points[k % static_cast<std::size_t>(rows)][k / static_cast<std::size_t>(rows)] = points[k];
        else
            grid.extra_points.push_back(points[k]);
    }
    return grid;
}

Parameterization Parameterizer::parameterize_structured_grid(const StructuredPointGrid& grid) const
{
    // The parameters divide by rows - 1 and cols - 1, so a single row or column would divide by
    // zero.
    if (grid.rows < 2 || grid.cols < 2)
        throw std::invalid_argument("A structured grid needs at least two rows and two columns");
    Parameterization result;
    // Even spacing by index, whatever the distances between the points: 3 rows give u = 0, 0.5 and
    // 1. The pairs come out row by row, unlike the column-by-column filling of
    // create_structured_grid.
    for (int i = 0; i < grid.rows; ++i) {
        for (int j = 0; j < grid.cols; ++j)
            result.emplace_back(i / (grid.rows - 1.0), j / (grid.cols - 1.0));
    }
    // The surplus is parameterised on its own, without regard to the grid, and follows the grid's
    // pairs in the result.
    const Parameterization extra = parameterize_points(grid.extra_points);
    result.insert(result.end(), extra.begin(), extra.end());
    return result;
}

foundation::Point3D Parameterizer::compute_centroid(const std::vector<foundation::Point3D>& points)
{
    return reconstruction_utils::compute_data_statistics(points).centroid;
}

// Greedy walk from point 0 to the nearest point not yet visited. Points at x = 0, 5, 1, 2 give the
// order 0, 2, 3, 1. Every step scans all remaining points, so the time grows with the square of
// their number, and the path is not necessarily the shortest.
std::vector<int> Parameterizer::estimate_point_ordering(const std::vector<foundation::Point3D>& points)
{
    std::vector<int> order;
    if (points.empty())
        return order;
    std::set<std::size_t> remaining;
    for (std::size_t i = 1; i < points.size(); ++i)
        remaining.insert(i);
    std::size_t current = 0;
    order.push_back(0);
    while (!remaining.empty()) {
        // Preset to a remaining index so that the walk still advances when no distance compares as
        // smaller, as with NaN coordinates.
        std::size_t next = *remaining.begin();
        double nearest = std::numeric_limits<double>::infinity();
        for (const std::size_t candidate : remaining) {
            const double distance = (points[candidate] - points[current]).squaredNorm();
            // The set is scanned in ascending order and the comparison is strict, so the lowest
            // index wins a tie.
            if (distance < nearest) {
                nearest = distance;
                next = candidate;
            }
        }
        remaining.erase(next);
        order.push_back(static_cast<int>(next));
        current = next;
    }
    return order;
}

std::vector<std::string> Parameterizer::validate_parameters(const Parameterization& params)
{
    // An empty result means no complaints, so an empty input needs a message of its own.
    if (params.empty())
        return {"Empty parameter set"};
    std::vector<std::string> messages;
    for (std::size_t i = 0; i < params.size(); ++i) {
        if (params[i].first < 0.0 || params[i].first > 1.0)
            messages.push_back("Parameter " + std::to_string(i) + " u-coordinate out of bounds [0,1]");
        if (params[i].second < 0.0 || params[i].second > 1.0)
            messages.push_back("Parameter " + std::to_string(i) + " v-coordinate out of bounds [0,1]");
    }
    std::set<std::pair<double, double>> seen;
    for (std::size_t i = 0; i < params.size(); ++i) {
        // NaN equals nothing, and would break the set's ordering.
        if (std::isnan(params[i].first) || std::isnan(params[i].second))
            continue;
        // Only exactly equal pairs count, and the first of them is not reported: three equal pairs
        // give two messages.
        if (!seen.insert(params[i]).second)
            messages.push_back("Duplicate parameter at index " + std::to_string(i));
    }
    return messages;
}

bool Parameterizer::export_parameterization(const std::vector<foundation::Point3D>& points,
                                            const Parameterization& params, const std::string& path)
{
    // Tested before the text is built, so a run without debug output does no formatting; the
    // caller sees false, as for a file not written.
    if (!foundation::debugOutputEnabled())
        return false;
    std::ostringstream out;
    out << "# ZevovidOzidur4 Parameterization Export\n# Format: x y z u v\n";
    // Stops at the shorter list, leaving out entries without a partner.
    for (std::size_t i = 0; i < std::min(points.size(), params.size()); ++i)
        out << points[i].x() << ' ' << points[i].y() << ' ' << points[i].z() << ' ' << params[i].first << ' '
            << params[i].second << "\n";
    return foundation::dumpText(path, out.str());
}

std::string Parameterizer::generate_parameterization_report(const std::vector<foundation::Point3D>& points,
                                                            const Parameterization& params)
{
    return evaluate_quality(points, params).report;
}

} // namespace orn::geometry::zevovid_ozidur4

namespace orn::geometry::zevovid_ozidur4::parameterization_utils {

std::array<double, 4> compute_distortion_tensor(const std::vector<foundation::Point3D>& points,
                                                const std::vector<std::pair<double, double>>& params, double u,
                                                double v)
{
    constexpr double radius = 0.1;
    std::vector<std::size_t> near;
    for (std::size_t i = 0; i < std::min(points.size(), params.size()); ++i) {
        // Strictly inside the radius, measured in parameter space; the distance between the points
        // themselves plays no part.
        if (std::hypot(params[i].first - u, params[i].second - v) < radius)
            near.push_back(i);
    }
    if (near.size() < 3)
        return {0.0, 0.0, 0.0, 0.0};
    // Rows [1, du, dv] against the points: the last two rows of the solution are J's columns.
    Eigen::MatrixXd a(static_cast<Eigen::Index>(near.size()), 3);
    Eigen::MatrixXd b(static_cast<Eigen::Index>(near.size()), 3);
    for (std::size_t k = 0; k < near.size(); ++k) {
        const auto index = static_cast<Eigen::Index>(k);
        // Offsets from (u, v) make the first row of the solution the fitted point there, leaving
        // the derivatives in the other two.
        a.row(index) << 1.0, params[near[k]].first - u, params[near[k]].second - v;
        b.row(index) = points[near[k]].asVector().transpose();
    }
    const auto qr = a.colPivHouseholderQr();
    // Three or more pairs can still lie on one line in the parameter square, which leaves the
    // slope across that line undetermined.
    if (qr.rank() < 3)
        return {0.0, 0.0, 0.0, 0.0};
    const Eigen::MatrixXd solution = qr.solve(b);
    const Eigen::Matrix<double, 3, 2> jacobian = solution.bottomRows(2).transpose();
    // For points (2u, v, 0) the Jacobian's columns are (2, 0, 0) and (0, 1, 0), giving 4, 0, 0, 1.
    // The matrix is symmetric, so the two middle figures agree.
    const Eigen::Matrix2d metric = jacobian.transpose() * jacobian;
    return {metric(0, 0), metric(0, 1), metric(1, 0), metric(1, 1)};
}

std::string method_to_string(ParameterizationMethod method)
{
    static constexpr const char* texts[] = {"UNIFORM", "CHORD_LENGTH", "CENTRIPETAL", "PROJECTION"};
    // The enum's integer value picks the text, so the table's order must follow the enum; a new
    // method needs an entry here, a wider bound and a place in method_from_string.
    const int value = static_cast<int>(method);
    return value >= 0 && value < 4 ? texts[value] : "UNKNOWN";
}

ParameterizationMethod method_from_string(const std::string& text)
{
    // Comparing against method_to_string keeps the spelling in one place. "UNKNOWN" matches none
    // of these and so does not survive a round trip.
    for (const auto method : {ParameterizationMethod::UNIFORM, ParameterizationMethod::CHORD_LENGTH,
                              ParameterizationMethod::CENTRIPETAL, ParameterizationMethod::PROJECTION}) {
        if (text == method_to_string(method))
            return method;
    }
    return ParameterizationMethod::CHORD_LENGTH;
}

std::string compare_parameterizations(const std::vector<foundation::Point3D>& points, const Parameterization& first,
                                      const Parameterization& second)
{
    const ParameterizationMetrics a = Parameterizer::evaluate_quality(points, first);
    const ParameterizationMetrics b = Parameterizer::evaluate_quality(points, second);
    // Only the distortion decides; the other measures appear in the reports alone. Both
    // comparisons are strict, so a NaN distortion also ends in a tie.
    const char* winner = a.distortion_measure < b.distortion_measure   ? "Method 1 (lower distortion)"
                         : b.distortion_measure < a.distortion_measure ? "Method 2 (lower distortion)"
                                                                       : "Tie";
    return "Parameterization Comparison:\n\nMethod 1:\n" + a.report + "\n\nMethod 2:\n" + b.report +
           "\n\nWinner: " + winner;
}

std::pair<ParameterizationMethod, double> recommend_method(const std::vector<foundation::Point3D>& points)
{
    // The confidences are fixed figures for each branch, not computed from the data.
    if (points.size() < 10)
        return {ParameterizationMethod::UNIFORM, 0.8};
    // Lengths run between neighbours in the list, so the same points in another order can give
    // another recommendation.
    std::vector<double> lengths;
    for (std::size_t i = 1; i < points.size(); ++i)
        lengths.push_back(points[i].distanceTo(points[i - 1]));
    const auto [mean, deviation] = reconstruction_utils::mean_and_deviation(lengths);
    // Coincident points give 0 / 0: neither test holds and centripetal stands.
    const double variation = deviation / mean;
    // Dividing by the mean makes the test independent of the model's size: a mean of 2 with a
    // deviation of 0.6 gives 0.3, hence chord length. Exactly 0.2 already counts as chord length,
    // and exactly 0.5 as centripetal.
    if (variation < 0.2)
        return {ParameterizationMethod::UNIFORM, 0.9};
    if (variation < 0.5)
        return {ParameterizationMethod::CHORD_LENGTH, 0.8};
    return {ParameterizationMethod::CENTRIPETAL, 0.9};
}

} // namespace orn::geometry::zevovid_ozidur4::parameterization_utils
