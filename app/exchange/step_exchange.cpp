/*
 * Converts between STEP files and the Torvex JSON document, one class for each direction, with two
 * free functions as one-shot wrappers. An import reads the STEP text, has the kernel (when one is
 * set) build the trimmed faces, merges those with the other entities and writes the document. An
 * export parses the document, asks the kernel for spline approximations and writes the STEP text.
 * Each run first clears its result fields and fills them only after the output file is written,
 * and summary() then formats those fields. Standard exceptions end a run with false and their text
 * in last_error.
 */
#include "exchange/step_exchange.h"

#include "support/file_io.h"
#include "support/text_format.h"
#include "support/json.h"
#include "exchange/step_face_builder.h"
#include "exchange/step_reader.h"
#include "exchange/step_spline_approximation.h"
#include "exchange/step_writer.h"
#include "files/document_writer.h"
#include "files/native_json.h"

#include <exception>
#include <filesystem>
#include <iostream>

namespace {

// Where a file states no uncertainty, its edges must lie this close (mm) to its faces' surfaces.
constexpr double kFaceTolerance = 1e-6;

// The faces' entries among the others, each before the first entry of a later instance, so that
// the model comes in in the order the file holds it.
Json in_file_order(const Json& entities, const Json& faces)
{
    // A merge of two sequences with one cursor in each, so both must already run in ascending id
    // order: entities 10 and 40 with faces 20 and 50 give 10, 20, 40, 50.
    Json merged = Json::object();
    auto face = faces.begin();
    for (const auto& [key, value] : entities.items()) {
        // Keys are compared as numbers, since as strings "10" would sort before "9". A key that is
        // not a number makes std::stoll throw, which fails the whole import.
        for (; face != faces.end() && std::stoll(face.key()) < std::stoll(key); ++face) {
            merged[face.key()] = face.value();
        }
        merged[key] = value;
    }
    // Faces numbered after the last entity, or all of them when there are no other entities.
    for (; face != faces.end(); ++face) {
        merged[face.key()] = face.value();
    }
    return merged;
}

std::string file_name_of(const std::string& path) { return std::filesystem::path(path).filename().string(); }

} // namespace

bool SimpleSTEPImporter::import_step_to_torvex(const std::string& step_file, const std::string& torvex_file,
                                               const std::string& description)
{
    // Cleared first, so that an importer used again does not report an earlier run's results after
    // a failure.
    last_error.clear();
    converted = 0;
    faces = 0;
    units.clear();
    unsupported.clear();
    shells.clear();
    refused_faces.clear();
    std::cout << "🔄 Converting " << step_file << " to Torvex format..." << std::endl;
    try {
        StepImport imported = read_step_text(file_io::read_text_file(step_file));
        std::cout << "📊 Parsed " << imported.instances << " STEP entities" << std::endl;
        std::vector<std::string> refused;
        if (kernel != nullptr) {
            // The uncertainty stated in the file takes precedence; kFaceTolerance applies only
            // when there is none.
            BuiltFaces built = build_step_faces(*kernel, imported.faces, imported.uncertainty.value_or(kFaceTolerance));
            imported.entities = in_file_order(imported.entities, built.entities);
            refused = std::move(built.refused);
        } else if (!imported.faces.empty()) {
            // Without a kernel no face is built, so all of them are counted as unsupported and the
            // summary still mentions them.
            imported.unsupported["face bounded by edge loops (no kernel to trim it)"] += imported.faces.size();
        }
        Json document;
        document["file_format"] = "Torvex_Professional";
        document["version"] = "2.0";
        document["created"] = document_timestamp();
        document["metadata"] = Json{{"version", "1.0"},
                                    {"created", document_timestamp()},
                                    {"description", description.empty() ? "Imported from " + file_name_of(step_file)
                                                                         : description},
                                    {"source", "STEP Import"}};
        document["entities"] = imported.entities;
        // Written before the result fields are set: if this throws, converted and faces stay 0.
        file_io::write_text_atomically(torvex_file, native_json::dump(document));
        converted = imported.entities.size();
        // Reads refused.size(), so it must come before refused is moved from below. With 12 faces
        // passed to the kernel and 2 refused, this gives 10.
        faces = kernel != nullptr ? imported.faces.size() - refused.size() : 0;
        unsupported = imported.unsupported_summary();
        units = imported.units;
        shells = imported.shells;
        refused_faces = std::move(refused);
        // Faces the reader could not read join those the kernel refused, so the summary counts and
        // lists both together.
        refused_faces.insert(refused_faces.end(), imported.unread_faces.begin(), imported.unread_faces.end());
        std::cout << "✅ Successfully imported to " << torvex_file << std::endl;
        std::cout << "📈 Converted " << converted << " entities" << std::endl;
        // summary() reads the member fields, so this has to follow their assignment.
        for (const std::string& line : summary()) {
            std::cout << line << std::endl;
        }
        return true;
    } catch (const std::exception& error) {
        last_error = error.what();
        std::cout << "❌ Import failed: " << last_error << std::endl;
        return false;
    }
}

