#pragma once

#include "core/application.h"
#include "support/settings_manager.h"
#include "gui/status_system.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

// The real application window over a fresh home folder; needs an X server (the test command
// provides Xvfb) and skips itself on the offscreen platform. `Window` may be a subclass of the
// application that records what reaches it.
template <typename Window = VellaroApplication>
class ApplicationWindowFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() == "offscreen") {
            GTEST_SKIP() << "the 3-D view needs a real X server";
        }
        ASSERT_TRUE(home_.isValid());
        setenv("HOME", home_.path().toUtf8().constData(), 1);
    }

    void TearDown() override { close_window(); }

    // A settings manager and a window, as at a program start, shown and exposed.
    void open_window()
    {
        settings_ = std::make_unique<SettingsManager>();
        window_ = std::make_unique<Window>(settings_.get());
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    }

    // Closes without asking about unsaved work, then lets the window and the settings go.
    void close_window()
    {
        if (window_) {
            window_->unsaved_changes_prompt = [] { return UnsavedChangesChoice::discard; };
            window_->close();
        }
        window_.reset();
        settings_.reset();
    }

    bool set_up_failed() const { return IsSkipped() || HasFatalFailure(); }
    std::filesystem::path home() const { return home_.path().toStdString(); }
    std::string status_text() const { return window_->status_system->current_message().toStdString(); }

    QTemporaryDir home_;
    std::unique_ptr<SettingsManager> settings_;
    std::unique_ptr<Window> window_;
};
