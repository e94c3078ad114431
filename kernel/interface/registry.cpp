/*
 * Keeps geometry alive behind integer handles and holds the last error text. Storing goes through
 * storeInto: null is turned away, admitGeometry applies the class rule and the size limit, with an
 * area test for surfaces, and only then is a handle drawn. Erasing and clearing call releaseKept
 * first, so that subscribers and the cached surface lookup let go before the object leaves its
 * registry. The state is process-wide and no function here locks kernelMutex, so callers on
 * several threads must hold it themselves.
 */
#include "interface/registry.h"

#include "curves/analytic_curve_rules.h"
#include "curves/curve.h"
#include "surfaces/curve_on_surface.h"
#include "foundation/debug_output.h"
#include "foundation/model_size.h"
#include "interface/tolvane.h"
#include "surfaces/area_presence.h"
#include "surfaces/analytic_surface_rules.h"
#include "surfaces/surface.h"

#include <cmath>
#include <cstring>
#include <optional>
#include <iostream>
#include <vector>

orn_internal::CurveRegistry g_curves;
orn_internal::SurfaceRegistry g_surfaces;
orn_internal::PointRegistry g_points;
// Each kind counts its handles separately. clearAll sets the curve or surface counter back to its
// first handle, so handle numbers can come round again.
int g_next_curve_id = orn_internal::kFirstCurveHandle;
int g_next_surface_id = orn_internal::kFirstSurfaceHandle;
int g_next_point_id = orn_internal::kFirstPointHandle;
int g_next_curve_on_surface_id = orn_internal::kFirstCurveOnSurfaceHandle;
std::string g_last_error;
// Separate from g_last_error: fail and reportFailure write only the other text, and this one
// changes through setLastErrorMessage.
std::string g_last_error_message;

namespace orn_internal {

CurveOnSurfaceRegistry g_curve_on_surfaces;

// Recursive, so a thread already holding the lock can enter another locking function without
// blocking itself. As a local static it is built on first use, even during static initialisation.
std::recursive_mutex& kernelMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

void reportFailure(const std::string& message) noexcept
{
    try {
        std::cerr << "❌ " << message << std::endl;
        g_last_error = message;
    } catch (...) {
        // Out of memory while reporting: the caller still returns its failure code.
    }
}

// Lets a caller record the reason and return the code in one statement. The code comes back
// unchanged even if the message could not be stored.
int fail(int code, const std::string& message) noexcept
{
    reportFailure(message);
    return code;
}

void setLastError(const std::string& text) { g_last_error = text; }

// Null becomes an empty text, because assigning a null pointer to std::string is undefined.
void setLastError(const char* text) { g_last_error = text != nullptr ? text : ""; }

void setLastErrorMessage(const std::string& text) { g_last_error_message = text; }

// Cuts the text to fit and always terminates it on success. The result is the number of bytes
// copied without the terminator: "surface" into a buffer of 5 leaves "surf" and returns 4.
int copyTextToBuffer(const std::string& text, char* buffer, int size) noexcept
{
    if (buffer == nullptr || size <= 0)
        return TOLVANE_ERROR_INVALID_ARGUMENT;
    const std::size_t count = std::min(static_cast<std::size_t>(size - 1), text.size());
    std::memcpy(buffer, text.data(), count);
    buffer[count] = '\0';
    return static_cast<int>(count);
}

namespace {

// The rule of the object's class: every route into the registries passes here, so none stores
// what the creating functions refuse.
std::optional<std::string> classRefusal(const orn::geometry::Curve& curve) { return orn::geometry::curveRefusal(curve); }

std::optional<std::string> classRefusal(const orn::geometry::Surface& surface)
{
    return orn::geometry::surfaceRefusal(surface);
}

int admitBox(const orn::foundation::BoundingBox& box)
{
    if (const auto refusal = orn::foundation::modelSizeRefusal(box, "The geometry"))
        return fail(TOLVANE_ERROR_INVALID_ARGUMENT, *refusal);
    return 0;
}

// Returns the new handle or an error code. The handle is taken after admission, so a refused
// object uses up no number and leaves the registry as it was. A null object only sets the error
// text, without the console output of fail.
template <typename Registry, typename Object>
int storeInto(Registry& registry, int& counter, std::shared_ptr<Object> object, const char* nullMessage)
{
    if (!object) {
        setLastError(nullMessage);
        return TOLVANE_ERROR_NO_OBJECT;
    }
    if (const int refused = admitGeometry(*object); refused != 0)
        return refused;
    const int handle = takeHandle(counter, registry);
    registry[handle] = std::move(object);
    return handle;
}

} // namespace

// The class's own rule comes first: a box of an object its class refuses may not even be bounded.
int admitGeometry(const orn::geometry::Curve& curve)
{
    if (const auto refusal = classRefusal(curve))
        return fail(TOLVANE_ERROR_INVALID_ARGUMENT, *refusal);
    return admitBox(curve.getBoundingBox());
}

// Returns 0 when the surface is admitted, otherwise the code from fail. The area test comes last,
// on a surface that has already passed its class rule and the size limit.
int admitGeometry(const orn::geometry::Surface& surface)
{
    if (const auto refusal = classRefusal(surface))
        return fail(TOLVANE_ERROR_INVALID_ARGUMENT, *refusal);
    if (const int refused = admitBox(surface.getBoundingBox()); refused != 0)
        return refused;
    if (orn::geometry::hasNoArea(surface))
        return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "The surface has no area: it collapses onto a curve or a point");
    return 0;
}

