// Real XLIFF files, made by translate-toolkit's po2xliff from PO catalogues installed on the
// machine (and from one hand-made catalogue), go through a project: the source-language file
// (made from the same catalogue with its translations emptied) and the translated file are
// loaded and saved unchanged. Nothing a translator wrote may be lost or moved: every translated
// unit comes back with the same source, target, state, notes and context, in the same order,
// and the files read back give the project the same texts.

#include "xliffproject.h"
#include "support/externaltools.h"

#include "model/collectnodesvisitor.h"

#include <QDir>
#include <QDomDocument>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

/// An element as text that does not depend on attribute order or on the white space that
/// lays the file out; text inside `source` and `target` is kept exactly.
QString canonical(const QDomNode& node, bool inText = false)
{
    if (node.isText() || node.isCDATASection()) {
        const QString text = node.nodeValue();
        return inText || !text.trimmed().isEmpty() ? QStringLiteral("\"%1\"").arg(text) : QString();
    }
    if (!node.isElement())
        return QString();
    const QDomElement element = node.toElement();
    QStringList attributes;
    const QDomNamedNodeMap map = element.attributes();
    for (int i = 0; i < map.count(); ++i)
        attributes << map.item(i).nodeName() + u'=' + map.item(i).nodeValue();
    attributes.sort();
    const bool text = inText || element.tagName() == QLatin1String("source")
        || element.tagName() == QLatin1String("target");
    QString result = u'<' + element.tagName() + u' ' + attributes.join(u' ') + u'>';
    for (QDomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling())
        result += canonical(child, text);
    return result + QStringLiteral("</>");
}

/// The units of a file by id, and the ids in file order.
struct Units
{
    QHash<QString, QDomElement> byId;
    QStringList ids;
};

Units unitsOf(const QDomDocument& document)
{
    Units units;
    const QDomNodeList list = document.elementsByTagName(QStringLiteral("trans-unit"));
    for (int i = 0; i < list.count(); ++i) {
        const QDomElement unit = list.item(i).toElement();
        units.ids << unit.attribute(QStringLiteral("id"));
        units.byId.insert(units.ids.last(), unit);
    }
    return units;
}

QString innerText(const QDomElement& element)
{
    QString text;
    QTextStream stream(&text);
    for (QDomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling())
        child.save(stream, -1);
    return text;
}

/// Every text of the project, keyed by ID and language.
QMap<QString, QString> projectTexts(PackageNode* package)
{
    QMap<QString, QString> texts;
    for (ConceptNode* node : collectConceptNodes(package)) {
        for (int i = 0; i < node->translations()->count(); ++i) {
            const Translation* translation = node->translations()->at(i);
            texts.insert(node->translationId(WithoutPackageAndFile) + u' ' + translation->language(),
                         translation->text());
        }
    }
    return texts;
}

} // namespace

class TestXliffRoundTrip : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void installedCatalogues_data();
    void installedCatalogues();
    void handMade();

private:
    void roundTrip(const QString& poPath, const QString& language);

    QTemporaryDir m_dir;
    int m_count = 0;
};

void TestXliffRoundTrip::initTestCase()
{
    const QString missing = missingProgram({ QStringLiteral("po2xliff"), QStringLiteral("msgunfmt"),
                                             QStringLiteral("msgcat"), QStringLiteral("msgfilter") });
    if (!missing.isEmpty())
        LX_REQUIRE_EXTERNAL(qPrintable(missing + QStringLiteral(" (translate-toolkit, GNU gettext)")));
    QVERIFY(m_dir.isValid());
}

void TestXliffRoundTrip::installedCatalogues_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("first");
    // Two, one and three plural forms; Latin, Cyrillic and Japanese script.
    for (const char* language : { "de", "fr", "ja", "pl", "ru" }) {
        for (int i = 0; i < 2; ++i)
            QTest::addRow("%s #%d", language, i + 1) << QString::fromLatin1(language) << i;
    }
}

