#pragma once

#include <QDialog>
#include <QList>
#include <QSharedPointer>

#include <memory>

class GSimpleFilePathEdit;
class Project;
class PropertyStructEdit;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;
class TranslationService;

/// The project's settings: the framework's options (the file format among them), custom
/// language codes, the editor settings stored in the project, the two application settings
/// of the source-code editor and the hints sent with machine translation. Everything a run
/// changes in the project is one undo step "change settings" inside one bulk operation:
/// Cancel takes it all back, an accepted run that changed nothing leaves no step, and a
/// format switch between nested and flat keys builds or flattens the ID tree in that step.
class ProjectConfigurationDialog : public QDialog
{
    Q_OBJECT

public:
    ProjectConfigurationDialog(QWidget* parent, QSharedPointer<Project> project);
    ~ProjectConfigurationDialog() override;

    /// Marks the widget of that object name and its label (name + "Label").
    void highlightSetting(const QString& name);
    /// Runs the dialog inside the undo step; Accepted, or Rejected (also when the tree
    /// cannot be built for the new format).
    int exec() override;

    PropertyStructEdit* configurationEditor() const { return m_configEditor.get(); }
    const QList<QLineEdit*>& copyTemplateEdits() const { return m_copyTemplateEdits; }
    QCheckBox* saveEmptyTranslations() const { return m_saveEmptyTranslations; }
    QComboBox* translationOrder() const { return m_translationOrder; }
    GSimpleFilePathEdit* sourceRoot() const { return m_sourceRoot; }
    GSimpleFilePathEdit* sourceCodeEditor() const { return m_sourceCodeEditor; }
    QLineEdit* sourceCodeEditorParameters() const { return m_sourceCodeEditorParameters; }
    QComboBox* formalityCombobox() const { return m_formalityCombobox; }
    QPlainTextEdit* contextEdit() const { return m_contextEdit; }
    QLabel* contextLengthLabel() const { return m_contextLengthLabel; }
    QLabel* customLanguagesLabel() const { return m_customLanguagesLabel; }
    QLabel* customLanguagesLink() const { return m_customLanguagesLink; }
    QPushButton* okButton() const { return m_okButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    int maxContextLength() const { return m_maxContextLength; }

private:
    void setupForm();
    QVBoxLayout* setupLanguageCodes();
    /// The editor's settings, in m_editorFormLayout.
    void setupEditorForm();
    QFormLayout* setupMachineTranslationForm();
    QHBoxLayout* setupButtons();
    void loadSettings();
    void fillChoices();
    void updateCustomLanguagesLabel();
    void updateContextLength();
    void updateTabOrder();
    void applyProjectSettings();
    void applyMachineTranslationSettings();
    /// Whether the current format nests keys; false without a "format" option.
    bool hasNestedKeys() const;

    QSharedPointer<Project> m_project;
    std::unique_ptr<PropertyStructEdit> m_configEditor;
    QList<QLineEdit*> m_copyTemplateEdits;
    std::unique_ptr<TranslationService> m_translationService;
    int m_maxContextLength = -1;

    QVBoxLayout* m_fileFormatLayout = nullptr;
    QLabel* m_configLabel = nullptr;
    QLabel* m_customLanguagesLabel = nullptr;
    QLabel* m_customLanguagesLink = nullptr;
    QFormLayout* m_editorFormLayout = nullptr;
    QCheckBox* m_saveEmptyTranslations = nullptr;
    QLabel* m_translationOrderLabel = nullptr;
    QComboBox* m_translationOrder = nullptr;
    QLabel* m_copyTemplateLabel = nullptr;
    QLineEdit* m_copyTemplate = nullptr;
    GSimpleFilePathEdit* m_sourceRoot = nullptr;
    GSimpleFilePathEdit* m_sourceCodeEditor = nullptr;
    QLineEdit* m_sourceCodeEditorParameters = nullptr;
    QComboBox* m_formalityCombobox = nullptr;
    QPlainTextEdit* m_contextEdit = nullptr;
    QLabel* m_contextLengthLabel = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_okButton = nullptr;
};
