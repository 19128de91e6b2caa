/*
 * Shows the application's preferences and stores each change the moment it is made. The
 * constructor builds the four tabs first, then fills their widgets from the settings, the
 * spell-check loader and the metrics object, and connects most of the slots last, so that filling
 * in values does not write them back. The account's credits come separately: a translation service
 * is asked during construction, and either accountInfo() or accountInfoFailed() completes the
 * credits tab when it answers. Because the slots write directly, the Ok button has nothing left to
 * save.
 */
#include "exchange/ui/preferencesdialog.h"

#include "core/gsettings.h"
#include "core/metrics.h"
#include "loaders/gettext/languagecodes.h"
#include "services/desktopinteraction.h"
#include "services/metricsservices.h"
#include "services/networkfailure.h"
#include "shell/globalsettings.h"
#include "spellcheck/loader.h"
#include "translation/translationservice.h"
#include "services/urlprovider.h"
#include "widgets/dialoganswerer.h"
#include "widgets/gglobalignorelist.h"
#include "widgets/grecentfileprovider.h"
#include "widgets/linkopening.h"
#include "widgets/stylesheets.h"
#include "widgets/theme.h"

#include <QCheckBox>
#include <QDir>
#include <QFontDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <limits>

namespace {

// The key under which the ignore list remembers that the download popup is not wanted. Reading and
// writing the check box both use it; a changed key would no longer find choices stored earlier.
const QString downloadHintId = QStringLiteral("spellchecker-download");

// The label's own font is copied and only its weight changed, so family and size stay those of the
// parent's style.
QLabel* boldLabel(const QString& text, QWidget* parent, const QString& name)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    QFont font = label->font();
    font.setWeight(QFont::Bold);
    label->setFont(font);
    return label;
}

QFrame* horizontalLine(QWidget* parent, const QString& name)
{
    auto* line = new QFrame(parent);
    line->setObjectName(name);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// Gives an object its name and hands the same pointer back with its full type, so that creating,
// naming and storing fit into one expression. It serves layouts as well as widgets, since both are
// QObjects.
template<class Widget>
Widget* named(Widget* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}

} // namespace

