#include "model/ifileloader.h"

#include <QFileInfo>

bool IFileLoader::inspectTranslationFile(const QString& path, const QString& encoding, QString& sourceLanguage,
                                         QString& targetLanguage, QString& format, bool& textIds)
{
    sourceLanguage = QString();
    targetLanguage = QString();
    format = QString();
    textIds = false;
    return QFileInfo(path).isFile();
}
