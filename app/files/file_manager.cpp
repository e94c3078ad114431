/*
 * Saves the model to a document file and reads documents back into it. A save goes through
 * write_model, which exports the registry to JSON and writes the text; an open goes through
 * read_into_model, which checks the file, rebuilds its entities beside the model and only then
 * removes what they replace. Questions and notices run through function members filled in by the
 * constructor. The public operations keep current_file_path, model_differs_from_document and
 * cancelled in step with the outcome, and working_ is raised while a save or rebuild runs. A
 * registry must come from set_model or the window before either can succeed.
 */
#include "files/file_manager.h"

#include "files/document_geometry.h"

#include "binding/safe_tolvane.h"
#include "support/debug_config.h"
#include "support/file_io.h"
#include "support/settings_manager.h"
#include "entities/entity_lifecycle_manager.h"
#include "files/document_writer.h"
#include "files/load_mode_dialog.h"
#include "files/native_json.h"
#include "files/proven_geometry_recreation.h"

#include <algorithm>
#include <memory>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QMessageBox>
#include <QProgressDialog>
#include <QScopeGuard>

#include <filesystem>
#include <stdexcept>

using debug_config::debug_print;

namespace {

// Opening accepts a "file_format" that starts with this text, and the document writer stores the
// same literal: changing one without the other would make newly saved files unreadable.
constexpr const char* document_tag = "Torvex_Professional";
// At 50 ms the progress dialog is refreshed at most about 20 times a second, plus once when the
// work is complete.
constexpr qint64 progress_interval_ms = 50;

std::string file_name_of(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// Puts the line break before each line, so the result can be appended straight to a sentence; an
// empty list adds nothing.
std::string joined_lines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) {
        text += "\n" + line;
    }
    return text;
}

} // namespace

