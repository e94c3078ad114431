#pragma once

#include <string>

// STEP files pass through native documents: an import converts the STEP file into a native
// document that the file manager then reads; an export converts a native document into STEP.
// Each converter answers whether it wrote its output file and otherwise says why in `last_error`.

class SimpleSTEPImporter {
public:
    // Reads `step_file` and writes the converted model as a native document at `torvex_file`.
    bool import_step_to_torvex(const std::string& step_file, const std::string& torvex_file);

    std::string last_error;
};

class SimpleSTEPExporter {
public:
    // Reads the native document at `torvex_file` and writes its entities to `step_file`.
    bool export_torvex_to_step(const std::string& torvex_file, const std::string& step_file);

    std::string last_error;
};
