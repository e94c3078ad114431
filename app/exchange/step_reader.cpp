#include "exchange/step_reader.h"

#include "exchange/kernel_record_entry.h"
#include "exchange/kernel_record_text.h"
#include "exchange/step_elementary_surface.h"
#include "exchange/step_assembly.h"
#include "exchange/step_parser.h"
#include "exchange/step_plane_curves.h"
#include "exchange/step_swept_surface.h"
#include "exchange/trimmable_spline.h"
#include "exchange/step_units.h"
#include "exchange/vec3.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <optional>
#include <set>
#include <stdexcept>

namespace {

using step::Instance;
using step::Record;
using step::Value;
using vec3::Vec;
using vec3::cross;
using vec3::dot;
using vec3::minus;
using vec3::norm;
using vec3::plus;
using vec3::scaled;
Json json_point(const Vec& p) { return Json::array({p[0], p[1], p[2]}); }

// Entities that only list geometry: what they name still stands alone. A face is no lister: its
// surface shows only inside the face's loops, so the surface alone would bring back what the
// loops cut away. Nor is the definitional representation of an edge's parameter-space curve,
// whose two-dimensional items belong to that edge.
bool lists_geometry_only(const std::string& name)
{
    return name == "GEOMETRIC_SET" || name == "GEOMETRIC_CURVE_SET" ||
           (name.ends_with("REPRESENTATION") && name != "DEFINITIONAL_REPRESENTATION") ||
           name.find("STYLE") != std::string::npos || name.starts_with("PRESENTATION");
}

// Faces bounded by edge loops, which come in trimmed.
bool is_face(const Instance& instance)
{
    const std::string& name = instance.records.front().name;
    return !instance.complex && (name == "ADVANCED_FACE" || name == "FACE_SURFACE");
}

// Shells and solids, which come in as the faces they hold.
bool is_face_holder(const Instance& instance)
{
    static const std::set<std::string, std::less<>> holders{
        "CLOSED_SHELL",          "OPEN_SHELL",        "ORIENTED_CLOSED_SHELL", "ORIENTED_OPEN_SHELL",
        "MANIFOLD_SOLID_BREP",   "BREP_WITH_VOIDS",   "SHELL_BASED_SURFACE_MODEL", "CONNECTED_FACE_SET",
        "FACETED_BREP"};
    return !instance.complex && holders.contains(instance.records.front().name);
}

// What a face is made of that no native form holds: counted by that name, the import goes on.
class NotRead : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using Uv = std::array<double, 2>;

// The point of a polynomial B-spline of any dimension at t (de Boor), t within the knots' range.
template <std::size_t D>
std::array<double, D> de_boor(int degree, const std::vector<double>& knots,
                              const std::vector<std::array<double, D>>& points, double t)
{
    const auto p = static_cast<std::size_t>(degree);
    std::size_t span = p;
    while (span + 1 < points.size() && t >= knots[span + 1]) {
        ++span;
    }
    std::vector<std::array<double, D>> d(points.begin() + static_cast<long>(span - p),
                                         points.begin() + static_cast<long>(span + 1));
    for (std::size_t r = 1; r <= p; ++r) {
        for (std::size_t j = p; j >= r; --j) {
            const double left = knots[span - p + j];
            const double right = knots[span + 1 + j - r];
            const double alpha = right > left ? (t - left) / (right - left) : 0.0;
            for (std::size_t c = 0; c < D; ++c) {
                d[j][c] = (1.0 - alpha) * d[j - 1][c] + alpha * d[j][c];
            }
        }
    }
    return d[p];
}

constexpr int kSamplesPerSpan = 32;
// A circle's edges are followed by chords that stray at most this share of its radius.
constexpr double kCircleChordShare = 1e-7;
// Halvings of a piece of a parameter-plane curve at most.
constexpr int kFollowDepth = 20;

// Trims of a circle or an ellipse this close to a whole turn (in radians), or to none, are the
// whole curve: files write the turn's end as 6.28318530718 or 360. in degrees, not as 2π.
constexpr double kTurnTolerance = 1e-8;

// The counter-clockwise sweep from angle `start` to angle `end` (radians), in (0, 2π].
double turn_sweep(double start, double end)
{
    constexpr double turn = 2.0 * std::numbers::pi;
    double sweep = std::fmod(end - start, turn);
    if (sweep < 0.0) {
        sweep += turn;
    }
    return sweep < kTurnTolerance || turn - sweep < kTurnTolerance ? turn : sweep;
}

// Points of a B-spline of the parameter plane with weights (all 1 for a polynomial one) from its
// start to its end: the corners of a polynomial degree-1 one; otherwise each knot span cut in
// `kSamplesPerSpan` pieces, each split (up to `depth` halvings) until its chord strays at most
// kCircleChordShare of the control polygon's extent from the curve at its middle.
std::vector<Uv> followed_spline(int degree, const std::vector<double>& knots, const std::vector<Uv>& points,
                                const std::vector<double>& weights, int depth)
{
    const bool rational = std::any_of(weights.begin(), weights.end(), [](double w) { return w != 1.0; });
    if (degree == 1 && !rational) {
        return points;
    }
    std::vector<std::array<double, 3>> lifted;
    Uv low = points.front();
    Uv high = points.front();
    for (std::size_t k = 0; k < points.size(); ++k) {
        lifted.push_back({weights[k] * points[k][0], weights[k] * points[k][1], weights[k]});
        for (int c = 0; c < 2; ++c) {
            low[c] = std::min(low[c], points[k][c]);
            high[c] = std::max(high[c], points[k][c]);
        }
    }
    const double chord = kCircleChordShare * std::hypot(high[0] - low[0], high[1] - low[1]);
    const auto at = [&](double t) {
        const auto h = de_boor(degree, knots, lifted, t);
        return Uv{h[0] / h[2], h[1] / h[2]};
    };
    std::vector<Uv> samples{at(knots[static_cast<std::size_t>(degree)])};
    // Depth-first halving from a to b, the points after a appended.
    const std::function<void(double, const Uv&, double, const Uv&, int)> follow =
        [&](double a, const Uv& pa, double b, const Uv& pb, int level) {
            const double m = 0.5 * (a + b);
            const Uv pm = at(m);
            const double stray = std::hypot(pm[0] - 0.5 * (pa[0] + pb[0]), pm[1] - 0.5 * (pa[1] + pb[1]));
            if (stray > chord && level < depth) {
                follow(a, pa, m, pm, level + 1);
                follow(m, pm, b, pb, level + 1);
                return;
            }
            samples.push_back(pb);
        };
    for (std::size_t k = static_cast<std::size_t>(degree); k < points.size(); ++k) {
        for (int i = 0; i < kSamplesPerSpan && knots[k + 1] > knots[k]; ++i) {
            const double a = knots[k] + (knots[k + 1] - knots[k]) * i / kSamplesPerSpan;
            const double b = i + 1 == kSamplesPerSpan ? knots[k + 1] : knots[k] + (knots[k + 1] - knots[k]) * (i + 1) / kSamplesPerSpan;
            follow(a, samples.back(), b, at(b), 0);
        }
    }
    return samples;
}

// Entity names of geometry and topology that a user would miss when left out.
bool looks_geometric(const std::string& name)
{
    for (const char* word : {"CURVE", "SURFACE", "POINT", "PLANE", "FACE", "EDGE", "VERTEX", "SHELL", "BREP",
                             "SOLID", "ELLIPSE", "HYPERBOLA", "PARABOLA", "LINE", "CIRCLE", "MESH"}) {
        if (name.find(word) != std::string::npos) {
            return name.find("REPRESENTATION") == std::string::npos && name.find("STYLE") == std::string::npos &&
                   name.find("UNIT") == std::string::npos &&
                   name.find("PRESENTATION") == std::string::npos && name.find("USAGE") == std::string::npos;
        }
    }
    return false;
}

bool finite_everywhere(const Json& value)
{
    if (value.is_number_float()) {
        return std::isfinite(value.get<double>());
    }
    if (value.is_structured()) {
        for (const Json& item : value) {
            if (!finite_everywhere(item)) {
                return false;
            }
        }
    }
    return true;
}

enum class Kind { point, line, circle, ellipse, trimmed_curve, spline_curve, rectangular_trimmed_surface, spline_surface,
                  plane, sphere, torus, revolution, unbounded_surface, other };

Kind kind_of(const Instance& instance)
{
    if (instance.complex) {
        if (instance.record("B_SPLINE_CURVE") != nullptr) {
            return Kind::spline_curve;
        }
        if (instance.record("B_SPLINE_SURFACE") != nullptr) {
            return Kind::spline_surface;
        }
        return Kind::other;
    }
    static const std::map<std::string, Kind, std::less<>> kinds{
        {"CARTESIAN_POINT", Kind::point},
        {"LINE", Kind::line},
        {"CIRCLE", Kind::circle},
        {"ELLIPSE", Kind::ellipse},
        {"TRIMMED_CURVE", Kind::trimmed_curve},
        {"B_SPLINE_CURVE_WITH_KNOTS", Kind::spline_curve},
        {"BEZIER_CURVE", Kind::spline_curve},
        {"B_SPLINE_SURFACE_WITH_KNOTS", Kind::spline_surface},
        {"BEZIER_SURFACE", Kind::spline_surface},
        {"RECTANGULAR_TRIMMED_SURFACE", Kind::rectangular_trimmed_surface},
        {"PLANE", Kind::plane},
        {"SPHERICAL_SURFACE", Kind::sphere},
        {"TOROIDAL_SURFACE", Kind::torus},
        {"SURFACE_OF_REVOLUTION", Kind::revolution},
        // Bounded only by a trim around them.
        {"CYLINDRICAL_SURFACE", Kind::unbounded_surface},
        {"CONICAL_SURFACE", Kind::unbounded_surface},
        {"SURFACE_OF_LINEAR_EXTRUSION", Kind::unbounded_surface},
    };
    const auto found = kinds.find(instance.records.front().name);
    return found == kinds.end() ? Kind::other : found->second;
}

// The attributes of one entity of an instance, with the checks every reader of them needs.
class Attributes {
public:
    Attributes(const Instance& instance, const Record& record, std::size_t expected, std::string_view entity)
        : instance_(instance), values_(record.values)
    {
        if (values_.size() != expected) {
            fail(std::string(entity) + " has " + std::to_string(values_.size()) + " attributes, not " +
                 std::to_string(expected));
        }
    }

    [[noreturn]] void fail(const std::string& reason) const { step::fail(instance_, reason); }

    std::int64_t id() const { return instance_.id; }
    std::string type() const { return instance_.type_name(); }
    const Value& at(std::size_t k) const { return values_.at(k); }
    bool omitted(std::size_t k) const { return at(k).kind == Value::Kind::omitted; }

    double number(std::size_t k) const { return number_of(at(k)); }
    double number_of(const Value& value) const
    {
        const Value* v = &value;
        // A typed measure such as LENGTH_MEASURE(2.5) or PARAMETER_VALUE(0.) holds its number.
        if (v->kind == Value::Kind::typed && v->items.size() == 1 && v->items.front().items.size() == 1) {
            v = &v->items.front().items.front();
        }
        if (!v->is_number() || !std::isfinite(v->number)) {
            fail("a number was expected");
        }
        return v->number;
    }
    int integer(std::size_t k) const { return integer_of(at(k)); }
    int integer_of(const Value& v) const
    {
        if (v.kind != Value::Kind::integer || v.number < 0 || v.number > 1e6) {
            fail("a small non-negative integer was expected");
        }
        return static_cast<int>(v.number);
    }
    std::int64_t reference(std::size_t k) const { return reference_of(at(k)); }
    std::int64_t reference_of(const Value& v) const
    {
        if (v.kind != Value::Kind::reference) {
            fail("a reference was expected");
        }
        return v.id;
    }
    const std::vector<Value>& list(std::size_t k) const { return list_of(at(k)); }
    const std::vector<Value>& list_of(const Value& v) const
    {
        if (v.kind != Value::Kind::list) {
            fail("a list was expected");
        }
        return v.items;
    }
    bool logical(std::size_t k) const
    {
        const Value& v = at(k);
        if (v.kind != Value::Kind::enumeration || (v.text != "T" && v.text != "F")) {
            fail("a boolean was expected");
        }
        return v.text == "T";
    }
    std::string text(std::size_t k) const
    {
        const Value& v = at(k);
        if (v.kind != Value::Kind::string) {
            fail("a string was expected");
        }
        return v.text;
    }

private:
    const Instance& instance_;
    const std::vector<Value>& values_;
};

// One spline curve or surface however it is written: a simple instance of the knotted or Bezier
// entity, or a complex instance of its partial records (rational ones among them).
struct SplineParts {
    std::string name;
    std::vector<Value> spline;   // attributes of B_SPLINE_CURVE / B_SPLINE_SURFACE after the name
    std::vector<Value> knots;    // attributes of the knotted entity; empty for a Bezier form
    bool bezier = false;
    std::optional<Value> weights;
};

class Converter {
public:
    explicit Converter(const step::File& file) : file_(file), unit_map_(file) {}

    StepImport run()
    {
        StepImport result;
        result.instances = file_.instances.size();
        const std::set<std::int64_t> used = used_by_geometry();
        result.uncertainty = unit_map_.fallback().uncertainty;
        for (const auto& [id, units] : unit_map_.contexts()) {
            if (units.uncertainty && (!result.uncertainty || *units.uncertainty > *result.uncertainty)) {
                result.uncertainty = units.uncertainty;
            }
        }
        result.units = units_summary();
        listed_ = listed_in_sets_and_representations();
        const StepAssembly assembly(file_, [this](std::int64_t id) { return frame_motion(id); });
        // Further occurrences of an item come in under keys past every id, one after the other.
        next_key_ = file_.instances.empty() ? 1 : file_.instances.rbegin()->first + 1;
        for (const std::int64_t id : file_.order) {
            // A curve that a set or representation lists is a shape of its own, whatever else uses it.
            if (used.contains(id) && !(listed_.contains(id) && is_curve(file_.instances.at(id)))) {
                continue;
            }
            const std::vector<StepOccurrence> occurrences = assembly.occurrences(id);
            for (std::size_t k = 0; k < occurrences.size(); ++k) {
                motion_ = occurrences[k].motion;
                product_ = occurrences[k].product;
                further_ = k > 0;
                keys_.clear();
                read_item(file_.instances.at(id), result);
            }
        }
        motion_ = RigidMotion{};
        product_.clear();
        further_ = false;
        return result;
    }

private:
    // One item of the file that no other geometry uses, where the occurrence being read puts it.
    void read_item(const Instance& instance, StepImport& result)
    {
        const std::int64_t id = instance.id;
        use_units_of(id);
        if (is_face(instance)) {
            face_or_unsupported(instance, result);
            return;
        }
        if (is_face_holder(instance)) {
            faces_held(instance, result);
            return;
        }
        const Kind kind = kind_of(instance);
        if (kind == Kind::other) {
            // A set that only lists geometry is read as the items it lists.
            if (!instance.complex && lists_geometry_only(instance.records.front().name)) {
                return;
            }
            for (const Record& record : instance.records) {
                if (looks_geometric(record.name)) {
                    ++result.unsupported[instance.type_name()];
                    break;
                }
            }
            return;
        }
        // A line runs without end either way, like a plane: a length of it would be one the file
        // never gave. It is read all the same, so that a malformed one is refused as any other.
        if (kind == Kind::line) {
            line_frame(Attributes(instance, instance.records.front(), 3, "LINE"));
        }
        if (kind == Kind::plane || kind == Kind::unbounded_surface || kind == Kind::line) {
            ++result.unsupported[instance.type_name() + " (unbounded)"];
            return;
        }
        std::optional<Json> entry = convert(instance, kind);
        if (!entry) {
            ++result.unsupported[unsupported_label_];
            return;
        }
        if (!finite_everywhere(*entry)) {
            step::fail(instance, "a value beyond the range of numbers");
        }
        keep(result, id, std::move(*entry));
        // Swept curves that the file lists on their own or that no kernel record holds.
        for (auto& [curve_id, curve] : profiles_) {
            keep(result, curve_id, std::move(curve));
        }
        profiles_.clear();
    }

    // The key of item `id` in the occurrence being read: its own, or for a further occurrence the
    // next one past every id of the file, the same for each use of it in that occurrence.
    std::int64_t key(std::int64_t id)
    {
        if (!further_) {
            return id;
        }
        return keys_.try_emplace(id, next_key_).second ? next_key_++ : keys_.at(id);
    }

