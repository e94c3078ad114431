#pragma once

#include <string>
#include <string_view>
#include <vector>

// The fixed table from action ids (menu items, toolbar buttons, fixed ids) to command handler names.
struct ActionEntry {
    std::string key;
    std::string handler;
    // For the entries that pass one value of the parameters to their handler: its key.
    std::string parameter;
};

// Letters lower-cased, blanks made "_", every "&" and every "..." removed.
std::string normalise_action_id(std::string_view id);

const std::vector<ActionEntry>& action_table();

// The entry whose key has the same normalised form as `id`, or null.
const ActionEntry* find_action(std::string_view id);

// Whether the handler computes with the geometry kernel. Only the handlers that manage files,
// views, panels and the selection work without it; any other (new ones included) needs it.
bool handler_needs_kernel(std::string_view handler_name);
