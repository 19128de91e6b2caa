#pragma once

// The round-trip fault tables of the XML loaders: save a package's files as a save of the
// project does, and hold what was reported against what a row expects.

#include "core/error.h"
#include "model/ifileloader.h"
#include "model/project.h"
#include "support/recordingreporter.h"

#include <QStringList>

/// Saves the package's file of each language in turn; the text of each failure and warning goes
/// to reported.
inline void saveLanguages(const QSharedPointer<Project>& project, TreeNode* package, const QStringList& languages,
                          QStringList* reported)
{
    for (const QString& code : languages) {
        RecordingErrorReporter reporter;
        try {
            project->fileLoader()->saveTranslationFile(project, code, package, &reporter);
        } catch (const Error& error) {
            reported->append(error.text());
        }
        // An edit a file refused comes as an error, before the warnings of the same save.
        reported->append(reporter.errorTexts());
        reported->append(reporter.warningTexts());
    }
}

/// Empty when every expected message is a part of the reported text at its place, else
/// what differs.
inline QString messageMismatch(const QStringList& reported, const QStringList& expected)
{
    if (reported.size() != expected.size())
        return QStringLiteral("%1 messages, expected %2:\n%3")
            .arg(reported.size())
            .arg(expected.size())
            .arg(reported.join(u'\n'));
    for (int i = 0; i < expected.size(); ++i) {
        if (!reported.at(i).contains(expected.at(i)))
            return QStringLiteral("'%1' does not hold '%2'").arg(reported.at(i), expected.at(i));
    }
    return QString();
}
