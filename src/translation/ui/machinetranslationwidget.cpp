/*
 * Shows suggestions or a status line for the focused translation and writes a clicked suggestion
 * into the project. Two kinds of request go to the service: one for the engines available for the
 * source language, and one for suggestions. Focus changes, a new engine list, a change of engine
 * and becoming visible all end in setFocusedTranslation(), which decides between a message and a
 * request. Answers come back by signal and are matched to the focus through their request ID.
 * Without the user's agreement neither kind of request is sent.
 */
#include "translation/ui/machinetranslationwidget.h"

#include "model/conceptnode.h"
#include "model/customlanguage.h"
#include "model/customlanguagelist.h"
#include "model/editorconfiguration.h"
#include "model/project.h"
#include "model/translation.h"
#include "project/itemselectionmodel.h"
#include "properties/propertylistt.h"
#include "properties/propertystring.h"
#include "setup/projectconfigurationdialog.h"
#include "shell/globalsettings.h"
#include "translation/translationservice.h"
#include "translation/ui/machinetranslationtitlebar.h"
#include "translation/ui/suggestionbutton.h"
#include "widgets/dialoganswerer.h"
#include "widgets/glinkdispatcher.h"
#include "views/textchange.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

MachineTranslationWidget::MachineTranslationWidget(QWidget* parent, QSharedPointer<ItemSelectionModel> selectionModel,
                                                   GLinkDispatcher* linkDispatcher)
    : QWidget(parent)
    , selectionModel(std::move(selectionModel))
    , linkDispatcher(linkDispatcher)
    , translationService(new TranslationService)
{
    agreementAccepted = GlobalSettings().translationSuggestionsAgreementAccepted();

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_titleBar = new MachineTranslationTitleBar(this);
    layout->addWidget(m_titleBar);
    // The title bar has read the stored engine from the settings; copying it here makes both start
    // with the same one.
    currentService = m_titleBar->currentService();

    auto* scrollArea = new QScrollArea(this);
    scrollArea->setFocusPolicy(Qt::NoFocus);
    scrollArea->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    scrollArea->setWidgetResizable(true);
    scrollArea->setFrameShape(QFrame::NoFrame);
    scrollArea->setBackgroundRole(QPalette::Base);
    scrollArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    contentWidget = new QWidget(scrollArea);
    contentLayout = new QVBoxLayout(contentWidget);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setSpacing(0);
    // This stretch stays the last item of the layout. Messages and buttons are inserted at count()
    // - 1, just before it, which keeps them at the top.
    contentLayout->addStretch(100);
    scrollArea->setWidget(contentWidget);
    layout->addWidget(scrollArea);

    requestTranslators();
    setFocusedTranslation(nullptr, nullptr, nullptr, nullptr);

    connect(translationService, &TranslationService::translationAvailable, this,
            &MachineTranslationWidget::onTranslationAvailable);
    connect(translationService, &TranslationService::translationError, this,
            &MachineTranslationWidget::onTranslationError);
    connect(translationService, &TranslationService::availableTranslators, this,
            &MachineTranslationWidget::setTranslators);
    // The parameter of the same name hides the member and was moved from in the initializer list,
    // so this-> is needed to reach the pointer that was kept.
    if (this->selectionModel) {
        connect(this->selectionModel.data(), &ItemSelectionModel::focusChanged, this,
                &MachineTranslationWidget::setFocusedTranslation);
    }
    connect(m_titleBar, &MachineTranslationTitleBar::translationServiceChanged, this,
            &MachineTranslationWidget::translatorChanged);
    connect(m_titleBar, &MachineTranslationTitleBar::configureButtonClicked, this,
            &MachineTranslationWidget::showConfigurationDialog);
}

MachineTranslationWidget::~MachineTranslationWidget()
{
    // The service was created without a parent, so nothing else here would delete it.
    delete translationService;
}

// A null project is ignored and the current one stays. The engines are asked for at once, and
// after that whenever one of the observed objects reports a change.
void MachineTranslationWidget::setProject(QSharedPointer<Project> newProject)
{
    if (!newProject)
        return;
    project = std::move(newProject);
    requestTranslators();
    project->languages()->addObserver(this);
    project->primaryLanguageProperty()->addObserver(this);
    EditorConfiguration* configuration = project->editorConfiguration();
    configuration->machineTranslationFormalityProperty()->addObserver(this);
    configuration->machineTranslationContextProperty()->addObserver(this);
}

// It does not matter which object changed. Even a new formality or context goes through the engine
// request, because its answer ends in refresh(), which asks for suggestions again with the new
// settings.
void MachineTranslationWidget::observableChanged(Observable* observable)
{
    Q_UNUSED(observable)
    requestTranslators();
}

