#include "project/datamodelreader.h"

#include "core/error.h"
#include "core/parallelruns.h"
#include "model/conceptnode.h"
#include "model/foldernode.h"
#include "model/project.h"
#include "model/translation.h"
#include "project/projectfilereading.h"
#include "project/validateprojectvisitor.h"
#include "properties/io/propertyfilesourcexmlplain.h"
#include "properties/io/propertytextsourcebuffer.h"
#include "properties/io/xmlhelpers.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QFile>
#include <QObject>
#include <QSet>

#include <algorithm>
#include <limits>
#include <typeinfo>
#include <utility>
#include <vector>

// Opening a project file and proving the bytes of one about to be written: the general
// reader decides, the plain one goes first where it can.

using namespace ProjectFileReading;

namespace {

/// Errors about a file's content should say which file: a plain Error that does not
/// name it yet gets the file name; every other error passes on unchanged.
[[noreturn]] void rethrowNamingFile(const Error& error, const QString& fileName)
{
    if (typeid(error) != typeid(Error) || !error.fileName().isNull() || error.message().contains(fileName))
        throw;
    throw Error(error.message(), fileName, error.lineNumber());
}

QSharedPointer<Project> readProjectBytes(DataModelReader& reader, const QByteArray& bytes, const QString& fileName)
{
    // A buffer refuses documents of 2 GiB and more before it looks at them.
    if (bytes.size() >= std::numeric_limits<qint32>::max() || PropertyTextSourceBuffer::mayStartWithHeader(bytes)) {
        PropertyTextSourceBuffer header(bytes);
        QByteArrayView typeName;
        QByteArrayView application;
        int format = 0;
        int schema = 0;
        if (header.readHeader(typeName, format, schema, application)) {
            if (typeName != QByteArrayView("lexonedit_project"))
                throw Error(notAProjectFile(fileName));
            if (schema > 1)
                throw Error(QCoreApplication::translate("DataModelReader",
                                                        "This file was created with a newer version of LexonEdit"));
            return reader.readFromText(bytes, fileName);
        }
    }

    if (QSharedPointer<Project> project = reader.readFromXmlStream(bytes, fileName))
        return project;
    QDomDocument document;
    try {
        parseXml(document, bytes, nullptr, XmlEncoding::AsDeclared);
    } catch (const Error& error) {
        throw Error(xmlParserError(error.message(), error.lineNumber()), fileName, error.lineNumber());
    }
    if (document.documentElement().tagName() != QLatin1String("lexonedit_project"))
        throw Error(notAProjectFile(fileName));
    upgradeProjectDom(document);
    return reader.readFromDom(document, fileName);
}

/// The reader of a proof. An ID's translations are not made: what the project's check looks at
/// in them is noted as they are read. Translations that are not plain child texts are made, and
/// let go once the ID is read, their languages noted then. A folder read whole is checked as the
/// project's check would check it, and its children are let go: proving a project file holds
/// one branch of its tree at a time, and makes each in the memory of the branch before.
/// Runs of IDs and folders that the writer wrote apart are passed over by the read and proven
/// each on a thread of its own, by a reader of its own; the folders they stand in are checked
/// once they are. Nothing observes the nodes of a proof: they are made and let go on any
/// thread, as the loaders make theirs, while the window's thread waits for the proof.
class ProvingReader : public DataModelReader
{
public:
    Property* createElement(const QString& tag, PropertyList* list) override
    {
        // A translation made among noted ones would be out of their order: such a file is the
        // general reader's to prove.
        if (m_pending && m_pendingNoted && list == m_pending->translations())
            throw Error(QStringLiteral("A translation made among noted ones"));
        Property* made = DataModelReader::createElement(tag, list);
        if (auto* node = dynamic_cast<TreeNode*>(made)) {
            // An ID holds no nodes: when a node begins, the ID before it is read whole.
            settle();
            m_pending = dynamic_cast<ConceptNode*>(node);
            const int depth = depthOfItemsIn(list);
            if (auto* folder = dynamic_cast<FolderNode*>(node)) {
                m_depths.insert(folder->children(), depth + 1);
                m_folderDepths.insert(folder, depth);
            }
        }
        return made;
    }

