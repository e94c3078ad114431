#pragma once

// The real window of a dialog benchmark with the entities it starts from: each run's results are
// deleted again, so that every run starts alike.

#include "binding/safe_tolvane.h"
#include "core/application.h"
#include "support/settings_manager.h"
#include "entities/entity_lifecycle_manager.h"

#include <QCoreApplication>

#include <algorithm>
#include <string>
#include <vector>

class RegisteredModel {
public:
    RegisteredModel()
        : window_(&settings_)
    {
        window_.unsaved_changes_prompt = [] { return UnsavedChangesChoice::discard; };
    }

    VellaroApplication& window() { return window_; }

    // Registers the kernel handle as an entity of the type and keeps it across runs.
    int keep_registered(int handle, const char* type)
    {
        window_.entity_lifecycle_manager->on_entity_created(handle, std::string(type));
        kept_.push_back(handle);
        return handle;
    }

    // Registers `count` short parallel lines, one above the other, and keeps them across runs: the
    // long curve list the dialogs open on.
    std::vector<int> keep_registered_lines(int count)
    {
        const KernelApi& api = window_.safe_kernel->library()->api();
        std::vector<int> lines;
        for (int index = 0; index < count; ++index) {
            const double y = 0.01 * index;
            lines.push_back(keep_registered(api.create_curve_line(-1.0, y, 5.0, 1.0, y, 5.0), "line"));
        }
        return lines;
    }

    // Deletes the entities the runs made; returns how many there were.
    std::size_t forget_made()
    {
        std::vector<int> made;
        for (const auto& [handle, entity] : window_.entity_lifecycle_manager->entities) {
            if (std::find(kept_.begin(), kept_.end(), handle) == kept_.end()) {
                made.push_back(handle);
            }
        }
        for (const int handle : made) {
            window_.entity_lifecycle_manager->delete_entity(handle);
        }
        QCoreApplication::processEvents();
        return made.size();
    }

private:
    SettingsManager settings_;
    VellaroApplication window_;
    std::vector<int> kept_;
};
