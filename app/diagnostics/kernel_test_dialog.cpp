/*
 * Runs the kernel's test suites in a separate runner program and shows its output in a dialog.
 * Construction builds the widgets, then has the runner try to load the library, and the outcome
 * enables or disables the test buttons. These short checks and the build go through run_child,
 * which waits for the end, whereas a test runs asynchronously in process_. That pointer is also
 * the running state: run_test sets it, and on_test_finished or closeEvent clears it. Timeout and
 * stop only set a flag and kill the child; the handler of its finished signal then chooses the
 * result message.
 */
#include "diagnostics/kernel_test_dialog.h"

#include "support/text_format.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSaveFile>
#include <QStatusBar>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// One row describes one test button. The pointer to member lets setup_ui store the created button
// in the dialog's public field and lets enable_test_buttons reach it again through the same row.
struct TestButton {
    const char* text;
    QPushButton* KernelTestDialog::*attribute;
    const char* tooltip;
    const char* test_type; // null for the output buttons
    const char* progress;
};

// The order of the rows is the order in the grid, and test_type is passed to the runner unchanged,
// so it must be a name that the runner accepts.
const TestButton test_buttons[] = {
    {"Basic Integration", &KernelTestDialog::basic_btn, "Test basic Native library loading and integration", "basic",
     "Running basic integration test..."},
    {"Quick Tests", &KernelTestDialog::quick_btn, "Run quick smoke tests for CI/CD validation", "quick",
     "Running quick tests..."},
    {"Full Test Suite", &KernelTestDialog::full_btn, "Run complete test suite with all API functions", "full",
     "Running full test suite..."},
    {"Comprehensive API", &KernelTestDialog::comprehensive_btn, "Run the kernel's comprehensive API self-test",
     "comprehensive", "Running comprehensive API tests..."},
    {"Extended", &KernelTestDialog::extended_btn, "Run both basic and comprehensive tests", "extended",
     "Running extended test suite..."},
    {"Geometric", &KernelTestDialog::geometric_btn, "Run geometric foundation tests", "geometric",
     "Running geometric foundation tests..."},
    {"Quick Regr", &KernelTestDialog::quick_regr_btn, "Quick regression tests (Foundation + targeted integration)",
     "quick_regression", "Running quick regression tests..."},
    {"NURBS Found", &KernelTestDialog::nurbs_found_btn,
     "Foundation NURBS regression tests + Degree Elevation (every point checked against the shape before "
     "elevation)\n- Curve degree elevation (clamped knot vectors)\n- Surface degree elevation (clamped + double "
     "interior knots)",
     "nurbs_foundation", "Running NURBS foundation tests..."},
    {"Full Regr", &KernelTestDialog::full_regr_btn, "Complete regression test suite for all components",
     "full_regression", "Running full regression test suite..."},
    {"Baseline", &KernelTestDialog::baseline_btn, "Update regression test baseline after confirmed features",
     "update_baseline", "Updating regression test baseline..."},
};

QString banner_name(const QString& test_type)
{
    return QString::fromStdString(text_format::title_case(test_type.toStdString()));
}

QString result_name(QString test_type)
{
    // Underscores become spaces before the title casing, so "quick_regression" goes in as "quick
    // regression"; the start banner in run_test passes the type as it is. The parameter is a copy
    // because replace() changes the string in place.
    return banner_name(test_type.replace('_', ' '));
}

// Four significant digits without trailing zeros: 15000 ms gives "15" and 1234567 ms gives "1235".
// From 10000 s upwards the 'g' format switches to an exponent.
QString seconds_text(int milliseconds) { return QString::number(milliseconds / 1000.0, 'g', 4); }

// Kills the child, also one that is still starting (a kill then would be lost).
void kill_child(QProcess& child)
{
    if (child.state() == QProcess::Starting) {
        child.waitForStarted(5000);
    }
    // This does not wait for the child to end. Callers that need it gone call waitForFinished()
    // afterwards.
    child.kill();
}

} // namespace

