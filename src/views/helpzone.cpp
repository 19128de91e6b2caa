/*
 * Works out which hints the help panel shows for the current project. A new project, a change of
 * its languages or primary language, changed settings or ignore list and newly received items all
 * lead to updateIssues(), which rebuilds everything. The checks collect the project's own hints in
 * m_issues, and received items fill the panel only when it would otherwise be empty. A hint's
 * solutions are lambdas run later, on a click, that emit signals, write settings or postpone the
 * hint by its string ID.
 */
#include "views/helpzone.h"

#include "editing/dictionarylist.h"
#include "model/conceptnode.h"
#include "model/foldernode.h"
#include "model/iframeworkinfo.h"
#include "model/project.h"
#include "shell/globalsettings.h"
#include "shell/settingschanges.h"
#include "spellcheck/loader.h"
#include "services/urlprovider.h"
#include "widgets/gglobalignorelist.h"
#include "widgets/glinkdispatcher.h"
#include "widgets/linkopening.h"

#include <QCoreApplication>

HelpZone::HelpZone(QWidget* parent, GLinkDispatcher* linkDispatcher)
    : GHelpZone(parent, nullptr)
    , m_linkDispatcher(linkDispatcher)
{
    connectGlobalSettingsChanged(this, [this] { onGlobalSettingsChanged(); });
    connect(&m_receiver, &GHelpItemProvider::updateHelpItems, this, &HelpZone::onServerItemsUpdated);
    // Queued, so the rebuild waits for the event loop. "Remind me later" changes the ignore list
    // from within a hint's own handler, and a direct call could clear that hint while its handler
    // is still running.
    connect(GGlobalIgnoreList::instance(), &GGlobalIgnoreList::ignoredWarningsChanged, this, &HelpZone::checkAll,
            Qt::QueuedConnection);
}

HelpZone::~HelpZone() = default;

void HelpZone::observeProject(bool observe)
{
    if (!m_project)
        return;
    if (observe) {
        m_project->languages()->addObserver(this);
        m_project->primaryLanguageProperty()->addObserver(this);
    } else {
        m_project->languages()->removeObserver(this);
        m_project->primaryLanguageProperty()->removeObserver(this);
    }
}

void HelpZone::setProject(QSharedPointer<Project> project)
{
    // The old project has to be unregistered while m_project still points to it.
    observeProject(false);
    m_project = std::move(project);
    // updateIssues() uses m_project without a test, so a null project must stop here; checkAll()
    // guards the call in the same way.
    if (!m_project)
        return;
    observeProject(true);
    const QString framework = m_project->frameworkProperty()->value();
    // The answer comes back through onServerItemsUpdated(), which rebuilds the panel, so there is
    // no need to wait for it here.
    if (!framework.isEmpty())
        m_receiver.requestFeed(framework, 2);
    updateIssues();
}

void HelpZone::checkAll()
{
    if (m_project)
        updateIssues();
}

void HelpZone::showSourceLanguageHint()
{
    // Takes back an earlier dismissal. The string must equal the ID given to addIssue() in
    // checkSourceLanguage().
    GGlobalIgnoreList::instance()->remove(QStringLiteral("select-source-language"));
    checkAll();
}

void HelpZone::showMachineTranslationHints()
{
    // Both are taken back because only one of the two hints can apply: the machine translation
    // hint needs a primary language, and without one the source language hint comes first.
    GGlobalIgnoreList::instance()->remove(QStringLiteral("accept-tracking-agreement"));
    GGlobalIgnoreList::instance()->remove(QStringLiteral("select-source-language"));
    checkAll();
}

void HelpZone::observableChanged(Observable*)
{
    checkAll();
    emit projectStateChanged();
}

void HelpZone::onGlobalSettingsChanged()
{
    checkAll();
    emit projectStateChanged();
}

void HelpZone::onServerItemsUpdated(const QString&, const QList<GHelpItem>& items)
{
    // Kept as well as shown, so they can appear in a later rebuild, once the project's own hints
    // are gone, without another request.
    m_serverItems = items;
    checkAll();
}

// Searches depth first in child order and stops at the first ID, so asking whether a project has
// any IDs rarely walks the whole tree. Returns null if there are none below the node; the node
// itself is not tested.
ConceptNode* HelpZone::findFirstConcept(const FolderNode* node)
{
    const TreeNodeList* children = node->children();
    for (int i = 0; i < children->count(); ++i) {
        TreeNode* child = children->at(i);
        if (auto* found = dynamic_cast<ConceptNode*>(child))
            return found;
        if (auto* folder = dynamic_cast<FolderNode*>(child)) {
            if (ConceptNode* found = findFirstConcept(folder))
                return found;
        }
    }
    return nullptr;
}

