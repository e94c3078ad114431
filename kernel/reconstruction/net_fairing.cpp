/*
 * Expresses each energy and optional term as a list of weighted linear stencils over the control
 * net, so that one evaluation routine and one gradient loop serve them all. A fairing run keeps
 * two such lists: the chosen energy unweighted, used for the reported figures, and the full
 * objective, which drives the descent and the stop test. Each iteration computes the gradient of
 * the whole net, moves the free points together and pulls back those that have strayed too far
 * from the source net. Points are addressed by their flat index, i * cols + j, in the stencils,
 * the fixed flags and the gradient alike.
 */
#include "reconstruction/net_fairing.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace orn::geometry {

namespace {

// One squared term of an energy: sum of coefficient x point over its entries, less its target
// (zero for the fairness energies, the starting value for the terms that hold the source).
struct Stencil {
    // Flat point index and coefficient. The coefficient already carries the square root of the
    // term's weight, because the stencil's value is squared in the energy.
    std::vector<std::pair<int, double>> entries;
    Eigen::Vector3d target = Eigen::Vector3d::Zero();
};

Eigen::Vector3d stencilValue(const Stencil& stencil, const std::vector<foundation::Point3D>& net)
{
    // Starting from minus the target gives the plain difference while the target is still zero,
    // which anchoredTo relies on when it measures the starting values.
    Eigen::Vector3d value = -stencil.target;
    for (const auto& [index, c] : stencil.entries)
        value += c * net[static_cast<std::size_t>(index)].asVector();
    return value;
}

// The forward differences of `order` along one direction, starting at every point where they fit.
void addDifferences(std::vector<Stencil>& stencils, int rows, int cols, int order, bool alongRows, double weight)
{
    // Indexed by the order of the difference; the empty first entry only keeps orders 1 to 3 at
    // their own index.
    static const std::vector<double> coefficients[] = {{}, {-1, 1}, {1, -2, 1}, {-1, 3, -3, 1}};
    const int length = alongRows ? rows : cols;
    // A difference of order n spans n + 1 points, so a shorter direction adds no terms: four
    // points give one third difference, three give none. A curve stored as rows x 1 thus gets no
    // terms across its single column.
    if (length <= order)
        return;
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < cols; ++j) {
            if ((alongRows ? i : j) + order >= length)
                continue;
            Stencil stencil;
            for (int k = 0; k <= order; ++k) {
                // One step along the rows skips a whole row of `cols` points; one step along the
                // columns moves to the next entry.
                const int index = alongRows ? (i + k) * cols + j : i * cols + j + k;
                stencil.entries.emplace_back(index, weight * coefficients[order][static_cast<std::size_t>(k)]);
            }
            stencils.push_back(std::move(stencil));
        }
    }
}

void addMixed(std::vector<Stencil>& stencils, int rows, int cols, double weight)
{
    for (int i = 0; i + 1 < rows; ++i) {
        for (int j = 0; j + 1 < cols; ++j) {
            // The four corners of a cell with signs +, -, -, + cancel when the cell is a
            // parallelogram, so only its twist costs energy. A net with a single row or column has
            // no cells and adds nothing.
            stencils.push_back({{{i * cols + j, weight},
                                 {i * cols + j + 1, -weight},
                                 {(i + 1) * cols + j, -weight},
                                 {(i + 1) * cols + j + 1, weight}}});
        }
    }
}

std::vector<Stencil> stencilsOf(int rows, int cols, FairingEnergy energy, double weight = 1.0)
{
    std::vector<Stencil> stencils;
    // Weights multiply the squared term, so the coefficients take the root: a weight of 4 doubles
    // the coefficients and makes the energy four times as large.
    const double scale = std::sqrt(weight);
    const auto both = [&](int order, double share) {
        addDifferences(stencils, rows, cols, order, true, scale * share);
        addDifferences(stencils, rows, cols, order, false, scale * share);
    };
    switch (energy) {
    case FairingEnergy::BENDING:
        both(2, 1.0);
        // Squared, this root becomes the factor 2 that the mixed derivative has in the thin plate
        // energy.
        addMixed(stencils, rows, cols, scale * std::sqrt(2.0));
        break;
    case FairingEnergy::CURVATURE_VARIATION:
        both(3, 1.0);
        break;
    case FairingEnergy::MEMBRANE:
        both(1, 1.0);
        break;
    case FairingEnergy::HYBRID:
        both(2, 1.0);
        addMixed(stencils, rows, cols, scale * std::sqrt(2.0));
        both(1, 1.0);
        break;
    }
    return stencils;
}

