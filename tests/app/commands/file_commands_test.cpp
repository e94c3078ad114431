// File, import and export commands through the dispatcher: they reach the document manager and the
// STEP converters, report what those answer, and leave model, document and temporary folder alone
// when they fail.
#include "commands/commands_test_support.h"

#include "binding/kernel_library.h"
#include "binding/safe_tolvane.h"
#include "exchange/mesh_import_dialog.h"
#include "files/file_manager.h"
#include "gui/enhanced_vtk_widget.h"
#include "gui/menu_system.h"
#include "gui/status_system.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTest>
#include <QMessageBox>
#include <QTimer>

#include <QDir>

#include <vtkCallbackCommand.h>
#include <vtkCommand.h>
#include <vtkRenderWindow.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Sends file, import and export commands through handle_action while the path dialog, the summary
// box and the import error box are replaced by recorders. chosen_path_ is the answer to the next
// path question, and an empty value stands for a cancel. Each test then compares log lines,
// registered handles, the current path, the recent list and the files on disk. TMPDIR points at
// temporary_ while a test runs, so anything a conversion leaves behind can be seen. The recorders
// accumulate, so a test that counts entries either clears them first or counts from its start.
class FileCommandsTest : public CommandWindowFixture<> {
protected:
    void SetUp() override
    {
        CommandWindowFixture::SetUp();
        // A skipped or failed base set-up only returns from its own function, so the check is
        // repeated here before window_ is used.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(temporary_.isValid());
        // The old value has to be read before the next line overwrites it; TearDown puts it back,
        // so that later tests in the same process do not point at a deleted folder.
        previous_tmpdir_ = qEnvironmentVariable("TMPDIR");
        qputenv("TMPDIR", temporary_.path().toUtf8());
        window_->file_path_prompt = [this](const VellaroApplication::FileDialogRequest& request) {
            requests_.push_back(request);
            return chosen_path_;
        };
        window_->exchange_summary_notice = [this](const std::string& title, const std::vector<std::string>& lines) {
            summaries_.push_back({title, lines});
        };
        // The real notice is kept before the recorder replaces it, so that one test can put it
        // back and look at the actual message box.
        real_import_error_notice_ = window_->import_error_notice;
        window_->import_error_notice = [this](const std::string& title, const std::string& text) {
            import_errors_.push_back({title, text});
        };
    }

    void TearDown() override
    {
        qputenv("TMPDIR", previous_tmpdir_.toUtf8());
        CommandWindowFixture::TearDown();
    }

    bool temporary_folder_is_empty() const
    {
        // Hidden entries count as leftovers too, while "." and ".." are excluded because they
        // would keep the list from ever being empty.
        return QDir(temporary_.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden).isEmpty();
    }

    QTemporaryDir temporary_;
    QString previous_tmpdir_;
    std::optional<std::string> chosen_path_;
    std::vector<VellaroApplication::FileDialogRequest> requests_;
    std::vector<std::pair<std::string, std::vector<std::string>>> summaries_;
    std::vector<std::pair<std::string, std::string>> import_errors_;
    std::function<void(const std::string&, const std::string&)> real_import_error_notice_;
};

