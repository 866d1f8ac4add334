#pragma once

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
    // Like trySetStyle, but reports a missing style in an error box.
    static bool setStyle(const QString &name, QWidget *parent = nullptr);
};
