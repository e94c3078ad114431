// A large model through the real window: opened, all selected and all deleted, opened again and
// compared entity by entity; a deletion of everything asks first and gives the memory back; a key
// pressed while a document is being saved waits for the save.
#include "application_test_support.h"

#include "binding/safe_tolvane.h"
#include "entities/entity_lifecycle_manager.h"
#include "files/file_manager.h"
#include "support/process_memory.h"

#include <QApplication>

#include <cmath>
#include <map>

namespace {

class LargeModelWindowTest : public ApplicationWindowFixture<> {
protected:
    void SetUp() override
    {
        ApplicationWindowFixture::SetUp();
        if (set_up_failed()) {
            return;
        }
        open_window();
        if (window_->safe_kernel->library() == nullptr) {
            GTEST_SKIP() << "the kernel library did not load";
        }
        window_->clear_all_prompt = [this](std::size_t count) {
            questions_.push_back(count);
            return answer_;
        };
        window_->file_manager->load_mode_prompt = [](const std::string&, std::size_t) {
            return CADFileManager::LoadMode::replace;
        };
        window_->file_manager->path_prompt = [this](bool) -> std::optional<std::string> { return path(); };
        window_->unsaved_changes_prompt = [] { return UnsavedChangesChoice::discard; };
    }

    std::string path() const { return (home() / "large.torvex").string(); }
    EntityLifecycleManager& registry() { return *window_->entity_lifecycle_manager; }

    // `count` entities, half 4-point B-spline curves, half 4 × 4 bicubic patches, in one batch.
    void make_model(int count)
    {
        const KernelApi& api = window_->safe_kernel->library()->api();
        registry().begin_batch();
        for (int k = 0; k < count; ++k) {
            const double x = k % 50;
            const double y = static_cast<double>(k / 50);
            if (k % 2 == 0) {
                const double points[] = {x, y, 0, x + 0.3, y + 0.2, 0.1, x + 0.6, y + 0.1, 0, x + 0.9, y, 0};
                registry().on_entity_created(api.create_curve_bspline_clamped(points, 4, 3), std::string("bspline_curve"));
            } else {
                std::vector<double> net;
                for (int a = 0; a < 4; ++a) {
                    for (int b = 0; b < 4; ++b) {
                        net.insert(net.end(), {x + a / 3.0, y + b / 3.0, 0.1 * std::sin(a + b + k)});
                    }
                }
                registry().on_entity_created(api.create_surface_bspline_clamped(net.data(), 4, 4, 3, 3),
                                             std::string("bspline_surface"));
            }
        }
        registry().end_batch();
    }

    // The kernel's record of every entity, by name.
    std::map<std::string, std::string> records()
    {
        std::map<std::string, std::string> by_name;
        for (const auto& [handle, entity] : registry().entities) {
            const ObjectRecord record = window_->safe_kernel->object_record(handle);
            EXPECT_TRUE(record.text) << entity.name << ": " << record.refusal;
            by_name[entity.name] = record.text.value_or("");
        }
        return by_name;
    }

    std::vector<std::size_t> questions_;
    bool answer_ = true;
};

TEST_F(LargeModelWindowTest, EverythingDeletedComesBackWholeWhenTheDocumentIsOpenedAgain)
{
    constexpr int count = 1500;
    make_model(count);
    ASSERT_TRUE(window_->save_document_as());
    const std::map<std::string, std::string> saved = records();
    ASSERT_EQ(saved.size(), static_cast<std::size_t>(count));

    ASSERT_TRUE(window_->open_document());
    ASSERT_EQ(registry().entities.size(), static_cast<std::size_t>(count));
    // Straight after the open, before the model tree's own refresh: Select All selects everything.
    window_->handle_action("selection.Select All");
    answer_ = false;
    window_->handle_action("selection.Delete Selected");
    EXPECT_EQ(questions_, std::vector<std::size_t>{count}) << "deleting everything asks first";
    EXPECT_EQ(registry().entities.size(), static_cast<std::size_t>(count)) << "a No keeps every entity";
    answer_ = true;
    const double before = resident_megabytes().value_or(0.0);
    window_->handle_action("selection.Delete Selected");
    EXPECT_TRUE(registry().entities.empty()) << status_text();
    EXPECT_EQ(window_->safe_kernel->library()->api().get_curves_count(), 0);
    EXPECT_EQ(window_->safe_kernel->library()->api().get_surfaces_count(), 0);
    if (before > 0.0) {
        EXPECT_LT(resident_megabytes().value_or(0.0), before) << "the memory of the deleted entities is given back";
    }

    ASSERT_TRUE(window_->open_document()) << status_text();
    EXPECT_EQ(records(), saved) << "every entity back, with its exact kernel record";
}

// Commands that arrive while a document is written (a key pressed, a menu chosen) are refused with
// the reason: run inside the save, an open would ask its question there and stop the save behind
// it, or replace the model the save is writing.
TEST_F(LargeModelWindowTest, ACommandArrivingDuringASaveIsRefusedAndTheFileIsWrittenWhole)
{
    make_model(600);
    int prompts = 0;
    window_->unsaved_changes_prompt = [&prompts] {
        ++prompts;
        return UnsavedChangesChoice::discard;
    };
    const auto progress = window_->file_manager->progress_prompt;
    int commands = 0;
    window_->file_manager->progress_prompt = [&, progress](const std::string& label) {
        DocumentProgress inner = progress(label);
        return DocumentProgress([&, inner](std::size_t done, std::size_t total) {
            if (commands == 0 && done > total / 2) {
                ++commands;
                window_->handle_action("file.Open...");
                EXPECT_TRUE(status_text().starts_with("file.Open... not run: a document is being saved or opened"))
                    << status_text();
                window_->handle_action("selection.Select All");
            }
            return inner(done, total);
        });
    };
    ASSERT_TRUE(window_->save_document_as());
    EXPECT_EQ(commands, 1);
    EXPECT_EQ(prompts, 0) << "the open's question came inside the save";
    EXPECT_EQ(registry().entities.size(), 600U);
    window_->file_manager->progress_prompt = progress;
    // Once the save is done, commands run again: the file opens whole.
    ASSERT_TRUE(window_->open_document());
    EXPECT_EQ(registry().entities.size(), 600U) << "the file was written whole";
}

} // namespace
