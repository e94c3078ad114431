/*
 * Turns the text of a STEP file into a table of numbered instances, each holding its records and
 * their parameter values. The lexer cuts the text into tokens on demand, and a recursive-descent
 * parser holds one token at a time and chooses its path from it. References are gathered while
 * reading and looked up only once the last section is closed, since an instance may name one
 * defined further down. What breaks the grammar ends the parse with an exception that carries a
 * line number, so no partial result is returned. The functions at the end serve callers that work
 * on the parsed instances.
 */
#include "exchange/step_parser.h"

#include "exchange/step_text.h"

#include <cctype>
#include <charconv>
#include <set>

namespace step {
namespace {

// Lists nested deeper than this are refused, so no file can exhaust the stack.
constexpr int max_nesting = 64;

// `kind` decides which member counts: `symbol` for punctuation, `text` for the other kinds. A
// default token is the end of the input, which is what the lexer returns once nothing is left.
struct Token {
    enum class Kind { keyword, instance, number, string, enumeration, binary, symbol, end };
    Kind kind = Kind::end;
    std::string text; // keyword (upper case), digits of an instance name, number text, raw string contents
    std::string written; // a keyword as the file spells it, for messages
    char symbol = 0;
    int line = 0;
};

// Keeps only a view, so the text must outlive the lexer.
class Lexer {
public:
    explicit Lexer(std::string_view text) : text_(text) {}

    // The first character settles the kind of token. At the end of the text it gives an end token,
    // and gives it again however often it is called.
    Token next()
    {
        skip_blanks_and_comments();
        Token token;
        token.line = line_;
        if (at_ >= text_.size()) {
            return token;
        }
        const char c = text_[at_];
        // A hyphen may continue a keyword but not begin one, so ISO-10303-21 comes out as a single
        // token while a leading "-" starts a number.
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '!') {
            token.kind = Token::Kind::keyword;
            while (at_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[at_])) || text_[at_] == '_' ||
                                          text_[at_] == '-' || text_[at_] == '!')) {
                // Both spellings take the same character; the position moves on in the line for
                // `text`, so `written` has to be filled first.
                token.written += text_[at_];
                token.text += static_cast<char>(std::toupper(static_cast<unsigned char>(text_[at_++])));
            }
            return token;
        }
        if (c == '#') {
            ++at_;
            token.kind = Token::Kind::instance;
            token.text = digits();
            if (token.text.empty()) {
                fail(token.line, "\"#\" without an instance number");
            }
            return token;
        }
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+') {
            token.kind = Token::Kind::number;
            token.text = number();
            return token;
        }
        if (c == '\'') {
            token.kind = Token::Kind::string;
            token.text = string_contents(token.line);
            return token;
        }
        // A point in first place opens an enumeration such as .T., whose text becomes "T". A real
        // must therefore start with a digit or a sign: ".5" ends here as a malformed enumeration.
        if (c == '.') {
            ++at_;
            token.kind = Token::Kind::enumeration;
            while (at_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[at_])) || text_[at_] == '_')) {
                token.text += static_cast<char>(std::toupper(static_cast<unsigned char>(text_[at_++])));
            }
            if (token.text.empty() || at_ >= text_.size() || text_[at_] != '.') {
                fail(token.line, "malformed enumeration value");
            }
            ++at_;
            return token;
        }
        // The hexadecimal digits are kept as written, without turning them into bits.
        if (c == '"') {
            ++at_;
            token.kind = Token::Kind::binary;
            while (at_ < text_.size() && std::isxdigit(static_cast<unsigned char>(text_[at_]))) {
                token.text += text_[at_++];
            }
            if (at_ >= text_.size() || text_[at_] != '"') {
                fail(token.line, "unterminated binary value");
            }
            ++at_;
            return token;
        }
        if (c == '(' || c == ')' || c == ',' || c == ';' || c == '=' || c == '$' || c == '*') {
            ++at_;
            token.kind = Token::Kind::symbol;
            token.symbol = c;
            return token;
        }
        fail(line_, std::string("unexpected character '") + c + "'");
    }

    // Public and static so that the parser and `instance_id` report errors in the same form. Being
    // noreturn, it lets value-returning functions end in a call to it.
    [[noreturn]] static void fail(int line, const std::string& what)
    {
        throw SyntaxError("line " + std::to_string(line) + ": " + what);
    }

