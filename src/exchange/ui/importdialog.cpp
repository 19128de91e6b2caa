/*
 * Lets the user pick a table file, reads it, shows what it holds against the project and imports
 * the chosen parts. importFile drives the steps in a fixed order: readFile creates the importer
 * and fills the form from it, the dialog runs, and runImport passes the choices to that same
 * importer. The form is therefore built in two stages, with empty widgets from the constructor and
 * their content from updateFromImporter after a successful read. Whether Import can be pressed is
 * decided in canImport, asked again when the languages or the box for unknown IDs change.
 */
#include "exchange/ui/importdialog.h"

#include "core/metrics.h"
#include "exchange/importerexcel.h"
#include "exchange/tablefile.h"
#include "model/conceptnode.h"
#include "model/frameworkfileformat.h"
#include "model/project.h"
#include "setup/languageselectionwidget.h"
#include "shell/errorreporter.h"
#include "shell/globalsettings.h"
#include "shell/themestylesheets.h"
#include "widgets/busycursor.h"
#include "widgets/dialoganswerer.h"
#include "widgets/eventfilters.h"
#include "widgets/gfiledialog.h"
#include "widgets/gmessagebox.h"
#include "widgets/theme.h"
#include "widgets/widgethelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QFileInfo>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

const QString WorkbookSuffix = QStringLiteral(".xlsx");
// A tool tip with more IDs than this ends in "...".
constexpr int MaxIdsInToolTip = 20;
// Also the largest number of parts into which updateUnknownIds divides the width of its line.
constexpr int MaxIdsInLabel = 3;
// The lines a list of what the import leaves out shows at once; it scrolls beyond.
constexpr int ListLinesShown = 8;
// The widest the line of unknown IDs gets, in average characters: longer IDs are elided.
constexpr int UnknownLineCharacters = 60;

QLabel* label(QWidget* parent, const QString& name, const QString& text)
{
    auto* widget = new QLabel(text, parent);
    widget->setObjectName(name);
    return widget;
}

/// A label of plain text lines in a frame that scrolls once it holds more than ListLinesShown
/// lines; the label is named `name`, the frame `name` + "Scroll".
QLabel* scrolledList(QWidget* parent, const QString& name, QScrollArea*& area)
{
    // The frame is handed back through `area`, because the caller has to lay out, size and show
    // the frame, not the label inside it.
    area = new QScrollArea(parent);
    area->setObjectName(name + QStringLiteral("Scroll"));
    area->setFrameShape(QFrame::NoFrame);
    // The label follows the width of the viewport, so its lines wrap there. Without this, long
    // lines would be cut off, as the horizontal scroll bar is switched off.
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QLabel* list = label(area, name, QString());
    // The lines can hold text from the file, and anything in them that looks like markup must
    // appear as it is.
    list->setTextFormat(Qt::PlainText);
    list->setWordWrap(true);
    list->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The scroll area takes ownership of the label.
    area->setWidget(list);
    area->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Stays hidden until updateLeftOut has lines to show.
    area->hide();
    return list;
}

QFrame* panel(QWidget* parent, const QString& name)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setFrameShape(QFrame::NoFrame);
    frame->setFrameShadow(QFrame::Plain);
    setThemeAwareStyleSheet(frame, groupFrameStyleSheet);
    return frame;
}

} // namespace

// Inside this constructor's body `project` names the parameter, which has already been moved from,
// and not the member. Code that needs the project belongs in the other methods, or must write
// this->project.
ImportDialog::ImportDialog(QWidget* parent, QSharedPointer<Project> project)
    : QDialog(parent, Qt::Sheet)
    , project(std::move(project))
{
    setupForm();
    // Connected after setupForm, which creates the box. The toggle changes the tool tip of the
    // unknown IDs and may change whether there is anything to import.
    connect(importUnknownConcepts, &QCheckBox::toggled, this, &ImportDialog::updateUnknownIds);
    cancelButton->setFocus();
}

ImportDialog::~ImportDialog() = default;

