#pragma once

#include "setup/projectwizardpage.h"

class QLabel;
class QPushButton;

/// "ReactRefinement": asks whether a React project's texts are extracted from the source
/// with the formatjs tool or kept in the JSON files by hand, and makes an empty project of
/// that kind. It offers no way back.
class ReactRefinementPage : public ProjectWizardPage
{
    Q_OBJECT
public:
    explicit ReactRefinementPage(QWidget* parent);
    ~ReactRefinementPage() override;

    QLabel* formatJsDescription() const { return m_formatJsDescription; }
    QLabel* manuallyDescription() const { return m_manuallyDescription; }

private slots:
    void formatJsClicked();
    void manuallyClicked();

private:
    void insertDescriptionLinks();
    void createEmptyProject(const QString& framework);

    QPushButton* m_formatJsButton = nullptr;
    QPushButton* m_manuallyButton = nullptr;
    QLabel* m_formatJsDescription = nullptr;
    QLabel* m_manuallyDescription = nullptr;
};
