// G2 blend surfaces between a boundary of one registered surface and a boundary of another: a
// quintic bridge curve per pair of boundary samples, matching position, first and second cross
// derivatives at both ends, lofted into a surface.

#include "curves/bspline_curve.h"
#include "curves/line_curve.h"
#include "foundation/debug_dump.h"
#include "foundation/debug_output.h"
#include "interface/construction/g2_blend.h"
#include "interface/registry.h"
#include "interface/surface_parameter_records.h"
#include "interface/tolvane.h"
#include "surfaces/surface.h"

#include <Eigen/Core>

#include <cmath>
#include <iomanip>
#include <sstream>
#include <vector>

using orn::foundation::Point3D;
using orn_internal::fail;

namespace {

struct BlendSide {
    int surface = 0;
    int boundary = 0;
    std::vector<double> points; // x, y, z per sample
    std::vector<double> parameters;

    Eigen::Vector3d point(int i) const { return Eigen::Vector3d(points[3 * i], points[3 * i + 1], points[3 * i + 2]); }
};

struct CrossDerivatives {
    Eigen::Vector3d first;
    Eigen::Vector3d second;
};

// How the bridge tangents are scaled and the debug file is titled.
struct BlendScales {
    double tangent = 0.0; // s: bridge c'(end) = s·D, c''(end) = s²·E
    std::string title;
};

bool sampleSide(BlendSide& side, int count)
{
    side.points.assign(3 * static_cast<std::size_t>(count), 0.0);
    side.parameters.assign(count, 0.0);
    return sample_surface_boundary(side.surface, side.boundary, count, side.points.data(), side.parameters.data()) ==
           0;
}

bool crossDerivatives(const BlendSide& side, int i, CrossDerivatives& out)
{
    double first[3];
    double second[3];
    if (get_cross_boundary_derivatives(side.surface, side.boundary, side.parameters[i], first, second) != 0)
        return false;
    out = {Eigen::Vector3d(first[0], first[1], first[2]), Eigen::Vector3d(second[0], second[1], second[2])};
    return true;
}

// Derivative along the boundary at its first sample (Su on boundaries 0 and 1, Sv on 2 and 3).
bool alongBoundary(const BlendSide& side, Eigen::Vector3d& out)
{
    const auto* surface = orn_internal::getSurfaceAs<orn::geometry::Surface>(side.surface);
    const orn::geometry::ParameterDomain d = surface->getParameterDomain();
    const double t = side.parameters[0];
    const double u = side.boundary < 2 ? t : (side.boundary == 2 ? d.uMin : d.uMax);
    const double v = side.boundary < 2 ? (side.boundary == 0 ? d.vMin : d.vMax) : t;
    const orn::geometry::SurfaceEvaluation e = surface->evaluateDerivatives(u, v, 1);
    if (!e.valid)
        return false;
    out = (side.boundary < 2 ? e.du : e.dv).asVector();
    return true;
}

// The cross derivative of a boundary points out of the surface at the largest parameter
// (boundaries 1 and 3) and into it at the smallest (0 and 2).
double outwardSign(int boundary) { return boundary == 1 || boundary == 3 ? 1.0 : -1.0; }

void reverseSamples(BlendSide& side)
{
    const int n = static_cast<int>(side.parameters.size());
    for (int i = 0; i < n / 2; ++i) {
        std::swap(side.parameters[i], side.parameters[n - 1 - i]);
        for (int c = 0; c < 3; ++c)
            std::swap(side.points[3 * i + c], side.points[3 * (n - 1 - i) + c]);
    }
}

// The quintic Bézier segment with c(0) = p, c'(0) = t1, c''(0) = k1, c(1) = q, c'(1) = t2, c''(1) = k2.
std::shared_ptr<orn::geometry::Curve> bridgeCurve(const Eigen::Vector3d& p, const Eigen::Vector3d& t1,
                                                  const Eigen::Vector3d& k1, const Eigen::Vector3d& q,
                                                  const Eigen::Vector3d& t2, const Eigen::Vector3d& k2)
{
    const std::vector<Point3D> control = {Point3D(p),
                                          Point3D(p + t1 / 5.0),
                                          Point3D(p + 2.0 * t1 / 5.0 + k1 / 20.0),
                                          Point3D(q - 2.0 * t2 / 5.0 + k2 / 20.0),
                                          Point3D(q - t2 / 5.0),
                                          Point3D(q)};
    return std::make_shared<orn::geometry::BSplineCurve>(control,
                                                         std::vector<double>{0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1}, 5);
}

// Marker lines of the cross derivatives at every few samples, and the debug file of bridges and
// markers; the markers stay in the registry beside the bridges, as the file names them.
void writeDebugFile(const BlendSide& first, const BlendSide& second, const std::vector<int>& bridges,
                    const BlendScales& scales)
{
    std::vector<int> listed = bridges;
    const int n = static_cast<int>(first.parameters.size());
    const int step = n < 11 ? 1 : 3;
    const auto marker = [&](const Eigen::Vector3d& from, const Eigen::Vector3d& vector) {
        const int handle = orn_internal::storeCurve(
            std::make_shared<orn::geometry::LineCurve>(Point3D(from), Point3D(from + vector)));
        if (handle > 0)
            listed.push_back(handle);
    };
    for (int i = 0; i < n; i += step) {
        CrossDerivatives a;
        CrossDerivatives b;
        if (!crossDerivatives(first, i, a) || !crossDerivatives(second, i, b))
            continue;
        marker(first.point(i), scales.tangent * a.first);
        marker(second.point(i), scales.tangent * b.first);
        marker(first.point(i), scales.tangent * scales.tangent * a.second);
        marker(second.point(i), scales.tangent * scales.tangent * b.second);
    }
    const std::string path = orn::foundation::timestampedFilename("g2_blend_debug", "torvex");
    orn::foundation::dumpCurveCollection(listed, path, scales.title,
                                         orn_internal::getCurveAs<const orn::geometry::Curve>);
}

int createG2Blend(int surface1, int boundary1, int surface2, int boundary2, int sample_count, double blend_length,
                  int continuity, const BlendScales& scales, bool keep_bridges)
{
    if (sample_count < 2)
        return fail(TOLVANE_ERROR_OPERATION_FAILED, "A G2 blend needs at least 2 samples");
    if (continuity < 0 || continuity > 2)
        return fail(TOLVANE_ERROR_OPERATION_FAILED, "G2 blend continuity must be 0, 1 or 2");
    if (!std::isfinite(blend_length) || !std::isfinite(scales.tangent) || !(scales.tangent > 0.0))
        return fail(TOLVANE_ERROR_OPERATION_FAILED, "G2 blend length and tangent scale must give a positive finite tangent scale");
    BlendSide first{surface1, boundary1, {}, {}};
    BlendSide second{surface2, boundary2, {}, {}};
    if (!sampleSide(first, sample_count) || !sampleSide(second, sample_count))
        return TOLVANE_ERROR_OPERATION_FAILED;

    // Boundaries running against each other are paired end to start.
    Eigen::Vector3d alongFirst;
    Eigen::Vector3d alongSecond;
    if (alongBoundary(first, alongFirst) && alongBoundary(second, alongSecond) && alongFirst.dot(alongSecond) < 0.0)
        reverseSamples(second);

    std::vector<int> bridges;
    const auto discardBridges = [&bridges] {
        for (const int handle : bridges)
            orn_internal::eraseCurve(handle);
    };
    try {
        const double s = scales.tangent;
        for (int i = 0; i < sample_count; ++i) {
            CrossDerivatives a;
            CrossDerivatives b;
            if (!crossDerivatives(first, i, a) || !crossDerivatives(second, i, b)) {
                discardBridges();
                return TOLVANE_ERROR_OPERATION_FAILED;
            }
            const Eigen::Vector3d p = first.point(i);
            const Eigen::Vector3d q = second.point(i);
            // The bridge leaves the first surface across its boundary and enters the second across
            // its own, whichever way the chord between them runs (in a hairpin it is nearly across
            // both). Reading a cross curve backwards turns its first derivative around and leaves
            // its second as it is.
            a.first *= outwardSign(first.boundary);
            b.first *= -outwardSign(second.boundary);
            const int handle = orn_internal::storeCurve(
                bridgeCurve(p, s * a.first, s * s * a.second, q, s * b.first, s * s * b.second));
            if (handle <= 0) {
                discardBridges();
                return TOLVANE_ERROR_OPERATION_FAILED;
            }
            bridges.push_back(handle);
        }
        const int loft = create_loft_surface(bridges.data(), sample_count, continuity, 1, 0, 0.0, 1.0);
        if (loft <= 0) {
            discardBridges();
            return TOLVANE_ERROR_OPERATION_FAILED;
        }
        if (!keep_bridges) {
            discardBridges();
            // The loft must not go on naming its sections once they are gone: a saved model would
            // refer to curves it does not hold.
            if (const orn_internal::LoftSurfaceParams* record = g_loft_params.find(loft)) {
                orn_internal::LoftSurfaceParams settings = *record;
                settings.curve_handles.clear();
                g_loft_params.put(loft, settings);
            }
        }
        else if (orn::foundation::debugOutputEnabled())
            writeDebugFile(first, second, bridges, scales);
        return loft;
    } catch (...) {
        discardBridges();
        throw;
    }
}

} // namespace

