/*
 * Asks which language each dropped file holds and which package takes the files, and keeps the
 * accepted mapping in members. setFiles runs the whole course: it orders the entries, populate
 * builds the rows with guessed languages and a package, the dialog runs modally, and
 * collectMapping reads the result on acceptance. Changes in a row or in the package name lead to
 * validate, which works out errors, notes and the OK button afresh. Rows are addressed by index:
 * m_guesses, m_combos and m_rowNotes have one element per row, while m_entries may go on beyond
 * them.
 */
#include "setup/languagemappingdialog.h"

#include "loaders/gettext/languagecodes.h"
#include "model/iframeworkinfo.h"
#include "model/project.h"
#include "model/translationpackage.h"
#include "core/filetools.h"
#include "model/translationurl.h"
#include "project/sourcelanguagetools.h"
#include "properties/propertylistt.h"
#include "setup/customlanguagesdialog.h"
#include "setup/languagecombobox.h"
#include "widgets/dialoganswerer.h"
#include "widgets/elidedlabel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int maximumRows = 19;

// A translation URL with an empty path is a language the package has but holds no file for.
// proposePackage scores the packages by these gaps.
QStringList languagesWithoutFile(const TranslationPackage* package)
{
    QStringList codes;
    const PropertyListT<TranslationUrl>* urls = package->translationUrls();
    for (int i = 0; i < urls->count(); ++i) {
        if (urls->at(i)->path().isEmpty())
            codes.append(urls->at(i)->language());
    }
    return codes;
}

/// The file the package binds to the language, where that is another file than the path.
QString boundFile(const TranslationPackage* package, const QString& code, const QString& path)
{
    // An empty result means that nothing stands in the way: there is no such package or language,
    // no file bound yet, or the bound file is this very path.
    if (!package || code.isEmpty())
        return QString();
    const TranslationUrl* url = package->findTranslationUrl(code);
    if (!url || url->path().isEmpty() || url->path() == path)
        return QString();
    return url->path();
}

// The text is put into the markup unchanged, so callers escape codes, paths and names beforehand.
QString red(const QString& text)
{
    return QStringLiteral("<span style='color:red'>%1</span>").arg(text);
}

} // namespace

LanguageMappingDialog::LanguageMappingDialog(QWidget* parent, QSharedPointer<Project> project)
    : QDialog(parent, Qt::Sheet)
    , m_project(std::move(project))
    , m_header(new QLabel(this))
    , m_packageWidgets(new QWidget(this))
    , m_packageCombobox(new QComboBox(m_packageWidgets))
    , m_packageNoteLabel(new QLabel(this))
    , m_importLabel(new QLabel(this))
    , m_scrollArea(new QScrollArea(this))
    , m_languageSelector(new QWidget(this))
    , m_customLanguagesLabel(new QLabel(this))
    , m_skippedFilesLabel(new QLabel(this))
    , m_filesAlreadyInProjectLabel(new QLabel(this))
    , m_errorLabel(new QLabel(this))
    , m_cancelButton(new QPushButton(tr("Cancel"), this))
    , m_okButton(new QPushButton(tr("Ok"), this))
{
    setObjectName(QStringLiteral("LanguageMappingDialog"));
    setWindowTitle(tr("Add languages"));
    resize(432, 254);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));

    m_header->setObjectName(QStringLiteral("header"));
    m_header->setTextFormat(Qt::RichText);
    m_header->setText(tr("<span style=\"font-size:x-large; font-weight:600;\">Set translation files</span>"));
    m_header->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    layout->addWidget(m_header);

    setupPackageRow();
    layout->addWidget(m_packageWidgets);
    m_packageNoteLabel->setObjectName(QStringLiteral("packageNoteLabel"));
    m_packageNoteLabel->setTextFormat(Qt::PlainText);
    m_packageNoteLabel->setWordWrap(true);
    m_packageNoteLabel->hide();
    layout->addWidget(m_packageNoteLabel);

    m_importLabel->setObjectName(QStringLiteral("importLabel"));
    m_importLabel->setTextFormat(Qt::PlainText);
    m_importLabel->setText(tr("Please select the language for each %1:"));
    layout->addWidget(m_importLabel);

    // The rows and the lists of files scroll: the buttons stay on the screen however many
    // files were dropped.
    auto* content = new QWidget(m_scrollArea);
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    m_languageSelector->setObjectName(QStringLiteral("languageSelector"));
    m_languageSelector->setParent(content);
    contentLayout->addWidget(m_languageSelector);
    setupMessages(contentLayout);
    contentLayout->addStretch(1);
    m_scrollArea->setObjectName(QStringLiteral("scrollArea"));
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    // The content follows the width of the scroll area, so the rows use the room when the dialog
    // is made wider.
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setWidget(content);
    layout->addWidget(m_scrollArea, 1);

    m_errorLabel->setObjectName(QStringLiteral("errorLabel"));
    m_errorLabel->setTextFormat(Qt::RichText);
    m_errorLabel->setWordWrap(true);
    m_errorLabel->setText(tr("ERROR"));
    layout->addWidget(m_errorLabel);

    layout->addLayout(setupButtons());
}

