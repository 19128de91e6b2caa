/*
 * Builds a Project from project-file contents by four routes: a DOM document, an XML stream, plain
 * XML and PTF text. Each route makes the project, stores it raw in m_project and reads inside
 * performRead, which wraps the read in a bulk operation, updates the tree paths and settles file
 * name and format. The reading visitor calls back into this class as its element factory, so
 * m_project must be set first. Translations take a shorter path, made straight from child texts,
 * with a table of earlier ones so that repeats are copied.
 */
#include "project/datamodelreader.h"

#include "core/changemanager.h"
#include "core/error.h"
#include "loaders/createfileloader.h"
#include "model/conceptnode.h"
#include "model/customlanguage.h"
#include "model/filenode.h"
#include "model/foldernode.h"
#include "model/ifileloader.h"
#include "model/iframeworkinfo.h"
#include "model/itemtags.h"
#include "model/language.h"
#include "model/packagenode.h"
#include "model/project.h"
#include "model/translation.h"
#include "model/translationpackage.h"
#include "model/translationurl.h"
#include "project/arbupgrade.h"
#include "project/projectfilereading.h"
#include "properties/gfilename.h"
#include "properties/io/propertyfilereadvisitor.h"
#include "properties/io/propertyfilesourcexmldom.h"
#include "properties/io/propertyfilesourcexmlplain.h"
#include "properties/io/propertyfilesourcexmlstream.h"
#include "properties/io/propertytextpool.h"
#include "properties/io/propertytextreadvisitor.h"
#include "properties/io/propertytextsourcebuffer.h"
#include "properties/propertydescriptionenum.h"
#include "properties/propertyfilename.h"
#include "properties/propertystring.h"

#include <QDomDocument>
#include <QVarLengthArray>
#include <QFileInfo>
#include <QObject>
#include <QXmlStreamReader>

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <memory>
#include <typeinfo>
#include <utility>
#include <vector>

using namespace ProjectFileReading;

namespace {

enum class TranslationMember { Language, PluralForm, Text, Approved, SourceChanged, SortId };

/// A translation's members by the names their elements have, in the translation's order.
struct TranslationFields
{
    struct Field
    {
        // Latin-1 bytes, so that a child's name can be compared by memcmp without making a
        // QString.
        QByteArray name;
        TranslationMember member;
    };
    // In schema order. An index here is also the bit number in the seen mask of
    // forEachTranslationMember, so the list must stay within the bits of an unsigned.
    std::vector<Field> fields;
    /// Every member is one of those above: a member added later, unknown here, sends
    /// translations back to the general reader until it is known here too.
    bool complete = true;
};

const TranslationFields& translationFields()
{
    // Built once, on the first call; C++ makes other threads wait for it, which matters as runs
    // may be read on several threads.
    static const TranslationFields table = [] {
        static constexpr std::pair<const char*, TranslationMember> known[] = {
            {"language", TranslationMember::Language},
            {"plural_form", TranslationMember::PluralForm},
            {"text", TranslationMember::Text},
            {"approved", TranslationMember::Approved},
            {"source_changed", TranslationMember::SourceChanged},
            {"sort_id", TranslationMember::SortId},
        };
        TranslationFields fields;
        for (const QString& name : Translation::staticSchema()->names()) {
            const auto* it = std::find_if(std::begin(known), std::end(known),
                                          [&](const auto& entry) { return name == QLatin1String(entry.first); });
            // A schema name not listed above clears complete, so makesFromChildTexts turns false
            // and no value of that member is dropped unnoticed.
            if (it == std::end(known))
                fields.complete = false;
            else
                fields.fields.push_back({name.toLatin1(), it->second});
        }
        return fields;
    }();
    return table;
}

/// Calls take(member, text) for each member of a translation that its child texts hold, as
/// the general reader reads a struct: the first element of each member counts, others and
/// unknown names are passed over.
template<typename Take>
void forEachTranslationMember(const PropertyFileChildTexts& children, Take take)
{
    const std::vector<TranslationFields::Field>& fields = translationFields().fields;
    unsigned seen = 0;
    // Where the search for the next child starts: one past the last match, so children in schema
    // order need few comparisons. For children that match fields 0, 2 and 5, next goes 0, 1, 3, 6.
    size_t next = 0;
    for (const PropertyFileChildText& child : children) {
        const auto named = [&child](const TranslationFields::Field& field) {
            return field.name.size() == child.name.size()
                && std::memcmp(field.name.constData(), child.name.data(), size_t(child.name.size())) == 0;
        };
        size_t i = next;
        while (i < fields.size() && !named(fields[i]))
            ++i;
        // Not found from next to the end, so the fields before next are tried too. With six
        // fields, next at 3 and a child that matches field 1, i runs from 3 to 6, restarts at 0
        // and stops at 1.
        if (i == fields.size()) {
            i = 0;
            while (i < next && !named(fields[i]))
                ++i;
            // Neither half has the name: it is unknown, and next stays as it was for the following
            // child.
            if (i == next)
                continue;
        }
        next = i + 1;
        // A repeated member has moved next, but its text is not taken.
        if (seen & (1u << i))
            continue;
        seen |= 1u << i;
        take(fields[i].member, child.text);
    }
}

} // namespace

