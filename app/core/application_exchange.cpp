// STEP import and export through native documents in a private temporary folder.
#include "core/application.h"

#include "binding/safe_tolvane.h"
#include "support/debug_config.h"
#include "support/guarded.h"
#include "entities/entity_lifecycle_manager.h"
#include "exchange/mesh_import_dialog.h"
#include "exchange/step_exchange.h"
#include "files/file_manager.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>

#include <filesystem>
#include <stdexcept>

namespace {

// Shared by the import and export dialogs. The parts between the double semicolons are separate
// choices, and the first is the one preselected.
const char* const step_filter = "STEP Files (*.stp *.step);;All Files (*)";

// Shortens a path for log lines: "parts/gear.stp" gives "gear.stp".
std::string file_name_of(const std::string& path)
{
    return std::filesystem::path(path).filename().string();
}

// Throws when the folder, which is this process's alone and goes with everything in it when the
// object goes, could not be made.
void require_valid(const QTemporaryDir& folder)
{
    // The constructor of QTemporaryDir does not throw; a failure shows only here. Turning it into
    // an exception lets the callers' guards report it like any other error.
    if (!folder.isValid()) {
        throw std::runtime_error("no temporary folder could be made: " + folder.errorString().toStdString());
    }
}

} // namespace

// Serves both opening and saving, depending on `request.save`. An empty optional means the user
// dismissed the dialog, so callers can tell that from a chosen path.
std::optional<std::string> VellaroApplication::ask_file_path(const FileDialogRequest& request)
{
    const QString title = QString::fromStdString(request.title);
    const QString start = QString::fromStdString(request.start_path);
    const QString filter = QString::fromStdString(request.filter);
    const QString chosen = request.save ? QFileDialog::getSaveFileName(this, title, start, filter)
                                        : QFileDialog::getOpenFileName(this, title, start, filter);
    // Both Qt functions report a dismissed dialog as an empty string.
    if (chosen.isEmpty()) {
        return std::nullopt;
    }
    return chosen.toStdString();
}

void VellaroApplication::show_exchange_summary(const std::string& title, const std::vector<std::string>& lines)
{
    QStringList text;
    for (const std::string& line : lines) {
        text << QString::fromStdString(line);
    }
    QMessageBox::information(this, QString::fromStdString(title), text.join('\n'));
}

