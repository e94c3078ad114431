#pragma once

// The token layer of object records: words and numbers separated by single spaces. Numbers are
// written as the shortest text that reads back to the same double, so a record keeps its object's
// values exactly. The reader checks every token and every count before it is used.

#include "foundation/point.h"
#include "foundation/vector3d.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace orn::io {

class RecordWriter {
public:
    // Throws std::invalid_argument for a value that is not finite: a record holds numbers only.
    void number(double value);
    void integer(long long value);
    void word(std::string_view text);
    void point(const foundation::Point3D& p);
    void vector(const foundation::Vector3D& v);
    void point2(const foundation::Point2D& p);
    // The count, then the values.
    void numbers(const std::vector<double>& values);

    const std::string& text() const { return text_; }

private:
    void separate();
    std::string text_;
};

class RecordReader {
public:
    // Largest count of values one list of a record may announce; a larger count is refused before
    // anything is allocated for it.
    static constexpr std::size_t kMaxCount = 4'000'000;
    // Deepest nesting of objects inside objects (an offset of an offset of ...).
    static constexpr int kMaxDepth = 32;

    explicit RecordReader(std::string_view text) : text_(text) {}

    // Each throws std::invalid_argument naming what was expected where the record holds
    // something else or ends.
    std::string word();
    void expect(std::string_view word);
    double number();
    long long integer();
    int integer(long long low, long long high);
    foundation::Point3D point();
    foundation::Vector3D vector();
    foundation::Point2D point2();
    // A count of at most kMaxCount.
    std::size_t count();
    std::vector<double> numbers();
    // Throws when anything but blanks is left.
    void finish();

    // Enters one nesting level of objects; throws past kMaxDepth.
    class Nested {
    public:
        explicit Nested(RecordReader& reader);
        ~Nested() { --reader_.depth_; }
        Nested(const Nested&) = delete;
        Nested& operator=(const Nested&) = delete;

    private:
        RecordReader& reader_;
    };

private:
    std::string_view token(std::string_view expected);
    [[noreturn]] void refuse(std::string_view expected, std::string_view found) const;

    std::string_view text_;
    std::size_t position_ = 0;
    int depth_ = 0;
};

} // namespace orn::io
