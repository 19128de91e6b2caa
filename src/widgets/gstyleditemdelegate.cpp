/*
 * The base class fills the style option first; then just the focus bit is masked out of its state.
 */
#include "widgets/gstyleditemdelegate.h"

GStyledItemDelegate::GStyledItemDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

GStyledItemDelegate::~GStyledItemDelegate() = default;

void GStyledItemDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->state &= ~QStyle::State_HasFocus;
}