void ImportDialog::setupForm()
{
    setObjectName(QStringLiteral("ImportDialog"));
    setWindowTitle(tr("Import translations"));
    resize(287, 414);
    keepTitleWhole(this);
    // The columns and cells left out are listed: the list makes the dialog taller.
    keepRowsWhole(this);

    auto* verticalLayout = new QVBoxLayout(this);
    QMargins margins = verticalLayout->contentsMargins();
    margins.setBottom(6);
    verticalLayout->setContentsMargins(margins);
    verticalLayout->addWidget(label(this, QStringLiteral("title"), tr("<h2>Import translations</h2>")));

    auto* verticalLayout_2 = new QVBoxLayout;
    verticalLayout_2->setSpacing(15);

    // The three groups create widgets which readFile later fills, so none of them can be left out
    // without changing the update methods too.
    verticalLayout_2->addLayout(setupContent());
    verticalLayout_2->addLayout(setupLanguages());
    verticalLayout_2->addLayout(setupMetadata());

    verticalLayout->addLayout(verticalLayout_2);
    // Takes up spare height below the groups, which keeps the buttons at the bottom edge.
    verticalLayout->addStretch(100);

    verticalLayout->addLayout(setupButtons());
    // The result set by these two slots is what importFile checks after the modal run.
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(importButton, &QPushButton::clicked, this, &QDialog::accept);
}

QVBoxLayout* ImportDialog::setupContent()
{
    auto* contentLayout = new QVBoxLayout;
    contentLayout->setSpacing(4);
    contentLayout->addWidget(label(this, QStringLiteral("label_5"), tr("File content:")));
    QFrame* infoBox = panel(this, QStringLiteral("infoBox"));
    gridLayout = new QGridLayout(infoBox);
    gridLayout->setVerticalSpacing(2);
    conceptCount = label(infoBox, QStringLiteral("conceptCount"), QStringLiteral("234"));
    conceptCount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    conceptCountText = label(infoBox, QStringLiteral("conceptCountText"), tr("existing IDs found"));
    unknownCount = label(infoBox, QStringLiteral("unknownCount"), QStringLiteral("0"));
    unknownCount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    unknownCountText = label(infoBox, QStringLiteral("unknownCountText"), tr("unknown IDs found"));
    // It names IDs of the file.
    unknownCountText->setTextFormat(Qt::PlainText);
    // A count and its words read as one line: one space between them, in the labels' font.
    gridLayout->setHorizontalSpacing(conceptCountText->fontMetrics().horizontalAdvance(QLatin1Char(' ')));
    importUnknownConcepts = new QCheckBox(tr("Import unknown IDs"), infoBox);
    importUnknownConcepts->setObjectName(QStringLiteral("importUnknownConcepts"));
    unknownSpacer = new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Fixed);
    gridLayout->addWidget(conceptCount, 0, 0);
    gridLayout->addWidget(conceptCountText, 0, 1);
    gridLayout->addWidget(unknownCount, 1, 0);
    gridLayout->addWidget(unknownCountText, 1, 1);
    // The layout owns the spacer from here on. The member pointer is kept so that
    // updateFromImporter can collapse it when the check box below is hidden.
    gridLayout->addItem(unknownSpacer, 2, 0);
    gridLayout->addWidget(importUnknownConcepts, 3, 0, 1, 2);
    // Spare width goes to the words, so the right-aligned counts stay next to them.
    gridLayout->setColumnStretch(1, 1);
    contentLayout->addWidget(infoBox);
    ToolTipOnEnter::install(infoBox);
    // What the import leaves out, as the file names it: plain text, every line of it, in a
    // list that scrolls where it is long.
    leftOut = scrolledList(this, QStringLiteral("leftOut"), leftOutScroll);
    contentLayout->addWidget(leftOutScroll);
    importAltered = new QCheckBox(tr("Import these cells as the file holds them"), this);
    importAltered->setObjectName(QStringLiteral("importAltered"));
    // Shown by updateLeftOut when the importer reports altered cells.
    importAltered->hide();
    contentLayout->addWidget(importAltered);
    apostrophes = scrolledList(this, QStringLiteral("apostrophes"), apostrophesScroll);
    contentLayout->addWidget(apostrophesScroll);
    return contentLayout;
}

