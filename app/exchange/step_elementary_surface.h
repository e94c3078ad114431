#pragma once

#include "exchange/step_reader.h"

#include <array>
#include <functional>
#include <string>

// The four elementary surfaces of STEP faces that turn about an axis, in the file's own
// parameters (ISO 10303-42): u the angle about the placement's axis from its reference direction,
// v the height along the axis (cylinder, cone; below a cone's apex its other nappe) or the angle
// up from the equator (sphere) or around the tube from its outer equator (torus). Each has an
// exact form in the kernel over the face's parameter box, parametrised the same way up to an
// affine map of each parameter: the kernel's own surface of that kind turned about the axis and
// moved along it, or, where that form's start cannot lie at the box's (a torus's tube starts at
// its outer equator, a cone at its apex), the tube circle or the cone's line turned about the axis
// from the box's corner, the two parameters then exchanged.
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
    // The parameters of a point on the surface: u in (-π, π] (on a cone's other nappe the file's u,
    // half a turn from the point's own angle), v of the torus in (-π, π]; u is not defined on the
    // axis (then `on_axis` is set and u is 0).
    Uv parameters(const Vec& p, bool& on_axis) const;
    // The v of the cone's apex; the other kinds have none.
    double apex_v() const;
    // Whether v goes around too (the torus's tube).
    bool periodic_v() const { return kind_ == Kind::torus; }

    // The kernel's form over the parameter box [u0, u0 + 2π] × [v_low, v_high] (v of the torus
    // within one turn from `v_low`), and how the file's parameters map onto its own: each shifted
    // and scaled, then exchanged when `exchanged`, within the form's domain [low, high].
    struct KernelForm {
        std::string record;
        Uv shift{0.0, 0.0};
        Uv scale{1.0, 1.0};
        bool exchanged = false;
        Uv low{0.0, 0.0};
        Uv high{0.0, 0.0};
        Uv kernel(const Uv& uv) const;
    };
    KernelForm kernel_form(double u0, double v_low, double v_high) const;

private:
    Vec radial(double u) const;
    KernelForm turned_profile(const std::string& profile, double u0, double v_low, double v_scale) const;

    Kind kind_;
    Vec origin_, x_, y_, z_;
    double radius_;
    double second_;
};

// A loop of points in space on the surface as its parameters, followed on continuously in u (and
// in the torus's v), with how far they turn once round. Where the loop passes through the axis
// (a cone's apex, a sphere's pole), where u has no value, it runs along the axis's line of the
// parameter plane from the u it came in at to the u it goes on at; a loop that goes once around
// the axis and through it (up a seam to the apex and down again) closes there in the plane.
void follow_around(const ElementarySurface& surface, StepFaceLoop& loop);

// Loops in (angle about an axis, other parameter) made one face within one turn: two loops around
// the axis of opposite sense joined across the seam, one loop around closed along the other
// parameter's value `pole` gives for it (or throws for, when it bounds nothing), every loop moved
// by whole turns (in v too, when `periodic_v`) to lie within a turn of the outer one. Returns
// their box; throws std::runtime_error for loops that cannot be closed or span more than a turn.
struct ParameterBox {
    std::array<double, 2> low, high;
};
ParameterBox close_within_turn(StepFace& face, const std::function<double(const StepFaceLoop&)>& pole,
                               bool periodic_v);

// Makes a face read in the surface's own parameters one over its kernel form: loops that go
// around the axis closed (two of opposite sense joined across the seam, one over the pole or apex
// on the side of the face's material, which lies left of its loops in (u, v) when `same_sense`),
// likewise two loops around a torus's tube, every loop moved by whole turns to lie within one
// turn of the outer one, and all mapped onto the kernel's form over their box, which becomes the
// face's surface. Throws std::runtime_error when the face has no such form: loops around the axis
// or the tube that cannot be closed, loops around both, a box wider than a turn.
void place_elementary_face(const ElementarySurface& surface, bool same_sense, StepFace& face);
