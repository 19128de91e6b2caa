#pragma once

#include <QtCore/QString>

class LanguageCodes;

/// The code of the language written in a path (locales/de_DE/…, messages.fr.po,
/// values-de/…), in the given table; "" when the path shows none. A leading
/// `prefix` (the folder the path is taken against) is left out of the search.
QString guessLanguageFromPath(const LanguageCodes& codes, const QString& path, const QString& prefix);

/// The code of the language of a text, in the given table, when the detector is
/// sure of it; "" when it is not, or when the table does not know its answer.
QString detectTextLanguage(const LanguageCodes& codes, const QString& text);
