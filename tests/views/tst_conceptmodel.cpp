/*
 * Checks how the IDs of a project appear as a tree or as a flat list. Most tests build a small
 * project, lay view rules and a ConceptTreeViewModel over its root folder, often put a
 * ConceptSortFilterProxy on top, and compare all visible rows as path strings. Many then change
 * the project and expect model and proxy to follow. Where work may be posted or bundled by a bulk
 * operation, signals or notifications are counted, so spies and observers are attached only after
 * the set-up they must not count.
 */
#include "viewsfixture.h"

#include "core/changemanager.h"
#include "model/foldernode.h"
#include "model/packagenode.h"
#include "views/concepttableviewhelper.h"
#include "views/concepttreeviewmodel.h"
#include "views/concepttreeviewrules.h"
#include "views/conceptsortfilterproxy.h"

#include <QAbstractItemModelTester>
#include <QFont>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>

using namespace viewsfixture;

// Qt Test runs the private slots as test functions. A slot ending in _data fills the table for the
// slot of the same name, which then runs once per table row.
class tst_ConceptModel : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the tests and sets the default locale, so that nothing depending on it
    // varies with the machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void singleTopLevelNodeBecomesRoot();
    void rolesAndFlags();
    void unusedIds_data();
    void unusedIds();
    void pluralBadgeRole();
    void filter_data();
    void filter();
    void usageWhileScanning();
    void treeOrder();
    void resortOncePerBulkOperation();
    void rowsMadeAsParentsAreShown();
    void flatList();
    void flatListRebuildsOncePerBulkOperation();
    void noFormatIsNeitherEditableNorNested();

private:
    static QStringList rows(const QAbstractItemModel* model, const QModelIndex& parent = QModelIndex());
};

// Lists the tree depth first, each parent before its children. Every level puts its own text in
// front of what the recursion returns: "a" below "file" becomes "file/a" and one level up
// "menu/file/a". As it visits every index, it also makes the model produce all its rows, which
// matters to tests about rows not yet asked for.
QStringList tst_ConceptModel::rows(const QAbstractItemModel* model, const QModelIndex& parent)
{
    QStringList texts;
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        texts << index.data().toString();
        for (const QString& child : rows(model, index))
            texts << index.data().toString() + QLatin1Char('/') + child;
    }
    return texts;
}

// While the root folder has a single child, here the package "app", the model leaves that level
// out and starts with the children of the package.
void tst_ConceptModel::singleTopLevelNodeBecomesRoot()
{
    QSharedPointer<Project> project = makeViewsProject({});
    setLanguages(project.data(), {"en"}, "en");
    treefixture::addPackage(project.data(), "app");
    treefixture::addConceptAt(project.data(), {"app", "menu", "open"});
    treefixture::addConceptAt(project.data(), {"app", "title"});

    ConceptTreeViewRules spec(project);
    ConceptTreeViewModel model(project->folderNode(), &spec);
    // The tester stays connected and checks the rules for item models again at each change, so it
    // also covers the additions further down.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(rows(&model), (QStringList{"menu", "menu/open", "title"}));

    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    // A second top-level node moves the model's root up to the folder above, and every row gets
    // one level deeper. No row insertion can express that, hence exactly one reset.
    treefixture::addPackage(project.data(), "lib");
    QCOMPARE(resets.count(), 1);
    QCOMPARE(rows(&model), (QStringList{"app", "app/menu", "app/menu/open", "app/title", "lib"}));

    // A change deeper down is the base model's business: no reset.
    treefixture::addConceptAt(project.data(), {"lib", "x"});
    QCOMPARE(resets.count(), 1);
    QCOMPARE(rows(&model).last(), QStringLiteral("lib/x"));
}

