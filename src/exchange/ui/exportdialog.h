#pragma once

#include "model/lexonerror.h"
#include "shell/globalsettings.h"
#include "widgets/gfiledialog.h"

#include <QDialog>
#include <QSharedPointer>

#include <memory>

class Exporter;
class ItemSelectionModel;
class LanguageSelectionWidget;
class Project;
class QCheckBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

/// The export command and its dialog: the file kind, the languages, the metadata columns and
/// whether only the selected IDs go out. The choices are remembered only after an export
/// succeeded; the file kind as soon as an exporter is built for it.
class ExportDialog : public QDialog
{
    Q_OBJECT

public:
    ExportDialog(QWidget* parent, QSharedPointer<Project> project);
    ~ExportDialog() override;

    /// Shows "export selected only" just with a selection, and presets the other choices from
    /// the settings and from what the project's IDs carry.
    void setSelectionAvailable(bool hasSelection);
    /// Every project language, the remembered ones checked; "Next..." needs at least one.
    void initLanguages();
    /// The file type of the chosen kind, and the remembered path with that type's suffix.
    void fileTypesAndPath(GFileTypes& types, QString& path) const;
    /// Builds the exporter of the chosen kind; remembers the kind and reports its use.
    void createExporter();
    /// Hands the choices to the exporter and lets it read the IDs (the selected ones, or all)
    /// in the languages from the model; on success the IDs it exports are exportedIds.
    LexonError prepareExport(const QStringList& languages, const QSharedPointer<ItemSelectionModel>& selectionModel);
    /// prepareExport, then the file written, on this thread.
    LexonError runExport(const QString& fileName, const QStringList& languages,
                         const QSharedPointer<ItemSelectionModel>& selectionModel);

    /// The whole command, from the dialog to the written file or the error shown. The file is
    /// written on a worker thread while the window goes on painting, under a progress dialog
    /// when it takes more than a moment. What was written and where, for the window's status
    /// bar; empty when nothing was (cancelled, or an error shown).
    static QString exportProject(QWidget* parent, QSharedPointer<Project> project,
                                 QSharedPointer<ItemSelectionModel> selectionModel);

    /// `path` with its file name's suffix made `extension` (".xlsx"); the folders stay.
    static QString withExtension(const QString& path, const QString& extension);
    /// The file name chosen with the extension of the format chosen (".csv", ".xlsx"): a suffix
    /// of another table format (.xlsx, .xls, .ods, .csv, .txt, .tsv) is replaced, any other
    /// suffix kept and the extension added ("v1.2" becomes "v1.2.csv").
    static QString withFormatExtension(const QString& fileName, const QString& extension);

private:
    void setupForm();
    QVBoxLayout* setupFormats();
    QVBoxLayout* setupLanguages();
    QVBoxLayout* setupMetadata();
    QHBoxLayout* setupButtons();
    void scanMetadata();
    /// The languages checked in the dialog.
    QStringList selectedLanguages() const;

    QSharedPointer<Project> project;
    GlobalSettings settings;
    std::unique_ptr<Exporter> exporter;
    bool hasComments = false;
    bool hasDescriptions = false;
    qsizetype exportedIds = 0;

    QRadioButton* excelXlsxFormat = nullptr;
    QRadioButton* excelCsvFormat = nullptr;
    QRadioButton* googleCsvFormat = nullptr;
    LanguageSelectionWidget* mLanguages = nullptr;
    QCheckBox* exportApprovedFlags = nullptr;
    QCheckBox* exportComments = nullptr;
    QCheckBox* exportSelected = nullptr;
    QPushButton* cancelButton = nullptr;
    QPushButton* nextButton = nullptr;
};
