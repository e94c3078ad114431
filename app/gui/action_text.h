#pragma once

#include <QString>

#include <string>

// The text a menu item or toolbar button shows for a text of the menu and toolbar tables. In the
// tables "&" before a letter marks the mnemonic ("&File"); an "&" before a blank or at the end is
// the character itself ("Blend & Fillet") and is doubled, or Qt would take it as a mnemonic too.
inline QString action_label(const std::string& table_text)
{
    QString label;
    const QString text = QString::fromStdString(table_text);
    for (qsizetype i = 0; i < text.size(); ++i) {
        label += text[i];
        const bool literal = text[i] == '&' && (i + 1 == text.size() || text[i + 1].isSpace());
        if (literal) {
            label += '&';
        }
    }
    return label;
}
