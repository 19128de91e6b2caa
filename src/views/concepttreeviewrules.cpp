/*
 * Decides what a tree of IDs shows in each row and paints a badge over rows whose composite name
 * has a context part. A view asks data() by role; text, icon and strike-out come from the node and
 * the project, while PluralRole carries the badge text that paint() reads back from the index.
 * Both classes work out once whether the project uses composite names, in the constructor and in
 * setProject(), so a later change of the framework info goes unnoticed.
 */
#include "views/concepttreeviewrules.h"

#include "model/compositename.h"
#include "model/conceptnode.h"
#include "model/foldernode.h"
#include "model/iframeworkinfo.h"
#include "model/project.h"
#include "model/translation.h"
#include "shell/themecolors.h"
#include "views/projectformat.h"
#include "views/viewresources.h"
#include "widgets/gsvgiconengine.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QIcon>
#include <QPainter>

namespace {

bool usesCompositeNames(const Project* project)
{
    const IFrameworkInfo* info = project ? project->frameworkInfo() : nullptr;
    return info && info->usesCompositeNames();
}

// The map is keyed by the pointer itself, not by its characters, so paths have to be string
// literals or live as long as the process.
const QIcon& icon(const char* path)
{
    // One icon per resource for the life of the process. Never destroyed: the icon engines
    // must not outlive the engine registry, which static destruction may end first.
    initViewResources();
    static auto* icons = new QHash<const char*, QIcon>;
    auto it = icons->find(path);
    if (it == icons->end())
        it = icons->insert(path, createSvgIcon(QString::fromLatin1(path)));
    return *it;
}

} // namespace

bool isUnusedConcept(ConceptNode* node, const Project* project)
{
    if (!node || !project)
        return false;
    if (projectAllowsIdEditing(project))
        return false;
    if (!project->hasPrimaryLanguage())
        return false;
    // An ID that is its own source text is never without one.
    if (project->idsAreSourceTexts())
        return false;
    // No Translation object at all and a list of only empty ones both count as unused; one
    // non-empty text is enough to clear the ID.
    const QList<Translation*> translations = node->translationsForLanguage(project->primaryLanguageProperty()->value());
    for (const Translation* translation : translations) {
        if (!translation->text().isEmpty())
            return false;
    }
    return true;
}

// The flag is worked out from m_project, not from the parameter, which is null after the move.
// This relies on m_project being declared first in the class.
ConceptTreeViewRules::ConceptTreeViewRules(QSharedPointer<Project> project)
    : m_project(std::move(project))
    , m_usesCompositeNames(usesCompositeNames(m_project.data()))
{
}

ConceptTreeViewRules::~ConceptTreeViewRules() = default;

QList<Property*> ConceptTreeViewRules::children(Property* property)
{
    if (auto* folder = dynamic_cast<FolderNode*>(property))
        return {folder->children()};
    return {};
}

QVariant ConceptTreeViewRules::data(Property* property, int role)
{
    auto* node = dynamic_cast<TreeNode*>(property);
    if (!node)
        return {};
    auto* conceptNode = dynamic_cast<ConceptNode*>(node);
    switch (role) {
    case Qt::DisplayRole:
        return displayText(node);
    case Qt::DecorationRole:
        return decoration(node);
    case Qt::EditRole:
        return node->name();
    case Qt::FontRole:
        if (conceptNode && isUnusedConcept(conceptNode, m_project.data())) {
            QFont font;
            font.setStrikeOut(true);
            return font;
        }
        return {};
    case Qt::ForegroundRole:
        if (conceptNode && isUnusedConcept(conceptNode, m_project.data()))
            return QColor(Qt::gray);
        return {};
    case PluralRole:
        if (m_usesCompositeNames && conceptNode) {
            const QString context = splitCompositeName(conceptNode->name()).context;
            return context.isNull() ? QString(QLatin1String("")) : context;
        }
        return {};
    default:
        return {};
    }
}

void ConceptTreeViewRules::observeProperty(Property* property, Observer* observer)
{
    auto* node = dynamic_cast<TreeNode*>(property);
    if (!node || !observer)
        return;
    // An ID's row shows its display name, which has a property of its own beside the name.
    node->nameProperty()->addObserver(observer);
    if (auto* conceptNode = dynamic_cast<ConceptNode*>(node))
        conceptNode->conceptDisplayNameProperty()->addObserver(observer);
}

