#pragma once

#include <algorithm>

namespace orn::geometry {

// Parameter range of a curve. Not validated: start may lie above end.
struct ParameterInterval {
    ParameterInterval(double s, double e) : start(s), end(e) {}
    bool contains(double t) const { return start <= t && t <= end; }
    double length() const { return end - start; }
    double start;
    double end;
};

// Parameter range of a curve in a surface's parameter plane.
struct ParameterInterval2D {
    ParameterInterval2D(double s, double e) : start(s), end(e) {}
    bool contains(double t) const { return start <= t && t <= end; }
    double length() const { return end - start; }
    double clamp(double t) const { return std::max(start, std::min(end, t)); }
    double start;
    double end;
};

// Parameter rectangle of a surface.
struct ParameterDomain {
    ParameterDomain(double u0, double u1, double v0, double v1) : uMin(u0), uMax(u1), vMin(v0), vMax(v1) {}
    bool contains(double u, double v) const { return uMin <= u && u <= uMax && vMin <= v && v <= vMax; }
    double uLength() const { return uMax - uMin; }
    double vLength() const { return vMax - vMin; }
    double uMin;
    double uMax;
    double vMin;
    double vMax;
};

// Parameter rectangle as the fitting engines pass it: (u min, u max), (v min, v max).
class ParameterBox {
public:
    ParameterBox(double u0, double u1, double v0, double v1) : u_{u0, u1}, v_{v0, v1} {}
    double u_min() const { return u_[0]; }
    double u_max() const { return u_[1]; }
    double v_min() const { return v_[0]; }
    double v_max() const { return v_[1]; }

private:
    double u_[2];
    double v_[2];
};

} // namespace orn::geometry
