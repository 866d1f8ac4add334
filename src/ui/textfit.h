#pragma once

#include "lens/texts.h"

#include <QList>
#include <QPair>
#include <QSize>
#include <QString>
#include <QStringList>

class QWidget;

// Whether the window's controls hold their texts. Their boxes are fixed by
// the window's design and stay as they are in every language; a text that
// needs more room is reported, not given room.
struct UnfittedText {
    QWidget *control = nullptr;
    QString text;
    // The text's size and the room the control leaves it [pixels].
    QSize needed;
    QSize room;
};

// Those of the buttons, labels and fields given, each with the text it
// must hold, whose text needs more room than the control leaves it, as its
// style draws it: a button's text on one line, a label's wrapped at word
// boundaries, a field's on one line without scrolling.
QList<UnfittedText> UnfittedTexts(const QList<QPair<QWidget *, QString>> &controls);

// One line for each, worded in the texts' language.
QStringList Described(const QList<UnfittedText> &unfitted, const lens::Texts &texts);
