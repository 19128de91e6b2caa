/*
 * Checks presets, the references to them and the collections that hold them by name. init() builds
 * the descriptions first and then a project with one reference member, "colour", and one
 * collection for the type "color", which the tests share as their starting point. A reference
 * begins with a private preset of its own and can be pointed at one from the collection. As long
 * as the project's own reference uses a collected preset, removing or renaming that preset must
 * fail.
 */
#include "core/changemanager.h"
#include "core/error.h"
#include "properties/gproject.h"
#include "properties/gundostack.h"
#include "properties/propertydescriptionbool.h"
#include "properties/propertydescriptionpreset.h"
#include "properties/propertydescriptionreference.h"
#include "properties/propertydescriptionstring.h"
#include "properties/propertypresetcollection.h"
#include "properties/propertypresetcollectionlist.h"
#include "properties/propertyreference.h"
#include "properties/propertystring.h"
#include "properties/propertybool.h"

#include <QTest>

class tst_Presets : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // The descriptions come before the project because references, presets and collections are
        // given plain pointers to them. Member descriptions are moved in, in the order in which
        // the preset's data will list them.
        m_color = std::make_unique<PropertyDescriptionPreset>(QStringLiteral("color"), QString());
        auto hex = std::make_unique<PropertyDescriptionString>(QStringLiteral("hex"), QString(), QString());
        hex->setDefaultValue(QStringLiteral("#000000"));
        m_color->addMemberDescription(std::move(hex));
        m_color->addMemberDescription(
            std::make_unique<PropertyDescriptionBool>(QStringLiteral("bold"), QString(), QString()));
        // A second preset type, so that a preset of the wrong type can be offered to a color
        // reference.
        m_size = std::make_unique<PropertyDescriptionPreset>(QStringLiteral("size"), QString());
        // The type is called "color" and the member "colour". Lookup in the project goes by the
        // member name, while error messages and undo texts use the type name.
        m_colorRef = std::make_unique<PropertyDescriptionReference>(m_color.get(), QStringLiteral("colour"), QString(),
                                                                    QString());
        m_sizeRef =
            std::make_unique<PropertyDescriptionReference>(m_size.get(), QStringLiteral("size"), QString(), QString());

        m_project = std::make_unique<GProject>(QList<PropertyDescription*>{m_colorRef.get()});
        m_collection = new PropertyPresetCollection(m_project.get(), m_color.get());
        // The project's list takes ownership here. m_collection remains a plain pointer for the
        // tests and is valid until cleanup() resets the project.
        m_project->presetCollections()->appendWithoutUndo(m_collection);
    }
    void cleanup()
    {
        // The project goes while the descriptions still exist, since its members point to them.
        // The descriptions themselves stay until the next init() replaces them.
        m_project.reset();
        ChangeManager::instance()->reset();
    }

    void newReferenceHoldsAPrivateDefaultPreset()
    {
        PropertyReference reference(m_project.get(), m_colorRef.get());
        QSharedPointer<PropertyPreset> preset = reference.value();
        QVERIFY(preset);
        QVERIFY(!preset->hasName());
        QCOMPARE(preset->description(), m_color.get());
        // A preset is a struct of two members: its name, and a nested struct with the members from
        // the description. The default of hex must therefore be looked up in data().
        QCOMPARE(preset->memberNames(), QStringList({"name", "data"}));
        QCOMPARE(preset->data()->memberNames(), QStringList({"hex", "bold"}));
        QCOMPARE(preset->data()->typedMember<PropertyString>(QStringLiteral("hex"))->value(),
                 QStringLiteral("#000000"));
        QVERIFY(!reference.isComparable());
    }

    // Refused values leave the reference as it was, and setting the preset it already has is no
    // change. None of the three calls may leave an undo step, which the count of 0 checks for all
    // of them together.
    void referenceSetter()
    {
        PropertyReference reference(m_project.get(), m_colorRef.get());
        const QSharedPointer<PropertyPreset> before = reference.value();
        auto wrongType = QSharedPointer<PropertyPreset>::create(m_project.get(), m_size.get());
        try {
            reference.setValue(wrongType, QStringLiteral("set"));
            QFAIL("no error");
        } catch (const ErrorTypeConflict& e) {
            QCOMPARE(e.message(), QStringLiteral("cannot assign type 'size' to reference property of type 'color'"));
        }
        try {
            reference.setValue(QSharedPointer<PropertyPreset>(), QStringLiteral("set"));
            QFAIL("no error");
        } catch (const Error& e) {
            QCOMPARE(e.message(), QStringLiteral("reference property may not be set to NULL"));
        }
        QCOMPARE(reference.value(), before);
        reference.setValue(before, QStringLiteral("set"));
        QCOMPARE(m_project->undoStack()->count(), 0);

        auto red = QSharedPointer<PropertyPreset>::create(m_project.get(), m_color.get());
        reference.setValue(red, QStringLiteral("set"));
        QCOMPARE(m_project->undoStack()->count(), 1);
        m_project->undoStack()->undo();
        // Compares pointers: undo brings back the very same preset, not a copy with equal content.
        QCOMPARE(reference.value(), before);
    }

    void equalContentIsNotTheSamePreset()
    {
        PropertyReference a(m_project.get(), m_colorRef.get());
        PropertyReference b(m_project.get(), m_colorRef.get());
        QVERIFY(a.value()->valueEquals(*b.value())); // equal content...
        QVERIFY(!a.valueEquals(b)); // ...but references compare by identity
        b.setValueWithoutUndo(a.value());
        QVERIFY(a.valueEquals(b));
    }

    void collectionAppend()
    {
        QVERIFY(m_collection->presetNames().isEmpty());
        // The unique_ptr remains the owner, because append() must throw before it takes the preset
        // over. The same holds for twin and foreign below.
        auto unnamed = std::make_unique<PropertyPreset>(m_project.get(), m_color.get());
        try {
            m_collection->append(unnamed.get(), QString());
            QFAIL("no error");
        } catch (const Error& e) {
            QCOMPARE(e.message(), QStringLiteral("cannot add unnamed property preset to collection 'color'"));
        }
        m_collection->append(makePreset(QStringLiteral("red")), QString());
        // An empty text makes the collection build one from the type and the preset's name; a text
        // given by the caller is used unchanged, as for blue.
        QCOMPARE(m_project->undoStack()->text(0), QStringLiteral("Add color red"));
        auto twin = std::unique_ptr<PropertyPreset>(makePreset(QStringLiteral("red")));
        try {
            m_collection->append(twin.get(), QString());
            QFAIL("no error");
        } catch (const ErrorAlreadyExists& e) {
            QCOMPARE(e.message(), QStringLiteral("property preset 'red' already exists in 'color'"));
        }
        auto foreign = std::make_unique<PropertyString>(m_project.get());
        QVERIFY_THROWS_EXCEPTION(ErrorTypeConflict, m_collection->append(foreign.get(), QString()));
        m_collection->append(makePreset(QStringLiteral("blue")), QStringLiteral("my text"));
        // Index 1 is the second successful append. The refused ones in between have pushed
        // nothing, or the index would be higher.
        QCOMPARE(m_project->undoStack()->text(1), QStringLiteral("my text"));
        QCOMPARE(m_collection->presetNames(), QStringList({"red", "blue"}));
        QVERIFY(m_collection->contains(QStringLiteral("blue")));
        // Names are case-sensitive, so Blue and blue could be two presets.
        QVERIFY(!m_collection->contains(QStringLiteral("Blue")));
        QCOMPARE(m_collection->preset(QStringLiteral("blue"))->name(), QStringLiteral("blue"));
    }

    // Looking up or removing an unknown name throws instead of returning null or doing nothing, so
    // callers need no null check but have to expect ErrorDoesNotExist.
    void missingPresets()
    {
        m_collection->appendWithoutUndo(makePreset(QStringLiteral("red")));
        try {
            m_collection->preset(QStringLiteral("green"));
            QFAIL("no error");
        } catch (const ErrorDoesNotExist& e) {
            QCOMPARE(e.message(), QStringLiteral("property preset 'green' not found in 'color'"));
        }
        QVERIFY_THROWS_EXCEPTION(ErrorDoesNotExist, m_collection->remove(QStringLiteral("green"), QString()));
        QCOMPARE(m_collection->count(), 1);
    }

    void removeUnreferencedPreset()
    {
        m_collection->appendWithoutUndo(makePreset(QStringLiteral("red")));
        // appendWithoutUndo() accepts a second red, which append() would refuse. Removal by name
        // must therefore deal with several presets of one name and takes out both.
        m_collection->appendWithoutUndo(makePreset(QStringLiteral("red")));
        m_collection->appendWithoutUndo(makePreset(QStringLiteral("blue")));
        m_collection->remove(QStringLiteral("red"), QString());
        QCOMPARE(m_collection->presetNames(), QStringList{"blue"});
        QCOMPARE(m_project->undoStack()->count(), 2); // one step per preset
        QCOMPARE(m_project->undoStack()->text(0), QStringLiteral("Remove color red"));
        // Two undo calls for the two steps; after them each red is back at its old index, ahead of
        // blue.
        m_project->undoStack()->undo();
        m_project->undoStack()->undo();
        QCOMPARE(m_collection->presetNames(), QStringList({"red", "red", "blue"}));
    }

    void referencedPresetStaysInItsCollection()
    {
        m_collection->appendWithoutUndo(makePreset(QStringLiteral("red")));
        // This reference is a member of the project, so the preset it points to counts as used.
        auto* reference = m_project->typedMember<PropertyReference>(QStringLiteral("colour"));
        reference->setValue(m_collection->preset(QStringLiteral("red")), QStringLiteral("use red"));

        // All three ways out of the collection are barred, not only removal by name. The single
        // step on the stack is the setValue() above.
        QVERIFY_THROWS_EXCEPTION(Error, m_collection->remove(QStringLiteral("red"), QString()));
        QVERIFY_THROWS_EXCEPTION(Error, m_collection->removeAt(0, QString()));
        QVERIFY_THROWS_EXCEPTION(Error, m_collection->clear(QString()));
        QCOMPARE(m_collection->presetNames(), QStringList{"red"});
        QCOMPARE(m_project->undoStack()->count(), 1);

        PropertyString* name = m_collection->at(0)->nameProperty();
        // The name is guarded too while the project refers to the preset; the property refuses the
        // new value and keeps red.
        QVERIFY_THROWS_EXCEPTION(Error, name->setValue(QStringLiteral("crimson"), QStringLiteral("rename")));
        QCOMPARE(name->value(), QStringLiteral("red"));

        // A reference outside the project's tree does not hold the preset in place.
        reference->setValue(reference->value().isNull()
                                ? QSharedPointer<PropertyPreset>()
                                : QSharedPointer<PropertyPreset>::create(m_project.get(), m_color.get()),
                            QStringLiteral("private again"));
        PropertyReference loose(m_project.get(), m_colorRef.get());
        loose.setValueWithoutUndo(m_collection->preset(QStringLiteral("red")));
        // The project's reference now has a private preset, so the rename that was refused above
        // goes through, and so does the removal under the new name.
        name->setValue(QStringLiteral("crimson"), QStringLiteral("rename"));
        m_collection->remove(QStringLiteral("crimson"), QString());
        QVERIFY(m_collection->isEmpty());
        QCOMPARE(loose.value()->name(), QStringLiteral("crimson")); // kept alive, name and all
    }

    // A private preset is in no collection, so its name can be changed although the project refers
    // to it. The rule against renaming needs both: membership in a collection and a reference from
    // the project.
    void renamingAPrivatePresetIsAllowed()
    {
        auto* reference = m_project->typedMember<PropertyReference>(QStringLiteral("colour"));
        reference->value()->nameProperty()->setValue(QStringLiteral("mine"), QStringLiteral("name it"));
        QCOMPARE(reference->value()->name(), QStringLiteral("mine"));
    }

private:
    // Returns a preset without an owner: the caller must hand it to a collection or wrap it. The
    // name is set without undo so that the tests' stack counts are not shifted.
    PropertyPreset* makePreset(const QString& name)
    {
        auto* preset = new PropertyPreset(m_project.get(), m_color.get());
        preset->nameProperty()->setValueWithoutUndo(name);
        return preset;
    }

    // Members are destroyed in reverse order, so m_project, declared after the descriptions, goes
    // before them.
    std::unique_ptr<PropertyDescriptionPreset> m_color;
    std::unique_ptr<PropertyDescriptionPreset> m_size;
    std::unique_ptr<PropertyDescriptionReference> m_colorRef;
    std::unique_ptr<PropertyDescriptionReference> m_sizeRef;
    std::unique_ptr<GProject> m_project;
    PropertyPresetCollection* m_collection = nullptr;
};

QTEST_GUILESS_MAIN(tst_Presets)
#include "tst_presets.moc"