TEST_F(FileCommandsTest, SaveAsThenOpenGoThroughTheFileDialogAndACancelledChoiceChangesNothing)
{
    // chosen_path_ is still empty here. file_save asks for a path as well, because no document has
    // one yet, so all three commands end in the same cancel line.
    for (const char* id : {"file_open", "file_save_as", "file_save"}) {
        log_.clear();
        window_->handle_action(id);
        EXPECT_EQ(log_, (std::vector<std::string>{"ℹ️ Cancelled; nothing changed", std::string("✅ ") + id + " completed"}));
    }
    EXPECT_FALSE(window_->file_manager->current_file_path.has_value());

    const int surface = make_flat_patch_at(0, 0);
    ASSERT_TRUE(registry_->on_entity_created(surface));
    // The model is marked modified so that the save has something to clear; otherwise the check
    // after it would pass without a save.
    window_->mark_model_modified();
    const std::string document = (home_.path() + "/model.torvex").toStdString();
    chosen_path_ = document;
    window_->handle_action("file_save_as");
    EXPECT_FALSE(window_->is_model_modified());
    EXPECT_EQ(window_->file_manager->current_file_path, document);
    EXPECT_EQ(window_->file_manager->get_recent_files(), std::vector<std::string>{document});
    ASSERT_TRUE(std::filesystem::exists(document));

    window_->handle_action("file_new");
    // The model must be empty at this point, so that the one handle found after file_open can only
    // come from the document.
    EXPECT_TRUE(registered_handles().empty());
    EXPECT_FALSE(window_->file_manager->current_file_path.has_value());
    log_.clear();
    window_->handle_action("file_open");
    EXPECT_EQ(log_.back(), "✅ file_open completed");
    EXPECT_EQ(registered_handles().size(), 1u);
    EXPECT_EQ(window_->file_manager->current_file_path, document);
    EXPECT_FALSE(window_->is_model_modified());
    EXPECT_FALSE(requests_.back().save);
    EXPECT_EQ(requests_.back().filter, "CAD Files (*.torvex *.json);;All Files (*.*)");
}

// Opening a document through the window builds every entity and draws the view once at the end,
// not once per entity; an open cancelled half-way leaves the fresh document empty and without
// unsaved changes to ask about.
TEST_F(FileCommandsTest, AnOpenDrawsTheViewOnceAndACancelledOpenLeavesTheModelUnmodified)
{
    for (int k = 0; k < 30; ++k) {
        // The patches form six columns and five rows, two units apart; the integer division picks
        // the row. For example k = 7 gives column 1 and row 1, so the patch lies at (2, 2).
        ASSERT_TRUE(registry_->on_entity_created(make_flat_patch_at(2.0 * (k % 6), 2.0 * (k / 6))));
    }
    const std::string document = (home_.path() + "/patches.torvex").toStdString();
    chosen_path_ = document;
    window_->handle_action("file_save_as");
    ASSERT_TRUE(std::filesystem::exists(document));
    window_->handle_action("file_new");
    ASSERT_TRUE(registered_handles().empty());
    ASSERT_FALSE(window_->is_model_modified());

    int frames = 0;
    auto counter = vtkSmartPointer<vtkCallbackCommand>::New();
    counter->SetClientData(&frames);
    counter->SetCallback([](vtkObject*, unsigned long, void* count, void*) { ++*static_cast<int*>(count); });
    // EndEvent fires once for each finished render. The observer is added after file_new and
    // removed before the next one, so only draws belonging to the open are counted, and `frames`
    // outlives its use by the callback.
    const unsigned long tag = window_->vtk_widget->GetRenderWindow()->AddObserver(vtkCommand::EndEvent, counter);
    // The window answers in between, as it does behind the progress dialog.
    window_->file_manager->progress_prompt = [](const std::string&) -> DocumentProgress {
        return [](std::size_t, std::size_t) {
            // Handling events at each progress step gives queued redraws their chance to run.
            // Without it, a redraw requested per entity could be merged into one at the end and go
            // unnoticed.
            QCoreApplication::processEvents();
            return true;
        };
    };
    window_->handle_action("file_open");
    // A redraw that is only scheduled when the open ends needs an event loop; the wait lets it
    // arrive while the observer is still attached.
    QTest::qWait(50);
    window_->vtk_widget->GetRenderWindow()->RemoveObserver(tag);
    EXPECT_EQ(registered_handles().size(), 30u);
    // The limit leaves room for one repaint besides the final draw, and is still far below the 30
    // that drawing per entity would give.
    EXPECT_LE(frames, 2) << "the view was drawn while the document was built";

    window_->handle_action("file_new");
    window_->file_manager->progress_prompt = [](const std::string&) -> DocumentProgress {
        // Progress is refused once `done` reaches 12 of the 30 entities, so part of the model has
        // been built when the open is cancelled and has to be taken back.
        return [](std::size_t done, std::size_t) { return done < 12; };
    };
    window_->handle_action("file_open");
    EXPECT_TRUE(registered_handles().empty());
    EXPECT_FALSE(window_->is_model_modified()) << "a cancelled open changed nothing";
}

