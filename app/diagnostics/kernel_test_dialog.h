#pragma once

#include <QDialog>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>

class QProcess;
class QPushButton;
class QStatusBar;
class QTextEdit;

// Where the kernel test window finds what it runs, found from the program's own folder and never
// from the working directory, and how long each child process may take before it is stopped.
struct KernelTestSetup {
    QString runner_program;  // quorlin_kernel_test_runner beside the program
    QString library_path;    // the kernel library beside the program
    QString build_directory; // the program's folder when it is a build tree, else empty (no build)
    QString baseline_folder; // ~/.vellaro
    int load_time_limit_ms = 15000;
    int test_time_limit_ms = 180000;
    int build_time_limit_ms = 900000;

    static KernelTestSetup beside_program();
};

// Tools > Test Native Suite...: the kernel's self-tests and regression suites, each run by the
// test runner program in a child process, so that the model's kernel objects are never touched.
// The runner's report appears in the output area; a run can be stopped and closing the window
// stops it.
class KernelTestDialog : public QDialog {
    Q_OBJECT

public:
    explicit KernelTestDialog(QWidget* parent = nullptr, KernelTestSetup setup = KernelTestSetup::beside_program());
    ~KernelTestDialog() override;

    // Checks that the runner can load the kernel library (building the library first when it is
    // missing and the program lives in a build tree) and enables the test buttons accordingly.
    void initialize_testing();
    void enable_test_buttons(bool enabled);
    void log(const QString& message);
    void clear_output();
    // Starts one test in the runner; refused with a warning while another runs.
    void run_test(const QString& test_type);
    // Stops the running test (the child is killed); nothing when none runs.
    void stop_test();
    bool is_running() const;
    // Writes the output to a file the user chooses (proposed: a time-stamped name in the home
    // folder), as UTF-8 through a temporary file.
    void save_results();

    // The save path the user chose for the proposed one, empty when cancelled; tests replace it.
    std::function<QString(const QString& proposed)> save_path_prompt;

    QPushButton* basic_btn = nullptr;
    QPushButton* quick_btn = nullptr;
    QPushButton* full_btn = nullptr;
    QPushButton* comprehensive_btn = nullptr;
    QPushButton* extended_btn = nullptr;
    QPushButton* geometric_btn = nullptr;
    QPushButton* quick_regr_btn = nullptr;
    QPushButton* nurbs_found_btn = nullptr;
    QPushButton* full_regr_btn = nullptr;
    QPushButton* baseline_btn = nullptr;
    QPushButton* stop_btn = nullptr;
    QPushButton* clear_btn = nullptr;
    QPushButton* save_btn = nullptr;
    QTextEdit* output_text = nullptr;
    QStatusBar* status_bar = nullptr;

signals:
    // Once per run, after its result line is written.
    void test_finished(bool success, const QString& message);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    struct ChildOutcome {
        bool started = false;
        bool timed_out = false;
        int exit_code = -1;
        QString output;
    };
    // Runs a child to its end or its time limit, keeping the window painted meanwhile.
    ChildOutcome run_child(const QString& program, const QStringList& arguments, const QString& directory,
                           int time_limit_ms);
    bool build_library();
    bool library_loads();
    void setup_ui();
    void on_test_finished(bool success, const QString& message);
    void append_child_output();

    KernelTestSetup setup_;
    QProcess* process_ = nullptr;
    QTimer time_limit_;
    QString running_type_;
    bool timed_out_ = false;
    bool stopped_ = false;
};
