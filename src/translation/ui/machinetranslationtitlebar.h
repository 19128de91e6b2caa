#pragma once

#include <QFrame>
#include <QList>
#include <QStringList>

class QPushButton;

/// The title of the machine-translation panel: one checkable button per engine and the
/// configure button. A click chooses the engine and remembers it in the settings; which
/// engines are offered for the focused language only marks and enables buttons.
class MachineTranslationTitleBar : public QFrame
{
    Q_OBJECT
public:
    explicit MachineTranslationTitleBar(QWidget* parent);
    ~MachineTranslationTitleBar() override;

    QString currentService() const { return m_currentService; }
    /// Checks the engine of the index, tells and stores it.
    void selectService(int index);
    /// Enables the offered engines and marks the chosen one when it is offered, else the first
    /// offered; the choice itself stays.
    void setAvailableServices(const QStringList& services);

    /// The engine buttons in table order.
    const QList<QPushButton*>& buttons() const { return serviceButtons; }
    QPushButton* configureButton() const { return m_configureButton; }

signals:
    void translationServiceChanged(QString service);
    void configureButtonClicked();

private:
    QStringList serviceLabels;
    QStringList serviceIds;
    QWidget* buttonBox = nullptr;
    QList<QPushButton*> serviceButtons;
    QString m_currentService;
    QPushButton* m_configureButton = nullptr;
};