void VellaroApplication::show_import_error(const std::string& title, const std::string& text)
{
    // Shown without waiting, like the document's "Open Error" box, so the command finishes and
    // the status bar takes its failure line while the box is up.
    auto* box = new QMessageBox(QMessageBox::Critical, QString::fromStdString(title), QString::fromStdString(text),
                                QMessageBox::Ok, this);
    // The box outlives this call, so it is made on the heap and deletes itself when closed;
    // otherwise each closed box would stay with its parent until the window goes.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

// Common ending of a failed import: the log line carries the sign, while the dispatcher and the
// error notice get the bare reason. The result is always false, so a caller can return it
// directly.
bool VellaroApplication::refuse_import(const std::string& reason, const std::string& sign)
{
    log_message(sign + reason);
    dispatcher_.note_failure(reason);
    import_error_notice("Import Error", reason);
    return false;
}

// Converts the STEP file into a native document in a temporary folder and loads that. False means
// the failure has already been reported, so callers add nothing. It throws when the folder cannot
// be made, and so has to run inside a guard.
bool VellaroApplication::import_step_document(const std::string& step_path)
{
    // Has to live until the document has been loaded, since its destructor deletes the folder and
    // the converted file.
    const QTemporaryDir folder;
    require_valid(folder);
    const std::string document = folder.filePath("imported_step.torvex").toStdString();
    SimpleSTEPImporter importer;
    // The importer is given the kernel only when its library is present. It gets a plain pointer,
    // and `safe_kernel` keeps the ownership.
    if (safe_kernel->library()) {
        importer.kernel = safe_kernel.get();
    }
    if (!importer.import_step_to_torvex(step_path, document)) {
        return refuse_import("Failed to convert STEP file: " + importer.last_error);
    }
    if (!file_manager->load_document_copy(document)) {
        // The document manager has shown its own "Open Error" box with the reason.
        const std::string reason = "STEP file converted but failed to load";
        log_message("❌ " + reason);
        dispatcher_.note_failure(reason);
        return false;
    }
    std::vector<std::string> summary = importer.summary();
    // Rewrites the first line in place, so the summary must hold at least one. A first line of "12
    // curves" would become "Imported 12 curves from gear.stp" after the sign.
    summary.front() = "📈 Imported " + summary.front() + " from " + file_name_of(step_path);
    for (const std::string& line : summary) {
        log_message(line);
    }
    exchange_summary_notice("STEP Import", summary);
    // The imported model is saved nowhere yet.
    mark_model_modified();
    return true;
}

bool VellaroApplication::import_step_file()
{
    debug_config::debug_print("file_io", "📐 Application: Import STEP file requested");
    return guarded::run_guarded(
        [&] {
            const auto step_path = file_path_prompt({false, "Import STEP File", "", step_filter});
            if (!step_path) {
                // Cancelling is a normal outcome and returns true; false is kept for imports that
                // failed.
                log_message("ℹ️ STEP import cancelled");
                return true;
            }
            log_message("🔄 Importing STEP file: " + file_name_of(*step_path));
            if (!import_step_document(*step_path)) {
                return false;
            }
            log_message("✅ STEP file imported successfully: " + file_name_of(*step_path));
            return true;
        },
        [&](const std::string& error) {
            // The value returned by `refuse_import` is dropped here, because the guard's last
            // argument supplies the false.
            refuse_import("STEP import error: " + error);
            debug_config::debug_error("file_io", "Exception in import_step_file: " + error);
            guarded::write_stack_trace(error);
        },
        false);
}

bool VellaroApplication::import_step()
{
    return guarded::run_guarded(
        [&] {
            log_message("📂 Opening STEP import dialog...");
            const auto step_path = file_path_prompt({false, "Import STEP File", "", step_filter});
            if (!step_path) {
                log_message("ℹ️ STEP import cancelled");
                return true;
            }
            if (!import_step_document(*step_path)) {
                return false;
            }
            // The imported model has no document yet: Save asks where, starting beside the STEP
            // file, and never writes over a document that happens to be there or was open before.
            file_manager->current_file_path.reset();
            // "parts/gear.stp" proposes "parts/gear.torvex". This is reached only after a
            // successful import, so a failed or cancelled one leaves both paths as they were.
            file_manager->proposed_file_path = std::filesystem::path(*step_path).replace_extension(".torvex").string();
            log_message("✅ STEP import completed successfully");
            return true;
        },
        [&](const std::string& error) { refuse_import("STEP import error: " + error); }, false);
}

bool VellaroApplication::import_in_format(const Json& format)
{
    // The window's menu gives the text after the item's last dot: "iges)" for "IGES (.igs/.iges)".
    const std::string name = format.is_string() ? format.get<std::string>() : std::string();
    // Compared by prefix because the text may end in the closing bracket. Every other text,
    // including the empty one from a format that is not a string, goes to the STEP import.
    return name.starts_with("iges") || name.starts_with("igs") ? import_iges() : import_step_file();
}

bool VellaroApplication::import_iges()
{
    return refuse_import("IGES import not yet implemented", "⚠️ ");
}

// Writes the model to a temporary native document and converts that to STEP. Cancelling returns
// true, while an empty model, a failed write or a failed conversion returns false.
bool VellaroApplication::export_step()
{
    return guarded::run_guarded(
        [&] {
            if (entity_lifecycle_manager->entities.empty()) {
                log_message("⚠️ No entities to export. Create some geometry first.");
                return false;
            }
            // Suggests the open document's path with the other extension, so "parts/gear.torvex"
            // gives "parts/gear.stp". A model without a document gives no suggestion.
            const std::string start =
                file_manager->current_file_path
                    ? std::filesystem::path(*file_manager->current_file_path).replace_extension(".stp").string()
                    : std::string();
            log_message("📤 Opening STEP export dialog...");
            const auto step_path = file_path_prompt({true, "Export STEP File", start, step_filter});
            if (!step_path) {
                log_message("ℹ️ STEP export cancelled");
                return true;
            }
            // The model as it is now, unsaved changes included, without touching the document.
            const QTemporaryDir folder;
            // Checked before the path is used, so that nothing is written when the folder could
            // not be made.
            require_valid(folder);
            const std::string document = folder.filePath("exported_model.torvex").toStdString();
            if (!file_manager->write_document_copy(document)) {
                log_message("❌ STEP export failed: the model could not be written for conversion");
                return false;
            }
            SimpleSTEPExporter exporter;
            if (safe_kernel->library()) {
                exporter.kernel = safe_kernel.get();
            }
            if (!exporter.export_torvex_to_step(document, *step_path)) {
                log_message("❌ STEP export failed: " + exporter.last_error);
                return false;
            }
            // Approximated entities are in the file in another form, whereas skipped ones are
            // absent from it. Neither turns the export into a failure, so these log lines are how
            // the user learns of them.
            for (const std::string& line : exporter.approximated) {
                log_message("📐 Written as a B-spline: " + line);
            }
            for (const std::string& skipped : exporter.skipped) {
                log_message("⚠️ Not exported: " + skipped);
            }
            log_message("✅ STEP export completed successfully: " + std::to_string(exporter.written) + " entities");
            exchange_summary_notice("STEP Export", exporter.summary());
            return true;
        },
        [&](const std::string& error) { log_message("❌ STEP export error: " + error); }, false);
}

bool VellaroApplication::import_obj_mesh()
{
    debug_config::debug_print("file_io", "📐 Application: Import OBJ mesh requested");
    return guarded::run_guarded(
        [&] {
            MeshImportDialog dialog(this);
            // The dialog gets plain pointers to the kernel and the lifecycle manager, which stay
            // owned by the application; it is a local object and is gone before this function
            // returns.
            dialog.set_model(safe_kernel.get(), entity_lifecycle_manager.get());
            // Connected before `exec`, which returns only once the dialog has closed; surfaces
            // created while it is open would otherwise go unnoticed.
            connect(&dialog, &MeshImportDialog::surfaces_created, this, &VellaroApplication::on_mesh_surfaces_created);
            if (dialog.exec() == QDialog::Accepted) {
                log_message("📐 OBJ mesh import completed successfully");
            } else {
                log_message("ℹ️ OBJ mesh import cancelled");
            }
            return true;
        },
        [&](const std::string& error) { log_message("❌ OBJ mesh import error: " + error); }, false);
}
