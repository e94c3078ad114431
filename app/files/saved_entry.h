#pragma once

#include "support/json.h"

#include <array>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Why one saved entity cannot be rebuilt: a malformed or incomplete entry, a refused kernel
// call, a reference to a curve that was not rebuilt. Caught per entity by the document
// re-creation, so one bad entry never stops the others.
class EntryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Largest number of control points (or knots, weights, handles) one entry may ask for; a
// larger count in a damaged file is refused before anything is allocated for it.
inline constexpr std::size_t max_saved_values = 4'000'000;

using SavedPoint = std::array<double, 3>;

// One saved entity entry of a native document, checked for its shape before anything is read:
// the entry is a map, its "type" a text, its "handle" an integer, and its "properties", the map
// nested under "properties" and its "geometry" are maps when present. Values are then looked up
// in an ordered list of places (the nested parameter map, the properties, the geometry section,
// the entry itself); a missing key and a stored null both pass on to the next place.
class SavedEntry {
public:
    // Throws EntryError when the entry's shape is wrong.
    explicit SavedEntry(const Json& entry);

    const std::string& type() const { return type_; }
    // The handle the entity had when the document was saved; 0 when the entry has none.
    int saved_handle() const { return saved_handle_; }

    const Json& entry() const { return *entry_; }
    const Json& properties() const { return *properties_; }
    // The map under "properties" inside the properties (parameter block of constructed surfaces,
    // curve and surface blocks of free-form entities).
    const Json& parameters() const { return *parameters_; }
    const Json& geometry() const { return *geometry_; }

    // First non-null value of `key` among `places`; null when none holds it.
    static const Json* find(std::initializer_list<const Json*> places, std::string_view key);
    // The same in the usual order: parameters, properties, geometry, entry.
    const Json* find(std::string_view key) const
    {
        return find({parameters_, properties_, geometry_, entry_}, key);
    }

    // The saved "weights", one per control point; nullopt when none were saved. A rational
    // object without weights can only be rebuilt when the entry says it is not rational after
    // all (older files saved no weights): then unit weights are exact.
    std::optional<std::vector<double>> weights(std::size_t point_count, bool rational) const;

    // Required values: an EntryError naming the key when missing or of the wrong form.
    double number(std::string_view key) const { return number(find(key), key); }
    SavedPoint point(std::string_view key) const { return point(find(key), key); }

    static double number(const Json* value, std::string_view key);
    static int integer(const Json* value, std::string_view key);
    // A finite (x, y, z) triple: at least three numbers, further values ignored.
    static SavedPoint point(const Json* value, std::string_view key);
    // A non-zero direction.
    static SavedPoint direction(const Json* value, std::string_view key);
    // A list of points, at most `max_saved_values`.
    static std::vector<SavedPoint> points(const Json* value, std::string_view key);
    static std::vector<double> numbers(const Json* value, std::string_view key);
    static std::vector<int> handles(const Json* value, std::string_view key);
    // A truth value stored as a boolean or a number (non-zero is true).
    static bool flag(const Json* value, std::string_view key);

private:
    const Json* entry_;
    const Json* properties_;
    const Json* parameters_;
    const Json* geometry_;
    std::string type_;
    int saved_handle_ = 0;
};

// Flat x, y, z values of points, in the order given.
std::vector<double> flatten(const std::vector<SavedPoint>& points);
