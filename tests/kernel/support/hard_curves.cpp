/*
 * Draws curves of many kinds from a seed, hands them to the kernel through its flat interface, and
 * works out points, derivatives, distances and lengths with arithmetic of its own that makes no
 * use of those kernel curves. A curve is plain data; makeCurve sends it to the kernel, while jet
 * and pointAt evaluate the same data here over a parameter s from 0 to 1, whatever the knots.
 * Spline kinds are lifted to homogeneous points, differentiated as splines and evaluated by de
 * Boor's scheme. The generators measure a length near the origin first and shift the curve
 * afterwards. Draws come from one stream per seed, so an added, dropped or reordered draw changes
 * the cases after it.
 */
#include "support/hard_curves.h"

#include "foundation/golden_section.h"
#include "interface/tolvane.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

namespace tolvane::test_support {

namespace {

constexpr double kPi = std::numbers::pi;
using Vec4 = std::array<double, 4>;

// ---- Spline evaluation of our own (homogeneous de Boor and hodographs) -----------------------

struct Spline4 {
    int degree = 0;
    // Full knot vector, not decreasing, with points.size() + degree + 1 entries; the index
    // arithmetic of findSpan, deBoor and hodograph relies on that count.
    std::vector<double> knots;
    std::vector<Vec4> points; // (w x, w y, w z, w)
};

// Finds the k with knots[k] <= t < knots[k + 1], kept between degree and n - 1 so that the degree
// + 1 control points ending at k exist. A knot belongs to the span on its right, the end of the
// range to the last span. With degree 2 and knots 0 0 0 1 2 2 2 (n = 4), t = 0.5 gives 2, and both
// t = 1 and t = 2 give 3.
int findSpan(const Spline4& s, double t)
{
    const int n = static_cast<int>(s.points.size());
    if (t >= s.knots[static_cast<std::size_t>(n)])
        return n - 1;
    int span = s.degree;
    while (span + 1 < n && s.knots[static_cast<std::size_t>(span + 1)] <= t)
        ++span;
    return span;
}

// Blends the degree + 1 control points that act on the span of t, level by level, until one is
// left. The result is still homogeneous: the caller divides by the fourth component. With degree
// 1, knots 0 0 1 1 and t = 0.25, k is 1, alpha 0.25 and beta 0.75, so the result is three quarters
// of the first point and one quarter of the second.
Vec4 deBoor(const Spline4& s, double t)
{
    // The index arithmetic below needs at least one control point; a spline without any counts as
    // zero.
    if (s.points.empty())
        return {0, 0, 0, 0};
    const int p = s.degree;
    const int k = findSpan(s, t);
    std::vector<Vec4> d(static_cast<std::size_t>(p + 1));
    for (int j = 0; j <= p; ++j)
        d[static_cast<std::size_t>(j)] = s.points[static_cast<std::size_t>(j + k - p)];
    for (int r = 1; r <= p; ++r) {
        // Runs downwards because the blend is done in place: d[j - 1] must still hold the value of
        // the level before when d[j] is overwritten.
        for (int j = p; j >= r; --j) {
            const double left = s.knots[static_cast<std::size_t>(j + k - p)];
            const double right = s.knots[static_cast<std::size_t>(j + 1 + k - r)];
            // Both shares from t itself: 1 - alpha would carry the rounding of alpha, far coarser
            // than t's distance from the right knot when t is near it.
            const double alpha = right > left ? (t - left) / (right - left) : 0.0;
            // Over an interval of zero width, between repeated knots, the shares become 0 and 1,
            // which keeps the earlier point and avoids 0 / 0.
            const double beta = right > left ? (right - t) / (right - left) : 1.0;
            for (int c = 0; c < 4; ++c)
                d[static_cast<std::size_t>(j)][c] =
                    beta * d[static_cast<std::size_t>(j - 1)][c] + alpha * d[static_cast<std::size_t>(j)][c];
        }
    }
    return d[static_cast<std::size_t>(p)];
}

// The derivative as a spline of one degree less on the inner knots.
Spline4 hodograph(const Spline4& s)
{
    Spline4 d;
    // A piecewise constant has derivative zero. It keeps its knots and its number of points so
    // that deBoor can evaluate it like any other spline; rationalJet needs this, since it
    // differentiates twice even when the curve has degree 1.
    if (s.degree == 0) {
        d.degree = 0;
        d.knots = s.knots;
        d.points.assign(s.points.size(), Vec4{0, 0, 0, 0});
        return d;
    }
    d.degree = s.degree - 1;
    // Dropping one knot at either end keeps the count right: n - 1 points of degree p - 1 need n +
    // p - 1 knots, two fewer than before.
    d.knots.assign(s.knots.begin() + 1, s.knots.end() - 1);
    for (std::size_t i = 0; i + 1 < s.points.size(); ++i) {
        // Width of the knot interval that the difference of points i and i + 1 is spread over.
        // With degree 2, a difference of 3 and a gap of 0.5 the derivative's control value is 2 *
        // 3 / 0.5 = 12. A gap of zero, left by a knot repeated more often than the degree, yields
        // zero instead of a division by zero.
        const double gap = s.knots[i + static_cast<std::size_t>(s.degree) + 1] - s.knots[i + 1];
        Vec4 q{};
        for (int c = 0; c < 4; ++c)
            q[c] = gap > 0.0 ? s.degree * (s.points[i + 1][c] - s.points[i][c]) / gap : 0.0;
        d.points.push_back(q);
    }
    return d;
}

// Brings the three spline kinds to one form, so that a single evaluator serves them all. Meant for
// curves given by control points; lines, arcs and ellipses are evaluated in closed form by jet.
Spline4 homogeneous(const CurveCase& curve)
{
    Spline4 s;
    s.degree = curve.degree;
    s.knots = curve.knots;
    if (curve.kind == CurveKind::Bezier) {
        // A Bezier's degree comes from its number of points, not from the degree field, and its
        // knots are made up here: four points give degree 3 and the knots 0 0 0 0 1 1 1 1.
        s.degree = static_cast<int>(curve.points.size()) - 1;
        s.knots.assign(curve.points.size(), 0.0);
        s.knots.resize(2 * curve.points.size(), 1.0);
    }
    for (std::size_t i = 0; i < curve.points.size(); ++i) {
        // Weights are read for the NURBS kind alone, so the other kinds may leave the list empty.
        const double w = curve.kind == CurveKind::Nurbs ? curve.weights[i] : 1.0;
        s.points.push_back({w * curve.points[i][0], w * curve.points[i][1], w * curve.points[i][2], w});
    }
    return s;
}

// The range over which the spline is defined runs from knot number degree to knot number n; knots
// outside those two positions only shape the basis functions at the ends.
std::array<double, 2> knotRange(const Spline4& s)
{
    return {s.knots[static_cast<std::size_t>(s.degree)], s.knots[s.points.size()]};
}

// Point and first two derivatives in the spline's own parameter t, by the quotient rule.
CurveJet rationalJet(const Spline4& s0, double t)
{
    // These are derivatives of the homogeneous curve (w x, w y, w z, w), not yet of the curve in
    // space; the loop below turns them into those.
    const Spline4 s1 = hodograph(s0);
    const Spline4 s2 = hodograph(s1);
    const Vec4 h0 = deBoor(s0, t);
    const Vec4 h1 = deBoor(s1, t);
    const Vec4 h2 = deBoor(s2, t);
    const double w = h0[3];
    CurveJet j;
    // With A = w P, differentiating gives A' = w' P + w P' and A'' = w'' P + 2 w' P' + w P''; the
    // lines solve these for P, P' and P'' in turn. The order matters, since each line uses the
    // results above it. The weight function must not be zero at t, which positive weights ensure.
    for (int k = 0; k < 3; ++k) {
        j.point[k] = h0[k] / w;
        j.first[k] = (h1[k] - h1[3] * j.point[k]) / w;
        j.second[k] = (h2[k] - 2.0 * h1[3] * j.first[k] - h2[3] * j.point[k]) / w;
    }
    return j;
}

// The same spline with its knots counted from `origin`.
Spline4 withKnotsFrom(Spline4 s, double origin)
{
    // Works on its own copy, so the caller's spline keeps its knots. A knot equal to the origin
    // becomes exactly 0, and parameters passed to the result must be counted from the same origin.
    for (double& knot : s.knots)
        knot -= origin;
    return s;
}

// A unit vector perpendicular to a unit normal. The helper axis is switched when the normal lies
// close to x, where the cross product would shrink towards zero and lose its direction; as it is,
// its length stays above 0.43. The normal (0, 0, 1) gives (0, 1, 0).
Vec3 planeAxis(const Vec3& normal)
{
    const Vec3 helper = std::abs(normal[0]) < 0.9 ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
    return unit(cross(normal, helper));
}

Vec3 inPlane(const Vec3& x, const Vec3& y, double a, double b) { return add(scale(x, a), scale(y, b)); }

// Interior knots with multiplicities summing to `count`, each at most `most`, on [t0, t1].
std::vector<double> clampedKnots(HardInputRandom& random, int degree, int controlPoints, std::array<double, 2> domain,
                                 int most, bool& smooth)
{
    std::vector<double> knots(static_cast<std::size_t>(degree + 1), domain[0]);
    // A clamped spline of n points and degree p has n - p - 1 interior knots; with n = p + 1 there
    // are none and the loop is skipped.
    int left = controlPoints - degree - 1;
    std::vector<int> multiplicities;
    while (left > 0) {
        // Capping the draw by what is left makes the multiplicities sum to the wanted count
        // exactly, and a draw of at least 1 makes the loop end.
        const int m = std::min(left, random.integer(1, std::max(1, most)));
        multiplicities.push_back(m);
        left -= m;
    }
    const std::size_t distinct = multiplicities.size();
    std::vector<double> values;
    for (std::size_t k = 0; k < distinct; ++k)
        values.push_back(random.uniform(0.05, 0.95));
    std::sort(values.begin(), values.end());
    // Pushes neighbours at least 1e-3 apart, so that two groups cannot fall on the same value and
    // add up to a multiplicity above the limit. Sorted values 0.5, 0.5, 0.5002 become 0.5, 0.501,
    // 0.502.
    for (std::size_t k = 1; k < values.size(); ++k)
        values[k] = std::max(values[k], values[k - 1] + 1e-3);
    for (std::size_t k = 0; k < distinct; ++k) {
        // A degree p spline keeps p - m continuous derivatives at a knot of multiplicity m, so
        // from m = p on it may have a corner. The flag is only cleared here, never set, so the
        // caller decides its starting value.
        if (multiplicities[k] >= degree)
            smooth = false;
        // The cap holds interior knots short of the domain's end, whose degree + 1 copies are
        // appended below. The callers here ask for at most eight interior knots, which keeps the
        // values under 0.958 and the cap out of play.
        for (int r = 0; r < multiplicities[k]; ++r)
            knots.push_back(domain[0] + (domain[1] - domain[0]) * std::min(values[k], 0.99));
    }
    knots.resize(knots.size() + static_cast<std::size_t>(degree + 1), domain[1]);
    return knots;
}

// A control polygon that wanders but does not fold back on itself too sharply: a random walk
// with turning steps, in the plane of (x, y) or out of it.
std::vector<Vec3> wanderingPolygon(HardInputRandom& random, int count, double length, const Vec3& origin, const Vec3& x,
                                   const Vec3& y, const Vec3& z, bool planar)
{
    std::vector<Vec3> points{origin};
    double heading = random.uniform(0.0, 2.0 * kPi);
    // The average stride. A length of 10 over 6 points gives a step of 2 and strides from 0.8 to
    // 3.2; a single point divides by 1 rather than 0.
    const double step = length / std::max(1, count - 1);
    for (int i = 1; i < count; ++i) {
        // The heading turns by at most 1.2 radians, about 69 degrees, from one step to the next,
        // so two successive strides never point against each other, though the polygon may curl
        // round over several.
        heading += random.uniform(-1.2, 1.2);
        // A planar polygon draws no number here, so the planar flag also changes the draws that
        // follow it.
        const double lift = planar ? 0.0 : random.uniform(-0.6, 0.6) * step;
        // The stride is at least 0.4 of the step, so successive control points do not coincide.
        const double stride = step * random.uniform(0.4, 1.6);
        points.push_back(add(points.back(), add(inPlane(x, y, stride * std::cos(heading), stride * std::sin(heading)),
                                                scale(z, lift))));
    }
    return points;
}

} // namespace

// ---- Named constructions -------------------------------------------------------------------

CurveCase lineCase(const Vec3& start, const Vec3& end)
{
    CurveCase c;
    c.kind = CurveKind::Line;
    c.label = "line";
    c.start = start;
    c.end = end;
    return c;
}

// The angles are in radians and measured from xAxis towards cross(normal, xAxis); an end angle
// below the start angle runs the other way round. Neither direction has to be of unit length, but
// xAxis must not be parallel to the normal, or nothing of it is left in the plane.
CurveCase arcCase(const Vec3& centre, double radius, const Vec3& normal, const Vec3& xAxis, double startAngle,
                  double endAngle)
{
    CurveCase c;
    c.kind = CurveKind::Arc;
    c.label = "arc";
    c.centre = centre;
    c.radius = radius;
    // Equal radii let jet use one formula for arcs and ellipses.
    c.minorRadius = radius;
    c.normal = unit(normal);
    // Removes the part of xAxis along the normal, which relies on the normal being of unit length
    // already: with normal z, (1, 0, 5) becomes (1, 0, 0).
    c.xAxis = unit(sub(xAxis, scale(c.normal, dot(xAxis, c.normal))));
    c.startAngle = startAngle;
    c.endAngle = endAngle;
    // A full turn in either direction counts as closed; the tolerance absorbs the rounding of
    // start + sweep - start.
    c.closed = std::abs(std::abs(endAngle - startAngle) - 2.0 * kPi) < 1e-12;
    return c;
}

// Radius a lies along majorAxis and b across it. The angles are parameters in (a cos, b sin), not
// directions seen from the centre: with a = 2 and b = 1, the angle pi / 4 gives the point (1.414,
// 0.707), which is seen at about 26.6 degrees.
CurveCase ellipseCase(const Vec3& centre, double a, double b, const Vec3& normal, const Vec3& majorAxis,
                      double startAngle, double endAngle)
{
    CurveCase c = arcCase(centre, a, normal, majorAxis, startAngle, endAngle);
    c.kind = CurveKind::Ellipse;
    c.label = "ellipse";
    c.minorRadius = b;
    return c;
}

// Joins four quadratic quarters. The control points go round the bounding rectangle, mid-sides
// with weight 1 and corners with weight sqrt(1/2), which makes the quarters exact: halfway along
// the first, x is (0.25 + 0.5 * 0.7071) a over the weight 0.8536, which is 0.7071 a, as on the
// true ellipse. The first and last control points coincide, so the curve closes at the end of the
// major axis.
CurveCase nurbsEllipseCase(const Vec3& centre, double a, double b, const Vec3& normal, const Vec3& majorAxis,
                           std::array<double, 2> domain)
{
    CurveCase c;
    c.kind = CurveKind::Nurbs;
    c.label = "exact NURBS ellipse";
    const Vec3 n = unit(normal);
    const Vec3 x = unit(sub(majorAxis, scale(n, dot(majorAxis, n))));
    const Vec3 y = cross(n, x);
    c.normal = n;
    c.xAxis = x;
    c.degree = 2;
    const double corner = std::sqrt(0.5);
    const double u[9][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}};
    for (int i = 0; i < 9; ++i) {
        c.points.push_back(add(centre, inPlane(x, y, a * u[i][0], b * u[i][1])));
        c.weights.push_back(i % 2 == 1 ? corner : 1.0);
    }
    // Twelve knots for nine points of degree 2. The double interior knots make the curve pass
    // through the mid-side points, where one quarter ends and the next begins.
    const double unitKnots[12] = {0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1};
    for (double k : unitKnots)
        c.knots.push_back(domain[0] + (domain[1] - domain[0]) * k);
    c.closed = true;
    return c;
}