PreferencesDialog::PreferencesDialog(QWidget* parent)
    : QDialog(parent, Qt::Sheet)
    , m_service(new TranslationService)
{
    // Has to come first: everything below works on widgets created here, and two of the label
    // texts still hold markers to be filled in.
    setupUi();
    setThemeAwareStyleSheet(m_spellerList, &framedScrollAreaStyleSheet);

    // Kept as a member too, because the button that opens the folder uses this path again.
    m_userDictPath = Sonnet::Loader::instance()->userDictPath();
    m_userDictPathEdit->setText(m_userDictPath);

    GlobalSettings settings;
    // Set while stateChanged is not yet connected; otherwise showing the stored value would
    // already write the setting and switch the loader.
    m_spellCheckerEnabled->setChecked(settings.spellCheckerEnabled());
    // The box is the reverse of the ignore entry: ticked means that the popup is not ignored.
    m_showDownloadHint->setChecked(!GGlobalIgnoreList::instance()->isIgnored(downloadHintId));
    connect(m_showDownloadHint, &QCheckBox::clicked, this, &PreferencesDialog::showSpellCheckerDownloadHint);

    connect(m_service, &TranslationService::accountInfo, this, &PreferencesDialog::accountInfo);
    connect(m_service, &TranslationService::translationError, this,
            [this](const LexonError& error) { accountInfoFailed(error.text()); });
    // Asked after both outcomes are connected, so even an error reported at once reaches the
    // credits tab.
    m_service->requestAccountInfo();
    // Until the account answers there is no figure to draw and no address to open, so the bar is
    // hidden and the button off while the label says that the server is being contacted.
    // accountInfo() turns both on again.
    m_quotaBar->hide();
    m_increaseQuota->setEnabled(false);

    // The address lands in an attribute of rich text.
    m_machineTranslation->setText(m_machineTranslation->text().arg(
        UrlProvider().documentationUrl(QStringLiteral("consistency-ai")).toString().toHtmlEscaped()));

    // Escaped because it is put between the quotes of a link in rich text, where a quote or an
    // ampersand of its own would disturb the markup.
    const QString privacy = UrlProvider().redirectUrl(QStringLiteral("privacy"), {}).toString().toHtmlEscaped();
    // Both values go into one arg() call, which fills the markers in a single pass: a percent sign
    // followed by a digit in the first value is not mistaken for the second marker.
    m_trackingDescription->setText(
        m_trackingDescription->text().arg(settings.statisticsUUID().toHtmlEscaped(), privacy));
    m_autoUpdates->setChecked(settings.autoUpdatesEnabled());
    m_includeBetaUpdates->setChecked(settings.enableBetaUpdates());
    const Metrics* metrics = Metrics::instance();
    // A running metrics object knows the current state and goes first; the stored setting answers
    // only when there is none. on_sendStatisticsCheckBox_clicked() makes the same choice when
    // writing.
    m_sendStatistics->setChecked(metrics ? metrics->isTrackingEnabled() : settings.sendStatisticsEnabled());

    fillDictionaryList();
    updateFontAndStartup();

    connect(m_changeFontButton, &QPushButton::clicked, this, &PreferencesDialog::on_changeFontButton_clicked);
    connect(m_resetFontButton, &QPushButton::clicked, this, &PreferencesDialog::on_resetFontButton_clicked);
    connect(m_reopenLastProjects, &QCheckBox::clicked, this, &PreferencesDialog::on_reopenLastProjectsCheckBox_clicked);
    connect(m_resetRecentProjects, &QPushButton::clicked, this,
            &PreferencesDialog::on_resetRecentProjectsButton_clicked);
    connect(m_resetWarnings, &QPushButton::clicked, this, &PreferencesDialog::on_resetWarningsButton_clicked);
    connect(m_resetSettings, &QPushButton::clicked, this, &PreferencesDialog::on_resetSettingsButton_clicked);
    // This box reports stateChanged, which also fires when code sets it, while the other boxes use
    // clicked, which only a click raises.
    connect(m_spellCheckerEnabled, &QCheckBox::stateChanged, this,
            &PreferencesDialog::on_spellCheckerEnabledCheckBox_stateChanged);
    connect(m_dictionaryLink, &QLabel::linkActivated, this, &PreferencesDialog::on_dictionaryLinkLabel_linkActivated);
    connect(m_openDictFolder, &QPushButton::clicked, this, &PreferencesDialog::on_openDictFolderButton_clicked);
    connect(m_autoUpdates, &QCheckBox::clicked, this, &PreferencesDialog::on_autoUpdatesCheckBox_clicked);
    connect(m_includeBetaUpdates, &QCheckBox::clicked, this, &PreferencesDialog::on_includeBetaUpdatesCheckBox_clicked);
    connect(m_sendStatistics, &QCheckBox::clicked, this, &PreferencesDialog::on_sendStatisticsCheckBox_clicked);
    connect(m_increaseQuota, &QPushButton::clicked, this, &PreferencesDialog::on_increaseQuotaButton_clicked);
    // Ok merely closes the dialog. The changes were stored as they were made, and closing the
    // window in another way does not undo them.
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
}

PreferencesDialog::~PreferencesDialog()
{
    // An account reply still under way goes with the service.
    delete m_service;
}

// Each create function returns a page without a parent; addTab() makes the tab widget its owner.
// The pages also set the members that the constructor fills afterwards, so none of them can be
// left out.
void PreferencesDialog::setupUi()
{
    setObjectName(QStringLiteral("PreferencesDialog"));
    setWindowTitle(tr("Preferences"));
    resize(541, 586);
    auto* layout = new QVBoxLayout(this);
    m_tabs = named(new QTabWidget(this), QStringLiteral("tabWidget"));
    m_tabs->addTab(createSettingsTab(), tr("Settings"));
    m_tabs->addTab(createSpellTab(), tr("Spell Checking"));
    // The doubled ampersand shows as one; a single one would mark the next character as a keyboard
    // shortcut.
    m_tabs->addTab(createUpdatesAndPrivacyTab(), tr("Updates && Privacy"));
    m_tabs->addTab(createCreditsTab(), tr("Credits"));
    m_tabs->setCurrentIndex(0);
    layout->addWidget(m_tabs);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    m_okButton = named(new QPushButton(tr("Ok"), this), QStringLiteral("okButton"));
    m_okButton->setMinimumWidth(100);
    buttonRow->addWidget(m_okButton, 0, Qt::AlignBottom);
    layout->addLayout(buttonRow);
}

