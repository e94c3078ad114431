#pragma once

// The sphere or quadric a face's sides lie on, which its patches are held to; a quadric, where the
// face has five sides or more, they are also blended across (see RibbonSheet).

#include <Eigen/Core>

namespace tolvane::g2_system::gregory_patch {

// The quadric qᵀ A q + 2 bᵀ q + c = 0 in the coordinates q = (p − middle) / scale, its normal
// along the gradient A q + b turned by `facing` (±1) to the sides' ribbons' side. A sphere is the
// quadric A = I, b = 0, c = −1 about its centre at the scale of its radius, whose normal
// (p − centre) / radius this gives to the last bit. A height of higher degree over a plane adds
// to the equation its terms of degree three and four in the plane's coordinates (x, y) = plane q:
// `higher` holds those of x³, x² y, x y², y³, x⁴, x³ y, x² y², x y³, y⁴.
struct HeldSurface {
    Eigen::Vector3d middle = Eigen::Vector3d::Zero();
    double scale = 1.0;
    Eigen::Matrix3d a = Eigen::Matrix3d::Identity();
    Eigen::Vector3d b = Eigen::Vector3d::Zero();
    double c = -1.0;
    double facing = 1.0;
    Eigen::Matrix<double, 2, 3> plane = Eigen::Matrix<double, 2, 3>::Zero();
    Eigen::Matrix<double, 9, 1> higher = Eigen::Matrix<double, 9, 1>::Zero();
    const char* kind = "sphere";

    // The height z = h(x, y) over the plane through `middle` whose axes x, y are the rows of
    // `plane`, z along their cross product, in units of `scale`; `terms` holds h's coefficients of
    // 1, x, y, x², x y, y², x³, x² y, x y², y³, x⁴, x³ y, x² y², x y³, y⁴.
    static HeldSurface height(const Eigen::Vector3d& middle, double scale, const Eigen::Matrix<double, 2, 3>& plane,
                              const Eigen::Matrix<double, 15, 1>& terms);

    // Whether it is an ellipsoid, a closed sheet: a quadric of no higher terms whose second-degree
    // part is definite, its least eigenvalue at least 1e-6 of its largest (its points being real).
    bool ellipsoid() const;

    // The normal at (or beside) the surface's point p, not of unit length.
    Eigen::Vector3d normal(const Eigen::Vector3d& p) const;
    // The second form II(u, v) at p about that normal, for tangents u and v: the normal curvature
    // towards the normal along a unit u where v = u.
    double form(const Eigen::Vector3d& p, const Eigen::Vector3d& u, const Eigen::Vector3d& v) const;
    // The step from p along the unit `direction` onto the surface's nearest point on that line
    // (where the line passes the surface by, the first Newton step towards it).
    Eigen::Vector3d step_along(const Eigen::Vector3d& p, const Eigen::Vector3d& direction) const;
};

} // namespace tolvane::g2_system::gregory_patch
