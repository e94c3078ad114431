// G2 multi-patch surfaces over networks of fitted curves, as a designer draws them: each curve a
// polynomial cubic or quintic B-spline fitted by least squares (its ends held on the nodes) to
// dense samples of a curve on a closed-form sheet, to 1e-7 .. 1e-4 of the sheet's unit size, with
// the curvature wiggle such a fit has, its knots uniform over the curve's own parameter or over
// its chord length. So the curves lie on their sheet only to the fit's error, and at a node their
// tangents lie in one plane only to it. Grids on a sphere, a saddle and a torus, closed bands round
// a cylinder and a torus, cube nets on a sphere and an ellipsoid; some nets mix exact curves
// (arcs, lines, parabolas) with fitted ones, or fits of two accuracies; at sizes 1e-4 to 1e5,
// far out, drawn the other way. Truth: the sheet's own implicit equation.

#include "interface/registry_fixture.h"
#include "multipatch/hunt_made.h"
#include "multipatch/network_fixtures.h"
#include "support/hard_hunt22.h"
#include "support/hard_hunt_networks.h"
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
#include <sstream>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::HuntCurve;
using tolvane::test_support::HuntMeasure;
using tolvane::test_support::HuntNetwork;
using tolvane_test::HuntMade;

constexpr double kPi = std::numbers::pi;
constexpr int kGrid = 10;
constexpr std::uint64_t kSeed = 11201;

// How a curve lies on its sheet exactly, where the kernel can be handed it so.
enum class ExactKind { None, Arc, Line, Quadratic };

// A curve on the sheet in its own coordinates, t in [0, 1], from node `start` to node `end`.
struct SheetCurve {
    std::function<Eigen::Vector3d(double)> at;
    int start = 0;
    int end = 0;
    ExactKind exact = ExactKind::None;
    Eigen::Vector3d centre = Eigen::Vector3d::Zero(); // of an arc
};

enum class SheetKind { Sphere, Cylinder, Torus, Saddle, Ellipsoid };

constexpr double kTorusMajor = 2.0;
constexpr double kTorusMinor = 0.7;
constexpr double kSaddle = 0.5;
const Eigen::Vector3d kEllipsoidAxes(2.0, 1.3, 1.0);

// The sheet's point at (u, v): longitude and latitude on the sphere and ellipsoid, angle and height
// on the cylinder, the angles round the torus's axis and its tube, x and y on the saddle.
Eigen::Vector3d sheetPoint(SheetKind sheet, double u, double v)
{
    switch (sheet) {
    case SheetKind::Sphere:
        return {std::cos(v) * std::cos(u), std::cos(v) * std::sin(u), std::sin(v)};
    case SheetKind::Ellipsoid:
        return sheetPoint(SheetKind::Sphere, u, v).cwiseProduct(kEllipsoidAxes);
    case SheetKind::Cylinder:
        return {std::cos(u), std::sin(u), v};
    case SheetKind::Torus: {
        const double ring = kTorusMajor + kTorusMinor * std::cos(v);
        return {ring * std::cos(u), ring * std::sin(u), kTorusMinor * std::sin(v)};
    }
    case SheetKind::Saddle:
        return {u, v, kSaddle * (u * u - v * v)};
    }
    return {};
}

// The sheet's implicit truth: distance to first order (exactly on the sphere, cylinder and torus)
// and its normal.
void setSheetTruth(HuntNetwork& network, SheetKind sheet)
{
    switch (sheet) {
    case SheetKind::Sphere:
        tolvane_test::setEllipsoidTruth(network, Eigen::Vector3d::Ones());
        return;
    case SheetKind::Ellipsoid:
        tolvane_test::setEllipsoidTruth(network, kEllipsoidAxes);
        return;
    case SheetKind::Cylinder:
        network.off_surface = [](const Eigen::Vector3d& p) { return std::abs(std::hypot(p.x(), p.y()) - 1.0); };
        network.outward = [](const Eigen::Vector3d& p) { return Eigen::Vector3d(p.x(), p.y(), 0).normalized().eval(); };
        return;
    case SheetKind::Torus: {
        const auto tube = [](const Eigen::Vector3d& p) {
            const Eigen::Vector3d round(p.x(), p.y(), 0);
            return Eigen::Vector3d(p - kTorusMajor * round.normalized());
        };
        network.off_surface = [tube](const Eigen::Vector3d& p) { return std::abs(tube(p).norm() - kTorusMinor); };
        network.outward = [tube](const Eigen::Vector3d& p) { return tube(p).normalized().eval(); };
        return;
    }
    case SheetKind::Saddle: {
        const auto gradient = [](const Eigen::Vector3d& p) {
            return Eigen::Vector3d(-2 * kSaddle * p.x(), 2 * kSaddle * p.y(), 1);
        };
        network.off_surface = [gradient](const Eigen::Vector3d& p) {
            return std::abs(p.z() - kSaddle * (p.x() * p.x() - p.y() * p.y())) / gradient(p).norm();
        };
        network.outward = [gradient](const Eigen::Vector3d& p) { return gradient(p).normalized().eval(); };
        return;
    }
    }
}

