#pragma once

#include <QDir>
#include <QFile>
#include <QObject>
#include <QTemporaryDir>

#include <string>
#include <vector>

// Runs a test in a fresh working directory and returns to the old one afterwards. The directory is
// a folder inside a temporary folder of the test's own, so that the kernel candidates relative to
// it ("./", "./kernel/", "../") all lie in folders no other process writes to: the parent of a
// plain temporary folder is the machine's shared temporary folder.
class ScopedWorkingDirectory {
public:
    ScopedWorkingDirectory()
        : path_(directory_.filePath("work")), previous_(QDir::currentPath())
    {
        QDir().mkpath(path_);
        QDir::setCurrent(path_);
    }
    ~ScopedWorkingDirectory() { QDir::setCurrent(previous_); }

    QString path() const { return path_; }

private:
    QTemporaryDir directory_;
    QString path_;
    QString previous_;
};

inline void write_text_file(const QString& path, const std::string& content)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(content.data(), static_cast<qint64>(content.size()));
}

inline std::string read_text_file(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll().toStdString();
}

// Records every action id a sender emits.
template <typename Sender>
void connect_ids(Sender* sender, void (Sender::*signal)(const std::string&), std::vector<std::string>& ids)
{
    QObject::connect(sender, signal, sender, [&ids](const std::string& id) { ids.push_back(id); });
}
