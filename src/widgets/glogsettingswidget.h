#pragma once

#include <QWidget>

class QStandardItem;
class QStandardItemModel;

/// A tree of the log facilities known so far, with one check box per facility for the levels
/// DEBG, WARN and FUNC. Each change goes straight into the log server; nothing is stored.
class GLogSettingsWidget : public QWidget
{
    Q_OBJECT
public:
    Q_INVOKABLE GLogSettingsWidget();
    ~GLogSettingsWidget() override;

public slots:
    void onItemChanged(QStandardItem* item);

private:
    void populate();
    void insertFacilityPath(const QString& path, QStandardItem* parent, QStringList components,
                            const QString& separator);

    QStandardItemModel* m_model;
    QStandardItem* m_rootItem;
};