QVBoxLayout* ImportDialog::setupLanguages()
{
    auto* languagesLayout = new QVBoxLayout;
    languagesLayout->setSpacing(6);
    languagesLayout->addWidget(label(this, QStringLiteral("label_3"), tr("Select languages to import:")));
    // Starts without languages: the overload that takes a list fills it once the file has been
    // read.
    mLanguages = new LanguageSelectionWidget(this);
    mLanguages->setObjectName(QStringLiteral("mLanguages"));
    mLanguages->setFrameShape(QFrame::StyledPanel);
    mLanguages->setFrameShadow(QFrame::Raised);
    languagesLayout->addWidget(mLanguages);
    return languagesLayout;
}

QVBoxLayout* ImportDialog::setupMetadata()
{
    auto* metadataLayout = new QVBoxLayout;
    metadataLayout->setSpacing(6);
    metadataLayout->addWidget(label(this, QStringLiteral("label_7"), tr("Metadata:")));
    QFrame* metadataBox = panel(this, QStringLiteral("metadataBox"));
    auto* gridLayout_2 = new QGridLayout(metadataBox);
    gridLayout_2->setHorizontalSpacing(6);
    gridLayout_2->setVerticalSpacing(2);
    approvedComboBox = new QComboBox(metadataBox);
    approvedComboBox->setObjectName(QStringLiteral("approvedComboBox"));
    // The entries are added after reading, and their number and texts depend on the file, so the
    // box has to adapt its width to them.
    approvedComboBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    commentsComboBox = new QComboBox(metadataBox);
    commentsComboBox->setObjectName(QStringLiteral("commentsComboBox"));
    commentsComboBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    gridLayout_2->addWidget(label(metadataBox, QStringLiteral("label_2"), tr("Approved flags:")), 0, 0);
    gridLayout_2->addWidget(approvedComboBox, 0, 1, Qt::AlignLeft);
    gridLayout_2->addWidget(label(metadataBox, QStringLiteral("label_4"), tr("Comments:")), 1, 0);
    gridLayout_2->addWidget(commentsComboBox, 1, 1, Qt::AlignLeft);
    commentsNote = new QLabel(metadataBox);
    commentsNote->setObjectName(QStringLiteral("commentsNote"));
    // The note comes from the importer and is shown literally, with no guessing whether it is rich
    // text.
    commentsNote->setTextFormat(Qt::PlainText);
    commentsNote->setWordWrap(true);
    commentsNote->hide();
    gridLayout_2->addWidget(commentsNote, 2, 0, 1, 2);
    gridLayout_2->setColumnStretch(1, 1);
    metadataLayout->addWidget(metadataBox);
    return metadataLayout;
}