int orn_internal::createG2BlendWithoutBridges(int surface1, int boundary1, int surface2, int boundary2,
                                              int sample_count, double blend_length, int continuity)
{
    return orn_internal::runGuarded("G2 blend surface creation failed", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        return createG2Blend(surface1, boundary1, surface2, boundary2, sample_count, blend_length, continuity,
                             {blend_length * 0.2, {}}, false);
    });
}

TOLVANE_API int create_g2_blend_surface(int surface1, int boundary1, int surface2, int boundary2, int sample_count,
                                        double blend_length, int continuity)
{
    return orn_internal::runGuarded("G2 blend surface creation failed", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        return createG2Blend(surface1, boundary1, surface2, boundary2, sample_count, blend_length, continuity,
                             {blend_length * 0.2, "G2 Blend: Bridge Curves + Tangent(Green) + Curvature(Red)"}, true);
    });
}

TOLVANE_API int create_g2_blend_surface_with_tangent_scale(int surface1, int boundary1, int surface2, int boundary2,
                                                           int sample_count, double blend_length, int continuity,
                                                           double reserved, double tangent_scale)
{
    (void)reserved;
    return orn_internal::runGuarded("G2 blend surface creation failed", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        std::ostringstream title;
        title << "G2 Blend: Bridge Curves + Tangent(Green) + Curvature(Red) [Scale=" << std::fixed
              << std::setprecision(6) << tangent_scale << "]";
        return createG2Blend(surface1, boundary1, surface2, boundary2, sample_count, blend_length, continuity,
                             {blend_length * tangent_scale, title.str()}, true);
    });
}
