/*
 * Runs SettingsManager against a temporary home folder and compares what it holds in memory with
 * what is on disk. Construction lays the settings file over the built-in defaults, puts aside a
 * file it cannot read and collects problems for the user. Changes go through set, which announces
 * them, and reach the disk on saving. Because the paths come from HOME, the fixture redirects it
 * before a test creates its manager. Tests that inspect the final file close the manager's scope
 * first.
 */
#include "support/file_io.h"
#include "support/settings_manager.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each test gets its own home folder.
class SettingsManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home_.isValid());
        setenv("HOME", home_.path().toUtf8().constData(), 1);
    }

    fs::path config_file() const { return fs::path(home_.path().toStdString()) / ".vellaro/config/settings.json"; }

    // Creates the folders itself, since most callers prepare the file before a manager exists.
    void write_config(const std::string& content) const
    {
        fs::create_directories(config_file().parent_path());
        file_io::write_text_atomically(config_file(), content);
    }

    // Lists everything beside the settings file, so that a leftover temporary file is noticed.
    std::vector<fs::path> files_in_config_folder() const
    {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(config_file().parent_path())) {
            files.push_back(entry.path());
        }
        return files;
    }

    QTemporaryDir home_;
};

TEST_F(SettingsManagerTest, StartsFromTheBuiltInTableAndCreatesTheFolders)
{
    SettingsManager settings;
    const fs::path app_dir = config_file().parent_path().parent_path();
    for (const char* folder : {"config", "cache", "plugins"}) {
        EXPECT_TRUE(fs::is_directory(app_dir / folder)) << folder;
    }
    // Starting up creates folders but writes no settings file.
    EXPECT_FALSE(fs::exists(config_file()));
    EXPECT_EQ(settings.settings(), settings.defaults());
    // The size of the built-in table is fixed here and has to follow any key added to it.
    ASSERT_EQ(settings.settings().size(), 32u);
    EXPECT_EQ(settings.settings().begin().key(), "app.theme");
    EXPECT_EQ(settings.get("kernel.precision_tolerance"), Json(1e-06));
    // A key without a value reads as null, and a typed read then returns the caller's fallback.
    // Two lines down the fallback "light" is ignored because the key has a value.
    EXPECT_TRUE(settings.get("gui.window_width").is_null());
    EXPECT_EQ(settings.get_int("gui.window_width", 1400), 1400);
    EXPECT_EQ(settings.get("app.theme", "light"), Json("dark"));
}

TEST_F(SettingsManagerTest, FileValuesAreLaidOverTheDefaultsInPlace)
{
    write_config(R"({"app.theme": "light", "custom.key": 7})");
    SettingsManager settings;
    const Json& stored = settings.settings();
    // The 32 defaults plus one new key make 33. The known key keeps its place at the front and the
    // new one goes to the end.
    ASSERT_EQ(stored.size(), 33u);
    EXPECT_EQ(stored.begin().key(), "app.theme");
    EXPECT_EQ(stored.begin().value(), "light");
    EXPECT_EQ((--stored.end()).key(), "custom.key");
    EXPECT_EQ(settings.get_int("custom.key"), 7);
}

TEST_F(SettingsManagerTest, UnreadableFileIsReportedKeptAsideAndNeverOverwritten)
{
    // "[1, 2, 3]" is valid JSON but still counts as unreadable, because the settings must be an
    // object.
    for (const std::string corrupt : {"{not json", "[1, 2, 3]", ""}) {
        SCOPED_TRACE(corrupt);
        write_config(corrupt);
        testing::internal::CaptureStdout();
        {
            // The manager lives in an inner scope so that the captured output also covers anything
            // printed while it is destroyed.
            SettingsManager settings;
            EXPECT_EQ(settings.settings(), settings.defaults());
            ASSERT_TRUE(settings.set_aside_file().has_value());
            // The file set aside must hold the original text unchanged; only then may saving write
            // a new settings file in its old place.
            EXPECT_EQ(file_io::read_text_file(*settings.set_aside_file()), corrupt);
            EXPECT_TRUE(settings.save_settings());
            fs::remove(*settings.set_aside_file());
        }
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_NE(output.find("Warning: Failed to load settings: "), std::string::npos);
        EXPECT_NE(output.find("kept as"), std::string::npos);
        EXPECT_TRUE(Json::parse(file_io::read_text_file(config_file())).is_object());
    }
}