    // The entity of item `id` in the occurrence being read, under its key and named after the
    // product placed.
    void keep(StepImport& result, std::int64_t id, Json entry)
    {
        const std::int64_t own = key(id);
        entry["handle"] = own;
        if (Json& fields = entry["properties"]["properties"]; fields.contains("profile_curve_handle")) {
            fields["profile_curve_handle"] = key(fields["profile_curve_handle"].get<std::int64_t>());
        }
        entry["name"] = occurrence_name(entry.value("name", std::string()));
        result.entities[std::to_string(own)] = std::move(entry);
    }
    std::string occurrence_name(const std::string& own) const
    {
        if (product_.empty()) {
            return own;
        }
        return own.empty() || own == product_ ? product_ : product_ + ": " + own;
    }

private:
    const Instance& get(std::int64_t id) const { return file_.instances.at(id); }

    // The face, or its count under what cannot be read of it; true when it was read. A face whose
    // values cannot be read is named and left out: the rest of the file still comes in.
    bool face_or_unsupported(const Instance& instance, StepImport& result)
    {
        use_units_of(instance.id);
        try {
            if (std::optional<Json> whole = whole_surface_face(instance)) {
                keep(result, instance.id, std::move(*whole));
                return true;
            }
            result.faces.push_back(face(instance));
            return true;
        } catch (const NotRead& missing) {
            ++result.unsupported[missing.what()];
        } catch (const std::runtime_error& error) {
            const std::string& name = instance.records.front().values.empty() ||
                                              instance.records.front().values[0].kind != Value::Kind::string
                                          ? std::string()
                                          : instance.records.front().values[0].text;
            result.unread_faces.push_back(std::string(error.what()) + " (in " + instance.type_name() + " #" +
                                          std::to_string(instance.id) + (name.empty() ? "" : " '" + name + "'") + ")");
        }
        return false;
    }

    // A face bounded by vertex loops alone is its whole surface, which closes on itself around
    // those vertices: a sphere, a torus, or a spline surface over its whole domain. Nothing for a
    // face with an edge loop.
    std::optional<Json> whole_surface_face(const Instance& instance)
    {
        const Attributes a(instance, instance.records.front(), 4, instance.records.front().name);
        const auto& bounds = a.list(1);
        const auto vertex_loop = [&](const Value& bound) {
            const Instance& b = simple(a, a.reference_of(bound), {"FACE_OUTER_BOUND", "FACE_BOUND"});
            const Attributes ba(b, b.records.front(), 3, b.records.front().name);
            const Instance& loop = get(ba.reference(1));
            return !loop.complex && loop.records.front().name == "VERTEX_LOOP";
        };
        if (bounds.empty() || !std::all_of(bounds.begin(), bounds.end(), vertex_loop)) {
            return std::nullopt;
        }
        const Instance& surface = get(a.reference(2));
        const std::string name = surface.complex ? std::string() : surface.records.front().name;
        std::optional<Json> whole;
        if (name == "SPHERICAL_SURFACE") {
            whole = sphere(Attributes(surface, surface.records.front(), 3, name), a.text(0));
        } else if (name == "TOROIDAL_SURFACE") {
            whole = torus(Attributes(surface, surface.records.front(), 4, name), a.text(0));
        } else if (kind_of(surface) == Kind::spline_surface) {
            whole = spline_surface(surface);
        } else {
            throw NotRead(a.type() + " bounded by a VERTEX_LOOP alone on a " + surface.type_name());
        }
        (*whole)["name"] = a.text(0);
        return whole;
    }

    // Every face a shell or solid holds, through the shells it names, each face once.
    void faces_held(const Instance& holder, StepImport& result)
    {
        std::set<std::int64_t> seen;
        std::vector<std::int64_t> pending{holder.id};
        std::size_t read = 0;
        std::size_t left_out = 0;
        while (!pending.empty()) {
            const Instance& next = get(pending.back());
            pending.pop_back();
            if (!seen.insert(next.id).second) {
                continue;
            }
            if (is_face(next)) {
                (face_or_unsupported(next, result) ? read : left_out) += 1;
                continue;
            }
            if (!is_face_holder(next)) {
                continue;
            }
            std::set<std::int64_t> named;
            collect(next.records.front().values, named);
            pending.insert(pending.end(), named.rbegin(), named.rend());
        }
        const auto& values = holder.records.front().values;
        const std::string name = !values.empty() && values[0].kind == Value::Kind::string ? values[0].text : "";
        result.shells.push_back(holder.type_name() + " #" + std::to_string(holder.id) +
                                (name.empty() ? "" : " '" + name + "'") +
                                (product_.empty() ? "" : " placed in '" + product_ + "'") + ": " +
                                std::to_string(read) + " faces" +
                                (left_out > 0 ? ", " + std::to_string(left_out) + " not read" : ""));
    }

    StepFace face(const Instance& instance)
    {
        const std::string& entity = instance.records.front().name;
        const Attributes a(instance, instance.records.front(), 4, entity);
        StepFace read{key(instance.id), instance.line, occurrence_name(a.text(0)), Json(), {}, -1, 1.0, {}};
        const std::int64_t surface = a.reference(2);
        const std::optional<ElementarySurface> turning = elementary_surface(get(surface));
        const Instance& base = get(surface);
        const bool swept = !base.complex && (base.records.front().name == "SURFACE_OF_REVOLUTION" ||
                                             base.records.front().name == "SURFACE_OF_LINEAR_EXTRUSION");
        face_point_.reset();
        face_domain_.reset();
        face_turning_ = turning;
        face_sweep_.reset();
        if (swept) {
            if (std::optional<StepFace> placed = swept_face(a, base, read)) {
                return std::move(*placed);
            }
        }
        if (turning) {
            face_point_ = [surface = *turning](const Uv& uv) { return surface.at(uv); };
        } else if (!swept) {
            read.surface = face_surface(a, base);
            face_point_ = step_plane::surface_point(read.surface);
            face_domain_ = step_plane::surface_domain(read.surface);
        }
        // The parameter plane's units: lengths on a plane, angles and lengths on the turning
        // surfaces, the spline's own parameters otherwise.
        Uv scale{1.0, 1.0};
        if (turning) {
            const bool height = turning->kind() == ElementarySurface::Kind::cylinder ||
                                turning->kind() == ElementarySurface::Kind::cone;
            scale = {angle_factor_, height ? length_factor_ : angle_factor_};
        } else if (!swept && read.surface["type"] == "plane") {
            scale = {length_factor_, length_factor_};
        }
        Turns turns;
        if (turning) {
            turns.periods = {2.0 * std::numbers::pi, turning->periodic_v() ? 2.0 * std::numbers::pi : 0.0};
            turns.on_axis = [surface = *turning](const Uv& uv) {
                bool on = false;
                surface.parameters(surface.at(uv), on);
                return on;
            };
        } else if (kind_of(base) == Kind::spline_surface) {
            // A file may give a closed spline surface's seam in either of its uses, and its
            // curves in any period of a parameter that goes around, which names the surface again.
            turns.periods = spline_surface_periods(read.surface);
            face_point_ = [at = *face_point_, low = (*face_domain_)[0], periods = turns.periods](Uv p) {
                for (int c = 0; c < 2; ++c) {
                    if (periods[c] > 0.0) {
                        p[c] -= periods[c] * std::floor((p[c] - low[c]) / periods[c]);
                    }
                }
                return at(p);
            };
        }
        // A swept surface's parameters are not its kernel form's: its loops are placed in space.
        for (const Value& bound : a.list(1)) {
            if (turning && bound_at_axis(a, a.reference_of(bound), *turning)) {
                continue;
            }
            read.loops.push_back(
                face_bound(a, a.reference_of(bound), swept ? 0 : surface, scale, !turning && !swept, turns));
        }
        if (read.loops.empty()) {
            a.fail("a face without bounds");
        }
        if (swept) {
            read.surface = swept_surface(a, base, read);
        }
        // Loops placed in space, going around a closed spline surface or past the ends of its
        // domain there are followed around it.
        const auto around = [&](const StepFaceLoop& loop) {
            const auto past_ends = [&](const Uv& p) {
                for (int c = 0; c < 2; ++c) {
                    const double slack = 1e-9 * turns.periods[c];
                    if (turns.periods[c] > 0.0 && (p[c] < (*face_domain_)[0][c] - slack || p[c] > (*face_domain_)[1][c] + slack)) {
                        return true;
                    }
                }
                return false;
            };
            return !loop.points.empty() || loop.winding != std::array<double, 2>{0.0, 0.0} ||
                   std::any_of(loop.uv.begin(), loop.uv.end(), past_ends);
        };
        if (kind_of(base) == Kind::spline_surface && std::any_of(read.loops.begin(), read.loops.end(), around)) {
            go_around_closed_spline(read);
        }
        if (turning) {
            for (StepFaceLoop& loop : read.loops) {
                follow_around(*turning, loop);
            }
            try {
                place_elementary_face(*turning, a.logical(3), read);
            } catch (const std::runtime_error& error) {
                throw NotRead(a.type() + " on a " + turning->name() + " (" + error.what() + ")");
            }
        }
        return read;
    }

    // The face on a surface of revolution or of linear extrusion read from its PCURVEs in the
    // file's (u, v), mapped onto the kernel's form of the surface; nothing where an edge has no
    // PCURVE read there, the swept curve is of another kind than a line, a circle or a B-spline, or
    // the form cannot hold its loops: the face then comes from its edges in space.
    std::optional<StepFace> swept_face(const Attributes& face, const Instance& surface, const StepFace& read)
    {
        std::optional<SweptParameters> sweep = swept_parameters(surface);
        if (!sweep) {
            return std::nullopt;
        }
        face_sweep_ = sweep->surface;
        face_point_ = [s = sweep->surface](const Uv& uv) { return s.at(uv); };
        if (sweep->surface.kind() == SweptSurface::Kind::extrusion) {
            // The lengths along the extrusion that reach the vertices from the curve bound v.
            double low = std::numeric_limits<double>::infinity(), high = -low;
            for (const Value& bound : face.list(1)) {
                for (const Vec& vertex : bound_vertices(face, face.reference_of(bound))) {
                    low = std::min(low, dot(vertex, sweep->direction) - sweep->reach[1]);
                    high = std::max(high, dot(vertex, sweep->direction) - sweep->reach[0]);
                }
            }
            const double margin = 0.01 * std::max(high - low, 1e-9 * (1.0 + std::abs(high)));
            face_domain_ = sweep->surface.profile_box(low - margin, high + margin);
        }
        // A face whose PCURVEs cannot be read or placed still comes in, from its edges in space.
        StepFace placed = read;
        bool held = false;
        // Along an extrusion's closed curve the file may give each PCURVE in any of its turns.
        Turns along_curve;
        if (sweep->surface.kind() == SweptSurface::Kind::extrusion) {
            along_curve.periods = {sweep->surface.profile_period(), 0.0};
        }
        try {
            for (const Value& bound : face.list(1)) {
                placed.loops.push_back(face_bound(face, face.reference_of(bound), surface.id, sweep->scale, false, along_curve));
            }
            const auto in_space = [](const StepFaceLoop& loop) { return loop.uv.empty(); };
            held = !placed.loops.empty() && std::none_of(placed.loops.begin(), placed.loops.end(), in_space);
            if (held) {
                sweep->surface.place(placed, face.logical(3));
            }
        } catch (const std::runtime_error&) {
            held = false;
        }
        face_point_.reset();
        face_domain_.reset();
        face_sweep_.reset();
        return held ? std::optional<StepFace>(std::move(placed)) : std::nullopt;
    }

    // A spline surface that closes on itself across its domain in a direction, its loops read in
    // space, going around it or past its domain's ends, goes around in it as the extrusion of a
    // closed curve does: its loops are placed around it, and it is cut again where they begin,
    // exactly.
    static void go_around_closed_spline(StepFace& read)
    {
        const Uv periods = spline_surface_periods(read.surface);
        for (int d = 0; d < 2; ++d) {
            if (periods[d] > 0.0) {
                read.periodic = d;
                read.period = periods[d];
                read.restart = [surface = read.surface, d](double share) { return spline_surface_cut(surface, d, share); };
                return;
            }
        }
    }

    // How far each parameter of a spline surface record runs once around, where the surface
    // closes on itself across its domain in it; 0 where it does not.
    static Uv spline_surface_periods(const Json& surface)
    {
        Uv periods{0.0, 0.0};
        const Json& fields = surface["properties"]["properties"];
        if (!fields["u_knots"].is_array() || !fields["v_knots"].is_array()) {
            return periods;
        }
        const step_plane::SurfacePoint at = *step_plane::surface_point(surface);
        const std::array<Uv, 2> box = *step_plane::surface_domain(surface);
        const double size = std::max(1.0, reach_from_first(fields["control_points"].get<std::vector<Vec>>()));
        constexpr int samples = 8;
        for (int d = 0; d < 2; ++d) {
            bool closed = true;
            for (int k = 0; k <= samples && closed; ++k) {
                Uv first, last;
                first[1 - d] = last[1 - d] = box[0][1 - d] + (box[1][1 - d] - box[0][1 - d]) * k / samples;
                first[d] = box[0][d];
                last[d] = box[1][d];
                closed = norm(minus(at(first), at(last))) <= 1e-9 * size;
            }
            periods[d] = closed ? box[1][d] - box[0][d] : 0.0;
        }
        return periods;
    }

    // A spline surface closed in direction d cut that share of its domain on and joined across
    // its end, each line of its net along d a closed curve cut there, its parameters moved back to
    // start where they did.
    static Json spline_surface_cut(Json surface, int d, double share)
    {
        Json& fields = surface["properties"]["properties"];
        const std::string count_key = d == 0 ? "u_count" : "v_count", knots_key = d == 0 ? "u_knots" : "v_knots";
        const auto u_count = fields["u_count"].get<std::size_t>(), v_count = fields["v_count"].get<std::size_t>();
        const auto points = fields["control_points"].get<std::vector<Vec>>();
        const bool rational = fields.contains("weights") && fields["weights"].is_array();
        const auto weights = rational ? fields["weights"].get<std::vector<double>>() : std::vector<double>(points.size(), 1.0);
        const std::size_t along = d == 0 ? u_count : v_count, lines = d == 0 ? v_count : u_count;
        // The net's point k along d on line j across it.
        const auto index = [&](std::size_t k, std::size_t j) { return d == 0 ? k * v_count + j : j * v_count + k; };
        std::vector<TrimmableSpline> cut;
        for (std::size_t j = 0; j < lines; ++j) {
            TrimmableSpline line;
            line.degree = fields[d == 0 ? "u_degree" : "v_degree"].get<int>();
            line.knots = fields[knots_key].get<std::vector<double>>();
            for (std::size_t k = 0; k < along; ++k) {
                line.points.push_back(points[index(k, j)]);
                line.weights.push_back(weights[index(k, j)]);
            }
            const double from = line.start() + share * (line.end() - line.start());
            TrimmableSpline around = *spline_trim(line, from, from, true, std::numeric_limits<double>::infinity());
            for (double& knot : around.knots) {
                knot -= from - line.start();
            }
            cut.push_back(std::move(around));
        }
        const std::size_t count = cut.front().points.size();
        const std::size_t new_u = d == 0 ? count : u_count, new_v = d == 0 ? v_count : count;
        std::vector<Vec> net(new_u * new_v);
        std::vector<double> net_weights(new_u * new_v);
        for (std::size_t j = 0; j < lines; ++j) {
            for (std::size_t k = 0; k < count; ++k) {
                const std::size_t at = d == 0 ? k * new_v + j : j * new_v + k;
                net[at] = cut[j].points[k];
                net_weights[at] = cut[j].weights[k];
            }
        }
        fields["control_points"] = Json::array();
        for (const Vec& p : net) {
            fields["control_points"].push_back(json_point(p));
        }
        if (rational) {
            fields["weights"] = net_weights;
        }
        fields[count_key] = count;
        fields[knots_key] = cut.front().knots;
        return surface;
    }

    // The vertices of a bound's edges.
    std::vector<Vec> bound_vertices(const Attributes& face, std::int64_t id)
    {
        const Instance& bound = simple(face, id, {"FACE_OUTER_BOUND", "FACE_BOUND"});
        const Attributes b(bound, bound.records.front(), 3, bound.records.front().name);
        const Instance& edges = get(b.reference(1));
        std::vector<Vec> vertices;
        if (!edges.complex && edges.records.front().name == "EDGE_LOOP") {
            const Attributes l(edges, edges.records.front(), 2, "EDGE_LOOP");
            for (const Value& edge : l.list(1)) {
                vertices.push_back(loop_edge(l, l.reference_of(edge), 0).first);
            }
        }
        return vertices;
    }

