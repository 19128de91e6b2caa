#include "loaders/gettext/poentry.h"

POEntry::POEntry(const QString& msgid, const QString& msgidPlural, const QString& msgctxt, const QStringList& msgstr,
                 const QStringList& flags, const QStringList& references, const QStringList& translatorComments,
                 const QStringList& extractedComments, const QStringList& previous)
    : m_msgid(msgid)
    , m_msgidPlural(msgidPlural)
    , m_msgctxt(msgctxt)
    , m_msgstr(msgstr)
    , m_flags(flags)
    , m_references(references)
    , m_translatorComments(translatorComments)
    , m_extractedComments(extractedComments)
    , m_previous(previous)
{
}

void POEntry::setMsgidPlural(const QString& msgidPlural)
{
    // Presence is what makes an entry plural, so a null argument still counts as present.
    m_msgidPlural = msgidPlural.isNull() ? QString(QLatin1String("")) : msgidPlural;
}

const QString& POEntry::fuzzyFlag()
{
    static const QString flag = QStringLiteral("fuzzy");
    return flag;
}

void POEntry::addFlag(const QString& flag)
{
    if (!hasFlag(flag))
        m_flags.append(flag);
}

void POEntry::removeFlag(const QString& flag)
{
    m_flags.removeOne(flag);
}

bool POEntry::isEmpty() const
{
    return m_msgid.isNull() && m_msgidPlural.isNull() && m_msgctxt.isNull() && m_msgstr.isEmpty() && m_flags.isEmpty()
        && m_references.isEmpty() && m_translatorComments.isEmpty() && m_extractedComments.isEmpty()
        && m_previous.isEmpty();
}

void POEntry::clear()
{
    *this = POEntry();
}
