/*
 * Builds and evaluates a surface through two crossing families of curves. Construction checks the
 * whole network, takes the crossing points from the curves, tries to build a second surface form
 * for comparison, and last decides whether the curves meet closely enough. Evaluation samples the
 * curves and the blending functions of both families at the given parameters and combines them
 * with the stored crossing points; it refuses to run on a network that failed that last decision.
 * Reversing and swapping build a new network, in which curve order, curve direction and blending
 * parameters have to change together.
 */
#include "construction/gordon_surface.h"

#include "construction/unit_parameter_curve.h"
#include "foundation/debug_output.h"
#include "surfaces/surface_projection.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace orn::geometry {

namespace {

using Family = std::vector<std::shared_ptr<Curve>>;

// The blending basis across `placed` (its curves at `parameters`, evenly spread when empty) after
// checking the whole network, so that the bases are only built for a network that can carry them.
NodeInterpolationBasis checkedBasis(const Family& placed, const std::vector<double>& parameters, const char* family,
                                    const Family& uCurves, const Family& vCurves)
{
    // The tests go from cheap to costly, and each relies on the one before: emptiness, then count,
    // then the curves themselves. Both families are tested whichever one `placed` is, so the first
    // basis built already vouches for the second family's curves.
    if (uCurves.empty() || vCurves.empty()) {
        throw std::invalid_argument("Gordon surface requires non-empty curve arrays");
    }
    if (uCurves.size() < 2 || vCurves.size() < 2) {
        throw std::invalid_argument("Gordon surface requires at least 2 curves in each direction");
    }
    const auto invalid = [](const std::shared_ptr<Curve>& c) { return c == nullptr || !c->isValid(); };
    if (std::any_of(uCurves.begin(), uCurves.end(), invalid) || std::any_of(vCurves.begin(), vCurves.end(), invalid)) {
        throw std::invalid_argument("Gordon surface requires valid curves");
    }
    const std::string prefix = std::string("Gordon surface ") + family + " curve parameters: ";
    if (parameters.empty()) {
        // An empty list means even spacing, so it has to be caught before the size test below,
        // which would otherwise refuse it as 0 values for, say, 3 curves.
        return NodeInterpolationBasis(static_cast<int>(placed.size()));
    }
    if (parameters.size() != placed.size()) {
        throw std::invalid_argument(prefix + std::to_string(parameters.size()) + " values for " +
                                    std::to_string(placed.size()) + " curves");
    }
    // checkNodes answers with a text that is empty when the nodes can be used; any other text
    // becomes the end of the exception's message.
    if (const std::string problem = NodeInterpolationBasis::checkNodes(parameters); !problem.empty()) {
        throw std::invalid_argument(prefix + problem);
    }
    return NodeInterpolationBasis(parameters);
}

// The values of a family whose curves are taken in reverse order across the surface.
std::vector<double> mirrored(std::vector<double> values)
{
    // Reversing the order and taking 1 - t belong together: either step alone would leave the
    // values decreasing, which the basis refuses. For example {0, 0.3, 1} becomes {1, 0.3, 0} and
    // then {0, 0.7, 1}.
    std::reverse(values.begin(), values.end());
    for (double& t : values) {
        t = 1.0 - t;
    }
    return values;
}

// The curves keep their order, so the family's blending parameters still fit the result entry by
// entry. The input family is left as it was.
Family transformed(const Family& curves, const Transform3D& t)
{
    Family out;
    for (const auto& c : curves) {
        out.push_back(c->transform(t));
    }
    return out;
}

// Turns the direction of each curve but keeps the curves' places in the family; reversedOrder does
// the opposite. A reversal of the surface needs one of them for each family.
Family reversedCurves(const Family& curves)
{
    Family out;
    for (const auto& c : curves) {
        out.push_back(c->reverse());
    }
    return out;
}

// Takes the family by value, so the caller's list keeps its order; only the pointers move and the
// curves stay shared.
Family reversedOrder(Family curves)
{
    std::reverse(curves.begin(), curves.end());
    return curves;
}

// A family's blending values across it (blend[d][i]: d-th derivative of its i-th function) and its
// curves' values along them (curves[i][d]), each at one parameter.
using Blend = std::array<std::vector<double>, NodeInterpolationBasis::kMaxOrder + 1>;
using CurveSamples = std::vector<std::array<Eigen::Vector3d, 3>>;

// The array has room for the basis's highest order, but callers may rely only on the entries from
// 0 to `order`.
Blend blendAt(const NodeInterpolationBasis& across, double t, int order)
{
    Blend b;
    across.evaluate(t, order, b);
    return b;
}

// One call serves all curves of a family because `along` is a unit parameter, mapped to each
// curve's own interval. The entries of a sample above `order` are not to be read.
CurveSamples curvesAt(const Family& curves, double along, int order)
{
    CurveSamples samples;
    samples.reserve(curves.size());
    for (const auto& c : curves) {
        samples.push_back(curveAtUnitParameter(*c, along, order));
    }
    return samples;
}

// The network's nodes blended in u: rows[i][a] = Σ_j ψ_j^(a)(u) P_ij, the correction term's part
// that depends on u alone.
std::vector<std::array<Eigen::Vector3d, 3>> nodeRowsAt(const Blend& uBlend, const std::vector<std::vector<Point3D>>& grid,
                                                       int order)
{
    // With two V curves at 0 and 1 and u = 0.25 the blend is (0.75, 0.25), so rows[i][0] = 0.75
    // P_i0 + 0.25 P_i1. Working this out once per u spares the double sum over all nodes for each
    // v and each derivative in v.
    std::vector<std::array<Eigen::Vector3d, 3>> rows(grid.size());
    for (std::size_t i = 0; i < grid.size(); ++i) {
        for (int a = 0; a <= order; ++a) {
            // Eigen does not zero a vector by default, so the sum has to set its own start.
            rows[i][a] = Eigen::Vector3d::Zero();
            for (std::size_t j = 0; j < grid[i].size(); ++j) {
                rows[i][a] += uBlend[a][j] * grid[i][j].asVector();
            }
        }
    }
    return rows;
}

// d^a/du^a d^b/dv^b of the Boolean sum, from the U curves sampled at u with the v blend of their
// family, the V curves sampled at v with the u blend of theirs, and the node rows at u.
Eigen::Vector3d booleanSum(const CurveSamples& uSamples, const Blend& vBlend, const CurveSamples& vSamples,
                           const Blend& uBlend, const std::vector<std::array<Eigen::Vector3d, 3>>& nodeRows, int a,
                           int b)
{
    // The correction term is folded into the first sum, which is why the node rows are subtracted
    // there. At v = v_i only φ_i is 1 and the others are 0, which leaves C_i(u) - Σ_j ψ_j P_ij +
    // Σ_j ψ_j D_j(v_i); this is C_i(u) when D_j(v_i) = P_ij. Each product has one factor in u and
    // one in v, so a derivative (a, b) just picks order a for the one and b for the other, with no
    // product-rule terms.
    Eigen::Vector3d s = Eigen::Vector3d::Zero();
    for (std::size_t i = 0; i < uSamples.size(); ++i) {
        s += vBlend[b][i] * (uSamples[i][a] - nodeRows[i][a]);
    }
    for (std::size_t j = 0; j < vSamples.size(); ++j) {
        s += uBlend[a][j] * vSamples[j][b];
    }
    return s;
}

} // namespace

