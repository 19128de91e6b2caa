// Every key of the main window, typed with the focus where a translator works, reaches the one
// command that owns it there. Built twice: on the offscreen platform and on X11, whose
// platform keys differ (there the Delete keys hold Ctrl+D).

#include "app/mainwindow.h"
#include "core/datadirectory.h"
#include "core/metrics.h"
#include "model/collectnodesvisitor.h"
#include "model/conceptnode.h"
#include "model/foldernode.h"
#include "model/defaultprototypes.h"
#include "model/project.h"
#include "project/itemselectionmodel.h"
#include "project/projectcontroller.h"
#include "support/foldercopy.h"
#include "views/conceptsidebar.h"
#include "views/concepttreeview.h"
#include "views/quickfilterwidget.h"
#include "views/translationeditor.h"
#include "widgets/dialoganswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QShortcut>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <functional>

namespace {

/// One owner of keys in the window: an action, a QShortcut or a button.
struct KeyOwner
{
    // Identity only, not owned: the catcher's hits are matched back to an owner by comparing this
    // pointer, so the window must outlive the list.
    QObject* object = nullptr;
    QString name;
    QList<QKeySequence> keys;
    Qt::ShortcutContext context = Qt::WindowShortcut;
    /// The widgets the keys are bound to (for widget contexts).
    QList<QWidget*> widgets;
    bool enabled = true;

    /// Whether the owner is meant to answer its keys with the focus on `focus`.
    bool answersAt(const QWidget* focus) const
    {
        // Both window-wide contexts match without looking at the focus, because the owners and the
        // focus come from the same window.
        switch (context) {
        case Qt::WindowShortcut:
        case Qt::ApplicationShortcut:
            return true;
        case Qt::WidgetWithChildrenShortcut:
            // isAncestorOf is false for the widget itself, hence the separate equality test.
            return std::any_of(widgets.begin(), widgets.end(), [focus](const QWidget* widget) {
                return widget == focus || widget->isAncestorOf(focus);
            });
        case Qt::WidgetShortcut:
            return widgets.contains(focus);
        }
        return false;
    }
};

QString actionName(const QAction* action)
{
    // Mnemonic marks go, so an action without an object name and with the text "&Open" is reported
    // as action "Open".
    const QString text = action->text().remove(QLatin1Char('&'));
    return action->objectName().isEmpty() ? QStringLiteral("action \"%1\"").arg(text) : action->objectName();
}

/// The actions reachable in the window: its menus (at every depth), its tool bar and
/// the widgets they were added to.
void collectActions(QWidget* widget, QList<QAction*>& actions)
{
    for (QAction* action : widget->actions()) {
        // One action can sit in a menu, on a tool bar and on a widget. Recording it before
        // descending into its menu also ends the recursion if menus refer back to each other.
        if (actions.contains(action))
            continue;
        actions.append(action);
        if (action->menu())
            collectActions(action->menu(), actions);
    }
}

// Takes a snapshot: enabled and visible states are read once, so the selection, view and focus
// must be settled before the call.
QList<KeyOwner> keyOwners(QWidget& window)
{
    QList<QAction*> actions;
    collectActions(&window, actions);
    // findChildren leaves out the window itself, which is why its own actions are collected first.
    for (QWidget* widget : window.findChildren<QWidget*>())
        collectActions(widget, actions);

    QList<KeyOwner> owners;
    for (QAction* action : std::as_const(actions)) {
        if (action->shortcuts().isEmpty())
            continue;
        KeyOwner owner;
        owner.object = action;
        owner.name = actionName(action);
        owner.keys = action->shortcuts();
        owner.context = action->shortcutContext();
        owner.enabled = action->isEnabled();
        for (QObject* object : action->associatedObjects()) {
            auto* widget = qobject_cast<QWidget*>(object);
            // Menus are left out of the focus places. An action held by a menu and by a tree, with
            // a widget context, is therefore expected to answer on the tree only.
            if (widget && !qobject_cast<QMenu*>(widget))
                owner.widgets.append(widget);
        }
        owners.append(owner);
    }
    for (QShortcut* shortcut : window.findChildren<QShortcut*>()) {
        auto* parent = qobject_cast<QWidget*>(shortcut->parent());
        if (shortcut->keys().isEmpty() || !parent)
            continue;
        // A QShortcut has no visibility of its own, so one on a hidden panel counts as disabled
        // through its parent.
        owners.append({shortcut,
                       QStringLiteral("QShortcut of ") + parent->metaObject()->className(),
                       shortcut->keys(),
                       shortcut->context(),
                       {parent},
                       shortcut->isEnabled() && parent->isVisible()});
    }
    // Buttons belong here even without an explicit shortcut: Qt derives one from the mnemonic in
    // the text, so "&Save" holds Alt+S.
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (button->shortcut().isEmpty())
            continue;
        owners.append({button,
                       QStringLiteral("button \"%1\"").arg(button->text()),
                       {button->shortcut()},
                       Qt::WindowShortcut,
                       {button},
                       button->isVisible() && button->isEnabled()});
    }
    return owners;
}

