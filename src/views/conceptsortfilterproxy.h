#pragma once

#include "core/observer.h"
#include "views/filteroptions.h"

#include <QPointer>
#include <QSortFilterProxyModel>

#include <functional>

class ConceptNode;
class IXrefCheck;
class Project;
class QSortFilterProxyModel;
class Translation;
class TreeNode;

/// Hides the IDs that fail the current filter (folders always pass) and orders the rows in
/// tree order. Neither sorts nor filters on its own: `sort` and `setFilter` do.
class ConceptSortFilterProxy : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    enum PluralRule { FirstTranslation = 0, EveryPluralForm = 1, AnyPluralForm = 2 };

    /// The xref check is not owned; null behaves as an index that knows of no use.
    ConceptSortFilterProxy(QObject* parent, IXrefCheck* xrefCheck);

    /// Takes the filter, the project's primary-language code and whether the source
    /// language is left out of the "set" and "empty" tests, and filters again.
    void setFilter(const FilterOptions& filter, const QString& sourceLanguage, bool skipSourceLanguage);
    FilterOptions filter() const { return m_filter; }
    /// Set when a usage criterion met a running scan: every ID is hidden until the next filter.
    bool isWaitingForScan() const { return m_waitingForScan; }
    /// The order of the rows: tree order by display names, by tree path where those are unknown.
    static bool nodeLessThan(const TreeNode* a, const TreeNode* b);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    /// Whether enough of the node's languages (all, one, or the named one) pass the test.
    /// The ID's and the translations' substring filters.
    bool matchesSubstrings(ConceptNode* conceptNode) const;
    /// The translation state filter; false for the state "any", which the caller skips.
    bool matchesTranslationState(ConceptNode* conceptNode) const;
    /// The approval and source-changed filters.
    bool matchesFlags(ConceptNode* conceptNode) const;
    bool languagesMatch(ConceptNode* node, FilterOptions::LanguageMode mode, const QString& language,
                        const std::function<bool(const Translation*)>& test, bool skip, PluralRule rule) const;
    TreeNode* nodeAt(const QModelIndex& sourceIndex) const;

    FilterOptions m_filter;
    QString m_sourceLanguage;
    bool m_skipSourceLanguage = false;
    IXrefCheck* m_xrefCheck;
    bool m_waitingForScan = false;
};

/// Keeps a proxy in tree order: follows the names and folder contents of a project's tree
/// and sorts the proxy one event-loop turn after they change, once per dispatch of a bulk
/// operation's changes.
class TreeModelSortTrigger : public Observer
{
public:
    TreeModelSortTrigger() = default;

    void attach(Project* project, QSortFilterProxyModel* proxy);
    void observableChanged(Observable* observable) override;

private:
    void observeSubtree(TreeNode* node);
    void scheduleSort();

    QPointer<QSortFilterProxyModel> m_proxy;
};
