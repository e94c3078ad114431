// Diagnostics of a reconstruction grid (conditioning of sampled basis rows, text export, analysis
// report) and the one-dimensional parameter and knot helpers that go with it.

#include "foundation/chord_length.h"
#include "foundation/debug_dump.h"
#include "foundation/debug_output.h"
#include "reconstruction/parameterizer.h"
#include "reconstruction/parametric_grid.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace orn::geometry::zevovid_ozidur4 {

namespace {

// The separator is written before each knot except the first, so an empty list prints nothing and
// no comma trails. The number format is whatever the caller has set on the stream.
void listKnots(std::ostream& out, const std::vector<double>& knots)
{
    for (std::size_t k = 0; k < knots.size(); ++k)
        out << (k == 0 ? "" : ", ") << knots[k];
}

} // namespace

double ParametricGrid::estimate_condition_number(const std::vector<double>& u_parameters,
                                                 const std::vector<double>& v_parameters) const
{
    // At most 100 pairs, spread over both lists by even strides so that the sample reaches every
    // part of the domain the parameters cover.
    const std::size_t uCount = std::min<std::size_t>(u_parameters.size(), 10);
    // The u count is fixed first and v takes what remains of the 100 pairs: 10 u values leave room
    // for 10 v values, 4 leave room for 25. An empty u list is caught here because it would
    // otherwise divide by zero.
    const std::size_t vCount = uCount == 0 ? 0 : std::min(v_parameters.size(), 100 / uCount);
    // Integer arithmetic maps k = 0 to the first value and k = count - 1 to the last, so both ends
    // of the list are sampled. Picking 10 from 25 values takes indices 0, 2, 5, 8, 10, 13, 16, 18,
    // 21 and 24. A count of 1 has its own case because count - 1 is the divisor.
    const auto strided = [](const std::vector<double>& values, std::size_t count) {
        std::vector<double> picked;
        for (std::size_t k = 0; k < count; ++k)
            picked.push_back(values[count == 1 ? 0 : k * (values.size() - 1) / (count - 1)]);
        return picked;
    };
    const std::vector<double> us = strided(u_parameters, uCount);
    const std::vector<double> vs = strided(v_parameters, vCount);
    const int columns = total_control_points();
    // Fewer rows than control points can never determine them all, so the answer is known without
    // a decomposition. With the limit of 100 pairs, a grid of more than 100 control points
    // therefore always reports infinity.
    if (!is_valid() || us.size() * vs.size() < static_cast<std::size_t>(columns))
        return std::numeric_limits<double>::infinity();
    Eigen::MatrixXd rows(static_cast<Eigen::Index>(us.size() * vs.size()), columns);
    std::vector<double> row;
    Eigen::Index filled = 0;
    for (const double u : us) {
        for (const double v : vs) {
            fill_basis_row(u, v, row);
            // The map only views the row buffer and the assignment copies it into the matrix, so
            // the same buffer can serve the next pair.
            rows.row(filled++) = Eigen::Map<const Eigen::RowVectorXd>(row.data(), static_cast<Eigen::Index>(row.size()));
        }
    }
    // Eigen returns singular values in decreasing order, which is why the first is the largest and
    // the last the smallest. No singular vectors are requested, as only the ratio is needed.
    const Eigen::VectorXd singular = Eigen::BDCSVD<Eigen::MatrixXd>(rows).singularValues();
    const double smallest = singular(singular.size() - 1);
    // A smallest value at or below rounding level relative to the largest counts as zero, so a
    // finite result stays below about 4.5e15. The comparison is negated so that a NaN also ends up
    // as infinity.
    if (!(smallest > singular(0) * std::numeric_limits<double>::epsilon()))
        return std::numeric_limits<double>::infinity();
    return singular(0) / smallest;
}

bool ParametricGrid::export_grid_data(const std::string& filename) const
{
    if (!foundation::debugOutputEnabled())
        return false;
    // The whole text is assembled in memory and handed over in one call. The stream keeps its
    // default precision of six significant digits, so a knot at 1/3 is written as 0.333333.
    std::ostringstream out;
    out << "# ZevovidOzidur4 ParametricGrid Export\n"
        << "degree_u " << degree_u << "\ndegree_v " << degree_v << "\ncontrol_points_u " << control_points_u
        << "\ncontrol_points_v " << control_points_v << "\nu_knots";
    for (const double knot : u_knots)
        out << ' ' << knot;
    out << "\nv_knots";
    for (const double knot : v_knots)
        out << ' ' << knot;
    out << "\n";
    return foundation::dumpText(filename, out.str());
}

std::string ParametricGrid::generate_analysis_report() const
{
    std::ostringstream out;
    out << "=== ParametricGrid Analysis Report ===\n\nConfiguration:\n"
        << "  U-direction: degree=" << degree_u << ", control_points=" << control_points_u << "\n"
        << "  V-direction: degree=" << degree_v << ", control_points=" << control_points_v << "\n"
        << "  Total control points: " << total_control_points() << "\n\nKnot Vectors:\n"
        << std::fixed << std::setprecision(3) << "  U-knots (" << u_knots.size() << "): [";
    // The fixed three-decimal format set on the stream above stays in force for both knot lists;
    // the integer counts are not affected by it.
    listKnots(out, u_knots);
    out << "]\n  V-knots (" << v_knots.size() << "): [";
    listKnots(out, v_knots);
    out << "]\n\n";
    const std::vector<std::string> errors = get_validation_errors();
    if (errors.empty()) {
        // Partition of unity is sampled at 25 pairs, steps of 0.25 in each direction with both
        // ends included. The flag is part of both loop conditions, so the first failing pair ends
        // the sampling.
        bool partition = true;
        for (int i = 0; i <= 4 && partition; ++i) {
            for (int j = 0; j <= 4 && partition; ++j)
                partition = check_partition_of_unity(0.25 * i, 0.25 * j, 1e-12);
        }
        out << "Validation Status: PASSED\nPartition of Unity: " << (partition ? "PASSED" : "FAILED") << "\n";
    } else {
        out << "Validation Status: FAILED (" << errors.size() << " errors)\n";
        for (const auto& error : errors)
            out << "  - " << error << "\n";
    }
    return out.str();
}

