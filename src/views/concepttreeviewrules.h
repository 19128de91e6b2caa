#pragma once

#include "propertyedit/propertytreeviewrules.h"
#include "widgets/gstyleditemdelegate.h"

#include <QSharedPointer>

class ConceptNode;
class Project;
class TreeNode;

/// Whether the ID is one the source no longer provides: in projects whose format does not
/// let the user add IDs, with a primary language whose texts come from the source (not in
/// gettext projects without embedded source texts), an ID without any primary-language text.
bool isUnusedConcept(ConceptNode* node, const Project* project);

/// What the ID tree shows: folders with their children, IDs as leaves, with icons, the
/// unused look and, in gettext projects, the plural part for the badge.
class ConceptTreeViewRules : public PropertyTreeViewRules
{
public:
    /// The role that carries the plural part of a gettext ID's name.
    static constexpr int PluralRole = Qt::UserRole + 1;

    explicit ConceptTreeViewRules(QSharedPointer<Project> project);
    ~ConceptTreeViewRules() override;

    QList<Property*> children(Property* property) override;
    QVariant data(Property* property, int role) override;
    void observeProperty(Property* property, Observer* observer) override;
    bool isEditable() const override;

    QString displayText(TreeNode* node) const;
    static QVariant decoration(TreeNode* node);

    bool showsFullId() const { return m_showsFullId; }

protected:
    QSharedPointer<Project> m_project;
    bool m_showsFullId = false;
    bool m_usesCompositeNames = false;
};

/// The ID views' item delegate: rows as usual, plus a badge with the plural part of plural
/// IDs in gettext projects.
class ConceptTreeViewRenderer : public GStyledItemDelegate
{
public:
    explicit ConceptTreeViewRenderer(QObject* parent);

    void setProject(const QSharedPointer<Project>& project);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    bool m_usesCompositeNames = false;
};
