/*
 * Collects the language, scope and optional instructions for a consistency check and shows the
 * expected cost beside the credits left. The constructor builds the widgets, connects the two
 * services and then asks for the account and a first estimate; a change of language or scope asks
 * for a new estimate. The replies can come in either order, so the cost line waits until both
 * numbers are known. The dialog does not start the check: it ends with accept or reject, and the
 * choices are read through its getters.
 */
#include "translation/ui/startconsistencycheckdialog.h"

#include "loaders/gettext/languagecodes.h"
#include "model/collectnodesvisitor.h"
#include "model/foldernode.h"
#include "model/project.h"
#include "properties/propertystring.h"
#include "setup/languageselectionwidget.h"
#include "shell/themecolors.h"
#include "translation/consistencycheckservice.h"
#include "translation/translationservice.h"
#include "services/urlprovider.h"
#include "widgets/linkopening.h"
#include "widgets/stylesheets.h"
#include "widgets/theme.h"
#include "widgets/widgethelpers.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace {

/// A rich-text label whose links leave through the kit's link rule.
QLabel* linkLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::RichText);
    // QLabel emits linkActivated as long as openExternalLinks is off, which is its default;
    // turning it on would bypass this handler.
    QObject::connect(label, &QLabel::linkActivated, label, [](const QString& link) { openClickedLink(QUrl(link)); });
    return label;
}

// The layout has no parent yet; addLayout() in the caller makes it part of the dialog's layout,
// which then owns it.
QVBoxLayout* group(int spacing)
{
    auto* layout = new QVBoxLayout;
    layout->setSpacing(spacing);
    return layout;
}

} // namespace

StartConsistencyCheckDialog::StartConsistencyCheckDialog(QWidget* parent, QSharedPointer<Project> project,
                                                         const QList<ConceptNode*>& selectedConcepts)
    : QDialog(parent, Qt::Sheet)
    , project(std::move(project))
    , selectedConcepts(selectedConcepts)
    , translationService(new TranslationService)
    , checkService(new ConsistencyCheckService)
{
    // The member is used because the parameter of the same name has been moved from. A null
    // project gives an empty source language and an empty language list.
    const QString primary = this->project ? this->project->primaryLanguageProperty()->value() : QString();
    QStringList languages = this->project ? this->project->languageCodes(LanguageSet::WithFiles) : QStringList();
    // The primary language is the source of the comparison, so it is not offered as a language to
    // check.
    languages.removeOne(primary);
    // Creates the widgets that the rest of the constructor fills and connects, so it has to run
    // before them.
    setupDialog(languages);

    m_sourceLanguage->setText(primary);
    // Set before the signals are connected, so that these initial values do not ask for estimates
    // of their own. Without a selection the box is off and locked, and the whole project is
    // checked.
    m_checkSelectedOnly->setChecked(!selectedConcepts.isEmpty());
    m_checkSelectedOnly->setEnabled(!selectedConcepts.isEmpty());

    connect(m_languages, &LanguageSelectionWidget::languageChanged, this, [this] { onSelectionChanged(); });
    // Qt 6.4 has no checkStateChanged.
    connect(m_checkSelectedOnly, &QCheckBox::stateChanged, this, [this] { onSelectionChanged(); });
    connect(translationService, &TranslationService::accountInfo, this, &StartConsistencyCheckDialog::onAccountInfo);
    connect(translationService, &TranslationService::translationError, this,
            [this](const LexonError& error) { onTranslationError(error.text()); });
    // Requested after its two handlers are connected, so that no reply can be missed.
    translationService->requestAccountInfo();
    connect(checkService, &ConsistencyCheckService::estimatedCost, this, &StartConsistencyCheckDialog::onEstimatedCost);
    // A failed estimate ends the waiting too, with its reason.
    connect(checkService, &ConsistencyCheckService::checkFailed, this,
            [this](const LexonError& error) { onTranslationError(error.text()); });
    // The preselected language and scope were set before the connections existed, so the first
    // estimate has to be requested explicitly.
    requestEstimate();
}

// The services have no parent and are deleted by hand. This happens before the base destructor
// removes the child widgets, which the services' handlers write to.
StartConsistencyCheckDialog::~StartConsistencyCheckDialog()
{
    delete checkService;
    delete translationService;
}

