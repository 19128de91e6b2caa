#pragma once

#include <QDialog>
#include <QSharedPointer>
#include <QStringList>

class LanguageComboBox;
class LanguageSelectionWidget;
class Project;
class QButtonGroup;
class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

/// Chooses the project's source language among its languages or, in gettext projects, says
/// that the IDs are the source texts and in which language they are written (in XLIFF
/// projects: that the files' own sources are the source texts). Only collects
/// the choice; the caller applies it after the dialog was accepted.
class SourceLanguageDialog : public QDialog
{
    Q_OBJECT

public:
    SourceLanguageDialog(QWidget* parent, QSharedPointer<Project> project);
    ~SourceLanguageDialog() override;

    /// The language of the IDs when they are the source texts, else the checked language
    /// (empty for "none").
    QString selectedLanguage() const;
    bool embeddedSourceTexts() const;

    /// Shows, in the languages dialog's label, that a source language is missing (in the
    /// error colour where the framework requires one); hides it otherwise.
    static void updateSourceLanguageHint(QLabel* label, Project* project);

    LanguageSelectionWidget* languagesWidget() const { return m_languagesWidget; }
    QFrame* embeddedSourcePanel() const { return m_embeddedSourcePanel; }
    QRadioButton* embeddedSourceRadioButton() const { return m_embeddedSourceRadioButton; }
    LanguageComboBox* sourceLanguageCombox() const { return m_sourceLanguageCombox; }
    QLabel* description() const { return m_description; }
    QLabel* warning() const { return m_warning; }
    QPushButton* okButton() const { return m_okButton; }

private:
    void setupLayout();
    QVBoxLayout* setupChoice();
    QHBoxLayout* setupButtons();
    /// What the framework says of its source language, and its warning.
    void showFrameworkTexts();
    /// Frameworks whose IDs may be the source texts offer that choice beside the languages.
    void setupEmbeddedSourceChoice();
    /// guessed: the language the first translation file names as its source, if any.
    QString proposeIdLanguage(QString* guessed) const;
    void updateOkButton();

    QSharedPointer<Project> m_project;
    QStringList m_languages;
    QLabel* m_description;
    LanguageSelectionWidget* m_languagesWidget;
    QFrame* m_embeddedSourcePanel;
    QRadioButton* m_embeddedSourceRadioButton;
    LanguageComboBox* m_sourceLanguageCombox;
    QLabel* m_warning;
    QPushButton* m_cancelButton;
    QPushButton* m_okButton;
};