void TestXliffRoundTrip::installedCatalogues()
{
    QFETCH(QString, language);
    QFETCH(int, first);
    QString errorText = QStringLiteral("no catalogue installed for ") + language;
    for (const QString& candidate : catalogueFiles(language).mid(first)) {
        const QString poPath = m_dir.filePath(QStringLiteral("cat%1/%2.po").arg(++m_count).arg(language));
        QDir().mkpath(QFileInfo(poPath).absolutePath());
        if (!unpackCatalogue(candidate, poPath, {}, &errorText))
            continue;
        roundTrip(poPath, language);
        return;
    }
    LX_REQUIRE_EXTERNAL(qPrintable(errorText));
}

void TestXliffRoundTrip::handMade()
{
    // Translator and extracted comments, references, a fuzzy entry, contexts, plural forms,
    // an untranslated entry, markup and ampersands that po2xliff escapes, line feeds. No obsolete
    // entries: po2xliff makes them live units, which the template (msgfilter drops them) lacks.
    const QByteArray source
        = "msgid \"\"\nmsgstr \"\"\n"
          "\"Project-Id-Version: hand-made 1.0\\n\"\n\"Language: de\\n\"\n\"MIME-Version: 1.0\\n\"\n"
          "\"Content-Type: text/plain; charset=UTF-8\\n\"\n\"Content-Transfer-Encoding: 8bit\\n\"\n"
          "\"Plural-Forms: nplurals=2; plural=(n != 1);\\n\"\n"
          "\n# translator's note\n#. extracted\n#: src/a.c:1 src/b.c:2\n#, c-format\n"
          "msgid \"Hello %s & <b>friend</b>\"\nmsgstr \"Hallo %s & <b>Freund</b>\"\n"
          "\n#, fuzzy\nmsgid \"Open file.\"\nmsgstr \"Datei öffnen.\"\n"
          "\nmsgctxt \"menu\"\nmsgid \"Open\"\nmsgstr \"Öffnen\"\n"
          "\nmsgctxt \"dialog\"\nmsgid \"Open\"\nmsgstr \"Öffnen…\"\n"
          "\nmsgid \"Untranslated\"\nmsgstr \"\"\n"
          "\nmsgid \"%d file\"\nmsgid_plural \"%d files\"\nmsgstr[0] \"%d Datei\"\nmsgstr[1] \"%d Dateien\"\n"
          "\nmsgid \"Line one\\nLine two\"\nmsgstr \"Zeile eins\\nZeile zwei\"\n"
          "\nmsgid \"  padded  \"\nmsgstr \"  gepolstert  \"\n";
    const QString poPath = m_dir.filePath(QStringLiteral("hand/de.po"));
    QDir().mkpath(QFileInfo(poPath).absolutePath());
    QVERIFY(writeBytes(poPath, source));
    roundTrip(poPath, QStringLiteral("de"));
}

