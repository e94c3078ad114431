// The curvature comb dialog's window: widgets, connections and the list of analysable entities.
#include "analysis/curvature_comb_dialog.h"
#include "gui/no_effect.h"

#include "entities/entity_lifecycle_manager.h"
#include "gui/enhanced_vtk_widget.h"
#include "gui/list_rows.h"
#include "gui/whole_value_spin_box.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include <array>
#include <string_view>

namespace {

// An entity whose type is in neither of these two arrays does not appear in the dialog. Names are
// compared exactly, case included. Keep the array size equal to the number of names: a larger size
// leaves an empty entry, which would match an entity with an empty type.
constexpr std::array<std::string_view, 5> curve_types = {"line", "circle", "arc", "bezier_curve", "bspline_curve"};
constexpr std::array<std::string_view, 5> surface_types = {"bspline_surface", "bezier_surface", "plane", "sphere",
                                                           "cylinder"};

bool listed_in(std::string_view type, const auto& types)
{
    return std::find(types.begin(), types.end(), type) != types.end();
}

// The box is returned without a parent. It gets one, and with it an owner, when the caller adds it
// to a form that belongs to a widget.
QSpinBox* sample_spin_box(int minimum, int maximum, int value, const QString& suffix)
{
    auto* box = new QSpinBox;
    // The range has to come before the value, because setValue clamps to the current range. A new
    // QSpinBox ends at 99, so the 100 curve samples would otherwise start as 99.
    box->setRange(minimum, maximum);
    box->setValue(value);
    box->setSuffix(suffix);
    box->setSingleStep(1);
    return box;
}

// The first item becomes the current one. The analysis code looks choices up by their visible
// text, so rewording an item here means changing the matching lookup table too, or the choice
// falls back to a default.
QComboBox* combo_box(const QStringList& items)
{
    auto* box = new QComboBox;
    box->addItems(items);
    return box;
}

// A group box holding a form with one labelled row.
QGroupBox* form_group(const QString& title, const QString& label, QWidget* field)
{
    auto* group = new QGroupBox(title);
    auto* form = new QFormLayout(group);
    // Adding the row makes the group the parent of field, so the field is deleted together with
    // the group.
    form->addRow(label, field);
    return group;
}

// Lets the constructor's initializer list cope with a missing view: the renderer is then null as
// well.
vtkRenderer* renderer_of(EnhancedVTKWidget* view)
{
    return view != nullptr ? view->renderer() : nullptr;
}

} // namespace

// Members are initialized in the order the header declares them, not the order written here.
// analysis_manager is built from the renderer member, so renderer must stay declared before it.
CurvatureCombDialog::CurvatureCombDialog(SafeTolvane* kernel, EntityLifecycleManager* registry,
                                         EnhancedVTKWidget* view, QWidget* parent)
    : QDialog(parent)
    , kernel(kernel)
    , registry(registry)
    , view(view)
    , renderer(renderer_of(view))
    , analysis_manager(create_curvature_comb_manager(kernel, renderer))
{
    // Held as a replaceable function so that the export can run without opening a file dialog. The
    // default returns an empty string when the user cancels, which the export takes as a request
    // to stop.
    choose_export_path = [this](const QString& suggested_name) {
        return QFileDialog::getSaveFileName(this, "Export Curvature Data", suggested_name, "CSV files (*.csv)");
    };
    setWindowTitle("Curvature Comb Analysis");
    setMinimumSize(800, 700);
    resize(1000, 800);
    // The order matters: setup_ui creates the widgets that setup_connections connects and
    // populate_entities fills.
    setup_ui();
    setup_connections();
    populate_entities();
    // Single shot gives one redraw per pause in the scale changes. A repeating timer would go on
    // redrawing every 100 ms after the first change.
    update_timer.setSingleShot(true);
    connect(&update_timer, &QTimer::timeout, this, &CurvatureCombDialog::apply_real_time_updates);
}

CurvatureCombDialog::~CurvatureCombDialog() = default;

