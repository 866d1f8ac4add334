#pragma once

#include "lens/texts.h"

#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

// The words of a text, in lower case, placeholders left out.
inline QSet<QString> WordsOf(const QString &text)
{
    static const QRegularExpression placeholder(QStringLiteral("\\{[^}]*\\}"));
    static const QRegularExpression word(QStringLiteral("\\p{L}+"));
    QSet<QString> words;
    QString plain = text;
    plain.remove(placeholder);
    for (auto match = word.globalMatch(plain); match.hasNext();)
        words.insert(match.next().captured().toLower());
    return words;
}

// Every word of a language's texts.
inline QSet<QString> CatalogueWords(const std::string &language)
{
    const lens::Texts texts(language);
    QSet<QString> words;
    for (const std::string &key : lens::TextKeys())
        words.unite(WordsOf(QString::fromStdString(texts(key))));
    return words;
}

// The words one language's texts have and the other's do not: what must
// not show in the other language. Each language's own name, which the
// page's language menu shows in every language, is allowed everywhere.
inline QSet<QString> WordsOnlyIn(const std::string &language, const std::string &other)
{
    QSet<QString> only = CatalogueWords(language).subtract(CatalogueWords(other));
    for (const std::string &each : lens::Texts::Languages())
        only.subtract(WordsOf(QString::fromStdString(lens::Texts(each)("language.name"))));
    return only;
}

// The words of the text found among the given ones, for a failure message.
inline QStringList WordsFrom(const QString &text, const QSet<QString> &words)
{
    QStringList found = QSet<QString>(WordsOf(text)).intersect(words).values();
    found.sort();
    return found;
}
