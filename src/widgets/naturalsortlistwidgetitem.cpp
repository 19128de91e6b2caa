#include "widgets/naturalsortlistwidgetitem.h"

#include "core/textutils.h"

#include <QCollator>
#include <QLocale>

namespace {

const QCollator& naturalCollator()
{
    static const QCollator collator = numericCollator(QLocale());
    return collator;
}

// Made before main, so that a later change of the default locale does not reach it.
[[maybe_unused]] const QCollator& collatorAtStartup = naturalCollator();

} // namespace

NaturalSortListWidgetItem::NaturalSortListWidgetItem(QListWidget* list)
    : QListWidgetItem(list)
{
}

NaturalSortListWidgetItem::~NaturalSortListWidgetItem() = default;

bool NaturalSortListWidgetItem::operator<(const QListWidgetItem& other) const
{
    return naturalCollator().compare(data(Qt::DisplayRole).toString(), other.data(Qt::DisplayRole).toString()) < 0;
}
