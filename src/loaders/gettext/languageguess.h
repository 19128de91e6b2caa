#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QMultiHash>
#include <QtCore/QString>

class LanguageCodes;

/// The code of the language written in a path (locales/de_DE/…, messages.fr.po,
/// values-de/…), in the given table; "" when the path shows none. A leading
/// `prefix` (the folder the path is taken against) is left out of the search.
QString guessLanguageFromPath(const LanguageCodes& codes, const QString& path, const QString& prefix);

/// The code of a gettext locale name (ll, ll_CC, with a ".charset" and an "@modifier") in the
/// given table, named the way gettext names its catalogues rather than by the table's
/// aliases: "@latin" and "@cyrillic" choose the script, and a name that leaves the script or
/// the region open means the one the language is mostly written in and spoken (sr Cyrillic,
/// uz Latin, ky Kyrgyzstan), where the table has that code. Another modifier is no script
/// the table knows, nor is text that is no locale name: both go to the table as they stand.
/// "" when the table has no code for it.
QString languageFromGettextLocale(const LanguageCodes& codes, const QString& locale);

/// Whether the gettext locale name is a language alone ("bn", "de"), without a region, a
/// script or a modifier: its code comes from the table's alias for the language.
bool isBareGettextLanguage(const QString& locale);

/// The code of a custom language for a gettext locale name the table has no code for (see
/// languageFromGettextLocale): the language, the region and the modifier joined with "-", a
/// "latin" or "cyrillic" modifier written as its script ("ast", "ca-valencia", "be-Latn",
/// "az-IR"), in the letters a custom code may have; "" for text that is no locale name.
QString customCodeOfGettextLocale(const QString& locale);

/// A display name for that custom language: the language's English name where the locale data
/// knows it (else the language subtag), then the region's and the modifier's ("Catalan
/// (valencia)", "Azerbaijani - Iran"); "" for text that is no locale name.
QString customNameOfGettextLocale(const QString& locale);

/// The gettext locale name a catalogue's path carries: the name of the folder above
/// LC_MESSAGES (locale/sr@latin/LC_MESSAGES/app.po), else the file name without its extension
/// (po/sr@latin.po); "" when that is no locale name.
QString gettextLocaleOfPath(const QString& path);

/// The language a gettext catalogue's header declares (languageFromGettextLocale), made more
/// precise by the locale its path names when that is the same language with a script or a
/// region the header leaves out: translators often declare the bare language in a catalogue
/// of one of its scripts (sr@latin.po declaring "sr"). "" without a declared language.
QString declaredGettextLanguage(const LanguageCodes& codes, const QString& declared, const QString& path);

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
