#pragma once

#include "selection/selection_test_support.h"

#include "support/entity_types.h"
#include "dialogs/curve_editing/curve_edit_dialog.h"

#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numbers>
#include <utility>

// The real main window and kernel with the fixture curves of the editing dialogs: a line along X,
// a circle of radius 2 about the origin, and a cubic B-spline with a double interior knot.
class CurveEditingTest : public SelectionWindowTest {
public:
    void SetUp() override
    {
        SelectionWindowTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        line_ = registered(kernel_api().create_curve_line(0.0, 0.0, 0.0, 4.0, 0.0, 0.0));
        circle_ = registered(kernel_api().create_curve_circle(0.0, 0.0, 0.0, 2.0, 0.0, 0.0, 1.0));
        const double points[] = {-4.0, -3.0, 0.0, -3.0, -1.0, 0.0, -2.0, -3.5, 0.0, -1.0, -1.0, 0.5,
                                 0.0,  -2.0, 0.0, 1.0,  -3.0, 0.0, 2.0,  -1.5, 0.0};
        const double knots[] = {0.0, 0.0, 0.0, 0.0, 0.3, 0.6, 0.6, 1.0, 1.0, 1.0, 1.0};
        spline_ = registered(kernel_api().create_curve_bspline(points, 7, knots, 11, 3));
    }

    // Opens the dialog through its command, as the menu does.
    template <typename Dialog>
    Dialog* open(const std::string& handler)
    {
        const std::size_t before = window_->_active_dialogs.size();
        window_->run_named_command(handler);
        if (window_->_active_dialogs.size() != before + 1) {
            ADD_FAILURE() << handler << " opened no dialog";
            return nullptr;
        }
        auto* dialog = qobject_cast<Dialog*>(window_->_active_dialogs.back().data());
        EXPECT_NE(dialog, nullptr) << handler << " opened a dialog of another kind";
        if (auto* editing = qobject_cast<CurveEditDialog*>(dialog)) {
            // The information box of a finished run is modal: it is read here instead.
            editing->show_information = [this](const QString& title, const QString& text) {
                informed_.push_back({title, text});
            };
            editing->ask_question = [this](const QString& title, const QString& text) {
                asked_.push_back({title, text});
                return answer_;
            };
        }
        return dialog;
    }

    struct Notice {
        QString title;
        QString text;
    };

    // Chooses the curve in the choice's list by clicking its row.
    static void choose_in_list(CurveChoice* choice, int handle)
    {
        for (std::size_t row = 0; row < choice->curve_handles.size(); ++row) {
            if (choice->curve_handles[row] == handle) {
                QListWidgetItem* item = choice->curve_list->item(static_cast<int>(row));
                choice->curve_list->scrollToItem(item);
                QTest::mouseClick(choice->curve_list->viewport(), Qt::LeftButton, Qt::NoModifier,
                                  choice->curve_list->visualItemRect(item).center());
                EXPECT_TRUE(item->isSelected()) << "the click on curve " << handle << " chose nothing";
                return;
            }
        }
        ADD_FAILURE() << "curve " << handle << " is not listed";
    }

    static void press(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    // Closes the error box a failed run left open, so that the next run starts clean.
    static void dismiss_boxes(QWidget* dialog)
    {
        for (QMessageBox* box : dialog->findChildren<QMessageBox*>()) {
            box->close();
        }
        QCoreApplication::processEvents();
    }

    std::set<int> model_curves() const
    {
        std::set<int> handles;
        for (const auto& [handle, entity] : registry_->entities) {
            if (entity_types::is_curve(entity.type)) {
                handles.insert(handle);
            }
        }
        return handles;
    }

    // The curves the registry gained since `before`.
    std::vector<int> new_curves(const std::set<int>& before) const
    {
        std::vector<int> added;
        for (const int handle : model_curves()) {
            if (!before.contains(handle)) {
                added.push_back(handle);
            }
        }
        return added;
    }

    static int kernel_curve_count() { return kernel_api().get_curve_count(); }

    static std::pair<double, double> range_of(int curve)
    {
        double start = 0.0, end = 0.0;
        EXPECT_EQ(kernel_api().get_curve_parameter_range(curve, &start, &end), 1);
        return {start, end};
    }

    static Eigen::Vector3d point_of(int curve, double t)
    {
        Eigen::Vector3d p;
        EXPECT_EQ(kernel_api().evaluate_curve_position(curve, t, &p.x(), &p.y(), &p.z()), 0);
        return p;
    }

    // The unit tangent by a one-sided difference into the curve, at either end of its interval.
    static Eigen::Vector3d tangent_of(int curve, double t)
    {
        const auto [start, end] = range_of(curve);
        const double h = 1e-7 * (end - start);
        const double inside = t - start < end - t ? t + h : t - h;
        const Eigen::Vector3d step = point_of(curve, inside) - point_of(curve, t);
        return (inside > t ? step : Eigen::Vector3d(-step)).normalized();
    }

    // Points at `count` + 1 evenly spaced parameters over the curve's interval.
    static std::vector<Eigen::Vector3d> samples(int curve, int count = 40)
    {
        const auto [start, end] = range_of(curve);
        std::vector<Eigen::Vector3d> points;
        for (int i = 0; i <= count; ++i) {
            points.push_back(point_of(curve, start + (end - start) * i / count));
        }
        return points;
    }

    // The distance from the point to the curve, measured on a polyline of 4000 chords.
    static double distance_to(int curve, const Eigen::Vector3d& point)
    {
        static std::map<int, std::vector<Eigen::Vector3d>> polylines;
        auto& polyline = polylines[curve];
        if (polyline.empty()) {
            polyline = samples(curve, 4000);
        }
        double best = std::numeric_limits<double>::infinity();
        for (std::size_t i = 0; i + 1 < polyline.size(); ++i) {
            const Eigen::Vector3d chord = polyline[i + 1] - polyline[i];
            const double s = std::clamp((point - polyline[i]).dot(chord) / chord.squaredNorm(), 0.0, 1.0);
            best = std::min(best, (polyline[i] + s * chord - point).norm());
        }
        return best;
    }

    // The largest distance of the result's sampled points from the original.
    static double deviation(int result, int original)
    {
        double largest = 0.0;
        for (const Eigen::Vector3d& p : samples(result, 200)) {
            largest = std::max(largest, distance_to(original, p));
        }
        return largest;
    }

    int line_ = 0;
    int circle_ = 0;
    int spline_ = 0;
    // The information boxes the dialogs showed, and the questions they asked, in order, with
    // the answer every question gets.
    std::vector<Notice> informed_;
    std::vector<Notice> asked_;
    bool answer_ = true;
};
