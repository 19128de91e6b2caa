#pragma once

#include "model/lexonwarning.h"

/// Reported when a translation file had to be written in another character set than it had.
class EncodingChangedWarning : public LexonWarning
{
public:
    /// %1 in the template is the file, %2 the previous encoding, %3 the new one.
    EncodingChangedWarning(const QString& messageTemplate, const QString& filePath, const QString& previousEncoding,
                           const QString& newEncoding);
    ~EncodingChangedWarning() override;
};
