/*
 * Lets the user choose one target surface and its neighbours, from lists or by picking in the
 * view. Construction builds the layout and then filters the entity dictionary into the available
 * lists. Double-clicks and picks both end in set_target_surface or add_neighbor_surface, which
 * change the stored records, refresh the labels and then emit the signals. The records in
 * target_surface and neighbor_surfaces are the real choice, and the list items carry copies of
 * them. Picking arms the host with a callback, and two flags remember which button is armed until
 * stop_picking or the destructor ends it.
 */
#include "constraint_system/frontend/ui_components/surface_selection_widget.h"

#include "binding/safe_tolvane.h"
#include "support/cad_entities.h"
#include "support/guarded.h"
#include "support/named_logger.h"
#include "gui/text_tones.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>

namespace {

const NamedLogger log_("constraint_system.frontend.ui_components.surface_selection_widget");

// Serves both as the buttons' first caption and as the text set_picking_mode restores when picking
// ends.
const char* const pick_text = "Pick from Viewport";
QString prompt_style()
{
    return text_tones::style(TextTone::info) + " font-weight: bold;";
}

// Text for the log only; an empty choice is written as "None".
std::string record_text(const std::optional<SurfaceRecord>& record)
{
    if (!record) {
        return "None";
    }
    return "{id: " + std::to_string(record->id) + ", handle: " + std::to_string(record->handle) + ", type: " +
           record->type + ", name: " + record->name + ", source: " + record->source + "}";
}

// The item carries a whole copy of the record under Qt::UserRole, so a handler can recover it
// without searching by row or text. The item has no owner until the caller adds it to a list.
QListWidgetItem* record_item(const SurfaceRecord& record)
{
    auto* item = new QListWidgetItem(QString::fromStdString(display_text(record)));
    item->setData(Qt::UserRole, QVariant::fromValue(record));
    return item;
}

// Reads back what record_item stored. A null item or one without a record gives an empty result,
// so callers test the optional instead of the pointer. The record is returned by value and stays
// usable after its item is deleted.
std::optional<SurfaceRecord> record_of(const QListWidgetItem* item)
{
    if (item == nullptr || !item->data(Qt::UserRole).canConvert<SurfaceRecord>()) {
        return std::nullopt;
    }
    return item->data(Qt::UserRole).value<SurfaceRecord>();
}

// The two sections share one shape: the selected list and the pick and clear buttons above the
// available list.
struct SelectionSection {
    QListWidget* selected;
    QPushButton* pick;
    QPushButton* clear;
    QListWidget* available;
};

// Builds one group box and hands back the four widgets that the caller must keep and connect. The
// widgets are created without a parent; adding the group to the layout brings them all under the
// widget that owns that layout, which then deletes them. The selection mode applies to both lists
// of the section.
SelectionSection add_selection_section(QVBoxLayout* layout, const QString& title, const QString& selected_caption,
                                       int selected_height, const QString& pick_tip, const QString& clear_text,
                                       QAbstractItemView::SelectionMode mode)
{
    auto* group = new QGroupBox(title);
    auto* group_layout = new QVBoxLayout(group);
    auto* row = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* selected = new QListWidget;
    selected->setMaximumHeight(selected_height);
    selected->setSelectionMode(mode);
    left->addWidget(new QLabel(selected_caption));
    left->addWidget(selected);
    auto* right = new QVBoxLayout;
    auto* pick = new QPushButton(pick_text);
    pick->setToolTip(pick_tip);
    auto* clear = new QPushButton(clear_text);
    right->addWidget(pick);
    right->addWidget(clear);
    // The stretch takes up the spare height, which keeps both buttons at the top beside the list.
    right->addStretch();
    row->addLayout(left);
    row->addLayout(right);
    group_layout->addLayout(row);
    auto* available = new QListWidget;
    available->setMaximumHeight(120);
    available->setSelectionMode(mode);
    group_layout->addWidget(new QLabel("Available Surfaces:"));
    group_layout->addWidget(available);
    layout->addWidget(group);
    return {selected, pick, clear, available};
}

} // namespace

