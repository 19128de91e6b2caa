#pragma once

#include <QString>

/// The value of a PO header's "Plural-Forms" field for a language (a code such as "de",
/// "pt-BR" or "sr_Latn"), as gettext's tools expect it: "nplurals=2; plural=(n != 1);".
/// A null string for a language whose rule the table does not hold. Safe on any thread.
QString gettextPluralForms(const QString& language);
/// The number of plural forms a "Plural-Forms" value names ("nplurals=3; ..." gives 3), or -1
/// where it names none.
int pluralFormsCount(const QString& pluralForms);
/// The number of plural forms of the rule a PO file of the language carries: the one its
/// header names (headerCount, -1 for none), else that of the rule a save gives a header
/// without one (gettextPluralForms); -1 where neither is known.
int pluralFormsOfFile(int headerCount, bool headerHasPluralForms, const QString& language);
