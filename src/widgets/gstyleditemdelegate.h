#pragma once

#include <QStyledItemDelegate>

/// An item delegate that never paints the focus frame of the current item; selection and
/// hover look stay as the style draws them. Subclasses that build their own option through
/// `initStyleOption` get the same.
class GStyledItemDelegate : public QStyledItemDelegate
{
public:
    explicit GStyledItemDelegate(QObject* parent = nullptr);
    ~GStyledItemDelegate() override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
