#pragma once

#include <QAbstractItemModel>
#include <QHash>
#include <QList>
#include <QPair>
#include <QPersistentModelIndex>

class Property;
class PropertyTreeViewItem;
class PropertyTreeViewRules;

/// A one-column item model that mirrors a property tree, as its view rules show it.
/// Each row follows the list its property stands in: a list change gives one row move
/// when one element moved, otherwise one removal and one insertion of the differing
/// middle, so untouched rows keep their items, persistent indexes and view state.
/// Edits of a row are not written: setData queues them, and submit hands them out as
/// `rename`, for the owner to carry out.
class PropertyTreeViewModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    /// The view rules are not owned and must outlive the model.
    explicit PropertyTreeViewModel(PropertyTreeViewRules* rules);
    ~PropertyTreeViewModel() override;

    /// Builds the item tree below the property (null: none), then drops the former one.
    /// Announces no reset: the caller brackets it with beginResetModel and endResetModel.
    void setRootProperty(Property* property);

    Property* propertyForIndex(const QModelIndex& index) const;
    /// The property's row, made if it was not yet; invalid when the property is not shown.
    QModelIndex indexOfProperty(Property* property) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    /// Queues the text for `rename` at the next submit, whatever the role; changes nothing.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    /// Emits `rename` for each queued edit, oldest first, whose row still exists and whose
    /// property has a parent.
    bool submit() override;

signals:
    void rename(Property* property, const QString& text);

private:
    friend class PropertyTreeViewItem;

    PropertyTreeViewItem* itemOf(const QModelIndex& index) const;
    /// The property's item, made (with the rows above it) when the property is shown but its
    /// row was not made yet; null when it is not shown.
    PropertyTreeViewItem* itemOfProperty(Property* property) const;
    QModelIndex indexOfItem(const PropertyTreeViewItem* item) const;
    void registerItem(PropertyTreeViewItem* item);
    void unregisterItem(PropertyTreeViewItem* item);
    void itemChanged(PropertyTreeViewItem* item);

    PropertyTreeViewItem* m_rootItem = nullptr;
    PropertyTreeViewRules* m_rules;
    QHash<Property*, PropertyTreeViewItem*> m_itemsByProperty;
    QList<QPair<QPersistentModelIndex, QString>> m_pendingRenames;
};
