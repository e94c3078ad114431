/*
 * Works out the sizes of a STEP file's length and angle units and which instances they apply to.
 * StepUnitMap first has UnitReader turn the contexts with assigned units into millimetres and
 * radians, then picks a fallback, and last walks from the representations' items through their
 * references, marking what it reaches with the context. The contexts must be read before the walk,
 * which stops at them and at representations that use them. of() looks up the mark, or gives the
 * fallback for an unmarked instance.
 */
#include "exchange/step_units.h"

#include "support/text_format.h"

#include <cmath>
#include <map>
#include <set>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace {

using step::Instance;
using step::Record;
using step::Value;

// Conversions of conversions deeper than this are taken for a loop.
constexpr int kMaxConversionDepth = 16;

using step::fail;

// A prefix left out, which is no enumeration, and a word the table does not hold both count as 1.
double si_prefix(const Value& prefix)
{
    if (prefix.kind != Value::Kind::enumeration) {
        return 1.0;
    }
    static const std::map<std::string, double, std::less<>> prefixes{
        {"EXA", 1e18},  {"PETA", 1e15}, {"TERA", 1e12},  {"GIGA", 1e9},   {"MEGA", 1e6},   {"KILO", 1e3},
        {"HECTO", 1e2}, {"DECA", 1e1},  {"DECI", 1e-1},  {"CENTI", 1e-2}, {"MILLI", 1e-3}, {"MICRO", 1e-6},
        {"NANO", 1e-9}, {"PICO", 1e-12}, {"FEMTO", 1e-15}, {"ATTO", 1e-18}};
    const auto found = prefixes.find(prefix.text);
    return found == prefixes.end() ? 1.0 : found->second;
}

