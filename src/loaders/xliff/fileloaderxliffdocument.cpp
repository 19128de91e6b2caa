// The XLIFF loader: a file read into a document, and what both ways of reading share.

#include "loaders/xliff/fileloaderxliffinternal.h"

#include "core/error.h"
#include "core/filetools.h"
#include "loaders/xmltext.h"
#include "model/lexonerror.h"

#include <QDomDocument>
#include <QFileInfo>
#include <QXmlStreamReader>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

using namespace xliff;

namespace xliff {

bool isXliffNamespace(QStringView uri)
{
    return uri.isEmpty() || uri.startsWith(u"urn:oasis:names:tc:xliff:document:1.");
}

void XliffNames::end()
{
    while (!m_declarations.isEmpty() && m_declarations.constLast().depth == m_depth)
        m_declarations.removeLast();
    --m_depth;
}

QStringView XliffNames::resolve(QStringView qualifiedName)
{
    const qsizetype colon = qualifiedName.indexOf(u':');
    const QStringView prefix = colon < 0 ? QStringView() : qualifiedName.first(colon);
    // An undeclared prefix names no namespace; no default declared means none.
    bool declared = colon < 0;
    QStringView uri;
    for (auto it = m_declarations.crbegin(); it != m_declarations.crend(); ++it) {
        if (it->prefix == prefix) {
            declared = true;
            uri = it->uri;
            break;
        }
    }
    // The document's XLIFF namespace is its root's.
    if (m_depth == 1) {
        m_rootIsXliff = declared && isXliffNamespace(uri);
        m_rootUri = uri.toString();
    }
    const bool isXliff = declared && m_rootIsXliff && uri == m_rootUri;
    if (!isXliff)
        return QStringView();
    return colon < 0 ? qualifiedName : qualifiedName.sliced(colon + 1);
}

namespace {

/// The namespace of the element's name as its declarations (on it or an ancestor) give it;
/// false for an undeclared prefix.
bool namespaceOf(const QDomElement& element, QString* uri)
{
    const QString tag = element.tagName();
    const qsizetype colon = tag.indexOf(u':');
    const QString declaration = colon < 0 ? QStringLiteral("xmlns") : QStringLiteral("xmlns:") + tag.left(colon);
    for (QDomNode node = element; node.isElement(); node = node.parentNode()) {
        const QDomElement ancestor = node.toElement();
        if (ancestor.hasAttribute(declaration)) {
            *uri = ancestor.attribute(declaration);
            return true;
        }
    }
    uri->clear();
    return colon < 0;
}

} // namespace

QString xliffName(const QDomElement& element)
{
    QString rootUri;
    QString uri;
    if (!namespaceOf(element.ownerDocument().documentElement(), &rootUri) || !isXliffNamespace(rootUri)
        || !namespaceOf(element, &uri) || uri != rootUri)
        return QString();
    const QString tag = element.tagName();
    return tag.mid(tag.indexOf(u':') + 1);
}

QDomElement firstXliffChild(const QDomElement& parent, const QString& localName, bool plainNames)
{
    if (plainNames)
        return parent.firstChildElement(localName);
    for (QDomElement child = parent.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (child.tagName().endsWith(localName) && xliffName(child) == localName)
            return child;
    }
    return QDomElement();
}

QList<int> unitLines(const QByteArray& data)
{
    QList<int> lines;
    QXmlStreamReader reader(data);
    reader.setNamespaceProcessing(false);
    XliffNames names;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement)
            names.end();
        else if (token == QXmlStreamReader::StartElement
                 && names.start(reader.qualifiedName(), reader.attributes()) == unitTag)
            lines.append(int(reader.lineNumber()));
    }
    return lines;
}