/// Translations made from child texts, each with what it was set, by the place of its first
/// text's characters: a source that reads an element with the bytes of one before hands on the
/// strings it read then.
struct DataModelReader::MadeTranslations
{
    // One value as a setter gets it: text for the language, plural form and text, number for the
    // sort ID and, as 0 or 1, for the two flags. Replaying it needs no parsing.
    struct Setting
    {
        TranslationMember member;
        QString text;
        int number = 0;
    };
    struct Made
    {
        /// Held, so that their characters stay where they are while they are compared by place.
        PropertyFileChildTexts children;
        // Compared by address and not owned. The table is dropped before each performRead and
        // readPlainXmlRun, since a new pool may get the address of an old one.
        const PropertyTextPool* pool = nullptr;
        QVarLengthArray<Setting, 6> settings;
    };
    // One entry for each place: a translation that lands on a taken place replaces the one there.
    // That costs a later parse, not a wrong value, as sameTexts checks each hit.
    std::array<Made, 1024> table;

    static Made& placeOf(std::array<Made, 1024>& table, const PropertyFileChildTexts& children)
    {
        // children must not be empty, as front() is read. The shift leaves the top 64 - 54 = 10
        // bits, an index from 0 to 1023, so it has to change together with the table's size.
        const quint64 place = quint64(quintptr(children.front().text.constData())) * 0x9E3779B97F4A7C15ull;
        return table[size_t(place >> 54)];
    }
    /// Equal names, and texts that are the same strings: equal texts, told without reading them.
    static bool sameTexts(const PropertyFileChildTexts& children, const Made& made)
    {
        if (children.size() != made.children.size())
            return false;
        for (qsizetype i = 0; i < children.size(); ++i) {
            const PropertyFileChildText& child = children[i];
            const PropertyFileChildText& before = made.children[i];
            // A null and an empty string can share place and size, so nullness is compared on its
            // own. Equal characters at another place count as different, which merely leads to a
            // normal parse.
            if (child.text.constData() != before.text.constData() || child.text.size() != before.text.size()
                || child.text.isNull() != before.text.isNull() || child.name.size() != before.name.size()
                || std::memcmp(child.name.data(), before.name.data(), size_t(child.name.size())) != 0)
                return false;
        }
        return true;
    }
};

DataModelReader::DataModelReader(const ReaderLimits& limits)
    : m_limits(limits)
{
}

// Defined here, where MadeTranslations is complete, because the unique_ptr that owns it needs the
// whole type to delete it.
DataModelReader::~DataModelReader() = default;

