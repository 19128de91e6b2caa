/*
 * Exports a project's translations to a workbook or a CSV file, from asking the user to reporting
 * what was written. exportProject drives it in a fixed order: fill the dialog from the selection
 * and the stored settings, run it, ask for a file name, create the exporter, prepare it, then
 * write on a worker thread. The dialog object outlives its modal run, because its widgets,
 * exporter and count are read afterwards. The format is stored as soon as the exporter is created,
 * the path and the other choices only after a successful write. runExport does the same preparing
 * and writing on the calling thread, without progress or messages.
 */
#include "exchange/ui/exportdialog.h"

#include "core/metrics.h"
#include "exchange/exportercsv.h"
#include "exchange/exporterexcel.h"
#include "model/collectnodesvisitor.h"
#include "model/conceptnode.h"
#include "model/foldernode.h"
#include "model/project.h"
#include "project/itemselectionmodel.h"
#include "setup/languageselectionwidget.h"
#include "shell/themestylesheets.h"
#include "widgets/busycursor.h"
#include "widgets/dialoganswerer.h"
#include "widgets/gmessagebox.h"
#include "widgets/theme.h"
#include "widgets/widgethelpers.h"

#include <QButtonGroup>
#include <QDir>
#include <QFileInfo>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QProgressDialog>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The values that stand for the format in the settings and in the metrics. createExporter stores
// them and setSelectionAvailable compares against them, so with a changed value an earlier stored
// choice is no longer recognised.
const QString XlsxFormat = QStringLiteral("xlsx");
const QString ExcelCsvFormat = QStringLiteral("excel");
const QString GoogleCsvFormat = QStringLiteral("google");

// The frame is the parent of the options put in it, which is what makes radio buttons inside it
// exclude each other.
QFrame* groupFrame(QWidget* parent, const QString& name)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    setThemeAwareStyleSheet(frame, groupFrameStyleSheet);
    return frame;
}

QLabel* label(QWidget* parent, const QString& name, const QString& text)
{
    auto* widget = new QLabel(text, parent);
    widget->setObjectName(name);
    return widget;
}

} // namespace

// The parameter hides the member of the same name and has been moved from, so in this body
// "project" is an empty pointer; code added here must use this->project. The form is not ready to
// run yet: setSelectionAvailable and initLanguages still have to fill it.
ExportDialog::ExportDialog(QWidget* parent, QSharedPointer<Project> project)
    : QDialog(parent, Qt::Sheet)
    , project(std::move(project))
{
    setupForm();
    cancelButton->setFocus();
}

ExportDialog::~ExportDialog() = default;

// The helpers create the member widgets and return layouts that have no parent; adding a layout
// here hands over its ownership. The connections and the tab order come last because they need the
// widgets the helpers made.
void ExportDialog::setupForm()
{
    setObjectName(QStringLiteral("ExportDialog"));
    setWindowTitle(tr("Export translations"));
    resize(371, 456);
    keepTitleWhole(this);

    auto* verticalLayout_2 = new QVBoxLayout(this);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    QMargins margins = verticalLayout_2->contentsMargins();
    margins.setBottom(6);
    verticalLayout_2->setContentsMargins(margins);

    auto* verticalLayout = new QVBoxLayout;
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(15);
    verticalLayout->addWidget(label(this, QStringLiteral("label"), tr("<h2>Export translations</h2>")));

    verticalLayout->addLayout(setupFormats());
    verticalLayout->addLayout(setupLanguages());
    verticalLayout->addLayout(setupMetadata());
    verticalLayout_2->addLayout(verticalLayout);

    exportSelected = new QCheckBox(tr("export selected translation ids only"), this);
    exportSelected->setObjectName(QStringLiteral("exportSelected"));
    verticalLayout_2->addWidget(exportSelected);
    verticalLayout_2->addStretch(100);

    verticalLayout_2->addLayout(setupButtons());
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(nextButton, &QPushButton::clicked, this, &QDialog::accept);

    setTabOrder(cancelButton, nextButton);
    setTabOrder(nextButton, excelCsvFormat);
    setTabOrder(excelCsvFormat, googleCsvFormat);
    setTabOrder(googleCsvFormat, mLanguages);
    setTabOrder(mLanguages, exportSelected);
}