    void itemRead(PropertyList* list, Property* item) override
    {
        if (item == m_pending) {
            settle();
            return;
        }
        auto* folder = dynamic_cast<FolderNode*>(item);
        if (!folder)
            return;
        settle();
        const auto depth = m_folderDepths.constFind(folder);
        if (depth == m_folderDepths.constEnd())
            throw Error(QStringLiteral("A folder of unknown depth"));
        TreeNodeList* children = folder->children();
        if (m_waiting.contains(children)) {
            // Some of its children are read apart, or wait for theirs: it is checked once they
            // are read, and it waits, as its parent does, until then.
            m_waitingFolders.push_back({folder, *depth});
            m_waiting.insert(list);
            m_folderDepths.erase(depth);
            return;
        }
        m_check.checkFolder(folder, *depth);
        m_folderDepths.erase(depth);
        // Checked as they stand in it, its children are needed no longer (nor their own,
        // let go before them): the next folder is made in their memory.
        m_depths.remove(children);
        if (children->count() > 0)
            children->setItems(PropertyList::Items());
    }

    void runPassedOver(PropertyList* list, qsizetype run) override
    {
        const auto depth = m_depths.constFind(list);
        m_apart.push_back({run, list, depth == m_depths.constEnd() ? -1 : *depth});
        m_waiting.insert(list);
    }

    /// Proves the runs of bytes (read by this reader, into project) that the read passed over,
    /// each on a thread of its own, and then the folders that waited for them. With a prefix
    /// the project may rely on (see requireReadableProjectFile), the runs within it are not
    /// read: the names of their nodes join the checks of their folders.
    void proveRunsApart(GProject* project, const QByteArray& bytes, const QString& fileName,
                        const ProvenPrefix* prefix = nullptr)
    {
        // Every run passed over is one of the ID tree below its top level, and is proven here.
        const auto passedOver = [](const PlainXmlRun& run) { return run.around >= 0; };
        if (m_runs && std::count_if(m_runs->cbegin(), m_runs->cend(), passedOver) != qsizetype(m_apart.size()))
            throw Error(QStringLiteral("A run passed over outside a list"));
        const auto* whole = dynamic_cast<const Project*>(project);
        if (!whole)
            throw Error(QStringLiteral("No project to prove"));
        // What a node of the top level becomes depends on its list being the tree's own (see
        // DataModelReader::createElement): runs there are read with the rest, never apart.
        for (const Apart& apart : m_apart) {
            if (apart.depth < 2)
                throw Error(QStringLiteral("A run passed over outside the tree"));
        }
        // A run within the prefix holds the bytes the file proven before held there, after the
        // same bytes: the open (or the proof) that found that file sound read the same nodes
        // from them, and checked them against the same languages. Of such a run only the
        // names count, for the folder it stands in: those the writer wrote there, which the
        // reader gives back as it was given them.
        QHash<const PropertyList*, QStringList> namesProvenBefore;
        std::vector<size_t> toRead;
        toRead.reserve(m_apart.size());
        for (size_t i = 0; i < m_apart.size(); ++i) {
            const qsizetype run = m_apart[i].run;
            const QStringList* names =
                prefix && size_t(run) < prefix->runNames.size() ? &prefix->runNames[size_t(run)] : nullptr;
            if (names && !names->isEmpty() && (*m_runs)[size_t(run)].to <= prefix->size)
                namesProvenBefore[m_apart[i].list].append(*names);
            else
                toRead.push_back(i);
        }
        struct Proven
        {
            PropertyList::Items items;
            QList<ConceptLanguages> letGo;
        };
        std::vector<Proven> proven(toRead.size());
        forEachRunInParallel(qsizetype(toRead.size()), [&](qsizetype i) {
            const Apart& apart = m_apart[toRead[size_t(i)]];
            ProvingReader reader;
            FolderNode holder(project);
            TreeNodeList* items = holder.children();
            reader.m_rootChildren = items;
            reader.m_depths.insert(items, apart.depth);
            reader.m_check.prepareFolderChecks(whole);
            if (!reader.readPlainXmlRun(project, bytes, (*m_runs)[size_t(apart.run)], items, fileName))
                throw Error(QStringLiteral("A run not of the plain form"));
            reader.settle();
            Proven& result = proven[size_t(i)];
            result.letGo = std::move(reader.m_letGo);
            result.items = items->items();
            items->setItems(PropertyList::Items());
        });
        for (size_t i = 0; i < toRead.size(); ++i) {
            PropertyList* list = m_apart[toRead[i]].list;
            for (const QSharedPointer<Property>& item : std::as_const(proven[i].items))
                list->appendWithoutUndo(item);
            m_letGo.append(std::move(proven[i].letGo));
        }
        // Each folder after those inside it.
        for (const auto& [folder, depth] : m_waitingFolders) {
            m_check.checkFolder(folder, depth);
            if (const auto names = namesProvenBefore.constFind(folder->children()); names != namesProvenBefore.cend())
                checkNamesProvenBefore(folder, *names);
            if (folder->children()->count() > 0)
                folder->children()->setItems(PropertyList::Items());
        }
    }