// The bases are crossed over on purpose: uBasis blends across the V curves and so takes their
// parameters, and vBasis takes those of the U curves. Both are built before the body runs, so
// network and parameter errors leave as std::invalid_argument, outside the wrapping in initialise.
// uBasis is declared first, so a bad V list is reported before a bad U list.
BasicGordonSurface::BasicGordonSurface(const Family& uCurves_, const Family& vCurves_, double tolerance_,
                                       const std::vector<double>& uCurveParameters,
                                       const std::vector<double>& vCurveParameters)
    : uCurves(uCurves_), vCurves(vCurves_), uBasis(checkedBasis(vCurves_, vCurveParameters, "V", uCurves_, vCurves_)),
      vBasis(checkedBasis(uCurves_, uCurveParameters, "U", uCurves_, vCurves_)), tolerance(tolerance_)
{
    initialise();
}

// Compares the nodes exactly with those of a fresh default basis. Three curves given explicitly at
// {0, 0.5, 1} count as even, while 0.5000001 in the middle does not.
bool BasicGordonSurface::isEvenlySpaced() const
{
    return uBasis.getNodes() == NodeInterpolationBasis(uBasis.size()).getNodes() &&
           vBasis.getNodes() == NodeInterpolationBasis(vBasis.size()).getNodes();
}