// Builds the dialog from top to bottom. `setupStyle` comes last because it works on the dialog's
// finished parts: the instructions, the warning label and the Cancel button.
void StartConsistencyCheckDialog::setupDialog(const QStringList& languages)
{
    setObjectName(QStringLiteral("StartConsistencyCheckDialog"));
    setWindowTitle(tr("Verilux"));
    resize(356, 457);
    keepTitleWhole(this);
    // A server's message of several lines makes the dialog taller.
    keepRowsWhole(this);
    // Kept in display order for `enabledLanguages` and `chooseLanguage`, which look up the buttons
    // by these codes.
    m_offered = languages;

    auto* verticalLayout2 = new QVBoxLayout(this);
    const QMargins margins = verticalLayout2->contentsMargins();
    verticalLayout2->setContentsMargins(margins.left(), margins.top(), margins.right(), 6);
    auto* verticalLayout = new QVBoxLayout;
    verticalLayout->setSpacing(20);
    verticalLayout->addLayout(setupDescription());
    verticalLayout->addLayout(setupSourceLanguage());
    verticalLayout->addLayout(setupLanguages(languages));
    verticalLayout->addLayout(setupInstructions());
    verticalLayout2->addLayout(verticalLayout);

    m_checkSelectedOnly = new QCheckBox(tr("Check selected items only"), this);
    m_checkSelectedOnly->setObjectName(QStringLiteral("checkSelectedOnly"));
    m_checkSelectedOnly->setChecked(true);
    verticalLayout2->addWidget(m_checkSelectedOnly);
    verticalLayout2->addSpacerItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::MinimumExpanding));
    // Gives the spacer just added, the last item at count() - 1, the spare height, so that status
    // and buttons stay at the bottom.
    verticalLayout2->setStretch(verticalLayout2->count() - 1, 100);

    setupStatus(verticalLayout2);
    verticalLayout2->addLayout(setupButtons());
    setupStyle();
}

QVBoxLayout* StartConsistencyCheckDialog::setupDescription()
{
    QVBoxLayout* formatLayout = group(15);
    formatLayout->addWidget(new QLabel(QStringLiteral("<h2>Verilux</h2>"), this));
    const QString description =
        tr("<small>The consistency checks will be performed by AI online services.<br/> Translation texts of the "
           "selected languages will be sent to<br/>\nthese services. Have a look in our <a href=\"POLICY_URL\">privacy "
           "policy</a> for details!</small>");
    // The address is filled in after translation, so translated texts must keep POLICY_URL
    // unchanged. replace() works in place, hence the copy of the constant string.
    QLabel* descriptionLabel = linkLabel(
        QString(description)
            .replace(QStringLiteral("POLICY_URL"), hrefValue(UrlProvider().translationServicePrivacyPolicyUrl())),
        this);
    descriptionLabel->setObjectName(QStringLiteral("descriptionLabel"));
    formatLayout->addWidget(descriptionLabel);
    return formatLayout;
}

QVBoxLayout* StartConsistencyCheckDialog::setupSourceLanguage()
{
    QVBoxLayout* sourceLangLayout = group(4);
    sourceLangLayout->addWidget(new QLabel(tr("Source language:"), this));
    auto* sourceFrame = new QFrame(this);
    sourceFrame->setObjectName(QStringLiteral("mSourceLanguageFrame"));
    auto* sourceFrameLayout = new QVBoxLayout(sourceFrame);
    sourceFrameLayout->setContentsMargins(12, 6, 6, 6);
    // The constructor replaces this text with the project's primary language, or with an empty one
    // if there is no project.
    m_sourceLanguage = new QLabel(QStringLiteral("xx-XX"), sourceFrame);
    m_sourceLanguage->setObjectName(QStringLiteral("mSourceLanguage"));
    m_sourceLanguage->setTextFormat(Qt::PlainText);
    sourceFrameLayout->addWidget(m_sourceLanguage);
    sourceLangLayout->addWidget(sourceFrame);
    return sourceLangLayout;
}

QVBoxLayout* StartConsistencyCheckDialog::setupLanguages(const QStringList& languages)
{
    QVBoxLayout* languagesLayout = group(4);
    languagesLayout->addWidget(new QLabel(tr("Language to check:"), this));
    // One radio button per language: a single language is checked at a time.
    m_languages = new LanguageSelectionWidget(this);
    m_languages->setObjectName(QStringLiteral("mLanguages"));
    m_languages->setFrameShape(QFrame::StyledPanel);
    m_languages->setFrameShadow(QFrame::Raised);
    m_languages->setLanguages(languages, false, false);
    // The buttons must exist before they can be enabled or selected, so setLanguages comes first.
    // The first checkable language is preselected; if there is none, no selection is made here.
    const QStringList checkable = checkableLanguages(languages);
    m_languages->setLanguagesEnabled(checkable);
    if (!checkable.isEmpty())
        m_languages->setSelectedLanguage(checkable.first());
    languagesLayout->addWidget(m_languages);
    return languagesLayout;
}

