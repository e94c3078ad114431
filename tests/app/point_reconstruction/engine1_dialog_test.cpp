// The point-fitting dialog in the real window against the real kernel: the point list, the
// control-point defaults, refusals, unreadable points and the fitted surface.
#include "selection/selection_test_support.h"

#include "binding/surface_foot_point.h"
#include "dialogs/point_reconstruction/surface_engine1_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>

#include <cmath>
#include <limits>

namespace {

struct ShownBox {
    QString title;
    QString text;
};

class Engine1DialogTest : public SelectionWindowTest {
protected:
    // A point entity made in the kernel and registered, as the model holds it.
    int add_point(double x, double y, double z)
    {
        return registered(kernel_api().create_point(x, y, z), "point");
    }

    // A grid of side x side points on the gentle surface z = 0.1 x y.
    void add_point_grid(int side)
    {
        for (int i = 0; i < side; ++i) {
            for (int j = 0; j < side; ++j) {
                add_point(i, j, 0.1 * i * j);
            }
        }
    }

    std::unique_ptr<SurfaceEngine1Dialog> open_dialog()
    {
        auto dialog = std::make_unique<SurfaceEngine1Dialog>(window_.get());
        dialog->show_message = [this](QMessageBox::Icon, const QString& title, const QString& text) {
            boxes_.push_back({title, text});
        };
        return dialog;
    }

    // An 8 x 8 grid on the wave z = 0.3 sin x, a checkerboard of +-noise added: four cubic spans
    // cannot follow it closely, and the noise is more than a finer net can remove.
    void add_wave_grid(double noise)
    {
        for (int i = 0; i < 8; ++i) {
            for (int j = 0; j < 8; ++j) {
                add_point(i, j, 0.3 * std::sin(double(i)) + ((i + j) % 2 == 0 ? noise : -noise));
            }
        }
    }

    static void check_rows(SurfaceEngine1Dialog& dialog, int count)
    {
        for (int row = 0; row < dialog.point_list_widget->count(); ++row) {
            dialog.point_list_widget->item(row)->setCheckState(row < count ? Qt::Checked : Qt::Unchecked);
        }
    }

    std::vector<ShownBox> boxes_;
};

} // namespace

TEST_F(Engine1DialogTest, ControlPointDefaultsFollowTheCheckedPointsAndDegrees)
{
    add_point_grid(10);
    auto dialog = open_dialog();
    EXPECT_EQ(dialog->status_label->text(), "Found 100 point entities");
    struct Case {
        int checked;
        const char* degree_u;
        const char* degree_v;
        const char* u;
        const char* v;
        const char* status;
    };
    const Case cases[] = {
        {3, "3", "3", "", "", "Selected: 3 points (minimum 4 required)"},
        {4, "3", "3", "4", "4", "Selected: 4 points | U/V Control Points Range: 2-2"},
        {9, "1", "1", "2", "2", "Selected: 9 points | U/V Control Points Range: 2-3"},
        {25, "2", "2", "4", "4", "Selected: 25 points | U/V Control Points Range: 3-5"},
        {100, "5", "3", "5", "4", "Selected: 100 points | U/V Control Points Range: 6-10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.checked);
        dialog->degree_u_combo->setCurrentText(c.degree_u);
        dialog->degree_v_combo->setCurrentText(c.degree_v);
        check_rows(*dialog, c.checked);
        EXPECT_EQ(dialog->control_points_u_entry->text(), c.u);
        EXPECT_EQ(dialog->control_points_v_entry->text(), c.v);
        EXPECT_EQ(dialog->status_label->text(), c.status);
        EXPECT_EQ(dialog->params_frame->isEnabled(), c.checked >= 4);
    }
    dialog->expert_radio->setChecked(true);
    EXPECT_FALSE(dialog->advanced_frame->isHidden());
    dialog->fast_radio->setChecked(true);
    EXPECT_TRUE(dialog->advanced_frame->isHidden());
}

TEST_F(Engine1DialogTest, RefusalsSendNothingToTheKernel)
{
    for (int i = 0; i < 4; ++i) {
        add_point(1.0, 2.0, 3.0);
    }
    auto dialog = open_dialog();
    const int before = kernel_api().get_surfaces_count();
    check_rows(*dialog, 3);
    dialog->create_surface();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_.back().text, "At least 4 points required. Selected: 3");
    check_rows(*dialog, 4);
    dialog->create_surface();
    EXPECT_EQ(boxes_.back().title, "Point Distribution Error");
    EXPECT_EQ(kernel_api().get_surfaces_count(), before);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
}

TEST_F(Engine1DialogTest, ExpertNumberThatIsNoNumberEndsInTheErrorBox)
{
    add_point_grid(3);
    auto dialog = open_dialog();
    dialog->expert_radio->setChecked(true);
    dialog->regularization_lambda_entry->setText("abc");
    dialog->create_surface();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_.back().title, "Error");
    EXPECT_TRUE(boxes_.back().text.startsWith("Error creating surface: ")) << boxes_.back().text.toStdString();

    // No fit can be within a tolerance of 0 or less: refused before the kernel fits anything.
    const int before = kernel_api().get_surfaces_count();
    dialog->regularization_lambda_entry->setText("1e-6");
    dialog->fitting_tolerance_entry->setText("0");
    dialog->create_surface();
    ASSERT_EQ(boxes_.size(), 2u);
    EXPECT_EQ(boxes_.back().text, "Error creating surface: Tolerance \"0\" must be greater than 0");
    EXPECT_EQ(kernel_api().get_surfaces_count(), before);
}

