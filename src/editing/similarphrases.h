#pragma once

#include "core/observer.h"
#include "editing/similarphrasesalgorithm.h"

#include <QFutureWatcher>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSharedPointer>

#include "model/conceptnode.h"
class Project;
class PropertyString;

/// Keeps the source text of every translation ID ready as a candidate phrase and finds,
/// in the background, the IDs whose source text resembles that of a given ID. Follows
/// edits of the source texts one ID at a time; rebuilds when the tree's structure or the
/// source language changes. One search runs at a time; of the requests that arrive
/// meanwhile only the newest waits.
class SimilarPhrases : public QObject, public Observer
{
    Q_OBJECT

public:
    SimilarPhrases();
    ~SimilarPhrases() override;

    void setProject(const QSharedPointer<Project>& project);
    /// Starts or queues a search for the ID; false (nothing started or queued) when the ID
    /// has no source phrase.
    bool find(ConceptNode* node);
    /// The source-language texts of the ID joined with "|"; empty without a source language.
    QString sourcePhrase(ConceptNode* node) const;
    void rebuildCandidates();

    void observableChanged(Observable* observable) override;

    /// For tests and the panel: true while a search runs.
    bool isSearching() const { return m_watcher.isRunning(); }

signals:
    /// The IDs similar to the searched one, best first, without the searched ID itself.
    void similarPhrasesFound(QList<ConceptNode*> concepts);

private:
    void searchFinished();

    QSharedPointer<Project> m_project;
    QList<QString> m_phrases;
    QList<ConceptNode*> m_concepts;
    QHash<PropertyString*, int> m_textIndex;
    ConceptNode* m_pending = nullptr;
    ConceptNode* m_current = nullptr;
    QFutureWatcher<QList<SimilarPhrasesAlgorithm::MatchedPhrase>> m_watcher;
};
