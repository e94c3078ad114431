/*
 * Judges a lone face against a quadric through its curves when those curves leave more than one
 * possible. The curves' samples become rows of quadric monomials, whose two least singular
 * directions span the pencil; a search over one angle finds the member nearest the made face's
 * points. That member replaces the distance and outward functions in a copy of the network, and
 * the face is made again and judged by the copy. The last functions draw a hyperboloid sheet and
 * choose between this judgement and the one by given normals.
 */
#include "multipatch/pencil_member.h"

#include "multipatch/hunt_made.h"
#include "multipatch/sheet_ribbons.h"
#include "support/hard_hunt50.h"

#include <Eigen/Geometry>
#include <Eigen/SVD>

#include <cmath>
#include <limits>
#include <numbers>

namespace tolvane_test {

namespace {

using tolvane::test_support::HuntNetwork;

constexpr int kCurveSamples = 64;
// The share of the largest singular value of the curves' monomials under which a second one
// counts as nought: curves on one quadric leave only rounding there, and a pencil's two.
constexpr double kOnPencil = 1e-9;
constexpr int kMemberScan = 720;
constexpr int kMemberSections = 60;

// A quadric qᵀ A q + 2 bᵀ q + c = 0 in q = (p − middle) / size, its coefficients in the order of
// quadricRow.
struct Quadric {
    Eigen::Vector3d middle;
    double size = 1.0;
    Eigen::Matrix<double, 10, 1> x;
    double facing = 1.0;

