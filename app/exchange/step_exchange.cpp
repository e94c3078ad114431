#include "exchange/step_exchange.h"

// STEP reading and writing are not part of this build yet: both converters say so and write nothing.

bool SimpleSTEPImporter::import_step_to_torvex(const std::string&, const std::string&)
{
    last_error = "STEP import is not available in this build yet";
    return false;
}

bool SimpleSTEPExporter::export_torvex_to_step(const std::string&, const std::string&)
{
    last_error = "STEP export is not available in this build yet";
    return false;
}