KernelTestSetup KernelTestSetup::beside_program()
{
    const QDir program_folder(QCoreApplication::applicationDirPath());
    KernelTestSetup setup;
    setup.runner_program = program_folder.filePath("quorlin_kernel_test_runner");
    // The same rule as the application's binding: the library beside the program, under either name.
    setup.library_path = program_folder.filePath("libtolvane.so");
    // The versioned name is taken only when it is the one that exists. With neither file present
    // the path keeps the plain name, which library_loads then finds missing and tries to build.
    if (!QFileInfo::exists(setup.library_path) && QFileInfo::exists(program_folder.filePath("libtolvane.so.1.0.0"))) {
        setup.library_path = program_folder.filePath("libtolvane.so.1.0.0");
    }
    // A CMake cache beside the program marks a build tree. Otherwise the directory stays empty,
    // which build_library takes as a refusal to build.
    if (QFileInfo::exists(program_folder.filePath("CMakeCache.txt"))) {
        setup.build_directory = program_folder.absolutePath();
    }
    setup.baseline_folder = QDir::home().filePath(".vellaro");
    return setup;
}

KernelTestDialog::KernelTestDialog(QWidget* parent, KernelTestSetup setup) : QDialog(parent), setup_(std::move(setup))
{
    setWindowTitle("Native Kernel Test Suite");
    setMinimumSize(800, 600);
    resize(1000, 700);
    setModal(true);
    time_limit_.setSingleShot(true);
    // The timeout writes no result itself. It leaves the flag for the finished handler, which
    // would otherwise see only a killed child and report a crash.
    connect(&time_limit_, &QTimer::timeout, this, [this] {
        timed_out_ = true;
        if (process_ != nullptr) {
            kill_child(*process_);
        }
    });
    // The widgets must exist first, since initialize_testing writes to the output area and the
    // status bar and switches the test buttons.
    setup_ui();
    initialize_testing();
}

KernelTestDialog::~KernelTestDialog()
{
    if (process_ != nullptr) {
        // Disconnecting comes before the kill, so that the finished handler cannot run on a dialog
        // that is being destroyed.
        process_->disconnect(this);
        kill_child(*process_);
        // The process is a child object of the dialog and is deleted with it, so it gets up to 5 s
        // to end before that.
        process_->waitForFinished(5000);
    }
}

void KernelTestDialog::setup_ui()
{
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel("Native Kernel Test Suite");
    title->setAlignment(Qt::AlignCenter);
    title->setFont(QFont(QFont().family(), 14, QFont::Bold));
    layout->addWidget(title);

    auto* categories = new QGroupBox("Test Categories");
    auto* grid = new QGridLayout(categories);
    int cell = 0;
    for (const TestButton& entry : test_buttons) {
        auto* button = new QPushButton(entry.text);
        button->setToolTip(entry.tooltip);
        const QString type = entry.test_type;
        connect(button, &QPushButton::clicked, this, [this, type] { run_test(type); });
        // Three buttons to a row: cell 7, "NURBS Found", lands in row 2, column 1.
        grid->addWidget(button, cell / 3, cell % 3);
        this->*entry.attribute = button;
        ++cell;
    }
    clear_btn = new QPushButton("Clear Output");
    clear_btn->setToolTip("Clear the output area");
    connect(clear_btn, &QPushButton::clicked, this, &KernelTestDialog::clear_output);
    // Fixed places that rely on the ten rows of the table, which fill cells 0 to 9 and end at row
    // 3, column 0. An eleventh test would get cell 10, the same place as this button.
    grid->addWidget(clear_btn, 3, 1);
    save_btn = new QPushButton("Save Results");
    save_btn->setToolTip("Save test results to file");
    connect(save_btn, &QPushButton::clicked, this, &KernelTestDialog::save_results);
    grid->addWidget(save_btn, 3, 2);
    layout->addWidget(categories);

    auto* output_group = new QGroupBox("Test Output");
    auto* output_layout = new QVBoxLayout(output_group);
    output_text = new QTextEdit;
    output_text->setFont(QFont("monospace", 9));
    output_text->setReadOnly(true);
    output_layout->addWidget(output_text);
    layout->addWidget(output_group);

    status_bar = new QStatusBar;
    status_bar->showMessage("Ready");
    layout->addWidget(status_bar);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    stop_btn = new QPushButton("Stop Test");
    stop_btn->setToolTip("Stop the running test");
    // Enabled only during a run: run_test switches it on and on_test_finished switches it off.
    stop_btn->setEnabled(false);
    connect(stop_btn, &QPushButton::clicked, this, &KernelTestDialog::stop_test);
    bottom->addWidget(stop_btn);
    auto* close_button = new QPushButton("Close");
    connect(close_button, &QPushButton::clicked, this, &QDialog::close);
    bottom->addWidget(close_button);
    layout->addLayout(bottom);
}

