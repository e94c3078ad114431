// Construction of the right panel: its sections, the three property pages and its style.
#include "gui/professional_right_panel.h"

#include "gui/message_boxes.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QSplitter>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Colours come from the application's palette, so that every text stands on a background of the
// same theme (a light panel under the dark theme's white text was unreadable).
const char* const panel_style = R"(
ProfessionalRightPanel { background-color: palette(window); font-size: 11px; }
QGroupBox { font-weight: bold; border: 1px solid palette(light); border-radius: 6px; margin-top: 8px; padding-top: 4px; background-color: palette(base); color: palette(text); }
QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 4px 0 4px; color: palette(window-text); }
QLabel, QCheckBox { color: palette(text); }
QTreeWidget { background-color: palette(base); color: palette(text); border: 1px solid palette(light); border-radius: 4px; selection-background-color: palette(highlight); outline: none; }
QTreeWidget::item { padding: 2px; }
QTreeWidget::item:hover { background-color: palette(midlight); }
QTreeWidget::item:selected { background-color: palette(highlight); color: palette(highlighted-text); }
QTabWidget::pane { border: 1px solid palette(light); background-color: palette(base); border-radius: 4px; }
QTabBar::tab { background-color: palette(button); color: palette(button-text); padding: 4px 12px; border: 1px solid palette(light); border-bottom: none; border-radius: 4px 4px 0 0; margin: 0 1px; }
QTabBar::tab:selected { background-color: palette(base); color: palette(text); }
QTabBar::tab:hover:!selected { background-color: palette(midlight); }
QPushButton { background-color: palette(button); border: 1px solid palette(light); border-radius: 4px; padding: 4px 8px; color: palette(button-text); font-weight: 500; }
QPushButton:hover { background-color: palette(midlight); }
QLineEdit { border: 1px solid palette(light); border-radius: 4px; padding: 4px 8px; background-color: palette(base); color: palette(text); }
QLineEdit:focus { border-color: palette(highlight); }
QSlider::groove:horizontal { border: 1px solid palette(light); height: 4px; background: palette(button); border-radius: 2px; }
QSlider::handle:horizontal { background: palette(highlight); border: 1px solid palette(highlight); width: 14px; margin: -6px 0; border-radius: 7px; }
QTextEdit { border: 1px solid palette(light); border-radius: 4px; background-color: palette(base); color: palette(text); font-family: 'Consolas', monospace; font-size: 10px; }
)";

// Set on each header button itself, where it takes precedence over the panel-wide QPushButton
// rules and so removes their border and background.
const char* const header_button_style =
    "QPushButton { border: none; background: transparent; font-size: 12px; border-radius: 2px; }"
    "QPushButton:hover { background: palette(midlight); }";

const QString not_available_yet = QStringLiteral("Not available yet");

// Hands back two objects: the group as the result and its form layout through the reference. A
// caller can pass the same pointer again for its next group; rows added after that go to the new
// form.
QGroupBox* form_group(const QString& title, QFormLayout*& form)
{
    auto* group = new QGroupBox(title);
    form = new QFormLayout(group);
    form->setSpacing(2);
    return group;
}

// A row of buttons that no analysis is connected to yet: shown, but switched off and saying so.
QHBoxLayout* unavailable_buttons(std::initializer_list<const char*> captions, std::vector<QPushButton*>& buttons)
{
    // The row and its buttons have no parent yet; they get one when the caller adds the row to a
    // layout that belongs to a widget. The buttons are appended to the caller's list, so several
    // calls can share one.
    auto* row = new QHBoxLayout;
    for (const char* caption : captions) {
        auto* button = new QPushButton(QString::fromUtf8(caption));
        button->setEnabled(false);
        button->setToolTip(not_available_yet);
        row->addWidget(button);
        buttons.push_back(button);
    }
    return row;
}

} // namespace

