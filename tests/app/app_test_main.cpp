// Every application test runs with HOME and the Qt settings store in a fresh temporary folder, so
// no test reads or writes the user's real settings. Qt widgets need a QApplication, made here.
#include "main/startup.h"

#include "gui/vtk_view_widget.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdlib>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QTemporaryDir home;
    if (!home.isValid()) {
        return 2;
    }
    setenv("HOME", home.path().toUtf8().constData(), 1);
    setenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8().constData(), 1);
    VtkViewWidget::set_default_surface_format();
    const auto application = setup_application(argc, argv);
    return RUN_ALL_TESTS();
}