// Runs once for an editable and once for a fixed format; only the edit flags may differ between
// the two.
void tst_ConceptModel::rolesAndFlags()
{
    for (const bool editable : {true, false}) {
        QSharedPointer<Project> project = makeViewsProject({.editable = editable});
        setLanguages(project.data(), {"de", "en"}, "en");
        treefixture::addPackage(project.data(), "app");
        treefixture::addNode<FileNode>(project.data(), {"app", "file"});
        ConceptNode* node = treefixture::addConceptAt(project.data(), {"app", "file", "two\nlines  here"});
        // The non-empty source text keeps the ID from counting as unused. With an empty one the
        // fixed format would give it a font and a colour, and the two checks for invalid roles
        // would fail.
        addText(node, "en", "Text");

        ConceptTreeViewRules spec(project);
        ConceptTreeViewModel model(project->folderNode(), &spec);
        const QModelIndex file = model.index(0, 0);
        const QModelIndex idIndex = model.index(0, 0, file);
        QCOMPARE(file.data().toString(), QStringLiteral("file"));
        // For display, the line break and the double space each shrink to one space. The edit role
        // keeps the name as it is, so an editor starts from the real ID and not from the shortened
        // one.
        QCOMPARE(idIndex.data(Qt::DisplayRole).toString(), QStringLiteral("two lines here"));
        QCOMPARE(idIndex.data(Qt::EditRole).toString(), QStringLiteral("two\nlines  here"));
        QVERIFY(idIndex.data(Qt::DecorationRole).canConvert<QIcon>());
        QVERIFY(file.data(Qt::DecorationRole).canConvert<QIcon>());
        QVERIFY(!idIndex.data(Qt::FontRole).isValid());
        QVERIFY(!idIndex.data(Qt::ForegroundRole).isValid());
        QVERIFY(!idIndex.data(ConceptTreeViewRules::PluralRole).isValid());
        QCOMPARE(bool(model.flags(idIndex) & Qt::ItemIsEditable), editable);
        QCOMPARE(bool(model.flags(file) & Qt::ItemIsEditable), editable);
    }
}

// An ID counts as unused only if the format is not editable, a source language is set and its text
// is empty. The rows change one of these conditions at a time.
void tst_ConceptModel::unusedIds_data()
{
    QTest::addColumn<QString>("framework");
    QTest::addColumn<bool>("editable");
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("embedded");
    QTest::addColumn<QString>("sourceText");
    QTest::addColumn<bool>("unused");

    QTest::newRow("editable format") << "json" << true << "en" << false << "" << false;
    QTest::newRow("fixed format, empty source text") << "json" << false << "en" << false << "" << true;
    QTest::newRow("fixed format, source text") << "json" << false << "en" << false << "Hi" << false;
    // Without a source language there is no text that could decide, so the ID counts as used.
    QTest::newRow("no primary language") << "json" << false << "" << false << "" << false;
    // For gettext an empty source text means something only when source texts are embedded; the
    // next row differs in nothing else.
    QTest::newRow("gettext without embedded texts") << "gettext" << false << "en" << false << "" << false;
    QTest::newRow("gettext with embedded texts") << "gettext" << false << "en" << true << "" << true;
}

void tst_ConceptModel::unusedIds()
{
    QFETCH(QString, framework);
    QFETCH(bool, editable);
    QFETCH(QString, source);
    QFETCH(bool, embedded);
    QFETCH(QString, sourceText);
    QFETCH(bool, unused);

    QSharedPointer<Project> project = makeViewsProject({.framework = framework, .editable = editable});
    setLanguages(project.data(), {"de", "en"}, source);
    project->embeddedSourceTextsProperty()->setValueWithoutUndo(embedded);
    treefixture::addPackage(project.data(), "app");
    treefixture::addPackage(project.data(), "lib");
    ConceptNode* node = treefixture::addConceptAt(project.data(), {"app", "greeting"});
    addText(node, "de", "Hallo");
    // The German text is always set, so the outcome depends on the source text alone.
    addText(node, "en", sourceText);

    QCOMPARE(isUnusedConcept(node, project.data()), unused);
    ConceptTreeViewRules spec(project);
    // The function and the view rules must agree. For a used ID the role may be invalid:
    // value<QFont>() then yields a default font, which is not struck out, so one comparison serves
    // both cases.
    QCOMPARE(spec.data(node, Qt::FontRole).value<QFont>().strikeOut(), unused);
    QCOMPARE(spec.data(node, Qt::ForegroundRole).isValid(), unused);
    if (unused)
        QCOMPARE(spec.data(node, Qt::ForegroundRole).value<QColor>(), QColor(Qt::gray));
}

