/*
 * Turns a curve, a surface or a multi-patch surface into one text record. The three public
 * functions pass their object to a shared helper, which writes a header, lets a writer object add
 * the body, and closes with an end word. The body is built by recursion: each shape writes a kind
 * word and then its fields, and a shape built on others writes those inside itself. Fields carry
 * no names, so the order of the output calls is the format itself. A shape of unknown kind throws,
 * and no record is returned.
 */
#include "io/object_record.h"
#include "io/record_text.h"

#include "construction/advanced_gordon_surface.h"
#include "construction/coons_patch.h"
#include "construction/gordon_surface.h"
#include "construction/loft_surface.h"
#include "construction/through_curve_network_surface.h"
#include "curves/analytic_curves_2d.h"
#include "curves/bezier_curve.h"
#include "curves/bspline_curve.h"
#include "curves/bspline_curve_2d.h"
#include "curves/circle_curve.h"
#include "surfaces/curve_on_surface.h"
#include "curves/ellipse_curve.h"
#include "curves/line_curve.h"
#include "curves/nurbs_curve.h"
#include "curves/offset_curve.h"
#include "multipatch/multi_patch_surface.h"
#include "surfaces/bezier_surface.h"
#include "surfaces/bspline_surface.h"
#include "surfaces/cone_surface.h"
#include "surfaces/cylinder_surface.h"
#include "surfaces/extrude_surface.h"
#include "surfaces/nurbs_surface.h"
#include "surfaces/offset_surface.h"
#include "surfaces/path_guided_sweep_surface.h"
#include "surfaces/pipe_surface.h"
#include "surfaces/plane_surface.h"
#include "surfaces/revolve_surface.h"
#include "construction/ruled_surface.h"
#include "surfaces/sphere_surface.h"
#include "surfaces/torus_surface.h"
#include "trimming/trimmed_surface/rectangular_trimmed_surface.h"
#include "trimming/trimmed_surface/trimmed_surface.h"
#include "trimming/trimmed_surface/wire_trimmed_surface.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <typeinfo>

namespace orn::io {
namespace {

using namespace orn::geometry;
using foundation::Point3D;
namespace trimmed = orn::geometry::trimmed_surface;

// Matches the dynamic type alone: typeid on a reference to a polymorphic object gives its most
// derived class, so an instance of a subclass yields null where dynamic_cast would accept it. That
// keeps a derived shape from being written under its base's kind word with its extra state
// silently dropped; it reaches its own branch or the final throw instead. Object must have a
// virtual function for this to work.
template <typename Class, typename Object>
const Class* exactly(const Object& object)
{
    return typeid(object) == typeid(Class) ? static_cast<const Class*>(&object) : nullptr;
}

// Holds the single output stream that all the nested calls append to, so the text follows the
// order in which the methods call each other. Nothing is rolled back when a method throws; an
// instance that threw holds a half-written body and must be dropped.
class ObjectWriter {
public:
    void curve(const Curve& c);
    void surface(const Surface& s);
    void multiPatch(const tolvane::g2_system::MultiPatchSurface& s);
    // The reference points into this object and is valid only while it lives.
    const std::string& text() const { return out_.text(); }
    // Gives direct access to the stream, so that the header and end word can be put around the
    // body in the same text.
    RecordWriter& out() { return out_; }

private:
    void domainCurve(const ParametricCurve2D& c);
    void frame(const analytic::Frame& f);
    void net(const std::vector<std::vector<Point3D>>& points);
    void curves(const std::vector<std::shared_ptr<Curve>>& list);
    // A Gordon surface's kind, tolerance, parameter values when not evenly spread, and curves.
    void gordonNetwork(const BasicGordonSurface& surface, const std::string& kind);
    void coons(const CoonsPatch& patch);
    void trimmedSurface(const trimmed::TrimmedSurface& s);
    void options(const trimmed::TrimmedSurfaceOptions& o);
    void loops(const trimmed::TrimmedSurface& s);

    void eigen(const Eigen::Vector3d& v);

