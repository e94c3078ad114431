#pragma once

#include <vector>

// Takes every handle of a renderer's stripe map off through `remove`, which edits the map, so the
// handles are read first; in map order. Returns how many removals succeeded.
template <typename StripeMap, typename Remove>
int remove_every_handle(const StripeMap& striped, Remove remove)
{
    std::vector<int> handles;
    for (const auto& entry : striped) {
        handles.push_back(entry.first);
    }
    int removed = 0;
    for (const int handle : handles) {
        removed += remove(handle) ? 1 : 0;
    }
    return removed;
}
