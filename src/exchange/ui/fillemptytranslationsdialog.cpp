/*
 * Asks which language's texts go into which other languages, then hands the answers to the
 * controller. The static entry point builds the dialog on the stack, presets the selection box
 * from the controller's selection and runs it modally. The constructor has setupUi make the
 * widgets first, then fills both language lists from the project. The controller is called after
 * the dialog was accepted, while the widgets holding the answers still exist.
 */
#include "exchange/ui/fillemptytranslationsdialog.h"

#include "model/project.h"
#include "project/itemselectionmodel.h"
#include "project/projectcontroller.h"
#include "properties/propertystring.h"
#include "setup/languageselectionwidget.h"
#include "widgets/dialoganswerer.h"
#include "widgets/widgethelpers.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

void FillEmptyTranslationsDialog::fillEmptyTranslations(QWidget* parent, ProjectController* controller)
{
    // This shared pointer keeps the project alive while the dialog is open. Without a project the
    // command ends before anything is shown.
    const QSharedPointer<Project> project = controller->project();
    if (!project)
        return;
    FillEmptyTranslationsDialog dialog(parent, project);
    // With a selection the box starts checked and can be unchecked. Without one it is unchecked
    // and disabled, so isChecked() below is sure to be false and the fill is not limited to an
    // empty selection.
    const bool selection = !controller->selectionModel()->selectedNodes().isEmpty();
    dialog.m_fillSelectedOnly->setChecked(selection);
    dialog.m_fillSelectedOnly->setEnabled(selection);
    if (DialogAnswerer::runModal(dialog) != QDialog::Accepted)
        return;
    controller->fillEmptyTranslations(dialog.m_copySource->selectedLanguage(),
                                      dialog.m_copyDestination->selectedLanguages(),
                                      dialog.m_fillSelectedOnly->isChecked());
}

FillEmptyTranslationsDialog::FillEmptyTranslationsDialog(QWidget* parent, const QSharedPointer<Project>& project)
    : QDialog(parent, Qt::Sheet)
{
    // Creates the widgets that the lines below dereference, so it has to come first.
    setupUi();
    const QStringList sources = project->languageCodes(LanguageSet::All);
    // Without a primary language the first project language is the source. value(0) gives an empty
    // string for an empty list, where indexing would be out of range.
    const QString source =
        project->hasPrimaryLanguage() ? project->primaryLanguageProperty()->value() : sources.value(0);
    m_copySource->setLanguages(sources, false, false);
    m_copySource->setSelectedLanguage(source);

    // Destinations come from the narrower set WithFiles, while the source may be taken from
    // LanguageSet::All.
    const QStringList destinations = project->languageCodes(LanguageSet::WithFiles);
    QStringList checked = destinations;
    // The source stays in the list of destinations but starts unchecked: with source "en" and
    // destinations "en", "de", "fr", the checked ones are "de" and "fr". When the source is not
    // among them, removeOne changes nothing.
    checked.removeOne(source);
    m_copyDestination->setLanguages(destinations, true, false);
    m_copyDestination->setSelectedLanguages(checked);

    // Unchecking the last destination disables Fill, and checking one enables it again.
    connect(m_copyDestination, &LanguageSelectionWidget::languagesChanged, this,
            [this](const QStringList& languages) { m_fillButton->setEnabled(!languages.isEmpty()); });
    m_cancelButton->setFocus();
}

FillEmptyTranslationsDialog::~FillEmptyTranslationsDialog() = default;

void FillEmptyTranslationsDialog::setupUi()
{
    setObjectName(QStringLiteral("FillEmptyTranslationsDialog"));
    setWindowTitle(tr("Fill empty translations"));
    resize(271, 193);
    keepTitleWhole(this);
    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    QMargins margins = outer->contentsMargins();
    margins.setBottom(6);
    outer->setContentsMargins(margins);

    auto* top = new QVBoxLayout;
    top->setObjectName(QStringLiteral("verticalLayout"));
    top->setSpacing(0);
    auto* heading = new QLabel(tr("<h2>Fill empty translations</h2>"), this);
    heading->setObjectName(QStringLiteral("label"));
    top->addWidget(heading);
    auto* languages = new QVBoxLayout;
    languages->setObjectName(QStringLiteral("languagesLayout"));
    languages->setSpacing(4);
    languages->setContentsMargins(0, 15, 0, 0);
    auto* fromLabel = new QLabel(tr("Copy texts from:"), this);
    fromLabel->setObjectName(QStringLiteral("label_4"));
    languages->addWidget(fromLabel);
    m_copySource = new LanguageSelectionWidget(this);
    m_copySource->setObjectName(QStringLiteral("mCopySource"));
    m_copySource->setFrameShape(QFrame::StyledPanel);
    m_copySource->setFrameShadow(QFrame::Raised);
    languages->addWidget(m_copySource);
    languages->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Fixed));
    auto* toLabel = new QLabel(tr("To:"), this);
    toLabel->setObjectName(QStringLiteral("label_3"));
    languages->addWidget(toLabel);
    m_copyDestination = new LanguageSelectionWidget(this);
    m_copyDestination->setObjectName(QStringLiteral("mCopyDestination"));
    m_copyDestination->setFrameShape(QFrame::StyledPanel);
    m_copyDestination->setFrameShadow(QFrame::Raised);
    languages->addWidget(m_copyDestination);
    top->addLayout(languages);
    outer->addLayout(top);

    m_fillSelectedOnly = new QCheckBox(tr("Fill selected items only"), this);
    m_fillSelectedOnly->setObjectName(QStringLiteral("fillSelectedOnly"));
    outer->addWidget(m_fillSelectedOnly);
    outer->addItem(new QSpacerItem(20, 3, QSizePolicy::Minimum, QSizePolicy::Expanding));
    // The stretch goes to the item added last, here the spacer, so this must directly follow its
    // addItem. Extra height then opens above the buttons instead of spreading the rows.
    outer->setStretch(outer->count() - 1, 10);

    auto* buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("buttonLayout"));
    buttons->addStretch();
    m_cancelButton = new QPushButton(tr("Cancel"), this);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_cancelButton->setMinimumWidth(85);
    // Keeps Cancel from becoming the default button when it has the focus: Return still means
    // Fill, while Space presses Cancel.
    m_cancelButton->setAutoDefault(false);
    m_fillButton = new QPushButton(tr("Fill"), this);
    m_fillButton->setObjectName(QStringLiteral("fillButton"));
    m_fillButton->setMinimumWidth(85);
    m_fillButton->setDefault(true);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_fillButton);
    outer->addLayout(buttons);
    // accept and reject end the modal run with the result that fillEmptyTranslations tests.
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_fillButton, &QPushButton::clicked, this, &QDialog::accept);
}
