/*
 * Runs the main window's status bar: one message label, a progress bar, session notices and three
 * permanent readouts. The show_ methods build a text and pass it to show_message, which sets the
 * label and either starts or stops the message timer; when that timer fires, the permanent message
 * returns. A second timer refreshes the memory readout. The widgets exist only after
 * setup_status_bar, so the other methods test their pointers and can be called earlier.
 */
#include "gui/status_system.h"
#include "gui/text_tones.h"

#include <QFont>
#include <QLabel>
#include <QMainWindow>
#include <QMouseEvent>
#include <QProgressBar>
#include <QStatusBar>

#include <fstream>
#include <functional>
#include <unistd.h>

namespace {

constexpr int system_info_interval_ms = 2000;

constexpr const char* progress_bar_style = R"(
QProgressBar {
    border: 1px solid #555;
    border-radius: 3px;
    text-align: center;
    background-color: #2b2b2b;
}
QProgressBar::chunk {
    background-color: #4a90e2;
    border-radius: 2px;
}
)";

// A label that reports presses instead of handling them.
class PressableLabel : public QLabel {
public:
    PressableLabel(const QString& text, std::function<void(const QString&)> on_press, QWidget* parent)
        : QLabel(text, parent)
        , on_press_(std::move(on_press))
    {
    }

protected:
    // Passes on the text shown at the moment of the press, so message_clicked carries a temporary
    // message while one is up.
    void mousePressEvent(QMouseEvent*) override { on_press_(text()); }

private:
    std::function<void(const QString&)> on_press_;
};

QLabel* permanent_label(const QString& text, int minimum_width, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setMinimumWidth(minimum_width);
    return label;
}

} // namespace

// The window becomes the QObject parent and so deletes this object. The memory timer starts here,
// before the labels exist; update_system_info copes with that by testing the label.
StatusSystem::StatusSystem(QMainWindow* window)
    : QObject(window)
    , main_window(window)
    , status_bar(window->statusBar())
{
    connect(&message_timer, &QTimer::timeout, this, &StatusSystem::clear_temporary_message);
    connect(&update_timer, &QTimer::timeout, this, &StatusSystem::update_system_info);
    update_timer.start(system_info_interval_ms);
}

void StatusSystem::setup_status_bar()
{
    // Starts from permanent_message, so a permanent message set before the bar was built is not
    // lost.
    status_label = new PressableLabel(
        permanent_message, [this](const QString& text) { emit message_clicked(text); }, status_bar);
    // The message takes the room the bar has (it was held at its narrowest and cut every message);
    // a message longer than that room does not widen the window, and the tooltip holds it whole.
    status_label->setMinimumWidth(200);
    status_label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Stretch 3 here against 1 for the notice label: while both are shown, they share the spare
    // width three to one.
    status_bar->addWidget(status_label, 3);

    progress_bar = new QProgressBar(status_bar);
    progress_bar->setMaximumWidth(200);
    // This hidden flag doubles as the "no progress running" state that update_progress and
    // get_status_info read.
    progress_bar->setVisible(false);
    status_bar->addWidget(progress_bar, 0);

    notice_label = new QLabel(status_bar);
    notice_label->setObjectName("status_notice");
    // A long reason must not widen the window: the label takes the room left and the tooltip
    // holds the whole text.
    notice_label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    notice_label->setStyleSheet(text_tones::style(TextTone::error));
    notice_label->setVisible(false);
    status_bar->addWidget(notice_label, 1);

    entity_count_label = permanent_label("Entities: 0", 80, status_bar);
    fps_label = permanent_label("FPS: --", 60, status_bar);
    memory_label = permanent_label("Memory: -- MB", 100, status_bar);
    for (QLabel* label : {entity_count_label, fps_label, memory_label}) {
        status_bar->addPermanentWidget(label, 0);
    }
    // Comes last because the styling skips widgets that are still null.
    apply_status_styling();
}

void StatusSystem::apply_status_styling()
{
    QFont font;
    font.setPointSize(9);
    for (QLabel* label : {status_label, entity_count_label, memory_label, fps_label}) {
        if (label != nullptr) {
            label->setFont(font);
        }
    }
    if (progress_bar != nullptr) {
        progress_bar->setStyleSheet(progress_bar_style);
    }
}