    RecordWriter out_;
};

// Converts to the kernel's own vector type first, so Eigen vectors come out in the same form as
// the others.
void ObjectWriter::eigen(const Eigen::Vector3d& v)
{
    out_.vector(Vector3D(v.x(), v.y(), v.z()));
}

// All three axes are written in the order x, y, z, so none has to be derived again from the other
// two.
void ObjectWriter::frame(const analytic::Frame& f)
{
    out_.vector(f.x);
    out_.vector(f.y);
    out_.vector(f.z);
}

// Writes the row count, the length of the first row, then the points row by row. A net of 3 rows
// with 4 points gives 3, 4 and twelve points; an empty one gives 0, 0 and nothing more. One length
// stands for the whole net, so all rows must be as long as the first.
void ObjectWriter::net(const std::vector<std::vector<Point3D>>& points)
{
    out_.integer(static_cast<long long>(points.size()));
    // The empty check must come first, because front() on an empty vector is undefined.
    out_.integer(points.empty() ? 0 : static_cast<long long>(points.front().size()));
    for (const auto& row : points) {
        for (const Point3D& p : row) {
            out_.point(p);
        }
    }
}

// Picks the branch by exact class, so the order of the tests doesn't matter: at most one can
// match. Some kind words, such as "bspline", "nurbs" and "bezier", are used for surfaces too, so a
// word has meaning only together with the place where it stands. A new curve class needs a branch
// here, or writing it throws.
void ObjectWriter::curve(const Curve& c)
{
    if (const auto* line = exactly<LineCurve>(c)) {
        out_.word("line");
        out_.point(line->getStartPoint());
        out_.point(line->getEndPoint());
    } else if (const auto* circle = exactly<CircleCurve>(c)) {
        out_.word("circle");
        out_.point(circle->getCenter());
        out_.number(circle->getRadius());
        out_.vector(circle->getNormal());
        out_.vector(circle->getStartAxis());
        out_.number(circle->getStartAngle());
        out_.number(circle->getEndAngle());
    } else if (const auto* ellipse = exactly<EllipseCurve>(c)) {
        out_.word("ellipse");
        out_.point(ellipse->getCenter());
        out_.number(ellipse->getSemiMajorAxis());
        out_.number(ellipse->getSemiMinorAxis());
        out_.vector(ellipse->getMajorAxis());
        out_.vector(ellipse->getNormal());
        out_.number(ellipse->getStartAngle());
        out_.number(ellipse->getEndAngle());
    } else if (const auto* bspline = exactly<BSplineCurve>(c)) {
        out_.word("bspline");
        out_.integer(bspline->getDegree());
        // The count goes ahead of the points because they are written one at a time, with nothing
        // else to mark where they stop.
        out_.integer(bspline->getControlPointCount());
        for (const Point3D& p : bspline->getControlPoints()) {
            out_.point(p);
        }
        out_.numbers(bspline->getKnotVector());
    } else if (const auto* nurbs = exactly<NurbsCurve>(c)) {
        out_.word("nurbs");
        out_.integer(nurbs->getDegree());
        out_.integer(nurbs->getControlPointCount());
        for (const Point3D& p : nurbs->getControlPoints()) {
            out_.point(p);
        }
        out_.numbers(nurbs->getWeights());
        out_.numbers(nurbs->getKnotVector());
    } else if (const auto* bezier = exactly<BezierCurve>(c)) {
        out_.word("bezier");
        out_.integer(bezier->getControlPointCount());
        for (const Point3D& p : bezier->getControlPoints()) {
            out_.point(p);
        }
    } else if (const auto* offset = exactly<OffsetCurve>(c)) {
        // Any type other than 0 counts as directional. The kind word tells whether a direction
        // follows: type 0 gives "offset_normal", distance, base curve; another type gives
        // "offset_along", distance, direction, base curve.
        const bool directional = offset->getOffsetType() != 0;
        out_.word(directional ? "offset_along" : "offset_normal");
        out_.number(offset->getOffsetDistance());
        if (directional) {
            out_.vector(offset->getOffsetDirection());
        }
        // The base curve is written whole, with its own kind word, so an offset of an offset nests
        // to any depth. The pointer must not be null.
        curve(*offset->getBaseCurve());
    } else if (const auto* onSurface = exactly<CurveOnSurface>(c)) {
        out_.word("on_surface");
        out_.integer(onSurface->getSurfaceId());
        // The parameter-plane curve comes before the surface it lies on, and the surface is
        // written whole. Trim loops can leave the surface out, since there it is already part of
        // the record.
        domainCurve(*onSurface->getDomainCurve());
        surface(*onSurface->getSurface());
    } else {
        throw std::invalid_argument("the kernel has no record for a curve of kind " + c.getTypeIdentifier() + " yet");
    }
}

// Covers curves in a surface's (u, v) plane. Their kind words end in "2d", which sets them apart
// from the space curves written by curve().
void ObjectWriter::domainCurve(const ParametricCurve2D& c)
{
    if (const auto* spline = exactly<BSplineCurve2D>(c)) {
        out_.word("bspline2d");
        out_.integer(spline->getDegree());
        out_.integer(static_cast<long long>(spline->getControlPoints().size()));
        for (const auto& p : spline->getControlPoints()) {
            out_.point2(p);
        }
        out_.numbers(spline->getWeights());
        out_.numbers(spline->getKnotVector());
    } else if (const auto* line = exactly<LinearCurve2D>(c)) {
        out_.word("line2d");
        out_.point2(line->getStartPoint());
        out_.point2(line->getEndPoint());
    } else if (const auto* iso = exactly<IsoCurve2D>(c)) {
        out_.word("iso2d");
        // Upper and lower case are folded into one word, so 'U' and 'u' give the same record. Any
        // other character is written as "v".
        out_.word(iso->getDirection() == 'u' || iso->getDirection() == 'U' ? "u" : "v");
        out_.number(iso->getIsoValue());
        out_.number(iso->getRangeStart());
        out_.number(iso->getRangeEnd());
    } else if (const auto* arc = exactly<CircularCurve2D>(c)) {
        out_.word("circle2d");
        out_.point2(arc->getCenter());
        out_.number(arc->getRadius());
        out_.number(arc->getStartAngle());
        out_.number(arc->getEndAngle());
    } else {
        throw std::invalid_argument("the kernel has no record for a parameter-plane curve of kind " +
                                    c.getTypeIdentifier() + " yet");
    }
}

// Shared by the basic and the advanced Gordon surface, which differ in the kind passed in. With
// "gordon", an uneven network is written as "placed_gordon" and an even one as "gordon". Whatever
// the advanced surface has beyond this is added by the caller afterwards.
void ObjectWriter::gordonNetwork(const BasicGordonSurface& surface, const std::string& kind)
{
    // An evenly spread network keeps the record it has always had; one placed at other values says
    // so in its kind and carries them.
    const bool placed = !surface.isEvenlySpaced();
    out_.word(placed ? "placed_" + kind : kind);
    out_.number(surface.getTolerance());
    if (placed) {
        out_.numbers(surface.getUCurveParameters());
        out_.numbers(surface.getVCurveParameters());
    }
    curves(surface.getUCurves());
    curves(surface.getVCurves());
}

// Writes the count and then each curve whole. An empty list gives just 0; a null entry is not
// allowed, as every pointer is dereferenced.
void ObjectWriter::curves(const std::vector<std::shared_ptr<Curve>>& list)
{
    out_.integer(static_cast<long long>(list.size()));
    for (const auto& c : list) {
        curve(*c);
    }
}

// The patch's settings, its four curves and its requests along each side, a neighbour that a
// request names written whole.
void ObjectWriter::coons(const CoonsPatch& patch)
{
    out_.word("coons");
    out_.number(patch.getTolerance());
    out_.integer(patch.getContinuityType());
    out_.integer(patch.getSubdivisionLevel());
    curves(patch.getBoundaryCurves());
    // Writes the handle, then a mark of 1 or 0, then the surface only after a 1. The mark makes a
    // missing neighbour explicit: handle 7 without a surface gives 7, 0. A present neighbour goes
    // through surface(), so it can be of any kind that has a record, another Coons patch included.
    const auto neighbour = [this](int handle, const std::shared_ptr<const Surface>& adjacent) {
        out_.integer(handle);
        out_.integer(adjacent ? 1 : 0);
        if (adjacent) {
            surface(*adjacent);
        }
    };
    // No count is written ahead of these entries or the second-order ones below, so the number of
    // entries in each list is part of the format. Disabled entries are written as well, which
    // keeps the positions fixed.
    for (const auto& g1 : patch.getBoundaryConstraints().g1Constraints) {
        out_.integer(g1.enabled);
        out_.integer(g1.autoExtract);
        out_.vector(g1.tangentDirection);
        out_.number(g1.weight);
        neighbour(g1.adjacentSurfaceHandle, g1.adjacentSurface);
    }
    for (const auto& g2 : patch.getBoundaryConstraints().g2Constraints) {
        out_.integer(g2.enabled);
        out_.integer(g2.autoExtract);
        out_.number(g2.curvatureValues[0]);
        out_.number(g2.curvatureValues[1]);
        out_.vector(g2.curvatureDirections[0]);
        out_.vector(g2.curvatureDirections[1]);
        out_.number(g2.weight);
        neighbour(g2.adjacentSurfaceHandle, g2.adjacentSurface);
    }
}

// Flags go out as integers and the convention as its enum's number. Renumbering that enum would
// change the meaning of records already written; the same holds for the other enums cast to
// integers here.
void ObjectWriter::options(const trimmed::TrimmedSurfaceOptions& o)
{
    out_.number(o.positionTolerance);
    out_.number(o.angularTolerance);
    out_.integer(o.autoHealGaps);
    out_.integer(o.generate3DCurves);
    out_.integer(o.validateTopology);
    out_.integer(static_cast<long long>(o.orientationConvention));
}

// Each loop with its curves: a curve on the trimmed surface's own base is written as its
// parameter-plane curve alone ("base"), any other curve whole ("own").
void ObjectWriter::loops(const trimmed::TrimmedSurface& s)
{
    const auto& loops = s.getTrimLoops();
    out_.integer(static_cast<long long>(loops.size()));
    for (const trimmed::TrimLoop& loop : loops) {
        out_.integer(static_cast<long long>(loop.loopType));
        out_.integer(loop.isCounterClockwise);
        out_.integer(loop.isClosed);
        out_.number(loop.tolerance);
        out_.integer(loop.tag);
        out_.integer(static_cast<long long>(loop.points.size()));
        for (const auto& p : loop.points) {
            out_.point2(p);
        }
        out_.integer(static_cast<long long>(loop.curves.size()));
        for (const auto& piece : loop.curves) {
            // This compares pointers, not shapes: a piece lying on an equal but separate copy of
            // the base surface counts as "own" and has its surface written again. The short "base"
            // form relies on the base surface having been written already, which trimmedSurface()
            // does before it calls loops().
            if (piece->getSurface() == s.getBaseSurface()) {
                out_.word("base");
                out_.integer(piece->getSurfaceId());
                domainCurve(*piece->getDomainCurve());
            } else {
                out_.word("own");
                curve(*piece);
            }
        }
    }
}

// Handles the two trimmed kinds that have a record and throws for any other. Both write their
// options and then the base surface whole; only the wire-trimmed kind goes on to its loops.
void ObjectWriter::trimmedSurface(const trimmed::TrimmedSurface& s)
{
    if (const auto* window = exactly<trimmed::RectangularTrimmedSurface>(s)) {
        // The getter fills these through references. They are written as u0, u1, v0, v1, both ends
        // of u before both ends of v.
        double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
        window->getTrimBounds(u0, u1, v0, v1);
        out_.word("window_trimmed");
        for (const double bound : {u0, u1, v0, v1}) {
            out_.number(bound);
        }
        out_.integer(window->isTrimmedU());
        out_.integer(window->isTrimmedV());
        options(s.getOptions());
        surface(*s.getBaseSurface());
        // The window is fully given by its bounds and the two flags here, so its record ends with
        // the base surface and no loops follow.
        return;
    }
    const auto* wire = exactly<trimmed::WireTrimmedSurface>(s);
    if (wire == nullptr) {
        throw std::invalid_argument("the kernel has no record for a surface of kind " + s.getTypeIdentifier() +
                                    " yet");
    }
    out_.word("wire_trimmed");
    out_.integer(wire->getBaseSurfaceId());
    options(s.getOptions());
    surface(*s.getBaseSurface());
    // Must stay after the base surface, since the loops' "base" pieces refer back to it.
    loops(s);
}

// The surface counterpart of curve(), again choosing by exact class, with the trimmed family as
// the one exception at the end. It calls itself for base surfaces and neighbours, and curve() for
// profiles, paths and boundaries; curve() can call back here for a curve on a surface. The
// recursion ends only if no shape contains itself.
void ObjectWriter::surface(const Surface& s)
{
    if (const auto* bspline = exactly<BSplineSurface>(s)) {
        out_.word("bspline");
        out_.integer(bspline->getUDegree());
        out_.integer(bspline->getVDegree());
        net(bspline->getControlPoints());
        out_.numbers(bspline->getUKnotVector());
        out_.numbers(bspline->getVKnotVector());
    } else if (const auto* nurbs = exactly<NurbsSurface>(s)) {
        out_.word("nurbs");
        out_.integer(nurbs->getUDegree());
        out_.integer(nurbs->getVDegree());
        net(nurbs->getControlPoints());
        // The weights follow row by row without counts of their own, relying on those net() has
        // just written. They must have the same shape as the control net: a 3 by 4 net is followed
        // by exactly twelve weights.
        for (const auto& row : nurbs->getWeights()) {
            for (const double w : row) {
                out_.number(w);
            }
        }
        out_.numbers(nurbs->getUKnotVector());
        out_.numbers(nurbs->getVKnotVector());
    } else if (const auto* bezier = exactly<BezierSurface>(s)) {
        out_.word("bezier");
        net(bezier->getControlPoints());
    } else if (const auto* plane = exactly<PlaneSurface>(s)) {
        out_.word("plane");
        out_.point(plane->getOrigin());
        out_.vector(plane->getUAxis());
        out_.vector(plane->getVAxis());
        out_.number(plane->getUExtent());
        out_.number(plane->getVExtent());
    } else if (const auto* sphere = exactly<SphereSurface>(s)) {
        out_.word("sphere");
        out_.point(sphere->getCenter());
        out_.number(sphere->getRadius());
        frame(sphere->getFrame());
    } else if (const auto* cylinder = exactly<CylinderSurface>(s)) {
        out_.word("cylinder");
        out_.point(cylinder->getBaseCenter());
        out_.number(cylinder->getRadius());
        out_.number(cylinder->getHeight());
        frame(cylinder->getFrame());
    } else if (const auto* cone = exactly<ConeSurface>(s)) {
        out_.word("cone");
        out_.point(cone->getApex());
        out_.number(cone->getRadius());
        out_.number(cone->getHeight());
        frame(cone->getFrame());
    } else if (const auto* torus = exactly<TorusSurface>(s)) {
        out_.word("torus");
        out_.point(torus->getCenter());
        out_.vector(torus->getAxis());
        out_.number(torus->getMajorRadius());
        out_.number(torus->getMinorRadius());
        frame(torus->getFrame());
    } else if (const auto* extrude = exactly<ExtrudeSurface>(s)) {
        out_.word("extrude");
        // One direction is stored for the whole sweep, taken at parameter 0.
        out_.vector(extrude->getSweepDirection(0.0));
        out_.number(extrude->getSweepLength());
        curve(*extrude->getProfileCurve());
    } else if (const auto* revolve = exactly<RevolveSurface>(s)) {
        out_.word("revolve");
        out_.point(revolve->getAxisPoint());
        out_.vector(revolve->getAxisDirection());
        out_.number(revolve->getStartAngle());
        out_.number(revolve->getEndAngle());
        curve(*revolve->getProfileCurve());
    } else if (const auto* offset = exactly<OffsetSurface>(s)) {
        // As with offset curves, the kind word says whether a direction vector follows the
        // distance.
        const bool normal = offset->usesNormalDirection();
        out_.word(normal ? "offset_normal" : "offset_along");
        out_.number(offset->getOffsetDistance());
        if (!normal) {
            out_.vector(offset->getOffsetDirection());
        }
        surface(*offset->getBaseSurface());
    } else if (const auto* ruled = exactly<RuledSurface>(s)) {
        out_.word("ruled");
        out_.number(ruled->getTwistAngle());
        out_.integer(ruled->hasUniformScaling());
        out_.integer(ruled->hasReverseDirection());
        curve(*ruled->getFirstCurve());
        curve(*ruled->getSecondCurve());
    } else if (const auto* loft = exactly<LoftSurface>(s)) {
        out_.word("loft");
        out_.integer(static_cast<long long>(loft->getContinuity()));
        out_.integer(static_cast<long long>(loft->getMethod()));
        out_.integer(loft->isClosed());
        out_.number(loft->getTwistAngle());
        out_.number(loft->getScaleFactor());
        const auto profiles = loft->getProfileCurves();
        // The number of profiles varies, so it is written ahead of them; the ruled surface has
        // exactly two curves and needs no count. The order of the profiles is kept as given.
        out_.integer(static_cast<long long>(profiles.size()));
        for (const Curve* profile : profiles) {
            curve(*profile);
        }
    } else if (const auto* sweep = exactly<PathGuidedSweepSurface>(s)) {
        out_.word("path_sweep");
        out_.number(sweep->getTwistAngle());
        out_.number(sweep->getScaleFactor());
        out_.number(sweep->getBankingAngle());
        out_.integer(sweep->getMaintainOrientation());
        out_.integer(sweep->getAlignToPath());
        curve(*sweep->getProfileCurve());
        curve(*sweep->getPathCurve());
    } else if (const auto* pipe = exactly<PipeSurface>(s)) {
        out_.word("pipe");
        out_.number(pipe->getScaleFactor());
        out_.number(pipe->getTwistAngle());
        out_.integer(pipe->getMaintainOrientation());
        out_.number(pipe->getRadius());
        out_.integer(pipe->hasCustomProfileCurve());
        out_.integer(pipe->requiresClosedProfile());
        out_.integer(pipe->keepsSectionNormal());
        // The profile is written whether or not the custom-profile flag is set, so the layout is
        // the same in both cases and the pointer must never be null.
        curve(*pipe->getProfileCurve());
        curve(*pipe->getPathCurve());
    } else if (const auto* patch = exactly<CoonsPatch>(s)) {
        coons(*patch);
    } else if (const auto* gordon = exactly<BasicGordonSurface>(s)) {
        gordonNetwork(*gordon, "gordon");
    } else if (const auto* advanced = exactly<AdvancedGordonSurface>(s)) {
        // The advanced surface is accepted here as a basic one. Because the branch above tests the
        // exact class, it doesn't catch this surface, which would otherwise be written as "gordon"
        // without the continuity requests below.
        gordonNetwork(*advanced, "advanced_gordon");
        const auto& requests = advanced->getContinuitySystem().getConstraints();
        // Written even when there are no requests, as 0, so an advanced record always has this
        // count after its curves.
        out_.integer(static_cast<long long>(requests.size()));
        for (const BoundaryContinuityConstraint& request : requests) {
            out_.integer(static_cast<long long>(request.boundary));
            out_.integer(static_cast<long long>(request.level));
            out_.vector(request.target_tangent);
            out_.number(request.target_curvature);
            out_.number(request.weight);
            out_.number(request.tolerance);
            out_.integer(request.active);
        }
    } else if (const auto* network = exactly<ThroughCurveNetworkSurface>(s)) {
        out_.word("curve_network");
        out_.number(network->getIntersectionTolerance());
        curves(network->getUCurves());
        // A dynamic_cast on purpose, unlike the exact tests above: it takes the whole trimmed
        // family, and trimmedSurface() then tells its members apart. The trailing underscore keeps
        // the variable from hiding the method called with it.
        curves(network->getVCurves());
    } else if (const auto* trimmedSurface_ = dynamic_cast<const trimmed::TrimmedSurface*>(&s)) {
        trimmedSurface(*trimmedSurface_);
    } else {
        throw std::invalid_argument("the kernel has no record for a surface of kind " + s.getTypeIdentifier() +
                                    " yet");
    }
}

// Writes nodes, then curves, then ribbons. Nodes and curves keep their ids, since each curve names
// its end nodes by id and each ribbon entry is written under an id as well. There is no kind word
// here; the one in the record's header is enough.
void ObjectWriter::multiPatch(const tolvane::g2_system::MultiPatchSurface& s)
{
    const tolvane::g2_system::CurveNetwork& network = s.network();
    const std::vector<int> nodes = network.get_node_ids();
    out_.integer(static_cast<long long>(nodes.size()));
    for (const int id : nodes) {
        out_.integer(id);
        eigen(network.get_node(id).position);
    }
    const std::vector<int>& order = network.curves_in_added_order();
    out_.integer(static_cast<long long>(order.size()));
    // Follows the order in which curves were added, not that of the geometry container, so this
    // order survives in the record.
    for (const int id : order) {
        const auto found = s.curves().find(id);
        // The network and the geometry are held apart, so an id known to the network may have no
        // curve, or a null one. Throwing stops the record before a curve entry without geometry is
        // written.
        if (found == s.curves().end() || found->second == nullptr) {
            throw std::invalid_argument("the multi-patch surface holds no geometry of its curve " + std::to_string(id));
        }
        const auto [start, end] = network.get_curve_endpoints(id);
        out_.integer(id);
        out_.integer(start);
        out_.integer(end);
        curve(*found->second);
    }
    // Ribbons with twists are marked 2, each end's twist after a mark of whether it is given, so
    // that records of ribbons without them are written, and read, as before twists were kept.
    const auto& ribbons = s.given_ribbons();
    // NaN stands for a twist that was not given, and needs isnan because NaN compares unequal even
    // to itself. A single given twist on any ribbon turns the marks on for all of them.
    const bool twists = ribbons && std::any_of(ribbons->begin(), ribbons->end(), [](const auto& entry) {
        return !std::isnan(entry.second.twist_start) || !std::isnan(entry.second.twist_end);
    });
    // 0 means no ribbons were given and nothing follows. That differs from an empty set, which
    // gives 1 and then a count of 0.
    out_.integer(!ribbons ? 0 : twists ? 2 : 1);
    if (ribbons) {
        out_.integer(static_cast<long long>(ribbons->size()));
        for (const auto& [id, ribbon] : *ribbons) {
            out_.integer(id);
            eigen(ribbon.normal_start);
            eigen(ribbon.normal_end);
            out_.number(ribbon.kappa_start);
            out_.number(ribbon.kappa_end);
            // With mark 2 every ribbon has two marks here, even if it has no twist itself. A start
            // twist that is NaN and an end twist of 0.5 give 0, 1, 0.5; two NaN values give 0, 0.
            // NaN itself is never written as a twist.
            if (twists)
                for (const double twist : {ribbon.twist_start, ribbon.twist_end}) {
                    out_.integer(std::isnan(twist) ? 0 : 1);
                    if (!std::isnan(twist))
                        out_.number(twist);
                }
        }
    }
}

// Frames every record the same way: a fixed first word, the format version, the kind, the body and
// the end word. If the body throws, the exception passes through and the local writer is destroyed
// with its partial text, so a caller gets a complete record or none.
std::string record(const char* kind, const std::function<void(ObjectWriter&)>& body)
{
    ObjectWriter writer;
    writer.out().word("tolvane-record");
    writer.out().integer(kObjectRecordVersion);
    writer.out().word(kind);
    // The body runs here, before this function returns, which is why the callers' lambdas may
    // capture their argument by reference.
    body(writer);
    writer.out().word(kRecordEnd);
    // Returned by value, so the text is copied out before the local writer goes away.
    return writer.text();
}

} // namespace

// Throws std::invalid_argument if the curve, or anything nested in it, is of a kind without a
// record.
std::string writeCurveRecord(const geometry::Curve& curve)
{
    return record("curve", [&](ObjectWriter& writer) { writer.curve(curve); });
}

// Throws on an unsupported kind at any depth, for example a trimmed surface whose base has no
// record.
std::string writeSurfaceRecord(const geometry::Surface& surface)
{
    return record("surface", [&](ObjectWriter& writer) { writer.surface(surface); });
}

// Besides unsupported curve kinds, this throws when a curve in the network has no geometry.
std::string writeMultiPatchRecord(const tolvane::g2_system::MultiPatchSurface& surface)
{
    return record("multi_patch_surface", [&](ObjectWriter& writer) { writer.multiPatch(surface); });
}

} // namespace orn::io
