/*
 * Checks the shape of one saved entry and converts its values, throwing EntryError with the key's
 * name when something does not fit. The constructor settles the maps that lookups search; find
 * then yields a pointer into the document, and the static converters turn that pointer into a
 * number, point or list. Converters accept a null pointer and report it as a missing value, so a
 * lookup can be passed on without a test in between. Nothing is copied from the JSON but the type,
 * the handle and the converted values.
 */
#include "files/saved_entry.h"

#include <cmath>
#include <limits>

namespace {

// Stands in for absent sections, so that the section pointers are never null. It must be static
// because its address is kept beyond the call.
const Json& empty_map()
{
    static const Json map = Json::object();
    return map;
}

// The member `key` of `holder` when it is a map, an empty map when absent or null.
const Json* map_member(const Json& holder, std::string_view key, std::string_view where)
{
    const auto found = holder.find(key);
    if (found == holder.end() || found->is_null()) {
        return &empty_map();
    }
    if (!found->is_object()) {
        throw EntryError(std::string(where) + " is not a map");
    }
    return &*found;
}

std::string named(std::string_view key) { return "\"" + std::string(key) + "\""; }

const Json& present(const Json* value, std::string_view key)
{
    // A key that was not found and a stored null give the same error.
    if (value == nullptr || value->is_null()) {
        throw EntryError(named(key) + " is missing");
    }
    return *value;
}

const Json& list(const Json* value, std::string_view key)
{
    const Json& values = present(value, key);
    if (!values.is_array()) {
        throw EntryError(named(key) + " is not a list");
    }
    // Tested before each() reserves memory for the result: 4000000 values pass, 4000001 are
    // refused.
    if (values.size() > max_saved_values) {
        throw EntryError(named(key) + " holds more than " + std::to_string(max_saved_values) + " values");
    }
    return values;
}

// Every element of a stored list converted alone, so that an error names the list's key.
template <typename Item>
std::vector<Item> each(const Json* value, std::string_view key, Item (*convert)(const Json*, std::string_view))
{
    const Json& stored = list(value, key);
    std::vector<Item> result;
    result.reserve(stored.size());
    for (const Json& item : stored) {
        // A null inside the list is refused by the converter under the list's key, just like an
        // element of the wrong form.
        result.push_back(convert(&item, key));
    }
    return result;
}

} // namespace

// Keeps the address of the entry, not a copy: the JSON must outlive this object and stay unchanged
// while it is used.
SavedEntry::SavedEntry(const Json& entry) : entry_(&entry)
{
    if (!entry.is_object()) {
        throw EntryError("the entry is not a map");
    }
    const auto type = entry.find("type");
    if (type == entry.end() || !type->is_string() || type->get_ref<const std::string&>().empty()) {
        throw EntryError("the entry has no type");
    }
    type_ = type->get<std::string>();
    const auto handle = entry.find("handle");
    // An absent or null handle leaves saved_handle_ at 0, while one of the wrong form fails the
    // entry.
    if (handle != entry.end() && !handle->is_null()) {
        saved_handle_ = integer(&*handle, "handle");
    }
    properties_ = map_member(entry, "properties", "\"properties\"");
    // Needs properties_ set first. When the properties are absent it searches the shared empty map
    // and so ends up empty too.
    parameters_ = map_member(*properties_, "properties", "\"properties\" inside \"properties\"");
    geometry_ = map_member(entry, "geometry", "\"geometry\"");
}

const Json* SavedEntry::find(std::initializer_list<const Json*> places, std::string_view key)
{
    for (const Json* place : places) {
        const auto found = place->find(key);
        // A null does not end the search: with null in the parameters and 2.5 in the geometry, the
        // result points to 2.5.
        if (found != place->end() && !found->is_null()) {
            return &*found;
        }
    }
    return nullptr;
}

double SavedEntry::number(const Json* value, std::string_view key)
{
    const Json& stored = present(value, key);
    // The document dialect can carry NaN and Infinity, so being a number is not enough; they are
    // refused here before they reach a kernel call.
    if (!stored.is_number() || !std::isfinite(stored.get<double>())) {
        throw EntryError(named(key) + " is not a finite number");
    }
    return stored.get<double>();
}

