// The XLIFF loader: a file read as a stream, without a document, for a load.

#include "loaders/xliff/fileloaderxliffinternal.h"
#include "loaders/xmlcontent.h"

#include <QRegularExpression>
#include <QVarLengthArray>
#include <QXmlStreamReader>

namespace xliff {

namespace {

/// The encoding that the declaration names, when it is one the document road refuses.
bool declaresOtherThanUtf8(const QByteArray& data)
{
    const qsizetype end = data.indexOf("?>");
    if (end < 0)
        return false;
    static const QRegularExpression pattern(QStringLiteral("encoding=['\"]([^'\"]*)['\"]"));
    // Converts no more than the bytes up to and including the first "?>", so text further down
    // that looks like an encoding cannot match.
    const QRegularExpressionMatch match = pattern.match(QString::fromUtf8(data.left(end + 2)));
    return match.hasMatch() && match.captured(1).toUpper() != QLatin1String("UTF-8");
}

/// One pass of readStreamed over a file.
class StreamReader
{
public:
    StreamReader(const QByteArray& data, StreamedFile& result, bool keepSources)
        : m_data(data)
        , m_result(result)
        , m_keepSources(keepSources)
        , m_reader(data)
    {
        m_reader.setNamespaceProcessing(false);
    }

    // For one call per object, as nothing resets the state. Units go into the result as they are
    // read, so after false it may be partly filled.
    bool read();

private:
    /// Each false for what the document road has to decide.
    bool startElement();
    bool endElement();
    bool characters();
    void startUnit(const QString& id);
    /// Starts what a load reads inside a unit: its first source and target, its description.
    void startUnitContent(QStringView name, const QXmlStreamAttributes& attributes);

