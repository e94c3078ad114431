#include "exchange/step_patch_forms.h"

#include "exchange/step_kernel.h"

#include "binding/safe_tolvane.h"
#include "support/text_format.h"
#include "files/saved_entry.h"

#include <Eigen/Dense>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using Xyz = std::array<double, 3>;

// The interpolation parameters of [0, 1], crowded towards both ends: a patch's corners are where
// its derivatives grow without bound, so the steps grow from a millionth by a tenth each up to
// the even step 1 / `steps`, which they keep across the middle.
std::vector<double> graded_parameters(int steps)
{
    constexpr double first = 1e-6;
    constexpr double growth = 1.1;
    const double even = 1.0 / steps;
    std::vector<double> half{0.0};
    for (double step = first; half.back() + step < 0.5; step = std::min(step * growth, even)) {
        half.push_back(half.back() + step);
    }
    std::vector<double> all = half;
    if (0.5 - half.back() > 0.25 * (half.back() - half[half.size() - 2])) {
        all.push_back(0.5);
    }
    for (auto at = half.rbegin(); at != half.rend(); ++at) {
        all.push_back(1.0 - *at);
    }
    return all;
}

// The clamped cubic knots that interpolate at the parameters (knots averaged from them), and
// the matrix of the basis there.
struct Interpolation {
    std::vector<double> parameters;
    std::vector<double> knots;
    Eigen::PartialPivLU<Eigen::MatrixXd> solver;
};

double basis(const std::vector<double>& knots, int i, int p, double t)
{
    if (p == 0) {
        const bool last = t == knots.back() && knots[static_cast<std::size_t>(i + 1)] == knots.back() &&
                          knots[static_cast<std::size_t>(i)] < knots.back();
        return (knots[static_cast<std::size_t>(i)] <= t && t < knots[static_cast<std::size_t>(i + 1)]) || last ? 1.0
                                                                                                                : 0.0;
    }
    double value = 0.0;
    const double a = knots[static_cast<std::size_t>(i + p)] - knots[static_cast<std::size_t>(i)];
    const double b = knots[static_cast<std::size_t>(i + p + 1)] - knots[static_cast<std::size_t>(i + 1)];
    if (a > 0.0) {
        value += (t - knots[static_cast<std::size_t>(i)]) / a * basis(knots, i, p - 1, t);
    }
    if (b > 0.0) {
        value += (knots[static_cast<std::size_t>(i + p + 1)] - t) / b * basis(knots, i + 1, p - 1, t);
    }
    return value;
}

Interpolation interpolation(int steps)
{
    Interpolation made;
    made.parameters = graded_parameters(steps);
    const auto& t = made.parameters;
    const auto n = static_cast<int>(t.size());
    made.knots.assign(4, 0.0);
    for (std::size_t j = 1; j + 4 <= t.size(); ++j) {
        made.knots.push_back((t[j] + t[j + 1] + t[j + 2]) / 3.0);
    }
    made.knots.insert(made.knots.end(), 4, 1.0);
    Eigen::MatrixXd matrix = Eigen::MatrixXd::Zero(n, n);
    for (int r = 0; r < n; ++r) {
        for (int c = std::max(0, r - 4); c < std::min(n, r + 5); ++c) {
            matrix(r, c) = basis(made.knots, c, 3, t[static_cast<std::size_t>(r)]);
        }
    }
    made.solver.compute(matrix);
    return made;
}

// One patch of a multi-patch surface: strip `strip` of the `strips` that share its face's
// parameter square in u, and its number among all the surface's patches.
struct PatchStrip {
    int face = 0;
    int strip = 0;
    int strips = 1;
    int number = 0;
};