// The dialogs are stored as callables that capture the panel, which owns them, so the pointer
// stays valid as long as they do. The timer is set up first, then the widgets are built, and the
// style set on the panel reaches all of them.
ProfessionalRightPanel::ProfessionalRightPanel(QWidget* parent)
    : QWidget(parent)
    , ask_question(message_boxes::yes_no_question(this))
    , show_warning(message_boxes::warning(this))
    , pick_color([this](const QColor& current) { return QColorDialog::getColor(current, this, "Entity Colour"); })
{
    connect(&update_timer, &QTimer::timeout, this, &ProfessionalRightPanel::refresh_entity_data);
    // A single shot gives one refresh per start, and starting the timer again while it is pending
    // restarts the wait, so a burst of requests ends in one refresh.
    update_timer.setSingleShot(true);
    setup_ui();
    apply_professional_styling();
    setup_animations();
}

// Stacks the entity tree above the property pages in a vertical splitter. The section builders
// return widgets without a parent; adding them to the splitter, and the splitter to the layout,
// passes ownership up to the panel.
void ProfessionalRightPanel::setup_ui()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(2);
    main_splitter = new QSplitter(Qt::Vertical);
    // Neither section can be dragged down to nothing, so the tree and the properties both stay
    // reachable.
    main_splitter->setChildrenCollapsible(false);
    entity_section = create_entity_browser_section();
    main_splitter->addWidget(entity_section);
    properties_section = create_properties_section();
    main_splitter->addWidget(properties_section);
    // The factors weigh how a change in height is shared, in favour of the properties. The index
    // is the order of the addWidget calls above, so swapping those calls would swap the weights
    // too.
    main_splitter->setStretchFactor(0, 2);
    main_splitter->setStretchFactor(1, 3);
    layout->addWidget(main_splitter);
}

// Builds the header with its three buttons, the tree and a line of statistics below it. The tree
// starts empty: this only wires its signals to the panel's handlers.
QWidget* ProfessionalRightPanel::create_entity_browser_section()
{
    auto* section = new QWidget;
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(1);
    layout->addWidget(create_section_header(
        "Model Tree", {{QString::fromUtf8("👁️"), [this] { toggle_all_visibility(); }, "Toggle All Visibility"},
                       {QString::fromUtf8("🔄"), [this] { refresh_entities(); }, "Refresh"},
                       {QString::fromUtf8("⚙️"), [this] { show_entity_options(); }, "Options"}}));

    entity_tree = new QTreeWidget;
    // The application's selection code finds the tree by this name.
    entity_tree->setObjectName("entity_tree");
    entity_tree->setHeaderHidden(true);
    entity_tree->setRootIsDecorated(true);
    entity_tree->setAlternatingRowColors(true);
    // Ctrl and Shift can select several rows, so the selection handler has to cope with none, one
    // or many items.
    entity_tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // This is a signal of the tree itself, so a selection made while the tree's signals are
    // blocked, as select_handles does, does not reach the handler.
    connect(entity_tree, &QTreeWidget::itemSelectionChanged, this,
            &ProfessionalRightPanel::on_entity_selection_changed);
    connect(entity_tree, &QTreeWidget::itemDoubleClicked, this, &ProfessionalRightPanel::on_entity_double_clicked);
    // Without this policy the tree would not emit customContextMenuRequested, and the connection
    // below would never fire.
    entity_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(entity_tree, &QTreeWidget::customContextMenuRequested, this, &ProfessionalRightPanel::show_context_menu);
    layout->addWidget(entity_tree);

    stats_label = new QLabel("No entities");
    stats_label->setStyleSheet("font-size: 10px; padding: 2px;");
    layout->addWidget(stats_label);
    return section;
}

