/*
 * Turns list clicks, view clicks and choose() calls into one ordered set of chosen handles. All
 * three end in selecting a list row, and on_curve_selection() then derives chosen_ from the
 * selected rows and emits selection_changed(). Rows and curve_handles run in parallel, so a row
 * index leads from widget to handle and back. A click in the view arrives through the
 * application's picking mode in on_curve_picked(), which asks the kernel about the handle before a
 * row is found or added for it. The instances share active_picker(), which names the choice that
 * owns the picking mode.
 */
#include "dialogs/curve_editing/curve_choice.h"

#include "binding/safe_tolvane.h"
#include "core/application.h"
#include "support/cad_entities.h"
#include "support/debug_config.h"
#include "support/entity_types.h"
#include "gui/enhanced_vtk_widget.h"
#include "gui/text_tones.h"

#include <vtkInteractorStyle.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString pick_text = QStringLiteral("Pick from Viewport");
const QString cancel_text = QStringLiteral("Cancel Picking");
const QString no_curves_text = QStringLiteral("No curves available");

// The application's one curve picking mode serves one choice at a time.
QPointer<CurveChoice>& active_picker()
{
    // The pointer turns null by itself when the picking widget is destroyed, so
    // start_curve_picking() never calls into a choice that is gone.
    static QPointer<CurveChoice> picker;
    return picker;
}

// An unnamed curve 12 reads "Curve 12 (Handle: 12)". The arg() call binds to the second literal
// before the strings are joined, so a "%1" inside a curve's name stays as it is.
QString list_line(int handle, const std::string& name)
{
    return QString::fromStdString(name.empty() ? "Curve " + std::to_string(handle) : name) +
           QStringLiteral(" (Handle: %1)").arg(handle);
}

} // namespace

CurveChoice::CurveChoice(const QString& title, VellaroApplication* app, SafeTolvane* kernel,
                         const EntityTable& entities, Mode mode)
    : QGroupBox(title)
    , app_(app)
    , kernel_(kernel)
    , mode_(mode)
{
    auto* layout = new QVBoxLayout(this);
    curve_list = new QListWidget;
    curve_list->setSelectionMode(mode == Mode::single ? QAbstractItemView::SingleSelection
                                                      : QAbstractItemView::MultiSelection);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setWidget(curve_list);
    layout->addWidget(scroll);
    picking_status_label = new QLabel(mode == Mode::single
                                          ? QStringLiteral("Click on a curve in the viewport to select it...")
                                          : QStringLiteral("Click on curves in the viewport to add them..."));
    picking_status_label->setStyleSheet(
        "QLabel { " + text_tones::banner_style(TextTone::info) + " font-weight: bold; padding: 8px; border-radius: 4px; }");
    picking_status_label->hide();
    layout->addWidget(picking_status_label);
    refusal_label_ = new QLabel;
    refusal_label_->setStyleSheet("QLabel { color: palette(window-text); }");
    refusal_label_->setWordWrap(true);
    // The line keeps its room while empty: a refusal appearing must not move the controls below
    // it from under the pointer.
    QSizePolicy keep = refusal_label_->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    refusal_label_->setSizePolicy(keep);
    // Room for two lines, since the wrapped refusal text can be longer than the group is wide.
    refusal_label_->setMinimumHeight(2 * refusal_label_->fontMetrics().lineSpacing());
    refusal_label_->hide();
    layout->addWidget(refusal_label_);
    pick_curve_button = new QPushButton(pick_text);
    pick_curve_button->setStyleSheet(
        "QPushButton { background-color: #9b59b6; color: white; font-weight: bold; padding: 6px 12px; "
        "border-radius: 3px; } QPushButton:hover { background-color: #8e44ad; }");
    connect(pick_curve_button, &QPushButton::clicked, this, [this] {
        // One button both starts and cancels; picking_ decides which, and its text is switched
        // along with that flag.
        picking_ ? cancel_curve_picking() : start_curve_picking();
    });
    layout->addWidget(pick_curve_button);
    populate_available_curves(entities);
    connect(curve_list, &QListWidget::itemSelectionChanged, this, &CurveChoice::on_curve_selection);
}

