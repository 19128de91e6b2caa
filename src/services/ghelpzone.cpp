/*
 * Keeps the latest items of each category and shows them as a column of boxes. A provider's signal
 * replaces one category, after which the whole column is cleared and rebuilt, and the ids now
 * shown are compared with the earlier ones to emit the shown and hidden signals. Boxes added
 * directly through addHelpItem take no part in that comparison.
 */
#include "services/ghelpzone.h"

#include "services/ghelpbox.h"
#include "services/ghelpitemprovider.h"
#include "services/iprojectignorelist.h"
#include "widgets/gglobalignorelist.h"

#include <QLayout>
#include <QVBoxLayout>

#include <algorithm>

GHelpZone::GHelpZone(QWidget* parent, IProjectIgnoreList* projectIgnoreList)
    : QWidget(parent)
    , m_projectIgnoreList(projectIgnoreList)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
}

GHelpZone::~GHelpZone()
{
    // The guarded pointers turn null when a provider is deleted elsewhere, and deleting null does
    // nothing.
    for (const QPointer<GHelpItemProvider>& provider : std::as_const(m_providers))
        delete provider.data();
}

void GHelpZone::addHelpItemProvider(GHelpItemProvider* provider)
{
    connect(provider, &GHelpItemProvider::updateHelpItems, this, &GHelpZone::onHelpItemsUpdated);
    m_providers.append(provider);
}

bool GHelpZone::addHelpItem(const GHelpItem& item)
{
    if (GGlobalIgnoreList::instance()->isIgnored(item.id()))
        return false;
    if (m_projectIgnoreList && m_projectIgnoreList->isIgnored(item.id()))
        return false;

    auto* box = new GHelpBox(item, m_projectIgnoreList, this);
    m_layout->addWidget(box, 0);
    m_boxes.append(box);
    connect(box, &GHelpBox::solutionTriggered, this, &GHelpZone::helpItemSolutionTriggered);
    connect(box, &GHelpBox::dismissed, this, &GHelpZone::helpItemDismissed);
    connect(box, &GHelpBox::urlClicked, this, &GHelpZone::helpItemUrlClicked);
    return true;
}

void GHelpZone::clear()
{
    // The member is emptied first, so isEmpty is already true while the old boxes wait for
    // deletion.
    const QList<GHelpBox*> boxes = std::exchange(m_boxes, {});
    for (GHelpBox* box : boxes) {
        box->hide();
        m_layout->removeWidget(box);
        box->deleteLater();
    }
}

bool GHelpZone::isEmpty() const
{
    return m_boxes.isEmpty();
}

void GHelpZone::onHelpItemsUpdated(const QString& category, const QList<GHelpItem>& items)
{
    m_itemsByCategory.insert(category, items);
    updateHelpBoxes();
}

void GHelpZone::updateHelpBoxes()
{
    // Painting stays off during the rebuild, so the empty column is not seen between the old boxes
    // and the new.
    setUpdatesEnabled(false);
    clear();

    QStringList categories = m_itemsByCategory.keys();
    std::sort(categories.begin(), categories.end()); // by character code, not by locale

    // An id that occurs in two categories gets two boxes but one entry here, with the type of the
    // later one.
    QHash<QString, int> shown;
    for (const QString& category : std::as_const(categories)) {
        for (const GHelpItem& item : m_itemsByCategory.value(category)) {
            if (addHelpItem(item))
                shown.insert(item.id(), item.type());
        }
    }
    setUpdatesEnabled(true);
    setShownItems(shown);

    if (QWidget* parent = parentWidget()) {
        if (QLayout* layout = parent->layout())
            layout->invalidate();
    }
}

void GHelpZone::setShownItems(const QHash<QString, int>& shown)
{
    // The new state is stored before any signal goes out. With a and b before and b and c now, a
    // is reported hidden and c shown; b stays silent even if its type changed.
    const QHash<QString, int> previous = std::exchange(m_shownItems, shown);
    for (auto it = previous.constBegin(); it != previous.constEnd(); ++it) {
        if (!shown.contains(it.key()))
            emit helpItemHidden(it.key());
    }
    for (auto it = shown.constBegin(); it != shown.constEnd(); ++it) {
        if (!previous.contains(it.key()))
            emit helpItemShown(it.key(), it.value());
    }
}
