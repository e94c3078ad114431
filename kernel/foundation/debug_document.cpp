/*
 * Assembles the JSON text of a debug document in memory and hands the finished string to an atomic
 * file write. The constructor leaves the entities object open, the record methods append to it,
 * and finish closes it and adds the trailing objects, so finish comes last and only once.
 * beginRecord opens a record and its properties object, and the method that called it must close
 * both. Nesting and commas are kept by hand: whoever adds or removes a member must see that the
 * last one in its object carries no comma.
 */
#include "foundation/debug_document.h"
#include "foundation/atomic_file.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <locale>
#include <stdexcept>

namespace orn::foundation {

namespace {

std::string localTime(const char* format)
{
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    char text[64];
    // strftime returns the number of characters written, or 0 when the result does not fit, so an
    // overlong format yields an empty string instead of reading an undefined buffer.
    return std::string(text, std::strftime(text, sizeof text, format, &parts));
}

// Throws through jsonNumber when a coordinate is NaN or infinite, which abandons the whole
// document and not just this record.
std::string triple(const Point3D& p)
{
    return "[" + jsonNumber(p.x()) + ", " + jsonNumber(p.y()) + ", " + jsonNumber(p.z()) + "]";
}

std::string blanks(int count) { return std::string(static_cast<std::size_t>(count), ' '); }

// Members at one indentation: the first continues the current line, later ones stand on lines of
// their own (or, for one-line texts, follow on the same line).
std::string extraText(const DocumentMembers& extra, int indent, bool oneLine)
{
    // The caller writes the indentation before the first member and whatever follows the last one.
    // Values go in verbatim, so a string value must already have passed through jsonString, as
    // contextMember does.
    std::string text;
    for (std::size_t k = 0; k < extra.size(); ++k) {
        if (k > 0) {
            text += oneLine ? ", " : ",\n" + blanks(indent);
        }
        text += jsonString(extra[k].key) + ": " + extra[k].value;
    }
    return text;
}

} // namespace

std::string jsonString(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
                out += escape;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

std::string jsonNumber(double value)
{
    if (!std::isfinite(value)) {
        throw std::domain_error("a coordinate is not a finite number");
    }
    std::ostringstream out;
    // A global locale could otherwise put in a decimal comma or digit grouping, which would break
    // the JSON. In the default notation 1234567.0 comes out as 1.23457e+06, so large coordinates
    // lose digits.
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

DocumentMember contextMember(const std::string& context) { return {"debug_context", jsonString(context)}; }

DebugDocument::DebugDocument()
{
    out << "{\n";
    member(2, "file_format", jsonString("Torvex_Professional"));
    member(2, "version", jsonString("1.0"));
    member(2, "created", jsonString(localTime("%Y-%m-%dT%H:%M:%S")));
    member(2, "source", jsonString("Native GeometrySaver Backend"));
    open(2, "entities", '{');
}

// The count comes from the caller and is not checked against the records written; a count of 3
// gives 4 as the next id.
std::string DebugDocument::finish(int count)
{
    // Records end without a line break, because a comma may still have to follow; this ends the
    // line of the last one.
    out << "\n";
    close(2, '}', true);
    open(2, "view_settings", '{');
    member(4, "zoom_level", "1.0");
    member(4, "center", "[0.0, 0.0, 0.0]");
    member(4, "rotation", "[0.0, 0.0, 0.0]", false);
    close(2, '}', true);
    open(2, "metadata", '{');
    member(4, "entity_count", std::to_string(count));
    member(4, "next_entity_id", std::to_string(count + 1));
    member(4, "backend_saved", "true");
    member(4, "authentic_geometry", "true", false);
    close(2, '}', false);
    out << "}\n";
    return out.str();
}

// The key is escaped here but the value is not: it must already be JSON text, such as a number,
// true, or the result of jsonString.
void DebugDocument::member(int indent, const std::string& key, const std::string& value, bool comma)
{
    out << blanks(indent) << jsonString(key) << ": " << value << (comma ? ",\n" : "\n");
}

void DebugDocument::open(int indent, const std::string& key, char bracket)
{
    out << blanks(indent) << jsonString(key) << ": " << bracket << "\n";
}

void DebugDocument::close(int indent, char bracket, bool comma)
{
    out << blanks(indent) << bracket << (comma ? ",\n" : "\n");
}

void DebugDocument::verticalTriple(int indent, const std::string& prefix, const Point3D& p, bool comma)
{
    out << blanks(indent) << prefix << "[\n"
        << blanks(indent + 2) << jsonNumber(p.x()) << ",\n"
        << blanks(indent + 2) << jsonNumber(p.y()) << ",\n"
        << blanks(indent + 2) << jsonNumber(p.z()) << "\n";
    close(indent, ']', comma);
}

// An empty vector gives an empty array. Comparing k + 1 with the size avoids the unsigned wrap
// that size - 1 would have at zero.
void DebugDocument::knotArray(int indent, const std::string& key, const std::vector<double>& knots, bool comma)
{
    open(indent, key, '[');
    for (std::size_t k = 0; k < knots.size(); ++k) {
        out << blanks(indent + 2) << jsonNumber(knots[k]) << (k + 1 < knots.size() ? ",\n" : "\n");
    }
    close(indent, ']', comma);
}

// Writes num_points without a comma, so this has to be the final call inside the enclosing object.
void DebugDocument::samples(int indent, const std::vector<Point3D>& points)
{
    open(indent, "tessellation_points", '[');
    for (std::size_t i = 0; i < points.size(); ++i) {
        out << blanks(indent + 2) << triple(points[i]) << (i + 1 < points.size() ? ",\n" : "\n");
    }
    close(indent, ']', true);
    member(indent, "num_points", std::to_string(points.size()), false);
}

void DebugDocument::beginRecord(const std::string& type, int handle, const std::string& name)
{
    // The separator is written ahead of a record because it is not known, when one ends, whether
    // another follows.
    if (records > 0) {
        out << ",\n";
    }
    ++records;
    // The key is the record's running number from 1, independent of the handle: the second record
    // is "2" whatever its handle.
    out << blanks(4) << jsonString(std::to_string(records)) << ": {\n";
    member(6, "type", jsonString(type));
    member(6, "handle", std::to_string(handle));
    member(6, "name", jsonString(name));
    member(6, "visible", "true");
    member(6, "selected", "false");
    member(6, "creation_time", jsonString(localTime("%Y-%m-%dT%H:%M:%S")));
    open(6, "properties", '{');
}

void DebugDocument::splineSurface(const SplineSurfaceRecord& s, int handle, const std::string& name,
                                  const DocumentMembers& extra)
{
    const std::vector<std::vector<Point3D>>& net = s.controlNet;
    const std::size_t uCount = net.size();
    // Taken from the first row, so the net must be rectangular for the counts to match the points
    // listed below.
    const std::size_t vCount = net.empty() ? 0 : net.front().size();

    beginRecord("bspline_surface", handle, name);
    member(8, "u_degree", std::to_string(s.uDegree));
    member(8, "v_degree", std::to_string(s.vDegree));
    member(8, "u_points", std::to_string(uCount));
    member(8, "v_points", std::to_string(vCount));
    open(8, "control_points", '[');
    for (std::size_t i = 0; i < net.size(); ++i) {
        for (std::size_t j = 0; j < net[i].size(); ++j) {
            // Points run with v fastest. In a 2 by 3 net the comma is left out only at i = 1, j =
            // 2, the last point of all.
            verticalTriple(10, "", net[i][j], i + 1 < net.size() || j + 1 < net[i].size());
        }
    }
    close(8, ']', true);
    knotArray(8, "u_knots", s.uKnots, true);
    knotArray(8, "v_knots", s.vKnots, true);
    member(8, "u_count", std::to_string(uCount));
    member(8, "v_count", std::to_string(vCount));
    // Written without member because the comma after it depends on whether extra members follow.
    out << blanks(8) << jsonString("type") << ": " << jsonString("bspline_surface");
    if (!extra.empty()) {
        out << ",\n" << blanks(8) << extraText(extra, 8, false);
    }
    out << "\n" << blanks(6) << "}\n" << blanks(4) << "}";
}

void DebugDocument::splineCurve(const SplineCurveRecord& c, int handle, const std::string& name,
                                const DocumentMembers& extra)
{
    beginRecord("bspline", handle, name);
    open(8, "properties", '{');
    member(10, "start_point", triple(c.start));
    member(10, "end_point", triple(c.end));
    member(10, "degree", std::to_string(c.degree));
    member(10, "is_rational", "false");
    member(10, "is_closed", c.closed ? "true" : "false");
    member(10, "vertex_count", std::to_string(c.controlPoints.size()));
    open(10, "control_points", '[');
    for (std::size_t k = 0; k < c.controlPoints.size(); ++k) {
        out << blanks(12) << triple(c.controlPoints[k]) << (k + 1 < c.controlPoints.size() ? ",\n" : "\n");
    }
    close(10, ']', true);
    // The knots are the last member unless the caller adds extras, which join the same inner
    // properties object.
    knotArray(10, "knots", c.knots, !extra.empty());
    if (!extra.empty()) {
        out << blanks(10) << extraText(extra, 10, false) << "\n";
    }
    close(8, '}', false);
    close(6, '}', true);
    open(6, "geometry", '{');
    member(8, "curve_type", "4");
    samples(8, c.samples);
    out << blanks(6) << "}\n" << blanks(4) << "}";
}

void DebugDocument::line(const Point3D& startPoint, const Point3D& endPoint, int handle, const std::string& name)
{
    // Each end is formatted once and used twice, under properties and again under geometry.
    const std::string start = triple(startPoint);
    const std::string end = triple(endPoint);
    beginRecord("line", handle, name);
    member(8, "start_point", start);
    member(8, "end_point", end, false);
    close(6, '}', true);
    open(6, "geometry", '{');
    member(8, "curve_type", "1");
    member(8, "start", start);
    member(8, "end", end, false);
    out << blanks(6) << "}\n" << blanks(4) << "}";
}

void DebugDocument::circle(const CircleRecord& c, int handle, const std::string& name, const std::string& context)
{
    beginRecord(c.full ? "circle" : "arc", handle, name);
    verticalTriple(10, jsonString("center") + ": ", c.center, true);
    member(8, "radius", jsonNumber(c.radius));
    verticalTriple(8, jsonString("normal") + ": ", c.normal, true);
    // Decides which member is last: with a context, the closed flag or the end angle takes a comma
    // and debug_context ends the object.
    const bool withContext = !context.empty();
    if (c.full) {
        member(8, "is_closed", "true", withContext);
    } else {
        member(8, "start_angle", jsonNumber(c.startAngle));
        member(8, "end_angle", jsonNumber(c.endAngle), withContext);
    }
    if (withContext) {
        member(8, "debug_context", jsonString(context), false);
    }
    // An arc ends after its properties; only a full circle gets a geometry object with samples.
    if (!c.full) {
        out << blanks(6) << "}\n" << blanks(4) << "}";
        return;
    }
    close(6, '}', true);
    open(6, "geometry", '{');
    member(8, "curve_type", "2");
    samples(8, c.samples);
    out << blanks(6) << "}\n" << blanks(4) << "}";
}

void DebugDocument::point(const Point3D& p, int handle, const std::string& name, const DocumentMembers& extra,
                          bool oneLine)
{
    beginRecord("point", handle, name);
    open(8, "properties", '{');
    member(10, "coordinates", triple(p));
    member(10, "size", "40.0");
    member(10, "color", "[0.0, 0.8, 1.0, 1.0]", false);
    // Extras stand beside the inner properties object here, not inside it as for a spline curve,
    // so its closing bracket needs the comma when there are any.
    close(8, '}', !extra.empty());
    if (!extra.empty()) {
        out << blanks(8) << extraText(extra, 8, oneLine) << "\n";
    }
    close(6, '}', true);
    open(6, "geometry", '{');
    member(8, "point_type", "1");
    verticalTriple(8, jsonString("coordinates") + ": ", p, false);
    out << blanks(6) << "}\n" << blanks(4) << "}";
}

bool saveDebugDocument(const std::string& path, const std::function<int(DebugDocument&)>& writeRecords)
{
    try {
        DebugDocument document;
        const int count = writeRecords(document);
        // The text is complete before the file write starts, so an exception from writeRecords or
        // from a number that JSON cannot hold leaves the target alone.
        return utils::writeAtomically(path, document.finish(count));
    } catch (...) {
        return false;
    }
}

// The stamp resolves whole seconds: two calls with the same prefix and extension within one second
// give the same name.
std::string timestampedFilename(const std::string& prefix, const std::string& extension)
{
    return prefix + "_" + localTime("%Y%m%d_%H%M%S") + "." + extension;
}

} // namespace orn::foundation
