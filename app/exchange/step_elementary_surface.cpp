#include "exchange/step_elementary_surface.h"

#include "exchange/kernel_record_text.h"
#include "exchange/vec3.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace {

using Vec = ElementarySurface::Vec;
using vec3::cross;
using vec3::dot;
using vec3::minus;
using vec3::plus;
using vec3::scaled;

constexpr double kTurn = 2.0 * std::numbers::pi;

// A kernel record of an analytic surface of `kind`.
KernelRecordText surfaceRecord(const char* kind)
{
    return KernelRecordText(std::string("tolvane-record 1 surface ") + kind);
}

} // namespace

ElementarySurface::ElementarySurface(Kind kind, const Vec& origin, const Vec& x, const Vec& z, double radius,
                                     double second)
    : kind_(kind), origin_(origin), x_(x), y_(cross(z, x)), z_(z), radius_(radius), second_(second)
{
}

const char* ElementarySurface::name() const
{
    switch (kind_) {
    case Kind::cylinder:
        return "CYLINDRICAL_SURFACE";
    case Kind::cone:
        return "CONICAL_SURFACE";
    case Kind::sphere:
        return "SPHERICAL_SURFACE";
    case Kind::torus:
        break;
    }
    return "TOROIDAL_SURFACE";
}

Vec ElementarySurface::radial(double u) const { return plus(scaled(x_, std::cos(u)), scaled(y_, std::sin(u))); }

Vec ElementarySurface::at(const Uv& uv) const
{
    const auto [u, v] = uv;
    switch (kind_) {
    case Kind::cylinder:
        return plus(origin_, plus(scaled(radial(u), radius_), scaled(z_, v)));
    case Kind::cone:
        return plus(origin_, plus(scaled(radial(u), radius_ + v * std::tan(second_)), scaled(z_, v)));
    case Kind::sphere:
        return plus(origin_, plus(scaled(radial(u), radius_ * std::cos(v)), scaled(z_, radius_ * std::sin(v))));
    case Kind::torus:
        break;
    }
    return plus(origin_, plus(scaled(radial(u), radius_ + second_ * std::cos(v)), scaled(z_, second_ * std::sin(v))));
}

ElementarySurface::Uv ElementarySurface::parameters(const Vec& p, bool& on_axis) const
{
    const Vec d = minus(p, origin_);
    const double a = dot(d, x_);
    const double b = dot(d, y_);
    const double h = dot(d, z_);
    const double across = std::hypot(a, b);
    on_axis = across <= 1e-12 * std::max(radius_, std::abs(h));
    const double u = on_axis ? 0.0 : std::atan2(b, a);
    switch (kind_) {
    case Kind::cylinder:
    case Kind::cone:
        return {u, h};
    case Kind::sphere:
        return {u, std::atan2(h, across)};
    case Kind::torus:
        break;
    }
    return {u, std::atan2(h, across - radius_)};
}

double ElementarySurface::apex_v() const { return -radius_ / std::tan(second_); }

ElementarySurface::KernelForm ElementarySurface::kernel_form(double u0, double v_low, double v_high) const
{
    // The kernel's frame turned to the box's first angle.
    const Vec x = radial(u0);
    const Vec y = cross(z_, x);
    KernelForm form;
    form.u_shift = u0;
    switch (kind_) {
    case Kind::cylinder: {
        form.v_shift = v_low;
        form.record = (surfaceRecord("cylinder") << plus(origin_, scaled(z_, v_low)) << radius_ << v_high - v_low << x << y
                                          << z_)
                          .text();
        return form;
    }
    case Kind::cone: {
        // The kernel's cone runs from its apex (v = 0) to its base circle (v = 1).
        const double apex = apex_v();
        const double reach = v_high - apex;
        if (!(v_low >= apex - 1e-9 * std::max(1.0, std::abs(reach))) || !(reach > 0.0)) {
            throw std::runtime_error("its loops reach beyond the cone's apex");
        }
        form.v_shift = apex;
        form.v_scale = 1.0 / reach;
        form.record = (surfaceRecord("cone") << plus(origin_, scaled(z_, apex)) << reach * std::tan(second_) << reach << x
                                      << y << z_)
                          .text();
        return form;
    }
    case Kind::sphere:
        form.record = (surfaceRecord("sphere") << origin_ << radius_ << x << y << z_).text();
        return form;
    case Kind::torus:
        break;
    }
    // The kernel's torus runs once around its tube from the outer equator.
    form.v_shift = kTurn * std::floor(v_low / kTurn + 1e-12);
    if (v_high - form.v_shift > kTurn * (1.0 + 1e-12)) {
        throw std::runtime_error("its loops run across the torus's outer equator");
    }
    form.record = (surfaceRecord("torus") << origin_ << z_ << radius_ << second_ << x << y << z_).text();
    return form;
}