void LanguageMappingDialog::setupPackageRow()
{
    m_packageWidgets->setObjectName(QStringLiteral("packageWidgets"));
    auto* packageRow = new QHBoxLayout(m_packageWidgets);
    packageRow->setSpacing(12);
    packageRow->setContentsMargins(0, 0, 0, 0);
    auto* packageLabel = new QLabel(tr("Package:"), m_packageWidgets);
    packageLabel->setObjectName(QStringLiteral("label"));
    packageRow->addWidget(packageLabel);
    m_packageCombobox->setObjectName(QStringLiteral("packageCombobox"));
    // Editable, so that the user can name a package that does not exist yet; validate judges the
    // typed name.
    m_packageCombobox->setEditable(true);
    m_packageCombobox->setMinimumWidth(160);
    packageRow->addWidget(m_packageCombobox);
    packageRow->addStretch(1);
}

void LanguageMappingDialog::setupMessages(QVBoxLayout* layout)
{
    m_customLanguagesLabel->setObjectName(QStringLiteral("customLanguagesLabel"));
    m_customLanguagesLabel->setTextFormat(Qt::RichText);
    m_customLanguagesLabel->setText(
        tr("<html><head/><body><p><a href=\"#\"><span style=\" font-size:small; text-decoration: underline; "
           "color:#094fd1;\">Language code not found?</span></a></p></body></html>"));
    m_customLanguagesLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_customLanguagesLabel->setIndent(26);
    layout->addWidget(m_customLanguagesLabel);

    m_skippedFilesLabel->setObjectName(QStringLiteral("skippedFilesLabel"));
    m_skippedFilesLabel->setTextFormat(Qt::PlainText);
    m_skippedFilesLabel->setText(tr("SKIPPED FILES"));
    layout->addWidget(m_skippedFilesLabel);
    m_filesAlreadyInProjectLabel->setObjectName(QStringLiteral("filesAlreadyInProjectLabel"));
    m_filesAlreadyInProjectLabel->setTextFormat(Qt::RichText);
    m_filesAlreadyInProjectLabel->setText(tr("FILES IN USE"));
    layout->addWidget(m_filesAlreadyInProjectLabel);
}

