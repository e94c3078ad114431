// The system builder's judgement of a built system: condition and rank of its data rows, the
// report, and the MATLAB export.

#include "reconstruction/system_builder.h"

#include <Eigen/Eigenvalues>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iomanip>
#include <limits>
#include <sstream>

namespace orn::geometry::zevovid_ozidur4 {

namespace {

// Singular values of the weighted data rows, largest first: the roots of the eigenvalues of
// their normal matrix (the rows are sparse; the normal matrix has the control points' size).
// Through the normal matrix a singular value is resolved down to about 1e-8 of the largest, so a
// condition beyond 1e8 reads as at least that, and a row space short of full as rank deficient.
Eigen::VectorXd singularValues(const SystemMatrix& system)
{
    const int n = system.num_control_points;
    Eigen::MatrixXd normal = Eigen::MatrixXd::Zero(n, n);
    for (std::size_t r = 0; r < system.row_first_u.size(); ++r) {
        const double weight = system.weights.empty() ? 1.0 : system.weights[r];
        const double* values = system.row_values.data() + r * static_cast<std::size_t>(system.row_width);
        for (int a = 0; a < system.row_width; ++a) {
            for (int b = 0; b < system.row_width; ++b)
                normal(system.control_index(r, a), system.control_index(r, b)) += weight * values[a] * values[b];
        }
    }
    const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> eigen(normal, Eigen::EigenvaluesOnly);
    Eigen::VectorXd sigma = eigen.eigenvalues().cwiseMax(0.0).cwiseSqrt().reverse();
    return sigma;
}

int rankOf(const Eigen::VectorXd& sigma, std::size_t rows)
{
    if (sigma.size() == 0 || !(sigma(0) > 0.0))
        return 0;
    // The normal matrix's eigenvalues are exact to its size times the double's epsilon of the
    // largest: a singular value below the root of that is zero.
    const double floor = sigma(0) * std::sqrt(static_cast<double>(std::max<std::size_t>(rows, std::size_t(sigma.size()))) *
                                              std::numeric_limits<double>::epsilon());
    return static_cast<int>((sigma.array() > floor).count());
}

// The values as a MATLAB row or column: `separator` between them, every digit kept.
void writeValues(std::ostream& out, const std::vector<double>& values, const char* separator)
{
    for (std::size_t k = 0; k < values.size(); ++k)
        out << (k == 0 ? "" : separator) << values[k];
}

} // namespace

int SystemBuilder::estimate_rank(const SystemMatrix& system) const
{
    return system.num_data_points == 0 ? 0 : rankOf(singularValues(system), system.row_first_u.size());
}

SystemAnalysis SystemBuilder::analyze_system(const SystemMatrix& system) const
{
    SystemAnalysis analysis;
    if (system.num_data_points == 0 || system.num_control_points == 0) {
        analysis.report = "Empty system matrix";
        return analysis;
    }
    const Eigen::VectorXd sigma = singularValues(system);
    analysis.estimated_rank = rankOf(sigma, system.row_first_u.size());
    const double smallest = sigma(sigma.size() - 1);
    analysis.condition_number = analysis.estimated_rank < sigma.size() || !(smallest > 0.0)
                                    ? std::numeric_limits<double>::infinity()
                                    : sigma(0) / smallest;
    analysis.is_well_conditioned = analysis.condition_number < 1e12;
    const int expected = std::min(system.num_data_points, system.num_control_points);
    analysis.has_rank_deficiency = analysis.estimated_rank < expected;
    if (!system.constraint_matrix.empty()) {
        double sum = 0.0;
        for (const auto& row : system.constraint_matrix) {
            double squares = 0.0;
            for (const double value : row)
                squares += value * value;
            const double norm = std::sqrt(squares);
            analysis.max_constraint_residual = std::max(analysis.max_constraint_residual, norm);
            sum += norm;
        }
        analysis.avg_constraint_residual = sum / static_cast<double>(system.constraint_matrix.size());
    }
    std::ostringstream report;
    report << "System Analysis Report:\n"
           << "  Condition number: " << analysis.condition_number << "\n"
           << "  Estimated rank: " << analysis.estimated_rank << "/" << expected << "\n"
           << "  Well-conditioned: " << (analysis.is_well_conditioned ? "Yes" : "No") << "\n"
           << "  Rank deficiency: " << (analysis.has_rank_deficiency ? "Yes" : "No") << "\n";
    if (analysis.max_constraint_residual > 0.0) {
        report << "  Max constraint residual: " << analysis.max_constraint_residual << "\n"
               << "  Avg constraint residual: " << analysis.avg_constraint_residual << "\n";
    }
    analysis.report = report.str();
    return analysis;
}

bool SystemBuilder::export_system(const SystemMatrix& system, const std::string& filename,
                                  const std::string& format) const
{
    if (format != "matlab")
        return false;
    std::ofstream out(filename + ".m", std::ios::trunc);
    if (!out)
        return false;
    out << std::setprecision(std::numeric_limits<double>::max_digits10);
    out << "% ZevovidOzidur4 System Matrix Export\n% Generated by SystemBuilder\n\nA = [\n";
    std::vector<double> row(static_cast<std::size_t>(system.num_control_points));
    for (std::size_t r = 0; r < system.row_first_u.size(); ++r) {
        std::fill(row.begin(), row.end(), 0.0);
        for (int e = 0; e < system.row_width; ++e)
            row[static_cast<std::size_t>(system.control_index(r, e))] =
                system.row_values[r * static_cast<std::size_t>(system.row_width) + static_cast<std::size_t>(e)];
        writeValues(out, row, ", ");
        out << ";\n";
    }
    out << "];\n\n";
    for (const auto& [name, values] : {std::pair{"bx", &system.rhs_x}, {"by", &system.rhs_y}, {"bz", &system.rhs_z}}) {
        out << name << " = [";
        writeValues(out, *values, "; ");
        out << "];\n";
    }
    if (!system.weights.empty()) {
        out << "w = [";
        writeValues(out, system.weights, "; ");
        out << "];\n";
    }
    if (!system.constraint_matrix.empty()) {
        out << "\nC = [\n";
        for (const auto& constraint : system.constraint_matrix) {
            writeValues(out, constraint, ", ");
            out << ";\n";
        }
        out << "];\n";
        for (const auto& [name, values] : {std::pair{"cx", &system.constraint_rhs_x},
                                           {"cy", &system.constraint_rhs_y}, {"cz", &system.constraint_rhs_z}}) {
            out << name << " = [";
            writeValues(out, *values, "; ");
            out << "];\n";
        }
    }
    return static_cast<bool>(out);
}

std::string SystemBuilder::generate_system_report(const SystemMatrix& system) const
{
    std::ostringstream report;
    report << "=== SystemBuilder Report ===\n\nSystem Dimensions:\n"
           << "  Data points: " << system.num_data_points << "\n"
           << "  Control points: " << system.num_control_points << "\n"
           << "  Constraints: " << system.num_constraints << "\n\n"
           << analyze_system(system).report;
    return report.str();
}

} // namespace orn::geometry::zevovid_ozidur4