TEST_F(SettingsManagerTest, UnreadableFileIsAmongTheProblemsToShow)
{
    write_config("{not json");
    testing::internal::CaptureStdout();
    SettingsManager settings;
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(settings.problems().size(), 1u);
    EXPECT_NE(settings.problems().front().find("could not be read"), std::string::npos);
    fs::remove(*settings.set_aside_file());
}

TEST_F(SettingsManagerTest, ASettingsFolderThatIsAFileGivesTheDefaultsAndWritesNothing)
{
    const fs::path app_dir = config_file().parent_path().parent_path();
    // A plain file takes the place of the application folder, so the folders below it cannot be
    // created.
    file_io::write_text_atomically(app_dir, "not a folder");
    testing::internal::CaptureStdout();
    {
        SettingsManager settings;
        EXPECT_EQ(settings.settings(), settings.defaults());
        ASSERT_TRUE(settings.storage_problem().has_value());
        ASSERT_EQ(settings.problems().size(), 1u);
        EXPECT_NE(settings.problems().front().find("Settings will not be saved"), std::string::npos);
        EXPECT_NE(settings.problems().front().find(app_dir.string()), std::string::npos);
        // The change is accepted without an error although it cannot be stored; the failure shows
        // in the result of save_settings.
        settings.set("app.theme", "light");
        EXPECT_FALSE(settings.save_settings());
        settings.set_window_geometry(QByteArray("geometry"));
        EXPECT_FALSE(settings.get_window_geometry().has_value());
    }
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("Warning: Settings will not be saved"), std::string::npos);
    EXPECT_TRUE(fs::is_regular_file(app_dir));
    EXPECT_EQ(file_io::read_text_file(app_dir), "not a folder");
}

TEST_F(SettingsManagerTest, AValueOfTheWrongKindIsReportedReplacedByItsDefaultAndTheFileKept)
{
    // Three of the four values have the wrong kind: a number for text, 30.5 for an integer and
    // text for a flag. The line width 3 is accepted, which leaves three problems.
    const std::string written =
        R"({"app.theme": 42, "render.max_fps": 30.5, "entities.default_line_width": 3, "gui.toolbar_visible": "yes"})";
    write_config(written);
    testing::internal::CaptureStdout();
    {
        SettingsManager settings;
        EXPECT_EQ(settings.get("app.theme"), Json("dark"));
        EXPECT_EQ(settings.get("render.max_fps"), Json(60));
        EXPECT_EQ(settings.get("gui.toolbar_visible"), Json(true));
        // An integer where a floating-point number is expected is still a number of the right kind.
        EXPECT_EQ(settings.get_float("entities.default_line_width"), 3.0);
        ASSERT_EQ(settings.problems().size(), 3u);
        // The message has to name the key, the value found, the kind expected and the default used
        // instead.
        const std::string& theme = settings.problems().front();
        for (const char* part : {"\"app.theme\"", "42", "expected text", "\"dark\""}) {
            EXPECT_NE(theme.find(part), std::string::npos) << part << " in " << theme;
        }
        EXPECT_NE(settings.problems()[1].find("expected integer"), std::string::npos);
    }
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("Warning: Setting \"app.theme\" has the value 42"), std::string::npos);
    // The replacement happens in memory alone, so the user's own text stays on disk until a
    // setting is changed.
    EXPECT_EQ(file_io::read_text_file(config_file()), written) << "rewritten without a change by the user";

    {
        SettingsManager settings;
        testing::internal::CaptureStdout();
        // A real change leads to the file being written, and the whole map goes with it. The
        // refused 42 is then replaced by "dark" on disk as well.
        settings.set("app.language", "de");
        testing::internal::GetCapturedStdout();
    }
    const Json saved = Json::parse(file_io::read_text_file(config_file()));
    EXPECT_EQ(saved["app.theme"], Json("dark"));
    EXPECT_EQ(saved["app.language"], Json("de"));
}

