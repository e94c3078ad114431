#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The exchange structure of a STEP clear-text file (ISO 10303-21) as one table of instances.
namespace step {

// Why a file is not a readable exchange structure; the text names the line.
class SyntaxError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Value {
    enum class Kind { integer, real, string, enumeration, reference, omitted, derived, list, typed, binary };
    Kind kind = Kind::omitted;
    double number = 0.0;      // integer and real
    std::int64_t id = 0;      // reference
    std::string text;         // decoded string, enumeration word, type name of a typed value, binary digits
    std::vector<Value> items; // list elements, or the one argument list of a typed value

    bool is_number() const { return kind == Kind::integer || kind == Kind::real; }
};

// One entity's attribute values: the whole instance when simple, one partial record of a
// complex instance otherwise.
struct Record {
    std::string name; // upper case
    std::vector<Value> values;
};

struct Instance {
    std::int64_t id = 0;
    int line = 0; // where the instance begins
    bool complex = false;
    std::vector<Record> records;

    // The partial record of that entity, or null.
    const Record* record(std::string_view name) const;
    // The entity name of a simple instance; of a complex one its names joined by " + ".
    std::string type_name() const;
};

struct File {
    std::vector<std::string> schemas;
    std::map<std::int64_t, Instance> instances;
    std::vector<std::int64_t> order; // ids in file order
};

// Throws std::runtime_error "line 12: #5 CIRCLE: <reason>": the instance's values cannot be read.
[[noreturn]] void fail(const Instance& instance, const std::string& reason);

// Parses the whole text: header, every DATA section, comments, strings with escapes, complex
// instances. Every reference must name an instance of the file and every id be defined once.
// Throws SyntaxError naming the line of the fault.
File parse(std::string_view text);

} // namespace step