// With a timeout the text lasts that many milliseconds, counted from the newest call: a 5000 ms
// error followed one second later by a 2000 ms success reverts at three seconds. With 0 the text
// stays until something replaces it.
void StatusSystem::show_message(const QString& message, int timeout)
{
    if (status_label != nullptr) {
        status_label->setText(message);
        status_label->setToolTip(message);
    }
    if (timeout > 0) {
        message_timer.start(timeout);
    } else {
        // Without this stop, the timer of an earlier timed message would run out and wipe the new
        // untimed one.
        message_timer.stop();
    }
}

void StatusSystem::set_permanent_message(const QString& message)
{
    permanent_message = message;
    // While a timed message is up, the new permanent text is just stored, and
    // clear_temporary_message shows it afterwards. An untimed message has no running timer and is
    // replaced at once.
    if (!message_timer.isActive()) {
        show_message(message);
    }
}

void StatusSystem::clear_temporary_message()
{
    // A QTimer repeats unless told otherwise, so stopping it here is what makes each timed message
    // expire once.
    message_timer.stop();
    if (status_label != nullptr) {
        status_label->setText(permanent_message);
    }
}

void StatusSystem::show_error(const QString& error_message)
{
    show_message("❌ Error: " + error_message, 5000);
}

void StatusSystem::show_warning(const QString& warning_message)
{
    show_message("⚠️ Warning: " + warning_message, 3000);
}

void StatusSystem::show_success(const QString& success_message)
{
    show_message("✅ " + success_message, 2000);
}

void StatusSystem::show_info(const QString& info_message)
{
    show_message("ℹ️ " + info_message, 2000);
}

void StatusSystem::show_file_operation(const QString& operation, const QString& filename)
{
    show_message(operation + ": " + filename);
}

void StatusSystem::show_geometry_info(const QString& entity_type, int count)
{
    // "plane" with a count of 1 gives "Created plane", with 3 "Created 3 planes"; the plural is a
    // bare "s" for every type.
    show_success(count == 1 ? "Created " + entity_type : QString("Created %1 %2s").arg(count).arg(entity_type));
}

void StatusSystem::show_analysis_result(const QString& analysis_type, const QString& result)
{
    show_message(analysis_type + ": " + result, 3000);
}

void StatusSystem::show_rendering_info(int surface_count, int vertex_count)
{
    show_message(QString("Rendering %1 surfaces (%2 vertices)").arg(surface_count).arg(vertex_count), 1000);
}

void StatusSystem::show_operation_status(const QString& operation, std::optional<int> progress)
{
    if (!progress) {
        show_message(operation + "...");
        return;
    }
    show_message(QString("%1... %2%").arg(operation).arg(*progress));
    // Moves the bar only if show_progress has made it visible; otherwise the percentage appears in
    // the text alone, as in "Meshing... 40%".
    update_progress(*progress);
}

void StatusSystem::show_selection_info(const Json& selected_entities)
{
    // A value that is not an array counts as an empty selection. Selection texts are set as the
    // permanent message, so timed messages return to them.
    const std::size_t count = selected_entities.is_array() ? selected_entities.size() : 0;
    if (count == 0) {
        set_permanent_message("Ready");
        return;
    }
    if (count > 1) {
        set_permanent_message(QString("Selected: %1 entities").arg(count));
        return;
    }
    const Json& entity = selected_entities.front();
    const Json type = json_get(entity, "type");
    const std::string type_text = type.is_string() ? type.get<std::string>() : "Entity";
    const Json name = json_get(entity, "name");
    std::string shown_name;
    if (name.is_string()) {
        shown_name = name.get<std::string>();
    } else {
        const Json handle = json_get(entity, "handle");
        // A record without a name is shown by type and handle: type "sphere" with handle 7 gives
        // "sphere_7", and without a type "Entity_7". A string handle is taken directly, since
        // dump() would put quotes round it.
        shown_name = type_text + "_" + (handle.is_string() ? handle.get<std::string>() : handle.dump());
    }
    set_permanent_message("Selected: " + QString::fromStdString(shown_name));
}