// Tests the area ahead of storeSurface so that the caller's own reason is reported instead of the
// general one in admitGeometry. A null surface skips the test and is refused by storeSurface.
int storeSurfaceWithArea(std::shared_ptr<orn::geometry::Surface> surface, const std::string& noAreaReason)
{
    if (surface && orn::geometry::hasNoArea(*surface))
        return fail(TOLVANE_ERROR_INVALID_ARGUMENT, noAreaReason);
    return storeSurface(std::move(surface));
}

int storeCurve(std::shared_ptr<orn::geometry::Curve> curve)
{
    return storeInto(g_curves, g_next_curve_id, std::move(curve), "Invalid curve pointer");
}

int storeSurface(std::shared_ptr<orn::geometry::Surface> surface)
{
    return storeInto(g_surfaces, g_next_surface_id, std::move(surface), "Invalid surface pointer");
}

int storeCurveOnSurface(std::shared_ptr<orn::geometry::CurveOnSurface> curve)
{
    return storeInto(g_curve_on_surfaces, g_next_curve_on_surface_id, std::move(curve),
                     "Invalid CurveOnSurface pointer");
}

namespace {

// The surface last looked up by handle: queries come in runs on one surface, and beside a point
// evaluation the hash lookup is no small part of a call. It is forgotten whenever its surface
// leaves the handle or is replaced under it, which every such change announces (releaseKept,
// placeSurface).
struct SurfaceLookup {
    int handle = 0;
    orn::geometry::Surface* surface = nullptr;
};
SurfaceLookup g_lastSurfaceLookup;

void forgetSurfaceLookup(int handle)
{
    if (g_lastSurfaceLookup.handle == handle)
        g_lastSurfaceLookup = {};
}

} // namespace

// Returns a pointer the registry still owns, or null for an unknown handle; it must not be kept
// past an erase or replacement. The null check on the cached pointer keeps the empty cache, whose
// handle is 0, from answering for handle 0. Misses are not cached.
orn::geometry::Surface* lookupSurface(int handle)
{
    if (handle == g_lastSurfaceLookup.handle && g_lastSurfaceLookup.surface != nullptr)
        return g_lastSurfaceLookup.surface;
    const auto found = g_surfaces.find(handle);
    if (found == g_surfaces.end())
        return nullptr;
    g_lastSurfaceLookup = {handle, found->second.get()};
    return g_lastSurfaceLookup.surface;
}

// Stores under a handle chosen by the caller, replacing what is there. The pointer must not be
// null, as it is dereferenced at once. A refused surface leaves the old one in place.
int placeSurface(int handle, std::shared_ptr<orn::geometry::Surface> surface)
{
    if (const int refused = admitGeometry(*surface); refused != 0)
        return refused;
    forgetSurfaceLookup(handle);
    g_surfaces[handle] = std::move(surface);
    // Moves the counter past the placed handle: placing 7 while the counter is 3 makes it 8. The
    // largest int is left out because adding 1 would overflow.
    if (handle >= g_next_surface_id && handle < std::numeric_limits<int>::max())
        g_next_surface_id = handle + 1;
    return handle;
}

namespace {

// Local statics exist from the first call, so other source files can subscribe while their own
// statics are being initialised.
std::vector<std::function<void(int)>>& releasers(HandleKind kind)
{
    static std::vector<std::function<void(int)>> curves;
    static std::vector<std::function<void(int)>> surfaces;
    return kind == HandleKind::Curve ? curves : surfaces;
}

template <typename Registry>
int clearAll(Registry& registry, HandleKind kind, int& counter, int firstHandle)
{
    const int removed = static_cast<int>(registry.size());
    // The registry is being iterated here, so a release callback must not add or erase entries in
    // it.
    for (const auto& entry : registry)
        releaseKept(kind, entry.first);
    registry.clear();
    counter = firstHandle;
    return removed;
}

} // namespace

