/*
 * Gives a test its own project, property descriptions and undo stack, so that step counts start
 * from zero. A test asks for structures, fetches their members by name, binds them to an editor
 * and then reads the recorded steps. The structures are built with pointers to the project and the
 * descriptions, so both have to outlive them.
 */
#pragma once

// A small project with dynamic structures over one description of each kind the editors
// serve, and probes for the undo stack.

#include "core/changemanager.h"
#include "properties/gproject.h"
#include "properties/gundostack.h"
#include "properties/propertydescriptionbool.h"
#include "properties/propertydescriptioncolor.h"
#include "properties/propertydescriptionenum.h"
#include "properties/propertydescriptionpointf.h"
#include "properties/propertydescriptionstring.h"
#include "properties/propertydescriptionvector3d.h"
#include "properties/propertystructdynamic.h"

#include <QStringList>
#include <QUndoCommand>

#include <memory>
#include <vector>

struct EditFixture
{
    EditFixture()
    {
        // Fast is passed to the constructor of mode, so these two follow it: Fast is item 0, Slow
        // 1 and Off 2.
        mode.addElement(QStringLiteral("Slow"), QStringLiteral("slow"));
        mode.addElement(QStringLiteral("Off"), QStringLiteral("off"));
        project = std::make_unique<GProject>();
    }
    ~EditFixture()
    {
        // Structures go before the project they were built with. The shared change manager is
        // reset last.
        structs.clear();
        project.reset();
        ChangeManager::instance()->reset();
    }

    QList<PropertyDescription*> descriptions() { return {&name, &flag, &mode, &colour, &point, &vector}; }
    PropertyStructDynamic* makeStruct()
    {
        // The vector holds owning pointers, so the returned address stays valid when the vector
        // grows.
        structs.push_back(std::make_unique<PropertyStructDynamic>(project.get(), descriptions()));
        return structs.back().get();
    }
    template<class P>
    P* member(PropertyStructDynamic* s, const char* name)
    {
        return s->typedMember<P>(QString::fromLatin1(name));
    }

    GUndoStack* stack() const { return project->undoStack(); }
    /// The texts of the top-level undo steps.
    QStringList undoTexts() const
    {
        QStringList texts;
        for (int i = 0; i < stack()->count(); ++i)
            texts.append(stack()->text(i));
        return texts;
    }
    /// The texts of the children of top-level step i (bulk brackets included).
    int childCount(int i) const { return stack()->command(i)->childCount(); }

    // The label, not the key, appears in undo texts: 'Name' change.
    PropertyDescriptionString name{QStringLiteral("name"), QStringLiteral("Name"), QStringLiteral("The name")};
    PropertyDescriptionBool flag{QStringLiteral("flag"), QStringLiteral("Flag"), QString()};
    PropertyDescriptionEnum mode{QStringLiteral("mode"), QStringLiteral("Mode"), QString(),
                                 PropertyEnumElement(QStringLiteral("Fast"), QStringLiteral("fast"))};
    PropertyDescriptionColor colour{QStringLiteral("colour"), QStringLiteral("Colour"), QString()};
    PropertyDescriptionPointF point{QStringLiteral("point"), QStringLiteral("Point"), QString(),
                                    QPointF(-100, -100),     QPointF(100, 100),       2};
    PropertyDescriptionVector3D vector{QStringLiteral("vector"), QStringLiteral("Vector"), QString()};

    std::unique_ptr<GProject> project;
    std::vector<std::unique_ptr<PropertyStructDynamic>> structs;
};