void CurvatureCombDialog::setup_ui()
{
    // Passing the dialog makes this its main layout, so the widgets added below become children of
    // the dialog and are deleted with it.
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(10);

    auto* title = new QLabel("Curvature Comb Analysis");
    QFont title_font;
    title_font.setPointSize(14);
    title_font.setBold(true);
    title->setFont(title_font);
    layout->addWidget(title);

    auto* splitter = new QSplitter(Qt::Horizontal);
    // The stretch factors below go by position: 0 is the control panel added first, 1 the results
    // panel. Equal factors share out extra width evenly.
    splitter->addWidget(create_control_panel());
    splitter->addWidget(create_results_panel());
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter);

    auto* buttons = new QHBoxLayout;
    // The buttons are kept as members because setup_connections needs them after this method has
    // returned.
    analyze_button = new QPushButton("Analyze Selected");
    analyze_button->setStyleSheet("QPushButton { background-color: #4CAF50; color: white; font-weight: bold; }");
    update_button = new QPushButton("Update Visualization");
    clear_button = new QPushButton("Clear All");
    close_button = new QPushButton("Close");
    buttons->addWidget(analyze_button);
    buttons->addWidget(update_button);
    buttons->addWidget(clear_button);
    buttons->addStretch();
    buttons->addWidget(close_button);
    layout->addLayout(buttons);
}

QWidget* CurvatureCombDialog::create_control_panel()
{
    auto* panel = new QWidget;
    auto* layout = new QVBoxLayout(panel);

    auto* entity_group = new QGroupBox("Select Entity");
    auto* entity_layout = new QVBoxLayout(entity_group);
    entity_list = new QListWidget;
    // In this mode a click toggles one row and leaves the others selected, so several entities can
    // go into one run of perform_analysis.
    entity_list->setSelectionMode(QAbstractItemView::MultiSelection);
    list_rows::keep_rows(entity_list);
    entity_layout->addWidget(entity_list);
    layout->addWidget(entity_group);

    auto* tabs = new QTabWidget;
    tabs->addTab(create_curve_analysis_tab(), "Curve Analysis");
    tabs->addTab(create_surface_analysis_tab(), "Surface Analysis");
    tabs->addTab(create_visualization_tab(), "Visualization");
    layout->addWidget(tabs);
    return panel;
}

QWidget* CurvatureCombDialog::create_curve_analysis_tab()
{
    auto* tab = new QWidget;
    auto* layout = new QVBoxLayout(tab);

    auto* sampling = new QGroupBox("Sampling Parameters");
    auto* form = new QFormLayout(sampling);
    // analyze_curve reads this count when it runs. Changing it does not touch combs already drawn
    // until they are analysed again.
    curve_sample_count = sample_spin_box(10, 1000, 100, " points");
    form->addRow("Sample Count:", curve_sample_count);
    curve_sampling_method = combo_box({"Uniform Parameter", "Uniform Arc Length", "Adaptive"});
    form->addRow("Sampling Method:", curve_sampling_method);
    // analyze_curve passes the sample count but not this choice, so the control is marked with the
    // reason it changes nothing.
    show_without_effect(curve_sampling_method, "the comb samples every curve evenly in its parameter");
    layout->addWidget(sampling);

    auto* options = new QGroupBox("Analysis Options");
    auto* options_layout = new QVBoxLayout(options);
    show_inflections = new QCheckBox("Show Inflection Points");
    // apply_display_options copies this state to the visualizer before a drawing, so a toggle
    // shows at the next analysis or update, not at once.
    show_inflections->setChecked(true);
    show_radius_values = new QCheckBox("Show Radius Values");
    options_layout->addWidget(show_inflections);
    options_layout->addWidget(show_radius_values);
    show_without_effect(show_radius_values, "the comb draws no radius values");
    layout->addWidget(options);
    layout->addStretch();
    return tab;
}

QWidget* CurvatureCombDialog::create_surface_analysis_tab()
{
    auto* tab = new QWidget;
    auto* layout = new QVBoxLayout(tab);

    surface_curvature_type = combo_box({"Gaussian Curvature", "Mean Curvature", "Principal Min Curvature",
                                        "Principal Max Curvature", "U Direction Curvature", "V Direction Curvature"});
    // Without this the first item, Gaussian, would be current. The text must equal an item
    // exactly, as a fixed-choice combo box ignores text it does not hold. Mean is also the
    // fallback that analyze_surface uses.
    surface_curvature_type->setCurrentText("Mean Curvature");
    layout->addWidget(form_group("Curvature Type", "Type:", surface_curvature_type));

    auto* sampling = new QGroupBox("Sampling Parameters");
    auto* form = new QFormLayout(sampling);
    surface_u_samples = sample_spin_box(5, 100, 20, " samples");
    surface_v_samples = sample_spin_box(5, 100, 20, " samples");
    form->addRow("U Direction:", surface_u_samples);
    form->addRow("V Direction:", surface_v_samples);
    layout->addWidget(sampling);
    layout->addStretch();
    return tab;
}

