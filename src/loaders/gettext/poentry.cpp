/*
 * Builds and changes PO entries whose comment lists sit in a separate, implicitly shared block.
 * Reading an entry without the block gives one common empty list, while adding a comment, or
 * constructing with one, creates it. Copies of an entry share the block until a write detaches it.
 */
#include "loaders/gettext/poentry.h"

POEntry::POEntry(const QString& msgid, const QString& msgidPlural, const QString& msgctxt, const QStringList& msgstr,
                 const QStringList& flags, const QStringList& references, const QStringList& translatorComments,
                 const QStringList& extractedComments, const QStringList& previous)
    : m_msgid(msgid)
    , m_msgidPlural(msgidPlural)
    , m_msgctxt(msgctxt)
    , m_msgstr(msgstr)
    , m_flags(flags)
{
    if (references.isEmpty() && translatorComments.isEmpty() && extractedComments.isEmpty() && previous.isEmpty())
        return;
    Comments& made = comments();
    made.references = references;
    made.translatorComments = translatorComments;
    made.extractedComments = extractedComments;
    made.previous = previous;
}

const QStringList& POEntry::noLines()
{
    // The accessors return references, so the empty list has to outlive every call.
    static const QStringList none;
    return none;
}

POEntry::Comments& POEntry::comments()
{
    if (!m_comments)
        m_comments = new Comments;
    // A copy of an entry shares them until one of the two changes.
    return *m_comments.data();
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
    // Strings count by presence: an entry with an empty but present msgid is not empty. The line
    // number is not looked at, so an entry with nothing but a line is.
    return m_msgid.isNull() && m_msgidPlural.isNull() && m_msgctxt.isNull() && m_msgstr.isEmpty() && m_flags.isEmpty()
        && references().isEmpty() && translatorComments().isEmpty() && extractedComments().isEmpty()
        && previous().isEmpty();
}

void POEntry::clear()
{
    *this = POEntry();
}
