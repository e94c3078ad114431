// G2 multi-patch surfaces over networks whose curves come from dense scans: each curve the cubic
// or quintic B-spline interpolant, or a least-squares fit with a quarter as many control points,
// through 40 to 400 points sampled along a curve of a closed-form sheet, their parameters by chord
// length; the points evenly spaced, jittered, crowded at both ends or at one, some lifted off the
// sheet along its normal by noise of 1e-8 to 1e-6 of the size. So a curve has dozens to hundreds
// of spans and ripples in its curvature, and its ends meet the node exactly or a fraction of the
// joint tolerance from it. Grids, fans and bands on a sphere, a cylinder, the saddle z = x y, a
// torus, a cubic sheet and the monkey saddle, at 1e-4, 1 and 1e5 and far out, drawn either way.
// Truth: the sheet's closed form over every cell, within a bound that grows with the curves' own
// distance from it, and the curves' tangent planes and second forms at the nodes, read here off
// the splines themselves, which alone can make a refusal true.

#include "interface/registry_fixture.h"
#include "multipatch/doubtful_grids.h"
#include "multipatch/hunt_made.h"
#include "multipatch/network_fixtures.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt21.h"
#include "support/hard_hunt22.h"
#include "support/hard_hunt38.h"
#include "support/hard_hunt49.h"
#include "support/hard_input_random.h"
#include "support/hunt_patch_measure.h"
#include "support/refusal_figure.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <numbers>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::CarriedSurface;
using tolvane::test_support::HardInputRandom;
using tolvane::test_support::HuntCurve;
using tolvane::test_support::HuntNetwork;
using tolvane::test_support::SeamDifferences;
using tolvane_test::GridPlace;
using tolvane_test::HuntMade;

constexpr double kPi = std::numbers::pi;
constexpr int kGrid = 10;
constexpr std::uint64_t kSeed = 14201;
// The seams' tolerance of the corners' tangent planes, and the jump of normal curvature, times the
// network's size, beyond which the kernel may rightly find no G2 surface through the curves.
constexpr double kPlanesTolerance = 1e-4;
constexpr double kFormTolerance = 2e-2;

// A clamped B-spline over [0, 1].
struct ScanSpline {
    int degree = 3;
    std::vector<double> knots;
    std::vector<Eigen::Vector3d> control;

    // The span holding s: knots[i] <= s < knots[i + 1], the last one closed.
    int span(double s) const
    {
        const int last = static_cast<int>(control.size()) - 1;
        if (s >= knots[static_cast<std::size_t>(last + 1)])
            return last;
        return static_cast<int>(std::upper_bound(knots.begin(), knots.end(), s) - knots.begin()) - 1;
    }

    // The degree + 1 basis functions not zero over span i, at s (de Boor's triangle).
    std::vector<double> nonZero(int i, double s) const
    {
        std::vector<double> n(static_cast<std::size_t>(degree) + 1, 0.0), left(n.size()), right(n.size());
        n[0] = 1.0;
        for (int j = 1; j <= degree; ++j) {
            left[j] = s - knots[static_cast<std::size_t>(i + 1 - j)];
            right[j] = knots[static_cast<std::size_t>(i + j)] - s;
            double saved = 0.0;
            for (int r = 0; r < j; ++r) {
                const double share = n[r] / (right[r + 1] + left[j - r]);
                n[r] = saved + right[r + 1] * share;
                saved = left[j - r] * share;
            }
            n[j] = saved;
        }
        return n;
    }

    Eigen::Vector3d at(double s) const
    {
        const int i = span(s);
        const std::vector<double> n = nonZero(i, s);
        Eigen::Vector3d p = Eigen::Vector3d::Zero();
        for (int j = 0; j <= degree; ++j)
            p += n[j] * control[static_cast<std::size_t>(i - degree + j)];
        return p;
    }

    // The hodograph: a clamped spline of one degree less.
    ScanSpline derivative() const
    {
        ScanSpline d;
        d.degree = degree - 1;
        d.knots.assign(knots.begin() + 1, knots.end() - 1);
        for (std::size_t i = 0; i + 1 < control.size(); ++i)
            d.control.push_back(degree * (control[i + 1] - control[i]) / (knots[i + degree + 1] - knots[i + 1]));
        return d;
    }

    ScanSpline reversed() const
    {
        ScanSpline r = *this;
        std::reverse(r.control.begin(), r.control.end());
        for (double& k : r.knots)
            k = 1.0 - k;
        std::reverse(r.knots.begin(), r.knots.end());
        return r;
    }
};

// How the scan's points fall along their curve's parameter.
enum class Spacing { Even, Jittered, BothEnds, OneEnd };
// Through every point, or nearest them with a quarter or a twentieth as many control points.
enum class Fitting { Interpolant, LeastSquares, Smoothing };
// The curves' ends on their nodes, or moved half the joint tolerance (1e-6 of the diameter) across
// the sheet's tangent plane.
enum class Ends { Snapped, Apart };

struct Scan {
    int points = 100;
    Spacing spacing = Spacing::Even;
    Fitting fitting = Fitting::Interpolant;
    int degree = 3;
    double noise = 0.0; // of the size, along the sheet's normal
    Ends ends = Ends::Snapped;
};

double spacedAt(Spacing spacing, int k, int n, HardInputRandom& random)
{
    const double s = static_cast<double>(k) / (n - 1);
    if (k == 0 || k == n - 1)
        return s;
    switch (spacing) {
    case Spacing::Even:
        return s;
    case Spacing::Jittered:
        return (k + random.uniform(-0.4, 0.4)) / (n - 1);
    case Spacing::BothEnds:
        return (1 - std::cos(kPi * s)) / 2;
    case Spacing::OneEnd:
        return s * s;
    }
    return s;
}