// Each page is kept in a member as well as in the tab widget, so a page can be addressed without
// relying on its tab index.
QWidget* ProfessionalRightPanel::create_properties_section()
{
    auto* section = new QWidget;
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(1);
    properties_tabs = new QTabWidget;
    properties_tabs->setTabPosition(QTabWidget::South);
    entity_tab = create_entity_properties_tab();
    properties_tabs->addTab(entity_tab, "Properties");
    geometry_tab = create_geometry_details_tab();
    properties_tabs->addTab(geometry_tab, "Geometry");
    analysis_tab = create_analysis_tab();
    properties_tabs->addTab(analysis_tab, "Analysis");
    layout->addWidget(properties_tabs);
    return section;
}

// Lays out a title on the left and small icon buttons on the right. Each button is described by
// icon, callback and tooltip, in that order, and the buttons appear in the order of the list.
QFrame* ProfessionalRightPanel::create_section_header(const QString& title, const std::vector<HeaderButton>& buttons)
{
    auto* header = new QFrame;
    header->setFrameStyle(QFrame::StyledPanel);
    // Of the 28 pixels the layout margins take 2 above and 2 below, which leaves room for the 20
    // pixel buttons.
    header->setMaximumHeight(28);
    auto* layout = new QHBoxLayout(header);
    layout->setContentsMargins(4, 2, 4, 2);
    auto* label = new QLabel(title);
    label->setStyleSheet("font-weight: bold;");
    layout->addWidget(label);
    // The stretch takes up the spare width and so pushes the buttons to the right edge.
    layout->addStretch();
    for (const auto& [icon, callback, tooltip] : buttons) {
        auto* button = new QPushButton(icon);
        button->setMaximumSize(20, 20);
        button->setToolTip(tooltip);
        // The callback is captured by copy because the list of buttons may be a temporary of the
        // caller, gone long before the first click. The lambda takes no argument, which drops the
        // checked flag that clicked sends.
        connect(button, &QPushButton::clicked, this, [callback] { callback(); });
        button->setStyleSheet(header_button_style);
        layout->addWidget(button);
    }
    return header;
}

void ProfessionalRightPanel::apply_professional_styling()
{
    setStyleSheet(panel_style);
}

void ProfessionalRightPanel::setup_animations()
{
    // Only prepared here: duration and easing are set, but no start or end value, and nothing is
    // started. The panel is both the animated object and the owner.
    fade_animation = new QPropertyAnimation(this, "windowOpacity", this);
    fade_animation->setDuration(200);
    fade_animation->setEasingCurve(QEasingCurve::OutCubic);
}

