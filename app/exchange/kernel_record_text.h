#pragma once

#include "exchange/vec3.h"

#include <charconv>
#include <string>
#include <vector>

// The text of a kernel object record as the kernel writes its numbers: each the shortest text
// that reads back as the same double, after a space.
class KernelRecordText {
public:
    explicit KernelRecordText(std::string start) : text_(std::move(start)) {}
    KernelRecordText& operator<<(double value)
    {
        char digits[40];
        const auto written = std::to_chars(digits, digits + sizeof digits, value);
        text_ += ' ';
        text_.append(digits, written.ptr);
        return *this;
    }
    KernelRecordText& operator<<(const vec3::Vec& v) { return *this << v[0] << v[1] << v[2]; }
    // A count, then the values.
    KernelRecordText& list(const std::vector<double>& values)
    {
        *this << static_cast<double>(values.size());
        for (const double value : values) {
            *this << value;
        }
        return *this;
    }
    const std::string& text() const { return text_; }

private:
    std::string text_;
};
