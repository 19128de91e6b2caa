// Real XLIFF files, made by translate-toolkit's po2xliff from PO catalogues installed on the
// machine (and from one hand-made catalogue), go through a project: the source-language file
// (made from the same catalogue with its translations emptied) and the translated file are
// loaded and saved unchanged. Nothing a translator wrote may be lost or moved: every translated
// unit comes back with the same source, target, state, notes and context, in the same order,
// and the files read back give the project the same texts.

#include "xliffproject.h"
#include "savefaults.h"
#include "support/externaltools.h"
#include "support/filecompare.h"

#include "core/error.h"
#include "model/collectnodesvisitor.h"

#include <QDir>
#include <QDomDocument>
#include <QRegularExpression>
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
    const bool text =
        inText || element.tagName() == QLatin1String("source") || element.tagName() == QLatin1String("target");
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

class tst_XliffRoundTrip : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void installedCatalogues_data();
    void installedCatalogues();
    void handMade();
    void faults_data();
    void faults();

private:
    static QString missingTool();
    void roundTrip(const QString& poPath, const QString& language);

    QTemporaryDir m_dir;
    int m_count = 0;
};

void tst_XliffRoundTrip::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

QString tst_XliffRoundTrip::missingTool()
{
    const QString missing = missingProgram({QStringLiteral("po2xliff"), QStringLiteral("msgunfmt"),
                                            QStringLiteral("msgcat"), QStringLiteral("msgfilter")});
    return missing.isEmpty() ? missing : missing + QStringLiteral(" (translate-toolkit, GNU gettext)");
}

void tst_XliffRoundTrip::installedCatalogues_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("first");
    // Two, one and three plural forms; Latin, Cyrillic and Japanese script.
    for (const char* language : {"de", "fr", "ja", "pl", "ru"}) {
        for (int i = 0; i < 2; ++i)
            QTest::addRow("%s #%d", language, i + 1) << QString::fromLatin1(language) << i;
    }
}