Property* DataModelReader::createElement(const QString& tag, PropertyList* list)
{
    if (tag == ItemTags::conceptNode())
        return new ConceptNode(m_project);
    if (tag == ItemTags::folderNode()) {
        // Frameworks with one file per language folder keep file nodes below the
        // packages; files written before file nodes existed name them folders.
        const auto* project = dynamic_cast<const Project*>(m_project);
        // Holds just for direct children of the root folder, told by the address of the list.
        // Deeper folders, a null list, missing framework info and an m_project that is not a
        // Project all give a FolderNode.
        if (project && list && project->frameworkInfo() && project->frameworkInfo()->fileMode() == FileMode::LanguageDir
            && list == static_cast<const PropertyList*>(project->folderNode()->children()))
            return new FileNode(m_project);
        return new FolderNode(m_project);
    }
    if (tag == ItemTags::fileNode())
        return new FileNode(m_project);
    if (tag == ItemTags::packageNode())
        return new PackageNode(m_project);
    if (tag == ItemTags::language())
        return new Language(m_project);
    if (tag == ItemTags::translation())
        return new Translation(m_project);
    if (tag == ItemTags::translationPackage())
        return new TranslationPackage(m_project);
    if (tag == ItemTags::translationUrl())
        return new TranslationUrl(m_project);
    if (tag == ItemTags::customLanguage())
        return new CustomLanguage(m_project);
    if (tag == ItemTags::copyTemplate())
        return new PropertyString(m_project, QString());
    throw Error(tr("Unknown list element '%1'").arg(tag));
}

PropertyEnumElement DataModelReader::enumElement(const PropertyDescriptionEnum* description, const QString& name)
{
    return description->element(name);
}

bool DataModelReader::makesFromChildTexts(const QString& tag) const
{
    return tag == ItemTags::translation() && translationFields().complete;
}

// Works in two ways: a hit in the table replays the stored settings, a miss parses the texts and
// then stores what it set. It relies on makesFromChildTexts having been true, as it does not test
// the tag or the table of members itself.
QSharedPointer<Property> DataModelReader::createFromChildTexts(const QString&, PropertyList*,
                                                               const PropertyFileChildTexts& children,
                                                               PropertyTextPool& pool)
{
    // Asked for translations alone (makesFromChildTexts).
    const QSharedPointer<Translation> translation = QSharedPointer<Translation>::create(m_project);
    // Shared by both ways, so a replayed translation goes through the same setters in the same
    // order as a parsed one.
    const auto set = [&translation](const MadeTranslations::Setting& setting) {
        switch (setting.member) {
        case TranslationMember::Language:
            translation->setLanguageWithoutUndo(setting.text);
            break;
        case TranslationMember::PluralForm:
            translation->setPluralFormWithoutUndo(setting.text);
            break;
        case TranslationMember::Text:
            translation->setTextWithoutUndo(setting.text);
            break;
        case TranslationMember::Approved:
            translation->setApprovedWithoutUndo(setting.number != 0);
            break;
        case TranslationMember::SourceChanged:
            translation->setSourceChangedWithoutUndo(setting.number != 0);
            break;
        case TranslationMember::SortId:
            translation->setSortIdWithoutUndo(setting.number);
            break;
        }
    };
    // Stays null when copying is off or there are no children; the texts are then parsed and
    // nothing is remembered.
    MadeTranslations::Made* made = nullptr;
    if (m_repeatsCopied && !children.isEmpty()) {
        if (!m_made)
            m_made = std::make_unique<MadeTranslations>();
        made = &MadeTranslations::placeOf(m_made->table, children);
        if (made->pool == &pool && MadeTranslations::sameTexts(children, *made)) {
            for (const MadeTranslations::Setting& setting : std::as_const(made->settings))
                set(setting);
            return translation;
        }
    }
    // Gathered apart from the table entry, which is written once all members are through. If a
    // number fails to parse and throws, the entry keeps its old children and settings, which still
    // belong together.
    QVarLengthArray<MadeTranslations::Setting, 6> settings;
    forEachTranslationMember(children, [&](TranslationMember member, const QString& text) {
        MadeTranslations::Setting setting{member, QString(), 0};
        switch (member) {
        case TranslationMember::Language:
        case TranslationMember::PluralForm:
        case TranslationMember::Text:
            // Translation and stored setting both get the pool's string, so a replay needs no
            // second lookup.
            setting.text = pool.pooled(text);
            break;
        case TranslationMember::Approved:
        case TranslationMember::SourceChanged:
            setting.number = PropertyFileReadVisitor::boolFromText(text) ? 1 : 0;
            break;
        case TranslationMember::SortId:
            setting.number = PropertyFileReadVisitor::intFromText(text);
            break;
        }
        set(setting);
        settings.append(std::move(setting));
    });
    // Children, pool and settings have to be replaced together: a match on the first two hands out
    // the third.
    if (made) {
        made->children = children;
        made->pool = &pool;
        made->settings = std::move(settings);
    }
    return translation;
}

