#include "model/ifileloader.h"

#include "core/error.h"
#include "core/filetools.h"
#include "model/ierrorreporter.h"

#include <QCoreApplication>
#include <QFileInfo>

void writePreparedTranslationFile(const PreparedTranslationFile& file, IErrorReporter* reporter,
                                  FileTools::PendingWrite* writtenAhead)
{
    if (reporter) {
        for (const std::shared_ptr<const Error>& warning : file.warningsBeforeWrite)
            reporter->reportWarning(*warning);
    }
    // Through a save file: a failed write leaves the old file as it was.
    if (file.write && writtenAhead)
        writtenAhead->commit();
    else if (file.write)
        FileTools::writeFile(file.path, file.bytes, file.textMode);
    if (reporter) {
        for (const std::shared_ptr<const Error>& warning : file.warningsAfterWrite)
            reporter->reportWarning(*warning);
    }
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
