/*
 * Filters and orders the rows of a property tree model by looking at the tree nodes behind them.
 * Folders pass freely, while an ID has to pass each part of the filter that is set, and most
 * language-dependent tests run through one shared counting routine. Filtering is renewed by
 * setting a filter. Ordering is renewed by the sort trigger, which observes the project's tree and
 * asks the proxy to sort again once control is back in the event loop.
 */
#include "views/conceptsortfilterproxy.h"

#include "core/error.h"
#include "model/conceptnode.h"
#include "model/foldernode.h"
#include "model/ispluralizationfolder.h"
#include "model/project.h"
#include "model/translation.h"
#include "model/treeorder.h"
#include "propertyedit/propertytreeviewmodel.h"
#include "views/projectformat.h"
#include "xref/ixrefcheck.h"

#include <QTimer>

ConceptSortFilterProxy::ConceptSortFilterProxy(QObject* parent, IXrefCheck* xrefCheck)
    : QSortFilterProxyModel(parent)
    , m_xrefCheck(xrefCheck)
{
    // Source changes do not re-sort or re-filter rows by themselves; TreeModelSortTrigger and
    // setFilter do that at chosen moments.
    setDynamicSortFilter(false);
}

void ConceptSortFilterProxy::setFilter(const FilterOptions& filter, const QString& sourceLanguage,
                                       bool skipSourceLanguage)
{
    m_filter = filter;
    m_sourceLanguage = sourceLanguage;
    m_skipSourceLanguage = skipSourceLanguage;
    // Decided once, when the filter is set. The end of the scan does not reset it, so the filter
    // has to be set again before IDs can pass. Without a reference check there is nothing to wait
    // for.
    m_waitingForScan = m_filter.usage != FilterOptions::UsageAny && m_xrefCheck && m_xrefCheck->state() == Scanning;
    invalidate();
}

TreeNode* ConceptSortFilterProxy::nodeAt(const QModelIndex& sourceIndex) const
{
    auto* model = qobject_cast<PropertyTreeViewModel*>(sourceModel());
    return model ? dynamic_cast<TreeNode*>(model->propertyForIndex(sourceIndex)) : nullptr;
}

bool ConceptSortFilterProxy::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    TreeNode* node = nodeAt(sourceModel()->index(sourceRow, 0, sourceParent));
    // Folders are kept even if no ID below them matches, because the proxy would drop everything
    // under a rejected parent row.
    if (dynamic_cast<FolderNode*>(node))
        return true;
    auto* conceptNode = dynamic_cast<ConceptNode*>(node);
    if (!conceptNode)
        return true;
    // Until the scan ends, no ID passes a usage filter: skip the text tests.
    if (m_waitingForScan)
        return false;
    if (!matchesSubstrings(conceptNode))
        return false;
    if (m_filter.translationState != FilterOptions::TranslationAny && !matchesTranslationState(conceptNode))
        return false;
    if (!matchesFlags(conceptNode))
        return false;
    if (m_filter.usage == FilterOptions::UsedInSource || m_filter.usage == FilterOptions::NotUsedInSource) {
        // Without a reference check every ID counts as unused: NotUsedInSource then lets all of
        // them through this test and UsedInSource none.
        const bool used = m_xrefCheck && m_xrefCheck->hasReferences(conceptNode);
        return used == (m_filter.usage == FilterOptions::UsedInSource);
    }
    return true;
}

