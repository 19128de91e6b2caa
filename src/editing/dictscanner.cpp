/*
 * Collects spelling dictionaries by reading XML descriptions and checking that the files they name
 * exist. scan() passes each description to parseDictionariesXcu(), which checks the outer elements
 * and hands the inner nodes to parseDictionaryNode(); findDictionaryFiles() then makes one map
 * record per locale. The helpers throw Error on an unexpected shape and scan() catches it per
 * description, so records made before the failure stay in m_dictionaries.
 * findAndLoadDictionaries() gives the finished map to the Sonnet loader.
 */
#include "editing/dictscanner.h"

#include "core/datadirectory.h"
#include "core/error.h"
#include "core/filetools.h"
#include "core/glogstream.h"
#include "loaders/gettext/languagefilesearch.h"
#include "properties/io/xmlhelpers.h"

#include <QDir>
#include <QDomDocument>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

DictScanner::DictScanner() = default;
DictScanner::~DictScanner() = default;

// The map is not cleared here, so a second scan with the same object adds to the results of the
// first.
QMap<QString, Sonnet::DictFiles> DictScanner::scan(const QStringList& folders)
{
    for (const QString& path : findMatchingFiles(folders, QStringLiteral("*.xcu"), QStringList())) {
        // The comparison ignores case and looks at the end of the path only, so
        // "my_dictionaries.xcu" is read too.
        if (!path.endsWith(QLatin1String("dictionaries.xcu"), Qt::CaseInsensitive))
            continue;
        try {
            parseDictionariesXcu(path);
        } catch (const Error& error) {
            qWarning("%s: %s", path.toLocal8Bit().constData(), qPrintable(error.text()));
        }
    }
    return m_dictionaries;
}

void DictScanner::parseDictionariesXcu(const QString& path)
{
    const QByteArray bytes = FileTools::readFile(path, false);
    QDomDocument document;
    // A file that is no XML (or nests beyond reason) leaves the document empty: the tag test fails.
    try {
        parseXml(document, bytes, nullptr, XmlEncoding::AsDeclared);
    } catch (const Error&) {
        document = QDomDocument();
    }
    const QDomElement root = document.documentElement();
    expectTag(root, QStringLiteral("oor:component-data"));
    const QString name = QStringLiteral("oor:name");
    const QString nodeTag = QStringLiteral("node");
    const QDomElement serviceManager = root.firstChildElement(nodeTag);
    // A missing child is a null element whose attribute reads as empty, so this check also throws
    // when there is no node at all. Only the first node child is looked at on each of the two
    // levels.
    expectAttribute(serviceManager, name, QStringLiteral("ServiceManager"));
    const QDomElement dictionaries = serviceManager.firstChildElement(nodeTag);
    expectAttribute(dictionaries, name, QStringLiteral("Dictionaries"));
    for (QDomElement node = dictionaries.firstChildElement(nodeTag); !node.isNull();
         node = node.nextSiblingElement(nodeTag))
        parseDictionaryNode(node, path);
}

void DictScanner::parseDictionaryNode(const QDomElement& node, const QString& path)
{
    QString locations;
    QString locales;
    const QString propTag = QStringLiteral("prop");
    for (QDomElement prop = node.firstChildElement(propTag); !prop.isNull(); prop = prop.nextSiblingElement(propTag)) {
        const QString name = prop.attribute(QStringLiteral("oor:name"));
        if (name == QLatin1String("Locations")) {
            locations = propValue(prop);
        } else if (name == QLatin1String("Locales")) {
            locales = propValue(prop);
        } else if (name == QLatin1String("Format")) {
            // The entry is dropped without an error. One that has no Format property at all goes
            // on as a spelling dictionary.
            if (propValue(prop) != QLatin1String("DICT_SPELL"))
                return; // hyphenation or thesaurus
        } else {
            throw Error(QStringLiteral("Expected attribute with value 'Locations|Format|Locales' got '%1'").arg(name));
        }
    }
    findDictionaryFiles(locales, locations, path);
}

void DictScanner::findDictionaryFiles(const QString& locales, const QString& locations, const QString& path)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    // "%origin%/de.aff %origin%/de.dic" gives the two pieces required. White space at either end
    // would add an empty third piece and lead to the error below.
    QStringList files = locations.split(space);
    if (files.size() != 2)
        throw Error(QStringLiteral("Expected .aff and .dic files in string '%1'").arg(locations));
    if (!files.at(0).endsWith(QLatin1String(".aff")))
        throw Error(QStringLiteral("Expected .aff extension for '%1'").arg(files.at(0)));
    if (!files.at(1).endsWith(QLatin1String(".dic")))
        throw Error(QStringLiteral("Expected .dic extension for '%1'").arg(files.at(1)));

    // The placeholder becomes the folder of the description, with symbolic links resolved. It is
    // filled in after the split, so that a folder name with spaces cannot break a path in two.
    const QString origin = QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath();
    for (QString& file : files)
        file.replace(QLatin1String("%origin%"), origin);
    const QString& aff = files.at(0);
    const QString& dic = files.at(1);
    if (!QFileInfo::exists(aff) || !QFileInfo::exists(dic)) {
        gLog("DictLoader", WARN) << "Failed to locate dictionary files " << aff << dic;
        // Returning instead of throwing costs only this entry; the caller goes on with the next
        // node.
        return;
    }
    // Locales "de-DE de-AT" give two records that share one pair of files.
    for (const QString& code : locales.split(space))
        m_dictionaries.insert(code, Sonnet::DictFiles(code, aff, dic));
}

// A single child gives its text as it stands. The texts of several children are joined with
// spaces, which findDictionaryFiles() splits again. Without a value element there are no children
// and the result is empty.
QString DictScanner::propValue(const QDomElement& prop)
{
    const QDomElement value = prop.firstChildElement(QStringLiteral("value"));
    const QDomNodeList children = value.childNodes();
    if (children.size() == 1)
        return value.text();
    QStringList parts;
    for (int i = 0; i < children.size(); ++i)
        parts.append(children.at(i).toElement().text());
    return parts.join(QLatin1Char(' '));
}

void DictScanner::expectTag(const QDomElement& element, const QString& tag)
{
    if (element.tagName() != tag)
        throw Error(QStringLiteral("Expected tag <%1> got <%2>").arg(tag, element.tagName()));
}

void DictScanner::expectAttribute(const QDomElement& element, const QString& name, const QString& value)
{
    const QString found = element.attribute(name);
    if (found != value)
        throw Error(QStringLiteral("Expected attribute '%1' with value '%2' got '%3'").arg(name, value, found));
}

void findAndLoadDictionaries()
{
    // The order matters: a description read later replaces the record of an earlier one for the
    // same code.
    const QStringList folders{
        dataDirectory().absolutePath() + QStringLiteral("/dict"),
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/dict"),
    };
    DictScanner scanner;
    Sonnet::Loader::instance()->init(scanner.scan(folders));
}