// Fills in the default questions and notices. The lambdas capture this and read window only when
// they run, so the window may be assigned after construction, as create_file_manager does.
CADFileManager::CADFileManager(QObject* parent)
    : QObject(parent)
{
    path_prompt = [this](bool save) -> std::optional<std::string> {
        const std::string title = save ? "Save CAD Model" : "Open CAD Model";
        const std::string filter = save ? "CAD Files (*.torvex);;JSON Files (*.json);;All Files (*.*)"
                                        : "CAD Files (*.torvex *.json);;All Files (*.*)";
        // An open starts at the current file, else at the proposed one, else with an empty path; a
        // save may also suggest a made-up name.
        const std::string start = save ? save_start_path() : current_file_path.value_or(proposed_file_path.value_or(""));
        if (window.ask_path) {
            return window.ask_path(save, title, start, filter);
        }
        const QString path = save ? QFileDialog::getSaveFileName(nullptr, QString::fromStdString(title),
                                                                 QString::fromStdString(start),
                                                                 QString::fromStdString(filter))
                                  : QFileDialog::getOpenFileName(nullptr, QString::fromStdString(title),
                                                                 QString::fromStdString(start),
                                                                 QString::fromStdString(filter));
        if (path.isEmpty()) {
            return std::nullopt;
        }
        return path.toStdString();
    };
    // Asks nothing when the model is empty, since there is nothing to keep or to lose. A dialog
    // accepted without a result counts as cancelled, and any result other than "insert" means
    // replace.
    load_mode_prompt = [this](const std::string& path, std::size_t incoming) {
        const std::size_t current = registry() != nullptr ? registry()->entities.size() : 0;
        if (current == 0) {
            return LoadMode::replace;
        }
        LoadModeDialog dialog(path, static_cast<int>(incoming), static_cast<int>(current), window.widget);
        if (dialog.exec() != QDialog::Accepted || !dialog.result) {
            return LoadMode::cancel;
        }
        return *dialog.result == "insert" ? LoadMode::insert : LoadMode::replace;
    };
    // Cancel is the default button and only an explicit Save answers true, so dismissing the
    // question never writes an incomplete file.
    partial_save_prompt = [this](const std::vector<std::string>& failures) {
        const auto answer = QMessageBox::warning(
            window.widget, "Save Incomplete",
            QString::fromStdString(std::to_string(failures.size()) +
                                   " entities cannot be written and would be missing from the file:" +
                                   joined_lines(failures) +
                                   "\n\nSave the rest anyway? The model will still count as unsaved."),
            QMessageBox::Save | QMessageBox::Cancel, QMessageBox::Cancel);
        return answer == QMessageBox::Save;
    };
    partial_open_notice = [this](const std::string& summary) {
        QMessageBox::warning(window.widget, "Document Partly Opened", QString::fromStdString(summary));
    };
    // Shown without waiting, like the open error: the save (or its caller) goes on.
    save_notice = [this](QMessageBox::Icon icon, const std::string& title, const std::string& text) {
        auto* box = new QMessageBox(icon, QString::fromStdString(title), QString::fromStdString(text), QMessageBox::Ok,
                                    window.widget);
        // open() returns at once and nobody keeps the pointer, so the box has to delete itself
        // when it is closed.
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    };
    // Shown without waiting for it, so that the model and any caller go on.
    open_error_notice = [this](const std::string& text) {
        auto* box = new QMessageBox(QMessageBox::Critical, "Open Error", QString::fromStdString(text), QMessageBox::Ok,
                                    window.widget);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    };
    progress_prompt = [this](const std::string& label) -> DocumentProgress {
        // Held by shared_ptr because std::function needs a copyable callable; the dialog lives
        // until the last copy of the returned callback is gone.
        auto dialog = std::make_shared<QProgressDialog>(QString::fromStdString(label), "Cancel", 0, 0, window.widget);
        dialog->setWindowTitle("Document");
        dialog->setWindowModality(Qt::WindowModal);
        // Quick work finishes before the dialog would appear.
        dialog->setMinimumDuration(1000);
        // With both switched off, reaching the maximum neither hides nor resets the dialog; it
        // disappears when the callback is destroyed.
        dialog->setAutoClose(false);
        dialog->setAutoReset(false);
        // The window answers (and Cancel is seen) a few times a second; answering after every
        // entity of a large document cost more than building it.
        auto answered = std::make_shared<QElapsedTimer>();
        answered->start();
        return [dialog, answered](std::size_t done, std::size_t total) {
            // The last entity always gets through, so the bar ends full even when the whole work
            // took less than one interval.
            if (answered->elapsed() >= progress_interval_ms || done == total) {
                dialog->setMaximum(static_cast<int>(total));
                dialog->setValue(static_cast<int>(done));
                // Until the dialog shows, nothing holds the window's input back: a key pressed now
                // (Ctrl+O, say) would run its command inside the save or open and stop it behind
                // its own question. It waits for the work to end; once shown, the dialog blocks it.
                QCoreApplication::processEvents(dialog->isVisible() ? QEventLoop::AllEvents
                                                                    : QEventLoop::ExcludeUserInputEvents);
                // Restarted only after the events are handled, so time spent on them does not
                // count towards the next interval.
                answered->restart();
            }
            // Asked on every call, also between refreshes; false makes the exporter or the rebuild
            // stop.
            return !dialog->wasCanceled();
        };
    };
}

// Objects set here take precedence over the window's accessors; a null hands that one back to the
// window.
void CADFileManager::set_model(SafeTolvane* kernel, EntityLifecycleManager* registry)
{
    kernel_ = kernel;
    registry_ = registry;
}

SafeTolvane* CADFileManager::kernel() const
{
    // The window is asked anew on each call and its answer is not stored, so a kernel it provides
    // or exchanges later is picked up.
    if (kernel_ != nullptr || !window.kernel) {
        return kernel_;
    }
    return window.kernel();
}

// Null when neither set_model nor the window supplies a registry. Saving, opening and importing
// test for that first; remove_previous_model relies on its caller having done so.
EntityLifecycleManager* CADFileManager::registry() const
{
    if (registry_ != nullptr || !window.registry) {
        return registry_;
    }
    return window.registry();
}