bool ConceptSortFilterProxy::matchesSubstrings(ConceptNode* conceptNode) const
{
    const auto cs = m_filter.caseSensitivity ? Qt::CaseSensitive : Qt::CaseInsensitive;
    if (!m_filter.idSubstring.isEmpty()) {
        // The search runs over the text the row stands for, so an ID displayed by its translation
        // is found by that text and not by its key.
        const QString text = conceptShowsTranslationText(conceptNode) ? conceptDisplayNameOf(conceptNode)
                                                                      : conceptNode->translationId(PackageWhenSeveral);
        if (text.indexOf(m_filter.idSubstring, 0, cs) < 0)
            return false;
    }
    if (m_filter.textSubstring.isEmpty())
        return true;
    bool found = false;
    const PropertyListT<Translation>* translations = conceptNode->translations();
    for (int i = 0; i < translations->count() && !found; ++i) {
        const Translation* translation = translations->at(i);
        if (!translation)
            continue;
        // AtLeastOneLanguage searches every translation; any other mode looks only at the chosen
        // language. With "Save" in en and "Sichern" in de, a search for "sich" in en finds
        // nothing.
        if (m_filter.textLanguageMode != FilterOptions::AtLeastOneLanguage
            && translation->language() != m_filter.textLanguage)
            continue;
        found = translation->text().indexOf(m_filter.textSubstring, 0, cs) >= 0;
    }
    return found;
}

bool ConceptSortFilterProxy::matchesTranslationState(ConceptNode* conceptNode) const
{
    const auto mode = FilterOptions::LanguageMode(m_filter.translationLanguageMode);
    switch (m_filter.translationState) {
    // Set and Empty are opposites for plural forms as well: a language with the forms "file" and
    // "" is not set, because every form must have text, and counts as empty, because one empty
    // form is enough.
    case FilterOptions::TranslationSet:
        return languagesMatch(
            conceptNode, mode, m_filter.translationLanguage, [](const Translation* t) { return !t->text().isEmpty(); },
            m_skipSourceLanguage, EveryPluralForm);
    case FilterOptions::TranslationEmpty:
        return languagesMatch(
            conceptNode, mode, m_filter.translationLanguage, [](const Translation* t) { return t->text().isEmpty(); },
            m_skipSourceLanguage, AnyPluralForm);
    case FilterOptions::TranslationEqualsSource:
        if (m_sourceLanguage.isEmpty())
            return false;
        return languagesMatch(
            conceptNode, mode, m_filter.translationLanguage,
            [conceptNode](const Translation* t) {
                return t->text() == conceptNode->translationText(t->pluralForm(), QString());
            },
            true, EveryPluralForm);
    // The source language is always left out here when there are others, as comparing it with
    // itself would tell nothing.
    default:
        return false;
    }
}

bool ConceptSortFilterProxy::matchesFlags(ConceptNode* conceptNode) const
{
    if (m_filter.approvalState != FilterOptions::ApprovalAny) {
        // One test serves both approval states by comparing with the wanted value. The source
        // language takes part, unlike in the source-changed test below, which is about the
        // languages translated from it.
        const bool wanted = m_filter.approvalState == FilterOptions::StateApproved;
        if (!languagesMatch(
                conceptNode, FilterOptions::LanguageMode(m_filter.approvalLanguageMode), m_filter.approvalLanguage,
                [wanted](const Translation* t) { return t->isApproved() == wanted; }, false, FirstTranslation))
            return false;
    }
    if (m_filter.sourceChanged != 0) {
        if (!languagesMatch(
                conceptNode, FilterOptions::LanguageMode(m_filter.sourceChangedLanguageMode),
                m_filter.sourceChangedLanguage, [](const Translation* t) { return t->isSourceChanged(); }, true,
                FirstTranslation))
            return false;
    }
    return true;
}

