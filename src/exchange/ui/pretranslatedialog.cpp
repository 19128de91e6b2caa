/*
 * Lets the user choose a translation service, languages and options, then fills the project's
 * translations by machine. The static preTranslate is the entry point: it runs the dialog, builds
 * an AutoTranslator from the choices and waits for it inside one undo macro. While the dialog is
 * open, two answers arrive from the TranslationService as signals: the account's quota, which
 * unlocks the Translate button, and the engines per language, which decide what can be selected.
 * Each change of service, language or scope leads to a new estimate, made with the same translator
 * setup as the real run. The dialog object must outlive its closing, because the run reads the
 * choices from its widgets.
 */
#include "exchange/ui/pretranslatedialog.h"

#include "core/error.h"
#include "model/collectnodesvisitor.h"
#include "model/conceptnode.h"
#include "model/foldernode.h"
#include "model/customlanguage.h"
#include "model/customlanguagelist.h"
#include "model/editorconfiguration.h"
#include "model/project.h"
#include "project/itemselectionmodel.h"
#include "properties/gundomacroguard.h"
#include "properties/propertystring.h"
#include "setup/languageselectionwidget.h"
#include "setup/projectconfigurationdialog.h"
#include "shell/errorreporter.h"
#include "shell/globalsettings.h"
#include "shell/themestylesheets.h"
#include "translation/autotranslator.h"
#include "translation/translationservice.h"
#include "services/urlprovider.h"
#include "widgets/dialoganswerer.h"
#include "widgets/gsvgiconengine.h"
#include "widgets/iconpaths.h"
#include "widgets/linkopening.h"
#include "widgets/stylesheets.h"
#include "widgets/theme.h"
#include "widgets/widgethelpers.h"

#include <QCheckBox>
#include <QEventLoop>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// These ids do three jobs: they are the keys looked up in the service's answer, the value
// remembered in the settings and the engine passed to AutoTranslator. If one is changed here
// alone, its language list comes up empty and a remembered choice falls back to Google.
const QString Google = QStringLiteral("google");
const QString DeepL = QStringLiteral("deepl");
const QString Microsoft = QStringLiteral("microsoft");
const QString OpenAI = QStringLiteral("openai");
const QString PoweredByPicture = QStringLiteral(":/fnb_icons/lx/powered-by-google.svg");

/// The errors of a run as one entry of the error dialog; the list is markup of its own.
class RunErrors : public Error
{
public:
    // The base class gets the plain text, while htmlText gives the markup as passed in. Whoever
    // builds the markup must therefore have escaped it already.
    RunErrors(const QString& html, const QString& plain)
        : Error(plain)
        , m_html(html)
    {
    }
    QString htmlText() const override { return m_html; }

private:
    QString m_html;
};

// The parent owns the label. The object name lets it be found with findChild or addressed in a
// style sheet.
QLabel* label(QWidget* parent, const QString& name, const QString& text)
{
    auto* widget = new QLabel(text, parent);
    widget->setObjectName(name);
    return widget;
}

} // namespace

// Q_INIT_RESOURCE must not be used inside a namespace, which is why this function stands outside
// the anonymous one above. The call registers resources that a linker could otherwise drop from a
// static library.
static void initExchangeUiResources()
{
    // A static local is initialised once, so further dialogs skip the registration.
    static const bool done = [] {
        Q_INIT_RESOURCE(exchangeui);
        return true;
    }();
    Q_UNUSED(done)
}

