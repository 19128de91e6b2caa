#pragma once

#include <QDialog>
#include <QList>
#include <QString>

#include <memory>

class GFrameworkEntry;
class QItemSelectionModel;
class QModelIndex;
class QPushButton;
class QSortFilterProxyModel;
class QStandardItemModel;

/// A modal sheet for choosing one framework from three grouped lists, "popular", "generic"
/// and "all", with a search field over the "all" group. Given the id of a current framework
/// it serves for converting a project: Ok reads "Convert" and a check box offers to update
/// the project's settings. The entries are read while the dialog is built; on acceptance
/// the caller reads `selectedFramework` and `applyDefaults`.
class GFrameworkSelector : public QDialog
{
    Q_OBJECT

public:
    GFrameworkSelector(QWidget* parent, const QList<GFrameworkEntry*>& popular, const QList<GFrameworkEntry*>& generic,
                       const QList<GFrameworkEntry*>& all, const QString& currentFramework);
    ~GFrameworkSelector() override;

    /// The id last chosen; empty until a choice is made.
    QString selectedFramework() const { return m_selectedFramework; }
    bool applyDefaults() const;
    void setTexts(const QString& title, const QString& label);

    /// The Ok button ("Convert" when converting).
    QPushButton* okButton() const { return m_okButton; }

private slots:
    void createButtonClicked();
    void createExporterClicked();
    void frameworkSelectionChanged();
    void frameworkDoubleClicked(const QModelIndex& index);
    void setFilter(const QString& text);
    void filterFinished();

private:
    struct Form;

    void addSeparator(const QString& title);
    void addFrameworks(const QList<GFrameworkEntry*>& entries, bool withoutFilterText);
    void chooseRow(const QModelIndex& proxyIndex);

    std::unique_ptr<Form> m_form;
    QPushButton* m_okButton = nullptr;
    QString m_selectedFramework;
    QString m_currentFramework;
    QSortFilterProxyModel* m_proxy = nullptr;
    QStandardItemModel* m_model = nullptr;
    QItemSelectionModel* m_selectionModel = nullptr;
};
