/*
 * Gives the pseudosphere in closed form and packs grids, fans and bands as functions that draw on
 * whatever sheet and placement they are handed later. A drawn case joins the two: its sheet is
 * built, drawn at its place and judged.
 */
#include "multipatch/revolution_drawings.h"

#include "multipatch/doubtful_grids.h"
#include "multipatch/ruled_rim_sheets.h"
#include "support/hard_hunt38.h"
#include "support/hard_hunt49.h"

#include <cmath>

namespace tolvane_test {

namespace ts = tolvane::test_support;

Eigen::Vector3d outwardFromAxis(const Eigen::Vector3d& p)
{
    return Eigen::Vector3d(p.x(), p.y(), 0.0).normalized();
}

ts::CarriedSurface pseudosphere()
{
    return {"pseudosphere",
            [](const Eigen::Vector2d& q) {
                const double rho = 1 / std::cosh(q.y());
                return Eigen::Vector3d(rho * std::cos(q.x()), rho * std::sin(q.x()), q.y() - std::tanh(q.y()));
            },
            [](const Eigen::Vector3d& p) {
                const double rho = std::hypot(p.x(), p.y());
                // acosh(1 / ρ) and the square root below need ρ ≤ 1, so points at or past the rim
                // are measured from the rim circle instead.
                if (rho >= 1)
                    return std::hypot(rho - 1, p.z());
                return std::abs(p.z()) - (std::acosh(1 / rho) - std::sqrt(1 - rho * rho));
            },
            [](const Eigen::Vector3d& p) {
                const double rho = std::hypot(p.x(), p.y());
                if (rho >= 1)
                    return outwardFromAxis(p);
                // The height of the tractrix falls with ρ at the rate √(1 − ρ²) / ρ, so this is
                // the gradient of the difference returned above. Its length is 1 / ρ, not 1: at ρ
                // = 0.6 the slope is 4/3 and the length 5/3.
                const double slope = std::sqrt(1 - rho * rho) / rho;
                return Eigen::Vector3d(slope * p.x() / rho, slope * p.y() / rho, p.z() < 0 ? -1.0 : 1.0);
            }};
}

Drawing grid(Eigen::Vector2d centre, Eigen::Vector2d step, int columns, int rows)
{
    // Captured by value, since the returned function outlives this call's arguments.
    return [=](const ts::CarriedSurface& sheet, const ts::HuntPlacement& placed) {
        return carriedGridOrFan(sheet, {centre, step, columns, rows}, placed).network;
    };
}

Drawing fan(Eigen::Vector2d centre, double radius, int spokes)
{
    return [=](const ts::CarriedSurface& sheet, const ts::HuntPlacement& placed) {
        // Zero columns go with a fan: the spokes take the place of the rows and the radius that of
        // both steps.
        return carriedGridOrFan(sheet, {centre, {radius, radius}, 0, spokes, 0.3}, placed).network;
    };
}

Drawing band(int columns, double from, double height, int rows)
{
    return [=](const ts::CarriedSurface& sheet, const ts::HuntPlacement& placed) {
        const ts::GridFaces faces = ts::gridFaces({gridBand(columns, from, height, rows)});
        // The period goes along with the nodes and faces, as the band runs round the axis.
        return ts::carriedFaces(sheet, faces.nodes, faces.faces, placed, {}, faces.period);
    };
}

void PrintTo(const DrawnCase& c, std::ostream* os) { *os << c.name; }

void expectDrawnCaseMadeOnItsSheet(const DrawnCase& c, std::uint64_t seed, const Eigen::Vector3d& out)
{
    expectMadeOnTheDrawnSheet(c.drawing(c.sheet(), gridPlacement(c.place, seed, out)), seed + 1, c.other_way);
}

} // namespace tolvane_test
