#include "files/native_json.h"

#include <cmath>
#include <string>
#include <utility>

namespace {

// Stand-ins for non-finite doubles while the library writes or reads the text. They are strings
// no document holds (they begin with a control character), so they cannot be mistaken for data.
constexpr std::string_view nan_mark = "\x01NaN";
constexpr std::string_view infinity_mark = "\x01Infinity";
constexpr std::string_view negative_infinity_mark = "\x01-Infinity";

bool holds_non_finite(const Json& value)
{
    if (value.is_number_float()) {
        return !std::isfinite(value.get<double>());
    }
    if (value.is_structured()) {
        for (const Json& member : value) {
            if (holds_non_finite(member)) {
                return true;
            }
        }
    }
    return false;
}

Json marked_non_finite(const Json& value)
{
    if (value.is_number_float()) {
        const double number = value.get<double>();
        if (std::isnan(number)) {
            return std::string(nan_mark);
        }
        if (std::isinf(number)) {
            return std::string(number > 0 ? infinity_mark : negative_infinity_mark);
        }
        return value;
    }
    if (value.is_structured()) {
        Json copy = value.is_object() ? Json::object() : Json::array();
        if (value.is_object()) {
            for (const auto& [key, member] : value.items()) {
                copy[key] = marked_non_finite(member);
            }
        } else {
            for (const Json& element : value) {
                copy.push_back(marked_non_finite(element));
            }
        }
        return copy;
    }
    return value;
}

void restore_non_finite(Json& value)
{
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        if (text == nan_mark) {
            value = std::nan("");
        } else if (text == infinity_mark) {
            value = HUGE_VAL;
        } else if (text == negative_infinity_mark) {
            value = -HUGE_VAL;
        }
        return;
    }
    // Only containers: iterating a number or a boolean would visit the value itself.
    if (value.is_structured()) {
        for (Json& member : value) {
            restore_non_finite(member);
        }
    }
}

// Replaces `mark` written as a JSON string (the control character escaped) by `word`.
void replace_all(std::string& text, const std::string& quoted_mark, std::string_view word)
{
    for (std::size_t at = text.find(quoted_mark); at != std::string::npos; at = text.find(quoted_mark, at)) {
        text.replace(at, quoted_mark.size(), word);
        at += word.size();
    }
}

// The bare words of non-finite numbers and the marked strings that stand for them while parsing.
constexpr std::pair<std::string_view, std::string_view> bare_words[] = {
    {"NaN", "\"\\u0001NaN\""},
    {"-Infinity", "\"\\u0001-Infinity\""},
    {"Infinity", "\"\\u0001Infinity\""},
};

bool starts_with_at(std::string_view text, std::size_t at, std::string_view word)
{
    return text.substr(at, word.size()) == word;
}

} // namespace

namespace native_json {

std::string dump(const Json& document)
{
    // Most documents hold only finite numbers: they are written as they stand, without a copy.
    if (!holds_non_finite(document)) {
        return document.dump(2, ' ', false);
    }
    std::string text = marked_non_finite(document).dump(2, ' ', false);
    replace_all(text, "\"\\u0001-Infinity\"", "-Infinity");
    replace_all(text, "\"\\u0001Infinity\"", "Infinity");
    replace_all(text, "\"\\u0001NaN\"", "NaN");
    return text;
}

Json parse(std::string_view text)
{
    return parse(text, nullptr);
}

Json parse(std::string_view text, const Json::parser_callback_t& keep)
{
    // Outside strings, the three bare words become marked strings the library can read; a text
    // without them is read as it stands.
    std::string readable;
    bool marked = false;
    bool in_string = false;
    std::size_t copied = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (in_string) {
            if (c == '\\') {
                ++at;
            } else if (c == '"') {
                in_string = false;
            }
            continue;
        }
        if (c == '"') {
            in_string = true;
            continue;
        }
        if (c != 'N' && c != 'I' && c != '-') {
            continue;
        }
        for (const auto& [word, mark] : bare_words) {
            if (starts_with_at(text, at, word)) {
                readable.append(text.substr(copied, at - copied));
                readable.append(mark);
                at += word.size() - 1;
                copied = at + 1;
                marked = true;
                break;
            }
        }
    }
    if (!marked) {
        return Json::parse(text, keep);
    }
    readable.append(text.substr(copied));
    Json document = Json::parse(readable, keep);
    restore_non_finite(document);
    return document;
}

} // namespace native_json