// Recomputes everything derived from the curves' positions, so it has to run again whenever the
// curves change. The flag is set last, and nothing called before it may evaluate this surface:
// during construction it is still false and checkDomain would throw. A largest miss equal to the
// tolerance still passes.
void BasicGordonSurface::initialise()
{
    try {
        computeIntersectionGrid();
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("Gordon surface initialization failed: ") + e.what());
    }
    buildFoundation();
    // The Boolean sum passes through its curves only where they meet at the network's nodes.
    valid = computeMaxIntersectionError() <= tolerance;
}

void BasicGordonSurface::computeIntersectionGrid()
{
    // Keeps the log quiet for small misses under a tight tolerance. With a tolerance of 1e-6, a
    // miss of 5e-4 is not logged, although it does make the surface invalid.
    const double reportAbove = std::max(tolerance, 0.001);
    // assign replaces the old contents, so a second run after a transform starts from a grid of
    // the right size.
    grid.assign(uCurves.size(), std::vector<Point3D>(vCurves.size()));
    for (std::size_t i = 0; i < uCurves.size(); ++i) {
        for (std::size_t j = 0; j < vCurves.size(); ++j) {
            // The indices cross: U curve i is read at the parameter of V curve j, and V curve j at
            // that of U curve i.
            const Eigen::Vector3d a = curveAtUnitParameter(*uCurves[i], uBasis.getNodes()[j], 0)[0];
            const Eigen::Vector3d b = curveAtUnitParameter(*vCurves[j], vBasis.getNodes()[i], 0)[0];
            // The midpoint favours neither family. A miss of 0.002 puts the grid point 0.001 from
            // each curve; where the curves meet, it is their common point.
            grid[i][j] = Point3D((a + b) / 2.0);
            const double d = (a - b).norm();
            if (d > reportAbove) {
                foundation::debugLog() << "Gordon surface: U curve " << i << " and V curve " << j << " miss by " << d
                                       << " (tolerance " << reportAbove << ")\n";
            }
        }
    }
}

void BasicGordonSurface::buildFoundation()
{
    // The through-curve-network class numbers its families the other way round: its u curves lie
    // at fixed u, which are this surface's V curves.
    try {
        tcnFoundation = std::make_shared<ThroughCurveNetworkSurface>(vCurves, uCurves, tolerance);
    } catch (const std::exception& e) {
        // A refusal here does not touch the surface's validity, since evaluation never uses this
        // form; only the comparisons with it do.
        foundation::debugLog() << "Gordon surface: no through-curve-network form: " << e.what() << "\n";
        // When construction throws, the pointer keeps its former value. After a transform that
        // would be the form of the old curves, so it is cleared.
        tcnFoundation.reset();
    }
}

