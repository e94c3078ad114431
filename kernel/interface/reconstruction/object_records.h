#pragma once

// Records kept per curve or surface handle by the rebuild and fairing functions. A record is bound
// to the very object it was written for: it answers only while that object stands under the
// handle, so a later object under a reused handle never reports another object's rebuild, and it
// is dropped when that object is deleted, replaced or cleared.

#include "interface/registry.h"

#include <memory>
#include <type_traits>
#include <unordered_map>

namespace orn_internal {

template <typename Object, typename Params>
class ObjectRecords {
public:
    ObjectRecords()
    {
        constexpr HandleKind kind =
            std::is_base_of_v<orn::geometry::Curve, Object> ? HandleKind::Curve : HandleKind::Surface;
        subscribeRelease(kind, [this](int handle) { entries_.erase(handle); });
    }
    ObjectRecords(const ObjectRecords&) = delete;
    ObjectRecords& operator=(const ObjectRecords&) = delete;

    // Records the parameters of the object now under the handle; false (nothing stored) when the
    // handle holds no object of this kind.
    bool put(int handle, const Params& params)
    {
        auto object = current(handle);
        if (!object)
            return false;
        entries_[handle] = {std::move(object), params};
        return true;
    }

    // The record of the object now under the handle, or null.
    Params* find(int handle)
    {
        const auto entry = entries_.find(handle);
        if (entry == entries_.end())
            return nullptr;
        const auto owner = entry->second.object.lock();
        if (!owner || owner != current(handle)) {
            entries_.erase(entry);
            return nullptr;
        }
        return &entry->second.params;
    }

    // The record of the object under the handle, created empty when there is none; null when the
    // handle holds no object of this kind.
    Params* findOrCreate(int handle)
    {
        if (Params* found = find(handle))
            return found;
        return put(handle, Params{}) ? &entries_[handle].params : nullptr;
    }

    // Drops the record under the handle; false when there was none for the object now there.
    bool erase(int handle) { return find(handle) != nullptr && entries_.erase(handle) == 1; }

private:
    static std::shared_ptr<const Object> current(int handle)
    {
        if constexpr (std::is_base_of_v<orn::geometry::Curve, Object>)
            return getCurveShared<Object>(handle);
        else
            return getSurfaceShared<Object>(handle);
    }

    struct Entry {
        std::weak_ptr<const Object> object;
        Params params;
    };
    std::unordered_map<int, Entry> entries_;
};

} // namespace orn_internal
