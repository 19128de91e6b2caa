#pragma once

#include "widgets/ghelpitem.h"

#include <QList>
#include <QObject>
#include <QString>

/// A source of help items. It emits the complete current list of its items for a category
/// whenever that list changes; a help zone that owns the provider replaces what it held for
/// the category.
class GHelpItemProvider : public QObject
{
    Q_OBJECT

public:
    explicit GHelpItemProvider(QObject* parent = nullptr);
    ~GHelpItemProvider() override;

signals:
    void updateHelpItems(const QString& category, const QList<GHelpItem>& items);
};
