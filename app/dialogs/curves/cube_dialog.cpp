/*
 * Puts up a form for a cube's centre and side length and asks the application to build the cube
 * from them. The constructor makes the number boxes first, then setup_ui lays them out and
 * connects the buttons. A click on the create button reads the boxes once, calls the application
 * and closes the dialog as accepted only on success; a failure leaves it open with its values.
 */
#include "dialogs/curves/cube_dialog.h"

#include "core/application.h"
#include "support/text_format.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <iostream>

// The second argument for the side is its minimum, so the side runs from 0.1 to the default 1000
// and a zero or negative one cannot be entered.
CreateCubeDialog::CreateCubeDialog(VellaroApplication* cad_app)
    : CurveDialogBase(cad_app)
    , center_x(coordinate_box(0.0))
    , center_y(coordinate_box(0.0))
    , center_z(coordinate_box(0.0))
    , side_length(coordinate_box(1.0, 0.1))
{
    setWindowTitle("Create Cube");
    setMinimumSize(400, 300);
    setup_ui();
}

void CreateCubeDialog::setup_ui()
{
    QVBoxLayout* layout = form_layout(this);
    layout->addWidget(title_label("Create Cube"));
    layout->addWidget(vector_group("Cube Center Point", center_x, center_y, center_z));
    auto* dimensions = new QGroupBox("Cube Dimensions");
    auto* grid = new QGridLayout(dimensions);
    grid->addWidget(new QLabel("Side Length:"), 0, 0);
    grid->addWidget(side_length, 0, 1);
    layout->addWidget(dimensions);
    auto* row = new QHBoxLayout;
    create_button = new QPushButton("Create Cube");
    create_button->setStyleSheet(button_style("#4CAF50", "#45a049"));
    cancel_button = new QPushButton("Cancel");
    cancel_button->setStyleSheet(button_style("#f44336", "#da190b"));
    row->addWidget(create_button);
    row->addWidget(cancel_button);
    layout->addLayout(row);
    connect(create_button, &QPushButton::clicked, this, &CreateCubeDialog::create_cube);
    connect(cancel_button, &QPushButton::clicked, this, &QDialog::reject);
}

void CreateCubeDialog::create_cube()
{
    run_create("cube", [&] {
        const Eigen::Vector3d c = vector_of(center_x, center_y, center_z);
        const double side = side_length->value();
        std::cout << "🔵 Creating cube: center=" << triple_text(c) << ", side=" << text_format::format_real(side)
                  << std::endl;
        // The cube is made by the application and not through `kernel`, so the base class's own
        // kernel cannot stand in for a missing application.
        if (cad_app == nullptr) {
            std::cout << "❌ No CAD application available" << std::endl;
            show_critical("Error", "Failed to create cube: no application to create it in");
            return;
        }
        if (!cad_app->create_cube_with_params(c.x(), c.y(), c.z(), side)) {
            std::cout << "❌ Failed to create cube" << std::endl;
            report_kernel_failure("Failed to create cube");
            return;
        }
        std::cout << "✅ Cube created successfully" << std::endl;
        accept();
    });
}