// Putting v = v_i into the Boolean sum leaves S - C_i = Σ_j ψ_j(u) (D_j(v_i) - P_ij), and with
// P_ij the midpoint each bracket is half the miss. Only curves and bases are used, so this also
// works on a surface that is invalid and cannot be evaluated.
double BasicGordonSurface::computeMaxPassageError() const
{
    // halfMiss[i][j]: (V curve j − U curve i) / 2 at their node, how far the grid point stands
    // from each.
    std::vector<std::vector<Eigen::Vector3d>> halfMiss(uCurves.size(), std::vector<Eigen::Vector3d>(vCurves.size()));
    for (std::size_t i = 0; i < uCurves.size(); ++i) {
        for (std::size_t j = 0; j < vCurves.size(); ++j) {
            const Eigen::Vector3d a = curveAtUnitParameter(*uCurves[i], uBasis.getNodes()[j], 0)[0];
            const Eigen::Vector3d b = curveAtUnitParameter(*vCurves[j], vBasis.getNodes()[i], 0)[0];
            halfMiss[i][j] = 0.5 * (b - a);
        }
    }
    // The farthest the blend carries the half misses off the curves of one family: row r, entry k
    // the half miss of that curve at node k of the basis.
    const auto carried = [](const NodeInterpolationBasis& basis, std::size_t rows, const auto& halfMissAt) {
        // The maximum is taken at the basis's sample parameters only, so it can lie a little below
        // the true one. At a node the offset is just that node's half miss; between nodes the
        // blend mixes several.
        double worst = 0.0;
        std::array<std::vector<double>, NodeInterpolationBasis::kMaxOrder + 1> phi;
        for (const double t : basis.sampleParameters()) {
            basis.evaluate(t, 0, phi);
            for (std::size_t r = 0; r < rows; ++r) {
                Eigen::Vector3d off = Eigen::Vector3d::Zero();
                for (int k = 0; k < basis.size(); ++k)
                    off += phi[0][k] * halfMissAt(r, k);
                worst = std::max(worst, off.norm());
            }
        }
        return worst;
    };
    // The second call reads the same table by columns. Along a V curve the offset has the opposite
    // sign, which does not matter because only its length is used.
    return std::max(carried(uBasis, uCurves.size(), [&](std::size_t i, int j) { return halfMiss[i][j]; }),
                    carried(vBasis, vCurves.size(), [&](std::size_t j, int i) { return halfMiss[i][j]; }));
}

// Reads the curves again rather than the grid, whose midpoints no longer show the misses. Unlike
// evaluate it works on an invalid surface, as initialise needs.
double BasicGordonSurface::computeMaxIntersectionError() const
{
    double worst = 0.0;
    for (std::size_t i = 0; i < uCurves.size(); ++i) {
        for (std::size_t j = 0; j < vCurves.size(); ++j) {
            const Eigen::Vector3d a = curveAtUnitParameter(*uCurves[i], uBasis.getNodes()[j], 0)[0];
            const Eigen::Vector3d b = curveAtUnitParameter(*vCurves[j], vBasis.getNodes()[i], 0)[0];
            worst = std::max(worst, (a - b).norm());
        }
    }
    return worst;
}

// The domain is tested first, so a parameter outside it gives std::invalid_argument even on an
// invalid surface. An invalid surface answers each in-range request with std::runtime_error, which
// callers that probe a doubtful network must expect.
void BasicGordonSurface::checkDomain(double u, double v) const
{
    if (!isValidParameter(u, v)) {
        throw std::invalid_argument("Parameters outside valid domain [0,1] x [0,1]");
    }
    if (!valid) {
        throw std::runtime_error("Gordon surface not properly validated");
    }
}

Point3D BasicGordonSurface::evaluate(double u, double v) const
{
    checkDomain(u, v);
    // Kept in a variable because both the V curves' sum and the node rows need it.
    const Blend uBlend = blendAt(uBasis, u, 0);
    return Point3D(booleanSum(curvesAt(uCurves, u, 0), blendAt(vBasis, v, 0), curvesAt(vCurves, v, 0), uBlend,
                              nodeRowsAt(uBlend, grid, 0), 0, 0));
}

