/*
 * Builds a two-column grid of captions and values in the constructor and fills the values on each
 * entry. No project data is kept here: enterPage asks the controller for its current project and
 * writes the file path, the source language and the language codes straight into the three labels.
 * A dash stands for anything that is absent, so a label never shows text left over from an earlier
 * project.
 */
#include "setup/projectinfopage.h"

#include "model/project.h"
#include "project/projectcontroller.h"
#include "properties/propertyfilename.h"
#include "properties/propertystring.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

ProjectInfoPage::ProjectInfoPage(QWidget* parent)
    : ProjectWizardPage(parent, QStringLiteral("ProjectInfo"))
{
    // The stretches on both sides of the column, and those above and below the grid, share the
    // spare space equally, which keeps the block centred when the window grows.
    auto* horizontalLayout = new QHBoxLayout(this);
    horizontalLayout->addStretch(1);
    auto* column = new QVBoxLayout;
    horizontalLayout->addLayout(column);
    horizontalLayout->addStretch(1);
    column->addStretch(1);
    auto* widget = new QWidget(this);
    widget->setObjectName(QStringLiteral("widget"));
    auto* grid = new QGridLayout(widget);
    grid->setHorizontalSpacing(30);
    // Adds one caption and value pair to the grid and returns the value label, the only part that
    // later changes.
    const auto addRow = [&](int row, const QString& captionName, const QString& caption, const QString& valueName,
                            const QString& value) {
        auto* captionLabel = new QLabel(caption, widget);
        captionLabel->setObjectName(captionName);
        auto* valueLabel = new QLabel(value, widget);
        valueLabel->setObjectName(valueName);
        // Paths and codes come from files: never read as markup.
        valueLabel->setTextFormat(Qt::PlainText);
        for (QLabel* label : {captionLabel, valueLabel}) {
            label->setWordWrap(true);
            label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        }
        grid->addWidget(captionLabel, row, 0);
        grid->addWidget(valueLabel, row, 1);
        return valueLabel;
    };
    m_projectLabel = addRow(0, QStringLiteral("newProjectLabel"), tr("Project file:"), QStringLiteral("projectLabel"),
                            tr("Project file"));
    m_sourceLanguageLabel = addRow(1, QStringLiteral("newProjectLabel_3"), tr("Source language:"),
                                   QStringLiteral("sourceLanguageLabel"), tr("Source language"));
    m_languagesLabel = addRow(2, QStringLiteral("newProjectLabel_4"), tr("Languages:"),
                              QStringLiteral("languagesLabel"), tr("Languages"));
    column->addWidget(widget);
    column->addStretch(1);
    // Has to come last: it styles just the widgets that exist at the time of the call.
    applyWizardPageStyle(this);
}

ProjectInfoPage::~ProjectInfoPage() = default;

// Replaces the base version without calling it, so the controller is used during the call and not
// stored; controller() stays null on this page.
void ProjectInfoPage::enterPage(ProjectController* controller, const QVariant& parameter)
{
    Q_UNUSED(parameter)
    const QSharedPointer<Project> project = controller ? controller->project() : QSharedPointer<Project>();
    const QString dash = QStringLiteral("-");
    // Without a controller or a project every value becomes a dash, which also overwrites the
    // placeholder texts from the constructor.
    if (!project) {
        for (QLabel* label : {m_projectLabel, m_sourceLanguageLabel, m_languagesLabel})
            label->setText(dash);
        return;
    }
    const QString file = project->filenameProperty()->value().path();
    m_projectLabel->setText(file.isEmpty() ? dash : file);
    m_sourceLanguageLabel->setText(project->hasPrimaryLanguage() ? project->primaryLanguageProperty()->value() : dash);
    m_languagesLabel->setText(
        project->hasLanguages() ? project->languageCodes(LanguageSet::WithFiles).join(QStringLiteral(", ")) : dash);
}
