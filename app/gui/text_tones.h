#pragma once

#include <QColor>
#include <QString>

class QPalette;

// What a short text of a dialog says about the state it reports: a quiet hint, neutral
// information, a success, a warning or an error.
enum class TextTone { hint, info, success, warning, error };

// Colours for such texts that stand out from the window and base colours of the palette by a
// luminance contrast of at least 4.5:1, in the dark theme and in the light one alike: light tints
// on a dark palette, deep shades on a light one.
namespace text_tones {

QColor colour(TextTone tone, const QPalette& palette);
// "color: #rrggbb;" for a style sheet, from the application's palette.
QString style(TextTone tone);
// "background-color: …; color: white;" for a banner label, whose background is deep enough for
// white text on either theme.
QString banner_style(TextTone tone);

} // namespace text_tones