int SavedEntry::integer(const Json* value, std::string_view key)
{
    const Json& stored = present(value, key);
    // Accepts 7 and 7.0 but not 7.5. Infinity equals its own floor, so it needs the separate
    // finite test.
    const bool whole = stored.is_number_integer() ||
                       (stored.is_number_float() && std::isfinite(stored.get<double>()) &&
                        stored.get<double>() == std::floor(stored.get<double>()));
    if (!whole) {
        throw EntryError(named(key) + " is not a whole number");
    }
    // The range is tested on the double because casting a value that int cannot hold is undefined.
    // With a 32-bit int, 3000000000 is refused here.
    const double number = stored.get<double>();
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
        throw EntryError(named(key) + " is out of range");
    }
    return static_cast<int>(number);
}

SavedPoint SavedEntry::point(const Json* value, std::string_view key)
{
    const Json& stored = present(value, key);
    // A fourth value is ignored: [1, 2, 3, 1] reads as (1, 2, 3).
    if (!stored.is_array() || stored.size() < 3) {
        throw EntryError(named(key) + " is not a point of three numbers");
    }
    SavedPoint p{};
    for (std::size_t k = 0; k < 3; ++k) {
        if (!stored[k].is_number() || !std::isfinite(stored[k].get<double>())) {
            throw EntryError(named(key) + " is not a point of three finite numbers");
        }
        p[k] = stored[k].get<double>();
    }
    return p;
}

SavedPoint SavedEntry::direction(const Json* value, std::string_view key)
{
    const SavedPoint d = point(value, key);
    // hypot avoids the underflow of squaring, so a tiny vector such as (1e-200, 0, 0) still counts
    // as non-zero. The direction is returned as saved, not normalised.
    if (std::hypot(d[0], d[1], d[2]) == 0.0) {
        throw EntryError(named(key) + " is a zero vector");
    }
    return d;
}

std::vector<SavedPoint> SavedEntry::points(const Json* value, std::string_view key)
{
    // point is overloaded; the function pointer type that each() expects picks the static version
    // with two arguments. The same holds for number below.
    return each<SavedPoint>(value, key, &SavedEntry::point);
}

std::vector<double> SavedEntry::numbers(const Json* value, std::string_view key)
{
    return each<double>(value, key, &SavedEntry::number);
}

std::vector<int> SavedEntry::handles(const Json* value, std::string_view key)
{
    return each<int>(value, key, &SavedEntry::integer);
}

bool SavedEntry::flag(const Json* value, std::string_view key)
{
    const Json& stored = present(value, key);
    if (stored.is_boolean()) {
        return stored.get<bool>();
    }
    // A stored 0 is false and 0.5 is true; text or a non-finite number throws.
    return number(&stored, key) != 0.0;
}

std::optional<std::vector<double>> SavedEntry::weights(std::size_t point_count, bool rational) const
{
    if (const Json* stored = find("weights")) {
        auto values = numbers(stored, "weights");
        // Saved weights are used whatever rational says, but their count must match: 3 weights for
        // 4 points fail the entry.
        if (values.size() != point_count) {
            throw EntryError(std::to_string(values.size()) + " weights for " + std::to_string(point_count) +
                             " control points");
        }
        return values;
    }
    if (!rational) {
        return std::nullopt;
    }
    // Reached when the caller asks for a rational object and no weights were saved. A stored false
    // for is_rational gives unit weights, {1, 1, 1, 1} for 4 points; a true or absent one goes on
    // to the error, since guessed weights would change the shape.
    if (const Json* stored = find("is_rational"); stored != nullptr && !flag(stored, "is_rational")) {
        return std::vector<double>(point_count, 1.0);
    }
    throw EntryError("the weights of the rational " + type_ + " were not saved");
}

std::vector<double> flatten(const std::vector<SavedPoint>& points)
{
    std::vector<double> values;
    values.reserve(3 * points.size());
    // Point i starts at index 3 * i: (1, 2, 3) and (4, 5, 6) become 1, 2, 3, 4, 5, 6. An empty
    // list gives an empty result.
    for (const SavedPoint& p : points) {
        values.insert(values.end(), p.begin(), p.end());
    }
    return values;
}