// The badge holds what follows the "@" in a gettext plural ID: "%d file | %d files @menu" gives
// "menu".
void tst_ConceptModel::pluralBadgeRole()
{
    QSharedPointer<Project> gettext = makeViewsProject({.framework = "gettext", .nested = false});
    setLanguages(gettext.data(), {"en"}, "en");
    treefixture::addPackage(gettext.data(), "app");
    ConceptNode* plural = treefixture::addConceptAt(gettext.data(), {"app", "%d file | %d files @menu"});
    ConceptNode* plain = treefixture::addConceptAt(gettext.data(), {"app", "Open"});
    ConceptTreeViewRules spec(gettext);
    QCOMPARE(spec.data(plural, ConceptTreeViewRules::PluralRole).toString(), QStringLiteral("menu"));
    // An ID without such a part may return an empty text or nothing. The package node checked next
    // must return nothing at all.
    QVERIFY(spec.data(plain, ConceptTreeViewRules::PluralRole).toString().isEmpty());
    QVERIFY(!spec.data(gettext->folderNode()->children()->at(0), ConceptTreeViewRules::PluralRole).isValid());

    QSharedPointer<Project> json = makeViewsProject({});
    treefixture::addPackage(json.data(), "app");
    // In a json project "@" has no special meaning, so "a @b" gets no badge.
    ConceptNode* other = treefixture::addConceptAt(json.data(), {"app", "a @b"});
    ConceptTreeViewRules jsonSpec(json);
    QVERIFY(!jsonSpec.data(other, ConceptTreeViewRules::PluralRole).isValid());
}

namespace {

/// en (source), de and fr; plural IDs in de have two forms.
QSharedPointer<Project> filterProject()
{
    QSharedPointer<Project> project = makeViewsProject({});
    setLanguages(project.data(), {"de", "en", "fr"}, "en");
    treefixture::addPackage(project.data(), "app");
    Project* p = project.data();
    // complete: every language set, all approved.
    ConceptNode* n = treefixture::addConceptAt(p, {"app", "complete"});
    addText(n, "de", "Fertig", {}, true);
    addText(n, "en", "Done", {}, true);
    addText(n, "fr", "Fini", {}, true);
    // onlySource: texts only in the source language.
    n = treefixture::addConceptAt(p, {"app", "onlySource"});
    // Empty texts are still translation objects. The filters treat them differently from a
    // language that has no object, as in noFrench and single.
    addText(n, "de", "");
    addText(n, "en", "Source");
    addText(n, "fr", "");
    // halfPlural: de has one of its two plural forms empty; fr equals the source.
    n = treefixture::addConceptAt(p, {"app", "halfPlural"});
    // This text is unapproved and the only one marked as having a changed source. It is the first
    // of the German forms, the one the approval filter goes by.
    addText(n, "de", "Datei", "one", false, true);
    addText(n, "de", "", "other");
    addText(n, "en", "Same", {}, true);
    addText(n, "fr", "Same", {}, true);
    // noFrench: no translation object in fr at all.
    n = treefixture::addConceptAt(p, {"app", "noFrench"});
    addText(n, "de", "Ja");
    addText(n, "en", "Yes");
    // folder with nothing that passes.
    treefixture::addNode<FolderNode>(p, {"app", "folder"});
    n = treefixture::addConceptAt(p, {"app", "folder", "Deep"});
    addText(n, "de", "Tief");
    addText(n, "en", "Deep");
    addText(n, "fr", "Profond");
    // single: one language only, the source.
    n = treefixture::addConceptAt(p, {"app", "single"});
    // With no object in de or fr, nothing is left to look at once the source is skipped.
    addText(n, "en", "");
    return project;
}

} // namespace

