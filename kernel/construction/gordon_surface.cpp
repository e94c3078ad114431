#include "construction/gordon_surface.h"

#include "construction/unit_parameter_curve.h"
#include "foundation/debug_output.h"
#include "surfaces/surface_projection.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <thread>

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

// A family's blending values across it (blend[d][i]: d-th derivative of its i-th function) and its
// curves' values along them (curves[i][d]), each at one parameter.
using Blend = std::array<std::vector<double>, NodeInterpolationBasis::kMaxOrder + 1>;
using CurveSamples = std::vector<std::array<Eigen::Vector3d, 3>>;

Blend blendAt(const NodeInterpolationBasis& across, double t, int order)
{
    Blend b;
    across.evaluate(t, order, b);
    return b;
}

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
    std::vector<std::array<Eigen::Vector3d, 3>> rows(grid.size());
    for (std::size_t i = 0; i < grid.size(); ++i) {
        for (int a = 0; a <= order; ++a) {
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
    Eigen::Vector3d s = Eigen::Vector3d::Zero();
    for (std::size_t i = 0; i < uSamples.size(); ++i) {
        s += vBlend[b][i] * (uSamples[i][a] - nodeRows[i][a]);
    }
    for (std::size_t j = 0; j < vSamples.size(); ++j) {
        s += uBlend[a][j] * vSamples[j][b];
    }
    return s;
}

// Runs body(first, last) over [0, count) split in blocks, on several threads when the work is
// large enough to pay for them.
void forRowBlocks(std::size_t count, std::size_t workPerRow, const std::function<void(std::size_t, std::size_t)>& body)
{
    constexpr std::size_t kWorkPerThread = 8192;
    const std::size_t hardware = std::max(1U, std::thread::hardware_concurrency());
    const std::size_t threads = std::clamp<std::size_t>(count * workPerRow / kWorkPerThread, 1, std::min<std::size_t>(hardware, 8));
    if (threads <= 1 || count < 2) {
        body(0, count);
        return;
    }
    const std::size_t block = (count + threads - 1) / threads;
    std::vector<std::thread> workers;
    for (std::size_t first = block; first < count; first += block) {
        workers.emplace_back(body, first, std::min(count, first + block));
    }
    body(0, std::min(count, block));
    for (auto& w : workers) {
        w.join();
    }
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
    const Blend uBlend = blendAt(uBasis, u, 0);
    return Point3D(booleanSum(curvesAt(uCurves, u, 0), blendAt(vBasis, v, 0), curvesAt(vCurves, v, 0), uBlend,
                              nodeRowsAt(uBlend, grid, 0), 0, 0));
}

void BasicGordonSurface::evaluateGrid(std::span<const double> us, std::span<const double> vs, bool withNormals,
                                      const SurfaceGridRow& row) const
{
    for (double u : us) {
        checkDomain(u, 0.0);
    }
    for (double v : vs) {
        checkDomain(0.0, v);
    }
    // Everything that depends on one parameter alone is computed once per grid line (on this
    // thread: curves may fill caches of their own as they evaluate); the points then only combine.
    const int order = withNormals ? 1 : 0;
    struct Line {
        Blend blend;
        CurveSamples curves;
        std::vector<std::array<Eigen::Vector3d, 3>> nodeRows;
    };
    std::vector<Line> uLines(us.size());
    for (std::size_t i = 0; i < us.size(); ++i) {
        uLines[i].blend = blendAt(uBasis, us[i], order);
        uLines[i].curves = curvesAt(uCurves, us[i], order);
        uLines[i].nodeRows = nodeRowsAt(uLines[i].blend, grid, order);
    }
    std::vector<Line> vLines(vs.size());
    for (std::size_t j = 0; j < vs.size(); ++j) {
        vLines[j].blend = blendAt(vBasis, vs[j], order);
        vLines[j].curves = curvesAt(vCurves, vs[j], order);
    }
    const std::size_t width = vs.size();
    std::vector<Point3D> points(us.size() * width);
    std::vector<Vector3D> normals(withNormals ? points.size() : 0);
    forRowBlocks(us.size(), width * (uCurves.size() + vCurves.size()) * (order + 1), [&](std::size_t first, std::size_t last) {
        for (std::size_t i = first; i < last; ++i) {
            const Line& ul = uLines[i];
            for (std::size_t j = 0; j < width; ++j) {
                const Line& vl = vLines[j];
                const auto sum = [&](int a, int b) {
                    return booleanSum(ul.curves, vl.blend, vl.curves, ul.blend, ul.nodeRows, a, b);
                };
                points[i * width + j] = Point3D(sum(0, 0));
                if (withNormals) {
                    normals[i * width + j] = unitNormal(Vector3D(sum(1, 0)), Vector3D(sum(0, 1)));
                }
            }
        }
    });
    for (std::size_t i = 0; i < us.size(); ++i) {
        // A degenerate tangent plane takes the pointwise limit normal.
        for (std::size_t j = 0; j < width && withNormals; ++j) {
            if (normals[i * width + j].magnitude() == 0.0) {
                normals[i * width + j] = getNormal(us[i], vs[j]);
            }
        }
        row(i, std::span<const Point3D>(points).subspan(i * width, width),
            withNormals ? std::span<const Vector3D>(normals).subspan(i * width, width) : std::span<const Vector3D>());
    }
}

SurfaceEvaluation BasicGordonSurface::evaluateDerivatives(double u, double v, int order) const
{
    return evaluateNetwork(u, v, order);
}

SurfaceEvaluation BasicGordonSurface::evaluateNetwork(double u, double v, int order) const
{
    checkDomain(u, v);
    const int nd = std::clamp(order, 0, 2);
    const CurveSamples uSamples = curvesAt(uCurves, u, nd);
    const CurveSamples vSamples = curvesAt(vCurves, v, nd);
    const Blend uBlend = blendAt(uBasis, u, nd);
    const Blend vBlend = blendAt(vBasis, v, nd);
    const auto nodeRows = nodeRowsAt(uBlend, grid, nd);
    const auto mixed = [&](int a, int b) { return booleanSum(uSamples, vBlend, vSamples, uBlend, nodeRows, a, b); };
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
    return closestParameterOnSurface(*this, point, 21, 21);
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