namespace {

bool sameLanguage(QString a, QString b)
{
    a.replace(QLatin1Char('_'), QLatin1Char('-'));
    b.replace(QLatin1Char('_'), QLatin1Char('-'));
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

bool keepsTextsInTargets(const QString& sourceLanguage, const QString& targetLanguage, const QString& language)
{
    return !targetLanguage.isEmpty()
        && (sameLanguage(targetLanguage, sourceLanguage) || namesLanguage(targetLanguage, language));
}

bool keepsSourcesInOwnLanguage(const QString& sourceLanguage, const QString& targetLanguage, const QString& language)
{
    return sourceLanguage.isEmpty() || sameLanguage(targetLanguage, sourceLanguage)
        || namesLanguage(sourceLanguage, language);
}

bool keepsTextsInSources(const QString& sourceLanguage, const QString& targetLanguage, const QString& language)
{
    return targetLanguage.isEmpty() && namesLanguage(sourceLanguage, language);
}

bool namesLanguage(const QString& attribute, const QString& code)
{
    if (attribute.isEmpty() || code.isEmpty())
        return false;
    if (sameLanguage(attribute, code))
        return true;
    // Files often name only the language where the project's code names its region too.
    qsizetype region = code.indexOf(QLatin1Char('-'));
    if (const qsizetype underscore = code.indexOf(QLatin1Char('_')); underscore >= 0)
        region = region < 0 ? underscore : std::min(region, underscore);
    return region > 0 && !attribute.contains(QLatin1Char('-')) && !attribute.contains(QLatin1Char('_'))
        && attribute.compare(QStringView(code).first(region), Qt::CaseInsensitive) == 0;
}

void firstFileLanguages(const QByteArray& data, QString* sourceLanguage, QString* targetLanguage)
{
    sourceLanguage->clear();
    targetLanguage->clear();
    // The file element comes first: the rest of a large file is not decoded.
    PiecewiseXmlReader pieces(data);
    const QXmlStreamReader& reader = pieces.reader();
    int depth = 0;
    XliffNames names;
    while (!pieces.stopped()) {
        const QXmlStreamReader::TokenType token = pieces.readNext();
        if (token == QXmlStreamReader::EndElement) {
            --depth;
            names.end();
        } else if (token == QXmlStreamReader::StartElement) {
            const QXmlStreamAttributes attributes = reader.attributes();
            const bool isFile = names.start(reader.qualifiedName(), attributes) == fileTag;
            if (++depth == 2 && isFile) {
                *sourceLanguage = attributes.value(sourceLanguageAttribute).toString();
                *targetLanguage = attributes.value(targetLanguageAttribute).toString();
                return;
            }
        }
    }
}

qsizetype plainTextEnd(QStringView text, qsizetype from, bool* beyondAscii)
{
    const qsizetype size = text.size();
#ifdef __SSE2__
    // Eight characters at a time: escapes, control characters but tab and line feed, and
    // characters from U+D800 on (surrogates, U+FFFE and U+FFFF) stop the run.
    const char16_t* const chars = text.utf16();
    const __m128i zero = _mm_setzero_si128();
    const __m128i space = _mm_set1_epi16(0x20);
    const __m128i tab = _mm_set1_epi16('\t');
    const __m128i lineFeed = _mm_set1_epi16('\n');
    const __m128i less = _mm_set1_epi16('<');
    const __m128i greater = _mm_set1_epi16('>');
    const __m128i ampersand = _mm_set1_epi16('&');
    const __m128i quote = _mm_set1_epi16('"');
    const __m128i belowSurrogates = _mm_set1_epi16(short(0xD7FF));
    const __m128i asciiBits = _mm_set1_epi16(short(0xFF80));
    __m128i beyond = zero;
    for (; from + 8 <= size; from += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + from));
        const __m128i control = _mm_andnot_si128(_mm_or_si128(_mm_cmpeq_epi16(v, tab), _mm_cmpeq_epi16(v, lineFeed)),
                                                 _mm_cmplt_epi16(v, space));
        const __m128i special = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, less), _mm_cmpeq_epi16(v, greater)),
                                             _mm_or_si128(_mm_cmpeq_epi16(v, ampersand), _mm_cmpeq_epi16(v, quote)));
        // From U+D800 on, what the saturating subtraction leaves is not zero.
        const __m128i notHigh = _mm_cmpeq_epi16(_mm_subs_epu16(v, belowSurrogates), zero);
        if (_mm_movemask_epi8(_mm_andnot_si128(notHigh, _mm_cmpeq_epi16(v, v))) != 0
            || _mm_movemask_epi8(_mm_or_si128(control, special)) != 0)
            break;
        beyond = _mm_or_si128(beyond, _mm_and_si128(v, asciiBits));
    }
    if (beyondAscii && _mm_movemask_epi8(_mm_cmpeq_epi16(beyond, zero)) != 0xFFFF)
        *beyondAscii = true;
#else
    Q_UNUSED(size);
    Q_UNUSED(beyondAscii);
#endif
    return from;
}

