/*
 * Builds and evaluates a surface carried by two crossing families of curves. The constructor
 * checks the curves, then finds where each u curve comes closest to each v curve, by coarse
 * sampling and local refinement, and keeps the results in the grid. Evaluation picks the cell that
 * holds (u, v), follows its four bounding curves between their stored meetings and corrects their
 * sum by a bilinear patch. The grid is derived from the curves, so code that replaces them has to
 * rebuild it before the next evaluation. The tolerance only judges the meeting distances and does
 * not enter the shape.
 */
#include "construction/through_curve_network_surface.h"

#include "construction/bending_energy.h"
#include "curves/curve_intersection.h"
#include "surfaces/control_net.h"
#include "surfaces/surface_projection.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace orn::geometry {

namespace spline = foundation::spline;

namespace {

constexpr int kSeedSamples = 33; // samples per curve seeding the meeting search

// Two parallel lists: points[k] is the curve at parameters[k], so the index of a sample leads back
// to its parameter.
struct Samples {
    std::vector<double> parameters;
    std::vector<Eigen::Vector3d> points;
};

Samples sample(const Curve& c)
{
    Samples s;
    const ParameterInterval interval = c.getParameterInterval();
    for (int k = 0; k < kSeedSamples; ++k) {
        // Dividing by one less than the sample count puts samples on both ends of the interval,
        // where the border curves of a network often meet.
        const double t = interval.start + interval.length() * k / (kSeedSamples - 1);
        s.parameters.push_back(t);
        s.points.push_back(c.evaluate(t).asVector());
    }
    return s;
}

// The closest sample pair, refined to the locally closest pair of curve points.
ThroughCurveNetworkSurface::Meeting meet(const Curve& u, const Samples& us, const Curve& v, const Samples& vs)
{
    double best = std::numeric_limits<double>::infinity();
    std::size_t bi = 0;
    std::size_t bj = 0;
    for (std::size_t i = 0; i < us.points.size(); ++i) {
        for (std::size_t j = 0; j < vs.points.size(); ++j) {
            const double d = (us.points[i] - vs.points[j]).squaredNorm();
            // Squared distances order the pairs just as distances do, and the strict comparison
            // keeps the first of equally close pairs.
            if (d < best) {
                best = d;
                bi = i;
                bj = j;
            }
        }
    }
    // The refinement is local, so the seed decides which meeting is found when two curves come
    // close to each other more than once.
    const CurveUtils::CurveIntersection pair = CurveUtils::closestPairNear(u, v, us.parameters[bi], vs.parameters[bj]);
    return {pair.parameter1, pair.parameter2, pair.point, pair.distance};
}

// Whether the values change strictly one way.
bool strictlyMonotone(const std::vector<double>& values)
{
    // Both flags start true, and a step in one direction clears the other. Two equal neighbours
    // clear both, as does a NaN, while a list of fewer than two values passes.
    bool rising = true;
    bool falling = true;
    for (std::size_t k = 1; k < values.size(); ++k) {
        rising = rising && values[k] > values[k - 1];
        falling = falling && values[k] < values[k - 1];
    }
    return rising || falling;
}

// Cell index and local coordinate of t in [0, 1] over count − 1 equal cells.
std::pair<int, double> cell(double t, int count)
{
    const double scaled = t * (count - 1);
    // The clamp keeps t = 1 in the last cell, so index + 1 is still a curve. With 4 curves, t =
    // 0.5 gives cell 1 and local 0.5, and t = 1 gives cell 2 and local 1 rather than cell 3 and
    // local 0. The count must be at least 2.
    const int index = std::clamp(static_cast<int>(std::floor(scaled)), 0, count - 2);
    return {index, scaled - index};
}

// A curve followed across the surface: value, first and second derivative with respect to the
// surface parameter, the curve parameter moving linearly between two meeting parameters.
struct Track {
    Eigen::Vector3d value;
    Eigen::Vector3d first;
    Eigen::Vector3d second;
};

Track follow(const Curve& c, double from, double to, double local, double rate, int nd)
{
    // Chain rule: rate is the change of the local coordinate per unit of surface parameter. The
    // slope is negative when the meetings run against the curve's own direction. As the mapping is
    // linear, the second derivative needs only the slope squared and no term from the first.
    const double slope = (to - from) * rate;
    const CurveEvaluation e = c.evaluateDerivatives(from + local * (to - from), nd);
    if (!e.valid) {
        throw std::runtime_error("A network curve could not be evaluated");
    }
    Track t{e.point.asVector(), Eigen::Vector3d::Zero(), Eigen::Vector3d::Zero()};
    if (nd >= 1) {
        t.first = e.derivatives[0].asVector() * slope;
    }
    if (nd >= 2) {
        t.second = e.derivatives[1].asVector() * slope * slope;
    }
    return t;
}

} // namespace