// The spline through the points (interpolating) or nearest them (its ends on the first and last),
// their parameters by chord length, its knots averaged over them.
ScanSpline fitScan(const std::vector<Eigen::Vector3d>& points, Fitting fitting, int degree)
{
    const int n = static_cast<int>(points.size());
    std::vector<double> t(points.size(), 0.0);
    for (int k = 1; k < n; ++k)
        t[k] = t[k - 1] + (points[k] - points[k - 1]).norm();
    for (double& x : t)
        x /= t.back();
    const int count = fitting == Fitting::Interpolant ? n : std::max(degree + 1, n / (fitting == Fitting::Smoothing ? 20 : 4));
    ScanSpline spline;
    spline.degree = degree;
    spline.knots.assign(static_cast<std::size_t>(degree) + 1, 0.0);
    const int inner = count - degree - 1;
    for (int j = 1; j <= inner; ++j) {
        double knot = 0.0;
        if (fitting == Fitting::Interpolant) {
            for (int i = j; i < j + degree; ++i)
                knot += t[i] / degree;
        } else {
            const double d = static_cast<double>(n) / (count - degree);
            const int i = static_cast<int>(j * d);
            const double alpha = j * d - i;
            knot = (1 - alpha) * t[i - 1] + alpha * t[i];
        }
        spline.knots.push_back(knot);
    }
    spline.knots.insert(spline.knots.end(), static_cast<std::size_t>(degree) + 1, 1.0);
    spline.control.assign(static_cast<std::size_t>(count), Eigen::Vector3d::Zero());
    Eigen::MatrixXd basis = Eigen::MatrixXd::Zero(n, count);
    for (int k = 0; k < n; ++k) {
        const int i = spline.span(t[k]);
        const std::vector<double> b = spline.nonZero(i, t[k]);
        for (int j = 0; j <= degree; ++j)
            basis(k, i - degree + j) = b[j];
    }
    Eigen::MatrixXd right(n, 3);
    for (int k = 0; k < n; ++k)
        right.row(k) = points[k].transpose();
    if (fitting == Fitting::Interpolant) {
        const Eigen::MatrixXd solved = basis.partialPivLu().solve(right);
        for (int i = 0; i < count; ++i)
            spline.control[i] = solved.row(i).transpose();
        return spline;
    }
    spline.control.front() = points.front();
    spline.control.back() = points.back();
    const Eigen::MatrixXd held = right - basis.col(0) * points.front().transpose() -
                                 basis.col(count - 1) * points.back().transpose();
    const Eigen::MatrixXd solved = basis.middleCols(1, count - 2).colPivHouseholderQr().solve(held);
    for (int i = 1; i + 1 < count; ++i)
        spline.control[i] = solved.row(i - 1).transpose();
    return spline;
}

// What the curves themselves do, in units of the network's size: how far they leave the sheet and
// how far their tangents leave its tangent plane, over every span; at the nodes, how far a tangent
// leaves the plane that holds them best, how far the planes of two corners sharing a curve part,
// how far the least-squares second form misses the ends' normal curvatures and how far the normal
// curvature jumps between two ends in line (times the size the kernel's node checks take, the
// diagonal of the placed curves' axis box); and how far an end lies from its node.
struct CurveFigures {
    double off = 0.0;
    double tilt = 0.0;
    double off_plane = 0.0;
    double corners_parting = 0.0;
    double form_miss = 0.0;
    double line_jump = 0.0;
    double end_gap = 0.0;
    double speeds = 1.0; // the most one curve's speed along its parameter runs, fastest over slowest
};

// A curve's end: where it lies, the unit tangent leaving the node, and its curvature vector.
struct CurveEnd {
    Eigen::Vector3d at, tangent, curvature;
};

CurveEnd endOf(const ScanSpline& spline, bool at_start)
{
    const ScanSpline first = spline.derivative(), second = first.derivative();
    const double s = at_start ? 0.0 : 1.0;
    const Eigen::Vector3d d1 = first.at(s), d2 = second.at(s);
    return {spline.at(s), (at_start ? 1.0 : -1.0) * d1.normalized(), d1.cross(d2).cross(d1) / std::pow(d1.norm(), 4)};
}

// The largest angle between the planes of two corners that share a curve at a node: its curves'
// tangents taken in turn round the sheet's normal, a face's corner between two less than 3/4 of a
// half turn apart.
double cornersParting(std::vector<Eigen::Vector3d> out, const Eigen::Vector3d& normal)
{
    const Eigen::Vector3d e1 = normal.unitOrthogonal(), e2 = normal.cross(e1);
    const auto round = [&](const Eigen::Vector3d& t) { return std::atan2(t.dot(e2), t.dot(e1)); };
    std::sort(out.begin(), out.end(), [&](const Eigen::Vector3d& a, const Eigen::Vector3d& b) { return round(a) < round(b); });
    const std::size_t n = out.size();
    const auto corner = [&](std::size_t k) {
        double gap = round(out[(k + 1) % n]) - round(out[k % n]);
        if (gap <= 0)
            gap += 2 * kPi;
        return gap < 0.75 * kPi ? std::optional<Eigen::Vector3d>(out[k % n].cross(out[(k + 1) % n]).normalized())
                                : std::nullopt;
    };
    double most = 0.0;
    for (std::size_t k = 0; k < n; ++k) {
        const auto before = corner(k + n - 1), after = corner(k);
        if (before && after)
            most = std::max(most, std::atan2(before->cross(*after).norm(), before->dot(*after)));
    }
    return most;
}

// The least-squares second form's largest miss of the ends' normal curvatures at a node (two ends
// in line, which one form holds to one value, missed by half their jump).
double formMiss(const std::vector<CurveEnd>& ends, const Eigen::Vector3d& normal)
{
    const Eigen::Vector3d e1 = normal.unitOrthogonal(), e2 = normal.cross(e1);
    Eigen::MatrixXd rows(static_cast<Eigen::Index>(ends.size()), 3);
    Eigen::VectorXd bends(rows.rows());
    for (std::size_t k = 0; k < ends.size(); ++k) {
        const double c = ends[k].tangent.dot(e1), s = ends[k].tangent.dot(e2), length = std::hypot(c, s);
        rows.row(static_cast<Eigen::Index>(k)) << c * c / (length * length), 2 * c * s / (length * length),
            s * s / (length * length);
        bends(static_cast<Eigen::Index>(k)) = ends[k].curvature.dot(normal);
    }
    const Eigen::Vector3d form = rows.colPivHouseholderQr().solve(bends);
    return (rows * form - bends).cwiseAbs().maxCoeff();
}

