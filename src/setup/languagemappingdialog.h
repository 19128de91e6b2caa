#pragma once

#include "setup/pendingdialog.h"

#include <QSharedPointer>
#include <QStringList>

class LanguageFileFinder;
class Project;

/// Maps found translation files to languages and a package.
class LanguageMappingDialog : public PendingDialog
{
    Q_OBJECT
public:
    LanguageMappingDialog(QWidget* parent, QSharedPointer<Project> project);
    ~LanguageMappingDialog() override;

    /// Takes the found files and the proposed package name and runs the dialog modally.
    void setFiles(const LanguageFileFinder& finder, const QString& packageName);

    /// After OK: parallel lists, files left without a language not listed; empty after Cancel.
    QStringList filePaths() const { return m_filePaths; }
    QStringList languageCodes() const { return m_languageCodes; }
    QString packageName() const { return m_packageName; }

private:
    QSharedPointer<Project> m_project;
    QStringList m_filePaths;
    QStringList m_languageCodes;
    QString m_packageName;
};