ThroughCurveNetworkSurface::ThroughCurveNetworkSurface(std::vector<std::shared_ptr<Curve>> u,
                                                       std::vector<std::shared_ptr<Curve>> v, double tol)
    : uCurves(std::move(u)), vCurves(std::move(v)), tolerance(tol)
{
    // These checks come before the search for meetings because that search dereferences every
    // curve.
    if (uCurves.size() < 2 || vCurves.size() < 2) {
        throw std::invalid_argument("Through curve network requires at least 2 curves in each direction");
    }
    const auto valid = [](const std::shared_ptr<Curve>& c) { return c && c->isValid(); };
    if (!std::all_of(uCurves.begin(), uCurves.end(), valid) || !std::all_of(vCurves.begin(), vCurves.end(), valid)) {
        throw std::invalid_argument("Invalid curve network provided");
    }
    // The grid has to exist before the network is validated, since the order check reads the curve
    // parameters stored in it.
    buildIntersectionCache();
    if (!validateCurveNetwork()) {
        throw std::invalid_argument("Invalid curve network provided");
    }
}

// The grid is copied rather than searched again: it holds parameters, points and distances, with
// no reference to the curves they came from.
ThroughCurveNetworkSurface::ThroughCurveNetworkSurface(const ThroughCurveNetworkSurface& other)
    : Surface(other), grid(other.grid), tolerance(other.tolerance)
{
    for (const auto& c : other.uCurves) {
        uCurves.push_back(c->clone());
    }
    for (const auto& c : other.vCurves) {
        vCurves.push_back(c->clone());
    }
}

ThroughCurveNetworkSurface& ThroughCurveNetworkSurface::operator=(const ThroughCurveNetworkSurface& other)
{
    if (this != &other) {
        // All curves are cloned into a temporary before any member changes, so a clone that throws
        // leaves this surface as it was.
        ThroughCurveNetworkSurface copy(other);
        Surface::operator=(other);
        uCurves = std::move(copy.uCurves);
        vCurves = std::move(copy.vCurves);
        grid = std::move(copy.grid);
        tolerance = copy.tolerance;
    }
    return *this;
}

std::unique_ptr<Surface> ThroughCurveNetworkSurface::clone() const
{
    return std::make_unique<ThroughCurveNetworkSurface>(*this);
}

void ThroughCurveNetworkSurface::buildIntersectionCache()
{
    // The v curves are sampled once up front because every u curve is compared with all of them.
    std::vector<Samples> vSamples;
    for (const auto& c : vCurves) {
        vSamples.push_back(sample(*c));
    }
    std::vector<std::vector<Meeting>> found(uCurves.size());
    for (std::size_t i = 0; i < uCurves.size(); ++i) {
        const Samples uSamples = sample(*uCurves[i]);
        for (std::size_t j = 0; j < vCurves.size(); ++j) {
            found[i].push_back(meet(*uCurves[i], uSamples, *vCurves[j], vSamples[j]));
        }
    }
    // The old grid is replaced only after every pair is done, so an exception during the search
    // leaves it in place.
    grid = std::move(found);
}

bool ThroughCurveNetworkSurface::isValid() const
{
    return validateCurveNetwork() && validateIntersections();
}