// The graph y = coefficient * x² for x from -halfWidth to halfWidth, exactly. The middle control
// point sits at -h, where the end tangents meet: y is h (1 - 2s)² and x is halfWidth (2s - 1).
// With coefficient 2 and halfWidth 3, h is 18, and at s = 0.5 the heights sum to 4.5 - 9 + 4.5 =
// 0.
CurveCase parabolaCase(double coefficient, double halfWidth)
{
    CurveCase c;
    c.kind = CurveKind::Bezier;
    c.label = "parabola as a quadratic Bezier";
    const double h = coefficient * halfWidth * halfWidth;
    c.points = {{-halfWidth, h, 0}, {0, -h, 0}, {halfWidth, h, 0}};
    c.degree = 2;
    return c;
}

// Moves the position fields whatever the kind, so no switch is needed. Directions, radii, angles,
// weights and knots stay as they are, and so do the curve's shape, length and parametrisation.
CurveCase shifted(CurveCase curve, const Vec3& by)
{
    curve.start = add(curve.start, by);
    curve.end = add(curve.end, by);
    curve.centre = add(curve.centre, by);
    for (Vec3& p : curve.points)
        p = add(p, by);
    return curve;
}

// ---- The generator -------------------------------------------------------------------------

std::vector<CurveCase> hardCurves(std::uint64_t seed, int count, const HardCurveOptions& options)
{
    HardInputRandom random(seed);
    std::vector<CurveKind> kinds;
    if (options.analytic) {
        if (options.lines)
            kinds.push_back(CurveKind::Line);
        kinds.push_back(CurveKind::Arc);
        kinds.push_back(CurveKind::Ellipse);
    }
    // B-splines and NURBS are listed twice so that they come up twice as often as a Bezier.
    for (CurveKind k : {CurveKind::Bezier, CurveKind::BSpline, CurveKind::Nurbs, CurveKind::BSpline, CurveKind::Nurbs})
        kinds.push_back(k);
    std::vector<CurveCase> cases;
    for (int index = 0; index < count; ++index) {
        // Kinds go round in a fixed order instead of being drawn, so a run of kinds.size() cases
        // or more contains them all.
        const CurveKind kind = kinds[static_cast<std::size_t>(index) % kinds.size()];
        // With planarOnly, about half the curves lie parallel to the world's xy plane and the rest
        // in tilted planes.
        const Vec3 normal = options.planarOnly && random.chance(0.5) ? Vec3{0, 0, 1} : random.unitVector();
        const Vec3 x = planeAxis(normal);
        const Vec3 y = cross(normal, x);
        // Sizes spread evenly over six decades, so small and large curves turn up equally often.
        const double size = random.logUniform(1e-3, 1e3);
        const double reach = size * random.uniform(0.0, 3.0);
        // The start or centre lies up to three curve sizes from the world's origin, which may
        // therefore fall inside, near or outside the curve.
        const Vec3 origin = scale(random.unitVector(), reach);
        CurveCase c;
        switch (kind) {
        case CurveKind::Line: {
            c = lineCase(origin, add(origin, scale(random.unitVector(), size)));
            break;
        }
        case CurveKind::Arc:
        case CurveKind::Ellipse: {
            // From a sliver of an arc through sweeps just below and somewhat above half a turn to
            // a full turn, listed twice so that two draws in seven close the curve.
            static constexpr double kSweeps[] = {1e-3, 0.3, kPi - 1e-2, kPi + 0.5, 1.9 * kPi, 2.0 * kPi, 2.0 * kPi};
            // The sweep is copied from the table unchanged, so comparing it exactly with 2 pi
            // below recognises a full turn.
            const double sweep = kSweeps[random.integer(0, 6)];
            const double start = random.uniform(-kPi, kPi);
            if (kind == CurveKind::Arc) {
                c = arcCase(origin, size, normal, x, start, start + sweep);
                c.label = "arc of sweep " + std::to_string(sweep) + ", radius " + std::to_string(size);
            } else {
                static constexpr double kRatios[] = {1.0, 0.7, 0.3, 0.1, 0.02};
                const double ratio = kRatios[random.integer(0, 4)];
                const Vec3 major = inPlane(x, y, std::cos(start), std::sin(start));
                // A full ellipse starts on its start axis, whatever the angles.
                const double first = sweep == 2.0 * kPi ? 0.0 : start;
                c = ellipseCase(origin, size, size * ratio, normal, major, first, first + sweep);
                c.label = "ellipse 1:" + std::to_string(ratio) + " of sweep " + std::to_string(sweep);
            }
            break;
        }
        case CurveKind::Bezier: {
            const int degree = random.integer(options.smoothOnly ? 2 : 1, 7);
            c.kind = CurveKind::Bezier;
            c.degree = degree;
            c.planar = options.planarOnly || random.chance(0.6);
            c.points = wanderingPolygon(random, degree + 1, size, origin, x, y, normal, c.planar);
            c.label = "Bezier of degree " + std::to_string(degree);
            break;
        }
        case CurveKind::BSpline:
        case CurveKind::Nurbs: {
            // About a quarter of the NURBS are exact circles or ellipses. The domain is drawn
            // after this choice and serves both branches.
            const bool exactConic = kind == CurveKind::Nurbs && random.chance(0.25);
            const std::array<double, 2> domain = random.domain();
            if (exactConic) {
                const double ratio = random.chance(0.5) ? 1.0 : random.logUniform(0.02, 1.0);
                c = nurbsEllipseCase(origin, size, size * ratio, normal, x, domain);
                c.label = ratio == 1.0 ? "exact NURBS circle" : "exact NURBS ellipse 1:" + std::to_string(ratio);
                break;
            }
            // A smooth polyline has no interior knot: a degree-1 spline of two points.
            const int degree = random.integer(options.smoothOnly ? 2 : 1, 5);
            // One point more than the degree gives a single span; up to eight further points add
            // as many interior knots.
            const int n = degree + 1 + random.integer(0, 8);
            c.kind = kind;
            c.degree = degree;
            c.planar = options.planarOnly || random.chance(0.6);
            c.points = wanderingPolygon(random, n, size, origin, x, y, normal, c.planar);
            // A multiplicity of degree - 1 still leaves a continuous first derivative, so with
            // smoothOnly a cubic may have double knots but no triple ones. Otherwise a knot may
            // reach the full degree and form a corner, which clampedKnots reports through
            // c.smooth.
            const int most = options.smoothOnly ? std::max(1, degree - 1) : degree;
            c.knots = clampedKnots(random, degree, n, domain, most, c.smooth);
            if (degree == 1 && n > 2)
                c.smooth = false;
            if (kind == CurveKind::Nurbs) {
                // Half the NURBS get weights from 1e-3 to 1e3, which crowd the parameter towards
                // the heavy points; the others stay within a factor of 4 of one another.
                const bool wild = random.chance(0.5);
                for (int i = 0; i < n; ++i)
                    c.weights.push_back(wild ? random.logUniform(1e-3, 1e3) : random.uniform(0.5, 2.0));
            }
            c.label = std::string(kind == CurveKind::Nurbs ? "NURBS" : "B-spline") + " of degree " +
                      std::to_string(degree) + ", " + std::to_string(n) + " control points on [" +
                      std::to_string(domain[0]) + ", " + std::to_string(domain[1]) + "]";
            break;
        }
        }
        if (options.farShifts && random.chance(0.25)) {
            const auto shift = random.farShift();
            c = shifted(std::move(c), {shift[0], shift[1], shift[2]});
            c.label += ", shifted by " + std::to_string(norm({shift[0], shift[1], shift[2]}));
        }
        // The seed and index identify the case. It depends on the options and on the draws of the
        // cases before it, but not on count, so a shorter run up to this index builds the same
        // curve.
        c.label = "seed " + std::to_string(seed) + " case " + std::to_string(index) + ": " + c.label;
        cases.push_back(std::move(c));
    }
    return cases;
}