std::string ParametricGrid::to_string() const
{
    std::ostringstream out;
    out << "ParametricGrid(" << degree_u << "x" << degree_v << " degree, " << control_points_u << "x"
        << control_points_v << " control points)";
    return out.str();
}

namespace parametric_grid_utils {

namespace {

std::vector<double> normalisedRunningLengths(const std::vector<foundation::Point3D>& points, bool square_root)
{
    if (points.size() < 2)
        return {};
    const foundation::ChordSpacing spacing =
        square_root ? foundation::ChordSpacing::Centripetal : foundation::ChordSpacing::ChordLength;
    // An empty optional means the lengths could not be normalised. The raw running lengths are
    // then returned instead, so a caller must not assume that the last value is 1.
    std::optional<std::vector<double>> parameters = foundation::chordLengthParameters(points, spacing, 1e-12);
    return parameters ? *std::move(parameters) : foundation::runningChordLengths(points, spacing);
}

} // namespace

std::vector<double> centripetal_parameterization(const std::vector<foundation::Point3D>& points)
{
    return normalisedRunningLengths(points, true);
}

std::vector<double> chord_length_parameterization(const std::vector<foundation::Point3D>& points)
{
    return normalisedRunningLengths(points, false);
}

std::vector<double> uniform_parameterization(int count)
{
    // Zero and negative counts give an empty list, and a count of 1 is answered separately because
    // the step divides by count - 1. For 5 values the result is 0, 0.25, 0.5, 0.75, 1.
    if (count <= 0)
        return {};
    if (count == 1)
        return {0.0};
    std::vector<double> values;
    for (int i = 0; i < count; ++i)
        values.push_back(static_cast<double>(i) / (count - 1));
    return values;
}

// Builds the vector in order: the zeros, the interior knots picked from the parameters, then the
// ones. With degree 3, 6 control points and 11 parameters there are two interior knots, at indices
// 3 (10/3) and 6 (20/3), giving 4 + 2 + 4 = 10 knots.
std::vector<double> optimize_knot_vector(const std::vector<double>& parameters, int degree, int control_point_count)
{
    if (degree < 1 || control_point_count <= degree)
        throw std::invalid_argument("The control-point count must exceed the degree");
    const int interior = control_point_count - degree - 1;
    // With control_point_count equal to degree + 1 there is no interior knot and the parameters
    // are not looked at. Otherwise sorting lets the first and last value bound all the others, and
    // the negated comparisons also reject a NaN at either end.
    if (interior > 0 &&
        (parameters.empty() || !std::is_sorted(parameters.begin(), parameters.end()) || !(parameters.front() >= 0.0) ||
         !(parameters.back() <= 1.0)))
        throw std::invalid_argument("Interior knots need sorted parameters in [0, 1]");
    std::vector<double> knots(static_cast<std::size_t>(degree + 1), 0.0);
    for (int j = 1; j <= interior; ++j) {
        const double a = static_cast<double>(j) / (control_point_count - degree);
        // The index never decreases as j grows, so sorted parameters yield non-decreasing knots.
        // Repeated parameters, or fewer parameters than interior knots, produce repeated knots.
        const std::size_t k =
            std::min(static_cast<std::size_t>(static_cast<double>(parameters.size() - 1) * a), parameters.size() - 1);
        knots.push_back(parameters[k]);
    }
    knots.insert(knots.end(), static_cast<std::size_t>(degree + 1), 1.0);
    return knots;
}

bool validate_basis_properties(const ParametricGrid& grid, double tolerance)
{
    if (!grid.is_valid())
        return false;
    const double lattice[] = {0.0, 0.1, 0.25, 0.5, 0.75, 0.9, 1.0};
    for (const double u : lattice) {
        for (const double v : lattice) {
            if (!grid.check_partition_of_unity(u, v, tolerance))
                return false;
        }
    }
    // The step trades truncation against rounding: an error near 1e-16 in a basis value becomes
    // about 1e-10 after the division by 2h. That is why the derivative comparison is given a
    // thousand times the tolerance of the sum check. The three test values lie far enough inside
    // [0, 1] for t - h and t + h to stay in the domain.
    constexpr double h = 1e-6;
    for (const double t : {0.2, 0.5, 0.8}) {
        for (int i = 0; i < grid.getUCount(); ++i) {
            const double difference = (grid.basis_function_u(i, t + h) - grid.basis_function_u(i, t - h)) / (2 * h);
            if (std::abs(difference - grid.basis_derivative_u(i, 1, t)) > tolerance * 1000)
                return false;
        }
        for (int j = 0; j < grid.getVCount(); ++j) {
            const double difference = (grid.basis_function_v(j, t + h) - grid.basis_function_v(j, t - h)) / (2 * h);
            if (std::abs(difference - grid.basis_derivative_v(j, 1, t)) > tolerance * 1000)
                return false;
        }
    }
    return true;
}

} // namespace parametric_grid_utils

} // namespace orn::geometry::zevovid_ozidur4
