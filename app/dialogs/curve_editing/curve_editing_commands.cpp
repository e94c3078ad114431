/*
 * Binds command names to curve dialogs, so that running a command builds the matching dialog and
 * hands it to the application to open. Registration creates no dialog; it stores a factory for
 * each name.
 */
#include "dialogs/curve_editing/curve_editing_commands.h"

#include "core/application.h"
#include "dialogs/curve_editing/blend_curves_dialog.h"
#include "dialogs/curve_editing/curve_info_dialog.h"
#include "dialogs/curve_editing/extend_curve_dialog.h"
#include "dialogs/curve_editing/fair_curve_dialog.h"
#include "dialogs/curve_editing/join_curves_dialog.h"
#include "dialogs/curve_editing/offset_curve_dialog.h"
#include "dialogs/curve_editing/rebuild_curve_dialog.h"
#include "dialogs/curve_editing/reverse_curve_dialog.h"
#include "dialogs/curve_editing/simplify_curve_dialog.h"
#include "dialogs/curve_editing/split_curve_dialog.h"
#include "dialogs/curve_editing/trim_curve_dialog.h"

#include <memory>

namespace curve_editing_commands {

namespace {

// Dialog must be constructible from a VellaroApplication pointer alone, its other parameters
// having defaults. The name goes into both messages: "Offset curve" gives "✅ Offset curve dialog
// opened".
template <typename Dialog>
void add_dialog_command(VellaroApplication& app, const char* handler, const char* name)
{
    // The name is copied into the command, while app is held by reference and must outlive it. The
    // command's Json argument is ignored.
    app.register_command(handler, [&app, name = std::string(name)](const Json&) {
        return app.open_non_modal_dialog([&app] { return std::make_unique<Dialog>(&app); },
                                         {"✅ " + name + " dialog opened", "❌ " + name + " dialog error: "});
    });
}

} // namespace

void register_curve_editing_commands(VellaroApplication& app)
{
    add_dialog_command<OffsetCurveDialog>(app, "offset_curve", "Offset curve");
    add_dialog_command<ExtendCurveDialog>(app, "extend_curve", "Extend curve");
    add_dialog_command<RebuildCurveDialog>(app, "rebuild_curve", "Rebuild curve");
    add_dialog_command<SimplifyCurveDialog>(app, "simplify_curve", "Simplify curve");
    add_dialog_command<FairCurveDialog>(app, "fair_curve", "Fair curve");
    add_dialog_command<ReverseCurveDialog>(app, "reverse_curve", "Reverse curve");
    add_dialog_command<SplitCurveDialog>(app, "split_curve", "Split curve");
    add_dialog_command<TrimCurveDialog>(app, "trim_curve", "Trim curve");
    add_dialog_command<JoinCurvesDialog>(app, "join_curves", "Join curves");
    // A second command name for the same dialog; both names have to stay registered for callers
    // that use either.
    add_dialog_command<JoinCurvesDialog>(app, "join_curves_edit", "Join curves");
    add_dialog_command<BlendCurvesDialog>(app, "blend_curves", "Blend curves");
    add_dialog_command<CurveInfoDialog>(app, "show_curve_information", "Curve information");
}

} // namespace curve_editing_commands