// The returned layout has no parent until the constructor adds it to the dialog's layout, which
// then owns it.
QHBoxLayout* LanguageMappingDialog::setupButtons()
{
    auto* buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout_2"));
    buttons->addStretch(1);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_okButton->setObjectName(QStringLiteral("okButton"));
    for (QPushButton* button : {m_cancelButton, m_okButton}) {
        button->setMinimumWidth(100);
        // Without autoDefault a focused Cancel does not become the default button, so Return keeps
        // going to OK.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    m_okButton->setDefault(true);
    return buttons;
}

LanguageMappingDialog::~LanguageMappingDialog()
{
    // Hiding ends an edit in a language combo box, whose verdict calls validate(): that must
    // happen while the dialog is still whole.
    hide();
}

// Returns only after the dialog has been closed. The finder is borrowed: m_finder points to it
// while the rows are judged and is reset at the end. One dialog object serves one call, because
// entries are appended and populate makes connections and installs a grid.
void LanguageMappingDialog::setFiles(const LanguageFileFinder& finder, const QString& packageName)
{
    const IFrameworkInfo* info = m_project->frameworkInfo();
    m_itemWord = info && info->fileMode() == FileMode::LanguageDir ? QStringLiteral("folder") : QStringLiteral("file");
    m_packageName = packageName;
    // Files left ignored before come after the others, the longest ago first: repeated drops
    // of a folder larger than the rows reach every file of it.
    QList<FoundLanguageFile> ignored;
    for (const FoundLanguageFile& entry : finder.entries()) {
        if (m_ignoredBefore.contains(entry.path))
            ignored.append(entry);
        else
            m_entries.append(entry);
    }
    // The position in m_ignoredBefore is the sort key. If it holds a, b, c and the finder gives c,
    // n, a, the entries become n, a, c.
    std::stable_sort(ignored.begin(), ignored.end(), [this](const FoundLanguageFile& a, const FoundLanguageFile& b) {
        return m_ignoredBefore.indexOf(a.path) < m_ignoredBefore.indexOf(b.path);
    });
    m_entries += ignored;
    m_alreadyInProject = finder.paths(true);
    m_finder = &finder;
    populate();
    if (DialogAnswerer::runModal(*this) == QDialog::Accepted)
        collectMapping();
    m_finder = nullptr;
}

// The order of the steps matters. The rows come first because their languages decide the proposed
// package; the package comes next because it decides which rows start ignored; the verdict and the
// size come last, when the rows and the notes are complete.
void LanguageMappingDialog::populate()
{
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_okButton, &QPushButton::clicked, this, &LanguageMappingDialog::okClicked);
    connect(m_customLanguagesLabel, &QLabel::linkActivated, this, &LanguageMappingDialog::showCustomLanguagesDialog);
    // Connected before the names are added, so the first addItem already calls validate, which has
    // to cope with having no rows yet.
    connect(m_packageCombobox, &QComboBox::currentTextChanged, this, &LanguageMappingDialog::validate);

    const PropertyListT<TranslationPackage>* packages = m_project->translationPackages();
    for (int i = 0; i < packages->count(); ++i)
        m_packageCombobox->addItem(packages->at(i)->name());
    m_importLabel->setText(m_importLabel->text().arg(m_itemWord));

    // A code the table does not know would make its row fall back to "en-US" and bind the
    // file to a language nobody chose; such a row starts on "- ignore -" instead.
    const LanguageCodes table = LanguageCodes::forProject(m_project);
    const QStringList knownCodes = table.codes();
    auto* grid = new QGridLayout(m_languageSelector);
    QStringList seen;
    for (const FoundLanguageFile& entry : std::as_const(m_entries)) {
        QString code = entry.language;
        if (!code.isEmpty() && !knownCodes.contains(code))
            code = table.normalizeCode(code);
        // A language the table lacks is proposed as a custom language under the file's own code.
        const bool proposed = code.isEmpty() && !entry.customCode.isEmpty();
        if (proposed)
            code = entry.customCode;
        // The guess is kept even if the row then starts ignored, because noteRow explains the row
        // from it.
        m_guesses.append(code);
        // Of two files guessed as "de" the first starts on "de"; the second gets an empty code and
        // starts on "- ignore -", though both guesses read "de".
        if (seen.contains(code))
            code.clear();
        else if (!code.isEmpty())
            seen.append(code);
        addFileRow(entry, code, grid);
        // A new QGridLayout already counts one row, so n files give n + 1: after the 19th file the
        // count is 20 and the loop ends. skippedFilesNote reports the entries left over.
        if (grid->rowCount() > maximumRows)
            break;
    }
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(3);
    grid->setColumnStretch(0, 100);
    grid->setColumnStretch(1, 0);
    grid->setColumnStretch(2, 0);

    // A name given by the caller is taken as it is. Otherwise the languages on which the rows
    // start decide, without repeats or ignored rows.
    if (!m_packageName.isEmpty())
        m_packageCombobox->setCurrentText(m_packageName);
    else
        proposePackage(seen);
    // A file whose language the package has a file for already starts ignored, as the second
    // file of one language does: binding it would take the other file out of the project. So
    // does a file of the source language whose texts are the IDs: binding it would make its
    // texts the source texts. Their rows say so, and the user may still choose the language.
    const TranslationPackage* package = m_project->findTranslationPackage(m_packageCombobox->currentText());
    for (qsizetype row = 0; row < m_combos.size(); ++row) {
        // The code is read from the box, not from the guess, because the box may have settled on
        // another entry.
        const QString code = m_combos.at(row)->languageCode();
        if (isEmbeddedSource(code) || !boundFile(package, code, m_entries.at(row).path).isEmpty())
            m_combos.at(row)->setLanguageCode(QString());
    }

    // Without entries only the messages and the buttons remain, and validate keeps OK disabled
    // because there are no rows.
    if (m_entries.isEmpty()) {
        m_packageWidgets->hide();
        m_importLabel->setText(tr("No new files found!"));
        m_customLanguagesLabel->hide();
        m_languageSelector->hide();
    }
    validate();
    // A grid 600 wide and a scroll bar of 16 ask for 656; wider rows are held at 1024 and their
    // paths are elided.
    fitToScreen(qMin(grid->sizeHint().width() + 40 + m_scrollArea->verticalScrollBar()->sizeHint().width(), 1024));
}

