#pragma once

#include <QDialog>
#include <QStringList>

class ConceptPathLineEdit;
class PackageSelectorWidget;
class Project;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

/// Asks for a place in the ID tree: the translation package (chosen when the project has
/// several) and an ID or folder path typed with completion, split as a translation ID is.
/// The subclasses judge the path; OK is enabled only while the last judgement accepted it,
/// so an accepted dialog always returns a checked path.
class EnterTreePathDialog : public QDialog
{
    Q_OBJECT

public:
    ~EnterTreePathDialog() override;

    /// The entered path: the package name, then the segments of the entered ID (blanks
    /// around it ignored); the package alone for an empty ID.
    QStringList treePath() const;
    /// Judges the path and updates the message and OK.
    virtual void validateInput() = 0;

    ConceptPathLineEdit* pathEdit() const { return m_pathEdit; }
    PackageSelectorWidget* packageSelector() const { return m_packageSelector; }
    QLabel* titleLabel() const { return m_titleLabel; }
    QLabel* descriptionLabel() const { return m_descriptionLabel; }
    QLabel* messageLabel() const { return m_messageLabel; }
    QPushButton* okButton() const { return m_okButton; }

protected:
    /// `initialPath` starts with a package name; with `appendSeparator` a non-empty start
    /// text ends with the separator that the next segment needs.
    EnterTreePathDialog(QWidget* parent, Project* project, const QStringList& initialPath, bool appendSeparator);

    /// Whether the project's file format nests its keys; false when the framework declares
    /// no format at all.
    bool hasNestedKeys() const;
    /// Shows the judgement beneath the path; a shown dialog grows to fit a longer one.
    void setMessage(const QString& text);
    /// Makes the dialog the active window, so that what the user types goes to the path.
    void showEvent(QShowEvent* event) override;

    Project* m_project;
    QString m_separator;
    QString m_namespaceSeparator;
    QVBoxLayout* m_layout;
    QLabel* m_titleLabel;
    QLabel* m_descriptionLabel;
    QLabel* m_messageLabel;
    PackageSelectorWidget* m_packageSelector;
    ConceptPathLineEdit* m_pathEdit;
    QHBoxLayout* m_buttonRow;
    QPushButton* m_okButton;
};
