#include "core/changemanager.h"
#include "core/error.h"
#include "properties/genericundocommand.h"
#include "properties/gproject.h"
#include "properties/gundomacroguard.h"
#include "properties/gundostack.h"
#include "properties/propertybytearray.h"
#include "properties/propertyint.h"
#include "properties/propertystring.h"
#include "properties/propertystructdynamic.h"

#include "properties/changecounter.h"

#include <QTemporaryFile>
#include <QTest>

#include <cstdio>
#include <unistd.h>

// A command that moves a selection and leaves the document as it is.
struct Selection
{
    int current = 0;
    void set(const int& v) { current = v; }
};
using SelectionCommand = GenericUndoCommand<Selection, void (Selection::*)(const int&), int>;

class tst_Undo : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_project = std::make_unique<GProject>();
        m_a = m_project->addProperty(QStringLiteral("a"), std::make_unique<PropertyInt>(m_project.get(), 0));
        m_b = m_project->addProperty(QStringLiteral("b"), std::make_unique<PropertyInt>(m_project.get(), 0));
        m_counter = std::make_unique<ChangeCounter>();
        m_counter->watch(m_a);
        m_counter->watch(m_b);
    }
    void cleanup()
    {
        m_counter.reset();
        m_project.reset();
        ChangeManager::instance()->reset();
    }

    void consecutiveEditsMerge()
    {
        m_a->setValue(1, QStringLiteral("first"));
        m_a->setValue(2, QStringLiteral("second"));
        m_a->setValue(3, QStringLiteral("third"));
        QCOMPARE(stack()->count(), 1);
        QCOMPARE(stack()->text(0), QStringLiteral("third"));
        stack()->undo();
        QCOMPARE(m_a->value(), 0);
        stack()->redo();
        QCOMPARE(m_a->value(), 3);
    }

    void editsOfTwoPropertiesStayApart()
    {
        m_a->setValue(1, QStringLiteral("a"));
        m_b->setValue(1, QStringLiteral("b"));
        m_a->setValue(2, QStringLiteral("a"));
        QCOMPARE(stack()->count(), 3);
    }

    void changeWithoutUndoBreaksTheChain()
    {
        m_a->setValue(1, QStringLiteral("x"));
        m_a->setValueWithoutUndo(5);
        m_a->setValue(6, QStringLiteral("x"));
        QCOMPARE(stack()->count(), 2);
    }

    void noMergeIntoTheCleanState()
    {
        m_a->setValue(1, QStringLiteral("x"));
        stack()->setClean();
        m_a->setValue(2, QStringLiteral("x"));
        QCOMPARE(stack()->count(), 2);
    }

    void editsMergeInsideAMacro()
    {
        {
            GUndoMacroGuard guard(stack(), QStringLiteral("macro"));
            m_a->setValue(1, QStringLiteral("x"));
            m_a->setValue(2, QStringLiteral("y"));
        }
        QCOMPARE(stack()->count(), 1);
        QCOMPARE(stack()->command(0)->childCount(), 1);
        QCOMPARE(stack()->command(0)->child(0)->text(), QStringLiteral("y"));
    }

    void byteArrayEditsNeverMerge()
    {
        auto* bytes =
            m_project->addProperty(QStringLiteral("bytes"), std::make_unique<PropertyByteArray>(m_project.get()));
        bytes->setData("one", QStringLiteral("x"));
        bytes->setData("two", QStringLiteral("x"));
        QCOMPARE(stack()->count(), 2);
    }

    void setValueWithoutProjectThrows()
    {
        PropertyInt orphan(nullptr, 1);
        QVERIFY_THROWS_EXCEPTION(Error, orphan.setValue(2, QStringLiteral("x")));
        QCOMPARE(orphan.value(), 1);
        orphan.setValueWithoutUndo(3);
        QCOMPARE(orphan.value(), 3);
    }

    void guard_data()
    {
        QTest::addColumn<bool>("bulk");
        QTest::addColumn<bool>("drop");
        QTest::addColumn<bool>("revert");
        QTest::addColumn<int>("edits");
        QTest::addColumn<int>("steps");

        // One step exists before the guard in every row.
        QTest::newRow("bulk, drop, nothing") << true << true << false << 0 << 1;
        QTest::newRow("bulk, drop, one edit") << true << true << false << 1 << 2;
        QTest::newRow("no drop keeps an empty step") << false << false << false << 0 << 2;
        QTest::newRow("drop without bulk") << false << true << false << 0 << 1;
        QTest::newRow("bulk, revert two edits") << true << false << true << 2 << 1;
        QTest::newRow("revert without bulk") << false << false << true << 2 << 1;
    }
    void guard()
    {
        QFETCH(bool, bulk);
        QFETCH(bool, drop);
        QFETCH(bool, revert);
        QFETCH(int, edits);
        QFETCH(int, steps);

        m_b->setValue(7, QStringLiteral("before"));
        m_counter->reset();
        {
            GUndoMacroGuard guard(stack(), QStringLiteral("action"), bulk);
            if (edits > 0)
                m_a->setValue(1, QStringLiteral("edit a"));
            if (edits > 1)
                m_b->setValue(8, QStringLiteral("edit b"));
            if (bulk)
                QCOMPARE(m_counter->total(), 0);
            if (drop)
                guard.dropIfEmpty();
            if (revert)
                guard.revert();
        }
        QCOMPARE(stack()->count(), steps);
        QCOMPARE(stack()->index(), steps); // no redo side left
        QCOMPARE(stack()->text(0), QStringLiteral("before"));
        if (steps == 2)
            QCOMPARE(stack()->text(1), QStringLiteral("action"));
        if (revert) {
            QCOMPARE(m_a->value(), 0);
            QCOMPARE(m_b->value(), 7);
        }
        if (bulk && !revert) {
            // one notification per changed property
            QCOMPARE(m_counter->count(m_a), edits > 0 ? 1 : 0);
            QCOMPARE(m_counter->count(m_b), edits > 1 ? 1 : 0);
        }
        // The bulk operation is closed again: a change is delivered at once.
        m_counter->reset();
        m_a->setValueWithoutUndo(42);
        QCOMPARE(m_counter->count(m_a), 1);
    }

    void bulkUndoNotifiesAfterAllValuesAreBack()
    {
        {
            GUndoMacroGuard guard(stack(), QStringLiteral("action"), true);
            m_a->setValue(1, QStringLiteral("a"));
            m_b->setValue(2, QStringLiteral("b"));
        }
        QList<QPair<int, int>> seen;
        m_counter->onChange = [&](Observable*) { seen.append({m_a->value(), m_b->value()}); };
        stack()->undo();
        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen[0], qMakePair(0, 0));
        QCOMPARE(seen[1], qMakePair(0, 0));
        seen.clear();
        stack()->redo();
        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen[0], qMakePair(1, 2));
    }

    void innerGuardCannotDropOrRevert()
    {
        {
            GUndoMacroGuard outer(stack(), QStringLiteral("outer"), true);
            {
                GUndoMacroGuard inner(stack(), QStringLiteral("inner"), true);
                m_a->setValue(1, QStringLiteral("a"));
                inner.revert();
            }
            {
                GUndoMacroGuard empty(stack(), QStringLiteral("empty"));
                empty.dropIfEmpty();
            }
            QCOMPARE(m_a->value(), 1);
        }
        QCOMPARE(stack()->count(), 1);
        // start, inner, empty, finish
        QCOMPARE(stack()->command(0)->childCount(), 4);
        stack()->undo();
        QCOMPARE(m_a->value(), 0);
    }

    void exceptionInsideGuard_data()
    {
        QTest::addColumn<bool>("revert");
        QTest::newRow("keep") << false;
        QTest::newRow("revert") << true;
    }
    void exceptionInsideGuard()
    {
        QFETCH(bool, revert);
        try {
            GUndoMacroGuard guard(stack(), QStringLiteral("action"), true);
            if (revert)
                guard.revert();
            m_a->setValue(1, QStringLiteral("a"));
            throw Error(QStringLiteral("boom"));
        } catch (const Error&) {
        }
        QCOMPARE(stack()->count(), revert ? 0 : 1);
        QCOMPARE(m_a->value(), revert ? 0 : 1);
        if (!revert) {
            stack()->undo();
            QCOMPARE(m_a->value(), 0);
            stack()->redo();
            QCOMPARE(m_a->value(), 1);
        }
        m_counter->reset();
        m_b->setValueWithoutUndo(5);
        QCOMPARE(m_counter->count(m_b), 1);
    }

    void observerThrowingAtTheEndLeavesTheStackUsable()
    {
        bool armed = true;
        m_counter->onChange = [&](Observable*) {
            if (armed) {
                armed = false;
                throw Error(QStringLiteral("observer failed"));
            }
        };
        {
            GUndoMacroGuard guard(stack(), QStringLiteral("action"), true);
            m_a->setValue(1, QStringLiteral("a"));
        }
        QCOMPARE(stack()->count(), 1);
        QCOMPARE(stack()->command(0)->childCount(), 3);
        stack()->undo();
        QCOMPARE(m_a->value(), 0);
        stack()->redo();
        QCOMPARE(m_a->value(), 1);
        // Begin and end of the bulk operation stayed paired.
        m_counter->reset();
        m_b->setValueWithoutUndo(3);
        QCOMPARE(m_counter->count(m_b), 1);
    }

    void sharedGuardEndsWithLastReference()
    {
        auto guard = GUndoMacroGuard::create(stack(), QStringLiteral("shared"), true);
        auto copy = guard;
        m_a->setValue(1, QStringLiteral("a"));
        guard.reset();
        QCOMPARE(m_counter->count(m_a), 0);
        copy.reset();
        QCOMPARE(m_counter->count(m_a), 1);
        QCOMPARE(stack()->count(), 1);
    }

    void effectivelyClean()
    {
        Selection selection;
        QVERIFY(stack()->isEffectivelyClean());
        stack()->push(new SelectionCommand(&selection, &Selection::set, 0, 1, QStringLiteral("select"), -1, false));
        stack()->push(new SelectionCommand(&selection, &Selection::set, 1, 2, QStringLiteral("select"), -1, false));
        QVERIFY(!stack()->isClean());
        QVERIFY(stack()->isEffectivelyClean());
        m_a->setValue(1, QStringLiteral("a"));
        QVERIFY(!stack()->isEffectivelyClean());
        stack()->undo();
        QVERIFY(stack()->isEffectivelyClean());
        // a macro counts as a modification
        {
            GUndoMacroGuard guard(stack(), QStringLiteral("macro"));
        }
        QVERIFY(!stack()->isEffectivelyClean());
    }

    void cleanStateLostAfterUndoAndNewChange()
    {
        m_a->setValue(1, QStringLiteral("a"));
        m_b->setValue(1, QStringLiteral("b"));
        stack()->setClean();
        stack()->undo();
        m_a->setValue(5, QStringLiteral("a"));
        QVERIFY(!stack()->isEffectivelyClean());
        stack()->undo();
        QVERIFY(!stack()->isEffectivelyClean());
    }

    void undoAndDiscard()
    {
        m_a->setValue(1, QStringLiteral("a"));
        m_b->setValue(2, QStringLiteral("b"));
        stack()->undoAndDiscard();
        QCOMPARE(stack()->count(), 1);
        QCOMPARE(stack()->index(), 1);
        QCOMPARE(m_b->value(), 0);
        QCOMPARE(m_a->value(), 1);
    }

    // A point taken after some steps, then the stack worked on: the steps as letters, e an edit
    // (of another property than the one before, so that none merges), p the point taken, u an
    // undo, r a redo, c the history cleared, d the last step undone and discarded, m a macro.
    void pointLeft_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<bool>("left");
        QTest::newRow("taken") << 0 << "eep" << false;
        QTest::newRow("more steps after it") << 0 << "epee" << false;
        QTest::newRow("undone") << 0 << "eepu" << true;
        QTest::newRow("undone and redone") << 0 << "eepur" << false;
        QTest::newRow("undone before it, then redone past it") << 0 << "epeuurr" << false;
        QTest::newRow("replaced by another step") << 0 << "eepue" << true;
        QTest::newRow("replaced, then a step undone") << 0 << "eepueeu" << true;
        QTest::newRow("replaced by a macro") << 0 << "eepum" << true;
        QTest::newRow("a step after it replaced") << 0 << "epeue" << false;
        QTest::newRow("undone and discarded") << 0 << "eepd" << true;
        QTest::newRow("at the start") << 0 << "pe" << false;
        QTest::newRow("at the start, all undone and replaced") << 0 << "eeuupe" << false;
        QTest::newRow("cleared after it") << 0 << "eepec" << false;
        QTest::newRow("cleared after it, then steps undone") << 0 << "eepceeuu" << false;
        QTest::newRow("cleared before it") << 0 << "eepuc" << true;
        QTest::newRow("cleared before it, then new steps") << 0 << "eepucee" << true;
        QTest::newRow("dropped at the limit") << 3 << "epeeee" << false;
        QTest::newRow("dropped at the limit, then undone to the floor") << 3 << "epeeeeuuu" << false;
        QTest::newRow("dropped at the limit, then undone and replaced") << 3 << "epeeeeuue" << false;
        QTest::newRow("undone, replaced, then dropped at the limit") << 3 << "eepueeee" << true;
        QTest::newRow("undone, replaced at the limit") << 3 << "eeepue" << true;
    }
    void pointLeft()
    {
        QFETCH(int, limit);
        QFETCH(QString, steps);
        QFETCH(bool, left);
        stack()->setUndoLimit(limit);
        std::shared_ptr<const GUndoStack::Point> point;
        int value = 0;
        for (const QChar step : steps) {
            switch (step.toLatin1()) {
            case 'e':
                ++value;
                (value % 2 ? m_a : m_b)->setValue(value, QStringLiteral("edit"));
                break;
            case 'm': {
                GUndoMacroGuard guard(stack(), QStringLiteral("macro"), true);
                ++value;
                m_a->setValue(value, QStringLiteral("edit"));
                break;
            }
            case 'p':
                point = stack()->currentPoint();
                break;
            case 'u':
                stack()->undo();
                break;
            case 'r':
                stack()->redo();
                break;
            case 'c':
                stack()->clear();
                break;
            case 'd':
                stack()->undoAndDiscard();
                break;
            default:
                QFAIL("unknown step");
            }
        }
        QVERIFY(point);
        QCOMPARE(point->isLeft(), left);
        // Taken again at one state, it is the same point.
        const std::shared_ptr<const GUndoStack::Point> again = stack()->currentPoint();
        QVERIFY(stack()->currentPoint() == again);
        QVERIFY(!again->isLeft());
    }

    // A point outlives its stack: it tells what it knew when the stack went.
    void pointOutlivesItsStack()
    {
        m_a->setValue(1, QStringLiteral("a"));
        m_b->setValue(1, QStringLiteral("b"));
        const std::shared_ptr<const GUndoStack::Point> point = stack()->currentPoint();
        stack()->undo();
        m_counter.reset();
        m_project.reset();
        QVERIFY(point->isLeft());
    }

    void dump()
    {
        m_a->setValue(1, QStringLiteral("first"));
        m_b->setValue(2, QStringLiteral("second"));
        stack()->setClean();
        m_a->setValue(3, QStringLiteral("third"));
        stack()->undo();
        // index 2, clean index 2; make the clean index 1 as in a saved-then-edited stack
        stack()->undo();
        stack()->setClean();
        stack()->redo();

        QTemporaryFile file;
        QVERIFY(file.open());
        std::fflush(stderr);
        const int saved = ::dup(2);
        ::dup2(file.handle(), 2);
        stack()->dump();
        std::fflush(stderr);
        ::dup2(saved, 2);
        ::close(saved);
        file.seek(0);
        const QList<QByteArray> lines = file.readAll().split('\n');
        QStringList messages;
        for (const QByteArray& line : lines) {
            qsizetype at = 0;
            for (int i = 0; i < 3 && at >= 0; ++i) {
                at = line.indexOf(" | ", at);
                if (at >= 0)
                    at += 3;
            }
            if (at > 0 && line.contains("GUndoStack"))
                messages.append(QString::fromUtf8(line.mid(at)));
        }
        QCOMPARE(messages,
                 QStringList({QStringLiteral("----- "), QStringLiteral("0 \"first\" "), QStringLiteral("1 \"second\" "),
                              QStringLiteral("clean index: 1 ")}));
    }

private:
    GUndoStack* stack() const { return m_project->undoStack(); }

    std::unique_ptr<GProject> m_project;
    PropertyInt* m_a = nullptr;
    PropertyInt* m_b = nullptr;
    std::unique_ptr<ChangeCounter> m_counter;
};

QTEST_GUILESS_MAIN(tst_Undo)
#include "tst_undo.moc"
