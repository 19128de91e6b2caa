/*
 * Declares a tabbed settings window whose private create functions each return the widget for one
 * tab, while public slots handle the user's actions. Const accessors hand out the individual
 * controls, so code outside the class can read or operate them. The account figures come in from
 * outside through a pair of slots, one for an answer and one for a failure. Widget pointers start
 * as null, so an accessor gives a usable control only after the building code has assigned it.
 */
#pragma once

#include <QDialog>

// Forward declarations are enough here because these types appear only as pointers and references.
// Code that calls accountInfo or uses a returned widget needs the full headers itself.
struct AccountInfo;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTabWidget;
class TranslationService;

/// The application-wide preferences: the editor font, reopening projects, three resets,
/// spell checking and its dictionaries, update checks, usage statistics and the
/// machine-translation credits. Every control writes its setting at once; there is no
/// Apply or Cancel step.
class PreferencesDialog : public QDialog
{
    Q_OBJECT
public:
    // There is no default for the parent, so a caller must state it, even when it is nullptr.
    explicit PreferencesDialog(QWidget* parent);
    ~PreferencesDialog() override;

    // The accessors are const but return non-const pointers: a caller can change the control
    // through them. The dialog keeps using the same objects, so callers must not delete them.
    QTabWidget* tabWidget() const { return m_tabs; }
    QLabel* fontLabel() const { return m_fontLabel; }
    QPushButton* changeFontButton() const { return m_changeFontButton; }
    QPushButton* resetFontButton() const { return m_resetFontButton; }
    QCheckBox* reopenLastProjectsCheckBox() const { return m_reopenLastProjects; }
    QPushButton* resetRecentProjectsButton() const { return m_resetRecentProjects; }
    QPushButton* resetWarningsButton() const { return m_resetWarnings; }
    QPushButton* resetSettingsButton() const { return m_resetSettings; }
    QCheckBox* spellCheckerEnabledCheckBox() const { return m_spellCheckerEnabled; }
    QCheckBox* showDownloadHintCheckbox() const { return m_showDownloadHint; }
    QListWidget* spellerList() const { return m_spellerList; }
    QLabel* dictionaryLinkLabel() const { return m_dictionaryLink; }
    QLineEdit* userDictPathEdit() const { return m_userDictPathEdit; }
    QPushButton* openDictFolderButton() const { return m_openDictFolder; }
    QCheckBox* autoUpdatesCheckBox() const { return m_autoUpdates; }
    QCheckBox* includeBetaUpdatesCheckBox() const { return m_includeBetaUpdates; }
    QCheckBox* sendStatisticsCheckBox() const { return m_sendStatistics; }
    QLabel* trackingDescriptionLabel() const { return m_trackingDescription; }
    QLabel* machineTranslationLabel() const { return m_machineTranslation; }
    QProgressBar* quotaProgressBar() const { return m_quotaBar; }
    QLabel* quotaInfoLabel() const { return m_quotaInfo; }
    QPushButton* increaseQuotaButton() const { return m_increaseQuota; }
    QPushButton* okButton() const { return m_okButton; }

public slots:
    void on_changeFontButton_clicked();
    void on_resetFontButton_clicked();
    // Qt emits clicked for user clicks and click(), not for setChecked, so filling the box from
    // the settings does not count as a user's choice.
    void on_reopenLastProjectsCheckBox_clicked(bool checked);
    void on_resetRecentProjectsButton_clicked();
    void on_resetWarningsButton_clicked();
    void on_resetSettingsButton_clicked();
    // Unlike clicked, stateChanged is also emitted when code changes the box. The state is a
    // Qt::CheckState number, where checked is 2 and not 1.
    void on_spellCheckerEnabledCheckBox_stateChanged(int state);
    void showSpellCheckerDownloadHint(bool show);
    void on_dictionaryLinkLabel_linkActivated(const QString& link);
    void on_openDictFolderButton_clicked();
    void on_autoUpdatesCheckBox_clicked(bool checked);
    void on_includeBetaUpdatesCheckBox_clicked(bool checked);
    void on_sendStatisticsCheckBox_clicked(bool checked);
    void accountInfo(const AccountInfo& info);
    /// Ends the credits' waiting with what failed.
    void accountInfoFailed(const QString& message);
    void on_increaseQuotaButton_clicked();

private:
    void setupUi();
    QWidget* createSettingsTab();
    QWidget* createSpellTab();
    QWidget* createUpdatesAndPrivacyTab();
    QWidget* createCreditsTab();
    void fillDictionaryList();
    /// The font line and the reopen check box, from the settings.
    void updateFontAndStartup();
    /// A page of the web site from a label's link; refused, with the reason, while the web
    /// site's address is not configured.
    void openWebSiteLink(const QString& link);

    QString m_userDictPath;
    // A raw pointer without ownership in its type: the destructor of this member frees nothing.
    TranslationService* m_service = nullptr;
    QString m_increaseQuotaLink;

    QTabWidget* m_tabs = nullptr;
    QLabel* m_fontLabel = nullptr;
    QPushButton* m_changeFontButton = nullptr;
    QPushButton* m_resetFontButton = nullptr;
    QCheckBox* m_reopenLastProjects = nullptr;
    QPushButton* m_resetRecentProjects = nullptr;
    QPushButton* m_resetWarnings = nullptr;
    QPushButton* m_resetSettings = nullptr;
    QCheckBox* m_spellCheckerEnabled = nullptr;
    QCheckBox* m_showDownloadHint = nullptr;
    QListWidget* m_spellerList = nullptr;
    QLabel* m_dictionaryLink = nullptr;
    QLineEdit* m_userDictPathEdit = nullptr;
    QPushButton* m_openDictFolder = nullptr;
    QCheckBox* m_autoUpdates = nullptr;
    QCheckBox* m_includeBetaUpdates = nullptr;
    QLabel* m_trackingDescription = nullptr;
    QCheckBox* m_sendStatistics = nullptr;
    QLabel* m_machineTranslation = nullptr;
    // Has no public accessor, unlike the other widget members.
    QLabel* m_quotaUsed = nullptr;
    QProgressBar* m_quotaBar = nullptr;
    QLabel* m_quotaInfo = nullptr;
    QPushButton* m_increaseQuota = nullptr;
    QPushButton* m_okButton = nullptr;
};