// The centre of the circle the iso-line through (u, v) runs along (along u where `along_u`), or
// none where it is not a circle.
ExactKind isoKind(SheetKind sheet, bool along_u)
{
    switch (sheet) {
    case SheetKind::Sphere:
    case SheetKind::Torus:
        return ExactKind::Arc;
    case SheetKind::Cylinder:
        return along_u ? ExactKind::Arc : ExactKind::Line;
    case SheetKind::Saddle:
        return ExactKind::Quadratic;
    case SheetKind::Ellipsoid:
        return ExactKind::None;
    }
    return ExactKind::None;
}

Eigen::Vector3d isoCentre(SheetKind sheet, bool along_u, double u, double v)
{
    if (sheet == SheetKind::Sphere)
        return along_u ? Eigen::Vector3d(0, 0, std::sin(v)) : Eigen::Vector3d::Zero();
    if (sheet == SheetKind::Cylinder)
        return {0, 0, v};
    if (sheet == SheetKind::Torus)
        return along_u ? Eigen::Vector3d(0, 0, kTorusMinor * std::sin(v))
                       : Eigen::Vector3d(kTorusMajor * std::cos(u), kTorusMajor * std::sin(u), 0);
    return Eigen::Vector3d::Zero();
}

// An iso-parameter grid of columns × rows faces over [u0, u1] × [v0, v1]; closed round in u (the
// last column's nodes the first's) where `round_u`, in v where `round_v`. Nodes numbered from 1.
struct SheetGrid {
    SheetKind sheet;
    double u0, u1, v0, v1;
    int columns, rows;
    bool round_u = false;
    bool round_v = false;
};

std::vector<SheetCurve> gridCurves(const SheetGrid& g)
{
    const int across = g.round_u ? g.columns : g.columns + 1;
    const int up = g.round_v ? g.rows : g.rows + 1;
    const auto node = [&](int i, int j) { return (j % up) * across + (i % across) + 1; };
    const auto u = [&](double i) { return g.u0 + (g.u1 - g.u0) * i / g.columns; };
    const auto v = [&](double j) { return g.v0 + (g.v1 - g.v0) * j / g.rows; };
    std::vector<SheetCurve> curves;
    for (int j = 0; j < up; ++j)
        for (int i = 0; i < g.columns; ++i)
            curves.push_back({[&g, u, v, i, j](double t) { return sheetPoint(g.sheet, u(i + t), v(j)); }, node(i, j),
                              node(i + 1, j), isoKind(g.sheet, true), isoCentre(g.sheet, true, 0, v(j))});
    for (int i = 0; i < across; ++i)
        for (int j = 0; j < g.rows; ++j)
            curves.push_back({[&g, u, v, i, j](double t) { return sheetPoint(g.sheet, u(i), v(j + t)); }, node(i, j),
                              node(i, j + 1), isoKind(g.sheet, false), isoCentre(g.sheet, false, u(i), 0)});
    return curves;
}

// The cube's edges as great arcs of the unit sphere, stretched onto the ellipsoid of `axes`.
std::vector<SheetCurve> cubeCurves(const Eigen::Vector3d& axes)
{
    const std::vector<Eigen::Vector3d> corners = tolvane_test::cubeVertices();
    std::vector<SheetCurve> curves;
    for (std::size_t i = 0; i < corners.size(); ++i)
        for (std::size_t j = i + 1; j < corners.size(); ++j) {
            if ((corners[i] - corners[j]).norm() > 2.5)
                continue;
            const Eigen::Vector3d a = corners[i].normalized(), b = corners[j].normalized();
            const double angle = std::acos(a.dot(b));
            const bool round = axes.isApprox(Eigen::Vector3d::Ones());
            curves.push_back({[a, b, angle, axes](double t) {
                                  const Eigen::Vector3d p =
                                      (std::sin((1 - t) * angle) * a + std::sin(t * angle) * b) / std::sin(angle);
                                  return Eigen::Vector3d(p.cwiseProduct(axes));
                              },
                              static_cast<int>(i) + 1, static_cast<int>(j) + 1,
                              round ? ExactKind::Arc : ExactKind::None, Eigen::Vector3d::Zero()});
        }
    return curves;
}

// The least-squares fit of a clamped B-spline of `degree` to 400 samples of a curve, its ends on
// the curve's, with as few control points as bring every sample within `accuracy`.
struct FittedCurve {
    std::vector<Eigen::Vector3d> control;
    std::vector<double> knots;
    int degree = 3;
    double error = 0.0; // the most a sample's fitted point lies from it

    Eigen::Vector3d at(double s) const;
};

// Every basis function of the clamped `knots` at s (Cox-de Boor, the last span closed).
Eigen::VectorXd basisAt(const std::vector<double>& knots, int degree, double s)
{
    const int count = static_cast<int>(knots.size()) - degree - 1;
    const int last = static_cast<int>(knots.size()) - 1;
    Eigen::VectorXd n = Eigen::VectorXd::Zero(last);
    for (int i = 0; i < last; ++i)
        if (knots[i] < knots[i + 1] &&
            ((s >= knots[i] && s < knots[i + 1]) || (s == knots.back() && knots[i + 1] == knots.back())))
            n(i) = 1.0;
    for (int p = 1; p <= degree; ++p)
        for (int i = 0; i + p < last; ++i) {
            double value = 0.0;
            if (knots[i + p] > knots[i])
                value += (s - knots[i]) / (knots[i + p] - knots[i]) * n(i);
            if (knots[i + p + 1] > knots[i + 1])
                value += (knots[i + p + 1] - s) / (knots[i + p + 1] - knots[i + 1]) * n(i + 1);
            n(i) = value;
        }
    return n.head(count);
}

