#pragma once

#include "constraint_system/frontend/ui_components/step_widget_support.h"

#include <QString>

#include <vector>

// Stands for the step widgets' message boxes: records each box instead of showing it.
struct RecordedMessage {
    QMessageBox::Icon icon;
    QString title;
    QString text;
};

struct MessageRecorder {
    std::vector<RecordedMessage> messages;

    ui_components::MessageSink sink()
    {
        return [this](QMessageBox::Icon icon, const QString& title, const QString& text) {
            messages.push_back({icon, title, text});
        };
    }
};