namespace {

// The integral of f over [a, b] by a 10-point Gauss–Legendre rule on each of `pieces` equal parts.
double gaussLegendre(const std::function<double(double)>& f, double a, double b, int pieces)
{
    static constexpr std::array<double, 5> kNodes = {0.1488743389816312, 0.4333953941292472, 0.6794095682990244,
                                                     0.8650633666889845, 0.9739065285171717};
    static constexpr std::array<double, 5> kWeights = {0.2955242247147529, 0.2692667193099963, 0.2190863625159820,
                                                       0.1494513491505806, 0.0666713443086881};
    double sum = 0.0;
    const double h = (b - a) / pieces;
    for (int k = 0; k < pieces; ++k) {
        const double mid = a + (k + 0.5) * h;
        // The rule is symmetric about the middle of a piece, so five stored nodes serve ten
        // evaluations. It is exact, up to rounding, for polynomials up to degree 19 on a piece.
        for (std::size_t i = 0; i < kNodes.size(); ++i)
            sum += kWeights[i] * (f(mid - 0.5 * h * kNodes[i]) + f(mid + 0.5 * h * kNodes[i]));
    }
    // The nodes and weights belong to [-1, 1]; half a piece's width scales the sum to the real
    // interval. An empty interval gives 0.
    return 0.5 * h * sum;
}

// Knots of a clamped spline on the domain whose interior reads the same both ways.
std::vector<double> symmetricKnots(HardInputRandom& random, int degree, int controlPoints,
                                   std::array<double, 2> domain)
{
    // Needs at least degree + 1 control points; turningBackCurves lowers the degree to ensure it.
    const int interior = controlPoints - degree - 1;
    std::vector<double> inner;
    for (int k = 0; k < interior / 2; ++k)
        inner.push_back(random.uniform(0.03, 0.47));
    std::sort(inner.begin(), inner.end());
    std::vector<double> mirrored = inner;
    // An odd number of interior knots leaves one without a partner, and only the middle is its own
    // mirror image. Three interior knots with 0.2 drawn give 0.2, 0.5, 0.8.
    if (interior % 2 == 1)
        mirrored.push_back(0.5);
    // Walking the sorted lower half backwards yields the mirrored values in rising order, so the
    // knot vector needs no second sort.
    for (auto it = inner.rbegin(); it != inner.rend(); ++it)
        mirrored.push_back(1.0 - *it);
    std::vector<double> knots(static_cast<std::size_t>(degree + 1), domain[0]);
    for (double k : mirrored)
        knots.push_back(domain[0] + (domain[1] - domain[0]) * k);
    knots.resize(knots.size() + static_cast<std::size_t>(degree + 1), domain[1]);
    return knots;
}

// The total variation over [0, 1] of the first coordinate of a case whose points lie on the x
// axis: |Δx| summed between the zeros of x', each bracketed on dense samples of every span.
double totalVariationAlongX(const CurveCase& c)
{
    const auto x = [&](double s) { return pointAt(c, s)[0]; };
    const auto slope = [&](double s) { return jet(c, s).first[0]; };
    std::vector<double> turns{0.0};
    // Samples are laid span by span because the formula of the slope changes at a knot; a bracket
    // that stays in one span sees one polynomial.
    const std::vector<double> cuts = breaks(c);
    for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
        constexpr int kSamples = 400;
        for (int i = 0; i < kSamples; ++i) {
            double lo = cuts[k] + (cuts[k + 1] - cuts[k]) * i / kSamples;
            double hi = cuts[k] + (cuts[k + 1] - cuts[k]) * (i + 1) / kSamples;
            // Just inside the span: at its right end the derivative is the next span's.
            const double inside = hi - 1e-14 * (cuts[k + 1] - cuts[k]);
            // Only a change of sign is a turn. Where the slope touches zero and keeps its sign, x
            // goes on in the same direction and no cut is needed.
            if (std::signbit(slope(lo)) == std::signbit(slope(inside)))
                continue;
            hi = inside;
            // Bisects until the midpoint can no longer be told from an end, which for doubles
            // comes well before 200 steps. The end that shares the midpoint's sign moves, so the
            // change of sign stays bracketed.
            for (int step = 0; step < 200 && hi - lo > 0.0; ++step) {
                const double mid = 0.5 * (lo + hi);
                if (mid <= lo || mid >= hi)
                    break;
                (std::signbit(slope(mid)) == std::signbit(slope(lo)) ? lo : hi) = mid;
            }
            turns.push_back(0.5 * (lo + hi));
        }
    }
    turns.push_back(1.0);
    double length = 0.0;
    // Between two turns x runs one way, so the difference of its end values is the length
    // travelled. A curve going from 0 to 3 and back to 1 has the length 3 + 2 = 5, although its
    // ends are 1 apart.
    for (std::size_t k = 0; k + 1 < turns.size(); ++k)
        length += std::abs(x(turns[k + 1]) - x(turns[k]));
    return length;
}