QWidget* PreferencesDialog::createSettingsTab()
{
    auto* tab = named(new QWidget, QStringLiteral("settingsTab"));
    auto* layout = named(new QVBoxLayout(tab), QStringLiteral("verticalLayout_2"));
    layout->addWidget(named(new QLabel(tab), QStringLiteral("label_10")));
    layout->addWidget(boldLabel(tr("Font used for translations"), tab, QStringLiteral("label_5")));
    // A nested layout is created without a parent and gets its owner with addLayout(); the widgets
    // in it belong to the tab from the start.
    auto* fontRow = named(new QHBoxLayout, QStringLiteral("horizontalLayout_4"));
    fontRow->setSpacing(20);
    fontRow->setContentsMargins(20, 0, 0, 0);
    m_fontLabel = named(new QLabel(tr("Font name + size"), tab), QStringLiteral("fontLabel"));
    // The family name of a font is shown as it is, not read as markup.
    m_fontLabel->setTextFormat(Qt::PlainText);
    fontRow->addWidget(m_fontLabel);
    auto* fontButtons = named(new QHBoxLayout, QStringLiteral("horizontalLayout_3"));
    fontButtons->setSpacing(3);
    m_changeFontButton = named(new QPushButton(tr("Change"), tab), QStringLiteral("changeFontButton"));
    m_changeFontButton->setMinimumWidth(90);
    m_resetFontButton = named(new QPushButton(tr("Reset"), tab), QStringLiteral("resetFontButton"));
    m_resetFontButton->setMinimumWidth(90);
    fontButtons->addWidget(m_changeFontButton);
    fontButtons->addWidget(m_resetFontButton);
    fontRow->addLayout(fontButtons);
    fontRow->addStretch();
    layout->addLayout(fontRow);

    layout->addSpacing(16);
    layout->addWidget(boldLabel(tr("Startup"), tab, QStringLiteral("label_6")));
    auto* startupRow = named(new QHBoxLayout, QStringLiteral("horizontalLayout_6"));
    startupRow->setSpacing(20);
    startupRow->setContentsMargins(20, 0, 0, 0);
    startupRow->addWidget(named(new QLabel(tr("Reopen last projects"), tab), QStringLiteral("fontLabel_2")));
    m_reopenLastProjects = named(new QCheckBox(tab), QStringLiteral("reopenLastProjectsCheckBox"));
    startupRow->addWidget(m_reopenLastProjects);
    startupRow->addStretch();
    layout->addLayout(startupRow);

    layout->addSpacing(16);
    layout->addWidget(boldLabel(tr("Reset settings"), tab, QStringLiteral("label_4")));
    auto* grid = named(new QGridLayout, QStringLiteral("gridLayout_2"));
    grid->setHorizontalSpacing(20);
    grid->setVerticalSpacing(3);
    grid->setContentsMargins(20, 0, 0, 0);
    m_resetRecentProjects = named(new QPushButton(tr("Reset"), tab), QStringLiteral("resetRecentProjectsButton"));
    m_resetWarnings = named(new QPushButton(tr("Reset"), tab), QStringLiteral("resetWarningsButton"));
    m_resetSettings = named(new QPushButton(tr("Reset"), tab), QStringLiteral("resetSettingsButton"));
    grid->addWidget(named(new QLabel(tr("Recent projects list:"), tab), QStringLiteral("label_12")), 0, 0);
    grid->addWidget(m_resetRecentProjects, 0, 1);
    grid->addWidget(named(new QLabel(tr("Ignored global warnings:"), tab), QStringLiteral("label_11")), 1, 0);
    grid->addWidget(m_resetWarnings, 1, 1);
    grid->addWidget(named(new QLabel(tr("All application settings:"), tab), QStringLiteral("label_9")), 2, 0);
    grid->addWidget(m_resetSettings, 2, 1);
    // Column 2 is empty and takes all the spare width, which keeps the buttons close to their
    // labels instead of at the far edge.
    grid->setColumnStretch(2, 1);
    layout->addLayout(grid);
    layout->addStretch();
    return tab;
}