void LanguageMappingDialog::fitToScreen(int preferredWidth)
{
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
    // Room for the window's frame and title bar, which the dialog's own size leaves out.
    constexpr int frame = 60;
    // The layouts keep the sizes they measured before the rows and notes were added until the
    // event loop tells them otherwise; a dialog not shown yet has not been through it.
    m_languageSelector->updateGeometry();
    m_scrollArea->widget()->layout()->invalidate();
    m_scrollArea->widget()->updateGeometry();
    m_scrollArea->updateGeometry();
    layout()->invalidate();
    // The wanted height is that of the whole scrolled content plus all that stands outside the
    // scroll area. With 900 scrolled, 300 outside and 800 available, the wish of 1200 is cut to
    // 740 and the rows scroll. The layout's minimum wins if it is larger.
    const int scrolled = m_scrollArea->widget()->sizeHint().height();
    const int rest = layout()->sizeHint().height() - m_scrollArea->sizeHint().height();
    resize(qMin(preferredWidth, available.width() - frame),
           qMax(minimumSizeHint().height(), qMin(rest + scrolled, available.height() - frame)));
}

void LanguageMappingDialog::addFileRow(const FoundLanguageFile& entry, const QString& code, QGridLayout* grid)
{
    const int gridRow = grid->rowCount();
    // Elided on the left, so that the file name at the end of a long path stays readable.
    auto* label = new ElidedLabel(entry.displayPath, m_languageSelector, Qt::ElideLeft);
    grid->addWidget(label, gridRow, 0, Qt::AlignLeft | Qt::AlignVCenter);
    auto* combo = new LanguageComboBox(this);
    // The project's list comes first, then the ignore entry and the proposal, and the code last:
    // setLanguageCode finds only listed entries, so a proposed code set too early would end on
    // "en-US".
    combo->setProject(m_project, {});
    combo->enableIgnoreLanguage();
    if (!entry.customCode.isEmpty())
        combo->addProposedLanguage(entry.customCode, entry.customName);
    combo->setLanguageCode(code);
    grid->addWidget(combo, gridRow, 1, Qt::AlignRight | Qt::AlignVCenter);
    auto* note = new QLabel(m_languageSelector);
    note->setObjectName(QStringLiteral("rowNote"));
    note->setTextFormat(Qt::RichText);
    // The index this row's box gets when it is appended below. Rows are only ever added, so the
    // link handler can keep the number.
    const qsizetype row = m_combos.size();
    connect(note, &QLabel::linkActivated, this, [this, row] { useIdsAsSourceTexts(row); });
    note->setWordWrap(true);
    note->setMaximumWidth(260);
    note->hide();
    grid->addWidget(note, gridRow, 2, Qt::AlignLeft | Qt::AlignVCenter);
    m_rowNotes.append(note);
    // Connected after the first code is set, so that filling a row does not call validate before
    // its box is in m_combos.
    connect(combo, &LanguageComboBox::languageCodeChanged, this, &LanguageMappingDialog::validate);
    connect(combo, &LanguageComboBox::internalErrorStateChanged, this, &LanguageMappingDialog::validate);
    // collectMapping finds the box by path; entries beyond the row limit have none.
    m_comboByPath.insert(entry.path, combo);
    m_combos.append(combo);
}