TEST_F(SettingsManagerTest, SaveWritesTheWholeMapAtomicallyInTheDocumentedForm)
{
    {
        SettingsManager settings;
        settings.set("file.recent_files", Json::array({"/tmp/façade.torvex"}));
        ASSERT_TRUE(settings.save_settings());
    }
    const std::string text = file_io::read_text_file(config_file());
    // rfind with position 0 tests whether the text starts this way, which pins the indent of two
    // spaces and the order of the keys.
    EXPECT_EQ(text.rfind("{\n  \"app.theme\": \"dark\",", 0), 0u);
    EXPECT_NE(text.find("\"kernel.precision_tolerance\": 1e-06"), std::string::npos);
    // The decimal in 2.0 has to be written, or the value would come back as an integer.
    EXPECT_NE(text.find("\"entities.default_line_width\": 2.0"), std::string::npos);
    EXPECT_NE(text.find("\"gui.dock_states\": {}"), std::string::npos);
    // Characters outside ASCII are written as escapes; the reload below must turn them back into
    // the same path.
    EXPECT_NE(text.find("fa\\u00e7ade"), std::string::npos);
    EXPECT_EQ(text.back(), '}');
    // The settings file must be alone in its folder, so no temporary file is left after the save.
    EXPECT_EQ(files_in_config_folder(), std::vector<fs::path>{config_file()});

    SettingsManager reloaded;
    EXPECT_EQ(reloaded.get_recent_files(), std::vector<std::string>{"/tmp/façade.torvex"});
    EXPECT_TRUE(reloaded.get("kernel.precision_tolerance").is_number_float());
    EXPECT_TRUE(reloaded.get("app.max_recent_files").is_number_integer());
}

TEST_F(SettingsManagerTest, FailedSaveLeavesTheExistingFileUntouched)
{
    write_config(R"({"app.theme": "light"})");
    SettingsManager settings;
    settings.set("app.theme", "blue");
    // A folder where the temporary file would go makes the write fail before the rename.
    fs::path blocker = config_file();
    // The suffix is appended to the full file name, giving settings.json.tmp.
    blocker += ".tmp";
    fs::create_directory(blocker);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(settings.save_settings());
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Warning: Failed to save settings: "), std::string::npos);
    // The old text with "light" must survive in full, although the manager already holds "blue".
    EXPECT_EQ(file_io::read_text_file(config_file()), R"({"app.theme": "light"})");
    fs::remove(blocker);
}

TEST_F(SettingsManagerTest, SetAnnouncesOnlyRealChanges)
{
    SettingsManager settings;
    std::vector<std::string> announced;
    QObject::connect(&settings, &SettingsManager::setting_changed,
                     [&](const std::string& key, const Json&) { announced.push_back(key); });
    // None of these three calls is a change. 60.0 equals the stored integer 60, which also keeps
    // its integer type; null equals the reading of a missing key and is not stored; the empty
    // object equals the default.
    settings.set("render.max_fps", 60.0);
    settings.set("unset.key", nullptr);
    settings.set("gui.dock_states", Json::object());
    EXPECT_TRUE(announced.empty());
    EXPECT_TRUE(settings.get("render.max_fps").is_number_integer());
    EXPECT_FALSE(settings.settings().contains("unset.key"));

    settings.set("gui.dock_console_visible", true);
    EXPECT_EQ(announced, std::vector<std::string>{"gui.dock_console_visible"});
    // A new key goes to the end of the map instead of being sorted in.
    EXPECT_EQ((--settings.settings().end()).key(), "gui.dock_console_visible");
}

TEST_F(SettingsManagerTest, TypedReadsConvertOrFallBack)
{
    SettingsManager settings;
    // These keys are not in the built-in table, so no default decides which kind of value they may
    // hold.
    settings.set("t.false_text", "false");
    settings.set("t.int_text", " 12 ");
    settings.set("t.real_text", "12.5");
    settings.set("t.real", 7.9);
    settings.set("t.negative_real", -7.9);
    settings.set("t.exponent_text", "1e-3");
    settings.set("t.number", 5);
    settings.set("t.null", nullptr);
    settings.set("t.bool", true);

    // The text "false" reads as true: what it says is not interpreted.
    EXPECT_TRUE(settings.get_bool("t.false_text"));
    EXPECT_FALSE(settings.get_bool("t.null"));
    EXPECT_EQ(settings.get_int("t.int_text", -1), 12);
    // Text must be a whole number to be read as an integer, with blanks around it allowed, so
    // "12.5" falls back to -1. A real number is cut towards zero instead: 7.9 gives 7 and -7.9
    // gives -7.
    EXPECT_EQ(settings.get_int("t.real_text", -1), -1);
    EXPECT_EQ(settings.get_int("t.real", -1), 7);
    EXPECT_EQ(settings.get_int("t.negative_real", -1), -7);
    EXPECT_EQ(settings.get_int("t.bool", -1), 1);
    EXPECT_DOUBLE_EQ(settings.get_float("t.exponent_text"), 0.001);
    EXPECT_EQ(settings.get_string("t.number"), "5");
    EXPECT_EQ(settings.get_string("t.bool"), "True");
    // Null counts as no value, so the fallback is used instead of a text for null.
    EXPECT_EQ(settings.get_string("t.null", "fallback"), "fallback");
}

