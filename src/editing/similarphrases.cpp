/*
 * Keeps linked tables of a project's source phrases and compares them on a pool thread. An index
 * means the same ID in m_phrases and m_concepts, and m_textIndex leads from an observed text to
 * that index, so one edit refreshes one phrase. find() starts the search, and searchFinished()
 * turns the returned indexes back into nodes, emits them and starts the waiting request.
 */
#include "editing/similarphrases.h"

#include "core/changemanager.h"
#include "model/collectnodesvisitor.h"
#include "model/conceptnode.h"
#include "model/foldernode.h"
#include "model/project.h"
#include "model/translation.h"
#include "properties/propertylist.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

SimilarPhrases::SimilarPhrases()
{
    // The watcher emits in its own thread, not in the worker's, so searchFinished() can use the
    // members without a lock.
    connect(&m_watcher, &QFutureWatcherBase::finished, this, &SimilarPhrases::searchFinished);
}

SimilarPhrases::~SimilarPhrases() = default;

void SimilarPhrases::setProject(const QSharedPointer<Project>& project)
{
    m_project = project;
    rebuildCandidates();
}

QString SimilarPhrases::sourcePhrase(ConceptNode* node) const
{
    if (!m_project || !node || !m_project->hasPrimaryLanguage())
        return QString();
    QStringList texts;
    for (const Translation* translation : node->translationsForLanguage(m_project->primaryLanguageProperty()->value()))
        texts.append(translation->text());
    return texts.join(QLatin1Char('|'));
}

void SimilarPhrases::rebuildCandidates()
{
    // Old registrations go first, because the code below makes them anew for the present tree and
    // language.
    if (ChangeManager* manager = ChangeManager::instance())
        manager->removeObserver(this);
    m_phrases.clear();
    m_concepts.clear();
    m_textIndex.clear();
    // A search still running holds indexes into the old tables. With no current node
    // searchFinished() discards its matches and emits an empty list.
    m_current = nullptr;

    // A waiting request for an ID that is no longer in the tree is dropped: its node
    // may be gone already.
    const auto dropStalePending = [this] {
        if (m_pending && !m_concepts.contains(m_pending))
            m_pending = nullptr;
    };

    if (!m_project) {
        dropStalePending();
        return;
    }
    PropertyString* primary = m_project->primaryLanguageProperty();
    primary->addObserver(this);
    const QString language = primary->value();
    if (language.isEmpty()) {
        dropStalePending();
        return;
    }

    const CollectNodesVisitor nodes(m_project->folderNode());
    for (FolderNode* folder : nodes.folderNodes())
        folder->children()->addObserver(this);
    m_concepts = nodes.conceptNodes();
    m_phrases.reserve(m_concepts.size());
    m_textIndex.reserve(m_concepts.size() * 2);
    for (int i = 0; i < m_concepts.size(); ++i) {
        ConceptNode* node = m_concepts.at(i);
        m_phrases.append(sourcePhrase(node));
        for (Translation* translation : node->translationsForLanguage(language)) {
            translation->textProperty()->addObserver(this);
            // Several translations of one ID share an index, since their texts form one joined
            // phrase.
            m_textIndex.insert(translation->textProperty(), i);
        }
    }
    dropStalePending();
}

void SimilarPhrases::observableChanged(Observable* observable)
{
    // The language is a PropertyString as well, so it must be tested before the lookup that treats
    // such a property as a text.
    if (m_project && observable == m_project->primaryLanguageProperty()) {
        rebuildCandidates();
        return;
    }
    if (dynamic_cast<PropertyList*>(observable)) {
        rebuildCandidates();
        return;
    }
    auto* text = dynamic_cast<PropertyString*>(observable);
    if (!text)
        return;
    const auto it = m_textIndex.constFind(text);
    if (it == m_textIndex.cend())
        return;
    const int i = it.value();
    if (i < 0 || i >= m_phrases.size() || i >= m_concepts.size())
        return;
    ConceptNode* node = m_concepts.at(i);
    m_phrases[i] = sourcePhrase(node);
    // The earlier matches were scored against the old text, so the search is repeated.
    if (node == m_current)
        find(m_current);
}

bool SimilarPhrases::find(ConceptNode* node)
{
    const QString phrase = sourcePhrase(node);
    if (phrase.isEmpty())
        return false;
    if (m_watcher.isRunning()) {
        m_pending = node;
        return true;
    }
    // The worker gets its own implicitly shared copy of the list; a later write to m_phrases
    // detaches and leaves the running search undisturbed.
    m_watcher.setFuture(
        QtConcurrent::run(QThreadPool::globalInstance(), &SimilarPhrasesAlgorithm::findMatches, phrase, m_phrases));
    m_current = node;
    m_pending = nullptr;
    return true;
}

void SimilarPhrases::searchFinished()
{
    const QList<SimilarPhrasesAlgorithm::MatchedPhrase> matches = m_watcher.future().result();
    QList<ConceptNode*> found;
    for (const SimilarPhrasesAlgorithm::MatchedPhrase& match : matches) {
        if (match.index < m_concepts.size() && m_current && m_concepts.at(match.index) != m_current)
            found.append(m_concepts.at(match.index));
    }
    emit similarPhrasesFound(found);
    if (ConceptNode* next = m_pending) {
        // Cleared before the call because find() returns early on an empty phrase and would leave
        // the request waiting.
        m_pending = nullptr;
        find(next);
    }
}