// Always returns false, so a caller can report an error and leave in one statement.
bool CADFileManager::fail(const std::string& error)
{
    emit file_error(error);
    return false;
}

std::string CADFileManager::get_file_filter(const std::string&)
{
    return "Torvex Files (*.torvex);;All Files (*)";
}

std::string CADFileManager::get_current_file_name() const
{
    return current_file_path && !current_file_path->empty() ? file_name_of(*current_file_path) : "Untitled";
}

std::string CADFileManager::save_start_path() const
{
    // A known path wins over a made-up name. Without one, a model of 12 entities suggests
    // "model_12_entities.torvex" and an empty model suggests nothing.
    if (const auto known = current_file_path ? current_file_path : proposed_file_path) {
        return *known;
    }
    const EntityLifecycleManager* entities = registry();
    if (entities == nullptr || entities->entities.empty()) {
        return {};
    }
    return "model_" + std::to_string(entities->entities.size()) + "_entities.torvex";
}

std::vector<std::string> CADFileManager::get_recent_files() const
{
    if (window.settings == nullptr) {
        return {};
    }
    return window.settings->get_recent_files();
}

void CADFileManager::remember_recent(const std::string& path)
{
    if (window.settings == nullptr) {
        return;
    }
    // The list is changed and saved before the callback runs, so a menu rebuilt from
    // get_recent_files shows the new entry. Without settings the callback is not called either.
    window.settings->add_recent_file(path);
    window.settings->save_settings();
    if (window.recent_files_changed) {
        window.recent_files_changed();
    }
}

bool CADFileManager::new_document()
{
    // The paths and the flag are reset before the signal, so directly connected slots already see
    // an untitled, unchanged document. The registry is not touched here.
    current_file_path.reset();
    proposed_file_path.reset();
    model_differs_from_document = false;
    emit model_cleared();
    return true;
}

// --- Saving ----------------------------------------------------------------------------------------

bool CADFileManager::write_model(const std::string& path, bool& whole, bool as_document)
{
    // Cleared first, so each early return leaves it false. A true return with whole still false
    // means the user agreed to a file that lacks some entities.
    whole = false;
    EntityLifecycleManager* entities = registry();
    if (entities == nullptr) {
        return fail_to_save("the application has no entity registry", as_document);
    }
    // The progress callback runs the event loop, so other code can run in the middle of a save.
    // The flag marks that span, and the guard lowers it on every way out, exceptions included.
    working_ = true;
    const auto done = qScopeGuard([this] { working_ = false; });
    // The callback is a temporary that ends with this statement, and the progress dialog goes with
    // it, before any question below is shown.
    const DocumentExport exported =
        export_model_document(*entities, kernel(), file_version, progress_prompt("Saving " + file_name_of(path) + "…"));
    // A cancelled export returns before its document is filled in, so it has to be turned away
    // before anything reads or writes that document. The cancelled member lets callers tell a stop
    // by the user from an error.
    if (exported.cancelled) {
        cancelled = true;
        return fail("Saving " + file_name_of(path) + " cancelled; the file is as it was");
    }
    // The question is asked only when something would be lost; refusing it leaves the file
    // untouched.
    if (!exported.failures.empty() && !partial_save_prompt(exported.failures)) {
        return fail("Save cancelled: " + std::to_string(exported.failures.size()) +
                    " entities cannot be written:" + joined_lines(exported.failures));
    }
    // The document is const, so this lookup needs the key to exist; an export that was not
    // cancelled has set it, even for an empty model.
    const std::size_t count = exported.document["entities"].size();
    // Only a notice: an empty model is still written.
    if (count == 0 && as_document) {
        save_notice(QMessageBox::Warning, "Save Warning", "No entities to save. The file will contain an empty model.");
    }
    try {
        // Turning the document into text happens inside the try as well, so a value that cannot be
        // serialised is reported like a failed write.
        file_io::write_text_atomically(path, native_json::dump(exported.document));
    } catch (const std::exception& error) {
        return fail_to_save(file_name_of(path) + ": " + error.what(), as_document);
    }
    debug_print("file_io", "💾 Saved " + std::to_string(count) + " entities to " + path);
    if (as_document) {
        save_notice(QMessageBox::Information, "Save Complete",
                    "Successfully saved " + std::to_string(count) + " entities to " + file_name_of(path));
    }
    // Set only once the file is written; the callers derive the unsaved state from it.
    whole = exported.failures.empty();
    return true;
}

