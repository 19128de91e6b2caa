/*
 * Paints and measures the rows of the framework list; both paths ask the same prefix test first,
 * so a heading's height and its drawing agree.
 */
#include "graphics/gframeworklistrenderdelegate.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QTextOption>

GFrameworkListRenderDelegate::~GFrameworkListRenderDelegate() = default;

bool GFrameworkListRenderDelegate::isHeading(const QModelIndex& index)
{
    return index.data(Qt::DisplayRole).toString().startsWith(QLatin1String("---"));
}

void GFrameworkListRenderDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const
{
    if (!isHeading(index)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // Removes each "---" in the text, not just the leading one.
    const QString title = index.data(Qt::DisplayRole).toString().remove(QLatin1String("---"));
    const QRect r = option.rect;
    const int titleWidth = QFontMetrics(option.font).horizontalAdvance(title);
    // A 100-pixel title in a 400-pixel row at 0 starts at 150; the rules then end at 140 and
    // resume at 260.
    const double x = r.left() + (r.width() * 0.5 - titleWidth * 0.5);

    // Restored at the end, so that the heading's font and pen do not reach rows painted later.
    painter->save();
    painter->setFont(option.font);
    painter->setPen(option.palette.color(QPalette::Normal, QPalette::Text));
    // Default text options align left, so the offset x alone centres the title.
    painter->drawText(QRectF(x, r.top(), r.width(), r.height()), title, QTextOption());

    QPen rulePen(QGuiApplication::palette().brush(QPalette::Dark), 0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    painter->setPen(rulePen);
    const int midY = (r.top() + r.bottom()) / 2;
    painter->drawLine(QPoint(r.left(), midY), QPoint(int(x - 10), midY));
    painter->drawLine(QPoint(int(x + titleWidth + 10), midY), QPoint(r.right(), midY));
    painter->restore();
}

QSize GFrameworkListRenderDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (isHeading(index))
        return QSize(4, QFontMetrics(option.font).height());
    return QStyledItemDelegate::sizeHint(option, index);
}
