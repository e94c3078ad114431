#pragma once

// The kernel's object registries: every curve, surface, point and curve on a surface handed to the
// outside lives here under an integer handle. Objects are held by shared ownership, so an object
// built on another keeps it alive after its handle is deleted; a handle only ever comes from its
// counter. All of it is guarded by one process-wide recursive lock that every exported function
// takes at entry (`runGuarded`).

#include "foundation/point.h"
#include "foundation/transform3d.h"
#include "foundation/vector3d.h"

#include <cstddef>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>

namespace orn::geometry {
class Curve;
class Surface;
class CurveOnSurface;
class GridSurfaceStore;
} // namespace orn::geometry

namespace orn_internal {

using CurveRegistry = std::unordered_map<int, std::shared_ptr<orn::geometry::Curve>>;
using SurfaceRegistry = std::unordered_map<int, std::shared_ptr<orn::geometry::Surface>>;
using PointRegistry = std::unordered_map<int, orn::foundation::Point3D>;
using CurveOnSurfaceRegistry = std::unordered_map<int, std::shared_ptr<orn::geometry::CurveOnSurface>>;

inline constexpr int kFirstPointHandle = 2000;
inline constexpr int kFirstCurveHandle = 20000;
inline constexpr int kFirstSurfaceHandle = 40000;
inline constexpr int kFirstCurveOnSurfaceHandle = 60000;

extern CurveOnSurfaceRegistry g_curve_on_surfaces;
// The grid surfaces of create_nurbs_surface, under ids of their own: none before initialize_kernel
// and after cleanup_kernel.
extern std::unique_ptr<orn::geometry::GridSurfaceStore> g_kernel;

} // namespace orn_internal

extern orn_internal::CurveRegistry g_curves;
extern orn_internal::SurfaceRegistry g_surfaces;
extern orn_internal::PointRegistry g_points;
extern int g_next_curve_id;
extern int g_next_surface_id;
extern int g_next_point_id;
extern int g_next_curve_on_surface_id;
extern std::string g_last_error;
extern std::string g_last_error_message;