void BasicGordonSurface::evaluateGrid(std::span<const double> us, std::span<const double> vs, bool withNormals,
                                      const SurfaceGridRow& row) const
{
    // All parameters are tested before any row is computed, so a bad value at the end of a list
    // cannot leave the caller with half a grid. The 0.0 is merely a partner that lies in the
    // domain.
    for (double u : us) {
        checkDomain(u, 0.0);
    }
    for (double v : vs) {
        checkDomain(0.0, v);
    }
    // The Boolean sum's derivative (a, b) over the whole grid, coordinate c, is two matrix products
    //   X = A_a,c Φ_b + Ψ_a D_b,c,
    // A_a,c(i, k) = (C_k^(a) − Σ_j ψ_j^(a) P_kj)(u_i), Φ_b(k, j) = φ_k^(b)(v_j), Ψ_a(i, l) = ψ_l^(a)(u_i),
    // D_b,c(l, j) = D_l^(b)(v_j): each curve and blending function is evaluated once per grid line.
    const int order = withNormals ? 1 : 0;
    const auto nu = static_cast<Eigen::Index>(us.size());
    const auto nv = static_cast<Eigen::Index>(vs.size());
    const auto nU = static_cast<Eigen::Index>(uCurves.size());
    const auto nV = static_cast<Eigen::Index>(vCurves.size());
    // Indexed by derivative order, then coordinate. Without normals only order 0 is sized and
    // filled. On a 41 × 41 grid each curve is evaluated 41 times here, against 1681 times point by
    // point.
    std::array<std::array<Eigen::MatrixXd, 3>, 2> a;
    std::array<std::array<Eigen::MatrixXd, 3>, 2> d;
    std::array<Eigen::MatrixXd, 2> psi;
    std::array<Eigen::MatrixXd, 2> phi;
    for (int k = 0; k <= order; ++k) {
        psi[k].resize(nu, nV);
        phi[k].resize(nU, nv);
        for (int c = 0; c < 3; ++c) {
            a[k][c].resize(nu, nU);
            d[k][c].resize(nV, nv);
        }
    }
    for (Eigen::Index i = 0; i < nu; ++i) {
        const Blend blend = blendAt(uBasis, us[static_cast<std::size_t>(i)], order);
        const CurveSamples samples = curvesAt(uCurves, us[static_cast<std::size_t>(i)], order);
        const auto nodeRows = nodeRowsAt(blend, grid, order);
        for (int k = 0; k <= order; ++k) {
            for (Eigen::Index l = 0; l < nV; ++l) {
                psi[k](i, l) = blend[k][static_cast<std::size_t>(l)];
            }
            for (Eigen::Index m = 0; m < nU; ++m) {
                // The correction term is taken off here, as in booleanSum, so the two products
                // below need no third one for the nodes.
                const Eigen::Vector3d value = samples[static_cast<std::size_t>(m)][k] - nodeRows[static_cast<std::size_t>(m)][k];
                for (int c = 0; c < 3; ++c) {
                    a[k][c](i, m) = value[c];
                }
            }
        }
    }
    for (Eigen::Index j = 0; j < nv; ++j) {
        const Blend blend = blendAt(vBasis, vs[static_cast<std::size_t>(j)], order);
        const CurveSamples samples = curvesAt(vCurves, vs[static_cast<std::size_t>(j)], order);
        for (int k = 0; k <= order; ++k) {
            for (Eigen::Index m = 0; m < nU; ++m) {
                phi[k](m, j) = blend[k][static_cast<std::size_t>(m)];
            }
            for (Eigen::Index l = 0; l < nV; ++l) {
                for (int c = 0; c < 3; ++c) {
                    d[k][c](l, j) = samples[static_cast<std::size_t>(l)][k][c];
                }
            }
        }
    }
    // One grid row at a time, so that the sums stay small and are read in order.
    std::array<std::array<Eigen::RowVectorXd, 3>, 3> sums; // point, Su, Sv
    // The shapes are (1 × nU)(nU × nv) + (1 × nV)(nV × nv), giving one value per v. noalias is
    // allowed because x is never one of the factors; the first line overwrites the previous row
    // and the second adds to it.
    const auto derivativeRow = [&](Eigen::Index i, int du, int dv, std::array<Eigen::RowVectorXd, 3>& x) {
        for (int c = 0; c < 3; ++c) {
            x[c].noalias() = a[du][c].row(i) * phi[dv];
            x[c].noalias() += psi[du].row(i) * d[dv][c];
        }
    };
    const auto at = [](const std::array<Eigen::RowVectorXd, 3>& x, Eigen::Index j) {
        return Eigen::Vector3d(x[0][j], x[1][j], x[2][j]);
    };
    // These buffers are refilled for each u, so a callback that wants to keep a row has to copy
    // it. Without normals the second one stays empty and must not be indexed.
    std::vector<Point3D> points(vs.size());
    std::vector<Vector3D> normals(withNormals ? vs.size() : 0);
    for (Eigen::Index i = 0; i < nu; ++i) {
        derivativeRow(i, 0, 0, sums[0]);
        if (withNormals) {
            derivativeRow(i, 1, 0, sums[1]);
            derivativeRow(i, 0, 1, sums[2]);
        }
        for (Eigen::Index j = 0; j < nv; ++j) {
            const auto k = static_cast<std::size_t>(j);
            points[k] = Point3D(at(sums[0], j));
            if (withNormals) {
                normals[k] = unitNormal(Vector3D(at(sums[1], j)), Vector3D(at(sums[2], j)));
                if (normals[k].magnitude() == 0.0) {
                    // A degenerate tangent plane takes the pointwise limit normal.
                    normals[k] = getNormal(us[static_cast<std::size_t>(i)], vs[k]);
                }
            }
        }
        row(static_cast<std::size_t>(i), points, normals);
    }
}

