#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QMultiHash>
#include <QtCore/QString>

class LanguageCodes;

/// The code of the language written in a path (locales/de_DE/…, messages.fr.po,
/// values-de/…), in the given table; "" when the path shows none. A leading
/// `prefix` (the folder the path is taken against) is left out of the search.
QString guessLanguageFromPath(const LanguageCodes& codes, const QString& path, const QString& prefix);

/// The code of the language of a text, in the given table, when the detector is
/// sure of it; "" when it is not, or when the table does not know its answer.
QString detectTextLanguage(const LanguageCodes& codes, const QString& text);

/// The source language a file's texts show, as the gettext loader's inspection tells it: the
/// detected language's code in the default table.
QString sourceLanguageOfText(const QString& text);

/// While one lives, detectTextLanguage on its thread answers a text it was given before (the
/// same characters) with what the detector answered then, without asking it again: the files
/// of a folder dropped are mostly catalogues of one domain, many of them holding the same
/// messages. The texts are held until it ends.
class TextLanguageVerdicts
{
public:
    TextLanguageVerdicts();
    ~TextLanguageVerdicts();
    TextLanguageVerdicts(const TextLanguageVerdicts&) = delete;
    TextLanguageVerdicts& operator=(const TextLanguageVerdicts&) = delete;

private:
    friend QString detectTextLanguage(const LanguageCodes& codes, const QString& text);
    struct Verdict
    {
        QByteArray text;
        QString language;
        bool reliable = false;
    };
    QMultiHash<size_t, Verdict> m_verdicts;
    TextLanguageVerdicts* m_outer = nullptr;
};
