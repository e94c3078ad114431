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

// The number of curves of `counted` after checking the whole network, so that the blending bases
// are only built for a network that can carry them.
int checkedCount(const Family& counted, const Family& uCurves, const Family& vCurves)
{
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
    return static_cast<int>(counted.size());
}

Family transformed(const Family& curves, const Transform3D& t)
{
    Family out;
    for (const auto& c : curves) {
        out.push_back(c->transform(t));
    }
    return out;
}

Family reversedCurves(const Family& curves)
{
    Family out;
    for (const auto& c : curves) {
        out.push_back(c->reverse());
    }
    return out;
}

Family reversedOrder(Family curves)
{
    std::reverse(curves.begin(), curves.end());
    return curves;
}

// Basis values and curve values (with derivatives) of one family at one parameter.
struct FamilyAt {
    std::array<std::vector<double>, NodeInterpolationBasis::kMaxOrder + 1> blend; // across the family
    std::vector<std::array<Eigen::Vector3d, 3>> curves;                           // along the curves
};

FamilyAt sampleFamily(const Family& curves, const NodeInterpolationBasis& across, double along, double acrossAt,
                      int order)
{
    FamilyAt f;
    across.evaluate(acrossAt, order, f.blend);
    f.curves.reserve(curves.size());
    for (const auto& c : curves) {
        f.curves.push_back(curveAtUnitParameter(*c, along, order));
    }
    return f;
}

// d^a/du^a d^b/dv^b of the Boolean sum, from the U family sampled at u (blended in v) and the V
// family sampled at v (blended in u).
Eigen::Vector3d booleanSum(const FamilyAt& uf, const FamilyAt& vf, const std::vector<std::vector<Point3D>>& grid, int a,
                           int b)
{
    Eigen::Vector3d s = Eigen::Vector3d::Zero();
    for (std::size_t i = 0; i < uf.curves.size(); ++i) {
        s += uf.blend[b][i] * uf.curves[i][a];
    }
    for (std::size_t j = 0; j < vf.curves.size(); ++j) {
        s += vf.blend[a][j] * vf.curves[j][b];
    }
    for (std::size_t i = 0; i < uf.curves.size(); ++i) {
        Eigen::Vector3d row = Eigen::Vector3d::Zero();
        for (std::size_t j = 0; j < vf.curves.size(); ++j) {
            row += vf.blend[a][j] * grid[i][j].asVector();
        }
        s -= uf.blend[b][i] * row;
    }
    return s;
}

} // namespace

BasicGordonSurface::BasicGordonSurface(const Family& uCurves_, const Family& vCurves_, double tolerance_)
    : uCurves(uCurves_), vCurves(vCurves_), uBasis(checkedCount(vCurves_, uCurves_, vCurves_)),
      vBasis(checkedCount(uCurves_, uCurves_, vCurves_)), tolerance(tolerance_)
{
    initialise();
}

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
    const double reportAbove = std::max(tolerance, 0.001);
    grid.assign(uCurves.size(), std::vector<Point3D>(vCurves.size()));
    for (std::size_t i = 0; i < uCurves.size(); ++i) {
        for (std::size_t j = 0; j < vCurves.size(); ++j) {
            const Eigen::Vector3d a = curveAtUnitParameter(*uCurves[i], uBasis.getNodes()[j], 0)[0];
            const Eigen::Vector3d b = curveAtUnitParameter(*vCurves[j], vBasis.getNodes()[i], 0)[0];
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
        foundation::debugLog() << "Gordon surface: no through-curve-network form: " << e.what() << "\n";
        tcnFoundation.reset();
    }
}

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
    return Point3D(booleanSum(sampleFamily(uCurves, vBasis, u, v, 0), sampleFamily(vCurves, uBasis, v, u, 0), grid, 0, 0));
}

SurfaceEvaluation BasicGordonSurface::evaluateDerivatives(double u, double v, int order) const
{
    return evaluateNetwork(u, v, order);
}

SurfaceEvaluation BasicGordonSurface::evaluateNetwork(double u, double v, int order) const
{
    checkDomain(u, v);
    const int nd = std::clamp(order, 0, 2);
    const FamilyAt uf = sampleFamily(uCurves, vBasis, u, v, nd);
    const FamilyAt vf = sampleFamily(vCurves, uBasis, v, u, nd);
    const auto mixed = [&](int a, int b) { return booleanSum(uf, vf, grid, a, b); };
    SurfaceEvaluation e;
    e.point = Point3D(mixed(0, 0));
    if (nd >= 1) {
        e.du = mixed(1, 0);
        e.dv = mixed(0, 1);
        const Vector3D n = e.du.cross(e.dv);
        e.normal = n.magnitude() > 1e-12 ? Vector3D(n.asVector().normalized()) : n;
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

Vector3D BasicGordonSurface::compareWithTCN(double u, double v) const
{
    if (!tcnFoundation) {
        return Vector3D::zero();
    }
    return Vector3D(evaluate(u, v).asVector() - tcnFoundation->evaluate(u, v).asVector());
}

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

std::unique_ptr<Surface> BasicGordonSurface::clone() const { return std::make_unique<BasicGordonSurface>(*this); }

std::unique_ptr<Surface> BasicGordonSurface::transform(const Transform3D& t) const
{
    return std::make_unique<BasicGordonSurface>(transformed(uCurves, t), transformed(vCurves, t), tolerance);
}

std::unique_ptr<Surface> BasicGordonSurface::trim(double, double, double, double) const { return nullptr; }

std::unique_ptr<Surface> BasicGordonSurface::reverseU() const
{
    return std::make_unique<BasicGordonSurface>(reversedCurves(uCurves), reversedOrder(vCurves), tolerance);
}

std::unique_ptr<Surface> BasicGordonSurface::reverseV() const
{
    return std::make_unique<BasicGordonSurface>(reversedOrder(uCurves), reversedCurves(vCurves), tolerance);
}

std::unique_ptr<Surface> BasicGordonSurface::swapUV() const
{
    return std::make_unique<BasicGordonSurface>(vCurves, uCurves, tolerance);
}

void BasicGordonSurface::applyTransformToGeometry(const Transform3D& t)
{
    uCurves = transformed(uCurves, t);
    vCurves = transformed(vCurves, t);
    initialise();
}

} // namespace orn::geometry
