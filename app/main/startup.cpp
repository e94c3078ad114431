/*
 * Starts the Qt program under a guard: debug settings and the surface format first, then the
 * application object, settings and window, then the event loop.
 */
#include "main/startup.h"

#include "core/application.h"
#include "support/debug_config.h"
#include "support/guarded.h"
#include "support/settings_manager.h"
#include "gui/enhanced_vtk_widget.h"


#include <iostream>

// QApplication keeps a reference to argc, so the caller's variable must outlive the returned
// object; a by-value parameter here would dangle.
std::unique_ptr<QApplication> setup_application(int& argc, char** argv)
{
    auto application = std::make_unique<QApplication>(argc, argv);
    QApplication::setApplicationName("Quorlin");
    QApplication::setApplicationVersion("2.0.0");
    QApplication::setOrganizationName("Melvarch Consulting LLC");
    QApplication::setOrganizationDomain("melvarch.com");
    QApplication::setApplicationDisplayName("Quorlin - Professional Surface Modeling");
    QApplication::setStyle("Fusion");
    return application;
}

int run_application(int& argc, char** argv)
{
    debug_config::initialize_from_environment();
    VtkViewWidget::set_default_surface_format();
    return guarded::run_guarded<int>(
        [&] {
            // Destruction runs in reverse order of these declarations: the window goes first,
            // while the settings manager it points to and the QApplication its widgets need still
            // exist.
            const auto application = setup_application(argc, argv);
            SettingsManager settings_manager;
            VellaroApplication window(&settings_manager);
            window.show();
            window.vtk_widget->render();
            window.log_message("🚀 Vellaro Professional started successfully");
            window.log_message("📊 Modular architecture initialized");
            return application->exec();
        },
        [](const std::string& error) {
            std::cout << "❌ Failed to start application: " << error << std::endl;
            guarded::write_stack_trace(error);
        },
        1);
}