void tst_XliffRoundTrip::installedCatalogues()
{
    QFETCH(QString, language);
    QFETCH(int, first);
    if (const QString missing = missingTool(); !missing.isEmpty())
        LX_REQUIRE_EXTERNAL(qPrintable(missing));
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

void tst_XliffRoundTrip::handMade()
{
    if (const QString missing = missingTool(); !missing.isEmpty())
        LX_REQUIRE_EXTERNAL(qPrintable(missing));
    // Translator and extracted comments, references, a fuzzy entry, contexts, plural forms,
    // an untranslated entry, markup and ampersands that po2xliff escapes, line feeds. No obsolete
    // entries: po2xliff makes them live units, which the template (msgfilter drops them) lacks.
    const QByteArray source =
        "msgid \"\"\nmsgstr \"\"\n"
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

void tst_XliffRoundTrip::roundTrip(const QString& poPath, const QString& language)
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
                             {QStringLiteral("--keep-header"), QStringLiteral("-i"), poPath, QStringLiteral("-o"),
                              templateFolder + u'/' + poName, QStringLiteral("sed"), QStringLiteral("-e"),
                              QStringLiteral("d")},
                             &errorText),
             qPrintable(errorText));
    QVERIFY2(runExternalTool(QStringLiteral("po2xliff"), {poName, targetPath}, &errorText, folder),
             qPrintable(errorText));
    QVERIFY2(runExternalTool(QStringLiteral("po2xliff"), {poName, sourcePath}, &errorText, templateFolder),
             qPrintable(errorText));

    // po2xliff writes the namespace of XLIFF 1.1; as XLIFF 1.2 the files must pass that
    // schema, before and after the save.
    for (const QString& path : {sourcePath, targetPath}) {
        QByteArray bytes = readBytes(path);
        bytes.replace("\"urn:oasis:names:tc:xliff:document:1.1\" version=\"1.1\"",
                      "\"urn:oasis:names:tc:xliff:document:1.2\" version=\"1.2\"");
        // It also marks the groups of plural forms approved, which XLIFF 1.2 has on units only.
        bytes = QString::fromUtf8(bytes)
                    .replace(QRegularExpression(QStringLiteral("(<group [^>]*?) approved=\"[a-z]*\"")),
                             QStringLiteral("\\1"))
                    .toUtf8();
        QVERIFY(writeBytes(path, bytes));
        const QString complaint = formatToolComplaint(path);
        QVERIFY2(complaint.isEmpty(), qPrintable(complaint));
    }

    const QByteArray sourceBytesBefore = readBytes(sourcePath);
    const QDomDocument sourceBefore = readDom(sourcePath);
    const QDomDocument targetBefore = readDom(targetPath);
    const Units sourceUnits = unitsOf(sourceBefore);
    const Units targetUnits = unitsOf(targetBefore);
    QVERIFY(!targetUnits.ids.isEmpty());
    QCOMPARE(sourceUnits.ids, targetUnits.ids);

    auto project = makeXliffProject(QStringLiteral("en"));
    PackageNode* package = addPackage(project.data(), QStringLiteral("main"),
                                      {{QStringLiteral("en"), sourcePath}, {language, targetPath}});
    loadXliff(project.data(), package, QStringLiteral("en"), sourcePath, QStringLiteral("xliff-1.2-flat"));
    loadXliff(project.data(), package, language, targetPath, QStringLiteral("xliff-1.2-flat"));
    const QMap<QString, QString> loaded = projectTexts(package);

    // Saved as a save of the project does: the languages in their order.
    for (const QString& code : {QStringLiteral("en"), language})
        project->fileLoader()->saveTranslationFile(project, code, package, nullptr);
    const QByteArray sourceSaved = readBytes(sourcePath);
    const QByteArray targetSaved = readBytes(targetPath);
    for (const QString& path : {sourcePath, targetPath}) {
        const QString complaint = formatToolComplaint(path);
        QVERIFY2(complaint.isEmpty(), qPrintable(complaint));
    }

    // Nobody edited the source-language file: it keeps every byte, its targets too.
    LX_COMPARE_TEXT(sourceSaved, sourceBytesBefore);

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
    // A save sets no header field: the file element has the attributes it had, no more.
    QCOMPARE(fileAfter.attributes().count(), fileAttributes.count());

    // The files read back give the project what it had; a second save changes nothing.
    auto reread = makeXliffProject(QStringLiteral("en"));
    PackageNode* rereadPackage =
        addPackage(reread.data(), QStringLiteral("main"), {{QStringLiteral("en"), sourcePath}, {language, targetPath}});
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
    for (const QString& code : {QStringLiteral("en"), language})
        reread->fileLoader()->saveTranslationFile(reread, code, rereadPackage, nullptr);
    QCOMPARE(readBytes(sourcePath), sourceSaved);
    QCOMPARE(readBytes(targetPath), targetSaved);
}

namespace {

const QByteArray declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

/// An XLIFF file as the loader writes it: the units given, in a body of one file.
QByteArray xliffFile(const QByteArray& fileAttributes, const QByteArray& units)
{
    return declaration + "<xliff xmlns=\"urn:oasis:names:tc:xliff:document:1.2\" version=\"1.2\">\n  <file "
        + fileAttributes + ">\n    <body>\n" + units + "    </body>\n  </file>\n</xliff>\n";
}

QByteArray unit(const QByteArray& id, const QByteArray& source, const QByteArray& target = QByteArray())
{
    QByteArray text = "      <trans-unit id=\"" + id + "\">\n        <source>" + source + "</source>\n";
    if (!target.isNull())
        text += "        <target>" + target + "</target>\n";
    return text + "      </trans-unit>\n";
}

} // namespace

