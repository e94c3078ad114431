/*
 * Builds JSON documents of curves, surfaces and points as text and hands the finished text to the
 * atomic file writer. Each public saver that produces such a document passes a lambda to save(),
 * which creates a Document, lets the lambda append records, closes the text with the entity count
 * the lambda returns, and only then touches the file. The records share one stream and one running
 * counter, so the order of calls is the order and numbering in the document. Commas are placed by
 * hand, which means each writer must know whether something follows. Exceptions raised while
 * building or writing end as a false result, without the reason.
 */
#include "io/geometry_saver.h"
#include "io/atomic_file.h"

#include "curves/bspline_curve.h"
#include "curves/circle_curve.h"
#include "curves/line_curve.h"
#include "surfaces/bspline_surface.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <locale>
#include <random>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace orn::utils {

namespace {

using foundation::Point3D;
using geometry::BSplineCurve;
using geometry::BSplineSurface;
using geometry::CircleCurve;
using geometry::Curve;
using geometry::LineCurve;

// Number of samples per curve, both ends included, so 100 points span 99 equal parameter steps. It
// must stay at 2 or more because the step divides by this value minus one.
constexpr int kTessellationPoints = 100;

// Formats the current local time with a strftime pattern. The result must fit in 64 bytes with its
// terminator; otherwise strftime returns 0 and the string comes back empty.
std::string localTime(const char* format)
{
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    // localtime_r fills the local struct instead of the static buffer that localtime shares
    // between callers.
    localtime_r(&now, &parts);
    char text[64];
    return std::string(text, std::strftime(text, sizeof text, format, &parts));
}

// JSON string literal with the characters JSON requires escaped.
std::string quoted(const std::string& text)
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
            // The cast matters where char is signed: bytes of 0x80 and above, as in UTF-8 text,
            // would be negative and pass for control characters. With it they reach the else
            // branch and are copied unchanged.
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

// Six significant digits, the stream's default notation; JSON has no NaN or infinity.
std::string number(double value)
{
    // Throwing here abandons the whole document: save() catches it before the file writer has been
    // called, so one bad coordinate means no output at all rather than invalid JSON.
    if (!std::isfinite(value)) {
        throw std::domain_error("a coordinate is not a finite number");
    }
    std::ostringstream out;
    // The classic locale fixes the decimal point. Under a global locale with a decimal comma, 0.5
    // would come out as 0,5 and break the JSON. Large values switch to exponent form, 1234567
    // giving 1.23457e+06, which JSON accepts.
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

std::string triple(const Point3D& p)
{
    return "[" + number(p.x()) + ", " + number(p.y()) + ", " + number(p.z()) + "]";
}

std::string blanks(int count) { return std::string(static_cast<std::size_t>(count), ' '); }

// A member a caller adds to a record, its value already JSON text.
struct ExtraMember {
    // Plain text; extraText() adds the quotes and escapes.
    std::string key;
    // Inserted verbatim, so a string must go through quoted() first and a number through number()
    // or std::to_string.
    std::string value;
};
using Extra = std::vector<ExtraMember>;

// An empty context still yields a member, with "" as its value; circle() instead drops the member
// in that case.
ExtraMember contextMember(const std::string& context) { return {"debug_context", quoted(context)}; }

// Members at one indentation: the first continues the current line, later ones stand on lines of
// their own (or, for one-line texts, follow on the same line).
std::string extraText(const Extra& extra, int indent, bool oneLine)
{
    // Neither the indentation before the first member nor a separator after the last is included;
    // the caller supplies both. Two members a and b at indent 8 give a, then a comma and newline,
    // then eight blanks and b.
    std::string text;
    for (std::size_t k = 0; k < extra.size(); ++k) {
        if (k > 0) {
            text += oneLine ? ", " : ",\n" + blanks(indent);
        }
        text += quoted(extra[k].key) + ": " + extra[k].value;
    }
    return text;
}

// Builds the document text in the layout of the native format, line by line.
class Document {
public:
    // The header leaves the "entities" object open, so records can be appended right away and
    // finish() must close it.
    Document() { writeHeader(); }

    void surface(const BSplineSurface& s, int handle, const std::string& name, const Extra& extra);
    void bsplineCurve(const BSplineCurve& c, int handle, const std::string& name, const Extra& extra);
    void line(const LineCurve& c, int handle, const std::string& name);
    void circle(const CircleCurve& c, int handle, const std::string& name, const std::string& context);
    void point(const Point3D& p, int handle, const std::string& name, const Extra& extra, bool oneLine);

    // Records begun so far, which is also the number of the latest record's key.
    int recordCount() const { return records; }
    // The finished text, with the footer for `count` entities.
    std::string finish(int count);

private:
    void writeHeader();
    void beginRecord(const std::string& type, int handle, const std::string& name);
    // The value is written as it stands and must already be JSON; the key is quoted here. Pass
    // comma = false for the last member of an object, since JSON allows no trailing comma.
    void member(int indent, const std::string& key, const std::string& value, bool comma = true);
    void open(int indent, const std::string& key, char bracket);
    void close(int indent, char bracket, bool comma);
    // A three-line array; prefix (a member key, or nothing) precedes its opening bracket.
    void verticalTriple(int indent, const std::string& prefix, const Point3D& p, bool comma);
    void knotArray(int indent, const std::string& key, const std::vector<double>& knots, bool comma);
    void tessellation(int indent, const Curve& c);

    // Receives only characters and strings. Numbers are turned into text beforehand, so the
    // formatting state of this stream does not affect them.
    std::ostringstream out;
    // Drives both the comma between records and the record keys, which run from "1" without gaps.
    int records = 0;
};

void Document::writeHeader()
{
    out << "{\n";
    member(2, "file_format", quoted("Torvex_Professional"));
    member(2, "version", quoted("1.0"));
    member(2, "created", quoted(localTime("%Y-%m-%dT%H:%M:%S")));
    member(2, "source", quoted("Native GeometrySaver Backend"));
    open(2, "entities", '{');
}

// Ends the last record's line and closes the entities object. It appends to the same stream, so
// call it once, after the last record. Record keys start at 1, hence three entities give
// next_entity_id 4. With no records the entities object is simply empty.
std::string Document::finish(int count)
{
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

void Document::member(int indent, const std::string& key, const std::string& value, bool comma)
{
    out << blanks(indent) << quoted(key) << ": " << value << (comma ? ",\n" : "\n");
}

void Document::open(int indent, const std::string& key, char bracket)
{
    out << blanks(indent) << quoted(key) << ": " << bracket << "\n";
}

void Document::close(int indent, char bracket, bool comma)
{
    out << blanks(indent) << bracket << (comma ? ",\n" : "\n");
}

// The prefix is written raw, so a caller that passes a key must include its quotes and the colon.
// An empty prefix makes the triple an element of an enclosing array.
void Document::verticalTriple(int indent, const std::string& prefix, const Point3D& p, bool comma)
{
    out << blanks(indent) << prefix << "[\n"
        << blanks(indent + 2) << number(p.x()) << ",\n"
        << blanks(indent + 2) << number(p.y()) << ",\n"
        << blanks(indent + 2) << number(p.z()) << "\n";
    close(indent, ']', comma);
}

void Document::knotArray(int indent, const std::string& key, const std::vector<double>& knots, bool comma)
{
    open(indent, key, '[');
    for (std::size_t k = 0; k < knots.size(); ++k) {
        out << blanks(indent + 2) << number(knots[k]) << (k + 1 < knots.size() ? ",\n" : "\n");
    }
    close(indent, ']', comma);
}

// Writes the last two members of a geometry object: the samples and their count. No comma follows,
// so nothing may be added after it in the same object.
void Document::tessellation(int indent, const Curve& c)
{
    // Samples over the curve's own parameter interval.
    const geometry::ParameterInterval interval = c.getParameterInterval();
    open(indent, "tessellation_points", '[');
    for (int i = 0; i < kTessellationPoints; ++i) {
        // The fraction runs from 0 at i = 0 to exactly 1 at i = 99, so both interval ends are
        // sampled. On the interval 0 to 2, i = 1 gives about 0.0202 and i = 99 gives 2. Dividing
        // by a double avoids integer division, which would yield 0 for all but the last sample.
        const double t = interval.start + interval.length() * (i / double(kTessellationPoints - 1));
        out << blanks(indent + 2) << triple(c.evaluate(t)) << (i + 1 < kTessellationPoints ? ",\n" : "\n");
    }
    close(indent, ']', true);
    member(indent, "num_points", std::to_string(kTessellationPoints), false);
}

// Opens a record at indent 4 and leaves its "properties" object open at indent 6. The calling
// writer must close both and end on the record's closing brace without a newline or comma, because
// the next record or finish() writes what comes after it.
void Document::beginRecord(const std::string& type, int handle, const std::string& name)
{
    if (records > 0) {
        // The separator goes in front of each record but the first, so no writer needs to know
        // whether another record will follow.
        out << ",\n";
    }
    ++records;
    out << blanks(4) << quoted(std::to_string(records)) << ": {\n";
    member(6, "type", quoted(type));
    member(6, "handle", std::to_string(handle));
    member(6, "name", quoted(name));
    member(6, "visible", "true");
    member(6, "selected", "false");
    member(6, "creation_time", quoted(localTime("%Y-%m-%dT%H:%M:%S")));
    open(6, "properties", '{');
}

void Document::surface(const BSplineSurface& s, int handle, const std::string& name, const Extra& extra)
{
    const std::vector<std::vector<Point3D>> net = s.getControlPoints();
    const std::size_t uCount = net.size();
    // Taken from the first row, which describes the net only if its rows have equal length; an
    // empty net gives 0 by 0.
    const std::size_t vCount = net.empty() ? 0 : net.front().size();

    beginRecord("bspline_surface", handle, name);
    member(8, "u_degree", std::to_string(s.getUDegree()));
    member(8, "v_degree", std::to_string(s.getVDegree()));
    member(8, "u_points", std::to_string(uCount));
    member(8, "v_points", std::to_string(vCount));
    open(8, "control_points", '[');
    for (std::size_t i = 0; i < net.size(); ++i) {
        for (std::size_t j = 0; j < net[i].size(); ++j) {
            // The net is flattened with v running fastest: in a 2 by 3 net, point (1, 0) is the
            // fourth entry. Only the last point of the last row goes without a comma.
            verticalTriple(10, "", net[i][j], i + 1 < net.size() || j + 1 < net[i].size());
        }
    }
    close(8, ']', true);
    knotArray(8, "u_knots", s.getUKnotVector(), true);
    knotArray(8, "v_knots", s.getVKnotVector(), true);
    member(8, "u_count", std::to_string(uCount));
    member(8, "v_count", std::to_string(vCount));
    // Written without its line end, because whether a comma belongs here depends on the extra
    // members that may follow.
    out << blanks(8) << quoted("type") << ": " << quoted("bspline_surface");
    if (!extra.empty()) {
        out << ",\n" << blanks(8) << extraText(extra, 8, false);
    }
    out << "\n" << blanks(6) << "}\n" << blanks(4) << "}";
}

void Document::bsplineCurve(const BSplineCurve& c, int handle, const std::string& name, const Extra& extra)
{
    const geometry::ParameterInterval interval = c.getParameterInterval();
    const std::vector<Point3D> points = c.getControlPoints();

    beginRecord("bspline", handle, name);
    // This record type nests a second "properties" object inside the one beginRecord() opened, so
    // two closing braces are needed below, at indents 8 and 6. The extra members go into the inner
    // one.
    open(8, "properties", '{');
    member(10, "start_point", triple(c.evaluate(interval.start)));
    member(10, "end_point", triple(c.evaluate(interval.end)));
    member(10, "degree", std::to_string(c.getDegree()));
    member(10, "is_rational", "false");
    member(10, "is_closed", c.isClosed(foundation::ToleranceContext()) ? "true" : "false");
    member(10, "vertex_count", std::to_string(points.size()));
    open(10, "control_points", '[');
    for (std::size_t k = 0; k < points.size(); ++k) {
        out << blanks(12) << triple(points[k]) << (k + 1 < points.size() ? ",\n" : "\n");
    }
    close(10, ']', true);
    // The knots are the last member unless extras follow, so the comma depends on them.
    knotArray(10, "knots", c.getKnotVector(), !extra.empty());
    if (!extra.empty()) {
        out << blanks(10) << extraText(extra, 10, false) << "\n";
    }
    close(8, '}', false);
    close(6, '}', true);
    open(6, "geometry", '{');
    member(8, "curve_type", "4");
    tessellation(8, c);
    out << blanks(6) << "}\n" << blanks(4) << "}";
}

void Document::line(const LineCurve& c, int handle, const std::string& name)
{
    // Each end point is formatted once and used twice, so the properties and geometry blocks hold
    // identical text.
    const std::string start = triple(c.getStartPoint());
    const std::string end = triple(c.getEndPoint());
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

// Writes a full circle or an arc, which differ in layout: a circle gets is_closed and a geometry
// block with samples, an arc gets its two angles and no geometry block. An empty context leaves
// out debug_context.
void Document::circle(const CircleCurve& c, int handle, const std::string& name, const std::string& context)
{
    const bool full = c.isFullCircle();
    beginRecord(full ? "circle" : "arc", handle, name);
    verticalTriple(10, quoted("center") + ": ", c.getCenter(), true);
    member(8, "radius", number(c.getRadius()));
    verticalTriple(8, quoted("normal") + ": ", Point3D(c.getNormal().asVector()), true);
    // Decides the comma after the last regular member in both branches, since debug_context is the
    // only member that can follow it.
    const bool withContext = !context.empty();
    if (full) {
        member(8, "is_closed", "true", withContext);
    } else {
        member(8, "start_angle", number(c.getStartAngle()));
        member(8, "end_angle", number(c.getEndAngle()), withContext);
    }
    if (withContext) {
        member(8, "debug_context", quoted(context), false);
    }
    // An arc record ends with its properties, so that brace takes no comma; for a full circle the
    // geometry block still follows.
    if (!full) {
        out << blanks(6) << "}\n" << blanks(4) << "}";
        return;
    }
    close(6, '}', true);
    open(6, "geometry", '{');
    member(8, "curve_type", "2");
    tessellation(8, c);
    out << blanks(6) << "}\n" << blanks(4) << "}";
}

// The coordinates appear twice, on one line in the inner properties and as a three-line array in
// the geometry block. Extras sit beside the inner properties object, not inside it, so that
// object's comma depends on them.
void Document::point(const Point3D& p, int handle, const std::string& name, const Extra& extra, bool oneLine)
{
    beginRecord("point", handle, name);
    open(8, "properties", '{');
    member(10, "coordinates", triple(p));
    member(10, "size", "40.0");
    member(10, "color", "[0.0, 0.8, 1.0, 1.0]", false);
    close(8, '}', !extra.empty());
    if (!extra.empty()) {
        out << blanks(8) << extraText(extra, 8, oneLine) << "\n";
    }
    close(6, '}', true);
    open(6, "geometry", '{');
    member(8, "point_type", "1");
    verticalTriple(8, quoted("coordinates") + ": ", p, false);
    out << blanks(6) << "}\n" << blanks(4) << "}";
}

// Runs the record writers, then writes the document; any failure on the way answers false.
template <class Body>
bool save(const std::string& path, const Body& writeRecords)
{
    try {
        Document document;
        const int count = writeRecords(document);
        return writeAtomically(path, document.finish(count));
    } catch (...) {
        return false;
    }
}

// Extra members for one offset surface. A distance that is not finite makes number() throw, so
// callers build this inside the callback of save(), where the exception becomes false.
std::vector<ExtraMember> offsetExtra(double distance, const std::string& context, int surfaceId)
{
    return {{"surface_type", quoted("debug_offset_surface")},
            {"offset_distance", number(distance)},
            contextMember(context),
            {"surface_id", std::to_string(surfaceId)}};
}

} // namespace

bool GeometrySaver::saveBSplineSurface(const geometry::BSplineSurface& surface, const std::string& path,
                                       const std::string& name, const std::string& context)
{
    return save(path, [&](Document& d) {
        d.surface(surface, 49000, name, {contextMember(context)});
        return 1;
    });
}

bool GeometrySaver::saveBSplineCurve(const geometry::BSplineCurve& curve, const std::string& path,
                                     const std::string& name, const std::string& context)
{
    return save(path, [&](Document& d) {
        d.bsplineCurve(curve, 20900, name, {contextMember(context)});
        return 1;
    });
}

bool GeometrySaver::saveOffsetSurfaces(const geometry::BSplineSurface& first, const geometry::BSplineSurface& second,
                                       const std::string& path, const std::string& context, double firstDistance,
                                       double secondDistance)
{
    // The returned count must match the number of records written by hand above it; change both
    // together.
    return save(path, [&](Document& d) {
        d.surface(first, 49001, "DEBUG_Offset1_" + context, offsetExtra(firstDistance, context, 1));
        d.surface(second, 49002, "DEBUG_Offset2_" + context, offsetExtra(secondDistance, context, 2));
        return 2;
    });
}

bool GeometrySaver::saveRollingBallDebugSet(const geometry::BSplineSurface& firstOffset,
                                            const geometry::BSplineSurface& secondOffset,
                                            const geometry::BSplineCurve& spine, const geometry::BSplineSurface& blend,
                                            const std::string& path, double radius)
{
    // std::to_string writes six decimals, so a radius of 2.5 gives names ending in r2.500000,
    // while the "radius" member goes through number() and reads 2.5.
    const std::string r = std::to_string(radius);
    // Runs only inside the callback below, so a radius that is not finite throws within the reach
    // of save() and gives false.
    const auto extra = [&](const char* kindKey, const char* kind, const char* context) {
        return Extra{{kindKey, quoted(kind)}, {"radius", number(radius)}, contextMember(context)};
    };
    return save(path, [&](Document& d) {
        d.surface(firstOffset, 49001, "RB_Offset1_r" + r,
                  extra("surface_type", "rolling_ball_offset1", "Rolling Ball Blend - Offset Surface 1"));
        d.surface(secondOffset, 49002, "RB_Offset2_r" + r,
                  extra("surface_type", "rolling_ball_offset2", "Rolling Ball Blend - Offset Surface 2"));
        d.bsplineCurve(spine, 1001, "RB_Spine_r" + r,
                       extra("curve_type", "rolling_ball_spine", "Rolling Ball Blend - Spine Curve"));
        d.surface(blend, 49003, "RB_Blend_r" + r,
                  extra("surface_type", "rolling_ball_blend", "Rolling Ball Blend - Final Surface"));
        return 4;
    });
}

bool GeometrySaver::saveIntersectionPoints(const std::vector<foundation::Point3D>& points, const std::string& path,
                                           const std::string& context)
{
    return save(path, [&](Document& d) {
        for (std::size_t m = 0; m < points.size(); ++m) {
            // Names and indices count from 1 while handles start at 2000: the first point is
            // IntersectionPoint_1 with handle 2000. An empty list still produces a document, with
            // no entities.
            const int k = static_cast<int>(m) + 1;
            d.point(points[m], 2000 + k - 1, "IntersectionPoint_" + std::to_string(k),
                    {{"intersection_index", std::to_string(k)}, contextMember(context)}, true);
        }
        return d.recordCount();
    });
}

bool GeometrySaver::saveOffsetPointsGrid(const std::vector<std::vector<foundation::Point3D>>& grid,
                                         const std::string& path, const std::string& context)
{
    return save(path, [&](Document& d) {
        for (std::size_t i = 0; i < grid.size(); ++i) {
            for (std::size_t j = 0; j < grid[i].size(); ++j) {
                // Read before point() raises the counter, so it equals the key the new record will
                // get. Handles run on across rows, whatever their lengths: in a 2 by 3 grid,
                // OffsetPoint_1_0 is the fourth record and gets handle 2503.
                const int id = d.recordCount() + 1;
                d.point(grid[i][j], id + 2499, "OffsetPoint_" + std::to_string(i) + "_" + std::to_string(j),
                        {{"grid_u", std::to_string(i)}, {"grid_v", std::to_string(j)}, contextMember(context)}, true);
            }
        }
        return d.recordCount();
    });
}

// Looks up each handle and writes the curves it can identify as circle or arc, B-spline or line.
// The context goes only into circle and arc records. Unresolved handles and other curve types are
// skipped without failing the save.
bool GeometrySaver::saveCurveCollection(const std::vector<int>& handles, const std::string& path,
                                        const std::string& context, const CurveLookup& lookup)
{
    return save(path, [&](Document& d) {
        for (std::size_t k = 0; k < handles.size(); ++k) {
            // An empty lookup counts as finding nothing. A null curve fails each dynamic_cast
            // below, so no separate test is needed.
            const Curve* curve = lookup ? lookup(handles[k]) : nullptr;
            // The position in the handle list, not the record number, so names keep gaps. If the
            // second of three circles is missing, the names are CrossSection_0 and CrossSection_2,
            // the record keys are "1" and "2", and the count is 2.
            const std::string index = std::to_string(k);
            if (const auto* circle = dynamic_cast<const CircleCurve*>(curve)) {
                d.circle(*circle, handles[k], "CrossSection_" + index, context);
            } else if (const auto* bspline = dynamic_cast<const BSplineCurve*>(curve)) {
                d.bsplineCurve(*bspline, handles[k], "CrossSection_" + index, {});
            } else if (const auto* line = dynamic_cast<const LineCurve*>(curve)) {
                d.line(*line, handles[k], "Vector_" + index);
            }
        }
        // The count of records written, so that the metadata describes the document.
        return d.recordCount();
    });
}

bool GeometrySaver::saveCurveCollection(const std::vector<int>& handles, const std::string& path,
                                        const std::string& context,
                                        const std::unordered_map<int, std::shared_ptr<geometry::Curve>>& registry)
{
    // Adapts the map to the lookup form. Capturing the registry by reference is enough because the
    // lookup is used only until this call returns, and the raw pointer leaves ownership with the
    // map.
    return saveCurveCollection(handles, path, context, [&registry](int handle) -> const Curve* {
        const auto it = registry.find(handle);
        return it == registry.end() ? nullptr : it->second.get();
    });
}

bool GeometrySaver::saveCurveCollection(const std::vector<int>& handles, const std::string& path,
                                        const std::string& context,
                                        const std::unordered_map<int, std::unique_ptr<geometry::Curve>>& registry)
{
    // The same adapter for a registry that solely owns its curves; find() rather than operator[]
    // is needed on a const map and adds no entry for an unknown handle.
    return saveCurveCollection(handles, path, context, [&registry](int handle) -> const Curve* {
        const auto it = registry.find(handle);
        return it == registry.end() ? nullptr : it->second.get();
    });
}

// The extension is given without its dot. The stamp resolves to one second, so two calls with the
// same arguments within a second return the same name.
std::string GeometrySaver::generateTimestampedFilename(const std::string& prefix, const std::string& extension)
{
    return prefix + "_" + localTime("%Y%m%d_%H%M%S") + "." + extension;
}

// Writes the text unchanged, with no JSON wrapping or checking, and turns exceptions into false
// just as save() does.
bool GeometrySaver::saveText(const std::string& path, const std::string& text)
{
    try {
        return writeAtomically(path, text);
    } catch (...) {
        return false;
    }
}

} // namespace orn::utils
