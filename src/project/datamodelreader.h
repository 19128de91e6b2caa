#pragma once

#include "model/projectwriteformat.h"
#include "project/provenprojectfile.h"
#include "properties/io/propertyfactory.h"
#include "properties/io/propertyfilesourcexmlplain.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QSharedPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class GProject;
class IFileLoader;
class Project;
class PropertyFileSource;
class PropertyList;
class QDomDocument;

/// Bounds of what a pasted node payload may hold, so that a hostile or broken clipboard
/// cannot make the program read without end.
struct ReaderLimits
{
    qint64 maxPayloadBytes = 134217728;
    qint64 maxPayloadItems = 100000;
};

/// Builds projects from project files and free-standing nodes from node payloads. It is
/// the element factory of the property readers: it makes the model object that an
/// element name stands for, for the project being read. Made on the stack for one read.
class DataModelReader : public PropertyFactory
{
    Q_DECLARE_TR_FUNCTIONS(DataModelReader)
public:
    explicit DataModelReader(const ReaderLimits& limits = ReaderLimits());
    ~DataModelReader() override;

    /// Throws Error "Unknown list element '%1'" for a name the project file does not use.
    Property* createElement(const QString& tag, PropertyList* list) override;
    PropertyEnumElement enumElement(const PropertyDescriptionEnum* description, const QString& name) override;
    /// Translations, the project file's most frequent elements.
    bool makesFromChildTexts(const QString& tag) const override;
    QSharedPointer<Property> createFromChildTexts(const QString& tag, PropertyList* list,
                                                  const PropertyFileChildTexts& children,
                                                  PropertyTextPool& pool) override;
    /// Translations alone: a copy of each, as createFromChildTexts made it.
    bool fillsRepeatedList(const QString& tag, PropertyList* list,
                           const QList<QSharedPointer<Property>>& made) override;

    /// What the check of a project looks at in a translation (ConceptLanguages).
    struct TranslationLanguage
    {
        QString language;
        QString pluralForm;
    };
    /// That of the translation createFromChildTexts would make of the texts, without making it;
    /// throws Error where that would.
    static TranslationLanguage translationLanguage(const PropertyFileChildTexts& children);

    /// A project from an XML document in the current layout (see upgradeProjectDom).
    QSharedPointer<Project> readFromDom(const QDomDocument& document, const QString& fileName);
    /// A project from the bytes of an XML project file in the current layout, read as a
    /// stream; null when the file needs what only readFromDom does (an older layout, a
    /// framework that is upgraded or refused, a first element that is not a project), so
    /// that the caller reads it through the document instead. Throws Error as that would.
    QSharedPointer<Project> readFromXmlStream(const QByteArray& bytes, const QString& fileName);
    /// What runs on a project whose file is read in two steps, once everything but its ID
    /// tree is read and before the tree is (see readFromPlainXml).
    using BeforeTree = std::function<void(const QSharedPointer<Project>&)>;
    /// The same for the plain XML this program's writer makes, read without a general
    /// parser (PropertyFileSourceXmlPlain); null for bytes not all of that form, and for
    /// what readFromXmlStream leaves to the document. Throws Error for content it cannot
    /// read; the general reader's message for the same bytes may differ.
    /// With beforeTree, everything but the ID tree is read first, then beforeTree runs on the
    /// project (which has its file name, packages, languages and settings), then the tree is
    /// read: the caller can begin work that needs no tree (reading the translation files)
    /// while the tree is read. beforeTree may have run on a project that is then not
    /// returned, and runs on every project returned.
    QSharedPointer<Project> readFromPlainXml(const QByteArray& bytes, const QString& fileName,
                                             const BeforeTree& beforeTree = {});
    /// A project from a PTF document.
    QSharedPointer<Project> readFromText(const QByteArray& bytes, const QString& fileName);
    /// A new, empty project for the framework; throws when no loader exists for it.
    QSharedPointer<Project> createProject(const QString& frameworkId);
    /// Projects this reader makes use this loader instead of a new one for their framework.
    void setFileLoader(const QSharedPointer<IFileLoader>& loader) { m_fileLoader = loader; }

