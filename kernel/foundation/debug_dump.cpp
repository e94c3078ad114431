/*
 * Forwards dump requests to one registered writer held in an atomic pointer. The geometry dump
 * functions wrap their arguments in a lambda, and throughWriter decides whether it runs and turns
 * exceptions into false. dumpText needs no writer and goes straight to the atomic file write,
 * under the same debug switch.
 */
#include "foundation/debug_dump.h"

#include "foundation/atomic_file.h"
#include "foundation/debug_output.h"

#include <atomic>

namespace orn::foundation {

namespace {

// Constant-initialised, so that a writer registering itself while the library loads finds it.
std::atomic<const DebugDumpWriter*> g_writer{nullptr};

// Runs write on the registered writer while the debug switch is on; false otherwise or on any
// exception.
template <typename Write>
bool throughWriter(const Write& write)
{
    // Loaded once, so the null test and the call use the same writer even if another thread
    // replaces it meanwhile. The acquire pairs with the release in setDebugDumpWriter, making the
    // writer's construction visible here.
    const DebugDumpWriter* writer = g_writer.load(std::memory_order_acquire);
    if (writer == nullptr || !debugOutputEnabled()) {
        return false;
    }
    try {
        return write(*writer);
    } catch (...) {
        return false;
    }
}

} // namespace

// Does not take ownership, and does not wait for dumps still running on the previous writer.
void setDebugDumpWriter(const DebugDumpWriter* writer) { g_writer.store(writer, std::memory_order_release); }

bool dumpSurface(const geometry::BSplineSurface& surface, const std::string& path, const std::string& name,
                 const std::string& context)
{
    // Capturing by reference is sound because the lambda runs, if at all, before throughWriter
    // returns; here and in the functions below it must not be stored for later.
    return throughWriter([&](const DebugDumpWriter& w) { return w.surface(surface, path, name, context); });
}

bool dumpCurve(const geometry::BSplineCurve& curve, const std::string& path, const std::string& name,
               const std::string& context)
{
    return throughWriter([&](const DebugDumpWriter& w) { return w.curve(curve, path, name, context); });
}

bool dumpOffsetSurfaces(const geometry::BSplineSurface& first, const geometry::BSplineSurface& second,
                        const std::string& path, const std::string& context, double firstDistance,
                        double secondDistance)
{
    return throughWriter([&](const DebugDumpWriter& w) {
        return w.offsetSurfaces(first, second, path, context, firstDistance, secondDistance);
    });
}

bool dumpIntersectionPoints(const std::vector<Point3D>& points, const std::string& path, const std::string& context)
{
    return throughWriter([&](const DebugDumpWriter& w) { return w.intersectionPoints(points, path, context); });
}

bool dumpOffsetPointsGrid(const std::vector<std::vector<Point3D>>& grid, const std::string& path,
                          const std::string& context)
{
    return throughWriter([&](const DebugDumpWriter& w) { return w.offsetPointsGrid(grid, path, context); });
}

bool dumpCurveCollection(const std::vector<int>& handles, const std::string& path, const std::string& context,
                         const DebugCurveLookup& lookup)
{
    // The writer may call lookup while it runs, so an exception from lookup that the writer lets
    // through also ends as false.
    return throughWriter([&](const DebugDumpWriter& w) { return w.curveCollection(handles, path, context, lookup); });
}

bool dumpText(const std::string& path, const std::string& text)
{
    // Tested here because this path bypasses throughWriter; a text dump therefore works with no
    // writer registered.
    if (!debugOutputEnabled()) {
        return false;
    }
    try {
        return utils::writeAtomically(path, text);
    } catch (...) {
        return false;
    }
}

} // namespace orn::foundation