// A map iterates in ascending key order, and the dictionary keeps that order, which later becomes
// the order of the available lists.
EntityDictionary entity_dictionary_from(const std::map<int, VellaroSafeEntity>& entities)
{
    EntityDictionary dictionary;
    for (const auto& [key, entity] : entities) {
        dictionary.push_back({key, entity.type, entity.handle, entity.name});
    }
    return dictionary;
}

// The message and question sinks get default boxes bound to this widget, with No passed as the
// button for questions. In the initialiser, entities names the parameter on the right and the
// member on the left, so the argument is moved into the member.
SurfaceSelectionWidget::SurfaceSelectionWidget(SurfacePickingHost* cad_app, SafeTolvane* kernel,
                                               EntityDictionary entities, QWidget* parent)
    : QWidget(parent), show_message(ui_components::message_boxes_for(this)),
      ask_question(ui_components::questions_for(this, QMessageBox::No)), cad_app(cad_app), kernel(kernel),
      entities(std::move(entities))
{
    // The layout must come first, because populating writes straight into the list widgets that
    // setup_ui creates.
    setup_ui();
    populate_available_surfaces();
    log_.info("SurfaceSelectionWidget initialized");
}

SurfaceSelectionWidget::~SurfaceSelectionWidget()
{
    // The host is told to stop only while one of this widget's own picks is armed, so destroying
    // an idle widget leaves the host's picking untouched.
    if ((picking_target_ || picking_neighbors_) && cad_app != nullptr) {
        cad_app->stop_surface_picking_mode();
    }
}

// --- Layout --------------------------------------------------------------------------------------

void SurfaceSelectionWidget::setup_ui()
{
    // The sections are stacked in the order they are created. The validation label is made last,
    // yet update_validation_status uses it without a null check, so that method must not run until
    // every section exists.
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(15);
    create_instructions_section(layout);
    create_target_selection_section(layout);
    create_neighbor_selection_section(layout);
    create_surface_info_section(layout);
    create_validation_section(layout);
}

void SurfaceSelectionWidget::create_instructions_section(QVBoxLayout* layout)
{
    ui_components::add_instructions_frame(layout, "Step 1: Select Surfaces",
                                          {"Select one target surface to apply constraints to",
                                           "Select one or more neighbor surfaces for constraint extraction",
                                           "Use viewport picking or select from available surfaces below"});
}

void SurfaceSelectionWidget::create_target_selection_section(QVBoxLayout* layout)
{
    const SelectionSection section =
        add_selection_section(layout, "Target Surface", "Selected Target:", 80, "Pick target surface from 3D viewport",
                              "Clear", QAbstractItemView::SingleSelection);
    target_surface_list = section.selected;
    pick_target_btn = section.pick;
    clear_target_btn = section.clear;
    available_target_list = section.available;
    connect(target_surface_list, &QListWidget::itemSelectionChanged, this, [this] { on_target_selection_changed(); });
    // One button both starts and cancels: the flag is read at click time, so a second click while
    // target picking is armed ends it.
    connect(pick_target_btn, &QPushButton::clicked, this,
            [this] { picking_target_ ? cancel_target_picking() : pick_target_surface(); });
    connect(clear_target_btn, &QPushButton::clicked, this, [this] { clear_target_surface(); });
    connect(available_target_list, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { select_target_from_available(item); });
}

void SurfaceSelectionWidget::create_neighbor_selection_section(QVBoxLayout* layout)
{
    // Multiple selection only affects highlighting here. Which surfaces count as neighbours is
    // decided by neighbor_surfaces, not by the highlighted rows.
    const SelectionSection section = add_selection_section(
        layout, "Neighbor Surfaces", "Selected Neighbors:", 120, "Pick neighbor surfaces from 3D viewport",
        "Clear All", QAbstractItemView::MultiSelection);
    neighbor_surfaces_list = section.selected;
    pick_neighbors_btn = section.pick;
    clear_neighbors_btn = section.clear;
    available_neighbor_list = section.available;
    connect(neighbor_surfaces_list, &QListWidget::itemSelectionChanged, this,
            [this] { on_neighbor_selection_changed(); });
    connect(pick_neighbors_btn, &QPushButton::clicked, this,
            [this] { picking_neighbors_ ? cancel_neighbor_picking() : pick_neighbor_surfaces(); });
    connect(clear_neighbors_btn, &QPushButton::clicked, this, [this] { clear_neighbor_surfaces(); });
    connect(available_neighbor_list, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { add_neighbor_from_available(item); });
}

