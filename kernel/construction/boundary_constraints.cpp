/*
 * Lists (u, v) samples along the edges of a parameter rectangle and fills a flat record at one
 * such point. The record is filled in stages: position, then tangents and normal, then second
 * derivatives and curvatures. Without a position nothing else is tried, while the two later stages
 * are independent, each evaluating the surface afresh. Readers must go by the flags, since a stage
 * that fails can leave older or partial values in its fields.
 */
#include "construction/boundary_constraints.h"

#include <cmath>
#include <exception>
#include <stdexcept>

namespace orn::geometry {

namespace {

// Writes three consecutive doubles, so out must have room for them.
void store(const Eigen::Vector3d& v, double* out)
{
    out[0] = v.x();
    out[1] = v.y();
    out[2] = v.z();
}

// Samples of one boundary; t runs over [0, 1] of the boundary's parameter range.
void appendBoundary(const ParameterDomain& d, int boundary, int samples,
                    std::vector<std::pair<double, double>>& out)
{
    for (int i = 0; i < samples; ++i) {
        // A lone sample goes to the middle, which also avoids 0 / 0. Otherwise both ends are
        // included: 5 samples give t = 0, 0.25, 0.5, 0.75 and 1.
        const double t = samples == 1 ? 0.5 : static_cast<double>(i) / (samples - 1);
        const double u = d.uMin + t * d.uLength();
        const double v = d.vMin + t * d.vLength();
        switch (boundary) {
        case 0: out.emplace_back(d.uMin, v); break;
        case 1: out.emplace_back(d.uMax, v); break;
        case 2: out.emplace_back(u, d.vMin); break;
        default: out.emplace_back(u, d.vMax); break;
        }
    }
}

} // namespace

std::vector<std::pair<double, double>> boundarySampleParameters(const ParameterDomain& domain, int boundary,
                                                                int samples)
{
    if (boundary < 0 || boundary > 4) {
        throw std::invalid_argument("Invalid boundary type. Use 0=U-min, 1=U-max, 2=V-min, 3=V-max, 4=All");
    }
    std::vector<std::pair<double, double>> result;
    if (boundary < 4) {
        appendBoundary(domain, boundary, samples, result);
        return result;
    }
    for (int b = 0; b < 4; ++b) {
        // The first samples % 4 boundaries take one extra: 10 samples split as 3, 3, 2, 2.
        // Neighbouring boundaries with two or more samples each both include their shared corner,
        // so it appears twice in the list.
        appendBoundary(domain, b, samples / 4 + (b < samples % 4 ? 1 : 0), result);
    }
    return result;
}

void sampleBoundaryConstraint(const Surface& surface, double u, double v, int continuityLevel,
                              torvex::BoundaryConstraint& r)
{
    // Cleared before any evaluation, so a reused record cannot carry flags over from its previous
    // sample.
    r.g0_valid = r.g1_valid = r.g2_valid = r.surface_derivatives_available = 0;
    r.uv_parameter[0] = u;
    r.uv_parameter[1] = v;
    try {
        store(surface.evaluate(u, v).asVector(), r.position);
        r.g0_valid = 1;
    } catch (const std::exception&) {
        return;
    }
    if (continuityLevel >= 1) {
        try {
            const SurfaceEvaluation e = surface.evaluateDerivatives(u, v, 1);
            if (e.valid) {
                store(e.du.asVector(), r.tangent_u);
                store(e.dv.asVector(), r.tangent_v);
                const Eigen::Vector3d n = e.du.asVector().cross(e.dv.asVector());
                // Where Su and Sv are parallel or vanish, as at a pole, there is no normal
                // direction: the tangents stay stored but g1_valid remains 0.
                if (n.norm() > 1e-12) {
                    store(n.normalized(), r.normal);
                    r.g1_valid = 1;
                }
            }
        } catch (const std::exception&) {
            // A sample without first-order data keeps its position.
        }
    }
    if (continuityLevel >= 2) {
        try {
            const SurfaceEvaluation e = surface.evaluateDerivatives(u, v, 2);
            if (e.valid) {
                store(e.duu.asVector(), r.second_u);
                store(e.dvv.asVector(), r.second_v);
                store(e.duv.asVector(), r.mixed_uv);
                const Eigen::Vector3d& su = e.du.asVector();
                const Eigen::Vector3d& sv = e.dv.asVector();
                const Eigen::Vector3d cross = su.cross(sv);
                // This is EG - F², which equals |Su x Sv|², and it divides both curvatures below.
                // Its limit of 1e-12 therefore asks for |Su x Sv| above about 1e-6, more than the
                // first-order stage does.
                const double det = su.squaredNorm() * sv.squaredNorm() - su.dot(sv) * su.dot(sv);
                if (cross.norm() > 1e-12 && det > 1e-12) {
                    const Eigen::Vector3d n = cross.normalized();
                    const double E = su.dot(su), F = su.dot(sv), G = sv.dot(sv);
                    const double L = n.dot(e.duu.asVector()), M = n.dot(e.duv.asVector()), N = n.dot(e.dvv.asVector());
                    // A cylinder of radius 2 with unit, perpendicular tangents and its normal
                    // outward has E = G = 1, L = -0.5 and F = M = N = 0. That gives H = -0.25, K =
                    // 0 and a root of 0.25, so the principal curvatures are 0 and -0.5. The signs
                    // follow the direction of Su x Sv.
                    const double H = (L * G - 2.0 * M * F + N * E) / (2.0 * det);
                    const double K = (L * N - M * M) / det;
                    // Rounding can leave H² − K a hair below zero at umbilics.
                    const double spread = H * H - K;
                    // The allowance grows with H² because the rounding error of H² - K does too. A
                    // larger negative value, or a NaN, leaves g2_valid at 0.
                    if (spread >= -1e-12 * std::max(1.0, H * H)) {
                        const double root = std::sqrt(std::max(0.0, spread));
                        r.mean_curvature = H;
                        r.gaussian_curvature = K;
                        r.principal_curvature_1 = H + root;
                        r.principal_curvature_2 = H - root;
                        r.g2_valid = 1;
                    }
                }
            }
        } catch (const std::exception&) {
            // A sample without second-order data keeps what it has.
        }
    }
    r.surface_derivatives_available = r.g1_valid == 1 || r.g2_valid == 1 ? 1 : 0;
}

} // namespace orn::geometry
