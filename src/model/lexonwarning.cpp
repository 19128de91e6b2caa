/*
 * Hands the message to Warning; the place in a file goes into inherited fields, which only the
 * constructor body can set.
 */
#include "model/lexonwarning.h"

LexonWarning::LexonWarning(const QString& message)
    : Warning(message)
{
}

LexonWarning::LexonWarning(const QString& message, const QString& fileName, int lineNumber)
    : Warning(message)
{
    m_fileName = shownPath(fileName);
    m_lineNumber = lineNumber;
}

LexonWarning::~LexonWarning() = default;