QWidget* CurvatureCombDialog::create_visualization_tab()
{
    auto* tab = new QWidget;
    auto* layout = new QVBoxLayout(tab);

    // Not every mode suits both kinds of entity. With "Heatmap Surface" chosen a curve is drawn as
    // needles only, and with "Curve Colored" a surface is drawn as a heatmap, because the lookup
    // tables of analyze_curve and analyze_surface leave those entries out.
    display_mode = combo_box({"Needles Only", "Curve Colored", "Combined", "Heatmap Surface"});
    layout->addWidget(form_group("Display Mode", "Mode:", display_mode));
    color_scheme = combo_box({"Red/Blue", "Rainbow", "Heat Map", "Grayscale"});
    layout->addWidget(form_group("Color Scheme", "Colors:", color_scheme));

    auto* scale_group = new QGroupBox("Comb Scale");
    auto* scale_layout = new QVBoxLayout(scale_group);
    auto* scale_form = new QFormLayout;
    // This box holds the scale that analyses and live updates read; the slider is a second way to
    // set it.
    scale_factor = new WholeValueSpinBox;
    scale_factor->setRange(0.01, 100.0);
    scale_factor->setValue(1.0);
    scale_factor->setSingleStep(0.1);
    // Two decimals match the slider's steps of one hundredth and keep the minimum of 0.01, which a
    // single decimal would round to 0.
    scale_factor->setDecimals(2);
    scale_form->addRow("Scale Factor:", scale_factor);
    scale_layout->addLayout(scale_form);
    auto* slider_row = new QHBoxLayout;
    scale_slider = new QSlider(Qt::Horizontal);
    scale_slider->setRange(1, 1000);
    // The slider counts hundredths of the scale, since QSlider holds integers: 100 stands for
    // 1.00, the same start as the spin box. Keep the two start values in step, as no signal is
    // connected yet to align them.
    scale_slider->setValue(100);
    slider_row->addWidget(new QLabel("0.1"));
    slider_row->addWidget(scale_slider);
    slider_row->addWidget(new QLabel("10.0"));
    scale_layout->addLayout(slider_row);
    // Both scale handlers check this box before they start the timer. Unchecked, a new scale waits
    // for the next analysis or "Update Visualization".
    real_time_update = new QCheckBox("Real-time Scale Update");
    real_time_update->setChecked(true);
    scale_layout->addWidget(real_time_update);
    layout->addWidget(scale_group);

    // Read by apply_display_options before a drawing. The live scale update does not read it, so a
    // new width shows at the next analysis or update.
    line_width = new WholeValueSpinBox;
    line_width->setRange(0.5, 10.0);
    line_width->setValue(2.0);
    line_width->setSingleStep(0.5);
    layout->addWidget(form_group("Appearance", "Line Width:", line_width));
    layout->addStretch();
    return tab;
}

QWidget* CurvatureCombDialog::create_results_panel()
{
    auto* panel = new QWidget;
    auto* layout = new QVBoxLayout(panel);

    auto* analyses_group = new QGroupBox("Active Analyses");
    auto* analyses_layout = new QVBoxLayout(analyses_group);
    // The list keeps Qt's default single selection, so chosen_analysis and
    // remove_selected_analysis find at most one selected row.
    analyses_list = new QListWidget;
    list_rows::keep_rows(analyses_list);
    analyses_layout->addWidget(analyses_list);
    auto* row = new QHBoxLayout;
    remove_analysis_button = new QPushButton("Remove Selected");
    export_data_button = new QPushButton("Export Data");
    row->addWidget(remove_analysis_button);
    row->addWidget(export_data_button);
    analyses_layout->addLayout(row);
    analysis_status = new QLabel;
    // One run can report several failures, a line for each entity, so the label has to be able to
    // grow downwards.
    analysis_status->setWordWrap(true);
    analysis_status->setStyleSheet("color: palette(window-text);");
    analyses_layout->addWidget(analysis_status);
    layout->addWidget(analyses_group);

    auto* statistics_group = new QGroupBox("Curvature Statistics");
    auto* statistics_layout = new QVBoxLayout(statistics_group);
    statistics_display = new QTextEdit;
    // update_statistics_display replaces the whole text, so anything typed here would be lost.
    statistics_display->setReadOnly(true);
    statistics_display->setMaximumHeight(200);
    statistics_display->setStyleSheet("QTextEdit { font-family: 'Courier', monospace; }");
    statistics_layout->addWidget(statistics_display);
    layout->addWidget(statistics_group);

    auto* information_group = new QGroupBox("Analysis Information");
    auto* information_layout = new QVBoxLayout(information_group);
    // Kept local because the text is set once; the layout gives the widget its owner.
    auto* legend = new QTextEdit;
    legend->setReadOnly(true);
    legend->setMaximumHeight(150);
    legend->setHtml("\n        <b>Curvature Comb Analysis:</b><br>"
                    "\n        • <b>Red needles:</b> Positive curvature (convex)<br>"
                    "\n        • <b>Blue needles:</b> Negative curvature (concave)<br>"
                    "\n        • <b>Yellow markers:</b> Inflection points (curvature sign change)<br>"
                    "\n        • <b>Needle length:</b> Proportional to curvature magnitude<br>"
                    "\n        • Use scale slider for real-time adjustment"
                    "\n        ");
    information_layout->addWidget(legend);
    layout->addWidget(information_group);
    return panel;
}