bool ThroughCurveNetworkSurface::validateCurveNetwork() const
{
    const auto valid = [](const std::shared_ptr<Curve>& c) { return c && c->isValid(); };
    // The order of the conditions matters little for the result but puts the cheap counts first
    // and reads the grid last, once the curves have passed.
    return uCurves.size() >= 2 && vCurves.size() >= 2 && std::all_of(uCurves.begin(), uCurves.end(), valid) &&
           std::all_of(vCurves.begin(), vCurves.end(), valid) && meetsInOrder();
}

bool ThroughCurveNetworkSurface::meetsInOrder() const
{
    if (grid.size() != uCurves.size()) {
        return false;
    }
    for (std::size_t i = 0; i < uCurves.size(); ++i) {
        // Row i holds the meetings along u curve i in the order of the v curves. Parameters 0,
        // 0.4, 1 or 1, 0.4, 0 pass; 0, 0.6, 0.4 fail because the curve would double back, and 0,
        // 0.4, 0.4 fail because it would stand still across a cell.
        std::vector<double> along;
        for (const Meeting& m : grid[i]) {
            along.push_back(m.uCurveParameter);
        }
        if (!strictlyMonotone(along)) {
            return false;
        }
    }
    for (std::size_t j = 0; j < vCurves.size(); ++j) {
        // The same test down column j, this time on the parameters of the v curve.
        std::vector<double> along;
        for (const auto& row : grid) {
            along.push_back(row[j].vCurveParameter);
        }
        if (!strictlyMonotone(along)) {
            return false;
        }
    }
    return true;
}

std::vector<std::string> ThroughCurveNetworkSurface::getValidationErrors() const
{
    // Problems are gathered instead of stopping at the first, so a missing curve does not hide a
    // meeting that is too wide.
    std::vector<std::string> errors;
    if (uCurves.size() < 2) {
        errors.emplace_back("Need at least 2 U-direction curves");
    }
    if (vCurves.size() < 2) {
        errors.emplace_back("Need at least 2 V-direction curves");
    }
    for (std::size_t i = 0; i < uCurves.size(); ++i) {
        if (!uCurves[i] || !uCurves[i]->isValid()) {
            errors.push_back("U-direction curve " + std::to_string(i) + " is invalid");
        }
    }
    for (std::size_t j = 0; j < vCurves.size(); ++j) {
        if (!vCurves[j] || !vCurves[j]->isValid()) {
            errors.push_back("V-direction curve " + std::to_string(j) + " is invalid");
        }
    }
    const double worst = getMaxIntersectionError();
    // Strictly greater, to agree with validateIntersections: a distance equal to the tolerance is
    // accepted by both.
    if (worst > tolerance) {
        std::ostringstream text;
        text << "Curve intersections exceed tolerance: " << std::fixed << std::setprecision(6) << worst;
        errors.push_back(text.str());
    }
    return errors;
}

double ThroughCurveNetworkSurface::getMaxIntersectionError() const
{
    // Starting from zero makes an empty grid report no error.
    double worst = 0.0;
    for (const auto& row : grid) {
        for (const Meeting& m : row) {
            worst = std::max(worst, m.distance);
        }
    }
    return worst;
}

double ThroughCurveNetworkSurface::getAverageIntersectionError() const
{
    double sum = 0.0;
    std::size_t count = 0;
    for (const auto& row : grid) {
        for (const Meeting& m : row) {
            sum += m.distance;
            ++count;
        }
    }
    return count == 0 ? 0.0 : sum / static_cast<double>(count);
}

std::vector<std::vector<Point3D>> ThroughCurveNetworkSurface::getIntersectionPoints() const
{
    std::vector<std::vector<Point3D>> points;
    for (const auto& row : grid) {
        points.emplace_back();
        for (const Meeting& m : row) {
            points.back().push_back(m.point);
        }
    }
    return points;
}