void SurfaceSelectionWidget::create_surface_info_section(QVBoxLayout* layout)
{
    auto* group = new QGroupBox("Surface Information");
    auto* grid = new QGridLayout(group);
    // These starting texts match an empty choice, and they stay until the first change of target
    // or neighbours, since populating the lists does not refresh them.
    surface_type_label = new QLabel("(None selected)");
    surface_type_label->setStyleSheet("font-weight: bold;");
    neighbor_count_label = new QLabel("0");
    neighbor_count_label->setStyleSheet("font-weight: bold;");
    selection_status_label = new QLabel("Incomplete");
    selection_status_label->setStyleSheet(text_tones::style(TextTone::error));
    grid->addWidget(new QLabel("Target Surface Type:"), 0, 0);
    grid->addWidget(surface_type_label, 0, 1);
    grid->addWidget(new QLabel("Neighbor Count:"), 1, 0);
    grid->addWidget(neighbor_count_label, 1, 1);
    grid->addWidget(new QLabel("Selection Status:"), 2, 0);
    grid->addWidget(selection_status_label, 2, 1);
    layout->addWidget(group);
}

void SurfaceSelectionWidget::create_validation_section(QVBoxLayout* layout)
{
    auto* frame = new QFrame;
    frame->setFrameStyle(QFrame::Box);
    auto* frame_layout = new QVBoxLayout(frame);
    validation_label = new QLabel("⚠️ Please select target surface and at least one neighbor");
    validation_label->setStyleSheet(text_tones::style(TextTone::error) + " font-weight: bold;");
    validation_label->setAlignment(Qt::AlignCenter);
    frame_layout->addWidget(validation_label);
    layout->addWidget(frame);
}

// --- Available surfaces --------------------------------------------------------------------------

void SurfaceSelectionWidget::populate_from_entities(EntityDictionary new_entities)
{
    // Replaces the whole dictionary rather than adding to it. The current target and neighbours
    // are kept, even if their entities are absent from the new one.
    entities = std::move(new_entities);
    populate_available_surfaces();
}

bool SurfaceSelectionWidget::is_surface_entity(const EntityDescription& entity)
{
    // A missing type becomes an empty string, which contains none of the words, so the entity is
    // not offered.
    std::string type = entity.type.value_or("");
    // The character is taken as unsigned because std::tolower is undefined for negative values
    // other than EOF, which a plain char can hold for non-ASCII text.
    std::transform(type.begin(), type.end(), type.begin(), [](unsigned char c) { return std::tolower(c); });
    static constexpr const char* surface_words[] = {"surface", "coons", "gordon", "nsided", "bspline", "nurbs"};
    // The word may stand anywhere in the type: "Coons_Patch" becomes "coons_patch" and matches
    // "coons".
    return std::any_of(std::begin(surface_words), std::end(surface_words),
                       [&](const char* word) { return type.find(word) != std::string::npos; });
}

void SurfaceSelectionWidget::populate_available_surfaces()
{
    // Rebuilt from scratch on every call, so repeated calls do not pile up duplicates.
    available_surfaces.clear();
    for (const EntityDescription& entity : entities) {
        if (is_surface_entity(entity)) {
            // Gaps are filled from the key: an entity with key 7, type "nurbs" and neither handle
            // nor name becomes id 7, handle 7, name "Surface 7". If it had handle 12, the id would
            // stay 7 and the handle would be 12.
            available_surfaces.push_back({entity.key, entity.handle.value_or(entity.key), entity.type.value_or(""),
                                          entity.name.value_or("Surface " + std::to_string(entity.key)),
                                          "entities"});
        }
    }
    update_available_surface_lists();
    log_.info("Found " + std::to_string(available_surfaces.size()) + " available surfaces");
}

