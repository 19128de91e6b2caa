#pragma once

#include <QObject>
#include <QString>

/// What a loader script reaches as `lexonedit` while it inspects a file: help it cannot
/// give itself. Lives only for the one inspection call.
class ImporterScriptCallbacks : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

public slots:
    /// The code of the sample's language in the built-in language table, or an empty
    /// string when the language cannot be told reliably.
    QString guessLanguage(const QString& sampleText);
};