QWidget* PreferencesDialog::createSpellTab()
{
    auto* tab = named(new QWidget, QStringLiteral("spellTab"));
    auto* layout = named(new QVBoxLayout(tab), QStringLiteral("verticalLayout_3"));
    m_spellCheckerEnabled =
        named(new QCheckBox(tr("Enable spell checking"), tab), QStringLiteral("spellCheckerEnabledCheckBox"));
    m_showDownloadHint = named(new QCheckBox(tr("Show download popup for missing dictionaries"), tab),
                               QStringLiteral("showDownloadHintCheckbox"));
    layout->addWidget(m_spellCheckerEnabled);
    layout->addWidget(m_showDownloadHint);
    layout->addWidget(horizontalLine(tab, QStringLiteral("line_2")));
    auto* installed =
        named(new QLabel(tr("<html><head/><body><p>Dictionaries for the following languages are installed: "
                            "</p></body></html>"),
                         tab),
              QStringLiteral("label"));
    installed->setTextFormat(Qt::RichText);
    installed->setWordWrap(true);
    installed->setOpenExternalLinks(true);
    installed->setTextInteractionFlags(Qt::TextBrowserInteraction);
    layout->addWidget(installed);
    m_spellerList = named(new QListWidget(tab), QStringLiteral("spellerList"));
    layout->addWidget(m_spellerList);
    // The address may be missing, and then the label below explains that instead of showing a
    // link. Otherwise the address serves both as the target and as the visible text.
    const QUrl page = UrlProvider().redirectUrl(QStringLiteral("dictionaries"), {});
    m_dictionaryLink = named(new QLabel(tab), QStringLiteral("dictionaryLinkLabel"));
    m_dictionaryLink->setTextFormat(Qt::RichText);
    // Without the web site's address the page has none to show or open: say how to get one.
    const QString where = NetworkFailure::addressMissing(page)
        ? NetworkFailure::addressNotConfigured(OnlineService::webSite()).toHtmlEscaped()
        : QStringLiteral("<a href=\"%1\"><span style=\"font-weight:700; text-decoration: underline; "
                         "color:#007af4;\">%1</span></a>")
              .arg(page.toString().toHtmlEscaped());
    // The heading is escaped here, while the second part was escaped when it was put together;
    // escaping it again would show its tags as text.
    m_dictionaryLink->setText(
        QStringLiteral("<b>%1</b><br/>%2").arg(tr("Get additional languages from:").toHtmlEscaped(), where));
    m_dictionaryLink->setWordWrap(true);
    m_dictionaryLink->setTextInteractionFlags(Qt::TextBrowserInteraction);
    // The label does not open the link itself but emits linkActivated, which the constructor
    // connects to the slot that opens it.
    m_dictionaryLink->setOpenExternalLinks(false);
    layout->addWidget(m_dictionaryLink);
    layout->addWidget(horizontalLine(tab, QStringLiteral("line")));

    auto* block = named(new QVBoxLayout, QStringLiteral("spellCheckingTab"));
    block->setSpacing(3);
    block->addWidget(named(new QLabel(tr("User dictionary path:"), tab), QStringLiteral("label_2")));
    auto* pathRow = named(new QHBoxLayout, QStringLiteral("horizontalLayout_2"));
    pathRow->setSpacing(12);
    m_userDictPathEdit = named(new QLineEdit(tab), QStringLiteral("userDictPathEdit"));
    // The path can be selected and copied but not edited, as it comes from the spell-check loader.
    m_userDictPathEdit->setReadOnly(true);
    m_openDictFolder = named(new QPushButton(tr("Open..."), tab), QStringLiteral("openDictFolderButton"));
    pathRow->addWidget(m_userDictPathEdit);
    pathRow->addWidget(m_openDictFolder);
    block->addLayout(pathRow);
    auto* restart = named(new QLabel(tr("Please restart LexonEdit after changing or adding files."), tab),
                          QStringLiteral("label_3"));
    restart->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The stretch here and on the block sends spare height below the hint, so the path row stays
    // directly under the separator line.
    block->addWidget(restart, 10);
    layout->addLayout(block, 10);
    return tab;
}

