#include "trimming/snip/iso_loft_snip.h"

#include "surfaces/surface.h"
#include "trimming/snip/plane_snip.h"

#include <optional>

namespace orn::geometry::snip {

using foundation::Point2D;
using foundation::Point3D;
using foundation::Vector3D;

namespace {

// Samples along an iso line that find its sign changes; each change is then bisected on the surface.
constexpr int kLineSamples = 129;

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

    double distance(double iso, double along) const { return planeDistance(surface, point, normal, at(iso, along)); }

    // The one place where the plane crosses the line, or nothing when it crosses it never or more than once.
    std::optional<double> crossing(double iso) const
    {
        std::optional<double> found;
        double previous = lineStart();
        bool previousFront = distance(iso, previous) >= 0.0;
        for (int k = 1; k < kLineSamples; ++k) {
            const double along = lineStart() + lineLength() * k / (kLineSamples - 1);
            const bool front = distance(iso, along) >= 0.0;
            if (front != previousFront) {
                if (found)
                    return std::nullopt;
                found = alongLine(planeCrossing(surface, point, normal, at(iso, previous), at(iso, along)));
            }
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
    const double lineEnd = row.lineStart() + row.lineLength();
    for (int i = 0; i < isoCount; ++i) {
        const double iso = row.isoStart() + row.isoLength() * i / (isoCount - 1);
        const auto cut = row.crossing(iso);
        if (!cut) {
            sections.failure = "ISO Loft: the plane does not cross every iso line of the surface exactly once; loft "
                               "halves are not supported for this cut, use method 0 (trimmed halves)";
            return sections;
        }
        const IsoPiece before{iso, row.lineStart(), *cut};
        const IsoPiece after{iso, *cut, lineEnd};
        const bool startsInFront = row.distance(iso, row.lineStart()) >= 0.0;
        sections.front.push_back(startsInFront ? before : after);
        sections.back.push_back(startsInFront ? after : before);
    }
    return sections;
}

} // namespace

IsoLoftSections isoLoftSections(const Surface& surface, const Point3D& point, const Vector3D& unitNormal, int isoCount)
{
    auto sections = sectionsAlong(IsoRow(surface, point, unitNormal, 'u'), 'u', isoCount);
    if (sections.failure.empty())
        return sections;
    auto across = sectionsAlong(IsoRow(surface, point, unitNormal, 'v'), 'v', isoCount);
    return across.failure.empty() ? across : sections;
}

} // namespace orn::geometry::snip
