#pragma once

#include <QStringList>

#include <string>

// Settings that must be made before the application object exists: every
// position and size in the window is in device pixels, and events are
// pumped through Qt's own dispatcher.
void PrepareQtEnvironment();

// What the window's command line asks for. The window takes nothing but
// --lang: without it the window is German as ever, and any other argument
// is passed over with a note.
struct WindowArguments {
    std::string language;
    bool languageGiven = false;
    // Lines for the standard error, in the window's language.
    QStringList notes;
    // A language the program does not carry, or --lang without one: the
    // line that says so, in the source language. The window does not open.
    QString refusal;
};

// The arguments after the program's name, once Qt has taken its own.
WindowArguments ReadWindowArguments(const QStringList &arguments);