void TestXliffRoundTrip::roundTrip(const QString& poPath, const QString& language)
{
    // po2xliff names the PO file in the XLIFF file and in the IDs of plural units, so the
    // template is made under the same name, in a folder of its own.
    const QString folder = QFileInfo(poPath).absolutePath();
    const QString poName = QFileInfo(poPath).fileName();
    const QString templateFolder = folder + QStringLiteral("/template");
    QDir().mkpath(templateFolder);
    const QString sourcePath = folder + QStringLiteral("/en.xlf");
    const QString targetPath = folder + QStringLiteral("/") + language + QStringLiteral(".xlf");
    QString errorText;
    QVERIFY2(runExternalTool(QStringLiteral("msgfilter"),
                 { QStringLiteral("--keep-header"), QStringLiteral("-i"), poPath, QStringLiteral("-o"),
                   templateFolder + u'/' + poName, QStringLiteral("sed"), QStringLiteral("-e"), QStringLiteral("d") },
                 &errorText),
             qPrintable(errorText));
    QVERIFY2(runExternalTool(QStringLiteral("po2xliff"), { poName, targetPath }, &errorText, folder), qPrintable(errorText));
    QVERIFY2(runExternalTool(QStringLiteral("po2xliff"), { poName, sourcePath }, &errorText, templateFolder),
             qPrintable(errorText));

    const QDomDocument sourceBefore = readDom(sourcePath);
    const QDomDocument targetBefore = readDom(targetPath);
    const Units sourceUnits = unitsOf(sourceBefore);
    const Units targetUnits = unitsOf(targetBefore);
    QVERIFY(!targetUnits.ids.isEmpty());
    QCOMPARE(sourceUnits.ids, targetUnits.ids);

    auto project = makeXliffProject(QStringLiteral("en"));
    PackageNode* package = addPackage(project.data(), QStringLiteral("main"),
                                      { { QStringLiteral("en"), sourcePath }, { language, targetPath } });
    loadXliff(project.data(), package, QStringLiteral("en"), sourcePath, QStringLiteral("xliff-1.2-flat"));
    loadXliff(project.data(), package, language, targetPath, QStringLiteral("xliff-1.2-flat"));
    const QMap<QString, QString> loaded = projectTexts(package);

    // Saved as a save of the project does: the languages in their order.
    for (const QString& code : { QStringLiteral("en"), language })
        project->fileLoader()->saveTranslationFile(project, code, package, nullptr);
    const QByteArray sourceSaved = readBytes(sourcePath);
    const QByteArray targetSaved = readBytes(targetPath);

    // The source-language file loses its targets only.
    const Units sourceAfter = unitsOf(readDom(sourcePath));
    QCOMPARE(sourceAfter.ids, sourceUnits.ids);
    for (const QString& id : sourceUnits.ids) {
        QDomElement expected = sourceUnits.byId.value(id).cloneNode(true).toElement();
        expected.removeChild(expected.firstChildElement(QStringLiteral("target")));
        QCOMPARE(canonical(sourceAfter.byId.value(id)), canonical(expected));
    }

    // Translated units come back whole and in their order; untranslated ones may go.
    const QDomDocument targetDocument = readDom(targetPath);
    const Units targetAfter = unitsOf(targetDocument);
    QStringList kept;
    for (const QString& id : targetUnits.ids) {
        const QDomElement before = targetUnits.byId.value(id);
        const bool translated = !innerText(before.firstChildElement(QStringLiteral("target"))).isEmpty();
        if (translated || targetAfter.byId.contains(id))
            kept << id;
        if (translated)
            QCOMPARE(canonical(targetAfter.byId.value(id)), canonical(before));
    }
    QCOMPARE(targetAfter.ids, kept);
    const QDomElement fileBefore = targetBefore.documentElement().firstChildElement(QStringLiteral("file"));
    const QDomElement fileAfter = targetDocument.documentElement().firstChildElement(QStringLiteral("file"));
    const QDomNamedNodeMap fileAttributes = fileBefore.attributes();
    for (int i = 0; i < fileAttributes.count(); ++i)
        QCOMPARE(fileAfter.attribute(fileAttributes.item(i).nodeName()), fileAttributes.item(i).nodeValue());
    QCOMPARE(fileAfter.attribute(QStringLiteral("target-language")), language);

    // The files read back give the project what it had; a second save changes nothing.
    auto reread = makeXliffProject(QStringLiteral("en"));
    PackageNode* rereadPackage = addPackage(reread.data(), QStringLiteral("main"),
                                            { { QStringLiteral("en"), sourcePath }, { language, targetPath } });
    loadXliff(reread.data(), rereadPackage, QStringLiteral("en"), sourcePath, QStringLiteral("xliff-1.2-flat"));
    loadXliff(reread.data(), rereadPackage, language, targetPath, QStringLiteral("xliff-1.2-flat"));
    QMap<QString, QString> expectedTexts = loaded;
    const QMap<QString, QString> rereadTexts = projectTexts(rereadPackage);
    for (auto it = loaded.constBegin(); it != loaded.constEnd(); ++it) {
        // An untranslated unit that left the file is simply not there any more.
        if (it.value().isEmpty() && !rereadTexts.contains(it.key()))
            expectedTexts.remove(it.key());
    }
    QCOMPARE(rereadTexts, expectedTexts);
    for (const QString& code : { QStringLiteral("en"), language })
        reread->fileLoader()->saveTranslationFile(reread, code, rereadPackage, nullptr);
    QCOMPARE(readBytes(sourcePath), sourceSaved);
    QCOMPARE(readBytes(targetPath), targetSaved);
}

QTEST_GUILESS_MAIN(TestXliffRoundTrip)
#include "tst_xliffroundtrip.moc"
