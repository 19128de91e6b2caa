// The XLIFF loader: a file read as a stream, without a document, for a load and for a save.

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
    const QRegularExpressionMatch match = pattern.match(QString::fromUtf8(data.left(end + 2)));
    return match.hasMatch() && match.captured(1).toUpper() != QLatin1String("UTF-8");
}

/// One pass of readStreamed over a file.
class StreamReader
{
public:
    StreamReader(const QByteArray& data, StreamedFile& result, StreamedFor purpose, bool keepSources)
        : m_data(data)
        , m_result(result)
        , m_forSave(purpose != StreamedFor::Load)
        , m_unitDetails(purpose == StreamedFor::OldFile)
        , m_keepSources(keepSources)
        , m_reader(data)
        // Where the units are in the bytes, worked out from the reader's character offsets
        // and checked against the bytes; given up on at the first doubt.
        , m_findsUnitBytes(purpose != StreamedFor::Load && data.isValidUtf8())
        , m_positions(data)
    {
        m_reader.setNamespaceProcessing(false);
    }

    bool read();

private:
    /// Each false for what the document road has to decide.
    bool startElement();
    bool endElement();
    bool characters();
    /// What a save needs of every element: its attribute order, and of a unit's children
    /// what PreviousUnit holds.
    void recordForSave(QStringView name, const QXmlStreamAttributes& attributes);
    void startUnit(const QString& id, const QXmlStreamAttributes& attributes);
    /// Checks that the unit's start tag is where the reader's offset says and records it.
    void findUnitStart();
    /// Starts what a load reads inside a unit: its first source and target, its description.
    void startUnitContent(QStringView name, const QXmlStreamAttributes& attributes);

    const QByteArray& m_data;
    StreamedFile& m_result;
    const bool m_forSave;
    const bool m_unitDetails;
    const bool m_keepSources;
    QXmlStreamReader m_reader;
    int m_depth = 0;
    bool m_rootIsXliff = false;
    FirstFileTracker m_firstFile;
    bool m_hasBody = false;
    StreamedUnit* m_unit = nullptr;
    int m_unitDepth = -1;
    QString* m_text = nullptr;
    bool m_description = false;
    int m_descriptionDepth = -1;
    bool m_descriptionSeen = false;
    bool m_sourceSeen = false;
    bool m_targetSeen = false;
    QString m_unkeptSource;
    /// The attribute names of the last element of each tag, for the first tags met.
    struct LastOrder
    {
        QString tag;
        QStringList names;
        bool matches(QStringView name, const QXmlStreamAttributes& attributes) const;
    };
    static constexpr qsizetype maxLastOrders = 16;
    QVarLengthArray<LastOrder, maxLastOrders> m_lastOrders;
    bool m_findsUnitBytes;
    Utf8Positions m_positions;
    XliffNames m_names;
};

bool StreamReader::read()
{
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
    m_result.unitBytesKnown = m_findsUnitBytes;
    return !m_reader.hasError() && m_rootIsXliff && m_hasBody;
}

bool StreamReader::startElement()
{
    if (++m_depth > maxXmlNestingDepth || m_text)
        return false;
    const QXmlStreamAttributes attributes = m_reader.attributes();
    // Elements by their XLIFF names; a save's writers add unprefixed ones, which only the
    // document's way refuses for a file that names its own otherwise.
    const QStringView name = m_names.start(m_reader.qualifiedName(), attributes);
    if (m_forSave && m_names.renamed())
        return false;
    if (m_forSave)
        recordForSave(name, attributes);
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
    if (name == unitTag) {
        if (m_unit)
            return false;
        const QString id = attributes.value(idAttribute).toString();
        if (!id.isEmpty())
            startUnit(id, attributes);
    } else if (!m_forSave) {
        startUnitContent(name, attributes);
    }
    return true;
}

bool StreamReader::LastOrder::matches(QStringView name, const QXmlStreamAttributes& attributes) const
{
    if (tag != name || names.size() != attributes.size())
        return false;
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names.at(i) != attributes.at(i).qualifiedName())
            return false;
    }
    return true;
}