void SurfaceSelectionWidget::update_available_surface_lists()
{
    available_target_list->clear();
    available_neighbor_list->clear();
    for (const SurfaceRecord& record : available_surfaces) {
        for (QListWidget* list : {available_target_list, available_neighbor_list}) {
            // Each list needs its own item, since a QListWidgetItem can belong to just one
            // QListWidget.
            QListWidgetItem* item = record_item(record);
            item->setToolTip("Handle: " + QString::number(record.handle));
            list->addItem(item);
        }
    }
}

// --- Choice --------------------------------------------------------------------------------------

bool SurfaceSelectionWidget::is_neighbor(int handle) const
{
    // Surfaces are matched by handle alone. Records of the same surface can differ in id, name or
    // source, depending on whether they came from the entity list or from a pick, so comparing
    // whole records would miss duplicates.
    return std::any_of(neighbor_surfaces.begin(), neighbor_surfaces.end(),
                       [handle](const SurfaceRecord& record) { return record.handle == handle; });
}

// An empty argument clears the target. The stored value, the list and the labels are all updated
// before the signals go out, so a slot that reads the widget back sees the new state. The specific
// signal comes before the combined one.
void SurfaceSelectionWidget::set_target_surface(const std::optional<SurfaceRecord>& surface_data)
{
    target_surface = surface_data;
    log_.info("Target surface set to: " + record_text(surface_data));
    // Clearing the list may fire itemSelectionChanged while the target is being replaced;
    // on_target_selection_changed then finds no selected item and returns, so there is no
    // recursion.
    target_surface_list->clear();
    if (surface_data) {
        target_surface_list->addItem(record_item(*surface_data));
    }
    update_surface_type_display();
    update_validation_status();
    emit target_surface_changed(target_surface);
    emit selection_changed(target_surface, neighbor_surfaces);
    log_.info("Target surface set: " + (surface_data ? surface_data->name : std::string("None")));
}

void SurfaceSelectionWidget::add_neighbor_surface(const SurfaceRecord& surface_data)
{
    // A surface already in the list is ignored without a message or signal. Double-clicking the
    // same entry twice therefore adds it once.
    if (is_neighbor(surface_data.handle)) {
        return;
    }
    // The target's constraints come from other surfaces, so the target is refused here with a log
    // entry only; the picking path checks the same thing beforehand in order to tell the user.
    if (target_surface && surface_data.handle == target_surface->handle) {
        log_.warning("Cannot add target surface as neighbor");
        return;
    }
    neighbor_surfaces.push_back(surface_data);
    neighbor_surfaces_list->addItem(record_item(surface_data));
    update_validation_status();
    emit neighbors_changed(neighbor_surfaces);
    emit selection_changed(target_surface, neighbor_surfaces);
    log_.info("Added neighbor surface: " + surface_data.name);
}

void SurfaceSelectionWidget::clear_target_surface()
{
    // Has the same effect on the stored target, labels and signals as setting an empty one.
    // Picking, if armed, stays armed.
    target_surface.reset();
    target_surface_list->clear();
    update_surface_type_display();
    update_validation_status();
    emit target_surface_changed(target_surface);
    emit selection_changed(target_surface, neighbor_surfaces);
}

void SurfaceSelectionWidget::clear_neighbor_surfaces()
{
    // Both signals are emitted even when there were no neighbours to clear.
    neighbor_surfaces.clear();
    neighbor_surfaces_list->clear();
    update_validation_status();
    emit neighbors_changed(neighbor_surfaces);
    emit selection_changed(target_surface, neighbor_surfaces);
}

void SurfaceSelectionWidget::select_target_from_available(QListWidgetItem* item)
{
    // An item without a record leaves the current target as it is. Unlike the pick button, a
    // double-click replaces an existing target without asking.
    if (const auto record = record_of(item)) {
        set_target_surface(record);
    }
}