QVBoxLayout* ExportDialog::setupFormats()
{
    auto* formatLayout = new QVBoxLayout;
    formatLayout->setSpacing(6);
    formatLayout->addWidget(label(this, QStringLiteral("label_2"), tr("Format:")));
    QFrame* formatGroupBox = groupFrame(this, QStringLiteral("formatGroupBox"));
    auto* verticalLayout_3 = new QVBoxLayout(formatGroupBox);
    verticalLayout_3->setSpacing(6);
    excelXlsxFormat = new QRadioButton(tr("Excel xlsx file"), formatGroupBox);
    excelXlsxFormat->setObjectName(QStringLiteral("excelXlsxFormat"));
    // Checked from the start, so that one format is chosen even when the stored one matches none
    // of the three.
    excelXlsxFormat->setChecked(true);
    excelCsvFormat = new QRadioButton(tr("CSV file (Numbers, LibreOffice)"), formatGroupBox);
    excelCsvFormat->setObjectName(QStringLiteral("excelCsvFormat"));
    excelCsvFormat->setToolTip(tr("<html><head/><body><p>CSV, semicolon-separated, UTF-8</p></body></html>"));
    googleCsvFormat = new QRadioButton(tr("CSV file (Google Docs)"), formatGroupBox);
    googleCsvFormat->setObjectName(QStringLiteral("googleCsvFormat"));
    googleCsvFormat->setToolTip(tr("CSV, comma-separated, UTF-8, single-quote fix"));
    for (QRadioButton* button : {excelXlsxFormat, excelCsvFormat, googleCsvFormat})
        verticalLayout_3->addWidget(button);
    formatLayout->addWidget(formatGroupBox);
    return formatLayout;
}

QVBoxLayout* ExportDialog::setupLanguages()
{
    auto* languagesLayout = new QVBoxLayout;
    languagesLayout->setSpacing(6);
    languagesLayout->addWidget(label(this, QStringLiteral("mLanguagesLabel"), tr("Languages:")));
    // Holds no languages until initLanguages fills it.
    mLanguages = new LanguageSelectionWidget(this);
    mLanguages->setObjectName(QStringLiteral("mLanguages"));
    mLanguages->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::MinimumExpanding);
    languagesLayout->addWidget(mLanguages);
    return languagesLayout;
}

// Both boxes start unticked; setSelectionAvailable ticks them from the settings and from what the
// project holds. Descriptions have no box, since prepareExport includes them whenever the scan
// found one.
QVBoxLayout* ExportDialog::setupMetadata()
{
    auto* metadataLayout = new QVBoxLayout;
    metadataLayout->setSpacing(6);
    metadataLayout->addWidget(label(this, QStringLiteral("label_3"), tr("Include metadata:")));
    QFrame* metadataGroupBox = groupFrame(this, QStringLiteral("metadataGroupBox"));
    auto* verticalLayout_4 = new QVBoxLayout(metadataGroupBox);
    verticalLayout_4->setSpacing(6);
    exportApprovedFlags = new QCheckBox(tr("\"Approved\" flags"), metadataGroupBox);
    exportApprovedFlags->setObjectName(QStringLiteral("exportApprovedFlags"));
    exportComments = new QCheckBox(tr("Comments"), metadataGroupBox);
    exportComments->setObjectName(QStringLiteral("exportComments"));
    verticalLayout_4->addWidget(exportApprovedFlags);
    verticalLayout_4->addWidget(exportComments);
    metadataLayout->addWidget(metadataGroupBox);
    return metadataLayout;
}

