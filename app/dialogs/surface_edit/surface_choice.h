#pragma once

#include "gui/text_tones.h"

#include <QGroupBox>
#include <QString>

#include <optional>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;
class VellaroApplication;

// The surface a dialog works on: a list of the model's surfaces and a button that lets the user
// click one in the 3-D view instead. Only surfaces the entity registry holds are offered or taken,
// so every choice names a surface the user can see. Picking stops whenever it is cancelled, a
// surface is taken, or the widget goes away.
class SurfaceChoice : public QGroupBox {
    Q_OBJECT

public:
    SurfaceChoice(const QString& title, VellaroApplication* application, QWidget* parent = nullptr);
    ~SurfaceChoice() override;

    std::optional<int> selected_surface() const { return selected_; }
    // Selects the listed row of the handle; false when the handle is not listed.
    bool choose(int handle);
    bool is_picking() const { return picking_; }

    void start_surface_picking();
    void cancel_surface_picking();
    // What the view hands over while picking is on.
    void on_surface_picked(int handle);

    QListWidget* surface_list = nullptr;
    QLabel* picking_status_label = nullptr;
    QPushButton* pick_surface_button = nullptr;
    // The handles behind the rows, in row order.
    std::vector<int> surface_handles;

signals:
    void surface_chosen(int handle);

private:
    void populate_available_surfaces();
    void on_surface_selection();
    void show_status(const QString& text, TextTone tone);

    VellaroApplication* application_;
    std::optional<int> selected_;
    bool picking_ = false;
};