// The Expert tolerance judges the fit on the asked counts by its measured largest distance from
// the points: within it the surface stays and the figure is named; beyond it nothing is kept and
// the user learns both figures and the counts the fit to the tolerance needs, or why none will do.
TEST_F(Engine1DialogTest, ExpertToleranceKeepsOrRefusesTheFitByItsMeasuredDeviation)
{
    struct Case {
        double noise;
        const char* tolerance;
        bool kept;
        const char* names;
    };
    const Case cases[] = {
        {0.0, "0.5", true, "within the tolerance 0.5: largest deviation "},
        {0.0, "0.01", false, "The fit to the tolerance reaches it with "},
        {0.01, "0.001", false, "The points cannot reach the tolerance: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tolerance + std::string(" noise ") + std::to_string(c.noise));
        const auto previous = registry_->entities;
        for (const auto& entry : previous) {
            registry_->delete_entity(entry.first);
        }
        add_wave_grid(c.noise);
        boxes_.clear();
        auto dialog = open_dialog();
        dialog->_select_all_points();
        dialog->expert_radio->setChecked(true);
        dialog->fitting_tolerance_entry->setText(c.tolerance);
        const PointList points = dialog->checked_points();
        const int surfaces = kernel_api().get_surfaces_count();
        const std::size_t entities = registry_->entities.size();
        dialog->create_surface();
        const QString shown = c.kept ? dialog->status_label->text() : boxes_.empty() ? QString() : boxes_.back().text;
        EXPECT_TRUE(shown.contains(c.names)) << shown.toStdString();
        // Every figure is read back from the text and set against the tolerance.
        const double tolerance = QString(c.tolerance).toDouble();
        const auto figure_after = [&shown](const QString& words) {
            const auto match = QRegularExpression(QRegularExpression::escape(words) + "([0-9.e+-]+)").match(shown);
            return match.hasMatch() ? match.captured(1).toDouble() : -1.0;
        };
        if (c.kept) {
            EXPECT_TRUE(boxes_.empty()) << boxes_.back().text.toStdString();
            EXPECT_EQ(dialog->result(), QDialog::Accepted);
            const int surface = dialog->created_surface;
            ASSERT_TRUE(registry_->entities.contains(surface));
            EXPECT_NE(last_line().find(c.names), std::string::npos) << last_line();
            double largest = 0.0;
            for (const Eigen::Vector3d& p : points) {
                largest = std::max(largest, surface_foot_point(kernel_api(), surface, p)->distance);
            }
            EXPECT_NEAR(figure_after("largest deviation "), largest, 0.005 * largest);
            EXPECT_LE(largest, tolerance);
            continue;
        }
        EXPECT_EQ(boxes_.back().title, "Tolerance Not Met");
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
        EXPECT_EQ(kernel_api().get_surfaces_count(), surfaces);
        EXPECT_EQ(registry_->entities.size(), entities);
        EXPECT_TRUE(shown.startsWith("The fit on 4 × 4 control points deviates from the points by up to "));
        EXPECT_GT(figure_after("by up to "), tolerance);
        EXPECT_TRUE(shown.contains(QString("more than the tolerance %1; no surface was kept.").arg(c.tolerance)));
        if (c.noise == 0.0) {
            const auto counts = QRegularExpression("reaches it with (\\d+) × (\\d+) control points").match(shown);
            ASSERT_TRUE(counts.hasMatch());
            EXPECT_GT(counts.captured(1).toInt() * counts.captured(2).toInt(), 16);
        } else {
            // Noise of 0.01 either way stays above a tolerance of 0.001 however fine the net.
            EXPECT_TRUE(shown.contains("Deviation 0.001 not reached")) << shown.toStdString();
        }
    }
}

// A point whose coordinates cannot be read is shown, cannot be checked and is named; the fitted
// surface passes near the readable points only and is registered.
TEST_F(Engine1DialogTest, UnreadablePointIsLeftOutAndTheSurfaceIsRegistered)
{
    add_point_grid(4);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    registry_->entities.emplace(
        99991, VellaroSafeEntity("point", 99991, "Broken Point", Json{{"coordinates", Json::array({nan, 0.0, 0.0})}}));
    auto dialog = open_dialog();
    EXPECT_TRUE(dialog->status_label->text().contains("1 left out")) << dialog->status_label->text().toStdString();
    EXPECT_TRUE(dialog->status_label->text().contains("Broken Point"));
    dialog->_select_all_points();
    EXPECT_EQ(dialog->checked_count(), 16);
    const auto params = dialog->get_parameters_for_creation();
    ASSERT_TRUE(params);
    EXPECT_EQ((*params)["points"].size(), 16u);
    EXPECT_EQ((*params)["fitting_mode"], "Smart");
    EXPECT_TRUE((*params)["expert_options"].empty());
    registry_->entities.erase(99991);

    dialog->create_surface();
    ASSERT_TRUE(boxes_.empty()) << boxes_.back().text.toStdString();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    const int surface = dialog->created_surface;
    ASSERT_TRUE(registry_->entities.contains(surface));
    EXPECT_EQ(registry_->entities.at(surface).type, "bspline_surface");
    for (const Json& p : (*params)["points"]) {
        const Eigen::Vector3d point(p[0].get<double>(), p[1].get<double>(), p[2].get<double>());
        EXPECT_LT(surface_foot_point(kernel_api(), surface, point)->distance, 0.05);
    }
}

TEST_F(Engine1DialogTest, CommandsOpenTheDialogs)
{
    for (const char* command : {"create.surfaces.from_points.Best Fit Surface", "zevovid_ozidur4_dialog"}) {
        SCOPED_TRACE(command);
        QTimer::singleShot(200, [] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                qobject_cast<QDialog*>(modal)->reject();
            }
        });
        window_->handle_action(command);
        EXPECT_NE(last_line().find("completed"), std::string::npos) << last_line();
    }
}