// Builds the form, fills it from the project, connects the signals and then asks the service for
// its two answers. The project must not be null, as it is dereferenced at once.
PreTranslateDialog::PreTranslateDialog(QWidget* parent, QSharedPointer<Project> project,
                                       const QList<ConceptNode*>& selectedConcepts)
    : QDialog(parent, Qt::Sheet)
    , project(std::move(project))
    , selectedConcepts(selectedConcepts)
    , service(std::make_unique<TranslationService>())
{
    // Within this constructor the plain name project means the parameter, which was moved from and
    // is now null. The member has to be reached through this->project.
    const CustomLanguageList* custom = this->project->editorConfiguration()->customLanguages();
    for (int i = 0; i < custom->count(); ++i) {
        const CustomLanguage* language = custom->at(i);
        // Languages without a code of their own for machine translation stay out of the map;
        // machineTranslationCode then returns their normal code.
        if (!language->codeForMachineTranslation().isEmpty())
            machineTranslationCodes.insert(language->code(), language->codeForMachineTranslation());
    }

    const QString source = this->project->primaryLanguageProperty()->value();
    targetLanguages = this->project->languageCodes(LanguageSet::WithFiles);
    // The source language cannot be a target of its own translation.
    targetLanguages.removeOne(source);

    initExchangeUiResources();
    setupForm();
    mLanguages->setLanguages(targetLanguages, true, false);
    mLanguages->setSelectedLanguages(targetLanguages);
    // No language can be picked until selectService enables those that the chosen service offers.
    mLanguages->setLanguagesEnabled({});

    // POLICY_URL is a placeholder inside the translatable text, so a translation has to keep it.
    // The address is escaped because it ends up in a quoted HTML attribute.
    descriptionLabel->setText(descriptionLabel->text().replace(
        QStringLiteral("POLICY_URL"), UrlProvider().translationServicePrivacyPolicyUrl().toString().toHtmlEscaped()));
    googleLabel->setText(QString());
    googleLabel->setPixmap(GSvgPixmap(PoweredByPicture, QSize(150, 15)));

    cancelButton->setFocus();
    // Without a selection the box is cleared and locked, so conceptsToTranslate takes the whole
    // project instead of an empty list.
    translateSelectedOnly->setChecked(!selectedConcepts.isEmpty());
    translateSelectedOnly->setEnabled(!selectedConcepts.isEmpty());

    // The connections follow the initial filling on purpose: setting the languages and check boxes
    // above does not yet trigger an estimate, for which no service has been chosen.
    connect(mGoogle, &QRadioButton::clicked, this, [this] { selectService(Google); });
    connect(mMicrosoft, &QRadioButton::clicked, this, [this] { selectService(Microsoft); });
    connect(mDeepL, &QRadioButton::clicked, this, [this] { selectService(DeepL); });
    connect(mOpenAI, &QRadioButton::clicked, this, [this] { selectService(OpenAI); });
    connect(configureButton, &QPushButton::clicked, this, &PreTranslateDialog::configureMachineTranslation);
    connect(mLanguages, &LanguageSelectionWidget::languagesChanged, this, [this](const QStringList& languages) {
        // Both conditions are needed: a language change must not enable the button while the quota
        // is still unknown.
        translateButton->setEnabled(!languages.isEmpty() && !waitingForAccount);
        updateEstimate();
    });
    connect(overwriteExisting, &QCheckBox::stateChanged, this, &PreTranslateDialog::updateEstimate);
    connect(translateSelectedOnly, &QCheckBox::stateChanged, this, &PreTranslateDialog::updateEstimate);
    connect(service.get(), &TranslationService::accountInfo, this, &PreTranslateDialog::accountInfo);
    connect(service.get(), &TranslationService::availableTranslators, this, &PreTranslateDialog::availableTranslators);
    connect(service.get(), &TranslationService::translationError, this, &PreTranslateDialog::translationError);

    // Requested last, after the signals are connected, so that even an immediate answer finds its
    // slot.
    service->requestAccountInfo();
    service->requestAvailableTranslators(machineTranslationCode(source));
}

PreTranslateDialog::~PreTranslateDialog() = default;