void LanguageMappingDialog::proposePackage(const QStringList& codes)
{
    const PropertyListT<TranslationPackage>* packages = m_project->translationPackages();
    if (packages->count() == 0) {
        m_packageCombobox->setEditText(QStringLiteral("main"));
        return;
    }
    // A package scores one point for each of the files' languages it has no file for. If A lacks
    // "de" and B lacks "de" and "fr", files for both languages score 1 and 2, and B is chosen.
    // Only a higher score replaces the best, so a tie goes to the earlier package.
    int best = -1;
    int bestScore = 0;
    for (int i = 0; i < packages->count(); ++i) {
        const QStringList missing = languagesWithoutFile(packages->at(i));
        int score = 0;
        for (const QString& code : codes) {
            if (missing.contains(code))
                ++score;
        }
        if (score > bestScore) {
            bestScore = score;
            best = i;
        }
    }
    if (best >= 0) {
        m_packageCombobox->setCurrentIndex(best);
        return;
    }
    // The files repeat languages every package has. They make a package of their own only
    // when they bring a file for each language of the project and no other language: such a
    // package holds a file for each of its languages, and no package is left with a language
    // without one. Otherwise the first package takes the new languages, and the rows of the
    // repeated ones start ignored, saying which file has them.
    const QStringList projectCodes = m_project->languageCodes(LanguageSet::WithFiles);
    // The two loops together test that both lists hold the same languages. In a project with "de"
    // and "en", files for "de" and "en" pass, while "de" alone or "de", "en" and "fr" do not.
    bool ownPackage = !codes.isEmpty();
    for (const QString& code : codes)
        ownPackage = ownPackage && projectCodes.contains(code);
    for (const QString& code : projectCodes)
        ownPackage = ownPackage && codes.contains(code);
    if (!ownPackage) {
        m_packageCombobox->setCurrentIndex(0);
        return;
    }
    // With two packages the search starts at "Package 3" and counts up while that name is taken.
    int number = packages->count() + 1;
    while (m_project->findTranslationPackage(QStringLiteral("Package %1").arg(number)))
        ++number;
    // Name and reason are stored before the text is set, because the change calls validate. It
    // shows the reason only while this very name stands in the field.
    m_newPackage = QStringLiteral("Package %1").arg(number);
    m_newPackageReason =
        tr("A new package is proposed: every package has files for %1 already.").arg(codes.join(QStringLiteral(", ")));
    m_packageCombobox->setEditText(m_newPackage);
}