void MachineTranslationWidget::updateInfoAcceptedFlag()
{
    const bool accepted = GlobalSettings().translationSuggestionsAgreementAccepted();
    // Only the step from not accepted to accepted starts requests. When the agreement is
    // withdrawn, the flag alone stops further ones.
    const bool newlyAccepted = accepted && !agreementAccepted;
    agreementAccepted = accepted;
    if (newlyAccepted) {
        requestTranslators();
        refresh();
    }
}

void MachineTranslationWidget::requestTranslators()
{
    const QString source = projectSourceLanguage();
    if (!project || !agreementAccepted || source.isEmpty())
        return;
    // The flag is set only when a request really goes out; set any earlier, the panel could wait
    // for an answer that never comes. An old error is dropped, so that the wait is shown instead.
    waitingForTranslators = true;
    translatorsError.clear();
    translationService->requestAvailableTranslators(machineTranslationCode(source));
}

void MachineTranslationWidget::refresh()
{
    setFocusedTranslation(nullptr, nullptr, focusedConcept, focusedTranslation);
}

void MachineTranslationWidget::setFocusedTranslation(ConceptNode*, Translation*, ConceptNode* conceptNode,
                                                     Translation* translation)
{
    // The focus is recorded even while the panel is hidden or the agreement is missing, so that a
    // later refresh() can pick it up.
    focusedConcept = conceptNode;
    focusedTranslation = translation;
    if (!agreementAccepted || !isVisible())
        return;
    translationService->cancel();
    if (!conceptNode || !translation || !project) {
        showMessage(QString());
        return;
    }

    const QString source = projectSourceLanguage();
    const QString sourceCode = machineTranslationCode(source);
    const QString targetCode = machineTranslationCode(translation->language());
    QStringList services = translatorsByLanguage.value(targetCode);
    const QString pluralForm = translation->pluralForm();
    const QString sourceText = conceptNode->translationText(pluralForm, QString());
    // Two different languages can share one service code. If the source is "en" and a custom
    // language "en-x" has the alias "en", both codes are "en"; the emptied list then leads to the
    // "not supported" message instead of a request.
    if (sourceCode == targetCode)
        services.clear();
    // This comes before the messages below, so the engine buttons match the focused language even
    // when no request follows.
    m_titleBar->setAvailableServices(services);

    const QString sourceLink = QStringLiteral("lexonedit://show-source-language-dialog");
    if (source.isEmpty()) {
        showMessage(tr("<i>Please set a <a href='%1'>source language</a> to get suggestions.</i>").arg(sourceLink));
        return;
    }
    if (translation->language() == source) {
        showMessage(tr("<i>Nothing to translate: This is your source language.</i>"));
        return;
    }
    if (sourceText.isEmpty()) {
        showMessage(tr("<i>The text in your <a href='%1'>source language</a> (%2) is empty.</i>")
                        .arg(sourceLink, source.toHtmlEscaped()));
        return;
    }
    // The engine list may be empty simply because it is still on its way or could not be fetched.
    // Both cases are therefore checked before an empty list is reported as an unsupported language
    // pair.
    if (waitingForTranslators) {
        showMessage(tr("<i>Waiting for server...</i>"));
        return;
    }
    if (!translatorsError.isEmpty()) {
        showMessage(translatorsError.toHtmlEscaped());
        return;
    }
    if (services.isEmpty()) {
        showMessage(tr("<i>Translations from %1 to %2 are not supported by the translation service.</i>")
                        .arg(sourceCode.toHtmlEscaped(), targetCode.toHtmlEscaped()));
        return;
    }

    // The chosen engine may not offer this language; then the first offered one is used for this
    // request and currentService stays unchanged.
    const QString service = services.contains(currentService) ? currentService : services.first();
    const EditorConfiguration* configuration = project->editorConfiguration();
    showMessage(tr("<i>Waiting for server...</i>"));
    const TranslationRequestId requestId = ++lastRequestId;
    // The entry has to exist before the request is sent, since both answer handlers look up the
    // translation by this ID.
    requestedTranslations.insert(requestId, translation);
    translationService->translate(TranslationRequest(conceptNode->translationId(FullId), sourceText, sourceCode,
                                                     targetCode, service, TranslationRequestMode::Suggestions,
                                                     configuration->machineTranslationFormality(),
                                                     configuration->machineTranslationContext(), requestId));
}

void MachineTranslationWidget::translatorChanged(const QString& service)
{
    currentService = service;
    refresh();
}

// Takes over the engine list, keyed by language code, and repeats entries for custom languages:
// with the alias "de" for "de-x", the engines listed under "de" are also stored under "de-x".
void MachineTranslationWidget::setTranslators(const Translators& translators)
{
    translatorsByLanguage = translators;
    if (project) {
        const CustomLanguageList* customLanguages = project->editorConfiguration()->customLanguages();
        for (int i = 0; i < customLanguages->count(); ++i) {
            const CustomLanguage* language = customLanguages->at(i);
            const QString alias = language->codeForMachineTranslation();
            if (!alias.isEmpty() && translatorsByLanguage.contains(alias))
                translatorsByLanguage.insert(language->code(), translatorsByLanguage.value(alias));
        }
    }
    // Has to be cleared before refresh(), which would otherwise show the waiting message again.
    waitingForTranslators = false;
    refresh();
}

