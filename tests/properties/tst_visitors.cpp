/*
 * Builds small property trees in memory and checks how visitors walk them. One test compares the
 * flat list gathered from a project, a leaf and an empty list with a hand-written order. The other
 * sends a recording visitor through nested structures and lists and compares what it reached. Two
 * helper classes serve this: a property that stays silent when visited and a visitor that notes
 * integers and counts containers.
 */
#include "properties/collectpropertiesvisitor.h"
#include "properties/gproject.h"
#include "properties/propertydescriptionstring.h"
#include "properties/propertyint.h"
#include "properties/propertylist.h"
#include "properties/propertypresetcollection.h"
#include "properties/propertypresetcollectionlist.h"
#include "properties/propertystring.h"
#include "properties/propertystructdynamic.h"
#include "properties/propertyvisitordefault.h"

#include <QTest>

namespace {

// A property that, like the model's computed ones, calls no visit operation.
class Computed : public PropertyInt
{
public:
    using PropertyInt::PropertyInt;
    // With an empty body the visitor learns nothing of this property, so the one added as "hidden"
    // must be missing from the expected list.
    void accept(PropertyVisitor*) override { }
};

// Counts what a default visitor reaches.
class ShapeVisitor : public PropertyVisitorDefault
{
public:
    using PropertyVisitorDefault::visit;
    void visit(PropertyInt* p) override { ints << p->value(); }
    void visitStruct(PropertyStruct* s) override
    {
        // The override replaces the inherited walk, so it has to call the base after counting.
        // Without that call the members of the structure would not be reached.
        ++structs;
        PropertyVisitorDefault::visitStruct(s);
    }
    void visitList(PropertyList* l) override
    {
        ++lists;
        PropertyVisitorDefault::visitList(l);
    }
    QList<int> ints;
    int structs = 0;
    int lists = 0;
};

} // namespace

class tst_Visitors : public QObject
{
    Q_OBJECT

private slots:
    void collectInPreOrder()
    {
        // Declared before the project that receives its address, so it is destroyed after it.
        PropertyDescriptionString title(QStringLiteral("title"), QString(), QString());
        GProject project({&title});
        auto* inner = project.addProperty(QStringLiteral("inner"), std::make_unique<PropertyStructDynamic>(&project));
        auto* one = inner->addProperty(QStringLiteral("one"), std::make_unique<PropertyInt>(&project, 1));
        inner->addProperty(QStringLiteral("hidden"), std::make_unique<Computed>(&project, 2));
        auto* list = project.addProperty(QStringLiteral("list"),
                                         std::make_unique<PropertyList>(&project, false, QStringLiteral("item")));
        auto* three = new PropertyInt(&project, 3);
        list->appendWithoutUndo(three);

        const QList<Property*> all = CollectPropertiesVisitor::collect(&project);
        // A container comes before its contents: inner before one, list before three. The
        // described title and the preset collections precede the properties added later.
        const QList<Property*> expected{
            &project, project.member(QStringLiteral("title")), project.presetCollections(), inner, one, list, three};
        QCOMPARE(all, expected);

        PropertyInt leaf(nullptr, 4);
        QCOMPARE(CollectPropertiesVisitor::collect(&leaf), QList<Property*>{&leaf});
        PropertyList empty(nullptr, false, QStringLiteral("item"));
        QCOMPARE(CollectPropertiesVisitor::collect(&empty), QList<Property*>{&empty});
    }

    void defaultVisitorWalksContainersOnly()
    {
        GProject project;
        auto* s = project.addProperty(QStringLiteral("s"), std::make_unique<PropertyStructDynamic>(&project));
        s->addProperty(QStringLiteral("a"), std::make_unique<PropertyInt>(&project, 1));
        // ShapeVisitor has no handler for strings. The walk must pass this member by and still
        // reach the list after it.
        s->addProperty(QStringLiteral("text"), std::make_unique<PropertyString>(&project));
        auto* list = project.addProperty(QStringLiteral("l"),
                                         std::make_unique<PropertyList>(&project, false, QStringLiteral("item")));
        list->appendWithoutUndo(new PropertyInt(&project, 2));
        list->appendWithoutUndo(new PropertyInt(&project, 3));
        project.presetCollections()->appendWithoutUndo(new PropertyPresetCollection(&project, nullptr));

        ShapeVisitor visitor;
        project.accept(&visitor);
        QCOMPARE(visitor.ints, QList<int>({1, 2, 3}));
        QCOMPARE(visitor.structs, 2); // project and s
        QCOMPARE(visitor.lists, 3); // preset collections, the collection, l
    }
};

// No widget is used, so a core application without a display is enough.
QTEST_GUILESS_MAIN(tst_Visitors)
#include "tst_visitors.moc"
