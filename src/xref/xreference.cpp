/*
 * Stores the parts of a reference as given, without checking them, and compares two references.
 */
#include "xref/xreference.h"

Xreference::Xreference(const QString& filePath, int offset, int line, int lineCount, const QString& matchText,
                       const QString& id, int idOffset)
    : m_filePath(filePath)
    , m_line(line)
    , m_lineCount(lineCount)
    , m_offset(offset)
    , m_matchText(matchText)
    , m_id(id)
    , m_idOffset(idOffset)
{
}

// Compares all fields, so two IDs at different positions in one match are unequal.
bool Xreference::operator==(const Xreference& other) const
{
    return m_filePath == other.m_filePath && m_line == other.m_line && m_lineCount == other.m_lineCount
        && m_offset == other.m_offset && m_matchText == other.m_matchText && m_id == other.m_id
        && m_idOffset == other.m_idOffset;
}