bool appendEscaped(QString& out, const QString& text)
{
    // One pass finds both the characters to escape and those XML cannot store (as
    // firstNonXmlCharacter does); most texts have neither and are appended whole, or shared.
    const qsizetype before = out.size();
    const qsizetype size = text.size();
    const QChar* const chars = text.constData();
    qsizetype from = 0;
    const auto escapeBefore = [&](qsizetype at, QLatin1StringView escape) {
        out += QStringView(chars + from, at - from);
        out += escape;
        from = at + 1;
    };
    // Runs that need no look are passed over in blocks; a block that stops one, a character
    // at a time.
    qsizetype lookedAtUntil = 0;
    for (qsizetype i = 0; i < size; ++i) {
        if (i >= lookedAtUntil && i + 8 <= size) {
            i = plainTextEnd(text, i);
            if (i >= size)
                break;
            lookedAtUntil = i + 8;
        }
        const char16_t c = chars[i].unicode();
        if (c < 0x3F) {
            switch (c) {
            case u'<':
                escapeBefore(i, QLatin1StringView("&lt;"));
                break;
            case u'>':
                escapeBefore(i, QLatin1StringView("&gt;"));
                break;
            case u'&':
                escapeBefore(i, QLatin1StringView("&amp;"));
                break;
            case u'"':
                escapeBefore(i, QLatin1StringView("&quot;"));
                break;
            case u'\r':
                escapeBefore(i, QLatin1StringView("&#13;"));
                break;
            case u'\t':
            case u'\n':
                break;
            default:
                if (c < 0x20) {
                    out.truncate(before);
                    return false;
                }
            }
        } else if (c >= 0xD800 && (c <= 0xDFFF || c >= 0xFFFE)) {
            const bool pair = c <= 0xDBFF && i + 1 < size && chars[i + 1].isLowSurrogate();
            if (!pair) {
                out.truncate(before);
                return false;
            }
            ++i;
        }
    }
    if (from == 0 && out.isEmpty() && !text.isNull())
        out = text;
    else
        out += QStringView(chars + from, size - from);
    return true;
}

} // namespace xliff

namespace {

/// Whether every element's tag tells whether it is XLIFF's: no XLIFF element has a prefix, and
/// no unprefixed one is in another namespace (prefixed elements of other namespaces, such as
/// tools' extensions, are fine).
bool hasPlainNames(const QDomElement& root)
{
    const QString xmlns = QStringLiteral("xmlns");
    const QString rootDefault = root.attribute(xmlns);
    if (root.tagName().contains(u':') || !isXliffNamespace(rootDefault))
        return false;
    // Each element with whether its parent's default namespace is the root's.
    QList<std::pair<QDomElement, bool>> stack{{root, true}};
    while (!stack.isEmpty()) {
        const auto [element, parentDefault] = stack.takeLast();
        const bool ownDefault = element.hasAttribute(xmlns) ? element.attribute(xmlns) == rootDefault : parentDefault;
        if (element.tagName().contains(u':') ? !xliffName(element).isEmpty() : !ownDefault)
            return false;
        for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
            stack.append({child, ownDefault});
    }
    return true;
}

} // namespace

bool FileLoaderXLIFF::Document::holdsTextsInTargets(const QString& language) const
{
    const QDomElement file = child(document.documentElement(), fileTag);
    return keepsTextsInTargets(file.attribute(sourceLanguageAttribute), file.attribute(targetLanguageAttribute),
                               language);
}

QString FileLoaderXLIFF::Document::innerMarkup(const QDomElement& element) const
{
    // Plain text, the common case, needs no writer.
    QString plain(QLatin1String(""));
    bool isPlain = shortcuts;
    for (QDomNode child = element.firstChild(); isPlain && !child.isNull(); child = child.nextSibling()) {
        isPlain = child.nodeType() == QDomNode::TextNode && firstNonXmlCharacter(child.nodeValue()) < 0;
        plain += child.nodeValue();
    }
    if (isPlain)
        return xmltext::shownTextOfCharacters(plain, xmltext::Markup::XliffInline);
    QDomDocument scratch;
    QDomElement wrapper = scratch.createElement(wrapperTag);
    scratch.appendChild(wrapper);
    for (QDomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling())
        wrapper.appendChild(scratch.importNode(child, true));
    // The writer lays out the wrapper itself; only what is inside it is the text.
    const QString text = QString::fromUtf8(domToByteArray(wrapper, attributeOrder, {wrapperTag}, 2)).trimmed();
    const QString open = QLatin1Char('<') + wrapperTag + QLatin1Char('>');
    const QString close = QStringLiteral("</") + wrapperTag + QLatin1Char('>');
    if (!text.startsWith(open) || !text.endsWith(close))
        return QString(QLatin1String("")); // written as an empty element
    // Inline elements are in the namespace of their text's element, spelled with its prefix,
    // which the text leaves out.
    const QString tag = element.tagName();
    const qsizetype colon = tag.indexOf(u':');
    return xmltext::shownText(QStringView(text).sliced(open.size(), text.size() - open.size() - close.size()),
                              xmltext::Markup::XliffInline, QStringView(tag).first(colon + 1));
}

