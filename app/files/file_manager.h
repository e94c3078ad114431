#pragma once

#include "support/json.h"
#include "files/document_writer.h"

#include <QMessageBox>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class EntityLifecycleManager;
class QWidget;
class SafeTolvane;
class SettingsManager;
struct RecreationReport;

// What a document manager uses of the window it serves; the application fills it in. Every part
// may be missing: a manager without a window works on set_model's kernel and registry, keeps no
// recent files and asks through dialogs of its own.
struct DocumentWindow {
    // The parent of the manager's dialogs and boxes.
    QWidget* widget = nullptr;
    // Where the recent files are kept.
    SettingsManager* settings = nullptr;
    // The window's model, asked for at each use.
    std::function<SafeTolvane*()> kernel;
    std::function<EntityLifecycleManager*()> registry;
    // The window's file dialog: the chosen path, or no value when the user cancelled.
    std::function<std::optional<std::string>(bool save, const std::string& title, const std::string& start_path,
                                             const std::string& filter)>
        ask_path;
    // Told when the recent files changed.
    std::function<void()> recent_files_changed;
    // Ends the window's edits and selection before a replacing open deletes the window's model.
    std::function<void()> release_model;
};

// The native-document manager: saving the model as a document, opening documents into the
// model, the current document and the recent-files list.
//
// Safety: a document is built whole in memory, then written through the atomic writer, so a
// failed or cancelled save leaves the previous file byte-identical. A document is read, parsed
// and its format tag checked before the model is touched, so a missing, malformed or foreign
// file leaves the model as it was.
class CADFileManager : public QObject {
    Q_OBJECT

public:
    enum class LoadMode { insert, replace, cancel };

    explicit CADFileManager(QObject* parent = nullptr);

    // Works on this kernel and registry instead of the window's (a manager without a window).
    void set_model(SafeTolvane* kernel, EntityLifecycleManager* registry);

    std::vector<std::string> get_recent_files() const;
    // The filter of the document dialogs, the same for every operation ("read", "write", "all").
    static std::string get_file_filter(const std::string& operation = "all");
    // The current document's file name, or "Untitled".
    std::string get_current_file_name() const;
    bool has_current_file() const { return current_file_path.has_value(); }
    // Starts an empty, untitled document and emits model_cleared.
    bool new_document();
    // Asks for a document through the open dialog and opens it.
    bool open_file();
    bool open_file(const std::string& path);
    // Saves to the current document, or asks for a path when there is none.
    bool save_document();
    // Asks for a path through the save dialog and saves there.
    bool save_as_file();
    // Reads a native document into the model without making it the current or a recent document
    // (a converted import); the model is unchanged when this fails.
    bool load_document_copy(const std::string& path);
    // Writes the model as it is to `path`, leaving the current path and the recent files alone (a
    // document for an export); no file is left at `path` when this fails.
    bool write_document_copy(const std::string& path);
    bool clear_recent_files();
    // Rebuilds one saved entity entry into the model (curves it is built on must be in the model
    // under the handles the entry names). The new handle, or no value after file_error saying why:
    // nothing is ever made up for a value the entry lacks.
    std::optional<int> import_entity(const Json& entry);

    // The parsed document at `path`; throws std::runtime_error saying why it cannot be one (no
    // such file, not JSON, not a document of this system).
    // Why a document could not be read, as the "Open Error" box words it.
    struct ReadError : std::runtime_error {
        using std::runtime_error::runtime_error;
    };
    static Json read_document(const std::string& path);

    DocumentWindow window;
    std::optional<std::string> current_file_path;
    // Where the save dialog starts for a model that has no document yet (one imported from a STEP
    // file starts beside it); the document is chosen there, never taken over unasked.
    std::optional<std::string> proposed_file_path;
    std::string file_version = "2.0";
    // What the last open rebuilt, and whether the model now differs from the current document
    // (inserted into the model, not every entity rebuilt, or saved without every entity).
    std::string last_open_summary;
    bool model_differs_from_document = false;
    // Whether the last open or save-as call ended because no file was chosen (no failure).
    bool cancelled = false;
    // Whether a document is being written or read right now: its progress lets the window run
    // events meanwhile, and a command that changed the model then would leave the file or the
    // model half one thing and half another.
    bool working() const { return working_; }

    // Questions to the user; tests may replace them.
    // The path chosen in an open (save = false) or save dialog; no value when cancelled. Asks
    // through the window's file dialog when there is one.
    std::function<std::optional<std::string>(bool save)> path_prompt;
    // Insert into the model, replace it, or cancel; asked only when the model holds entities.
    std::function<LoadMode(const std::string& path, std::size_t document_entities)> load_mode_prompt;
    // Whether to save although these entities cannot be written.
    std::function<bool(const std::vector<std::string>& failures)> partial_save_prompt;
    // Shown after an open that did not rebuild every entity.
    std::function<void(const std::string& summary)> partial_open_notice;
    // Shown when a document cannot be opened at all: the critical "Open Error" box with `text`
    // ("Invalid file format: …", "Failed to open file: …", "Failed to import model data: …").
    std::function<void(const std::string& text)> open_error_notice;
    // The boxes of a save: the "Save Warning" before an empty model is written, "Save Complete"
    // after a write and "Save Error" when the file could not be written (icon, title, text).
    std::function<void(QMessageBox::Icon icon, const std::string& title, const std::string& text)> save_notice;
    // The progress report of one save or open, labelled: a dialog with Cancel that appears when
    // the work lasts longer than a second.
    std::function<DocumentProgress(const std::string& label)> progress_prompt;

signals:
    void file_opened(const std::string& path);
    void file_saved(const std::string& path);
    void file_error(const std::string& error);
    void model_cleared();

private:
    bool working_ = false;
    SafeTolvane* kernel() const;
    EntityLifecycleManager* registry() const;
    // Builds the document and writes it to `path`; false (and file_error) when it was not written.
    // `whole` tells whether every entity is in the file (else the user chose to save the rest).
    // A save of the document (`as_document`) is told in the save boxes; a copy for an export is not.
    bool write_model(const std::string& path, bool& whole, bool as_document = true);
    // Opens `path` into the model in `mode` (asking for it when `cancel`); the mode used, or no
    // value (and file_error) when nothing was opened.
    std::optional<LoadMode> read_into_model(const std::string& path, LoadMode mode);
    // Deletes the entities of the model that was there before a replacing open.
    void remove_previous_model(const std::vector<int>& handles);
    void remember_recent(const std::string& path);
    bool fail(const std::string& error);
    // Shows the "Save Error" box with the reason (for a save of the document), then fails with it.
    bool fail_to_save(const std::string& error, bool as_document);
    // Where the save dialog starts: the current or proposed document, else a name that counts
    // the model's entities, else nothing.
    std::string save_start_path() const;

    SafeTolvane* kernel_ = nullptr;
    EntityLifecycleManager* registry_ = nullptr;
};

// A new manager, with no parent, serving `window`.
std::unique_ptr<CADFileManager> create_file_manager(DocumentWindow window);
