/*
 * Offers two ways to name a source language: one of the project's languages, or a language for
 * source texts embedded in the IDs or files. The constructor builds the layout, loads the
 * languages, sets the framework's texts and then decides whether the embedded choice is shown at
 * all. From then on a single radio button tells which side counts, and selectedLanguage(),
 * embeddedSourceTexts() and updateOkButton() all go by it. The project is only read here. A
 * separate static helper fills a hint label for projects that have languages but no source
 * language.
 */
#include "setup/sourcelanguagedialog.h"

#include "core/glogstream.h"
#include "loaders/gettext/languagecodes.h"
#include "model/ifileloader.h"
#include "model/iframeworkinfo.h"
#include "model/project.h"
#include "project/sourcelanguagetools.h"
#include "properties/propertystring.h"
#include "setup/languagecombobox.h"
#include "setup/languageselectionwidget.h"
#include "shell/themestylesheets.h"
#include "widgets/theme.h"
#include "widgets/widgethelpers.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The framework info's own name wins; the stored property serves only while the project has no
// info object. The comparisons in this file go through here, so they agree on the framework.
QString frameworkId(const Project* project)
{
    if (const IFrameworkInfo* info = project->frameworkInfo())
        return info->name();
    return project->frameworkProperty()->value();
}

/// Generic XLIFF files hold the source text beside each translation: a project may take
/// its source language from them instead of from a file of its own.
bool filesHoldSources(const Project* project)
{
    // An exact match: "ng-xliff" does not pass, and can get the embedded choice only through its
    // framework info.
    return frameworkId(project) == QLatin1String("xliff");
}

} // namespace

SourceLanguageDialog::SourceLanguageDialog(QWidget* parent, QSharedPointer<Project> project)
    : QDialog(parent, Qt::Sheet)
    , m_project(std::move(project))
    , m_description(new QLabel(this))
    , m_languagesWidget(new LanguageSelectionWidget(this))
    , m_embeddedSourcePanel(new QFrame(this))
    , m_embeddedSourceRadioButton(new QRadioButton(m_embeddedSourcePanel))
    , m_sourceLanguageCombox(new LanguageComboBox(m_embeddedSourcePanel))
    , m_warning(new QLabel(this))
    , m_cancelButton(new QPushButton(tr("Cancel"), this))
    , m_okButton(new QPushButton(tr("OK"), this))
{
    // The order of these calls matters: the languages must be loaded and given to their widget
    // before setupEmbeddedSourceChoice(), which selects among them, collects the radio buttons
    // that exist by then and passes m_languages to the combo box.
    setupLayout();
    m_languages = m_project->languageCodes(LanguageSet::WithFiles);
    m_languagesWidget->setLanguages(m_languages, false, true);

    showFrameworkTexts();
    setupEmbeddedSourceChoice();
    m_okButton->setFocus(Qt::OtherFocusReason);
}

SourceLanguageDialog::~SourceLanguageDialog() = default;

void SourceLanguageDialog::setupLayout()
{
    setObjectName(QStringLiteral("SourceLanguageDialog"));
    setWindowTitle(tr("Source language"));
    setWindowModality(Qt::WindowModal);
    resize(285, 270);
    keepTitleWhole(this);

    auto* outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    auto* top = new QVBoxLayout;
    top->setSpacing(12);
    auto* heading = new QLabel(tr("<h2>Change source language</h2>"), this);
    heading->setObjectName(QStringLiteral("mLabel"));
    top->addWidget(heading);
    // Framework texts name XML elements such as <source>: shown as they are.
    m_description->setObjectName(QStringLiteral("mDescription"));
    m_description->setTextFormat(Qt::PlainText);
    top->addWidget(m_description);
    top->addLayout(setupChoice());
    outer->addLayout(top);
    auto* spacerLabel = new QLabel(this);
    spacerLabel->setObjectName(QStringLiteral("label_2"));
    outer->addWidget(spacerLabel);
    outer->addStretch(1);
    m_warning->setObjectName(QStringLiteral("mWarning"));
    m_warning->setTextFormat(Qt::PlainText);
    m_warning->setWordWrap(true);
    outer->addWidget(m_warning);
    outer->addStretch(1);
    outer->addLayout(setupButtons());
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
}

