#pragma once

#include <QWidget>

class Project;
class QComboBox;

/// A label and a combo box of the project's translation packages, in the project's order.
/// Shown only when there is a choice (two or more packages).
class PackageSelectorWidget : public QWidget
{
    Q_OBJECT

public:
    PackageSelectorWidget(Project* project, const QString& labelText);

    QString currentPackage() const;
    void setCurrentPackage(const QString& name);

signals:
    void selectedPackageChanged(const QString& name);

private:
    QComboBox* m_comboBox;
};
