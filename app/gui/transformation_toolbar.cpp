/*
 * Shows a bar of transform modes, keeps the chosen mode and the selection count, and tells
 * listeners about the user's choices through signals. Clicks and keys meet in set_mode and
 * clear_mode, which change current_mode, refresh the status line and emit
 * transformation_mode_changed. Reports come the other way through the slots for the selection
 * count and for the start and end of a transformation. The status text is derived from
 * current_mode and selected_count by update_status; other messages stay only until it runs again.
 */
#include "gui/transformation_toolbar.h"

#include "support/text_format.h"

#include <QAction>
#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <iostream>
#include <map>

namespace {

// How long the completion message stays before update_status replaces it.
constexpr int status_restore_delay_ms = 2000;

// The QWidget rule reaches the child widgets too, and the later rules refine it for buttons and
// labels. Order matters, since the last of several equally specific matching rules wins: with
// :checked at the end, the active mode button stays blue while it is hovered or pressed.
constexpr const char* toolbar_style = R"(
QWidget {
    background-color: #3c3c3c;
    color: white;
    border: 1px solid #555;
}
QPushButton {
    background-color: #4a4a4a;
    border: 1px solid #666;
    border-radius: 4px;
    padding: 6px 8px;
    font-weight: bold;
    font-size: 10px;
}
QPushButton:hover {
    background-color: #5a5a5a;
}
QPushButton:pressed {
    background-color: #666;
}
QPushButton:checked {
    background-color: #007acc;
    border-color: #0066aa;
}
QLabel {
    color: #cccccc;
    font-size: 10px;
}
)";

// A mode without an entry is shown under its own string, so a new mode still gets a readable
// status line.
QString mode_name(const std::string& mode)
{
    static const std::map<std::string, QString> names = {
        {"move", "Move/Translate"}, {"rotate", "Rotate"}, {"scale", "Scale"}};
    const auto found = names.find(mode);
    return found == names.end() ? QString::fromStdString(mode) : found->second;
}

QString title_case(const std::string& operation)
{
    return QString::fromStdString(text_format::title_case(operation));
}

QFrame* vertical_line(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    // A widget's own sheet wins over that of its parent, so the line takes the palette's text
    // colour instead of the white from toolbar_style.
    line->setStyleSheet("color: palette(window-text);");
    return line;
}

} // namespace

TransformationToolbar::TransformationToolbar(QWidget* parent)
    : QWidget(parent)
{
    setup_ui();
}

void TransformationToolbar::setup_ui()
{
    setFixedHeight(60);
    setStyleSheet(toolbar_style);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 5, 10, 5);
    layout->setSpacing(10);

    // The label has to exist before the first show_status, which writes to it without a null
    // check.
    status_label = new QLabel(this);
    show_status("Ready - Select entities to transform");
    QFont bold;
    bold.setBold(true);
    status_label->setFont(bold);
    // The status line gives way first on a narrow window, so the buttons keep their whole texts.
    status_label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // With the Ignored policy the label's text no longer sets a minimum width, so this keeps a
    // readable rest. The stretch of 1 below gives it the spare width of the bar.
    status_label->setMinimumWidth(120);
    layout->addWidget(status_label, 1);
    layout->addWidget(vertical_line(this));

    // Both the group and the layout must be in place before add_mode_button, which uses them. A
    // QButtonGroup is exclusive by default, which gives the single checked mode.
    mode_group = new QButtonGroup(this);
    move_button = add_mode_button("Move (G)", "move");
    rotate_button = add_mode_button("Rotate (R)", "rotate");
    scale_button = add_mode_button("Scale (S)", "scale");
    layout->addWidget(vertical_line(this));

    clear_mode_button = new QPushButton("Clear Mode (ESC)", this);
    connect(clear_mode_button, &QPushButton::clicked, this, &TransformationToolbar::clear_mode);
    clear_selection_button = new QPushButton("Clear Selection", this);
    // Passes the click on as a signal and leaves the count alone; the bar changes when
    // update_selection_count reports the new selection.
    connect(clear_selection_button, &QPushButton::clicked, this, &TransformationToolbar::clear_selection_requested);
    // No key of its own: Ctrl+Z is Edit › Undo's, and ending a drag is not undoing an edit.
    cancel_button = new QPushButton("Cancel Transformation", this);
    connect(cancel_button, &QPushButton::clicked, this, &TransformationToolbar::cancel_transformation_requested);
    for (QPushButton* button : {clear_mode_button, clear_selection_button, cancel_button}) {
        layout->addWidget(button);
    }

    selection_label = new QLabel("0 entities selected", this);
    layout->addWidget(selection_label);
    // Has to come last, as it uses the buttons created above. With a count of 0 the mode buttons
    // start disabled.
    update_button_states();
}

QPushButton* TransformationToolbar::add_mode_button(const QString& text, const std::string& mode)
{
    auto* button = new QPushButton(text, this);
    button->setCheckable(true);
    mode_group->addButton(button);
    layout()->addWidget(button);
    // clicked is used rather than toggled: clear_mode unchecks the buttons from code, and toggled
    // would then lead back into set_mode.
    connect(button, &QPushButton::clicked, this, [this, mode] { set_mode(mode); });
    return button;
}