namespace {

using Uv = ElementarySurface::Uv;

double mean_u(const StepFaceLoop& loop)
{
    double sum = 0.0;
    for (const Uv& p : loop.uv) {
        sum += p[0];
    }
    return sum / static_cast<double>(loop.uv.size());
}

void shift_u(StepFaceLoop& loop, double shift)
{
    for (Uv& p : loop.uv) {
        p[0] += shift;
    }
}

// The loop (going once around the axis) turned to start where its u is `u` up to whole turns, a
// point put there when it has none, and moved by whole turns to start at `u` itself.
void start_at_angle(StepFaceLoop& loop, double u)
{
    const std::size_t n = loop.uv.size();
    // Point k of the loop followed on round: from n on, a turn further.
    const auto point = [&](std::size_t k) {
        Uv p = loop.uv[k % n];
        if (k >= n) {
            p[0] += loop.winding;
        }
        return p;
    };
    const double from = loop.uv.front()[0];
    const double t = u + kTurn * std::ceil((std::min(from, from + loop.winding) - u) / kTurn - 1e-12);
    for (std::size_t k = 0; k < n; ++k) {
        const Uv a = point(k);
        const Uv b = point(k + 1);
        if (!((t - a[0]) * (t - b[0]) <= 0.0) || a[0] == b[0]) {
            continue;
        }
        const double s = (t - a[0]) / (b[0] - a[0]);
        std::vector<Uv> turned;
        std::size_t first = s >= 1.0 ? k + 1 : k;
        if (s > 0.0 && s < 1.0) {
            turned.push_back({t, a[1] + s * (b[1] - a[1])});
            first = k + 1;
        }
        std::vector<std::pair<std::size_t, std::array<double, 3>>> vertices;
        for (std::size_t i = 0; i < n; ++i) {
            for (const auto& [index, vertex] : loop.vertices) {
                if (index == (first + i) % n) {
                    vertices.emplace_back(turned.size(), vertex);
                }
            }
            turned.push_back(point(first + i));
        }
        loop.uv = std::move(turned);
        loop.vertices = std::move(vertices);
        shift_u(loop, u - loop.uv.front()[0]);
        return;
    }
    throw std::runtime_error("a loop around the axis does not cross its own seam");
}

// Appends `tail` to `head`, its vertices with it.
void append_loop(StepFaceLoop& head, const StepFaceLoop& tail)
{
    for (const auto& [index, vertex] : tail.vertices) {
        head.vertices.emplace_back(head.uv.size() + index, vertex);
    }
    head.uv.insert(head.uv.end(), tail.uv.begin(), tail.uv.end());
}

// Loops around the axis closed into loops of the parameter plane.
void close_loops_around(const ElementarySurface& surface, bool same_sense, StepFace& face)
{
    std::vector<std::size_t> around;
    for (std::size_t k = 0; k < face.loops.size(); ++k) {
        if (std::abs(face.loops[k].winding) > std::numbers::pi) {
            around.push_back(k);
        }
    }
    if (around.empty()) {
        return;
    }
    StepFaceLoop& first = face.loops[around.front()];
    if (around.size() == 2) {
        StepFaceLoop& second = face.loops[around.back()];
        if (first.winding * second.winding > 0.0) {
            throw std::runtime_error("its two loops around the axis run the same way");
        }
        // The first loop from its start once around, the seam up to the second loop, which runs
        // back once around, and the seam down again.
        const Uv start = first.uv.front();
        first.uv.push_back({start[0] + first.winding, start[1]});
        start_at_angle(second, start[0] + first.winding);
        const Uv back = second.uv.front();
        second.uv.push_back({back[0] + second.winding, back[1]});
        append_loop(first, second);
        first.winding = 0.0;
        first.outer = true;
        face.loops.erase(face.loops.begin() + static_cast<long>(around.back()));
        return;
    }
    if (around.size() > 2) {
        throw std::runtime_error("it has " + std::to_string(around.size()) + " loops around the axis");
    }
    // One loop around: the face reaches over the pole or apex on its material's side.
    const bool material_above = (first.winding > 0.0) == same_sense;
    const double v = first.uv.front()[1];
    double pole = 0.0;
    if (surface.kind() == ElementarySurface::Kind::sphere) {
        pole = material_above ? 0.5 * std::numbers::pi : -0.5 * std::numbers::pi;
    } else if (surface.kind() == ElementarySurface::Kind::cone && (surface.apex_v() > v) == material_above) {
        pole = surface.apex_v();
    } else {
        throw std::runtime_error("its one loop around the axis bounds no part of the " +
                                 std::string(surface.name()));
    }
    const double u0 = first.uv.front()[0];
    first.uv.push_back({u0 + first.winding, v});
    first.uv.push_back({u0 + first.winding, pole});
    first.uv.push_back({u0, pole});
    first.winding = 0.0;
    first.outer = true;
}

} // namespace