bool ConceptTreeViewRules::isEditable() const
{
    return projectAllowsIdEditing(m_project.data());
}

QString ConceptTreeViewRules::displayText(TreeNode* node) const
{
    QString text;
    auto* conceptNode = dynamic_cast<ConceptNode*>(node);
    if (!conceptNode) {
        text = node->name();
    } else if (!m_showsFullId || !m_project) {
        text = conceptDisplayNameOf(conceptNode);
    } else {
        // Only the last segment is swapped for the display name: the path a, b, key with the
        // display name Pay becomes a, b, Pay before it is joined.
        QStringList path = conceptNode->treePath();
        if (!path.isEmpty())
            path.last() = conceptDisplayNameOf(conceptNode);
        text = m_project->translationIdForPath(path, PackageWhenSeveral);
    }
    // Line breaks and runs of blanks become single spaces, so the text fits one row.
    return text.simplified();
}

// There is no default branch, so compilers that check enum switches can point out a new kind here.
// An unlisted value gets an empty QVariant and thus no icon.
QVariant ConceptTreeViewRules::decoration(TreeNode* node)
{
    switch (node->nodeKind()) {
    case NodeKind::Concept: {
        auto* conceptNode = static_cast<ConceptNode*>(node);
        if (conceptShowsTranslationText(conceptNode))
            return icon(":fnb_icons/tree/quote.svg");
        return icon(":fnb_icons/tree/translation.svg");
    }
    case NodeKind::Folder:
        return icon(":fnb_icons/tree/folder-yellow.svg");
    case NodeKind::File:
        return icon(":fnb_icons/tree/document.svg");
    case NodeKind::Package:
        return icon(":fnb_icons/tree/package.svg");
    }
    return {};
}

ConceptTreeViewRenderer::ConceptTreeViewRenderer(QObject* parent)
    : GStyledItemDelegate(parent)
{
}

void ConceptTreeViewRenderer::setProject(const QSharedPointer<Project>& project)
{
    m_usesCompositeNames = usesCompositeNames(project.data());
}

void ConceptTreeViewRenderer::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const
{
    GStyledItemDelegate::paint(painter, option, index);
    if (!m_usesCompositeNames)
        return;
    QString text = index.data(ConceptTreeViewRules::PluralRole).toString();
    if (text.isEmpty())
        return;
    text.prepend(QLatin1Char('@'));

    const QFontMetrics metrics(option.font);
    const QRect rect = option.rect;
    const int w = rect.width();
    int tw = metrics.horizontalAdvance(text);
    // The text may take up half the row: in a row of 200 pixels, a text of 130 is elided to fit
    // 100 and measured again, as the badge is sized by the result.
    if (w / 2 < tw) {
        text = metrics.elidedText(text, Qt::ElideRight, w / 2);
        tw = metrics.horizontalAdvance(text);
    }
    // The badge comes out 16 pixels wider than the text: with a row 200 wide starting at 0 and a
    // text of 60, left is 120 and right is 195, both inclusive, which makes 76.
    const int left = rect.left() + w - tw - 20;
    const int top = rect.top() + 2;
    const int right = rect.right() - 4;
    const int bottom = rect.bottom() - 1;
    // Half the height as radius gives round ends: a row 22 high from 0 has top 2, bottom 20 and
    // radius 9.
    const int radius = (bottom - top) / 2;
    const QRect badge(QPoint(left, top), QPoint(right, bottom));

    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBrush(treeHighlightColor());
    painter->drawRoundedRect(badge, radius, radius, Qt::AbsoluteSize);
    const QPalette::ColorGroup group = (option.state & QStyle::State_Enabled)
        ? ((option.state & QStyle::State_Active) ? QPalette::Active : QPalette::Inactive)
        : QPalette::Disabled;
    QPen pen(option.palette.brush(group, QPalette::Text), 0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    painter->setPen(pen);
    painter->drawText(QRect(QPoint(left, top), QPoint(left + badge.width() - 1, bottom - 1)), Qt::AlignCenter, text);
    painter->restore();
}
