#pragma once

#include "lens/texts.h"

#include <QString>
#include <QStringList>

class QWidget;

// Finds a visual style among the style sheets embedded under :/styles by
// the name written inside each ("/* Name: ... */"), comparing without
// regard to case, and applies it to the whole application.
class StyleManager {
public:
    static QStringList styleNames();
    static bool trySetStyle(const QString &name);
    // Like trySetStyle, but reports a missing style in an error box, in
    // the texts' language.
    static bool setStyle(const QString &name, const lens::Texts &texts = lens::Texts(), QWidget *parent = nullptr);
};