// A network of scanned curves: the splines in the sheet's own coordinates (one for each curve of
// the exact network, from its start node to its end), the network that judges the surface (its
// curves the splines), the arrays the kernel takes, and the curves' figures.
struct ScanNet {
    std::vector<ScanSpline> splines;
    HuntNetwork network;
    tolvane_test::NetworkArrays arrays;
    CurveFigures figures;
};

// The network's size as the kernel's node checks take it: the diagonal of the axis box of its
// curves where they are placed, in the network's units.
double placedBoxDiagonal(const ScanNet& net)
{
    Eigen::Vector3d low = Eigen::Vector3d::Constant(1e300), high = -low;
    for (const ScanSpline& spline : net.splines) {
        const int samples = 6 * static_cast<int>(spline.control.size());
        for (int j = 0; j <= samples; ++j) {
            const Eigen::Vector3d p = net.network.world(spline.at(static_cast<double>(j) / samples)) - net.network.origin;
            low = low.cwiseMin(p);
            high = high.cwiseMax(p);
        }
    }
    return (high - low).norm() / net.network.scale;
}

CurveFigures curveFigures(const ScanNet& net, const HuntNetwork& exact, double size)
{
    CurveFigures f;
    const double box = placedBoxDiagonal(net);
    int nodes = 0;
    for (const HuntCurve& c : exact.curves)
        nodes = std::max({nodes, c.start, c.end});
    std::vector<std::vector<CurveEnd>> at_node(static_cast<std::size_t>(nodes) + 1);
    std::vector<Eigen::Vector3d> node_point(at_node.size());
    for (std::size_t k = 0; k < net.splines.size(); ++k) {
        const ScanSpline& spline = net.splines[k];
        const ScanSpline along = spline.derivative();
        const int spans = static_cast<int>(spline.control.size()) - spline.degree;
        double fastest = 0.0, slowest = 1e300;
        for (int j = 0; j <= 6 * spans; ++j) {
            const double s = static_cast<double>(j) / (6 * spans);
            const Eigen::Vector3d p = spline.at(s), normal = net.network.outward(p);
            fastest = std::max(fastest, along.at(s).norm());
            slowest = std::min(slowest, along.at(s).norm());
            f.off = std::max(f.off, net.network.off_surface(p) / size);
            f.tilt = std::max(f.tilt, std::asin(std::min(1.0, std::abs(along.at(s).normalized().dot(normal)))));
        }
        f.speeds = std::max(f.speeds, fastest / slowest);
        for (const bool at_start : {true, false}) {
            const int node = at_start ? exact.curves[k].start : exact.curves[k].end;
            const Eigen::Vector3d truth = exact.curves[k].at(at_start ? 0.0 : 1.0);
            at_node[static_cast<std::size_t>(node)].push_back(endOf(spline, at_start));
            node_point[static_cast<std::size_t>(node)] = truth;
            f.end_gap = std::max(f.end_gap, (at_node[static_cast<std::size_t>(node)].back().at - truth).norm() / size);
        }
    }
    for (std::size_t node = 1; node < at_node.size(); ++node) {
        const std::vector<CurveEnd>& ends = at_node[node];
        if (ends.size() < 3)
            continue;
        const Eigen::Vector3d normal = net.network.outward(node_point[node]);
        Eigen::Matrix3Xd tangents(3, static_cast<Eigen::Index>(ends.size()));
        std::vector<Eigen::Vector3d> out;
        for (std::size_t k = 0; k < ends.size(); ++k) {
            tangents.col(static_cast<Eigen::Index>(k)) = ends[k].tangent;
            out.push_back(ends[k].tangent);
        }
        const Eigen::Vector3d best = Eigen::JacobiSVD<Eigen::Matrix3Xd>(tangents, Eigen::ComputeFullU).matrixU().col(2);
        for (const CurveEnd& e : ends)
            f.off_plane = std::max(f.off_plane, std::asin(std::min(1.0, std::abs(e.tangent.dot(best)))));
        f.corners_parting = std::max(f.corners_parting, cornersParting(out, normal));
        f.form_miss = std::max(f.form_miss, formMiss(ends, normal) * box);
        for (std::size_t a = 0; a < ends.size(); ++a)
            for (std::size_t b = a + 1; b < ends.size(); ++b)
                if (ends[a].tangent.cross(ends[b].tangent).norm() < 1e-2)
                    f.line_jump =
                        std::max(f.line_jump, std::abs((ends[a].curvature - ends[b].curvature).dot(normal)) * box);
    }
    return f;
}