KernelTestDialog::ChildOutcome KernelTestDialog::run_child(const QString& program, const QStringList& arguments,
                                                           const QString& directory, int time_limit_ms)
{
    ChildOutcome outcome;
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.setWorkingDirectory(directory);
    child.start(program, arguments);
    // A program that cannot be started returns with its error text in output, while started stays
    // false and exit_code stays -1.
    if (!child.waitForStarted(5000)) {
        outcome.output = child.errorString();
        return outcome;
    }
    outcome.started = true;
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, &loop, [&] {
        outcome.timed_out = true;
        child.kill();
    });
    connect(&child, &QProcess::finished, &loop, &QEventLoop::quit);
    limit.start(time_limit_ms);
    // The child may already have ended during waitForStarted(), before finished was connected to
    // the loop. Without this test the loop would then wait for a signal that has already passed,
    // until the limit ran out.
    if (child.state() != QProcess::NotRunning) {
        // Painting, timers and process signals still get through, but clicks and keys do not, so
        // the user cannot start a test or close the window in the middle of a check.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    child.waitForFinished(5000);
    outcome.output = QString::fromUtf8(child.readAll());
    // A killed or crashed child has no meaningful exit code; -1 keeps it from being taken for a
    // success.
    outcome.exit_code = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    return outcome;
}

bool KernelTestDialog::build_library()
{
    if (setup_.build_directory.isEmpty()) {
        log("❌ Kernel library not found at " + setup_.library_path + " and the program is not in a build tree");
        return false;
    }
    log("🔨 Library not found, building Native kernel...");
    // The arguments are passed as a list and no shell is involved, so a folder name with spaces
    // needs no quoting.
    const ChildOutcome build =
        run_child("cmake", {"--build", setup_.build_directory, "--target", "tolvane", "--parallel", "4"},
                  setup_.build_directory, setup_.build_time_limit_ms);
    if (!build.started) {
        log("❌ Build error: " + build.output);
        return false;
    }
    // Tested before the exit code, because a build killed at its limit also carries -1 and would
    // be reported as a failed build.
    if (build.timed_out) {
        log("❌ Build stopped after " + seconds_text(setup_.build_time_limit_ms) + " s without finishing");
        return false;
    }
    if (build.exit_code != 0) {
        // Keeps the last 2000 characters, or the whole text when it is shorter.
        log("❌ Build failed: " + build.output.right(2000));
        return false;
    }
    log("✅ Build completed successfully");
    return true;
}

