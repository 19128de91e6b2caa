#pragma once

#include <QSharedData>
#include <QSharedDataPointer>
#include <QString>
#include <QStringList>

#include <utility>

/// One entry of a gettext PO file. A null string is absent; an empty one is present but empty
/// (an empty "msgctxt" differs from no context).
class POEntry
{
public:
    POEntry() = default;
    POEntry(const QString& msgid, const QString& msgidPlural, const QString& msgctxt, const QStringList& msgstr,
            const QStringList& flags = {}, const QStringList& references = {},
            const QStringList& translatorComments = {}, const QStringList& extractedComments = {},
            const QStringList& previous = {});

    const QString& msgid() const { return m_msgid; }
    const QString& msgidPlural() const { return m_msgidPlural; }
    const QString& msgctxt() const { return m_msgctxt; }
    /// One text for a singular entry, one per plural form for a plural entry.
    const QStringList& msgstr() const { return m_msgstr; }
    const QStringList& flags() const { return m_flags; }
    const QStringList& references() const { return m_comments ? m_comments->references : noLines(); }
    const QStringList& translatorComments() const { return m_comments ? m_comments->translatorComments : noLines(); }
    const QStringList& extractedComments() const { return m_comments ? m_comments->extractedComments : noLines(); }
    const QStringList& previous() const { return m_comments ? m_comments->previous : noLines(); }
    bool hasPlural() const { return !m_msgidPlural.isNull(); }
    /// The line of the file on which the entry's msgid stands; -1 for an entry not read from a file.
    int line() const { return m_line; }
    void setLine(int line) { m_line = line; }

    void setMsgid(const QString& msgid) { m_msgid = msgid; }
    void setMsgctxt(const QString& msgctxt) { m_msgctxt = msgctxt; }
    /// Makes the entry a plural one, also when given a null string.
    void setMsgidPlural(const QString& msgidPlural);
    void setMsgstr(const QStringList& msgstr) { m_msgstr = msgstr; }
    void addMsgstr(const QString& text) { m_msgstr.append(text); }
    void addMsgstr(QString&& text)
    {
        // Most entries have one text: a list made for it, without room to grow.
        if (m_msgstr.isEmpty() && !m_msgstr.isDetached())
            m_msgstr = QStringList{std::move(text)};
        else
            m_msgstr.append(std::move(text));
    }
    void addTranslatorComment(const QString& text) { comments().translatorComments.append(text); }
    void addExtractedComment(const QString& text) { comments().extractedComments.append(text); }
    void addReference(const QString& text) { comments().references.append(text); }
    void addPrevious(const QString& text) { comments().previous.append(text); }

    /// The flag of a translation that waits for a translator's check.
    static const QString& fuzzyFlag();
    bool hasFlag(const QString& flag) const { return m_flags.contains(flag); }
    void addFlag(const QString& flag);
    /// Removes the first occurrence only.
    void removeFlag(const QString& flag);

    bool isEmpty() const;
    void clear();

private:
    /// The lines most entries read for a project lack (a load does not keep them): held apart,
    /// so that an entry without them is half as large.
    struct Comments : QSharedData
    {
        QStringList references;
        QStringList translatorComments;
        QStringList extractedComments;
        QStringList previous;
    };
    static const QStringList& noLines();
    /// The entry's own comments, made when there are none.
    Comments& comments();

    QString m_msgid;
    QString m_msgidPlural;
    QString m_msgctxt;
    QStringList m_msgstr;
    QStringList m_flags;
    /// Null when the entry has none of them.
    QSharedDataPointer<Comments> m_comments;
    int m_line = -1;
};

// Implicitly shared strings move by their bytes: a file's list of entries grows by
// reallocation instead of constructing every entry anew.
Q_DECLARE_TYPEINFO(POEntry, Q_RELOCATABLE_TYPE);