QWidget* PreferencesDialog::createUpdatesAndPrivacyTab()
{
    auto* tab = named(new QWidget, QStringLiteral("updatesAndPrivacyTab"));
    auto* layout = named(new QVBoxLayout(tab), QStringLiteral("verticalLayout_8"));
    layout->setSpacing(30);
    auto* updates = named(new QVBoxLayout, QStringLiteral("verticalLayout_6"));
    updates->setSpacing(10);
    updates->addWidget(named(new QLabel(tr("<b>LexonEdit updates</b>"), tab), QStringLiteral("label_17")));
    auto* updateBoxes = named(new QVBoxLayout, QStringLiteral("verticalLayout_9"));
    m_autoUpdates =
        named(new QCheckBox(tr("Automatically check for updates"), tab), QStringLiteral("autoUpdatesCheckBox"));
    m_autoUpdates->setFocusPolicy(Qt::StrongFocus);
    m_includeBetaUpdates = named(new QCheckBox(tr("Include beta updates (always enabled for beta versions)"), tab),
                                 QStringLiteral("includeBetaUpdatesCheckBox"));
    m_includeBetaUpdates->setFocusPolicy(Qt::StrongFocus);
    updateBoxes->addWidget(m_autoUpdates);
    updateBoxes->addWidget(m_includeBetaUpdates);
    updates->addLayout(updateBoxes);
    layout->addLayout(updates);

    auto* tracking = named(new QVBoxLayout, QStringLiteral("verticalLayout_5"));
    tracking->setSpacing(15);
    m_trackingDescription = named(new QLabel(tab), QStringLiteral("trackingDescriptionLabel"));
    m_trackingDescription->setTextFormat(Qt::RichText);
    // The text keeps its two markers until the constructor fills them: %1 with the random user
    // identifier and %2 with the address of the privacy policy. A translation needs both.
    m_trackingDescription->setText(
        tr("<b>Please help us to improve LexonEdit!</b>"
           "<p>We'd like to improve LexonEdit - making it a better tool for you. "
           "To do this we need some more information about how people are using our tools.</p>"
           "<p>By enabling this option you agree to transmit the following data. "
           "As you see no private or personal data is transferred:</p>"
           "<ul><li>LexonEdit version, operating system version</li>"
           "<li>Selected framework, used languages</li>"
           "<li>Startup wizard result (number of concepts, languages)</li>"
           "<li>Actions: Save, drop files, display first translation</li>"
           "<li>Import/Export format</li>"
           "<li>A random user identifier (%1)</li>"
           "<li>Do not track status</li></ul>"
           "<p>Please check our <a href=\"%2\">privacy policy</a> for details.</p>"));
    m_trackingDescription->setWordWrap(true);
    // Left off so that a click arrives at openWebSiteLink(); with it on, the label would open the
    // address itself and emit no signal.
    m_trackingDescription->setOpenExternalLinks(false);
    connect(m_trackingDescription, &QLabel::linkActivated, this, &PreferencesDialog::openWebSiteLink);
    tracking->addWidget(m_trackingDescription);
    m_sendStatistics =
        named(new QCheckBox(tr("Enable data collection"), tab), QStringLiteral("sendStatisticsCheckBox"));
    m_sendStatistics->setFocusPolicy(Qt::StrongFocus);
    tracking->addWidget(m_sendStatistics);
    layout->addLayout(tracking);
    layout->addStretch();
    return tab;
}

QWidget* PreferencesDialog::createCreditsTab()
{
    auto* tab = named(new QWidget, QStringLiteral("creditsTab"));
    auto* grid = named(new QGridLayout(tab), QStringLiteral("gridLayout"));
    grid->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Fixed), 0, 0);
    m_machineTranslation = named(new QLabel(tab), QStringLiteral("machineTranslationLabel"));
    m_machineTranslation->setTextFormat(Qt::RichText);
    // The marker in the link is filled by the constructor with the address of the documentation
    // page.
    m_machineTranslation->setText(
        tr("<h3>Machine translation credits</h3>\nCredits are used for the pre-translation and suggestion features of "
           "LexonEdit. Each online translation consumes credits based on the number of characters in the source "
           "language. In addition, credits are also used for <a href=\"%1\">Verilux</a>, which incurs higher costs "
           "compared to machine translation."));
    m_machineTranslation->setWordWrap(true);
    m_machineTranslation->setOpenExternalLinks(false);
    connect(m_machineTranslation, &QLabel::linkActivated, this, &PreferencesDialog::openWebSiteLink);
    grid->addWidget(m_machineTranslation, 1, 0, 1, 4);
    m_quotaUsed = named(new QLabel(tr("Used:"), tab), QStringLiteral("quotaUsedLabel"));
    m_quotaUsed->setWordWrap(true);
    grid->addWidget(m_quotaUsed, 2, 0, 1, 2);
    auto* quotaRow = named(new QHBoxLayout, QStringLiteral("horizontalLayout_5"));
    m_quotaBar = named(new QProgressBar(tab), QStringLiteral("quotaProgressBar"));
    m_quotaBar->setValue(24);
    m_quotaInfo = named(new QLabel(tr("Connecting server..."), tab), QStringLiteral("quotaInfoLabel"));
    // This label also receives the reason for a failed request, which must not be read as markup.
    m_quotaInfo->setTextFormat(Qt::PlainText);
    m_quotaInfo->setWordWrap(true);
    quotaRow->addWidget(m_quotaBar);
    quotaRow->addWidget(m_quotaInfo);
    grid->addLayout(quotaRow, 2, 3);
    auto* increaseRow = named(new QHBoxLayout, QStringLiteral("increaseQuotaLayout"));
    increaseRow->addStretch();
    m_increaseQuota = named(new QPushButton(tr("Purchase credits"), tab), QStringLiteral("increaseQuotaButton"));
    increaseRow->addWidget(m_increaseQuota);
    grid->addLayout(increaseRow, 3, 3);
    grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 4, 2, 1, 2);
    // The last column takes the spare width, so the bar and its figures grow with the window while
    // the label beside them keeps its place.
    grid->setColumnStretch(3, 1);
    return tab;
}