CurveChoice::~CurveChoice()
{
    // The mode is stopped here because its callback would have no widget left to serve.
    // active_picker() needs no reset, as it clears itself, and the child widgets are left alone.
    if (picking_ && active_picker() == this && app_ != nullptr) {
        app_->stop_curve_picking_mode();
    }
}

void CurveChoice::populate_available_curves(const EntityTable& entities)
{
    // Without the blocker, restoring the first row would run on_curve_selection() in the middle of
    // the loop below. With chosen_ {7, 3} and rows 3, 7, selecting row 3 would cut chosen_ down to
    // {3}, and 7 would no longer be found.
    const QSignalBlocker blocker(curve_list);
    curve_list->clear();
    curve_handles.clear();
    for (const auto& [handle, entity] : entities) {
        if (!entity_types::is_curve(entity.type)) {
            continue;
        }
        curve_list->addItem(list_line(handle, entity.name));
        curve_handles.push_back(handle);
    }
    // The placeholder is a row without a handle. It cannot be selected, and curve_handles stays
    // empty, so the loops over handles never reach it.
    if (curve_handles.empty()) {
        auto* placeholder = new QListWidgetItem(no_curves_text);
        placeholder->setFlags(Qt::NoItemFlags);
        curve_list->addItem(placeholder);
    }
    for (std::size_t row = 0; row < curve_handles.size(); ++row) {
        const bool chosen = std::find(chosen_.begin(), chosen_.end(), curve_handles[row]) != chosen_.end();
        curve_list->item(static_cast<int>(row))->setSelected(chosen);
    }
}

// Rebuilds chosen_ from the selected rows. Selected rows come in list order, so they are merged
// with the previous chosen_ to keep the order of choosing: with rows 3, 7 and chosen_ {7}, adding
// 3 gives {7, 3}, and selected_curve() still returns 7.
void CurveChoice::on_curve_selection()
{
    std::vector<int> chosen;
    for (std::size_t row = 0; row < curve_handles.size(); ++row) {
        if (curve_list->item(static_cast<int>(row))->isSelected()) {
            chosen.push_back(curve_handles[row]);
        }
    }
    // Multiple mode keeps the order in which the curves were chosen.
    std::vector<int> ordered;
    // First pass: earlier choices that are still selected keep their place, and deselected ones
    // drop out.
    for (const int handle : chosen_) {
        if (std::find(chosen.begin(), chosen.end(), handle) != chosen.end()) {
            ordered.push_back(handle);
        }
    }
    // Second pass: newly selected handles go to the end.
    for (const int handle : chosen) {
        if (std::find(ordered.begin(), ordered.end(), handle) == ordered.end()) {
            ordered.push_back(handle);
        }
    }
    chosen_ = std::move(ordered);
    emit selection_changed();
}

std::optional<int> CurveChoice::selected_curve() const
{
    return chosen_.empty() ? std::nullopt : std::optional<int>(chosen_.front());
}

// A handle missing from the list gets a row of its own, with "curve" as its type text because the
// kernel is not asked here. Selecting the row triggers on_curve_selection(); a row that is already
// selected changes nothing and emits nothing.
void CurveChoice::choose(int curve_handle)
{
    const auto known = std::find(curve_handles.begin(), curve_handles.end(), curve_handle);
    const int row = known != curve_handles.end() ? static_cast<int>(known - curve_handles.begin())
                                                 : row_of(curve_handle, "curve");
    curve_list->item(row)->setSelected(true);
}

