#pragma once

#include "loaders/gettext/languagecodes.h"

#include <QDialog>
#include <QSharedPointer>

class CustomLanguage;
class Project;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;

/// Edits one custom language: its name, its code (only while it is new) and the codes the
/// spell checker and machine translation use for it. Accepting writes the fields as one
/// undo step "Update user-defined language".
class CustomLanguageEditDialog : public QDialog
{
public:
    CustomLanguageEditDialog(QWidget* parent, CustomLanguage* language, QSharedPointer<Project> project);
    ~CustomLanguageEditDialog() override;

    /// True while the language is not yet in the project's list.
    bool isNewLanguage() const { return m_newLanguage; }

    QLineEdit* nameEdit() const { return m_nameEdit; }
    QLineEdit* codeEdit() const { return m_codeEdit; }
    QComboBox* spellcheckerEdit() const { return m_spellcheckerEdit; }
    QComboBox* machineTranslationEdit() const { return m_machineTranslationEdit; }
    QLabel* errorLabel() const { return m_errorLabel; }
    QDialogButtonBox* buttonBox() const { return m_buttonBox; }

private:
    void validate();
    void apply();
    QString enteredCode() const;

    QSharedPointer<Project> m_project;
    CustomLanguage* m_language;
    LanguageCodes m_codes;
    bool m_newLanguage;
    QLineEdit* m_nameEdit;
    QLineEdit* m_codeEdit;
    QComboBox* m_spellcheckerEdit;
    QComboBox* m_machineTranslationEdit;
    QLabel* m_errorLabel;
    QDialogButtonBox* m_buttonBox;
};