// The expected rows are in sorted order, not in the order of creation. "folder" is in every list
// because a folder stays visible even if nothing in it passes; whether its ID passes shows in
// "folder/Deep".
void tst_ConceptModel::filter_data()
{
    QTest::addColumn<FilterOptions>("filter");
    QTest::addColumn<bool>("skipSource");
    QTest::addColumn<QStringList>("visible");

    // Starts from default options, so each table row names only what it changes. The parameter is
    // a plain function pointer, so the lambdas passed in cannot capture anything.
    const auto make = [](void (*change)(FilterOptions&)) {
        FilterOptions f;
        change(f);
        return f;
    };
    const QStringList all{"complete", "folder", "folder/Deep", "halfPlural", "noFrench", "onlySource", "single"};
    QTest::newRow("empty filter") << FilterOptions() << false << all;
    QTest::newRow("id substring, case ignored")
        << make([](FilterOptions& f) { f.idSubstring = "PLURAL"; }) << false << QStringList{"folder", "halfPlural"};
    // The same letters in another case no longer match: "deep" misses the ID "Deep", and only its
    // folder remains.
    QTest::newRow("id substring, case respected") << make([](FilterOptions& f) {
        f.idSubstring = "deep";
        f.caseSensitivity = 1;
    }) << false << QStringList{"folder"};
    QTest::newRow("text in any language")
        << make([](FilterOptions& f) { f.textSubstring = "fini"; }) << false << QStringList{"complete", "folder"};
    // Only French texts are searched. "Same" in halfPlural contains an "e", while "Fini" and
    // "Profond" do not. The "e" in the German and English texts of Deep does not help it.
    QTest::newRow("text in a named language") << make([](FilterOptions& f) {
        f.textSubstring = "e";
        f.textLanguageMode = 12;
        f.textLanguage = "fr";
    }) << false << QStringList{"folder", "halfPlural"};
    // A named mode without a language matches no ID, rather than falling back to all languages.
    QTest::newRow("text with a named mode and no language") << make([](FilterOptions& f) {
        f.textSubstring = "e";
        f.textLanguageMode = 12;
    }) << false << QStringList{"folder"};
    // One empty plural form is enough: halfPlural passes through its German "other". noFrench does
    // not pass, as a missing translation is not an empty one.
    QTest::newRow("empty in some language (any plural form)")
        << FilterOptions::untranslatedPreset() << false << QStringList{"folder", "halfPlural", "onlySource", "single"};
    // Here the empty "other" form keeps halfPlural out, while noFrench passes because none of the
    // translations it has is empty.
    QTest::newRow("set in all languages (every plural form)")
        << make([](FilterOptions& f) { f.translationState = 0; }) << false
        << QStringList{"complete", "folder", "folder/Deep", "noFrench"};
    // onlySource fails because of its English text "Source"; single passes, as its one text is
    // empty.
    QTest::newRow("empty in all, source kept")
        << make([](FilterOptions& f) { f.translationState = 1; }) << false << QStringList{"folder", "single"};
    // With the source left out, onlySource has only its empty German and French texts and passes.
    // single has no text left to check and passes too.
    QTest::newRow("empty in all, source skipped") << make([](FilterOptions& f) { f.translationState = 1; }) << true
                                                  << QStringList{"folder", "onlySource", "single"};
    // onlySource has an empty French text. noFrench and single have no French object at all and
    // are not counted as empty.
    QTest::newRow("empty in a named language without a translation") << make([](FilterOptions& f) {
        f.translationState = 1;
        f.translationLanguageMode = 12;
        f.translationLanguage = "fr";
    }) << false << QStringList{"folder", "onlySource"};
    // The counterpart of the row above: an ID passes unless an empty French text is found, so
    // noFrench and single pass without having any.
    QTest::newRow("set in a named language without a translation") << make([](FilterOptions& f) {
        f.translationState = 0;
        f.translationLanguageMode = 12;
        f.translationLanguage = "fr";
    }) << false << QStringList{"complete", "folder", "folder/Deep", "halfPlural", "noFrench", "single"};
    // In halfPlural the French "Same" equals the English one. The English text is not compared
    // with itself, or every ID with a source text would match. single has nothing to compare and
    // still passes.
    QTest::newRow("equals source in some language, source never counts") << make([](FilterOptions& f) {
        f.translationState = 2;
        f.translationLanguageMode = 11;
    }) << false << QStringList{"folder", "halfPlural", "single"};
    // A mode the filter does not know must hide IDs instead of acting as if no filter were set.
    QTest::newRow("unknown language mode rejects") << make([](FilterOptions& f) {
        f.translationState = 0;
        f.translationLanguageMode = 13;
    }) << false << QStringList{"folder"};
    // Only complete is approved throughout. halfPlural is caught by its German "one" form,
    // although its English and French texts are approved.
    QTest::newRow("unapproved in some language (first translation)")
        << FilterOptions::unapprovedPreset() << false
        << QStringList{"folder", "folder/Deep", "halfPlural", "noFrench", "onlySource", "single"};
    QTest::newRow("approved in all languages")
        << make([](FilterOptions& f) { f.approvalState = 0; }) << false << QStringList{"complete", "folder"};
    QTest::newRow("needs review somewhere")
        << make([](FilterOptions& f) { f.sourceChanged = 1; }) << false << QStringList{"folder", "halfPlural"};
}