int CurveChoice::row_of(int curve_handle, const std::string& kernel_type)
{
    const auto known = std::find(curve_handles.begin(), curve_handles.end(), curve_handle);
    if (known != curve_handles.end()) {
        return static_cast<int>(known - curve_handles.begin());
    }
    if (curve_handles.empty()) {
        // The placeholder must go before the first real row comes, or that curve would sit in row
        // 1 while its handle is entry 0. takeItem() hands over ownership, hence the delete.
        delete curve_list->takeItem(0);
    }
    curve_list->addItem(QStringLiteral("✓ Curve %1 (%2) - Selected from Viewport")
                            .arg(curve_handle)
                            .arg(QString::fromStdString(kernel_type)));
    curve_handles.push_back(curve_handle);
    return static_cast<int>(curve_handles.size()) - 1;
}

void CurveChoice::start_curve_picking()
{
    if (app_ == nullptr) {
        set_refusal(QStringLiteral("Picking in the view needs the main window; choose the curve in the list."));
        return;
    }
    // The other choice is cancelled before this one starts, because its cancel stops the
    // application's picking mode; done later, it would end the mode just begun here.
    if (active_picker() != nullptr && active_picker() != this) {
        active_picker()->cancel_curve_picking();
    }
    active_picker() = this;
    picking_ = true;
    set_refusal({});
    picking_status_label->show();
    pick_curve_button->setText(cancel_text);
    // The application holds this callback, which may outlive the widget; the guarded pointer makes
    // a late click do nothing.
    QPointer<CurveChoice> self(this);
    app_->start_curve_picking_mode(window(), [self](int handle) {
        if (self != nullptr) {
            self->on_curve_picked(handle);
        }
    });
}

// May be called at any time, also on a choice that never picked: the label and button are put back
// first, and the rest is skipped unless picking_ is set.
void CurveChoice::cancel_curve_picking()
{
    picking_status_label->hide();
    pick_curve_button->setText(pick_text);
    if (!picking_) {
        return;
    }
    picking_ = false;
    // The mode is stopped only by the choice that owns it, so that the picking of another one is
    // not ended.
    if (active_picker() == this) {
        active_picker() = nullptr;
        if (app_ != nullptr) {
            app_->stop_curve_picking_mode();
        }
    }
    // A pan, rotation or zoom begun by the picking clicks must not stay active in the view.
    if (app_ != nullptr && app_->vtk_widget != nullptr) {
        vtkRenderWindowInteractor* interactor = app_->vtk_widget->GetRenderWindow()->GetInteractor();
        auto* style = interactor != nullptr ? vtkInteractorStyle::SafeDownCast(interactor->GetInteractorStyle())
                                            : nullptr;
        if (style != nullptr) {
            debug_config::debug_print("curve", "🔧 Resetting VTK interactor state for clean curve picking");
            // Each End call acts only while the style is in that state, so all three can be called
            // without asking which one is active.
            style->EndPan();
            style->EndRotate();
            style->EndZoom();
        }
    }
}

void CurveChoice::on_curve_picked(int curve_handle)
{
    const std::optional<ObjectInfo> info = kernel_ != nullptr ? kernel_->get_curve_info(curve_handle) : std::nullopt;
    if (!info) {
        // Picking stays on: the next click may hit a curve.
        set_refusal(QStringLiteral("Object %1 is not a curve; pick a curve.").arg(curve_handle));
        debug_config::debug_error("curve", "Invalid Curve: Could not get information for the selected curve.");
        return;
    }
    set_refusal({});
    const int row = row_of(curve_handle, info->type);
    if (mode_ == Mode::single) {
        // Picking ends before the row is selected, so listeners of selection_changed() already see
        // is_picking() false. In multiple mode it goes on, ready for the next curve.
        cancel_curve_picking();
    }
    curve_list->item(row)->setSelected(true);
    curve_list->scrollToItem(curve_list->item(row));
    debug_config::debug_success("curve", "Curve Selected: Curve " + std::to_string(curve_handle) + " (" + info->type + ")");
}

// The label's text is the sole record of the refusal: last_refusal() reads it back, and an empty
// text both clears and hides it.
void CurveChoice::set_refusal(const QString& text)
{
    refusal_label_->setText(text);
    refusal_label_->setVisible(!text.isEmpty());
}

QString CurveChoice::last_refusal() const
{
    return refusal_label_->text();
}
