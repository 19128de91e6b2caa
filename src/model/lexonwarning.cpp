#include "model/lexonwarning.h"

LexonWarning::LexonWarning(const QString &message)
    : Warning(message)
{
}

LexonWarning::~LexonWarning() = default;