SurfaceEvaluation BasicGordonSurface::evaluateDerivatives(double u, double v, int order) const
{
    return evaluateNetwork(u, v, order);
}

SurfaceEvaluation BasicGordonSurface::evaluateNetwork(double u, double v, int order) const
{
    checkDomain(u, v);
    // An order out of range is clamped, not refused: 5 gives second derivatives and -1 only the
    // point. Fields above the order used are not written.
    const int nd = std::clamp(order, 0, 2);
    const CurveSamples uSamples = curvesAt(uCurves, u, nd);
    const CurveSamples vSamples = curvesAt(vCurves, v, nd);
    const Blend uBlend = blendAt(uBasis, u, nd);
    const Blend vBlend = blendAt(vBasis, v, nd);
    const auto nodeRows = nodeRowsAt(uBlend, grid, nd);
    // The samples and blends are shared by all calls, so the six values of order 2 cost no further
    // curve evaluations.
    const auto mixed = [&](int a, int b) { return booleanSum(uSamples, vBlend, vSamples, uBlend, nodeRows, a, b); };
    SurfaceEvaluation e;
    e.point = Point3D(mixed(0, 0));
    if (nd >= 1) {
        e.du = mixed(1, 0);
        e.dv = mixed(0, 1);
        e.normal = unitNormal(e.du, e.dv); // by ratios, so that a network 1e-6 across keeps its normals
    }
    if (nd >= 2) {
        e.duu = mixed(2, 0);
        e.dvv = mixed(0, 2);
        e.duv = mixed(1, 1);
    }
    e.valid = true;
    return e;
}

BoundingBox BasicGordonSurface::getBoundingBox() const
{
    BoundingBox box;
    for (const Family* family : {&uCurves, &vCurves}) {
        for (const auto& c : *family) {
            box.addBoundingBox(c->getBoundingBox());
        }
    }
    // The parameters run in steps of 0.05 and reach 0 and 1 exactly. The samples catch bulges
    // beyond the curves' boxes but not necessarily their highest point. An invalid surface makes
    // evaluate throw here.
    constexpr int kSamples = 21;
    for (int i = 0; i < kSamples; ++i) {
        for (int j = 0; j < kSamples; ++j) {
            box.addPoint(evaluate(static_cast<double>(i) / (kSamples - 1), static_cast<double>(j) / (kSamples - 1)));
        }
    }
    return box;
}