// Every verdict is worked out again from the widgets, so the order in which the user made the
// changes does not matter. setError raises no signal, so marking a box here does not call validate
// again.
bool LanguageMappingDialog::validate()
{
    QString errorText;
    bool error = false;
    QHash<QString, LanguageComboBox*> byCode;
    const QString name = m_packageCombobox->currentText();
    const TranslationPackage* package = m_project->findTranslationPackage(name);
    // Choosing the language whose texts were to be the IDs takes them from the file again.
    for (const LanguageComboBox* combo : std::as_const(m_combos)) {
        if (!m_embeddedSourceLanguage.isEmpty() && combo->languageCode() == m_embeddedSourceLanguage)
            m_embeddedSourceLanguage.clear();
    }
    const QString newSource = sourceLanguageFromFile();
    for (qsizetype row = 0; row < m_combos.size(); ++row) {
        LanguageComboBox* combo = m_combos.at(row);
        const QString code = combo->languageCode();
        bool conflict = false;
        if (!code.isEmpty()) {
            // The first row with a language holds it, and each later row with the same one is a
            // conflict with its own message.
            if (byCode.contains(code)) {
                conflict = true;
                errorText += red(QStringLiteral("Only one %1 can be selected for each language (%2).")
                                     .arg(m_itemWord, code.toHtmlEscaped()))
                    + QStringLiteral("<br>");
            } else {
                byCode.insert(code, combo);
            }
        }
        if (noteRow(row, code, package, newSource, errorText))
            conflict = true;
        combo->setError(conflict);
        // The first box of a repeated code is marked too; a unique code leaves its box unmarked.
        if (!code.isEmpty())
            byCode.value(code)->setError(conflict);
        // The first box of a repeated language may be marked after its own turn, but the repeating
        // row is in error as well, so the total is right.
        if (!error)
            error = combo->hasError();
    }
    m_packageNoteLabel->setText(m_newPackageReason);
    m_packageNoteLabel->setVisible(!m_newPackageReason.isEmpty() && name == m_newPackage);
    if (name.trimmed().isEmpty()) {
        errorText += red(QStringLiteral("Please enter a package name."));
        error = true;
    }
    const IFrameworkInfo* info = m_project->frameworkInfo();
    QStringList separators;
    if (info)
        separators << info->delimiter() << info->namespaceDelimiter();
    // A colon is refused whatever the framework declares.
    separators << QStringLiteral(":");
    for (const QString& separator : std::as_const(separators)) {
        // An empty delimiter is skipped because every string contains the empty one. The search
        // ends at the first hit, so a name with two separators gets one message.
        if (!separator.isEmpty() && name.contains(separator)) {
            errorText += red(QStringLiteral("Package name must not contain '") + separator.toHtmlEscaped()
                             + QStringLiteral("'"));
            error = true;
            break;
        }
    }
    // With no rows there is nothing to map, so OK stays disabled even with a good package name.
    if (!error)
        error = m_combos.isEmpty();
    skippedFilesNote(errorText);
    m_okButton->setEnabled(!error);
    return !error;
}

// Explains a row in its note and tells whether it conflicts. Only a language already bound to
// another file is a conflict; the other notes inform without blocking OK. That case is tested
// first, so a source language with a bound file is reported as bound.
bool LanguageMappingDialog::noteRow(qsizetype row, const QString& code, const TranslationPackage* package,
                                    const QString& newSource, QString& errorText)
{
    const FoundLanguageFile& entry = m_entries.at(row);
    const QString& guess = m_guesses.at(row);
    QString note;
    QString tip;
    bool conflict = false;
    if (!code.isEmpty()) {
        const QString bound = boundFile(package, code, entry.path);
        if (!bound.isEmpty()) {
            conflict = true;
            note = tr("%1 is bound to %2").arg(code, displayPath(bound)).toHtmlEscaped();
            errorText += red(tr("Package %1 already has a %2 for %3: %4.")
                                 .arg(package->name(), m_itemWord, code, displayPath(bound))
                                 .toHtmlEscaped())
                + QStringLiteral("<br>");
        } else if (isEmbeddedSource(code)) {
            note = tr("source texts from here, not the IDs").toHtmlEscaped();
            tip = tr("%1 is the source language. Bound, this %2's texts become the source texts "
                     "instead of the IDs.")
                      .arg(code, m_itemWord);
            // The chosen package is not one of the others: with two packages and an existing name,
            // 2 > 1 adds the sentence, while a single chosen package does not. Under a new name
            // one existing package is enough.
            if (m_project->translationPackages()->count() > (package ? 1 : 0))
                tip += QLatin1Char(' ') + tr("The other packages have no %1 for it.").arg(m_itemWord);
        } else if (code == newSource) {
            // Only the words are escaped, as the link has to remain markup. Activating it calls
            // useIdsAsSourceTexts for this row.
            note = tr("becomes the source language with this %1's texts").arg(m_itemWord).toHtmlEscaped()
                + QStringLiteral(" (<a href=\"ids\">%1</a>)").arg(tr("use the IDs").toHtmlEscaped());
            tip = tr("%1 becomes the source language of the project, with this %2's texts as the source texts. "
                     "Use the IDs to have the IDs as the source texts of %1 instead; this %2 is then left out.")
                      .arg(code, m_itemWord);
        }
    } else if (!guess.isEmpty()) {
        // Why a file with a language starts ignored.
        const QString bound = boundFile(package, guess, entry.path);
        if (!bound.isEmpty()) {
            note = tr("%1 is bound to %2").arg(guess, displayPath(bound)).toHtmlEscaped();
        } else if (isEmbeddedSource(guess)) {
            note = tr("%1: source language, its texts are the IDs").arg(guess).toHtmlEscaped();
            tip = tr("Choose %1 to take the source texts from this %2 instead of the IDs.").arg(guess, m_itemWord);
        } else {
            // The first row with this guess is the one proposed. If that is this row itself, the
            // user has set it to ignored, and it needs no explanation.
            const qsizetype first = m_guesses.indexOf(guess);
            if (first >= 0 && first < row) {
                // The texts counted decided which file is proposed: say so.
                const FoundLanguageFile& proposed = m_entries.at(first);
                // Counts of 0 here and 12 there say that this one holds none; 5 and 12 name both
                // numbers. A negative count cannot be compared, so that row gets the plain wording
                // about the guess.
                if (entry.textCount == 0 && proposed.textCount > 0)
                    note = tr("left out: %1 holds the %2 texts, this %3 none")
                               .arg(proposed.displayPath, guess, m_itemWord);
                else if (entry.textCount >= 0 && proposed.textCount > entry.textCount)
                    note = tr("left out: %1 holds more %2 texts (%3, this %4 %5)")
                               .arg(proposed.displayPath, guess)
                               .arg(proposed.textCount)
                               .arg(m_itemWord)
                               .arg(entry.textCount);
                else
                    note = tr("guessed %1, like %2").arg(guess, proposed.displayPath);
                note = note.toHtmlEscaped();
            }
        }
    }
    QLabel* label = m_rowNotes.at(row);
    label->setText(note);
    label->setToolTip(tip);
    label->setVisible(!note.isEmpty());
    label->setStyleSheet(conflict ? QStringLiteral("QLabel { color: #ff0000 }") : QString());
    return conflict;
}