// Copies values from one translation to another without going back to the texts. False means that
// list was not touched, so it can still be read in the ordinary way.
bool DataModelReader::fillsRepeatedList(const QString& tag, PropertyList* list,
                                        const QList<QSharedPointer<Property>>& made)
{
    // What createFromChildTexts made: translations holding their values, no member properties.
    if (!m_repeatsCopied || tag != ItemTags::translation() || typeid(*list) != typeid(PropertyListT<Translation>))
        return false;
    // Filled beside the list, so that a refusal at the third of five items does not leave two
    // copies in it.
    PropertyList::Items copies;
    copies.reserve(made.size());
    for (const QSharedPointer<Property>& item : made) {
        // An exact type match, as for the list: a derived class could hold more than the six
        // values copied below.
        if (typeid(*item) != typeid(Translation))
            return false;
        const auto* before = static_cast<const Translation*>(item.data());
        const CompactText* text = before->keptText();
        if (!text)
            return false;
        // A new object for each item, so that changing a translation in one list does not change
        // the other list.
        const QSharedPointer<Translation> copy = QSharedPointer<Translation>::create(m_project);
        copy->setLanguageWithoutUndo(before->languageRef());
        copy->setPluralFormWithoutUndo(before->pluralFormRef());
        copy->setTextWithoutUndo(*text);
        copy->setApprovedWithoutUndo(before->isApproved());
        copy->setSourceChangedWithoutUndo(before->isSourceChanged());
        copy->setSortIdWithoutUndo(before->sortId());
        copies.append(copy);
    }
    // In the order the appends of the list before left them: the same appends of equal items
    // into this empty list leave them in that order too.
    list->setItems(copies);
    ++m_listsCopied;
    return true;
}

// Uses the same walk as createFromChildTexts, so the first of repeated elements counts here too. A
// member without an element stays a null string.
DataModelReader::TranslationLanguage DataModelReader::translationLanguage(const PropertyFileChildTexts& children)
{
    TranslationLanguage noted;
    forEachTranslationMember(children, [&](TranslationMember member, const QString& text) {
        if (member == TranslationMember::Language)
            noted.language = text;
        else if (member == TranslationMember::PluralForm)
            noted.pluralForm = text;
        else if (member == TranslationMember::SortId)
            PropertyFileReadVisitor::intFromText(text);
    });
    return noted;
}

// The loader goes into the project's constructor, so each read has to find the framework before it
// can make a project.
QSharedPointer<Project> DataModelReader::createProject(const QString& frameworkId)
{
    QSharedPointer<Project> project(new Project(m_fileLoader ? m_fileLoader : createFileLoader(frameworkId)));
    project->frameworkProperty()->setValueWithoutUndo(frameworkId);
    return project;
}

QSharedPointer<Project> DataModelReader::readFromDom(const QDomDocument& document, const QString& fileName)
{
    const QDomElement root = document.documentElement();
    QSharedPointer<Project> project = createProject(root.firstChildElement(QStringLiteral("framework")).text());
    // For the factory methods; the shared pointer above keeps the project alive during the read.
    // It is left set afterwards and holds good as long as the caller keeps the project.
    m_project = project.get();
    performRead(fileName, ProjectWriteFormat::Xml, [&] {
        PropertyFileSourceXmlDom source(root);
        PropertyFileReadVisitor visitor(project.get(), this);
        visitor.read(&source, project.get(), absoluteFolderOf(fileName));
    });
    // Runs after performRead, as it is given the filled project. When it returns true, the step is
    // noted on the project as pending.
    if (upgradeArbDescriptionsInDom(document, project.get()))
        project->setPendingUpgrade(QString::fromLatin1(arbUpgradeStep));
    return project;
}