// Entries are added without clearing the list, so this is meant to run once for each dialog; a
// second call would show every language twice.
void PreferencesDialog::fillDictionaryList()
{
    const LanguageCodes codes;
    const QStringList languages = Sonnet::Loader::instance()->languages();
    for (const QString& code : languages) {
        // The system's dictionaries go by their file names ("en_US").
        QString name = codes.languageName(code);
        // The code is tried as it stands, then in its normalized form. If neither has a name, the
        // bare code is listed; if one has, the entry still begins with the code the loader gave,
        // as in "en_US - " followed by the name.
        if (name.isEmpty())
            name = codes.languageName(codes.normalizeCode(code));
        m_spellerList->addItem(name.isEmpty() ? code : tr("%1 - %2").arg(code, name));
    }
}

// Reads the stored values back into the widgets. The font slots call it after writing, so the
// label shows what was really stored. Setting the check box here writes nothing, since its slot
// listens to clicks.
void PreferencesDialog::updateFontAndStartup()
{
    const GlobalSettings settings;
    const QFont font = settings.editorFont();
    // An empty family means that no particular font is named, and the label says so in words.
    const QString family = font.family().isEmpty() ? tr("Default font") : font.family();
    m_fontLabel->setText(tr("%1, size %2").arg(family).arg(font.pointSize()));
    m_reopenLastProjects->setChecked(settings.reopenLastProjects());
}

void PreferencesDialog::on_changeFontButton_clicked()
{
    QFontDialog dialog(GlobalSettings().editorFont(), this);
    // Cancelling leaves both the stored font and the label as they were.
    if (DialogAnswerer::runModal(dialog) != QDialog::Accepted)
        return;
    GlobalSettings().setEditorFont(dialog.currentFont());
    updateFontAndStartup();
}

void PreferencesDialog::on_resetFontButton_clicked()
{
    // The label is filled from the settings afterwards, so it shows the font that applies after
    // the reset.
    GlobalSettings().resetEditorFont();
    updateFontAndStartup();
}

void PreferencesDialog::on_reopenLastProjectsCheckBox_clicked(bool checked)
{
    GlobalSettings().setReopenLastProjects(checked);
}

void PreferencesDialog::on_resetRecentProjectsButton_clicked()
{
    GRecentFileProvider::instance()->clearRecentFiles();
}

void PreferencesDialog::on_resetWarningsButton_clicked()
{
    GGlobalIgnoreList::instance()->clear();
    // The consent to translation suggestions is not part of the ignore list, so it is withdrawn
    // separately.
    GlobalSettings().setTranslationSuggestionsAgreementAccepted(false);
}

void PreferencesDialog::on_resetSettingsButton_clicked()
{
    // Alt alone is the way to start afresh, the statistics id and first start included.
    const QStringList keep =
        QGuiApplication::keyboardModifiers() == Qt::AltModifier ? QStringList() : GSettings::flushKeys();
    // The list holds the keys that survive, so an empty one keeps nothing. The modifier test is
    // exact: Alt together with Shift counts as an ordinary reset.
    GSettings().retainKeys(keep);
}

void PreferencesDialog::on_spellCheckerEnabledCheckBox_stateChanged(int state)
{
    // Anything but unchecked counts as on, including a partly checked state.
    const bool enabled = state != Qt::Unchecked;
    GlobalSettings().setSpellCheckerEnabled(enabled);
    // The setting is for later starts; the loader has to be told as well for the change to take
    // effect in the running program.
    Sonnet::Loader::instance()->setIsEnabled(enabled);
}