// The message box belongs to saves of the document itself. A copy fails with the file_error signal
// alone, which is sent in both cases.
bool CADFileManager::fail_to_save(const std::string& error, bool as_document)
{
    if (as_document) {
        save_notice(QMessageBox::Critical, "Save Error", "Failed to save file: " + error);
    }
    return fail("Failed to save file: " + error);
}

bool CADFileManager::save_document()
{
    cancelled = false;
    // A document that has never had a file gets its path from the save dialog, which then does the
    // rest of the work, signal included.
    if (!current_file_path) {
        return save_as_file();
    }
    bool whole = false;
    if (!write_model(*current_file_path, whole)) {
        return false;
    }
    // A file without every entity does not hold the model: it stays unsaved.
    model_differs_from_document = !whole;
    // A partial file is remembered and announced like a whole one; only the unsaved flag tells
    // them apart.
    remember_recent(*current_file_path);
    emit file_saved(*current_file_path);
    return true;
}

bool CADFileManager::save_as_file()
{
    const std::optional<std::string> chosen = path_prompt(true);
    // Covers the path question only; write_model raises the flag too when the user stops the
    // export.
    cancelled = !chosen;
    if (!chosen) {
        return false;
    }
    std::filesystem::path path(*chosen);
    // "bracket" becomes "bracket.torvex", while "bracket.json" keeps its ending.
    if (!path.has_extension()) {
        path += ".torvex";
    }
    bool whole = false;
    if (!write_model(path.string(), whole)) {
        return false;
    }
    // Taken over only after the write succeeded: a failed or cancelled save leaves the document
    // attached to its former file.
    current_file_path = path.string();
    model_differs_from_document = !whole;
    remember_recent(path.string());
    emit file_saved(path.string());
    return true;
}

// Writes the model elsewhere without making that file the document: the current path, the unsaved
// flag and the recent list stay as they are, and no save notices appear. The question about
// entities that cannot be written may still be asked.
bool CADFileManager::write_document_copy(const std::string& path)
{
    bool whole = false;
    return write_model(path, whole, false);
}

// --- Opening ---------------------------------------------------------------------------------------

namespace {

// Where a document stops being readable, in the words of its reader: `byte` counts from 1, as the
// JSON reader counts it.
std::string where_unreadable(const std::string& text, std::size_t byte)
{
    if (byte >= text.size()) {
        return "the file ends early, after " + std::to_string(text.size()) +
               " bytes: it was cut off or not written whole";
    }
    const std::size_t at = byte > 0 ? byte - 1 : 0;
    const auto line = 1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n');
    // The search starts one before the position, so a line break at the position itself ends its
    // own line instead of starting the next. Index 0 is handled apart because 0 - 1 would wrap
    // around.
    const std::size_t line_start = text.rfind('\n', at == 0 ? 0 : at - 1);
    const std::size_t column = line_start == std::string::npos || at == 0 ? at + 1 : at - line_start;
    return "it cannot be read from line " + std::to_string(line) + ", column " + std::to_string(column) +
           " (byte " + std::to_string(byte) + " of " + std::to_string(text.size()) + ")";
}

} // namespace