    // A swept surface in its file's parameters, the units of its parameter plane as the surface
    // takes them (radians, millimetres along the extrusion), and how far its curve reaches along
    // the extrusion: low and high of the curve's points projected on its direction.
    struct SweptParameters {
        SweptSurface surface;
        Uv scale;
        Vec direction;
        std::array<double, 2> reach;
    };
    std::optional<SweptParameters> swept_parameters(const Instance& surface)
    {
        const std::string& name = surface.records.front().name;
        const Attributes s(surface, surface.records.front(), 3, name);
        const bool extrusion = name == "SURFACE_OF_LINEAR_EXTRUSION";
        Vec origin{0.0, 0.0, 0.0}, along;
        double magnitude = 1.0;
        if (extrusion) {
            const Instance& vector = referenced(s, s.reference(2), "VECTOR");
            const Attributes v(vector, vector.records.front(), 3, "VECTOR");
            magnitude = length(v, v.number(2));
            if (!(magnitude > 0.0)) {
                v.fail("the magnitude is not positive");
            }
            along = direction(v, v.reference(1));
        } else {
            const Instance& axis = referenced(s, s.reference(2), "AXIS1_PLACEMENT");
            const Attributes line(axis, axis.records.front(), 3, "AXIS1_PLACEMENT");
            origin = point(line, line.reference(1));
            along = line.omitted(2) ? motion_.direction({0.0, 0.0, 1.0}) : direction(line, line.reference(2));
        }
        const Instance& curve = get(s.reference(1));
        const Kind kind = kind_of(curve);
        SweptProfile profile;
        std::vector<Vec> hull;
        double spread = 0.0;
        if (kind == Kind::line) {
            const std::pair<Vec, Vec> frame = line_frame(Attributes(curve, curve.records.front(), 3, "LINE"));
            const Vec start = frame.first, step = frame.second;
            profile.at = [start, step](double t) { return plus(start, scaled(step, t)); };
            profile.form = [at = profile.at](double t0, double t1, const Vec& shift) {
                return SweptProfile::Form{(KernelRecordText("line") << plus(at(t0), shift) << plus(at(t1), shift)).text(), t0,
                                          1.0 / (t1 - t0)};
            };
            profile.parameter = [start, step](const Vec& p) { return dot(minus(p, start), step) / dot(step, step); };
            hull = {start, plus(start, step)};
            spread = std::numeric_limits<double>::infinity();
        } else if (kind == Kind::circle) {
            const Json fields = circle_fields(Attributes(curve, curve.records.front(), 3, "CIRCLE"));
            const Vec centre = fields["center"].get<Vec>(), x = fields["start_axis"].get<Vec>();
            const Vec normal = fields["normal"].get<Vec>(), y = cross(normal, x);
            const double radius = fields["radius"].get<double>();
            profile.at = [=](double t) {
                return plus(centre, plus(scaled(x, radius * std::cos(t)), scaled(y, radius * std::sin(t))));
            };
            profile.form = [=](double t0, double t1, const Vec& shift) {
                // The kernel's circle goes at most once around.
                const double middle = 0.5 * (t0 + t1), half = std::min(0.5 * (t1 - t0), std::numbers::pi);
                const double from = middle - half, to = middle + half;
                return SweptProfile::Form{(KernelRecordText("circle") << plus(centre, shift) << radius << normal << x << from << to).text(),
                                          from, 1.0 / (to - from)};
            };
            profile.parameter = [=](const Vec& p) { return std::atan2(dot(minus(p, centre), y), dot(minus(p, centre), x)); };
            profile.period = 2.0 * std::numbers::pi;
            hull = {centre};
            spread = radius;
        } else if (kind == Kind::spline_curve) {
            const Json entry = *spline_curve(curve);
            const Json& fields = entry["properties"]["properties"];
            const TrimmableSpline spline = spline_of(fields);
            profile.parameter = [spline](const Vec& p) { return closest_parameter(spline, p); };
            profile.domain = std::array<double, 2>{spline.start(), spline.end()};
            hull = spline.points;
            const bool closed = closed_spline(fields, reach_from_first(hull));
            const double period = spline.end() - spline.start();
            // The whole turns of a closed curve that t lies past its start.
            const auto turns_past = [spline, period](double t) {
                return std::floor((t - spline.start()) / period) * period;
            };
            profile.period = closed ? period : 0.0;
            profile.at = [spline, closed, turns_past](double t) { return spline.at(closed ? t - turns_past(t) : t); };
            profile.form = [entry, spline, closed, turns_past](double t0, double t1, const Vec& shift) {
                if (!closed || (t0 >= spline.start() && t1 <= spline.end())) {
                    return SweptProfile::Form{*kernel_curve_body(entry, shift), 0.0, 1.0};
                }
                // A closed curve cut where the face begins and joined across its end, so that the
                // face lies on one run of it, its parameters those of the turn the face starts in.
                const double turns = turns_past(t0);
                Json turned = entry;
                set_spline(turned["properties"]["properties"],
                           *spline_trim(spline, t0 - turns, t0 - turns, true, std::numeric_limits<double>::infinity()));
                return SweptProfile::Form{*kernel_curve_body(turned, shift), turns, 1.0};
            };
        } else {
            return std::nullopt;
        }
        std::array<double, 2> reach{std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
        for (const Vec& p : hull) {
            reach = {std::min(reach[0], dot(p, along) - spread), std::max(reach[1], dot(p, along) + spread)};
        }
        const double unit = kind == Kind::circle ? angle_factor_ : 1.0;
        const Uv scale = extrusion ? Uv{unit, magnitude} : Uv{angle_factor_, unit};
        return SweptParameters{SweptSurface(extrusion ? SweptSurface::Kind::extrusion : SweptSurface::Kind::revolution,
                                            std::move(profile), origin, along),
                               scale, along, reach};
    }

    // The kernel's form of a surface of revolution (a whole turn) or of linear extrusion (along
    // the stretch of its vector that the face's loops span) of a curve read here.
    Json swept_surface(const Attributes& face, const Instance& surface, StepFace& read)
    {
        const std::vector<StepFaceLoop>& loops = read.loops;
        const std::string& name = surface.records.front().name;
        const Attributes s(surface, surface.records.front(), 3, name);
        const Instance& curve = get(s.reference(1));
        const Kind kind = kind_of(curve);
        std::optional<Json> profile;
        if (kind == Kind::line || kind == Kind::circle || kind == Kind::ellipse || kind == Kind::trimmed_curve ||
            kind == Kind::spline_curve) {
            profile = convert(curve, kind);
        }
        const Vec still{0.0, 0.0, 0.0};
        if (!profile || !kernel_curve_body(*profile, still)) {
            throw NotRead(face.type() + " on a " + name + " of a " + curve.type_name());
        }
        profile = whole_ellipse_spline(*profile);
        if (name == "SURFACE_OF_REVOLUTION") {
            const Instance& axis = referenced(s, s.reference(2), "AXIS1_PLACEMENT");
            const Attributes line(axis, axis.records.front(), 3, "AXIS1_PLACEMENT");
            const Vec origin = point(line, line.reference(1));
            const Vec direction = line.omitted(2) ? Vec{0.0, 0.0, 1.0} : this->direction(line, line.reference(2));
            // The form's turn starts opposite the face, so that no loop runs along its seam.
            const Vec across = norm(cross(direction, {1.0, 0.0, 0.0})) > 0.5 ? cross(direction, {1.0, 0.0, 0.0})
                                                                               : cross(direction, {0.0, 1.0, 0.0});
            const Vec e1 = scaled(across, 1.0 / norm(across));
            const Vec e2 = cross(direction, e1);
            const auto angle = [&](const Vec& p) {
                const Vec d = minus(p, origin);
                return std::atan2(dot(d, e2), dot(d, e1));
            };
            const Json& fields = (*profile)["properties"]["properties"];
            const Vec on_curve = fields.contains("control_points") ? fields["control_points"][0].get<Vec>()
                                 : fields.contains("start_point") ? fields["start_point"].get<Vec>()
                                                                  : fields["center"].get<Vec>();
            double c = 0.0, s_sum = 0.0;
            for (const StepFaceLoop& loop : loops) {
                for (const Vec& p : loop.points) {
                    c += std::cos(angle(p) - angle(on_curve));
                    s_sum += std::sin(angle(p) - angle(on_curve));
                }
            }
            const double start = std::atan2(s_sum, c) - std::numbers::pi;
            const std::string body = *kernel_curve_body(*profile, still);
            read.periodic = 1;
            read.restart = [name, origin, direction, start, body](double share) {
                const double from = start + 2.0 * std::numbers::pi * share;
                return Json{{"type", name},
                            {"kernel_record", "tolvane-record 1 surface revolve " + numbers_text(origin) + " " +
                                                  numbers_text(direction) + " " + numbers_text(from) + " " +
                                                  numbers_text(from + 2.0 * std::numbers::pi) + " " + body}};
            };
            return read.restart(0.0);
        }
        const Instance& vector = referenced(s, s.reference(2), "VECTOR");
        const Attributes v(vector, vector.records.front(), 3, "VECTOR");
        const Vec along = direction(v, v.reference(1));
        // How far along the vector the loops reach from the curve, bounded through the curve's
        // defining points, which hold it.
        double low = std::numeric_limits<double>::infinity(), high = -low;
        for (const StepFaceLoop& loop : loops) {
            for (const Vec& p : loop.points) {
                low = std::min(low, dot(p, along));
                high = std::max(high, dot(p, along));
            }
        }
        double curve_low = std::numeric_limits<double>::infinity(), curve_high = -curve_low;
        const Json& fields = (*profile)["properties"]["properties"];
        const auto hold = [&](const Vec& p, double spread) {
            curve_low = std::min(curve_low, dot(p, along) - spread);
            curve_high = std::max(curve_high, dot(p, along) + spread);
        };
        if (fields.contains("control_points")) {
            for (const Vec& p : fields["control_points"].get<std::vector<Vec>>()) {
                hold(p, 0.0);
            }
        } else if (fields.contains("start_point")) {
            hold(fields["start_point"].get<Vec>(), 0.0);
            hold(fields["end_point"].get<Vec>(), 0.0);
        } else {
            hold(fields["center"].get<Vec>(), fields.value("radius", fields.value("semi_major_axis", 0.0)));
        }
        const double from = low - curve_high;
        const double to = high - curve_low;
        const double margin = 0.01 * std::max(to - from, 1e-9);
        const auto record = [name, along, from, to, margin](const Json& swept_curve) {
            return Json{{"type", name},
                        {"kernel_record", "tolvane-record 1 surface extrude " + numbers_text(along) + " " +
                                              numbers_text(to - from + 2.0 * margin) + " " +
                                              *kernel_curve_body(swept_curve, scaled(along, from - margin))}};
        };
        // A closed curve's extrusion goes around along it, its start turned with the face: a
        // circle's start angle (its parameter runs over [0, 1] from there), a closed spline (a
        // whole ellipse among them) cut there and joined across its end, exactly, its parameters
        // moved back to start where they did.
        if ((*profile)["type"] == "circle" &&
            fields.value("end_angle", 2.0 * std::numbers::pi) - fields.value("start_angle", 0.0) >=
                2.0 * std::numbers::pi * (1.0 - 1e-12)) {
            read.periodic = 0;
            read.restart = [record, curve = *profile](double share) {
                Json turned = curve;
                Json& angles = turned["properties"]["properties"];
                const double start = angles.value("start_angle", 0.0) + 2.0 * std::numbers::pi * share;
                angles["start_angle"] = start;
                angles["end_angle"] = start + 2.0 * std::numbers::pi;
                return record(turned);
            };
        } else if (closed_spline(fields, curve_high - curve_low)) {
            const TrimmableSpline closed = spline_of(fields);
            read.periodic = 0;
            read.period = closed.end() - closed.start();
            read.restart = [record, curve = *profile](double share) {
                Json turned = curve;
                Json& spline_fields = turned["properties"]["properties"];
                const TrimmableSpline spline = spline_of(spline_fields);
                const double at = spline.start() + share * (spline.end() - spline.start());
                // The curve is closed: its ends were found to meet above.
                TrimmableSpline around = *spline_trim(spline, at, at, true, std::numeric_limits<double>::infinity());
                for (double& knot : around.knots) {
                    knot -= at - spline.start();
                }
                set_spline(spline_fields, around);
                return record(turned);
            };
            // Unclamped as files often write it, the curve goes to the kernel clamped at its start.
            return read.restart(0.0);
        }
        return record(*profile);
    }

    // How far the farthest of the points lies from the first: a measure of their extent.
    static double reach_from_first(const std::vector<Vec>& points)
    {
        double extent = 0.0;
        for (const Vec& p : points) {
            extent = std::max(extent, norm(minus(p, points.front())));
        }
        return extent;
    }

    // A whole ellipse (an ellipse entry of a whole turn) as the exact closed rational quadratic
    // spline of it, from the end of its longer axis: nine points, the corners of the box about it
    // weighted √½, a quarter of the parameter range [0, 1] to each quadrant. The kernel's ellipse
    // takes its angle in radians from a start angle, so that a face's form started further round
    // moves its domain; a closed spline is cut there and joined again over the same domain. An
    // arc, or a curve of another kind, is returned as it is.
    static Json whole_ellipse_spline(const Json& entry)
    {
        const Json& fields = entry["properties"]["properties"];
        const double sweep = fields.value("end_angle", 2.0 * std::numbers::pi) - fields.value("start_angle", 0.0);
        if (entry["type"] != "ellipse" || sweep < 2.0 * std::numbers::pi * (1.0 - 1e-12)) {
            return entry;
        }
        const Vec centre = fields["center"].get<Vec>();
        const Vec x = fields["major_axis_direction"].get<Vec>();
        const Vec y = cross(fields["normal"].get<Vec>(), x);
        const double a = fields["semi_major_axis"].get<double>(), b = fields["semi_minor_axis"].get<double>();
        constexpr int kCorners[9][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}};
        Json spline{{"degree", 2}, {"control_points", Json::array()}, {"weights", Json::array()},
                    {"knots", {0.0, 0.0, 0.0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1.0, 1.0, 1.0}}};
        for (int k = 0; k < 9; ++k) {
            spline["control_points"].push_back(
                json_point(plus(centre, plus(scaled(x, a * kCorners[k][0]), scaled(y, b * kCorners[k][1])))));
            spline["weights"].push_back(k % 2 == 0 ? 1.0 : std::sqrt(0.5));
        }
        Json made = entry;
        made["type"] = "nurbs_curve";
        made["properties"]["properties"] = std::move(spline);
        made["properties"].erase("curve_type");
        return made;
    }

    // Whether a spline curve record's curve closes: its points at the ends of its domain meet,
    // whether its knots are clamped there or not.
    static bool closed_spline(const Json& fields, double extent)
    {
        if (!fields.contains("knots") || !fields.contains("control_points")) {
            return false;
        }
        const TrimmableSpline spline = spline_of(fields);
        return norm(minus(spline.at(spline.start()), spline.at(spline.end()))) <= 1e-12 * std::max(1.0, extent);
    }

    static std::string numbers_text(const Vec& v)
    {
        return numbers_text(v[0]) + " " + numbers_text(v[1]) + " " + numbers_text(v[2]);
    }
    static std::string numbers_text(double value)
    {
        char digits[40];
        const auto written = std::to_chars(digits, digits + sizeof digits, value);
        return std::string(digits, written.ptr);
    }

    // A cylinder, cone, sphere or torus in its file's parameters; nothing for another surface.
    std::optional<ElementarySurface> elementary_surface(const Instance& surface) const
    {
        using K = ElementarySurface::Kind;
        static const std::map<std::string, std::pair<K, std::size_t>, std::less<>> kinds{
            {"CYLINDRICAL_SURFACE", {K::cylinder, 3}},
            {"CONICAL_SURFACE", {K::cone, 4}},
            {"SPHERICAL_SURFACE", {K::sphere, 3}},
            {"TOROIDAL_SURFACE", {K::torus, 4}}};
        const auto found = surface.complex ? kinds.end() : kinds.find(surface.records.front().name);
        if (found == kinds.end()) {
            return std::nullopt;
        }
        const auto [kind, count] = found->second;
        const Attributes a(surface, surface.records.front(), count, surface.records.front().name);
        const Frame f = placement(a, a.reference(1));
        const double radius = length(a, a.number(2));
        double second = 0.0;
        if (kind == K::cone) {
            second = a.number(3) * angle_factor_;
            if (!(radius >= 0.0) || !(second > 0.0) || !(second < std::numbers::pi / 2)) {
                a.fail("the radius is negative or the semi-angle is not between 0 and a right angle");
            }
        } else if (kind == K::torus) {
            second = length(a, a.number(3));
            if (!(second > 0.0) || !(radius > second)) {
                a.fail("the radii are not major > minor > 0");
            }
        } else if (!(radius > 0.0)) {
            a.fail("the radius is not positive");
        }
        return ElementarySurface(kind, f.origin, f.x, f.z, radius, second);
    }

