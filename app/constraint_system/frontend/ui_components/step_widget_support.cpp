/*
 * Builds the instruction frame, coloured status lines and coordinate or surface texts that step
 * widgets show; the functions keep no state between calls, so the widgets passed in carry all of
 * it.
 */
#include "constraint_system/frontend/ui_components/step_widget_support.h"

#include "constraint_system/frontend/ui_components/surface_record.h"
#include "support/text_format.h"
#include "gui/text_tones.h"

#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

namespace ui_components {

QLabel* add_instructions_frame(QVBoxLayout* layout, const QString& title, const QStringList& bullets)
{
    auto* frame = new QFrame;
    frame->setObjectName("instructions_frame");
    frame->setFrameStyle(QFrame::Box);
    frame->setStyleSheet("QFrame { background-color: palette(alternate-base); border: 1px solid palette(light); border-radius: 4px; "
                         "padding: 8px; }");
    // Passing the frame installs this layout on it, so labels added below become the frame's
    // children and are deleted with it.
    auto* frame_layout = new QVBoxLayout(frame);

    auto* title_label = new QLabel(title);
    title_label->setObjectName("instructions_title");
    QFont title_font = title_label->font();
    title_font.setBold(true);
    title_font.setPointSize(12);
    title_label->setFont(title_font);
    frame_layout->addWidget(title_label);

    QStringList lines;
    // An empty list still yields a label, with no text, so the returned pointer is never null.
    for (const QString& bullet : bullets) {
        lines << "• " + bullet;
    }
    auto* text = new QLabel(lines.join('\n'));
    text->setObjectName("instructions_text");
    text->setStyleSheet("color: palette(window-text);");
    frame_layout->addWidget(text);

    layout->addWidget(frame);
    return text;
}

void set_status(QLabel* label, const QString& text, TextTone tone, bool bold)
{
    label->setText(text);
    // Replaces the label's whole style sheet, so an earlier tone or bold does not linger; the
    // tone's style must end its declaration before the bold part is appended.
    label->setStyleSheet(text_tones::style(tone) + (bold ? " font-weight: bold;" : ""));
}

QString triple_text(double x, double y, double z, int decimals)
{
    using text_format::format_fixed;
    return QString::fromStdString("(" + format_fixed(x, decimals) + ", " + format_fixed(y, decimals) + ", " +
                                  format_fixed(z, decimals) + ")");
}

} // namespace ui_components

// Name "A" with type "Plane" gives "A (Plane)"; an empty type leaves "A ()".
std::string display_text(const SurfaceRecord& record) { return record.name + " (" + record.type + ")"; }