private:
    void skip_blanks_and_comments()
    {
        while (at_ < text_.size()) {
            const char c = text_[at_];
            if (c == '\n') {
                ++line_;
                ++at_;
            } else if (std::isspace(static_cast<unsigned char>(c))) {
                ++at_;
            } else if (c == '/' && at_ + 1 < text_.size() && text_[at_ + 1] == '*') {
                // A comment left open would otherwise be reported at the end of the file, so the
                // line it began on is remembered.
                const int opened = line_;
                at_ += 2;
                while (at_ + 1 < text_.size() && !(text_[at_] == '*' && text_[at_ + 1] == '/')) {
                    line_ += text_[at_] == '\n' ? 1 : 0;
                    ++at_;
                }
                // With a closing pair found, `at_` is on its "*" and at least one character
                // follows; otherwise the text ran out first.
                if (at_ + 1 >= text_.size()) {
                    fail(opened, "unterminated comment");
                }
                at_ += 2;
            } else {
                return;
            }
        }
    }

    std::string digits()
    {
        std::string out;
        while (at_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at_]))) {
            out += text_[at_++];
        }
        return out;
    }

    // Takes an exponent only after a decimal point: "1.5e-3" gives "1.5E-3", while "1E5" gives the
    // number "1" and leaves "E5" to be read as a keyword, which the parser then rejects. A sign
    // with no digits passes here and is refused when the value is converted.
    std::string number()
    {
        std::string out;
        if (text_[at_] == '-' || text_[at_] == '+') {
            out += text_[at_++];
        }
        out += digits();
        if (at_ < text_.size() && text_[at_] == '.') {
            out += text_[at_++];
            out += digits();
            if (at_ < text_.size() && (text_[at_] == 'E' || text_[at_] == 'e')) {
                out += 'E';
                ++at_;
                if (at_ < text_.size() && (text_[at_] == '-' || text_[at_] == '+')) {
                    out += text_[at_++];
                }
                const std::string exponent = digits();
                if (exponent.empty()) {
                    fail(line_, "a real number without exponent digits");
                }
                out += exponent;
            }
        }
        return out;
    }

    // The raw contents between the apostrophes, doubled apostrophes kept for the decoder.
    std::string string_contents(int opened)
    {
        ++at_;
        std::string out;
        while (true) {
            if (at_ >= text_.size()) {
                fail(opened, "unterminated string");
            }
            const char c = text_[at_];
            if (c == '\'') {
                // Two apostrophes in a row stand for one inside the string, so they must not end
                // it: 'it''s' yields the raw contents it''s.
                if (at_ + 1 < text_.size() && text_[at_ + 1] == '\'') {
                    out += "''";
                    at_ += 2;
                    continue;
                }
                ++at_;
                return out;
            }
            // Line breaks inside a string are not part of its value (the encoding ignores them).
            if (c == '\n') {
                // The break is dropped from the value but still counted, or the lines reported
                // after a wrapped string would be too low.
                ++line_;
            } else if (c != '\r') {
                out += c;
            }
            ++at_;
        }
    }

    std::string_view text_;
    std::size_t at_ = 0;
    int line_ = 1;
};

// The token holds digits only, so what fails here is zero or a number too large for 64 bits.
// Leading zeros do not matter: #007 and #7 are the same instance.
std::int64_t instance_id(const Token& token)
{
    std::int64_t id = 0;
    const auto [end, error] = std::from_chars(token.text.data(), token.text.data() + token.text.size(), id);
    if (error != std::errc() || end != token.text.data() + token.text.size() || id <= 0) {
        Lexer::fail(token.line, "instance number #" + token.text + " is out of range");
    }
    return id;
}

// Every parsing method expects `current_` to be the first token of its construct and leaves it on
// the first token after it. The constructor reads the first token to set this up, so it can
// already throw on unreadable text.
class Parser {
public:
    explicit Parser(std::string_view text) : lexer_(text) { advance(); }

