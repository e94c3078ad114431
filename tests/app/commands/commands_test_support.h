#pragma once

#include "viewport/viewport_test_support.h"

#include "core/action_table.h"
#include "core/application.h"
#include "support/settings_manager.h"
#include "entities/entity_lifecycle_manager.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

// A flat 3 x 3 B-spline patch over [x0, x0 + 2] x [y0, y0 + 2] at height z(i, j).
template <typename Height>
int make_patch(double x0, double y0, Height height)
{
    double points[27];
    int at = 0;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            points[at++] = x0 + i;
            points[at++] = y0 + j;
            points[at++] = height(i, j);
        }
    }
    return kernel_api().create_surface_bspline_clamped(points, 3, 3, 2, 2);
}

inline int make_flat_patch_at(double x0, double y0)
{
    return make_patch(x0, y0, [](int, int) { return 0.0; });
}

// The real window with the real kernel over a fresh home folder; every line of its user log is kept.
// `Window` may be a subclass of the application that records what reaches it.
template <typename Window = VellaroApplication>
class CommandWindowFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() == "offscreen") {
            GTEST_SKIP() << "the 3-D view needs a real X server";
        }
        REQUIRE_KERNEL();
        ASSERT_TRUE(home_.isValid());
        setenv("HOME", home_.path().toUtf8().constData(), 1);
        settings_ = std::make_unique<SettingsManager>();
        window_ = std::make_unique<Window>(settings_.get());
        window_->clear_all_prompt = [](std::size_t) { return true; };
        // Earlier tests of this program leave kernel objects behind; start from an empty model.
        window_->clear_all();
        QObject::connect(window_.get(), &VellaroApplication::message_logged,
                         [this](const std::string& message) { log_.push_back(message); });
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
        registry_ = window_->entity_lifecycle_manager.get();
        log_.clear();
    }

    void TearDown() override
    {
        if (window_) {
            window_->unsaved_changes_prompt = [] { return UnsavedChangesChoice::discard; };
            window_->close();
        }
        window_.reset();
    }

    bool logged(const std::string& line) const { return std::find(log_.begin(), log_.end(), line) != log_.end(); }

    // Lines of the log that start with `prefix`.
    std::vector<std::string> lines_starting(const std::string& prefix) const
    {
        std::vector<std::string> lines;
        std::copy_if(log_.begin(), log_.end(), std::back_inserter(lines),
                     [&](const std::string& line) { return line.starts_with(prefix); });
        return lines;
    }

    std::vector<int> registered_handles() const
    {
        std::vector<int> handles;
        for (const auto& [handle, entity] : registry_->entities) {
            handles.push_back(handle);
        }
        return handles;
    }

    QTemporaryDir home_;
    std::unique_ptr<SettingsManager> settings_;
    std::unique_ptr<Window> window_;
    EntityLifecycleManager* registry_ = nullptr;
    std::vector<std::string> log_;
};
