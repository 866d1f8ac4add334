/*
 * Compares the size a text needs with the room its control leaves, and words the misfits as lines.
 * UnfittedTexts() picks a Measure() overload by the control's class; the overload fills in room
 * and needed, and one comparison then decides for all classes. The text comes from the caller, not
 * from the control, so a text that is not on show can be checked too.
 */
#include "textfit.h"

#include "lens/ownpicture.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>

namespace {

// A field keeps this much room on each side of its text (Qt's own margins
// inside the contents, which no style sets).
constexpr int FieldMarginX = 2;
constexpr int FieldMarginY = 1;

// Large enough for any wrapped text of the window.
constexpr int TallEnough = 10000;

void Measure(const QPushButton &button, const QString &text, UnfittedText &fit)
{
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = text;
    fit.room = button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button).size();
    // With TextShowMnemonic the ampersand that marks a shortcut key takes no width.
    fit.needed = button.fontMetrics().size(Qt::TextShowMnemonic, text);
}

void Measure(const QLabel &label, const QString &text, UnfittedText &fit)
{
    fit.room = label.contentsRect().size();
    const int wrap = label.wordWrap() ? int(Qt::TextWordWrap) : 0;
    // The width is held to the label's room while the height is left open, so a text that wraps
    // onto too many lines comes out too tall, and a single word longer than a line too wide.
    fit.needed = label.fontMetrics()
                     .boundingRect(QRect(0, 0, fit.room.width(), TallEnough), wrap | int(label.alignment()), text)
                     .size();
}

void Measure(const QLineEdit &edit, const QString &text, UnfittedText &fit)
{
    QStyleOptionFrame option;
    option.initFrom(&edit);
    option.lineWidth = edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit) : 0;
    const QRect contents = edit.style()->subElementRect(QStyle::SE_LineEditContents, &option, &edit)
                               .marginsRemoved(edit.textMargins());
    // The margins count on both sides: contents of 54 by 18 leave room for 50 by 16.
    fit.room = contents.size() - QSize(2 * FieldMarginX, 2 * FieldMarginY);
    fit.needed = QSize(edit.fontMetrics().horizontalAdvance(text), edit.fontMetrics().height());
}

} // namespace

QList<UnfittedText> UnfittedTexts(const QList<QPair<QWidget *, QString>> &controls)
{
    QList<UnfittedText> unfitted;
    for (const auto &[control, text] : controls) {
        UnfittedText fit{control, text, {}, {}};
        // A control of another class, or a null pointer, fails all three casts and is passed over
        // without a report.
        if (const auto *button = qobject_cast<const QPushButton *>(control))
            Measure(*button, text, fit);
        else if (const auto *label = qobject_cast<const QLabel *>(control))
            Measure(*label, text, fit);
        else if (const auto *edit = qobject_cast<const QLineEdit *>(control))
            Measure(*edit, text, fit);
        else
            continue;
        // Too much in one direction is enough to report, while an exact fit passes: 50 pixels fit
        // a room of 50, 51 do not.
        if (fit.needed.width() > fit.room.width() || fit.needed.height() > fit.room.height())
            unfitted.append(fit);
    }
    return unfitted;
}

QStringList Described(const QList<UnfittedText> &unfitted, const lens::Texts &texts)
{
    const auto size = [](QSize s) { return QStringLiteral("%1 × %2").arg(s.width()).arg(s.height()).toStdString(); };
    QStringList lines;
    for (const UnfittedText &fit : unfitted) {
        // The name is read through the stored pointer, so the control must still exist when the
        // lines are made.
        const std::string control = fit.control->objectName().toStdString();
        const std::string text = lens::QuotedName(texts, fit.text.toStdString());
        lines << QString::fromStdString(texts(
            "window.unfitted",
            {{"control", control}, {"text", text}, {"needed", size(fit.needed)}, {"room", size(fit.room)}}));
    }
    return lines;
}
