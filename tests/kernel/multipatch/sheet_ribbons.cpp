#include "multipatch/sheet_ribbons.h"

#include "interface/registry.h"

#include <Eigen/Geometry>

namespace tolvane_test {

namespace {

// Turns the sheet's own coordinates into the network's.
Eigen::Matrix3d networkTurn(const tolvane::test_support::HuntNetwork& network)
{
    return (Eigen::Matrix3d() << network.e1, network.e2, network.axis).finished();
}

} // namespace

Eigen::Vector3d sheetNormal(const tolvane::test_support::HuntNetwork& network,
                            const tolvane::test_support::CarriedSurface& truth, const Eigen::Vector3d& point)
{
    return networkTurn(network) * truth.gradient(network.local(point)).normalized();
}

tolvane::g2_system::CurveRibbon sheetRibbon(const tolvane::test_support::HuntNetwork& network,
                                            const tolvane::test_support::CarriedSurface& truth,
                                            const orn::geometry::Curve& curve, double tilt, bool twists)
{
    const Eigen::Matrix3d turn = networkTurn(network);
    const auto end = [&](double t, Eigen::Vector3d& normal, double& kappa, double& twist) {
        const Eigen::Vector3d p = network.local(curve.evaluate(t).asVector());
        const Eigen::Vector3d tangent = (turn.transpose() * curve.getTangent(t).asVector()).normalized();
        const Eigen::Vector3d gradient = truth.gradient(p);
        const Eigen::Vector3d n = gradient.normalized();
        const Eigen::Vector3d across = n.cross(tangent).normalized();
        constexpr double kStep = 1e-5;
        const Eigen::Vector3d bend = (truth.gradient(p + kStep * across) - truth.gradient(p - kStep * across)) / (2 * kStep);
        kappa = -across.dot(bend) / gradient.norm() / network.scale;
        twist = -tangent.dot(bend) / gradient.norm() / network.scale;
        normal = turn * (Eigen::AngleAxisd(tilt, tangent) * n);
    };
    tolvane::g2_system::CurveRibbon ribbon{Eigen::Vector3d::Zero(), Eigen::Vector3d::Zero(), 0.0, 0.0};
    const auto interval = curve.getParameterInterval();
    double twist_start = 0.0;
    double twist_end = 0.0;
    end(interval.start, ribbon.normal_start, ribbon.kappa_start, twist_start);
    end(interval.end, ribbon.normal_end, ribbon.kappa_end, twist_end);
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
    for (int id : made.network().get_curve_ids())
        given.curves[id] = orn_internal::getCurveRegistry().at(id);
    for (const auto& [id, curve] : given.curves)
        given.ribbons[id] = sheetRibbon(network, truth, *curve, tilt, twists);
    return given;
}

} // namespace tolvane_test
