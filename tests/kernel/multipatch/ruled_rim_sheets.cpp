/*
 * Supplies ruled sheets as carriers and truths, draws bands of quads on them, and checks that the
 * surface made from a band lies on its sheet. One sheet is judged by its implicit equation, the
 * other through parametricSheet(), which searches for the nearest point on each query. The
 * expectations first test the drawn curves against the sheet, then make, print and judge the
 * surface.
 */
#include "multipatch/ruled_rim_sheets.h"

#include "support/hard_hunt38.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>
#include <sstream>
#include <tuple>
#include <utility>

namespace tolvane_test {

namespace ts = tolvane::test_support;

ts::CarriedSurface squashedHyperboloid(double twist, double b)
{
    // Half-axis at mid height, and its growth with z. At a twist of 90 degrees both squares are
    // 0.5, so z = ±1 gives 0.5 + 0.5 = 1, the rims' own size.
    const double waist = std::cos(twist / 2), lean = std::sin(twist / 2);
    std::ostringstream name;
    name << "hyperboloid of rulings twisted by " << twist * 180 / std::numbers::pi << " degrees, rims 1 : " << b;
    return {name.str(),
            [twist, b](const Eigen::Vector2d& q) {
                const Eigen::Vector3d low(std::cos(q.x()), b * std::sin(q.x()), -1.0);
                const Eigen::Vector3d high(std::cos(q.x() + twist), b * std::sin(q.x() + twist), 1.0);
                return Eigen::Vector3d((1 - q.y()) * low + q.y() * high);
            },
            [waist, lean, b](const Eigen::Vector3d& p) {
                return p.x() * p.x() + std::pow(p.y() / b, 2) - waist * waist - lean * lean * p.z() * p.z();
            },
            [lean, b](const Eigen::Vector3d& p) {
                return Eigen::Vector3d(2 * p.x(), 2 * p.y() / (b * b), -2 * lean * lean * p.z());
            }};
}

ts::CarriedSurface unevenlyJoined(double twist_degrees, double b, double radius, double wobble)
{
    const double twist = twist_degrees * std::numbers::pi / 180;
    std::ostringstream name;
    name << "lines joining rims of 1 : " << b << ", radii 1 and " << radius << ", at a phase " << twist_degrees
         << " degrees + " << wobble << " sin 2θ on";
    return parametricSheet(name.str(), [=](const Eigen::Vector2d& q) {
        // A wobble of 0.1 puts the phase 0.1 rad ahead at θ = 45 degrees and 0.1 behind at 135. It
        // keeps running forward only while |wobble| is below 0.5; beyond that the lines double
        // back on the far rim.
        const double phase = q.x() + twist + wobble * std::sin(2 * q.x());
        const Eigen::Vector3d low(std::cos(q.x()), b * std::sin(q.x()), -1.0);
        const Eigen::Vector3d high(radius * std::cos(phase), radius * b * std::sin(phase), 1.0);
        return Eigen::Vector3d((1 - q.y()) * low + q.y() * high);
    });
}

ts::HuntNetwork drawnRimBand(const ts::CarriedSurface& sheet, int columns, int rows, int degree, GridPlace place,
                             std::uint64_t seed)
{
    const ts::GridFaces grid = ts::gridFaces({gridBand(columns, 0.0, 1.0, rows)});
    ts::HuntNetwork network =
        ts::carriedFaces(sheet, grid.nodes, grid.faces, gridPlacement(place, seed, {0.4, -0.7, 0.6}), {}, grid.period);
    // Set once the curves exist, on the rims and the lines across alike.
    for (ts::HuntCurve& curve : network.curves)
        curve.degree = degree;
    return network;
}

double drawnOff(const ts::HuntNetwork& network)
{
    // Samples 65 evenly spaced parameters on each curve, both ends included; a network without
    // curves gives 0.
    double most = 0.0;
    for (const ts::HuntCurve& curve : network.curves)
        for (int k = 0; k <= 64; ++k)
            most = std::max(most, network.off_surface(drawnAt(curve, k / 64.0)));
    return most;
}

HuntMade madeAndPrinted(const ts::HuntNetwork& network, std::uint64_t seed, bool other_way)
{
    ts::HuntDrawing drawing;
    drawing.other_way = other_way;
    return madeAndPrinted(network, seed, drawing);
}

HuntMade madeAndPrinted(const ts::HuntNetwork& network, std::uint64_t seed, const ts::HuntDrawing& drawing)
{
    const HuntMade m = makeHuntSurface(network, seed, 10, drawing, ts::SeamDifferences::Extrapolated);
    printHuntSurface(network, m, true);
    return m;
}

void expectMadeOnTheDrawnSheet(const ts::HuntNetwork& network, std::uint64_t seed, bool other_way)
{
    ts::HuntDrawing drawing;
    drawing.other_way = other_way;
    expectMadeOnTheDrawnSheet(network, seed, drawing);
}

void expectMadeOnTheDrawnSheet(const ts::HuntNetwork& network, std::uint64_t seed, const ts::HuntDrawing& drawing)
{
    SCOPED_TRACE(network.name.substr(0, 300));
    const double drawn_off = drawnOff(network);
    // Stops before anything is made, so a badly drawn band is not mistaken for a badly made
    // surface.
    ASSERT_LE(drawn_off, 1e-6) << "the curves are drawn off their sheet";
    // Ends without a newline, so that what madeAndPrinted prints follows on the same line.
    std::printf("drawn %.3g off: ", drawn_off);
    expectOnTheSurface(network, madeAndPrinted(network, seed, drawing), 1e-3, 1e-2 + 1e3 * rounding(network));
}

namespace {

// The sheet's point nearest p and its unit normal there.
std::pair<Eigen::Vector3d, Eigen::Vector3d>
nearestOnSheet(const std::function<Eigen::Vector3d(const Eigen::Vector2d&)>& point, const Eigen::Vector3d& p)
{
    constexpr int kRound = 180, kAcross = 20;
    constexpr double kStep = 1e-6;
    Eigen::Vector2d q = Eigen::Vector2d::Zero();
    double nearest = std::numeric_limits<double>::infinity();
    for (int i = 0; i < kRound; ++i)
        for (int j = 0; j <= kAcross; ++j) {
            // Starts 2 degrees apart round the sheet and 0.1 apart in s, with j = 5 on the rim s =
            // 0 and j = 15 on s = 1. The angle 2π is left out because it repeats 0.
            const Eigen::Vector2d at(2 * std::numbers::pi * i / kRound, -0.5 + 2.0 * j / kAcross);
            const double d = (point(at) - p).squaredNorm();
            if (d < nearest)
                std::tie(nearest, q) = std::pair(d, at);
        }
    const auto tangents = [&](const Eigen::Vector2d& at) {
        Eigen::Matrix<double, 3, 2> d;
        d.col(0) = (point(at + Eigen::Vector2d(kStep, 0)) - point(at - Eigen::Vector2d(kStep, 0))) / (2 * kStep);
        d.col(1) = (point(at + Eigen::Vector2d(0, kStep)) - point(at - Eigen::Vector2d(0, kStep))) / (2 * kStep);
        return d;
    };
    for (int step = 0; step < 30; ++step) {
        const Eigen::Matrix<double, 3, 2> d = tangents(q);
        // Least-squares step in the tangent plane. The grid start matters, since these steps
        // settle on a foot near where they begin, which need not be the nearest one.
        const Eigen::Vector2d move = (d.transpose() * d).ldlt().solve(d.transpose() * (p - point(q)));
        q += move;
        if (move.norm() < 1e-15)
            break;
    }
    const Eigen::Matrix<double, 3, 2> d = tangents(q);
    // The order of the cross product fixes the normal's side: an untwisted round sheet has
    // tangents (0, 1, 0) and (0, 0, 2) at θ = 0, so the normal points outward, as the
    // hyperboloid's gradient does.
    return {point(q), d.col(0).cross(d.col(1)).normalized()};
}

} // namespace

ts::CarriedSurface parametricSheet(std::string name, std::function<Eigen::Vector3d(const Eigen::Vector2d&)> point)
{
    return {std::move(name), point,
            [point](const Eigen::Vector3d& p) {
                const auto [foot, normal] = nearestOnSheet(point, p);
                // Signed distance, positive on the side the normal points to.
                return (p - foot).dot(normal);
            },
            [point](const Eigen::Vector3d& p) { return nearestOnSheet(point, p).second; }};
}

} // namespace tolvane_test