    // Whether the bound is a VERTEX_LOOP at the apex or a pole of the surface, where the face comes
    // to a point: its other loops bound it whole. Throws NotRead for one elsewhere, which bounds
    // nothing a face can have.
    bool bound_at_axis(const Attributes& face, std::int64_t id, const ElementarySurface& surface)
    {
        const Instance& bound = simple(face, id, {"FACE_OUTER_BOUND", "FACE_BOUND"});
        const Attributes b(bound, bound.records.front(), 3, bound.records.front().name);
        const Instance& loop = get(b.reference(1));
        if (loop.complex || loop.records.front().name != "VERTEX_LOOP") {
            return false;
        }
        const Attributes l(loop, loop.records.front(), 2, "VERTEX_LOOP");
        const Instance& vertex = simple(l, l.reference(1), {"VERTEX_POINT"});
        const Attributes v(vertex, vertex.records.front(), 2, "VERTEX_POINT");
        bool on_axis = false;
        surface.parameters(point(v, v.reference(1)), on_axis);
        if (!on_axis) {
            throw NotRead(face.type() + " bounded by a VERTEX_LOOP off the axis of its " + surface.name());
        }
        return true;
    }

    Json face_surface(const Attributes& face, const Instance& surface)
    {
        if (kind_of(surface) == Kind::spline_surface) {
            return *spline_surface(surface);
        }
        if (!surface.complex && surface.records.front().name == "PLANE") {
            const Attributes p(surface, surface.records.front(), 2, "PLANE");
            const Frame f = placement(p, p.reference(1));
            return Json{{"type", "plane"},
                        {"origin", json_point(f.origin)},
                        {"x", json_point(f.x)},
                        {"y", json_point(f.y)}};
        }
        throw NotRead(face.type() + " on a " + surface.type_name());
    }

    const Instance& simple(const Attributes& user, std::int64_t id, std::initializer_list<std::string_view> names) const
    {
        const Instance& target = get(id);
        for (const std::string_view name : names) {
            if (!target.complex && target.records.front().name == name) {
                return target;
            }
        }
        std::string expected;
        for (const std::string_view name : names) {
            expected += (expected.empty() ? "" : " or ") + std::string(name);
        }
        user.fail("#" + std::to_string(id) + " is a " + target.type_name() + ", not a " + expected);
    }

    // One edge of a loop as the loop runs it: its curve in space, its parameter-plane curve on
    // the face's surface (0 when it has none), and whether the loop runs along the curve.
    struct LoopEdge {
        std::int64_t edge = 0;
        std::int64_t curve = 0;
        std::vector<std::int64_t> pcurves; // a seam's two, any other edge's one
        bool along = true;
        Vec first, last; // the vertices where the loop enters and leaves the edge
    };

    LoopEdge loop_edge(const Attributes& loop, std::int64_t id, std::int64_t surface)
    {
        const Instance& oriented = simple(loop, id, {"ORIENTED_EDGE"});
        const Attributes o(oriented, oriented.records.front(), 5, "ORIENTED_EDGE");
        const Instance& edge = get(o.reference(3));
        if (edge.complex || edge.records.front().name != "EDGE_CURVE") {
            throw NotRead("a face with an edge of a " + edge.type_name());
        }
        const Attributes e(edge, edge.records.front(), 5, "EDGE_CURVE");
        const auto vertex = [&](std::size_t k) {
            const Instance& v = simple(e, e.reference(k), {"VERTEX_POINT"});
            const Attributes va(v, v.records.front(), 2, "VERTEX_POINT");
            return point(va, va.reference(1));
        };
        const bool forward = o.logical(4);
        LoopEdge read;
        read.first = vertex(forward ? 1 : 2);
        read.last = vertex(forward ? 2 : 1);
        read.along = forward == e.logical(4);
        read.edge = edge.id;
        read.curve = e.reference(3);
        const Instance& geometry = get(read.curve);
        const std::string name = geometry.complex ? "" : geometry.records.front().name;
        if (name == "SURFACE_CURVE" || name == "SEAM_CURVE") {
            const Attributes c(geometry, geometry.records.front(), 4, name);
            read.curve = c.reference(1);
            for (const Value& associated : c.list(2)) {
                const Instance& pcurve = get(c.reference_of(associated));
                if (!pcurve.complex && pcurve.records.front().name == "PCURVE") {
                    const Attributes p(pcurve, pcurve.records.front(), 3, "PCURVE");
                    if (p.reference(1) == surface && read.pcurves.size() < 2) {
                        read.pcurves.push_back(pcurve.id);
                    }
                }
            }
        }
        return read;
    }

    // An edge's parameter-plane curve along it: its (u, v) points and, but for a polyline of
    // more than one segment, the curve itself.
    struct EdgeUv {
        std::vector<Uv> samples;
        std::optional<StepPlaneSpline> spline;
    };

    // The (u, v) points of an edge's parameter-plane curve along it, or nothing for a curve of a
    // kind that is not read: a B-spline, polynomial or rational, a polyline, a line, a circle or
    // an ellipse (conics made exact rational splines), each cut where the edge's vertices lie on
    // it through the face's surface. Followed by chords that stray at most
    // kCircleChordShare of its control polygon's extent, or only kSamplesPerSpan points a span
    // where `exact` asks for the curve itself. Parameters of a plane are lengths.
    std::optional<EdgeUv> edge_uv(const LoopEdge& edge, std::int64_t id, const Uv& scale, bool exact)
    {
        const Instance& pcurve = get(id);
        const Attributes p(pcurve, pcurve.records.front(), 3, "PCURVE");
        const Instance& definition = simple(p, p.reference(2), {"DEFINITIONAL_REPRESENTATION"});
        const Attributes d(definition, definition.records.front(), 3, "DEFINITIONAL_REPRESENTATION");
        if (d.list(1).size() != 1) {
            return std::nullopt;
        }
        std::optional<StepPlaneSpline> spline = plane_curve(get(d.reference_of(d.list(1).front())), scale, edge);
        if (!spline) {
            return std::nullopt;
        }
        const bool whole = spline->degree > 1 || spline->points.size() == 2;
        EdgeUv read{followed_spline(spline->degree, spline->knots, spline->points, spline->weights,
                                    exact && whole ? 0 : kFollowDepth),
                    std::nullopt};
        if (whole) {
            read.spline = std::move(*spline);
        }
        if (!edge.along) {
            std::reverse(read.samples.begin(), read.samples.end());
            if (read.spline) {
                reverse_spline(*read.spline);
            }
        }
        return read;
    }

    // A point of the parameter plane, its coordinates in the face's parameter units.
    Uv plane_point(const Attributes& user, std::int64_t id, const Uv& scale) const
    {
        const Instance& at = referenced(user, id, "CARTESIAN_POINT");
        const Attributes pa(at, at.records.front(), 2, "CARTESIAN_POINT");
        const auto& xy = pa.list(1);
        if (xy.size() != 2) {
            pa.fail("a parameter-plane point of " + std::to_string(xy.size()) + " coordinates");
        }
        return {pa.number_of(xy[0]) * scale[0], pa.number_of(xy[1]) * scale[1]};
    }
    Uv plane_direction(const Attributes& user, std::int64_t id) const
    {
        const Instance& instance = referenced(user, id, "DIRECTION");
        const Attributes a(instance, instance.records.front(), 2, "DIRECTION");
        const auto& values = a.list(1);
        if (values.size() != 2) {
            a.fail("a parameter-plane direction of " + std::to_string(values.size()) + " ratios");
        }
        const Uv d{a.number_of(values[0]), a.number_of(values[1])};
        const double length = std::hypot(d[0], d[1]);
        if (length == 0.0) {
            a.fail("a zero direction");
        }
        return {d[0] / length, d[1] / length};
    }

    // A parameter-plane LINE as its origin and its step per unit of its parameter, both in the
    // surface's parameters.
    std::pair<Uv, Uv> plane_line(const Instance& curve, const Uv& scale) const
    {
        const Attributes l(curve, curve.records.front(), 3, "LINE");
        const Uv origin = plane_point(l, l.reference(1), scale);
        const Instance& vector = referenced(l, l.reference(2), "VECTOR");
        const Attributes v(vector, vector.records.front(), 3, "VECTOR");
        const Uv unit = plane_direction(v, v.reference(1));
        if (!(v.number(2) > 0.0)) {
            v.fail("the magnitude is not positive");
        }
        const Uv step{unit[0] * v.number(2) * scale[0], unit[1] * v.number(2) * scale[1]};
        return {origin, step};
    }

    // The edge's parameter-plane curve in the curve's own sense from the edge's start vertex to its
    // end vertex, or nothing for a curve of a kind that is not read.
    std::optional<StepPlaneSpline> plane_curve(const Instance& curve, const Uv& scale, const LoopEdge& edge)
    {
        const std::string name = curve.complex ? "" : curve.records.front().name;
        const bool knotted = curve.complex ? curve.record("B_SPLINE_CURVE_WITH_KNOTS") != nullptr
                                           : name == "B_SPLINE_CURVE_WITH_KNOTS";
        if (knotted || name == "POLYLINE") {
            StepPlaneSpline spline = knotted ? plane_spline(curve, scale) : plane_polyline(curve, scale);
            return face_point_ ? cut_at_vertices(std::move(spline), edge) : spline;
        }
        if (name == "LINE" && (face_turning_ || (face_sweep_ && !face_domain_))) {
            return turning_line(curve, scale, edge);
        }
        if (!face_point_ || (name != "LINE" && name != "CIRCLE" && name != "ELLIPSE")) {
            return std::nullopt;
        }
        const Vec& start = edge.along ? edge.first : edge.last;
        const Vec& end = edge.along ? edge.last : edge.first;
        if (name == "LINE") {
            const std::pair<Uv, Uv> line = plane_line(curve, scale);
            const Uv origin = line.first;
            const Uv step = line.second;
            const auto at = [&](double t) { return Uv{origin[0] + t * step[0], origin[1] + t * step[1]}; };
            const auto [t0, t1] = line_parameters(at, start, end);
            if (!(t1 > t0)) {
                return std::nullopt;
            }
            return StepPlaneSpline{1, {t0, t0, t1, t1}, {at(t0), at(t1)}, {1.0, 1.0}};
        }
        // The conic is one in the file's own units; where those of u and v differ (an angle and a
        // length), its image in the face's parameters is stretched along one of them.
        const bool circle = name == "CIRCLE";
        const Attributes c(curve, curve.records.front(), circle ? 3 : 4, name);
        const Instance& placement = referenced(c, c.reference(1), "AXIS2_PLACEMENT_2D");
        const Attributes pl(placement, placement.records.front(), 3, "AXIS2_PLACEMENT_2D");
        const Uv centre = plane_point(pl, pl.reference(1), {1.0, 1.0});
        const Uv x = pl.omitted(2) ? Uv{1.0, 0.0} : plane_direction(pl, pl.reference(2));
        const Uv y{-x[1], x[0]};
        const double a = c.number(2);
        const double b = circle ? a : c.number(3);
        if (!(a > 0.0) || !(b > 0.0)) {
            c.fail("a radius is not positive");
        }
        const auto at = [&](double t) {
            return Uv{(centre[0] + a * std::cos(t) * x[0] + b * std::sin(t) * y[0]) * scale[0],
                      (centre[1] + a * std::cos(t) * x[1] + b * std::sin(t) * y[1]) * scale[1]};
        };
        const double turn = 2.0 * std::numbers::pi;
        const double t0 = step_plane::nearest_parameter(at, 0.0, turn, 64, *face_point_, start);
        const double t1 = start == end ? t0 + turn : t0 + turn_sweep(t0, step_plane::nearest_parameter(at, 0.0, turn, 64, *face_point_, end));
        StepPlaneSpline spline = step_plane::conic_spline(centre, x, y, a, b, t0, t1);
        for (Uv& p : spline.points) {
            p = {p[0] * scale[0], p[1] * scale[1]};
        }
        return spline;
    }

    // A parameter-plane line on a turning surface or a surface of revolution, run between the
    // parameters of the edge's vertices on it: those of its curve in space where it shares them,
    // else where the line passes the vertices' own parameters on the surface, taken whole turns on
    // (from the vertex nearest its origin, a closed edge once around). Nothing where the line
    // misses a vertex, whose edge then comes from its curve in space.
    std::optional<StepPlaneSpline> turning_line(const Instance& curve, const Uv& scale, const LoopEdge& edge)
    {
        const std::pair<Uv, Uv> line = plane_line(curve, scale);
        const Uv origin = line.first;
        const Uv step = line.second;
        const auto at = [&](double t) { return Uv{origin[0] + t * step[0], origin[1] + t * step[1]}; };
        const Vec& start = edge.along ? edge.first : edge.last;
        const Vec& end = edge.along ? edge.last : edge.first;
        const auto meets = [&](double t, const Vec& vertex) {
            return norm(minus((*face_point_)(at(t)), vertex)) <= 1e-9 * (1.0 + norm(vertex));
        };
        std::optional<std::pair<double, double>> range = edge_parameters(edge);
        if (!range || !(range->second > range->first) || !meets(range->first, start) || !meets(range->second, end)) {
            range.reset();
            const std::vector<double> from = turning_line_parameters(origin, step, start, meets);
            const std::vector<double> to = turning_line_parameters(origin, step, end, meets);
            if (!from.empty()) {
                const double t0 = *std::min_element(from.begin(), from.end(),
                                                    [](double a, double b) { return std::abs(a) < std::abs(b); });
                const double grain = 1e-12 * (1.0 + std::abs(t0));
                for (const double t : to) {
                    if (t > t0 + grain && (!range || t < range->second)) {
                        range = std::pair{t0, t};
                    }
                }
            }
        }
        if (!range) {
            return std::nullopt;
        }
        const auto [t0, t1] = *range;
        return StepPlaneSpline{1, {t0, t0, t1, t1}, {at(t0), at(t1)}, {1.0, 1.0}};
    }

    // The parameters on a parameter-plane line where it passes a vertex on the turning surface: its
    // own parameters taken by whole turns about the axis (and around a torus's tube) onto the line,
    // a few turns either way; on the axis, where u has no value, by its v alone. On a surface of
    // revolution, along its parallels and meridians only (SweptSurface::line_parameters).
    std::vector<double> turning_line_parameters(const Uv& origin, const Uv& step, const Vec& vertex,
                                                const std::function<bool(double, const Vec&)>& meets) const
    {
        if (face_sweep_) {
            std::vector<double> found = face_sweep_->line_parameters(origin, step, vertex);
            std::erase_if(found, [&](double t) { return !meets(t, vertex); });
            return found;
        }
        bool on_axis = false;
        const Uv q = face_turning_->parameters(vertex, on_axis);
        std::vector<double> found;
        if (on_axis) {
            if (step[1] != 0.0 && meets((q[1] - origin[1]) / step[1], vertex)) {
                found.push_back((q[1] - origin[1]) / step[1]);
            }
            return found;
        }
        const double turn = 2.0 * std::numbers::pi;
        const double ku = std::round((origin[0] - q[0]) / turn);
        const double kv = face_turning_->periodic_v() ? std::round((origin[1] - q[1]) / turn) : 0.0;
        const int v_turns = face_turning_->periodic_v() ? 2 : 0;
        for (int i = -2; i <= 2; ++i) {
            for (int j = -v_turns; j <= v_turns; ++j) {
                const Uv d{q[0] + (ku + i) * turn - origin[0], q[1] + (kv + j) * turn - origin[1]};
                const double t = (d[0] * step[0] + d[1] * step[1]) / (step[0] * step[0] + step[1] * step[1]);
                if (meets(t, vertex)) {
                    found.push_back(t);
                }
            }
        }
        return found;
    }

