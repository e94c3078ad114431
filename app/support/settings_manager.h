#pragma once

#include "support/json.h"

#include <QByteArray>
#include <QObject>
#include <QSettings>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The application's store of user preferences: dotted keys laid over a built-in table of 32
// defaults, kept in ~/.vellaro/config/settings.json; window geometry and state live in the Qt store.
class SettingsManager : public QObject {
    Q_OBJECT

public:
    SettingsManager();
    // Writes the settings file, unless the folder cannot be used or the file is kept as written
    // (see `problems`).
    ~SettingsManager() override;

    SettingsManager(const SettingsManager&) = delete;
    SettingsManager& operator=(const SettingsManager&) = delete;

    // The stored value; for keys not stored, `fallback` when given, else the table's default or null.
    Json get(const std::string& key, const Json& fallback = nullptr) const;
    // Stores and announces a value that differs from the stored one; never writes the file.
    void set(const std::string& key, const Json& value);

    bool get_bool(const std::string& key, bool fallback = false) const;
    int get_int(const std::string& key, int fallback = 0) const;
    double get_float(const std::string& key, double fallback = 0.0) const;
    std::string get_string(const std::string& key, const std::string& fallback = {}) const;

    void load_settings();
    // Returns whether the file was written.
    bool save_settings();
    void reset_to_defaults();

    std::vector<std::string> get_recent_files() const;
    void add_recent_file(const std::string& filepath);

    std::optional<QByteArray> get_window_geometry() const;
    void set_window_geometry(const QByteArray& geometry);
    std::optional<QByteArray> get_window_state() const;
    void set_window_state(const QByteArray& state);

    Json get_theme_settings() const;
    Json get_rendering_settings() const;
    Json get_entity_settings() const;

    bool export_settings(const std::string& filepath) const;
    bool import_settings(const std::string& filepath);

    Json get_plugin_settings(const std::string& plugin_name) const;
    void set_plugin_setting(const std::string& plugin_name, const std::string& key, const Json& value);

    const std::filesystem::path& get_cache_dir() const { return cache_dir; }
    const std::filesystem::path& get_plugins_dir() const { return plugins_dir; }
    // Deletes regular files directly in the cache folder that are older than seven days.
    void cleanup_old_files();

    const Json& defaults() const { return defaults_; }
    const Json& settings() const { return settings_; }
    // Where an unreadable settings file was moved at the last load, if one was.
    const std::optional<std::filesystem::path>& set_aside_file() const { return set_aside_file_; }
    // What the user must be told about the settings since start-up: a folder that cannot be used,
    // an unreadable file, values of the wrong kind. Each is also printed to the console.
    const std::vector<std::string>& problems() const { return problems_; }
    // Why nothing can be saved (the settings folder cannot be used), or no value.
    const std::optional<std::string>& storage_problem() const { return storage_problem_; }

    // Equality of setting values: numbers by value whatever their kind, objects in any key order.
    static bool values_equal(const Json& a, const Json& b);

signals:
    void setting_changed(const std::string& key, const Json& value);

private:
    // Creates the folders; on failure records why nothing will be saved.
    void prepare_folders();
    void set_aside_unreadable_file(const std::string& reason);
    // Lays the entries of `stored` over `settings_`, except values whose kind differs from their
    // default's, which are reported and leave the default in force. Returns the applied keys.
    std::vector<std::string> lay_over_settings(const Json& stored);
    void report_problem(const std::string& problem);
    std::string serialized_settings() const;

    QSettings qsettings;
    std::filesystem::path app_dir;
    std::filesystem::path config_dir;
    std::filesystem::path cache_dir;
    std::filesystem::path plugins_dir;
    std::filesystem::path config_file;
    const Json defaults_;
    Json settings_;
    std::optional<std::filesystem::path> set_aside_file_;
    // Set when an unreadable file could not be moved aside: saving would destroy it.
    bool save_blocked_ = false;
    // Set when the file held values of the wrong kind: it stays as the user wrote it until a
    // setting of the table is changed, the settings are reset or a file is imported.
    bool keep_file_until_change_ = false;
    std::optional<std::string> storage_problem_;
    std::vector<std::string> problems_;
};
