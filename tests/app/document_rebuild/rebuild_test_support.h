/*
 * Feeds JSON document entries through a recreator into a registry on the real kernel, then reads
 * the rebuilt geometry back as points and knots. A test composes entries with the static helpers,
 * passes them to rebuild, finds each new handle by its saved one with rebuilt, and samples that
 * handle at fractions of its parameter range. Kernel and registry belong to the base fixture, so
 * the handles can still be sampled after the recreator is gone.
 */
#pragma once

#include "entities/registry_test_support.h"
#include "files/proven_geometry_recreation.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

using Point = std::array<double, 3>;

// A registry on the real kernel and helpers to write document entries and sample what the
// kernel rebuilt.
class DocumentRebuildTest : public KernelRegistryTest {
protected:
    RecreationReport rebuild(const Json& entities, bool insert_mode = false)
    {
        ProvenGeometryRecreator recreator(kernel, registry.get());
        RecreationReport report = recreator.recreate_model_from_import(Json{{"file_format", "Torvex_Professional"},
                                                                            {"entities", entities}},
                                                                       insert_mode);
        // The recreator ends with this call, so its handle map is kept here for the test; the next
        // rebuild overwrites it.
        last_mapping = recreator.handle_mapping();
        return report;
    }

    // The new handle of the entry saved under `saved`; fails the test when it was not rebuilt.
    int rebuilt(const RecreationReport& report, int saved) const
    {
        for (const auto& entity : report.rebuilt) {
            if (entity.saved_handle == saved) {
                return entity.new_handle;
            }
        }
        // ADD_FAILURE does not stop the test: the caller goes on with handle 0, so further
        // failures may follow this one.
        ADD_FAILURE() << "entity " << saved << " not rebuilt:\n" << report.summary();
        return 0;
    }

    static Json entry(const std::string& type, int handle, const Json& properties, const Json& geometry = nullptr)
    {
        Json e{{"type", type}, {"handle", handle}, {"name", type}, {"properties", properties}};
        // Without geometry the key is left out altogether instead of being written as null.
        if (!geometry.is_null()) {
            e["geometry"] = geometry;
        }
        return e;
    }
    // The layout of constructed and analytic surfaces: parameters nested under "properties".
    static Json parameter_entry(const std::string& type, int handle, const Json& parameters)
    {
        return entry(type, handle, Json{{"surface_type", type}, {"properties", parameters}});
    }

    Point curve_point(int handle, double s) const
    {
        double t0 = 0.0, t1 = 0.0;
        EXPECT_EQ(api().get_curve_parameter_range(handle, &t0, &t1), 1);
        Point p{};
        // s is a fraction of the range: on a range from 2 to 6, s = 0.25 evaluates at 3.
        api().evaluate_curve_position(handle, t0 + s * (t1 - t0), &p[0], &p[1], &p[2]);
        return p;
    }
    Point surface_point(int handle, double s, double t) const
    {
        double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
        api().get_surface_parameter_domain(handle, &u0, &u1, &v0, &v1);
        // Each fraction is scaled by its own direction's range, so equal s and t can be compared
        // between surfaces with different domains.
        const HostPoint3D p = api().evaluate_surface_at_parameter(handle, u0 + s * (u1 - u0), v0 + t * (v1 - v0));
        return {p.x, p.y, p.z};
    }
    std::vector<double> surface_knots(int handle, bool u) const
    {
        // Room for 64 knots, which bounds the surfaces this helper suits; the reported count then
        // trims the vector, and a negative count gives an empty one.
        std::vector<double> knots(64);
        int count = 0;
        const auto read = u ? api().get_surface_u_knot_vector : api().get_surface_v_knot_vector;
        read(handle, knots.data(), static_cast<int>(knots.size()), &count);
        knots.resize(static_cast<std::size_t>(std::max(count, 0)));
        return knots;
    }

    // Registers a new kernel object as an entity of `type`.
    int add(int handle, const std::string& type)
    {
        EXPECT_GT(handle, 0) << type;
        EXPECT_TRUE(registry->on_entity_created(handle, type)) << type;
        return handle;
    }
    // Deletes every entity with its kernel object.
    void clear()
    {
        std::vector<int> handles;
        for (const auto& [handle, entity] : registry->entities) {
            handles.push_back(handle);
        }
        // Works from the collected handles, because deleting an entity changes the map that the
        // loop above walks.
        for (int handle : handles) {
            registry->delete_entity(handle);
        }
    }

    std::map<int, int> last_mapping;
};

inline double dot(const Point& a, const Point& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline Point minus(const Point& a, const Point& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline Json json_point(const Point& p) { return Json::array({p[0], p[1], p[2]}); }

// Samples 0, 1/n, ..., 1.
inline std::vector<double> samples(int n)
{
    std::vector<double> s;
    for (int k = 0; k <= n; ++k) {
        // Divides afresh for each k, so the last value is exactly 1; n must be above 0, and n = 4
        // gives five samples.
        s.push_back(static_cast<double>(k) / n);
    }
    return s;
}