// The faces are already part of converted, hence "of them": 40 entities including 10 faces read
// "40 entities, 10 of them trimmed faces". Sections with nothing to report are left out.
std::vector<std::string> SimpleSTEPImporter::summary() const
{
    std::vector<std::string> lines{std::to_string(converted) + " entities" +
                                   (faces > 0 ? ", " + std::to_string(faces) + " of them trimmed faces" : "")};
    for (const std::string& shell : shells) {
        lines.push_back("  " + shell);
    }
    if (!units.empty()) {
        lines.push_back("Units: " + units);
    }
    if (!unsupported.empty()) {
        lines.push_back("⚠️ Not imported (no native form): " + unsupported);
    }
    if (!refused_faces.empty()) {
        lines.push_back("⚠️ " + std::to_string(refused_faces.size()) + " faces not imported:");
        for (const std::string& face : refused_faces) {
            lines.push_back("  " + face);
        }
    }
    return lines;
}

bool SimpleSTEPExporter::export_torvex_to_step(const std::string& torvex_file, const std::string& step_file)
{
    last_error.clear();
    written = 0;
    faces = 0;
    tolerance = 0.0;
    approximated.clear();
    skipped.clear();
    std::cout << "🔄 Converting " << torvex_file << " to STEP format..." << std::endl;
    try {
        const Json document = native_json::parse(file_io::read_text_file(torvex_file));
        std::cout << "📊 Found " << json_get(document, "entities", Json::object()).size() << " entities to convert"
                  << std::endl;
        // Without a kernel the writer gets a default-constructed approximation.
        const SplineApproximation approximation =
            kernel != nullptr ? kernel_spline_approximation(*kernel, document) : SplineApproximation{};
        // Keeps at most the first 19 characters of the timestamp; a shorter one passes whole.
        const StepExport exported =
            write_step_text(document, file_name_of(step_file), document_timestamp().substr(0, 19), approximation);
        // Printed before the file is written, so these lines reach the console even when the write
        // fails.
        for (const std::string& line : exported.approximated) {
            std::cout << "📐 Approximated: " << line << std::endl;
        }
        for (const std::string& line : exported.skipped) {
            std::cout << "⚠️ Not exported: " << line << std::endl;
        }
        file_io::write_text_atomically(step_file, exported.text);
        written = exported.written;
        faces = exported.faces;
        // The tolerance comes from the approximation step, not from the writer's result; summary()
        // prints it to three significant digits.
        tolerance = approximation.tolerance;
        approximated = exported.approximated;
        skipped = exported.skipped;
        std::cout << "✅ Successfully exported to " << step_file << std::endl;
        std::cout << "📈 Converted " << exported.instances << " STEP entities" << std::endl;
        return true;
    } catch (const std::exception& error) {
        last_error = error.what();
        std::cout << "❌ Export failed: " << last_error << std::endl;
        return false;
    }
}

std::vector<std::string> SimpleSTEPExporter::summary() const
{
    std::vector<std::string> lines{std::to_string(written) + " entities written" +
                                   (faces > 0 ? ", " + std::to_string(faces) + " of them as faces bounded by edge loops"
                                              : "")};
    if (!approximated.empty()) {
        lines.push_back(std::to_string(approximated.size()) + " entities written as B-splines within " +
                        text_format::format_significant(tolerance, 3) + ":");
        for (const std::string& line : approximated) {
            lines.push_back("  " + line);
        }
    }
    if (!skipped.empty()) {
        lines.push_back(std::to_string(skipped.size()) + " entities not exported:");
        for (const std::string& line : skipped) {
            lines.push_back("  " + line);
        }
    }
    return lines;
}

bool import_step_to_torvex(const std::string& step_file, const std::string& torvex_file,
                           const std::string& description)
{
    // The importer is a temporary, so its last_error and summary are gone on return; the caller
    // keeps only the bool and the console output.
    return SimpleSTEPImporter().import_step_to_torvex(step_file, torvex_file, description);
}

bool export_torvex_to_step(const std::string& torvex_file, const std::string& step_file)
{
    return SimpleSTEPExporter().export_torvex_to_step(torvex_file, step_file);
}