TEST_F(FileCommandsTest, RecentFilesFollowUseStopAtTenAndSurviveARestart)
{
    // The paths the Open Recent menu offers, newest first (entries carry the whole path as tip).
    const auto menu_paths = [this] {
        std::vector<std::string> paths;
        // An action without a tip of its own returns its text as the tip, so the test for an
        // absolute path leaves out menu items that are not files.
        for (QAction* entry : window_->menu_system->recent_files_menu->actions()) {
            if (std::filesystem::path(entry->toolTip().toStdString()).is_absolute()) {
                paths.push_back(entry->toolTip().toStdString());
            }
        }
        return paths;
    };
    std::vector<std::string> documents;
    for (int k = 0; k < 12; ++k) {
        documents.push_back((home_.path() + "/model_" + QString::number(k) + ".torvex").toStdString());
        chosen_path_ = documents.back();
        window_->handle_action("file_save_as");
        ASSERT_TRUE(std::filesystem::exists(documents.back()));
    }
    // Twelve saves with room for ten: the list runs from model_11 down to model_2, and the two
    // oldest, model_0 and model_1, have dropped out.
    std::vector<std::string> expected(documents.rbegin(), documents.rbegin() + 10);
    EXPECT_EQ(window_->file_manager->get_recent_files(), expected);
    EXPECT_EQ(menu_paths(), expected);

    // Opening the seventh entry through its menu item brings it to the front.
    QList<QAction*> entries = window_->menu_system->recent_files_menu->actions();
    ASSERT_GE(entries.size(), 7);
    // Index 6 counts from the newest, model_11, so this opens model_5.
    entries[6]->trigger();
    EXPECT_EQ(window_->file_manager->current_file_path, expected[6]);
    // Only the first seven entries turn: 11, 10, 9, 8, 7, 6, 5 becomes 5, 11, 10, 9, 8, 7, 6,
    // while 4, 3, 2 stay where they are.
    std::rotate(expected.begin(), expected.begin() + 6, expected.begin() + 7);
    EXPECT_EQ(menu_paths(), expected);

    // A new start of the program on the same settings offers the same list.
    window_->unsaved_changes_prompt = [] { return UnsavedChangesChoice::discard; };
    window_->close();
    // The window was given a raw pointer to the settings, so it has to go before they are
    // replaced. The new SettingsManager then has to get the list from what was stored.
    window_.reset();
    settings_ = std::make_unique<SettingsManager>();
    window_ = std::make_unique<VellaroApplication>(settings_.get());
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    EXPECT_EQ(window_->file_manager->get_recent_files(), expected);
    // The menu is filled shortly after the start.
    EXPECT_TRUE(QTest::qWaitFor([&] { return menu_paths() == expected; }, 3000));
    // The wait above reports only true or false; comparing again prints the two lists if they
    // differ.
    EXPECT_EQ(menu_paths(), expected);
}

TEST_F(FileCommandsTest, AFailedStepImportChangesNeitherModelNorDocument)
{
    // One patch is in the model beforehand, so that both a cleared model and a half-imported one
    // would show in the handles.
    const int surface = make_flat_patch_at(0, 0);
    ASSERT_TRUE(registry_->on_entity_created(surface));
    window_->file_manager->current_file_path = (home_.path() + "/model.torvex").toStdString();
    const auto document_before = window_->file_manager->current_file_path;
    const std::string step_file = (home_.path() + "/part.step").toStdString();
    // The fifth line refers to #5 and #6, neither of which is defined, and the first of them is
    // the one reported. The unnamed stream closes at the end of the statement, so the file is
    // complete before the import reads it.
    std::ofstream(step_file) << "ISO-10303-21;\nHEADER;\nENDSEC;\nDATA;\n#1=LINE('',#5,#6);\nENDSEC;\nEND-ISO-10303-21;\n";
    chosen_path_ = step_file;

    for (const char* id : {"import_file", "file.import.STEP (.stp/.step)"}) {
        log_.clear();
        window_->handle_action(id);
        const std::string reason = "Failed to convert STEP file: line 5: #5 is referenced but not defined";
        EXPECT_TRUE(logged("❌ " + reason)) << id;
        EXPECT_EQ(log_.back(), std::string("❌ ") + id + " failed: " + reason);
        EXPECT_EQ(window_->file_manager->current_file_path, document_before);
        EXPECT_EQ(registered_handles(), std::vector<int>{surface});
        // A file that failed to import must not be offered again as a recent document.
        EXPECT_TRUE(window_->file_manager->get_recent_files().empty());
        EXPECT_TRUE(temporary_folder_is_empty());
    }
    // Each of the two command names asks for the file exactly once, also after the failure of the
    // first.
    ASSERT_EQ(requests_.size(), 2u);
    EXPECT_EQ(requests_[0].title, "Import STEP File");
    EXPECT_EQ(requests_[0].filter, "STEP Files (*.stp *.step);;All Files (*)");
    EXPECT_FALSE(requests_[0].save);

    // A cancelled choice is no failure and touches nothing.
    chosen_path_.reset();
    log_.clear();
    window_->handle_action("import_file");
    EXPECT_EQ(log_, (std::vector<std::string>{"ℹ️ STEP import cancelled", "✅ import_file completed"}));
}

