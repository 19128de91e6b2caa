// XLIFF saves that copy the units a save before wrote, where their inputs did not change:
// each save compared byte for byte with a loader that never saved the file.

#include "loaders/xliff/fileloaderxliff.h"
#include "model/collectnodesvisitor.h"
#include "model/conceptnode.h"
#include "model/editorconfiguration.h"
#include "properties/propertybool.h"
#include "support/filecompare.h"
#include "xliffproject.h"

#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

QByteArray xliffFile(const QByteArray& language, const QByteArray& units)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xliff version=\"1.2\">\n<file source-language=\"en\" "
           "datatype=\"plaintext\""
        + (language == "en" ? QByteArray() : " target-language=\"" + language + "\"") + ">\n<body>\n" + units
        + "</body>\n</file>\n</xliff>\n";
}

QByteArray unit(const QByteArray& id, const QByteArray& inside, const QByteArray& attributes = QByteArray())
{
    return "<trans-unit id=\"" + id + "\"" + attributes + ">" + inside + "</trans-unit>\n";
}

/// Units of every kind a save writes: plain ones from their bytes, ones with markup, kept
/// white space or a reference through their documents, two in a group (deeper), and a run of
/// plain ones. Each German unit takes over what the old file held of its translation.
QByteArray englishUnits()
{
    QByteArray units = unit("a", "<source>A &amp; a</source><note from=\"description\">about a</note>")
        + unit("b", "<source>B</source>", " resname=\"b\"") + unit("c", "<source>C</source>")
        + unit("d", "<source>D  d</source>", " xml:space=\"preserve\"") + "<group id=\"g\">\n"
        + unit("e", "<source>E</source>") + unit("f", "<source>F</source>") + "</group>\n"
        + unit("h", "<source>H <g id=\"1\">bold</g></source>");
    for (int i = 0; i < 12; ++i)
        units += unit("u" + QByteArray::number(i), "<source>U" + QByteArray::number(i) + "</source>");
    return units;
}

QByteArray germanUnits()
{
    QByteArray units = unit("a", "<source>A &amp; a</source><target state=\"final\">Ah &lt; ah</target>")
        + unit("b", "<source>B</source><target>Be</target>", " resname=\"b\" approved=\"yes\"")
        + unit("c", "<source>C</source><target>Zeh</target>")
        + unit("d", "<source>D  d</source><target>De  de</target>")
        + unit("e", "<source>E</source><target state=\"needs-review-translation\">Eh</target>")
        + unit("f", "<source>F</source><target>Ef</target>")
        + unit("h", "<source>H <g id=\"1\">bold</g></source><target>Ha <g id=\"1\">fett</g></target>");
    for (int i = 0; i < 12; ++i)
        units +=
            unit("u" + QByteArray::number(i),
                 "<source>U" + QByteArray::number(i) + "</source><target>De" + QByteArray::number(i) + "</target>");
    return units;
}

/// How many units of the German file a save writes in runs of units.
constexpr int germanUnitCount = 19;

/// A file that keeps its texts in targets, its sources keys, one unit without a source: texts
/// are those of the three named units, numbered the prefix of the others' texts.
QByteArray inTargetsFile(const QByteArray& language, const QByteArrayList& texts, const QByteArray& numbered)
{
    QByteArray units = unit("k1", "<source>key.one</source><target>" + texts.at(0) + "</target>")
        + unit("k2", "<source>key.two</source><target>" + texts.at(1) + "</target>")
        + unit("k3", "<target>" + texts.at(2) + "</target>");
    for (int i = 0; i < 6; ++i)
        units += unit("v" + QByteArray::number(i),
                      "<source>key." + QByteArray::number(i) + "</source><target>" + numbered + QByteArray::number(i)
                          + "</target>");
    return xliffFile(language, units);
}

/// The template (its target language is its source language) and the German file of it.
QByteArray englishInTargets()
{
    return inTargetsFile("en", {"One", "Two", "Three"}, "V")
        .replace("source-language=\"en\"", "source-language=\"en\" target-language=\"en\"");
}

QByteArray germanInTargets()
{
    return inTargetsFile("de", {"Eins", "Zwei", "Drei"}, "W");
}

constexpr int inTargetsUnitCount = 9;

struct Saves
{
    QString enPath;
    QString dePath;
    QSharedPointer<Project> project;
    PackageNode* package = nullptr;

    ConceptNode* node(const QString& id) const
    {
        for (ConceptNode* node : collectConceptNodes(package)) {
            if (node->translationId(WithoutPackageAndFile) == id)
                return node;
        }
        return nullptr;
    }
    void setText(const QString& id, const QString& language, const QString& text) const
    {
        node(id)->findTranslation(language, QString())->textProperty()->setValueWithoutUndo(text);
    }
};

using Change = std::function<void(Saves&)>;

} // namespace

Q_DECLARE_METATYPE(Change)

class tst_XliffKeptUnits : public QObject
{
    Q_OBJECT

private slots:
    void keptAndFullSavesAgree_data();
    void keptAndFullSavesAgree();
};