void StreamReader::recordForSave(QStringView name, const QXmlStreamAttributes& attributes)
{
    // The order recorded last for a kind of element and set of names is that of the last such
    // element; an element like the last one of its tag leaves it as it is.
    LastOrder* last = nullptr;
    for (LastOrder& order : m_lastOrders) {
        if (order.tag == name) {
            last = &order;
            break;
        }
    }
    if (!last || !last->matches(name, attributes)) {
        QStringList names;
        names.reserve(attributes.size());
        for (const QXmlStreamAttribute& attribute : attributes)
            names.append(attribute.qualifiedName().toString());
        const QString tag = name.toString();
        m_result.attributeOrder.insert(attributeOrderKey(tag, names), names);
        if (!last && m_lastOrders.size() < maxLastOrders)
            last = &m_lastOrders.emplace_back();
        if (last) {
            last->tag = tag;
            last->names = std::move(names);
        }
    }
    if (m_unitDetails && m_unit && m_depth == m_unitDepth + 1) {
        const QString tag = name.toString();
        m_unit->childKeys.append(childKey(tag, attributes.value(fromAttribute).toString()));
        if (tag == targetTag && !m_unit->hasTarget) {
            m_unit->hasTarget = true;
            m_unit->targetAttributes = attributePairs(attributes);
        }
    }
}

void StreamReader::startUnit(const QString& id, const QXmlStreamAttributes& attributes)
{
    m_unit = &m_result.units.emplace_back();
    if (m_result.units.size() == 1)
        m_result.unitSpace = attributes.value(xmlSpaceAttribute).toString();
    if (m_findsUnitBytes)
        findUnitStart();
    m_unit->id = id;
    m_unit->line = int(m_reader.lineNumber());
    if (m_unitDetails)
        m_unit->attributes = attributePairs(attributes);
    m_unitDepth = m_depth;
    m_sourceSeen = m_targetSeen = m_descriptionSeen = false;
}

void StreamReader::findUnitStart()
{
    // The reader stands behind the start tag, whose attribute values hold no '<'.
    const qsizetype tagEnd = m_positions.byteAt(m_reader.characterOffset());
    const qsizetype start = tagEnd > 0 ? m_data.lastIndexOf('<', tagEnd - 1) : -1;
    const QByteArrayView tag = start < 0 ? QByteArrayView() : QByteArrayView(m_data).sliced(start, tagEnd - start);
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    m_findsUnitBytes = tag.size() > unitTag.size() + 2 && tag.startsWith("<trans-unit") && tag.endsWith('>')
        && isSpace(tag.at(unitTag.size() + 1));
    m_unit->start = start;
}

void StreamReader::startUnitContent(QStringView name, const QXmlStreamAttributes& attributes)
{
    if (!m_unit)
        return;
    if (m_depth == m_unitDepth + 1 && name == sourceTag && !m_sourceSeen) {
        m_sourceSeen = true;
        m_text = m_keepSources ? &m_unit->source : &m_unkeptSource;
        *m_text = QString(QLatin1String(""));
    } else if (m_depth == m_unitDepth + 1 && name == targetTag && !m_targetSeen) {
        m_targetSeen = true;
        m_text = &m_unit->target;
        *m_text = QString(QLatin1String(""));
    } else if (!m_descriptionSeen && name == noteTag && attributes.value(fromAttribute) == u"description") {
        m_description = m_descriptionSeen = true;
        m_descriptionDepth = m_depth;
    }
}

bool StreamReader::endElement()
{
    if (m_text && m_depth == m_unitDepth + 1) {
        // The writer refuses what XML cannot hold; the document road reports it.
        if (firstNonXmlCharacter(*m_text) >= 0)
            return false;
        m_text = nullptr;
    }
    if (m_description && m_depth == m_descriptionDepth)
        m_description = false;
    if (m_unit && m_depth == m_unitDepth) {
        if (m_findsUnitBytes) {
            m_unit->end = m_positions.byteAt(m_reader.characterOffset());
            m_findsUnitBytes = m_unit->end > 0 && m_data.at(m_unit->end - 1) == '>';
        }
        m_unit = nullptr;
    }
    m_firstFile.end(m_depth);
    m_names.end();
    --m_depth;
    return true;
}

bool StreamReader::characters()
{
    if (m_text) {
        if (m_reader.isCDATA())
            return false;
        m_text->append(m_reader.text());
    }
    if (m_description)
        m_unit->description.append(m_reader.text());
    return true;
}

} // namespace

QList<std::pair<QString, QString>> attributePairs(const QXmlStreamAttributes& attributes)
{
    QList<std::pair<QString, QString>> pairs;
    pairs.reserve(attributes.size());
    for (const QXmlStreamAttribute& attribute : attributes)
        pairs.append({attribute.qualifiedName().toString(), attribute.value().toString()});
    return pairs;
}

bool readStreamedByQt(const QByteArray& data, StreamedFile& result, StreamedFor purpose, bool keepSources)
{
    return StreamReader(data, result, purpose, keepSources).read();
}

bool readStreamed(const QByteArray& data, StreamedFile& result, StreamedFor purpose, bool keepSources)
{
    if (scanStreamed(data, result, purpose, keepSources))
        return true;
    result = StreamedFile();
    return readStreamedByQt(data, result, purpose, keepSources);
}

} // namespace xliff
