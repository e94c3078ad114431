#include "dialogs/network_surfaces/network_surface_dialogs.h"

#include "binding/safe_tolvane.h"

#include <Eigen/Core>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cmath>
#include <stdexcept>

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
                         "• U curves run in u and lie at v values, V curves run in v and lie at u values: where the "
                         "curves meet\n"
                         "• The surface interpolates every curve; at least 2 curves in each direction")
{
    auto* parameters = new QGroupBox("Surface Type");
    auto* form = new QFormLayout(parameters);
    surface_type_combo = new QComboBox;
    surface_type_combo->addItems({"Basic Gordon", "Advanced Gordon"});
    form->addRow("Type:", surface_type_combo);
    main_layout()->addWidget(parameters);

    auto* placement = new QGroupBox("Gordon Surface Parameters");
    auto* placement_form = new QFormLayout(placement);
    parameterization_combo = new QComboBox;
    parameterization_combo->addItems({"Automatic (Equal Spacing)", "Chord Length", "Centripetal", "Custom Parameters"});
    parameterization_combo->setToolTip("Where each family's curves lie across the surface: the parameters at which "
                                       "the curves of the other family meet them");
    placement_form->addRow("Parameterization:", parameterization_combo);
    custom_parameters_group = new QGroupBox("Custom Parameter Values");
    auto* custom_form = new QFormLayout(custom_parameters_group);
    u_parameters_edit = new QLineEdit;
    u_parameters_edit->setPlaceholderText("0.0, 0.33, 0.66, 1.0");
    v_parameters_edit = new QLineEdit;
    v_parameters_edit->setPlaceholderText("0.0, 0.5, 1.0");
    custom_form->addRow("U Parameters (comma-separated):", u_parameters_edit);
    custom_form->addRow("V Parameters (comma-separated):", v_parameters_edit);
    custom_parameters_group->setVisible(false);
    placement_form->addRow(custom_parameters_group);
    connect(parameterization_combo, &QComboBox::currentIndexChanged, this,
            [this](int index) { custom_parameters_group->setVisible(index == custom_parameters); });
    main_layout()->addWidget(placement);
    finish_layout();
}

namespace {

// Typed values, one per piece between commas; none for an empty text.
std::optional<std::vector<double>> typed_values(const QString& text, const char* family)
{
    if (text.trimmed().isEmpty()) {
        return std::nullopt;
    }
    std::vector<double> values;
    for (const QString& piece : text.split(',')) {
        bool ok = false;
        const double value = piece.trimmed().toDouble(&ok);
        if (!ok) {
            throw std::invalid_argument(std::string("Invalid custom parameters: the ") + family + " value \"" +
                                        piece.trimmed().toStdString() + "\" is not a number");
        }
        values.push_back(value);
    }
    return values;
}

// The values of a family from the distances between neighbouring curves (the mean over points at
// the same fraction of each curve's interval), each distance raised to `exponent` (1 chord length,
// 0.5 centripetal) and summed from 0 to 1.
std::vector<double> spacing_values(const KernelApi& api, const std::vector<int>& curves, double exponent)
{
    constexpr int samples = 11;
    const auto points = [&](int curve) {
        double t0 = 0.0, t1 = 0.0;
        if (api.get_curve_parameter_range(curve, &t0, &t1) != 1) {
            throw std::invalid_argument("the kernel could not give a curve's parameter range");
        }
        std::vector<Eigen::Vector3d> along;
        for (int k = 0; k < samples; ++k) {
            Eigen::Vector3d p;
            if (api.evaluate_curve_position(curve, t0 + (t1 - t0) * k / (samples - 1), &p.x(), &p.y(), &p.z()) != 0) {
                throw std::invalid_argument("the kernel could not evaluate a curve");
            }
            along.push_back(p);
        }
        return along;
    };
    std::vector<double> values = {0.0};
    std::vector<Eigen::Vector3d> previous = points(curves.front());
    for (std::size_t i = 1; i < curves.size(); ++i) {
        const std::vector<Eigen::Vector3d> next = points(curves[i]);
        double distance = 0.0;
        for (int k = 0; k < samples; ++k) {
            distance += (next[k] - previous[k]).norm() / samples;
        }
        values.push_back(values.back() + std::pow(distance, exponent));
        previous = next;
    }
    if (!(values.back() > 0.0)) {
        throw std::invalid_argument("the curves of a family lie on each other, so their spacing gives no values");
    }
    for (double& value : values) {
        value /= values.back();
    }
    return values;
}

} // namespace

std::optional<std::vector<double>> GordonSurfaceDialog::family_parameters(Family family) const
{
    switch (parameterization_combo->currentIndex()) {
    case chord_length:
    case centripetal:
        return spacing_values(kernel->library()->api(), selected_curves[family],
                              parameterization_combo->currentIndex() == chord_length ? 1.0 : 0.5);
    case custom_parameters: {
        const char* name = family == u_family ? "U" : "V";
        auto values = typed_values((family == u_family ? u_parameters_edit : v_parameters_edit)->text(), name);
        if (values && values->size() != selected_curves[family].size()) {
            throw std::invalid_argument("Invalid custom parameters: " + std::to_string(values->size()) + " " + name +
                                        " values for " + std::to_string(selected_curves[family].size()) + " " +
                                        name + " curves");
        }
        return values;
    }
    default:
        return std::nullopt;
    }
}

int GordonSurfaceDialog::build_surface()
{
    if (!kernel->is_loaded()) {
        return 0;
    }
    std::optional<std::vector<double>> u_parameters;
    std::optional<std::vector<double>> v_parameters;
    try {
        u_parameters = family_parameters(u_family);
        v_parameters = family_parameters(v_family);
    } catch (const std::invalid_argument& error) {
        own_refusal = QString::fromStdString(error.what());
        return 0;
    }
    const auto& u = selected_curves[u_family];
    const auto& v = selected_curves[v_family];
    return surface_type_combo->currentIndex() == 0
               ? kernel->create_basic_gordon_surface(u, v, u_parameters, v_parameters)
               : kernel->create_advanced_gordon_surface(u, v, u_parameters, v_parameters);
}