    // The parameters of the edge's start and end vertices on its line, circle or ellipse in space,
    // in the curve's sense and the file's units; nothing for a curve of another kind.
    std::optional<std::pair<double, double>> edge_parameters(const LoopEdge& edge) const
    {
        const Instance& curve = get(edge.curve);
        const std::string name = curve.complex ? "" : curve.records.front().name;
        const Vec& start = edge.along ? edge.first : edge.last;
        const Vec& end = edge.along ? edge.last : edge.first;
        if (name == "LINE") {
            const Attributes l(curve, curve.records.front(), 3, "LINE");
            const std::pair<Vec, Vec> frame = line_frame(l);
            const auto t = [&frame](const Vec& p) {
                return dot(minus(p, frame.first), frame.second) / dot(frame.second, frame.second);
            };
            return std::pair{t(start), t(end)};
        }
        if (name != "CIRCLE" && name != "ELLIPSE") {
            return std::nullopt;
        }
        const bool circle = name == "CIRCLE";
        const Attributes c(curve, curve.records.front(), circle ? 3 : 4, name);
        const Frame f = placement(c, c.reference(1));
        const double a = c.number(2);
        const double b = circle ? a : c.number(3);
        const auto angle = [&](const Vec& p) {
            const Vec d = minus(p, f.origin);
            return std::atan2(dot(d, f.y) / b, dot(d, f.x) / a);
        };
        const double from = angle(start);
        return std::pair{from / angle_factor_, (from + turn_sweep(from, angle(end))) / angle_factor_};
    }

    // The parameters of a line's points nearest the two vertices: at the foot of each on the
    // line's image on a plane, searched along the part inside a spline surface's domain.
    std::pair<double, double> line_parameters(const std::function<Uv(double)>& at, const Vec& start, const Vec& end) const
    {
        const Vec origin = (*face_point_)(at(0.0));
        if (!face_domain_) {
            const Vec along = minus((*face_point_)(at(1.0)), origin);
            return {dot(minus(start, origin), along) / dot(along, along), dot(minus(end, origin), along) / dot(along, along)};
        }
        double low = -std::numeric_limits<double>::infinity(), high = -low;
        const Uv p0 = at(0.0), p1 = at(1.0);
        for (int c = 0; c < 2; ++c) {
            const double slope = p1[c] - p0[c];
            const double from = (*face_domain_)[0][c], to = (*face_domain_)[1][c];
            if (slope == 0.0) {
                if (p0[c] < from || p0[c] > to) {
                    return {0.0, 0.0};
                }
                continue;
            }
            const double a = (from - p0[c]) / slope, b = (to - p0[c]) / slope;
            low = std::max(low, std::min(a, b));
            high = std::min(high, std::max(a, b));
        }
        if (!(high > low)) {
            return {0.0, 0.0};
        }
        // Most often an edge runs along the domain's side, its vertices where the line leaves it.
        const auto nearest = [&](const Vec& p) {
            for (const double t : {low, high}) {
                if (norm(minus((*face_point_)(at(t)), p)) <= 1e-12 * (1.0 + norm(p))) {
                    return t;
                }
            }
            return step_plane::nearest_parameter(at, low, high, 64, *face_point_, p);
        };
        return {nearest(start), nearest(end)};
    }

    // The spline cut where its image on the face's surface passes the edge's vertices, when it
    // runs past them: in STEP an edge ends at its vertices, whatever its curves' extent.
    StepPlaneSpline cut_at_vertices(StepPlaneSpline spline, const LoopEdge& edge) const
    {
        const Vec& start = edge.along ? edge.first : edge.last;
        const Vec& end = edge.along ? edge.last : edge.first;
        if (start == end) {
            return spline; // a closed edge runs its whole curve
        }
        const double low = step_plane::spline_start(spline), high = step_plane::spline_end(spline);
        const auto at = [&](double t) { return step_plane::spline_at(spline, t); };
        const int samples = 16 * static_cast<int>(spline.points.size());
        const auto nearest = [&](const Vec& p, double fallback) {
            const Vec there = (*face_point_)(at(fallback));
            if (norm(minus(there, p)) <= 1e-12 * (1.0 + norm(p))) {
                return fallback;
            }
            return step_plane::nearest_parameter(at, low, high, samples, *face_point_, p);
        };
        const double t0 = nearest(start, low), t1 = nearest(end, high);
        const double grain = 1e-12 * (high - low);
        if (!(t1 > t0) || (t0 <= low + grain && t1 >= high - grain)) {
            return spline;
        }
        return step_plane::spline_between(spline, std::max(t0, low), std::min(t1, high));
    }

    StepPlaneSpline plane_spline(const Instance& curve, const Uv& scale) const
    {
        const SplineParts parts = spline_parts(curve, "B_SPLINE_CURVE", 5, 3);
        const Record spline{"B_SPLINE_CURVE", parts.spline};
        const Attributes c(curve, spline, 5, "B_SPLINE_CURVE");
        const Record knotted{"B_SPLINE_CURVE_WITH_KNOTS", parts.knots};
        const Attributes k(curve, knotted, 3, "B_SPLINE_CURVE_WITH_KNOTS");
        std::vector<Uv> points;
        for (const Value& corner : c.list(1)) {
            points.push_back(plane_point(c, c.reference_of(corner), scale));
        }
        if (points.size() < 2) {
            c.fail("fewer than 2 control points");
        }
        const int degree = degree_for(c, c.at(0), points.size(), "");
        std::vector<double> knots = knot_vector(k, k.at(0), k.at(1), points.size(), degree, "");
        std::vector<double> weights = parts.weights ? weights_of(c, *parts.weights, points.size())
                                                    : std::vector<double>(points.size(), 1.0);
        return StepPlaneSpline{degree, std::move(knots), std::move(points), std::move(weights)};
    }

    // A polyline as the degree-1 spline through its corners, one knot span each.
    StepPlaneSpline plane_polyline(const Instance& curve, const Uv& scale) const
    {
        const Attributes c(curve, curve.records.front(), 2, "POLYLINE");
        StepPlaneSpline spline;
        for (const Value& corner : c.list(1)) {
            spline.points.push_back(plane_point(c, c.reference_of(corner), scale));
        }
        if (spline.points.size() < 2) {
            c.fail("fewer than 2 points");
        }
        const auto last = static_cast<double>(spline.points.size() - 1);
        spline.knots.push_back(0.0);
        for (std::size_t k = 0; k < spline.points.size(); ++k) {
            spline.knots.push_back(static_cast<double>(k));
        }
        spline.knots.push_back(last);
        spline.weights.assign(spline.points.size(), 1.0);
        return spline;
    }

    // The same curve run from its end to its start, over the same domain.
    static void reverse_spline(StepPlaneSpline& spline)
    {
        std::reverse(spline.points.begin(), spline.points.end());
        std::reverse(spline.weights.begin(), spline.weights.end());
        const double sum = spline.knots.front() + spline.knots.back();
        std::reverse(spline.knots.begin(), spline.knots.end());
        std::for_each(spline.knots.begin(), spline.knots.end(), [sum](double& t) { t = sum - t; });
    }

    // Points of an edge's curve in space from where the loop enters it to where it leaves, its
    // chords straying at most kCircleChordShare of the curve's size from it: a line, a conic, a
    // polyline or a B-spline (polynomial or rational) between the edge's vertices.
    std::vector<Vec> edge_points(const LoopEdge& edge)
    {
        const Instance& curve = get(edge.curve);
        const std::string name = curve.complex ? "" : curve.records.front().name;
        std::vector<Vec> points;
        if (name == "LINE") {
            constexpr int steps = 8;
            for (int k = 0; k <= steps; ++k) {
                points.push_back(plus(edge.first, scaled(minus(edge.last, edge.first), static_cast<double>(k) / steps)));
            }
            return points;
        }
        const Vec& start = edge.along ? edge.first : edge.last;
        const Vec& end = edge.along ? edge.last : edge.first;
        if (name == "CIRCLE" || name == "ELLIPSE") {
            const bool circle = name == "CIRCLE";
            const Attributes c(curve, curve.records.front(), circle ? 3 : 4, name);
            const Frame f = placement(c, c.reference(1));
            const double a = length(c, c.number(2));
            const double b = circle ? a : length(c, c.number(3));
            if (!(a > 0.0) || !(b > 0.0)) {
                c.fail("a radius is not positive");
            }
            const auto angle = [&](const Vec& p) {
                const Vec d = minus(p, f.origin);
                return std::atan2(dot(d, f.y) / b, dot(d, f.x) / a);
            };
            // Counter-clockwise about the axis; a closed edge goes once around. Chords of an
            // ellipse stray no more than those of the circle of its larger semi-axis.
            const double from = angle(start);
            const double sweep = turn_sweep(from, angle(end));
            const double step = 2.0 * std::acos(1.0 - kCircleChordShare);
            const int count = std::max(2, static_cast<int>(std::ceil(sweep / step)));
            for (int k = 0; k <= count; ++k) {
                const double t = from + sweep * k / count;
                points.push_back(plus(f.origin, plus(scaled(f.x, a * std::cos(t)), scaled(f.y, b * std::sin(t)))));
            }
        } else if (name == "HYPERBOLA" || name == "PARABOLA") {
            const bool hyperbola = name == "HYPERBOLA";
            const Attributes c(curve, curve.records.front(), hyperbola ? 4 : 3, name);
            const Frame f = placement(c, c.reference(1));
            const double a = length(c, c.number(2));
            const double b = hyperbola ? length(c, c.number(3)) : a;
            if (!(a > 0.0) || !(b > 0.0)) {
                c.fail("a semi-axis or the focal distance is not positive");
            }
            // centre + a cosh t x + b sinh t y; vertex + a t² x + 2 a t y.
            const auto at = [&](double t) {
                return hyperbola ? plus(f.origin, plus(scaled(f.x, a * std::cosh(t)), scaled(f.y, b * std::sinh(t))))
                                 : plus(f.origin, plus(scaled(f.x, a * t * t), scaled(f.y, 2.0 * a * t)));
            };
            const auto parameter = [&](const Vec& p) {
                const double across = dot(minus(p, f.origin), f.y);
                return hyperbola ? std::asinh(across / b) : across / (2.0 * a);
            };
            points = followed_curve(at, parameter(start), parameter(end), 8,
                                    kCircleChordShare * std::max({norm(minus(end, start)), a, b}));
        } else if (name == "POLYLINE") {
            const Attributes c(curve, curve.records.front(), 2, "POLYLINE");
            for (const Value& corner : c.list(1)) {
                points.push_back(point(c, c.reference_of(corner)));
            }
        } else if (kind_of(curve) == Kind::spline_curve) {
            points = spline_edge_points(curve, start, end);
        } else {
            throw NotRead("a face with an edge on a " + curve.type_name());
        }
        if (!edge.along) {
            std::reverse(points.begin(), points.end());
        }
        return points;
    }

    // A spline edge from its start vertex to its end vertex, in the curve's sense; across its end
    // when it is closed, its whole length when the two are one.
    std::vector<Vec> spline_edge_points(const Instance& curve, const Vec& start, const Vec& end)
    {
        const TrimmableSpline spline = spline_of((*spline_curve(curve))["properties"]["properties"]);
        const double extent = reach_from_first(spline.points);
        const double gap = 1e-9 * std::max(1.0, extent);
        double t0 = closest_parameter(spline, start);
        const double t1 = start == end ? t0 : closest_parameter(spline, end);
        if (t0 >= spline.end() - 1e-12 * (spline.end() - spline.start()) && t1 <= t0) {
            t0 = spline.start(); // a closed curve's start and end are one point
        }
        // An open curve's trim that would run past its end is no piece of it: the whole curve then.
        const TrimmableSpline piece = spline_trim(spline, t0, t1, true, gap).value_or(spline);
        std::vector<double> breaks;
        const auto degree = static_cast<std::size_t>(piece.degree);
        for (std::size_t k = degree; k + 1 + degree < piece.knots.size(); ++k) {
            for (int i = 0; i < 4 && piece.knots[k + 1] > piece.knots[k]; ++i) {
                breaks.push_back(piece.knots[k] + (piece.knots[k + 1] - piece.knots[k]) * i / 4);
            }
        }
        breaks.push_back(piece.end());
        return followed_breaks([&](double t) { return piece.at(t); }, breaks, kCircleChordShare * std::max(extent, gap));
    }

    // Points of a curve from a to b: `pieces` even steps, each halved (up to kFollowDepth times)
    // until its chord strays at most `chord` from the curve at its middle.
    static std::vector<Vec> followed_curve(const std::function<Vec(double)>& at, double a, double b, int pieces,
                                           double chord)
    {
        std::vector<double> breaks;
        for (int k = 0; k <= pieces; ++k) {
            breaks.push_back(k == pieces ? b : a + (b - a) * k / pieces);
        }
        return followed_breaks(at, breaks, chord);
    }
    static std::vector<Vec> followed_breaks(const std::function<Vec(double)>& at, const std::vector<double>& breaks,
                                            double chord)
    {
        std::vector<Vec> points{at(breaks.front())};
        const std::function<void(double, const Vec&, double, const Vec&, int)> follow =
            [&](double a, const Vec& pa, double b, const Vec& pb, int level) {
                const double m = 0.5 * (a + b);
                const Vec pm = at(m);
                if (level < kFollowDepth && norm(minus(pm, scaled(plus(pa, pb), 0.5))) > chord) {
                    follow(a, pa, m, pm, level + 1);
                    follow(m, pm, b, pb, level + 1);
                    return;
                }
                points.push_back(pb);
            };
        for (std::size_t k = 0; k + 1 < breaks.size(); ++k) {
            follow(breaks[k], points.back(), breaks[k + 1], at(breaks[k + 1]), 0);
        }
        return points;
    }

    // A loop's points one edge after the other, each junction once, in the loop's direction.
    template <typename Point>
    static void append_edge(std::vector<Point>& loop, std::vector<Point> edge)
    {
        edge.pop_back();
        loop.insert(loop.end(), edge.begin(), edge.end());
    }

    // How a face's surface goes around: the period of each parameter (0 for one that does not
    // go around), and which of its (u, v) lie on its axis, where a pole or apex is a whole line.
    struct Turns {
        Uv periods{0.0, 0.0};
        std::function<bool(const Uv&)> on_axis;
    };

    // Each edge's parameter-space curve moved by whole turns in the directions that go around, to start within half a turn of where the edge before
    // it ends: a file may give a curve in any turn, and only curves that follow on count the
    // loop's own turns about the axis.
    static void follow_on_by_turns(std::vector<EdgeUv>& edges, const Turns& turns)
    {
        for (std::size_t k = 1; k < edges.size(); ++k) {
            const Uv& end = edges[k - 1].samples.back();
            for (int c = 0; c < 2; ++c) {
                // At a pole or apex every angle names the same point: the next edge starts where
                // the file puts it.
                if (turns.periods[c] <= 0.0 || (turns.on_axis && turns.on_axis(end))) {
                    continue;
                }
                const double whole = std::round((end[c] - edges[k].samples.front()[c]) / turns.periods[c]);
                if (whole == 0.0) {
                    continue;
                }
                shift_edge(edges[k], c, whole * turns.periods[c]);
            }
        }
        // A loop through the axis closes its turns there, where every angle names one point: the
        // edges after the last point on the axis go back by the loop's whole turns. A loop that
        // starts on the axis closes along it already (a sphere's loop from pole to pole and back).
        const bool closes_on_axis = turns.on_axis && !edges.empty() && turns.on_axis(edges.back().samples.back());
        for (std::size_t k = edges.size(); turns.on_axis && !closes_on_axis && k-- > 1;) {
            if (!turns.on_axis(edges[k - 1].samples.back())) {
                continue;
            }
            for (int c = 0; c < 2; ++c) {
                const double whole =
                    turns.periods[c] > 0.0
                        ? std::round((edges.back().samples.back()[c] - edges.front().samples.front()[c]) / turns.periods[c])
                        : 0.0;
                for (std::size_t j = k; j < edges.size() && whole != 0.0; ++j) {
                    shift_edge(edges[j], c, -whole * turns.periods[c]);
                }
            }
            break;
        }
    }
    // An edge's parameter-space samples and curve moved by `by` in parameter c.
    static void shift_edge(EdgeUv& edge, int c, double by)
    {
        for (Uv& p : edge.samples) {
            p[c] += by;
        }
        if (edge.spline) {
            for (Uv& p : edge.spline->points) {
                p[c] += by;
            }
        }
    }

    // The parameter, 0 for u and 1 for v, along which an edge's end at a pole or apex runs to the
    // next edge's start there: the two differ in it and agree in the other, and the end lies on a
    // turning surface's axis, or elsewhere the two are less than a whole turn apart. -1 where they
    // meet, or differ otherwise (a seam crossed, a gap in the file).
    static int degenerate_line_between(const Uv& end, const Uv& start, const Turns& turns)
    {
        const auto same = [](double a, double b) { return std::abs(a - b) <= 1e-9 * std::max({1.0, std::abs(a), std::abs(b)}); };
        // On a turning surface the axis says it; elsewhere a whole turn apart is a seam crossed.
        const bool on_axis = turns.on_axis && turns.on_axis(end);
        for (int c = 0; c < 2; ++c) {
            const double apart = std::abs(end[c] - start[c]);
            const double turn = turns.periods[c] > 0.0 ? turns.periods[c] : 2.0 * std::numbers::pi;
            const bool whole_turn = std::abs(apart - turn) <= 1e-9 * turn;
            if (same(end[1 - c], start[1 - c]) && !same(end[c], start[c]) && (turns.on_axis ? on_axis : !whole_turn)) {
                return c;
            }
        }
        return -1;
    }
    static StepPlaneSpline parameter_line(const Uv& from, const Uv& to) { return {1, {0.0, 0.0, 1.0, 1.0}, {from, to}, {}}; }

