#pragma once

#include <QListWidgetItem>

/// A list item that sorts its text the way people read numbers: "file2" before "file10".
/// All items share one numeric collator made for the locale in force when the program started.
class NaturalSortListWidgetItem : public QListWidgetItem
{
public:
    explicit NaturalSortListWidgetItem(QListWidget* list);
    ~NaturalSortListWidgetItem() override;

    bool operator<(const QListWidgetItem& other) const override;
};
