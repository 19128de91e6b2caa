#pragma once

#include "services/ghelpzone.h"

#include <QSharedPointer>

class GLinkDispatcher;
class Project;

/// The hints below the translation editor: what the open project still lacks.
class HelpZone : public GHelpZone
{
    Q_OBJECT
public:
    HelpZone(QWidget* parent, GLinkDispatcher* linkDispatcher);
    ~HelpZone() override;

    void setProject(QSharedPointer<Project> project);
    void showSourceLanguageHint();
    void showMachineTranslationHints();

public slots:
    void checkAll();

signals:
    void projectStateChanged();
    void showMachineTranslations();
    void showSimilarPhrases();
    void showDictionaryInstaller();

private:
    GLinkDispatcher* m_linkDispatcher;
    QSharedPointer<Project> m_project;
};
