/*
 * Decides which reader a project file needs and supplies the messages and the base folder used
 * with it. For PTF bytes, the framework id is taken from a field of the root record, and failure
 * is an Error. For XML, the scan goes only as far as the first top-level framework element and
 * answers with a null string whenever the document reader has to take over. Callers must therefore
 * treat null as "use the other route", not as an error.
 */
#include "project/projectfilereading.h"

#include "core/error.h"
#include "project/projectfileformat.h"
#include "properties/io/propertytextsourcebuffer.h"
#include "properties/io/xmlhelpers.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QObject>
#include <QVersionNumber>
#include <QXmlStreamReader>

#include <algorithm>

namespace {

/// Reads to the end of the element the reader stands on, joining its character data.
QString elementText(PiecewiseXmlReader& pieces)
{
    QString text;
    // Counts the child elements still open, so that only the element's own end tag finishes the
    // loop. For "<a>x<b>y</b></a>", the end of b finds 1 and the end of a finds 0, giving "xy".
    int open = 0;
    while (!pieces.stopped()) {
        switch (pieces.readNext()) {
        case QXmlStreamReader::StartElement:
            ++open;
            break;
        case QXmlStreamReader::EndElement:
            if (open-- == 0)
                return text;
            break;
        case QXmlStreamReader::Characters:
            text.append(pieces.reader().text());
            break;
        default:
            break;
        }
    }
    // Reached when reading stops before the end tag; the text may be cut off, so the caller has to
    // check the reader for an error.
    return text;
}

} // namespace

namespace ProjectFileReading {

QString notAProjectFile(const QString& fileName)
{
    return QCoreApplication::translate("DataModelReader", "'%1' is not a LexonEdit project file").arg(fileName);
}

QString notAValidProjectFile(const QString& fileName)
{
    return QCoreApplication::translate("DataModelReader", "'%1' is not a valid LexonEdit project file").arg(fileName);
}

QString xmlParserError(const QString& message, int line)
{
    // Both values go into a single arg() call, so a "%2" inside the parser's message is not
    // replaced by the line number.
    return QCoreApplication::translate("DataModelReader", "XML parser error: %1 (line %2)")
        .arg(message, QString::number(line));
}

QString absoluteFolderOf(const QString& fileName)
{
    // A relative name is resolved against the current directory, and the file need not exist.
    return QFileInfo(fileName).absolutePath();
}

bool isRetiredReactIntlFramework(const QString& framework)
{
    static const QLatin1String pluginSuffix("-plugin-react-intl");
    // The size test demands a name before the suffix: "x-plugin-react-intl" is retired, the bare
    // "-plugin-react-intl" is not.
    return framework == QLatin1String("react-intl")
        || (framework.endsWith(pluginSuffix) && framework.size() > pluginSuffix.size());
}

QString frameworkFromPtf(const QByteArray& bytes, const QString& fileName)
{
    PropertyTextSourceBuffer source(bytes);
    QByteArrayView typeName;
    QByteArrayView application;
    int format = 0;
    int schema = 0;
    source.readHeader(typeName, format, schema, application);
    if (!source.next())
        throw Error(notAProjectFile(fileName));
    if (source.valueKind() != PropertyTextSource::Struct)
        throw Error(notAValidProjectFile(fileName));
    source.enter();
    while (source.next()) {
        if (source.key() == QByteArrayView("framework")) {
            if (source.valueKind() != PropertyTextSource::Scalar)
                throw Error(notAValidProjectFile(fileName));
            return QString::fromUtf8(source.value());
        }
        // The value has to be passed over before next() can move on to the following field of the
        // root record.
        source.skipValue();
    }
    throw Error(QCoreApplication::translate("DataModelReader", "'%1' is missing its framework").arg(fileName));
}

QString streamableFramework(const QByteArray& bytes)
{
    PiecewiseXmlReader pieces(bytes);
    QXmlStreamReader& reader = pieces.reader();
    while (!pieces.stopped() && pieces.readNext() != QXmlStreamReader::StartElement) {
    }
    if (reader.hasError() || !reader.isStartElement() || reader.qualifiedName() != QLatin1String("lexonedit_project"))
        return QString();
    const QXmlStreamAttributes attributes = reader.attributes();
    // Compared as text, so "1.3" matches but "1.3.0" does not and is left to the document reader.
    if (attributes.value(QLatin1String("version")) != projectFormatVersion().toString())
        return QString();
    // A missing attribute gives a null version, which sorts below 3.0.0 and so counts as old in
    // the "arb" test below.
    const QVersionNumber programVersion = QVersionNumber::fromString(attributes.value(QLatin1String("lx_version")));
    int depth = 1;
    while (!pieces.stopped()) {
        const QXmlStreamReader::TokenType token = pieces.readNext();
        if (token == QXmlStreamReader::EndElement && --depth == 0)
            break;
        if (token != QXmlStreamReader::StartElement)
            continue;
        // Only a direct child of the root counts; a framework element nested deeper merely raises
        // the depth.
        if (depth > 1 || reader.qualifiedName() != QLatin1String("framework")) {
            ++depth;
            continue;
        }
        const QString framework = elementText(pieces);
        const QString trimmed = framework.trimmed();
        // A Laravel project that may still keep the choice to drop empty translations in the
        // framework's configuration goes through the document, which moves it.
        const bool laravelUpgrade =
            framework == QLatin1String("laravel") && bytes.contains(QByteArrayLiteral("emptyTranslations"));
        // Retired ids are compared trimmed, as refuseUnreadable does, while "laravel" must match
        // exactly, as in moveLaravelEmptyTranslations. An empty element leaves the text null.
        if (reader.hasError() || framework.isNull() || isRetiredReactIntlFramework(trimmed)
            || trimmed == QLatin1String("vue-sfc") || laravelUpgrade
            || (framework == QLatin1String("arb") && programVersion < QVersionNumber(3, 0, 0)))
            return QString();
        return framework;
    }
    return QString();
}

} // namespace ProjectFileReading
