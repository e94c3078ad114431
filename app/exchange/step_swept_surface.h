#pragma once

#include "exchange/step_reader.h"
#include "exchange/vec3.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The swept curve of a surface of linear extrusion or of revolution at its own parameter (radians
// for a conic), and the kernel's record of it over a stretch of that parameter.
struct SweptProfile {
    // The kernel's curve over [t0, t1] (or its whole domain, for a curve that has one; a closed
    // one's run from t0 once around where [t0, t1] passes its ends), moved by `shift`, and its own
    // parameter s = (t - shift) * scale.
    struct Form {
        std::string body;
        double shift = 0.0;
        double scale = 1.0;
    };
    std::function<vec3::Vec(double)> at;
    // The parameter of the curve's point nearest p, and the curve's period (0 for an open one).
    std::function<double(const vec3::Vec&)> parameter;
    double period = 0.0;
    // The curve's bounded parameter range, for a curve that has one (a spline); none for a line
    // or a circle, which the kernel takes over any stretch (a circle up to a turn).
    std::optional<std::array<double, 2>> domain;
    std::function<Form(double t0, double t1, const vec3::Vec& shift)> form;
};

// A surface of linear extrusion or of revolution in its file's parameters (ISO 10303-42): an
// extrusion σ(u, v) = C(u) + v·d, u the curve's parameter and v the length along the unit
// direction d; a revolution the point C(v) turned by the angle u (radians) about the axis, right-
// handed. The kernel's forms of both run along the curve in their first parameter and over [0, 1]
// in their second (the extrusion's length, the revolution's share of a turn), so each file
// parameter maps onto one of the kernel's by a shift and a scale.
class SweptSurface {
public:
    enum class Kind { extrusion, revolution };
    using Uv = std::array<double, 2>;

    // `direction` of unit length: the extrusion's, or the revolution axis's through `origin`.
    SweptSurface(Kind kind, SweptProfile profile, const vec3::Vec& origin, const vec3::Vec& direction);

    Kind kind() const { return kind_; }
    // How far the curve's parameter runs once around a closed curve; 0 for an open one.
    double profile_period() const { return profile_.period; }
    vec3::Vec at(const Uv& uv) const;
    // Where a revolution's parameter-plane line origin + t step along u or along v (a parallel
    // or a meridian) may pass the point p: the t of each of its turns about the axis (and around
    // a closed curve) near its origin; none for another line, an extrusion, or a point on the axis.
    std::vector<double> line_parameters(const Uv& origin, const Uv& step, const vec3::Vec& p) const;
    // The curve's parameter range as a box of the file's (u, v); none where it is unbounded.
    std::optional<std::array<Uv, 2>> profile_box(double low, double high) const;

    // Makes a face whose loops all hold the file's (u, v) one over the kernel's form over their
    // box (with a margin along the curve and the extrusion): a revolution's loops around the axis
    // closed, two of opposite sense joined across the seam, one alone over the point where the
    // curve meets the axis on the side of the face's material (left of its loops in (u, v) when
    // `same_sense`), every loop brought within a turn of the outer one, the turn of the form
    // starting at their box's first angle; a closed spline curve's form restarted where their box
    // begins when it crosses the curve's ends. Throws std::runtime_error where no such form holds
    // the face: a loop around an extrusion's closed curve, one loop alone around the axis whose
    // curve does not meet the axis on its side, loops past the ends of an open spline curve.
    void place(StepFace& face, bool same_sense) const;

private:
    // The offset of q from the axis, at right angles to it.
    vec3::Vec radial(const vec3::Vec& q) const;
    // The curve's parameter nearest `from` in the sense `up` where it meets the axis.
    double pole(double from, bool up) const;

    Kind kind_;
    SweptProfile profile_;
    vec3::Vec origin_, direction_;
};