bool KernelTestDialog::library_loads()
{
    // The runner is checked first, since building the library would be of no use without it.
    if (!QFileInfo::exists(setup_.runner_program)) {
        log("❌ Test runner not found at " + setup_.runner_program);
        return false;
    }
    // The build is attempted only when the file is missing; a library that exists but does not
    // load is not rebuilt.
    if (!QFileInfo::exists(setup_.library_path) && !build_library()) {
        return false;
    }
    // An existing file may still fail to load, so the runner tries it in its own process and the
    // dialog judges by the exit code.
    const ChildOutcome load = run_child(setup_.runner_program, {setup_.library_path, "load", setup_.baseline_folder},
                                        QFileInfo(setup_.runner_program).absolutePath(), setup_.load_time_limit_ms);
    if (!load.output.trimmed().isEmpty()) {
        log(load.output.trimmed());
    }
    if (load.timed_out) {
        log("❌ Loading the library stopped after " + seconds_text(setup_.load_time_limit_ms) + " s");
    }
    // A load counts only when the child started, kept within its limit and returned 0. If it did
    // not start, the reason was logged above as its output.
    return load.started && !load.timed_out && load.exit_code == 0;
}

void KernelTestDialog::initialize_testing()
{
    log("Initializing Native Test Framework...");
    if (library_loads()) {
        log("✅ Native Library loaded successfully");
        status_bar->showMessage("Native Library loaded - Ready for testing");
        enable_test_buttons(true);
    } else {
        log("❌ Failed to load Native Library");
        status_bar->showMessage("Native Library not available");
        enable_test_buttons(false);
    }
}

void KernelTestDialog::enable_test_buttons(bool enabled)
{
    // Only buttons in the table are switched. Clear, Save and Close stay usable during a run and
    // after a failed load.
    for (const TestButton& entry : test_buttons) {
        (this->*entry.attribute)->setEnabled(enabled);
    }
}

void KernelTestDialog::log(const QString& message)
{
    output_text->append(message);
    output_text->ensureCursorVisible();
}

void KernelTestDialog::clear_output()
{
    output_text->clear();
    status_bar->showMessage("Output cleared");
}

bool KernelTestDialog::is_running() const { return process_ != nullptr; }

void KernelTestDialog::run_test(const QString& test_type)
{
    // The buttons are disabled during a run, but this method is public, and a second start would
    // overwrite process_ and lose track of the first child.
    if (is_running()) {
        QMessageBox::warning(this, "Test Running", "A test is already running. Please wait.");
        return;
    }
    log("\n" + QString(50, '='));
    log("Starting " + banner_name(test_type) + " Tests");
    log(QString(50, '='));
    enable_test_buttons(false);
    stop_btn->setEnabled(true);
    // Type and flags are reset before the start because the handlers below read them when the run
    // ends.
    running_type_ = test_type;
    timed_out_ = false;
    stopped_ = false;
    // A type that is not in the table logs no progress line but is still passed to the runner.
    for (const TestButton& entry : test_buttons) {
        if (test_type == entry.test_type) {
            log(entry.progress);
        }
    }
    process_ = new QProcess(this);
    process_->setProcessChannelMode(QProcess::MergedChannels);
    process_->setWorkingDirectory(QFileInfo(setup_.runner_program).absolutePath());
    connect(process_, &QProcess::readyReadStandardOutput, this, &KernelTestDialog::append_child_output);
    connect(process_, &QProcess::finished, this, [this](int exit_code, QProcess::ExitStatus status) {
        // Reads what is left in the pipe first, so that the runner's last lines stand above the
        // result line. It has to happen here, since on_test_finished gives up the process.
        append_child_output();
        const QString name = result_name(running_type_);
        // The flags are tested before the exit status, as a kill by timeout or by the user also
        // ends as something other than a normal exit. If both flags are set, the timeout is
        // reported.
        if (timed_out_) {
            on_test_finished(false, name + " error: stopped after " + seconds_text(setup_.test_time_limit_ms) +
                                        " s without a result");
        } else if (stopped_) {
            on_test_finished(false, name + " stopped by the user");
        } else if (status != QProcess::NormalExit) {
            on_test_finished(false, name + " error: the test runner crashed");
        } else {
            on_test_finished(exit_code == 0, name + (exit_code == 0 ? " completed successfully" : " failed"));
        }
    });
    connect(process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // QProcess emits no finished signal when the start fails, so this is the only way such a
        // run ends. A crash is followed by finished and is left to that handler.
        if (error == QProcess::FailedToStart) {
            on_test_finished(false, result_name(running_type_) + " error: " + process_->errorString());
        }
    });
    // The limit starts before the process, so that on_test_finished can stop it even when a failed
    // start is reported from within start().
    time_limit_.start(setup_.test_time_limit_ms);
    process_->start(setup_.runner_program, {setup_.library_path, test_type, setup_.baseline_folder});
}