// Creates the widgets that the constructor fills and connects afterwards, so it must run before
// any of them is used. The setup functions return layouts without a parent; adding them to the
// outer layout passes on ownership.
void PreTranslateDialog::setupForm()
{
    setObjectName(QStringLiteral("PreTranslateDialog"));
    setWindowTitle(tr("Machine translation"));
    resize(420, 399);
    keepTitleWhole(this);
    // A server's message of several lines makes the dialog taller.
    keepRowsWhole(this);

    auto* verticalLayout_2 = new QVBoxLayout(this);
    QMargins margins = verticalLayout_2->contentsMargins();
    margins.setBottom(6);
    verticalLayout_2->setContentsMargins(margins);
    auto* verticalLayout = new QVBoxLayout;
    verticalLayout->setSpacing(20);

    verticalLayout->addLayout(setupHeading());
    verticalLayout->addLayout(setupTranslators());
    verticalLayout->addLayout(setupLanguages());
    verticalLayout->addLayout(setupOptions());
    verticalLayout_2->addLayout(verticalLayout);
    verticalLayout_2->addStretch(100);

    // This one label carries all states in turn: the waiting text, the estimate, the reached limit
    // and errors. Each new text replaces the previous one.
    statusLabel = label(this, QStringLiteral("statusLabel"), tr("Trying to connect translation server..."));
    // A server's or the network's message can be long: it wraps within the dialog.
    statusLabel->setWordWrap(true);
    // The link to more credits comes from the server: it leaves through the kit's link rule.
    connect(statusLabel, &QLabel::linkActivated, this,
            [](const QString& link) { openClickedLink(QUrl(link, QUrl::TolerantMode)); });
    verticalLayout_2->addWidget(statusLabel);

    verticalLayout_2->addLayout(setupButtons());
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // Accepting just closes the dialog with a result. The translation starts afterwards in
    // preTranslate.
    connect(translateButton, &QPushButton::clicked, this, &QDialog::accept);
}

QVBoxLayout* PreTranslateDialog::setupHeading()
{
    auto* formatLayout = new QVBoxLayout;
    formatLayout->setSpacing(15);
    auto* titleLayout = new QHBoxLayout;
    titleLayout->addWidget(label(this, QStringLiteral("label"), tr("<h2>Pre-Translate</h2>")), 0, Qt::AlignBottom);
    // The text is a stand-by: the constructor replaces it with a picture, and selectService hides
    // the label for services other than Google.
    googleLabel = label(this, QStringLiteral("googleLabel"), tr("powered by Google Translate"));
    googleLabel->setMargin(2);
    googleLabel->setAlignment(Qt::AlignRight | Qt::AlignBottom);
    titleLayout->addWidget(googleLabel, 1, Qt::AlignRight | Qt::AlignBottom);
    formatLayout->addLayout(titleLayout);
    descriptionLabel = label(this, QStringLiteral("descriptionLabel"),
                             tr("<small>Empty translations of the selected IDs will be filled with texts<br>\n"
                                "provided by online translation services. Your source language<br>\n"
                                "texts will be sent to these services.<br>\n"
                                "Have a look in our <a href=\"POLICY_URL\">privacy policy</a> for details!</small>"));
    // Through the kit: a policy link without an address says why it does not open.
    descriptionLabel->setOpenExternalLinks(false);
    connect(descriptionLabel, &QLabel::linkActivated, this,
            [](const QString& link) { openClickedLink(QUrl(link, QUrl::TolerantMode)); });
    formatLayout->addWidget(descriptionLabel);
    return formatLayout;
}