void SurfaceSelectionWidget::add_neighbor_from_available(QListWidgetItem* item)
{
    if (const auto record = record_of(item)) {
        add_neighbor_surface(*record);
    }
}

void SurfaceSelectionWidget::on_target_selection_changed()
{
    const auto selected = target_surface_list->selectedItems();
    if (selected.isEmpty()) {
        return;
    }
    // The record is copied out before set_target_surface clears this list and deletes the selected
    // item.
    const auto record = record_of(selected.front());
    // Clicking the row of the current target finds an equal record and stops here; otherwise each
    // click would rebuild the list and emit the signals again.
    if (record && record != target_surface) {
        set_target_surface(record);
    }
}

// Highlighting a row leaves neighbor_surfaces alone, so the refreshed labels show the same count
// and state as before.
void SurfaceSelectionWidget::on_neighbor_selection_changed() { update_validation_status(); }

// An explicit type wins over the target's own, and is shown by its member name. Without one, a
// target of type "coons_patch" shows "coons_patch (Auto-detected)", an empty type shows "Unknown
// (Auto-detected)", and no target shows the placeholder. The argument is not stored, so the next
// call without it goes back to the target's type.
void SurfaceSelectionWidget::update_surface_type_display(std::optional<constraint_system::SurfaceType> surface_type)
{
    if (surface_type) {
        surface_type_label->setText(QString::fromStdString(std::string(constraint_system::member_name(*surface_type))));
    } else if (target_surface) {
        const std::string type = target_surface->type.empty() ? "Unknown" : target_surface->type;
        surface_type_label->setText(QString::fromStdString(type) + " (Auto-detected)");
    } else {
        surface_type_label->setText("(None selected)");
    }
}

// Derives all the status labels from the stored choice. It also overwrites any picking prompt in
// validation_label, so code that wants a prompt to remain must set it after calling this.
void SurfaceSelectionWidget::update_validation_status()
{
    neighbor_count_label->setText(QString::number(neighbor_surfaces.size()));
    struct State {
        const char* status;
        const char* validation;
        TextTone tone;
    };
    // The target is tested first: two neighbours without a target still read as incomplete. With a
    // target, zero neighbours give the warning and one is enough for complete, the same condition
    // as is_valid.
    const State state = !target_surface ? State{"❌ Incomplete", "⚠️ Please select target surface and at least one neighbor",
                                                TextTone::error}
                        : neighbor_surfaces.empty()
                            ? State{"⚠️ Needs neighbors", "⚠️ Please select at least one neighbor surface",
                                    TextTone::warning}
                            : State{"✅ Complete", "✅ Surface selection complete - ready for boundary detection",
                                    TextTone::success};
    selection_status_label->setText(state.status);
    validation_label->setText(state.validation);
    const QString style = text_tones::style(state.tone) + " font-weight: bold;";
    selection_status_label->setStyleSheet(style);
    validation_label->setStyleSheet(style);
}

// --- Picking -------------------------------------------------------------------------------------

void SurfaceSelectionWidget::set_picking_mode(QPushButton* button, bool picking)
{
    (button == pick_target_btn ? picking_target_ : picking_neighbors_) = picking;
    button->setText(picking ? "Cancel Picking" : pick_text);
}

void SurfaceSelectionWidget::pick_target_surface()
{
    if (cad_app == nullptr) {
        show_message(QMessageBox::Warning, "No Application", "No CAD application reference available.");
        return;
    }
    // The question is asked before the host is armed, so declining leaves the target, the button
    // and the host unchanged.
    if (target_surface &&
        !ask_question("Replace Target Surface", "A target surface is already selected. Replace it?")) {
        return;
    }
    // The prompt is written only once the host has accepted.
    if (start_picking(pick_target_btn, &SurfaceSelectionWidget::on_target_surface_picked)) {
        validation_label->setText("📍 Click on a surface in the viewport to select as target");
        validation_label->setStyleSheet(prompt_style());
    } else {
        // start_picking has already switched the button to picking, so a refusal must be undone to
        // return the button and its flag to idle.
        cancel_target_picking();
    }
}

