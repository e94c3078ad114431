/*
 * Turns a kernel record, a line of words and numbers, into a Json entry, and turns a curve entry
 * back into record text. kernel_record_entry checks the leading words and hands one Tokens cursor
 * to curve or surface, which pick a branch by the kind word. Each read moves that shared cursor
 * on, so the order of the reads is the record's format and a skipped or swapped read shifts each
 * value after it. A swept surface passes the same cursor on to curve for its profile. An unknown
 * kind gives nullopt, while short or malformed text throws. kernel_curve_body writes its fields in
 * the order curve reads them.
 */
#include "exchange/kernel_record_entry.h"

#include "exchange/kernel_record_text.h"
#include "exchange/vec3.h"

#include <array>
#include <charconv>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace {

using vec3::cross;
using vec3::plus;
using vec3::scaled;
using vec3::Vec;

// The words and numbers of a record, one after the other.
class Tokens {
public:
    // Keeps a view, not a copy: the text must outlive this object and each word taken from it.
    explicit Tokens(std::string_view text) : text_(text) {}

    std::string_view word()
    {
        // Only the space character separates words; a tab or line break would become part of a
        // word.
        while (at_ < text_.size() && text_[at_] == ' ') {
            ++at_;
        }
        const std::size_t start = at_;
        while (at_ < text_.size() && text_[at_] != ' ') {
            ++at_;
        }
        // Nothing but spaces was left, so each read past the end throws here and the callers need
        // no end check of their own.
        if (start == at_) {
            throw std::runtime_error("the kernel's record ends too soon");
        }
        return text_.substr(start, at_ - start);
    }
    double number()
    {
        const std::string_view token = word();
        double value = 0.0;
        const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
        // The whole word must be used up, so "1.5x" fails, and a value too large for a double
        // comes back as an error. from_chars accepts "inf" and "nan", hence the finite test.
        if (error != std::errc() || end != token.data() + token.size() || !std::isfinite(value)) {
            throw std::runtime_error("the kernel's record holds \"" + std::string(token) + "\" for a number");
        }
        return value;
    }
    std::size_t count()
    {
        // Read as a double because KernelRecordText writes counts that way: 100000 comes out in
        // its shortest form, "1e+05", which an integer parse would end after the 1.
        const double value = number();
        // The upper bound keeps a garbled count from asking numbers() for a huge vector, and keeps
        // the cast below in range.
        if (value < 0.0 || value > 4e6 || value != std::floor(value)) {
            throw std::runtime_error("the kernel's record holds a count of " + std::to_string(value));
        }
        return static_cast<std::size_t>(value);
    }
    // The braces matter: they fix the evaluation order left to right, so x, y and z are read in
    // turn. The field lists below that read from the cursor rely on the same rule.
    Vec point() { return {number(), number(), number()}; }
    Json points(std::size_t count)
    {
        Json list = Json::array();
        // The list grows as points are read, so a count larger than the text holds ends in
        // word()'s exception, not in a large allocation up front.
        for (std::size_t k = 0; k < count; ++k) {
            const Vec p = point();
            list.push_back({p[0], p[1], p[2]});
        }
        return list;
    }
    std::vector<double> numbers()
    {
        // The list's own count comes first in the text: "3 0 0.5 1" gives three values.
        std::vector<double> values(count());
        for (double& value : values) {
            value = number();
        }
        return values;
    }

private:
    std::string_view text_;
    std::size_t at_ = 0;
};

Json entry(const std::string& type, Json fields)
{
    // The fields sit two "properties" levels deep, the place where kernel_curve_body looks for
    // them.
    return Json{{"type", type}, {"properties", {{"properties", std::move(fields)}}}};
}

Json json(const Vec& v) { return Json::array({v[0], v[1], v[2]}); }