// A quarter of the cases moved far out, each labelled with its seed and index.
CurveCase shiftedNowAndThen(HardInputRandom& random, CurveCase c, std::uint64_t seed, int index)
{
    // A shift leaves lengths unchanged, so a length measured before this call still holds for the
    // returned curve.
    if (random.chance(0.25)) {
        const auto shift = random.farShift();
        c = shifted(std::move(c), {shift[0], shift[1], shift[2]});
        c.label += ", shifted by " + std::to_string(norm({shift[0], shift[1], shift[2]}));
    }
    c.label = "seed " + std::to_string(seed) + " case " + std::to_string(index) + ": " + c.label;
    return c;
}

} // namespace

// Even cases run to and fro on a line; odd ones go out along a path and return on it. Both come
// with their true length, found by adding up monotone stretches for the first sort and by
// integrating the speed for the second.
std::vector<TurningBackCurve> turningBackCurves(std::uint64_t seed, int count)
{
    HardInputRandom random(seed);
    std::vector<TurningBackCurve> cases;
    for (int index = 0; index < count; ++index) {
        const bool collinear = index % 2 == 0;
        const int degree = random.integer(2, 5);
        const std::array<double, 2> domain = random.domain();
        const double size = random.logUniform(1e-2, 1e2);
        CurveCase c;
        c.degree = degree;
        c.smooth = true;
        double length = 0.0;
        if (collinear) {
            // Worked out on the x axis, then laid along a random line.
            const int n = degree + 1 + random.integer(0, 6);
            // Collinear cases have even indices, so the test on multiples of four alternates
            // between Bezier and B-spline.
            c.kind = index % 4 == 0 ? CurveKind::Bezier : CurveKind::BSpline;
            const int points = c.kind == CurveKind::Bezier ? degree + 1 : n;
            for (int i = 0; i < points; ++i)
                c.points.push_back({size * random.uniform(-1.0, 1.0), 0.0, 0.0});
            // A multiplicity of at most degree - 1 keeps the slope continuous, so c.smooth stays
            // true.
            if (c.kind == CurveKind::BSpline)
                c.knots = clampedKnots(random, degree, n, domain, degree - 1, c.smooth);
            // Must come before the points are laid along the random line: the measurement reads
            // the first coordinate alone.
            length = totalVariationAlongX(c);
            const Vec3 along = random.unitVector();
            const double reach = size * random.uniform(0.0, 3.0);
            const Vec3 base = scale(random.unitVector(), reach);
            // The old x becomes the distance along a unit vector, which leaves the length as it
            // was.
            for (Vec3& p : c.points)
                p = add(base, scale(along, p[0]));
            c.planar = true;
            c.label = std::string(c.kind == CurveKind::Bezier ? "Bezier" : "B-spline") + " to and fro on a line";
        } else {
            c.kind = random.chance(0.5) ? CurveKind::Nurbs : CurveKind::BSpline;
            const int half = random.integer(2, 5);
            const int n = 2 * half + random.integer(0, 1);
            // A spline needs one more control point than its degree: with half = 2 and n = 4 a
            // drawn degree of 5 becomes 3.
            c.degree = std::min(degree, n - 1);
            c.points = wanderingPolygon(random, half, size, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, false);
            if (c.kind == CurveKind::Nurbs)
                for (int i = 0; i < half; ++i)
                    c.weights.push_back(random.uniform(0.3, 3.0));
            // An odd count gets one middle point that is not repeated, so the points read P0 P1 M
            // P1 P0; an even count repeats the last point of the half, as in P0 P1 P1 P0.
            if (n % 2 == 1) {
                c.points.push_back(add(c.points.back(), scale(random.unitVector(), 0.5 * size)));
                if (c.kind == CurveKind::Nurbs)
                    c.weights.push_back(random.uniform(0.3, 3.0));
            }
            for (int i = half - 1; i >= 0; --i) {
                // Appending an element of the same vector is allowed even when the vector has to
                // grow: push_back takes care of the overlap.
                c.points.push_back(c.points[static_cast<std::size_t>(i)]);
                if (c.kind == CurveKind::Nurbs)
                    c.weights.push_back(c.weights[static_cast<std::size_t>(i)]);
            }
            // Mirrored points, weights and knots together make the curve at s equal the curve at 1
            // - s. If one of the three were not symmetric, the way back would leave the way out
            // and the doubled length below would be wrong.
            c.knots = symmetricKnots(random, c.degree, n, domain);
            c.planar = false;
            const std::vector<double> cuts = breaks(c);
            // Integrates the way out and doubles it. Stopping at 0.5 also keeps the turning point,
            // where the speed drops to zero with a kink, at the end of a piece. Cuts 0, 0.3, 0.7,
            // 1 give the pieces [0, 0.3] and [0.3, 0.5].
            for (std::size_t k = 0; k + 1 < cuts.size() && cuts[k] < 0.5; ++k)
                length += 2.0 * gaussLegendre([&](double s) { return norm(jet(c, s).first); }, cuts[k],
                                              std::min(cuts[k + 1], 0.5), 64);
            c.label = std::string(c.kind == CurveKind::Nurbs ? "NURBS" : "B-spline") + " palindrome";
        }
        c.label += " of degree " + std::to_string(c.degree) + ", " + std::to_string(c.points.size()) +
                   " control points on [" + std::to_string(domain[0]) + ", " + std::to_string(domain[1]) + "]";
        cases.push_back({shiftedNowAndThen(random, std::move(c), seed, index), length});
    }
    return cases;
}