void SurfaceSelectionWidget::pick_neighbor_surfaces()
{
    if (cad_app == nullptr) {
        show_message(QMessageBox::Warning, "No Application", "No CAD application reference available.");
        return;
    }
    // With max_neighbors at 4, a fifth pick is refused before the host is armed.
    if (static_cast<int>(neighbor_surfaces.size()) >= max_neighbors) {
        show_message(QMessageBox::Information, "Selection Full",
                     "Maximum of " + QString::number(max_neighbors) + " neighbor surfaces allowed. Remove some first.");
        return;
    }
    if (start_picking(pick_neighbors_btn, &SurfaceSelectionWidget::on_neighbor_surface_picked)) {
        show_neighbor_prompt(true);
    } else {
        cancel_neighbor_picking();
    }
}

// Shared by both pick buttons; the member function pointer decides which handler receives the
// handles. Callers must have checked cad_app for null, since it is dereferenced here. On a false
// return the button is still in its picking state, and the caller has to reset it.
bool SurfaceSelectionWidget::start_picking(QPushButton* button, void (SurfaceSelectionWidget::*on_picked)(int))
{
    set_picking_mode(button, true);
    // The host keeps the callback beyond this call, so it holds a QPointer, which turns null when
    // the widget is destroyed, and a late pick is then dropped.
    QPointer<SurfaceSelectionWidget> self(this);
    const bool started = cad_app->start_surface_picking_mode(this, [self, on_picked](int handle) {
        if (self) {
            (self.data()->*on_picked)(handle);
        }
    });
    if (!started) {
        show_message(QMessageBox::Information, "Manual Selection",
                     "Interactive surface picking not available. Please use the surface list.");
    }
    return started;
}

void SurfaceSelectionWidget::show_neighbor_prompt(bool with_style)
{
    // With one neighbour chosen, 4 - 1 leaves 3 slots to announce.
    const int free_places = max_neighbors - static_cast<int>(neighbor_surfaces.size());
    validation_label->setText("📍 Click on surfaces in the viewport to add as neighbors (" + QString::number(free_places) +
                              " slots available)");
    // After a pick the style is left alone, so the prompt keeps the colour that
    // update_validation_status has just set.
    if (with_style) {
        validation_label->setStyleSheet(prompt_style());
    }
}

// Also the normal way to end target picking after a successful pick, so the log line appears in
// that case too.
void SurfaceSelectionWidget::cancel_target_picking()
{
    stop_picking(pick_target_btn);
    log_.info("Target surface picking cancelled");
}

void SurfaceSelectionWidget::cancel_neighbor_picking()
{
    stop_picking(pick_neighbors_btn);
    log_.info("Neighbor surface picking cancelled");
}

// Returns the button to idle, disarms the host and then refreshes the labels, which replaces the
// picking prompt with the real state of the choice.
void SurfaceSelectionWidget::stop_picking(QPushButton* button)
{
    set_picking_mode(button, false);
    if (cad_app != nullptr) {
        cad_app->stop_surface_picking_mode();
    }
    update_validation_status();
}

// Called from the error handlers of both pick callbacks; the kind of surface appears in the log
// but not in the box.
void SurfaceSelectionWidget::report_pick_error(const std::string& what, const std::string& error)
{
    log_.error("Error processing picked " + what + " surface: " + error);
    show_message(QMessageBox::Critical, "Picking Error",
                 "Error processing picked surface: " + QString::fromStdString(error));
}