void TransformationToolbar::set_mode(const std::string& mode)
{
    std::cout << "🔧 TOOLBAR: set_mode called with: " << mode << std::endl;
    // In an exclusive group, clicking the checked button leaves it checked but still emits
    // clicked. So a first click on Move stores "move", and a second one arrives here with the same
    // mode and turns it off.
    if (current_mode == mode) {
        std::cout << "🔧 TOOLBAR: Toggling off current mode: " << mode << std::endl;
        // Runs before the message below, because its update_status would otherwise overwrite that
        // text.
        clear_mode();
        // A second click turns the mode off; the bar says so rather than only unchecking it.
        show_status(mode_name(mode) + " mode off - click it again to turn it back on");
        return;
    }
    // Stored before the signal goes out, so a slot that reads current_mode already sees the new
    // mode.
    current_mode = mode;
    update_status();
    std::cout << "🔧 TOOLBAR: Emitting transformation_mode_changed signal: " << mode << std::endl;
    emit transformation_mode_changed(mode);
    std::cout << "🔧 Transformation mode set to: " << mode << std::endl;
}

// Emits the signal even when no mode was active, so listeners must accept a repeated clear.
void TransformationToolbar::clear_mode()
{
    current_mode.reset();
    // An exclusive group keeps one button checked; it must let go to uncheck them all.
    mode_group->setExclusive(false);
    for (QAbstractButton* button : mode_group->buttons()) {
        button->setChecked(false);
    }
    // Without this, the next mode click would leave the previous button checked as well.
    mode_group->setExclusive(true);
    update_status();
    emit transformation_mode_changed(std::nullopt);
    std::cout << "🔧 Transformation mode cleared" << std::endl;
}

// The mode outlives an empty selection. With "move" active, a count of 0 shows the ready text, and
// a later count of 2 shows "Move/Translate mode active - Drag to transform 2 entities" without a
// new choice.
void TransformationToolbar::update_selection_count(int count)
{
    selected_count = count;
    selection_label->setText(count == 1 ? QString("1 entity selected") : QString("%1 entities selected").arg(count));
    update_button_states();
    update_status();
}

void TransformationToolbar::update_button_states()
{
    const bool has_selection = selected_count > 0;
    for (QPushButton* button : {move_button, rotate_button, scale_button, clear_selection_button}) {
        button->setEnabled(has_selection);
    }
    // Depends on the mode alone, not on the selection or on a drag being under way.
    cancel_button->setEnabled(current_mode.has_value());
    clear_mode_button->setEnabled(true);
}

void TransformationToolbar::update_status()
{
    // Tested before the mode, so an empty selection shows the ready text even while a mode is
    // active.
    if (selected_count == 0) {
        show_status("Ready - Select entities to transform");
    } else if (!current_mode) {
        show_status(selected_count == 1
                                  ? QString("1 entity selected - Choose transformation mode")
                                  : QString("%1 entities selected - Choose transformation mode").arg(selected_count));
    } else {
        const QString entities = selected_count == 1 ? QString("1 entity") : QString("%1 entities").arg(selected_count);
        show_status(mode_name(*current_mode) + " mode active - Drag to transform " + entities);
    }
}

void TransformationToolbar::show_status(const QString& text)
{
    // The line may be cut on a narrow window; its tooltip keeps it whole.
    status_label->setText(text);
    status_label->setToolTip(text);
}

void TransformationToolbar::on_transformation_started(const std::string& operation,
                                                      const std::vector<int>& entity_handles)
{
    show_status(
        QString("%1 in progress... (%2 entities)").arg(title_case(operation)).arg(entity_handles.size()));
}

void TransformationToolbar::on_transformation_ended(const std::string& operation,
                                                    const std::vector<int>& entity_handles)
{
    show_status(QString("%1 completed on %2 entities").arg(title_case(operation)).arg(entity_handles.size()));
    // The text is built from the mode and count at the time the timer fires, not from those at the
    // end of the transformation. With this object as receiver, the call is dropped if the bar is
    // destroyed first.
    QTimer::singleShot(status_restore_delay_ms, this, &TransformationToolbar::update_status);
}

void TransformationToolbar::keyPressEvent(QKeyEvent* event)
{
    // Ignores the keypad flag, so it does not keep a key from counting as plain.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool plain = modifiers == Qt::NoModifier;
    const int key = event->key();
    if (plain && key == Qt::Key_G) {
        // click() does nothing on a disabled button, so G, R and S have no effect without a
        // selection. Going through the button also keeps its checked state in step with the mode.
        move_button->click();
    } else if (plain && key == Qt::Key_R) {
        rotate_button->click();
    } else if (plain && key == Qt::Key_S) {
        scale_button->click();
    } else if (key == Qt::Key_Escape) {
        // Escape works with any modifiers held, and Alt+A below also matches when further
        // modifiers are held. G, R and S need none, which leaves combinations such as Ctrl+S to
        // the base class.
        clear_mode();
    } else if (key == Qt::Key_A && modifiers.testFlag(Qt::AltModifier)) {
        emit clear_selection_requested();
    } else {
        QWidget::keyPressEvent(event);
    }
}
