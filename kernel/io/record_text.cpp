/*
 * Turns objects into one line of blank-separated tokens and reads such text back. The writer
 * appends to a single string, putting a space before each token but the first. The reader moves
 * one position forward through a view of text it doesn't own, so that text must outlive it. Its
 * typed reads go through token() and report bad input through refuse(), which throws. Nothing is
 * labelled, so reads must follow the order of the writes.
 */
#include "io/record_text.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>
#include <stdexcept>

namespace orn::io {

void RecordWriter::separate()
{
    if (!text_.empty()) {
        text_ += ' ';
    }
}

void RecordWriter::number(double value)
{
    if (!std::isfinite(value)) {
        throw std::invalid_argument("the object holds a value that is not a finite number");
    }
    // The shortest text that reads back to the same double.
    char text[40];
    // The shortest form of a double takes at most 24 characters, as -1.7976931348623157e+308 does,
    // so the buffer can't run out and the error code needs no check.
    const auto written = std::to_chars(text, text + sizeof text, value);
    separate();
    text_.append(text, written.ptr);
}

void RecordWriter::integer(long long value)
{
    separate();
    text_ += std::to_string(value);
}

void RecordWriter::word(std::string_view text)
{
    separate();
    text_ += text;
}

void RecordWriter::point(const foundation::Point3D& p)
{
    number(p.x());
    number(p.y());
    number(p.z());
}

void RecordWriter::vector(const foundation::Vector3D& v)
{
    number(v.x());
    number(v.y());
    number(v.z());
}

void RecordWriter::point2(const foundation::Point2D& p)
{
    number(p.x());
    number(p.y());
}

void RecordWriter::numbers(const std::vector<double>& values)
{
    // An empty list still writes its count, "0", which numbers() in the reader needs to know where
    // the list stops.
    integer(static_cast<long long>(values.size()));
    for (const double value : values) {
        number(value);
    }
}

RecordReader::Nested::Nested(RecordReader& reader) : reader_(reader)
{
    if (++reader_.depth_ > kMaxDepth) {
        // A constructor that throws gets no destructor call, so the level is given back here: the
        // 33rd level is refused and the depth returns to 32.
        --reader_.depth_;
        throw std::invalid_argument("the record nests objects deeper than " + std::to_string(kMaxDepth) + " levels");
    }
}

void RecordReader::refuse(std::string_view expected, std::string_view found) const
{
    if (found.empty()) {
        throw std::invalid_argument("the record ends where " + std::string(expected) + " should follow");
    }
    throw std::invalid_argument("the record holds \"" + std::string(found.substr(0, 40)) + "\" where " +
                                std::string(expected) + " should stand");
}

std::string_view RecordReader::token(std::string_view expected)
{
    while (position_ < text_.size() && (text_[position_] == ' ' || text_[position_] == '\n')) {
        ++position_;
    }
    const std::size_t start = position_;
    while (position_ < text_.size() && text_[position_] != ' ' && text_[position_] != '\n') {
        ++position_;
    }
    // Only the end of the text gives an empty token, which is how refuse() tells a record that
    // ends from a wrong token.
    if (start == position_) {
        refuse(expected, {});
    }
    return text_.substr(start, position_ - start);
}

std::string RecordReader::word() { return std::string(token("a word")); }

void RecordReader::expect(std::string_view expected)
{
    const std::string_view found = token(expected);
    // The whole token must match, so the expected word can hold no blank itself.
    if (found != expected) {
        refuse("\"" + std::string(expected) + "\"", found);
    }
}

double RecordReader::number()
{
    const std::string_view found = token("a number");
    double value = 0.0;
    const auto read = std::from_chars(found.data(), found.data() + found.size(), value);
    // The end pointer check refuses "12abc", which parses as 12 up to the letter; from_chars also
    // accepts "inf" and "nan", hence the last test.
    if (read.ec != std::errc() || read.ptr != found.data() + found.size() || !std::isfinite(value)) {
        refuse("a finite number", found);
    }
    return value;
}

long long RecordReader::integer()
{
    const std::string_view found = token("a whole number");
    long long value = 0;
    const auto read = std::from_chars(found.data(), found.data() + found.size(), value);
    if (read.ec != std::errc() || read.ptr != found.data() + found.size()) {
        refuse("a whole number", found);
    }
    return value;
}

int RecordReader::integer(long long low, long long high)
{
    const long long value = integer();
    if (value < low || value > high) {
        throw std::invalid_argument("the record holds " + std::to_string(value) + " where a whole number from " +
                                    std::to_string(low) + " to " + std::to_string(high) + " should stand");
    }
    // The cast keeps the value only while both bounds fit an int, as count()'s 0 to 4,000,000 do.
    return static_cast<int>(value);
}

foundation::Point3D RecordReader::point()
{
    const double x = number();
    const double y = number();
    return {x, y, number()};
}

foundation::Vector3D RecordReader::vector()
{
    const double x = number();
    const double y = number();
    return {x, y, number()};
}

foundation::Point2D RecordReader::point2()
{
    const double x = number();
    return {x, number()};
}

std::size_t RecordReader::count() { return static_cast<std::size_t>(integer(0, static_cast<long long>(kMaxCount))); }

std::vector<double> RecordReader::numbers()
{
    const std::size_t n = count();
    std::vector<double> values;
    // Each value takes at least one character, so a count of 4,000,000 in a 20-character record
    // reserves 20 places, and number() then throws where the text ends.
    values.reserve(std::min<std::size_t>(n, text_.size()));
    for (std::size_t k = 0; k < n; ++k) {
        values.push_back(number());
    }
    return values;
}

void RecordReader::finish()
{
    while (position_ < text_.size() && (text_[position_] == ' ' || text_[position_] == '\n')) {
        ++position_;
    }
    if (position_ != text_.size()) {
        refuse("the end of the record", text_.substr(position_, 40));
    }
}

} // namespace orn::io
