#pragma once

#include <QString>

class IFrameworkInfo;

/// Whether the plural rules of a language (a code such as "de", "pt-BR" or "zh_Hant") have the
/// category ("zero", "one", "two", "few", "many" or "other"). A language the rules do not know
/// has "other" only. Safe on any thread.
bool languageHasPluralCategory(const QString& language, const QString& category);

/// The plural category ("one", "few", ...) that an ID's plural suffix names (item_many:
/// "many"); empty for an ID without a suffix of the framework or one that names none.
QString pluralCategoryOfId(const IFrameworkInfo& info, const QString& id);
