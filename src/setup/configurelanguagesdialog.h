#pragma once

#include "core/observer.h"
#include "setup/translationfiledialogs.h"

#include <QDialog>

#include <functional>
#include <QSharedPointer>
#include <QStringList>

class PackageConfigListWidget;
class Project;
class ProjectController;
class QLabel;
class QPushButton;

/// The languages and translation packages of the open project and the translation file (or
/// folder) of each package and language. Every action takes effect at once through the
/// controller as a named undo step, and the dialog follows the model. There is only Close:
/// it is refused while the framework needs a source language that is missing, and a close
/// after changes clears the undo history, so the project counts as modified.
class ConfigureLanguagesDialog : public QDialog, public Observer
{
    Q_OBJECT
public:
    /// With `chooseSourceLanguageFirst` the source-language question opens at once.
    ConfigureLanguagesDialog(QWidget* parent, ProjectController* controller, bool chooseSourceLanguageFirst);
    ~ConfigureLanguagesDialog() override;

    void reject() override;
    void observableChanged(Observable* observable) override;

    bool isClosingAllowed() const { return m_closingAllowed; }
    PackageConfigListWidget* packagesWidget() const { return m_packagesWidget; }
    QLabel* subtitle() const { return m_subtitle; }
    QLabel* emptyPathsHint() const { return m_emptyPathsHint; }
    QLabel* sourceLanguageHint() const { return m_sourceLanguageHint; }
    QPushButton* addLanguageButton() const { return m_addLanguageButton; }
    QPushButton* removeLanguageButton() const { return m_removeLanguageButton; }
    QPushButton* sourceLanguageButton() const { return m_sourceLanguageButton; }
    QPushButton* closeButton() const { return m_closeButton; }
    TranslationFileDialogs& fileDialogs() { return m_fileDialogs; }
    /// Saves the project as the window's Save does; true when the files hold every text. Asked
    /// before a change of the source language that reads the files again; without it, such a
    /// change with unsaved edits is not made.
    void setSaveFirst(std::function<bool()> save) { m_saveFirst = std::move(save); }

signals:
    /// Translation files for the opener to map to languages and add; an empty package
    /// means none was chosen yet.
    void filesDropped(const QStringList& files, const QString& package);

public slots:
    void addPackageClicked();
    void renamePackageClicked(const QString& currentPackageName);
    void removePackageClicked(const QString& package);
    void addLanguageClicked();
    void removeLanguageClicked();
    void changeSourceLanguageClicked();
    void setExistingFileClicked(const QString& package, const QString& language);
    void setNewFileClicked(const QString& package, const QString& language);
    void setDirectoryClicked(const QString& package, const QString& language);
    void selectFilePath();
    void handleFilesDropped(const QStringList& translationFiles, const QString& package);

private:
    std::function<bool()> m_saveFirst;
    void setupForm();
    /// Binds each package's file of the just added language where its other files make the
    /// place and name plain (TranslationFileDialogs::pathNamedLikeOthers).
    void bindFilesNamedLikeOthers(const QString& code);
    void updateUi();
    int countEmptyPaths();
    /// The package name the user typed, or empty after Cancel.
    QString askPackageName(const QString& title, const QString& proposal);

    ProjectController* m_controller;
    QSharedPointer<Project> m_project;
    TranslationFileDialogs m_fileDialogs;
    bool m_closingAllowed = true;
    int m_undoIndexAtStart = 0;

    QLabel* m_subtitle = nullptr;
    PackageConfigListWidget* m_packagesWidget = nullptr;
    QPushButton* m_addLanguageButton = nullptr;
    QPushButton* m_removeLanguageButton = nullptr;
    QLabel* m_emptyPathsHint = nullptr;
    QLabel* m_sourceLanguageHint = nullptr;
    QLabel* m_sourceLanguageLabel = nullptr;
    QPushButton* m_sourceLanguageButton = nullptr;
    QPushButton* m_closeButton = nullptr;
};
