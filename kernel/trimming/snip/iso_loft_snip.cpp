/*
 * Splits every iso line in a row at the plane and sorts the two pieces of each by side, giving the
 * sections of both loft halves. IsoRow hides which parameter is held constant, so sectionsAlong is
 * written once and isoLoftSections runs it for u and, if that fails, for v. The plane tests come
 * from planeDistance and planeCrossing. isoPoint later turns a piece and a fraction into a surface
 * point, using the line range stored with the sections.
 */
#include "trimming/snip/iso_loft_snip.h"

#include "surfaces/surface.h"
#include "trimming/snip/plane_snip.h"

#include <cmath>

namespace orn::geometry::snip {

using foundation::Point2D;
using foundation::Point3D;
using foundation::Vector3D;

namespace {

// Samples along an iso line that find its sign changes; each change is then bisected on the surface.
constexpr int kLineSamples = 129;

// One direction's view of the surface: "iso" picks a line and "along" is the position on it. For
// 'u' they are (u, v), for any other direction (v, u). It keeps a reference to the surface, which
// must outlive it.
class IsoRow {
public:
    IsoRow(const Surface& s, const Point3D& p, const Vector3D& n, char d)
        : surface(s), point(p), normal(n), direction(d), domain(s.getParameterDomain())
    {
    }

    double isoStart() const { return direction == 'u' ? domain.uMin : domain.vMin; }
    double isoLength() const { return direction == 'u' ? domain.uLength() : domain.vLength(); }
    double lineStart() const { return direction == 'u' ? domain.vMin : domain.uMin; }
    double lineLength() const { return direction == 'u' ? domain.vLength() : domain.uLength(); }
    // The iso lines themselves close on themselves (they run along a periodic direction).
    bool linesClosed() const { return direction == 'u' ? surface.isPeriodicV() : surface.isPeriodicU(); }
    // The row of iso lines runs round a periodic direction, back to where it started.
    bool rowClosed() const { return direction == 'u' ? surface.isPeriodicU() : surface.isPeriodicV(); }

    double distance(double iso, double along) const { return planeDistance(surface, point, normal, at(iso, along)); }

    // Every place where the plane crosses the line, in order along it.
    std::vector<double> crossings(double iso) const
    {
        std::vector<double> found;
        double previous = lineStart();
        bool previousFront = distance(iso, previous) >= 0.0;
        for (int k = 1; k < kLineSamples; ++k) {
            // Dividing by 128 puts the last sample exactly on the line's end.
            const double along = lineStart() + lineLength() * k / (kLineSamples - 1);
            const bool front = distance(iso, along) >= 0.0;
            // Both bracket points share the same iso value, so bisection stays on the line and
            // only the other coordinate needs reading back. A touch that returns to the same side
            // within one step adds no crossing.
            if (front != previousFront)
                found.push_back(alongLine(planeCrossing(surface, point, normal, at(iso, previous), at(iso, along))));
            previous = along;
            previousFront = front;
        }
        return found;
    }

private:
    Point2D at(double iso, double along) const
    {
        return direction == 'u' ? Point2D(iso, along) : Point2D(along, iso);
    }
    double alongLine(const Point2D& p) const { return direction == 'u' ? p.y() : p.x(); }

    const Surface& surface;
    Point3D point;
    Vector3D normal;
    char direction;
    ParameterDomain domain;
};

IsoLoftSections sectionsAlong(const IsoRow& row, char direction, int isoCount)
{
    IsoLoftSections sections;
    sections.direction = direction;
    if (row.rowClosed()) {
        sections.failure = "ISO Loft: the iso lines the plane crosses run round the surface's closed direction, "
                           "where a loft cannot order its sections; use method 0 (trimmed halves)";
        return sections;
    }
    const double lineEnd = row.lineStart() + row.lineLength();
    for (int i = 0; i < isoCount; ++i) {
        // Both domain edges get a line: five lines over 0 to 1 lie at 0, 0.25, 0.5, 0.75 and 1. A
        // count of 1 would divide by zero.
        const double iso = row.isoStart() + row.isoLength() * i / (isoCount - 1);
        const std::vector<double> cuts = row.crossings(iso);
        IsoPiece first{iso, row.lineStart(), 0.0};
        IsoPiece second{iso, 0.0, lineEnd};
        if (cuts.size() == 1) {
            first.end = second.start = cuts[0];
        } else if (cuts.size() == 2 && row.linesClosed()) {
            // A closed line crossed twice: the stretch between the crossings, and the rest, which
            // runs on across the line's seam.
            first = {iso, cuts[0], cuts[1]};
            // With a line from 0 to 1 cut at 0.2 and 0.7, this piece is 0.7 to 1.2, which keeps
            // start below end.
            second = {iso, cuts[1], cuts[0] + row.lineLength()};
        } else {
            // Lines already split stay in the result and the line range is still zero, so callers
            // must check failure first.
            sections.failure = "ISO Loft: the plane does not cross every iso line of the surface exactly once (or a "
                               "closed one twice); loft halves are not supported for this cut, use method 0 "
                               "(trimmed halves)";
            return sections;
        }
        // Testing one piece is enough, since the side changes at a crossing. Each line adds one
        // piece to both lists, so equal indices mean the same iso line.
        const bool firstInFront = row.distance(iso, 0.5 * (first.start + first.end)) >= 0.0;
        sections.front.push_back(firstInFront ? first : second);
        sections.back.push_back(firstInFront ? second : first);
    }
    sections.lineStart = row.lineStart();
    sections.lineLength = row.lineLength();
    return sections;
}

} // namespace

IsoLoftSections isoLoftSections(const Surface& surface, const Point3D& point, const Vector3D& unitNormal, int isoCount)
{
    auto sections = sectionsAlong(IsoRow(surface, point, unitNormal, 'u'), 'u', isoCount);
    if (sections.failure.empty())
        return sections;
    auto across = sectionsAlong(IsoRow(surface, point, unitNormal, 'v'), 'v', isoCount);
    // When both directions fail, the message for u is the one reported.
    return across.failure.empty() ? across : sections;
}

Point3D isoPoint(const Surface& surface, const IsoLoftSections& sections, const IsoPiece& piece, double fraction)
{
    double along = piece.start + (piece.end - piece.start) * fraction;
    // One subtraction suffices, as a piece ends at most one line length past the seam: 1.1 on a
    // line from 0 to 1 becomes 0.1. A value exactly at the line's end is left there.
    if (along > sections.lineStart + sections.lineLength)
        along -= sections.lineLength; // past the seam of a closed line
    return sections.direction == 'u' ? surface.evaluate(piece.isoValue, along) : surface.evaluate(along, piece.isoValue);
}

} // namespace orn::geometry::snip