double energyOf(const std::vector<Stencil>& stencils, const std::vector<foundation::Point3D>& net)
{
    double sum = 0.0;
    for (const Stencil& stencil : stencils)
        sum += stencilValue(stencil, net).squaredNorm();
    return sum;
}

void append(std::vector<Stencil>& to, std::vector<Stencil> from)
{
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

// Terms that hold the source: each aims at the value it has on the starting net.
std::vector<Stencil> anchoredTo(std::vector<Stencil> stencils, const std::vector<foundation::Point3D>& net)
{
    // The stencils must come in with zero targets. Afterwards each term is zero on the starting
    // net and grows with the square of its departure from there.
    for (Stencil& stencil : stencils)
        stencil.target = stencilValue(stencil, net);
    return stencils;
}

// The whole objective: the chosen energy weighted against the optional terms of the settings.
std::vector<Stencil> objectiveOf(const std::vector<foundation::Point3D>& net, int rows, int cols,
                                 const NetFairingSettings& settings)
{
    auto stencils = stencilsOf(rows, cols, settings.energy, settings.fairness_weight);
    if (settings.laplacian_weight > 0.0)
        append(stencils, stencilsOf(rows, cols, FairingEnergy::MEMBRANE, settings.laplacian_weight));
    if (settings.curvature_variation_weight > 0.0)
        append(stencils, stencilsOf(rows, cols, FairingEnergy::CURVATURE_VARIATION,
                                    settings.curvature_variation_weight));
    if (settings.edge_weight > 0.0)
        append(stencils, anchoredTo(stencilsOf(rows, cols, FairingEnergy::MEMBRANE, settings.edge_weight), net));
    if (settings.attraction_weight > 0.0) {
        std::vector<Stencil> pull;
        // One stencil per point with a single entry: once anchored, its square is
        // attraction_weight times the squared distance from the starting position.
        for (int q = 0; q < rows * cols; ++q)
            pull.push_back({{{q, std::sqrt(settings.attraction_weight)}}});
        append(stencils, anchoredTo(std::move(pull), net));
    }
    return stencils;
}

// Points that never move: the boundary ring, and the next ring when tangents are kept.
std::vector<bool> fixedPoints(int rows, int cols, const NetFairingSettings& settings)
{
    // Explicit flags take precedence over the ring rule, including the second ring that HYBRID or
    // keep_tangency would otherwise hold.
    if (!settings.fixed_points.empty()) {
        if (static_cast<int>(settings.fixed_points.size()) != rows * cols)
            throw std::invalid_argument("Fixed-point flags do not match the control net");
        return settings.fixed_points;
    }
    const bool keepTangency = settings.keep_tangency || settings.energy == FairingEnergy::HYBRID;
    // Keeping tangents implies holding the boundary too, so a ring of 2 applies even when
    // fix_boundary is false.
    const int ring = keepTangency ? 2 : (settings.fix_boundary ? 1 : 0);
    std::vector<bool> fixed(static_cast<std::size_t>(rows * cols), false);
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < cols; ++j) {
            // With 5 rows and a ring of 2 only row 2 is free; with 4 rows or fewer nothing is left
            // to move.
            const bool nearRowEnd = i < ring || i >= rows - ring;
            // The single column of a curve is both first and last, so without the cols > 1 test
            // every point of a curve would be fixed.
            const bool nearColEnd = cols > 1 && (j < ring || j >= cols - ring);
            fixed[static_cast<std::size_t>(i * cols + j)] = nearRowEnd || nearColEnd;
        }
    }
    return fixed;
}

} // namespace

double netFairnessEnergy(const std::vector<foundation::Point3D>& net, int rows, int cols, FairingEnergy energy)
{
    if (rows < 1 || cols < 1 || static_cast<int>(net.size()) != rows * cols)
        throw std::invalid_argument("Control net does not match its size");
    return energyOf(stencilsOf(rows, cols, energy), net);
}

