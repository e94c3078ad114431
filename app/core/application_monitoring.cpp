// Monitoring commands: memory use and kernel statistics.
#include "core/application.h"

#include "binding/safe_tolvane.h"
#include "support/process_memory.h"
#include "support/text_format.h"
#include "entities/entity_lifecycle_manager.h"

bool VellaroApplication::show_memory_usage()
{
    // A missing reading is tested before it is dereferenced: the line then reads "n/a MB", and the
    // command still returns true.
    const auto megabytes = resident_megabytes();
    const std::string memory = megabytes ? text_format::format_fixed(*megabytes, 1) : "n/a";
    log_message("📊 Memory Usage: " + memory + " MB, Entities: " +
                std::to_string(entity_lifecycle_manager->entities.size()));
    return true;
}

bool VellaroApplication::show_kernel_statistics()
{
    // The two counts come from separate containers, so they need not agree. Nothing here asks
    // whether the kernel is loaded before counting; its state is only reported.
    log_message("🔢 Kernel Statistics:"
                "\n   • Entities: " + std::to_string(entity_lifecycle_manager->entities.size()) +
                "\n   • VTK Actors: " + std::to_string(entity_lifecycle_manager->vtk_actors.size()) +
                "\n   • Kernel Available: " + text_format::format_bool(safe_kernel->is_loaded()));
    return true;
}