TEST_F(FileCommandsTest, AFailedImportShowsItsReasonInABoxAndOnTheStatusBar)
{
    const std::string noise = (home_.path() + "/noise.step").toStdString();
    {
        std::ofstream out(noise, std::ios::binary);
        // The bytes look random but are the same on every run: 13, 252, 235 and so on. As 7919 is
        // odd, each block of 256 bytes holds every byte value once, control characters and zero
        // included.
        for (int i = 0; i < 4096; ++i) {
            out.put(static_cast<char>((i * 7919 + 13) % 256));
        }
    }
    const std::string iges = (home_.path() + "/part.igs").toStdString();
    // This file has IGES sections, not STEP ones, and is handed to the STEP import below to show
    // that a wrong format gives a reason too.
    std::ofstream(iges) << "                                                                        S      1\n"
                           "1H,,1H;,4HPART,8Hpart.igs,                                              G      1\n"
                           "     110       1       0       0       0       0       0       000000000D      1\n"
                           "110,0.0,0.0,0.0,1.0,0.0,0.0;                                           1P      1\n"
                           "S      1G      1D      1P      1                                        T      1\n";
    const struct {
        const char* id;
        std::optional<std::string> chosen;
        const char* reason_start;
    } cases[] = {
        {"import_file", noise, "Failed to convert STEP file: "},
        {"file.import.STEP (.stp/.step)", iges, "Failed to convert STEP file: "},
        // IGES cannot be read yet: the box says so before any file is asked for.
        {"file.import.IGES (.igs/.iges)", std::nullopt, "IGES import not yet implemented"},
    };
    for (const auto& c : cases) {
        log_.clear();
        requests_.clear();
        import_errors_.clear();
        chosen_path_ = c.chosen;
        window_->handle_action(c.id);
        // This has to stop the test when it fails, since front() on an empty vector is undefined.
        ASSERT_EQ(import_errors_.size(), 1u) << c.id;
        const auto& [title, text] = import_errors_.front();
        EXPECT_EQ(title, "Import Error");
        // A prefix ending in ": " must be followed by the converter's reason.
        const std::string start = c.reason_start;
        if (start.ends_with(": ")) {
            EXPECT_TRUE(text.starts_with(start)) << text;
            // At least six characters must follow the prefix, so an empty or token reason fails
            // the test.
            EXPECT_GT(text.size(), start.size() + 5) << "no reason in: " << text;
        } else {
            EXPECT_EQ(text, start);
        }
        // The case without a chosen path also expects no request at all, which shows that the
        // refusal comes before the file dialog.
        EXPECT_EQ(requests_.size(), c.chosen ? 1u : 0u) << c.id;
        // The command's last line, which the status bar keeps, names the reason.
        EXPECT_EQ(log_.back(), std::string("❌ ") + c.id + " failed: " + text);
        // The status bar shows the same sentence as the log, but without the leading "❌ " mark.
        EXPECT_EQ(window_->status_system->current_message(), QString::fromStdString(std::string(c.id) + " failed: " + text));
        EXPECT_TRUE(registered_handles().empty());
        EXPECT_FALSE(window_->file_manager->current_file_path.has_value());
    }

    // The window's own File › Import route, which names the format, reaches the same commands.
    import_errors_.clear();
    // The qualified name bypasses virtual dispatch and runs the base class's own routing. The last
    // log line therefore names import_file and not the menu entry.
    window_->MainWindow::handle_action("file.import.IGES (.igs/.iges)");
    ASSERT_EQ(import_errors_.size(), 1u);
    EXPECT_EQ(import_errors_.front().second, "IGES import not yet implemented");
    EXPECT_EQ(log_.back(), "❌ import_file failed: IGES import not yet implemented");

    // The real box opens over the window with the reason, and the command does not wait for it.
    window_->import_error_notice = real_import_error_notice_;
    window_->handle_action("file.import.IGES (.igs/.iges)");
    QMessageBox* box = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        // The box belongs to the window and opens without blocking, so it is looked for among the
        // window's children until one is visible.
        for (QMessageBox* shown : window_->findChildren<QMessageBox*>()) {
            box = shown->isVisible() ? shown : box;
        }
        return box != nullptr;
    }));
    EXPECT_EQ(box->windowTitle(), "Import Error");
    EXPECT_EQ(box->text(), "IGES import not yet implemented");
    EXPECT_EQ(box->icon(), QMessageBox::Critical);
    // The box is ended here so that it is not still open when the fixture takes the window down.
    box->accept();
}

