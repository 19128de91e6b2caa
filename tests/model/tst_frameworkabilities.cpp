/*
 * Checks which editing and scanning features a project offers, given the framework behind its
 * loader. Most tests fill in a hand-made loader, construct a Project from it, and ask
 * FrameworkAbilities::of and the free query functions for their answers. The answers are compared
 * with a data row or with values written in place, including the cases of a null project and of a
 * framework without a format option. The last test takes its project from makeProject and asks the
 * project itself.
 */
#include <QTest>

#include "model/frameworkabilities.h"
#include "properties/propertybool.h"
#include "testframework.h"

namespace {

/// A test framework whose ID extraction and source scanner the test chooses.
class ScannerInfo : public TestFrameworkInfo
{
public:
    bool extraction = false;
    QString scanner;
    bool enableIdExtraction() const override { return extraction; }
    QRegularExpression sourceScannerRegex() const override { return QRegularExpression(scanner); }
};

// Holds the framework info by value, so the pointer from frameworkInfo() is good only while the
// loader lives. Loading and saving do nothing, which keeps these tests away from translation
// files.
class ScannerLoader : public IFileLoader
{
public:
    ScannerInfo info;
    IFrameworkInfo* frameworkInfo() override { return &info; }
    void loadTranslationFile(const QString&, const QString&, TranslationImporterObject*, const QString&) override { }
    void saveTranslationFile(const QSharedPointer<Project>&, const QString&, TreeNode*, IErrorReporter*) override { }
};

} // namespace

class tst_FrameworkAbilities : public QObject
{
    Q_OBJECT

private slots:
    void windowAbilities_data();
    void windowAbilities();
    void noProjectAllowsNothing();
    void missingFormatOptionIsNotEditable();
    void idsAreSourceTexts_data();
    void idsAreSourceTexts();
};

void tst_FrameworkAbilities::windowAbilities_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("formatEditable");
    QTest::addColumn<bool>("extraction");
    QTest::addColumn<QString>("scanner");
    QTest::addColumn<bool>("addRemoveRename");
    QTest::addColumn<bool>("idExtraction");
    QTest::addColumn<bool>("sourceScanner");
    QTest::newRow("everything") << "json" << true << true << "t\\('([^']+)'\\)" << true << true << true;
    QTest::newRow("nothing declared") << "json" << true << false << "" << true << false << false;
    // The three abilities are independent: with editing forbidden only addRemoveRename turns
    // false, while extraction and scanner stay available.
    QTest::newRow("format forbids editing") << "json" << false << true << "x" << false << true << true;
    // The program's stand-in loader has no framework name: none of its options count.
    QTest::newRow("unnamed framework") << "" << true << true << "x" << false << false << false;
}

void tst_FrameworkAbilities::windowAbilities()
{
    QFETCH(QString, name);
    QFETCH(bool, formatEditable);
    QFETCH(bool, extraction);
    QFETCH(QString, scanner);
    QSharedPointer<ScannerLoader> loader(new ScannerLoader);
    loader->info.frameworkName = name;
    loader->info.extraction = extraction;
    loader->info.scanner = scanner;
    // The option's default must name the entry added to formats below, because the editable flag
    // is looked up through the selected format.
    loader->info.addFormatOption({{QStringLiteral("default"), true, QString()}});
    loader->info.formats[QStringLiteral("default")] =
        std::make_shared<FrameworkFileFormat>(QStringLiteral("default"), true, true, false, formatEditable, QString());
    const Project project(loader);

    const FrameworkAbilities abilities = FrameworkAbilities::of(&project);
    QTEST(abilities.addRemoveRename, "addRemoveRename");
    QTEST(abilities.idExtraction, "idExtraction");
    QTEST(abilities.sourceScanner, "sourceScanner");
    // Compared with formatEditable and not with addRemoveRename: in the unnamed row the ability is
    // false, yet this query still answers true because it goes by the format alone.
    QCOMPARE(projectAllowsIdEditing(&project), formatEditable);
}

void tst_FrameworkAbilities::noProjectAllowsNothing()
{
    const FrameworkAbilities abilities = FrameworkAbilities::of(nullptr);
    QVERIFY(!abilities.addRemoveRename);
    QVERIFY(!abilities.idExtraction);
    QVERIFY(!abilities.sourceScanner);
    QVERIFY(!projectAllowsIdEditing(nullptr));
    QVERIFY(!projectHasNestedKeys(nullptr));
}

void tst_FrameworkAbilities::missingFormatOptionIsNotEditable()
{
    // A framework without a "format" option: the format cannot be looked up, and the
    // queries answer no instead of throwing.
    QSharedPointer<ScannerLoader> loader(new ScannerLoader);
    loader->info.frameworkName = QStringLiteral("json");
    loader->info.extraction = true;
    const Project project(loader);
    const FrameworkAbilities abilities = FrameworkAbilities::of(&project);
    QVERIFY(!abilities.addRemoveRename);
    // ID extraction does not depend on the format, so it stays true although the format lookup
    // fails.
    QVERIFY(abilities.idExtraction);
    QVERIFY(!projectHasNestedKeys(&project));
}

// Only gettext without embedded source texts expects true; embedding them makes the IDs plain keys
// again, as they are for json.
void tst_FrameworkAbilities::idsAreSourceTexts_data()
{
    QTest::addColumn<QString>("framework");
    QTest::addColumn<bool>("embedded");
    QTest::addColumn<bool>("expected");
    QTest::newRow("gettext, msgids as source") << "gettext" << false << true;
    QTest::newRow("gettext, embedded source texts") << "gettext" << true << false;
    QTest::newRow("json") << "json" << false << false;
}

void tst_FrameworkAbilities::idsAreSourceTexts()
{
    QFETCH(QString, framework);
    QFETCH(bool, embedded);
    const QSharedPointer<Project> project = makeProject(framework);
    project->embeddedSourceTextsProperty()->setValueWithoutUndo(embedded);
    QTEST(project->idsAreSourceTexts(), "expected");
}

// The Q_OBJECT class is defined in this source file, so its moc output has to be included after
// it.
QTEST_GUILESS_MAIN(tst_FrameworkAbilities)
#include "tst_frameworkabilities.moc"
