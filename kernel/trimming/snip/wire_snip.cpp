#include "trimming/snip/wire_snip.h"

#include "trimming/trimmed_surface/trim_loop.h"

#include <algorithm>
#include <cmath>

namespace orn::geometry::snip {

using foundation::Point2D;

namespace {

constexpr double kNearSide = 0.05;
// Within this share of the domain's width a wire's end runs along the side rather than into the
// domain.
constexpr double kAlongEdge = 0.01;
// Ends closer than this share of the domain's size close the wire.
constexpr double kSamePoint = 1e-6;

double signedArea(const std::vector<Point2D>& polygon)
{
    trimmed_surface::TrimLoop loop;
    loop.points = polygon;
    return loop.computeSignedPolygonArea();
}

// Position along the domain's boundary walked counter-clockwise from (uMin, vMin): 0 … 4, one
// unit per side.
double perimeterPosition(const Point2D& p, const ParameterDomain& d)
{
    const double du = (p.x() - d.uMin) / d.uLength();
    const double dv = (p.y() - d.vMin) / d.vLength();
    const double toSide[4] = {dv, 1.0 - du, 1.0 - dv, du}; // bottom, right, top, left
    const int side = static_cast<int>(std::min_element(toSide, toSide + 4) - toSide);
    switch (side) {
    case 0:
        return std::clamp(du, 0.0, 1.0);
    case 1:
        return 1.0 + std::clamp(dv, 0.0, 1.0);
    case 2:
        return 2.0 + std::clamp(1.0 - du, 0.0, 1.0);
    default:
        return std::fmod(3.0 + std::clamp(1.0 - dv, 0.0, 1.0), 4.0);
    }
}

// The domain's corners met when walking its boundary counter-clockwise from one position to another.
std::vector<Point2D> cornersBetween(double from, double to, const ParameterDomain& d)
{
    const Point2D corners[4] = {{d.uMin, d.vMin}, {d.uMax, d.vMin}, {d.uMax, d.vMax}, {d.uMin, d.vMax}};
    const double span = std::fmod(to - from + 4.0, 4.0);
    std::vector<Point2D> met;
    for (int step = 1; step <= 4; ++step) {
        const int corner = (static_cast<int>(std::floor(from)) + step) % 4;
        const double along = std::fmod(corner - from + 4.0, 4.0);
        if (along > 0.0 && along < span)
            met.push_back(corners[corner]);
    }
    return met;
}

// The end carried onto the nearest side when it lies within 5 % of the domain's width from it.
bool reachSide(Point2D& end, const ParameterDomain& d)
{
    const double gaps[4] = {(end.y() - d.vMin) / d.vLength(), (d.uMax - end.x()) / d.uLength(),
                            (d.vMax - end.y()) / d.vLength(), (end.x() - d.uMin) / d.uLength()};
    const int side = static_cast<int>(std::min_element(gaps, gaps + 4) - gaps);
    if (gaps[side] >= kNearSide)
        return false;
    const double u = side == 1 ? d.uMax : side == 3 ? d.uMin : end.x();
    const double v = side == 0 ? d.vMin : side == 2 ? d.vMax : end.y();
    end = Point2D(u, v);
    return true;
}

// Indices after which the wire jumps across a periodic seam (more than half the domain at once).
std::vector<std::size_t> seamJumps(const std::vector<Point2D>& wire, const ParameterDomain& d, bool periodicU,
                                   bool periodicV)
{
    std::vector<std::size_t> jumps;
    for (std::size_t k = 0; k + 1 < wire.size(); ++k) {
        const bool acrossU = periodicU && std::abs(wire[k + 1].x() - wire[k].x()) > d.uLength() / 2.0;
        const bool acrossV = periodicV && std::abs(wire[k + 1].y() - wire[k].y()) > d.vLength() / 2.0;
        if (acrossU || acrossV)
            jumps.push_back(k);
    }
    return jumps;
}

// Distance from the domain's nearest side, as a share of the domain's width across that side.
double edgeGap(const Point2D& p, const ParameterDomain& d)
{
    return std::min({(p.x() - d.uMin) / d.uLength(), (d.uMax - p.x()) / d.uLength(), (p.y() - d.vMin) / d.vLength(),
                     (d.vMax - p.y()) / d.vLength()});
}

// A wire that overhangs the domain is pressed onto its edge where it runs outside (give or take
// its fit). Of each end's run along the edge only the point nearest the edge is kept (the last
// such point of the run at the start, the first at the end): there the wire leaves the edge.
void dropOverhangs(std::vector<Point2D>& wire, const ParameterDomain& d)
{
    std::size_t first = 0;
    for (std::size_t k = 1; k < wire.size() && edgeGap(wire[k], d) < kAlongEdge; ++k)
        if (edgeGap(wire[k], d) <= edgeGap(wire[first], d))
            first = k;
    std::size_t last = wire.size() - 1;
    for (std::size_t k = wire.size() - 1; k-- > first + 1 && edgeGap(wire[k], d) < kAlongEdge;)
        if (edgeGap(wire[k], d) <= edgeGap(wire[last], d))
            last = k;
    wire = std::vector<Point2D>(wire.begin() + static_cast<std::ptrdiff_t>(first),
                                wire.begin() + static_cast<std::ptrdiff_t>(last) + 1);
}

WireCut failed(const std::string& why)
{
    WireCut cut;
    cut.failure = why;
    return cut;
}

} // namespace

WireCut cutByWire(std::vector<Point2D> wire, const ParameterDomain& domain, bool periodicU, bool periodicV)
{
    // A wire on a periodic surface may run on past the seam (its parameters unwrapped): fold it back
    // into the domain, where crossing the seam shows as a jump.
    const auto fold = [](double value, double low, double high, bool periodic) {
        if (!periodic)
            return std::clamp(value, low, high);
        const double wrapped = std::fmod(value - low, high - low);
        return low + (wrapped < 0.0 ? wrapped + (high - low) : wrapped);
    };
    for (auto& p : wire)
        p = Point2D(fold(p.x(), domain.uMin, domain.uMax, periodicU), fold(p.y(), domain.vMin, domain.vMax, periodicV));
    if (wire.size() < 2)
        return failed("The projected wire has fewer than two points");
    const auto jumps = seamJumps(wire, domain, periodicU, periodicV);
    const bool closed = wire.front().distanceTo(wire.back()) <= kSamePoint * (domain.uLength() + domain.vLength());
    if (!jumps.empty()) {
        if (jumps.size() > 1 || !closed)
            return failed("The projected wire crosses the surface's seam without going once round it");
        // Read the closed wire from the seam: it then runs from one side of the domain to the other.
        wire.pop_back();
        std::rotate(wire.begin(), wire.begin() + static_cast<std::ptrdiff_t>(jumps.front() + 1), wire.end());
    } else if (closed) {
        wire.pop_back();
        if (wire.size() < 3 || std::abs(signedArea(wire)) <= kSamePoint * domain.uLength() * domain.vLength())
            return failed("The projected wire encloses no region");
        if (signedArea(wire) < 0.0)
            std::reverse(wire.begin(), wire.end());
        WireCut cut;
        cut.left.loops.push_back(wire);
        std::reverse(wire.begin(), wire.end());
        cut.right.loops.push_back({{domain.uMin, domain.vMin},
                                   {domain.uMax, domain.vMin},
                                   {domain.uMax, domain.vMax},
                                   {domain.uMin, domain.vMax}});
        cut.right.loops.push_back(wire);
        return cut;
    }
    if (!periodicU && !periodicV)
        dropOverhangs(wire, domain);
    if (wire.size() < 2)
        return failed("The projected wire runs along the surface's boundary only");
    if (!reachSide(wire.front(), domain) || !reachSide(wire.back(), domain))
        return failed("The projected wire does not divide the surface: its ends must reach the surface's boundary or "
                      "meet");
    const double start = perimeterPosition(wire.front(), domain);
    const double end = perimeterPosition(wire.back(), domain);

    std::vector<Point2D> left = wire;
    const auto leftCorners = cornersBetween(end, start, domain);
    left.insert(left.end(), leftCorners.begin(), leftCorners.end());
    std::vector<Point2D> right(wire.rbegin(), wire.rend());
    const auto rightCorners = cornersBetween(start, end, domain);
    right.insert(right.end(), rightCorners.begin(), rightCorners.end());
    if (signedArea(left) <= 0.0 || signedArea(right) <= 0.0)
        return failed("The projected wire crosses itself or runs along the boundary");
    WireCut cut;
    cut.left.loops.push_back(std::move(left));
    cut.right.loops.push_back(std::move(right));
    return cut;
}

} // namespace orn::geometry::snip