// Nothing is refreshed after the dialog closes: changes to the observed settings arrive through
// observableChanged().
void MachineTranslationWidget::showConfigurationDialog()
{
    if (!project)
        return;
    ProjectConfigurationDialog dialog(parentWidget(), project);
    dialog.highlightSetting(QStringLiteral("machineTranslation"));
    DialogAnswerer::runModal(dialog);
}

void MachineTranslationWidget::showEvent(QShowEvent* event)
{
    layout()->invalidate();
    // Visible from here on: the refresh must not find the panel hidden.
    QWidget::showEvent(event);
    refresh();
}

void MachineTranslationWidget::clearShownWidgets()
{
    // Deleting a child widget also removes it from its parent and its layout, so only the list is
    // left to clear.
    qDeleteAll(m_shownWidgets);
    m_shownWidgets.clear();
}

// Replaces whatever is shown with one label. The text is read as rich text, so callers must escape
// any part that is not their own markup. An empty text leaves the panel blank.
void MachineTranslationWidget::showMessage(const QString& text)
{
    clearShownWidgets();
    auto* label = new QLabel(text, contentWidget);
    label->setWordWrap(true);
    label->setContextMenuPolicy(Qt::NoContextMenu);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setContentsMargins(8, 2, 8, 2);
    // Only the program's own status texts carry markup; what servers say is escaped.
    label->setTextFormat(Qt::RichText);
    if (linkDispatcher)
        connect(label, &QLabel::linkActivated, linkDispatcher, &GLinkDispatcher::linkActivated);
    contentLayout->insertWidget(contentLayout->count() - 1, label);
    m_shownWidgets.append(label);
}

void MachineTranslationWidget::onTranslationError(const LexonError& error, TranslationRequestId requestId)
{
    const QString message = error.text();
    // An answer to a request whose translation has lost the focus is not news.
    Translation* requested = requestedTranslations.take(requestId);
    if (requested && requested != focusedTranslation)
        return;
    // An error that belongs to no known suggestion request, while the engines are awaited, is
    // taken as the failure of the engine request. It is stored before the visibility check, so a
    // hidden panel can still show it later.
    if (!requested && waitingForTranslators) {
        waitingForTranslators = false;
        translatorsError = message;
    }
    if (!agreementAccepted || !isVisible())
        return;
    showMessage(message.toHtmlEscaped());
}

void MachineTranslationWidget::onTranslationAvailable(const TranslationResult& result)
{
    // An unknown ID yields null, so such an answer is dropped as long as a translation has the
    // focus.
    Translation* translation = requestedTranslations.take(result.requestId);
    if (translation != focusedTranslation)
        return;
    clearShownWidgets();
    if (result.translations.isEmpty()) {
        showMessage(tr("<i>No machine translation result available.</i>"));
        return;
    }
    for (int i = 0; i < result.translations.size(); ++i) {
        const QString text = result.translations.at(i);
        auto* button = SuggestionButton::suggestion(contentWidget, i, text, result.service);
        contentLayout->insertWidget(contentLayout->count() - 1, button);
        // Text and translation are captured by value, because the click comes long after this
        // method has returned.
        connect(button, &QPushButton::clicked, this, [this, text, translation] { applySuggestion(text, translation); });
        m_shownWidgets.append(button);
    }
}

void MachineTranslationWidget::applySuggestion(const QString& text, Translation* translation)
{
    // The pointer is compared with the current focus before it is used, so a button made for
    // another translation changes nothing.
    if (focusedTranslation && focusedTranslation == translation)
        changeTranslationText(project.data(), translation, text);
}

// Maps a project language code to the one the service is asked with. A custom language "de-x" with
// the alias "de" gives "de"; with a blank alias, or for a code that is not in the custom list, the
// code comes back unchanged.
QString MachineTranslationWidget::machineTranslationCode(const QString& languageCode) const
{
    if (!project)
        return languageCode;
    const CustomLanguageList* customLanguages = project->editorConfiguration()->customLanguages();
    for (int i = 0; i < customLanguages->count(); ++i) {
        const CustomLanguage* language = customLanguages->at(i);
        if (language->code() == languageCode) {
            const QString alias = language->codeForMachineTranslation();
            return alias.trimmed().isEmpty() ? languageCode : alias;
        }
    }
    return languageCode;
}

// An empty result means that there is no project or that no source language is set; callers test
// for it before they send anything.
QString MachineTranslationWidget::projectSourceLanguage() const
{
    if (!project || !project->primaryLanguageProperty())
        return QString();
    return project->primaryLanguageProperty()->value();
}