// The radio buttons share the frame as their parent, which makes Qt treat them as one exclusive
// group. A button created with another parent would not switch the others off.
QVBoxLayout* PreTranslateDialog::setupTranslators()
{
    auto* translatorsLayout = new QVBoxLayout;
    translatorsLayout->setSpacing(4);
    translatorsLayout->addWidget(label(this, QStringLiteral("label_4"), tr("Translation service:")));
    auto* mTranslatorsBox = new QFrame(this);
    mTranslatorsBox->setObjectName(QStringLiteral("mTranslatorsBox"));
    setThemeAwareStyleSheet(mTranslatorsBox, groupFrameStyleSheet);
    auto* horizontalLayout = new QHBoxLayout(mTranslatorsBox);
    horizontalLayout->setSpacing(15);
    horizontalLayout->setContentsMargins(15, 10, 10, 11);
    const auto radio = [mTranslatorsBox, horizontalLayout](const QString& name, const QString& text) {
        auto* button = new QRadioButton(text, mTranslatorsBox);
        button->setObjectName(name);
        horizontalLayout->addWidget(button);
        return button;
    };
    mGoogle = radio(QStringLiteral("mGoogle"), tr("Google"));
    // setChecked does not emit clicked, so this marks the button without choosing a service.
    // serviceId is set later, when availableTranslators clicks a button.
    mGoogle->setChecked(true);
    mDeepL = radio(QStringLiteral("mDeepL"), tr("DeepL"));
    mMicrosoft = radio(QStringLiteral("mMicrosoft"), tr("Microsoft"));
    mOpenAI = radio(QStringLiteral("mOpenAI"), tr("OpenAI"));
    horizontalLayout->addStretch();
    configureButton = new QPushButton(mTranslatorsBox);
    configureButton->setObjectName(QStringLiteral("configureButton"));
    configureButton->setIcon(QIcon(IconPaths::SmallSettingsGrey));
    configureButton->setMinimumSize(20, 20);
    configureButton->setFlat(true);
    // Keeps Enter from opening the configuration when this button has the focus.
    configureButton->setAutoDefault(false);
    setThemeAwareStyleSheet(configureButton, flatHoverButtonStyleSheet);
    horizontalLayout->addWidget(configureButton);
    translatorsLayout->addWidget(mTranslatorsBox);
    return translatorsLayout;
}

QVBoxLayout* PreTranslateDialog::setupLanguages()
{
    auto* languagesLayout = new QVBoxLayout;
    languagesLayout->setSpacing(4);
    languagesLayout->addWidget(label(this, QStringLiteral("label_3"), tr("Languages to translate:")));
    mLanguages = new LanguageSelectionWidget(this);
    mLanguages->setObjectName(QStringLiteral("mLanguages"));
    mLanguages->setFrameShape(QFrame::StyledPanel);
    mLanguages->setFrameShadow(QFrame::Raised);
    languagesLayout->addWidget(mLanguages);
    return languagesLayout;
}

QVBoxLayout* PreTranslateDialog::setupOptions()
{
    auto* optionsLayout = new QVBoxLayout;
    // Boxes appear in the order of these calls, since the helper also adds them to the layout.
    const auto check = [this, optionsLayout](const QString& name, const QString& text, bool checked) {
        auto* box = new QCheckBox(text, this);
        box->setObjectName(name);
        box->setChecked(checked);
        optionsLayout->addWidget(box);
        return box;
    };
    // Not connected to updateEstimate, unlike the two boxes below: it is read just once, when the
    // run is prepared.
    resetApproved = check(QStringLiteral("resetApproved"), tr("Reset Approved flag"), true);
    // The initial check is provisional; the constructor sets it again according to the selection.
    translateSelectedOnly = check(QStringLiteral("translateSelectedOnly"), tr("Translate selected items only"), true);
    overwriteExisting = check(QStringLiteral("overwriteExisting"), tr("Overwrite existing translations"), false);
    return optionsLayout;
}

