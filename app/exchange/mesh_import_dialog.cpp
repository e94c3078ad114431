/*
 * Converts an OBJ mesh to B-spline surfaces on a worker thread while a dialog collects the
 * settings and shows progress. A click on the convert button checks the kernel and the path and
 * starts a fresh worker, whose signals come back to the GUI thread through Qt's event queue. On
 * success the completion handler registers the new handles, announces them and closes the dialog.
 * Closing or destroying the dialog during a run cancels the worker, waits for it and deletes what
 * it made, so the kernel must outlive the dialog.
 */
#include "exchange/mesh_import_dialog.h"

#include "binding/safe_tolvane.h"
#include "entities/entity_lifecycle_manager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTextEdit>
#include <QVBoxLayout>

// The kernel is held by reference and used from the worker thread, so it must outlive the run. The
// path is the worker's own copy: edits to the dialog's text field during a run don't reach it.
MeshConversionWorker::MeshConversionWorker(std::string obj_file_path, SafeTolvane& kernel, int subdivision_level,
                                           int degree)
    : obj_file_path_(std::move(obj_file_path))
    , kernel_(kernel)
    , subdivision_level_(subdivision_level)
    , degree_(degree)
{}

void MeshConversionWorker::run()
{
    MeshToBSplineConverter converter(kernel_);
    // Success, failure and a caught exception all report through this one lambda. The summary is
    // read at the call, so a failed run reports whatever counts the converter holds by then.
    const auto finish = [&](bool success, const QList<int>& handles, const std::string& error) {
        const MeshConversionSummary summary = converter.get_conversion_summary();
        emit conversion_completed(success, handles, static_cast<int>(summary.mesh_vertices),
                                  static_cast<int>(summary.mesh_faces), static_cast<int>(summary.larger_faces),
                                  QString::fromStdString(error));
    };
    try {
        emit status_updated("Reading OBJ file...");
        emit progress_updated(5);
        if (!converter.read_obj_file(obj_file_path_)) {
            finish(false, {}, converter.last_error);
            return;
        }
        emit status_updated("Converting mesh to B-spline patches...");
        emit progress_updated(10);
        int last_percent = 10;
        const auto progress = [&](std::size_t done, std::size_t total) {
            // Conversion takes the range from 10 to 99: with 1 of 4 done, 89 * 0.25 = 22.25 is cut
            // to 22 and gives 32, and with 4 of 4 it gives 99. The value 100 is kept for after the
            // handles are stored.
            const int percent = 10 + static_cast<int>(89.0 * static_cast<double>(done) / static_cast<double>(total));
            // A signal goes out only when the whole percent changes; a large mesh would otherwise
            // queue one event per callback for the GUI thread.
            if (percent != last_percent) {
                last_percent = percent;
                emit progress_updated(percent);
            }
        };
        const std::vector<int> handles =
            converter.convert_to_bspline_patches(subdivision_level_, degree_, progress, &cancel_requested_);
        if (handles.empty()) {
            finish(false, {}, converter.last_error);
            return;
        }
        // Stored before the completion signal and without a lock; stop_conversion reads it after
        // wait() has returned.
        made_handles_ = handles;
        emit progress_updated(100);
        emit status_updated("Conversion completed!");
        finish(true, QList<int>(handles.begin(), handles.end()), "");
    } catch (const std::exception& error) {
        // An exception that escaped run() would terminate the whole program, so it is turned into
        // a failed completion.
        emit status_updated(QString("Error: ") + error.what());
        finish(false, {}, error.what());
    }
}

MeshImportDialog::MeshImportDialog(QWidget* parent)
    : QDialog(parent)
{
    file_prompt = [this] {
        return QFileDialog::getOpenFileName(this, "Select OBJ Mesh File", "", "OBJ Files (*.obj);;All Files (*)");
    };
    notice = [this](const QString& title, const QString& text, bool failure) {
        if (failure) {
            QMessageBox::critical(this, title, text);
        } else {
            QMessageBox::information(this, title, text);
        }
    };
    setWindowTitle("Import OBJ Mesh to B-spline Surfaces");
    setFixedSize(600, 500);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setup_ui();
    setup_connections();
}

// The worker has to be stopped before the members go, since destroying a QThread that still runs
// aborts the program. kernel_ is used here too, to delete the patches of a run stopped this way.
MeshImportDialog::~MeshImportDialog() { stop_conversion(); }

void MeshImportDialog::set_model(SafeTolvane* kernel, EntityLifecycleManager* registry)
{
    // Neither pointer is owned. start_conversion checks the kernel; with a null registry the
    // surfaces are still made and announced, but not registered.
    kernel_ = kernel;
    registry_ = registry;
}