namespace orn_internal {

// ---- Lock and the one catch-all ------------------------------------------------------------

std::recursive_mutex& kernelMutex();

// Scope guard over the process-wide recursive lock.
class KernelLock {
public:
    KernelLock() : guard_(kernelMutex()) {}
    KernelLock(const KernelLock&) = delete;
    KernelLock& operator=(const KernelLock&) = delete;

private:
    std::lock_guard<std::recursive_mutex> guard_;
};

// Prints "❌ " + message to standard error and makes the message the last error. Never throws.
void reportFailure(const std::string& message) noexcept;
// reportFailure, then the code: `return fail(-1, "...")` inside an interface body.
int fail(int code, const std::string& message) noexcept;

// Runs an exported function's body under the kernel lock. Any exception is reported as
// "<operation>: <reason>" and turned into `failure`; nothing escapes.
template <typename Result, typename Body>
Result runGuarded(const char* operation, Result failure, Body&& body) noexcept
{
    try {
        KernelLock lock;
        try {
            return std::forward<Body>(body)();
        } catch (const std::exception& error) {
            reportFailure(std::string(operation) + ": " + error.what());
        } catch (...) {
            reportFailure(std::string(operation) + ": unknown error");
        }
    } catch (...) {
        // Only the lock itself can get here (a system error while locking).
    }
    return failure;
}

template <typename Body>
void runGuardedVoid(const char* operation, Body&& body) noexcept
{
    runGuarded(operation, 0, [&] {
        std::forward<Body>(body)();
        return 0;
    });
}

// ---- Error texts ----------------------------------------------------------------------------

void setLastError(const std::string& text);
void setLastError(const char* text);
void setLastErrorMessage(const std::string& text);

// Copies text into a caller buffer: at most size - 1 characters, always terminated. Returns the
// count, or -1 for a null buffer or a size of 0 or less.
int copyTextToBuffer(const std::string& text, char* buffer, int size) noexcept;

// ---- Store and lookup -----------------------------------------------------------------------

// 0 when the geometry may stand in the model: within the model size of the origin, large enough
// to measure and, for a surface, with an area. Otherwise -1 with the reason as the last error.
// Every route that makes geometry or moves it in place asks this, so they all refuse alike.
int admitGeometry(const orn::geometry::Curve& curve);
int admitGeometry(const orn::geometry::Surface& surface);

// Take the object and return its new handle; -5 (with "Invalid ... pointer") for a null object,
// which consumes no handle; the code of admitGeometry for geometry the model cannot hold.
int storeCurve(std::shared_ptr<orn::geometry::Curve> curve);
int storeSurface(std::shared_ptr<orn::geometry::Surface> surface);
int storeCurveOnSurface(std::shared_ptr<orn::geometry::CurveOnSurface> curve);
// As storeSurface, with the maker's own account of why its surface has no area when it has none.
int storeSurfaceWithArea(std::shared_ptr<orn::geometry::Surface> surface, const std::string& noAreaReason);

// Puts a surface under a handle the caller already owns (a reserved one, or one chosen by the
// caller), replacing what stood there; raises the counter past the handle when needed. Returns
// the handle, or the code of admitGeometry (nothing replaced).
int placeSurface(int handle, std::shared_ptr<orn::geometry::Surface> surface);

// Next handle of a counter (post-increment), skipping any number still in use so that a store
// never replaces a live object. Throws std::overflow_error when the counter is exhausted.
template <typename Registry>
int takeHandle(int& counter, const Registry& registry)
{
    while (registry.count(counter) != 0 && counter < std::numeric_limits<int>::max())
        ++counter;
    if (counter == std::numeric_limits<int>::max())
        throw std::overflow_error("No handles left");
    return counter++;
}

// ---- What is kept beside the registries --------------------------------------------------------

// Tables that keep something per curve or surface handle beside the registries (how an object was
// made or rebuilt, the patch behind a surface) subscribe here, and every removal goes through
// eraseCurve, eraseSurface or the clears. What was kept for an object is then released the moment
// the object leaves: a deleted handle is never looked at again, so nothing may wait for that.
enum class HandleKind { Curve, Surface };
void subscribeRelease(HandleKind kind, std::function<void(int handle)> release);
void releaseKept(HandleKind kind, int handle);

// Remove the object under the handle and release what was kept for it; false when there was none.
bool eraseCurve(int handle);
bool eraseSurface(int handle);
// Remove every object of the kind, release what was kept for each, and restart the counter.
int clearCurves();
int clearSurfaces();

bool isValidCurveId(int handle);
bool isValidSurfaceId(int handle);
bool isValidCurveOnSurfaceId(int handle);
bool isValidPointId(int handle);

CurveRegistry& getCurveRegistry();
SurfaceRegistry& getSurfaceRegistry();
int& getNextSurfaceId();

// The surface under the handle, or null; the last one looked up is remembered, so a run of calls
// on one surface pays for one hash lookup.
orn::geometry::Surface* lookupSurface(int handle);

// Non-owning views: null when the handle is unknown or names an object of another class. Valid
// while the entry stands; use the shared forms to keep an object alive beyond that.
template <typename T>
T* getCurveAs(int handle)
{
    const auto found = g_curves.find(handle);
    return found == g_curves.end() ? nullptr : dynamic_cast<T*>(found->second.get());
}

template <typename T>
T* getSurfaceAs(int handle)
{
    const auto found = g_surfaces.find(handle);
    return found == g_surfaces.end() ? nullptr : dynamic_cast<T*>(found->second.get());
}

template <typename T>
T* getCurveOnSurfaceAs(int handle)
{
    const auto found = g_curve_on_surfaces.find(handle);
    return found == g_curve_on_surfaces.end() ? nullptr : dynamic_cast<T*>(found->second.get());
}

template <typename T>
std::shared_ptr<T> getCurveShared(int handle)
{
    const auto found = g_curves.find(handle);
    return found == g_curves.end() ? nullptr : std::dynamic_pointer_cast<T>(found->second);
}

template <typename T>
std::shared_ptr<T> getSurfaceShared(int handle)
{
    const auto found = g_surfaces.find(handle);
    return found == g_surfaces.end() ? nullptr : std::dynamic_pointer_cast<T>(found->second);
}

// ---- Value conversions ----------------------------------------------------------------------

void pointToArray(const orn::foundation::Point3D& point, double* out);
void vectorToArray(const orn::foundation::Vector3D& vector, double* out);
orn::foundation::Point3D arrayToPoint(const double* values);
orn::foundation::Vector3D arrayToVector(const double* values);
// 4 x 4 matrices cross as 16 doubles row by row: element (r, c) at 4r + c.
orn::foundation::Transform3D arrayToTransform(const double* values);
void transformToArray(const orn::foundation::Transform3D& transform, double* out);

// Whether every one of `count` values is finite.
bool allFinite(const double* values, std::size_t count);

// ---- Logging hooks of creation and editing code -----------------------------------------------

void logCurveCreation(int handle, const std::string& method);
void logCurveOperation(int handle, const std::string& operation, bool success);
void validateCurveAfterCreation(int handle);

} // namespace orn_internal