void tst_ConceptModel::filter()
{
    QFETCH(FilterOptions, filter);
    QFETCH(bool, skipSource);
    QFETCH(QStringList, visible);

    QSharedPointer<Project> project = filterProject();
    ConceptTreeViewRules spec(project);
    ConceptTreeViewModel model(project->folderNode(), &spec);
    FakeXrefCheck xref;
    ConceptSortFilterProxy proxy(nullptr, &xref);
    proxy.setSourceModel(&model);
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The expected lists are sorted, so the proxy needs a sort column before its rows are
    // compared.
    proxy.sort(0);
    proxy.setFilter(filter, QStringLiteral("en"), skipSource);
    QCOMPARE(rows(&proxy), visible);
    // None of the table's filters asks about usage in the source code, so the proxy has no reason
    // to wait for a scan.
    QVERIFY(!proxy.isWaitingForScan());
}

// A usage filter needs the result of the source scan. This follows one from a running scan to a
// finished one, with complete as the only ID in use.
void tst_ConceptModel::usageWhileScanning()
{
    QSharedPointer<Project> project = filterProject();
    ConceptTreeViewRules spec(project);
    ConceptTreeViewModel model(project->folderNode(), &spec);
    FakeXrefCheck xref;
    xref.used.insert(id(project.data(), "app/complete"));
    ConceptSortFilterProxy proxy(nullptr, &xref);
    proxy.setSourceModel(&model);
    proxy.sort(0);

    FilterOptions unused;
    unused.usage = FilterOptions::NotUsedInSource;
    // The state has to be set before setFilter, which is where the proxy looks at it. While the
    // scan runs no ID is listed as unused, since a use may still turn up; only the folder remains.
    xref.currentState = Scanning;
    proxy.setFilter(unused, QStringLiteral("en"), false);
    QVERIFY(proxy.isWaitingForScan());
    QCOMPARE(rows(&proxy), QStringList{"folder"});

    // The mark stays until the filter is set again.
    xref.currentState = Ready;
    // Filtering again is not enough: invalidate() keeps the waiting mark and with it the short
    // list, even though the scan is done.
    proxy.invalidate();
    QCOMPARE(rows(&proxy), QStringList{"folder"});
    // The filter is the same as before, so setFilter must not skip an unchanged one: this call is
    // what makes the proxy look at the scan state again.
    proxy.setFilter(proxy.filter(), QStringLiteral("en"), false);
    QVERIFY(!proxy.isWaitingForScan());
    QCOMPARE(rows(&proxy), (QStringList{"folder", "folder/Deep", "halfPlural", "noFrench", "onlySource", "single"}));

    FilterOptions used;
    used.usage = FilterOptions::UsedInSource;
    proxy.setFilter(used, QStringLiteral("en"), false);
    QCOMPARE(rows(&proxy), (QStringList{"complete", "folder"}));

    // A filter without usage ignores a running scan.
    xref.currentState = Scanning;
    proxy.setFilter(FilterOptions(), QStringLiteral("en"), false);
    QVERIFY(!proxy.isWaitingForScan());
}