// Gives the language that would become the source language through the files now chosen. It is
// empty once the project has a primary language or the user has decided for the IDs. Ignored rows
// and rows in error are not put forward.
QString LanguageMappingDialog::sourceLanguageFromFile()
{
    if (!m_finder || m_project->hasPrimaryLanguage() || !m_embeddedSourceLanguage.isEmpty())
        return QString();
    QStringList paths;
    QStringList codes;
    for (qsizetype row = 0; row < m_combos.size(); ++row) {
        const QString code = m_combos.at(row)->languageCode();
        if (!code.isEmpty() && !m_combos.at(row)->hasError()) {
            paths.append(m_entries.at(row).path);
            codes.append(code);
        }
    }
    const SourceLanguageTools::Proposal proposal =
        SourceLanguageTools(m_project).sourceLanguageProposal(paths, codes, *m_finder);
    // An embedded proposal counts as none here, because noteRow announces the result as a file
    // whose texts become the source texts.
    return proposal.embedded ? QString() : proposal.code;
}

void LanguageMappingDialog::useIdsAsSourceTexts(qsizetype row)
{
    const QString code = m_combos.at(row)->languageCode();
    if (code.isEmpty())
        return;
    // The choice is stored before the box changes, because that change calls validate, whose notes
    // depend on it. The row has to leave the language too: validate drops the choice as soon as a
    // box holds that language.
    m_embeddedSourceLanguage = code;
    m_combos.at(row)->setLanguageCode(QString());
    validate();
}

// Until the project has a primary language, the choice made in this dialog counts. After that only
// the project's own state does, and m_embeddedSourceLanguage is not read.
bool LanguageMappingDialog::isEmbeddedSource(const QString& code) const
{
    if (code.isEmpty())
        return false;
    if (!m_project->hasPrimaryLanguage())
        return code == m_embeddedSourceLanguage;
    return m_project->hasEmbeddedSourceTexts() && m_project->isPrimaryLanguage(code);
}