TEST_F(FileCommandsTest, AModelImportedFromStepIsSavedWhereTheUserChooses)
{
    ASSERT_TRUE(registry_->on_entity_created(make_flat_patch_at(0, 0)));
    const std::string step_file = (home_.path() + "/part.stp").toStdString();
    chosen_path_ = step_file;
    // The export serves only to produce a valid STEP file for the import that follows.
    window_->handle_action("file.export.STEP (.stp/.step)");
    ASSERT_TRUE(std::filesystem::exists(step_file));
    // An earlier document lies where the import would propose to save, and one was open before.
    const std::string beside = (home_.path() + "/part.torvex").toStdString();
    // The known content makes an overwrite visible: it is read back after the save.
    std::ofstream(beside) << "earlier document";
    window_->file_manager->current_file_path = (home_.path() + "/earlier.torvex").toStdString();

    window_->handle_action("file.import.STEP (.stp/.step)");
    // After the import no document path may remain. With the old one kept, file_save would write
    // over earlier.torvex without asking.
    EXPECT_FALSE(window_->file_manager->current_file_path.has_value());
    requests_.clear();
    const std::string chosen = (home_.path() + "/imported.torvex").toStdString();
    chosen_path_ = chosen;
    window_->handle_action("file_save");
    ASSERT_EQ(requests_.size(), 1u);
    EXPECT_TRUE(requests_[0].save);
    // The proposed path is the imported file's own with the extension changed, part.stp to
    // part.torvex. It is only a proposal, and the user's different choice has to win.
    EXPECT_EQ(requests_[0].start_path, beside);
    EXPECT_TRUE(std::filesystem::exists(chosen));
    std::ifstream earlier(beside);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(earlier), {}), "earlier document");
    EXPECT_EQ(window_->file_manager->current_file_path, chosen);
}

