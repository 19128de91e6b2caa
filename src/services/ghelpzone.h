#pragma once

#include "widgets/ghelpitem.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

class GHelpBox;
class GHelpItemProvider;
class IProjectIgnoreList;
class QVBoxLayout;

/// A strip of help boxes, one per help item that is not ignored (globally, then in the
/// project). Fed by providers it owns, whose every update rebuilds the strip from the
/// latest lists of all categories and reports which ids appeared and went, or directly by
/// a subclass through `clear` and `addHelpItem`. What the user does in a box is forwarded
/// with the item id.
class GHelpZone : public QWidget
{
    Q_OBJECT

public:
    /// The project ignore list may be null; it is not owned.
    explicit GHelpZone(QWidget* parent = nullptr, IProjectIgnoreList* projectIgnoreList = nullptr);
    ~GHelpZone() override;

    /// The zone owns the provider from now on and deletes it with itself.
    void addHelpItemProvider(GHelpItemProvider* provider);
    /// Adds a box at the bottom unless the id is ignored; true when a box was added.
    bool addHelpItem(const GHelpItem& item);
    /// Hides and releases every box. They are deleted from the event loop, since the call
    /// may come from a box's own solution or close menu.
    void clear();
    /// No boxes; dismissed or solved boxes still count until the next `clear`.
    bool isEmpty() const;

signals:
    void helpItemShown(const QString& id, int type);
    void helpItemHidden(const QString& id);
    void helpItemSolutionTriggered(const QString& id, int index);
    void helpItemDismissed(const QString& id, const QString& how);
    void helpItemUrlClicked(const QString& id, const QString& url);

private slots:
    void onHelpItemsUpdated(const QString& category, const QList<GHelpItem>& items);

private:
    void updateHelpBoxes();
    void setShownItems(const QHash<QString, int>& shown);

    IProjectIgnoreList* m_projectIgnoreList = nullptr;
    QVBoxLayout* m_layout = nullptr;
    QList<GHelpBox*> m_boxes;
    QList<QPointer<GHelpItemProvider>> m_providers;
    QHash<QString, QList<GHelpItem>> m_itemsByCategory;
    QHash<QString, int> m_shownItems;
};