// Covers two orders that plain alphabetical sorting would get wrong. Plural categories go zero,
// one, other, and numbers in names compare by value, so item2 comes before item10. The nodes are
// created in reverse, so an unsorted list cannot pass.
void tst_ConceptModel::treeOrder()
{
    QSharedPointer<Project> project = makeViewsProject({});
    treefixture::addPackage(project.data(), "app");
    Project* p = project.data();
    treefixture::addNode<FolderNode>(p, {"app", "count"});
    for (const char* name : {"other", "one", "zero"})
        treefixture::addConceptAt(p, {"app", "count", QString::fromLatin1(name)});
    for (const char* name : {"item10", "item2", "item1"})
        treefixture::addConceptAt(p, {"app", QString::fromLatin1(name)});

    ConceptTreeViewRules spec(project);
    ConceptTreeViewModel model(project->folderNode(), &spec);
    // The usage check may be null as long as no filter asks about usage.
    ConceptSortFilterProxy proxy(nullptr, nullptr);
    proxy.setSourceModel(&model);
    proxy.sort(0);
    QCOMPARE(rows(&proxy),
             (QStringList{"count", "count/zero", "count/one", "count/other", "item1", "item2", "item10"}));
}

void tst_ConceptModel::resortOncePerBulkOperation()
{
    QSharedPointer<Project> project = makeViewsProject({});
    treefixture::addPackage(project.data(), "app");
    Project* p = project.data();
    ConceptNode* a = treefixture::addConceptAt(p, {"app", "a"});
    ConceptNode* b = treefixture::addConceptAt(p, {"app", "b"});
    treefixture::addConceptAt(p, {"app", "c"});

    ConceptTreeViewRules spec(project);
    ConceptTreeViewModel model(project->folderNode(), &spec);
    ConceptSortFilterProxy proxy(nullptr, nullptr);
    proxy.setSourceModel(&model);
    proxy.sort(0);
    TreeModelSortTrigger trigger;
    // The trigger connects changes in the project with the proxy. The spy comes after the first
    // sort(), so that sort is not counted.
    trigger.attach(p, &proxy);
    QSignalSpy sorts(&proxy, &QAbstractItemModel::layoutChanged);

    // A single rename re-sorts one event-loop turn later, not at once.
    a->nameProperty()->setValueWithoutUndo(QStringLiteral("z"));
    // The new name shows at once, but the row is still in its old place. The next check runs the
    // event loop until the posted sort has moved "z" to the end.
    QCOMPARE(rows(&proxy), (QStringList{"z", "b", "c"}));
    QTRY_COMPARE(rows(&proxy), (QStringList{"b", "c", "z"}));
    QCOMPARE(sorts.count(), 1);

    // Renames and a new folder inside one bulk operation: one posted sort.
    sorts.clear();
    ChangeManager::instance()->beginBulkOperation();
    b->nameProperty()->setValueWithoutUndo(QStringLiteral("y"));
    treefixture::addNode<FolderNode>(p, {"app", "a-folder"});
    a->nameProperty()->setValueWithoutUndo(QStringLiteral("0"));
    ChangeManager::instance()->endBulkOperation();
    // Waits a set time instead of using QTRY_COMPARE, which would stop at the first sort and never
    // notice a second one.
    QTest::qWait(20);
    QCOMPARE(sorts.count(), 1);
    QCOMPARE(rows(&proxy), (QStringList{"0", "a-folder", "c", "y"}));

    // Nodes added since are followed as well.
    ConceptNode* added = treefixture::addConceptAt(p, {"app", "a-folder", "m"});
    // Adding the node can post a sort of its own. It has to run before the spy is cleared, or it
    // would be counted as the one for the rename.
    QTest::qWait(20);
    sorts.clear();
    added->nameProperty()->setValueWithoutUndo(QStringLiteral("n"));
    QTRY_COMPARE(sorts.count(), 1);
}