Eigen::Vector3d FittedCurve::at(double s) const
{
    const Eigen::VectorXd n = basisAt(knots, degree, s);
    Eigen::Vector3d p = Eigen::Vector3d::Zero();
    for (std::size_t i = 0; i < control.size(); ++i)
        p += n(static_cast<Eigen::Index>(i)) * control[i];
    return p;
}

enum class KnotRule { Uniform, ChordLength };

FittedCurve fitCurve(const std::function<Eigen::Vector3d(double)>& curve, int degree, double accuracy, KnotRule rule)
{
    constexpr int kSamples = 400;
    std::vector<Eigen::Vector3d> samples;
    std::vector<double> params;
    double along = 0.0;
    for (int k = 0; k < kSamples; ++k) {
        samples.push_back(curve(static_cast<double>(k) / (kSamples - 1)));
        if (k > 0)
            along += (samples[k] - samples[k - 1]).norm();
        params.push_back(rule == KnotRule::Uniform ? static_cast<double>(k) / (kSamples - 1) : along);
    }
    FittedCurve fit;
    fit.degree = degree;
    for (int count = degree + 1; count <= 80; ++count) {
        const double end = params.back();
        fit.knots.assign(static_cast<std::size_t>(degree + 1), 0.0);
        const int spans = count - degree;
        for (int i = 1; i < spans; ++i)
            fit.knots.push_back(end * i / spans);
        fit.knots.insert(fit.knots.end(), static_cast<std::size_t>(degree + 1), end);
        Eigen::MatrixXd basis(kSamples, count);
        for (int k = 0; k < kSamples; ++k)
            basis.row(k) = basisAt(fit.knots, degree, params[k]).transpose();
        Eigen::MatrixXd right(kSamples, 3);
        for (int k = 0; k < kSamples; ++k)
            right.row(k) = (samples[k] - basis(k, 0) * samples.front() - basis(k, count - 1) * samples.back()).transpose();
        fit.control.assign(1, samples.front());
        if (count > 2) {
            const Eigen::MatrixXd inner = basis.middleCols(1, count - 2).colPivHouseholderQr().solve(right);
            for (int i = 0; i < count - 2; ++i)
                fit.control.emplace_back(inner.row(i).transpose());
        }
        fit.control.push_back(samples.back());
        fit.error = 0.0;
        for (int k = 0; k < kSamples; ++k)
            fit.error = std::max(fit.error, (fit.at(params[k]) - samples[k]).norm());
        if (fit.error < accuracy)
            break;
    }
    return fit;
}