void tst_XliffRoundTrip::faults_data()
{
    // Each row: the English (source-language) and German files, an edit of a German text
    // ("id=text", or none), then an unchanged or edited save of both. Expected: the bytes on
    // disk (a null array: unchanged) and the messages, each a part of one reported text.
    QTest::addColumn<QByteArray>("en");
    QTest::addColumn<QByteArray>("de");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QByteArray>("enAfter");
    QTest::addColumn<QByteArray>("deAfter");
    QTest::addColumn<QStringList>("messages");

    const QByteArray enSelf = "source-language=\"en\" target-language=\"en\" datatype=\"plaintext\" original=\"m\"";
    const QByteArray deFile = "source-language=\"en\" target-language=\"de\" datatype=\"plaintext\" original=\"m\"";
    const QByteArray enFile = "source-language=\"en\" datatype=\"plaintext\" original=\"m\"";

    // Files whose target language is their source language keep their texts in targets,
    // their sources hold keys.
    const QByteArray enKeys =
        xliffFile(enSelf, unit("title", "page.title", "Welcome") + unit("bye", "page.bye", "Bye"));
    const QByteArray deKeys =
        xliffFile(deFile, unit("title", "page.title", "Willkommen") + unit("bye", "page.bye", "Tschüss"));
    QTest::newRow("source file with targets, unchanged")
        << enKeys << deKeys << QString() << QByteArray() << QByteArray() << QStringList();
    QTest::newRow("source file with targets, German edited")
        << enKeys << deKeys << QStringLiteral("bye=Auf Wiedersehen") << QByteArray()
        << xliffFile(deFile, unit("title", "page.title", "Willkommen") + unit("bye", "page.bye", "Auf Wiedersehen"))
        << QStringList();
    QTest::newRow("source file with targets, English edited")
        << enKeys << deKeys << QStringLiteral("en:bye=Goodbye")
        << xliffFile(enSelf, unit("title", "page.title", "Welcome") + unit("bye", "page.bye", "Goodbye"))
        << QByteArray() << QStringList();

    // Two units with one ID: reported with both lines; both units stay as they are, in the
    // template and in the German file, which never gets the English target of either.
    const QByteArray enTwice = xliffFile(enSelf, unit("a", "key.a", "One") + unit("a", "key.a", "Two"));
    const QByteArray deTwice = xliffFile(deFile, unit("a", "key.a", "Eins") + unit("a", "key.a", "Zwei"));
    QTest::newRow("one id twice")
        << enTwice << deTwice << QString() << QByteArray() << QByteArray()
        << QStringList(
               {QStringLiteral("en.xlf:9: The translation unit id 'a' is used more than once (first on line 5)"),
                QStringLiteral("de.xlf:9: The translation unit id 'a' is used more than once (first on line 5)")});
    QTest::newRow("one id twice, German edited")
        << enTwice << deTwice << QStringLiteral("a=Drei") << QByteArray() << QByteArray()
        << QStringList(
               {QStringLiteral("en.xlf:9: The translation unit id 'a' is used more than once (first on line 5)"),
                QStringLiteral("de.xlf:9: The translation unit id 'a' is used more than once (first on line 5)"),
                QStringLiteral("de.xlf:5: The translation of 'a' was not written: the file has the translation "
                               "unit id 'a' on more than one unit (lines 5, 9)")});

    // White space inside a unit marked to preserve it is written as read.
    const QByteArray preserved = "      <trans-unit id=\"p\" xml:space=\"preserve\"><source> two  spaces </source>"
                                 "<target>\tzwei  </target>\n   <note>  </note></trans-unit>\n";
    QTest::newRow("preserved white space")
        << xliffFile(enFile, QByteArray(preserved).replace("<target>\tzwei  </target>", ""))
        << xliffFile(deFile, preserved) << QString() << QByteArray() << QByteArray() << QStringList();

    // Deep nesting is refused with the file and line, without a crash; nothing is written
    // from a template that cannot be read.
    const QByteArray deep = "      <trans-unit id=\"d\">\n        <source>" + QByteArray("<g>").repeated(50000)
        + QByteArray("</g>").repeated(50000) + "</source>\n      </trans-unit>\n";
    const QString tooDeep = QStringLiteral("en.xlf:9: Elements are nested deeper than 256 levels");
    QTest::newRow("source nested 50000 deep")
        << xliffFile(enFile, unit("a", "A") + deep) << xliffFile(deFile, unit("a", "A", "Ah")) << QString()
        << QByteArray() << QByteArray() << QStringList({tooDeep, tooDeep});
    QByteArray groups = QByteArray("<group>").repeated(100000) + QByteArray("</group>").repeated(100000) + "\n";
    QTest::newRow("100000 nested groups")
        << xliffFile(enFile, unit("a", "A") + groups) << xliffFile(deFile, unit("a", "A", "Ah")) << QString()
        << QByteArray() << QByteArray()
        << QStringList({QStringLiteral("en.xlf:8: Elements are nested deeper than 256 levels"),
                        QStringLiteral("en.xlf:8: Elements are nested deeper than 256 levels")});

    // Carriage returns are kept as references; a typed control character is refused.
    const QByteArray enLines = xliffFile(enFile, unit("l", "Line one&#13;\nLine two"));
    const QByteArray deLines = xliffFile(deFile, unit("l", "Line one&#13;\nLine two", "Zeile eins&#13;\nZeile zwei"));
    QTest::newRow("carriage returns") << enLines << deLines << QString() << QByteArray() << QByteArray()
                                      << QStringList();
    QTest::newRow("control character typed")
        << enLines << deLines << QStringLiteral("l=bad\x01") << QByteArray() << QByteArray()
        << QStringList({QStringLiteral("The text 'bad\\u0001' holds a character "
                                       "that XML cannot store (U+0001)")});
}