// Rows are made as a view asks for a parent's children; an ID nobody showed yet is still
// found (its folders' rows are made on the way), in order, and follows changes from then on.
void tst_ConceptModel::rowsMadeAsParentsAreShown()
{
    QSharedPointer<Project> project = makeViewsProject({});
    setLanguages(project.data(), {"en"}, "en");
    treefixture::addPackage(project.data(), "app");
    Project* p = project.data();
    // Created out of order, so that the checks below can tell sorted rows from rows in order of
    // creation.
    for (const char* name : {"b", "a", "c"})
        treefixture::addConceptAt(p, {"app", "menu", "file", QString::fromLatin1(name)});
    treefixture::addConceptAt(p, {"app", "title"});
    auto* deep = dynamic_cast<ConceptNode*>(p->findNode({"app", "menu", "file", "c"}));
    QVERIFY(deep);

    ConceptTreeViewRules rules(project);
    ConceptTreeViewModel model(project->folderNode(), &rules);
    ConceptSortFilterProxy proxy(nullptr, nullptr);
    proxy.setSourceModel(&model);
    proxy.sort(0);
    // Attached before the first lookup, to show that making rows on demand sends no insertion
    // signals.
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);

    // Found before any folder above it was asked for: its row, its parents', in tree order.
    const QModelIndex source = model.indexOfProperty(deep);
    QVERIFY(source.isValid());
    QCOMPARE(model.propertyForIndex(source), static_cast<Property*>(deep));
    // "c" comes after "a" and "b", hence row 2, both here and in the proxy.
    QCOMPARE(source.row(), 2);
    QCOMPARE(source.parent().data().toString(), QStringLiteral("file"));
    QCOMPARE(source.parent().parent().data().toString(), QStringLiteral("menu"));
    const QModelIndex shown = proxy.mapFromSource(source);
    QVERIFY(shown.isValid());
    QCOMPARE(shown.row(), 2);
    QCOMPARE(proxy.index(0, 0, shown.parent()).data().toString(), QStringLiteral("a"));
    QCOMPARE(inserted.count(), 0); // made, not inserted: no view knew of them
    QCOMPARE(rows(&proxy), (QStringList{"menu", "menu/file", "menu/file/a", "menu/file/b", "menu/file/c", "title"}));

    // Changes below a parent whose rows were made are reported as rows.
    treefixture::addConceptAt(p, {"app", "menu", "file", "d"});
    // The rows of "file" exist by now, so the new ID arrives as one ordinary insertion, and "d"
    // gets row 3 after a, b and c.
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(model.indexOfProperty(p->findNode({"app", "menu", "file", "d"})).row(), 3);

    // A filter finds IDs deep in a tree whose rows were never made.
    ConceptTreeViewModel fresh(project->folderNode(), &rules);
    ConceptSortFilterProxy filtered(nullptr, nullptr);
    filtered.setSourceModel(&fresh);
    FilterOptions filter;
    filter.idSubstring = QStringLiteral("c"); // only the ID "c" has one
    filtered.setFilter(filter, QStringLiteral("en"), false);
    filtered.sort(0);
    QCOMPARE(rows(&filtered), (QStringList{"menu", "menu/file", "menu/file/c"}));
    QVERIFY(!model.indexOfProperty(p->languages()).isValid()); // not shown at all
}

void tst_ConceptModel::flatList()
{
    QSharedPointer<Project> project = makeViewsProject({});
    setLanguages(project.data(), {"en"}, "en");
    treefixture::addPackage(project.data(), "app");
    Project* p = project.data();
    ConceptNode* top = treefixture::addConceptAt(p, {"app", "title"});
    ConceptNode* deep = treefixture::addConceptAt(p, {"app", "menu", "file", "open"});

    {
        // Created on the heap because the test deletes it by hand while the model still exists.
        auto* helper = new ConceptTableViewHelper(project);
        ConceptTreeViewModel model(project->folderNode(), helper);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // With one package an ID is shown by its folder path joined with dots, and the package
        // name is left out.
        QCOMPARE(rows(&model), (QStringList{"menu.file.open", "title"}));

        // Deep additions appear; a removed folder takes its IDs along.
        treefixture::addConceptAt(p, {"app", "menu", "file", "close"});
        QCOMPARE(rows(&model), (QStringList{"menu.file.close", "menu.file.open", "title"}));
        FolderNode* app = project->findFolder({"app"});
        // Makes sure that index 0 really is "menu" before it is removed; otherwise the next line
        // could take away "title" instead.
        QCOMPARE(app->children()->at(0)->name(), QStringLiteral("menu"));
        app->children()->removeAtWithoutUndo(0);
        QCOMPARE(rows(&model), QStringList{"title"});

        // Two packages: the package name and ":" in front.
        treefixture::addPackage(p, "lib");
        treefixture::addConceptAt(p, {"lib", "x"});
        // The prefix also appears on IDs listed earlier: "title" turns into "app:title" as soon as
        // a second package exists.
        QCOMPARE(rows(&model), (QStringList{"app:title", "lib:x"}));
        QCOMPARE(helper->idList()->count(), 2);
        // The helper's list refers to the IDs without taking them over, so the parent is still the
        // child list of the folder.
        QCOMPARE(top->parent(), static_cast<Property*>(app->children()));
        delete helper; // the model's view rules go first, as the view deletes them together
    }
    // The flat list never became the IDs' parent.
    QCOMPARE(top->parentFolder(), project->findFolder({"app"}));
    QVERIFY(top->parent());
    Q_UNUSED(deep);
}