void KernelTestDialog::append_child_output()
{
    if (process_ == nullptr) {
        return;
    }
    const QString text = QString::fromUtf8(process_->readAllStandardOutput());
    if (!text.isEmpty()) {
        // append() begins a new paragraph by itself, so one trailing newline is removed: "ok\n" is
        // logged as "ok", without an empty line after it.
        log(text.endsWith('\n') ? text.chopped(1) : text);
    }
}

void KernelTestDialog::stop_test()
{
    if (process_ != nullptr) {
        // Set before the kill, so that the finished handler finds it. The cleanup and the result
        // line follow from that handler, not from here.
        stopped_ = true;
        kill_child(*process_);
    }
}

void KernelTestDialog::on_test_finished(bool success, const QString& message)
{
    // A run that has already been closed off is ignored, which keeps test_finished to one emission
    // per run.
    if (process_ == nullptr) {
        return;
    }
    time_limit_.stop();
    const QString line = (success ? "✅ " : "❌ ") + message;
    log(line);
    status_bar->showMessage(line);
    enable_test_buttons(true);
    stop_btn->setEnabled(false);
    process_->disconnect(this);
    // This runs inside a signal handler of the process itself, so the object must not be deleted
    // on the spot; deleteLater() waits for the event loop.
    process_->deleteLater();
    process_ = nullptr;
    // Emitted last, when process_ is already null, so a connected slot may start the next test
    // straight away.
    emit test_finished(success, message);
}

void KernelTestDialog::save_results()
{
    // Taken once, so that the proposed file name and the "Generated" line show the same moment.
    const QDateTime now = QDateTime::currentDateTime();
    const QString proposed =
        QDir::home().filePath("kernel_test_results_" + now.toString("yyyyMMdd_HHmmss") + ".txt");
    const QString path = save_path_prompt ? save_path_prompt(proposed)
                                          : QFileDialog::getSaveFileName(this, "Save Test Results", proposed,
                                                                         "Text Files (*.txt);;All Files (*)");
    if (path.isEmpty()) {
        status_bar->showMessage("Save cancelled");
        return;
    }
    QSaveFile file(path);
    const QByteArray text = ("Native Kernel Test Results\nGenerated: " + now.toString("yyyy-MM-dd HH:mm:ss") + "\n" +
                             QString(50, '=') + "\n\n" + output_text->toPlainText())
                                .toUtf8();
    // The three steps run in order and the first failure ends them. Only commit() puts the
    // temporary file in place of the target, so after an error a file already at that path keeps
    // its old content.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        log("❌ Error saving results: " + file.errorString());
        status_bar->showMessage("Error saving results");
        return;
    }
    log("✅ Results saved to " + path);
    status_bar->showMessage("Results saved to " + path);
}

void KernelTestDialog::closeEvent(QCloseEvent* event)
{
    if (process_ != nullptr) {
        // Closing drops the run silently: with the handlers disconnected there is no result line
        // and no test_finished signal.
        process_->disconnect(this);
        kill_child(*process_);
        process_->waitForFinished(5000);
        process_->deleteLater();
        // Cleared so that the destructor does not kill and wait a second time.
        process_ = nullptr;
        time_limit_.stop();
    }
    event->accept();
}
