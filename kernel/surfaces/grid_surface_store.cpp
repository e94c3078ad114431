/*
 * Samples B-spline surfaces over rectangular control grids and turns them into triangle meshes.
 * The constructor settles grid size, degrees and knots in that order, and the later methods index
 * on the strength of those checks. Meshing calls evaluate for each vertex, which maps its [0, 1]
 * parameters onto the knot domain first. The store takes surfaces over, numbers them and lends out
 * pointers that it continues to own.
 */
#include "surfaces/grid_surface_store.h"

#include "foundation/debug_output.h"
#include "foundation/spline_core.h"
#include "surfaces/control_net.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <stdexcept>
#include <string>

namespace spline = orn::foundation::spline;
using orn::foundation::Point3D;

namespace orn::geometry {

namespace {

// The given knots, or clamped uniform ones when none are given; throws when they do not fit.
std::vector<double> checkedKnots(std::vector<double> knots, int degree, int count, const char* direction)
{
    if (knots.empty())
        return spline::clampedUniformKnots(degree, count);
    // NaN makes ordering comparisons false, so finiteness is tested separately, ahead of the check
    // of the vector as a whole.
    if (!std::all_of(knots.begin(), knots.end(), [](double k) { return std::isfinite(k); }) ||
        !spline::isValidKnotVector(degree, count, knots))
        throw std::invalid_argument(std::string(direction) + " knot vector does not fit degree " +
                                    std::to_string(degree) + " and " + std::to_string(count) +
                                    " control points");
    return knots;
}

// Maps s in [0, 1] onto the knot domain [U[p], U[n]].
double toKnotDomain(double s, const std::vector<double>& knots, int degree, int count)
{
    // The domain starts at knot number degree and ends at knot number count: for degree 3 and 6
    // points, knots[3] to knots[6]. If these are 0 and 2, s = 0.5 maps to 1.
    const double lo = knots[static_cast<std::size_t>(degree)];
    const double hi = knots[static_cast<std::size_t>(count)];
    return lo + std::clamp(s, 0.0, 1.0) * (hi - lo);
}

} // namespace

GridSurface::GridSurface(std::vector<Point3D> grid, int uCount, int vCount, std::vector<double> uKnots,
                         std::vector<double> vKnots, int uDegree, int vDegree)
    : grid_(std::move(grid)), uCount_(uCount), vCount_(vCount), uDegree_(uDegree), vDegree_(vDegree)
{
    // Negative counts are rejected before the casts, and the product is formed in std::size_t so
    // that it does not overflow int.
    if (uCount < 2 || vCount < 2 || grid_.size() != static_cast<std::size_t>(uCount) * static_cast<std::size_t>(vCount))
        throw std::invalid_argument("the control grid needs at least 2 x 2 points");
    if (uDegree < 1 || vDegree < 1 || uDegree >= uCount || vDegree >= vCount ||
        uDegree > spline::kMaxDegree || vDegree > spline::kMaxDegree)
        throw std::invalid_argument("degrees must lie between 1 and the point count - 1");
    // Comes after the range checks because the knots are built or judged from the degree and the
    // point count.
    uKnots_ = checkedKnots(std::move(uKnots), uDegree, uCount, "U");
    vKnots_ = checkedKnots(std::move(vKnots), vDegree, vCount, "V");
}

Point3D GridSurface::evaluate(double u, double v) const
{
    const spline::SurfaceView view = makeSurfaceView(uDegree_, vDegree_, uKnots_, vKnots_, uCount_, vCount_, grid_);
    return Point3D(spline::surfacePoint(view, toKnotDomain(u, uKnots_, uDegree_, uCount_),
                                        toKnotDomain(v, vKnots_, vDegree_, vCount_)));
}

GridSurfaceMesh GridSurface::mesh(int resolution) const
{
    if (resolution < 2)
        throw std::invalid_argument("mesh resolution must be at least 2");
    const int n = resolution;
    GridSurfaceMesh result;
    result.vertices.reserve(static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
    // Dividing by n - 1 puts the last row and column exactly on 1, so the mesh reaches the edges;
    // n = 3 samples 0, 0.5 and 1. The check above keeps the divisor from being zero.
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            result.vertices.push_back(evaluate(double(i) / (n - 1), double(j) / (n - 1)));
    result.indices.reserve(6 * static_cast<std::size_t>(n - 1) * static_cast<std::size_t>(n - 1));
    for (int i = 0; i + 1 < n; ++i) {
        for (int j = 0; j + 1 < n; ++j) {
            const int k = i * n + j;
            // From corner k, k + 1 is the next vertex along v and k + n the next along u. Both
            // triangles share the diagonal k + 1, k + n and wind the same way: with n = 3 and k =
            // 3 they are 3 4 6 and 4 7 6.
            result.indices.insert(result.indices.end(), {k, k + 1, k + n, k + 1, k + n + 1, k + n});
        }
    }
    return result;
}

GridSurfaceStore::GridSurfaceStore()
{
    orn::foundation::debugLog() << "✅ Native Surface Kernel initialized with ORN curves" << std::endl;
}

GridSurfaceStore::~GridSurfaceStore()
{
    orn::foundation::debugLog() << "🧹 Native Surface Kernel cleaned up" << std::endl;
}

int GridSurfaceStore::add(GridSurface surface)
{
    const int id = nextId_;
    // The counts are read for the log line before the surface is moved from.
    const int uCount = surface.uCount();
    const int vCount = surface.vCount();
    surfaces_[id] = std::make_unique<GridSurface>(std::move(surface));
    // The id advances only once the surface is stored, so a failed allocation does not use one up.
    ++nextId_;
    orn::foundation::debugLog() << "✅ Created NURBS surface " << id << " (" << uCount << "x" << vCount
                                << " control points)" << std::endl;
    return id;
}

const GridSurface* GridSurfaceStore::find(int id) const
{
    // The surface sits behind a unique_ptr and the store has no removal, so the pointer stays good
    // for the store's lifetime, also after later additions.
    const auto found = surfaces_.find(id);
    return found == surfaces_.end() ? nullptr : found->second.get();
}

} // namespace orn::geometry
