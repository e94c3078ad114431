#include "construction/hermite_patch.h"

#include "foundation/spline_space.h"
#include "construction/unit_parameter_curve.h"

#include <Eigen/LU>

#include <stdexcept>
#include <vector>

namespace orn::geometry {

namespace {

constexpr int kDegree = 5;

using Row = std::vector<Eigen::Vector3d>;

// Control values of the spline interpolant of the curve's points at the Greville points.
Row interpolatedRow(const Curve& curve, const SplineSpace& space, const Eigen::PartialPivLU<Eigen::MatrixXd>& lu)
{
    const std::vector<double> g = space.greville();
    Eigen::MatrixXd values(space.size(), 3);
    for (int i = 0; i < space.size(); ++i) {
        values.row(i) = curveAtUnitParameter(curve, g[i], 0)[0].transpose();
    }
    const Eigen::MatrixXd x = lu.solve(values);
    Row row;
    for (int i = 0; i < space.size(); ++i) {
        row.emplace_back(x.row(i).transpose());
    }
    return row;
}

// The three control layers at the start of a clamped quintic direction with knots `across` giving
// position P, first derivative T and second derivative C there:
//   Q1 = Q0 + (k6 / 5) T,  Q2 = Q1 + k7 ((k6 / 20) C + T / 5),  k6, k7 the first two interior
// distances from the end. At the far end the same holds with T taken inwards (negated).
std::array<Row, 3> layers(const Row& p, const Row& t, const Row& c, const std::vector<double>& across, bool farEnd)
{
    const double k6 = across[kDegree + 1] - across[kDegree];
    const double k7 = across[kDegree + 2] - across[kDegree];
    const double sign = farEnd ? -1.0 : 1.0;
    std::array<Row, 3> out{p, p, p};
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Eigen::Vector3d tangent = sign * t[i];
        out[1][i] = p[i] + k6 / kDegree * tangent;
        out[2][i] = out[1][i] + k7 * (k6 / 20.0 * c[i] + tangent / kDegree);
    }
    return out;
}

} // namespace

std::unique_ptr<BSplineSurface> quinticHermiteSurface(const std::array<DerivativeRibbon, 4>& sides, int uCount,
                                                      int vCount)
{
    if (uCount < 6 || vCount < 6) {
        throw std::invalid_argument("Need at least 6x6 control points for quintic Hermite surface");
    }
    for (const DerivativeRibbon& r : sides) {
        if (r.position == nullptr || r.tangent == nullptr || r.curvature == nullptr) {
            throw std::invalid_argument("A Hermite surface side lacks a ribbon curve");
        }
    }
    const SplineSpace u = SplineSpace::clampedUniform(kDegree, uCount);
    const SplineSpace v = SplineSpace::clampedUniform(kDegree, vCount);
    const Eigen::PartialPivLU<Eigen::MatrixXd> uLu(u.collocation(u.greville()));
    const Eigen::PartialPivLU<Eigen::MatrixXd> vLu(v.collocation(v.greville()));
    std::vector<Row> net(uCount, Row(vCount, Eigen::Vector3d::Zero()));

    // Sides v = 0 and v = 1 first, then u = 0 and u = 1, which stand in the corner blocks.
    for (int side : {2, 3, 0, 1}) {
        const bool runsInU = side >= 2;
        const SplineSpace& along = runsInU ? u : v;
        const auto& lu = runsInU ? uLu : vLu;
        const bool farEnd = side == 1 || side == 3;
        const DerivativeRibbon& r = sides[side];
        const auto rows = layers(interpolatedRow(*r.position, along, lu), interpolatedRow(*r.tangent, along, lu),
                                 interpolatedRow(*r.curvature, along, lu), runsInU ? v.knots : u.knots, farEnd);
        const int count = runsInU ? vCount : uCount;
        for (int layer = 0; layer < 3; ++layer) {
            const int index = farEnd ? count - 1 - layer : layer;
            for (int k = 0; k < along.size(); ++k) {
                (runsInU ? net[k][index] : net[index][k]) = rows[layer][k];
            }
        }
    }
    for (int j = 3; j <= vCount - 4; ++j) {
        for (int i = 3; i <= uCount - 4; ++i) {
            const double s = static_cast<double>(i) / (uCount - 1);
            const double t = static_cast<double>(j) / (vCount - 1);
            net[i][j] = (1 - t) * net[i][0] + t * net[i][vCount - 1] + (1 - s) * net[0][j] + s * net[uCount - 1][j] -
                        ((1 - s) * (1 - t) * net[0][0] + s * (1 - t) * net[uCount - 1][0] +
                         (1 - s) * t * net[0][vCount - 1] + s * t * net[uCount - 1][vCount - 1]);
        }
    }
    std::vector<std::vector<Point3D>> points(uCount);
    for (int i = 0; i < uCount; ++i) {
        for (int j = 0; j < vCount; ++j) {
            points[i].emplace_back(net[i][j]);
        }
    }
    return std::make_unique<BSplineSurface>(points, u.knots, v.knots, kDegree, kDegree);
}

} // namespace orn::geometry