    // Each edge's (u, v) points from its PCURVE; of a seam's two the one that follows on from its
    // neighbours, the other one where the loop runs the seam twice. Nothing when an edge has none
    // that is read.
    std::optional<std::vector<EdgeUv>> loop_uv(const std::vector<LoopEdge>& chain, const Uv& scale, bool exact)
    {
        std::vector<std::vector<EdgeUv>> options;
        for (const LoopEdge& edge : chain) {
            options.emplace_back();
            for (const std::int64_t pcurve : edge.pcurves) {
                if (auto samples = edge_uv(edge, pcurve, scale, exact)) {
                    options.back().push_back(std::move(*samples));
                }
            }
            if (options.back().empty()) {
                return std::nullopt;
            }
        }
        const std::size_t n = chain.size();
        std::vector<int> chosen(n, -1);
        for (std::size_t k = 0; k < n; ++k) {
            chosen[k] = options[k].size() == 1 ? 0 : -1;
        }
        const auto gap = [](const Uv& a, const Uv& b) { return std::hypot(a[0] - b[0], a[1] - b[1]); };
        for (bool changed = true; std::find(chosen.begin(), chosen.end(), -1) != chosen.end();) {
            if (!changed) {
                *std::find(chosen.begin(), chosen.end(), -1) = 0;
            }
            changed = false;
            for (std::size_t k = 0; k < n; ++k) {
                if (chosen[k] >= 0) {
                    continue;
                }
                const std::size_t before = (k + n - 1) % n;
                const std::size_t after = (k + 1) % n;
                for (std::size_t j = 0; j < n && chosen[k] < 0; ++j) {
                    if (j != k && chain[j].edge == chain[k].edge && chosen[j] >= 0) {
                        chosen[k] = 1 - chosen[j];
                    }
                }
                if (chosen[k] < 0 && chosen[before] >= 0) {
                    const Uv& end = options[before][static_cast<std::size_t>(chosen[before])].samples.back();
                    chosen[k] = gap(options[k][1].samples.front(), end) < gap(options[k][0].samples.front(), end) ? 1 : 0;
                } else if (chosen[k] < 0 && chosen[after] >= 0) {
                    const Uv& start = options[after][static_cast<std::size_t>(chosen[after])].samples.front();
                    chosen[k] = gap(options[k][1].samples.back(), start) < gap(options[k][0].samples.back(), start) ? 1 : 0;
                }
                changed = changed || chosen[k] >= 0;
            }
        }
        std::vector<EdgeUv> uv;
        for (std::size_t k = 0; k < n; ++k) {
            uv.push_back(std::move(options[k][static_cast<std::size_t>(chosen[k])]));
        }
        return uv;
    }

    // One bound of the face; with `exact`, its PCURVEs kept as curves where every edge has one
    // (StepFaceLoop::curves).
    StepFaceLoop face_bound(const Attributes& face, std::int64_t id, std::int64_t surface, const Uv& scale,
                            bool exact, const Turns& turns)
    {
        const Instance& bound = simple(face, id, {"FACE_OUTER_BOUND", "FACE_BOUND"});
        const std::string& entity = bound.records.front().name;
        const Attributes b(bound, bound.records.front(), 3, entity);
        StepFaceLoop loop;
        loop.outer = entity == "FACE_OUTER_BOUND";
        const Instance& edges = get(b.reference(1));
        const std::string name = edges.complex ? "" : edges.records.front().name;
        if (name == "POLY_LOOP") {
            const Attributes l(edges, edges.records.front(), 2, "POLY_LOOP");
            for (const Value& corner : l.list(1)) {
                loop.points.push_back(point(l, l.reference_of(corner)));
            }
        } else if (name == "EDGE_LOOP") {
            const Attributes l(edges, edges.records.front(), 2, "EDGE_LOOP");
            std::vector<LoopEdge> chain;
            for (const Value& edge : l.list(1)) {
                chain.push_back(loop_edge(l, l.reference_of(edge), surface));
            }
            auto uv = loop_uv(chain, scale, exact);
            const auto whole = [](const EdgeUv& e) { return e.spline.has_value(); };
            if (uv && exact && !std::all_of(uv->begin(), uv->end(), whole)) {
                uv = loop_uv(chain, scale, false); // followed closely, as a polygon
            }
            if (uv) {
                follow_on_by_turns(*uv, turns);
                for (int c = 0; c < 2; ++c) {
                    loop.winding[c] = uv->back().samples.back()[c] - uv->front().samples.front()[c];
                }
                exact = exact && std::all_of(uv->begin(), uv->end(), whole);
                std::vector<Uv> starts;
                for (const EdgeUv& edge : *uv) {
                    starts.push_back(edge.samples.front());
                }
                for (std::size_t k = 0; k < chain.size(); ++k) {
                    loop.vertices.emplace_back(loop.uv.size(), chain[k].first);
                    const Uv end = (*uv)[k].samples.back();
                    append_edge(loop.uv, std::move((*uv)[k].samples));
                    if (exact) {
                        loop.curves.push_back(std::move(*(*uv)[k].spline));
                    }
                    // Where two edges meet at a pole or apex, one point of space is a line of the
                    // parameter plane: the loop runs along it from the one edge's end to the
                    // other's start, and does not cut across the face to it.
                    const std::size_t next = (k + 1) % chain.size();
                    const int along = degenerate_line_between(end, starts[next], turns);
                    if (along >= 0 && (next != 0 || loop.winding[along] != 0.0)) {
                        loop.uv.push_back(end);
                        if (exact) {
                            loop.curves.push_back(parameter_line(end, starts[next]));
                        }
                        if (next == 0) {
                            loop.winding[along] = 0.0;
                        }
                    }
                }
            } else {
                for (const LoopEdge& edge : chain) {
                    loop.vertices.emplace_back(loop.points.size(), edge.first);
                    append_edge(loop.points, edge_points(edge));
                }
            }
        } else {
            throw NotRead(face.type() + " bounded by a " + edges.type_name());
        }
        // A loop once around an axis may be one straight edge of the parameter plane.
        const bool around = loop.winding != std::array<double, 2>{0.0, 0.0};
        if (loop.uv.size() + loop.points.size() < (around ? 1U : 3U)) {
            throw NotRead(face.type() + " with a loop that encloses nothing");
        }
        if (!b.logical(2)) {
            std::reverse(loop.uv.begin(), loop.uv.end());
            std::reverse(loop.curves.begin(), loop.curves.end());
            std::for_each(loop.curves.begin(), loop.curves.end(), reverse_spline);
            std::reverse(loop.points.begin(), loop.points.end());
            for (auto& [index, vertex] : loop.vertices) {
                index = loop.uv.size() + loop.points.size() - 1 - index;
            }
            loop.winding = {-loop.winding[0], -loop.winding[1]};
        }
        return loop;
    }

    // Ids that sets and shape representations list as their items.
    std::set<std::int64_t> listed_in_sets_and_representations() const
    {
        std::set<std::int64_t> listed;
        for (const auto& [id, instance] : file_.instances) {
            const std::string& name = instance.records.front().name;
            const bool lister = !instance.complex && (name == "GEOMETRIC_SET" || name == "GEOMETRIC_CURVE_SET" ||
                                                      (name.ends_with("REPRESENTATION") && name != "DEFINITIONAL_REPRESENTATION"));
            const auto& values = instance.records.front().values;
            if (lister && values.size() >= 2 && values[1].kind == Value::Kind::list) {
                for (const Value& item : values[1].items) {
                    if (item.kind == Value::Kind::reference) {
                        listed.insert(item.id);
                    }
                }
            }
        }
        return listed;
    }
    bool is_curve(const Instance& instance) const
    {
        const Kind kind = kind_of(instance);
        return kind == Kind::line || kind == Kind::circle || kind == Kind::ellipse || kind == Kind::trimmed_curve ||
               kind == Kind::spline_curve;
    }

    // Ids referenced from an instance that uses them as part of its own geometry.
    std::set<std::int64_t> used_by_geometry() const
    {
        std::set<std::int64_t> used;
        for (const auto& [id, instance] : file_.instances) {
            bool lister = false;
            for (const Record& record : instance.records) {
                lister = lister || lists_geometry_only(record.name);
            }
            if (lister) {
                continue;
            }
            for (const Record& record : instance.records) {
                collect(record.values, used);
            }
        }
        return used;
    }
    static void collect(const std::vector<Value>& values, std::set<std::int64_t>& out)
    {
        for (const Value& v : values) {
            if (v.kind == Value::Kind::reference) {
                out.insert(v.id);
            } else {
                collect(v.items, out);
            }
        }
    }

    // The units of the instance's geometry from here on.
    void use_units_of(std::int64_t id)
    {
        const StepUnits& units = unit_map_.of(id);
        length_factor_ = units.millimetres;
        angle_factor_ = units.radians;
    }
    double length(const Attributes& a, double value) const
    {
        const double scaled_value = length_factor_ == 1.0 ? value : value * length_factor_;
        if (!std::isfinite(scaled_value)) {
            a.fail("a length beyond the range of numbers once in millimetres");
        }
        return scaled_value;
    }

    const Instance& referenced(const Attributes& a, std::int64_t id, std::string_view entity) const
    {
        const Instance& target = get(id);
        if (target.complex || target.records.front().name != entity) {
            a.fail("#" + std::to_string(id) + " is a " + target.type_name() + ", not a " + std::string(entity));
        }
        return target;
    }

    Vec point(const Attributes& user, std::int64_t id) const
    {
        const Instance& instance = referenced(user, id, "CARTESIAN_POINT");
        return coordinates(instance);
    }
    Vec coordinates(const Instance& instance) const
    {
        const Attributes a(instance, instance.records.front(), 2, "CARTESIAN_POINT");
        const auto& values = a.list(1);
        if (values.size() != 3) {
            a.fail("a point of " + std::to_string(values.size()) + " coordinates in a 3-D model");
        }
        return motion_.point(
            {length(a, a.number_of(values[0])), length(a, a.number_of(values[1])), length(a, a.number_of(values[2]))});
    }
    // Points and directions come in where the occurrence being read places them.
    Vec direction(const Attributes& user, std::int64_t id) const { return motion_.direction(local_direction(user, id)); }
    Vec local_direction(const Attributes& user, std::int64_t id) const
    {
        const Instance& instance = referenced(user, id, "DIRECTION");
        const Attributes a(instance, instance.records.front(), 2, "DIRECTION");
        const auto& values = a.list(1);
        if (values.size() != 3) {
            a.fail("a direction of " + std::to_string(values.size()) + " ratios in a 3-D model");
        }
        const Vec d{a.number_of(values[0]), a.number_of(values[1]), a.number_of(values[2])};
        if (norm(d) == 0.0) {
            a.fail("a zero direction");
        }
        return scaled(d, 1.0 / norm(d));
    }

    struct Frame {
        Vec origin, x, y, z;
    };
    Frame placement(const Attributes& user, std::int64_t id) const
    {
        const Instance& instance = referenced(user, id, "AXIS2_PLACEMENT_3D");
        const Attributes a(instance, instance.records.front(), 4, "AXIS2_PLACEMENT_3D");
        Frame f;
        f.origin = point(a, a.reference(1));
        // The axes in the placement's own space, then where the occurrence puts them. Without a
        // reference direction the x axis comes from (1, 0, 0), or (0, 1, 0) when the axis is
        // (1, 0, 0) itself.
        const Vec z = a.omitted(2) ? Vec{0.0, 0.0, 1.0} : local_direction(a, a.reference(2));
        Vec reference = a.omitted(3) ? (z == Vec{1.0, 0.0, 0.0} ? Vec{0.0, 1.0, 0.0} : Vec{1.0, 0.0, 0.0})
                                     : local_direction(a, a.reference(3));
        const Vec across = minus(reference, scaled(z, dot(reference, z)));
        if (norm(across) < 1e-12) {
            a.fail("the reference direction is parallel to the axis");
        }
        const Vec x = scaled(across, 1.0 / norm(across));
        f.z = motion_.direction(z);
        f.x = motion_.direction(x);
        f.y = motion_.direction(cross(z, x));
        return f;
    }

    // The motion from the origin's frame onto the placement, where the file puts it.
    RigidMotion frame_motion(std::int64_t id)
    {
        use_units_of(id);
        const Instance& instance = get(id);
        const Attributes a(instance, instance.records.front(), 4, "AXIS2_PLACEMENT_3D");
        const Frame f = placement(a, id);
        RigidMotion motion;
        motion.axes = {f.x, f.y, f.z};
        motion.origin = f.origin;
        return motion;
    }

    static Json entity(const std::string& type, std::int64_t id, const std::string& name, Json fields,
                       const char* label_key = nullptr, const char* label = nullptr)
    {
        Json properties = Json::object();
        if (label_key != nullptr) {
            properties[label_key] = label;
        }
        properties["properties"] = std::move(fields);
        return Json{{"type", type},      {"handle", id},      {"name", name},
                    {"visible", true},   {"selected", false}, {"properties", std::move(properties)}};
    }

    std::optional<Json> convert(const Instance& instance, Kind kind)
    {
        switch (kind) {
        case Kind::point: {
            const Attributes a(instance, instance.records.front(), 2, "CARTESIAN_POINT");
            return entity("point", instance.id, a.text(0), Json{{"coordinates", json_point(coordinates(instance))}});
        }
        case Kind::line: {
            const Attributes a(instance, instance.records.front(), 3, "LINE");
            const auto [start, step] = line_frame(a);
            return line_entity(instance.id, a.text(0), start, plus(start, step));
        }
        case Kind::circle: {
            const Attributes a(instance, instance.records.front(), 3, "CIRCLE");
            return entity("circle", instance.id, a.text(0), circle_fields(a), "curve_type", "Circle");
        }
        case Kind::ellipse: {
            const Attributes a(instance, instance.records.front(), 4, "ELLIPSE");
            return entity("ellipse", instance.id, a.text(0), ellipse_fields(a, 0.0, 2.0 * std::numbers::pi),
                          "curve_type", "Ellipse");
        }
        case Kind::trimmed_curve:
            return trimmed_curve(instance);
        case Kind::spline_curve:
            return spline_curve(instance);
        case Kind::spline_surface:
            return spline_surface(instance);
        case Kind::rectangular_trimmed_surface:
            return trimmed_surface(instance);
        case Kind::sphere: {
            const Attributes a(instance, instance.records.front(), 3, "SPHERICAL_SURFACE");
            return sphere(a, a.text(0));
        }
        case Kind::torus: {
            const Attributes a(instance, instance.records.front(), 4, "TOROIDAL_SURFACE");
            return torus(a, a.text(0));
        }
        case Kind::revolution: {
            const Attributes a(instance, instance.records.front(), 3, "SURFACE_OF_REVOLUTION");
            return revolution(a, a.text(0), std::nullopt, std::nullopt);
        }
        case Kind::plane:
        case Kind::unbounded_surface:
        case Kind::other:
            break;
        }
        return std::nullopt;
    }

    // The line's start and its step for parameter 1.
    std::pair<Vec, Vec> line_frame(const Attributes& a) const
    {
        const Vec start = point(a, a.reference(1));
        const Instance& vector = referenced(a, a.reference(2), "VECTOR");
        const Attributes v(vector, vector.records.front(), 3, "VECTOR");
        const double magnitude = length(v, v.number(2));
        if (!(magnitude > 0.0)) {
            v.fail("the magnitude is not positive");
        }
        return {start, scaled(direction(v, v.reference(1)), magnitude)};
    }

    static Json line_entity(std::int64_t id, const std::string& name, const Vec& start, const Vec& end)
    {
        return entity("line", id, name, Json{{"start_point", json_point(start)}, {"end_point", json_point(end)}},
                      "curve_type", "Line");
    }

    Json circle_fields(const Attributes& a) const
    {
        const Frame f = placement(a, a.reference(1));
        const double radius = length(a, a.number(2));
        if (!(radius > 0.0)) {
            a.fail("the radius is not positive");
        }
        return Json{{"center", json_point(f.origin)},
                    {"radius", radius},
                    {"normal", json_point(f.z)},
                    {"start_axis", json_point(f.x)}};
    }