std::pair<double, double> BasicGordonSurface::getClosestParameter(const Point3D& point) const
{
    return closestParameterOnSurface(*this, point);
}

// Both surfaces take the same (u, v), because buildFoundation has already exchanged the families.
// A zero result can also mean that there is no other form, so test getTCNFoundation first.
Vector3D BasicGordonSurface::compareWithTCN(double u, double v) const
{
    if (!tcnFoundation) {
        return Vector3D::zero();
    }
    return Vector3D(evaluate(u, v).asVector() - tcnFoundation->evaluate(u, v).asVector());
}

// Compares U curve i at v = v_i and V curve j at u = u_j, stopping at the first deviation above
// tol. On an invalid surface evaluate throws, so the caller gets an exception and not false.
bool BasicGordonSurface::testCurvePassage(double tol) const
{
    constexpr int kSamples = 21;
    for (int k = 0; k < kSamples; ++k) {
        const double s = static_cast<double>(k) / (kSamples - 1);
        for (std::size_t i = 0; i < uCurves.size(); ++i) {
            const Eigen::Vector3d c = curveAtUnitParameter(*uCurves[i], s, 0)[0];
            if ((evaluate(s, vBasis.getNodes()[i]).asVector() - c).norm() > tol) {
                return false;
            }
        }
        for (std::size_t j = 0; j < vCurves.size(); ++j) {
            const Eigen::Vector3d d = curveAtUnitParameter(*vCurves[j], s, 0)[0];
            if ((evaluate(uBasis.getNodes()[j], s).asVector() - d).norm() > tol) {
                return false;
            }
        }
    }
    return true;
}

// The copy shares the curves and the comparison form with this surface. That holds up because a
// later transform replaces pointers and does not write through them.
std::unique_ptr<Surface> BasicGordonSurface::clone() const { return std::make_unique<BasicGordonSurface>(*this); }

// The blending parameters do not depend on position and are handed on as they are. The tolerance
// is too, so the new crossings are judged against the same length.
std::unique_ptr<Surface> BasicGordonSurface::transform(const Transform3D& t) const
{
    return std::make_unique<BasicGordonSurface>(transformed(uCurves, t), transformed(vCurves, t), tolerance,
                                                getUCurveParameters(), getVCurveParameters());
}

std::unique_ptr<Surface> BasicGordonSurface::trim(double, double, double, double) const { return nullptr; }

// U curves keep their v_i, while V curves change places and parameters. With V curves at {0, 0.3,
// 1} the middle one moves to 0.7, and a reversed U curve at 0.7 gives its former point at 0.3, so
// the two still meet.
std::unique_ptr<Surface> BasicGordonSurface::reverseU() const
{
    return std::make_unique<BasicGordonSurface>(reversedCurves(uCurves), reversedOrder(vCurves), tolerance,
                                                getUCurveParameters(), mirrored(getVCurveParameters()));
}

std::unique_ptr<Surface> BasicGordonSurface::reverseV() const
{
    return std::make_unique<BasicGordonSurface>(reversedOrder(uCurves), reversedCurves(vCurves), tolerance,
                                                mirrored(getUCurveParameters()), getVCurveParameters());
}

// Each parameter list goes with its own family, so the same crossings come out with the grid
// transposed.
std::unique_ptr<Surface> BasicGordonSurface::swapUV() const
{
    return std::make_unique<BasicGordonSurface>(vCurves, uCurves, tolerance, getVCurveParameters(),
                                                getUCurveParameters());
}

// The bases stay, since their nodes are parameters and not positions. Without initialise the
// Boolean sum would subtract the old grid points from the moved curves.
void BasicGordonSurface::applyTransformToGeometry(const Transform3D& t)
{
    uCurves = transformed(uCurves, t);
    vCurves = transformed(vCurves, t);
    initialise();
}

} // namespace orn::geometry
