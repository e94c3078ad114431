/*
 * Builds the modal question of how a document should enter the model, and keeps the answer as a
 * string for the caller. The constructor does all the building through setup_ui, so the dialog is
 * ready to run once constructed. Both mode buttons go through set_result, which stores the choice
 * and accepts the dialog, while Cancel rejects it and stores nothing. A caller therefore reads
 * `result` after the dialog ends, and finds no value there when no mode was chosen.
 */
#include "files/load_mode_dialog.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <filesystem>

namespace {

QString button_style(const char* background, const char* hover, const char* extra)
{
    // `extra` goes into the normal rule only; the hover rule changes just the background, so
    // padding, font and radius carry over while the pointer is on the button.
    return QString("QPushButton { background-color: %1; color: white; border: none; %3 }"
                   "QPushButton:hover { background-color: %2; }")
        .arg(background, hover, extra);
}

QLabel* description(const char* text)
{
    // Created without a parent: the layout it is added to hands it to the dialog, which then
    // deletes it.
    auto* label = new QLabel(text);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet("color: palette(window-text); font-size: 10pt;");
    return label;
}

} // namespace

LoadModeDialog::LoadModeDialog(const std::string& file_path, int entity_count, int current_count, QWidget* parent)
    : QDialog(parent)
{
    setup_ui(file_path, entity_count, current_count);
}

void LoadModeDialog::set_result(const std::string& mode)
{
    // Stored before accept(), since accept() ends the dialog and whoever waits for that may read
    // `result` at once. The mode is not checked here.
    result = mode;
    accept();
}

void LoadModeDialog::setup_ui(const std::string& file_path, int entity_count, int current_count)
{
    setWindowTitle("Load Mode Selection");
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(20);
    // The dialog takes the size its contents need: a fixed size smaller than that squeezed the
    // mode buttons to a few pixels, their labels cut.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    auto* title = new QLabel("Load CAD Model");
    // As the dialog is fixed to its contents' size, this also sets the least width of the whole
    // dialog.
    title->setMinimumWidth(410);
    title->setFont(QFont("Arial", 14, QFont::Bold));
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);

    auto* info = new QWidget;
    auto* info_layout = new QVBoxLayout(info);
    info_layout->setAlignment(Qt::AlignCenter);
    info_layout->addWidget(
        new QLabel(QString::fromStdString("File: " + std::filesystem::path(file_path).filename().string())));
    info_layout->addWidget(new QLabel(QString("Contains: %1 entities").arg(entity_count)));
    // With 3 entities in the model the line reads "Current viewport: 3 entities"; with 0 it is
    // left out. The same test picks the button focused at the end.
    if (current_count > 0) {
        info_layout->addWidget(new QLabel(QString("Current viewport: %1 entities").arg(current_count)));
    }
    layout->addWidget(info);

    auto* modes = new QVBoxLayout;
    modes->setSpacing(15);
    auto* insert_button = new QPushButton(QString::fromUtf8("🔧 Insert Mode"));
    insert_button->setObjectName("insert_mode_button");
    insert_button->setStyleSheet(
        button_style("#4CAF50", "#45a049", "font-size: 12pt; font-weight: bold; padding: 12px; border-radius: 6px;"));
    connect(insert_button, &QPushButton::clicked, this, [this] { set_result("insert"); });
    auto* new_button = new QPushButton(QString::fromUtf8("🗂️ New Mode"));
    new_button->setObjectName("new_mode_button");
    new_button->setStyleSheet(
        button_style("#2196F3", "#1976D2", "font-size: 12pt; font-weight: bold; padding: 12px; border-radius: 6px;"));
    connect(new_button, &QPushButton::clicked, this, [this] { set_result("new"); });
    modes->addWidget(insert_button);
    modes->addWidget(description("Add to existing entities"));
    modes->addWidget(new_button);
    modes->addWidget(description("Clear all and load only this file"));
    layout->addLayout(modes);

    auto* cancel_row = new QHBoxLayout;
    auto* cancel_button = new QPushButton("Cancel");
    cancel_button->setObjectName("cancel_button");
    cancel_button->setStyleSheet(
        button_style("#f44336", "#d32f2f", "font-size: 10pt; padding: 8px 20px; border-radius: 4px;"));
    // Goes straight to reject() and bypasses set_result, so `result` stays without a value.
    connect(cancel_button, &QPushButton::clicked, this, &QDialog::reject);
    cancel_row->addStretch();
    cancel_row->addWidget(cancel_button);
    cancel_row->addStretch();
    layout->addLayout(cancel_row);

    (current_count > 0 ? insert_button : new_button)->setFocus();
}