std::unique_ptr<FileLoaderXLIFF::Document> FileLoaderXLIFF::parse(const QString& path, const QByteArray& data) const
{
    auto result = std::make_unique<Document>();
    result->shortcuts = m_shortcuts;
    try {
        parseXml(result->document, data, &result->attributeOrder);
    } catch (const Error& error) {
        throw LexonError(LexonErrorCode::UnreadableFile, error.message(), path, error.lineNumber());
    }

    const QDomElement root = result->document.documentElement();
    result->plainNames = hasPlainNames(root);
    result->body = result->child(result->child(root, fileTag), bodyTag);
    const QString rootName = result->plainNames ? root.tagName() : xliffName(root);
    if (rootName != QLatin1String("xliff") || result->body.isNull())
        throw LexonError(LexonErrorCode::UnreadableFile, QStringLiteral("File does not contain valid XLIFF v1.2 data"),
                         path, -1);
    indexUnits(*result, data);
    return result;
}

void FileLoaderXLIFF::indexUnits(Document& document, const QByteArray& data)
{
    // Units may sit at any depth: in groups, and in the bodies of further files.
    QList<QDomElement> stack{document.document.documentElement()};
    // The position of each unit among all units, and of the first unit of each ID.
    int unitIndex = 0;
    QHash<QString, int> firstIndex;
    QList<std::pair<QString, int>> repeats;
    while (!stack.isEmpty()) {
        const QDomElement element = stack.takeLast();
        if (document.plainNames ? element.tagName() == unitTag : xliffName(element) == unitTag) {
            const QString id = element.attribute(idAttribute);
            // A unit without an id cannot be told apart from others; it is left as it is.
            if (!id.isEmpty()) {
                const auto previous = document.units.constFind(id);
                if (previous == document.units.constEnd()) {
                    document.ids.append(id);
                    firstIndex.insert(id, unitIndex);
                } else {
                    repeats.append({id, unitIndex});
                }
                document.units.insert(id, element);
            }
            ++unitIndex;
        }
        for (QDomElement child = element.lastChildElement(); !child.isNull(); child = child.previousSiblingElement())
            stack.append(child);
    }
    if (!repeats.isEmpty()) {
        // The DOM keeps no line numbers; the units come in the same order in the text.
        const QList<int> lines = unitLines(data);
        const auto lineOf = [&lines](int index) { return index < lines.size() ? lines.at(index) : -1; };
        for (const auto& [id, index] : std::as_const(repeats))
            document.duplicates.append({id, lineOf(index), lineOf(firstIndex.value(id))});
    }
}

QString FileLoaderXLIFF::readNotes(const QDomElement& unit, bool plainNames)
{
    if (!plainNames) {
        // Notes at any depth, in document order, by their XLIFF names.
        QList<QDomElement> stack{unit};
        while (!stack.isEmpty()) {
            const QDomElement element = stack.takeLast();
            if (element != unit && xliffName(element) == noteTag
                && element.attribute(fromAttribute) == QLatin1String("description"))
                return element.text();
            for (QDomElement child = element.lastChildElement(); !child.isNull();
                 child = child.previousSiblingElement())
                stack.append(child);
        }
        return QString(QLatin1String(""));
    }
    // Notes at any depth count, in document order.
    const QDomNodeList notes = unit.elementsByTagName(noteTag);
    for (int i = 0; i < notes.count(); ++i) {
        const QDomElement note = notes.item(i).toElement();
        if (note.attribute(fromAttribute) == QLatin1String("description"))
            return note.text();
    }
    return QString(QLatin1String(""));
}