void place_elementary_face(const ElementarySurface& surface, bool same_sense, StepFace& face)
{
    close_loops_around(surface, same_sense, face);
    // Every loop within a turn of the outer one.
    std::size_t outer = 0;
    for (std::size_t k = 0; k < face.loops.size(); ++k) {
        if (face.loops[k].outer) {
            outer = k;
        }
    }
    double low = face.loops[outer].uv.front()[0];
    for (const Uv& p : face.loops[outer].uv) {
        low = std::min(low, p[0]);
    }
    for (std::size_t k = 0; k < face.loops.size(); ++k) {
        if (k != outer) {
            shift_u(face.loops[k], -kTurn * std::floor((mean_u(face.loops[k]) - low) / kTurn));
        }
    }
    double u_low = low, u_high = low;
    double v_low = face.loops[outer].uv.front()[1], v_high = v_low;
    for (const StepFaceLoop& loop : face.loops) {
        for (const Uv& p : loop.uv) {
            u_low = std::min(u_low, p[0]);
            u_high = std::max(u_high, p[0]);
            v_low = std::min(v_low, p[1]);
            v_high = std::max(v_high, p[1]);
        }
    }
    if (u_high - u_low > kTurn * (1.0 + 1e-9)) {
        throw std::runtime_error("its loops span more than a turn about the axis");
    }
    // Heights get a margin, so that no loop runs along the form's edge; angles need none.
    const bool along_axis = surface.kind() == ElementarySurface::Kind::cylinder ||
                            surface.kind() == ElementarySurface::Kind::cone;
    const double margin = along_axis ? 0.01 * std::max(v_high - v_low, 1e-3 * std::abs(v_high)) : 0.0;
    // A cone's form starts at its apex anyway.
    const double from = surface.kind() == ElementarySurface::Kind::cone ? v_low : v_low - margin;
    const ElementarySurface::KernelForm form = surface.kernel_form(u_low, from, v_high + margin);
    for (StepFaceLoop& loop : face.loops) {
        for (Uv& p : loop.uv) {
            p = form.kernel(p);
            p[0] = std::clamp(p[0], 0.0, kTurn);
            if (surface.kind() == ElementarySurface::Kind::sphere) {
                p[1] = std::clamp(p[1], -0.5 * std::numbers::pi, 0.5 * std::numbers::pi);
            } else if (surface.kind() == ElementarySurface::Kind::cone) {
                p[1] = std::max(p[1], 0.0);
            }
        }
    }
    face.surface = Json{{"type", surface.name()}, {"kernel_record", form.record}};
}