QSharedPointer<Project> DataModelReader::readFromXmlStream(const QByteArray& bytes, const QString& fileName)
{
    const QString framework = streamableFramework(bytes);
    if (framework.isNull())
        return nullptr;
    QSharedPointer<Project> project = createProject(framework);
    m_project = project.get();
    QXmlStreamReader reader(bytes);
    // Names stay as written and an undeclared prefix is no error, which it would be with namespace
    // processing on.
    reader.setNamespaceProcessing(false);
    // Moves past the declaration and comments to the root's start tag. A parser error ends the
    // loop too, as atEnd() is then true; the finish() checks below deal with it.
    while (!reader.atEnd() && reader.readNext() != QXmlStreamReader::StartElement) {
    }
    PropertyFileSourceXmlStream source(&reader);
    const auto throwParserError = [&] {
        const int line = int(reader.lineNumber());
        throw Error(xmlParserError(reader.errorString(), line), fileName, line);
    };
    try {
        performRead(fileName, ProjectWriteFormat::Xml, [&] {
            PropertyFileReadVisitor visitor(project.get(), this);
            visitor.read(&source, project.get(), absoluteFolderOf(fileName));
            // A syntax error anywhere in the file fails it before what was read counts.
            if (!source.finish())
                throwParserError();
        });
    } catch (const Error&) {
        // The document reader reports a syntax error before anything the content holds.
        if (!source.finish())
            throwParserError();
        throw;
    }
    return project;
}

QSharedPointer<Project> DataModelReader::readFromPlainXml(const QByteArray& bytes, const QString& fileName,
                                                          const BeforeTree& beforeTree)
{
    const QString framework = streamableFramework(bytes);
    if (framework.isNull())
        return nullptr;
    PropertyFileSourceXmlPlain source(bytes);
    if (!source.isPlain())
        return nullptr;
    if (m_runsPassedOver)
        source.passOver(m_runsPassedOver);
    QSharedPointer<Project> project = createProject(framework);
    m_project = project.get();
    // Bytes that prove not plain are reported through this flag and not by throwing, so
    // performRead still completes and null is returned after it.
    bool plain = true;
    performRead(fileName, ProjectWriteFormat::Xml, [&] {
        PropertyFileReadVisitor visitor(project.get(), this);
        Property* tree = project->folderNode();
        // Stays -1 unless the tree was put off; the callback sets the range after the skip has
        // worked.
        qsizetype treeFrom = -1;
        qsizetype treeTo = -1;
        int treeDepth = 0;
        // The tree is the project's only large member and ends the last of its end tags in
        // the file; a guess that is wrong (a comment holding such a tag) leaves bytes that
        // are not one plain element, and the read fails.
        if (beforeTree) {
            // True puts the tree off with the source already past its end tag, so that members
            // after it are read first; false leaves it to be read in place.
            visitor.deferMember(tree, [&] {
                const QByteArray endTag = "</" + source.tagName().toLatin1() + '>';
                const qsizetype from = source.enteredAt();
                // The last such tag in the file, since nested nodes may use the same name. If it
                // starts at byte 5000 and is 14 bytes long, reading goes on at 5014, which is also
                // treeTo, one past the element.
                const qsizetype end = bytes.lastIndexOf(endTag);
                treeDepth = source.outerDepth();
                if (from < 0 || end < 0 || !source.skipEnteredTo(end + endTag.size()))
                    return false;
                treeFrom = from;
                treeTo = end + endTag.size();
                return true;
            });
        }
        const QString folder = absoluteFolderOf(fileName);
        visitor.read(&source, project.get(), folder);
        // Anything not plain around the tree stops the read here, before beforeTree can start work
        // on the project.
        if (!source.finish()) {
            plain = false;
            return;
        }
        if (!beforeTree)
            return;
        // As the read ends, so that what beforeTree sees is what the project will hold.
        settleReadProject(project.get(), fileName, ProjectWriteFormat::Xml);
        beforeTree(project);
        if (treeFrom < 0)
            return; // the tree was read in its place (an empty one, closed in its start tag)
        // A view without a copy, so bytes has to outlive treeSource. A tree from 1200 to 5014
        // gives 3814 bytes.
        const QByteArray element = QByteArray::fromRawData(bytes.constData() + treeFrom, treeTo - treeFrom);
        PropertyFileSourceXmlPlain treeSource(element, PropertyFileSourceXmlPlain::Part::Element, treeDepth);
        if (!treeSource.isPlain()) {
            plain = false;
            return;
        }
        visitor.read(&treeSource, tree, folder);
        plain = treeSource.finish();
    });
    return plain && source.finish() ? project : nullptr;
}

