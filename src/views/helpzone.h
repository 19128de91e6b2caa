/*
 * Combines a help-zone view with an observer: project changes are meant to arrive through
 * observableChanged, server hints through onServerItemsUpdated, and both kinds of hint are kept
 * here as GHelpItem lists. Server items have a list of their own, apart from the evaluated issues.
 * Requests that other parts must carry out leave as signals.
 */
#pragma once

#include "core/observer.h"
#include "services/ghelpzone.h"
#include "services/issuesfromwebpagereceiver.h"

#include <QSharedPointer>

// Forward declarations are enough here because these types appear only behind pointers; the
// receiver is a value member and needs its header.
class ConceptNode;
class FolderNode;
class GLinkDispatcher;
class Project;

/// The hints below the translation editor: missing dictionaries, the source language, the
/// machine-translation agreement, and otherwise the server's hints for the project's framework.
class HelpZone : public GHelpZone, public Observer
{
    Q_OBJECT

public:
    HelpZone(QWidget* parent, GLinkDispatcher* linkDispatcher);
    ~HelpZone() override;

    void setProject(QSharedPointer<Project> project);
    void showSourceLanguageHint();
    void showMachineTranslationHints();

    void observableChanged(Observable* observable) override;
    /// The hints of the last evaluation, in order.
    const QList<GHelpItem>& issues() const { return m_issues; }

    // Static and based on the node alone, so it can be used without a HelpZone.
    static ConceptNode* findFirstConcept(const FolderNode* node);

public slots:
    void checkAll();
    void onServerItemsUpdated(const QString& source, const QList<GHelpItem>& items);

signals:
    void projectStateChanged();
    void showMachineTranslations();
    void showSimilarPhrases();
    void showDictionaryInstaller();

private:
    void onGlobalSettingsChanged();
    void updateIssues();
    void checkSpellcheckerDictionaries();
    void checkSourceLanguage(bool mandatory);
    void checkOnlineTranslations();
    void addIssue(const QString& text, const QString& id, QList<GHelpItem::Solution> solutions);
    void addMandatoryIssue(const QString& text, const QString& id, const QList<GHelpItem::Solution>& solutions);
    void observeProject(bool observe);

    // Shared ownership: the project stays alive at least as long as it is set here.
    QSharedPointer<Project> m_project;
    GLinkDispatcher* m_linkDispatcher;
    QList<GHelpItem> m_issues;
    IssuesFromWebpageReceiver m_receiver;
    QList<GHelpItem> m_serverItems;
};
