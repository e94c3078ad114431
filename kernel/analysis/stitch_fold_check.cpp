#include "analysis/stitch_fold_check.h"

#include "surfaces/parametric_surface.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>
#include <vector>

namespace orn::surface_stitching {

namespace {

using orn::geometry::SplineSurface;

// Parameters of every non-empty knot span, sixteen cells apart and reaching its ends from just
// inside (a fold may lie in the last cell), and the span each lies in.
struct SpanSamples {
    std::vector<double> parameters;
    std::vector<int> spans;
};

SpanSamples spanSamples(const std::vector<double>& knots)
{
    constexpr int kCellsPerSpan = 16;
    constexpr double kInside = 1e-7;
    SpanSamples samples;
    for (std::size_t k = 0; k + 1 < knots.size(); ++k) {
        if (!(knots[k + 1] > knots[k]))
            continue;
        for (int c = 0; c <= kCellsPerSpan; ++c) {
            const double t = std::clamp(static_cast<double>(c) / kCellsPerSpan, kInside, 1.0 - kInside);
            samples.parameters.push_back(knots[k] + (knots[k + 1] - knots[k]) * t);
            samples.spans.push_back(static_cast<int>(k));
        }
    }
    return samples;
}

// The unit normal, nothing where the surface has no tangent plane.
std::optional<Eigen::Vector3d> unitNormal(const SplineSurface& surface, double u, double v)
{
    const auto e = surface.evaluateDerivatives(u, v, 1);
    const Eigen::Vector3d n = e.du.asVector().cross(e.dv.asVector());
    if (!e.valid || !(n.norm() > 1e-12 * e.du.asVector().norm() * e.dv.asVector().norm()))
        return std::nullopt;
    return n.normalized();
}

// A surface's unit normals over the grid of samples, and the side of the seam's tangent plane at
// its station (same u on a seam along u, same v on one along v) each faces: +1 or -1, 0 where
// either plane is missing or the normal lies in the seam's plane.
class SeamFacedNormals {
public:
    SeamFacedNormals(const SplineSurface& surface, int seam, const SpanSamples& us, const SpanSamples& vs)
        : count_(vs.parameters.size())
    {
        const auto d = surface.getParameterDomain();
        std::vector<std::optional<Eigen::Vector3d>> seamNormals;
        for (double t : seam < 2 ? us.parameters : vs.parameters)
            seamNormals.push_back(seam < 2 ? unitNormal(surface, t, seam == 0 ? d.vMin : d.vMax)
                                           : unitNormal(surface, seam == 2 ? d.uMin : d.uMax, t));
        for (std::size_t i = 0; i < us.parameters.size(); ++i)
            for (std::size_t j = 0; j < vs.parameters.size(); ++j) {
                const auto& s = seamNormals[seam < 2 ? i : j];
                const auto n = unitNormal(surface, us.parameters[i], vs.parameters[j]);
                const double facing = n && s ? n->dot(*s) : 0.0;
                normals_.push_back(n);
                sides_.push_back((facing > 0.0) - (facing < 0.0));
            }
    }
    // The angle between the normals at two grid points; nothing where either is undefined.
    std::optional<double> turn(std::size_t i, std::size_t j, std::size_t ni, std::size_t nj) const
    {
        const auto& a = normals_[i * count_ + j];
        const auto& b = normals_[ni * count_ + nj];
        if (!a || !b)
            return std::nullopt;
        return std::atan2(a->cross(*b).norm(), a->dot(*b));
    }
    int side(std::size_t i, std::size_t j) const { return sides_[i * count_ + j]; }

private:
    std::size_t count_;
    std::vector<std::optional<Eigen::Vector3d>> normals_;
    std::vector<int> sides_;
};

} // namespace

std::optional<Fold> findFold(const SplineSurface& before, const SplineSurface& after, int seam)
{
    constexpr double kRightAngle = 0.5 * std::numbers::pi;
    const SpanSamples us = spanSamples(after.getUKnotVector());
    const SpanSamples vs = spanSamples(after.getVKnotVector());
    const SeamFacedNormals was(before, seam, us, vs);
    const SeamFacedNormals is(after, seam, us, vs);
    const auto keptSide = [&](std::size_t i, std::size_t j) {
        return was.side(i, j) != 0 && is.side(i, j) == was.side(i, j);
    };
    std::optional<Fold> worst;
    for (std::size_t i = 0; i < us.parameters.size(); ++i)
        for (std::size_t j = 0; j < vs.parameters.size(); ++j) {
            const bool nextU = i + 1 < us.parameters.size() && us.spans[i + 1] == us.spans[i];
            const bool nextV = j + 1 < vs.parameters.size() && vs.spans[j + 1] == vs.spans[j];
            for (const auto& [ni, nj, neighbour] : {std::tuple{i + 1, j, nextU}, std::tuple{i, j + 1, nextV}}) {
                if (!neighbour || (keptSide(i, j) && keptSide(ni, nj)))
                    continue;
                const auto turned = is.turn(i, j, ni, nj);
                const auto turnedBefore = was.turn(i, j, ni, nj);
                const bool pointedApartBefore = turnedBefore && *turnedBefore > kRightAngle;
                if (turned && *turned > kRightAngle && !pointedApartBefore && (!worst || *turned > worst->turn))
                    worst = Fold{*turned, us.parameters[i], vs.parameters[j]};
            }
        }
    return worst;
}

} // namespace orn::surface_stitching
