#pragma once

#include <QString>

/// The value of a PO header's "Plural-Forms" field for a language (a code such as "de",
/// "pt-BR" or "sr_Latn"), as gettext's tools expect it: "nplurals=2; plural=(n != 1);".
/// A null string for a language whose rule the table does not hold. Safe on any thread.
QString gettextPluralForms(const QString& language);