    // A trim's parameter, or its point's parameter on the basis curve.
    double trim_parameter(const Attributes& a, std::size_t k, const std::function<double(const Vec&)>& locate) const
    {
        const auto& trims = a.list(k);
        for (const Value& trim : trims) {
            if (trim.kind == Value::Kind::typed && trim.text == "PARAMETER_VALUE") {
                return a.number_of(trim);
            }
        }
        for (const Value& trim : trims) {
            if (trim.kind == Value::Kind::reference) {
                return locate(point(a, trim.id));
            }
        }
        a.fail("a trim holds neither a parameter nor a point");
    }

    // The angles of a trimmed circle or ellipse in radians, running counter-clockwise from the
    // start at most once around; `locate` gives a trim point's angle in radians.
    std::pair<double, double> trim_angles(const Attributes& a, bool sense,
                                          const std::function<double(const Vec&)>& locate) const
    {
        const auto in_file_units = [&](const Vec& p) { return locate(p) / angle_factor_; };
        double start = trim_parameter(a, 2, in_file_units) * angle_factor_;
        double end = trim_parameter(a, 3, in_file_units) * angle_factor_;
        if (!sense) {
            std::swap(start, end);
        }
        return {start, start + turn_sweep(start, end)};
    }

    // An ellipse between two of its angles. The kernel's ellipse counts its angles from a start
    // axis, on its longer axis: the start axis is the direction of the start point, the angles
    // run from 0, and a longer second semi-axis turns the frame a quarter.
    Json ellipse_fields(const Attributes& e, double start, double end) const
    {
        Frame f = placement(e, e.reference(1));
        double a = length(e, e.number(2));
        double b = length(e, e.number(3));
        if (!(a > 0.0) || !(b > 0.0)) {
            e.fail("a semi-axis is not positive");
        }
        if (b > a) {
            const Vec x = f.y;
            f.y = scaled(f.x, -1.0);
            f.x = x;
            std::swap(a, b);
            start -= std::numbers::pi / 2;
            end -= std::numbers::pi / 2;
        }
        const Vec start_axis = plus(scaled(f.x, a * std::cos(start)), scaled(f.y, b * std::sin(start)));
        return Json{{"center", json_point(f.origin)},
                    {"semi_major_axis", a},
                    {"semi_minor_axis", b},
                    {"major_axis_direction", json_point(f.x)},
                    {"normal", json_point(f.z)},
                    {"start_axis", json_point(start_axis)},
                    {"start_angle", 0.0},
                    {"end_angle", end - start}};
    }

    std::optional<Json> trimmed_curve(const Instance& instance)
    {
        const Attributes a(instance, instance.records.front(), 6, "TRIMMED_CURVE");
        const Instance& basis = get(a.reference(1));
        const bool sense = a.logical(4);
        if (!basis.complex && basis.records.front().name == "LINE") {
            const Attributes l(basis, basis.records.front(), 3, "LINE");
            // Named copies, not structured bindings: the lambda below captures them.
            const std::pair<Vec, Vec> frame = line_frame(l);
            const Vec origin = frame.first;
            const Vec step = frame.second;
            const auto locate = [&](const Vec& p) { return dot(minus(p, origin), step) / dot(step, step); };
            double t1 = trim_parameter(a, 2, locate);
            double t2 = trim_parameter(a, 3, locate);
            if (!sense) {
                std::swap(t1, t2);
            }
            const Vec start = plus(origin, scaled(step, t1));
            const Vec end = plus(origin, scaled(step, t2));
            if (start == end) {
                a.fail("the trimmed line has no length");
            }
            return line_entity(instance.id, a.text(0), start, end);
        }
        if (!basis.complex && basis.records.front().name == "CIRCLE") {
            const Attributes c(basis, basis.records.front(), 3, "CIRCLE");
            Json fields = circle_fields(c);
            const Frame f = placement(c, c.reference(1));
            const auto [start, end] = trim_angles(a, sense, [&](const Vec& p) {
                const Vec d = minus(p, f.origin);
                return std::atan2(dot(d, f.y), dot(d, f.x));
            });
            if (end - start > 2.0 * std::numbers::pi - kTurnTolerance) {
                fields["start_axis"] = json_point(plus(scaled(f.x, std::cos(start)), scaled(f.y, std::sin(start))));
                return entity("circle", instance.id, a.text(0), std::move(fields), "curve_type", "Circle");
            }
            fields["start_angle"] = start;
            fields["end_angle"] = end;
            return entity("arc", instance.id, a.text(0), std::move(fields), "curve_type", "Arc");
        }
        if (kind_of(basis) == Kind::spline_curve) {
            return trimmed_spline(a, basis, sense);
        }
        if (!basis.complex && basis.records.front().name == "ELLIPSE") {
            const Attributes e(basis, basis.records.front(), 4, "ELLIPSE");
            const Frame f = placement(e, e.reference(1));
            const double a1 = e.number(2);
            const double a2 = e.number(3);
            const auto [start, end] = trim_angles(a, sense, [&](const Vec& p) {
                const Vec d = minus(p, f.origin);
                return std::atan2(dot(d, f.y) / a2, dot(d, f.x) / a1);
            });
            return entity("ellipse", instance.id, a.text(0), ellipse_fields(e, start, end), "curve_type", "Ellipse");
        }
        unsupported_label_ = "TRIMMED_CURVE of " + basis.type_name();
        return std::nullopt;
    }

    // A spline between its trims, as a spline of its own running from the first trim to the
    // second; across its end when it is closed.
    std::optional<Json> trimmed_spline(const Attributes& a, const Instance& basis, bool sense)
    {
        Json curve = *spline_curve(basis);
        Json& fields = curve["properties"]["properties"];
        const TrimmableSpline spline = spline_of(fields);
        const auto locate = [&](const Vec& p) { return closest_parameter(spline, p); };
        const double first = trim_parameter(a, 2, locate);
        const double last = trim_parameter(a, 3, locate);
        const double extent = reach_from_first(spline.points);
        const std::optional<TrimmableSpline> part = spline_trim(spline, first, last, sense, 1e-9 * std::max(1.0, extent));
        if (!part) {
            a.fail("the trims bound no piece of the open curve");
        }
        set_spline(fields, *part);
        if (curve["type"] == "bezier_curve") {
            curve["type"] = "bspline_curve";
            curve["properties"]["curve_type"] = "BSpline";
        }
        curve["handle"] = a.id();
        curve["name"] = a.text(0);
        return curve;
    }

    // A spline curve record's fields as a spline, and a spline written back into them.
    static TrimmableSpline spline_of(const Json& fields)
    {
        TrimmableSpline spline;
        spline.degree = fields["degree"].get<int>();
        spline.points = fields["control_points"].get<std::vector<Vec>>();
        spline.knots = fields.contains("knots") ? fields["knots"].get<std::vector<double>>()
                                                : bezier_knots(spline.points.size());
        spline.weights = fields.contains("weights") ? fields["weights"].get<std::vector<double>>()
                                                    : std::vector<double>(spline.points.size(), 1.0);
        return spline;
    }
    static void set_spline(Json& fields, const TrimmableSpline& spline)
    {
        fields["control_points"] = Json::array();
        for (const Vec& p : spline.points) {
            fields["control_points"].push_back(json_point(p));
        }
        fields["knots"] = spline.knots;
        if (fields.contains("weights")) {
            fields["weights"] = spline.weights;
        }
    }

    // A parameter window [first, second] in the file's values, in increasing order.
    using Window = std::pair<double, double>;

    static bool same(double a, double b, double scale) { return std::abs(a - b) <= 1e-9 * std::max(1.0, scale); }
    bool whole_turn(const Window& u) const
    {
        return same((u.second - u.first) * angle_factor_, 2.0 * std::numbers::pi, 2.0 * std::numbers::pi);
    }

    // The bounds at attributes k and k + 1 as an increasing window. A periodic direction runs from
    // the first bound to the second in the sense of the flag at `sense_at`, once around at most, so
    // a window that wraps past its period's end ends beyond it.
    Window window(const Attributes& a, std::size_t k, std::size_t sense_at, bool periodic) const
    {
        const double first = a.number(k), second = a.number(k + 1);
        if (!(first != second)) {
            a.fail("the parameter window has no area");
        }
        if (!periodic) {
            return {std::min(first, second), std::max(first, second)};
        }
        const bool sense = a.logical(sense_at);
        Window w{sense ? first : second, sense ? second : first};
        if (w.second < w.first) {
            w.second += 2.0 * std::numbers::pi / angle_factor_;
        }
        return w;
    }

    // A surface restricted to a parameter window becomes a record when the native type holds that
    // part: a plane's rectangle, a cylinder's or a cone's height over a whole turn, an extrusion
    // over its whole curve from its start, a revolution's angles over its whole curve, a sphere or
    // torus whole. Any other window is counted as left out.
    std::optional<Json> trimmed_surface(const Instance& instance)
    {
        const Attributes a(instance, instance.records.front(), 8, "RECTANGULAR_TRIMMED_SURFACE");
        const Instance& basis = get(a.reference(1));
        const std::string basis_name = basis.complex ? std::string() : basis.records.front().name;
        const bool turning = basis_name == "CYLINDRICAL_SURFACE" || basis_name == "CONICAL_SURFACE" ||
                             basis_name == "SPHERICAL_SURFACE" || basis_name == "TOROIDAL_SURFACE" ||
                             basis_name == "SURFACE_OF_REVOLUTION";
        const Window u = window(a, 2, 6, turning);
        const Window v = window(a, 4, 7, basis_name == "TOROIDAL_SURFACE");
        const bool known = turning || basis_name == "PLANE" || basis_name == "SURFACE_OF_LINEAR_EXTRUSION" ||
                           kind_of(basis) == Kind::spline_surface;
        unsupported_label_ =
            "RECTANGULAR_TRIMMED_SURFACE of " + basis.type_name() + (known ? " (part of its surface)" : "");
        const std::string name = a.text(0);
        if (basis_name == "PLANE") {
            return trimmed_plane(a, basis, name, u, v);
        }
        if (basis_name == "CYLINDRICAL_SURFACE" && whole_turn(u)) {
            const Attributes c(basis, basis.records.front(), 3, "CYLINDRICAL_SURFACE");
            const Frame f = placement(c, c.reference(1));
            const double radius = length(c, c.number(2));
            if (!(radius > 0.0)) {
                c.fail("the radius is not positive");
            }
            const double bottom = length(a, v.first);
            return entity("cylinder", instance.id, name,
                          Json{{"center", json_point(plus(f.origin, scaled(f.z, bottom)))},
                               {"axis", json_point(f.z)},
                               {"radius", radius},
                               {"height", length(a, v.second) - bottom}},
                          "surface_type", "Cylinder");
        }
        if (basis_name == "CONICAL_SURFACE" && whole_turn(u)) {
            return trimmed_cone(a, basis, name, v);
        }
        if (basis_name == "SPHERICAL_SURFACE" && whole_turn(u) &&
            same(v.first * angle_factor_, -std::numbers::pi / 2, 1.0) &&
            same(v.second * angle_factor_, std::numbers::pi / 2, 1.0)) {
            const Attributes s(basis, basis.records.front(), 3, "SPHERICAL_SURFACE");
            return sphere(s, name);
        }
        if (basis_name == "TOROIDAL_SURFACE" && whole_turn(u) && whole_turn(v)) {
            const Attributes t(basis, basis.records.front(), 4, "TOROIDAL_SURFACE");
            return torus(t, name);
        }
        if (basis_name == "SURFACE_OF_LINEAR_EXTRUSION" && v.first == 0.0) {
            return extrusion(basis, name, u, v.second);
        }
        if (basis_name == "SURFACE_OF_REVOLUTION" &&
            (u.second - u.first) * angle_factor_ <= 2.0 * std::numbers::pi + kTurnTolerance) {
            const Attributes r(basis, basis.records.front(), 3, "SURFACE_OF_REVOLUTION");
            return revolution(r, name, u, v);
        }
        if (kind_of(basis) == Kind::spline_surface) {
            return whole_spline_window(a, basis, name, u, v);
        }
        return std::nullopt;
    }

    // A spline surface over its whole domain is that surface; the native model keeps no window on
    // a spline, so a smaller one is counted as left out.
    std::optional<Json> whole_spline_window(const Attributes& a, const Instance& basis, const std::string& name,
                                            const Window& u, const Window& v)
    {
        std::optional<Json> surface = spline_surface(basis);
        const Json& fields = (*surface)["properties"]["properties"];
        const auto domain = [&](const char* letter) {
            const std::string prefix(letter);
            const Json& knots = fields[prefix + "_knots"];
            if (knots.is_null()) {
                return Window{0.0, 1.0}; // a Bezier patch
            }
            const auto degree = static_cast<std::size_t>(fields[prefix + "_degree"].get<int>());
            return Window{knots[degree].get<double>(), knots[knots.size() - 1 - degree].get<double>()};
        };
        const Window du = domain("u"), dv = domain("v");
        const auto covers = [](const Window& window, const Window& whole) {
            const double scale = std::max(std::abs(whole.first), std::abs(whole.second));
            return same(window.first, whole.first, scale) && same(window.second, whole.second, scale);
        };
        if (!covers(u, du) || !covers(v, dv)) {
            return std::nullopt;
        }
        (*surface)["name"] = name;
        (*surface)["handle"] = a.id();
        return surface;
    }

    std::optional<Json> trimmed_plane(const Attributes& a, const Instance& basis, const std::string& name,
                                      const Window& u, const Window& v) const
    {
        const Attributes p(basis, basis.records.front(), 2, "PLANE");
        const Frame f = placement(p, p.reference(1));
        const double u0 = length(a, u.first), v0 = length(a, v.first);
        const double width = length(a, u.second) - u0, height = length(a, v.second) - v0;
        if (!(width > 0.0) || !(height > 0.0)) {
            a.fail("the trimmed plane has no area");
        }
        const Vec origin = plus(f.origin, plus(scaled(f.x, u0), scaled(f.y, v0)));
        return entity("plane", a.id(), name,
                      Json{{"origin", json_point(origin)},
                           {"u_vector", json_point(scaled(f.x, width))},
                           {"v_vector", json_point(scaled(f.y, height))},
                           {"normal", json_point(f.z)},
                           {"width", width},
                           {"height", height}},
                      "surface_type", "Plane");
    }

    // The radius grows with v from the placement's circle; the native cone reaches its tip, so
    // the window must start where the radius is 0.
    std::optional<Json> trimmed_cone(const Attributes& a, const Instance& basis, const std::string& name,
                                     const Window& v)
    {
        const Attributes c(basis, basis.records.front(), 4, "CONICAL_SURFACE");
        const Frame f = placement(c, c.reference(1));
        const double radius = length(c, c.number(2));
        const double semi_angle = c.number(3) * angle_factor_;
        if (!(radius >= 0.0) || !(semi_angle > 0.0) || !(semi_angle < std::numbers::pi / 2)) {
            c.fail("the radius is negative or the semi-angle is not between 0 and a right angle");
        }
        const double bottom = length(a, v.first), top = length(a, v.second);
        const double slope = std::tan(semi_angle);
        const double tip_radius = radius + bottom * slope;
        const double base_radius = radius + top * slope;
        if (!same(tip_radius, 0.0, base_radius)) {
            unsupported_label_ = "RECTANGULAR_TRIMMED_SURFACE of CONICAL_SURFACE (cut below its tip)";
            return std::nullopt;
        }
        return entity("cone", a.id(), name,
                      Json{{"center", json_point(plus(f.origin, scaled(f.z, top)))},
                           {"axis", json_point(scaled(f.z, -1.0))},
                           {"base_radius", base_radius},
                           {"top_radius", 0.0},
                           {"height", top - bottom}},
                      "surface_type", "Cone");
    }

    std::optional<Json> sphere(const Attributes& s, const std::string& name) const
    {
        // The native sphere is whole and turns about z: the same point set whatever the placement's axes.
        const Frame f = placement(s, s.reference(1));
        const double radius = length(s, s.number(2));
        if (!(radius > 0.0)) {
            s.fail("the radius is not positive");
        }
        return entity("sphere", s.id(), name, Json{{"center", json_point(f.origin)}, {"radius", radius}},
                      "surface_type", "Sphere");
    }

    std::optional<Json> torus(const Attributes& t, const std::string& name) const
    {
        const Frame f = placement(t, t.reference(1));
        const double major = length(t, t.number(2));
        const double minor = length(t, t.number(3));
        if (!(minor > 0.0) || !(major > minor)) {
            t.fail("the radii are not major > minor > 0");
        }
        return entity("torus", t.id(), name,
                      Json{{"center", json_point(f.origin)},
                           {"axis", json_point(f.z)},
                           {"major_radius", major},
                           {"minor_radius", minor}},
                      "surface_type", "Torus");
    }