// Arc length of a NURBS curve whose weights may differ by many orders of magnitude, as a sum over
// its spans. With x = 1 / (1 + e^-s), dx is x (1 - x) ds, which is where the factors in the
// integrands come from. The knots and weights must be filled in, and the weights positive.
double logisticLength(const CurveCase& curve)
{
    // In s = ln(x / (1 - x)), x the fraction of a span, the slivers where one weight hands over to
    // the next open out to widths of order one; the tails beyond |s| = 60 are shorter than
    // rounding. Counted from the span's start, a parameter near its end carries the rounding of
    // the span's width, far coarser than a sliver there: each half of the span is taken with the
    // knots counted from its nearer end, where 1 - x is formed as itself. And the curve waits at
    // the span's heaviest control point, its derivative the difference of terms that weight
    // carries: about that point they are as small as the curve's distance from it.
    const std::size_t p = static_cast<std::size_t>(curve.degree);
    const auto speed = [](const Spline4& s, double t) { return norm(rationalJet(s, t).first); };
    double length = 0.0;
    // Visits the spans from knot number degree to knot number n, the range on which the curve is
    // defined. The sum is written without subtraction because these sizes are unsigned.
    for (std::size_t k = p; k + 1 + p < curve.knots.size(); ++k) {
        const double a = curve.knots[k];
        const double b = curve.knots[k + 1];
        if (!(b > a))
            continue;
        const double width = b - a;
        const auto first = curve.weights.begin() + static_cast<std::ptrdiff_t>(k - p);
        // The p + 1 weights starting at k - p are those that act on this span. Subtracting
        // weights.begin() turns the position found into an index into the whole curve's control
        // points.
        const auto heaviest = std::max_element(first, first + static_cast<std::ptrdiff_t>(p + 1)) - curve.weights.begin();
        // Moving the heaviest point to the origin makes its homogeneous x, y and z zero, so its
        // large weight no longer enters the numerators that rationalJet subtracts from one
        // another. The length does not change with the shift.
        const Spline4 whole = homogeneous(shifted(curve, scale(curve.points[static_cast<std::size_t>(heaviest)], -1.0)));
        const Spline4 fromStart = withKnotsFrom(whole, a);
        const Spline4 fromEnd = withKnotsFrom(whole, b);
        // x near 0 in the first half, y = 1 - x near 0 in the second.
        const auto share = [](double s) { return 1.0 / (1.0 + std::exp(-s)); };
        // First half of the span, x from about 9e-27 up to 0.5, with the parameter counted from
        // the span's start.
        length += gaussLegendre(
            [&](double s) {
                const double x = share(s);
                return speed(fromStart, width * x) * width * x * (1.0 - x);
            },
            -60.0, 0.0, 256);
        // Second half, with the parameter counted backwards from the span's end. It is negative
        // there, which also keeps findSpan in this span and not in the next one. y comes straight
        // from the exponential rather than as 1 - x, so it stays accurate when tiny.
        length += gaussLegendre(
            [&](double s) {
                const double y = share(-s);
                return speed(fromEnd, -width * y) * width * y * (1.0 - y);
            },
            0.0, 60.0, 256);
    }
    return length;
}

