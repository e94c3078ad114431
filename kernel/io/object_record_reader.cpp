/*
 * Parses the text record of a curve, surface or multi-patch surface back into an object. The
 * public functions build an ObjectReader over the text and call head, then one of curve, surface
 * or multiPatch, then finish, so an object is handed out after its end has been checked. The
 * reader makes a single forward pass: its methods take values from one shared RecordReader, so the
 * order of the read statements is the record format itself. Curves and surfaces nest by mutual
 * recursion through curve() and surface(), which apply the creation rules to what the ...OfKind
 * methods construct.
 */
#include "io/object_record.h"
#include "io/record_text.h"

#include "construction/advanced_gordon_surface.h"
#include "construction/coons_patch.h"
#include "construction/gordon_surface.h"
#include "construction/loft_surface.h"
#include "construction/through_curve_network_surface.h"
#include "curves/analytic_curve_rules.h"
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
#include "foundation/model_size.h"
#include "foundation/rational_weights.h"
#include "multipatch/multi_patch_surface.h"
#include "surfaces/analytic_surface_rules.h"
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
#include <limits>
#include <set>
#include <stdexcept>

namespace orn::io {
namespace {

using namespace orn::geometry;
using foundation::Point2D;
using foundation::Point3D;
namespace trimmed = orn::geometry::trimmed_surface;

// A spline object whose values its class does not accept is refused before anything evaluates it.
template <typename Object>
std::shared_ptr<Object> checked(std::shared_ptr<Object> object, const char* kind)
{
    // This has to precede obeying(), which asks the object for its bounding box. The pointer is
    // passed through so that the check can wrap the construction in one expression.
    if (!object->isValid()) {
        throw std::invalid_argument(std::string("the record's ") + kind + " is not a valid one");
    }
    return object;
}

// Weights whose products overflow in evaluation are refused as the creating functions refuse them.
const std::vector<double>& usableWeights(const std::vector<double>& weights)
{
    // Hands back its own argument by reference, so a caller passing a temporary must copy the
    // result within the same statement.
    if (!std::all_of(weights.begin(), weights.end(), foundation::usableWeight)) {
        throw std::invalid_argument(std::string("the record holds an object its creating function refuses: ") +
                                    foundation::kWeightRangeText);
    }
    return weights;
}

// Values the objects' constructors would quietly replace (a zero axis) are refused as written.
void refuseWhen(const std::optional<std::string>& refusal)
{
    // An empty optional means the rule is met and nothing happens.
    if (refusal) {
        throw std::invalid_argument("the record holds an object its creating function refuses: " + *refusal);
    }
}

// Every object of a record, nested ones too, meets the rule its creating function applies and
// the model-size rule that storing applies.
template <typename Object>
std::shared_ptr<Object> obeying(std::shared_ptr<Object> object, std::optional<std::string> refusal)
{
    // The bounding box is computed just for objects that passed their own rule; a refusal already
    // given is thrown as it is, without asking the object for a box.
    if (!refusal) {
        refusal = foundation::modelSizeRefusal(object->getBoundingBox(), "the " + object->getTypeIdentifier());
    }
    refuseWhen(refusal);
    return object;
}

// Holds the position in one record and serves for one reading. Nested objects are read by the same
// instance, so after a nested call the position stands right behind the nested object.
class ObjectReader {
public:
    explicit ObjectReader(std::string_view text) : in_(text) {}

    // Reads the head and checks that the record holds an object of this kind.
    void head(std::string_view kind);
    std::shared_ptr<Curve> curve();
    std::shared_ptr<Surface> surface();
    std::shared_ptr<const tolvane::g2_system::MultiPatchSurface> multiPatch();
    // Records from version 2 on close with their end mark: a record cut anywhere, even inside
    // its last number, lacks it. Version 1 records, which have none, end where their object does.
    void finish()
    {
        if (version_ >= 2) {
            in_.expect(kRecordEnd);
        }
        in_.finish();
    }

private:
    std::shared_ptr<Curve> curveOfKind(const std::string& kind);
    std::shared_ptr<Surface> surfaceOfKind(const std::string& kind);
    std::shared_ptr<ParametricCurve2D> domainCurve();
    std::vector<Point3D> points(std::size_t count);
    analytic::Frame frame();
    // A control net as nested rows, u rows of v points, with the two counts kept so that a weight
    // grid of the same shape can follow without counts of its own.
    struct Net {
        std::vector<std::vector<Point3D>> points;
        std::size_t u = 0;
        std::size_t v = 0;
    };
    Net net();
    std::vector<std::shared_ptr<Curve>> curves();
    std::shared_ptr<Surface> coons();
    std::shared_ptr<const Surface> neighbour(int& handle);
    trimmed::TrimmedSurfaceOptions options();
    void loops(trimmed::TrimmedSurface& surface);
    std::shared_ptr<Surface> trimmedSurface(const std::string& kind);
    Eigen::Vector3d eigen();
    // Identifiers may take any int value, negative ones included.
    int id() { return in_.integer(std::numeric_limits<int>::min(), std::numeric_limits<int>::max()); }