// The exact network's curves scanned as `scan` says and fitted; drawn the other way (every curve
// reversed, the nodes numbered backwards, the curves listed last first) where `other_way`.
ScanNet scanNet(const HuntNetwork& exact, const Scan& scan, bool other_way)
{
    HardInputRandom random(kSeed + static_cast<std::uint64_t>(scan.points));
    ScanNet net;
    net.network = exact;
    net.network.curves.clear();
    const double size = tolvane::test_support::curvesDiagonal(exact);
    const double apart = 0.5e-6 * size / std::sqrt(3.0); // the diameter is at least the box's diagonal over √3
    for (const HuntCurve& curve : exact.curves) {
        std::vector<Eigen::Vector3d> points;
        for (int k = 0; k < scan.points; ++k) {
            const Eigen::Vector3d p = curve.at(spacedAt(scan.spacing, k, scan.points, random));
            const Eigen::Vector3d normal = exact.outward(p);
            const bool end = k == 0 || k == scan.points - 1;
            if (!end)
                points.push_back(p + scan.noise * size * random.uniform(-1.0, 1.0) * normal);
            else if (scan.ends == Ends::Apart)
                points.push_back(p + apart * normal.unitOrthogonal());
            else
                points.push_back(p);
        }
        net.splines.push_back(fitScan(points, scan.fitting, scan.degree));
        HuntCurve judged = curve;
        judged.degree = scan.degree;
        judged.homogeneous = [spline = net.splines.back()](double t) { return Eigen::Vector4d(spline.at(t).homogeneous()); };
        net.network.curves.push_back(judged);
    }
    net.figures = curveFigures(net, exact, size);
    int nodes = 0;
    for (const HuntCurve& c : exact.curves)
        nodes = std::max({nodes, c.start, c.end});
    const std::size_t count = exact.curves.size();
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t which = other_way ? count - 1 - k : k;
        const HuntCurve& curve = exact.curves[which];
        const ScanSpline drawn = other_way ? net.splines[which].reversed() : net.splines[which];
        std::vector<double> points;
        for (const Eigen::Vector3d& p : drawn.control) {
            const Eigen::Vector3d w = exact.world(p);
            points.insert(points.end(), {w.x(), w.y(), w.z()});
        }
        const int id = create_curve_bspline(points.data(), static_cast<int>(drawn.control.size()), drawn.knots.data(),
                                            static_cast<int>(drawn.knots.size()), drawn.degree);
        const Eigen::Vector3d a = exact.world(curve.at(0.0)), b = exact.world(curve.at(1.0));
        if (other_way)
            net.arrays.add(id, b, a, nodes + 1 - curve.end, nodes + 1 - curve.start);
        else
            net.arrays.add(id, a, b, curve.start, curve.end);
    }
    return net;
}

// Faces drawn in a sheet's parameters: grids (a band where they wrap round) or a fan.
struct Layout {
    std::vector<tolvane::test_support::QuadGrid> grids;
    std::optional<tolvane_test::Fan> fan;
};

enum class Outcome { Made, Refused };