void tst_XliffRoundTrip::faults()
{
    QFETCH(QByteArray, en);
    QFETCH(QByteArray, de);
    QFETCH(QString, edit);
    QFETCH(QByteArray, enAfter);
    QFETCH(QByteArray, deAfter);
    QFETCH(QStringList, messages);

    QTemporaryDir dir;
    const QString enPath = dir.filePath(QStringLiteral("en.xlf"));
    const QString dePath = dir.filePath(QStringLiteral("de.xlf"));
    QVERIFY(writeBytes(enPath, en));
    QVERIFY(writeBytes(dePath, de));
    auto project = makeXliffProject(QStringLiteral("en"));
    PackageNode* package = addPackage(project.data(), QStringLiteral("main"),
                                      {{QStringLiteral("en"), enPath}, {QStringLiteral("de"), dePath}});
    QStringList reported;
    for (const auto& [language, path] :
         {std::pair{QStringLiteral("en"), enPath}, std::pair{QStringLiteral("de"), dePath}}) {
        TreeBuildingConsumer consumer(project.data(), package);
        TranslationImporterObject importer(&consumer);
        importer.setFile(path);
        importer.setLanguage(language, project->isPrimaryLanguage(language));
        try {
            project->fileLoader()->loadTranslationFile(path, QStringLiteral("xliff-1.2-flat"), &importer, QString());
        } catch (const Error& error) {
            reported << error.text();
        }
        QCOMPARE(importer.errors().size(), 0);
        for (const Error& warning : importer.takeWarnings())
            reported << warning.text();
    }
    if (!edit.isEmpty()) {
        QString language = QStringLiteral("de");
        QString assignment = edit;
        if (edit.startsWith(QLatin1String("en:"))) {
            language = QStringLiteral("en");
            assignment = edit.mid(3);
        }
        const QString id = assignment.section(u'=', 0, 0);
        auto* node = dynamic_cast<ConceptNode*>(project->findNode({QStringLiteral("main"), id}));
        QVERIFY(node);
        node->findTranslation(language, QString())->textProperty()->setValueWithoutUndo(assignment.section(u'=', 1));
    }
    saveLanguages(project, package, {QStringLiteral("en"), QStringLiteral("de")}, &reported);
    const QString mismatch = messageMismatch(reported, messages);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    QCOMPARE(QString::fromUtf8(readBytes(enPath)), QString::fromUtf8(enAfter.isNull() ? en : enAfter));
    QCOMPARE(QString::fromUtf8(readBytes(dePath)), QString::fromUtf8(deAfter.isNull() ? de : deAfter));
}

QTEST_GUILESS_MAIN(tst_XliffRoundTrip)
#include "tst_xliffroundtrip.moc"