    File file()
    {
        File result;
        expect_keyword("ISO-10303-21");
        expect(';');
        expect_keyword("HEADER");
        expect(';');
        // A header cut short does not loop forever: at the end of the text `simple_record` finds
        // no entity name and throws.
        while (!is_keyword("ENDSEC")) {
            const Record record = simple_record(0);
            expect(';');
            if (record.name == "FILE_SCHEMA" && !record.values.empty()) {
                // The schema names are a list inside the record's parameter list, as in
                // FILE_SCHEMA(('A','B')), hence the items of the first value.
                for (const Value& schema : record.values.front().items) {
                    result.schemas.push_back(schema.text);
                }
            }
        }
        advance();
        expect(';');
        bool any_data = false;
        // Several DATA sections fill the same table, so an instance number must be unique across
        // them and a reference may cross from one to another.
        while (is_keyword("DATA")) {
            any_data = true;
            advance();
            if (is_symbol('(')) {
                list(0); // the section's own parameters (name and schema) are not needed
            }
            expect(';');
            while (current_.kind == Token::Kind::instance) {
                instance(result);
            }
            expect_keyword("ENDSEC");
            expect(';');
        }
        if (!any_data) {
            Lexer::fail(current_.line, "no DATA section");
        }
        expect_keyword("END-ISO-10303-21");
        expect(';');
        // Has to wait until all sections are read, because references may point forward.
        check_references(result);
        return result;
    }

private:
    void advance() { current_ = lexer_.next(); }

    bool is_symbol(char c) const { return current_.kind == Token::Kind::symbol && current_.symbol == c; }
    // Keyword text is upper case by now, so `word` must be too; the file may use either case.
    bool is_keyword(std::string_view word) const
    {
        return current_.kind == Token::Kind::keyword && current_.text == word;
    }

    [[noreturn]] void unexpected(const std::string& wanted) const
    {
        const std::string found = current_.kind == Token::Kind::end ? std::string("the end of the file")
                                  : current_.kind == Token::Kind::symbol  ? std::string("\"") + current_.symbol + "\""
                                  : current_.kind == Token::Kind::keyword ? "\"" + current_.written + "\""
                                                                          : "\"" + current_.text + "\"";
        Lexer::fail(current_.line, "expected " + wanted + " but found " + found);
    }

    void expect(char c)
    {
        if (!is_symbol(c)) {
            unexpected(std::string("\"") + c + "\"");
        }
        advance();
    }
    void expect_keyword(std::string_view word)
    {
        if (!is_keyword(word)) {
            unexpected("\"" + std::string(word) + "\"");
        }
        advance();
    }

    // Reads "#5=A(1);" as one record, or "#5=(A(1)B(2));" as a complex instance with two records,
    // which follow one another without commas.
    void instance(File& file)
    {
        Instance instance;
        instance.line = current_.line;
        instance.id = instance_id(current_);
        advance();
        expect('=');
        if (is_symbol('(')) {
            instance.complex = true;
            advance();
            while (!is_symbol(')')) {
                instance.records.push_back(simple_record(0));
            }
            advance();
            if (instance.records.empty()) {
                Lexer::fail(instance.line, "complex instance #" + std::to_string(instance.id) + " is empty");
            }
        } else {
            instance.records.push_back(simple_record(0));
        }
        expect(';');
        // A repeated number leaves the first definition in the table. From here on the number is
        // taken from the map's key, since `instance` may have been moved from.
        const auto [place, added] = file.instances.emplace(instance.id, std::move(instance));
        if (!added) {
            Lexer::fail(current_.line, "instance #" + std::to_string(place->first) + " is defined twice");
        }
        file.order.push_back(place->first);
    }

    Record simple_record(int depth)
    {
        if (current_.kind != Token::Kind::keyword) {
            unexpected("an entity name");
        }
        Record record;
        record.name = current_.text;
        advance();
        record.values = list(depth).items;
        return record;
    }

    // `depth` is 0 for a record's own parameter list and grows by one with each list inside it;
    // with a limit of 64, a list at depth 65 is refused. After a comma another value is required,
    // so "(1,)" fails, while "()" is an empty list.
    Value list(int depth)
    {
        if (depth > max_nesting) {
            Lexer::fail(current_.line, "lists nested too deeply");
        }
        expect('(');
        Value result;
        result.kind = Value::Kind::list;
        if (is_symbol(')')) {
            advance();
            return result;
        }
        while (true) {
            result.items.push_back(value(depth + 1));
            if (is_symbol(')')) {
                advance();
                return result;
            }
            expect(',');
        }
    }

