#pragma once

#include "exchange/step_reader.h"

#include <array>
#include <string>

// The four elementary surfaces of STEP faces that turn about an axis, in the file's own
// parameters (ISO 10303-42): u the angle about the placement's axis from its reference direction,
// v the height along the axis (cylinder, cone) or the angle up from the equator (sphere) or
// around the tube from its outer equator (torus). Each has an exact form in the kernel that,
// turned about the axis and moved along it, is parametrised the same way up to a shift of u and an
// affine map of v; that form is written as a kernel record over the face's parameter box.
class ElementarySurface {
public:
    enum class Kind { cylinder, cone, sphere, torus };
    using Vec = std::array<double, 3>;
    using Uv = std::array<double, 2>;

    // `x` the reference direction and `z` the axis, both of unit length and at right angles;
    // `second` the cone's semi-angle in radians or the torus's minor radius.
    ElementarySurface(Kind kind, const Vec& origin, const Vec& x, const Vec& z, double radius, double second);

    Kind kind() const { return kind_; }
    const char* name() const;
    Vec at(const Uv& uv) const;
    // The parameters of a point on the surface: u in (-π, π], except on the axis where it is not
    // defined (then `on_axis` is set and u is 0).
    Uv parameters(const Vec& p, bool& on_axis) const;
    // The v of the cone's apex; the other kinds have none.
    double apex_v() const;

    // The kernel's form over the parameter box [u0, u0 + 2π] × [v_low, v_high] (v of the torus
    // within one turn from `v_low`), and how the file's parameters map onto its own.
    struct KernelForm {
        std::string record;
        double u_shift = 0.0; // kernel u = u - u_shift
        double v_shift = 0.0; // kernel v = (v - v_shift) * v_scale
        double v_scale = 1.0;
        Uv kernel(const Uv& uv) const { return {uv[0] - u_shift, (uv[1] - v_shift) * v_scale}; }
    };
    // Throws std::runtime_error when no kernel form holds the box (a cone's box across its apex).
    KernelForm kernel_form(double u0, double v_low, double v_high) const;

private:
    Vec radial(double u) const;

    Kind kind_;
    Vec origin_, x_, y_, z_;
    double radius_;
    double second_;
};

// Makes a face read in the surface's own parameters one over its kernel form: loops that go
// around the axis closed (two of opposite sense joined across the seam, one over the pole or apex
// on the side of the face's material, which lies left of its loops in (u, v) when `same_sense`),
// every loop moved by whole turns to lie within one turn of the outer one, and all mapped onto
// the kernel's form over their box, which becomes the face's surface. Throws std::runtime_error
// when the face has no such form: loops around the axis that cannot be closed, a box wider than
// a turn, a cone's face across its apex.
void place_elementary_face(const ElementarySurface& surface, bool same_sense, StepFace& face);