std::string lower(std::string text)
{
    for (char& c : text) {
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return text;
}

// The number of a measure value, typed (LENGTH_MEASURE(25.4)) or plain; none when it is neither.
std::optional<double> measure_number(const Value& value)
{
    const Value* v = &value;
    // A typed value holds its arguments as one nested list, so the number of LENGTH_MEASURE(25.4)
    // lies two levels down: the value's one item, then that list's one item.
    if (v->kind == Value::Kind::typed && v->items.size() == 1 && v->items.front().items.size() == 1) {
        v = &v->items.front().items.front();
    }
    if (!v->is_number() || !std::isfinite(v->number)) {
        return std::nullopt;
    }
    return v->number;
}

// The measure-with-unit record of an instance: value and unit, whatever its entity is named.
const Record* measure_record(const Instance& instance)
{
    // In a complex instance the value and unit may sit on any of the partial records. The suffix
    // finds LENGTH_MEASURE_WITH_UNIT and UNCERTAINTY_MEASURE_WITH_UNIT alike.
    for (const Record& record : instance.records) {
        if (std::string_view(record.name).ends_with("MEASURE_WITH_UNIT") && record.values.size() >= 2 &&
            record.values[1].kind == Value::Kind::reference) {
            return &record;
        }
    }
    return nullptr;
}

struct UnitSize {
    double size = 1.0; // in millimetres or radians
    std::string name;
};

class UnitReader {
public:
    explicit UnitReader(const step::File& file) : file_(file) {}

    // One unit of the file in millimetres (lengths) or radians (angles), through its conversions.
    UnitSize size(std::int64_t id, bool length, int depth = 0) const
    {
        const Instance& unit = file_.instances.at(id);
        // A unit at depth 16 is still read and depth 17 fails, so a conversion that leads back to
        // itself ends here instead of recursing without bound.
        if (depth > kMaxConversionDepth) {
            fail(unit, "its unit conversions do not end");
        }
        if (const Record* si = unit.record("SI_UNIT"); si != nullptr && si->values.size() == 2) {
            const Value& name = si->values[1];
            const std::string word = name.kind == Value::Kind::enumeration ? name.text : "";
            // This also checks the end of a conversion chain: a length unit that converts down to
            // RADIAN fails here rather than giving a size of the wrong kind.
            if ((length && word != "METRE") || (!length && word != "RADIAN")) {
                fail(unit, "a " + std::string(length ? "length" : "plane angle") + " unit of " +
                               (word.empty() ? std::string("no name") : word));
            }
            const double prefix = si_prefix(si->values[0]);
            const std::string prefix_word = si->values[0].kind == Value::Kind::enumeration ? si->values[0].text : "";
            // A metre is 1000 mm, so MILLI gives 1000 × 0.001 = 1, CENTI gives 10 and no prefix
            // 1000. An angle starts from 1 radian.
            return {(length ? 1000.0 : 1.0) * prefix, lower(prefix_word + word)};
        }
        if (const Record* converted = unit.record("CONVERSION_BASED_UNIT");
            converted != nullptr && converted->values.size() == 2 &&
            converted->values[1].kind == Value::Kind::reference) {
            const Instance& measure = file_.instances.at(converted->values[1].id);
            const Record* with_unit = measure_record(measure);
            const std::optional<double> factor = with_unit ? measure_number(with_unit->values[0]) : std::nullopt;
            // The lines below rely on fail not returning, since with_unit may be null when there
            // is no factor.
            if (!factor || !(*factor > 0.0)) {
                fail(unit, "its conversion factor is not a positive number");
            }
            const UnitSize base = size(with_unit->values[1].id, length, depth + 1);
            const Value& name = converted->values[0];
            // Factors multiply along the chain: a foot of 12 inches of 25.4 mm comes to 12 × 25.4
            // = 304.8. The unit's own name goes before its base's.
            return {*factor * base.size, name.kind == Value::Kind::string ? name.text : base.name};
        }
        fail(unit, std::string("a ") + (length ? "length" : "plane angle") +
                       " unit that is neither an SI unit nor a conversion of one");
    }

    StepUnits context(const Instance& instance, const Record& assigned) const
    {
        StepUnits units;
        if (assigned.values.empty() || assigned.values[0].kind != Value::Kind::list) {
            fail(instance, "its units are not a list");
        }
        // Units of another kind, such as a solid angle, are passed over. A kind that is not listed
        // keeps its default of 1 mm or 1 radian, and of two of one kind the later holds.
        for (const Value& item : assigned.values[0].items) {
            if (item.kind != Value::Kind::reference) {
                continue;
            }
            const Instance& unit = file_.instances.at(item.id);
            if (unit.record("LENGTH_UNIT") != nullptr) {
                const UnitSize s = size(unit.id, true);
                units.millimetres = s.size;
                units.length_name = s.name;
            } else if (unit.record("PLANE_ANGLE_UNIT") != nullptr) {
                const UnitSize s = size(unit.id, false);
                units.radians = s.size;
                units.angle_name = s.name;
            }
        }
        if (const Record* bounds = instance.record("GLOBAL_UNCERTAINTY_ASSIGNED_CONTEXT");
            bounds != nullptr && !bounds->values.empty() && bounds->values[0].kind == Value::Kind::list) {
            for (const Value& item : bounds->values[0].items) {
                if (item.kind == Value::Kind::reference) {
                    widen_uncertainty(units, file_.instances.at(item.id));
                }
            }
        }
        return units;
    }

    // The largest distance uncertainty stated in a length unit.
    void widen_uncertainty(StepUnits& units, const Instance& measure) const
    {
        const Record* with_unit = measure_record(measure);
        if (with_unit == nullptr) {
            return;
        }
        const std::optional<double> value = measure_number(with_unit->values[0]);
        const Instance& unit = file_.instances.at(with_unit->values[1].id);
        // A value that is no positive number, or one in an angle unit, is ignored rather than
        // refused; a length unit that cannot be followed still fails in size().
        if (!value || !(*value > 0.0) || unit.record("LENGTH_UNIT") == nullptr) {
            return;
        }
        // The value is sized by its own unit, not the context's: 0.001 in inches is 0.0254 mm.
        const double millimetres = *value * size(unit.id, true).size;
        if (std::isfinite(millimetres) && (!units.uncertainty || millimetres > *units.uncertainty)) {
            units.uncertainty = millimetres;
        }
    }

private:
    const step::File& file_;
};

// The representation record of an instance (name, items, context), or null.
const Record* representation(const Instance& instance)
{
    for (const Record& record : instance.records) {
        // Three values, with a list second and a reference third, set a representation apart from
        // other entities with this ending, such as SHAPE_DEFINITION_REPRESENTATION with its two
        // references.
        if (std::string_view(record.name).ends_with("REPRESENTATION") && record.values.size() == 3 &&
            record.values[1].kind == Value::Kind::list && record.values[2].kind == Value::Kind::reference) {
            return &record;
        }
    }
    return nullptr;
}

void references(const std::vector<Value>& values, std::vector<std::int64_t>& out)
{
    for (const Value& v : values) {
        if (v.kind == Value::Kind::reference) {
            out.push_back(v.id);
        } else {
            references(v.items, out);
        }
    }
}

// Names and uncertainties are left out, so contexts that call one size by different names still
// agree.
bool same_sizes(const StepUnits& a, const StepUnits& b) { return a.millimetres == b.millimetres && a.radians == b.radians; }

} // namespace