void MeshImportDialog::setup_ui()
{
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(15);
    auto* title = new QLabel("Mesh to B-spline Surface Converter");
    QFont title_font = title->font();
    title_font.setPointSize(14);
    title_font.setBold(true);
    title->setFont(title_font);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);

    auto* file_group = new QGroupBox("OBJ File Selection");
    auto* file_grid = new QGridLayout(file_group);
    file_grid->addWidget(new QLabel("OBJ File:"), 0, 0);
    file_path_edit = new QLineEdit;
    file_path_edit->setPlaceholderText("Select an OBJ file...");
    file_grid->addWidget(file_path_edit, 0, 1);
    browse_button = new QPushButton("Browse...");
    file_grid->addWidget(browse_button, 0, 2);
    layout->addWidget(file_group);

    auto* parameters = new QGroupBox("Conversion Parameters");
    auto* grid = new QGridLayout(parameters);
    grid->addWidget(new QLabel("Subdivision Level:"), 0, 0);
    subdivision_spin = new QSpinBox;
    subdivision_spin->setRange(1, 3);
    subdivision_spin->setValue(1);
    subdivision_spin->setToolTip("Knot spans of each patch in each direction: more control points to edit, the same "
                                 "bilinear shape");
    grid->addWidget(subdivision_spin, 0, 1);
    grid->addWidget(new QLabel("Surface Degree:"), 1, 0);
    degree_combo = new QComboBox;
    // The degree travels as item data, which start_conversion reads back, so the labels can change
    // freely. The first entry is the one selected at the start, here cubic.
    degree_combo->addItem("Cubic (3)", 3);
    degree_combo->addItem("Quadratic (2)", 2);
    degree_combo->addItem("Linear (1)", 1);
    grid->addWidget(degree_combo, 1, 1);
    create_individual_patches = new QCheckBox("Create individual patches per quad face");
    create_individual_patches->setChecked(true);
    // Every face becomes a patch of its own; no merged form is offered.
    create_individual_patches->setEnabled(false);
    grid->addWidget(create_individual_patches, 2, 0, 1, 2);
    show_control_points = new QCheckBox("Show control points by default");
    show_control_points->setChecked(true);
    grid->addWidget(show_control_points, 3, 0, 1, 2);
    layout->addWidget(parameters);

    auto* progress_group = new QGroupBox("Conversion Progress");
    auto* progress_layout = new QVBoxLayout(progress_group);
    progress_bar = new QProgressBar;
    progress_bar->setRange(0, 100);
    progress_bar->setValue(0);
    progress_layout->addWidget(progress_bar);
    status_label = new QLabel("Ready to convert mesh...");
    progress_layout->addWidget(status_label);
    log_text = new QTextEdit;
    log_text->setMaximumHeight(80);
    log_text->setReadOnly(true);
    log_text->setPlainText("Select an OBJ file to begin conversion.");
    progress_layout->addWidget(log_text);
    layout->addWidget(progress_group);

    auto* buttons = new QHBoxLayout;
    convert_button = new QPushButton("Convert to B-spline Surfaces");
    convert_button->setEnabled(false);
    convert_button->setStyleSheet("QPushButton { background-color: #4CAF50; color: white; border: none; padding: 8px; "
                                  "font-weight: bold; border-radius: 4px; }"
                                  "QPushButton:hover { background-color: #45a049; }"
                                  "QPushButton:disabled { background-color: #cccccc; color: #666666; }");
    buttons->addWidget(convert_button);
    buttons->addStretch();
    close_button = new QPushButton("Close");
    buttons->addWidget(close_button);
    layout->addLayout(buttons);
}

void MeshImportDialog::setup_connections()
{
    connect(browse_button, &QPushButton::clicked, this, &MeshImportDialog::browse_obj_file);
    connect(convert_button, &QPushButton::clicked, this, &MeshImportDialog::start_conversion);
    // Close goes to reject(), as Escape and the window's close button do in a QDialog, so all
    // three cancel a running conversion.
    connect(close_button, &QPushButton::clicked, this, &MeshImportDialog::reject);
    connect(file_path_edit, &QLineEdit::textChanged, this, &MeshImportDialog::validate_input);
}

void MeshImportDialog::log_message(const QString& text)
{
    log_text->append(text);
    QTextCursor cursor = log_text->textCursor();
    cursor.movePosition(QTextCursor::End);
    log_text->setTextCursor(cursor);
}

void MeshImportDialog::browse_obj_file()
{
    const QString chosen = file_prompt();
    if (chosen.isEmpty()) {
        return;
    }
    // setText fires textChanged, so a browsed file is validated by the same slot as typed text.
    file_path_edit->setText(chosen);
    log_message("Selected file: " + QFileInfo(chosen).fileName());
}