bool ThroughCurveNetworkSurface::refineNetworkIntersections(double newTolerance)
{
    // The search does not use the tolerance; the new value only sets the bound for the result
    // returned here and for later validity checks.
    tolerance = newTolerance;
    buildIntersectionCache();
    return validateIntersections();
}

Point3D ThroughCurveNetworkSurface::evaluate(double u, double v) const { return evaluateDerivatives(u, v, 0).point; }

SurfaceEvaluation ThroughCurveNetworkSurface::evaluateDerivatives(double u, double v, int order) const
{
    // Orders above 2 are served as 2 and negative ones as 0, which computes the point alone.
    const int nd = std::clamp(order, 0, 2);
    u = std::clamp(u, 0.0, 1.0);
    v = std::clamp(v, 0.0, 1.0);
    const int nu = getUCurveCount();
    const int nv = getVCurveCount();
    // Each parameter has two uses: u picks the pair of u curves to blend, with weight a, and also
    // the stretch of the v curves to follow. With 3 u curves, u = 0.25 gives i = 0 and a = 0.5,
    // halfway between curves 0 and 1.
    const auto [i, a] = cell(u, nu);
    const auto [j, b] = cell(v, nv);
    const double ru = nu - 1; // da/du
    const double rv = nv - 1; // db/dv

    // P_u: the two u curves around u, each followed in v between its meetings j and j + 1.
    const Track u0 = follow(*uCurves[i], grid[i][j].uCurveParameter, grid[i][j + 1].uCurveParameter, b, rv, nd);
    const Track u1 =
        follow(*uCurves[i + 1], grid[i + 1][j].uCurveParameter, grid[i + 1][j + 1].uCurveParameter, b, rv, nd);
    // P_v: the two v curves around v, each followed in u between its meetings i and i + 1.
    const Track v0 = follow(*vCurves[j], grid[i][j].vCurveParameter, grid[i + 1][j].vCurveParameter, a, ru, nd);
    const Track v1 =
        follow(*vCurves[j + 1], grid[i][j + 1].vCurveParameter, grid[i + 1][j + 1].vCurveParameter, a, ru, nd);
    // P_uv: the bilinear patch through the four meeting points.
    const Eigen::Vector3d& g00 = grid[i][j].point.asVector();
    const Eigen::Vector3d& g10 = grid[i + 1][j].point.asVector();
    const Eigen::Vector3d& g01 = grid[i][j + 1].point.asVector();
    const Eigen::Vector3d& g11 = grid[i + 1][j + 1].point.asVector();

    spline::SurfaceDerivatives d;
    // On the border a = 0 the followed v curves stand at their meetings, so their blend cancels
    // against the bilinear edge and u curve i remains. Where the curves miss each other the result
    // is the midpoint: at a corner with the u curve at height 0.2, the v curve at 0 and the
    // meeting at 0.1, the sum is 0.2 + 0 − 0.1 = 0.1.
    d.d[0][0] = (1 - a) * u0.value + a * u1.value + (1 - b) * v0.value + b * v1.value -
                ((1 - a) * (1 - b) * g00 + a * (1 - b) * g10 + (1 - a) * b * g01 + a * b * g11);
    if (nd >= 1) {
        // Here u acts through the blending weights, whose derivative brings in the factor ru, and
        // through the motion along the v curves, whose tracks already contain it. Multiplying
        // those tracks by ru again would count it twice.
        d.d[1][0] = ru * (u1.value - u0.value) + (1 - b) * v0.first + b * v1.first -
                    ru * ((1 - b) * (g10 - g00) + b * (g11 - g01));
        d.d[0][1] = (1 - a) * u0.first + a * u1.first + rv * (v1.value - v0.value) -
                    rv * ((1 - a) * (g01 - g00) + a * (g11 - g10));
    }
    if (nd >= 2) {
        // The blend of the u curves and the bilinear patch are both linear in u within a cell, so
        // only the v curves contribute to the second derivative in u; the next line is the same
        // with the roles exchanged.
        d.d[2][0] = (1 - b) * v0.second + b * v1.second;
        d.d[0][2] = (1 - a) * u0.second + a * u1.second;
        // Each family contributes the difference of its tracks' first derivatives, and the
        // bilinear patch its constant twist, scaled by both rates.
        d.d[1][1] = ru * (u1.first - u0.first) + rv * (v1.first - v0.first) - ru * rv * (g11 - g10 - g01 + g00);
    }
    return evaluationFromDerivatives(d, nd);
}