void StatusSystem::add_notice(const QString& notice)
{
    // A repeated notice is ignored, so callers may report the same problem again. Nothing here
    // removes a notice once it is in the list.
    if (notices_.contains(notice)) {
        return;
    }
    // Errors come first: when the bar is too narrow for all of them, the worst stays readable.
    const bool error = notice.startsWith("❌");
    qsizetype at = notices_.size();
    if (error) {
        at = 0;
        // Steps past the errors already listed, so errors keep their order of arrival: adding a
        // second error to one error and one warning puts it at index 1, between them.
        while (at < notices_.size() && notices_[at].startsWith("❌")) {
            ++at;
        }
    }
    notices_.insert(at, notice);
    if (notice_label != nullptr) {
        notice_label->setText(notices_.join("  |  "));
        notice_label->setToolTip(notices_.join("\n"));
        notice_label->setVisible(true);
    }
}

void StatusSystem::show_progress(const QString& text, int maximum)
{
    if (progress_bar != nullptr) {
        progress_bar->setVisible(true);
        // With minimum and maximum both 0, QProgressBar shows a moving busy indicator instead of a
        // percentage, so an unknown or negative maximum is turned into 0.
        progress_bar->setMaximum(maximum > 0 ? maximum : 0);
        progress_bar->setValue(0);
    }
    show_message(text);
}

// "Visible" means shown by the status system, whether or not the window is on screen yet.
void StatusSystem::update_progress(int value)
{
    if (progress_bar != nullptr && !progress_bar->isHidden()) {
        progress_bar->setValue(value);
    }
}

void StatusSystem::hide_progress()
{
    if (progress_bar != nullptr) {
        progress_bar->setVisible(false);
    }
    // Brings the permanent message back, because the progress text was untimed and would otherwise
    // stay.
    clear_temporary_message();
}

void StatusSystem::set_busy_state(bool busy, const QString& message)
{
    if (busy) {
        // No maximum is passed, so the busy state uses the moving indicator.
        show_progress(message.isEmpty() ? "Working..." : message);
    } else {
        hide_progress();
    }
}

void StatusSystem::update_entity_count(int count)
{
    if (entity_count_label != nullptr) {
        entity_count_label->setText(QString("Entities: %1").arg(count));
    }
}

void StatusSystem::update_fps(double fps)
{
    if (fps_label != nullptr) {
        // 59.94 is shown as "FPS: 59.9"; zero, negative and NaN rates fail the comparison and show
        // the dashes.
        fps_label->setText(fps > 0 ? QString("FPS: %1").arg(fps, 0, 'f', 1) : QString("FPS: --"));
    }
}

void StatusSystem::update_memory_usage(double mb)
{
    if (memory_label != nullptr) {
        memory_label->setText(QString("Memory: %1 MB").arg(mb, 0, 'f', 1));
    }
}

void StatusSystem::update_system_info()
{
    if (const auto mb = resident_memory_mb()) {
        update_memory_usage(*mb);
    } else if (memory_label != nullptr) {
        memory_label->setText("Memory: n/a");
    }
}

std::optional<double> StatusSystem::resident_memory_mb()
{
    // /proc/self/statm: total program size and resident set size, both in pages.
    std::ifstream statm("/proc/self/statm");
    long total_pages = 0;
    long resident_pages = 0;
    const long page_size = sysconf(_SC_PAGESIZE);
    // A file that cannot be opened makes the extraction fail as well, so this one test covers a
    // missing /proc, malformed content and an unusable page size. The total is read merely to
    // reach the second number.
    if (!(statm >> total_pages >> resident_pages) || resident_pages <= 0 || page_size <= 0) {
        return std::nullopt;
    }
    // For example, 25600 resident pages of 4096 bytes are 104857600 bytes, which is 100 MB.
    // Converting before the multiplication keeps the product out of integer overflow.
    const double bytes = static_cast<double>(resident_pages) * static_cast<double>(page_size);
    return bytes / 1024.0 / 1024.0;
}

// Can be called before setup_status_bar: missing labels give empty strings and a missing bar gives
// 0. The bar keeps its value when hidden, so read progress_value together with has_progress.
Json StatusSystem::get_status_info() const
{
    const auto label_text = [](const QLabel* label) { return label ? label->text().toStdString() : std::string(); };
    return Json{{"current_message", label_text(status_label)},
                {"permanent_message", permanent_message.toStdString()},
                {"has_progress", progress_bar != nullptr && !progress_bar->isHidden()},
                {"progress_value", progress_bar ? progress_bar->value() : 0},
                {"entity_count", label_text(entity_count_label)},
                {"memory_usage", label_text(memory_label)},
                {"fps", label_text(fps_label)}};
}

QString StatusSystem::current_message() const
{
    return status_label ? status_label->text() : QString();
}
