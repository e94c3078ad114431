#include "construction/loft_surface.h"

#include "curves/bezier_curve.h"
#include "curves/bspline_curve.h"
#include "curves/nurbs_curve.h"
#include "foundation/spline_core.h"
#include "surfaces/bspline_surface.h"
#include "surfaces/control_net.h"
#include "surfaces/nurbs_surface.h"

#include <Eigen/LU>

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

namespace orn::geometry {

namespace spline = foundation::spline;

namespace {

// The exact spline form of a section, when it has one.
std::optional<spline::HCurve> splineForm(const Curve& curve)
{
    if (const auto* s = dynamic_cast<const SplineCurve*>(&curve)) {
        return s->toHomogeneous();
    }
    if (const auto* a = dynamic_cast<const AnalyticCurve*>(&curve)) {
        if (const std::unique_ptr<NurbsCurve> n = a->toNurbs()) {
            return n->toHomogeneous();
        }
        return std::nullopt;
    }
    if (const auto* b = dynamic_cast<const BezierCurve*>(&curve)) {
        return b->toBSpline().toHomogeneous();
    }
    return std::nullopt;
}

// Knots moved affinely from the curve's domain onto [a, b].
void mapDomain(spline::HCurve& c, double a, double b)
{
    const int p = c.degree;
    const double c0 = c.knots[p];
    const double c1 = c.knots[c.knots.size() - p - 1];
    for (double& k : c.knots) {
        k = a + (k - c0) * (b - a) / (c1 - c0);
    }
    // Exact ends, whatever the rounding, so that every section shares them.
    std::fill(c.knots.begin(), c.knots.begin() + p + 1, a);
    std::fill(c.knots.end() - p - 1, c.knots.end(), b);
}

// Distinct interior knot values of all curves with the largest multiplicity any curve has; each
// curve's knots within tolerance of a value are set to it.
std::vector<double> unifyInteriorKnots(std::vector<spline::HCurve>& curves, double tolerance)
{
    std::vector<double> values;
    for (const spline::HCurve& c : curves) {
        for (std::size_t k = c.degree + 1; k + c.degree + 1 < c.knots.size(); ++k) {
            values.push_back(c.knots[k]);
        }
    }
    std::sort(values.begin(), values.end());
    std::vector<double> distinct;
    for (const double v : values) {
        if (distinct.empty() || v - distinct.back() > tolerance) {
            distinct.push_back(v);
        }
    }
    std::vector<double> merged;
    for (const double value : distinct) {
        int multiplicity = 0;
        for (spline::HCurve& c : curves) {
            int own = 0;
            for (std::size_t k = c.degree + 1; k + c.degree + 1 < c.knots.size(); ++k) {
                if (std::abs(c.knots[k] - value) <= tolerance) {
                    c.knots[k] = value;
                    ++own;
                }
            }
            multiplicity = std::max(multiplicity, own);
        }
        merged.insert(merged.end(), multiplicity, value);
    }
    return merged;
}

// The sections with one degree, one domain [a, b] and one knot vector.
std::vector<spline::HCurve> compatibleSections(std::vector<spline::HCurve> curves, double a, double b)
{
    int degree = 0;
    for (spline::HCurve& c : curves) {
        mapDomain(c, a, b);
        degree = std::max(degree, c.degree);
    }
    for (spline::HCurve& c : curves) {
        if (c.degree < degree) {
            c = spline::elevateDegree(c, degree - c.degree);
        }
    }
    const std::vector<double> merged = unifyInteriorKnots(curves, spline::kKnotEpsilon * std::max(1.0, b - a));
    for (spline::HCurve& c : curves) {
        std::vector<double> missing;
        std::vector<double> own(c.knots.begin() + degree + 1, c.knots.end() - degree - 1);
        std::set_difference(merged.begin(), merged.end(), own.begin(), own.end(), std::back_inserter(missing));
        if (!missing.empty()) {
            c = spline::refineKnots(c, missing);
        }
    }
    return curves;
}

// Chord-length positions of the sections across the loft, from their control polygons.
std::vector<double> sectionParameters(const std::vector<spline::HCurve>& sections)
{
    const std::size_t count = sections.size();
    std::vector<double> v(count, 0.0);
    for (std::size_t k = 1; k < count; ++k) {
        double sum = 0.0;
        for (std::size_t i = 0; i < sections[k].points.size(); ++i) {
            const Eigen::Vector4d& a = sections[k - 1].points[i];
            const Eigen::Vector4d& b = sections[k].points[i];
            sum += (b.head<3>() / b.w() - a.head<3>() / a.w()).norm();
        }
        v[k] = v[k - 1] + sum / static_cast<double>(sections[k].points.size());
    }
    if (!(v.back() > 0.0)) {
        for (std::size_t k = 0; k < count; ++k) {
            v[k] = static_cast<double>(k) / static_cast<double>(count - 1);
        }
        return v;
    }
    for (double& value : v) {
        value /= v.back();
    }
    v.back() = 1.0;
    return v;
}

// Knots of a degree-q spline interpolating at the parameters (averaging).
std::vector<double> averagedKnots(const std::vector<double>& v, int q)
{
    const int count = static_cast<int>(v.size());
    std::vector<double> knots(q + 1, 0.0);
    for (int j = 1; j < count - q; ++j) {
        double sum = 0.0;
        for (int i = j; i < j + q; ++i) {
            sum += v[i];
        }
        knots.push_back(sum / q);
    }
    knots.insert(knots.end(), q + 1, 1.0);
    return knots;
}

} // namespace

LoftSurface::LoftSurface(std::vector<std::unique_ptr<Curve>> sections, LoftContinuity continuityValue,
                         LoftMethod methodValue, bool closedLoft, double twist, double scale)
    : profiles(std::move(sections)), continuity(continuityValue), method(methodValue), closed(closedLoft),
      twistAngle(twist), scaleFactor(scale)
{
    const bool sectionsValid =
        profiles.size() >= 2 && std::all_of(profiles.begin(), profiles.end(), [](const std::unique_ptr<Curve>& c) {
            return c && c->isValid();
        });
    if (!sectionsValid) {
        throw std::invalid_argument("Invalid profile curves for loft surface");
    }
    if (closed) {
        throw std::invalid_argument("Closed lofts are not supported yet");
    }
    if (std::abs(twistAngle) > 1e-10 || std::abs(scaleFactor - 1.0) > 1e-10) {
        throw std::invalid_argument("Loft twist and scale are not supported yet");
    }
    build();
}

LoftSurface::LoftSurface(const LoftSurface& other)
    : Surface(other), continuity(other.continuity), method(other.method), closed(other.closed),
      twistAngle(other.twistAngle), scaleFactor(other.scaleFactor), curveParameters(other.curveParameters),
      form(std::make_unique<NurbsSurface>(*other.form))
{
    for (const std::unique_ptr<Curve>& c : other.profiles) {
        profiles.push_back(c->clone());
    }
}

LoftSurface::~LoftSurface() = default;

void LoftSurface::build()
{
    std::vector<spline::HCurve> forms;
    for (const std::unique_ptr<Curve>& c : profiles) {
        std::optional<spline::HCurve> f = splineForm(*c);
        if (!f) {
            throw std::invalid_argument("Loft sections need an exact spline form (" + c->getTypeIdentifier() +
                                        " has none)");
        }
        forms.push_back(std::move(*f));
    }
    const ParameterInterval domain = profiles.front()->getParameterInterval();
    const std::vector<spline::HCurve> sections = compatibleSections(std::move(forms), domain.start, domain.end);
    curveParameters = sectionParameters(sections);

    const int count = static_cast<int>(sections.size());
    const int rows = static_cast<int>(sections.front().points.size());
    spline::HSurface surface;
    surface.uDegree = sections.front().degree;
    surface.uKnots = sections.front().knots;
    surface.net.assign(rows, std::vector<spline::HPoint>(count));

    const bool linear = method == LoftMethod::Linear || count == 2;
    surface.vDegree = linear ? 1 : std::min(3, count - 1);
    if (linear) {
        // Degree 1 with a knot at every section parameter passes through the sections.
        surface.vKnots = {0.0, 0.0};
        surface.vKnots.insert(surface.vKnots.end(), curveParameters.begin() + 1, curveParameters.end() - 1);
        surface.vKnots.insert(surface.vKnots.end(), {1.0, 1.0});
        for (int i = 0; i < rows; ++i) {
            for (int k = 0; k < count; ++k) {
                surface.net[i][k] = sections[k].points[i];
            }
        }
    } else {
        // Interpolate the homogeneous sections: the projected surface then passes through them.
        const int q = surface.vDegree;
        surface.vKnots = averagedKnots(curveParameters, q);
        Eigen::MatrixXd basis = Eigen::MatrixXd::Zero(count, count);
        std::vector<double> values(q + 1);
        for (int k = 0; k < count; ++k) {
            const int span = spline::findSpan(q, curveParameters[k], surface.vKnots);
            spline::basisFunctions(span, curveParameters[k], q, surface.vKnots, values.data());
            for (int j = 0; j <= q; ++j) {
                basis(k, span - q + j) = values[j];
            }
        }
        Eigen::MatrixXd rhs(count, 4 * rows);
        for (int k = 0; k < count; ++k) {
            for (int i = 0; i < rows; ++i) {
                rhs.block<1, 4>(k, 4 * i) = sections[k].points[i].transpose();
            }
        }
        const Eigen::MatrixXd solution = basis.partialPivLu().solve(rhs);
        for (int i = 0; i < rows; ++i) {
            for (int k = 0; k < count; ++k) {
                surface.net[i][k] = solution.block<1, 4>(k, 4 * i).transpose();
            }
        }
    }

    ControlNet net;
    WeightNet weights;
    fromHomogeneousSurface(surface, net, &weights);
    form = std::make_unique<NurbsSurface>(net, weights, surface.uKnots, surface.vKnots, surface.uDegree,
                                          surface.vDegree);
    if (!form->isValid()) {
        throw std::invalid_argument("The sections give no valid lofted surface");
    }
}

std::unique_ptr<Surface> LoftSurface::clone() const { return std::make_unique<LoftSurface>(*this); }

bool LoftSurface::isValid() const
{
    return profiles.size() >= 2 &&
           std::all_of(profiles.begin(), profiles.end(),
                       [](const std::unique_ptr<Curve>& c) { return c && c->isValid(); }) &&
           form && form->isValid();
}

ParameterDomain LoftSurface::getParameterDomain() const
{
    const ParameterInterval u = profiles.front()->getParameterInterval();
    return {u.start, u.end, 0.0, 1.0};
}

bool LoftSurface::isPeriodicU() const { return profiles.front()->isClosed(ToleranceContext()); }

Point3D LoftSurface::evaluate(double u, double v) const { return form->evaluate(u, v); }

SurfaceEvaluation LoftSurface::evaluateDerivatives(double u, double v, int order) const
{
    return form->evaluateDerivatives(u, v, order);
}

BoundingBox LoftSurface::getBoundingBox() const { return form->getBoundingBox(); }

std::pair<double, double> LoftSurface::getClosestParameter(const Point3D& point) const
{
    return form->getClosestParameter(point);
}

std::unique_ptr<LoftSurface> LoftSurface::withProfiles(std::vector<std::unique_ptr<Curve>> sections) const
{
    if (std::any_of(sections.begin(), sections.end(), [](const std::unique_ptr<Curve>& c) { return !c; })) {
        return nullptr;
    }
    return std::make_unique<LoftSurface>(std::move(sections), continuity, method, closed, twistAngle, scaleFactor);
}

std::unique_ptr<Surface> LoftSurface::transform(const Transform3D& t) const
{
    std::vector<std::unique_ptr<Curve>> moved;
    for (const std::unique_ptr<Curve>& c : profiles) {
        moved.push_back(c->transform(t));
    }
    return withProfiles(std::move(moved));
}

std::unique_ptr<Surface> LoftSurface::trim(double uStart, double vStart, double uEnd, double vEnd) const
{
    return form->trim(uStart, vStart, uEnd, vEnd);
}

std::unique_ptr<Surface> LoftSurface::reverseU() const
{
    std::vector<std::unique_ptr<Curve>> reversed;
    for (const std::unique_ptr<Curve>& c : profiles) {
        reversed.push_back(c->reverse());
    }
    return withProfiles(std::move(reversed));
}

std::unique_ptr<Surface> LoftSurface::reverseV() const
{
    std::vector<std::unique_ptr<Curve>> reordered;
    for (auto it = profiles.rbegin(); it != profiles.rend(); ++it) {
        reordered.push_back((*it)->clone());
    }
    return withProfiles(std::move(reordered));
}

std::unique_ptr<Surface> LoftSurface::swapUV() const { return form->swapUV(); }

std::shared_ptr<BSplineSurface> LoftSurface::toNurbs(const std::array<double, 2>& tolerances,
                                                     const std::array<int, 2>& degrees) const
{
    if (std::unique_ptr<BSplineSurface> exact = toBSpline()) {
        return std::shared_ptr<BSplineSurface>(std::move(exact));
    }
    return Surface::toNurbs(tolerances, degrees);
}

std::pair<std::array<double, 2>, std::array<int, 2>> LoftSurface::getRecommendedNurbsParameters() const
{
    return {{1e-4, 1e-6}, {3, 3}};
}

void LoftSurface::applyTransformToGeometry(const Transform3D& t)
{
    std::vector<std::unique_ptr<Curve>> moved;
    for (const std::unique_ptr<Curve>& c : profiles) {
        moved.push_back(c->transform(t));
        if (!moved.back()) {
            throw std::invalid_argument("A loft section cannot follow this transform");
        }
    }
    profiles = std::move(moved);
    build();
}

std::unique_ptr<BSplineSurface> LoftSurface::toBSpline() const
{
    if (form->isRational()) {
        return nullptr;
    }
    return std::make_unique<BSplineSurface>(form->getControlPoints(), form->getUKnotVector(), form->getVKnotVector(),
                                            form->getUDegree(), form->getVDegree());
}

std::unique_ptr<NurbsSurface> LoftSurface::toNurbsSurface() const { return std::make_unique<NurbsSurface>(*form); }

const Curve& LoftSurface::getProfileCurve(int index) const
{
    if (index < 0 || index >= getProfileCurveCount()) {
        throw std::out_of_range("Profile curve index out of range");
    }
    return *profiles[index];
}

double LoftSurface::getCurveParameter(int index) const
{
    return index >= 0 && index < static_cast<int>(curveParameters.size()) ? curveParameters[index] : 0.0;
}

} // namespace orn::geometry