QVBoxLayout* StartConsistencyCheckDialog::setupInstructions()
{
    QVBoxLayout* instructionsLayout = group(4);
    m_instructionsLabel = new QLabel(tr("Instructions:"), this);
    m_instructionsLabel->setObjectName(QStringLiteral("mInstructionsLabel"));
    m_instructions = new QTextEdit(this);
    m_instructions->setObjectName(QStringLiteral("mInstructions"));
    m_instructions->setAcceptDrops(false);
    // Pasted text loses its formatting on entry, so what the user sees matches the plain text that
    // `instructions` returns.
    m_instructions->setAcceptRichText(false);
    m_instructions->setPlaceholderText(tr("use server defaults"));
    instructionsLayout->addWidget(m_instructionsLabel);
    instructionsLayout->addWidget(m_instructions);
    return instructionsLayout;
}

void StartConsistencyCheckDialog::setupStatus(QVBoxLayout* layout)
{
    m_statusLabel = new QLabel(tr("Trying to connect server..."), this);
    m_statusLabel->setObjectName(QStringLiteral("statusLabel"));
    // The handlers write their own markup and a link into this label, so any foreign text placed
    // in it has to be escaped first, as `onTranslationError` does.
    m_statusLabel->setTextFormat(Qt::RichText);
    // A server's or the network's message can be long: it wraps within the dialog.
    m_statusLabel->setWordWrap(true);
    // The link to more credits leaves through the kit's link rule.
    connect(m_statusLabel, &QLabel::linkActivated, this, [](const QString& link) { openClickedLink(QUrl(link)); });
    layout->addWidget(m_statusLabel);
    m_warningLabel = new QLabel(this);
    m_warningLabel->setObjectName(QStringLiteral("mWarningLabel"));
    m_warningLabel->setWordWrap(true);
    // What the server warns of is shown as it is, never as markup.
    m_warningLabel->setTextFormat(Qt::PlainText);
    layout->addWidget(m_warningLabel);
}

QHBoxLayout* StartConsistencyCheckDialog::setupButtons()
{
    auto* buttonLayout = new QHBoxLayout;
    buttonLayout->addStretch(1);
    m_cancelButton = new QPushButton(tr("Cancel"), this);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    // With auto-default off, Enter goes to the default button "Run checks" even while Cancel has
    // the focus.
    m_cancelButton->setAutoDefault(false);
    m_checkButton = new QPushButton(tr("Run checks"), this);
    m_checkButton->setObjectName(QStringLiteral("checkButton"));
    // Starts disabled because nothing is known about the account yet; `onAccountInfo` enables it
    // when quota is left and a language is selected.
    m_checkButton->setEnabled(false);
    m_checkButton->setDefault(true);
    buttonLayout->addWidget(m_cancelButton);
    buttonLayout->addWidget(m_checkButton);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_checkButton, &QPushButton::clicked, this, &QDialog::accept);

    return buttonLayout;
}

void StartConsistencyCheckDialog::setupStyle()
{
    setThemeAwareStyleSheet(
        this,
        [] {
            // The leading dot in a Qt style sheet matches the exact class and not its subclasses.
            // Without it the QFrame rule would also give the labels a panel background, since
            // QLabel derives from QFrame.
            return QStringLiteral(".QFrame, .LanguageSelectionWidget, .PackageConfigWidget { background: %1; "
                                  "border-radius: 6px }")
                .arg(themePanelColor());
        },
        true);

    setInstructionsVisible(false);
    // Replaces the size set at the start of `setupDialog`.
    resize(minimumSize());
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_I), this);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, [this] { setInstructionsVisible(true); });

    // Stays hidden until an estimate brings a warning.
    m_warningLabel->hide();
    setThemeAwareStyleSheet(
        m_warningLabel,
        [] {
            return QStringLiteral(
                       "QLabel { font-size: 10px; background-color: %1; padding: 5px; border: 1px solid %2; }")
                .arg(severityColors().value(1), hintColor().name());
        },
        true);
    m_cancelButton->setFocus(Qt::OtherFocusReason);
}

// Keeps the offered languages that are among the built-in codes, in their given order. If the
// codes were "de" and "fr", the list "fr", "xx", "de" would give "fr", "de".
QStringList StartConsistencyCheckDialog::checkableLanguages(const QStringList& languages)
{
    const QStringList builtIn = LanguageCodes().codes();
    QStringList checkable;
    for (const QString& language : languages) {
        // The binary search depends on codes() being sorted; in an unsorted list it could miss
        // codes that are present. The match is exact, including case.
        if (std::binary_search(builtIn.cbegin(), builtIn.cend(), language))
            checkable << language;
    }
    return checkable;
}

