#include "construction/loft_surface.h"

#include "construction/bending_energy.h"
#include "construction/closed_section_alignment.h"
#include "curves/curve_factory.h"
#include "curves/curve_fitting.h"
#include "curves/nurbs_curve.h"
#include "curves/spline_interpolation.h"
#include "foundation/model_size.h"
#include "surfaces/bspline_surface.h"
#include "surfaces/control_net.h"
#include "surfaces/nurbs_surface.h"
#include "surfaces/surface_projection.h"
#include "surfaces/twist_axis.h"

#include <Eigen/Geometry>
#include <Eigen/SparseCore>
#include <Eigen/SparseLU>

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <map>
#include <numbers>
#include <numeric>
#include <sstream>
#include <stdexcept>

namespace orn::geometry {

namespace spline = foundation::spline;

namespace {

constexpr double kNeutral = 1e-10; // twist and scale within this of 0 and 1 change nothing
constexpr int kDeviationGrid = 41;  // samples per direction measuring the fitted form
constexpr int kMaxPathControlPoints = 20000; // of each control point's path across the sections
constexpr double kLargestTwist = 4.0 * std::numbers::pi; // two turns, as the refusal text says

// A twist or scale that cannot give a surface is refused before anything is fitted to it: a
// twist beyond two turns (the loft is then not valid), and a scale that carries a section (grown
// about its centroid up to its own place across) past the model size limit, where no fit to an
// absolute tolerance settles.
void checkMotion(double twist, double scale, const std::vector<spline::HCurve>& sections,
                 const std::vector<Eigen::Vector3d>& centroids, const std::vector<double>& parameters)
{
    if (!(std::abs(twist) <= kLargestTwist)) {
        throw std::invalid_argument("A loft twists at most two turns: its twist angle must lie within ±4π");
    }
    if (!(scale > 0.0)) {
        throw std::invalid_argument("A loft's scale factor must be positive");
    }
    for (std::size_t k = 0; k < sections.size(); ++k) {
        double reach = 0.0;
        for (const spline::HPoint& h : sections[k].points) {
            reach = std::max(reach, (Eigen::Vector3d(h.head<3>() / h.w()) - centroids[k]).norm());
        }
        const double grown = std::max(1.0, 1.0 + parameters[k] * (scale - 1.0));
        if (!(centroids[k].cwiseAbs().maxCoeff() + grown * reach <= foundation::kModelSizeLimit)) {
            throw std::invalid_argument(foundation::beyondModelSizeText("The scaled loft"));
        }
    }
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

constexpr int kSectionSamples = 17;

// Points of a section at equal steps of its own parameter, for the section's place.
std::vector<Eigen::Vector3d> sectionSamples(const Curve& c)
{
    const ParameterInterval interval = c.getParameterInterval();
    std::vector<Eigen::Vector3d> points;
    for (int k = 0; k < kSectionSamples; ++k) {
        points.push_back(c.evaluate(interval.start + interval.length() * k / (kSectionSamples - 1.0)).asVector());
    }
    return points;
}

// Points of a section's form at equal steps of its parameter: the loft maps every form's
// interval onto one, so these are corresponding points of all sections.
std::vector<Eigen::Vector3d> formSamples(const spline::HCurve& c)
{
    const double a = c.knots[c.degree];
    const double b = c.knots[c.knots.size() - c.degree - 1];
    std::vector<Eigen::Vector3d> points;
    for (int k = 0; k < kSectionSamples; ++k) {
        points.push_back(spline::hcurvePoint(c, a + (b - a) * k / (kSectionSamples - 1.0)));
    }
    return points;
}

Eigen::Vector3d meanPoint(const std::vector<Eigen::Vector3d>& points)
{
    Eigen::Vector3d sum = Eigen::Vector3d::Zero();
    for (const Eigen::Vector3d& p : points) {
        sum += p;
    }
    return sum / static_cast<double>(points.size());
}

// Mean distance between corresponding points: how far the loft travels from one section to the
// other, which sets the step of the across parameter between them.
double sectionDistance(const std::vector<Eigen::Vector3d>& a, const std::vector<Eigen::Vector3d>& b)
{
    double sum = 0.0;
    for (std::size_t k = 0; k < a.size(); ++k) {
        sum += (a[k] - b[k]).norm();
    }
    return sum / static_cast<double>(a.size());
}

// Unit principal axis of the point cloud about its mean (power iteration from the coordinate axis
// of largest scatter).
Eigen::Vector3d principalAxis(const std::vector<Eigen::Vector3d>& points, const Eigen::Vector3d& mean)
{
    Eigen::Matrix3d scatter = Eigen::Matrix3d::Zero();
    for (const Eigen::Vector3d& c : points) {
        scatter += (c - mean) * (c - mean).transpose();
    }
    Eigen::Vector3d axis = Eigen::Vector3d::UnitZ();
    if (scatter(0, 0) >= scatter(1, 1) && scatter(0, 0) >= scatter(2, 2)) {
        axis = Eigen::Vector3d::UnitX();
    } else if (scatter(1, 1) >= scatter(2, 2)) {
        axis = Eigen::Vector3d::UnitY();
    }
    for (int iteration = 0; iteration < 10; ++iteration) {
        const Eigen::Vector3d w = scatter * axis;
        if (w.norm() < 1e-10) {
            break;
        }
        axis = w.normalized();
    }
    return axis;
}

// Sections chained by their centroids: from the one lowest on the principal axis, the nearest
// section not yet taken joins whichever end of the chain it is nearer to, so that stacks, arcs
// and rings come out in the order they lie in; the chain is read from its end lower on the axis.
std::vector<int> chainByNearestCentroid(const std::vector<Eigen::Vector3d>& centres)
{
    const int n = static_cast<int>(centres.size());
    const Eigen::Vector3d mean = meanPoint(centres);
    double spread = 0.0;
    for (const Eigen::Vector3d& c : centres) {
        spread = std::max(spread, (c - mean).norm());
    }
    std::vector<int> given(n);
    std::iota(given.begin(), given.end(), 0);
    if (spread <= 1e-12) {
        return given; // no position tells them apart
    }
    const Eigen::Vector3d axis = principalAxis(centres, mean);
    std::vector<double> height(n);
    for (int i = 0; i < n; ++i) {
        height[i] = (centres[i] - mean).dot(axis);
    }
    std::deque<int> chain{static_cast<int>(std::min_element(height.begin(), height.end()) - height.begin())};
    std::vector<bool> taken(n, false);
    taken[chain.front()] = true;
    while (static_cast<int>(chain.size()) < n) {
        int best = -1;
        bool atFront = false;
        double nearest = std::numeric_limits<double>::infinity();
        for (int j = 0; j < n; ++j) {
            if (taken[j]) {
                continue;
            }
            const double back = (centres[j] - centres[chain.back()]).norm();
            const double front = (centres[j] - centres[chain.front()]).norm();
            if (std::min(back, front) < nearest) {
                nearest = std::min(back, front);
                best = j;
                atFront = front < back;
            }
        }
        if (nearest <= 1e-10 * spread) {
            throw std::invalid_argument("Loft sections share a place (their centroids coincide), so no order can "
                                        "be taken from their positions");
        }
        taken[best] = true;
        atFront ? chain.push_front(best) : chain.push_back(best);
    }
    if (height[chain.front()] > height[chain.back()]) {
        std::reverse(chain.begin(), chain.end());
    }
    return {chain.begin(), chain.end()};
}

// The loft order: as given, or chained by the sections' positions.
std::vector<int> orderSections(const std::vector<std::unique_ptr<Curve>>& profiles, LoftSectionOrder order)
{
    const int n = static_cast<int>(profiles.size());
    if (order == LoftSectionOrder::Automatic) {
        std::vector<Eigen::Vector3d> centres;
        for (const std::unique_ptr<Curve>& c : profiles) {
            centres.push_back(meanPoint(sectionSamples(*c)));
        }
        return chainByNearestCentroid(centres);
    }
    std::vector<int> given(n);
    std::iota(given.begin(), given.end(), 0);
    return given;
}

// The curve parameters of the sections in loft order: the normalised sum of the mean distances
// between corresponding points of neighbouring forms, a closed loft's total including the step
// from the last section back to the first.
std::vector<double> sectionParameters(const std::vector<spline::HCurve>& forms, bool closed)
{
    const int n = static_cast<int>(forms.size());
    std::vector<std::vector<Eigen::Vector3d>> samples;
    for (const spline::HCurve& c : forms) {
        samples.push_back(formSamples(c));
    }
    std::vector<double> steps;
    for (int k = 1; k < n; ++k) {
        steps.push_back(sectionDistance(samples[k - 1], samples[k]));
    }
    if (closed) {
        steps.push_back(sectionDistance(samples.back(), samples.front()));
    }
    const double total = std::accumulate(steps.begin(), steps.end(), 0.0);
    std::vector<double> parameters(n, 0.0);
    for (int k = 1; k < n; ++k) {
        parameters[k] = total > 1e-12 ? parameters[k - 1] + steps[k - 1] / total
                                      : static_cast<double>(k) / (closed ? n : n - 1);
    }
    if (total > 1e-12) {
        if (!closed) {
            parameters.back() = 1.0;
        }
        for (const double step : steps) {
            if (!(step > 1e-12 * total)) {
                throw std::invalid_argument("Loft sections share a curve parameter (neighbouring sections in loft "
                                            "order coincide)");
            }
        }
    }
    return parameters;
}

// Interpolation across the sections at their parameters. Open: degree 1 (linear) or min(3, n − 1)
// on averaged knots. Closed: degree 1 or 3 with simple knots at the parameters, passing through
// section 0 again at v = 1 with derivatives 1 … degree − 1 equal at both ends (a periodic spline).
// Each collocation row holds at most degree + 1 values next to each other, and a closed loft's
// end rows reach both ends: the system is solved sparse, in time linear in the section count.
class AcrossInterpolation {
public:
    AcrossInterpolation(const std::vector<double>& parameters, bool linear, bool closed)
        : sectionCount(static_cast<int>(parameters.size())), closedLoft(closed)
    {
        const int n = sectionCount;
        int count = n;
        if (!closed) {
            degree = linear ? 1 : std::min(3, n - 1);
            knots = spline::averagedKnots(parameters, degree);
        } else {
            degree = linear ? 1 : 3;
            count = n + degree;
            knots.assign(degree + 1, 0.0);
            knots.insert(knots.end(), parameters.begin() + 1, parameters.end());
            knots.insert(knots.end(), degree + 1, 1.0);
        }
        const int q = degree;
        std::vector<Eigen::Triplet<double>> entries;
        std::vector<double> ders((q + 1) * (q + 1));
        const auto addRow = [&](int row, double t, int derivative, double sign) {
            const int span = spline::findSpan(q, t, knots);
            spline::basisFunctionDerivatives(span, t, q, derivative, knots, ders.data());
            for (int j = 0; j <= q; ++j) {
                entries.emplace_back(row, span - q + j, sign * ders[derivative * (q + 1) + j]);
            }
        };
        for (int k = 0; k < n; ++k) {
            addRow(k, parameters[k], 0, 1.0);
        }
        if (closed) {
            addRow(n, 1.0, 0, 1.0);
            for (int d = 1; d < q; ++d) {
                addRow(n + d, 0.0, d, 1.0);
                addRow(n + d, 1.0, d, -1.0);
            }
        }
        Eigen::SparseMatrix<double> collocation(count, count);
        collocation.setFromTriplets(entries.begin(), entries.end()); // sums the two ends' entries
        collocation.makeCompressed();
        lu.compute(collocation);
        if (lu.info() != Eigen::Success) {
            throw std::invalid_argument("The sections cannot be interpolated across at their curve parameters");
        }
    }

    // The control rows of the across spline through values (one row per section, loft order).
    Eigen::MatrixXd controlRows(const Eigen::MatrixXd& values) const
    {
        Eigen::MatrixXd right = Eigen::MatrixXd::Zero(lu.rows(), values.cols());
        right.topRows(sectionCount) = values;
        if (closedLoft) {
            right.row(sectionCount) = values.row(0); // through section 0 again at v = 1
        }
        return lu.solve(right);
    }

    int degree = 1;
    std::vector<double> knots;

private:
    int sectionCount;
    bool closedLoft;
    Eigen::SparseLU<Eigen::SparseMatrix<double>> lu;
};

Eigen::Matrix3d crossMatrix(const Eigen::Vector3d& a)
{
    Eigen::Matrix3d k;
    k << 0.0, -a.z(), a.y(), a.z(), 0.0, -a.x(), -a.y(), a.x(), 0.0;
    return k;
}

// The affine map x -> M (x − c) + c on a homogeneous point (or derivative) X; without the
// translation part for derivatives of the map.
Eigen::Vector4d applyAffine(const Eigen::Matrix3d& m, const Eigen::Vector3d& c, const Eigen::Vector4d& x,
                            bool withTranslation)
{
    Eigen::Vector4d result;
    result.head<3>() = m * (x.head<3>() - c * x.w());
    if (withTranslation) {
        result.head<3>() += c * x.w();
        result.w() = x.w();
    } else {
        result.w() = 0.0;
    }
    return result;
}

// Projected derivatives SKL[k][l] (k + l <= nd) from homogeneous ones (quotient rule).
spline::SurfaceDerivatives project(const Eigen::Vector4d (&a)[3][3], int nd)
{
    static constexpr int binomial[3][3] = {{1, 0, 0}, {1, 1, 0}, {1, 2, 1}};
    spline::SurfaceDerivatives s;
    for (int k = 0; k <= nd; ++k) {
        for (int l = 0; k + l <= nd; ++l) {
            Eigen::Vector3d v = a[k][l].head<3>();
            for (int j = 1; j <= l; ++j) {
                v -= binomial[l][j] * a[0][j].w() * s.d[k][l - j];
            }
            for (int i = 1; i <= k; ++i) {
                v -= binomial[k][i] * a[i][0].w() * s.d[k - i][l];
                for (int j = 1; j <= l; ++j) {
                    v -= binomial[k][i] * binomial[l][j] * a[i][j].w() * s.d[k - i][l - j];
                }
            }
            s.d[k][l] = v / a[0][0].w();
        }
    }
    return s;
}

// How section k moves at v: its map M(w) = f(w)·R(w·twist) about its centroid with w = min(v, v_k),
// the map's first and second derivatives in w, and dw/dv (taken on the side of the span the across
// basis reads, the last span at v = 1).
struct SectionMotion {
    Eigen::Matrix3d m0;
    Eigen::Matrix3d m1;
    Eigen::Matrix3d m2;
    double moving;
};

SectionMotion sectionMotion(const Eigen::Vector3d& axis, double twist, double scale, double vk, double v)
{
    const Eigen::Matrix3d k1 = crossMatrix(axis);
    const double w = std::min(v, vk);
    const double fp = scale - 1.0;
    const double f = 1.0 + w * fp;
    const Eigen::Matrix3d r0 = Eigen::AngleAxisd(w * twist, axis).toRotationMatrix();
    return {f * r0, fp * r0 + f * twist * k1 * r0, 2.0 * fp * twist * k1 * r0 + f * twist * twist * k1 * k1 * r0,
            v < vk || (v >= 1.0 && vk >= 1.0) ? 1.0 : 0.0};
}

// L_k^(r)(v), r = 0 … nd, of every section k: the cardinal functions of the across interpolation.
std::vector<std::array<double, 3>> cardinalsAt(int q, const std::vector<double>& knots, const Eigen::MatrixXd& rows,
                                               double v, int nd)
{
    const int span = spline::findSpan(q, v, knots);
    std::vector<double> ders((nd + 1) * (q + 1));
    spline::basisFunctionDerivatives(span, v, q, nd, knots, ders.data());
    std::vector<std::array<double, 3>> result(rows.cols(), {0.0, 0.0, 0.0});
    for (Eigen::Index k = 0; k < rows.cols(); ++k) {
        for (int r = 0; r <= nd; ++r) {
            for (int j = 0; j <= q; ++j) {
                result[k][r] += ders[r * (q + 1) + j] * rows(span - q + j, k);
            }
        }
    }
    return result;
}

} // namespace

LoftSurface::LoftSurface(std::vector<std::unique_ptr<Curve>> sectionCurves, LoftContinuity continuityValue,
                         LoftMethod methodValue, bool closedLoft, double twist, double scale,
                         LoftSectionOrder order)
    : profiles(std::move(sectionCurves)), continuity(continuityValue), method(methodValue), closed(closedLoft),
      twistAngle(twist), scaleFactor(scale), sectionOrder(order)
{
    build();
}

LoftSurface::LoftSurface(const LoftSurface& other)
    : Surface(other), continuity(other.continuity), method(other.method), closed(other.closed),
      twistAngle(other.twistAngle), scaleFactor(other.scaleFactor), sectionOrder(other.sectionOrder),
      curveParameters(other.curveParameters),
      sections(other.sections), centroids(other.centroids), axis(other.axis), acrossDegree(other.acrossDegree),
      acrossKnots(other.acrossKnots), acrossRows(other.acrossRows), form(std::make_unique<NurbsSurface>(*other.form))
{
    for (const std::unique_ptr<Curve>& c : other.profiles) {
        profiles.push_back(c->clone());
    }
}

LoftSurface& LoftSurface::operator=(const LoftSurface& other)
{
    if (this != &other) {
        LoftSurface copy(other);
        Surface::operator=(other);
        profiles = std::move(copy.profiles);
        continuity = copy.continuity;
        method = copy.method;
        closed = copy.closed;
        twistAngle = copy.twistAngle;
        scaleFactor = copy.scaleFactor;
        sectionOrder = copy.sectionOrder;
        curveParameters = std::move(copy.curveParameters);
        sections = std::move(copy.sections);
        centroids = std::move(copy.centroids);
        axis = copy.axis;
        acrossDegree = copy.acrossDegree;
        acrossKnots = std::move(copy.acrossKnots);
        acrossRows = std::move(copy.acrossRows);
        form = std::move(copy.form);
        fitted.reset();
    }
    return *this;
}

LoftSurface::~LoftSurface() = default;

std::unique_ptr<LoftSurface> LoftSurface::createLinearLoft(std::vector<std::unique_ptr<Curve>> sectionCurves)
{
    return std::make_unique<LoftSurface>(std::move(sectionCurves), LoftContinuity::G0, LoftMethod::Linear, false, 0.0,
                                         1.0);
}

std::unique_ptr<LoftSurface> LoftSurface::createSmoothLoft(std::vector<std::unique_ptr<Curve>> sectionCurves,
                                                           LoftContinuity continuityValue)
{
    return std::make_unique<LoftSurface>(std::move(sectionCurves), continuityValue, LoftMethod::Smooth, false, 0.0,
                                         1.0);
}

std::unique_ptr<LoftSurface> LoftSurface::createClosedLoft(std::vector<std::unique_ptr<Curve>> sectionCurves,
                                                           LoftContinuity continuityValue)
{
    return std::make_unique<LoftSurface>(std::move(sectionCurves), continuityValue, LoftMethod::Smooth, true, 0.0,
                                         1.0);
}

bool LoftSurface::hasTwistOrScale() const
{
    return std::abs(twistAngle) > kNeutral || std::abs(scaleFactor - 1.0) > kNeutral;
}

void LoftSurface::build()
{
    const bool sectionsValid =
        profiles.size() >= 2 && std::all_of(profiles.begin(), profiles.end(), [](const std::unique_ptr<Curve>& c) {
            return c && c->isValid();
        });
    if (!sectionsValid) {
        throw std::invalid_argument("Invalid profile curves for loft surface");
    }
    if (closed && hasTwistOrScale()) {
        throw std::invalid_argument("A closed loft cannot twist or scale: its seam would not close");
    }
    const std::vector<int> order = orderSections(profiles, sectionOrder);
    std::vector<spline::HCurve> forms;
    std::vector<const Curve*> curves;
    std::vector<Eigen::Vector3d> centres;
    for (const int index : order) {
        const std::unique_ptr<NurbsCurve> f = CurveFactory::exactNurbsForm(*profiles[index]);
        if (!f) {
            throw std::invalid_argument("Loft sections need an exact spline form (" +
                                        profiles[index]->getTypeIdentifier() + " has none)");
        }
        forms.push_back(f->toHomogeneous());
        curves.push_back(profiles[index].get());
        centres.push_back(arcLengthCentroid(*profiles[index]));
    }
    alignClosedSections(forms, curves, centres);
    std::vector<double> parameters = sectionParameters(forms, closed);
    const ParameterInterval domain = profiles[order.front()]->getParameterInterval();
    std::vector<spline::HCurve> compatible = compatibleSections(std::move(forms), domain.start, domain.end);
    const AcrossInterpolation across(parameters, method == LoftMethod::Linear, closed);

    const int rows = static_cast<int>(compatible.front().points.size());
    spline::HSurface surface;
    surface.uDegree = compatible.front().degree;
    surface.uKnots = compatible.front().knots;
    surface.vDegree = across.degree;
    surface.vKnots = across.knots;
    // A few rows of the net at a time: the right-hand sides stay in cache and no copy of the whole
    // net is made beside it.
    constexpr int kRowsPerSolve = 64;
    surface.net.resize(rows);
    for (int first = 0; first < rows; first += kRowsPerSolve) {
        const int chunk = std::min(kRowsPerSolve, rows - first);
        Eigen::MatrixXd values(static_cast<Eigen::Index>(compatible.size()), 4 * chunk);
        for (std::size_t k = 0; k < compatible.size(); ++k) {
            for (int i = 0; i < chunk; ++i) {
                values.block<1, 4>(static_cast<Eigen::Index>(k), 4 * i) = compatible[k].points[first + i].transpose();
            }
        }
        const Eigen::MatrixXd control = across.controlRows(values);
        for (int i = 0; i < chunk; ++i) {
            std::vector<spline::HPoint>& row = surface.net[first + i];
            row.resize(control.rows());
            for (Eigen::Index m = 0; m < control.rows(); ++m) {
                row[m] = control.block<1, 4>(m, 4 * i).transpose();
            }
        }
    }
    // Only a twisted or scaled loft reads its sections again (each of them moves on its own); an
    // exact loft lets them go before its form is made, so that the sections of a loft through many
    // curves on knots of their own are not held beside its net.
    if (!hasTwistOrScale()) {
        compatible = {};
    }
    ControlNet net;
    WeightNet weights;
    fromHomogeneousSurface(surface, net, &weights);
    surface.net = {};
    auto exact = std::make_unique<NurbsSurface>(net, weights, surface.uKnots, surface.vKnots, surface.uDegree,
                                                surface.vDegree);
    if (!exact->isValid()) {
        throw std::invalid_argument("The sections give no valid lofted surface");
    }

    // Everything is computed: commit.
    std::vector<std::unique_ptr<Curve>> ordered;
    for (const int index : order) {
        ordered.push_back(std::move(profiles[index]));
    }
    profiles = std::move(ordered);
    curveParameters = std::move(parameters);
    sections = std::move(compatible);
    centroids = std::move(centres);
    axis = twistAxisDirection(*profiles.front(), *profiles.back(), centroids.front(), centroids.back());
    acrossDegree = across.degree;
    acrossKnots = across.knots;
    acrossRows.resize(0, 0);
    form = std::move(exact);
    fitted.reset();
}

std::unique_ptr<Surface> LoftSurface::clone() const { return std::make_unique<LoftSurface>(*this); }

bool LoftSurface::validateLoftParameters() const
{
    return scaleFactor > 0.0 && std::abs(twistAngle) <= 4.0 * std::numbers::pi;
}

bool LoftSurface::isValid() const
{
    return profiles.size() >= 2 &&
           std::all_of(profiles.begin(), profiles.end(),
                       [](const std::unique_ptr<Curve>& c) { return c && c->isValid(); }) &&
           validateLoftParameters() && form && form->isValid();
}

bool LoftSurface::isWellFormed() const
{
    if (!isValid()) {
        return false;
    }
    const double first = profiles.front()->getParameterInterval().length();
    return std::all_of(profiles.begin(), profiles.end(), [first](const std::unique_ptr<Curve>& c) {
        const double ratio = c->getParameterInterval().length() / first;
        return ratio >= 0.1 && ratio <= 10.0;
    });
}

ParameterDomain LoftSurface::getParameterDomain() const
{
    const ParameterInterval u = profiles.front()->getParameterInterval();
    return {u.start, u.end, 0.0, 1.0};
}

bool LoftSurface::isPeriodicU() const { return profiles.front()->isClosed(ToleranceContext()); }

Point3D LoftSurface::evaluate(double u, double v) const
{
    if (!hasTwistOrScale()) {
        return form->evaluate(u, v);
    }
    return evaluateTwisted(u, v, 0).point;
}

SurfaceEvaluation LoftSurface::evaluateDerivatives(double u, double v, int order) const
{
    if (!hasTwistOrScale()) {
        return form->evaluateDerivatives(u, v, order);
    }
    return evaluateTwisted(u, v, order);
}

// S^w(u, v) = Σ_k L_k(v) H_k(w_k(v)) C_k^w(u): L_k the cardinal functions of the across
// interpolation, H_k the twist and scale of section k as a homogeneous affine map, w_k = min(v, v_k).
// The sums run about the first centroid, so that far from the origin they round like a loft there.
SurfaceEvaluation LoftSurface::evaluateTwisted(double u, double v, int order) const
{
    const Eigen::Vector3d origin = centroids.front();
    const int nd = std::clamp(order, 0, 2);
    const ParameterDomain d = getParameterDomain();
    u = std::clamp(u, d.uMin, d.uMax);
    v = std::clamp(v, 0.0, 1.0);

    const spline::HCurve& first = sections.front();
    const int p = first.degree;
    const int uSpan = spline::findSpan(p, u, first.knots);
    std::vector<double> uDers((nd + 1) * (p + 1));
    spline::basisFunctionDerivatives(uSpan, u, p, nd, first.knots, uDers.data());
    const std::vector<std::array<double, 3>> cardinal = cardinalsAt(acrossDegree, acrossKnots, cardinalRows(), v, nd);
    Eigen::Vector4d a[3][3];
    for (auto& row : a) {
        for (Eigen::Vector4d& x : row) {
            x.setZero();
        }
    }
    for (std::size_t k = 0; k < sections.size(); ++k) {
        Eigen::Vector4d curve[3];
        for (int r = 0; r <= nd; ++r) {
            curve[r].setZero();
            for (int j = 0; j <= p; ++j) {
                spline::HPoint h = sections[k].points[uSpan - p + j];
                h.head<3>() -= origin * h.w();
                curve[r] += uDers[r * (p + 1) + j] * h;
            }
        }
        const SectionMotion m = sectionMotion(axis, twistAngle, scaleFactor, curveParameters[k], v);
        const Eigen::Vector3d c = centroids[k] - origin;
        const std::array<double, 3>& l = cardinal[k];
        for (int r = 0; r <= nd; ++r) {
            a[r][0] += l[0] * applyAffine(m.m0, c, curve[r], true);
        }
        if (nd >= 1) {
            const Eigen::Vector4d h1c0 = applyAffine(m.m1, c, curve[0], false);
            a[0][1] += l[1] * applyAffine(m.m0, c, curve[0], true) + m.moving * l[0] * h1c0;
            if (nd >= 2) {
                a[0][2] += l[2] * applyAffine(m.m0, c, curve[0], true) + 2.0 * m.moving * l[1] * h1c0 +
                           m.moving * l[0] * applyAffine(m.m2, c, curve[0], false);
                a[1][1] += l[1] * applyAffine(m.m0, c, curve[1], true) +
                           m.moving * l[0] * applyAffine(m.m1, c, curve[1], false);
            }
        }
    }
    spline::SurfaceDerivatives derivatives = project(a, nd);
    derivatives.d[0][0] += origin;
    return evaluationFromDerivatives(derivatives, nd);
}

BoundingBox LoftSurface::getBoundingBox() const
{
    if (!hasTwistOrScale()) {
        return form->getBoundingBox();
    }
    BoundingBox box = fittedForm()->getBoundingBox();
    box.expand(fittedDeviation);
    return box;
}

std::pair<double, double> LoftSurface::getClosestParameter(const Point3D& point) const
{
    return closestParameterOnSurface(*this, point);
}

std::unique_ptr<LoftSurface> LoftSurface::withProfiles(std::vector<std::unique_ptr<Curve>> sectionCurves) const
{
    if (std::any_of(sectionCurves.begin(), sectionCurves.end(),
                    [](const std::unique_ptr<Curve>& c) { return !c; })) {
        return nullptr;
    }
    return std::make_unique<LoftSurface>(std::move(sectionCurves), continuity, method, closed, twistAngle,
                                         scaleFactor, sectionOrder);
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
    if (!hasTwistOrScale()) {
        return form->trim(uStart, vStart, uEnd, vEnd);
    }
    return fittedForm()->trim(uStart, vStart, uEnd, vEnd);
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
    // A twisted loft through the reversed sections would twist from the other end: only the spline
    // form holds the reversed v of this one.
    if (!hasTwistOrScale()) {
        return form->reverseV();
    }
    return fittedForm()->reverseV();
}

std::unique_ptr<Surface> LoftSurface::swapUV() const
{
    if (!hasTwistOrScale()) {
        return form->swapUV();
    }
    return fittedForm()->swapUV();
}

std::shared_ptr<BSplineSurface> LoftSurface::toNurbs(const std::array<double, 2>& tolerances,
                                                     const std::array<int, 2>& degrees) const
{
    if (std::unique_ptr<BSplineSurface> own = toBSpline()) {
        return std::shared_ptr<BSplineSurface>(std::move(own));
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
    std::swap(profiles, moved);
    try {
        build();
    } catch (...) {
        std::swap(profiles, moved);
        throw;
    }
}

std::unique_ptr<Surface> LoftSurface::fitMovingControlPoints() const
{
    // The twist stops growing at every interior section: a kink across, allowed by triple knots.
    // The across interpolation changes its cubic at its own knots: simple knots there, or a cubic
    // fit would halve its spans many times about each of them.
    std::vector<double> breakpoints;
    for (std::size_t k = 1; k + 1 < curveParameters.size(); ++k) {
        breakpoints.insert(breakpoints.end(), 3, curveParameters[k]);
    }
    for (std::size_t k = acrossDegree + 1; k + acrossDegree + 1 < acrossKnots.size(); ++k) {
        const double knot = acrossKnots[k];
        const bool atSection = std::any_of(curveParameters.begin(), curveParameters.end(), [knot](double vk) {
            return std::abs(vk - knot) <= spline::kKnotEpsilon;
        });
        if (!atSection && (breakpoints.empty() || breakpoints.back() != knot)) {
            breakpoints.push_back(knot);
        }
    }
    std::sort(breakpoints.begin(), breakpoints.end());
    const spline::HCurve& first = sections.front();
    const std::size_t count = first.points.size();
    const bool rational = std::any_of(sections.begin(), sections.end(), [](const spline::HCurve& c) {
        return std::any_of(c.points.begin(), c.points.end(), [](const spline::HPoint& h) { return h.w() != 1.0; });
    });
    // Across the sections whose v_k lies below v (stopped at their own motion) and those above
    // (all moving with the one motion M(v) about their own centroids), inside one span of the
    // across basis, control point i's homogeneous path is Σ_r B_r(v) (fixed_ir + M(v) moving_ir),
    // moving_ir without weight: the weights do not move, and their paths are splines of the across
    // basis, which the knots below hold exactly. The sums over sections are formed once per
    // (stopped count, span) so that each v costs one motion. The paths are fitted about the first
    // centroid: far from the origin, absolute coordinates would spend the tolerance on rounding.
    const Eigen::Vector3d origin = centroids.front();
    const int q = acrossDegree;
    const Eigen::MatrixXd& acrossRows = cardinalRows();
    struct PathTable {
        Eigen::Matrix4Xd fixed;
        Eigen::Matrix3Xd moving;
    };
    std::map<std::pair<int, int>, PathTable> tables;
    const auto tableFor = [&](int stopped, int span) -> const PathTable& {
        auto [entry, added] = tables.try_emplace({stopped, span});
        if (added) {
            PathTable& t = entry->second;
            t.fixed.setZero(4, static_cast<Eigen::Index>(count) * (q + 1));
            t.moving.setZero(3, static_cast<Eigen::Index>(count) * (q + 1));
            for (int k = 0; k < static_cast<int>(sections.size()); ++k) {
                const Eigen::Matrix3d own =
                    sectionMotion(axis, twistAngle, scaleFactor, curveParameters[k], curveParameters[k]).m0;
                for (int r = 0; r <= q; ++r) {
                    const double weight = acrossRows(span - q + r, k);
                    for (std::size_t i = 0; i < count; ++i) {
                        const spline::HPoint& h = sections[k].points[i];
                        const Eigen::Vector3d offset = h.head<3>() - centroids[k] * h.w();
                        const Eigen::Vector3d placed = (centroids[k] - origin) * h.w();
                        const Eigen::Index column = static_cast<Eigen::Index>(i) * (q + 1) + r;
                        t.fixed(3, column) += weight * h.w();
                        if (k < stopped) {
                            t.fixed.col(column).head<3>() += weight * (own * offset + placed);
                        } else {
                            t.fixed.col(column).head<3>() += weight * placed;
                            t.moving.col(column) += weight * offset;
                        }
                    }
                }
            }
        }
        return entry->second;
    };
    // Shapes 0 … count − 1 are the paths' homogeneous points (their points for polynomial
    // sections), shapes count … 2·count − 1 of rational sections carry the weights as (w, 0, 0).
    const auto paths = [&](double v, std::vector<Point3D>& points) {
        const int span = spline::findSpan(q, v, acrossKnots);
        std::array<double, spline::kMaxDegree + 1> basis{};
        spline::basisFunctions(span, v, q, acrossKnots, basis.data());
        const int stopped = static_cast<int>(std::upper_bound(curveParameters.begin(), curveParameters.end(), v) -
                                             curveParameters.begin());
        const PathTable& t = tableFor(stopped, span);
        const Eigen::Matrix3d motion = sectionMotion(axis, twistAngle, scaleFactor, 1.0, v).m0;
        for (std::size_t i = 0; i < count; ++i) {
            Eigen::Vector4d fixed = Eigen::Vector4d::Zero();
            Eigen::Vector3d moving = Eigen::Vector3d::Zero();
            for (int r = 0; r <= q; ++r) {
                const Eigen::Index column = static_cast<Eigen::Index>(i) * (q + 1) + r;
                fixed += basis[r] * t.fixed.col(column);
                moving += basis[r] * t.moving.col(column);
            }
            points[i] = Point3D(Eigen::Vector3d(fixed.head<3>() + motion * moving));
            if (rational) {
                points[count + i] = Point3D(fixed.w(), 0.0, 0.0);
            }
        }
    };
    // A homogeneous error e_X, e_w moves the point by |e_X − P e_w| / w: the tolerance is shared
    // out by the smallest weight and the farthest reach of the paths from the origin.
    double tolerance = 0.5 * kFittedFormTolerance;
    if (rational) {
        double smallestWeight = std::numeric_limits<double>::infinity();
        double reach = 0.0;
        for (std::size_t k = 0; k < sections.size(); ++k) {
            for (const spline::HPoint& h : sections[k].points) {
                smallestWeight = std::min(smallestWeight, h.w());
                reach = std::max(reach, (Eigen::Vector3d(h.head<3>() / h.w()) - origin).norm());
            }
        }
        tolerance *= smallestWeight / (1.0 + std::max(1.0, scaleFactor) * reach);
    }
    const std::vector<std::unique_ptr<BSplineCurve>> fits = CurveUtils::approximateParametricShapes(
        paths, static_cast<int>(rational ? 2 * count : count), 0.0, 1.0, 3, tolerance, breakpoints,
        kMaxPathControlPoints);
    if (fits.empty()) {
        return nullptr;
    }
    ControlNet net;
    WeightNet weights;
    for (std::size_t i = 0; i < count; ++i) {
        net.push_back(fits[i]->getControlPoints());
        weights.emplace_back(net.back().size(), 1.0);
        for (std::size_t j = 0; j < net.back().size(); ++j) {
            if (rational) {
                weights.back()[j] = fits[count + i]->getControlPoints()[j].x();
            }
            net.back()[j] = Point3D(Eigen::Vector3d(net.back()[j].asVector() / weights.back()[j] + origin));
        }
    }
    const std::vector<double> vKnots = fits.front()->getKnotVector();
    if (rational) {
        return std::make_unique<NurbsSurface>(net, weights, first.knots, vKnots, first.degree, 3);
    }
    return std::make_unique<BSplineSurface>(net, first.knots, vKnots, first.degree, 3);
}

const Eigen::MatrixXd& LoftSurface::cardinalRows() const
{
    if (acrossRows.size() == 0) {
        const AcrossInterpolation across(curveParameters, method == LoftMethod::Linear, closed);
        const auto n = static_cast<Eigen::Index>(curveParameters.size());
        acrossRows = across.controlRows(Eigen::MatrixXd::Identity(n, n));
    }
    return acrossRows;
}

const Surface* LoftSurface::fittedForm() const
{
    if (!fitted) {
        checkMotion(twistAngle, scaleFactor, sections, centroids, curveParameters);
        // The form is exact in u: where the paths cannot be followed, no surface fit would do better.
        std::unique_ptr<Surface> result = fitMovingControlPoints();
        if (!result) {
            std::ostringstream text;
            text << "The twisted loft's control points cannot be followed within " << 0.5 * kFittedFormTolerance
                 << " by cubic paths of at most " << kMaxPathControlPoints << " control points";
            throw std::runtime_error(text.str());
        }
        if (!result->isValid()) {
            throw std::runtime_error("The twisted loft's fitted form is not a valid surface");
        }
        const ParameterDomain d = getParameterDomain();
        double deviation = 0.0;
        for (int i = 0; i < kDeviationGrid; ++i) {
            for (int j = 0; j < kDeviationGrid; ++j) {
                const double u = d.uMin + d.uLength() * i / (kDeviationGrid - 1);
                const double v = static_cast<double>(j) / (kDeviationGrid - 1);
                deviation = std::max(deviation, evaluate(u, v).distanceTo(result->evaluate(u, v)));
            }
        }
        fitted = std::move(result);
        fittedDeviation = deviation;
    }
    return fitted.get();
}

std::unique_ptr<BSplineSurface> LoftSurface::toBSpline() const
{
    if (hasTwistOrScale()) {
        const auto* polynomial = dynamic_cast<const BSplineSurface*>(fittedForm());
        return polynomial != nullptr ? std::make_unique<BSplineSurface>(*polynomial) : nullptr;
    }
    if (form->isRational()) {
        return nullptr;
    }
    return std::make_unique<BSplineSurface>(form->getControlPoints(), form->getUKnotVector(), form->getVKnotVector(),
                                            form->getUDegree(), form->getVDegree());
}

double LoftSurface::getBSplineFormDeviation() const
{
    if (!hasTwistOrScale()) {
        return 0.0;
    }
    fittedForm();
    return fittedDeviation;
}

std::unique_ptr<NurbsSurface> LoftSurface::toNurbsSurface() const
{
    return hasTwistOrScale() ? nullptr : std::make_unique<NurbsSurface>(*form);
}

const Curve& LoftSurface::getProfileCurve(int index) const
{
    if (index < 0 || index >= getProfileCurveCount()) {
        throw std::out_of_range("Profile curve index out of range");
    }
    return *profiles[index];
}

std::vector<const Curve*> LoftSurface::getProfileCurves() const
{
    std::vector<const Curve*> result;
    for (const std::unique_ptr<Curve>& c : profiles) {
        result.push_back(c.get());
    }
    return result;
}

double LoftSurface::getCurveParameter(int index) const
{
    return index >= 0 && index < static_cast<int>(curveParameters.size()) ? curveParameters[index] : 0.0;
}

int LoftSurface::findCurveIndex(double v) const
{
    const int count = static_cast<int>(curveParameters.size());
    for (int k = 1; k < count; ++k) {
        if (curveParameters[k] >= v) {
            return k - 1;
        }
    }
    // A closed loft's last segment runs back to the first section at v = 1.
    return closed ? count - 1 : count - 2;
}

std::pair<int, double> LoftSurface::interpolateV(double v) const
{
    const int k = findCurveIndex(v);
    const double next = k + 1 < static_cast<int>(curveParameters.size()) ? curveParameters[k + 1] : 1.0;
    return {k, std::clamp((v - curveParameters[k]) / (next - curveParameters[k]), 0.0, 1.0)};
}

double LoftSurface::computeFairnessMetric() const { return bendingEnergy(*this); }

std::vector<double> LoftSurface::computeCurvatureDistribution(int n) const
{
    std::vector<double> values;
    if (n < 2) {
        return values;
    }
    const ParameterDomain d = getParameterDomain();
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            values.push_back(getGaussianCurvature(d.uMin + d.uLength() * i / (n - 1), d.vMin + d.vLength() * j / (n - 1)));
        }
    }
    return values;
}

void LoftSurface::setContinuity(LoftContinuity value) { continuity = value; }

void LoftSurface::setTwistAngle(double angle)
{
    if (std::abs(angle - twistAngle) <= kNeutral) {
        return;
    }
    if (closed && (std::abs(angle) > kNeutral || std::abs(scaleFactor - 1.0) > kNeutral)) {
        throw std::invalid_argument("A closed loft cannot twist or scale: its seam would not close");
    }
    twistAngle = angle;
    fitted.reset();
    keepSectionsForMotion();
}

void LoftSurface::setScaleFactor(double scale)
{
    if (std::abs(scale - scaleFactor) <= kNeutral) {
        return;
    }
    if (closed && (std::abs(twistAngle) > kNeutral || std::abs(scale - 1.0) > kNeutral)) {
        throw std::invalid_argument("A closed loft cannot twist or scale: its seam would not close");
    }
    scaleFactor = scale;
    fitted.reset();
    keepSectionsForMotion();
}

void LoftSurface::keepSectionsForMotion()
{
    if (sections.empty() && hasTwistOrScale()) {
        build();
    }
}

void LoftSurface::updateProfileCurve(int index, std::unique_ptr<Curve> curve)
{
    if (index < 0 || index >= getProfileCurveCount() || !curve) {
        return;
    }
    std::swap(profiles[index], curve);
    try {
        build();
    } catch (...) {
        std::swap(profiles[index], curve);
        throw;
    }
}

} // namespace orn::geometry