std::string StepUnits::length_label() const
{
    return millimetres == 1.0 ? length_name : length_name + " (" + text_format::format_real(millimetres) + " mm)";
}

std::string StepUnits::angle_label() const
{
    return radians == 1.0 ? angle_name : angle_name + " (" + text_format::format_real(radians) + " rad)";
}

StepUnitMap::StepUnitMap(const step::File& file)
{
    const UnitReader reader(file);
    for (const std::int64_t id : file.order) {
        const Instance& instance = file.instances.at(id);
        if (const Record* assigned = instance.record("GLOBAL_UNIT_ASSIGNED_CONTEXT")) {
            contexts_[id] = reader.context(instance, *assigned);
        }
    }
    // Uncertainties stated outside any context still bound the whole file's edges.
    StepUnits loose;
    for (const std::int64_t id : file.order) {
        const Instance& instance = file.instances.at(id);
        if (instance.record("UNCERTAINTY_MEASURE_WITH_UNIT") != nullptr) {
            reader.widen_uncertainty(loose, instance);
        }
    }
    bool agree = !contexts_.empty();
    for (const auto& [id, units] : contexts_) {
        agree = agree && same_sizes(units, contexts_.begin()->second);
    }
    if (agree) {
        // Among agreeing contexts the one with the lowest instance number lends its names and its
        // uncertainty.
        fallback_ = contexts_.begin()->second;
    }
    if (!fallback_.uncertainty) {
        fallback_.uncertainty = loose.uncertainty;
    }
    // Everything a representation's items reach takes its context's units, first come first kept;
    // a representation of its own units is not entered from another.
    for (const std::int64_t id : file.order) {
        const Record* holder = representation(file.instances.at(id));
        if (holder == nullptr || !contexts_.contains(holder->values[2].id)) {
            continue;
        }
        const std::int64_t context = holder->values[2].id;
        std::vector<std::int64_t> pending;
        references(holder->values[1].items, pending);
        while (!pending.empty()) {
            const std::int64_t next = pending.back();
            pending.pop_back();
            const Instance& reached = file.instances.at(next);
            const Record* inner = representation(reached);
            // The emplace stands last, so contexts and representations with units of their own are
            // not marked. It fails for an instance marked earlier, which keeps its first context
            // and ends the walk on circular references. A representation whose context assigns no
            // units is walked through like any other instance.
            if (contexts_.contains(next) || (inner != nullptr && contexts_.contains(inner->values[2].id)) ||
                !context_of_.emplace(next, context).second) {
                continue;
            }
            for (const Record& record : reached.records) {
                references(record.values, pending);
            }
        }
    }
}

const StepUnits& StepUnitMap::of(std::int64_t id) const
{
    const auto found = context_of_.find(id);
    return found == context_of_.end() ? fallback_ : contexts_.at(found->second);
}