    bool notesFromChildTexts(const QString&, PropertyList* list, const PropertyFileChildTexts& children) override
    {
        if (!m_pending || list != m_pending->translations() || list->count() > 0)
            return false;
        TranslationLanguage noted = translationLanguage(children);
        // The list holds its translations sorted by language, as the writer writes them; one
        // that a list would put before the last is the general reader's to prove.
        if (m_pendingNoted && noted.language < m_pendingLast)
            throw Error(QStringLiteral("A translation out of the order of its list"));
        m_pendingLanguages.add(noted.language, !noted.pluralForm.isEmpty());
        m_pendingLast = std::move(noted.language);
        m_pendingNoted = true;
        return true;
    }

    /// Each ID's translations are noted, not copied from the ID's before.
    bool fillsRepeatedList(const QString&, PropertyList*, const QList<QSharedPointer<Property>>&) override
    {
        return false;
    }

    /// Notes the languages of the last ID read and lets its translations go; call once the
    /// read has succeeded.
    void settle()
    {
        if (!m_pending)
            return;
        ConceptLanguages found =
            m_pendingNoted ? std::exchange(m_pendingLanguages, {}) : ConceptLanguages::of(m_pending);
        m_pendingNoted = false;
        m_pendingLast.clear();
        // IDs mostly hold the languages of the one before: what they hold is noted once.
        if (m_letGo.isEmpty() || found.languages != m_letGo.constLast().languages
            || found.pluralFormsValid != m_letGo.constLast().pluralFormsValid)
            m_letGo.append(std::move(found));
        if (m_pending->translations()->count() > 0)
            m_pending->translations()->setItems(PropertyList::Items());
        m_pending = nullptr;
    }

    /// What was noted of the translations of the IDs read.
    const QList<ConceptLanguages>& letGo() const { return m_letGo; }

    /// Runs of the bytes to be read that the read passes over, for proveRunsApart.
    void passOver(std::vector<PlainXmlRun>* runs)
    {
        m_runs = runs;
        setRunsPassedOver(runs);
    }

private:
    /// The names of the folder's nodes that runs proven before hold, beside those it holds as
    /// read: each given and once. A clash is left to the general reader, which names it.
    static void checkNamesProvenBefore(const FolderNode* folder, const QStringList& names)
    {
        const TreeNodeList* children = folder->children();
        QSet<QString> seen;
        seen.reserve(children->count() + names.size());
        for (int i = 0; i < children->count(); ++i)
            seen.insert(children->at(i)->name());
        for (const QString& name : names) {
            if (name.isEmpty() || seen.contains(name))
                throw Error(QStringLiteral("A name of a run proven before clashes"));
            seen.insert(name);
        }
    }

