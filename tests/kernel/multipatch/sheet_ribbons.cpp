/*
 * Derives boundary normals and curvatures from a known sheet and checks that a surface rebuilt
 * with them follows them. The check makes a surface from the drawn network, reads a ribbon for
 * every one of its curves off the truth, builds a second surface on the same network with those
 * ribbons, and measures that one. The truth works in the sheet's own coordinates, so points go in
 * through network.local() and directions come back through networkTurn(). The other functions draw
 * rings, lone faces and grids on a sheet, or sample a surface.
 */
#include "multipatch/sheet_ribbons.h"

#include "interface/multipatch/multipatch_registry.h"
#include "interface/registry.h"
#include "multipatch/hunt_made.h"
#include "support/hunt_patch_measure.h"
#include "support/hard_hunt28.h"
#include "support/hard_hunt34.h"
#include "support/hard_hunt38.h"
#include "support/hard_hunt49.h"

#include <Eigen/Geometry>

#include <memory>

namespace tolvane_test {

namespace {

// Turns the sheet's own coordinates into the network's.
Eigen::Matrix3d networkTurn(const tolvane::test_support::HuntNetwork& network)
{
    // Columns are the network's axes. sheetRibbon uses the transpose as the inverse, which holds
    // only while they are orthonormal.
    return (Eigen::Matrix3d() << network.e1, network.e2, network.axis).finished();
}

} // namespace

Eigen::Vector3d sheetNormal(const tolvane::test_support::HuntNetwork& network,
                            const tolvane::test_support::CarriedSurface& truth, const Eigen::Vector3d& point)
{
    // The length of the gradient carries no meaning here, so it is normalised before being turned.
    return networkTurn(network) * truth.gradient(network.local(point)).normalized();
}

tolvane::g2_system::CurveRibbon sheetRibbon(const tolvane::test_support::HuntNetwork& network,
                                            const tolvane::test_support::CarriedSurface& truth,
                                            const orn::geometry::Curve& curve, double tilt, bool twists)
{
    const Eigen::Matrix3d turn = networkTurn(network);
    // Reads one end of the curve: the sheet's normal, its curvature across the curve and its twist
    // there.
    const auto end = [&](double t, Eigen::Vector3d& normal, double& kappa, double& twist) {
        const Eigen::Vector3d p = network.local(curve.evaluate(t).asVector());
        const Eigen::Vector3d tangent = (turn.transpose() * curve.getTangent(t).asVector()).normalized();
        const Eigen::Vector3d gradient = truth.gradient(p);
        const Eigen::Vector3d n = gradient.normalized();
        // Unit direction in the sheet square to the curve, the way a patch leaves it. The sign of
        // `across` does not affect kappa but flips the twist, so the order of the product matters.
        const Eigen::Vector3d across = n.cross(tangent).normalized();
        constexpr double kStep = 1e-5;
        // Central difference of the raw gradient. Its changing length needs no correction, since
        // that part lies along n and drops out of the products with `across` and `tangent`.
        const Eigen::Vector3d bend = (truth.gradient(p + kStep * across) - truth.gradient(p - kStep * across)) / (2 * kStep);
        // Negative where the sheet bends away from its normal: a unit sphere with outward gradient
        // 2p gives −1. Dividing by the scale turns this into the placed size, −0.01 at scale 100.
        kappa = -across.dot(bend) / gradient.norm() / network.scale;
        twist = -tangent.dot(bend) / gradient.norm() / network.scale;
        // Turning about the tangent keeps the normal square to the curve. The curvature and twist
        // above stay those of the untilted sheet.
        normal = turn * (Eigen::AngleAxisd(tilt, tangent) * n);
    };
    tolvane::g2_system::CurveRibbon ribbon{Eigen::Vector3d::Zero(), Eigen::Vector3d::Zero(), 0.0, 0.0};
    const auto interval = curve.getParameterInterval();
    double twist_start = 0.0;
    double twist_end = 0.0;
    end(interval.start, ribbon.normal_start, ribbon.kappa_start, twist_start);
    end(interval.end, ribbon.normal_end, ribbon.kappa_end, twist_end);
    // Without `twists` the ribbon keeps its defaults for these fields, and the values computed
    // above are dropped.
    if (twists) {
        ribbon.twist_start = twist_start;
        ribbon.twist_end = twist_end;
        ribbon.form_measured_start = true;
        ribbon.form_measured_end = true;
    }
    return ribbon;
}

SheetRibbons sheetRibbons(const tolvane::test_support::HuntNetwork& network,
                          const tolvane::test_support::CarriedSurface& truth,
                          const tolvane::g2_system::MultiPatchSurface& made, double tilt, bool twists)
{
    SheetRibbons given;
    // Keyed by the made surface's own curve ids, so that curves and ribbons match its network when
    // all three are handed on together.
    for (int id : made.network().get_curve_ids())
        given.curves[id] = orn_internal::getCurveRegistry().at(id);
    for (const auto& [id, curve] : given.curves)
        given.ribbons[id] = sheetRibbon(network, truth, *curve, tilt, twists);
    return given;
}

tolvane::test_support::HuntNetwork ringOnSheet(const tolvane::test_support::CarriedSurface& truth,
                                               const tolvane::test_support::HuntPlacement& placed,
                                               const Eigen::Vector2d& centre, int sides, double radius)
{
    const tolvane::test_support::RingOutline outline{.centre = centre, .sides = sides, .rx = radius, .ry = radius};
    return tolvane::test_support::carriedRing(truth, tolvane::test_support::ringCorners(outline), 0.5, placed);
}

tolvane::test_support::HuntNetwork loneOnSheet(const tolvane::test_support::CarriedSurface& truth,
                                               const tolvane::test_support::HuntPlacement& placed, int sides,
                                               double rx, double ry)
{
    const tolvane::test_support::RingOutline outline{.sides = sides, .rx = rx, .ry = ry};
    return tolvane::test_support::carriedFace(truth, tolvane::test_support::ringCorners(outline), placed);
}

tolvane::test_support::HuntNetwork gridOnSheet(const tolvane::test_support::CarriedSurface& truth,
                                               const tolvane::test_support::HuntPlacement& placed, int cells,
                                               double step)
{
    // Centres the grid on the parameters' origin: 4 cells of 0.25 start at −0.5 and end at 0.5.
    const double half = 0.5 * cells * step;
    const auto drawn = tolvane::test_support::gridFaces(
        {{.corner = {-half, -half}, .step = {step, step}, .columns = cells, .rows = cells}});
    return tolvane::test_support::carriedFaces(truth, drawn.nodes, drawn.faces, placed);
}

// Takes 9 × 9 points a patch, borders included, so patches that meet repeat the points they share.
// Point (i, j) of a face sits at index 81 face + 9 i + j, which lets two surfaces with the same
// faces be compared entry by entry.
std::vector<Eigen::Vector3d> patchSamples(const tolvane::g2_system::MultiPatchSurface& surface)
{
    std::vector<Eigen::Vector3d> points;
    for (int face = 0; face < surface.num_faces(); ++face)
        for (int i = 0; i <= 8; ++i)
            for (int j = 0; j <= 8; ++j)
                points.push_back(surface.evaluate(face, i / 8.0, j / 8.0));
    return points;
}

void expectFollowingTheCallersNormals(const tolvane::test_support::HuntNetwork& network,
                                      const tolvane::test_support::CarriedSurface& truth, std::uint64_t seed,
                                      double tilt, const tolvane::test_support::HuntDrawing& drawing)
{
    tolvane::test_support::HardInputRandom random(seed);
    int handle = 0;
    // This first surface only provides the network and its curve ids; it is not measured.
    ASSERT_EQ(tolvane::test_support::drawHuntNetwork(network, random, drawing).create(&handle), 0);
    const auto own = orn_internal::findMultiPatchSurface(handle);
    ASSERT_TRUE(own);
    const auto given = sheetRibbons(network, truth, *own, tilt);
    const auto surface =
        std::make_shared<const tolvane::g2_system::MultiPatchSurface>(own->network(), given.curves, given.ribbons);
    ASSERT_TRUE(surface->is_valid()) << surface->error_message();
    HuntMade made;
    // Stored because the measurement takes a handle and not the surface itself.
    made.made.surface = orn_internal::storeMultiPatchSurface(surface);
    made.measure = tolvane::test_support::measureHuntSurface(network, made.made.surface, 10, true);
    printHuntSurface(network, made, true);
    // With no tilt the given normals are the sheet's own, so the surface has to lie on the sheet
    // itself.
    if (tilt == 0.0) {
        expectOnTheSurface(network, made, 3e-3, 5e-3);
        return;
    }
    // The lower bound shows that the normals were taken up at all, the upper ones that they were
    // not overshot. A tilt of 0.1 rad allows 0.07 to 0.12 along the sides and up to 0.25 over the
    // patches. The bounds presume a positive tilt.
    EXPECT_GE(made.measure.side_normal_angle, 0.7 * tilt) << "the caller's normals were read over";
    EXPECT_LE(made.measure.side_normal_angle, 1.2 * tilt)
        << "the sides turned further than the caller's normals";
    EXPECT_LE(made.measure.normal_angle, 2.5 * tilt) << "the patches turned further than the caller's normals";
}

} // namespace tolvane_test