void SurfaceSelectionWidget::on_target_surface_picked(int surface_handle)
{
    // The guard turns a failure in the body into a call of the error handler and a false result,
    // keeping it from escaping into the host that made the callback.
    const bool handled = guarded::run_guarded_void(
        [&] {
            const SurfaceRecord record = get_surface_info_from_handle(surface_handle);
            set_target_surface(record);
            // One pick is enough for a target, so picking ends here, before the message box is
            // shown.
            cancel_target_picking();
            show_message(QMessageBox::Information, "Surface Selected",
                         "Target surface selected: " + QString::fromStdString(record.name));
            log_.info("Target surface picked from viewport: " + record.name + " (handle: " +
                      std::to_string(surface_handle) + ")");
        },
        [this](const std::string& error) { report_pick_error("target", error); });
    // A failure may have come before the body reached its own cancel, so picking is ended here as
    // well.
    if (!handled) {
        cancel_target_picking();
    }
}

void SurfaceSelectionWidget::on_neighbor_surface_picked(int surface_handle)
{
    // The result is not used: after an error the user has been told, and neighbour picking stays
    // armed for another try.
    guarded::run_guarded_void(
        [&] {
            const SurfaceRecord record = get_surface_info_from_handle(surface_handle);
            // add_neighbor_surface would refuse these two cases silently. Testing them first lets
            // the user know why nothing was added, and returning early keeps picking armed for the
            // next click.
            if (target_surface && record.handle == target_surface->handle) {
                show_message(QMessageBox::Warning, "Invalid Selection", "Cannot select the target surface as a neighbor.");
                return;
            }
            if (is_neighbor(record.handle)) {
                show_message(QMessageBox::Information, "Already Selected",
                             "This surface is already selected as a neighbor.");
                return;
            }
            add_neighbor_surface(record);
            // The size is read after the addition: the fourth neighbour makes 4 >= 4 and ends
            // picking, while the third leaves it armed.
            if (static_cast<int>(neighbor_surfaces.size()) >= max_neighbors) {
                cancel_neighbor_picking();
                show_message(QMessageBox::Information, "Selection Complete",
                             "Maximum number of neighbor surfaces reached.");
            } else {
                // add_neighbor_surface has just replaced the prompt with the status text, so it is
                // written again with the new number of slots.
                show_neighbor_prompt(false);
            }
            log_.info("Neighbor surface picked from viewport: " + record.name + " (handle: " +
                      std::to_string(surface_handle) + ")");
        },
        [this](const std::string& error) { report_pick_error("neighbor", error); });
}

// Always returns a usable record, whatever is known about the handle. The sources are tried in
// order, and source in the result tells which one answered.
SurfaceRecord SurfaceSelectionWidget::get_surface_info_from_handle(int surface_handle)
{
    log_.info("Getting surface info for handle: " + std::to_string(surface_handle));
    std::optional<ObjectInfo> info;
    // The host takes precedence; the widget's own kernel is asked only when there is no host, not
    // when the host has no answer.
    if (cad_app != nullptr) {
        info = cad_app->surface_info(surface_handle);
    } else if (kernel != nullptr) {
        info = kernel->get_surface_info(surface_handle);
    }
    const std::string name = "Surface " + std::to_string(surface_handle);
    if (info) {
        // The handle doubles as the id, and the name is built from it, so only the type comes from
        // the kernel. For an entity with key 3 and handle 12, a pick gives id 12 and "Surface 12",
        // whereas its list entry has id 3.
        SurfaceRecord record{surface_handle, surface_handle, info->type.empty() ? "Unknown Surface" : info->type, name,
                             "kernel"};
        log_.info("Surface info from kernel: " + record_text(record));
        return record;
    }
    const auto available = std::find_if(available_surfaces.begin(), available_surfaces.end(),
                                        [&](const SurfaceRecord& record) { return record.handle == surface_handle; });
    if (available != available_surfaces.end()) {
        log_.info("Surface info from available surfaces: " + record_text(*available));
        // This record is returned unchanged, so it keeps its entity key, its name and the source
        // "entities".
        return *available;
    }
    // The picked handle is kept although nothing describes it, so the choice still refers to the
    // surface that was clicked and the handle checks for duplicates still work.
    SurfaceRecord fallback{surface_handle, surface_handle, "Unknown Surface", name, "fallback"};
    log_.warning("Using fallback surface info (but keeping original handle): " + record_text(fallback));
    return fallback;
}