// Returns a document whose outer shape is checked: an object with the right tag and, if present,
// an entity map. The entries themselves are not examined here.
Json CADFileManager::read_document(const std::string& path)
{
    // Also turns away folders, which exist but cannot be read as a document.
    if (!std::filesystem::is_regular_file(path)) {
        throw ReadError("Failed to open file: no such file: " + path);
    }
    Json document;
    try {
        const std::string text = file_io::read_text_file(path);
        try {
            document = native_json::parse(text, document_geometry::without_surface_display_vertices());
        } catch (const Json::parse_error& error) {
            // Handled in an inner try because the text is still in scope here, and the byte offset
            // can only be turned into a line and column with it.
            throw ReadError("Invalid file format: " + file_name_of(path) + " is not a valid document: " +
                            where_unreadable(text, error.byte));
        }
    } catch (const ReadError&) {
        // Passes the message composed above through unchanged; the general handler below would
        // otherwise wrap it in a second prefix.
        throw;
    } catch (const Json::exception& error) {
        // Has to stand before the std::exception handler, which would catch JSON errors too and
        // report them as a file that could not be opened.
        throw ReadError("Invalid file format: " + file_name_of(path) + " is not a valid document: " + error.what());
    } catch (const std::exception& error) {
        throw ReadError("Failed to open file: " + std::string(error.what()));
    }
    if (!document.is_object()) {
        throw ReadError("Failed to open file: " + file_name_of(path) + " does not hold a document object");
    }
    const Json tag = json_get(document, "file_format");
    // The type is tested first because get_ref throws on a value that is not a string. Being a
    // prefix test, it also accepts a tag with more text after the name.
    if (!tag.is_string() || !tag.get_ref<const std::string&>().starts_with(document_tag)) {
        throw ReadError("Failed to import model data: " + file_name_of(path) +
                        " is not a document of this application");
    }
    // A missing map counts as an empty one and passes; a value of another kind, such as a list, is
    // refused.
    if (!json_get(document, "entities", Json::object()).is_object()) {
        throw ReadError("Failed to open file: " + file_name_of(path) + " holds no entity map");
    }
    return document;
}

// Needs a registry and handles gathered before the rebuild, because by now the registry holds the
// new entities as well.
void CADFileManager::remove_previous_model(const std::vector<int>& handles)
{
    // The window's model is released only when this manager works on the window's own registry;
    // with another one given through set_model, the window's model is not the one being replaced.
    if (window.release_model && window.registry && window.registry() == registry()) {
        window.release_model();
    }
    // Nests inside the batch read_into_model already holds open, so the changes are still closed
    // off together by the outer one.
    registry()->begin_batch();
    for (const int handle : handles) {
        registry()->delete_entity(handle);
    }
    registry()->end_batch();
}

