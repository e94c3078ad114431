// Starts the real program next to the built kernel, finds its window on the X server, checks its
// title and size, closes it with the Exit shortcut and expects a clean exit.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

QString run_xdotool(const QStringList& arguments)
{
    QProcess xdotool;
    xdotool.start("xdotool", arguments);
    xdotool.waitForFinished(15000);
    return QString::fromUtf8(xdotool.readAllStandardOutput()).trimmed();
}

TEST(ProgramStart, ShowsTheMainWindowAndExitsCleanly)
{
    if (QGuiApplication::platformName() == "offscreen") {
        GTEST_SKIP() << "needs a real X server";
    }
    if (QStandardPaths::findExecutable("xdotool").isEmpty()) {
        GTEST_SKIP() << "xdotool is not installed";
    }
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home.path());
    environment.insert("XDG_CONFIG_HOME", home.path() + "/.config");
    environment.insert("QUORLIN_DEBUG", "1");
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(ZUVAVIR_PROGRAM_PATH, {});
    ASSERT_TRUE(program.waitForStarted(10000));

    // Other tests may show a window of the same title at the same time: look only at this process's.
    // xdotool gives up when a window of another test vanishes under its search, so ask again.
    QString window;
    for (int attempt = 0; attempt < 40 && window.isEmpty(); ++attempt) {
        window = run_xdotool({"search", "--sync", "--onlyvisible", "--pid", QString::number(program.processId()),
                              "--name", "^Quorlin - Professional Surface Modeling$"})
                     .section('\n', 0, 0);
        if (window.isEmpty()) {
            program.waitForFinished(250);
        }
    }
    ASSERT_FALSE(window.isEmpty());
    EXPECT_EQ(run_xdotool({"getwindowname", window}), "Quorlin - Professional Surface Modeling");
    EXPECT_TRUE(run_xdotool({"getwindowgeometry", window}).contains("Geometry: 1400x900"));

    // Windows of tests running beside this one can take the keyboard focus: retry a few times.
    for (int attempt = 0; attempt < 5 && program.state() != QProcess::NotRunning; ++attempt) {
        run_xdotool({"windowfocus", "--sync", window});
        run_xdotool({"key", "--clearmodifiers", "ctrl+q"});
        program.waitForFinished(4000);
    }
    ASSERT_EQ(program.state(), QProcess::NotRunning);
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);

    const QString output = QString::fromUtf8(program.readAll());
    EXPECT_TRUE(output.contains("🚀 Vellaro Professional started successfully"));
    // The library beside the program is the first one tried.
    const QString beside_program = QFileInfo(ZUVAVIR_PROGRAM_PATH).absolutePath() + "/libtolvane.so";
    EXPECT_TRUE(output.contains("Native kernel loaded: " + beside_program) ||
                output.contains("Failed to load " + beside_program + ": "))
        << output.toStdString();
    EXPECT_TRUE(output.contains("🚪 Application: Exit requested"));
}

} // namespace
