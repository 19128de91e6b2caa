#include "widgets/naturalsortlistwidgetitem.h"

#include <QCollator>

namespace {

const QCollator& naturalCollator()
{
    static const QCollator collator = [] {
        // The C locale compares code units and ignores the numeric mode; under it (LANG=C)
        // a neutral English collation still reads numbers.
        const QLocale locale;
        QCollator c(locale.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates) : locale);
        c.setNumericMode(true);
        return c;
    }();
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