void tst_XliffKeptUnits::keptAndFullSavesAgree_data()
{
    // Each row: the English and German files before the first save (empty: the usual ones), two
    // changes, and how many units each of the saves after them copies (0: the full way). A unit
    // the save before changed is written again, once: only then is it known to come out as it is.
    QTest::addColumn<QByteArray>("english");
    QTest::addColumn<QByteArray>("german");
    QTest::addColumn<Change>("first");
    QTest::addColumn<int>("firstCopied");
    QTest::addColumn<Change>("second");
    QTest::addColumn<int>("secondCopied");
    const QString de = QStringLiteral("de");
    const QString en = QStringLiteral("en");
    const auto text = [](const QString& id, const QString& language, const QString& value) {
        return Change([=](Saves& saves) { saves.setText(id, language, value); });
    };
    const auto replaceInFile = [](bool german, const QByteArray& before, const QByteArray& after) {
        return Change([=](Saves& saves) {
            const QString path = german ? saves.dePath : saves.enPath;
            QByteArray bytes = readBytes(path);
            QVERIFY(bytes.contains(before));
            QVERIFY(writeBytes(path, bytes.replace(before, after)));
        });
    };
    const int all = germanUnitCount;
    QTest::newRow("a plain text, then another")
        << QByteArray() << QByteArray() << text(QStringLiteral("u3"), de, QStringLiteral("neu")) << all - 1
        << text(QStringLiteral("u7"), de, QStringLiteral("neu")) << all - 2;
    QTest::newRow("the same text twice") << QByteArray() << QByteArray()
                                         << text(QStringLiteral("u3"), de, QStringLiteral("neu")) << all - 1
                                         << text(QStringLiteral("u3"), de, QStringLiteral("neu")) << all - 1;
    QTest::newRow("a text back to what it was")
        << QByteArray() << QByteArray() << text(QStringLiteral("u3"), de, QStringLiteral("neu")) << all - 1
        << text(QStringLiteral("u3"), de, QStringLiteral("De3")) << all - 1;
    QTest::newRow("texts with escapes, quotes, tabs and lines")
        << QByteArray() << QByteArray() << text(QStringLiteral("a"), de, QStringLiteral("\"q\" > b\tc\nd & e"))
        << all - 1 << text(QStringLiteral("b"), de, QStringLiteral("x\r\ny")) << all - 2;
    QTest::newRow("markup in a text") << QByteArray() << QByteArray()
                                      << text(QStringLiteral("u1"), de, QStringLiteral("neu <g id=\"1\">&amp;</g>"))
                                      << all - 1 << text(QStringLiteral("h"), de, QStringLiteral("ohne")) << all - 2;
    QTest::newRow("texts of the units written through their documents")
        << QByteArray() << QByteArray() << text(QStringLiteral("d"), de, QStringLiteral("De  neu")) << all - 1
        << text(QStringLiteral("h"), de, QStringLiteral("Ha <g id=\"1\">neu</g>")) << all - 2;
    QTest::newRow("in the group") << QByteArray() << QByteArray()
                                  << text(QStringLiteral("e"), de, QStringLiteral("neu")) << all - 1
                                  << text(QStringLiteral("f"), de, QStringLiteral("neu")) << all - 2;
    QTest::newRow("a source text") << QByteArray() << QByteArray()
                                   << text(QStringLiteral("u2"), en, QStringLiteral("U two")) << all - 1
                                   << text(QStringLiteral("c"), en, QStringLiteral("See")) << all - 2;
    // Left out while empty; then written again as a unit the last save did not write.
    QTest::newRow("a text emptied and back")
        << QByteArray() << QByteArray() << text(QStringLiteral("u5"), de, QString()) << all - 1
        << text(QStringLiteral("u5"), de, QStringLiteral("wieder")) << all - 1;
    QTest::newRow("an ID renamed") << QByteArray() << QByteArray() << Change([](Saves& saves) {
        ConceptNode* node = saves.node(QStringLiteral("u4"));
        node->nameProperty()->setValueWithoutUndo(QStringLiteral("u4x"));
        node->treePathProperty()->setValueWithoutUndo({QStringLiteral("main"), QStringLiteral("u4x")});
    }) << all - 1 << text(QStringLiteral("u6"), de, QStringLiteral("neu"))
                                   << 0;
    QTest::newRow("empty translations saved") << QByteArray() << QByteArray() << Change([](Saves& saves) {
        saves.project->editorConfiguration()->saveEmptyTranslationsProperty()->setValueWithoutUndo(true);
    }) << 0 << text(QStringLiteral("u6"), de, QStringLiteral("neu"))
                                              << all - 1;
    QTest::newRow("the template changed on disk")
        << QByteArray() << QByteArray() << replaceInFile(false, "<source>U8</source>", "<source>U eight</source>") << 0
        << text(QStringLiteral("u6"), de, QStringLiteral("neu")) << all - 1;
    QTest::newRow("the file changed on disk")
        << QByteArray() << QByteArray() << replaceInFile(true, "<target>De9</target>", "<target>Neun</target>") << 0
        << text(QStringLiteral("u6"), de, QStringLiteral("neu")) << all - 2;
    QTest::newRow("the file's approval changed on disk")
        << QByteArray() << QByteArray() << replaceInFile(true, "approved=\"yes\"", "approved=\"no\"") << 0
        << text(QStringLiteral("u6"), de, QStringLiteral("neu")) << all - 1;
    QTest::newRow("every text") << QByteArray() << QByteArray() << Change([](Saves& saves) {
        for (ConceptNode* node : collectConceptNodes(saves.package)) {
            if (Translation* translation = node->findTranslation(QStringLiteral("de"), QString()))
                translation->textProperty()->setValueWithoutUndo(translation->text() + QStringLiteral(" neu"));
        }
    }) << 0 << text(QStringLiteral("u6"), de, QStringLiteral("neu"))
                                << 0;
    // A translator's note the template lacks: the file goes the document's way every time.
    QTest::newRow("a note of the file's own")
        << QByteArray()
        << xliffFile("de",
                     germanUnits().replace("<target>De2</target>",
                                           "<target>De2</target><note from=\"translator\">mine</note>"))
        << text(QStringLiteral("u3"), de, QStringLiteral("neu")) << 0
        << text(QStringLiteral("u7"), de, QStringLiteral("neu")) << 0;
    // The source language's texts go into a unit of the German file only where the template's
    // unit has no source; the others keep the template's sources (keys).
    const int inTargets = inTargetsUnitCount;
    QTest::newRow("texts in targets: a German text, then a source text")
        << englishInTargets() << germanInTargets() << text(QStringLiteral("k1"), de, QStringLiteral("neu"))
        << inTargets - 1 << text(QStringLiteral("k2"), en, QStringLiteral("Zwo")) << inTargets - 1;
    QTest::newRow("texts in targets: the source text of a unit without source")
        << englishInTargets() << germanInTargets() << text(QStringLiteral("k3"), en, QStringLiteral("Drei"))
        << inTargets - 1 << text(QStringLiteral("v2"), en, QStringLiteral("V zwei")) << inTargets - 1;
}