// Returns a layout without a parent; the caller's addLayout() takes ownership. The radio button
// and the combo box are children of the panel, so hiding the panel hides both.
QVBoxLayout* SourceLanguageDialog::setupChoice()
{
    auto* choice = new QVBoxLayout;
    choice->setSpacing(6);
    auto* prompt = new QLabel(tr("Please select the source language:"), this);
    prompt->setObjectName(QStringLiteral("label"));
    choice->addWidget(prompt);
    m_languagesWidget->setObjectName(QStringLiteral("mLanguagesWidget"));
    m_languagesWidget->setFrameShape(QFrame::StyledPanel);
    m_languagesWidget->setFrameShadow(QFrame::Raised);
    m_languagesWidget->setMinimumWidth(20);
    choice->addWidget(m_languagesWidget);
    m_embeddedSourcePanel->setObjectName(QStringLiteral("mEmbeddedSourcePanel"));
    m_embeddedSourcePanel->setFrameShape(QFrame::StyledPanel);
    m_embeddedSourcePanel->setFrameShadow(QFrame::Raised);
    auto* panel = new QVBoxLayout(m_embeddedSourcePanel);
    panel->setSpacing(6);
    m_embeddedSourceRadioButton->setObjectName(QStringLiteral("mEmbeddedSourceRadioButton"));
    // The default wording, for IDs that serve as source texts; setupEmbeddedSourceChoice()
    // replaces it for "xliff".
    m_embeddedSourceRadioButton->setText(tr("use Translation ID as source text"));
    m_sourceLanguageCombox->setObjectName(QStringLiteral("mSourceLanguageCombox"));
    panel->addWidget(m_embeddedSourceRadioButton);
    panel->addWidget(m_sourceLanguageCombox);
    choice->addWidget(m_embeddedSourcePanel);
    return choice;
}

// Neither button is auto-default, so OK remains the default wherever the focus is: Enter accepts
// the dialog even while Cancel has the focus.
QHBoxLayout* SourceLanguageDialog::setupButtons()
{
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addStretch(1);
    m_cancelButton->setObjectName(QStringLiteral("mCancelButton"));
    m_cancelButton->setAutoDefault(false);
    m_okButton->setObjectName(QStringLiteral("mOkButton"));
    m_okButton->setAutoDefault(false);
    m_okButton->setDefault(true);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_okButton);
    return buttons;
}

void SourceLanguageDialog::showFrameworkTexts()
{
    const QString framework = frameworkId(m_project.data());
    if (framework == QLatin1String("ng-xliff")) {
        m_description->setText(tr("For this language LexonEdit will load the <source> elements from file.\n"
                                  "All other languages are loaded from XLIFF's <target> elements."));
        m_warning->setText(tr("Changing the source language will reload all translation files.\n"
                              "Unsaved changes are saved first."));
    } else {
        m_description->setText(tr("The source texts are used as input for\n"
                                  "machine translation, and to find similar phrases."));
        m_warning->clear();
    }
    // Without a text the label is hidden, so it takes no room in the layout.
    m_warning->setVisible(!m_warning->text().isEmpty());
    setThemeAwareStyleSheet(m_warning, &warningNoteStyleSheet);
}

// Works out the preselection first, then either hides the embedded choice or wires it up. The
// signals are connected before any state is set, so the initial setChecked() already enables the
// combo box and refreshes OK through the same handlers as a click.
void SourceLanguageDialog::setupEmbeddedSourceChoice()
{
    const IFrameworkInfo* info = m_project->frameworkInfo();
    const bool sourcesInFiles = filesHoldSources(m_project.data());
    // The "xliff" case holds even when there is no framework info; for other frameworks a missing
    // info means no embedded choice.
    const bool embeddable = sourcesInFiles || (info && info->supportsEmbeddedSourceTexts());
    const QString primary = m_project->primaryLanguageProperty()->value();
    // A project without a source language is offered the one its own files name.
    const SourceLanguageTools::Proposal named =
        primary.isEmpty() ? SourceLanguageTools(m_project).namedSourceLanguage() : SourceLanguageTools::Proposal();
    // An existing source language always wins, and the files are then not asked. With none set, a
    // proposal of "de-DE" that is not embedded preselects de-DE in the list; an embedded one
    // leaves this empty and is handled by the combo box below.
    const QString selected = primary.isEmpty() && !named.embedded ? named.code : primary;
    // The radio button stays unchecked on this path, so selectedLanguage() reads the list and
    // embeddedSourceTexts() is false.
    if (!embeddable) {
        m_embeddedSourcePanel->hide();
        m_languagesWidget->setSelectedLanguage(selected);
        return;
    }
    setThemeAwareStyleSheet(m_embeddedSourcePanel, &groupFrameStyleSheet);
    m_sourceLanguageCombox->setProject(m_project, m_languages);
    // Matches the unchecked radio button; the toggled handler below enables it.
    m_sourceLanguageCombox->setEnabled(false);
    // Radio buttons exclude each other by themselves only under the same parent. The embedded one
    // sits in its own frame, so an explicit group is needed to keep it and a listed language from
    // being checked together.
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    for (QRadioButton* button : findChildren<QRadioButton*>())
        group->addButton(button);
    connect(m_embeddedSourceRadioButton, &QAbstractButton::toggled, this, [this](bool checked) {
        m_sourceLanguageCombox->setEnabled(checked);
        updateOkButton();
    });
    // The combo box can gain or lose an error while its radio button stays checked, so toggling
    // alone would not keep OK up to date.
    connect(m_sourceLanguageCombox, &LanguageComboBox::internalErrorStateChanged, this, [this] { updateOkButton(); });
    if (sourcesInFiles)
        m_embeddedSourceRadioButton->setText(tr("use the source texts of the translation files"));
    QString guess;
    const QString proposal = proposeIdLanguage(&guess);
    // Files that name a source language the project lacks propose it, as the texts they hold.
    if (m_project->hasEmbeddedSourceTexts() || (sourcesInFiles && named.embedded)) {
        m_embeddedSourceRadioButton->setChecked(true);
        m_sourceLanguageCombox->setLanguageCode(primary.isEmpty() ? named.code : primary);
    } else {
        // The combo box gets a proposal even though the list is active, so switching to the
        // embedded choice starts from a filled-in language.
        m_languagesWidget->setSelectedLanguage(selected);
        m_sourceLanguageCombox->setLanguageCode(proposal);
    }
}