// Builds the page for the selected entity: identity, appearance and display switches. The starting
// values stand for "no entity", and the controls that need one get it before their signal is
// connected, so that building the page triggers no handler.
QWidget* ProfessionalRightPanel::create_entity_properties_tab()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setSpacing(4);

    QFormLayout* form = nullptr;
    QGroupBox* entity_group = form_group("Entity", form);
    entity_name_edit = new QLineEdit;
    entity_name_edit->setPlaceholderText("No entity selected");
    // editingFinished comes on Enter and when the field loses focus, not at each keystroke, so the
    // handler can also run when the name was not changed. Setting the text from code does not emit
    // it.
    connect(entity_name_edit, &QLineEdit::editingFinished, this, &ProfessionalRightPanel::update_entity_name);
    entity_type_label = new QLabel("-");
    entity_handle_label = new QLabel("-");
    entity_definition_label = new QLabel("-");
    entity_definition_label->setWordWrap(true);
    entity_definition_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow("Name:", entity_name_edit);
    form->addRow("Type:", entity_type_label);
    form->addRow("ID:", entity_handle_label);
    form->addRow("Definition:", entity_definition_label);
    layout->addWidget(entity_group);

    QGroupBox* appearance = form_group("Appearance", form);
    visibility_checkbox = new QCheckBox("Visible");
    visibility_checkbox->setChecked(true);
    // stateChanged also fires when code changes the box, so loading an entity's state into it
    // reaches update_visibility unless signals are blocked.
    connect(visibility_checkbox, &QCheckBox::stateChanged, this, &ProfessionalRightPanel::update_visibility);
    form->addRow("", visibility_checkbox);
    color_button = new QPushButton(QString::fromUtf8("█ Default"));
    color_button->setMinimumHeight(25);
    connect(color_button, &QPushButton::clicked, this, &ProfessionalRightPanel::choose_color);
    form->addRow("Color:", color_button);
    auto* opacity_row = new QWidget;
    auto* opacity_layout = new QHBoxLayout(opacity_row);
    opacity_layout->setContentsMargins(0, 0, 0, 0);
    opacity_slider = new QSlider(Qt::Horizontal);
    opacity_slider->setRange(0, 100);
    // Set before the connection: valueChanged would otherwise call update_opacity while
    // opacity_label does not exist yet.
    opacity_slider->setValue(100);
    connect(opacity_slider, &QSlider::valueChanged, this, &ProfessionalRightPanel::update_opacity);
    opacity_label = new QLabel("100%");
    // Room for the widest text, "100%", keeps the slider from changing its length when a shorter
    // percentage is shown.
    opacity_label->setMinimumWidth(35);
    opacity_layout->addWidget(opacity_slider);
    opacity_layout->addWidget(opacity_label);
    form->addRow("Opacity:", opacity_row);
    layout->addWidget(appearance);

    auto* display = new QGroupBox("Display");
    auto* display_layout = new QVBoxLayout(display);
    display_layout->setSpacing(2);
    // Makes a box and connects it to a handler that takes the state as an int. These boxes have
    // two states, so a handler receives 0 for unchecked and 2 for checked, never 1.
    const auto check_box = [&](const char* caption, void (ProfessionalRightPanel::*handler)(int)) {
        auto* box = new QCheckBox(caption);
        connect(box, &QCheckBox::stateChanged, this, handler);
        return box;
    };
    wireframe_checkbox = check_box("Wireframe mode", &ProfessionalRightPanel::update_wireframe_mode);
    edges_checkbox = check_box("Show edges", &ProfessionalRightPanel::update_edges_display);
    control_points_checkbox =
        check_box("Show control points", &ProfessionalRightPanel::update_control_points_visibility);
    show_normal_checkbox = check_box("Show normal", &ProfessionalRightPanel::update_surface_normal_visibility);
    // Only a surface has a normal to show; the box is enabled for one.
    show_normal_checkbox->setEnabled(false);
    show_nurbs_checkbox = check_box("Show Nurbs", &ProfessionalRightPanel::update_nurbs_visibility);
    // The tolerance is plain text, so whoever reads it has to parse it; the scientific notation of
    // the starting value is part of what can be typed.
    nurbs_tolerance_input = new QLineEdit("1e-6");
    nurbs_tolerance_input->setPlaceholderText("Tolerance");
    nurbs_tolerance_input->setMaximumWidth(80);
    display_layout->addWidget(wireframe_checkbox);
    display_layout->addWidget(edges_checkbox);
    display_layout->addWidget(control_points_checkbox);
    display_layout->addWidget(show_normal_checkbox);
    auto* nurbs_row = new QWidget;
    auto* nurbs_layout = new QHBoxLayout(nurbs_row);
    nurbs_layout->addWidget(show_nurbs_checkbox);
    nurbs_layout->addWidget(nurbs_tolerance_input);
    nurbs_layout->addStretch();
    display_layout->addWidget(nurbs_row);
    layout->addWidget(display);
    layout->addStretch();
    return page;
}

