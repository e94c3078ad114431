#pragma once

// The native-format document (JSON, extension .torvex) in which the kernel's debug dumps are
// written, built from plain values so that every floor can dump what it holds: the records of each
// geometry kind are filled in by the floor that knows that kind. Written through a temporary file
// renamed over the target when complete; any failure (a file that cannot be written, a coordinate
// that JSON cannot hold) answers false, prints nothing and leaves the target untouched.

#include "foundation/point.h"

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace orn::foundation {

// A member a caller adds to a record, its value already JSON text.
struct DocumentMember {
    std::string key;
    std::string value;
};
using DocumentMembers = std::vector<DocumentMember>;

// JSON string literal with the characters JSON requires escaped.
std::string jsonString(const std::string& text);
// Six significant digits, the stream's default notation; throws std::domain_error on NaN or
// infinity, which JSON cannot hold.
std::string jsonNumber(double value);
// The member "debug_context" holding context.
DocumentMember contextMember(const std::string& context);

// What a spline curve record shows: its form and its image sampled for display.
struct SplineCurveRecord {
    int degree = 0;
    bool closed = false;
    std::vector<Point3D> controlPoints;
    std::vector<double> knots;
    Point3D start;
    Point3D end;
    std::vector<Point3D> samples;
};

struct SplineSurfaceRecord {
    int uDegree = 0;
    int vDegree = 0;
    std::vector<std::vector<Point3D>> controlNet; // u index first
    std::vector<double> uKnots;
    std::vector<double> vKnots;
};

struct CircleRecord {
    Point3D center;
    double radius = 0.0;
    Point3D normal;
    bool full = true;
    double startAngle = 0.0;
    double endAngle = 0.0;
    std::vector<Point3D> samples; // written for full circles only
};

// The number of samples a curve record shows.
inline constexpr int kDocumentCurveSamples = 100;

// Builds the document text in the layout of the native format, record by record.
class DebugDocument {
public:
    DebugDocument();

    void splineSurface(const SplineSurfaceRecord& s, int handle, const std::string& name,
                       const DocumentMembers& extra);
    void splineCurve(const SplineCurveRecord& c, int handle, const std::string& name, const DocumentMembers& extra);
    void line(const Point3D& start, const Point3D& end, int handle, const std::string& name);
    void circle(const CircleRecord& c, int handle, const std::string& name, const std::string& context);
    void point(const Point3D& p, int handle, const std::string& name, const DocumentMembers& extra, bool oneLine);

    int recordCount() const { return records; }
    // The finished text, with the footer for `count` entities.
    std::string finish(int count);

private:
    void beginRecord(const std::string& type, int handle, const std::string& name);
    void member(int indent, const std::string& key, const std::string& value, bool comma = true);
    void open(int indent, const std::string& key, char bracket);
    void close(int indent, char bracket, bool comma);
    // A three-line array; prefix (a member key, or nothing) precedes its opening bracket.
    void verticalTriple(int indent, const std::string& prefix, const Point3D& p, bool comma);
    void knotArray(int indent, const std::string& key, const std::vector<double>& knots, bool comma);
    void samples(int indent, const std::vector<Point3D>& points);

    std::ostringstream out;
    int records = 0;
};

// Runs writeRecords on a new document (it answers the count of entities written) and writes the
// document to path; any failure on the way answers false.
bool saveDebugDocument(const std::string& path, const std::function<int(DebugDocument&)>& writeRecords);

// prefix + "_" + local time as YYYYMMDD_HHMMSS + "." + extension (given without its dot).
std::string timestampedFilename(const std::string& prefix, const std::string& extension);

} // namespace orn::foundation