/// Takes every shortcut event Qt sends to the owners it is installed on, notes it and keeps
/// it from the owner, so that no command runs while keys are tried.
class ShortcutCatcher : public QObject
{
public:
    struct Hit
    {
        QObject* owner;
        bool ambiguous;
    };
    // Grows until the caller clears it, which has to happen before each key is typed.
    QList<Hit> hits;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Everything else passes through, so focus changes, painting and ordinary typing still
        // work in the watched objects.
        if (event->type() != QEvent::Shortcut)
            return false;
        hits.append({watched, static_cast<QShortcutEvent*>(event)->isAmbiguous()});
        return true;
    }
};

/// Whether the focused widget keeps the key for itself, as a text edit keeps Ctrl+C.
bool focusKeepsKey(QWidget* focus, const QKeySequence& key)
{
    // Only the first chord is probed; a sequence such as Ctrl+K, Ctrl+S is judged by Ctrl+K. The
    // sequence must not be empty.
    const QKeyCombination combination = key[0];
    QKeyEvent probe(QEvent::ShortcutOverride, combination.key(), combination.keyboardModifiers());
    // Key events start out accepted. Ignoring the probe first makes acceptance mean that a handler
    // claimed the key.
    probe.ignore();
    QApplication::sendEvent(focus, &probe);
    return probe.isAccepted();
}

} // namespace

class tst_WindowKeys : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Created in initTestCase, when the application object exists, and kept for all data rows.
    std::unique_ptr<ScriptedDialogAnswerer> m_answers;