void subscribeRelease(HandleKind kind, std::function<void(int handle)> release)
{
    releasers(kind).push_back(std::move(release));
}

// Call this before the object leaves its registry. A callback must not call lookupSurface on the
// handle, since that would refill the cache with a pointer about to dangle. Nor may it subscribe
// another callback, which could invalidate the loop.
void releaseKept(HandleKind kind, int handle)
{
    if (kind == HandleKind::Surface)
        forgetSurfaceLookup(handle);
    for (const auto& release : releasers(kind))
        release(handle);
}

bool eraseCurve(int handle)
{
    releaseKept(HandleKind::Curve, handle);
    return g_curves.erase(handle) != 0;
}

// Subscribers are told even when the handle is unknown; the result says whether a surface was
// really removed.
bool eraseSurface(int handle)
{
    releaseKept(HandleKind::Surface, handle);
    return g_surfaces.erase(handle) != 0;
}

int clearCurves() { return clearAll(g_curves, HandleKind::Curve, g_next_curve_id, kFirstCurveHandle); }

int clearSurfaces() { return clearAll(g_surfaces, HandleKind::Surface, g_next_surface_id, kFirstSurfaceHandle); }

bool isValidCurveId(int handle) { return g_curves.count(handle) != 0; }
bool isValidSurfaceId(int handle) { return g_surfaces.count(handle) != 0; }
bool isValidCurveOnSurfaceId(int handle) { return g_curve_on_surfaces.count(handle) != 0; }
bool isValidPointId(int handle) { return g_points.count(handle) != 0; }

CurveRegistry& getCurveRegistry() { return g_curves; }
// Gives direct access without admission or release. Whoever removes or replaces an entry through
// it must call releaseKept first, or lookupSurface may return a dead pointer.
SurfaceRegistry& getSurfaceRegistry() { return g_surfaces; }
int& getNextSurfaceId() { return g_next_surface_id; }

void pointToArray(const orn::foundation::Point3D& point, double* out)
{
    out[0] = point.x();
    out[1] = point.y();
    out[2] = point.z();
}

void vectorToArray(const orn::foundation::Vector3D& vector, double* out)
{
    out[0] = vector.x();
    out[1] = vector.y();
    out[2] = vector.z();
}

orn::foundation::Point3D arrayToPoint(const double* values)
{
    return orn::foundation::Point3D(values[0], values[1], values[2]);
}

orn::foundation::Vector3D arrayToVector(const double* values)
{
    return orn::foundation::Vector3D(values[0], values[1], values[2]);
}

// Reads 16 values row by row: row 1, column 3 comes from values[7]. The row-major map is needed
// because Eigen stores matrices by column by default.
orn::foundation::Transform3D arrayToTransform(const double* values)
{
    return orn::foundation::Transform3D(Eigen::Map<const Eigen::Matrix<double, 4, 4, Eigen::RowMajor>>(values));
}

void transformToArray(const orn::foundation::Transform3D& transform, double* out)
{
    // The map is a view of out, so the assignment writes the 16 values straight into the caller's
    // array.
    Eigen::Map<Eigen::Matrix<double, 4, 4, Eigen::RowMajor>> rows(out);
    rows = transform.matrix();
}

// Stops at the first NaN or infinity. A count of 0 gives true without reading values.
bool allFinite(const double* values, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        if (!std::isfinite(values[i]))
            return false;
    return true;
}

void logCurveCreation(int handle, const std::string& method)
{
    const auto found = g_curves.find(handle);
    if (found == g_curves.end() || !found->second)
        return;
    orn::foundation::debugLog() << "🔧 CURVE CREATED: id=" << handle << ", type=" << found->second->getTypeIdentifier()
                                << ", method=" << method << ", valid=" << (found->second->isValid() ? "true" : "false")
                                << std::endl;
}

void logCurveOperation(int handle, const std::string& operation, bool success)
{
    orn::foundation::debugLog() << "🔧 CURVE OPERATION: id=" << handle << ", op=" << operation
                                << ", result=" << (success ? "SUCCESS" : "FAILED") << std::endl;
}

// Only prints to the error stream; the last error text stays unchanged and the caller gets no
// result.
void validateCurveAfterCreation(int handle)
{
    if (!isValidCurveId(handle))
        std::cerr << "❌ VALIDATION FAILED: Invalid curve ID " << handle << std::endl;
}

} // namespace orn_internal