// Returns the mode that was carried out, or nothing when the open failed or was cancelled. Passing
// LoadMode::cancel means the mode is still undecided and the user is to be asked.
std::optional<CADFileManager::LoadMode> CADFileManager::read_into_model(const std::string& path, LoadMode mode)
{
    if (registry() == nullptr) {
        fail("Cannot open: the application has no entity registry");
        return std::nullopt;
    }
    Json document;
    try {
        // Read before the mode question, so an unreadable file never raises it and the dialog can
        // show how many entities would come in.
        document = read_document(path);
    } catch (const std::exception& error) {
        open_error_notice(error.what());
        fail("Could not open: " + std::string(error.what()));
        return std::nullopt;
    }
    if (mode == LoadMode::cancel) {
        mode = load_mode_prompt(path, document["entities"].size());
        if (mode == LoadMode::cancel) {
            cancelled = true;
            fail("Opening " + file_name_of(path) + " cancelled");
            return std::nullopt;
        }
    }
    // The document is rebuilt beside the model, which goes only once the rebuild succeeded: a
    // cancelled or failed open leaves the model as it was.
    std::vector<int> previous;
    // Gathered before the rebuild, while the registry holds only the old entities. For an insert
    // the list stays empty, so no entity is deleted.
    if (mode == LoadMode::replace) {
        for (const auto& [handle, entity] : registry()->entities) {
            previous.push_back(handle);
        }
    }
    RecreationReport report;
    {
        // One batch for the rebuild and the removal of the model it replaces: the view draws once,
        // and the opened entities' names are made unique only against what stays.
        working_ = true;
        registry()->begin_batch();
        // Runs at the end of the inner block, also when the rebuild throws, so the batch is closed
        // before the notices below open.
        const auto batch = qScopeGuard([this] {
            registry()->end_batch();
            working_ = false;
        });
        ProvenGeometryRecreator recreator(kernel(), registry());
        report = recreator.recreate_model_from_import(document, true,
                                                      progress_prompt("Opening " + file_name_of(path) + "…"));
        if (report.ok()) {
            remove_previous_model(previous);
        }
    }
    // Kept for every finished attempt, good or bad, so the details can still be read after the
    // notice is closed.
    last_open_summary = report.summary();
    // Tested before ok(), so a stop by the user is reported without the error box.
    if (report.cancelled) {
        cancelled = true;
        fail("Opening " + file_name_of(path) + " cancelled; the model is as it was");
        return std::nullopt;
    }
    if (!report.ok()) {
        open_error_notice("Failed to import model data: " + last_open_summary);
        fail("Could not open " + file_name_of(path) + ": " + last_open_summary);
        return std::nullopt;
    }
    // After an insert the model holds more than any file does; after a replace it matches the file
    // only if every entity was rebuilt. Saving over the file in the second case would drop the
    // entities that failed.
    model_differs_from_document = mode == LoadMode::insert || !report.failed.empty();
    if (!report.failed.empty()) {
        partial_open_notice(last_open_summary);
    }
    return mode;
}

bool CADFileManager::open_file()
{
    const std::optional<std::string> chosen = path_prompt(false);
    cancelled = !chosen;
    if (!chosen) {
        return false;
    }
    return open_file(*chosen);
}

bool CADFileManager::open_file(const std::string& path)
{
    cancelled = false;
    // LoadMode::cancel here asks for the mode question; it does not cancel anything.
    const std::optional<LoadMode> mode = read_into_model(path, LoadMode::cancel);
    if (!mode) {
        return false;
    }
    // An insert adds to the document being edited; a new-mode open makes this file the document.
    if (*mode == LoadMode::replace) {
        current_file_path = path;
    }
    // An inserted file is remembered too, although it does not become the document.
    remember_recent(path);
    emit file_opened(path);
    return true;
}

// Adds the file's entities without asking for a mode. The current path and recent list stay as
// they are, but the model is marked as changed and the notices of a failed or partial open can
// appear.
bool CADFileManager::load_document_copy(const std::string& path)
{
    return read_into_model(path, LoadMode::insert).has_value();
}

std::optional<int> CADFileManager::import_entity(const Json& entry)
{
    if (registry() == nullptr) {
        fail("Cannot import: the application has no entity registry");
        return std::nullopt;
    }
    ProvenGeometryRecreator recreator(kernel(), registry());
    const RecreationReport report = recreator.recreate_single_entity(entry);
    // Judged by what was rebuilt: an empty list means the entry gave no object, and it guards the
    // front() below.
    if (report.rebuilt.empty()) {
        fail("Could not rebuild the entity: " + report.summary());
        return std::nullopt;
    }
    // The handle the entity has in this model, which may differ from the one saved in the entry.
    return report.rebuilt.front().new_handle;
}

bool CADFileManager::clear_recent_files()
{
    if (window.settings == nullptr) {
        return false;
    }
    window.settings->set("file.recent_files", Json::array());
    // False means either that there are no settings, as above, or that saving them failed.
    return window.settings->save_settings();
}

std::unique_ptr<CADFileManager> create_file_manager(DocumentWindow window)
{
    // Created without a Qt parent, so the returned unique_ptr is its only owner.
    auto manager = std::make_unique<CADFileManager>();
    manager->window = std::move(window);
    return manager;
}