    Eigen::Vector3d q(const Eigen::Vector3d& p) const { return (p - middle) / size; }
    Eigen::Matrix3d a() const { return (Eigen::Matrix3d() << x(0), x(3), x(4), x(3), x(1), x(5), x(4), x(5), x(2)).finished(); }
    Eigen::Vector3d b() const { return x.segment<3>(6); }
    double value(const Eigen::Vector3d& p) const { return q(p).dot(a() * q(p)) + 2 * b().dot(q(p)) + x(9); }
    // The derivative is taken in q, so distance multiplies by size to return to the network's
    // units. For the unit sphere at q = (1.1, 0, 0) the value is 0.21 and the gradient 2.2 long,
    // giving 0.095 against a true 0.1. The sign in facing turns the gradient but leaves its
    // length, and so distance, alone.
    Eigen::Vector3d gradient(const Eigen::Vector3d& p) const { return facing * 2 * (a() * q(p) + b()); }
    // To first order, in the network's units.
    double distance(const Eigen::Vector3d& p) const { return std::abs(value(p)) / gradient(p).norm() * size; }
};

// The doubled mixed and linear terms let the coefficients go straight into the symmetric A and
// into b. This order must match the indices in a(), b() and value().
Eigen::Matrix<double, 1, 10> quadricRow(const Eigen::Vector3d& q)
{
    Eigen::Matrix<double, 1, 10> row;
    row << q.x() * q.x(), q.y() * q.y(), q.z() * q.z(), 2 * q.x() * q.y(), 2 * q.x() * q.z(), 2 * q.y() * q.z(),
        2 * q.x(), 2 * q.y(), 2 * q.z(), 1.0;
    return row;
}

} // namespace

HuntNetwork onNearestPencilMember(const HuntNetwork& network, const std::vector<Eigen::Vector3d>& points)
{
    std::vector<Eigen::Vector3d> along;
    Eigen::AlignedBox3d box;
    for (const auto& curve : network.curves)
        for (int k = 0; k <= kCurveSamples; ++k) {
            along.push_back(curve.at(static_cast<double>(k) / kCurveSamples));
            box.extend(along.back());
        }
    // Dividing by the box's diagonal keeps every sample within 0.5 of the middle, so no monomial
    // exceeds 1 and the singular values compare alike at any network size.
    Quadric member{box.center(), box.diagonal().norm(), {}};
    Eigen::MatrixXd rows(static_cast<Eigen::Index>(along.size()), 10);
    for (std::size_t k = 0; k < along.size(); ++k)
        rows.row(static_cast<Eigen::Index>(k)) = quadricRow(member.q(along[k]));
    const Eigen::JacobiSVD<Eigen::MatrixXd> svd(rows, Eigen::ComputeFullV);
    const Eigen::VectorXd& sigma = svd.singularValues();
    // Singular values come in decreasing order, so a ninth near nought means the tenth is too, and
    // two independent quadrics hold the curves. Written as a negation, the test also sends a NaN
    // back with the network unchanged.
    if (!(sigma(8) <= kOnPencil * sigma(0)) || points.empty())
        return network;
    const auto at = [&](double angle) {
        Quadric one = member;
        // The two columns are orthonormal, so each angle gives coefficients of unit length and
        // never the empty quadric.
        one.x = std::cos(angle) * svd.matrixV().col(8) + std::sin(angle) * svd.matrixV().col(9);
        return one;
    };
    const auto miss = [&](double angle) {
        const Quadric one = at(angle);
        double sum = 0.0;
        for (const Eigen::Vector3d& p : points)
            sum += std::pow(one.distance(p), 2);
        // A vanishing gradient at a point on the member gives 0 / 0. Left as NaN, a bad sum at the
        // starting angle 0 would win every comparison by default; infinity lets any finite one
        // replace it.
        return std::isnan(sum) ? std::numeric_limits<double>::infinity() : sum;
    };
    // Members a half turn apart are one quadric.
    const double step = std::numbers::pi / kMemberScan;
    double best = 0.0;
    for (int k = 1; k < kMemberScan; ++k)
        if (miss(k * step) < miss(best))
            best = k * step;
    // The bracket may reach below 0 or past a half turn, which is harmless because the members
    // repeat.
    double lo = best - step;
    double hi = best + step;
    // Each pass keeps two thirds of the bracket, so 60 passes take it from 2π/720 to about 2.4e-13
    // rad.
    for (int k = 0; k < kMemberSections; ++k) {
        const double a = lo + (hi - lo) / 3;
        const double b = hi - (hi - lo) / 3;
        if (miss(a) < miss(b))
            hi = b;
        else
            lo = a;
    }
    member = at(0.5 * (lo + hi));
    // A quadric's coefficients fix its normals only up to sign, so the samples vote with the
    // network's outward direction. The vote is taken while facing is still 1; points without a
    // usable gradient are left out.
    double facing = 0.0;
    for (const Eigen::Vector3d& p : along)
        if (const Eigen::Vector3d g = member.gradient(p); g.allFinite() && g.norm() > 0.0)
            facing += g.normalized().dot(network.outward(p));
    member.facing = facing < 0.0 ? -1.0 : 1.0;
    HuntNetwork judged = network;
    // Both functions capture the member by copy, since the returned network outlives this call.
    judged.off_surface = [member](const Eigen::Vector3d& p) { return member.distance(p); };
    judged.outward = [member](const Eigen::Vector3d& p) { return member.gradient(p).normalized().eval(); };
    return judged;
}

void expectOnTheNearestPencilMemberOrRefused(const HuntNetwork& network,
                                             const tolvane::test_support::HuntDrawing& drawing, std::uint64_t seed)
{
    const auto make = [&](const HuntNetwork& judged) {
        return makeHuntSurface(judged, seed, 12, drawing, tolvane::test_support::SeamDifferences::Extrapolated);
    };
    const HuntMade m = make(network);
    printHuntSurface(network, m, true);
    // A refused face has no made points to choose a member by, so the refusal is judged on the
    // network as given.
    if (m.made.code != 0) {
        expectOnTheSheetOrRefused("pencil's member", network, m);
        return;
    }
    HuntNetwork member = onNearestPencilMember(network, m.measure.points);
    member.name = "nearest member of the pencil through " + network.name;
    // The same seed, drawing and cell count are used again, so only the network's judging
    // functions and name differ from the first make.
    const HuntMade on_member = make(member);
    printHuntSurface(member, on_member, true);
    expectOnTheSheetOrRefused("pencil's member", member, on_member);
}

tolvane::test_support::ParameterSheet drawnRulingsHyperboloid(tolvane::test_support::HardInputRandom& random)
{
    const double a = random.logUniform(0.3, 3.0);
    const double b = random.logUniform(0.3, 3.0);
    const double c = random.logUniform(0.3, 3.0);
    const double across = random.uniform(0.1, 0.6);
    const double mean = random.uniform(-std::numbers::pi, std::numbers::pi);
    // The gap and twice across together stay within 2.4, short of π: across = 0.6 allows a gap up
    // to 1.2, and 0.1 up to 2.2.
    const double gap = random.uniform(-1.0, 1.0) * (2.4 - 2.0 * across);
    return tolvane::test_support::hyperboloidRulingsSheet(a, b, c, {mean + 0.5 * gap, mean - 0.5 * gap}, across);
}

void expectFollowingGivenOrNearestMember(const PencilFace& face, bool given, double tilt, std::uint64_t seed)
{
    // The sheet and tilt matter only with given normals; the other branch ignores both.
    if (given)
        expectFollowingTheCallersNormals(face.network, face.sheet, seed, tilt, face.drawing);
    else
        expectOnTheNearestPencilMemberOrRefused(face.network, face.drawing, seed);
}

} // namespace tolvane_test