// Tries the language the first translation file names, then a fixed order of preference, then the
// remaining known codes. The first one that m_languages lacks is returned.
QString SourceLanguageDialog::proposeIdLanguage(QString* guessed) const
{
    const LanguageCodes table = LanguageCodes::forProject(m_project);
    QString guess;
    const QStringList paths = m_project->translationUrlPaths();
    if (!paths.isEmpty() && m_project->fileLoader()) {
        // A file that cannot be read only costs the guess.
        try {
            QString source;
            QString target;
            QString format;
            bool textIds = false;
            // The last four arguments are filled by the call, but only the source language is
            // used.
            m_project->fileLoader()->inspectTranslationFile(paths.first(), m_project->encoding(), source, target,
                                                            format, textIds);
            guess = table.normalizeCode(source);
        } catch (const std::exception& e) {
            gWarning() << "Cannot inspect" << paths.first() << ":" << QString::fromUtf8(e.what());
        }
    }
    // An empty guess proposes nothing; the preferred codes then give one the project does
    // not use, where the combo box would fall back to "en-US" whatever the project holds.
    *guessed = guess;
    // A guess that the project already has among its languages is passed over for the candidates
    // below.
    if (!guess.isEmpty() && !m_languages.contains(guess))
        return guess;
    QStringList candidates{QStringLiteral("en-US"), QStringLiteral("de-DE"), QStringLiteral("en-GB"),
                           QStringLiteral("fr-FR"), QStringLiteral("de-CH"), QStringLiteral("es-ES"),
                           QStringLiteral("nl-NL"), QStringLiteral("it-IT"), QStringLiteral("sv-SE"),
                           QStringLiteral("pt-BR")};
    // Codes from the preferred list may occur again here. That does no harm: a code rejected once
    // is rejected again for the same reason.
    candidates += table.codes();
    // With en-US and de-DE in the project and no usable guess, the first two candidates are
    // skipped and en-GB is returned.
    for (const QString& code : std::as_const(candidates)) {
        if (!m_languages.contains(code))
            return code;
    }
    // Reached only when the project has every candidate; the result is then empty or a code
    // already in use.
    return guess;
}

QString SourceLanguageDialog::selectedLanguage() const
{
    // The side that is not chosen keeps its value but is ignored: with "de-DE" in the combo box
    // and en-US checked in the list, the result is "en-US".
    if (m_embeddedSourceRadioButton->isChecked())
        return m_sourceLanguageCombox->languageCode();
    return m_languagesWidget->selectedLanguage();
}

// Read this together with selectedLanguage(): the same code can stand for a language of the
// project or for the embedded texts, and only this flag tells them apart.
bool SourceLanguageDialog::embeddedSourceTexts() const
{
    return m_embeddedSourceRadioButton->isChecked();
}

// An error in the combo box blocks OK only while that side is chosen. The list never blocks it,
// since "none" is a valid answer there.
void SourceLanguageDialog::updateOkButton()
{
    if (m_embeddedSourceRadioButton->isChecked())
        m_okButton->setEnabled(!m_sourceLanguageCombox->hasError());
    else
        m_okButton->setEnabled(true);
}

void SourceLanguageDialog::updateSourceLanguageHint(QLabel* label, Project* project)
{
    // A project without languages has nothing to choose from yet, and one with a source language
    // needs no reminder.
    if (!project->hasLanguages() || project->hasPrimaryLanguage()) {
        label->hide();
        return;
    }
    const QString framework = frameworkId(project);
    QString explanation;
    if (framework == QLatin1String("ng-xliff"))
        explanation = QStringLiteral("Translation IDs and source texts will be loaded from the source language file.\n"
                                     "The source texts are also used as input for machine translation, and to find "
                                     "similar phrases.");
    else if (framework == QLatin1String("arb"))
        explanation = QStringLiteral("Descriptions and placeholder definitions are loaded from / saved to the source "
                                     "language file.\nThe source texts are used as input for machine translation, and "
                                     "to find similar phrases.");
    else
        explanation = QStringLiteral("The source texts are used as input for machine translation, and to find similar "
                                     "phrases.");
    // Plain text keeps the newlines in the explanations as line breaks.
    label->setTextFormat(Qt::PlainText);
    label->setText(tr("Please select a source language!\n%1").arg(explanation));
    const IFrameworkInfo* info = project->frameworkInfo();
    // Without framework info the source language counts as optional, so the label gets the warning
    // style.
    const bool mandatory = info && info->sourceLanguageIsMandatory();
    setThemeAwareStyleSheet(label, mandatory ? &errorNoteStyleSheet : &warningNoteStyleSheet);
    // An earlier call may have hidden the label, so it has to be shown again explicitly.
    label->show();
}