BoundingBox ThroughCurveNetworkSurface::getBoundingBox() const
{
    BoundingBox box;
    // Taking pointers to the two families lets one loop cover both without copying the lists of
    // curves.
    for (const auto* family : {&uCurves, &vCurves}) {
        for (const auto& c : *family) {
            box.addBoundingBox(c->getBoundingBox());
        }
    }
    box.expand(getMaxIntersectionError());
    return box;
}

std::pair<double, double> ThroughCurveNetworkSurface::getClosestParameter(const Point3D& point) const
{
    return closestParameterOnSurface(*this, point);
}

std::unique_ptr<Surface> ThroughCurveNetworkSurface::transform(const Transform3D& t) const
{
    // The copy owns clones of the curves, so the transform leaves this surface alone.
    auto moved = std::make_unique<ThroughCurveNetworkSurface>(*this);
    moved->applyTransformToGeometry(t);
    return moved;
}

std::unique_ptr<Surface> ThroughCurveNetworkSurface::trim(double, double, double, double) const { return nullptr; }

std::unique_ptr<Surface> ThroughCurveNetworkSurface::reverseU() const
{
    // Only the order of the u curves changes, and the curves are shared, not cloned. The
    // constructor searches the meetings afresh; the parameters along each v curve then come in
    // reverse order, which the order check accepts and evaluation follows with a negative slope.
    return std::make_unique<ThroughCurveNetworkSurface>(
        std::vector<std::shared_ptr<Curve>>(uCurves.rbegin(), uCurves.rend()), vCurves, tolerance);
}

std::unique_ptr<Surface> ThroughCurveNetworkSurface::reverseV() const
{
    return std::make_unique<ThroughCurveNetworkSurface>(
        uCurves, std::vector<std::shared_ptr<Curve>>(vCurves.rbegin(), vCurves.rend()), tolerance);
}

std::unique_ptr<Surface> ThroughCurveNetworkSurface::swapUV() const
{
    // Exchanging the arguments is enough, because the constructor rebuilds the grid with rows and
    // columns exchanged.
    return std::make_unique<ThroughCurveNetworkSurface>(vCurves, uCurves, tolerance);
}

void ThroughCurveNetworkSurface::transformNetworkCurves(const Transform3D& t)
{
    const auto moved = [&t](const std::vector<std::shared_ptr<Curve>>& family) {
        std::vector<std::shared_ptr<Curve>> result;
        for (const auto& c : family) {
            result.push_back(c->transform(t));
            // A curve may return no result for a transform it cannot represent; storing that null
            // would break the next evaluation.
            if (!result.back()) {
                throw std::invalid_argument("A network curve cannot follow this transform");
            }
        }
        return result;
    };
    // Both families are transformed before either is stored, so a curve that fails leaves the
    // network whole. The grid still describes the old curves afterwards, and a caller must rebuild
    // it, as applyTransformToGeometry does.
    std::vector<std::shared_ptr<Curve>> u = moved(uCurves);
    std::vector<std::shared_ptr<Curve>> v = moved(vCurves);
    uCurves = std::move(u);
    vCurves = std::move(v);
}

void ThroughCurveNetworkSurface::applyTransformToGeometry(const Transform3D& t)
{
    transformNetworkCurves(t);
    // Points and distances both change with the curves, while the tolerance stays: scaling by 10
    // turns a gap of 0.001 into 0.01, so a valid network can become invalid.
    buildIntersectionCache();
}

double ThroughCurveNetworkSurface::getSurfaceFairness() const { return bendingEnergy(*this); }

} // namespace orn::geometry
