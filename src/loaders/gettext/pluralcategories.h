#pragma once

#include <QString>

/// Whether the plural rules of a language (a code such as "de", "pt-BR" or "zh_Hant") have the
/// category ("zero", "one", "two", "few", "many" or "other"). A language the rules do not know
/// has "other" only. Safe on any thread.
bool languageHasPluralCategory(const QString& language, const QString& category);
