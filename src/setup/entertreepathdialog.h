#pragma once

#include <QDialog>
#include <QSharedPointer>
#include <QStringList>

class Project;
class QLabel;
class QLineEdit;
class QDialogButtonBox;

/// Asks for a place in the ID tree: the package name, then the ID's segments, entered as
/// one text with "/" between the parts and proposed from a start path.
class EnterTreePathDialog : public QDialog
{
    Q_OBJECT
public:
    EnterTreePathDialog(QWidget* parent, QSharedPointer<Project> project, const QStringList& startPath);
    ~EnterTreePathDialog() override;

    /// The entered path: package name, then the ID split into segments; empty parts dropped.
    QStringList treePath() const;
    QLineEdit* pathEdit() const { return m_pathEdit; }

protected:
    QSharedPointer<Project> m_project;
    QLabel* m_label;
    QLineEdit* m_pathEdit;
    QDialogButtonBox* m_buttons;
};
