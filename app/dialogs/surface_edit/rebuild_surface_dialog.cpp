#include "dialogs/surface_edit/rebuild_surface_dialog.h"

#include "binding/kernel_library.h"
#include "core/debug_config.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>

#include <vector>

namespace {

// The kernel's largest control-point count in one direction, with room for points it adds.
constexpr int max_count = 510;

QSpinBox* make_spin(QWidget* parent, int minimum, int maximum, int value)
{
    auto* spin = new QSpinBox(parent);
    spin->setRange(minimum, maximum);
    spin->setValue(value);
    return spin;
}

} // namespace

RebuildSurfaceDialog::RebuildSurfaceDialog(VellaroApplication* application)
    : SurfaceEditDialog("Rebuild Surface", "Select Surface to Rebuild", application)
{
    setMinimumSize(500, 550);
    auto* grid = new QGridLayout;
    u_degree_spin = make_spin(this, 1, 9, 3);
    v_degree_spin = make_spin(this, 1, 9, 3);
    u_count_spin = make_spin(this, 2, 500, 8);
    v_count_spin = make_spin(this, 2, 500, 8);
    replace_original_check = new QCheckBox("Replace original surface", this);
    grid->addWidget(new QLabel("U Degree:", this), 0, 0);
    grid->addWidget(u_degree_spin, 0, 1);
    grid->addWidget(new QLabel("V Degree:", this), 1, 0);
    grid->addWidget(v_degree_spin, 1, 1);
    grid->addWidget(new QLabel("U Control Points:", this), 2, 0);
    grid->addWidget(u_count_spin, 2, 1);
    grid->addWidget(new QLabel("V Control Points:", this), 3, 0);
    grid->addWidget(v_count_spin, 3, 1);
    grid->addWidget(replace_original_check, 4, 0, 1, 2);
    controls_layout()->addLayout(grid);
    finish_layout({"The control-point count in each direction must exceed its degree",
                   "With 'Replace original' the original leaves the model only once the new surface is in it"},
                  "Rebuild Surface");
}

void RebuildSurfaceDialog::apply()
{
    const auto surface = chosen_surface();
    if (!surface) {
        show_error("Invalid input: No surface selected");
        return;
    }
    if (u_count_spin->value() <= u_degree_spin->value() || v_count_spin->value() <= v_degree_spin->value()) {
        show_error("Invalid input: the control-point count in each direction must exceed its degree");
        return;
    }
    const KernelApi* api = kernel();
    if (api == nullptr || api->rebuild_surface_with_control_points == nullptr) {
        show_error("Failed to rebuild surface: the kernel offers no surface rebuild");
        return;
    }
    const int rebuilt = api->rebuild_surface_with_control_points(*surface, u_count_spin->value(), v_count_spin->value(),
                                                                 u_degree_spin->value(), v_degree_spin->value());
    if (rebuilt <= 0) {
        show_error("Failed to rebuild surface: " + QString::fromStdString(kernel_error()));
        return;
    }
    if (!register_in_place_of(*surface, rebuilt, replace_original_check->isChecked(), "bspline_surface")) {
        show_error("Failed to rebuild surface: the model refused the rebuilt surface; the original is kept");
        return;
    }
    // The kernel keeps the source's creases and adds control points there; the user should know.
    int u_count = 0, v_count = 0;
    std::vector<double> net(3 * static_cast<std::size_t>(max_count) * max_count);
    if (api->get_surface_control_points != nullptr &&
        api->get_surface_control_points(rebuilt, net.data(), max_count * max_count, &u_count, &v_count) > 0 &&
        (u_count != u_count_spin->value() || v_count != v_count_spin->value())) {
        show_warning(QString("The rebuilt surface has %1 x %2 control points in place of %3 x %4: the kernel added "
                             "points where the surface has creases.")
                         .arg(u_count)
                         .arg(v_count)
                         .arg(u_count_spin->value())
                         .arg(v_count_spin->value()));
    }
    debug_config::debug_success("kernel", "Rebuilt surface " + std::to_string(*surface) + " as " + std::to_string(rebuilt));
    accept();
}