void HelpZone::updateIssues()
{
    m_issues.clear();
    FolderNode* root = m_project->folderNode();
    // The search looks only below the root, so a root that is itself an ID is asked separately.
    // Without IDs the panel stays empty, received items included.
    const bool hasIds = root->isConcept() || findFirstConcept(root);
    if (hasIds) {
        checkSpellcheckerDictionaries();
        const IFrameworkInfo* info = m_project->frameworkInfo();
        // Without framework information the source language counts as optional.
        checkSourceLanguage(info && info->sourceLanguageIsMandatory());
        checkOnlineTranslations();
    }
    clear();
    for (const GHelpItem& item : std::as_const(m_issues))
        addHelpItem(item);
    // Asks the panel, after the project's own hints were added, and not m_issues.
    if (isEmpty() && hasIds) {
        for (const GHelpItem& item : std::as_const(m_serverItems))
            addHelpItem(item);
    }
}

void HelpZone::checkSpellcheckerDictionaries()
{
    Sonnet::Loader* loader = Sonnet::Loader::instance();
    DictionaryList dictionaries;
    const QStringList codes = m_project->languageCodes(LanguageSet::WithFiles);
    for (const QString& code : codes) {
        // Worth a hint only if the dictionary is missing and the list offers it.
        if (!loader->hasLanguage(code) && dictionaries.hasDictionary(code)) {
            addIssue(tr("<b>Install missing dictionaries?</b><br>Install additional dictionaries to enable the "
                        "spell-checker for your translations."),
                     QStringLiteral("spellchecker-download"),
                     {GHelpItem::Solution(tr("Install..."), [this] { emit showDictionaryInstaller(); })});
            // One hint covers all languages: if "de" and "fr" both lack a dictionary, the loop
            // ends at "de".
            return;
        }
    }
}

void HelpZone::checkSourceLanguage(bool mandatory)
{
    if (m_project->languages()->isEmpty() || m_project->hasPrimaryLanguage())
        return;
    const GHelpItem::Solution configure(tr("Configure..."), [this] {
        if (m_linkDispatcher)
            m_linkDispatcher->linkActivated(QStringLiteral("lexonedit://show-source-language-dialog"));
        emit showSimilarPhrases();
        // Read at the click and not when the hint is built, so an agreement given in between
        // counts.
        if (GlobalSettings().translationSuggestionsAgreementAccepted())
            emit showMachineTranslations();
    });
    // The two cases use different IDs, so dismissing the optional hint doesn't silence the
    // mandatory one.
    if (mandatory) {
        addMandatoryIssue(tr("<b>Please select your source language.</b><br/>The source language texts are the source "
                             "for all translations. They are used to display similar phrases and translation "
                             "suggestions."),
                          QStringLiteral("select-mandatory-source-language"), {configure});
    } else {
        addIssue(tr("<b>Please select your source language.</b><br/>The source language is required to display "
                    "similar phrases and translation suggestions."),
                 QStringLiteral("select-source-language"), {configure});
    }
}

void HelpZone::checkOnlineTranslations()
{
    // With a single language there is nothing to translate into, and without a primary language
    // there is no text to translate from.
    if (GlobalSettings().translationSuggestionsAgreementAccepted() || m_project->languages()->count() <= 1
        || !m_project->hasPrimaryLanguage())
        return;
    const GHelpItem::Solution enable(tr("Enable"), [this] {
        GlobalSettings().setTranslationSuggestionsAgreementAccepted(true);
        if (QCoreApplication* application = QCoreApplication::instance()) {
            // The signal is looked up by name, so this code needs no knowledge of the
            // application's class. An application without it is passed over, where invokeMethod()
            // would print a warning. The lookup takes the full signature with parentheses, the
            // call only the name.
            if (application->metaObject()->indexOfSignal("syncGlobalSettings()") >= 0)
                QMetaObject::invokeMethod(application, "syncGlobalSettings");
        }
        emit showMachineTranslations();
    });
    const QString privacy = hrefValue(UrlProvider().translationServicePrivacyPolicyUrl());
    addIssue(tr("<b>Display machine translations?</b><br>Enable this feature to display translation suggestions from "
                "Google translate. See our <a href=\"%1\">privacy policy</a> for details!")
                 .arg(privacy),
             QStringLiteral("accept-tracking-agreement"), {enable});
}

void HelpZone::addIssue(const QString& text, const QString& id, QList<GHelpItem::Solution> solutions)
{
    // The list is taken by value so this entry can be appended after the caller's own. The lambda
    // copies the ID because it runs long after this call has returned.
    solutions << GHelpItem::Solution(tr("Remind me later"),
                                     [id] { GGlobalIgnoreList::instance()->ignoreTemporarily(id); });
    m_issues << GHelpItem(GHelpItem::Warning, id, text, solutions, GHelpItem::IgnoreGloballyOrInProject);
}

void HelpZone::addMandatoryIssue(const QString& text, const QString& id, const QList<GHelpItem::Solution>& solutions)
{
    // Unlike addIssue(), this marks the hint as an error and offers no "Remind me later".
    m_issues << GHelpItem(GHelpItem::Error, id, text, solutions, GHelpItem::IgnoreGloballyOrInProject);
}