// Single-span curves whose weights may lie up to eight powers of ten apart: a spread of 4 allows
// weights from 1e-4 to 1e4. The knots are those of a Bezier, written out because the kind is NURBS
// and logisticLength reads them.
std::vector<TurningBackCurve> heavilyWeightedCurves(std::uint64_t seed, int count)
{
    HardInputRandom random(seed);
    std::vector<TurningBackCurve> cases;
    for (int index = 0; index < count; ++index) {
        CurveCase c;
        c.kind = CurveKind::Nurbs;
        c.degree = random.integer(2, 4);
        const double size = random.logUniform(1e-2, 1e2);
        c.points = wanderingPolygon(random, c.degree + 1, size, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, false);
        c.knots.assign(static_cast<std::size_t>(c.degree + 1), 0.0);
        c.knots.resize(static_cast<std::size_t>(2 * c.degree + 2), 1.0);
        const double spread = random.uniform(0.0, 4.0);
        for (int i = 0; i <= c.degree; ++i)
            c.weights.push_back(std::pow(10.0, random.uniform(-spread, spread)));
        // Three control points lie in a common plane whatever the walk did; with more points the
        // lifts generally take the curve out of one.
        c.planar = c.degree == 2;
        // Measured before shiftedNowAndThen, while the coordinates are still of the curve's own
        // size; far from the origin they would bring in more rounding.
        const double length = logisticLength(c);
        c.label = "degree " + std::to_string(c.degree) + " with weights spread over 1e" + std::to_string(spread) +
                  " either way";
        cases.push_back({shiftedNowAndThen(random, std::move(c), seed, index), length});
    }
    return cases;
}

// Curves of several spans in which one heavy control point sits between two very light ones.
// mostSpread must be at least 2, the lower end of the range drawn from.
std::vector<TurningBackCurve> heavilyWeightedSplines(std::uint64_t seed, int count, double mostSpread)
{
    HardInputRandom random(seed);
    std::vector<TurningBackCurve> cases;
    for (int index = 0; index < count; ++index) {
        CurveCase c;
        c.kind = CurveKind::Nurbs;
        c.degree = random.integer(2, 4);
        const int spans = random.integer(2, 5);
        const int n = c.degree + spans;
        const double size = random.logUniform(1e-2, 1e2);
        c.points = wanderingPolygon(random, n, size, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, false);
        // Whole-number knots, clamped at both ends: degree 2 with 3 spans has 5 points and the 8
        // knots 0 0 0 1 2 3 3 3.
        c.knots.assign(static_cast<std::size_t>(c.degree + 1), 0.0);
        for (int k = 1; k < spans; ++k)
            c.knots.push_back(k);
        c.knots.resize(static_cast<std::size_t>(n + c.degree + 1), spans);
        const double spread = random.uniform(2.0, mostSpread);
        // The first and last points are left out so that the heavy one has a neighbour on either
        // side. There are at least four points, so the range is not empty.
        const int heavy = random.integer(1, n - 2);
        // With five points, heavy = 2 and a spread of 3, the weights are 1, 1e-3, 1e3, 1e-3, 1, so
        // neighbours differ by a factor of a million.
        for (int i = 0; i < n; ++i)
            c.weights.push_back(std::pow(10.0, i == heavy ? spread : (std::abs(i - heavy) == 1 ? -spread : 0.0)));
        const double length = logisticLength(c);
        c.label = "degree " + std::to_string(c.degree) + ", " + std::to_string(spans) + " spans, point " +
                  std::to_string(heavy) + " of weight 1e" + std::to_string(spread) + " between two of its inverse";
        cases.push_back({shiftedNowAndThen(random, std::move(c), seed, index), length});
    }
    return cases;
}

// A sine wave along x as a cubic spline, returned with a length taken from its curvature. It needs
// at least four control points, which make a single span.
LongWave longWave(std::uint64_t seed, int controlPoints)
{
    HardInputRandom random(seed);
    // Amplitude and frequency also fix the second value returned. At a crest the sine's radius of
    // curvature is 1 / (amplitude * frequency²), and half of that is returned: with 0.5 and 0.2
    // the radius is 50 and the result 25.
    const double amplitude = random.uniform(0.2, 0.6);
    const double frequency = random.uniform(0.1, 0.4);
    const double phase = random.uniform(0.0, 2.0 * kPi);
    const std::array<double, 2> domain = random.domain();
    CurveCase c;
    c.kind = CurveKind::BSpline;
    c.degree = 3;
    const int spans = controlPoints - 3;
    // Knots in units of one span, four equal ones at either end. They place the control points
    // first and are mapped to the drawn domain only afterwards, so the wave's shape does not
    // depend on the domain.
    std::vector<double> steps(4, 0.0);
    for (int k = 1; k < spans; ++k)
        steps.push_back(k);
    steps.resize(steps.size() + 4, spans);
    // At the knots' averages x runs along the parameter exactly, one unit per span, ends included.
    for (int i = 0; i < controlPoints; ++i) {
        const std::size_t j = static_cast<std::size_t>(i);
        // Mean of the three inner knots of the basis function. For the first point it is (0 + 0 +
        // 0) / 3 = 0, for the last it is the number of spans, and with two spans or more the
        // second gets (0 + 0 + 1) / 3.
        const double x = (steps[j + 1] + steps[j + 2] + steps[j + 3]) / 3.0;
        c.points.push_back({x, amplitude * std::sin(frequency * x + phase), 0.0});
    }
    for (double step : steps)
        c.knots.push_back(domain[0] + (domain[1] - domain[0]) * step / spans);
    c.label = "seed " + std::to_string(seed) + ": cubic wave of " + std::to_string(controlPoints) +
              " control points, amplitude " + std::to_string(amplitude) + ", frequency " + std::to_string(frequency);
    if (random.chance(0.5)) {
        c = shifted(std::move(c), {1e4, -2e3, 5e2});
        c.label += ", shifted by 1e4";
    }
    // y'' is the sine's a ω² sin, up to the spline's approximation of it near the ends: a factor 2.
    return {std::move(c), 0.5 / (amplitude * frequency * frequency)};
}