QHBoxLayout* PreTranslateDialog::setupButtons()
{
    auto* buttonLayout = new QHBoxLayout;
    buttonLayout->addStretch();
    cancelButton = new QPushButton(tr("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    // Cancel gets the initial focus. With autoDefault on, the focus would make it the default
    // button and Enter would cancel; so Enter stays with Translate.
    cancelButton->setAutoDefault(false);
    translateButton = new QPushButton(tr("Translate"), this);
    translateButton->setObjectName(QStringLiteral("translateButton"));
    // Enabled by accountInfo or by a language change, once credits are known to remain and a
    // language is selected.
    translateButton->setEnabled(false);
    translateButton->setDefault(true);
    buttonLayout->addWidget(cancelButton);
    buttonLayout->addWidget(translateButton);
    return buttonLayout;
}

QString PreTranslateDialog::machineTranslationCode(const QString& code) const
{
    // The code itself is the fallback. With a map entry from "de-x" to "de", "de-x" gives "de",
    // while "fr" without an entry stays "fr".
    return machineTranslationCodes.value(code, code);
}

// Turns the answer round, from engines per language to languages per engine. If de offers google
// and deepl, and fr offers google, the result is google: de, fr and deepl: de. The lookup uses the
// machine-translation code, but the list stores the project's own code, which the language widget
// knows.
void PreTranslateDialog::availableTranslators(const Translators& translators)
{
    // Cleared first, so a second answer does not add the languages twice.
    languagesByService.clear();
    for (const QString& language : std::as_const(targetLanguages)) {
        for (const QString& engine : translators.value(machineTranslationCode(language)))
            languagesByService[engine].append(language);
    }
    const QString remembered = GlobalSettings().lastPretranslateService();
    // click() emits clicked even if the button is already checked, as Google is at the start, and
    // so runs selectService. setChecked would leave the languages disabled. An empty or unknown
    // remembered value ends at Google.
    if (remembered == DeepL)
        mDeepL->click();
    else if (remembered == Microsoft)
        mMicrosoft->click();
    else if (remembered == OpenAI)
        mOpenAI->click();
    else
        mGoogle->click();
}

// Sets serviceId before touching the language widget, because a languagesChanged signal from there
// leads to an estimate that builds its translator with this id. A service missing from the answer
// yields an empty list, which leaves no language to choose.
void PreTranslateDialog::selectService(const QString& id)
{
    serviceId = id;
    const QStringList languages = languagesByService.value(id);
    mLanguages->setLanguagesEnabled(languages);
    mLanguages->setSelectedLanguages(languages);
    googleLabel->setVisible(id == Google);
}

// Unlocks the dialog while credits remain; usage equal to the quota already counts as the limit
// reached. With a quota of 500000 and 120000 used, 380000 remain. In the limit case
// waitingForAccount is left as it was and the message offers a link. Both of its values go into
// one arg call, so a "%20" in the link is not mistaken for a placeholder.
void PreTranslateDialog::accountInfo(const AccountInfo& info)
{
    maxParallelRequests = info.maxParallelConnections;
    if (info.quotaUsed < info.quota) {
        // Must be cleared before updateEstimate runs, which returns at once while the flag is set.
        waitingForAccount = false;
        translateButton->setEnabled(!mLanguages->selectedLanguages().isEmpty());
        remainingCredits = qMax<qint64>(0, info.quota - info.quotaUsed);
        updateEstimate();
        return;
    }
    // The link comes from the server: it goes into a double-quoted attribute, escaped.
    statusLabel->setText(tr("<div style='color:red'>%1 characters have been translated.<br/>Translation limit "
                            "reached. <a href=\"%2\">Get more translations...</a></div>")
                             .arg(QString::number(info.quotaUsed), info.increaseQuotaLink.toHtmlEscaped()));
}

void PreTranslateDialog::updateEstimate()
{
    // Leaves the current text alone, be it the waiting message or the reached limit, as there is
    // no remaining amount to compare with.
    if (waitingForAccount || remainingCredits <= 0)
        return;
    const qint64 estimate = estimateCharacters();
    if (estimate != 0) {
        // The QDialog:: prefix selects the translation context: these texts are looked up under
        // QDialog and not under this class. Dropping it would miss translations stored there.
        statusLabel->setText(QDialog::tr("<small>Estimated credits required: %1 / %2 characters</small>")
                                 .arg(QString::number(estimate), QString::number(remainingCredits)));
        statusLabel->setToolTip(
            QDialog::tr("LexonEdit caches machine translations, the real credits usage might be lower."));
    } else {
        statusLabel->setText(QDialog::tr("<small>Nothing to translate.</small>"));
        statusLabel->setToolTip(QString());
    }
}

// Returns raw pointers to nodes of the project, so the nodes have to stay alive while a translator
// works on the list. The same function serves the estimate and the run, which keeps their scope
// equal.
QList<ConceptNode*> PreTranslateDialog::conceptsToTranslate() const
{
    if (translateSelectedOnly->isChecked())
        return selectedConcepts;
    return CollectNodesVisitor(project->folderNode()).conceptNodes();
}

// Reads the project's configuration at the time of the call, so formality and context changed
// through the configure button apply to the next translator built. The options from the check
// boxes are not included; callers set them.
std::unique_ptr<AutoTranslator> PreTranslateDialog::makeTranslator() const
{
    const EditorConfiguration* configuration = project->editorConfiguration();
    return std::make_unique<AutoTranslator>(project->primaryLanguageProperty()->value(), serviceId,
                                            configuration->machineTranslationFormality(),
                                            configuration->machineTranslationContext(), machineTranslationCodes);
}

// Builds a translator just for counting and discards it. The overwrite option has to be set first,
// since it decides whether existing translations are included.
qint64 PreTranslateDialog::estimateCharacters() const
{
    const std::unique_ptr<AutoTranslator> translator = makeTranslator();
    translator->setOverwriteExisting(overwriteExisting->isChecked());
    return translator->countCharacters(conceptsToTranslate(), mLanguages->selectedLanguages());
}

// The message is escaped because the label shows it as HTML, where a "<" in it could otherwise
// swallow text.
void PreTranslateDialog::translationError(const LexonError& error)
{
    statusLabel->setText(tr("<div style='color:red'>Error: %1</div>").arg(error.text().toHtmlEscaped()));
    statusLabel->setVisible(true);
}

void PreTranslateDialog::configureMachineTranslation()
{
    // Takes the parent of this dialog as its own parent, and shares the project, so changes made
    // there reach the same configuration that makeTranslator reads.
    ProjectConfigurationDialog dialog(parentWidget(), project);
    dialog.highlightSetting(QStringLiteral("machineTranslation"));
    DialogAnswerer::runModal(dialog);
}

// Builds the HTML for the error dialog, naming repeated errors once in order of first appearance.
// The errors A, B, A give a list of A and B, then a total of 3; A, A gives plain A with a total of
// 2. The caller passes a list only after hasErrors.
QString PreTranslateDialog::errorReport(const QStringList& errors)
{
    QStringList distinct;
    for (const QString& error : errors) {
        if (!distinct.contains(error))
            distinct.append(error);
    }
    // Escaping comes before the line breaks are inserted; the other way round the <br> tags would
    // be shown as text.
    QStringList escaped;
    for (const QString& error : std::as_const(distinct))
        // Server texts; a list of IDs has one line each.
        escaped.append(error.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>")));
    QString message = escaped.size() == 1
        ? escaped.first()
        : QStringLiteral("<ul><li>") + escaped.join(QStringLiteral("</li><li>")) + QStringLiteral("</li></ul>");
    // The total appears only if duplicates were dropped, as otherwise the list already shows the
    // number.
    if (distinct.size() < errors.size())
        message += QStringLiteral("<p>(Total number of errors: %1)").arg(errors.size());
    return message;
}

// Blocks until the started translator has finished, while events keep being processed. Returns
// true if the user cancelled before the end, false if the run came to its end. It never returns
// with requests still running, because the caller destroys the translator soon after.
bool PreTranslateDialog::runTranslator(QWidget* parent, AutoTranslator& translator)
{
    QProgressDialog progress(QStringLiteral("Translating..."), QStringLiteral("Cancel"), 0, 100, parent, Qt::Sheet);
    progress.setObjectName(QStringLiteral("preTranslateProgress"));
    // setValue on a modal progress dialog processes events itself. Queued, it runs from the event
    // loop and not in the middle of the translator's own signal, where it could re-enter the
    // translator.
    connect(&translator, &AutoTranslator::progress, &progress, &QProgressDialog::setValue, Qt::QueuedConnection);
    connect(&translator, &AutoTranslator::translationFinished, &progress, &QProgressDialog::close);
    // QProgressDialog also emits canceled when it is closed, so the close at the end of a normal
    // run reaches cancel too. This is why isCanceled alone does not prove an abort below.
    connect(&progress, &QProgressDialog::canceled, &translator, &AutoTranslator::cancel);
    progress.setModal(true);
    // Reaching 100 must not reset and hide the dialog: translationFinished decides when it closes.
    progress.setAutoReset(false);
    progress.show();

    // Answers arrive as events; the timer makes every wait end within 100 ms, so a state
    // change that came without an event of its own is seen in time.
    QTimer wakeUp;
    wakeUp.start(100);
    QEventLoop loop;
    while (!translator.isFinished() && !translator.isCanceled())
        loop.processEvents(QEventLoop::WaitForMoreEvents);

    // Both flags are checked, since closing after a finished run can set the cancelled state as
    // well. Only a run that is still unfinished needs the second wait.
    if (translator.isCanceled() && !translator.isFinished()) {
        progress.setLabelText(QStringLiteral("Aborting..."));
        // The cancel has been passed on already, so the button goes. Cancelling also hides the
        // dialog, hence the new show() below.
        progress.setCancelButton(nullptr);
        progress.reset();
        progress.show();
        // Cancelling does not end the run at once: the loop waits until the translator reports
        // that it is finished.
        while (!translator.isFinished())
            loop.processEvents(QEventLoop::WaitForMoreEvents);
        return true;
    }
    return false;
}

// Returns false if there is no project or the dialog was not accepted. True means that a run took
// place, even if it was aborted, met errors or found nothing to translate.
bool PreTranslateDialog::preTranslate(QWidget* parent, QSharedPointer<Project> project,
                                      QSharedPointer<ItemSelectionModel> selection)
{
    if (!project)
        return false;
    // A missing selection model counts as an empty selection. Tree order is passed on as the order
    // of the concepts.
    const QList<ConceptNode*> selected = selection ? selection->selectedNodesInTreeOrder() : QList<ConceptNode*>();
    PreTranslateDialog dialog(parent, project, selected);
    if (DialogAnswerer::runModal(dialog) != QDialog::Accepted)
        return false;
    // Stored after acceptance, so a cancelled dialog does not change the remembered service.
    GlobalSettings().setLastPretranslateService(dialog.serviceId);

    // Open for the whole run: the texts arrive while events are processed below.
    GUndoMacroGuard macro(project->undoStack(), AutoTranslator::preTranslateUndoText(), true);
    const std::unique_ptr<AutoTranslator> translator = dialog.makeTranslator();
    // The options are set before start, which may already finish the work when there is nothing to
    // send.
    translator->setResetApproved(dialog.resetApproved->isChecked());
    translator->setMaxParallelRequests(dialog.maxParallelRequests);
    translator->setOverwriteExisting(dialog.overwriteExisting->isChecked());
    translator->start(dialog.conceptsToTranslate(), dialog.mLanguages->selectedLanguages());

    // A run already finished after start skips the progress dialog and counts as not aborted.
    const bool aborted = !translator->isFinished() && runTranslator(parent, *translator);
    // A run that brought no text (nothing to send, cancelled before any answer, only errors)
    // changed nothing: it leaves no step, nor a modified project.
    macro.dropIfEmpty();
    // After an abort the errors are not shown. The HTML version lists distinct errors, while the
    // plain text keeps all of them, one after another.
    if (!aborted && translator->hasErrors()) {
        const QStringList errors = translator->errors();
        ErrorDialog report(parent);
        report.showError(RunErrors(errorReport(errors), errors.join(QLatin1Char('\n'))));
    }
    return true;
}