// The patch at its own (u, v) in [0, 1]²: its face's u within its strip. The strip's far side is
// taken a hair inside, where the face's u already names the next strip's patch.
Xyz patch_point(SafeTolvane& kernel, int handle, const PatchStrip& patch, double u, double v)
{
    const double own_u = std::clamp(u, 0.0, patch.strip + 1 < patch.strips ? 1.0 - 1e-12 : 1.0);
    const auto p = kernel.evaluate_g2_multi_patch_surface(handle, patch.face, (patch.strip + own_u) / patch.strips,
                                                          std::clamp(v, 0.0, 1.0));
    if (!p) {
        throw EntryError("patch " + std::to_string(patch.number) + " could not be evaluated");
    }
    return {p->x(), p->y(), p->z()};
}

// Which faces the patches belong to. The kernel tessellates the patches one after another, a
// face's in the order of their strips: a face of k patches is the one whose strips' middles are
// the middles of its next k patches, the fewest that are.
std::vector<PatchStrip> patch_strips(SafeTolvane& kernel, int handle, const MultiPatchInfo& info)
{
    const auto mesh = kernel.tessellate_g2_multi_patch_surface(handle, 3);
    if (!mesh || mesh->vertices.rows() != 9 * static_cast<Eigen::Index>(info.num_patches)) {
        throw EntryError("the patches could not be told apart by their faces");
    }
    const auto middle = [&](int patch) -> Eigen::Vector3d { return mesh->vertices.row(9 * patch + 4).transpose(); };
    std::vector<PatchStrip> patches;
    for (int face = 0; face < info.num_faces; ++face) {
        const int first = static_cast<int>(patches.size());
        const int most = info.num_patches - first - (info.num_faces - face - 1);
        int strips = 0;
        for (int k = 1; k <= most && strips == 0; ++k) {
            bool all = true;
            for (int j = 0; j < k && all; ++j) {
                const auto p = kernel.evaluate_g2_multi_patch_surface(handle, face, (j + 0.5) / k, 0.5);
                const Eigen::Vector3d q = middle(first + j);
                all = p && (*p - q).norm() <= 1e-9 * (1.0 + q.norm());
            }
            strips = all ? k : 0;
        }
        if (strips == 0) {
            throw EntryError("the patches of face " + std::to_string(face) + " could not be found");
        }
        for (int j = 0; j < strips; ++j) {
            patches.push_back({face, j, strips, first + j});
        }
    }
    return patches;
}

// A rectangle [u0, u1] × [v0, v1] of a patch's parameter square.
struct SquarePiece {
    double u0 = 0.0;
    double u1 = 1.0;
    double v0 = 0.0;
    double v1 = 1.0;
};