// Runs after setup_ui, since the senders must exist. The start values set there therefore trigger
// none of these slots, and no live update is scheduled while the dialog is being built.
void CurvatureCombDialog::setup_connections()
{
    connect(analyze_button, &QPushButton::clicked, this, &CurvatureCombDialog::perform_analysis);
    connect(clear_button, &QPushButton::clicked, this, &CurvatureCombDialog::clear_all_analyses);
    connect(update_button, &QPushButton::clicked, this, &CurvatureCombDialog::update_visualization);
    // Close goes through the overridden accept, so the closing signal is emitted for this button
    // too.
    connect(close_button, &QPushButton::clicked, this, &CurvatureCombDialog::accept);
    // The slider and the spin box set each other. Their slots block the other widget's signals
    // meanwhile, which keeps the two connections from calling back and forth.
    connect(scale_slider, &QSlider::valueChanged, this, &CurvatureCombDialog::on_scale_slider_changed);
    connect(scale_factor, &QDoubleSpinBox::valueChanged, this, &CurvatureCombDialog::on_scale_spinbox_changed);
    connect(analyses_list, &QListWidget::itemSelectionChanged, this, &CurvatureCombDialog::on_analysis_selected);
    connect(remove_analysis_button, &QPushButton::clicked, this, &CurvatureCombDialog::remove_selected_analysis);
    connect(entity_list, &QListWidget::itemSelectionChanged, this, &CurvatureCombDialog::on_entity_selection_changed);
    connect(export_data_button, &QPushButton::clicked, this, &CurvatureCombDialog::export_selected_analysis);
}

// Copies the registry as it is now. Entities added or removed later do not change the list until
// this is called again. Without a registry the list stays empty.
void CurvatureCombDialog::populate_entities()
{
    entity_list->clear();
    if (registry == nullptr) {
        return;
    }
    for (const auto& [handle, entity] : registry->entities) {
        const bool curve = listed_in(entity.type, curve_types);
        if (!curve && !listed_in(entity.type, surface_types)) {
            continue;
        }
        // An unnamed entity with handle 7 is listed as "Entity 7 (Handle: 7)". The handle is shown
        // for named ones too, so that equal names can be told apart.
        const std::string name = entity.name.empty() ? "Entity " + std::to_string(handle) : entity.name;
        auto* item = new QListWidgetItem(QString::fromStdString(name + " (Handle: " + std::to_string(handle) + ")"));
        // The row carries the handle and, one role further, the kind. perform_analysis reads both
        // back, so the roles and the word "curve" must stay the same in both places.
        item->setData(Qt::UserRole, handle);
        item->setData(Qt::UserRole + 1, curve ? QString("curve") : QString("surface"));
        entity_list->addItem(item);
    }
}

// With a parent, Qt deletes the dialog along with it; without one the caller has to delete it.
CurvatureCombDialog* create_curvature_comb_dialog(SafeTolvane* kernel, EntityLifecycleManager* registry,
                                                  EnhancedVTKWidget* view, QWidget* parent)
{
    return new CurvatureCombDialog(kernel, registry, view, parent);
}
