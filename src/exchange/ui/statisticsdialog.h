#pragma once

#include <QDialog>
#include <QList>
#include <QSharedPointer>
#include <QStringList>

class ConceptNode;
struct LanguageStatistics;
class Project;
class QDialogButtonBox;
class QLabel;
class QTreeWidget;

/// The translation statistics of a project: one row per language with its untranslated,
/// translated and approved IDs and its words and letters. The figures are counted once,
/// when the dialog is made; later edits do not change them.
class StatisticsDialog : public QDialog
{
    Q_OBJECT
public:
    StatisticsDialog(QWidget* parent, const QSharedPointer<Project>& project);
    ~StatisticsDialog() override;

    /// Every language code of the project, the source language first.
    static QStringList orderedLanguages(const Project& project);

    QLabel* titleLabel() const { return m_titleLabel; }
    QTreeWidget* statisticsTable() const { return m_table; }

private:
    void setupUi();
    void addLanguageRow(const QString& language, const LanguageStatistics& counted);

    QLabel* m_titleLabel = nullptr;
    QTreeWidget* m_table = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;
};
