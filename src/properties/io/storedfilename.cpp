/*
 * Converts file names to and from the text a document keeps for them.
 */
#include "properties/io/storedfilename.h"

QString storedFileName(const QDir& base, const GFileName& name)
{
    const QString path = name.path();
    if (path.isEmpty())
        return QString();
    const QString relative = base.relativeFilePath(path);
    // Qt answers "." (older versions an empty text) for the directory itself.
    return relative.isEmpty() || relative == QLatin1String(".") ? QStringLiteral("./") : relative;
}

GFileName fileNameFromStored(const QDir& base, const QString& text)
{
    if (text.isEmpty())
        return GFileName();
    // Cleaning resolves the relative parts: in /a/b, "../c/x.png" becomes /a/c/x.png, and "./"
    // becomes /a/b.
    return GFileName(QDir::cleanPath(base.absoluteFilePath(text)));
}