private slots:
    void initTestCase()
    {
        setDataDirectory(QStringLiteral(LX_DATA_BUILD_DIR));
        createDefaultPrototypes();
        Metrics::create(QStringLiteral("1"));
        QVERIFY(m_dir.isValid());
        m_answers = std::make_unique<ScriptedDialogAnswerer>();
    }

    void everyKeyReachesItsOwner_data()
    {
        // The value picks the branch that chooses the focus widget and also names the row's folder
        // in the temporary directory.
        QTest::addColumn<QString>("place");
        QTest::newRow("ID tree") << QStringLiteral("tree");
        QTest::newRow("ID list") << QStringLiteral("list");
        QTest::newRow("editor") << QStringLiteral("editor");
        QTest::newRow("filter field") << QStringLiteral("filter");
    }

    void everyKeyReachesItsOwner()
    {
        QFETCH(QString, place);
        // Each row works on its own copy of the demo project, so no row sees files changed by
        // another or touches the source tree.
        const QString folder = copyFolder(QStringLiteral(LX_SOURCE_DIR "/examples/demo"), m_dir.filePath(place));
        MainWindow window;
        QVERIFY(window.loadDocument(QDir(folder).filePath(QStringLiteral("demo.lexon"))));
        window.show();
        window.activateWindow();
        // Focus and window shortcuts depend on the window being active, so nothing may be typed
        // before this.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.controller()->selectionModel()->setSelection(
            {collectConceptNodes(window.currentProject()->folderNode()).first()});

        ConceptSidebar* sidebar = window.conceptSidebar();
        QWidget* focus = nullptr;
        if (place == QLatin1String("tree")) {
            sidebar->showTreeView();
            focus = sidebar->treeView();
        } else if (place == QLatin1String("list")) {
            sidebar->showTableView();
            focus = sidebar->listView();
        } else if (place == QLatin1String("editor")) {
            // Takes the first visible, writable edit; if there is none, focus stays null and the
            // check below fails the row.
            for (QTextEdit* edit : window.translationEditor()->findChildren<QTextEdit*>()) {
                if (edit->isVisible() && !edit->isReadOnly()) {
                    focus = edit;
                    break;
                }
            }
        } else {
            sidebar->showQuickFilterWidget();
            focus = sidebar->quickFilter() ? sidebar->quickFilter()->lineEdit() : nullptr;
        }
        QVERIFY(focus);
        focus->setFocus(Qt::OtherFocusReason);
        // The focus change may arrive only after events are processed, so this retries instead of
        // comparing once.
        QTRY_COMPARE(QApplication::focusWidget(), focus);

        const QList<KeyOwner> owners = keyOwners(window);
        ShortcutCatcher catcher;
        // Disabled owners are watched too, so a key that reaches one of them shows up as a fault.
        // The catcher is declared after the window and so is destroyed before it.
        for (const KeyOwner& owner : owners)
            owner.object->installEventFilter(&catcher);
        QList<QKeySequence> keys;
        for (const KeyOwner& owner : owners) {
            if (!owner.enabled)
                continue;
            for (const QKeySequence& key : owner.keys) {
                if (!keys.contains(key))
                    keys.append(key);
            }
        }
        // Guards against an empty pass: with no keys collected, the loop below would find no
        // faults.
        QVERIFY(keys.contains(QKeySequence(QStringLiteral("Ctrl+D"))));

        QStringList faults;
        for (const QKeySequence& key : std::as_const(keys)) {
            // An earlier key may have moved the focus, and both the probe and the expected owner
            // depend on it.
            focus->setFocus(Qt::OtherFocusReason);
            // A key the widget claims never becomes a shortcut, so no owner can be expected to get
            // it here.
            if (focusKeepsKey(focus, key))
                continue;
            QStringList meant;
            QObject* meantOwner = nullptr;
            for (const KeyOwner& owner : owners) {
                if (owner.enabled && owner.keys.contains(key) && owner.answersAt(focus)) {
                    meant << owner.name;
                    meantOwner = owner.object;
                }
            }
            const QString what = key.toString() + QStringLiteral(": ");
            // Two owners at the same focus are a fault already, so the key is reported without
            // being typed.
            if (meant.size() > 1) {
                faults << what + QStringLiteral("owned by ") + meant.join(QStringLiteral(", "));
                continue;
            }
            catcher.hits.clear();
            QTest::keySequence(focus, key);
            QStringList reached;
            for (const ShortcutCatcher::Hit& hit : std::as_const(catcher.hits)) {
                const auto owner = std::find_if(owners.begin(), owners.end(),
                                                [&hit](const KeyOwner& o) { return o.object == hit.owner; });
                // The search always succeeds, as the catcher is installed only on objects from
                // this list.
                reached << owner->name + (hit.ambiguous ? QStringLiteral(" (ambiguous)") : QString());
            }
            // The right owner alone is not enough: a second hit or an ambiguous event also fails
            // the key.
            const bool answered = meantOwner && catcher.hits.size() == 1 && catcher.hits.first().owner == meantOwner
                && !catcher.hits.first().ambiguous;
            // With no owner meant, any hit is a fault. A tree-only key typed in the editor passes
            // if nothing is caught; if an action catches it, the line reads "meant for none,
            // reached" and that action's name.
            if (meantOwner ? !answered : !catcher.hits.isEmpty())
                faults << what + QStringLiteral("meant for ")
                        + (meant.isEmpty() ? QStringLiteral("none") : meant.first()) + QStringLiteral(", reached ")
                        + (reached.isEmpty() ? QStringLiteral("none") : reached.join(", "));
        }
        // Faults are gathered over all keys and shown one per line, so a single run lists every
        // conflict for this place.
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(tst_WindowKeys)
#include "tst_windowkeys.moc"
