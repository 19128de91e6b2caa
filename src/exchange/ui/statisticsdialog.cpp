/*
 * Shows how far each language of a project is translated. The constructor does all the work in one
 * pass: it builds the widgets, collects the concept nodes below the project's root folder, orders
 * the languages, counts, and then writes one table row per language and the number of concepts
 * into the title. Nothing holds on to the project afterwards, so the dialog is a snapshot.
 */
#include "exchange/ui/statisticsdialog.h"

#include "exchange/translationstatistics.h"
#include "model/collectnodesvisitor.h"
#include "model/conceptnode.h"
#include "model/foldernode.h"
#include "model/project.h"
#include "properties/propertystring.h"
#include "shell/themestylesheets.h"
#include "widgets/theme.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

StatisticsDialog::StatisticsDialog(QWidget* parent, const QSharedPointer<Project>& project)
    : QDialog(parent, Qt::Sheet)
{
    // Comes first because the rows go into m_table and the title is completed from the text
    // setupUi() gives m_titleLabel.
    setupUi();
    const QList<ConceptNode*> concepts = CollectNodesVisitor(project->folderNode()).conceptNodes();
    const QStringList languages = orderedLanguages(*project);
    const QList<LanguageStatistics> counted = countStatistics(concepts, languages);
    // Languages and figures are paired by index alone, so the list given to countStatistics() must
    // be the very one walked here.
    for (qsizetype i = 0; i < languages.size(); ++i)
        addLanguageRow(languages.at(i), counted.at(i));
    m_titleLabel->setText(m_titleLabel->text().arg(concepts.size()));
}

StatisticsDialog::~StatisticsDialog() = default;

void StatisticsDialog::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("StatisticsDialog"));
    setWindowModality(Qt::WindowModal);
    resize(683, 318);
    setModal(true);
    setWindowTitle(tr("Translation statistics"));

    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    m_titleLabel = new QLabel(tr("%1 translation IDs defined:"), this);
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setTextFormat(Qt::PlainText);
    layout->addWidget(m_titleLabel);

    m_table = new QTreeWidget(this);
    m_table->setObjectName(QStringLiteral("statisticsTable"));
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setRootIsDecorated(false);
    m_table->setUniformRowHeights(true);
    m_table->setAllColumnsShowFocus(true);
    m_table->setHeaderLabels(
        {tr("Language"), tr("Untranslated"), tr("Translated"), tr("Approved"), tr("Words"), tr("Characters")});
    setThemeAwareStyleSheet(m_table->header(), &headerViewStyleSheet);
    layout->addWidget(m_table);

    m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Close, this);
    m_buttonBox->setObjectName(QStringLiteral("buttonBox"));
    // A Close button has the reject role, so the box would never emit accepted(); listening to
    // clicked() closes the dialog whatever the role.
    connect(m_buttonBox, &QDialogButtonBox::clicked, this, &QDialog::accept);
    layout->addWidget(m_buttonBox);
}

// Moves the primary language to the front and keeps the order of the others: de, en, fr with en as
// primary gives en, de, fr. A primary language that is not in the list leaves it unchanged.
QStringList StatisticsDialog::orderedLanguages(const Project& project)
{
    QStringList languages = project.languageCodes(LanguageSet::All);
    const QString primary = project.primaryLanguageProperty()->value();
    const qsizetype index = languages.indexOf(primary);
    if (index >= 0)
        languages.move(index, 0);
    return languages;
}

void StatisticsDialog::addLanguageRow(const QString& language, const LanguageStatistics& counted)
{
    auto* item = new QTreeWidgetItem(m_table);
    // Must keep the order of the header labels in setupUi(); each figure lands one column to the
    // right of its index, as column 0 holds the language.
    const QList<qsizetype> figures{counted.untranslated, counted.translated, counted.approved, counted.words,
                                   counted.characters};
    item->setText(0, language);
    for (int column = 0; column < figures.size(); ++column)
        item->setText(column + 1, QString::number(figures.at(column)));
}