void tst_XliffKeptUnits::keptAndFullSavesAgree()
{
    // The German file is laid out by a first save, then saved after each change by the loader
    // of the project, which keeps the units of each save for the next, and by a loader that
    // never saved it, which writes every unit: the bytes agree, and the project's loader
    // copied as many units as the row says.
    QFETCH(QByteArray, english);
    QFETCH(QByteArray, german);
    QFETCH(Change, first);
    QFETCH(int, firstCopied);
    QFETCH(Change, second);
    QFETCH(int, secondCopied);
    QTemporaryDir dir;
    Saves saves;
    saves.enPath = dir.filePath(QStringLiteral("en.xlf"));
    saves.dePath = dir.filePath(QStringLiteral("de.xlf"));
    QVERIFY(writeBytes(saves.enPath, english.isEmpty() ? xliffFile("en", englishUnits()) : english));
    QVERIFY(writeBytes(saves.dePath, german.isEmpty() ? xliffFile("de", germanUnits()) : german));
    saves.project = makeXliffProject(QStringLiteral("en"));
    auto* loader = dynamic_cast<FileLoaderXLIFF*>(saves.project->fileLoader().data());
    // Runs of a few units, so that units are copied into several runs of a file; the files are
    // written the ways that remain for files the session did not read.
    loader->setUnitRunSize(3);
    loader->setSplices(false);
    saves.package = addPackage(saves.project.data(), QStringLiteral("main"),
                               {{QStringLiteral("en"), saves.enPath}, {QStringLiteral("de"), saves.dePath}});
    loadXliff(saves.project.data(), saves.package, QStringLiteral("en"), saves.enPath,
              QStringLiteral("xliff-1.2-flat"));
    loadXliff(saves.project.data(), saves.package, QStringLiteral("de"), saves.dePath,
              QStringLiteral("xliff-1.2-flat"));
    const QString de = QStringLiteral("de");
    // Saved alone: nothing of one save's layouts is left for the next.
    const auto save = [&](int copied) {
        FileLoaderXLIFF fresh(QStringLiteral("xliff"));
        fresh.setKeepsUnits(false);
        const QByteArray expected = fresh.prepareTranslationFile(saves.project, de, saves.package).bytes;
        loader->saveTranslationFile(saves.project, de, saves.package, nullptr);
        LX_COMPARE_TEXT(readBytes(saves.dePath), expected);
        QCOMPARE(loader->unitsCopiedOfLastSave(), copied);
    };
    // The first lays the file out; the second finds which units come out as the file holds them.
    save(0);
    save(0);
    first(saves);
    save(firstCopied);
    if (QTest::currentTestFailed())
        return;
    second(saves);
    save(secondCopied);
}

#include "tst_xliffkeptunits.moc"

QTEST_GUILESS_MAIN(tst_XliffKeptUnits)
