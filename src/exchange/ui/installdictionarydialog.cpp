/*
 * Downloads a spell-check dictionary, shows the texts that come with it and installs it once the
 * user agrees. The static entry point walks through the project's languages and runs one dialog
 * after another. Each dialog starts its download in the constructor; the installer object then
 * reports progress and the end through signals, and the end decides whether the install button can
 * be used. The same installer holds the downloaded data for the text view and for accept(), so it
 * has to live as long as the dialog.
 */
#include "exchange/ui/installdictionarydialog.h"

#include "core/error.h"
#include "editing/dictionaryinstaller.h"
#include "editing/dictionarylist.h"
#include "editing/dictscanner.h"
#include "model/project.h"
#include "spellcheck/loader.h"
#include "widgets/dialoganswerer.h"
#include "widgets/gmessagebox.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTextBrowser>
#include <QVBoxLayout>

void InstallDictionaryDialog::installMissingDictionaries(QSharedPointer<Project> project)
{
    Sonnet::Loader* loader = Sonnet::Loader::instance();
    const DictionaryList dictionaries;
    // Without a project the list is empty: no dialog opens, and only the scan at the end runs.
    const QStringList codes = project ? project->languageCodes(LanguageSet::WithFiles) : QStringList();
    for (const QString& code : codes) {
        // A language is offered only when both tests allow it: a loaded dictionary needs no second
        // one, and a language without an entry in the list has nothing to download.
        if (loader->hasLanguage(code) || !dictionaries.hasDictionary(code))
            continue;
        InstallDictionaryDialog dialog(QApplication::activeWindow(), code);
        // A cancel ends the whole round, not just this language: with three languages to offer,
        // cancelling the second means the third is not asked about.
        if (DialogAnswerer::runModal(dialog) != QDialog::Accepted)
            break;
    }
    // Also after a cancel: what was installed before it is used at once.
    findAndLoadDictionaries();
}

InstallDictionaryDialog::InstallDictionaryDialog(QWidget* parent, const QString& languageCode)
    : QDialog(parent, Qt::Sheet)
{
    setupUi();
    m_titleLabel->setText(m_titleLabel->text().arg(languageCode.toHtmlEscaped()));
    m_infoLabel->hide();
    // The pattern is kept before its %1 is filled, because arg() leaves no marker behind for the
    // next progress text.
    m_downloadText = m_downloadLabel->text();
    m_installButton->setEnabled(false);
    // Connected before the download starts, so that the selection made when it finishes already
    // fills the text view.
    connect(m_fileList, &QListWidget::itemSelectionChanged, this, &InstallDictionaryDialog::onSelectionChanged);
    m_downloadLabel->setText(m_downloadText.arg(0));
    startDownload(languageCode);
}

InstallDictionaryDialog::~InstallDictionaryDialog()
{
    // Ends a download still running.
    delete m_installer;
}