// Reads one curve from wherever the cursor stands: after the family word, or inside a swept
// surface after that surface's own values.
std::optional<Json> curve(Tokens& in)
{
    const std::string_view kind = in.word();
    if (kind == "line") {
        const Vec start = in.point();
        return entry("line", {{"start_point", json(start)}, {"end_point", json(in.point())}});
    }
    if (kind == "circle") {
        const Vec center = in.point();
        const double radius = in.number();
        const Vec normal = in.point();
        const Vec x = in.point();
        const double start = in.number();
        const double end = in.number();
        Json fields{{"center", json(center)}, {"radius", radius}, {"normal", json(normal)}};
        // A whole circle starts where the kernel's does.
        if (std::abs(std::abs(end - start) - 2.0 * std::numbers::pi) < 1e-12 && end > start) {
            // A "circle" entry has no angles, so the start angle is folded into the axis. With
            // normal (0,0,1), x (1,0,0) and angles pi/2 to 5pi/2, y is (0,1,0) and start_axis
            // becomes (0,1,0). A full turn run backwards (end below start) stays an arc, whose
            // angles keep its direction.
            const Vec y = cross(normal, x);
            fields["start_axis"] = json(plus(scaled(x, std::cos(start)), scaled(y, std::sin(start))));
            return entry("circle", std::move(fields));
        }
        fields["start_axis"] = json(x);
        fields["start_angle"] = start;
        fields["end_angle"] = end;
        return entry("arc", std::move(fields));
    }
    if (kind == "ellipse") {
        const Vec center = in.point();
        const double major = in.number();
        const double minor = in.number();
        const Vec major_axis = in.point();
        const Vec normal = in.point();
        const double start = in.number();
        return entry("ellipse", {{"center", json(center)},
                                 {"semi_major_axis", major},
                                 {"semi_minor_axis", minor},
                                 {"major_axis_direction", json(major_axis)},
                                 {"normal", json(normal)},
                                 {"start_angle", start},
                                 {"end_angle", in.number()}});
    }
    if (kind == "bspline" || kind == "nurbs") {
        const double degree = in.number();
        // The inner count() is read before points() starts, so the number of control points
        // precedes them in the text.
        Json fields{{"degree", static_cast<int>(degree)}, {"control_points", in.points(in.count())}};
        if (kind == "nurbs") {
            // A curve's weights carry their own count, unlike those of a surface.
            fields["weights"] = in.numbers();
        }
        fields["knots"] = in.numbers();
        return entry(kind == "nurbs" ? "nurbs_curve" : "bspline_curve", std::move(fields));
    }
    if (kind == "bezier") {
        return entry("bezier_curve", {{"control_points", in.points(in.count())}});
    }
    return std::nullopt;
}

// A rotational surface's frame: the kernel's angle 0 and its axis.
void frame(Tokens& in, Json& fields)
{
    // Three points are read in a fixed order: the angle 0 direction, the second axis, the main
    // axis. The middle one must be read even though it is dropped, or "axis" would receive it.
    fields["reference_direction"] = json(in.point());
    in.point(); // the frame's second axis follows from the other two
    fields["axis"] = json(in.point());
}

std::optional<Json> surface(Tokens& in)
{
    const std::string_view kind = in.word();
    if (kind == "bspline" || kind == "nurbs" || kind == "bezier") {
        // A Bezier record holds no degrees, so nothing may be read for them here; the zeros are
        // placeholders that never reach the entry, as that branch returns before they are stored.
        const double u_degree = kind == "bezier" ? 0.0 : in.number();
        const double v_degree = kind == "bezier" ? 0.0 : in.number();
        const std::size_t u_count = in.count();
        const std::size_t v_count = in.count();
        Json fields{{"u_count", u_count}, {"v_count", v_count}, {"control_points", in.points(u_count * v_count)}};
        if (kind == "bezier") {
            return entry("bezier_surface", std::move(fields));
        }
        fields["u_degree"] = static_cast<int>(u_degree);
        fields["v_degree"] = static_cast<int>(v_degree);
        if (kind == "nurbs") {
            // No count precedes these weights: there is one for each control point. The points
            // have already been read by now, so the size is one the text has borne out.
            std::vector<double> weights(u_count * v_count);
            for (double& w : weights) {
                w = in.number();
            }
            fields["weights"] = weights;
        }
        fields["u_knots"] = in.numbers();
        fields["v_knots"] = in.numbers();
        return entry(kind == "nurbs" ? "nurbs_surface" : "bspline_surface", std::move(fields));
    }
    if (kind == "plane") {
        // The record keeps directions and sizes apart, while the entry's vectors carry the size: u
        // (1,0,0) with width 5 gives u_vector (5,0,0).
        const Vec origin = in.point();
        const Vec u = in.point();
        const Vec v = in.point();
        const double width = in.number();
        const double height = in.number();
        return entry("plane", {{"origin", json(origin)},
                               {"u_vector", json(scaled(u, width))},
                               {"v_vector", json(scaled(v, height))}});
    }
    if (kind == "sphere") {
        const Vec center = in.point();
        Json fields{{"center", json(center)}, {"radius", in.number()}};
        frame(in, fields);
        return entry("sphere", std::move(fields));
    }
    if (kind == "cylinder") {
        const Vec base = in.point();
        const double radius = in.number();
        Json fields{{"center", json(base)}, {"radius", radius}, {"height", in.number()}};
        frame(in, fields);
        return entry("cylinder", std::move(fields));
    }
    if (kind == "cone") {
        // The kernel's cone runs from its apex along its axis to its base circle; the entry keeps
        // the base and the axis towards the apex.
        const Vec apex = in.point();
        const double radius = in.number();
        const double height = in.number();
        Json fields{{"base_radius", radius}, {"top_radius", 0.0}, {"height", height}};
        frame(in, fields);
        // Taken from the fields before "axis" is overwritten, since the centre needs the kernel's
        // direction. Apex (0,0,10), axis (0,0,-1) and height 10 give centre (0,0,0) and an entry
        // axis of (0,0,1).
        const Vec axis = fields["axis"].get<Vec>();
        fields["center"] = json(plus(apex, scaled(axis, height)));
        fields["axis"] = json(scaled(axis, -1.0));
        return entry("cone", std::move(fields));
    }
    if (kind == "torus") {
        const Vec center = in.point();
        in.point(); // the axis, which the frame repeats
        const double major = in.number();
        Json fields{{"center", json(center)}, {"major_radius", major}, {"minor_radius", in.number()}};
        frame(in, fields);
        return entry("torus", std::move(fields));
    }
    if (kind == "extrude") {
        const Vec direction = in.point();
        const double distance = in.number();
        std::optional<Json> profile = curve(in);
        // A sweep is no use without its curve, so a profile of unknown kind drops the whole
        // surface.
        if (!profile) {
            return std::nullopt;
        }
        // The record's distance counts in lengths of its direction vector: direction (0,0,2) with
        // distance 3 sweeps 6. The direction itself is stored unscaled.
        const double length = vec3::norm(direction);
        return entry("extrude_surface", {{"direction", json(direction)},
                                         {"distance", distance * length},
                                         {"profile_curve", std::move(*profile)}});
    }
    if (kind == "revolve") {
        const Vec origin = in.point();
        const Vec axis = in.point();
        const double start = in.number();
        const double end = in.number();
        std::optional<Json> profile = curve(in);
        if (!profile) {
            return std::nullopt;
        }
        // The record holds two angles in radians, the entry a start and a sweep in degrees: pi/2
        // to pi becomes start 90 and angle 90.
        constexpr double degrees = 180.0 / std::numbers::pi;
        return entry("revolve_surface", {{"axis_origin", json(origin)},
                                         {"axis_direction", json(axis)},
                                         {"start_angle_degrees", start * degrees},
                                         {"angle_degrees", (end - start) * degrees},
                                         {"profile_curve", std::move(*profile)}});
    }
    return std::nullopt;
}

} // namespace