    // Converts one parameter, recursing for lists and typed values. The token is copied because
    // `advance` overwrites `current_`.
    Value value(int depth)
    {
        Value v;
        const Token token = current_;
        switch (token.kind) {
        case Token::Kind::number: {
            const bool real = token.text.find('.') != std::string::npos;
            v.kind = real ? Value::Kind::real : Value::Kind::integer;
            // `from_chars` accepts a leading minus but not a plus, so the plus is skipped. The
            // text is not empty, as the lexer starts a number only on a digit or a sign.
            const char* first = token.text.data() + (token.text.front() == '+' ? 1 : 0);
            const char* last = token.text.data() + token.text.size();
            const auto [end, error] = std::from_chars(first, last, v.number);
            // Also refuses a number that is out of range, such as 1.E999, and a lone sign.
            if (error != std::errc() || end != last) {
                Lexer::fail(token.line, "\"" + token.text + "\" is not a number");
            }
            advance();
            return v;
        }
        case Token::Kind::string:
            v.kind = Value::Kind::string;
            // The decoder's error knows nothing of the file, so it is thrown again with the
            // string's line.
            try {
                v.text = step_text::decoded(token.text);
            } catch (const std::exception& error) {
                Lexer::fail(token.line, error.what());
            }
            advance();
            return v;
        case Token::Kind::enumeration:
            v.kind = Value::Kind::enumeration;
            v.text = token.text;
            advance();
            return v;
        case Token::Kind::binary:
            v.kind = Value::Kind::binary;
            v.text = token.text;
            advance();
            return v;
        case Token::Kind::instance:
            v.kind = Value::Kind::reference;
            v.id = instance_id(token);
            // Only noted, with its line, as the target may not have been read yet.
            references_.push_back({v.id, token.line});
            advance();
            return v;
        case Token::Kind::keyword:
            v.kind = Value::Kind::typed;
            v.text = token.text;
            advance();
            // The arguments stay wrapped in their list: for LENGTH_MEASURE(2.5) the number is at
            // `items[0].items[0]`.
            v.items.push_back(list(depth));
            return v;
        case Token::Kind::symbol:
            if (token.symbol == '$' || token.symbol == '*') {
                v.kind = token.symbol == '$' ? Value::Kind::omitted : Value::Kind::derived;
                advance();
                return v;
            }
            if (token.symbol == '(') {
                // The caller has already raised `depth` for this value, so it is passed on as it
                // is.
                return list(depth);
            }
            break;
        case Token::Kind::end:
            break;
        }
        unexpected("a parameter");
    }

    // Reports the first dangling reference in reading order, at the line where it is used.
    void check_references(const File& file) const
    {
        for (const auto& [id, line] : references_) {
            if (!file.instances.contains(id)) {
                Lexer::fail(line, "#" + std::to_string(id) + " is referenced but not defined");
            }
        }
    }

    Lexer lexer_;
    Token current_;
    std::vector<std::pair<std::int64_t, int>> references_;
};

} // namespace

// Names are compared exactly and were stored in upper case, so ask in upper case. The result is
// null when no record matches, and otherwise points into `records`, so it lasts only as long as
// they stay unchanged.
const Record* Instance::record(std::string_view name) const
{
    for (const Record& r : records) {
        if (r.name == name) {
            return &r;
        }
    }
    return nullptr;
}

void fail(const Instance& instance, const std::string& reason)
{
    throw std::runtime_error("line " + std::to_string(instance.line) + ": #" + std::to_string(instance.id) + " " +
                             instance.type_name() + ": " + reason);
}

// A complex instance gives its record names in file order, joined as "A + B".
std::string Instance::type_name() const
{
    std::string name;
    for (const Record& r : records) {
        name += (name.empty() ? "" : " + ") + r.name;
    }
    return name;
}

// The parser lives only for this call, so `text` need not be kept for its sake afterwards.
File parse(std::string_view text) { return Parser(text).file(); }

} // namespace step