void InstallDictionaryDialog::setupUi()
{
    setObjectName(QStringLiteral("InstallDictionaryDialog"));
    setWindowTitle(tr("Install dictionaries"));
    resize(704, 414);
    setModal(true);

    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    auto* content = new QVBoxLayout;
    content->setObjectName(QStringLiteral("verticalLayout"));
    m_titleLabel = new QLabel(tr("<b>Install spellchecker dictionary for language \"%1\"</b>"), this);
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setTextFormat(Qt::RichText);
    content->addWidget(m_titleLabel);
    m_downloadLabel = new QLabel(tr("Downloading, please wait... %1 kB"), this);
    m_downloadLabel->setObjectName(QStringLiteral("downloadLabel"));
    // Its failure text comes from the server and the network.
    m_downloadLabel->setTextFormat(Qt::PlainText);
    m_downloadLabel->setWordWrap(true);
    content->addWidget(m_downloadLabel);
    m_infoLabel = new QLabel(tr("Please read the license terms carefully:"), this);
    m_infoLabel->setObjectName(QStringLiteral("infoLabel"));
    content->addWidget(m_infoLabel);

    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(QStringLiteral("splitter"));
    m_splitter->setChildrenCollapsible(false);
    m_splitter->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_fileList = new QListWidget(m_splitter);
    m_fileList->setObjectName(QStringLiteral("fileListWidget"));
    QSizePolicy listPolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    listPolicy.setHorizontalStretch(1);
    m_fileList->setSizePolicy(listPolicy);
    m_textBrowser = new QTextBrowser(m_splitter);
    m_textBrowser->setObjectName(QStringLiteral("textBrowser"));
    QSizePolicy textPolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    textPolicy.setHorizontalStretch(2);
    m_textBrowser->setSizePolicy(textPolicy);
    // Keeps the lines as the text file breaks them; long ones scroll sideways.
    m_textBrowser->setLineWrapMode(QTextEdit::NoWrap);
    m_textBrowser->setAcceptRichText(false);
    m_textBrowser->setOpenExternalLinks(true);
    m_textBrowser->setOpenLinks(false);
    m_splitter->addWidget(m_fileList);
    m_splitter->addWidget(m_textBrowser);
    // The factors go by position, so the list has to be added before the text view. Of 300
    // additional pixels the list gets about 100 and the text about 200.
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 2);
    content->addWidget(m_splitter);
    outer->addLayout(content);

    auto* buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_cancelButton = new QPushButton(tr("Cancel"), this);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_cancelButton->setAutoDefault(false);
    buttons->addWidget(m_cancelButton);
    m_installButton = new QPushButton(tr("Agree + Install"), this);
    m_installButton->setObjectName(QStringLiteral("installButton"));
    m_installButton->setAutoDefault(false);
    // Enter presses this button even while Cancel has the focus, since Cancel gave up its
    // auto-default; as long as the button is disabled, Enter does nothing.
    m_installButton->setDefault(true);
    buttons->addWidget(m_installButton);
    outer->addLayout(buttons);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_installButton, &QPushButton::clicked, this, &InstallDictionaryDialog::accept);
}

void InstallDictionaryDialog::startDownload(const QString& languageCode)
{
    // A repeated call drops the earlier installer together with its connections, so the old
    // download can no longer report into this dialog. On the first call the pointer is null and
    // the delete has no effect.
    delete m_installer;
    m_installer = new DictionaryInstaller;
    // Both signals are connected before download() is called, so a result reported from within
    // that call would arrive too.
    connect(m_installer, &DictionaryInstaller::progress, this, &InstallDictionaryDialog::onDownloadProgress);
    connect(m_installer, &DictionaryInstaller::finished, this, &InstallDictionaryDialog::onDownloadFinished);
    m_installer->download(DictionaryList().downloadUrl(languageCode));
}

void InstallDictionaryDialog::onDownloadProgress(int kB)
{
    m_downloadLabel->setText(m_downloadText.arg(kB));
}

void InstallDictionaryDialog::onDownloadFinished(bool success)
{
    if (success) {
        m_downloadLabel->hide();
        m_infoLabel->show();
        m_fileList->addItems(m_installer->textFileNames());
        // Selecting the first entry runs onSelectionChanged(), which shows its text. An archive
        // without texts leaves the view empty and can still be installed.
        if (m_fileList->count() > 0)
            m_fileList->item(0)->setSelected(true);
    } else {
        // What failed and what to do, under the failure itself.
        m_downloadLabel->setText(tr("Download failed!") + u'\n' + m_installer->failure());
    }
    // After a failure the button stays disabled, which leaves the user with Cancel.
    m_installButton->setEnabled(success);
}

void InstallDictionaryDialog::onSelectionChanged()
{
    const QList<QListWidgetItem*> selected = m_fileList->selectedItems();
    if (selected.isEmpty())
        m_textBrowser->clear();
    else
        m_textBrowser->setPlainText(m_installer->fileText(selected.first()->text()));
}

void InstallDictionaryDialog::accept()
{
    try {
        m_installer->installFiles(Sonnet::Loader::instance()->userDictPath());
    } catch (const Error& error) {
        GMessageBox::critical(tr("Failed to install dictionary"), error.text());
    }
    // The base class is named because a plain accept() would call this override again.
    QDialog::accept();
}