    RecordReader in_;
    // Set by head() and needed by finish(); while it is still 0, finish() would not ask for the
    // end mark.
    long long version_ = 0;
};

struct Head {
    long long version = 0;
    std::string kind;
};

// The head of a record: its tag and version, then the kind of object it holds.
Head readHead(RecordReader& in)
{
    in.expect("tolvane-record");
    const long long version = in.integer();
    // Versions 1 up to the current one are accepted. A later version is refused here, before any
    // of its values could be misread under the present layout.
    if (version < 1 || version > kObjectRecordVersion) {
        throw std::invalid_argument("the record is of version " + std::to_string(version) +
                                    ", which this kernel does not read (it reads up to " +
                                    std::to_string(kObjectRecordVersion) + ")");
    }
    std::string kind = in.word();
    if (kind != "curve" && kind != "surface" && kind != "multi_patch_surface") {
        // The word comes from the text and can be long, so the message quotes at most 40
        // characters of it.
        throw std::invalid_argument("the record holds a \"" + kind.substr(0, 40) +
                                    "\", neither a curve nor a surface nor a multi-patch surface");
    }
    return {version, kind};
}

void ObjectReader::head(std::string_view kind)
{
    const Head found = readHead(in_);
    if (found.kind != kind) {
        throw std::invalid_argument("the record holds a " + found.kind + ", not a " + std::string(kind));
    }
    // Stored once the kind has matched; finish() decides by it whether an end mark is due.
    version_ = found.version;
}

std::vector<Point3D> ObjectReader::points(std::size_t count)
{
    std::vector<Point3D> result;
    // The count is read before the points themselves, so the reservation is capped at 4096: a
    // record that announces many points and holds few does not claim the memory up front. Longer
    // lists simply grow.
    result.reserve(std::min<std::size_t>(count, 4096));
    for (std::size_t k = 0; k < count; ++k) {
        result.push_back(in_.point());
    }
    return result;
}

analytic::Frame ObjectReader::frame()
{
    // Three separate statements fix the order x, y, z.
    analytic::Frame f;
    f.x = in_.vector();
    f.y = in_.vector();
    f.z = in_.vector();
    return f;
}

ObjectReader::Net ObjectReader::net()
{
    Net n;
    n.u = in_.count();
    n.v = in_.count();
    // A net of 3 × 4 passes as 12 points when that is within the limit. The product is checked, as
    // two acceptable counts can still multiply to too many.
    if (n.u == 0 || n.v == 0 || n.u * n.v > RecordReader::kMaxCount) {
        throw std::invalid_argument("the record holds a control net of " + std::to_string(n.u) + " × " +
                                    std::to_string(n.v) + " points");
    }
    // Points are written row by row: v points for the first u index, then v for the next.
    for (std::size_t i = 0; i < n.u; ++i) {
        n.points.push_back(points(n.v));
    }
    return n;
}

std::shared_ptr<Curve> ObjectReader::curve()
{
    // The guard needs a name: it then lives until the function returns and covers nested objects
    // read below, whereas an unnamed temporary would end at once.
    const RecordReader::Nested nesting(in_);
    auto result = curveOfKind(in_.word());
    // The pointer is copied, not moved, because the second argument still dereferences it and the
    // order in which arguments are evaluated is not fixed.
    return obeying(result, curveRefusal(*result));
}

// Constructs the curve named by `kind` from the values that follow. Nested curves and surfaces are
// read through curve() and surface(), not through the ...OfKind methods, so that they pass the
// same checks as the outermost object.
std::shared_ptr<Curve> ObjectReader::curveOfKind(const std::string& kind)
{
    if (kind == "line") {
        const Point3D start = in_.point();
        // C++ does not fix the order in which function arguments are evaluated, so at most one
        // read may stand in an argument list; earlier values go into named locals first. The same
        // holds for the constructions further down.
        return std::make_shared<LineCurve>(start, in_.point());
    }
    if (kind == "circle") {
        const Point3D center = in_.point();
        const double radius = in_.number();
        const Vector3D normal = in_.vector();
        const Vector3D startAxis = in_.vector();
        const double start = in_.number();
        const double end = in_.number();
        // The circle would put an axis of its own in place of a zero one written.
        refuseWhen(circleRefusal(radius, normal, startAxis, start, end));
        return std::make_shared<CircleCurve>(center, radius, normal, startAxis, start, end);
    }
    if (kind == "ellipse") {
        const Point3D center = in_.point();
        const double a = in_.number();
        const double b = in_.number();
        const Vector3D major = in_.vector();
        const Vector3D normal = in_.vector();
        const double start = in_.number();
        const double end = in_.number();
        // The ellipse would turn a zero or parallel major axis into one of its own choosing.
        refuseWhen(ellipseRefusal(a, b, major, normal, start, end));
        // The record gives the normal before the two angles, while the constructor takes it last.
        return std::make_shared<EllipseCurve>(center, a, b, major, start, end, normal);
    }
    if (kind == "bspline" || kind == "nurbs") {
        // Both spline kinds share the degree and the control points; the rational one then has its
        // weights before its knots.
        const int degree = in_.integer(1, 64);
        const std::vector<Point3D> controls = points(in_.count());
        if (kind == "bspline") {
            const std::vector<double> knots = in_.numbers();
            return checked(std::make_shared<BSplineCurve>(controls, knots, degree), "B-spline curve");
        }
        // Must be a value and not a reference: usableWeights returns its argument, here a
        // temporary that ends with this statement.
        const std::vector<double> weights = usableWeights(in_.numbers());
        const std::vector<double> knots = in_.numbers();
        return checked(std::make_shared<NurbsCurve>(controls, weights, knots, degree), "NURBS curve");
    }
    if (kind == "bezier") {
        return checked(std::make_shared<BezierCurve>(points(in_.count())), "Bézier curve");
    }
    if (kind == "offset_normal") {
        const double distance = in_.number();
        // The distance stands before the nested curve in the record, so it is read in a statement
        // of its own and the recursion comes last.
        return std::make_shared<OffsetCurve>(curve(), distance);
    }
    if (kind == "offset_along") {
        const double distance = in_.number();
        const Vector3D direction = in_.vector();
        return std::make_shared<OffsetCurve>(curve(), distance, direction);
    }
    if (kind == "on_surface") {
        // A curve of its own names the handle of a stored surface: with none (-1) it would not be
        // a valid curve, and would evaluate nowhere.
        const int surfaceId = in_.integer(0, std::numeric_limits<int>::max());
        // The parameter-plane curve precedes the surface it lies on. The surface is read whole
        // from the record, so the curve has it at hand without looking up the handle.
        auto domain = domainCurve();
        return std::make_shared<CurveOnSurface>(std::move(domain), surfaceId, surface());
    }
    // Reached when no branch above has returned. A new kind of curve needs its own branch before
    // this line.
    throw std::invalid_argument("the record holds a curve of unknown kind \"" + kind + "\"");
}

// Reads a curve in a surface's parameter plane. These kinds hold plain values and no further
// objects, so this method does not recurse and takes no nesting guard.
std::shared_ptr<ParametricCurve2D> ObjectReader::domainCurve()
{
    const std::string kind = in_.word();
    if (kind == "bspline2d") {
        const int degree = in_.integer(1, 64);
        const std::size_t count = in_.count();
        std::vector<Point2D> controls;
        for (std::size_t k = 0; k < count; ++k) {
            controls.push_back(in_.point2());
        }
        const std::vector<double> weights = in_.numbers();
        const std::vector<double> knots = in_.numbers();
        // The constructor takes knots, degree and weights, whereas the record has the weights
        // before the knots; reading them into locals bridges the difference.
        return std::make_shared<BSplineCurve2D>(controls, knots, degree, weights);
    }
    if (kind == "line2d") {
        const Point2D start = in_.point2();
        return std::make_shared<LinearCurve2D>(start, in_.point2());
    }
    if (kind == "iso2d") {
        const std::string direction = in_.word();
        if (direction != "u" && direction != "v") {
            throw std::invalid_argument("the record holds an iso-curve in direction \"" + direction + "\"");
        }
        const double value = in_.number();
        const double start = in_.number();
        // The word was checked to be exactly "u" or "v", so its first character carries the whole
        // direction.
        return std::make_shared<IsoCurve2D>(direction[0], value, start, in_.number());
    }
    if (kind == "circle2d") {
        const Point2D center = in_.point2();
        const double radius = in_.number();
        const double start = in_.number();
        return std::make_shared<CircularCurve2D>(center, radius, start, in_.number());
    }
    throw std::invalid_argument("the record holds a parameter-plane curve of unknown kind \"" + kind + "\"");
}

// Reads a count and then that many whole curves, each through the checks of curve(). How many are
// acceptable is left to the caller, as coons() shows with its four sides.
std::vector<std::shared_ptr<Curve>> ObjectReader::curves()
{
    const std::size_t count = in_.count();
    std::vector<std::shared_ptr<Curve>> list;
    for (std::size_t k = 0; k < count; ++k) {
        list.push_back(curve());
    }
    return list;
}

std::shared_ptr<const Surface> ObjectReader::neighbour(int& handle)
{
    // The handle is stored through the reference even when no surface follows. A flag of 0 gives a
    // null pointer; a flag of 1 means the adjacent surface itself comes next.
    handle = in_.integer(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    if (in_.integer(0, 1) == 0) {
        return nullptr;
    }
    return surface();
}

std::shared_ptr<Surface> ObjectReader::coons()
{
    const double tolerance = in_.number();
    // A static_cast to an enum checks nothing, so the allowed range is handed to the read. The
    // other enum values in this reader are treated the same way.
    const auto continuity = static_cast<CoonsPatch::ContinuityType>(in_.integer(0, 2));
    const int level = in_.integer(1, 10);
    const auto sides = curves();
    if (sides.size() != 4) {
        throw std::invalid_argument("the record holds a Coons patch of " + std::to_string(sides.size()) + " sides");
    }
    // The patch has to exist before its constraints can be set, so the four sides come first in
    // the record. All four G1 constraints follow, and after them all four G2 constraints.
    auto patch = std::make_shared<CoonsPatch>(sides, tolerance, continuity, level);
    for (int side = 0; side < 4; ++side) {
        CoonsPatch::G1Constraint g1;
        // The remaining fields are read whatever this flag says; a disabled constraint takes the
        // same place in the record, which keeps the position right for the next side.
        g1.enabled = in_.integer(0, 1) != 0;
        g1.autoExtract = in_.integer(0, 1) != 0;
        g1.tangentDirection = in_.vector();
        g1.weight = in_.number();
        g1.adjacentSurface = neighbour(g1.adjacentSurfaceHandle);
        patch->setG1Constraint(side, g1);
    }
    for (int side = 0; side < 4; ++side) {
        CoonsPatch::G2Constraint g2;
        g2.enabled = in_.integer(0, 1) != 0;
        g2.autoExtract = in_.integer(0, 1) != 0;
        g2.curvatureValues[0] = in_.number();
        g2.curvatureValues[1] = in_.number();
        g2.curvatureDirections[0] = in_.vector();
        g2.curvatureDirections[1] = in_.vector();
        g2.weight = in_.number();
        // One call fills two fields: the handle through the reference and the surface through the
        // result.
        g2.adjacentSurface = neighbour(g2.adjacentSurfaceHandle);
        patch->setG2Constraint(side, g2);
    }
    return patch;
}

// The options block shared by both trimmed kinds: two tolerances, three flags and the orientation,
// in this order.
trimmed::TrimmedSurfaceOptions ObjectReader::options()
{
    trimmed::TrimmedSurfaceOptions o;
    o.positionTolerance = in_.number();
    o.angularTolerance = in_.number();
    o.autoHealGaps = in_.integer(0, 1) != 0;
    o.generate3DCurves = in_.integer(0, 1) != 0;
    o.validateTopology = in_.integer(0, 1) != 0;
    o.orientationConvention = static_cast<trimmed::TrimmedSurfaceOptions::OrientationConvention>(in_.integer(0, 1));
    return o;
}

// Appends the recorded trim loops to a surface that is already built. It needs the finished
// surface because "base" curves are attached to that surface's own base.
void ObjectReader::loops(trimmed::TrimmedSurface& surface)
{
    const std::size_t count = in_.count();
    for (std::size_t k = 0; k < count; ++k) {
        trimmed::TrimLoop loop;
        loop.loopType = static_cast<trimmed::TrimLoopType>(in_.integer(0, 2));
        loop.isCounterClockwise = in_.integer(0, 1) != 0;
        loop.isClosed = in_.integer(0, 1) != 0;
        loop.tolerance = in_.number();
        loop.tag = in_.integer(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        const std::size_t pointCount = in_.count();
        for (std::size_t p = 0; p < pointCount; ++p) {
            loop.points.push_back(in_.point2());
        }
        const std::size_t curveCount = in_.count();
        for (std::size_t c = 0; c < curveCount; ++c) {
            const std::string where = in_.word();
            // Two forms of trim curve: "base" gives a parameter-plane curve and a handle and
            // reuses the base surface of the trimmed surface, so that surface is not repeated in
            // the record; "own" gives a complete curve with a surface of its own.
            if (where == "base") {
                const int surfaceId = in_.integer(-1, std::numeric_limits<int>::max());
                loop.curves.push_back(
                    std::make_shared<CurveOnSurface>(domainCurve(), surfaceId, surface.getBaseSurface()));
            } else if (where == "own") {
                // curve() accepts any kind of curve, a line for instance, but a loop holds curves
                // on surfaces, so the type is checked after reading.
                auto piece = std::dynamic_pointer_cast<CurveOnSurface>(curve());
                if (!piece) {
                    throw std::invalid_argument("the record holds a trim curve that is not a curve on a surface");
                }
                loop.curves.push_back(std::move(piece));
            } else {
                throw std::invalid_argument("the record holds \"" + where + "\" where a trim curve should stand");
            }
        }
        // Handed over once points and curves are complete; the loop is moved, and the next pass
        // starts with a fresh one.
        surface.restoreTrimLoop(std::move(loop));
    }
}

// Anything other than "window_trimmed" is read as a wire-trimmed surface; surfaceOfKind() passes
// no names beyond those two.
std::shared_ptr<Surface> ObjectReader::trimmedSurface(const std::string& kind)
{
    if (kind == "window_trimmed") {
        double bounds[4];
        for (double& bound : bounds) {
            bound = in_.number();
        }
        const bool trimU = in_.integer(0, 1) != 0;
        const bool trimV = in_.integer(0, 1) != 0;
        const trimmed::TrimmedSurfaceOptions o = options();
        return std::make_shared<trimmed::RectangularTrimmedSurface>(surface(), bounds[0], bounds[1], bounds[2],
                                                                    bounds[3], o, trimU, trimV);
    }
    const int baseId = in_.integer(-1, std::numeric_limits<int>::max());
    const trimmed::TrimmedSurfaceOptions o = options();
    // The base surface is read here, after the handle and options and before the loops, which
    // refer back to it.
    auto result = std::make_shared<trimmed::WireTrimmedSurface>(surface(), o, baseId);
    loops(*result);
    return result;
}

std::shared_ptr<Surface> ObjectReader::surface()
{
    const RecordReader::Nested nesting(in_);
    auto result = surfaceOfKind(in_.word());
    // Validity is asked first, so surfaceRefusal() sees valid surfaces only. The message passed
    // below is a refusal already, which means that obeying() throws without computing a bounding
    // box.
    if (!result->isValid()) {
        // What the creating functions check of every surface they store (a sweep's positive scale).
        return obeying(result, "the " + result->getTypeIdentifier() + " is not a valid one");
    }
    return obeying(result, surfaceRefusal(*result));
}

// Constructs the surface named by `kind`. The scalar values of a kind generally stand before its
// nested curves or surfaces, so most branches read them into locals and recurse at the end.
std::shared_ptr<Surface> ObjectReader::surfaceOfKind(const std::string& kind)
{
    if (kind == "bspline" || kind == "nurbs") {
        const int uDegree = in_.integer(1, 64);
        const int vDegree = in_.integer(1, 64);
        const Net n = net();
        if (kind == "bspline") {
            const std::vector<double> uKnots = in_.numbers();
            const std::vector<double> vKnots = in_.numbers();
            return checked(std::make_shared<BSplineSurface>(n.points, uKnots, vKnots, uDegree, vDegree),
                           "B-spline surface");
        }
        // The weights have no counts of their own: the net read above fixes them at n.u rows of
        // n.v. Reading them by any other shape would shift the knots that follow.
        std::vector<std::vector<double>> weights(n.u);
        for (auto& row : weights) {
            for (std::size_t j = 0; j < n.v; ++j) {
                row.push_back(in_.number());
            }
            // Called for its check alone; the returned reference is not needed.
            usableWeights(row);
        }
        const std::vector<double> uKnots = in_.numbers();
        const std::vector<double> vKnots = in_.numbers();
        return checked(std::make_shared<NurbsSurface>(n.points, weights, uKnots, vKnots, uDegree, vDegree),
                       "NURBS surface");
    }
    if (kind == "bezier") {
        return checked(std::make_shared<BezierSurface>(net().points), "Bézier surface");
    }
    if (kind == "plane") {
        const Point3D origin = in_.point();
        const Vector3D u = in_.vector();
        const Vector3D v = in_.vector();
        const double uExtent = in_.number();
        return std::make_shared<PlaneSurface>(origin, u, v, uExtent, in_.number());
    }
    if (kind == "sphere") {
        const Point3D center = in_.point();
        const double radius = in_.number();
        // The axes are passed on as they were written, so the sphere gets its recorded orientation
        // along with centre and radius.
        return std::make_shared<SphereSurface>(SphereSurface::fromFrame(center, radius, frame()));
    }
    // Cylinder and cone have the same layout, base, radius, height and axes, and differ in the
    // class built from it.
    if (kind == "cylinder" || kind == "cone") {
        const Point3D base = in_.point();
        const double radius = in_.number();
        const double height = in_.number();
        const analytic::Frame axes = frame();
        if (kind == "cylinder") {
            return std::make_shared<CylinderSurface>(CylinderSurface::fromFrame(base, radius, height, axes));
        }
        return std::make_shared<ConeSurface>(ConeSurface::fromFrame(base, radius, height, axes));
    }
    if (kind == "torus") {
        const Point3D center = in_.point();
        const Vector3D axis = in_.vector();
        const double major = in_.number();
        const double minor = in_.number();
        return std::make_shared<TorusSurface>(TorusSurface::fromFrame(center, axis, major, minor, frame()));
    }
    if (kind == "extrude") {
        const Vector3D direction = in_.vector();
        const double distance = in_.number();
        // curve() gives shared ownership while the surface takes a curve of its own, hence the
        // clone; the curve that was read is released when the statement ends.
        return std::make_shared<ExtrudeSurface>(curve()->clone(), direction, distance);
    }
    if (kind == "revolve") {
        const Point3D axisPoint = in_.point();
        const Vector3D axisDirection = in_.vector();
        const double start = in_.number();
        const double end = in_.number();
        return std::make_shared<RevolveSurface>(curve()->clone(), axisPoint, axisDirection, start, end);
    }
    if (kind == "offset_normal") {
        const double distance = in_.number();
        return std::make_shared<OffsetSurface>(surface(), distance);
    }
    if (kind == "offset_along") {
        const double distance = in_.number();
        const Vector3D direction = in_.vector();
        return std::make_shared<OffsetSurface>(surface(), distance, direction);
    }
    if (kind == "ruled") {
        const double twist = in_.number();
        const bool uniform = in_.integer(0, 1) != 0;
        const bool reverse = in_.integer(0, 1) != 0;
        // Two statements, so that the first curve in the record becomes the first one of the
        // surface; as two arguments of one call they could be read in either order.
        auto first = curve()->clone();
        auto second = curve()->clone();
        return std::make_shared<RuledSurface>(std::move(first), std::move(second), twist, uniform, reverse);
    }
    if (kind == "loft") {
        const auto continuity = static_cast<LoftContinuity>(in_.integer(0, 2));
        const auto method = static_cast<LoftMethod>(in_.integer(0, 2));
        const bool closed = in_.integer(0, 1) != 0;
        const double twist = in_.number();
        const double scale = in_.number();
        std::vector<std::unique_ptr<Curve>> profiles;
        // The loft owns its profiles through unique pointers, so each shared curve is cloned. The
        // order of the record is the order of the profiles.
        for (const auto& profile : curves()) {
            profiles.push_back(profile->clone());
        }
        return std::make_shared<LoftSurface>(std::move(profiles), continuity, method, closed, twist, scale);
    }
    if (kind == "path_sweep") {
        const double twist = in_.number();
        const double scale = in_.number();
        const double banking = in_.number();
        const bool maintain = in_.integer(0, 1) != 0;
        const bool align = in_.integer(0, 1) != 0;
        // The profile comes before the path. It is cloned for sole ownership, while the path is
        // passed on as the shared pointer that curve() returns.
        auto profile = curve()->clone();
        return std::make_shared<PathGuidedSweepSurface>(std::move(profile), curve(), twist, scale, banking, maintain,
                                                        align);
    }
    if (kind == "pipe") {
        const double scale = in_.number();
        const double twist = in_.number();
        const bool maintain = in_.integer(0, 1) != 0;
        const double radius = in_.number();
        const bool custom = in_.integer(0, 1) != 0;
        const bool closedRequired = in_.integer(0, 1) != 0;
        const bool keepNormal = in_.integer(0, 1) != 0;
        auto profile = curve()->clone();
        return PipeSurface::fromParts(std::move(profile), curve(), scale, twist, maintain, radius, custom,
                                      closedRequired, keepNormal);
    }
    if (kind == "coons") {
        return coons();
    }
    // A Gordon network placed at other values than the even spread carries them after its tolerance.
    const bool placed = kind == "placed_gordon" || kind == "placed_advanced_gordon";
    // "placed_gordon" loses its prefix and becomes "gordon", so both spellings take the branches
    // below; `placed` still tells whether parameter lists are present.
    const std::string network = placed ? kind.substr(std::string("placed_").size()) : kind;
    if (network == "gordon" || network == "advanced_gordon" || kind == "curve_network") {
        const double tolerance = in_.number();
        // Without the prefix nothing is read here and both lists stay empty; reading them
        // regardless would take the curves for numbers.
        const std::vector<double> uParameters = placed ? in_.numbers() : std::vector<double>{};
        const std::vector<double> vParameters = placed ? in_.numbers() : std::vector<double>{};
        // The curves in the u direction come first, then those in v, each list with its own count.
        auto u = curves();
        auto v = curves();
        if (network == "gordon") {
            return std::make_shared<BasicGordonSurface>(u, v, tolerance, uParameters, vParameters);
        }
        if (network == "advanced_gordon") {
            auto surface = std::make_shared<AdvancedGordonSurface>(u, v, tolerance, uParameters, vParameters);
            const std::size_t count = in_.count();
            for (std::size_t k = 0; k < count; ++k) {
                // Boundary and level are read before the request is constructed, because the
                // vector in its constructor call follows them in the record. The remaining fields
                // are then set in the order they were written.
                const auto boundary = static_cast<BoundaryType>(in_.integer(0, 3));
                const auto level = static_cast<ContinuityLevel>(in_.integer(0, 2));
                BoundaryContinuityConstraint request(boundary, in_.vector(), 1.0);
                request.level = level;
                request.target_curvature = in_.number();
                request.weight = in_.number();
                request.tolerance = in_.number();
                request.active = in_.integer(0, 1) != 0;
                surface->addBoundaryConstraint(request);
            }
            return surface;
        }
        // Only "curve_network" gets this far, since both Gordon kinds have returned above. It has
        // no placed form, so the parameter lists are empty and are not passed on.
        return std::make_shared<ThroughCurveNetworkSurface>(std::move(u), std::move(v), tolerance);
    }
    if (kind == "window_trimmed" || kind == "wire_trimmed") {
        return trimmedSurface(kind);
    }
    throw std::invalid_argument("the record holds a surface of unknown kind \"" + kind + "\"");
}

// Converts a vector of the kernel's own type into the Eigen type that the multi-patch classes use.
Eigen::Vector3d ObjectReader::eigen()
{
    const Vector3D v = in_.vector();
    return {v.x(), v.y(), v.z()};
}

// Reads the nodes, then the curves, then optional ribbons, and builds the surface from them. The
// nodes must come first so that the ends of a curve can be checked as soon as the curve appears.
std::shared_ptr<const tolvane::g2_system::MultiPatchSurface> ObjectReader::multiPatch()
{
    using namespace tolvane::g2_system;
    CurveNetwork network;
    std::set<int> nodes;
    const std::size_t nodeCount = in_.count();
    for (std::size_t k = 0; k < nodeCount; ++k) {
        CurveNetworkNode node;
        node.id = id();
        node.position = eigen();
        // insert() reports false for an id that is already present, so a repeated node is refused
        // before it reaches the network.
        if (!nodes.insert(node.id).second) {
            throw std::invalid_argument("the record holds node " + std::to_string(node.id) + " twice");
        }
        network.add_node(node);
    }
    CurveMap curves;
    const std::size_t curveCount = in_.count();
    for (std::size_t k = 0; k < curveCount; ++k) {
        const int curveId = id();
        const int start = id();
        const int end = id();
        // Checked before the curve's own geometry is read, so a curve with an unknown end is
        // refused without parsing the rest of it.
        if (nodes.count(start) == 0 || nodes.count(end) == 0) {
            throw std::invalid_argument("the record's curve " + std::to_string(curveId) +
                                        " ends at a node the record does not hold");
        }
        if (start == end) {
            throw std::invalid_argument("the record's curve " + std::to_string(curveId) + " starts and ends at node " +
                                        std::to_string(start));
        }
        // The curve goes into the map under the same id that the network receives below; the two
        // must agree, since they are checked and used together.
        if (!curves.emplace(curveId, curve()).second) {
            throw std::invalid_argument("the record holds curve " + std::to_string(curveId) + " twice");
        }
        network.add_curve(curveId, start, end);
    }
    // Runs on the complete network and before `network` is moved into the surface, which leaves
    // nothing here to check afterwards.
    network_topology::check_network(network, curves);
    std::shared_ptr<const MultiPatchSurface> surface;
    // 0 means no ribbons, 1 ribbons without twists and 2 ribbons whose twists each carry a flag.
    const long long given = in_.integer(0, 2);
    if (given == 0) {
        surface = std::make_shared<const MultiPatchSurface>(std::move(network), curves);
    } else {
        CurveRibbons ribbons;
        const std::size_t ribbonCount = in_.count();
        for (std::size_t k = 0; k < ribbonCount; ++k) {
            const int curveId = id();
            CurveRibbon ribbon;
            ribbon.normal_start = eigen();
            ribbon.normal_end = eigen();
            ribbon.kappa_start = in_.number();
            ribbon.kappa_end = in_.number();
            if (given == 2) {
                // Start and end twist are flagged separately: the values 1, 0.5, 0 set the start
                // twist to 0.5 and leave the end twist at the value the ribbon was constructed
                // with.
                for (double* twist : {&ribbon.twist_start, &ribbon.twist_end})
                    if (in_.integer(0, 1) == 1)
                        *twist = in_.number();
            }
            if (!ribbons.emplace(curveId, ribbon).second) {
                throw std::invalid_argument("the record holds the ribbon of curve " + std::to_string(curveId) +
                                            " twice");
            }
        }
        surface = std::make_shared<const MultiPatchSurface>(std::move(network), curves, ribbons);
    }
    // A surface that could not be built is still an object here, so its state has to be asked for
    // before it is returned.
    if (!surface->is_valid()) {
        throw std::invalid_argument("the record's G2 multi-patch surface cannot be built: " + surface->error_message());
    }
    return surface;
}

} // namespace

// Reads no further than the head, so a kind can be returned for a record whose object is refused
// later on.
std::string recordKind(std::string_view record)
{
    RecordReader in(record);
    return readHead(in).kind;
}

std::shared_ptr<geometry::Curve> readCurveRecord(std::string_view record)
{
    ObjectReader reader(record);
    reader.head("curve");
    auto result = reader.curve();
    // The end is checked before the result is returned. If finish() throws, the curve just built
    // is released with the local pointer and the caller gets nothing.
    reader.finish();
    return result;
}

std::shared_ptr<geometry::Surface> readSurfaceRecord(std::string_view record)
{
    ObjectReader reader(record);
    reader.head("surface");
    auto result = reader.surface();
    reader.finish();
    return result;
}

std::shared_ptr<const tolvane::g2_system::MultiPatchSurface> readMultiPatchRecord(std::string_view record)
{
    ObjectReader reader(record);
    // The head must match before multiPatch() runs, because an ordinary surface record has a
    // different layout after the same opening words.
    reader.head("multi_patch_surface");
    auto result = reader.multiPatch();
    reader.finish();
    return result;
}

} // namespace orn::io
