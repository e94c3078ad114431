// libFuzzer target for the STEP reader: the input bytes are read as a STEP file, from tokens to
// native records. A refused file gives an error and no records; an accepted one gives records that
// pass the document's entry checks and that the writer turns into a file the reader accepts again.

#include "exchange/step_reader.h"
#include "exchange/step_writer.h"
#include "files/saved_entry.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    StepImport imported;
    try {
        imported = read_step_text(text);
    } catch (const std::runtime_error&) {
        return 0;
    }
    Json document{{"file_format", "Torvex_Professional"}, {"entities", imported.entities}};
    for (const auto& [key, value] : imported.entities.items()) {
        try {
            const SavedEntry entry(value);
        } catch (const EntryError&) {
            std::abort(); // the reader made a record that the document cannot hold
        }
    }
    if (imported.entities.empty()) {
        return 0;
    }
    StepExport exported;
    try {
        exported = write_step_text(document, "fuzz.stp", "2024-01-01T00:00:00");
    } catch (const std::runtime_error&) {
        return 0; // nothing of it had an exact form
    }
    try {
        read_step_text(exported.text);
    } catch (const std::runtime_error&) {
        std::abort(); // the writer wrote a file its own reader refuses
    }
    return 0;
}
