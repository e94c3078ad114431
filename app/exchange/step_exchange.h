#pragma once

#include <cstddef>
#include <string>
#include <vector>

class SafeTolvane;

// STEP files pass through native documents: an import converts the STEP file into a native
// document that the file manager then reads; an export converts a native document into STEP.
// Each converter answers whether it wrote its output file and otherwise says why in `last_error`.
// Both write their output through a temporary file renamed into place, so a failure leaves no
// output file, or the earlier one untouched. Progress and failure lines go to standard output.

class SimpleSTEPImporter {
public:
    // Reads `step_file` and writes the converted model as a native document at `torvex_file`.
    // With a `kernel`, faces bounded by edge loops come in as trimmed surfaces, their edges placed
    // on their surfaces within the file's distance uncertainty (1e-6 mm when it states none);
    // without one they are left out and named.
    bool import_step_to_torvex(const std::string& step_file, const std::string& torvex_file,
                               const std::string& description = "");
    // The lines the user is shown after an import: what came in ("12 entities, 6 of them trimmed
    // faces"), the faces of each shell or solid (and the product each occurrence places), what was
    // left out, and each face that could not be read or that the kernel refused, with its reason.
    std::vector<std::string> summary() const;

    SafeTolvane* kernel = nullptr;
    std::string last_error;
    // Entities written to the document (trimmed faces among them), and what the file holds that
    // has no native form ("2 × CYLINDRICAL_SURFACE"), empty when nothing was left out.
    std::size_t converted = 0;
    std::size_t faces = 0;
    // The units the file's geometry was given in: "lengths in INCH (25.4 mm), angles in radian".
    std::string units;
    std::string unsupported;
    std::vector<std::string> shells;
    std::vector<std::string> refused_faces;
};

class SimpleSTEPExporter {
public:
    // Reads the native document at `torvex_file` and writes its entities to `step_file`. With a
    // `kernel` holding the document's model, surfaces and curves without an exact STEP form go
    // out as B-splines within 1e-6 of the model's size, and trimmed surfaces as faces bounded by
    // edge loops within it; without one they are left out.
    bool export_torvex_to_step(const std::string& torvex_file, const std::string& step_file);
    // The lines the user is shown after an export: what was written, what was approximated to
    // which deviation, and what was left out with the reason.
    std::vector<std::string> summary() const;

    SafeTolvane* kernel = nullptr;
    std::string last_error;
    // Entities written, one line for each written as a B-spline within `tolerance` with its
    // measured deviation, and one for each left out with the reason.
    std::size_t written = 0;
    std::size_t faces = 0; // of `written`, the trimmed surfaces written as faces
    double tolerance = 0.0;
    std::vector<std::string> approximated;
    std::vector<std::string> skipped;
};

bool import_step_to_torvex(const std::string& step_file, const std::string& torvex_file,
                           const std::string& description = "");
bool export_torvex_to_step(const std::string& torvex_file, const std::string& step_file);
