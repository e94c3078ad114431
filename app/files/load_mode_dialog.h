#pragma once

#include <QDialog>

#include <optional>
#include <string>

// Asks how to open a document into a model that holds entities: "insert" (add to them) or
// "new" (clear the model and load only the document); closing or Cancel chooses nothing.
class LoadModeDialog : public QDialog {
    Q_OBJECT

public:
    LoadModeDialog(const std::string& file_path, int entity_count, int current_count, QWidget* parent = nullptr);

    // "insert" or "new" once chosen; no value while nothing has been chosen.
    std::optional<std::string> result;

    void set_result(const std::string& mode);

private:
    void setup_ui(const std::string& file_path, int entity_count, int current_count);
};