// The bicubic interpolant of the patch over the piece on the graded grid of `steps`, made in the
// kernel over the piece's own range of the patch's parameters, and its deviation.
ApproximatedSpline fitted_piece(SafeTolvane& kernel, int handle, const PatchStrip& patch, const SquarePiece& piece,
                                int steps)
{
    const Interpolation through = interpolation(steps);
    const auto n = static_cast<int>(through.parameters.size());
    const auto over = [](const std::vector<double>& unit, double from, double to) {
        std::vector<double> mapped;
        for (const double x : unit) {
            mapped.push_back(from + (to - from) * x);
        }
        return mapped;
    };
    const std::vector<double> u_knots = over(through.knots, piece.u0, piece.u1);
    const std::vector<double> v_knots = over(through.knots, piece.v0, piece.v1);
    const std::vector<double> u_at = over(through.parameters, piece.u0, piece.u1);
    const std::vector<double> v_at = over(through.parameters, piece.v0, piece.v1);
    // Grid points in u-outer order; control rows found along v first, then along u.
    std::vector<Eigen::MatrixXd> columns(3, Eigen::MatrixXd(n, n));
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const Xyz p = patch_point(kernel, handle, patch, u_at[static_cast<std::size_t>(i)], v_at[static_cast<std::size_t>(j)]);
            for (int c = 0; c < 3; ++c) {
                columns[static_cast<std::size_t>(c)](i, j) = p[static_cast<std::size_t>(c)];
            }
        }
    }
    // Control point (i, j) in row i * n + j.
    PointRows net(static_cast<Eigen::Index>(n) * n, 3);
    for (int c = 0; c < 3; ++c) {
        const Eigen::MatrixXd along_v = through.solver.solve(columns[static_cast<std::size_t>(c)].transpose());
        const Eigen::MatrixXd control = through.solver.solve(along_v.transpose());
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) {
                net(static_cast<Eigen::Index>(i) * n + j, c) = control(i, j);
            }
        }
    }
    const int form = kernel.create_bspline_surface_with_knots(net, n, n, u_knots, v_knots, 3, 3);
    if (form <= 0) {
        throw EntryError("patch " + std::to_string(patch.number) + "'s B-spline was refused" + kernel_reason(kernel));
    }
    // Measured at the grid's points and halfway between them, where an interpolant strays most.
    const auto halfway = [](const std::vector<double>& t, int k) {
        const auto i = static_cast<std::size_t>(k / 2);
        return k % 2 == 0 ? t[i] : 0.5 * (t[i] + t[i + 1]);
    };
    double deviation = 0.0;
    for (int i = 0; i < 2 * n - 1; ++i) {
        for (int j = 0; j < 2 * n - 1; ++j) {
            const double u = halfway(u_at, i);
            const double v = halfway(v_at, j);
            const Xyz p = patch_point(kernel, handle, patch, u, v);
            const Xyz q = surface_point(kernel, form, {u, v});
            deviation = std::max(deviation, std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]));
        }
    }
    Json control = Json::array();
    for (Eigen::Index row = 0; row < net.rows(); ++row) {
        control.push_back({net(row, 0), net(row, 1), net(row, 2)});
    }
    kernel.discard_surface(form);
    Json record{{"type", "bspline_surface"},
                {"properties",
                 {{"control_points", control}, {"u_count", n}, {"v_count", n}, {"u_degree", 3}, {"v_degree", 3},
                  {"u_knots", u_knots}, {"v_knots", v_knots}}}};
    return {record, deviation};
}

// The bicubic interpolant of the piece on the coarsest graded grid from `steps` on that brings it
// within the tolerance, if any grid of even steps up to 1 / kFinestPatchSteps does; the finest
// tried.
struct PieceFit {
    ApproximatedSpline form;
    int steps = 0;
    bool within = false;
};

PieceFit fitted_within(SafeTolvane& kernel, int handle, const PatchStrip& patch, const SquarePiece& piece,
                       double tolerance, int steps)
{
    // The graded steps never reach an even step coarser than about a twentieth, so the grids of 8
    // and 16 steps are one.
    for (;; steps = std::max(2 * steps, 32)) {
        ApproximatedSpline form = fitted_piece(kernel, handle, patch, piece, steps);
        if (form.deviation <= tolerance || 2 * steps > kFinestPatchSteps) {
            const bool within = form.deviation <= tolerance;
            return {std::move(form), steps, within};
        }
    }
}

// The lines of a patch's square across which the kernel's map of a patch of other than four
// sides from its square can bend: halves and thirds of it.
constexpr std::array<double, 3> kBendLines{1.0 / 3, 0.5, 2.0 / 3};

// Whether the patch bends across the line u = at (or v = at): at one of a few points along it
// the derivatives across it from either side (second-order one-sided differences) differ by more
// than a thousandth of their size, where across a smooth line they would differ by the
// differences' own error, a hundred-millionth of the patch's third derivative.
bool bends_across(SafeTolvane& kernel, int handle, const PatchStrip& patch, double at, bool across_u)
{
    constexpr double step = 1e-4;
    for (const double along : {0.1, 0.3, 0.45, 0.6, 0.85}) {
        const auto point = [&](int k) {
            const double across = at + k * step;
            const Xyz p = across_u ? patch_point(kernel, handle, patch, across, along)
                                   : patch_point(kernel, handle, patch, along, across);
            return Eigen::Vector3d(p[0], p[1], p[2]);
        };
        const Eigen::Vector3d before = (3 * point(0) - 4 * point(-1) + point(-2)) / (2 * step);
        const Eigen::Vector3d after = (-3 * point(0) + 4 * point(1) - point(2)) / (2 * step);
        if ((after - before).norm() > 1e-3 * (before.norm() + after.norm())) {
            return true;
        }
    }
    return false;
}