struct Case {
    std::string name;
    std::function<CarriedSurface()> sheet;
    Layout layout;
    Scan scan;
    GridPlace place = GridPlace::Unit;
    bool other_way = false;
    Outcome outcome = Outcome::Made;
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

HuntNetwork exactNetwork(const Case& c)
{
    const auto placed = tolvane_test::gridPlacement(c.place, kSeed, Eigen::Vector3d(0.6, -0.8, 0.3));
    if (c.layout.fan)
        return tolvane::test_support::carriedFaces(c.sheet(), c.layout.fan->nodes, c.layout.fan->faces, placed);
    const tolvane::test_support::GridFaces drawn = tolvane::test_support::gridFaces(c.layout.grids);
    return tolvane::test_support::carriedFaces(c.sheet(), drawn.nodes, drawn.faces, placed, {}, drawn.period);
}

// Whether a refusal names a figure of the curves that is true of them: the corners' planes apart or
// a tangent off the best plane past the seams' tolerance, no further than the curves' own, or the
// form missed past the jump allowed, within a factor of 2 of the least-squares form's miss (4 where
// the form is the one the other ends fix), or the
// curvature along two curves in line jumping past it, no further than theirs do.
bool refusalIsTrue(const std::string& reason, const CurveFigures& f)
{
    const double named_plane = tolvane::test_support::figureAfter(reason, "leaves the best plane by up to ");
    if (named_plane > 0)
        return named_plane > kPlanesTolerance && named_plane <= 1.01 * f.off_plane;
    if (reason.find("corners' tangent planes (rad) ") != std::string::npos)
        return f.corners_parting > kPlanesTolerance && tolvane_test::namesCornerPlanesWithin(reason, f.corners_parting);
    const double named_jump = tolvane::test_support::figureAfter(reason, "jumps by ");
    if (named_jump > 0)
        return named_jump > kFormTolerance && named_jump <= 1.01 * f.line_jump;
    const double named_form = tolvane::test_support::figureAfter(reason, "missing the nearest by ");
    if (named_form > 0)
        return f.form_miss > kFormTolerance && named_form > 0.5 * f.form_miss && named_form < 2 * f.form_miss;
    // The form the other ends fix misses the one left out by two to three times the nearest's miss.
    const double left_out = tolvane::test_support::figureAfter(reason, "missing the one its other curves fix by ");
    if (left_out > 0)
        return f.form_miss > kFormTolerance && left_out > kFormTolerance && left_out < 4 * f.form_miss;
    return false;
}

class MultiPatchHunt142 : public tolvane_test::RegistryTest, public testing::WithParamInterface<Case> {};

// Made as the case says: on the sheet over every cell within 3e-3 of the size and 0.08 rad of its
// normal (the hunts' bound, past the rounding far out) beyond ten times the curves' own distance
// from it and twice their tilt off its tangent plane, no cell turned over, its seams closed and
// their normals together; and no further off the sheet than the same network drawn with exact
// curves by more than 1e-4 of the size and ten times the curves' distance or their ends' from the
// nodes, its normal by no more than 2e-3 rad and twice their tilt. Or refused naming a figure the
// curves truly miss at a node.
TEST_P(MultiPatchHunt142, IsMadeOnTheSheetWithinTheScanOrRefusedTruly)
{
    const Case& c = GetParam();
    const HuntNetwork exact = exactNetwork(c);
    const ScanNet net = scanNet(exact, c.scan, c.other_way);
    SCOPED_TRACE(c.name);
    const CurveFigures& f = net.figures;
    std::printf("%s: curves off the sheet %.3g, tilted %.3g rad, ends %.3g from the nodes; at the nodes a tangent "
                "off the best plane %.3g rad, corners' planes %.3g apart, form missed by %.3g, jumping along a line by %.3g; speeds 1 : %.3g\n",
                c.name.c_str(), f.off, f.tilt, f.end_gap, f.off_plane, f.corners_parting, f.form_miss, f.line_jump,
                f.speeds);
    tolvane::test_support::HuntDrawing drawing;
    drawing.other_way = c.other_way;
    const HuntMade drawn_exactly = tolvane_test::makeHuntSurface(exact, kSeed, kGrid, drawing, SeamDifferences::Extrapolated);
    std::printf("  exact: ");
    tolvane_test::printHuntSurface(exact, drawn_exactly, false);
    const HuntMade m = tolvane_test::madeAndMeasured(net.arrays, net.network, kGrid);
    std::printf("  scanned: ");
    tolvane_test::printHuntSurface(net.network, m, true);
    if (c.outcome == Outcome::Refused) {
        ASSERT_NE(m.made.code, 0) << "made, though the curves at a node miss one tangent plane or one second form";
        EXPECT_TRUE(refusalIsTrue(m.made.reason, f)) << m.made.reason;
        return;
    }
    const double round = tolvane_test::rounding(net.network);
    tolvane_test::expectOnTheSurface(net.network, m, 3e-3 + 10 * f.off, 0.08 + 2 * f.tilt + 1e3 * round);
    ASSERT_EQ(drawn_exactly.made.code, 0) << drawn_exactly.made.reason;
    const tolvane::test_support::HuntMeasure& x = drawn_exactly.measure;
    EXPECT_LE(m.measure.off / m.measure.size, x.off / x.size + 1e-4 + 10 * std::max(f.off, f.end_gap) + round)
        << "further off the sheet than the exact curves' surface by more than the scan explains";
    EXPECT_LE(m.measure.normal_angle, x.normal_angle + 2e-3 + 2 * f.tilt + 1e3 * round)
        << "its normal further off than the exact curves' surface's by more than the scan explains";
}

tolvane::test_support::QuadGrid spannedGrid(double u0, double v0, double u1, double v1, int columns, int rows)
{
    return tolvane_test::spanned({u0, v0}, {u1, v1}, columns, rows);
}

CarriedSurface sphere()
{
    return tolvane::test_support::spheroid(1.0);
}

CarriedSurface ringTorus()
{
    return tolvane::test_support::torus(2.0, 0.7);
}

CarriedSurface saddle()
{
    return tolvane_test::heightSurface(
        "z = x y", [](double x, double y) { return x * y; }, [](double x, double y) { return Eigen::Vector2d(y, x); });
}

CarriedSurface cubicSheet()
{
    return tolvane::test_support::quarticSheet({0.1, -0.2, 0.3, 0.1, -0.2, 0.25, 0.0});
}

const Layout kSphereGrid = {{spannedGrid(0.2, -0.5, 1.4, 0.6, 3, 2)}, std::nullopt};
const Layout kSphereFan = {{}, tolvane_test::fanAbout({0.8, 0.2}, 0.5, 6, 0.1)};
const Layout kCylinderBand = {{tolvane_test::gridBand(6, 0.0, 1.0, 2)}, std::nullopt};
const Layout kSaddleGrid = {{spannedGrid(-1.0, -1.0, 1.0, 1.0, 3, 3)}, std::nullopt};
const Layout kSaddleFan = {{}, tolvane_test::fanAbout({0.2, -0.1}, 0.7, 5, 0.3)};
const Layout kTorusGrid = {{spannedGrid(0.0, -1.2, 1.5, 1.2, 3, 2)}, std::nullopt};
const Layout kTorusBand = {{tolvane_test::gridBand(8, -1.0, 2.0, 2)}, std::nullopt};
const Layout kCubicGrid = {{spannedGrid(-0.9, -0.9, 0.9, 0.9, 3, 3)}, std::nullopt};
const Layout kCubicFan = {{}, tolvane_test::fanAbout({-0.2, 0.3}, 0.6, 7, 0.0)};
const Layout kMonkeyGrid = {{spannedGrid(0.2, 0.1, 0.8, 0.7, 3, 3)}, std::nullopt};
const Layout kMonkeyFan = {{}, tolvane_test::fanAbout({0.5, 0.4}, 0.2, 6, 0.2)};

// The scans, each named by what it holds: how many points, spaced how, fitted how, how noisy, and
// where their ends lie.
constexpr Scan kDense = {400, Spacing::Even, Fitting::Interpolant, 3, 0.0, Ends::Snapped};
constexpr Scan kDenseNoisy = {400, Spacing::Even, Fitting::Interpolant, 3, 1e-8, Ends::Snapped};
constexpr Scan kJitteredNoisy = {200, Spacing::Jittered, Fitting::Interpolant, 3, 1e-7, Ends::Snapped};
constexpr Scan kSparseOneEndApart = {40, Spacing::OneEnd, Fitting::Interpolant, 3, 0.0, Ends::Apart};
constexpr Scan kQuinticBothEnds = {300, Spacing::BothEnds, Fitting::Interpolant, 5, 0.0, Ends::Snapped};
constexpr Scan kQuinticBothEndsApart = {300, Spacing::BothEnds, Fitting::Interpolant, 5, 0.0, Ends::Apart};
constexpr Scan kCubicBothEnds = {300, Spacing::BothEnds, Fitting::Interpolant, 3, 0.0, Ends::Snapped};
constexpr Scan kNearestJittered = {200, Spacing::Jittered, Fitting::LeastSquares, 3, 0.0, Ends::Snapped};
constexpr Scan kNearestNoisy = {400, Spacing::Even, Fitting::LeastSquares, 3, 1e-6, Ends::Snapped};
constexpr Scan kNearestOneEndApart = {300, Spacing::OneEnd, Fitting::LeastSquares, 5, 1e-7, Ends::Apart};
constexpr Scan kNearestJitteredApart = {200, Spacing::Jittered, Fitting::LeastSquares, 3, 1e-7, Ends::Apart};
constexpr Scan kSmooth1em8 = {400, Spacing::Jittered, Fitting::Smoothing, 3, 1e-8, Ends::Snapped};
constexpr Scan kSmoothQuintic1em7Apart = {400, Spacing::Even, Fitting::Smoothing, 5, 1e-7, Ends::Apart};
constexpr Scan kSmooth1em6 = {400, Spacing::BothEnds, Fitting::Smoothing, 3, 1e-6, Ends::Snapped};
constexpr Scan kSmoothEven1em8 = {400, Spacing::Even, Fitting::Smoothing, 3, 1e-8, Ends::Snapped};

constexpr GridPlace kUnit = GridPlace::Unit;
constexpr GridPlace kTiny = GridPlace::Tiny;
constexpr GridPlace kHuge = GridPlace::Huge;
constexpr GridPlace kTinyFar = GridPlace::TinyFar;
constexpr GridPlace kHugeFar = GridPlace::HugeFar;
constexpr bool kOtherWay = true;
constexpr Outcome kRefused = Outcome::Refused;

// Scans clean or smoothed enough that every node keeps one tangent plane and one second form:
// made within the sheet's bound and within the scan's error of the exact curves' surface. The
// torus grid from 300 points crowded at both ends, refused once for the kernel's own patches
// (normal curvatures 0.245 apart along a curve), is made as the exact grid: 6.0e-5 of the size and
// 1.3e-3 rad off.
const Case kMade[] = {
    {"SphereGridDense", sphere, kSphereGrid, kDense},
    {"SphereGridSparseOneEndApartHuge", sphere, kSphereGrid, kSparseOneEndApart, kHuge},
    {"SphereGridNearestJitteredTinyFar", sphere, kSphereGrid, kNearestJittered, kTinyFar},
    {"SphereGridSmooth1em8HugeFar", sphere, kSphereGrid, kSmooth1em8, kHugeFar},
    {"SphereFanDenseHugeOtherWay", sphere, kSphereFan, kDense, kHuge, kOtherWay},
    {"SphereFanSmoothQuintic1em7ApartHuge", sphere, kSphereFan, kSmoothQuintic1em7Apart, kHuge},
    {"CylinderBandDenseHugeFar", tolvane::test_support::unitCylinder, kCylinderBand, kDense, kHugeFar},
    {"CylinderBandQuinticBothEnds", tolvane::test_support::unitCylinder, kCylinderBand, kQuinticBothEnds},
    {"CylinderBandSmooth1em8TinyFarOtherWay", tolvane::test_support::unitCylinder, kCylinderBand, kSmooth1em8, kTinyFar, kOtherWay},
    {"SaddleGridQuinticBothEndsApartHuge", saddle, kSaddleGrid, kQuinticBothEndsApart, kHuge},
    {"SaddleGridSmoothQuintic1em7ApartTinyOtherWay", saddle, kSaddleGrid, kSmoothQuintic1em7Apart, kTiny, kOtherWay},
    {"SaddleFanNearestJitteredTiny", saddle, kSaddleFan, kNearestJittered, kTiny},
    {"TorusGridDenseOtherWay", ringTorus, kTorusGrid, kDense, kUnit, kOtherWay},
    {"TorusBandDenseHuge", ringTorus, kTorusBand, kDense, kHuge},
    {"CubicGridNearestJitteredHuge", cubicSheet, kCubicGrid, kNearestJittered, kHuge},
    {"CubicFanSmoothQuintic1em7ApartTiny", cubicSheet, kCubicFan, kSmoothQuintic1em7Apart, kTiny},
    {"MonkeyGridSmooth1em8HugeOtherWay", tolvane_test::monkeySaddle, kMonkeyGrid, kSmooth1em8, kHuge, kOtherWay},
    {"MonkeyFanSmoothQuintic1em7ApartOtherWay", tolvane_test::monkeySaddle, kMonkeyFan, kSmoothQuintic1em7Apart, kUnit, kOtherWay},
    {"TorusGridCubicBothEnds", ringTorus, kTorusGrid, kCubicBothEnds},
};
INSTANTIATE_TEST_SUITE_P(Made, MultiPatchHunt142, testing::ValuesIn(kMade), tolvane_test::caseName<Case>);

// Noisy interpolants and fits whose curves at some node truly miss one tangent plane (a tangent
// 1.25e-3 to 3.9e-2 rad off the best plane, corners' planes 9e-4 apart) or one second form (normal curvatures along a line jumping 0.03 to 0.45
// times the size, the least-squares form missing an end by 0.02 to 0.25): refused naming it, its
// figure the curves' own. Even noise of 1e-8 of the size on 400 points, interpolated, leaves the
// curvature at the ends rippling by ±0.3: no G2 surface passes, though the sphere passes within
// 1.4e-8 of every curve.
const Case kRefusedTruly[] = {
    {"SphereGridDenseNoisy", sphere, kSphereGrid, kDenseNoisy, kUnit, false, kRefused},
    {"SphereGridNearestNoisy", sphere, kSphereGrid, kNearestNoisy, kUnit, false, kRefused},
    {"SphereGridSmooth1em6TinyOtherWay", sphere, kSphereGrid, kSmooth1em6, kTiny, kOtherWay, kRefused},
    {"SphereGridSmoothQuintic1em7ApartOtherWay", sphere, kSphereGrid, kSmoothQuintic1em7Apart, kUnit, kOtherWay, kRefused},
    {"CylinderBandJitteredNoisy", tolvane::test_support::unitCylinder, kCylinderBand, kJitteredNoisy, kUnit, false, kRefused},
    {"SaddleFanNearestOneEndApartTinyOtherWay", saddle, kSaddleFan, kNearestOneEndApart, kTiny, kOtherWay, kRefused},
    {"SaddleFanSmooth1em6HugeFar", saddle, kSaddleFan, kSmooth1em6, kHugeFar, false, kRefused},
    {"TorusBandNearestOneEndApartHuge", ringTorus, kTorusBand, kNearestOneEndApart, kHuge, false, kRefused},
    {"CubicFanSmooth1em6Huge", cubicSheet, kCubicFan, kSmooth1em6, kHuge, false, kRefused},
    {"MonkeyGridQuinticBothEndsApartHugeFar", tolvane_test::monkeySaddle, kMonkeyGrid, kQuinticBothEndsApart, kHugeFar, false, kRefused},
    {"MonkeyFanNearestJitteredApart", tolvane_test::monkeySaddle, kMonkeyFan, kNearestJitteredApart, kUnit, false, kRefused},
};
INSTANTIATE_TEST_SUITE_P(RefusedTruly, MultiPatchHunt142, testing::ValuesIn(kRefusedTruly), tolvane_test::caseName<Case>);

// Made off the sheet, reported sound, though every curve lies on it within 1e-7 of the size (the
// figures: the curves' distance; the surface's distance and normal, the exact curves' surface's
// beside them). Most have their ends a fraction of the joint tolerance (2.9e-7 of the size) from
// the nodes beside short end spans; the same scans with their ends snapped are made within the
// bound (cylinder band 4.1e-7 and 3.8e-5 rad, cubic grid as the exact one). Moving the ends onto
// their nodes (kernel/multipatch/ends_at_nodes.cpp) is not the fault: it turns their tangents by
// under 5e-7 rad and their curvatures by under 2.5e-7. The scanned curves bend towards the moved
// end point over the short end span, so two curves in line meet kinked within the tangent plane
// (3.7e-4 rad from 400 points, 2.9e-3 from 40 crowded at one end); past the 1e-4 rad within which
// the node's form reads two ends as one line, the kink is a third direction, and the form divides
// the curves' curvature difference by it: the first torus grid's nodes took twists of 0.65 to 7.3
// (the torus has none; its curvatures there are 1.43 and 0.37), the 40-point grid's 0.43 times
// the larger curvature. Read as one line where they bend alike to the seams' tolerance or their
// bending could not part them by it across the kink, the first grid is refused naming its jump of
// 0.0248 as snapped, the 40-point grid's sides keep within 1.8e-3 rad of the torus (0.207
// before) though its patches still stand 0.733 rad off, and the monkey and cubic grids come to
// 1.3e-3 / 0.126 and 2.7e-3 / 0.265 rad; but that reading made a three-sided face of great arcs
// on a 1 : 1e3 triaxial ellipsoid 0.052 of its size and 1.55 rad off and refused fitted grids the
// kernel makes (multi_patch_kinked_nodes_test.cpp holds the nodes alone). Reading them as one line
// only where the least-squares form's miss of a node's four or more ends, over the kink, exceeds
// the seams' allowance refuses the first grid naming 0.0217, but leaves the rest as off (the
// 40-point torus grid 2.1e-3 and 0.734 rad), and from 300 points crowded at both ends a line's two
// curves meet kinked by 0.145 rad bending alike, which the four ends fit exactly as a twist of 769
// where the torus has none (its curvatures 1.43e4 and 3.7e3 at a size of 1e-4): there the curves'
// tangents, not their curvatures, carry the error, and no miss of the form shows it. The cylinder's
// least-squares fits fail with their ends snapped too.
//   TorusGridSmoothQuintic1em7Apart: 4.5e-8; 0.0816, 1.56 rad (6.0e-5, 1.3e-3). Its curves along
//     a line jump by 0.0248, just past the 0.02 allowed: snapped, it is refused naming that.
//   TorusGridQuinticBothEndsApartTinyOtherWay: 4.6e-12; 4.6e-3, 0.816 rad.
//   TorusGridSparseOneEndApartHugeOtherWay: 6.6e-8; 0.0118, 0.527 rad.
//   TorusBandSparseOneEndApartHugeFar: 2.4e-8; 3.9e-3, 0.192 rad (2.0e-5, 1.2e-3).
//   CylinderBandNearestJittered (ends snapped): 3.7e-10; 1.6e-3, 0.241 rad (1e-14, 1.5e-8); from
//     100 points 6.8e-3 and 0.758 rad, at degree 5 1.1e-4 and 0.0112; evenly spaced, 8e-9.
//   CylinderBandSparseOneEndApartTinyOtherWay: 7.2e-8; 1.6e-3, 0.148 rad, the form jumping 0.059
//     across a seam.
//   CubicGridSparseOneEndApartTiny: 6.8e-8; 0.011, 0.331 rad (1.44e-3, 0.0351).
//   CubicGridQuinticBothEndsApart: 4.1e-11; 3.9e-3, 0.128 rad.
//   CubicFanQuinticBothEndsApartHugeOtherWay: 5.3e-11; 9.6e-4, 0.147 rad (2.9e-4, 5.6e-3), the form
//     jumping 0.233 across a seam.
//   MonkeyGridSparseOneEndApartOtherWay: 2.6e-8; 7.1e-3, 0.245 rad (1.09e-3, 0.0428).
//   SphereGridQuinticBothEndsApartTiny: 1.3e-12; 5.7e-5, 0.0136 rad (1.2e-10, 1.5e-8).
//   SphereFanQuinticBothEndsApartTinyFarOtherWay: 9.6e-13; 2.3e-6, 4.3e-3 rad, the form jumping
//     0.0922 across a seam (0.05 allowed).
const Case kMadeOffTheSheet[] = {
    {"TorusGridSmoothQuintic1em7Apart", ringTorus, kTorusGrid, kSmoothQuintic1em7Apart},
    {"TorusGridQuinticBothEndsApartTinyOtherWay", ringTorus, kTorusGrid, kQuinticBothEndsApart, kTiny, kOtherWay},
    {"TorusGridSparseOneEndApartHugeOtherWay", ringTorus, kTorusGrid, kSparseOneEndApart, kHuge, kOtherWay},
    {"TorusBandSparseOneEndApartHugeFar", ringTorus, kTorusBand, kSparseOneEndApart, kHugeFar},
    {"CylinderBandNearestJittered", tolvane::test_support::unitCylinder, kCylinderBand, kNearestJittered},
    {"CylinderBandSparseOneEndApartTinyOtherWay", tolvane::test_support::unitCylinder, kCylinderBand, kSparseOneEndApart, kTiny, kOtherWay},
    {"CubicGridSparseOneEndApartTiny", cubicSheet, kCubicGrid, kSparseOneEndApart, kTiny},
    {"CubicGridQuinticBothEndsApart", cubicSheet, kCubicGrid, kQuinticBothEndsApart},
    {"CubicFanQuinticBothEndsApartHugeOtherWay", cubicSheet, kCubicFan, kQuinticBothEndsApart, kHuge, kOtherWay},
    {"MonkeyGridSparseOneEndApartOtherWay", tolvane_test::monkeySaddle, kMonkeyGrid, kSparseOneEndApart, kUnit, kOtherWay},
    {"SphereGridQuinticBothEndsApartTiny", sphere, kSphereGrid, kQuinticBothEndsApart, kTiny},
    {"SphereFanQuinticBothEndsApartTinyFarOtherWay", sphere, kSphereFan, kQuinticBothEndsApart, kTinyFar, kOtherWay},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_MadeOffTheSheet, MultiPatchHunt142, testing::ValuesIn(kMadeOffTheSheet), tolvane_test::caseName<Case>);

// Made within the hunts' 3e-3 of the size and 0.08 rad, but further off than the exact curves'
// surface by more than the scan explains (the same figures as above):
//   TorusGridMidDense (150 points, clean): 2.1e-11; 6.4e-4, 0.0115 rad (6.0e-5, 1.3e-3), the torus's
//     fitted meridians of README's "What it does not do yet", here from interpolants; from 400
//     points it is made as the exact grid.
//   TorusGridNearestJitteredTinyFarOtherWay: 3.6e-10; 6.4e-4, 0.0115 rad.
//   TorusBandNearestJitteredOtherWay: 1.4e-10; 1.27e-4, 5.6e-3 rad (2.0e-5, 1.24e-3).
//   SaddleFanSparseOneEndApart: 1.2e-7; 4.0e-4, 6.5e-3 rad (7.4e-5, 1.52e-3).
//   SaddleFanSmooth1em8Huge: 1.4e-8; 2.7e-4, 5.2e-3 rad.
//   CubicFanSparseOneEndApartTinyFarOtherWay: 9.6e-8; its normal 0.0124 rad off (5.6e-3).
//   MonkeyFanSparseOneEndApartHuge: 3.7e-8; its normal 0.0166 rad off (7.2e-3).
constexpr Scan kMidDense = {150, Spacing::Even, Fitting::Interpolant, 3, 0.0, Ends::Snapped};
const Case kFartherThanTheScan[] = {
    {"TorusGridMidDense", ringTorus, kTorusGrid, kMidDense},
    {"TorusGridNearestJitteredTinyFarOtherWay", ringTorus, kTorusGrid, kNearestJittered, kTinyFar, kOtherWay},
    {"TorusBandNearestJitteredOtherWay", ringTorus, kTorusBand, kNearestJittered, kUnit, kOtherWay},
    {"SaddleFanSparseOneEndApart", saddle, kSaddleFan, kSparseOneEndApart},
    {"SaddleFanSmooth1em8Huge", saddle, kSaddleFan, kSmooth1em8, kHuge},
    {"CubicFanSparseOneEndApartTinyFarOtherWay", cubicSheet, kCubicFan, kSparseOneEndApart, kTinyFar, kOtherWay},
    {"MonkeyFanSparseOneEndApartHuge", tolvane_test::monkeySaddle, kMonkeyFan, kSparseOneEndApart, kHuge},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_FartherThanTheScan, MultiPatchHunt142, testing::ValuesIn(kFartherThanTheScan), tolvane_test::caseName<Case>);

// Refused naming the kernel's own patches, though the curves keep one tangent plane (within 8e-8
// rad) and one second form (within 1e-4) at every node and lie on the sheet within 1e-11:
//   CylinderBandQuinticBothEndsApartOtherWay: "the patch of face 0 ... folds at 206 of 625 samples".
//   TorusBandQuinticBothEndsApartTinyFar: "the patch of face 0 leaves its boundary by 0.000524 and
//     folds".
//   TorusGridQuinticBothEndsOtherWay: "the patches of face 3 and face 4 meet with normal
//     curvatures 0.245 apart along curve 20011 (at 0.562 of its length)"; drawn the other way
//     round it is made (6.4e-4 and 0.0115 rad off).
// And two whose curves along a line truly jump past the 0.02 allowed (by 0.0676 and 0.036), refused
// naming no figure of theirs but the patches' own: "the patch of face 1 leaves its boundary by
// 1.9e+04" and "the patch of face 0 cannot be made: it wraps round more than a right angle".
const Case kRefusedUntruly[] = {
    {"CylinderBandQuinticBothEndsApartOtherWay", tolvane::test_support::unitCylinder, kCylinderBand, kQuinticBothEndsApart, kUnit, kOtherWay},
    {"TorusBandQuinticBothEndsApartTinyFar", ringTorus, kTorusBand, kQuinticBothEndsApart, kTinyFar},
    {"TorusGridQuinticBothEndsOtherWay", ringTorus, kTorusGrid, kQuinticBothEnds, kUnit, kOtherWay},
    {"CylinderBandSmoothQuintic1em7ApartHugeFarOtherWay", tolvane::test_support::unitCylinder, kCylinderBand, kSmoothQuintic1em7Apart, kHugeFar, kOtherWay, kRefused},
    {"CubicGridSmoothQuintic1em7ApartHugeFar", cubicSheet, kCubicGrid, kSmoothQuintic1em7Apart, kHugeFar, false, kRefused},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_RefusedUntruly, MultiPatchHunt142, testing::ValuesIn(kRefusedUntruly), tolvane_test::caseName<Case>);

} // namespace
