#pragma once

#include "support/json.h"

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

class EntityLifecycleManager;
class SafeTolvane;

// What one import of a native document did.
struct RecreationReport {
    struct Rebuilt {
        std::string key; // the entry's key in the document's "entities"
        std::string type;
        int saved_handle = 0;
        int new_handle = 0;
    };
    struct Failed {
        std::string key;
        std::string type; // empty when the entry had no readable type
        int saved_handle = 0;
        std::string reason;
    };

    // Whether the import as a whole succeeded: a kernel library was there, nothing was cancelled,
    // and something was rebuilt (or the document held no entity at all).
    bool ok() const { return kernel_available && !cancelled && (!rebuilt.empty() || failed.empty()); }
    // "k of n entities rebuilt", then one line per failure and per warning.
    std::string summary() const;

    bool kernel_available = false;
    bool cancelled = false;
    std::size_t entity_count = 0;
    std::vector<Rebuilt> rebuilt;
    std::vector<Failed> failed;
    std::vector<std::string> warnings;
};

// Rebuilds the entities of a parsed native document in the kernel and registers them, in two
// passes: points and curves first, then surfaces, so that a surface finds the curves it is built
// on whatever their place in the document. Every rebuilt entity's saved handle is mapped to its
// new one; a surface refers to curves through that map only. An entry that is malformed, holds
// too little to rebuild its object exactly, or that the kernel refuses fails alone and is named
// in the report; nothing of it stays in the kernel or the registry.
class ProvenGeometryRecreator {
public:
    // Called after each entry with (entries done, entries in both passes); returning false
    // cancels the import, which then removes everything it made from the registry and kernel.
    using Progress = std::function<bool(std::size_t done, std::size_t total)>;

    ProvenGeometryRecreator(SafeTolvane* kernel, EntityLifecycleManager* registry);

    // `model_data` is the whole document; its "entities" map is read. Insert mode and new mode
    // rebuild alike: clearing the model before a new-mode import is the caller's step, and in
    // insert mode the entities already there keep their handles and records.
    RecreationReport recreate_model_from_import(const Json& model_data, bool insert_mode = false,
                                                const Progress& progress = {});

    // Rebuilds one saved entry (outside any document) into the model and registers it. The curves
    // a surface is built on are named by their saved handles and must be entities the model holds
    // now: with no document around the entry there is nothing to map them from. The report names
    // the entry as rebuilt, or says why it was not.
    RecreationReport recreate_single_entity(const Json& entry);

    // Saved handle → new kernel handle of every entity rebuilt in the last import.
    const std::map<int, int>& handle_mapping() const { return handle_mapping_; }

private:
    bool run_pass(const Json& entities, bool surface_pass, RecreationReport& report, const Progress& progress,
                  std::size_t& done, std::size_t total);
    void import_entry(const std::string& key, const Json& value, RecreationReport& report);
    // Takes out of registry and kernel everything this import made.
    void roll_back(RecreationReport& report);

    SafeTolvane* kernel_;
    EntityLifecycleManager* registry_;
    std::map<int, int> handle_mapping_;
};