    /// The nodes of a clipboard payload (XML fragment or PTF documents), made for the
    /// project but inserted nowhere. Refuses payloads beyond the reader's limits.
    QList<QSharedPointer<Property>> readNodesFromData(GProject* project, const QByteArray& data);
    /// The same for a payload this program made itself, without the limits.
    QList<QSharedPointer<Property>> readNodesFromText(GProject* project, const QString& text);

    const ReaderLimits& limits() const { return m_limits; }
    /// Whether a translation made from the very child texts of one made before (the same
    /// strings, as a source hands on texts it read before) gets what that one got without the
    /// texts read again, and a list of translations whose element repeats the bytes of the
    /// list before gets copies of its translations (on by default; off only to compare both
    /// ways).
    void setRepeatsCopied(bool copied) { m_repeatsCopied = copied; }
    /// How many lists of translations were filled with copies of the list before.
    int listsCopied() const { return m_listsCopied; }

protected:
    /// The project being read.
    GProject* readProject() const { return m_project; }
    /// Runs of the next document read by readFromPlainXml that its source passes over (see
    /// PropertyFileSourceXmlPlain::passOver); each is told by runPassedOver, and is the
    /// caller's to read, by readPlainXmlRun. Null for none.
    void setRunsPassedOver(std::vector<PlainXmlRun>* runs) { m_runsPassedOver = runs; }
    /// Reads the elements of a run that the plain read of bytes (a project file, of fileName)
    /// passed over into the list, as items of project's; may run on any thread, on a reader
    /// of its own. False for bytes not of the plain form; throws Error as a read would.
    bool readPlainXmlRun(GProject* project, const QByteArray& bytes, const PlainXmlRun& run, PropertyList* into,
                         const QString& fileName);

private:
    struct MadeTranslations;
    void performRead(const QString& fileName, ProjectWriteFormat writeFormat, const std::function<void()>& read);
    /// What every read sets on the project it made once the file is read.
    static void settleReadProject(Project* project, const QString& fileName, ProjectWriteFormat writeFormat);
    QList<QSharedPointer<Property>> readNodes(const QByteArray& data);
    QList<QSharedPointer<Property>> readXmlFragment(const QByteArray& bytes);
    /// The nodes of a fragment of the plain XML this program writes; nothing for anything else
    /// and for content that fails to read (the general reader then tells why).
    std::optional<QList<QSharedPointer<Property>>> readPlainXmlFragment(const QByteArray& bytes);
    /// The items of the fragment's root, which the source has entered. Throws Error.
    QList<QSharedPointer<Property>> readFragmentItems(PropertyFileSource* source);
    QList<QSharedPointer<Property>> readPtfPayload(const QByteArray& data);

    GProject* m_project = nullptr;
    std::vector<PlainXmlRun>* m_runsPassedOver = nullptr;
    ReaderLimits m_limits;
    QSharedPointer<IFileLoader> m_fileLoader;
    bool m_repeatsCopied = true;
    int m_listsCopied = 0;
    std::unique_ptr<MadeTranslations> m_made;
};

/// Reads a project file of either form; XML files of older layouts are converted in
/// memory. Throws Error for files that are unreadable, foreign, corrupt or too new.
/// With beforeTree, a file of the plain form runs it as readFromPlainXml does, on a project
/// that may then not be the one returned (when that read fails, the general reader reads it).
/// read, when given, gets the bytes read (a caller that also validates the project may keep
/// them as proven).
QSharedPointer<Project> readProjectFile(DataModelReader& reader, const QString& fileName,
                                        const DataModelReader::BeforeTree& beforeTree = {},
                                        ProvenProjectFile* read = nullptr);