// The patch's faces: one over each rectangle of its square between the lines across which it
// bends (its whole square where it bends across none). EntryError naming the rectangle and the
// deviation reached where one of them is not brought within the tolerance.
std::vector<ApproximatedSpline> patch_faces(SafeTolvane& kernel, int handle, const PatchStrip& patch, double tolerance)
{
    std::vector<double> us{0.0};
    std::vector<double> vs{0.0};
    for (const double at : kBendLines) {
        if (bends_across(kernel, handle, patch, at, true)) {
            us.push_back(at);
        }
        if (bends_across(kernel, handle, patch, at, false)) {
            vs.push_back(at);
        }
    }
    us.push_back(1.0);
    vs.push_back(1.0);
    const bool whole = us.size() == 2 && vs.size() == 2;
    std::vector<SquarePiece> pieces;
    for (std::size_t i = 0; i + 1 < us.size(); ++i) {
        for (std::size_t j = 0; j + 1 < vs.size(); ++j) {
            pieces.push_back({us[i], us[i + 1], vs[j], vs[j + 1]});
        }
    }
    // The rectangle's interpolant from the grid of `from` steps on; EntryError where even the
    // finest leaves it outside the tolerance.
    const auto fitted = [&](const SquarePiece& piece, int from) {
        PieceFit fit = fitted_within(kernel, handle, patch, piece, tolerance, from);
        if (!fit.within) {
            const auto format = [](double x) { return text_format::format_significant(x, 3); };
            const std::string over = whole ? "" : " over u " + format(piece.u0) + " to " + format(piece.u1) +
                                                      ", v " + format(piece.v0) + " to " + format(piece.v1);
            const std::size_t count = fit.form.record["properties"]["u_count"].get<std::size_t>();
            throw EntryError("patch " + std::to_string(patch.number) + " of face " + std::to_string(patch.face) + over +
                             " comes no closer than " + format(fit.form.deviation) + " to a bicubic B-spline of " +
                             std::to_string(count) + " × " + std::to_string(count) + " control points, not within " +
                             format(tolerance));
        }
        return fit;
    };
    // Every rectangle on the grid of the one that needs the finest: an edge of a bicubic
    // interpolant is the interpolant of the patch's points along it, so neighbours on one grid
    // share their edge, where on grids of their own they would stand apart by up to twice the
    // tolerance.
    std::vector<PieceFit> fits;
    int steps = 8;
    for (const SquarePiece& piece : pieces) {
        fits.push_back(fitted(piece, steps));
        steps = std::max(steps, fits.back().steps);
    }
    for (bool refitted = true; refitted;) {
        refitted = false;
        for (std::size_t k = 0; k < fits.size(); ++k) {
            if (fits[k].steps < steps) {
                fits[k] = fitted(pieces[k], steps);
                steps = std::max(steps, fits[k].steps);
                refitted = true;
            }
        }
    }
    std::vector<ApproximatedSpline> faces;
    for (PieceFit& fit : fits) {
        faces.push_back(std::move(fit.form));
    }
    return faces;
}

} // namespace

std::optional<std::vector<ApproximatedSpline>> multi_patch_faces(SafeTolvane& kernel, int handle, double tolerance)
{
    const bool offered = kernel.exports_all({"evaluate_g2_multi_patch_surface", "tessellate_g2_multi_patch_surface"});
    const auto info = offered ? kernel.get_g2_multi_patch_info(handle) : std::nullopt;
    if (!info) {
        return std::nullopt;
    }
    std::vector<ApproximatedSpline> forms;
    for (const PatchStrip& patch : patch_strips(kernel, handle, *info)) {
        for (ApproximatedSpline& face : patch_faces(kernel, handle, patch, tolerance)) {
            forms.push_back(std::move(face));
        }
    }
    return forms;
}