QHBoxLayout* ExportDialog::setupButtons()
{
    auto* buttonLayout = new QHBoxLayout;
    buttonLayout->addStretch();
    cancelButton = new QPushButton(tr("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    // With auto-default off, Return pressed while Cancel has the initial focus triggers the
    // default button, Next; Space still presses Cancel.
    cancelButton->setAutoDefault(false);
    nextButton = new QPushButton(tr("Next..."), this);
    nextButton->setObjectName(QStringLiteral("nextButton"));
    nextButton->setDefault(true);
    buttonLayout->addWidget(cancelButton);
    buttonLayout->addWidget(nextButton);
    return buttonLayout;
}

// Restores more than the selection box: it also scans the project and sets the metadata boxes and
// the format. It has to run before prepareExport, which takes hasDescriptions from that scan.
void ExportDialog::setSelectionAvailable(bool hasSelection)
{
    exportSelected->setVisible(hasSelection);
    // Without a selection the box is hidden and unticked, so a stored "selected only" cannot
    // narrow this export to nothing.
    exportSelected->setChecked(hasSelection && settings.lastExportSelectedOnly());
    scanMetadata();
    // Comments are ticked only when the project has some and the setting asks for them. Approved
    // flags are not scanned for and follow their setting alone.
    exportComments->setChecked(hasComments && settings.exportComments());
    exportApprovedFlags->setChecked(settings.exportApprovedFlags());
    const QString format = settings.lastExportFormat();
    // An empty value counts as xlsx; an unknown one matches no branch and leaves the checked
    // button as it is.
    if (format == XlsxFormat || format.isEmpty())
        excelXlsxFormat->setChecked(true);
    else if (format == ExcelCsvFormat)
        excelCsvFormat->setChecked(true);
    else if (format == GoogleCsvFormat)
        googleCsvFormat->setChecked(true);
}

// Goes over the IDs until both a description and a comment have been seen: with a description at
// the first ID and a comment at the fifth, it stops at the fifth. A project lacking either is
// scanned to its end. The flags are raised here and not lowered, so another call keeps what was
// found.
void ExportDialog::scanMetadata()
{
    for (const ConceptNode* node : CollectNodesVisitor(project->folderNode()).conceptNodes()) {
        if (!hasDescriptions && !node->description().isEmpty())
            hasDescriptions = true;
        if (!hasComments && !node->comment().isEmpty())
            hasComments = true;
        if (hasDescriptions && hasComments)
            return;
    }
}

void ExportDialog::initLanguages()
{
    const QStringList codes = project->languageCodes(LanguageSet::All);
    const QStringList stored = settings.lastExportLanguages(codes);
    // Connected before the widget is filled, so that a change it announces while being filled
    // already decides whether Next is enabled.
    connect(mLanguages, &LanguageSelectionWidget::languagesChanged, this,
            [this](const QStringList& languages) { nextButton->setEnabled(!languages.isEmpty()); });
    mLanguages->setLanguages(codes, true, false);
    mLanguages->setSelectedLanguages(stored);
}

QStringList ExportDialog::selectedLanguages() const
{
    return mLanguages->selectedLanguages();
}

// Swaps whatever follows the last dot of the file name for the extension. It serves the path
// suggested in the file dialog, where the earlier file's suffix is to give way: "/tmp/a.csv" with
// ".xlsx" becomes "/tmp/a.xlsx".
QString ExportDialog::withExtension(const QString& path, const QString& extension)
{
    // "OUT.XLSX" already has the suffix ".xlsx".
    if (path.endsWith(extension, Qt::CaseInsensitive))
        return path;
    // A dot in a folder's name is no suffix.
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // In "/my.dir/table" the last dot is at 3 and the last slash at 7, so the path is kept whole
    // and only extended. With neither present both are -1, and the path is kept as well.
    return (dot > slash ? path.left(dot) : path) + extension;
}

// Works on the name the user answered with, where a dot may be part of the name, so only known
// table suffixes are taken off: "table.csv" becomes "table.xlsx", but "report.v2" becomes
// "report.v2.xlsx", where withExtension would give "report.xlsx". A name that already fits keeps
// its spelling, capitals included.
QString ExportDialog::withFormatExtension(const QString& fileName, const QString& extension)
{
    if (fileName.endsWith(extension, Qt::CaseInsensitive))
        return fileName;
    // None of these suffixes is the ending of another, so their order does not matter: "a.xlsx"
    // does not end in ".xls".
    for (const char* other : {".xlsx", ".xls", ".ods", ".csv", ".txt", ".tsv"}) {
        if (fileName.endsWith(QLatin1String(other), Qt::CaseInsensitive))
            return fileName.chopped(qsizetype(qstrlen(other))) + extension;
    }
    return fileName + extension;
}

void ExportDialog::fileTypesAndPath(GFileTypes& types, QString& path) const
{
    // Both CSV choices share one extension; they differ only in how createExporter sets up the
    // exporter. Exactly one extension is listed, and exportProject takes the first as the one the
    // file must have.
    const QString extension = excelXlsxFormat->isChecked() ? QStringLiteral(".xlsx") : QStringLiteral(".csv");
    types.extensions = {extension};
    types.descriptions = {
        {extension, excelXlsxFormat->isChecked() ? tr("Excel Workbook") : tr("Comma separated values")}};
    path = withExtension(settings.lastImportExportPath(), extension);
}

// Has to run before prepareExport and runExport, which use the exporter without testing it. A
// further call replaces the exporter with a new one.
void ExportDialog::createExporter()
{
    QString format;
    if (excelXlsxFormat->isChecked()) {
        exporter = std::make_unique<ExporterExcel>();
        format = XlsxFormat;
    } else {
        // Kept under its own type until it is set up, because the separator and quote setters are
        // called on ExporterCSV. The other CSV format leaves the exporter with its defaults.
        auto csv = std::make_unique<ExporterCSV>();
        if (googleCsvFormat->isChecked()) {
            csv->setSemicolonSeparator(false);
            csv->setSingleQuoteFix(true);
            format = GoogleCsvFormat;
        } else {
            format = ExcelCsvFormat;
        }
        exporter = std::move(csv);
    }
    Metrics::track(QStringLiteral("lx export"), {{QStringLiteral("format"), format}});
    // Stored before anything is written, so the format is remembered even when the export then
    // fails.
    settings.setLastExportFormat(format);
}

// Copies the choices from the widgets to the exporter and calls its prepare last, once the
// project, the options and the IDs are in place. Nothing is written to the file here by this
// class; the write is a separate step, so that it can run on another thread.
LexonError ExportDialog::prepareExport(const QStringList& languages,
                                       const QSharedPointer<ItemSelectionModel>& selectionModel)
{
    exporter->setProject(project);
    exporter->setIncludeDescription(hasDescriptions);
    exporter->setIncludeComments(exportComments->isChecked());
    exporter->setIncludeApprovedFlags(exportApprovedFlags->isChecked());
    // The selection counts only when the box is ticked and there is a selection model; a null
    // model falls back to every ID of the project.
    exporter->setConcepts(exportSelected->isChecked() && selectionModel
                              ? selectionModel->selectedNodesInTreeOrder()
                              : CollectNodesVisitor(project->folderNode()).conceptNodes());
    // Counted from what the exporter was given, so the progress text and the final message name
    // the number exported, not the size of the project.
    exportedIds = exporter->concepts().size();
    return exporter->prepare(languages);
}

// Blocks until the file is written. An error from preparing is returned as it is, and the write is
// not started.
LexonError ExportDialog::runExport(const QString& fileName, const QStringList& languages,
                                   const QSharedPointer<ItemSelectionModel>& selectionModel)
{
    const LexonError prepared = prepareExport(languages, selectionModel);
    if (prepared.isSet())
        return prepared;
    return exporter->write(fileName);
}

namespace {

// A wait this long goes unremarked; a longer one shows the progress dialog.
constexpr int ProgressDelayMs = 400;

/// Writes the prepared export on a worker thread while this one goes on with its events, so
/// that the windows are painted; past a moment, a progress dialog (modal: nothing changes the
/// project meanwhile, though the write reads no model object) says what is being written.
LexonError writeAside(QWidget* parent, Exporter& exporter, const QString& fileName, const QString& label)
{
    // A thread of its own: the global pool may be busy with a scan of the sources.
    QThreadPool thread;
    thread.setMaxThreadCount(1);
    QFutureWatcher<LexonError> watcher;
    QEventLoop loop;
    // Connected before the future is set, so that the end of even a very short write is not
    // missed.
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    // The exporter is captured by reference, which holds only because this function does not
    // return before the write has ended; the file name is copied.
    watcher.setFuture(QtConcurrent::run(&thread, [&exporter, fileName] { return exporter.write(fileName); }));
    // A range from 0 to 0 shows a busy bar instead of a percentage, as the write reports no
    // progress. There is no cancel button because nothing here could stop the write.
    QProgressDialog progress(label, QString(), 0, 0, parent, Qt::Sheet);
    progress.setObjectName(QStringLiteral("exportProgress"));
    progress.setWindowTitle(ExportDialog::tr("Export translations"));
    progress.setCancelButton(nullptr);
    // Window modality blocks the parent's window, so without a parent the whole application is
    // blocked instead.
    progress.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    // The dialog goes away when this function returns, not when a value reaches the maximum.
    progress.setAutoClose(false);
    progress.setMinimumDuration(ProgressDelayMs);
    // The first value starts the dialog's own timer, which shows it after the delay.
    progress.setValue(0);
    // A write that ends between this test and exec is no problem: its notice waits in this
    // thread's event queue and quits the loop once it runs. User input is left out because the
    // progress dialog blocks nothing during the delay before it is shown.
    if (!watcher.isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Should the loop end for another reason than the finished write, this still waits, so that
    // there is a result to read and the worker no longer uses the exporter.
    watcher.waitForFinished();
    return watcher.result();
}

// One has a text of its own; every other count, zero included, takes the plural: "0 IDs", "1 ID",
// "2 IDs". The texts are looked up in the dialog's translation context, as this is a free
// function.
QString idCount(qsizetype count)
{
    return count == 1 ? ExportDialog::tr("1 ID") : ExportDialog::tr("%1 IDs").arg(count);
}

} // namespace

// Returns the message to show after a successful export, and an empty string when there is no
// project, when the user backs out or when the export fails. The caller cannot tell these apart,
// but a failure has already been shown in a message box.
QString ExportDialog::exportProject(QWidget* parent, QSharedPointer<Project> project,
                                    QSharedPointer<ItemSelectionModel> selectionModel)
{
    if (!project)
        return QString();
    ExportDialog dialog(parent, project);
    dialog.setSelectionAvailable(selectionModel && !selectionModel->selectedNodes().isEmpty());
    dialog.initLanguages();
    if (DialogAnswerer::runModal(dialog) != QDialog::Accepted)
        return QString();

    GFileTypes types;
    QString path;
    dialog.fileTypesAndPath(types, path);
    const QString answered = GFileDialog::getSaveFileName(parent, tr("Export file name"), path, types, true, false);
    if (answered.isEmpty())
        return QString();
    // The file is named for what it holds: a CSV file named "table.xlsx" would be taken for a
    // workbook by every program but this one.
    const QString fileName = withFormatExtension(answered, types.extensions.first());
    // The file dialog asked about replacing the file named there, not this one.
    if (fileName != answered && QFileInfo::exists(fileName)
        && GMessageBox::question(tr("%1 already exists.").arg(QDir::toNativeSeparators(fileName)),
                                 tr("The file is named for the format chosen. Do you want to replace it?"))
            != QMessageBox::Yes)
        return QString();

    // Read once, so that the languages exported, stored and counted in the message are the same.
    const QStringList languages = dialog.selectedLanguages();
    const QString shownName = QDir::toNativeSeparators(fileName);
    // Declared outside the block so that the busy object is gone before an error box opens.
    LexonError error;
    {
        // A workbook of a large project takes seconds, the spreadsheet script among them.
        BusyCursor busy;
        dialog.createExporter();
        // Preparing stays on this thread and only the write moves to the worker. An error from
        // either ends up in the same message box below.
        error = dialog.prepareExport(languages, selectionModel);
        if (!error.isSet())
            error = writeAside(parent, *dialog.exporter, fileName,
                               tr("Writing %1 to %2...").arg(idCount(dialog.exportedIds), shownName));
    }
    if (error.isSet()) {
        GMessageBox box(GMessageBox::Critical);
        box.setTexts(tr("Error"), error.text());
        // A file name is no markup.
        if (box.box())
            box.box()->setTextFormat(Qt::PlainText);
        box.exec();
        return QString();
    }
    // Reached only after a successful write, so a failed export leaves the remembered path,
    // languages and options as they were.
    GlobalSettings& settings = dialog.settings;
    settings.setLastImportExportPath(fileName);
    settings.setLastExportLanguages(languages);
    settings.setLastExportSelectedOnly(dialog.exportSelected->isChecked());
    settings.setExportApprovedFlags(dialog.exportApprovedFlags->isChecked());
    settings.setExportComments(dialog.exportComments->isChecked());
    // All three values go in with one arg call, which replaces the markers in a single pass: a
    // "%1" inside the file name stays as it is, where chained calls could take it for a marker.
    return tr("Exported %1 in %2 to %3")
        .arg(idCount(dialog.exportedIds),
             languages.size() == 1 ? tr("1 language") : tr("%1 languages").arg(languages.size()), shownName);
}