// ---- Kernel curves -------------------------------------------------------------------------

int makeCurve(const CurveCase& c)
{
    // Coordinates are laid out as x, y, z, x, y, z and so on, while n counts points, not doubles.
    // The array is local, so the pointers passed below are good only until this function returns.
    std::vector<double> flat;
    for (const Vec3& p : c.points)
        flat.insert(flat.end(), p.begin(), p.end());
    const int n = static_cast<int>(c.points.size());
    switch (c.kind) {
    case CurveKind::Line:
        return create_curve_line(c.start[0], c.start[1], c.start[2], c.end[0], c.end[1], c.end[2]);
    case CurveKind::Arc:
        return create_arc_enhanced(c.centre[0], c.centre[1], c.centre[2], c.radius, c.normal[0], c.normal[1],
                                   c.normal[2], c.xAxis[0], c.xAxis[1], c.xAxis[2], c.startAngle, c.endAngle);
    case CurveKind::Ellipse:
        return create_ellipse_enhanced(c.centre[0], c.centre[1], c.centre[2], c.radius, c.minorRadius, c.xAxis[0],
                                       c.xAxis[1], c.xAxis[2], c.normal[0], c.normal[1], c.normal[2], c.xAxis[0],
                                       c.xAxis[1], c.xAxis[2], c.startAngle, c.endAngle);
    case CurveKind::Bezier:
        // No degree is passed: it follows from the number of points, as it does in homogeneous and
        // pointAt.
        return create_curve_bezier(flat.data(), n);
    case CurveKind::BSpline:
        return create_curve_bspline(flat.data(), n, c.knots.data(), static_cast<int>(c.knots.size()), c.degree);
    case CurveKind::Nurbs:
        return create_curve_nurbs(flat.data(), n, c.weights.data(), c.knots.data(), static_cast<int>(c.knots.size()),
                                  c.degree);
    }
    // Reached only for a kind that the switch does not handle.
    return -1;
}

// ---- Truth ---------------------------------------------------------------------------------

CurveJet jet(const CurveCase& c, double s)
{
    // Evaluates at s from 0 to 1, and the derivatives are taken with respect to s, not to the
    // angle or knot parameter.
    CurveJet j;
    switch (c.kind) {
    case CurveKind::Line:
        j.point = add(c.start, scale(sub(c.end, c.start), s));
        j.first = sub(c.end, c.start);
        return j;
    case CurveKind::Arc:
    case CurveKind::Ellipse: {
        const Vec3 y = cross(c.normal, c.xAxis);
        const double sweep = c.endAngle - c.startAngle;
        // Linear in s, so the chain rule brings in the sweep once for the first derivative and
        // squared for the second. A negative sweep reverses the first derivative and leaves the
        // sign of the second alone.
        const double theta = c.startAngle + s * sweep;
        const double a = c.radius;
        const double b = c.minorRadius;
        j.point = add(c.centre, inPlane(c.xAxis, y, a * std::cos(theta), b * std::sin(theta)));
        j.first = scale(inPlane(c.xAxis, y, -a * std::sin(theta), b * std::cos(theta)), sweep);
        j.second = scale(inPlane(c.xAxis, y, -a * std::cos(theta), -b * std::sin(theta)), sweep * sweep);
        return j;
    }
    case CurveKind::Bezier:
    case CurveKind::BSpline:
    case CurveKind::Nurbs: {
        const Spline4 s0 = homogeneous(c);
        const auto [t0, t1] = knotRange(s0);
        const double dt = t1 - t0;
        // Maps s to the knot range and scales the derivatives to match. On the range [2, 6], s =
        // 0.25 is t = 3, the first derivative is multiplied by 4 and the second by 16.
        j = rationalJet(s0, t0 + s * (t1 - t0));
        j.first = scale(j.first, dt);
        j.second = scale(j.second, dt * dt);
        return j;
    }
    }
    return j;
}

// Gives the same point as jet, up to rounding, without building a homogeneous copy of the spline
// and its two derivatives. The dense sampling in distanceTo, size and totalVariationAlongX relies
// on this being cheap.
Vec3 pointAt(const CurveCase& c, double s)
{
    if (c.kind == CurveKind::Line || c.kind == CurveKind::Arc || c.kind == CurveKind::Ellipse)
        return jet(c, s).point;
    // The point alone: one de Boor run on the homogeneous points, no hodographs.
    const int p = c.kind == CurveKind::Bezier ? static_cast<int>(c.points.size()) - 1 : c.degree;
    // Keeps its memory from call to call, so repeated evaluation of a Bezier need not allocate;
    // being per thread, it is not shared between threads. It is refilled on each Bezier call,
    // because the number of points may differ.
    thread_local std::vector<double> bezierKnots;
    const std::vector<double>* knots = &c.knots;
    if (c.kind == CurveKind::Bezier) {
        bezierKnots.assign(c.points.size(), 0.0);
        bezierKnots.resize(2 * c.points.size(), 1.0);
        knots = &bezierKnots;
    }
    const int n = static_cast<int>(c.points.size());
    const double t0 = (*knots)[static_cast<std::size_t>(p)];
    const double t1 = (*knots)[static_cast<std::size_t>(n)];
    const double t = t0 + s * (t1 - t0);
    // Same choice of span as findSpan: a knot belongs to the span on its right, the end of the
    // range to the last one.
    int k = n - 1;
    if (t < t1) {
        k = p;
        while (k + 1 < n && (*knots)[static_cast<std::size_t>(k + 1)] <= t)
            ++k;
    }
    // Room for degrees up to 31. The generators here go no higher than 7.
    Vec4 d[32];
    for (int j = 0; j <= p; ++j) {
        const std::size_t i = static_cast<std::size_t>(j + k - p);
        const double w = c.kind == CurveKind::Nurbs ? c.weights[i] : 1.0;
        d[j] = {w * c.points[i][0], w * c.points[i][1], w * c.points[i][2], w};
    }
    for (int r = 1; r <= p; ++r)
        for (int j = p; j >= r; --j) {
            const double left = (*knots)[static_cast<std::size_t>(j + k - p)];
            const double right = (*knots)[static_cast<std::size_t>(j + 1 + k - r)];
            const double alpha = right > left ? (t - left) / (right - left) : 0.0;
            for (int q = 0; q < 4; ++q)
                d[j][q] = (1.0 - alpha) * d[j - 1][q] + alpha * d[j][q];
        }
    // Back from homogeneous to space; the weight at t must not be zero.
    return {d[p][0] / d[p][3], d[p][1] / d[p][3], d[p][2] / d[p][3]};
}

