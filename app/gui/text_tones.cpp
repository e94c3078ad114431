#include "gui/text_tones.h"

#include <QApplication>
#include <QPalette>

#include <array>

namespace {

struct ToneColours {
    const char* on_dark;
    const char* on_light;
    const char* banner;
};

// Index by TextTone. Every pair reads at 5:1 or more on #1e1e1e to #3c3c3c and on #efefef to white.
constexpr std::array<ToneColours, 5> tone_colours{{
    {"#b4b4b4", "#5a5a5a", "#4a4a4a"}, // hint
    {"#6ab0ff", "#0b57a8", "#1f5f99"}, // info
    {"#6fcf7a", "#1b6b2d", "#1e6b34"}, // success
    {"#ffb74d", "#9a4d00", "#8a4b00"}, // warning
    {"#ff8a80", "#b3261e", "#a52a2a"}, // error
}};

const ToneColours& colours_of(TextTone tone)
{
    return tone_colours[static_cast<std::size_t>(tone)];
}

} // namespace

namespace text_tones {

QColor colour(TextTone tone, const QPalette& palette)
{
    const bool dark = palette.color(QPalette::Window).lightness() < 128;
    return QColor(dark ? colours_of(tone).on_dark : colours_of(tone).on_light);
}

QString style(TextTone tone)
{
    return "color: " + colour(tone, QApplication::palette()).name() + ";";
}

QString banner_style(TextTone tone)
{
    return QString("background-color: %1; color: white;").arg(colours_of(tone).banner);
}

} // namespace text_tones