    const QByteArray& m_data;
    StreamedFile& m_result;
    const bool m_keepSources;
    QXmlStreamReader m_reader;
    int m_depth = 0;
    bool m_rootIsXliff = false;
    FirstFileTracker m_firstFile;
    bool m_hasBody = false;
    // Points into m_result.units, whose elements may move when one is added. It stays valid
    // because startElement refuses a unit inside an open one, so none is added while this is set.
    StreamedUnit* m_unit = nullptr;
    int m_unitDepth = -1;
    // Set between the start and end tag of a source or target being read. Meanwhile a child
    // element, a comment or CDATA ends the pass with false.
    QString* m_text = nullptr;
    bool m_description = false;
    int m_descriptionDepth = -1;
    bool m_descriptionSeen = false;
    bool m_sourceSeen = false;
    bool m_targetSeen = false;
    // Takes the source's text when sources are not kept, so that endElement checks its characters
    // either way.
    QString m_unkeptSource;
    XliffNames m_names;
};

bool StreamReader::read()
{
    // Asked first because the stream reader would itself decode an encoding it knows, such as
    // ISO-8859-1, without an error.
    if (declaresOtherThanUtf8(m_data))
        return false;
    while (!m_reader.atEnd()) {
        switch (m_reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (!startElement())
                return false;
            break;
        case QXmlStreamReader::EndElement:
            if (!endElement())
                return false;
            break;
        case QXmlStreamReader::Characters:
            if (!characters())
                return false;
            break;
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
        case QXmlStreamReader::EntityReference:
            if (m_text)
                return false;
            break;
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::Invalid:
            return false;
        default:
            break;
        }
    }
    return !m_reader.hasError() && m_rootIsXliff && m_hasBody;
}

bool StreamReader::startElement()
{
    // The root has depth 1. Inline markup is refused here: in <source>a<g/>b</source>, the start
    // of g finds m_text set.
    if (++m_depth > maxXmlNestingDepth || m_text)
        return false;
    const QXmlStreamAttributes attributes = m_reader.attributes();
    // Elements by their XLIFF names.
    const QStringView name = m_names.start(m_reader.qualifiedName(), attributes);
    if (m_depth == 1) {
        m_rootIsXliff = name == u"xliff";
    } else {
        switch (m_firstFile.start(m_depth, name)) {
        case FirstFileTracker::Start::FirstFile:
            m_result.sourceLanguage = attributes.value(sourceLanguageAttribute).toString();
            m_result.targetLanguage = attributes.value(targetLanguageAttribute).toString();
            break;
        case FirstFileTracker::Start::FirstFileBody:
            m_hasBody = true;
            break;
        case FirstFileTracker::Start::Other:
            break;
        }
    }
    // Units are taken at whatever depth they stand and from later file elements too; the first
    // file only gives the languages and the required body.
    if (name == unitTag) {
        if (m_unit)
            return false;
        const QString id = attributes.value(idAttribute).toString();
        // A unit without an id adds nothing to the result: m_unit stays null, so startUnitContent
        // passes over its children.
        if (!id.isEmpty()) {
            startUnit(id);
            m_unit->untranslatable = attributes.value(QLatin1String("translate")) == u"no";
        }
    } else {
        startUnitContent(name, attributes);
    }
    return true;
}

void StreamReader::startUnit(const QString& id)
{
    m_unit = &m_result.units.emplace_back();
    m_unit->id = id;
    m_unit->line = int(m_reader.lineNumber());
    m_unitDepth = m_depth;
    m_sourceSeen = m_targetSeen = m_descriptionSeen = false;
}

void StreamReader::startUnitContent(QStringView name, const QXmlStreamAttributes& attributes)
{
    if (!m_unit)
        return;
    // Only direct children count. With the unit at depth 4, its source is at 5, while one inside
    // an alt-trans is at 6 and is passed over.
    if (m_depth == m_unitDepth + 1 && name == sourceTag && !m_sourceSeen) {
        m_sourceSeen = true;
        m_text = m_keepSources ? &m_unit->source : &m_unkeptSource;
        *m_text = QString(QLatin1String(""));
    } else if (m_depth == m_unitDepth + 1 && name == targetTag && !m_targetSeen) {
        m_targetSeen = true;
        m_text = &m_unit->target;
        *m_text = QString(QLatin1String(""));
    } else if (!m_descriptionSeen && name == noteTag && attributes.value(fromAttribute) == u"description") {
        // A note counts at any depth inside the unit, and only the first one from "description".
        // Its depth is stored so that the end of an element nested in it does not end the
        // description.
        m_description = m_descriptionSeen = true;
        m_descriptionDepth = m_depth;
    }
}

bool StreamReader::endElement()
{
    // Child elements are refused while m_text is set, so the element ending here is the source or
    // target itself.
    if (m_text && m_depth == m_unitDepth + 1) {
        // The writer refuses what XML cannot hold; the document road reports it.
        if (firstNonXmlCharacter(*m_text) >= 0)
            return false;
        m_text = nullptr;
    }
    if (m_description && m_depth == m_descriptionDepth)
        m_description = false;
    if (m_unit && m_depth == m_unitDepth)
        m_unit = nullptr;
    // The depth is still that of the ending element, the same number its start was given, so it is
    // lowered only after this and the checks above.
    m_firstFile.end(m_depth);
    m_names.end();
    --m_depth;
    return true;
}

bool StreamReader::characters()
{
    // The reader may report one text in several pieces, hence the appending.
    if (m_text) {
        if (m_reader.isCDATA())
            return false;
        m_text->append(m_reader.text());
    }
    // m_unit is not null here: a description starts only inside a unit and ends before that unit
    // does.
    if (m_description)
        m_unit->description.append(m_reader.text());
    return true;
}

} // namespace

bool readStreamedByQt(const QByteArray& data, StreamedFile& result, bool keepSources)
{
    return StreamReader(data, result, keepSources).read();
}

bool readStreamed(const QByteArray& data, StreamedFile& result, bool keepSources)
{
    if (scanStreamed(data, result, keepSources))
        return true;
    // The second pass appends its units, so anything a failed scan had left would stand in front
    // of them.
    result = StreamedFile();
    return readStreamedByQt(data, result, keepSources);
}

} // namespace xliff