TEST_F(SettingsManagerTest, RecentFilesMoveToTheFrontAndAreCapped)
{
    SettingsManager settings;
    settings.set("file.recent_files", Json::array({"B", "A", "C"}));
    settings.add_recent_file("A");
    // "A" was already in the list, so it moves to the front and is not entered twice.
    EXPECT_EQ(settings.get_recent_files(), (std::vector<std::string>{"A", "B", "C"}));
    // Paths are compared with their case, so "a" becomes an entry of its own beside "A".
    settings.add_recent_file("a");
    EXPECT_EQ(settings.get_recent_files().front(), "a");

    settings.set("app.max_recent_files", 3);
    settings.add_recent_file("D");
    // Before the cut the list is D, a, A, B, C; a limit of three drops the two oldest.
    EXPECT_EQ(settings.get_recent_files(), (std::vector<std::string>{"D", "a", "A"}));
    // With a limit of 0 even the file just added is cut away.
    settings.set("app.max_recent_files", 0);
    settings.add_recent_file("E");
    EXPECT_TRUE(settings.get_recent_files().empty());
}

TEST_F(SettingsManagerTest, ImportMergesSavesAndAnnouncesEveryImportedKey)
{
    SettingsManager settings;
    const fs::path import_file = fs::path(home_.path().toStdString()) / "import.json";
    // The theme already is "dark", yet its key is announced below: an import reports all its keys
    // in file order, unlike set, which skips equal values.
    file_io::write_text_atomically(import_file, R"({"app.theme": "dark", "app.language": "de", "x.new": [1]})");
    std::vector<std::string> announced;
    QObject::connect(&settings, &SettingsManager::setting_changed,
                     [&](const std::string& key, const Json&) { announced.push_back(key); });
    ASSERT_TRUE(settings.import_settings(import_file.string()));
    EXPECT_EQ(announced, (std::vector<std::string>{"app.theme", "app.language", "x.new"}));
    EXPECT_EQ(settings.get_string("app.language"), "de");
    // Keys that the imported file does not mention keep their values.
    EXPECT_EQ(settings.get_int("render.max_fps"), 60);
    // The import writes the settings file itself; no save is called here.
    EXPECT_EQ(Json::parse(file_io::read_text_file(config_file()))["app.language"], "de");

    file_io::write_text_atomically(import_file, "not json");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(settings.import_settings(import_file.string()));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Error importing settings: "), std::string::npos);
    // The count is still three, so a failed import announces nothing.
    EXPECT_EQ(announced.size(), 3u);
}

TEST_F(SettingsManagerTest, CleanupRemovesOnlyOldCacheFiles)
{
    SettingsManager settings;
    const fs::path cache = settings.get_cache_dir();
    // File times use a clock of their own, so "now" has to come from it for the subtraction to be
    // meaningful.
    const auto now = fs::file_time_type::clock::now();
    // The ages of eight and six days lie on either side of the limit for removal.
    for (const auto& [name, age_days] : {std::pair{"old.bin", 8}, std::pair{"recent.bin", 6}}) {
        file_io::write_text_atomically(cache / name, "x");
        fs::last_write_time(cache / name, now - std::chrono::hours(24 * age_days));
    }
    // The cleanup meets a folder among the files and has to leave it in place.
    fs::create_directory(cache / "sub");
    settings.cleanup_old_files();
    EXPECT_FALSE(fs::exists(cache / "old.bin"));
    EXPECT_TRUE(fs::exists(cache / "recent.bin"));
    EXPECT_TRUE(fs::exists(cache / "sub"));
}

} // namespace
