#pragma once

#include <QWidget>

#include <optional>
#include <string>
#include <vector>

class QAction;
class QButtonGroup;
class QKeyEvent;
class QLabel;
class QPushButton;

// The move/rotate/scale bar: one mode at a time, the selection count and a status line. It
// transforms nothing itself; it announces choices and shows what the transformation manager reports.
class TransformationToolbar : public QWidget {
    Q_OBJECT

public:
    explicit TransformationToolbar(QWidget* parent = nullptr);

    // Makes the mode active, or clears it when it is already the active one.
    void set_mode(const std::string& mode);
    void clear_mode();
    void update_button_states();
    void update_status();

    std::optional<std::string> current_mode;
    int selected_count = 0;

    QLabel* status_label = nullptr;
    QButtonGroup* mode_group = nullptr;
    QPushButton* move_button = nullptr;
    QPushButton* rotate_button = nullptr;
    QPushButton* scale_button = nullptr;
    QPushButton* clear_mode_button = nullptr;
    QPushButton* clear_selection_button = nullptr;
    QPushButton* cancel_button = nullptr;
    QLabel* selection_label = nullptr;

signals:
    // The mode "move", "rotate" or "scale", or no value when the mode is cleared.
    void transformation_mode_changed(const std::optional<std::string>& mode);
    void clear_selection_requested();
    void cancel_transformation_requested();

public slots:
    void update_selection_count(int count);
    void on_transformation_started(const std::string& operation, const std::vector<int>& entity_handles);
    void on_transformation_ended(const std::string& operation, const std::vector<int>& entity_handles);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setup_ui();
    void show_status(const QString& text);
    QPushButton* add_mode_button(const QString& text, const std::string& mode);
};
