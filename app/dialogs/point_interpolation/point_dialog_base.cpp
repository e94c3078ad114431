/*
 * Gives the point dialogs their common data and a modal window with a title and minimum size.
 */
#include "dialogs/point_interpolation/point_dialog_base.h"

#include "binding/safe_tolvane.h"

// `entities` is a reference, not a copy, so the map behind it must outlive the dialog.
PointDialogBase::PointDialogBase(VellaroApplication* application, const std::map<int, VellaroSafeEntity>* listed_entities,
                                 const QString& title, int minimum_width, int minimum_height)
    : QDialog(nullptr)
    , entities(listed_entities != nullptr ? *listed_entities : surface_curve_dialogs::model_entities(application))
    , cad_app(application)
    , kernel(&surface_curve_dialogs::dialog_kernel(application, own_kernel_))
    , show_message(surface_curve_dialogs::message_boxes_for(this))
{
    setWindowTitle(title);
    setMinimumSize(minimum_width, minimum_height);
    setModal(true);
}

// Defined here because destroying the `unique_ptr` member needs the complete SafeTolvane type.
PointDialogBase::~PointDialogBase() = default;