/// How many bytes, from the first, of a project file to be written are those of the file
/// proven before (see ProvenProjectFile), which is still the file on disk; the languages of
/// that file's project; and for each run of the bytes (as in requireReadableProjectFile), the
/// names of the nodes the writer wrote there, in their order.
struct ProvenPrefix
{
    qsizetype size = 0;
    QStringList languages;
    std::vector<QStringList> runNames;
};

/// Throws Error when the bytes, to be written as the project file fileName of a project
/// with this loader, would not open again: the reader refuses them or the project they
/// hold is inconsistent. The writers call it before they replace a project file.
/// runs, where given, are runs of sibling nodes of the ID tree below its top level (sorted,
/// apart from each other), as the writer wrote them: each is proven on a thread of its own.
/// They only speed the proof: runs that are not such are proven with the rest.
/// With a prefix, the runs that lie within it are not read again where the project has the
/// languages it had then: the file proven before held them, after the same bytes, and what
/// its IDs held was checked against those languages. Only their names count, the writer's,
/// for the check of the folder they stand in. Returns the languages of the project the
/// bytes hold (ValidateProjectVisitor::projectLanguages).
QStringList requireReadableProjectFile(const QByteArray& bytes, const QString& fileName,
                                       const QSharedPointer<IFileLoader>& loader, std::vector<PlainXmlRun> runs = {},
                                       const ProvenPrefix& prefix = {});

/// Writes the bytes as the project file fileName once requireReadableProjectFile
/// has proven them; the old file stays when they fail. Bytes equal to the proven ones (when
/// given) need no proof, and are not written at all while the file holds them still. proven
/// then describes these bytes.
void writeProvenProjectFile(const QString& fileName, const QByteArray& bytes, const QSharedPointer<IFileLoader>& loader,
                            ProvenProjectFile* proven);

/// Writes a project file as writeProvenProjectFile does, taking its bytes piece by piece as
/// a writer makes them. While they equal what the file on disk holds, they are compared and
/// let go: saving a project whose tree did not change holds no copy of its file. Once they
/// differ, they go on to a save file as they come (Bytes::Streamed), and the proof reads them
/// back from it: a changed project's file is held whole only while it is proven. Throws
/// Error "Failed to write file '%1'" when the save file does not give back what was written.
class ProvenProjectFileWriter
{
    Q_DECLARE_TR_FUNCTIONS(ProvenProjectFileWriter)
public:
    /// Streamed to a save file as they come, or Held until the end, for bytes the caller
    /// holds whole anyway (where the save file's folder is missing they are held too).
    enum class Bytes { Streamed, Held };
    ProvenProjectFileWriter(const QString& fileName, const QSharedPointer<IFileLoader>& loader,
                            ProvenProjectFile* proven, Bytes mode = Bytes::Streamed);
    ~ProvenProjectFileWriter();
    ProvenProjectFileWriter(const ProvenProjectFileWriter&) = delete;
    ProvenProjectFileWriter& operator=(const ProvenProjectFileWriter&) = delete;

    /// The next bytes of the file; takes them, leaving piece empty (its memory may be kept for
    /// the caller's next bytes).
    void add(QByteArray& piece);
    /// The bytes from..to of the file (counted from its start), added already or to be,
    /// hold a run of sibling nodes of the ID tree below its top level: the proof reads them on
    /// a thread of their own. Runs are told in the order of the file, apart from each other.
    /// names, where given, are those of the nodes written there, in their order: a run that
    /// the file proven before held too is then not proven again (see ProvenPrefix).
    void addRun(qsizetype from, qsizetype to, QStringList names = {});
    /// Writes what has to be written; throws as writeProvenProjectFile.
    void finish();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

/// Converts the document of an XML project file of an older layout to the current one in
/// place; throws Error for files of a newer format or of a framework no longer supported.
void upgradeProjectDom(QDomDocument& document);
