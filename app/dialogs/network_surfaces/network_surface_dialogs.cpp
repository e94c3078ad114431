#include "dialogs/network_surfaces/network_surface_dialogs.h"

#include "binding/safe_tolvane.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QVBoxLayout>

ThroughCurveNetworkDialog::ThroughCurveNetworkDialog(VellaroApplication* cad_app_, const QString& title)
    : CurveNetworkDialog(cad_app_, title, "Through Curve Network Surface",
                         "• U curves are the profiles, V curves the guides; each U curve must meet each V curve\n"
                         "• The surface interpolates every curve; at least 2 curves in each direction")
{
    auto* parameters = new QGroupBox("Network Parameters");
    auto* form = new QFormLayout(parameters);
    tolerance_spinbox = new QDoubleSpinBox;
    tolerance_spinbox->setDecimals(8);
    tolerance_spinbox->setRange(1e-8, 0.01);
    tolerance_spinbox->setValue(1e-6);
    tolerance_spinbox->setSingleStep(1e-7);
    tolerance_spinbox->setToolTip("Largest distance allowed between two curves where they meet");
    form->addRow("Intersection Tolerance:", tolerance_spinbox);
    main_layout()->addWidget(parameters);
    finish_layout();
}

int ThroughCurveNetworkDialog::build_surface()
{
    const auto& library = kernel->library();
    if (library == nullptr || !library->has("create_through_curve_network_surface")) {
        return 0;
    }
    std::vector<int> u_curves = selected_curves[u_family];
    std::vector<int> v_curves = selected_curves[v_family];
    return library->api().create_through_curve_network_surface(u_curves.data(), static_cast<int>(u_curves.size()),
                                                               v_curves.data(), static_cast<int>(v_curves.size()),
                                                               tolerance_spinbox->value());
}

GordonSurfaceDialog::GordonSurfaceDialog(VellaroApplication* cad_app_, const QString& title)
    : CurveNetworkDialog(cad_app_, title, "Gordon Surface",
                         "• U curves run in u and are spread evenly in v; V curves run in v, spread evenly in u\n"
                         "• The surface interpolates every curve; at least 2 curves in each direction")
{
    auto* parameters = new QGroupBox("Surface Type");
    auto* form = new QFormLayout(parameters);
    surface_type_combo = new QComboBox;
    surface_type_combo->addItems({"Basic Gordon", "Advanced Gordon"});
    form->addRow("Type:", surface_type_combo);
    main_layout()->addWidget(parameters);
    finish_layout();
}

int GordonSurfaceDialog::build_surface()
{
    if (!kernel->is_loaded()) {
        return 0;
    }
    return surface_type_combo->currentIndex() == 0
               ? kernel->create_basic_gordon_surface(selected_curves[u_family], selected_curves[v_family])
               : kernel->create_advanced_gordon_surface(selected_curves[u_family], selected_curves[v_family]);
}