    /// How deep the items of list stand (the size of their tree paths).
    int depthOfItemsIn(const PropertyList* list)
    {
        if (!m_rootChildren) {
            const auto* project = dynamic_cast<const Project*>(readProject());
            if (!project)
                throw Error(QStringLiteral("No project to prove"));
            m_rootChildren = project->folderNode()->children();
            m_depths.insert(m_rootChildren, 1);
            m_check.prepareFolderChecks(project);
        }
        const auto depth = m_depths.constFind(list);
        if (depth == m_depths.constEnd())
            throw Error(QStringLiteral("A node outside the tree"));
        return *depth;
    }

    /// A run of items of a list passed over by the read, and the depth of the list's items.
    struct Apart
    {
        qsizetype run = -1;
        PropertyList* list = nullptr;
        int depth = -1;
    };
    /// The runs of bytes the read may pass over.
    std::vector<PlainXmlRun>* m_runs = nullptr;
    std::vector<Apart> m_apart;
    /// Lists of children of which some are read apart, or wait for theirs.
    QSet<const PropertyList*> m_waiting;
    /// Folders whose check waits for the runs read apart, each after those inside it.
    std::vector<std::pair<FolderNode*, int>> m_waitingFolders;

    ConceptNode* m_pending = nullptr;
    /// What was noted of the pending ID's translations, where they were noted.
    ConceptLanguages m_pendingLanguages;
    QString m_pendingLast;
    bool m_pendingNoted = false;
    QList<ConceptLanguages> m_letGo;
    /// The depth of the items of each list of children being read, and of each folder.
    const PropertyList* m_rootChildren = nullptr;
    QHash<const PropertyList*, int> m_depths;
    QHash<const FolderNode*, int> m_folderDepths;
    ValidateProjectVisitor m_check;
};

} // namespace

QSharedPointer<Project> readProjectFile(DataModelReader& reader, const QString& fileName,
                                        const DataModelReader::BeforeTree& beforeTree, ProvenProjectFile* read)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QCoreApplication::translate("DataModelReader", "Failed to open file '%1'").arg(fileName));
    const QByteArray bytes = file.readAll();
    file.close();
    if (read)
        *read = ProvenProjectFile::of(fileName, bytes);
    // Files as this program writes them are read in their plain form; anything else, and
    // every failure, goes to the general reader, whose verdict and message stand.
    try {
        if (QSharedPointer<Project> project = reader.readFromPlainXml(bytes, fileName, beforeTree))
            return project;
    } catch (const Error&) {
    }
    try {
        return readProjectBytes(reader, bytes, fileName);
    } catch (const Error& error) {
        rethrowNamingFile(error, fileName);
    }
}

QStringList requireReadableProjectFile(const QByteArray& bytes, const QString& fileName,
                                       const QSharedPointer<IFileLoader>& loader, std::vector<PlainXmlRun> runs,
                                       const ProvenPrefix& prefix)
{
    // The bytes of this program's own XML writer read in their plain form give the
    // project that the general reader would, without a general parse. Whatever fails or
    // is not plain is read again in full: that verdict and its message are the ones that
    // count.
    try {
        ProvingReader reader;
        reader.setFileLoader(loader);
        reader.passOver(&runs);
        if (const QSharedPointer<Project> project = reader.readFromPlainXml(bytes, fileName)) {
            QStringList languages = ValidateProjectVisitor::projectLanguages(project.data());
            // The IDs of the runs proven before were found to hold that project's languages.
            const bool reliesOnPrefix = prefix.size > 0 && languages == prefix.languages;
            reader.settle();
            reader.proveRunsApart(project.data(), bytes, fileName, reliesOnPrefix ? &prefix : nullptr);
            ValidateProjectVisitor(&reader.letGo()).validate(project.data());
            return languages;
        }
    } catch (const Error&) {
    }
    try {
        DataModelReader reader;
        reader.setFileLoader(loader);
        const QSharedPointer<Project> project = readProjectBytes(reader, bytes, fileName);
        ValidateProjectVisitor().validate(project.data());
        return ValidateProjectVisitor::projectLanguages(project.data());
    } catch (const Error& error) {
        throw Error(
            QCoreApplication::translate("DataModelReader",
                                        "The project was not saved, because the file written would not open again: %1\n"
                                        "The project file on disk is unchanged.")
                .arg(error.text()),
            fileName);
    }
}