QString LanguageMappingDialog::displayPath(const QString& path) const
{
    // The rows' paths leave out the dropped files' common folder; so does this one.
    for (const FoundLanguageFile& entry : m_entries) {
        // The common folder is recovered from an entry that is shown shortened. If
        // "/work/app/i18n/de.json" is shown as ".../i18n/de.json", the root is "/work/app", and
        // "/work/app/po/de.po" becomes ".../po/de.po". A path outside the root is returned in
        // full.
        if (!entry.displayPath.startsWith(QLatin1String("...")))
            continue;
        const QString tail = entry.displayPath.mid(3);
        if (!entry.path.endsWith(tail))
            continue;
        const QString root = entry.path.left(entry.path.size() - tail.size());
        if (!path.startsWith(root))
            break;
        const QString rest = path.mid(root.size());
        return rest.startsWith(u'/') ? QStringLiteral("...") + rest : QStringLiteral(".../") + rest;
    }
    return path;
}

void LanguageMappingDialog::skippedFilesNote(const QString& errorText)
{
    m_filesAlreadyInProjectLabel->setVisible(!m_alreadyInProject.isEmpty());
    if (!m_alreadyInProject.isEmpty()) {
        // The label shows rich text, so each path is escaped before it goes into the list markup.
        QStringList escaped;
        for (const QString& path : std::as_const(m_alreadyInProject))
            escaped.append(path.toHtmlEscaped());
        m_filesAlreadyInProjectLabel->setText(
            QStringLiteral("The following %1s are already contained in the project:<ul><li>").arg(m_itemWord)
            + escaped.join(QStringLiteral("</li><li>")) + QStringLiteral("</li></ul>"));
    }
    // Entries without a row are the skipped ones: 25 entries with 19 rows leave 6.
    const int skipped = int(m_entries.size() - qMin(m_combos.size(), m_entries.size()));
    m_skippedFilesLabel->setVisible(skipped > 0);
    if (skipped == 1)
        m_skippedFilesLabel->setText(tr("There is one more %1 which has been skipped.").arg(m_itemWord));
    else
        m_skippedFilesLabel->setText(
            QStringLiteral("There are %1 more %2s which have been skipped.").arg(QString::number(skipped), m_itemWord));
    m_errorLabel->setText(errorText);
}

void LanguageMappingDialog::okClicked()
{
    // Moving the focus ends an edit in a language combo box, whose verdict comes first.
    m_okButton->setFocus(Qt::OtherFocusReason);
    // Judged again because the change of focus may have altered a row since OK was enabled; the
    // dialog stays open if that brought an error.
    if (validate())
        accept();
}

// Nothing has to be handed back to the rows: their boxes observe the project's custom languages
// and refill themselves when the list changes.
void LanguageMappingDialog::showCustomLanguagesDialog()
{
    CustomLanguagesDialog dialog(this, m_project);
    DialogAnswerer::runModal(dialog);
}

// m_languageCodes and m_filePaths grow together, so the same index in both is one pair of language
// and file.
void LanguageMappingDialog::collectMapping()
{
    m_packageName = m_packageCombobox->currentText();
    for (const FoundLanguageFile& entry : std::as_const(m_entries)) {
        LanguageComboBox* combo = m_comboByPath.value(entry.path);
        // An entry that got no row was never offered to the user, so it is neither mapped nor
        // noted as left ignored.
        if (!combo)
            continue;
        const QString code = combo->languageCode();
        if (code.isEmpty()) {
            m_leftIgnored.append(entry.path);
            continue;
        }
        m_languageCodes.append(code);
        m_filePaths.append(entry.path);
        // The language is recorded only if the row kept the code proposed for its own file,
        // because the name is taken from that entry. A code already in the list is not added
        // again.
        if (combo->isProposedLanguage(code) && entry.customCode == code) {
            const bool listed = std::any_of(m_newCustomLanguages.cbegin(), m_newCustomLanguages.cend(),
                                            [&code](const LanguageCodes::CustomCode& c) { return c.code == code; });
            if (!listed)
                m_newCustomLanguages.append({code, entry.customName});
        }
    }
    // A project that has a primary language by now decides this itself, so the choice made here is
    // dropped.
    if (m_project->hasPrimaryLanguage())
        m_embeddedSourceLanguage.clear();
}