std::optional<Json> kernel_record_entry(const std::string& record)
{
    // The view into `record` lasts for this call; the entry returned holds copies of its values.
    Tokens in(record);
    // Another first word gives nullopt, but a record with no word at all throws from word().
    if (in.word() != "tolvane-record") {
        return std::nullopt;
    }
    // Version 2 only adds an end mark after the fields read here.
    if (const std::string_view version = in.word(); version != "1" && version != "2") {
        return std::nullopt;
    }
    const std::string_view family = in.word();
    if (family == "curve") {
        return curve(in);
    }
    // Text left over after the last field is not looked at, which is what lets the end mark of
    // version 2 pass.
    return family == "surface" ? surface(in) : std::nullopt;
}

std::optional<std::string> kernel_curve_body(const Json& entry, const Vec& shift)
{
    const std::string type = entry.value("type", "");
    const Json& f = entry.at("properties").at("properties");
    // Only positions go through this shift. Normals, axes, radii and angles are written as they
    // stand, since a translation leaves them unchanged.
    const auto point = [&](const char* key) { return plus(f.at(key).get<Vec>(), shift); };
    const auto points = [&](KernelRecordText& body) {
        const auto list = f.at("control_points").get<std::vector<Vec>>();
        // The count goes first, as curve expects when it calls points(count()).
        body << static_cast<double>(list.size());
        for (const Vec& p : list) {
            body << plus(p, shift);
        }
    };
    if (type == "line") {
        // text() refers into the temporary builder, and the returned string is copied from it
        // before the temporary ends with this statement.
        return (KernelRecordText("line") << point("start_point") << point("end_point")).text();
    }
    if (type == "circle" || type == "arc") {
        KernelRecordText body("circle");
        // The defaults serve a "circle" entry, which has no angles: its start_axis already points
        // at the start, so 0 to 2 pi gives back the same full turn.
        body << point("center") << f.at("radius").get<double>() << f.at("normal").get<Vec>()
             << f.at("start_axis").get<Vec>() << f.value("start_angle", 0.0)
             << f.value("end_angle", 2.0 * std::numbers::pi);
        return body.text();
    }
    if (type == "ellipse") {
        KernelRecordText body("ellipse");
        body << point("center") << f.at("semi_major_axis").get<double>() << f.at("semi_minor_axis").get<double>()
             << f.at("major_axis_direction").get<Vec>() << f.at("normal").get<Vec>() << f.at("start_angle").get<double>()
             << f.at("end_angle").get<double>();
        return body.text();
    }
    // A Bezier curve with weights passes this test by and ends in nullopt.
    if (type == "bezier_curve" && !f.contains("weights")) {
        KernelRecordText body("bezier");
        points(body);
        return body.text();
    }
    if (type == "bspline_curve" || type == "nurbs_curve") {
        // The presence of weights, not the entry's type, picks the record kind: a "bspline_curve"
        // with weights is written as "nurbs", and a "nurbs_curve" without them as "bspline".
        const bool rational = f.contains("weights");
        KernelRecordText body(rational ? "nurbs" : "bspline");
        body << f.at("degree").get<double>();
        points(body);
        if (rational) {
            body.list(f.at("weights").get<std::vector<double>>());
        }
        body.list(f.at("knots").get<std::vector<double>>());
        return body.text();
    }
    return std::nullopt;
}