// Bypasses performRead: no bulk operation, tree paths, file name or format are handled here.
// m_project and m_made change without a lock, hence a reader of its own for each thread. After
// false, items may already be in the list.
bool DataModelReader::readPlainXmlRun(GProject* project, const QByteArray& bytes, const PlainXmlRun& run,
                                      PropertyList* into, const QString& fileName)
{
    // The range is half-open and must hold at least one byte: 40 to 40 is refused. around must be
    // 1 or more, since the source gets around - 1.
    if (run.around < 1 || run.from < 0 || run.to > bytes.size() || run.to <= run.from)
        return false;
    m_project = project;
    m_made.reset();
    const QByteArray part = QByteArray::fromRawData(bytes.constData() + run.from, run.to - run.from);
    // The element around the run counts as one of the source's own.
    PropertyFileSourceXmlPlain source(part, PropertyFileSourceXmlPlain::Part::Children, run.around - 1);
    PropertyFileReadVisitor visitor(project, this);
    visitor.read(&source, into, absoluteFolderOf(fileName));
    return source.finish();
}

QSharedPointer<Project> DataModelReader::readFromText(const QByteArray& bytes, const QString& fileName)
{
    QSharedPointer<Project> project = createProject(frameworkFromPtf(bytes, fileName));
    m_project = project.get();
    performRead(fileName, ProjectWriteFormat::Ptf, [&] {
        PropertyTextSourceBuffer source(bytes);
        QByteArrayView typeName;
        QByteArrayView application;
        int format = 0;
        int schema = 0;
        // Takes the header off the source before the visitor reads the content; the four values
        // are not looked at here.
        source.readHeader(typeName, format, schema, application);
        PropertyTextReadVisitor visitor(project.get(), this);
        visitor.read(&source, project.get(), absoluteFolderOf(fileName));
    });
    return project;
}

// m_project must already be the Project being read, as it is cast without a check. Tree paths are
// updated once, after the whole read and still inside the bulk operation. A read that throws skips
// both them and the settling.
void DataModelReader::performRead(const QString& fileName, ProjectWriteFormat writeFormat,
                                  const std::function<void()>& read)
{
    // The pools of another read hold other strings.
    m_made.reset();
    auto* project = static_cast<Project*>(m_project);
    ChangeManager* changes = ChangeManager::instance();
    changes->beginBulkOperation();
    try {
        read();
        project->folderNode()->updateTreePaths(project);
    } catch (...) {
        // Begin and end must pair on failure too, or the shared change manager would stay in the
        // bulk operation after a file that could not be read.
        changes->endBulkOperation();
        throw;
    }
    changes->endBulkOperation();
    settleReadProject(project, fileName, writeFormat);
}

// With beforeTree this runs twice, the first time before a tree that was put off is read, so
// whatever is done here must bear repeating and must not need the tree.
void DataModelReader::settleReadProject(Project* project, const QString& fileName, ProjectWriteFormat writeFormat)
{
    project->fixFileFormat();
    // canonicalFilePath() resolves links and is empty for a file that does not exist, so fileName
    // has to name a file on disk.
    project->filenameProperty()->setValueWithoutUndo(GFileName(QFileInfo(fileName).canonicalFilePath()));
    project->setWriteFormat(writeFormat);
}
