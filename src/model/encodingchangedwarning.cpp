#include "model/encodingchangedwarning.h"

EncodingChangedWarning::EncodingChangedWarning(const QString& messageTemplate, const QString& filePath,
                                               const QString& previousEncoding, const QString& newEncoding)
    // One multi-argument arg call: a path holding "%2" is not filled again.
    : LexonWarning(messageTemplate.arg(filePath, previousEncoding, newEncoding))
{
}

EncodingChangedWarning::~EncodingChangedWarning() = default;