// The values of s at which the curve's formula may change, rising from 0 to 1; lines, arcs,
// ellipses and Beziers have just those two. Degree 2 with knots 2 2 2 3 3 6 6 6 gives 0, 0.25, 1.
std::vector<double> breaks(const CurveCase& c)
{
    std::vector<double> result{0.0};
    if (c.kind == CurveKind::BSpline || c.kind == CurveKind::Nurbs) {
        const double t0 = c.knots[static_cast<std::size_t>(c.degree)];
        const double t1 = c.knots[c.points.size()];
        for (double k : c.knots) {
            const double s = (k - t0) / (t1 - t0);
            // Relies on the knots being sorted. Comparing with the last value kept drops repeats,
            // and the clamped copies at both ends fall to the same test, so no span of zero width
            // comes out.
            if (s > result.back() + 1e-12 && s < 1.0 - 1e-12)
                result.push_back(s);
        }
    }
    result.push_back(1.0);
    return result;
}

// Distance from q to the curve, found by sampling and then refining near the best sample. The foot
// is a parameter s from 0 to 1; of equally near samples the first is kept.
double distanceTo(const CurveCase& c, const Vec3& q, double* foot)
{
    const std::vector<double> cuts = breaks(c);
    // Counted per span rather than per curve, so a short span gets as many samples as a long one.
    constexpr int kPerSpan = 200;
    double best = std::numeric_limits<double>::infinity();
    double bestS = 0.0;
    double stepOfBest = 0.0;
    for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
        const double step = (cuts[k + 1] - cuts[k]) / kPerSpan;
        for (int i = 0; i <= kPerSpan; ++i) {
            const double s = cuts[k] + step * i;
            const double d = norm(sub(pointAt(c, s), q));
            if (d < best) {
                best = d;
                bestS = s;
                stepOfBest = step;
            }
        }
    }
    // Golden sections between the neighbours of the nearest sample.
    const auto [s, refined] = minimumOn([&](double at) { return norm(sub(pointAt(c, at), q)); },
                                        std::max(0.0, bestS - stepOfBest), std::min(1.0, bestS + stepOfBest));
    // The refined value is taken only if it is smaller, so the result is never worse than the best
    // sample, even where the search interval holds more than one minimum or crosses a knot.
    if (refined < best) {
        best = refined;
        bestS = s;
    }
    if (foot != nullptr)
        *foot = bestS;
    return best;
}

// Returns the place of the minimum and the value there, in that order. Golden section closes in on
// one minimum, so the interval should hold just one; callers narrow it by sampling first.
std::pair<double, double> minimumOn(const std::function<double(double)>& f, double a, double b, int steps)
{
    return orn::foundation::goldenSectionMinimum(f, a, b, steps, 1e-17);
}

// Stores samples + 1 points, both ends included, so samples must be at least 1. The body calls the
// member point_, since the parameter has been moved from by then.
SampledCurve::SampledCurve(std::function<Vec3(double)> point, int samples) : point_(std::move(point))
{
    for (int i = 0; i <= samples; ++i)
        samples_.push_back(point_(double(i) / samples));
}

double SampledCurve::distance(const Vec3& q) const
{
    const int count = static_cast<int>(samples_.size()) - 1;
    int nearest = 0;
    double best = std::numeric_limits<double>::infinity();
    for (int i = 0; i <= count; ++i) {
        const double d = norm(sub(samples_[static_cast<std::size_t>(i)], q));
        if (d < best) {
            best = d;
            nearest = i;
        }
    }
    // Searches between the neighbours of the nearest sample, held within [0, 1] at the ends.
    // Dividing by a double matters: integer division would turn these bounds into 0 or 1.
    const auto refined = minimumOn([&](double s) { return norm(sub(point_(s), q)); },
                                   std::max(0, nearest - 1) / double(count),
                                   std::min(count, nearest + 1) / double(count));
    return std::min(best, refined.second);
}

// A bound on the absolute value of the curve's coordinates. Centre plus radius covers an arc of
// any orientation: centre (3, -7, 0) with radius 2 gives 9. For splines the control points
// suffice, because with positive weights the curve stays inside their hull.
double reach(const CurveCase& c)
{
    double largest = 0.0;
    const auto take = [&](const Vec3& p) {
        for (double v : p)
            largest = std::max(largest, std::abs(v));
    };
    if (c.kind == CurveKind::Line) {
        take(c.start);
        take(c.end);
    } else if (c.kind == CurveKind::Arc || c.kind == CurveKind::Ellipse) {
        take(c.centre);
        largest += c.radius;
    } else {
        for (const Vec3& p : c.points)
            take(p);
    }
    return largest;
}

// Diagonal of the box around 401 sampled points. An extreme point between two samples is missed,
// so the value may fall slightly short of the true box.
double size(const CurveCase& c)
{
    // Starting from plus and minus infinity lets the first sample set both corners.
    Vec3 low{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
             std::numeric_limits<double>::infinity()};
    Vec3 high = scale(low, -1.0);
    for (int i = 0; i <= 400; ++i) {
        const Vec3 p = pointAt(c, i / 400.0);
        for (int k = 0; k < 3; ++k) {
            low[k] = std::min(low[k], p[k]);
            high[k] = std::max(high[k], p[k]);
        }
    }
    return norm(sub(high, low));
}

// The plane's unit normal with a sign that does not depend on the direction of travel, or the zero
// vector where no single plane can be given: for lines, for curves not marked planar and for
// control points nearly on one line.
Vec3 orientedPlaneNormal(const CurveCase& c)
{
    Vec3 n{0, 0, 0};
    if (c.kind == CurveKind::Line || !c.planar)
        return n;
    if (c.kind == CurveKind::Arc || c.kind == CurveKind::Ellipse) {
        n = c.normal;
    } else {
        // Newell-like: the largest cross product of chords from the first point.
        double best = 0.0;
        // Taking the largest product over all pairs keeps the direction well determined even when
        // many of the points are nearly in line with the first.
        for (std::size_t i = 1; i < c.points.size(); ++i)
            for (std::size_t j = i + 1; j < c.points.size(); ++j) {
                const Vec3 w = cross(sub(c.points[i], c.points[0]), sub(c.points[j], c.points[0]));
                if (norm(w) > best) {
                    best = norm(w);
                    n = w;
                }
            }
        const double chord = norm(sub(c.points.back(), c.points.front()));
        // The bound grows with the chord squared, as the cross product does, so the test does not
        // depend on the curve's size. The tiny floor covers a closed polygon, whose chord is zero.
        // Written as a negation, it also sends a NaN chord to the zero vector.
        if (!(best > 1e-9 * std::max(chord * chord, 1e-300)))
            return {0, 0, 0};
        n = unit(n);
    }
    // The first component of noticeable size, in the order z, y, x, is made positive: (0, -1, 0)
    // has no z, so y decides and the result is (0, 1, 0). The tolerance keeps rounding noise in z
    // from choosing the sign.
    for (int axis : {2, 1, 0})
        if (std::abs(n[axis]) > 1e-8)
            return n[axis] < 0.0 ? scale(n, -1.0) : n;
    return n;
}

} // namespace tolvane::test_support