// Ten IDs added within one bulk operation must lead to a single rebuild of the flat list, not one
// per ID.
void tst_ConceptModel::flatListRebuildsOncePerBulkOperation()
{
    QSharedPointer<Project> project = makeViewsProject({});
    treefixture::addPackage(project.data(), "app");
    Project* p = project.data();
    treefixture::addNode<FolderNode>(p, {"app", "one"});
    treefixture::addNode<FolderNode>(p, {"app", "two"});
    ConceptTableViewHelper helper(project);
    ConceptTreeViewModel model(project->folderNode(), &helper);

    int rebuilds = 0;
    struct Counter : Observer
    {
        int* count;
        void observableChanged(Observable*) override { ++*count; }
    } counter;
    counter.count = &rebuilds;
    // idList() hands out a const list, and the cast serves only to attach the observer. Attached
    // after the helper and model are built, it does not count their first fill.
    const_cast<PropertyListWithoutParentHandling*>(helper.idList())->addObserver(&counter);

    ChangeManager::instance()->beginBulkOperation();
    for (int i = 0; i < 5; ++i) {
        treefixture::addConceptAt(p, {"app", "one", QStringLiteral("a%1").arg(i)});
        treefixture::addConceptAt(p, {"app", "two", QStringLiteral("b%1").arg(i)});
    }
    ChangeManager::instance()->endBulkOperation();
    QCOMPARE(rebuilds, 1);
    // Five IDs in each of two folders make ten rows. The folders themselves have no row in the
    // flat list.
    QCOMPARE(model.rowCount(), 10);
}

// Without a format nothing can be edited, neither by the rules nor by the flags of the rows.
// Folders that exist in the project are still shown as a tree.
void tst_ConceptModel::noFormatIsNeitherEditableNorNested()
{
    QSharedPointer<Project> project = makeViewsProject({.withFormat = false});
    setLanguages(project.data(), {"en"}, "en");
    treefixture::addPackage(project.data(), "app");
    treefixture::addConceptAt(project.data(), {"app", "deeper", "id"});
    ConceptTreeViewRules spec(project);
    QVERIFY(!spec.isEditable());
    ConceptTreeViewModel model(project->folderNode(), &spec);
    QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsEditable));
    QCOMPARE(rows(&model), (QStringList{"deeper", "deeper/id"}));
    treefixture::addConceptAt(project.data(), {"app", "deeper", "a"});

    ConceptSortFilterProxy proxy(nullptr, nullptr);
    proxy.setSourceModel(&model);
    proxy.sort(0);
    FilterOptions filter;
    // "i" occurs in "id" but not in "a", so the ID added above is hidden while its folder stays.
    filter.idSubstring = QStringLiteral("i");
    proxy.setFilter(filter, QStringLiteral("en"), false);
    QCOMPARE(rows(&proxy), (QStringList{"deeper", "deeper/id"}));
    // Default options let everything through again, and "a" returns in its sorted place before
    // "id".
    proxy.setFilter(FilterOptions(), QStringLiteral("en"), false);
    QCOMPARE(rows(&proxy), (QStringList{"deeper", "deeper/a", "deeper/id"}));
}

// Supplies main() with an application object and runs the class. The include after it brings in
// the meta-object code moc generates for a Q_OBJECT class declared in a .cpp file; without it the
// program would not link.
QTEST_MAIN(tst_ConceptModel)
#include "tst_conceptmodel.moc"