// Reads the state from the buttons themselves, so it reflects what the user can pick at that
// moment. A code without a button is skipped.
QStringList StartConsistencyCheckDialog::enabledLanguages() const
{
    QStringList list;
    for (const QString& language : m_offered) {
        if (QAbstractButton* button = m_languages->button(language); button && button->isEnabled())
            list << language;
    }
    return list;
}

// Returns false and changes nothing for a code that was not offered or whose button is disabled.
bool StartConsistencyCheckDialog::chooseLanguage(const QString& code)
{
    QAbstractButton* button = m_offered.contains(code) ? m_languages->button(code) : nullptr;
    if (!button || !button->isEnabled())
        return false;
    // A click, unlike setting the state directly, takes the same path as the user's own choice,
    // including the signals that lead to a new estimate.
    button->click();
    return true;
}

// The selection is the list given to the constructor; later changes of selection elsewhere do not
// reach it. With the box off, the concepts are collected anew from the project's folder node on
// each call.
QList<ConceptNode*> StartConsistencyCheckDialog::conceptsToCheck() const
{
    if (m_checkSelectedOnly->isChecked())
        return selectedConcepts;
    if (!project)
        return {};
    return collectConceptNodes(project->folderNode());
}

QString StartConsistencyCheckDialog::languageToCheck() const
{
    return m_languages->selectedLanguage();
}

QString StartConsistencyCheckDialog::instructions() const
{
    return m_instructions->toPlainText();
}

// Label and field are switched together, so that neither is left standing alone.
void StartConsistencyCheckDialog::setInstructionsVisible(bool visible)
{
    m_instructionsLabel->setVisible(visible);
    m_instructions->setVisible(visible);
}

// Sends the current state of all inputs. Editing the instructions does not trigger a request by
// itself; their text goes along with the next one.
void StartConsistencyCheckDialog::requestEstimate()
{
    const QString primary = project ? project->primaryLanguageProperty()->value() : QString();
    checkService->requestEstimate({primary, languageToCheck(), conceptsToCheck(), instructions()});
}

void StartConsistencyCheckDialog::onSelectionChanged()
{
    m_checkButton->setEnabled(!languageToCheck().isEmpty());
    requestEstimate();
}

// Also runs for an estimate without a warning, which hides the warning of the previous one. The
// estimate is stored even if the account reply is still pending.
void StartConsistencyCheckDialog::onEstimatedCost(int credits, const QString& warning)
{
    estimatedCredits = credits;
    m_warningLabel->setText(warning);
    m_warningLabel->setVisible(!warning.isEmpty());
    updateEstimateText();
}

// With a quota of 1000 and 400 used, 600 credits are available. At 1000 of 1000 the comparison
// fails, and the limit message with its link is shown instead.
void StartConsistencyCheckDialog::onAccountInfo(const AccountInfo& info)
{
    if (info.quotaUsed < info.quota) {
        m_checkButton->setEnabled(!m_languages->selectedLanguages().isEmpty());
        availableCredits = info.quota - info.quotaUsed;
        updateEstimateText();
        return;
    }
    // The link is escaped because it stands inside a quoted attribute, where a quotation mark
    // would end it. Passing both values to one arg() call replaces them in a single pass, so a
    // "%1" within the link stays as it is.
    m_statusLabel->setText(QStringLiteral("<div style='color:red'>%1 characters have been translated.<br/>Translation "
                                          "limit reached. <a href=\"%2\">Get more translations...</a></div>")
                               .arg(QString::number(info.quotaUsed), info.increaseQuotaLink.toHtmlEscaped()));
}

// Serves account errors and failed estimates alike. The message is escaped, so a "<" in it appears
// as text in the rich-text label.
void StartConsistencyCheckDialog::onTranslationError(const QString& message)
{
    m_statusLabel->setText(QStringLiteral("<div style='color:red'>Error: %1</div>").arg(message.toHtmlEscaped()));
    m_statusLabel->show();
}

void StartConsistencyCheckDialog::updateEstimateText()
{
    // Called from both reply handlers; the first to arrive finds the other number missing and
    // leaves the label alone. With 120 estimated and 600 available the label ends in "120 / 600".
    // An estimate of zero or less keeps the previous text.
    if (estimatedCredits <= 0 || availableCredits <= 0)
        return;
    // The text is looked up in the "QDialog" context; tr() would search under this class's own
    // name and not find a translation filed there.
    m_statusLabel->setText(QCoreApplication::translate("QDialog", "<small>Estimated credits required: %1 / %2</small>")
                               .arg(QString::number(estimatedCredits), QString::number(availableCredits)));
    m_statusLabel->setToolTip(QStringLiteral("AI based consistency checks are much more expensive than machine "
                                             "translations."));
}
