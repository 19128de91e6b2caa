#include "model/ifileloader.h"

#include "core/error.h"
#include "core/filetools.h"
#include "model/ierrorreporter.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

void writePreparedTranslationFile(const PreparedTranslationFile& file, IErrorReporter* reporter,
                                  FileTools::PendingWrite* writtenAhead)
{
    if (reporter) {
        // A refused edit comes as an error: the save did not write what the user did.
        for (const std::shared_ptr<const Error>& warning : file.warningsBeforeWrite) {
            if (dynamic_cast<const Warning*>(warning.get()))
                reporter->reportWarning(*warning);
            else
                reporter->reportError(*warning);
        }
    }
    // Through a save file: a failed write leaves the old file as it was. A file that holds
    // these bytes already is left alone: its time tells other programs nothing changed.
    if (file.write && writtenAhead)
        writtenAhead->commit();
    else if (file.write && !holdsPreparedBytes(file))
        FileTools::writeFile(file.path, file.bytes, file.textMode);
    if (reporter) {
        for (const std::shared_ptr<const Error>& warning : file.warningsAfterWrite)
            reporter->reportWarning(*warning);
    }
}

bool holdsPreparedBytes(const PreparedTranslationFile& file)
{
    if (!file.write || file.path.isEmpty() || (file.textMode && !FileTools::textModeWritesBytesAsGiven))
        return false;
    // The size first: a file of another size is read no further.
    const QFileInfo info(file.path);
    if (!info.isFile() || info.size() != file.bytes.size())
        return false;
    QFile existing(file.path);
    if (!existing.open(QIODevice::ReadOnly))
        return false;
    return existing.readAll() == file.bytes;
}

bool IFileLoader::inspectTranslationFile(const QString& path, const QString& encoding, QString& sourceLanguage,
                                         QString& targetLanguage, QString& format, bool& textIds)
{
    sourceLanguage = QString();
    targetLanguage = QString();
    format = QString();
    textIds = false;
    return QFileInfo(path).isFile();
}

bool IFileLoader::inspectTranslationFileText(const QString& path, const QString& encoding, QString& sourceLanguage,
                                             QString& sourceText, QString& targetLanguage, QString& format,
                                             bool& textIds)
{
    sourceText = QString();
    return inspectTranslationFile(path, encoding, sourceLanguage, targetLanguage, format, textIds);
}

PreparedTranslationFile IFileLoader::prepareTranslationFile(const QSharedPointer<Project>&, const QString&, TreeNode*)
{
    throw Error(QCoreApplication::translate("IFileLoader", "This file format is saved one file at a time."));
}