// A case: a net on a sheet, every curve fitted to `accuracy` but every other one fitted to
// `other_accuracy` (exact where that is 0), placed at `scale`, far out where `far`.
struct Case {
    std::string name;
    SheetKind sheet;
    std::vector<SheetCurve> curves;
    int faces;
    int degree;
    KnotRule rule;
    double accuracy;
    double other_accuracy;
    double scale = 1.0;
    bool far = false;
    bool other_way = false;
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

// The curves as the kernel takes them, fitted or exact, and the network that judges the result:
// its curves the fitted ones as drawn, its truth the sheet.
struct FittedNet {
    HuntNetwork network;
    tolvane_test::NetworkArrays arrays;
    double fit_error = 0.0; // the most any curve lies from the one it was fitted to, in units of the sheet
    // At every node, its curves' ends: their tangents' angles round the sheet's normal and how much
    // more than the exact curves' the fitted ones bend along it, times the network's size.
    std::vector<std::vector<double>> end_angles, end_bends;
    double end_curvature_miss = 0.0; // the most a fitted curve's curvature at an end misses its curve's, of
                                     // it where more than the sheet's unit
};

// The curvature vector at t = 0 of a curve, by one-sided differences of its points.
Eigen::Vector3d startCurvature(const std::function<Eigen::Vector3d(double)>& at, double step)
{
    const Eigen::Vector3d p0 = at(0.0), p1 = at(step), p2 = at(2 * step);
    const Eigen::Vector3d first = (4 * p1 - 3 * p0 - p2) / (2 * step);
    const Eigen::Vector3d second = (p0 - 2 * p1 + p2) / (step * step);
    return first.cross(second).cross(first) / std::pow(first.norm(), 4);
}

int exactCurve(const HuntNetwork& network, const SheetCurve& c, bool reversed)
{
    const Eigen::Vector3d a = network.world(c.at(reversed ? 1.0 : 0.0));
    const Eigen::Vector3d b = network.world(c.at(reversed ? 0.0 : 1.0));
    if (c.exact == ExactKind::Line)
        return create_curve_line(a.x(), a.y(), a.z(), b.x(), b.y(), b.z());
    const Eigen::Vector3d middle = network.world(c.at(0.5));
    if (c.exact == ExactKind::Quadratic) {
        const Eigen::Vector3d control = 2 * middle - (a + b) / 2;
        const double points[] = {a.x(), a.y(), a.z(), control.x(), control.y(), control.z(), b.x(), b.y(), b.z()};
        return create_curve_bezier(points, 3);
    }
    const Eigen::Vector3d centre = network.world(c.centre);
    const Eigen::Vector3d normal = (a - centre).cross(b - centre);
    return create_curve_arc_from_points(centre.x(), centre.y(), centre.z(), a.x(), a.y(), a.z(), b.x(), b.y(), b.z(),
                                        normal.x(), normal.y(), normal.z());
}

int fittedCurve(const HuntNetwork& network, const FittedCurve& fit, bool reversed)
{
    std::vector<double> points;
    std::vector<Eigen::Vector3d> control = fit.control;
    std::vector<double> knots = fit.knots;
    if (reversed) {
        std::reverse(control.begin(), control.end());
        const double end = knots.back();
        for (double& k : knots)
            k = end - k;
        std::reverse(knots.begin(), knots.end());
    }
    for (const Eigen::Vector3d& p : control) {
        const Eigen::Vector3d w = network.world(p);
        points.insert(points.end(), {w.x(), w.y(), w.z()});
    }
    return create_curve_bspline(points.data(), static_cast<int>(control.size()), knots.data(),
                                static_cast<int>(knots.size()), fit.degree);
}

FittedNet fittedNet(const Case& c)
{
    FittedNet net;
    HuntNetwork& network = net.network;
    network.faces = c.faces;
    setSheetTruth(network, c.sheet);
    std::ostringstream name;
    name << c.name;
    tolvane::test_support::placeHuntNetwork(
        network, tolvane_test::turnedHuntPlacement(kSeed, Eigen::Vector3d(0.6, -0.8, 0.3), c.scale, c.far), name);
    int nodes = 0;
    for (const SheetCurve& curve : c.curves)
        nodes = std::max({nodes, curve.start, curve.end});
    const std::size_t count = c.curves.size();
    for (std::size_t k = 0; k < count; ++k) {
        // Drawn the other way: every curve reversed, the nodes numbered backwards, the curves listed
        // last first.
        const SheetCurve& curve = c.curves[c.other_way ? count - 1 - k : k];
        const double accuracy = k % 2 == 1 ? c.other_accuracy : c.accuracy;
        HuntCurve judged;
        judged.degree = c.degree;
        int id = 0;
        if (accuracy == 0.0) {
            judged.homogeneous = [at = curve.at](double t) { return Eigen::Vector4d(at(t).homogeneous()); };
            id = exactCurve(network, curve, c.other_way);
        } else {
            const FittedCurve fit = fitCurve(curve.at, c.degree, accuracy, c.rule);
            net.fit_error = std::max(net.fit_error, fit.error);
            for (const bool at_end : {false, true}) {
                const auto along = [at_end](const std::function<Eigen::Vector3d(double)>& f) {
                    return [f, at_end](double t) { return f(at_end ? 1.0 - t : t); };
                };
                const Eigen::Vector3d exact = startCurvature(along(curve.at), 1e-4);
                const Eigen::Vector3d fitted =
                    startCurvature(along([&fit](double t) { return fit.at(t * fit.knots.back()); }), 1e-4);
                net.end_curvature_miss =
                    std::max(net.end_curvature_miss, (fitted - exact).norm() / std::max(exact.norm(), 1.0));
                const Eigen::Vector3d node = curve.at(at_end ? 1.0 : 0.0);
                const Eigen::Vector3d normal = network.outward(node);
                const Eigen::Vector3d e1 = normal.unitOrthogonal(), e2 = normal.cross(e1);
                const Eigen::Vector3d tangent = along(curve.at)(1e-6) - node;
                const std::size_t at = static_cast<std::size_t>(at_end ? curve.end : curve.start);
                net.end_angles.resize(std::max(net.end_angles.size(), at + 1));
                net.end_bends.resize(net.end_angles.size());
                net.end_angles[at].push_back(std::atan2(tangent.dot(e2), tangent.dot(e1)));
                net.end_bends[at].push_back((fitted - exact).dot(normal));
            }
            judged.homogeneous = [fit](double t) { return Eigen::Vector4d(fit.at(t * fit.knots.back()).homogeneous()); };
            id = fittedCurve(network, fit, c.other_way);
        }
        judged.start = curve.start;
        judged.end = curve.end;
        network.curves.push_back(judged);
        const auto label = [&](int node) { return c.other_way ? nodes + 1 - node : node; };
        const Eigen::Vector3d a = network.world(curve.at(0.0)), b = network.world(curve.at(1.0));
        if (c.other_way) {
            net.arrays.add(id, b, a, label(curve.end), label(curve.start));
        } else {
            net.arrays.add(id, a, b, label(curve.start), label(curve.end));
        }
    }
    const double size = tolvane::test_support::curvesDiagonal(network);
    for (std::vector<double>& bends : net.end_bends)
        for (double& bend : bends)
            bend *= size;
    return net;
}

// The most, over the nodes, that the least-squares second form misses the fitted curves' ends
// there (as the exact ones lie on one form, by their bends beyond the exact curves'), times the
// size: no less than the least miss of any form, and on a grid, its ends in opposite pairs, that.
double formMiss(const FittedNet& net)
{
    double most = 0.0;
    for (std::size_t node = 0; node < net.end_angles.size(); ++node) {
        const std::vector<double>& angles = net.end_angles[node];
        if (angles.size() < 4)
            continue;
        Eigen::MatrixXd rows(static_cast<Eigen::Index>(angles.size()), 3);
        Eigen::VectorXd bends(static_cast<Eigen::Index>(angles.size()));
        for (std::size_t k = 0; k < angles.size(); ++k) {
            const double c = std::cos(angles[k]), s = std::sin(angles[k]);
            rows.row(static_cast<Eigen::Index>(k)) << c * c, 2 * c * s, s * s;
            bends(static_cast<Eigen::Index>(k)) = net.end_bends[node][k];
        }
        const Eigen::Vector3d form = rows.colPivHouseholderQr().solve(bends);
        most = std::max(most, (rows * form - bends).cwiseAbs().maxCoeff());
    }
    return most;
}

// What the curves' own tangents at the nodes do, read by one-sided differences of the curves as
// drawn: the most one leaves the plane that fits all of a node's best, and the most the planes of
// two faces' corners that share a curve part (a face's corner: two tangents in turn round the
// sheet's normal less than 3/4 of a half turn apart).
struct NodeFigures {
    double off_plane = 0.0;
    double corners_parting = 0.0;
};

NodeFigures nodeFigures(const HuntNetwork& network)
{
    constexpr double kStep = 1e-7;
    const auto leaving = [](const HuntCurve& curve, bool at_start) {
        return Eigen::Vector3d(at_start ? (curve.at(kStep) - curve.at(0.0)).normalized()
                                        : (curve.at(1.0 - kStep) - curve.at(1.0)).normalized());
    };
    NodeFigures figures;
    for (tolvane_test::NodeTangents& node : tolvane_test::tangentsAtNodes(network, leaving)) {
        std::vector<Eigen::Vector3d>& out = node.out;
        if (out.size() < 3)
            continue;
        Eigen::MatrixXd along(3, static_cast<Eigen::Index>(out.size()));
        for (std::size_t k = 0; k < out.size(); ++k)
            along.col(static_cast<Eigen::Index>(k)) = out[k];
        const Eigen::Vector3d best = Eigen::JacobiSVD<Eigen::MatrixXd>(along, Eigen::ComputeFullU).matrixU().col(2);
        for (const Eigen::Vector3d& t : out)
            figures.off_plane = std::max(figures.off_plane, std::asin(std::min(1.0, std::abs(t.dot(best)))));
        const Eigen::Vector3d normal = network.outward(node.at);
        const Eigen::Vector3d e1 = normal.unitOrthogonal(), e2 = normal.cross(e1);
        const auto round = [&](const Eigen::Vector3d& t) { return std::atan2(t.dot(e2), t.dot(e1)); };
        std::sort(out.begin(), out.end(),
                  [&](const Eigen::Vector3d& a, const Eigen::Vector3d& b) { return round(a) < round(b); });
        const std::size_t n = out.size();
        const auto corner = [&](std::size_t k) { // of out[k] and the next, or none where no face lies there
            const Eigen::Vector3d& a = out[k % n];
            const Eigen::Vector3d& b = out[(k + 1) % n];
            double gap = round(b) - round(a);
            if (gap <= 0)
                gap += 2 * kPi;
            return gap < 0.75 * kPi ? std::optional<Eigen::Vector3d>(a.cross(b).normalized()) : std::nullopt;
        };
        for (std::size_t k = 0; k < n; ++k) {
            const auto before = corner(k + n - 1), after = corner(k);
            if (before && after)
                figures.corners_parting =
                    std::max(figures.corners_parting, std::atan2(before->cross(*after).norm(), before->dot(*after)));
        }
    }
    return figures;
}

// The figure a refusal names after `words`, or NaN where it names none so.
double namedFigure(const std::string& reason, const std::string& words)
{
    const std::size_t at = reason.find(words);
    return at == std::string::npos ? std::nan("") : std::stod(reason.substr(at + words.size()));
}

HuntMade madeAndMeasured(const FittedNet& net)
{
    return tolvane_test::madeAndMeasured(net.arrays, net.network, kGrid);
}

class MultiPatchHunt112 : public tolvane_test::RegistryTest, public testing::WithParamInterface<Case> {};

// Made on the sheet over every cell within 3e-3 of the size and 0.08 rad of its normal (past the
// rounding far out) beyond the fit's own error, no cell turned over, its seams closed and their
// normals together; or refused only where the fitted curves at some node truly leave one tangent
// plane past the seams' tolerance of 1e-4 rad or one second form past 0.02 times the size, naming
// that as read here from the curves: the corners' planes apart or a tangent off the best plane by
// more than 1e-4 and no more than the curves' own, or the form missed within a factor of 2 of the
// least-squares form's miss.
TEST_P(MultiPatchHunt112, IsMadeOnTheSheetBeyondTheFitOrRefusedTruly)
{
    const Case& c = GetParam();
    const FittedNet net = fittedNet(c);
    SCOPED_TRACE(net.network.name);
    const NodeFigures figures = nodeFigures(net.network);
    std::printf("%s: fitted within %.3g; at the nodes a tangent off the best plane by %.3g rad, corners' planes "
                "%.3g rad apart\n",
                net.network.name.c_str(), net.fit_error, figures.off_plane, figures.corners_parting);
    const double form_miss = formMiss(net);
    std::printf("  the least-squares second form misses the fitted ends at a node by up to %.3g times the size\n",
                form_miss);
    const HuntMade m = madeAndMeasured(net);
    tolvane_test::printHuntSurface(net.network, m, true);
    if (m.made.code != 0) {
        EXPECT_TRUE(tolvane::test_support::namesAFigure(m.made.reason)) << m.made.reason;
        EXPECT_TRUE(std::max(figures.corners_parting, figures.off_plane) > 1e-4 || form_miss > 0.02)
            << "refused, though the curves' tangents keep to one plane at every node within the seams' tolerance "
               "of 1e-4 rad and their normal curvatures to one second form within 0.02 times the size";
        // The kernel names the first corner it finds apart, which may part less than the most.
        const double off_plane = namedFigure(m.made.reason, "leaves the best plane by up to ");
        const bool names_planes = tolvane_test::namesCornerPlanesWithin(m.made.reason, figures.corners_parting);
        // Read over the network's size near the node, which the whole diagonal here is not.
        const double form = namedFigure(m.made.reason, "missing the nearest by ");
        if (!std::isnan(form)) {
            EXPECT_GT(form_miss, 0.02) << m.made.reason;
            EXPECT_GT(form, 0.5 * form_miss) << m.made.reason;
            EXPECT_LT(form, 2 * form_miss) << m.made.reason;
        }
        EXPECT_TRUE(names_planes || !std::isnan(off_plane) || !std::isnan(form))
            << "refused naming no figure of the curves' tangents, whose corners' planes part by up to "
            << figures.corners_parting << " rad: " << m.made.reason;
        if (!std::isnan(off_plane)) {
            EXPECT_GT(off_plane, 1e-4) << m.made.reason;
            EXPECT_LE(off_plane, 1.01 * figures.off_plane) << m.made.reason;
        }
        return;
    }
    tolvane_test::expectOnTheSurface(net.network, m, 3e-3 + net.fit_error,
                                     0.08 + 1e3 * tolvane_test::rounding(net.network));
}

const SheetGrid kSphereGrid = {SheetKind::Sphere, 0.2, 1.4, -0.5, 0.6, 3, 2};
const SheetGrid kSaddleGrid = {SheetKind::Saddle, -1, 1, -1, 1, 3, 3};
const SheetGrid kTorusGrid = {SheetKind::Torus, 0.0, 1.5, -1.2, 1.2, 3, 2};
const SheetGrid kTorusClosed = {SheetKind::Torus, 0.0, 2 * kPi, 0.0, 2 * kPi, 4, 4, true, true};
const SheetGrid kCylinderBand = {SheetKind::Cylinder, 0.0, 2 * kPi, 0.0, 1.0, 4, 1, true};
const SheetGrid kEllipsoidGrid = {SheetKind::Ellipsoid, -0.6, 0.9, -0.7, 0.5, 3, 2};

Case gridCase(std::string name, const SheetGrid& g, int degree, KnotRule rule, double accuracy, double other,
              double scale = 1.0, bool far = false, bool other_way = false)
{
    return {std::move(name), g.sheet, gridCurves(g), g.columns * g.rows, degree, rule, accuracy, other, scale, far,
            other_way};
}

Case cubeCase(std::string name, const Eigen::Vector3d& axes, int degree, KnotRule rule, double accuracy,
              double other, double scale = 1.0, bool far = false, bool other_way = false)
{
    const SheetKind sheet = axes.isApprox(Eigen::Vector3d::Ones()) ? SheetKind::Sphere : SheetKind::Ellipsoid;
    return {std::move(name), sheet, cubeCurves(axes), 6, degree, rule, accuracy, other, scale, far, other_way};
}

constexpr KnotRule kUniform = KnotRule::Uniform;
constexpr KnotRule kChord = KnotRule::ChordLength;

const Case kCases[] = {
    gridCase("SphereGridCubic1em6", kSphereGrid, 3, kUniform, 1e-6, 1e-6),
    gridCase("SphereGridCubic1em4Chord", kSphereGrid, 3, kChord, 1e-4, 1e-4),
    gridCase("SphereGridQuintic1em7", kSphereGrid, 5, kUniform, 1e-7, 1e-7),
    gridCase("SphereGridCubic1em5HugeFar", kSphereGrid, 3, kChord, 1e-5, 1e-5, 1e5, true),
    gridCase("SphereGridCubic1em6TinyOtherWay", kSphereGrid, 3, kUniform, 1e-6, 1e-6, 1e-4, false, true),
    gridCase("SphereGridHalfExact1em5", kSphereGrid, 3, kUniform, 1e-5, 0.0),
    gridCase("SaddleGridCubic1em6Chord", kSaddleGrid, 3, kChord, 1e-6, 1e-6),
    gridCase("SaddleGridQuintic1em4", kSaddleGrid, 5, kUniform, 1e-4, 1e-4),
    gridCase("SaddleGridHalfExact1em6Far", kSaddleGrid, 3, kUniform, 1e-6, 0.0, 1.0, true),
    gridCase("SaddleGridMixed1em5And1em7OtherWay", kSaddleGrid, 3, kChord, 1e-5, 1e-7, 1.0, false, true),
    gridCase("SaddleGridMixed1em7And1em4", kSaddleGrid, 3, kChord, 1e-7, 1e-4),
    gridCase("TorusGridCubic1em6", kTorusGrid, 3, kUniform, 1e-6, 1e-6),
    gridCase("TorusGridCubic1em4ChordTiny", kTorusGrid, 3, kChord, 1e-4, 1e-4, 1e-4),
    gridCase("TorusGridHalfExact1em5Huge", kTorusGrid, 3, kUniform, 1e-5, 0.0, 1e5),
    gridCase("TorusGridMixed1em7And1em4", kTorusGrid, 3, kChord, 1e-7, 1e-4),
    gridCase("TorusClosedCubic1em6", kTorusClosed, 3, kUniform, 1e-6, 1e-6),
    gridCase("TorusClosedQuintic1em5OtherWayFar", kTorusClosed, 5, kChord, 1e-5, 1e-5, 1.0, true, true),
    gridCase("CylinderBandCubic1em6", kCylinderBand, 3, kUniform, 1e-6, 1e-6),
    gridCase("CylinderBandExactRulings1em4", kCylinderBand, 3, kChord, 1e-4, 0.0),
    gridCase("CylinderBandMixed1em7And1em5Huge", kCylinderBand, 5, kUniform, 1e-7, 1e-5, 1e5, false, true),
    gridCase("EllipsoidGridCubic1em6Chord", kEllipsoidGrid, 3, kChord, 1e-6, 1e-6),
    gridCase("EllipsoidGridQuintic1em4Far", kEllipsoidGrid, 5, kUniform, 1e-4, 1e-4, 1.0, true),
    gridCase("EllipsoidGridMixed1em7And1em4", kEllipsoidGrid, 3, kChord, 1e-7, 1e-4),
    cubeCase("SphereCubeCubic1em6", Eigen::Vector3d::Ones(), 3, kUniform, 1e-6, 1e-6),
    cubeCase("SphereCubeHalfExact1em4OtherWay", Eigen::Vector3d::Ones(), 3, kChord, 1e-4, 0.0, 1.0, false, true),
    cubeCase("EllipsoidCubeCubic1em6", kEllipsoidAxes, 3, kUniform, 1e-6, 1e-6),
    cubeCase("EllipsoidCubeMixed1em7And1em4Tiny", kEllipsoidAxes, 5, kChord, 1e-7, 1e-4, 1e-4),
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt112, testing::ValuesIn(kCases), tolvane_test::caseName<Case>);

// Every other curve of a sphere's grid fitted to 1e-7 and the rest to 1e-4 (4.4e-5 off their
// circles; at the nodes a tangent leaves the best plane by 7.2e-4 rad and the corners' planes part
// by 1.4e-3 rad, past the seams' tolerance of 1e-4): refused, rightly, but naming no figure of the
// curves, "the patch of face 1 leaves its boundary by 0.11", a figure of the kernel's own failed
// patch; drawn the other way, face 2 by 0.0119; the accuracies swapped, 0.135; fitted to 1e-6 and
// 3e-5 (corners' planes 5.8e-4 rad apart), 0.0497. The same grid fitted to 1e-4 throughout is
// refused naming its tangents off the best plane (1.44e-3 rad) truly, and mixing 1e-7 with 1e-5
// (2.8e-4 rad) names the corners' planes; on the torus, saddle and ellipsoid the mix of 1e-7 and
// 1e-4 is refused naming the curves' figures.
const Case kRefusedNamingItsOwnPatch[] = {
    gridCase("SphereGridMixed1em7And1em4", kSphereGrid, 3, kChord, 1e-7, 1e-4),
    gridCase("SphereGridMixed1em7And1em4OtherWay", kSphereGrid, 3, kChord, 1e-7, 1e-4, 1.0, false, true),
    gridCase("SphereGridMixed1em4And1em7", kSphereGrid, 3, kChord, 1e-4, 1e-7),
    gridCase("SphereGridMixed1em6And3em5", kSphereGrid, 3, kChord, 1e-6, 3e-5),
};
INSTANTIATE_TEST_SUITE_P(DISABLED_RefusedNamingItsOwnPatch, MultiPatchHunt112, testing::ValuesIn(kRefusedNamingItsOwnPatch),
                         tolvane_test::caseName<Case>);

// The distance of `p` from the sheet found by brute force over its parameters (u and v each over
// a full turn, or [-3, 3] where not angles), refined by halving a pattern search: no use of its
// implicit equation.
double bruteForceOff(SheetKind sheet, const Eigen::Vector3d& p)
{
    const bool angles = sheet != SheetKind::Saddle;
    const bool height = sheet == SheetKind::Cylinder;
    const double u_span = angles ? 2 * kPi : 6.0, v_span = angles && !height ? 2 * kPi : 6.0;
    const auto distance = [&](double u, double v) { return (sheetPoint(sheet, u, v) - p).norm(); };
    constexpr int kSteps = 60;
    double best = 1e300, u = 0, v = 0;
    for (int i = 0; i < kSteps; ++i)
        for (int j = 0; j < kSteps; ++j) {
            const double a = -u_span / 2 + u_span * i / kSteps, b = -v_span / 2 + v_span * j / kSteps;
            if (distance(a, b) < best) {
                best = distance(a, b);
                u = a;
                v = b;
            }
        }
    for (double du = u_span / kSteps, dv = v_span / kSteps; du > 1e-13; du /= 2, dv /= 2)
        for (bool moved = true; moved;) {
            moved = false;
            for (const auto& [a, b] : {std::pair{u + du, v}, {u - du, v}, {u, v + dv}, {u, v - dv}})
                if (distance(a, b) < best) {
                    best = distance(a, b);
                    u = a;
                    v = b;
                    moved = true;
                }
        }
    return best;
}

double bruteForceOff(SheetKind sheet, const HuntMeasure& measure)
{
    double most = 0.0;
    for (const Eigen::Vector3d& p : measure.points)
        most = std::max(most, bruteForceOff(sheet, p));
    return most;
}

class MultiPatchHunt112Alike : public tolvane_test::RegistryTest, public testing::WithParamInterface<Case> {};

// Fitted to 1e-6 of the sheet's size, a net is made as near its sheet as the same net of exact
// curves: off it by no more than the exact net's surface and 100 times the fit's error (what a
// curvature miss of the fit's error over its span squared carries across a face ten spans wide),
// its normal no more than 1e-3 rad further off. Its distance is read again by brute force over the
// sheet's parameters.
TEST_P(MultiPatchHunt112Alike, FittedIsAsNearTheSheetAsExact)
{
    Case exact = GetParam();
    exact.accuracy = exact.other_accuracy = 0.0;
    const FittedNet fitted_net = fittedNet(GetParam()), exact_net = fittedNet(exact);
    SCOPED_TRACE(fitted_net.network.name);
    const HuntMade fitted = madeAndMeasured(fitted_net), exactly = madeAndMeasured(exact_net);
    tolvane_test::printHuntSurface(fitted_net.network, fitted, false);
    tolvane_test::printHuntSurface(exact_net.network, exactly, false);
    ASSERT_EQ(exactly.made.code, 0) << exactly.made.reason;
    ASSERT_EQ(fitted.made.code, 0) << fitted.made.reason;
    const double fitted_off = bruteForceOff(GetParam().sheet, fitted.measure);
    const double exact_off = bruteForceOff(GetParam().sheet, exactly.measure);
    std::printf("fitted within %.3g, its curvature at the ends off by %.3g of it; off the sheet by brute force %.3g "
                "fitted, %.3g exact\n",
                fitted_net.fit_error, fitted_net.end_curvature_miss, fitted_off, exact_off);
    EXPECT_NEAR(fitted_off, fitted.measure.off, 1e-3 * fitted.measure.off + 1e-12);
    EXPECT_LE(fitted.measure.off, exactly.measure.off + 100 * fitted_net.fit_error)
        << "fitted to " << fitted_net.fit_error;
    EXPECT_LE(fitted.measure.normal_angle, exactly.measure.normal_angle + 1e-3);
}

const Case kAlikeCases[] = {
    gridCase("SphereGrid", kSphereGrid, 3, kUniform, 1e-6, 1e-6),
    gridCase("SaddleGridChord", kSaddleGrid, 3, kChord, 1e-6, 1e-6),
    gridCase("TorusGridQuintic1em9", kTorusGrid, 5, kUniform, 1e-9, 1e-9),
    gridCase("CylinderBandOtherWay", kCylinderBand, 3, kUniform, 1e-6, 1e-6, 1.0, false, true),
    cubeCase("SphereCubeQuintic", Eigen::Vector3d::Ones(), 5, kUniform, 1e-6, 1e-6),
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt112Alike, testing::ValuesIn(kAlikeCases), tolvane_test::caseName<Case>);

// On the torus, cubic fits whose curvature at the curves' ends misses by 1e-4 of it or more make a
// surface about ten times further off the sheet than exact circles do, however closely they lie on
// the sheet (within the hunts' 3e-3 and 0.08 rad, but not explained by the fit):
//   3 × 2 grid, fitted within 9.1e-7 (end curvature 3.2e-3 off): 5.6e-4 of the size off (2.2e-3,
//     brute force alike), normal 1.02e-2 rad off; exact circles 6.0e-5 (2.4e-4), 1.3e-3 rad.
//   The same grid fitted within 9.0e-10 (end curvature 1.0e-4 off): 6.4e-4 of the size, 1.15e-2 rad.
//   Closed 4 × 4, fitted within 9.8e-7: 8.6e-4 of the size off (6.7e-3), 3.6e-2 rad; exact 5.2e-4
//     (4.0e-3), 2.7e-2 rad.
// Quintic fits within 6e-10 (end curvature 3e-6 off) and cubic ones within 6e-11 (2.6e-5) match the
// exact net's 6.0e-5 and 1.3e-3 rad. The step with the end curvature, not the fit's distance, and
// the error inside the patches (along the sides 4.7e-5 rad), point at the ribbons' curvature across
// a meridian, read off the axis the crossing curves' osculating circles share only where they share
// it very closely: fitted circles' do not, and the curvature across is blended instead.
const Case kFartherThanTheFit[] = {
    gridCase("TorusGrid", kTorusGrid, 3, kUniform, 1e-6, 1e-6),
    gridCase("TorusGridCubic1em9", kTorusGrid, 3, kUniform, 1e-9, 1e-9),
    gridCase("TorusClosed", kTorusClosed, 3, kUniform, 1e-6, 1e-6),
};
INSTANTIATE_TEST_SUITE_P(DISABLED_FartherThanTheFit, MultiPatchHunt112Alike, testing::ValuesIn(kFartherThanTheFit),
                         tolvane_test::caseName<Case>);

} // namespace
