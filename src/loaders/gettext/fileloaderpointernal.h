#pragma once

// What the PO loader's sources share: the messages of the IDs, worked out for a save.

#include "loaders/gettext/fileloaderpo.h"
#include "loaders/gettext/poentry.h"
#include "model/treenode.h"

#include <QHash>
#include <QMutexLocker>
#include <QString>
#include <QStringList>

namespace pointernal {

/// No language has more than six plural forms; a file that names no number of forms takes
/// this many, so that a wrong plural form cannot make an entry of any size.
constexpr int maxPluralForms = 100;

/// What identifies a message of a PO file: its context and its msgid. An absent context
/// equals an empty one, as strings do.
using MessageKey = QPair<QString, QString>;

struct MessageName
{
    QString msgid;
    QString pluralId;
    QString context;
};

/// The message of a translation ID: the path below the package, its last segment taken
/// apart into msgid, plural msgid and context.
MessageName messageName(const TreeNode* node, const QString& delimiter);

/// The index of a plural form among an entry's texts: 0 for the singular, 1 for "plural",
/// n for "plural n"; -1 for a form that names no index.
int pluralFormIndex(const QString& pluralForm);

/// The entries built for a file's IDs (FileLoaderPO::BuiltEntries), as the choice of one
/// per message reads them.
struct BuiltEntriesView
{
    const QList<POEntry>* entries;
    const QList<qsizetype>* firstOfKey;
    const QList<qsizetype>* nextOfKey;
};

} // namespace pointernal

/// The messages of the IDs for the preparation of one file. It looks them up in what the
/// loader knew when it began, without a lock: the files of a save are prepared on several
/// threads at once, each asking for every ID. What it had to work out joins the loader's
/// names when it ends.
class FileLoaderPO::NameLookup
{
public:
    NameLookup(const FileLoaderPO* loader, const QString& delimiter)
        : m_loader(loader)
        , m_delimiter(delimiter)
    {
        const QMutexLocker locker(&loader->m_namesMutex);
        m_known = loader->m_names;
    }
    ~NameLookup()
    {
        if (m_made.isEmpty())
            return;
        m_known = NameTable(); // Lets the loader's table change in place where it is no longer shared.
        const QMutexLocker locker(&m_loader->m_namesMutex);
        for (auto it = m_made.cbegin(); it != m_made.cend(); ++it)
            m_loader->m_names.insert(it.value());
    }
    NameLookup(const NameLookup&) = delete;
    NameLookup& operator=(const NameLookup&) = delete;

    const CachedName& name(const TreeNode* node)
    {
        // By reference: the threads that save other languages read the same nodes.
        const QStringList& treePath = node->treePathProperty()->valueRef();
        const qsizetype index = m_known.find(node, m_next);
        if (index >= 0) {
            m_next = index + 1;
            const CachedName& known = m_known.names.at(index);
            if (known.treePath == treePath && known.delimiter == m_delimiter)
                return known;
        }
        const auto made = m_made.constFind(node);
        if (made != m_made.constEnd() && made->treePath == treePath)
            return made.value();
        return m_made.insert(node, makeName(node, m_delimiter)).value();
    }

private:
    const FileLoaderPO* m_loader;
    const QString m_delimiter;
    NameTable m_known;
    /// Where the next name asked for is looked for first.
    qsizetype m_next = 0;
    QHash<const TreeNode*, CachedName> m_made;
};
