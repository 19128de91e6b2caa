/*
 * Checks how DictScanner turns folders with a description in XML into entries of language code,
 * .aff path and .dic path, and how findAndLoadDictionaries() brings such entries into the Sonnet
 * loader. The helpers build the XML text, folder() writes it beside empty dictionary files in a
 * temporary directory, and the tests scan that real folder. init() replaces the directory before
 * each test function and data row, so files of one run are not found by the next. The user's data
 * folder lies outside that directory, and the test that uses it clears it itself.
 */
#include "core/datadirectory.h"
#include "editing/dictscanner.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using Sonnet::DictFiles;

namespace {

// One dictionary node: the props as (name, value) pairs, the value written as given.
using Props = QList<QPair<QString, QString>>;

// The values go in unescaped, so a "<" or "&" in a prop would change the XML itself. The
// two-argument arg() fills both markers in one pass, which keeps percent signs inside a value from
// being taken for markers.
QString node(const Props& props)
{
    QString xml = QStringLiteral("<node oor:name=\"x\" oor:op=\"fuse\">");
    for (const auto& p : props)
        xml += QStringLiteral("<prop oor:name=\"%1\"><value>%2</value></prop>").arg(p.first, p.second);
    return xml + QStringLiteral("</node>");
}

// Puts the nodes under ServiceManager and Dictionaries, the path the scanner expects. The result
// is UTF-8 to agree with the encoding named in the XML declaration.
QByteArray description(const QStringList& nodes)
{
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<oor:component-data xmlns:oor=\"http://openoffice.org/2001/registry\" oor:name=\"Linguistic\">"
               "<node oor:name=\"ServiceManager\"><node oor:name=\"Dictionaries\">%1</node></node>"
               "</oor:component-data>")
        .arg(nodes.join(QString()))
        .toUtf8();
}

// One arg() call fills both %1 markers, and %origin% survives because no digit follows its percent
// signs. The name "d" gives "%origin%/d.aff %origin%/d.dic". Locales is a list separated by
// blanks.
Props spelling(const QString& name, const QString& locales)
{
    return {{"Locations", QStringLiteral("%origin%/%1.aff %origin%/%1.dic").arg(name)},
            {"Format", "DICT_SPELL"},
            {"Locales", locales}};
}

} // namespace

// The expected codes are written in sorted order, because keys() gives them that way and not in
// the order of the description.
class tst_DictScanner : public QObject
{
    Q_OBJECT

private:
    // Owns the folder on disk: it is deleted with its content when init() puts a new one here or
    // the test object goes.
    std::unique_ptr<QTemporaryDir> dir;

