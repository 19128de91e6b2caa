#pragma once

#include <QStyledItemDelegate>

/// Draws the framework list of `GFrameworkSelector`: a row whose text starts with "---" is a
/// group heading, drawn as its title centred between two horizontal rules in a row of one
/// text line; every other row is drawn as usual.
class GFrameworkListRenderDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;
    ~GFrameworkListRenderDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    static bool isHeading(const QModelIndex& index);
};