void MeshImportDialog::validate_input()
{
    // Surrounding blanks are ignored and the suffix is compared without case, so part.OBJ passes
    // if it exists. start_conversion trims the text in the same way and so tests the same path.
    const QString path = file_path_edit->text().trimmed();
    const bool exists = !path.isEmpty() && QFileInfo::exists(path);
    const bool valid = exists && path.endsWith(".obj", Qt::CaseInsensitive);
    // The path field stays editable during a run, so an edit must not bring the button back to
    // life.
    convert_button->setEnabled(valid && !is_converting());
    if (path.isEmpty()) {
        status_label->setText("Select an OBJ file");
    } else if (!exists) {
        status_label->setText("❌ File not found");
    } else if (!valid) {
        status_label->setText("❌ Not an OBJ file");
    } else {
        status_label->setText("✅ Ready to convert");
    }
}

void MeshImportDialog::start_conversion()
{
    if (kernel_ == nullptr || !kernel_->is_kernel_available()) {
        notice("Error", "No tolvane available. Please check the application setup.", true);
        return;
    }
    const QString path = file_path_edit->text().trimmed();
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        notice("Error", "Please select a valid OBJ file.", true);
        return;
    }
    // Going on would replace conversion_worker below and destroy a thread that still runs.
    if (is_converting()) {
        return;
    }
    log_message("Starting mesh conversion...");
    discard_completion_ = false;
    convert_button->setEnabled(false);
    browse_button->setEnabled(false);
    progress_bar->setValue(0);
    // The worker of an earlier run, kept after a failure, is destroyed here. Both settings are
    // read now, so later changes in the dialog affect only the next run.
    conversion_worker = std::make_unique<MeshConversionWorker>(path.toStdString(), *kernel_,
                                                               subdivision_spin->value(),
                                                               degree_combo->currentData().toInt());
    // Connected before start() so that no early signal is lost. run() emits from the worker thread
    // while the receivers live in the GUI thread, so Qt queues the calls and the widgets are
    // touched only there.
    connect(conversion_worker.get(), &MeshConversionWorker::progress_updated, progress_bar, &QProgressBar::setValue);
    connect(conversion_worker.get(), &MeshConversionWorker::status_updated, status_label, &QLabel::setText);
    connect(conversion_worker.get(), &MeshConversionWorker::conversion_completed, this,
            &MeshImportDialog::on_conversion_completed);
    conversion_worker->start();
}

void MeshImportDialog::on_conversion_completed(bool success, const QList<int>& handles, int mesh_vertices,
                                               int mesh_faces, int larger_faces, const QString& error)
{
    if (discard_completion_) {
        return; // stopped by closing: whatever it made is gone already
    }
    convert_button->setEnabled(true);
    browse_button->setEnabled(true);
    if (!success) {
        log_message("❌ Conversion failed: " + error);
        notice("Conversion Failed",
               "Failed to convert the mesh to B-spline surfaces.\n" + error +
                   "\nPlease check the OBJ file format and try again.",
               true);
        return;
    }
    // Filled before the registry, the signal and the notice, so that whoever reacts to them can
    // already read it.
    created_handles.assign(handles.begin(), handles.end());
    const QString count = QString::number(handles.size());
    log_message("✅ Conversion completed successfully!");
    log_message("   • Mesh vertices: " + QString::number(mesh_vertices));
    log_message("   • Mesh faces: " + QString::number(mesh_faces));
    log_message("   • Created surfaces: " + count);
    if (larger_faces > 0) {
        log_message("   • Faces of five or more corners left out: " + QString::number(larger_faces));
    }
    // Registration comes before surfaces_created, so its listeners find the entities already
    // registered. Visibility is touched only when the box is unchecked.
    if (registry_ != nullptr) {
        for (const int handle : created_handles) {
            registry_->on_entity_created(handle);
            if (!show_control_points->isChecked()) {
                registry_->set_control_points_visibility(handle, false);
            }
        }
    }
    emit surfaces_created(created_handles);
    QString text = "Successfully converted mesh to " + count + " B-spline surfaces!\n\nMesh details:\n• Vertices: " +
                   QString::number(mesh_vertices) + "\n• Faces: " + QString::number(mesh_faces) +
                   "\n• Created surfaces: " + count;
    if (larger_faces > 0) {
        text += "\n• Faces of five or more corners left out: " + QString::number(larger_faces);
    }
    notice("Success", text, false);
    accept();
}

void MeshImportDialog::stop_conversion()
{
    // A worker is made only after start_conversion has found a kernel, which is why kernel_ is
    // used below without a null test.
    if (!is_converting()) {
        return;
    }
    conversion_worker->cancel();
    // cancel() only sets a flag, so the thread may go on for a while; reading made_handles()
    // before it has ended would be a data race. The GUI thread blocks here meanwhile.
    conversion_worker->wait();
    // A run that finished its last face before it saw the cancel made its patches: they go too.
    for (const int handle : conversion_worker->made_handles()) {
        kernel_->delete_surface(handle);
    }
    // A completion emitted while this thread was blocked is still queued and arrives later,
    // possibly with handles just deleted.
    discard_completion_ = true;
}

void MeshImportDialog::reject()
{
    if (is_converting()) {
        log_message("Cancelling the conversion...");
        stop_conversion();
    }
    QDialog::reject();
}