// Turns the box back into an ignore entry: ticking it removes the entry, clearing it adds a
// permanent one.
void PreferencesDialog::showSpellCheckerDownloadHint(bool show)
{
    if (show)
        GGlobalIgnoreList::instance()->remove(downloadHintId);
    else
        GGlobalIgnoreList::instance()->ignorePermanently(downloadHintId);
}

void PreferencesDialog::on_dictionaryLinkLabel_linkActivated(const QString& link)
{
    // This link takes a way of its own, through the metrics services; the links of the other two
    // labels go through openWebSiteLink().
    MetricsServices::openDecoratedLink(link);
}

void PreferencesDialog::on_openDictFolderButton_clicked()
{
    // The folder is where the user puts dictionaries of his own: a first visit finds it made.
    QDir().mkpath(m_userDictPath);
    // The path has to become a file address first: read as a plain address, a "#" in a folder name
    // would cut it off.
    openWithDesktop(QUrl::fromLocalFile(m_userDictPath));
}

void PreferencesDialog::on_autoUpdatesCheckBox_clicked(bool checked)
{
    GSettings().setAutoUpdatesEnabled(checked);
}

void PreferencesDialog::on_includeBetaUpdatesCheckBox_clicked(bool checked)
{
    GSettings().setEnableBetaUpdates(checked);
}

void PreferencesDialog::on_sendStatisticsCheckBox_clicked(bool checked)
{
    // With a metrics object the change goes to it, so it applies to the running program; without
    // one only the stored setting can be changed.
    if (Metrics* metrics = Metrics::instance())
        metrics->setTrackingEnabled(checked);
    else
        GSettings().setSendStatisticsEnabled(checked);
}

void PreferencesDialog::accountInfo(const AccountInfo& info)
{
    // The bar counts in int: larger quotas are scaled down into its range, the label keeps
    // the exact figures.
    const qint64 quota = std::max<qint64>(info.quota, 0);
    // For 500,000 credits the division gives 0 and the divisor is 1, so nothing is scaled. For
    // 5,000,000,000 it gives 2, the divisor becomes 3 and the bar ends at 1,666,666,666, which
    // fits an int. The added 1 also rules out a division by zero.
    const qint64 divisor = quota / std::numeric_limits<int>::max() + 1;
    m_quotaBar->setRange(0, int(quota / divisor));
    // The range has to be set before, because the bar ignores a value outside it. Usage is limited
    // to the quota: 120 of 100 credits draw a full bar while the label still says 120/100. The
    // limits stay in order because a negative quota was raised to 0.
    m_quotaBar->setValue(int(std::clamp<qint64>(info.quotaUsed, 0, quota) / divisor));
    m_quotaBar->setVisible(true);
    // Shown again in case an earlier failure had hidden it.
    m_quotaUsed->show();
    m_quotaInfo->setText(QStringLiteral("%1/%2").arg(info.quotaUsed).arg(info.quota));
    // Stored for on_increaseQuotaButton_clicked(); the button is enabled only after this, so a
    // click finds the address in place.
    m_increaseQuotaLink = info.increaseQuotaLink;
    m_increaseQuota->setToolTip(m_increaseQuotaLink.toHtmlEscaped());
    m_increaseQuota->setEnabled(true);
}

// Takes every error of the service, passed on as text by the connection in the constructor. The
// message replaces the waiting text in the label that otherwise holds the figures.
void PreferencesDialog::accountInfoFailed(const QString& message)
{
    // The credits stay unknown; the waiting ends with the reason.
    m_quotaUsed->hide();
    m_quotaBar->hide();
    // Also withdraws an address received earlier, since the button is the way to it.
    m_increaseQuota->setEnabled(false);
    m_quotaInfo->setText(tr("The credits could not be read. %1").arg(message));
}

void PreferencesDialog::openWebSiteLink(const QString& link)
{
    // Tolerant parsing repairs small slips in an address, such as a space or a stray percent sign,
    // in links that come from the dialog's own texts.
    DesktopInteraction::openPage(QUrl(link, QUrl::TolerantMode));
}

void PreferencesDialog::on_increaseQuotaButton_clicked()
{
    // The address comes from the server: it leaves through the kit's link rule.
    openClickedLink(QUrl(m_increaseQuotaLink, QUrl::StrictMode));
}