    // The swept curve as an entity of its own and its whole parameter range in the file's values;
    // nothing when it has no native form or no bounded range.
    std::optional<std::pair<std::int64_t, Window>> profile(const Attributes& user, std::int64_t id)
    {
        const Instance& curve = get(id);
        const Kind kind = kind_of(curve);
        std::optional<Window> range;
        if (kind == Kind::circle || kind == Kind::ellipse) {
            range = Window{0.0, 2.0 * std::numbers::pi / angle_factor_};
        } else if (kind == Kind::trimmed_curve) {
            const Attributes t(curve, curve.records.front(), 6, "TRIMMED_CURVE");
            const auto given = [&](std::size_t k) -> std::optional<double> {
                for (const Value& trim : t.list(k)) {
                    if (trim.kind == Value::Kind::typed && trim.text == "PARAMETER_VALUE") {
                        return t.number_of(trim);
                    }
                }
                return std::nullopt;
            };
            const auto first = given(2), last = given(3);
            if (first && last && t.logical(4) && *first < *last) {
                range = Window{*first, *last};
            }
        }
        if (kind != Kind::circle && kind != Kind::ellipse && kind != Kind::trimmed_curve &&
            kind != Kind::spline_curve) {
            unsupported_label_ = user.type() + " of " + curve.type_name();
            return std::nullopt;
        }
        const std::string label = unsupported_label_;
        std::optional<Json> entry = convert(curve, kind);
        if (!entry) {
            unsupported_label_ = user.type() + " of " + unsupported_label_;
            return std::nullopt;
        }
        unsupported_label_ = label;
        if (kind == Kind::spline_curve) {
            const Json& fields = (*entry)["properties"]["properties"];
            const auto degree = static_cast<std::size_t>(fields["degree"].get<int>());
            if (fields.contains("knots")) {
                const auto knots = fields["knots"].get<std::vector<double>>();
                range = Window{knots[degree], knots[knots.size() - 1 - degree]};
            } else {
                range = Window{0.0, 1.0};
            }
        }
        if (!range) {
            unsupported_label_ = user.type() + " of a curve trimmed other than by increasing parameters";
            return std::nullopt;
        }
        profiles_[curve.id] = std::move(*entry);
        return std::pair{curve.id, *range};
    }

    std::optional<Json> extrusion(const Instance& basis, const std::string& name, const Window& u, double v_end)
    {
        const Attributes e(basis, basis.records.front(), 3, "SURFACE_OF_LINEAR_EXTRUSION");
        const Instance& vector = referenced(e, e.reference(2), "VECTOR");
        const Attributes v(vector, vector.records.front(), 3, "VECTOR");
        const double distance = length(v, v.number(2)) * v_end;
        if (!(distance > 0.0)) {
            v.fail("the extrusion has no length");
        }
        const Vec direction = this->direction(v, v.reference(1));
        const auto swept = profile(e, e.reference(1));
        if (!swept) {
            return std::nullopt;
        }
        if (!same(u.first, swept->second.first, std::abs(u.first)) ||
            !same(u.second, swept->second.second, std::abs(u.second))) {
            return std::nullopt;
        }
        return swept_entity("extrude_surface", e.id(), name, Json{{"direction", json_point(direction)}, {"distance", distance}},
                            swept->first,
                            "tolvane-record 1 surface extrude " + numbers_text(direction) + " " + numbers_text(distance));
    }

    // A swept surface's entry. Its curve only defines it: the entry holds it and the kernel's
    // record of the surface, unless the file also holds the curve as a shape of its own, which
    // then comes in as an entity the entry names (and so does one that no kernel record holds).
    Json swept_entity(const std::string& type, std::int64_t id, const std::string& name, Json fields, std::int64_t curve,
                      const std::string& record_head)
    {
        const std::optional<std::string> body = kernel_curve_body(profiles_.at(curve), Vec{0.0, 0.0, 0.0});
        if (listed_.contains(curve) || !body) {
            fields["profile_curve_handle"] = curve;
        } else {
            fields["profile_curve"] = profiles_.at(curve);
        }
        if (listed_.contains(curve) || body) {
            profiles_.erase(curve);
        }
        const bool extrusion = type == "extrude_surface";
        Json made = entity(type, id, name, std::move(fields), "surface_type",
                           extrusion ? "Extrude_Surface" : "Revolve_Surface");
        if (body) {
            made["kernel_record"] = record_head + " " + *body;
        }
        return made;
    }

    // The angles default to a whole turn from 0 and the curve's range to the whole curve.
    std::optional<Json> revolution(const Attributes& r, const std::string& name, std::optional<Window> u,
                                   std::optional<Window> v)
    {
        const Instance& axis = referenced(r, r.reference(2), "AXIS1_PLACEMENT");
        const Attributes line(axis, axis.records.front(), 3, "AXIS1_PLACEMENT");
        const Vec origin = point(line, line.reference(1));
        const Vec direction = line.omitted(2) ? Vec{0.0, 0.0, 1.0} : this->direction(line, line.reference(2));
        const auto swept = profile(r, r.reference(1));
        if (!swept) {
            return std::nullopt;
        }
        if (v && (!same(v->first, swept->second.first, std::abs(v->first)) ||
                  !same(v->second, swept->second.second, std::abs(v->second)))) {
            return std::nullopt;
        }
        const double degrees = angle_factor_ * 180.0 / std::numbers::pi;
        const Window angles = u.value_or(Window{0.0, 2.0 * std::numbers::pi / angle_factor_});
        return swept_entity("revolve_surface", r.id(), name,
                            Json{{"axis_origin", json_point(origin)},
                                 {"axis_direction", json_point(direction)},
                                 {"start_angle_degrees", angles.first * degrees},
                                 {"angle_degrees", (angles.second - angles.first) * degrees}},
                            swept->first,
                            "tolvane-record 1 surface revolve " + numbers_text(origin) + " " + numbers_text(direction) +
                                " " + numbers_text(angles.first * angle_factor_) + " " +
                                numbers_text(angles.second * angle_factor_));
    }

    // The parts of a spline instance; `base` is B_SPLINE_CURVE or B_SPLINE_SURFACE.
    SplineParts spline_parts(const Instance& instance, const std::string& base, std::size_t base_count,
                             std::size_t knot_count) const
    {
        SplineParts parts;
        const std::string knotted = base + "_WITH_KNOTS";
        const std::string bezier = base == "B_SPLINE_CURVE" ? "BEZIER_CURVE" : "BEZIER_SURFACE";
        if (!instance.complex) {
            const Record& record = instance.records.front();
            parts.bezier = record.name == bezier;
            const std::size_t expected = 1 + base_count + (parts.bezier ? 0 : knot_count);
            const Attributes a(instance, record, expected, record.name);
            parts.name = a.text(0);
            parts.spline.assign(record.values.begin() + 1, record.values.begin() + 1 + static_cast<long>(base_count));
            parts.knots.assign(record.values.begin() + 1 + static_cast<long>(base_count), record.values.end());
            return parts;
        }
        const Record* spline = instance.record(base);
        const Attributes s(instance, *spline, base_count, base);
        parts.spline = spline->values;
        if (const Record* k = instance.record(knotted)) {
            const Attributes check(instance, *k, knot_count, knotted);
            parts.knots = k->values;
        } else if (instance.record(bezier) != nullptr) {
            parts.bezier = true;
        } else {
            s.fail("only knotted and Bezier forms are read");
        }
        const std::string rational = "RATIONAL_" + base;
        if (const Record* w = instance.record(rational)) {
            const Attributes check(instance, *w, 1, rational);
            parts.weights = w->values.front();
        }
        if (const Record* item = instance.record("REPRESENTATION_ITEM")) {
            const Attributes n(instance, *item, 1, "REPRESENTATION_ITEM");
            parts.name = n.text(0);
        }
        return parts;
    }

    // The full knot vector from distinct knots and multiplicities, checked against the points.
    std::vector<double> knot_vector(const Attributes& a, const Value& multiplicities, const Value& knots,
                                    std::size_t point_count, int degree, const std::string& what) const
    {
        const auto& m = a.list_of(multiplicities);
        const auto& k = a.list_of(knots);
        if (m.size() != k.size() || m.empty()) {
            a.fail(what + std::to_string(m.size()) + " multiplicities for " + std::to_string(k.size()) + " knots");
        }
        std::vector<double> vector;
        for (std::size_t i = 0; i < m.size(); ++i) {
            const int count = a.integer_of(m[i]);
            const double value = a.number_of(k[i]);
            if (count < 1 || count > degree + 1) {
                a.fail(what + "a multiplicity of " + std::to_string(count) + " for degree " + std::to_string(degree));
            }
            if (i > 0 && !(value > k[i - 1].number)) {
                a.fail(what + "the knots do not increase");
            }
            vector.insert(vector.end(), static_cast<std::size_t>(count), value);
        }
        if (vector.size() != point_count + static_cast<std::size_t>(degree) + 1) {
            a.fail(what + "the multiplicities sum to " + std::to_string(vector.size()) + ", not control points + degree + 1 = " +
                   std::to_string(point_count + static_cast<std::size_t>(degree) + 1));
        }
        return vector;
    }

    static std::vector<double> bezier_knots(std::size_t point_count)
    {
        std::vector<double> knots(point_count, 0.0);
        knots.resize(2 * point_count, 1.0);
        return knots;
    }

    int degree_for(const Attributes& a, const Value& value, std::size_t point_count, const std::string& what) const
    {
        const int degree = a.integer_of(value);
        if (degree < 1 || static_cast<std::size_t>(degree) >= point_count) {
            a.fail(what + "degree " + std::to_string(degree) + " does not fit " + std::to_string(point_count) +
                   " control points");
        }
        return degree;
    }

    std::vector<double> weights_of(const Attributes& a, const Value& list, std::size_t count) const
    {
        const auto& values = a.list_of(list);
        if (values.size() != count) {
            a.fail(std::to_string(values.size()) + " weights for " + std::to_string(count) + " control points");
        }
        std::vector<double> weights;
        for (const Value& v : values) {
            const double w = a.number_of(v);
            if (!(w > 0.0)) {
                a.fail("a weight is not positive");
            }
            weights.push_back(w);
        }
        return weights;
    }

    std::optional<Json> spline_curve(const Instance& instance)
    {
        const SplineParts parts = spline_parts(instance, "B_SPLINE_CURVE", 5, 3);
        const Record spline{"B_SPLINE_CURVE", parts.spline};
        const Attributes a(instance, spline, 5, "B_SPLINE_CURVE");
        Json points = Json::array();
        for (const Value& p : a.list(1)) {
            points.push_back(json_point(point(a, a.reference_of(p))));
        }
        const std::size_t n = points.size();
        if (n < 2) {
            a.fail("fewer than 2 control points");
        }
        const int degree = degree_for(a, a.at(0), n, "");
        if (parts.bezier && static_cast<std::size_t>(degree) != n - 1) {
            a.fail("a Bezier curve of degree " + std::to_string(degree) + " with " + std::to_string(n) + " points");
        }
        const std::vector<double> knots =
            parts.bezier ? bezier_knots(n) : knot_vector(a, parts.knots[0], parts.knots[1], n, degree, "");
        Json fields{{"control_points", std::move(points)}, {"degree", degree}};
        std::string type = parts.bezier ? "bezier_curve" : "bspline_curve";
        if (!parts.bezier || parts.weights) {
            fields["knots"] = knots;
        }
        fields["is_rational"] = parts.weights.has_value();
        if (parts.weights) {
            fields["weights"] = weights_of(a, *parts.weights, n);
            type = "nurbs_curve";
        }
        const char* label = type == "bezier_curve" ? "Bezier" : type == "bspline_curve" ? "BSpline" : "NURBS";
        return entity(type, instance.id, parts.name, std::move(fields), "curve_type", label);
    }

    std::optional<Json> spline_surface(const Instance& instance)
    {
        const SplineParts parts = spline_parts(instance, "B_SPLINE_SURFACE", 7, 5);
        const Record spline{"B_SPLINE_SURFACE", parts.spline};
        const Attributes a(instance, spline, 7, "B_SPLINE_SURFACE");
        const auto& rows = a.list(2);
        const std::size_t u_count = rows.size();
        const std::size_t v_count = u_count > 0 ? a.list_of(rows.front()).size() : 0;
        if (u_count < 2 || v_count < 2) {
            a.fail("the net has fewer than 2 points in a direction");
        }
        Json points = Json::array();
        for (const Value& row : rows) {
            const auto& items = a.list_of(row);
            if (items.size() != v_count) {
                a.fail("the net's rows differ in length");
            }
            for (const Value& p : items) {
                points.push_back(json_point(point(a, a.reference_of(p))));
            }
        }
        const int u_degree = degree_for(a, a.at(0), u_count, "u: ");
        const int v_degree = degree_for(a, a.at(1), v_count, "v: ");
        std::string type = "bspline_surface";
        Json fields{{"control_points", std::move(points)}, {"u_count", u_count}, {"v_count", v_count},
                    {"u_degree", u_degree},                {"v_degree", v_degree}};
        if (parts.bezier) {
            if (static_cast<std::size_t>(u_degree) != u_count - 1 || static_cast<std::size_t>(v_degree) != v_count - 1) {
                a.fail("a Bezier surface whose degrees do not match its net");
            }
            type = "bezier_surface";
            fields["u_knots"] = parts.weights ? Json(bezier_knots(u_count)) : Json(nullptr);
            fields["v_knots"] = parts.weights ? Json(bezier_knots(v_count)) : Json(nullptr);
        } else {
            fields["u_knots"] = knot_vector(a, parts.knots[0], parts.knots[2], u_count, u_degree, "u: ");
            fields["v_knots"] = knot_vector(a, parts.knots[1], parts.knots[3], v_count, v_degree, "v: ");
        }
        fields["is_rational"] = parts.weights.has_value();
        if (parts.weights) {
            const auto& weight_rows = a.list_of(*parts.weights);
            if (weight_rows.size() != u_count) {
                a.fail(std::to_string(weight_rows.size()) + " weight rows for " + std::to_string(u_count) +
                       " rows of control points");
            }
            std::vector<double> weights;
            for (const Value& row : weight_rows) {
                const auto values = weights_of(a, row, v_count);
                weights.insert(weights.end(), values.begin(), values.end());
            }
            fields["weights"] = weights;
            type = "nurbs_surface";
        }
        return entity(type, instance.id, parts.name, std::move(fields));
    }

    // "lengths in INCH (25.4 mm), angles in radian", one such part for each distinct set of units.
    std::string units_summary() const
    {
        std::set<std::string> seen;
        std::string text;
        for (const auto& [id, units] : unit_map_.contexts()) {
            const std::string part = "lengths in " + units.length_label() + ", angles in " + units.angle_label();
            if (seen.insert(part).second) {
                text += (text.empty() ? "" : "; ") + part;
            }
        }
        return text.empty() ? "none stated, lengths read in millimetre, angles in radian" : text;
    }

    const step::File& file_;
    const StepUnitMap unit_map_;
    // Curves swept into surfaces that come in as entities of their own.
    std::map<std::int64_t, Json> profiles_;
    std::set<std::int64_t> listed_;
    // The occurrence being read: where it puts its geometry, the product it places, and, for a
    // further one, its entities' keys past the file's ids.
    RigidMotion motion_;
    std::string product_;
    bool further_ = false;
    std::map<std::int64_t, std::int64_t> keys_;
    std::int64_t next_key_ = 1;
    // The surface of the face being read, where its parameter-plane curves are cut at their
    // vertices and its conics read: a plane or a spline surface.
    std::optional<step_plane::SurfacePoint> face_point_;
    std::optional<std::array<Uv, 2>> face_domain_;
    // The turning surface of the face being read, where its parameter-plane lines are read.
    std::optional<ElementarySurface> face_turning_;
    // The swept surface of the face being read, where its parameter-plane lines are read inside
    // the domain its curve bounds, or else along a revolution's parallels and meridians.
    std::optional<SweptSurface> face_sweep_;
    double length_factor_ = 1.0;
    double angle_factor_ = 1.0;
    std::string unsupported_label_;
};

} // namespace

std::string StepImport::unsupported_summary() const
{
    std::string text;
    for (const auto& [name, count] : unsupported) {
        text += (text.empty() ? "" : ", ") + std::to_string(count) + " × " + name;
    }
    return text;
}

StepImport read_step_text(std::string_view text)
{
    const step::File file = step::parse(text);
    return Converter(file).run();
}