    // A folder with the dictionary files of the names and one description file.
    QString folder(const QString& name, const QStringList& dictionaries, const QByteArray& xcu,
                   const QString& fileName = QStringLiteral("dictionaries.xcu"))
    {
        // The name may contain slashes, as in "data/dict/ext"; mkpath() creates the levels in
        // between.
        const QString path = dir->filePath(name);
        // QVERIFY leaves its function with a plain return, which does not compile in a function
        // that returns a QString, so the checks sit in a void lambda. After a failure in it the
        // path is still returned and the test goes on, but is already marked as failed.
        [&] {
            QVERIFY(QDir().mkpath(path));
            for (const QString& d : dictionaries) {
                // Opening for writing is enough to create the file. The content stays empty, since
                // the scans here depend on the files being there and not on what they hold.
                for (const char* ext : {".aff", ".dic"}) {
                    QFile f(path + "/" + d + QLatin1String(ext));
                    QVERIFY(f.open(QIODevice::WriteOnly));
                }
            }
            QFile f(path + "/" + fileName);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(xcu);
        }();
        // This is the path as built, not the canonical one. Warnings of the scanner carry this
        // form, while the paths it returns are canonical.
        return path;
    }
    // Needed where the temporary directory is reached through a symbolic link. canonicalFilePath()
    // is empty for a path that does not exist, so call this while the folder is still there.
    static QString canonical(const QString& path) { return QFileInfo(path).canonicalFilePath(); }

private slots:
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
    }

    void oneDescriptionManyCodes()
    {
        // One node with three locales must give three entries that share the same pair of files.
        const QString f = folder("ext", {"de_DE"}, description({node(spelling("de_DE", "de-DE de-AT de-CH"))}));
        const auto found = DictScanner().scan({f});
        QCOMPARE(found.keys(), QStringList({"de-AT", "de-CH", "de-DE"}));
        const QString c = canonical(f);
        QCOMPARE(found.value("de-AT"), DictFiles("de-AT", c + "/de_DE.aff", c + "/de_DE.dic"));
    }

    void fileNames()
    {
        // The name of the description file is matched without regard to case, so
        // "Dictionaries.XCU" is read. "other.xcu" is passed over although its content is valid.
        const QString upper = folder("a", {"fr"}, description({node(spelling("fr", "fr-FR"))}), "Dictionaries.XCU");
        const QString other = folder("b", {"it"}, description({node(spelling("it", "it-IT"))}), "other.xcu");
        QCOMPARE(DictScanner().scan({upper, other}).keys(), QStringList({"fr-FR"}));
        QVERIFY(DictScanner().scan({dir->filePath("missing")}).isEmpty());
    }

    void descriptions_data()
    {
        // The codes column lists the keys expected after the scan, where "" is a real key and an
        // empty list means nothing was found. An empty warning means that the row expects none.
        QTest::addColumn<QByteArray>("xcu");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("warning");
        // Split at the blanks, this value has three parts, the first of them empty, so it is no
        // longer a plain pair of files.
        QTest::newRow("blank-led Locations")
            << description({node({{"Locations", " %origin%/d.aff %origin%/d.dic"}, {"Locales", "de"}})})
            << QStringList() << "Expected .aff and .dic files in string ' %origin%/d.aff %origin%/d.dic'";
        // Unlike the name of the description file, the extension has to match in case.
        QTest::newRow("upper-case extension")
            << description({node({{"Locations", "%origin%/d.AFF %origin%/d.dic"}, {"Locales", "de"}})}) << QStringList()
            << "Expected .aff extension for '%origin%/d.AFF'";
        QTest::newRow("wrong dic") << description(
            {node({{"Locations", "%origin%/d.aff %origin%/d.txt"}, {"Locales", "de"}})})
                                   << QStringList() << "Expected .dic extension for '%origin%/d.txt'";
        // The blank in front makes an empty first code, and it is kept as an entry beside "de".
        QTest::newRow("blank-led Locales")
            << description({node(spelling("d", " de"))}) << QStringList({"", "de"}) << QString();
        // This node also has no Format and is still accepted, so a missing Format counts as
        // spelling. The missing Locales leaves one entry under the empty code.
        QTest::newRow("no Locales") << description({node({{"Locations", "%origin%/d.aff %origin%/d.dic"}})})
                                    << QStringList({""}) << QString();
        // Another format is left out without a warning, and the node after it is still read.
        QTest::newRow("hyphenation skipped") << description(
            {node({{"Locations", "%origin%/d.aff %origin%/d.dic"}, {"Format", "DICT_HYPH"}, {"Locales", "xx"}}),
             node(spelling("d", "de"))}) << QStringList({"de"})
                                             << QString();
        // An unknown property ends the reading of the file: "de" from the node before it stays,
        // "fr" from the node after it is not reached.
        QTest::newRow("bad node between good ones")
            << description({node(spelling("d", "de")), node({{"Other", "x"}}), node(spelling("d", "fr"))})
            << QStringList({"de"}) << "Expected attribute with value 'Locations|Format|Locales' got 'Other'";
        // Both nodes claim "de", so the keys cannot tell which one was kept. descriptions() looks
        // at the path for this row.
        QTest::newRow("later node wins") << description({node(spelling("d", "de")), node(spelling("e", "de"))})
                                         << QStringList({"de"}) << QString();
        QTest::newRow("not XML") << QByteArray("<oops") << QStringList() << "Expected tag <oor:component-data> got <>";
        // Every element is closed, but 300 levels are refused just like broken XML, which leaves
        // an empty root name in the warning.
        QTest::newRow("nested too deep") << QByteArray("<oor:component-data>" + QByteArray("<a>").repeated(300)
                                                       + QByteArray("</a>").repeated(300) + "</oor:component-data>")
                                         << QStringList() << "Expected tag <oor:component-data> got <>";
        QTest::newRow("wrong root") << QByteArray("<a/>") << QStringList()
                                    << "Expected tag <oor:component-data> got <a>";
        // The oor prefix is not declared here and the root is accepted all the same: names are
        // compared as written, prefix included.
        QTest::newRow("wrong service") << QByteArray(
            "<oor:component-data><node oor:name=\"Other\"/></oor:component-data>")
                                       << QStringList()
                                       << "Expected attribute 'oor:name' with value 'ServiceManager' got 'Other'";
        // Files that are not on disk drop their entry without a warning and, unlike an unknown
        // property, do not stop the nodes after it.
        QTest::newRow("missing files") << description({node(spelling("absent", "de")), node(spelling("d", "fr"))})
                                       << QStringList({"fr"}) << QString();
    }
    void descriptions()
    {
        QFETCH(QByteArray, xcu);
        QFETCH(QStringList, codes);
        QFETCH(QString, warning);
        const QString f = folder("ext", {"d", "e"}, xcu);
        // This must stand before the scan. It also makes the warning compulsory, because QTest
        // fails the row if the announced message does not arrive.
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, qPrintable(f + "/dictionaries.xcu: " + warning));
        const auto found = DictScanner().scan({f});
        QCOMPARE(found.keys(), codes);
        if (QTest::currentDataTag() == QByteArray("later node wins"))
            QCOMPARE(found.value("de").affPath, canonical(f) + "/e.aff");
    }

    void valueOfSeveralChildren()
    {
        // The children of the value element are joined with a blank. Here they give "x.aff", ""
        // and "y.dic", so two blanks meet in the middle.
        QDomDocument doc;
        QVERIFY(doc.setContent(QByteArray("<prop><value><a>x.aff</a>t<b>y.dic</b></value></prop>")));
        // A text node counts as an element without text.
        QCOMPARE(DictScanner::propValue(doc.documentElement()), QString("x.aff  y.dic"));
        QVERIFY(doc.setContent(QByteArray("<prop><v/></prop>")));
        QCOMPARE(DictScanner::propValue(doc.documentElement()), QString());
    }

    void userFolderWins()
    {
        // Has to come before the first writableLocation() call: it moves the location to one for
        // tests, and without it removeRecursively() below would delete the real dictionaries of
        // the user.
        QStandardPaths::setTestModeEnabled(true);
        const QString data = dir->filePath("data");
        folder("data/dict/ext", {"d"}, description({node(spelling("d", "de en"))}));
        const QString user = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/dict";
        // A run that stopped half-way can leave this folder behind, and the rename below fails if
        // its target exists.
        QDir(user).removeRecursively();
        const QString own = folder("user", {"u"}, description({node(spelling("u", "de"))}));
        // rename() does not create the parent folder. After the move the description lies directly
        // in the user's dict folder, while the data directory has it one level deeper, in
        // dict/ext; both places must be found.
        QVERIFY(QDir().mkpath(QFileInfo(user).absolutePath()));
        QVERIFY(QFile::rename(own, user));
        setDataDirectory(data);
        // A folder that does not exist, so that dictionaries installed on the machine do not add
        // to the exact list of languages compared below.
        Sonnet::Loader::instance()->setSystemDictionaryPath(dir->filePath("none"));
        findAndLoadDictionaries();
        Sonnet::Loader* loader = Sonnet::Loader::instance();
        QCOMPARE(loader->languages(), QStringList({"de", "en"}));
        // Both folders offer "de" and the user's one wins. "en" is offered by the data directory
        // alone and must not be lost because of that.
        QCOMPARE(loader->dictionary("de").affPath, canonical(user) + "/u.aff");
        QCOMPARE(loader->dictionary("en").affPath, canonical(data + "/dict/ext") + "/d.aff");
        // A second load has to replace the first one: with the user's folder gone, "de" falls back
        // to the data directory.
        QDir(user).removeRecursively();
        findAndLoadDictionaries();
        QCOMPARE(loader->dictionary("de").affPath, canonical(data + "/dict/ext") + "/d.aff");
        // The loader is one object for the whole process, so it is dropped to keep these
        // dictionaries from reaching another test.
        Sonnet::Loader::deleteInstance();
    }
};

// No widget is used, so a core application is enough. It is still needed, as AppDataLocation is
// built from the application name.
QTEST_GUILESS_MAIN(tst_DictScanner)
#include "tst_dictscanner.moc"