NetFairingResult fairNet(const std::vector<foundation::Point3D>& net, int rows, int cols,
                         const NetFairingSettings& settings, const ProgressGate& gate)
{
    if (rows < 1 || cols < 1 || static_cast<int>(net.size()) != rows * cols)
        throw std::invalid_argument("Control net does not match its size");
    // Checked before any square root is taken. The negated comparison also rejects NaN, which
    // fails every comparison.
    for (const double weight : {settings.fairness_weight, settings.laplacian_weight, settings.attraction_weight,
                                settings.edge_weight, settings.curvature_variation_weight}) {
        if (!(weight >= 0.0) || !std::isfinite(weight))
            throw std::invalid_argument("Fairing weights must be finite and not negative");
    }
    const auto fairness = stencilsOf(rows, cols, settings.energy);
    const auto stencils = objectiveOf(net, rows, cols, settings);
    const auto fixed = fixedPoints(rows, cols, settings);

    // A step of 1 / L with L bounding the gradient's Lipschitz constant never raises the energy,
    // also after the projection onto the tolerance balls.
    std::vector<double> rowBound(net.size(), 0.0);
    // The gradient's matrix is twice the sum of the stencils' outer products, and its largest
    // absolute row sum bounds its largest eigenvalue. For a MEMBRANE polygon of three points with
    // weight 1, the two stencils have total 2 each, the row bounds are 2, 4 and 2, and the
    // Lipschitz bound is 8, so the full step is 1/8.
    for (const Stencil& stencil : stencils) {
        double total = 0.0;
        for (const auto& entry : stencil.entries)
            total += std::abs(entry.second);
        for (const auto& [index, c] : stencil.entries)
            rowBound[static_cast<std::size_t>(index)] += std::abs(c) * total;
    }
    const double lipschitz = 2.0 * *std::max_element(rowBound.begin(), rowBound.end());
    // With all coefficients zero, or a net too small for any stencil, the bound is 0; the step
    // then stays 0, the loop is skipped and the net comes back unchanged.
    const double step = lipschitz > 0.0 ? std::clamp(settings.step_factor, 1e-6, 1.0) / lipschitz : 0.0;

    NetFairingResult result;
    result.net = net;
    result.initial_energy = energyOf(fairness, net);
    const double initialObjective = energyOf(stencils, net);
    double energy = initialObjective;
    std::vector<Eigen::Vector3d> gradient(net.size());
    for (int k = 0; k < settings.max_iterations && step > 0.0; ++k) {
        gate.check(static_cast<double>(k) / settings.max_iterations);
        std::fill(gradient.begin(), gradient.end(), Eigen::Vector3d::Zero());
        // The derivative of a squared stencil with respect to one of its points is 2 * c * value.
        // The gradient is complete before any point moves, so the order of the updates below does
        // not matter.
        for (const Stencil& stencil : stencils) {
            const Eigen::Vector3d value = stencilValue(stencil, result.net);
            for (const auto& [index, c] : stencil.entries)
                gradient[static_cast<std::size_t>(index)] += 2.0 * c * value;
        }
        for (std::size_t q = 0; q < net.size(); ++q) {
            if (fixed[q])
                continue;
            // Measured from the source net, not from the previous iterate, so the tolerance limits
            // the total move over all iterations. With a tolerance of 0.001, a total move of 0.004
            // is scaled by 0.25 and keeps its direction.
            Eigen::Vector3d moved = result.net[q].asVector() - step * gradient[q] - net[q].asVector();
            if (moved.norm() > settings.position_tolerance)
                moved *= settings.position_tolerance / moved.norm();
            result.net[q] = foundation::Point3D(net[q].asVector() + moved);
        }
        // The stop test follows the full objective, which is what the step lowers; the chosen
        // energy alone may rise while other terms fall.
        const double next = energyOf(stencils, result.net);
        result.iterations = k + 1;
        const double change = energy - next;
        energy = next;
        // Relative to the starting energy: the energy grows with the square of the model's size,
        // and a model drawn ten times larger must stop after the same iterations.
        if (change < settings.convergence_tolerance * initialObjective) {
            // Set only by the stop test; running out of iterations leaves it false.
            result.converged = true;
            break;
        }
    }
    result.final_energy = energyOf(fairness, result.net);
    // A fall from 10 to 4 gives 0.6. The ratio is negative if the optional terms raised the chosen
    // energy.
    result.improvement_ratio = result.initial_energy > 0.0
                                   ? (result.initial_energy - result.final_energy) / result.initial_energy
                                   : 0.0;
    for (std::size_t q = 0; q < net.size(); ++q)
        result.max_displacement = std::max(result.max_displacement, result.net[q].distanceTo(net[q]));
    return result;
}

} // namespace orn::geometry