// Builds the page of read-only geometry figures inside a scroll area, since knot lists and
// property text can outgrow the panel. A dash stands in each value label until there is something
// to show.
QWidget* ProfessionalRightPanel::create_geometry_details_tab()
{
    auto* scroll = new QScrollArea;
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setSpacing(4);

    QFormLayout* form = nullptr;
    QGroupBox* parametric = form_group("Parametric Data", form);
    degrees_label = new QLabel("-");
    control_points_label = new QLabel("-");
    knots_u_label = new QLabel("-");
    knots_v_label = new QLabel("-");
    // The captions of the knot rows are labels of their own, unlike the plain strings used for the
    // other rows, so that they can be reached later together with their values.
    knots_u_row_label = new QLabel("U Knots:");
    knots_v_row_label = new QLabel("V Knots:");
    // A knot list can be long; wrapped, it grows downwards instead of forcing the page wider.
    for (QLabel* label : {knots_u_label, knots_v_label}) {
        label->setWordWrap(true);
    }
    form->addRow("Degrees:", degrees_label);
    form->addRow("Control Points:", control_points_label);
    form->addRow(knots_u_row_label, knots_u_label);
    form->addRow(knots_v_row_label, knots_v_label);
    layout->addWidget(parametric);

    QGroupBox* geometric = form_group("Geometric Properties", form);
    length_label = new QLabel("-");
    area_label = new QLabel("-");
    volume_label = new QLabel("-");
    form->addRow("Length:", length_label);
    form->addRow("Area:", area_label);
    form->addRow("Volume:", volume_label);
    layout->addWidget(geometric);

    auto* properties = new QGroupBox("Properties");
    auto* properties_layout = new QVBoxLayout(properties);
    backend_data_text = new QTextEdit;
    // The height is capped so that a long text scrolls inside its own box rather than pushing the
    // page down.
    backend_data_text->setMaximumHeight(120);
    backend_data_text->setFont(QFont("Consolas", 8));
    backend_data_text->setReadOnly(true);
    properties_layout->addWidget(backend_data_text);
    layout->addWidget(properties);
    layout->addStretch();
    scroll->setWidget(content);
    // Lets the content follow the width of the scroll area. Without it the content would keep its
    // own size, and the wrapping labels would not adapt to the panel.
    scroll->setWidgetResizable(true);
    return scroll;
}

// Builds the page for measurements and surface quality, whose buttons are all disabled for now.
// Both rows go into analysis_buttons in the order of the calls: distance, angle and area come
// first, then curvature, continuity and fairness.
QWidget* ProfessionalRightPanel::create_analysis_tab()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setSpacing(4);

    auto* measurements = new QGroupBox("Quick Measurements");
    auto* measurements_layout = new QVBoxLayout(measurements);
    measurements_layout->setSpacing(2);
    measurements_layout->addLayout(unavailable_buttons({"📏 Distance", "📐 Angle", "📊 Area"}, analysis_buttons));
    measurement_result = new QLabel("No measurements");
    measurement_result->setStyleSheet("padding: 8px; background: palette(alternate-base); border-radius: 3px;");
    measurements_layout->addWidget(measurement_result);
    layout->addWidget(measurements);

    auto* quality = new QGroupBox("Quality Analysis");
    auto* quality_layout = new QVBoxLayout(quality);
    quality_layout->setSpacing(2);
    quality_layout->addLayout(unavailable_buttons({"📈 Curvature", "🔗 Continuity", "✨ Fairness"}, analysis_buttons));
    quality_layout->addWidget(new QLabel("Surface Quality:"));
    // Nothing measures quality yet: the bar stays empty and says so rather than show a figure.
    quality_result = new QProgressBar;
    quality_result->setRange(0, 100);
    // The value has to be set although it is the minimum: a fresh bar stands below its minimum and
    // then draws no text, so the "n/a" would not appear.
    quality_result->setValue(0);
    quality_result->setTextVisible(true);
    // The format holds no placeholder such as %p, so the text stays the same whatever the value;
    // showing a real figure needs a new format as well as a value.
    quality_result->setFormat("n/a");
    quality_layout->addWidget(quality_result);
    layout->addWidget(quality);
    layout->addStretch();
    return page;
}