// Counts the languages that pass the test and compares the count with the number required. For en,
// de and fr with en as skipped source, AllLanguages starts at 3 and drops to 2, so de and fr must
// both pass; AtLeastOneLanguage stays at 1. An ID without languages passes AllLanguages, since 0
// of 0 is enough, and fails AtLeastOneLanguage.
bool ConceptSortFilterProxy::languagesMatch(ConceptNode* node, FilterOptions::LanguageMode mode,
                                            const QString& language,
                                            const std::function<bool(const Translation*)>& test, bool skip,
                                            PluralRule rule) const
{
    QStringList languages;
    int required = 1;
    switch (mode) {
    case FilterOptions::AllLanguages:
        languages = node->translationLanguages();
        required = int(languages.size());
        break;
    case FilterOptions::AtLeastOneLanguage:
        languages = node->translationLanguages();
        break;
    case FilterOptions::NamedLanguage:
        languages = {language};
        break;
    default:
        break;
    }

    int matching = 0;
    for (const QString& code : std::as_const(languages)) {
        // The source language is skipped only beside others. An ID that has just the source
        // language, or a filter naming it, is still tested on it.
        if (skip && code == m_sourceLanguage && languages.size() > 1) {
            required = std::max(1, required - 1);
            continue;
        }
        const QList<Translation*> translations = node->translationsForLanguage(code);
        bool matches = false;
        switch (rule) {
        case EveryPluralForm:
            // A language without translations passes EveryPluralForm, as all_of is true for an
            // empty range, but fails the other two rules.
            matches = std::all_of(translations.begin(), translations.end(), test);
            break;
        case AnyPluralForm:
            matches = std::any_of(translations.begin(), translations.end(), test);
            break;
        case FirstTranslation:
            matches = !translations.isEmpty() && test(translations.first());
            break;
        }
        if (matches)
            ++matching;
    }
    return matching >= required;
}

bool ConceptSortFilterProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const TreeNode* a = nodeAt(left);
    const TreeNode* b = nodeAt(right);
    // Rows with no tree node behind them fall back to Qt's own comparison of their data.
    if (!a || !b)
        return QSortFilterProxyModel::lessThan(left, right);
    return nodeLessThan(a, b);
}

bool ConceptSortFilterProxy::nodeLessThan(const TreeNode* a, const TreeNode* b)
{
    // The error is caught here so that it does not leave a comparison in the middle of Qt's
    // sorting.
    try {
        return treeNodeLessThan(a, b, CollatorNameOrder);
    } catch (const Error&) {
        // Without a readable file format the display names are unknown: order by tree path.
        return TreeNode::lessThanByTreePath(a, b);
    }
}

void TreeModelSortTrigger::attach(Project* project, QSortFilterProxyModel* proxy)
{
    m_proxy = proxy;
    if (project && project->folderNode())
        observeSubtree(project->folderNode());
}

void TreeModelSortTrigger::observeSubtree(TreeNode* node)
{
    // Names, child lists and the pluralization flag are observed at every depth, so a change far
    // down the tree also leads to a new sort.
    node->nameProperty()->addObserver(this);
    if (auto* folder = dynamic_cast<FolderNode*>(node)) {
        TreeNodeList* children = folder->children();
        children->addObserver(this);
        folder->isPluralizationFolderProperty()->addObserver(this);
        for (int i = 0; i < children->count(); ++i) {
            if (TreeNode* child = children->at(i))
                observeSubtree(child);
        }
    }
}

void TreeModelSortTrigger::observableChanged(Observable* observable)
{
    if (auto* list = dynamic_cast<TreeNodeList*>(observable)) {
        // A changed child list may hold new nodes that nobody observes yet, so the whole folder is
        // walked again before sorting.
        if (auto* folder = dynamic_cast<FolderNode*>(list->parent()))
            observeSubtree(folder);
        scheduleSort();
    } else if (dynamic_cast<PropertyString*>(observable) || dynamic_cast<IsPluralizationFolder*>(observable)) {
        scheduleSort();
    }
    skipUntilDispatchEnds();
}

void TreeModelSortTrigger::scheduleSort()
{
    if (!m_proxy)
        return;
    QSortFilterProxyModel* proxy = m_proxy;
    // The zero timer puts the sort off until the current change has been handled. With the proxy
    // as context, the call is dropped if the proxy is destroyed first, and the lambda does not
    // need the trigger itself.
    QTimer::singleShot(0, proxy, [proxy] { proxy->sort(0, Qt::AscendingOrder); });
}