TEST_F(FileCommandsTest, StepExportWritesTheModelAsItIsOrSaysWhyNot)
{
    // With an empty model the command fails before any path is asked for, so requests_ stays
    // empty.
    window_->handle_action("file.export.STEP (.stp/.step)");
    EXPECT_EQ(log_, (std::vector<std::string>{"⚠️ No entities to export. Create some geometry first.",
                                              "❌ file.export.STEP (.stp/.step) failed"}));
    EXPECT_TRUE(requests_.empty());

    ASSERT_TRUE(registry_->on_entity_created(make_flat_patch_at(0, 0)));
    // The document path decides what the export proposes: model.torvex leads to model.stp in the
    // same folder, which is why start_path is compared with step_file.
    window_->file_manager->current_file_path = (home_.path() + "/model.torvex").toStdString();
    const std::string step_file = (home_.path() + "/model.stp").toStdString();
    chosen_path_ = step_file;
    log_.clear();
    window_->handle_action("file.export.STEP (.stp/.step)");
    ASSERT_EQ(requests_.size(), 1u);
    EXPECT_TRUE(requests_[0].save);
    EXPECT_EQ(requests_[0].title, "Export STEP File");
    EXPECT_EQ(requests_[0].start_path, step_file);
    EXPECT_EQ(log_, (std::vector<std::string>{"📤 Opening STEP export dialog...",
                                              "✅ STEP export completed successfully: 1 entities",
                                              "✅ file.export.STEP (.stp/.step) completed"}));
    EXPECT_TRUE(std::filesystem::exists(step_file));
    EXPECT_TRUE(temporary_folder_is_empty());
    using Summary = std::pair<std::string, std::vector<std::string>>;
    EXPECT_EQ(summaries_, (std::vector<Summary>{{"STEP Export", {"1 entities written"}}}));

    // The exported patch comes back beside the one in the model.
    log_.clear();
    // chosen_path_ still names the file just exported, so the import reads it back, and the model
    // then holds the original patch and its copy.
    window_->handle_action("import_file");
    EXPECT_TRUE(logged("📈 Imported 1 entities from model.stp"));
    EXPECT_EQ(log_.back(), "✅ import_file completed");
    EXPECT_EQ(registered_handles().size(), 2u);
    EXPECT_TRUE(temporary_folder_is_empty());
    // summaries_ is not cleared in this test, so the first export is at index 0, the import at 1
    // and the second export at 2.
    ASSERT_EQ(summaries_.size(), 2u);
    EXPECT_EQ(summaries_[1], (Summary{"STEP Import", {"📈 Imported 1 entities from model.stp",
                                                      "Units: lengths in millimetre, angles in radian"}}));

    // A ruled surface has no exact STEP form: the user is shown that it went out as a B-spline,
    // within which tolerance and how far from it.
    const KernelApi& api = window_->safe_kernel->library()->api();
    // The first line rises to z = 1 and the second falls to z = -1, so the two do not lie in one
    // plane and the surface between them is twisted.
    const int first = api.create_curve_line(0, 0, 0, 4, 0, 1);
    const int second = api.create_curve_line(0, 3, 0, 4, 3, -1);
    ASSERT_TRUE(registry_->on_entity_created(api.create_ruled_surface(first, second, 0.0, 0, 0), "ruled_surface"));
    log_.clear();
    window_->handle_action("file.export.STEP (.stp/.step)");
    ASSERT_EQ(summaries_.size(), 3u);
    const auto& lines = summaries_[2].second;
    EXPECT_EQ(summaries_[2].first, "STEP Export");
    ASSERT_EQ(lines.size(), 3u);
    // The count covers the two patches and the ruled surface. The two lines were made directly in
    // the kernel and not registered, so they are not part of it.
    EXPECT_EQ(lines[0], "3 entities written");
    EXPECT_TRUE(lines[1].starts_with("1 entities written as B-splines within ")) << lines[1];
    EXPECT_TRUE(lines[2].starts_with("  ruled_surface ")) << lines[2];
    EXPECT_NE(lines[2].find(", deviation "), std::string::npos) << lines[2];
    // substr(2) drops the two-space indent of the summary line; the rest must appear word for word
    // in the log.
    EXPECT_TRUE(logged("📐 Written as a B-spline: " + lines[2].substr(2)));
}

TEST_F(FileCommandsTest, ObjImportRunsTheMeshDialogModally)
{
    QString title;
    // The timer is started before the command because the command waits inside the dialog. The
    // title has to be read there, while the dialog exists; if another widget were active, it would
    // stay empty and the check below would fail.
    QTimer::singleShot(0, window_.get(), [&] {
        if (auto* dialog = qobject_cast<MeshImportDialog*>(QApplication::activeModalWidget())) {
            title = dialog->windowTitle();
            dialog->reject();
        }
    });
    log_.clear();
    window_->handle_action("import_obj_mesh");
    EXPECT_EQ(title, "Import OBJ Mesh to B-spline Surfaces");
    EXPECT_EQ(log_, (std::vector<std::string>{"ℹ️ OBJ mesh import cancelled", "✅ import_obj_mesh completed"}));
}

} // namespace