QHBoxLayout* ImportDialog::setupButtons()
{
    auto* buttonLayout = new QHBoxLayout;
    buttonLayout->addStretch();
    cancelButton = new QPushButton(tr("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    // Return keeps triggering Import even though the constructor gives Cancel the focus.
    cancelButton->setAutoDefault(false);
    importButton = new QPushButton(tr("Import"), this);
    importButton->setObjectName(QStringLiteral("importButton"));
    importButton->setDefault(true);
    buttonLayout->addWidget(cancelButton);
    buttonLayout->addWidget(importButton);
    return buttonLayout;
}

bool ImportDialog::formatCanAddIds() const
{
    // A framework without a definition of its format puts no limit on the IDs.
    const FrameworkFileFormat* format = project->fileFormat();
    return !format || format->addRemoveRenameConcepts();
}

// The list is empty when there is no project, when the user cancels, after an error, and when the
// import returns no nodes. `imported` may be null, and is written just when there are nodes, so a
// caller should start with an empty string.
QList<TreeNode*> ImportDialog::importFile(QWidget* parent, QSharedPointer<Project> project, QString* imported)
{
    if (!project)
        return {};
    // Checked before a file is asked for: with no content to update and a format that cannot take
    // new IDs, no file could lead to a result.
    if (!project->hasPackageContent()) {
        const FrameworkFileFormat* format = project->fileFormat();
        if (format && !format->addRemoveRenameConcepts()) {
            GMessageBox::information(tr("Can't import into an empty project!"),
                                     tr("Your project does not contain any translations. The import function can "
                                        "only update existing translations."));
            return {};
        }
    }

    GFileTypes types;
    types.extensions = {WorkbookSuffix, QStringLiteral(".csv"), QStringLiteral(".txt")};
    types.descriptions = {{WorkbookSuffix, tr("Excel Workbook")},
                          {QStringLiteral(".csv"), tr("Comma separated values")},
                          {QStringLiteral(".txt"), tr("Text file")}};
    GlobalSettings settings;
    const QString fileName = GFileDialog::getOpenFileName(parent, tr("Import file name"),
                                                          settings.lastImportExportPath(), types, false, true);
    if (fileName.isEmpty())
        return {};
    // Remembered as soon as a file is chosen, so the next file dialog starts there even when
    // reading fails or the import is cancelled.
    settings.setLastImportExportPath(fileName);

    // The dialog exists before the file is read because it owns the importer, but it is shown only
    // after readFile succeeded.
    ImportDialog dialog(parent, project);
    if (!dialog.readFile(fileName))
        return {};
    if (DialogAnswerer::runModal(dialog) != QDialog::Accepted)
        return {};
    const ImportResult result = dialog.runImport();
    QList<TreeNode*> nodes;
    // Copied one by one, since a list of ConceptNode pointers does not convert to a list of
    // TreeNode pointers.
    for (ConceptNode* node : result.nodes)
        nodes.append(node);
    // runImport clears the nodes after an error, so a failed import leaves no success message
    // here.
    if (imported && !nodes.isEmpty())
        *imported = tr("Imported from %1: %2").arg(QDir::toNativeSeparators(fileName), changesText(result));
    return nodes;
}

QString ImportDialog::changesText(const ImportResult& result)
{
    // What changed, not how many rows were read: a table that holds what the project holds
    // changes nothing.
    const auto counted = [](int n, const QString& one, const QString& many) { return n == 1 ? one : many.arg(n); };
    QStringList changed;
    if (result.changedTexts > 0)
        changed << counted(result.changedTexts, tr("1 text"), tr("%1 texts"));
    if (result.changedFlags > 0)
        changed << counted(result.changedFlags, tr("1 approved flag"), tr("%1 approved flags"));
    if (result.changedComments > 0)
        changed << counted(result.changedComments, tr("1 comment"), tr("%1 comments"));
    QString text;
    if (changed.isEmpty()) {
        // With 2 IDs created and no other change the result reads "no text changed, 2 IDs
        // created". With no new IDs either, it is "nothing changed".
        text = result.createdIds > 0 ? tr("no text changed") : tr("nothing changed");
    } else {
        // The last part is taken off to be joined with "and": 3 texts, 1 flag and 2 comments give
        // "3 texts, 1 approved flag and 2 comments changed". A single part leaves the list empty
        // here and stands alone, as in "3 texts changed".
        const QString last = changed.takeLast();
        text =
            (changed.isEmpty() ? last : tr("%1 and %2").arg(changed.join(QStringLiteral(", ")), last)) + tr(" changed");
    }
    if (result.createdIds > 0)
        text += QStringLiteral(", ") + counted(result.createdIds, tr("1 ID created"), tr("%1 IDs created"));
    return text;
}

// In milliseconds, passed to the progress dialog as its minimum duration. It is a variable, not a
// constant, so it can be changed at run time.
int ImportDialog::progressDelay = 500;

// True means that the importer holds a completely read file and the form shows it. After false the
// dialog must not be run: the read was cancelled, or its error has already been shown.
bool ImportDialog::readFile(const QString& fileName)
{
    // Declared outside the block so that it outlives the progress dialog and the busy cursor,
    // which are gone before an error is shown.
    LexonError error;
    {
        BusyCursor busy;
        importer = createImporter(fileName);
        // A long read shows how far it has come and can be cancelled.
        QProgressDialog progress(tr("Reading %1...").arg(QFileInfo(fileName).fileName()), tr("Cancel"), 0, 1000,
                                 parentWidget());
        progress.setObjectName(QStringLiteral("importProgress"));
        progress.setWindowModality(Qt::ApplicationModal);
        progress.setMinimumDuration(progressDelay);
        // Keeps the dialog from resetting itself, which would also clear its cancelled state.
        progress.setAutoReset(false);
        // The first setValue starts the clock for the minimum duration.
        progress.setValue(0);
        // Progress is counted in thousandths: 512 of 2048 gives 250. The cap of 999 keeps the
        // dialog short of its maximum until read returns, and a total of zero gives 0 instead of a
        // division by zero. Processing events delivers the click on Cancel, and the returned false
        // then tells the importer to stop.
        importer->setReadProgress([&progress](qint64 done, qint64 total) {
            progress.setValue(total > 0 ? int(qMin<qint64>(done * 1000 / total, 999)) : 0);
            QCoreApplication::processEvents();
            return !progress.wasCanceled();
        });
        error = importer->read(project, fileName);
        // The callback refers to the local progress dialog while the importer lives on in the
        // member, so it must be removed before this block ends.
        importer->setReadProgress({});
    }
    // Cancelled: nothing to tell.
    if (importer->readCancelled())
        return false;
    if (error.isSet()) {
        ErrorDialog errors(this);
        errors.showError(error);
        return false;
    }
    updateFromImporter();
    return true;
}

// Brings the form in line with a freshly read importer. The check box is set first, because
// updateUnknownIds takes its tool tip and the state of the Import button from it.
void ImportDialog::updateFromImporter()
{
    const bool offerUnknown = !importer->newIds().isEmpty() && formatCanAddIds();
    // Signals are blocked because toggled would run updateUnknownIds in the middle of this update.
    // It is called once below, when the box has its final state.
    importUnknownConcepts->blockSignals(true);
    importUnknownConcepts->setVisible(offerUnknown);
    // Checked beforehand when the file has new IDs alone: 0 known and 5 new would otherwise leave
    // nothing to import. With 10 known and 5 new the box is offered unchecked. When it is not
    // offered it is unchecked, so a hidden box cannot ask for new IDs.
    importUnknownConcepts->setChecked(offerUnknown && importer->knownIds().isEmpty());
    importUnknownConcepts->blockSignals(false);
    // Without the check box its gap closes as well. A layout does not notice a changed spacer by
    // itself, hence the invalidate that follows.
    unknownSpacer->changeSize(20, offerUnknown ? 10 : 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    gridLayout->invalidate();
    updateKnownIds();
    updateUnknownIds();
    updateLeftOut();
    setupLanguages(importer->languagesFound());
    setupMetadataChoices();
}

void ImportDialog::updateLeftOut()
{
    // Fills and shows one list in the same way for the warnings and the apostrophes. An empty list
    // still gets its heading, but its frame is hidden.
    const auto list = [](QLabel* label, QScrollArea* area, const QString& heading, const QStringList& items) {
        label->setText(heading + QLatin1Char('\n') + items.join(QLatin1Char('\n')));
        // The heading and ListLinesShown lines show at once; the rest scrolls.
        area->setMaximumHeight((ListLinesShown + 1) * QFontMetrics(label->font()).lineSpacing() + 4);
        area->setVisible(!items.isEmpty());
    };
    const QStringList warnings = importer->warnings();
    list(leftOut, leftOutScroll, tr("Left out (%n):", nullptr, int(warnings.size())), warnings);
    // Taking over altered cells needs a deliberate choice for the file just read, so the box
    // starts unchecked even when it was checked before.
    importAltered->setChecked(false);
    importAltered->setVisible(importer->alteredCellCount() > 0);
    const QStringList taken = importer->apostrophesTakenBack();
    list(apostrophes, apostrophesScroll,
         tr("Apostrophes taken back (%n, the file holds the single-quote fix of the CSV export):", nullptr,
            int(taken.size())),
         taken);
}

void ImportDialog::updateKnownIds()
{
    const QStringList ids = importer->knownIds();
    conceptCount->setText(QString::number(ids.size()));
    conceptCountText->setText(ids.size() == 1 ? tr("existing ID found") : tr("existing IDs found"));
    setIdListToolTip(QStringLiteral("The following translation IDs will be imported:"), ids, conceptCountText,
                     conceptCount);
}

// Runs after a read and on each toggle of the check box. The IDs stay the same on a toggle, but
// the tool tip and the state of the Import button can change.
void ImportDialog::updateUnknownIds()
{
    // The box is connected before an importer exists, so a null importer counts as having no new
    // IDs.
    const QStringList ids = importer ? importer->newIds() : QStringList();
    unknownCount->setVisible(!ids.isEmpty());
    unknownCountText->setVisible(!ids.isEmpty());
    unknownCount->setText(QString::number(ids.size()));
    // The IDs themselves, the first few of them: a user sees what the file holds that the
    // project does not (an ID a spreadsheet program changed, a typing error). In one line: a
    // long ID (a gettext message) is elided, whole in the tool tip.
    const QFontMetrics metrics(unknownCountText->font());
    // The width is shared among the IDs named: one gets about 60 average characters, two get 30
    // each, three or more get 20 each. With no IDs the loop does not run, so the division by their
    // number is never reached with zero.
    const int widest = metrics.averageCharWidth() * UnknownLineCharacters;
    QStringList named;
    for (QString id : ids.mid(0, MaxIdsInLabel)) {
        // A line break inside an ID is shown as a return arrow, which keeps the label to one line.
        // The loop takes a copy of each ID, so the tool tip below still gets the unchanged text.
        id.replace(QLatin1Char('\n'), QChar(0x21B5));
        named << metrics.elidedText(id, Qt::ElideMiddle, widest / int(qMin<qsizetype>(ids.size(), MaxIdsInLabel)));
    }
    // Five unknown IDs give three names followed by "and 2 more".
    if (ids.size() > MaxIdsInLabel)
        named << tr("and %1 more").arg(ids.size() - MaxIdsInLabel);
    unknownCountText->setText((ids.size() == 1 ? tr("unknown ID found: %1") : tr("unknown IDs found: %1"))
                                  .arg(named.join(QStringLiteral(", "))));
    setIdListToolTip(importUnknownConcepts->isChecked()
                         ? QStringLiteral("These IDs will be newly created:")
                         : QStringLiteral("These IDs are not part of your project and will be skipped:"),
                     ids, unknownCount, unknownCountText);
    // With no known IDs the check box alone decides whether an import is possible, so the button
    // has to follow it.
    importButton->setEnabled(canImport());
}

QString ImportDialog::idListToolTip(const QString& title, const QStringList& ids)
{
    QStringList items;
    for (const QString& id : ids.mid(0, MaxIdsInToolTip))
        items.append(id.toHtmlEscaped()); // IDs come from the file
    // Exactly 20 IDs are listed without dots; with 21 the first 20 and "..." appear.
    if (ids.size() > MaxIdsInToolTip)
        items.append(QStringLiteral("..."));
    // Both values go into one arg call, which replaces the markers in a single pass. With two
    // chained calls a "%2" inside the title would be taken for the second marker.
    return QStringLiteral("<table cellpadding='3'><tr><td>  <b>%1</b> <ul><li>%2</li></ul>  </td></tr></table>")
        .arg(title, items.join(QStringLiteral("</li><li>")));
}

void ImportDialog::setIdListToolTip(const QString& title, const QStringList& ids, QWidget* first, QWidget* second)
{
    const QString toolTip = idListToolTip(title, ids);
    first->setToolTip(toolTip);
    second->setToolTip(toolTip);
}

bool ImportDialog::canImport() const
{
    // Unknown IDs count only while their box is checked: a file with 0 known and 5 unknown IDs
    // cannot be imported with the box unchecked. The null check comes first, because the button
    // may be updated before a file is read.
    return importer && !mLanguages->selectedLanguages().isEmpty()
        && (!importer->knownIds().isEmpty() || importUnknownConcepts->isChecked());
}

void ImportDialog::setupLanguages(const QStringList& languages)
{
    const QStringList stored = GlobalSettings().lastImportLanguages(*project);
    // Connected before the list is filled, so changes signalled by the two calls below already
    // update the Import button.
    connect(mLanguages, &LanguageSelectionWidget::languagesChanged, this,
            [this] { importButton->setEnabled(canImport()); });
    // The languages found in the file must be in the widget before the remembered ones can be
    // checked among them.
    mLanguages->setLanguages(languages, true, false);
    mLanguages->setSelectedLanguages(stored);
}

void ImportDialog::setupMetadataChoices()
{
    // Cleared first, so that reading again does not append a second set of entries.
    approvedComboBox->clear();
    // The first entry is the preset: "import" when the file has approved columns, otherwise "don't
    // change". Each entry carries its enum value as data, and runImport reads that, so the wording
    // and the order can change without touching the import.
    if (importer->hasApprovedColumns())
        approvedComboBox->addItem(QStringLiteral("import"), int(Importer::ImportApprovedColumn));
    approvedComboBox->addItem(importer->hasApprovedColumns() ? QStringLiteral("don't import")
                                                             : QStringLiteral("don't change"),
                              int(Importer::KeepApproved));
    approvedComboBox->addItem(QStringLiteral("set"), int(Importer::MarkApproved));
    approvedComboBox->addItem(QStringLiteral("clear"), int(Importer::ClearApproved));
    approvedComboBox->setCurrentIndex(0);

    commentsComboBox->clear();
    // This case goes first: comments that stay in the files are not offered even when the table
    // has a column for them. Of the possible entries just "import" carries true, so the other
    // cases make runImport leave the comments out.
    const bool stayInFiles = importer->commentsStayInFiles();
    if (stayInFiles) {
        commentsComboBox->addItem(QStringLiteral("not imported"), false);
    } else if (importer->hasCommentColumn()) {
        commentsComboBox->addItem(QStringLiteral("import"), true);
        commentsComboBox->addItem(QStringLiteral("don't import"), false);
    } else {
        commentsComboBox->addItem(QStringLiteral("not found"), false);
    }
    // Enabled just where there are two entries to choose from.
    commentsComboBox->setEnabled(importer->hasCommentColumn() && !stayInFiles);
    commentsComboBox->setCurrentIndex(0);
    // Said only where a comment of the table would be lost.
    const QString notImported = importer->commentsNotImported();
    commentsNote->setText(notImported);
    commentsNote->setVisible(!notImported.isEmpty());
}

// Needs a successful readFile before it, as it uses the importer without checking for null. An
// error is shown here, so the caller need not show it again.
ImportResult ImportDialog::runImport()
{
    const QStringList languages = mLanguages->selectedLanguages();
    const bool createMissingIds = importUnknownConcepts->isChecked();
    const bool importComments = commentsComboBox->currentData().toBool();
    const auto approvedFlag = static_cast<Importer::ApprovedFlag>(approvedComboBox->currentData().toInt());
    ImportResult result;
    {
        BusyCursor busy;
        // Has to be set before importFile starts, since it is not one of that call's arguments.
        importer->setImportAlteredCells(importAltered->isChecked());
        result = importer->importFile(languages, createMissingIds, importComments, approvedFlag);
    }
    if (result.error.isSet()) {
        ErrorDialog errors(this);
        errors.showError(result.error);
        // An empty list is how importFile learns that nothing is to be reported or returned.
        result.nodes.clear();
        return result;
    }
    // Reached after a successful import only. The format follows from the importer's class, so a
    // .txt file read by another importer than ImporterExcel counts as "csv".
    Metrics::track(
        QStringLiteral("lx import"),
        {{QStringLiteral("format"),
          dynamic_cast<const ImporterExcel*>(importer.get()) ? QStringLiteral("xlsx") : QStringLiteral("csv")}});
    return result;
}
