/*
 * A modal-style question that lets the user pick from the languages of a project that have files.
 * The constructor fills the selection widget once and preselects the first language, so later
 * changes to the project do not show. The caller sets title and description, runs the dialog and
 * then reads selectedLanguage.
 */
#include "setup/selectexistinglanguagedialog.h"

#include "model/project.h"
#include "setup/languageselectionwidget.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

SelectExistingLanguageDialog::SelectExistingLanguageDialog(QWidget* parent, QSharedPointer<Project> project)
    : QDialog(parent, Qt::Sheet)
    , m_titleLabel(new QLabel(tr("<h2>Title</h2>"), this))
    , m_descriptionLabel(new QLabel(tr("Description"), this))
    , m_languagesWidget(new LanguageSelectionWidget(this))
    , m_buttonBox(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
{
    setObjectName(QStringLiteral("SelectExistingLanguageDialog"));
    // The window title, heading and description hold placeholder texts until setTitle and
    // setDescription are called.
    setWindowTitle(tr("Dialog"));
    resize(308, 161);
    auto* layout = new QVBoxLayout(this);
    m_titleLabel->setObjectName(QStringLiteral("mTitleLabel"));
    m_descriptionLabel->setObjectName(QStringLiteral("mDescriptionLabel"));
    m_languagesWidget->setObjectName(QStringLiteral("mLanguagesWidget"));
    m_languagesWidget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    m_languagesWidget->setFrameShape(QFrame::StyledPanel);
    m_languagesWidget->setFrameShadow(QFrame::Raised);
    m_buttonBox->setObjectName(QStringLiteral("buttonBox"));
    layout->addWidget(m_titleLabel);
    layout->addWidget(m_descriptionLabel);
    layout->addWidget(m_languagesWidget);
    layout->addStretch(1);
    layout->addWidget(m_buttonBox);
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The project is used without a check, so it must not be null.
    const QStringList languages = project->languageCodes(LanguageSet::WithFiles);
    m_languagesWidget->setLanguages(languages, false, false);
    // The list has to be in the widget before one of its entries can be selected; with no
    // languages nothing is preselected.
    if (!languages.isEmpty())
        m_languagesWidget->setSelectedLanguage(languages.first());
}

SelectExistingLanguageDialog::~SelectExistingLanguageDialog() = default;

// One text serves both the window title, as plain text, and the heading inside the dialog, wrapped
// in heading markup.
void SelectExistingLanguageDialog::setTitle(const QString& title)
{
    setWindowTitle(title);
    m_titleLabel->setText(QStringLiteral("<h2>%1</h2>").arg(title));
}

void SelectExistingLanguageDialog::setDescription(const QString& description)
{
    m_descriptionLabel->setText(description);
}

// Reads the widget's present state, whether the dialog was accepted or cancelled, so check the
// result of exec first. If several languages are selected the first one counts; with none the
// result is a null string.
QString SelectExistingLanguageDialog::selectedLanguage() const
{
    const QStringList selected = m_languagesWidget->selectedLanguages();
    return selected.isEmpty() ? QString() : selected.first();
}
