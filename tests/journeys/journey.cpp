/*
 * Runs end-to-end tests against the real program by sending it simulated mouse and key events on
 * an X display. A runner sets up a private home folder, starts the application, executes a QtTest
 * object inside it and tears both down. The test moves through helpers that find a window, menu
 * item, list row or editor and act on it as a user would. Dialogs are met by an answerer whose
 * replies must be queued before the click that opens them. Other helpers build a gettext project
 * from the system's installed catalogues and compare files or PO entries before and after a step.
 */
#include "journey.h"

#include "app/lexoneditapplication.h"
#include "app/mainwindow.h"
#include "setup/languageselectionwidget.h"
#include "app/programstart.h"
#include "loaders/gettext/languagefilefinder.h"
#include "project/projectcontroller.h"
#include "model/translation.h"
#include "support/recordingreporter.h"
#include "views/conceptsidebar.h"
#include "views/concepttreeview.h"
#include "views/editconcepttranslationswidget.h"
#include "views/editsingletranslationwidget.h"
#include "views/helpzone.h"
#include "views/resizingtextedit.h"
#include "views/translationeditor.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QMimeData>
#include <QScrollArea>
#include <QPointer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstdlib>

namespace journey {

namespace {

const char* const homeVariable = "LX_JOURNEY_HOME";

/// A new settings folder for this journey, or the one made before the process started
/// itself once more (the allocator's restart keeps the environment).
QString freshHome()
{
    QString home = qEnvironmentVariable(homeVariable);
    if (home.isEmpty()) {
        QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/lx-journey-XXXXXX"));
        // The folder must outlive this local object, which is destroyed at the end of the block;
        // run() deletes the folder instead.
        dir.setAutoRemove(false);
        home = dir.path();
        // A process started with this environment finds the variable set and reuses the folder
        // instead of making another.
        qputenv(homeVariable, home.toLocal8Bit());
    }
    const QDir root(home);
    for (const char* sub : {"config", "data", "cache"})
        root.mkpath(QString::fromLatin1(sub));
    // The XDG variables take precedence over HOME, so all four are set; otherwise an inherited
    // XDG_CONFIG_HOME would lead the journey to the user's real settings.
    qputenv("HOME", home.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", root.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", root.filePath(QStringLiteral("data")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", root.filePath(QStringLiteral("cache")).toLocal8Bit());
    return home;
}

// Screenshots go to the build folder, outside the private home, so they outlast its removal at the
// end of run().
QString screenshotFolder()
{
    return QStringLiteral(LX_BINARY_DIR "/screenshots");
}

} // namespace

// Returns 1 without a display, the program's own exit code if startProgram() gives one, and
// otherwise the result of qExec(), which is 0 when no test function failed.
int run(int argc, char** argv, const std::function<std::unique_ptr<QObject>()>& makeTest)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fputs("A journey drives the program on an X display: run it under xvfb-run -a.\n", stderr);
        return 1;
    }
    // This comes before the application object exists, so that paths looked up during start-up
    // already point into the private folders.
    const QString home = freshHome();
    int result = 1;
    {
        // The enclosing block ends the application object's life before the home folder is
        // removed, so anything it writes while being destroyed still finds its folder.
        prepareProgramProcess(argv);
        LexonEditApplication application(argc, argv);
        // A value here means that the start itself has decided the outcome, and no test object is
        // made.
        if (const std::optional<int> exitCode = startProgram(QCoreApplication::arguments()))
            return *exitCode;
        // Made after the start, so the test's constructor can already use the running application;
        // declared after it, so the test is destroyed first.
        const std::unique_ptr<QObject> test = makeTest();
        result = QTest::qExec(test.get(), argc, argv);
        // What the journey left open goes as at the end of a session, without questions.
        for (MainWindow* window : mainWindows())
            delete window;
        endProgram();
    }
    QDir(home).removeRecursively();
    return result;
}

// Filters the application object's windows down to visible ones of type MainWindow, in that
// object's order. The result is a separate list, so a caller may delete windows while looping over
// it. Without an application object it is empty.
QList<MainWindow*> mainWindows()
{
    QList<MainWindow*> found;
    if (GApplication* application = GApplication::instance()) {
        for (GMainWindow* window : application->windows()) {
            if (auto* main = qobject_cast<MainWindow*>(window); main && main->isVisible())
                found.append(main);
        }
    }
    return found;
}

// Works on the top-level window that holds the widget and waits until that window is active, since
// a widget reports focus only inside an active window. Null and hidden widgets give false at once.
bool activate(QWidget* widget)
{
    if (!widget || !widget->isVisible())
        return false;
    QWidget* window = widget->window();
    window->raise();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

// Waits up to ten seconds for exactly this many visible main windows: with a count of 1, two open
// windows run into the timeout and give null. The count must be at least 1, because the last list
// element is taken afterwards.
MainWindow* waitForMainWindows(int count)
{
    // The application object opens its first window on the event loop's first turn.
    if (!QTest::qWaitFor([count] { return mainWindows().size() == count; }, 10000))
        return nullptr;
    MainWindow* window = mainWindows().constLast();
    return activate(window) ? window : nullptr;
}

// Captures the whole top-level window even when given an inner widget. The name "start" gives
// journey-start.png, replacing an earlier picture of that name.
bool shoot(QWidget* widget, const QString& name)
{
    if (!widget)
        return false;
    QWidget* window = widget->window();
    // A hidden window would never become exposed, and the wait would just run into its timeout;
    // grab() can render it all the same.
    if (window->isVisible())
        (void)QTest::qWaitForWindowExposed(window);
    QTest::qWait(50); // lets layouts settle and the last paint reach the backing store
    QDir().mkpath(screenshotFolder());
    return window->grab().save(screenshotFolder() + QStringLiteral("/journey-") + name + QStringLiteral(".png"));
}

namespace {

/// The visible action of the menu of the object name, of its text without '&', or of the
/// file it opens (recent files).
QAction* findItem(QMenu* menu, const QString& name)
{
    for (QAction* action : menu->actions()) {
        if (!action->isVisible())
            continue;
        // The first match in menu order wins. An action with the text "&Save" is found as "Save",
        // while dots or other characters in the text must be given exactly.
        if (action->objectName() == name || action->text().remove(QLatin1Char('&')) == name
            || (action->data().userType() == QMetaType::QString && action->data().toString() == name))
            return action;
    }
    return nullptr;
}

} // namespace

// Walks the path one menu at a time, with " > " between the steps: "A > B" opens the submenu of A
// and clicks B. The menu itself is named by its object name, not by its title. Each failure logs
// its reason as a warning and returns false.
bool chooseMenuItem(QWidget* window, const QString& menuName, const QString& path)
{
    const auto fail = [](const QString& why) {
        qWarning("%s", qPrintable(why));
        return false;
    };
    auto* bar = window ? window->findChild<QMenuBar*>() : nullptr;
    if (!bar)
        return fail(QStringLiteral("the window has no menu bar"));
    // Restricting the search to direct children keeps a nested menu with the same object name from
    // being picked.
    QMenu* menu = bar->findChild<QMenu*>(menuName, Qt::FindDirectChildrenOnly);
    if (!menu)
        return fail(QStringLiteral("no menu ") + menuName);
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(menu->menuAction()).center());
    const QStringList steps = path.split(QStringLiteral(" > "));
    for (int i = 0; i < steps.size(); ++i) {
        if (!QTest::qWaitFor([menu] { return menu->isVisible(); }, 3000))
            return fail(QStringLiteral("the menu did not open: ") + menu->title());
        QAction* action = findItem(menu, steps.at(i));
        if (!action)
            return fail(QStringLiteral("no item ") + steps.at(i) + QStringLiteral(" in ") + menu->title());
        if (!action->isEnabled())
            return fail(steps.at(i) + QStringLiteral(" is disabled"));
        // The position is valid only once the menu is shown and laid out, which the wait at the
        // top of the loop ensures.
        const QPoint centre = menu->actionGeometry(action).center();
        QTest::mouseMove(menu, centre);
        if (i + 1 == steps.size()) {
            // The click triggers the action before mouseClick() returns, so a dialog run by that
            // action is already over here. Its answers therefore have to be queued before this
            // function is called.
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, centre);
            return true;
        }
        // A submenu opens as the pointer rests on its item.
        QMenu* sub = nullptr;
        // A submenu is recognised by its menuAction() being the very item found, so equal titles
        // elsewhere cannot confuse the search.
        for (QMenu* child : menu->findChildren<QMenu*>()) {
            if (child->menuAction() == action)
                sub = child;
        }
        if (!sub)
            return fail(steps.at(i) + QStringLiteral(" opens no submenu"));
        // Makes the item current as hovering would; the next pass waits up to three seconds for
        // the submenu to become visible.
        menu->setActiveAction(action);
        menu = sub;
    }
    // Not reached, because split() yields at least one step and the last step returns inside the
    // loop.
    return false;
}

// Picks the entry through the popup list, as a user does, instead of setting the index. Success
// needs both the popup closed again and the combo showing the wanted text.
bool chooseInCombo(QComboBox* combo, const QString& text)
{
    if (!combo || !combo->isEnabled())
        return false;
    QTest::mouseClick(combo, Qt::LeftButton, Qt::NoModifier, combo->rect().center());
    QAbstractItemView* list = combo->view();
    if (!QTest::qWaitFor([list] { return list->isVisible(); }, 3000))
        return false;
    const int row = combo->findText(text);
    if (row < 0)
        return false;
    // The view works with model indexes, so the combo's row is translated using the column and
    // root that the combo displays.
    const QModelIndex index = combo->model()->index(row, combo->modelColumn(), combo->rootModelIndex());
    // Scrolling comes before visualRect(): a row outside the visible part would have a rectangle
    // beyond the viewport, and the click would miss it.
    list->scrollTo(index);
    const QPoint centre = list->visualRect(index).center();
    QTest::mouseMove(list->viewport(), centre);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    return QTest::qWaitFor([list] { return !list->isVisible(); }, 3000) && combo->currentText() == text;
}

// Printable ASCII, 0x20 to 0x7e, is sent as ordinary key clicks. Other characters, such as "é"
// (0xe9) or a line break, have no such mapping here and travel as the text of an unknown key, so a
// line break does not arrive as the Return key.
void typeText(QWidget* widget, const QString& text)
{
    for (const QChar character : text) {
        if (character.unicode() < 0x7f && character.unicode() >= 0x20) {
            QTest::keyClick(widget, char(character.unicode()));
        } else {
            QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(character), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(character), Qt::NoModifier);
        }
    }
}

// A failing QVERIFY records the failure but leaves only this helper; the calling test goes on
// unless it checks QTest::currentTestFailed().
void click(QAbstractButton* button)
{
    QVERIFY(button);
    QVERIFY2(button->isEnabled(), qPrintable(button->objectName() + QStringLiteral(" is disabled")));
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
}

void tick(QAbstractButton* button)
{
    QVERIFY(button);
    // Clicks near the left edge, on the indicator in a left-to-right layout. A check box reacts
    // only over its indicator and label, so the centre of a widely stretched one may do nothing.
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(8, button->height() / 2));
}

// Toggles just the buttons whose state differs from the wish. With de and fr ticked and the codes
// fr and it, de is unticked, it is ticked and fr is left alone. Codes that languages() does not
// list are ignored.
void choose(LanguageSelectionWidget* languages, const QStringList& codes)
{
    for (const QString& code : languages->languages()) {
        QAbstractButton* button = languages->button(code);
        if (button && button->isChecked() != codes.contains(code))
            tick(button);
    }
}

// Keys are paths relative to the folder and hidden files are included. A file that cannot be read
// is stored with empty bytes, so it looks the same as an empty file.
QHash<QString, QByteArray> snapshot(const QString& folder)
{
    QHash<QString, QByteArray> files;
    const QDir root(folder);
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(root.relativeFilePath(path), readFile(path));
    }
    return files;
}

QStringList changedFiles(const QString& folder, const QHash<QString, QByteArray>& before)
{
    const QHash<QString, QByteArray> now = snapshot(folder);
    QStringList changed;
    // The first pass reports files that vanished or differ, the second only files that are new, so
    // no path appears twice.
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (!now.contains(it.key()) || now.value(it.key()) != it.value())
            changed.append(it.key());
    }
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        if (!before.contains(it.key()))
            changed.append(it.key());
    }
    // Hash iteration has no defined order; sorting makes the result comparable with a fixed list.
    changed.sort();
    return changed;
}

// A missing or unreadable file and an empty one both give an empty array.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates missing parent folders and replaces old content; a short write counts as failure.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Splits a PO file at blank lines and keys each raw paragraph by context, character 4 and message
// id. Quotes stay in the key: id "Open" in context "menu" becomes "menu", character 4, "Open".
// Lines are joined without unescaping, so an id wrapped differently gets a different key. The
// optional order list receives the keys as they stand in the file.
QHash<QString, QByteArray> poEntries(const QByteArray& bytes, QStringList* order)
{
    QHash<QString, QByteArray> entries;
    // An entry is a paragraph: its comments, context, message and translations.
    QByteArray block;
    QString context;
    QString id;
    QString* field = nullptr;
    bool hasId = false;
    const auto finish = [&] {
        // Paragraphs without a msgid line, such as lone comments or obsolete "#~" entries, are
        // dropped.
        if (hasId) {
            // The header, whose id is exactly two quotes and which has no context, gets the empty
            // key. A wrapped id also begins with two quotes, but its continuation lines make it
            // longer, so it is not mistaken for the header.
            const QString key = context.isEmpty() && id == QLatin1String("\"\"") ? QString() : context + QChar(4) + id;
            entries.insert(key, block);
            if (order)
                order->append(key);
        }
        block.clear();
        context.clear();
        id.clear();
        field = nullptr;
        hasId = false;
    };
    const QList<QByteArray> lines = bytes.split('\n');
    for (const QByteArray& raw : lines) {
        if (raw.trimmed().isEmpty()) {
            finish();
            continue;
        }
        block += raw + '\n';
        const QString line = QString::fromUtf8(raw);
        if (line.startsWith(QLatin1String("msgctxt "))) {
            field = &context;
            *field = line.mid(8);
        } else if (line.startsWith(QLatin1String("msgid "))) {
            field = &id;
            *field = line.mid(6);
            hasId = true;
        } else if (line.startsWith(QLatin1Char('"')) && field) {
            *field += line;
        } else {
            // Lines such as msgid_plural, msgstr or comments close the current field; otherwise
            // their continuation lines would be added to the id.
            field = nullptr;
        }
    }
    // The last paragraph need not be followed by a blank line.
    finish();
    return entries;
}

// Tries the domains in the given order and converts the first one installed for enough languages
// into one PO file per language. Returns that domain, or an empty string with the reason in why,
// which must not be null. After a failed conversion, files already written stay in the folder.
QString makeCatalogueFolder(const QString& folder, const QStringList& domains, int minimumLanguages, QString* why)
{
    const QString msgunfmt = QStandardPaths::findExecutable(QStringLiteral("msgunfmt"));
    const QString msgcat = QStandardPaths::findExecutable(QStringLiteral("msgcat"));
    if (msgunfmt.isEmpty() || msgcat.isEmpty()) {
        *why = QStringLiteral("msgunfmt or msgcat is missing (Debian package gettext)");
        return {};
    }
    // Accepts codes such as de, ast or pt_BR and passes over folder names with a script or
    // encoding suffix, such as sr@latin.
    static const QRegularExpression plainCode(QStringLiteral("^[a-z]{2,3}(_[A-Z]{2})?$"));
    const QDir locales(QStringLiteral("/usr/share/locale"));
    for (const QString& domain : domains) {
        QStringList catalogues;
        for (const QString& language : locales.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
            const QString mo =
                locales.filePath(language + QStringLiteral("/LC_MESSAGES/") + domain + QStringLiteral(".mo"));
            if (plainCode.match(language).hasMatch() && QFileInfo::exists(mo))
                catalogues.append(mo);
        }
        if (catalogues.size() < minimumLanguages)
            continue;
        QDir().mkpath(folder);
        for (const QString& mo : std::as_const(catalogues)) {
            // The folder of the catalogue ends in "/de/LC_MESSAGES", so the second section from
            // the end is the language, de.
            const QString language = QFileInfo(mo).dir().absolutePath().section(QLatin1Char('/'), -2, -2);
            QProcess unformat;
            QProcess concatenate;
            // Joins the two programs as a shell pipe would: msgunfmt writes the PO text, and
            // msgcat reads it from standard input, named "-", and writes the file.
            unformat.setStandardOutputProcess(&concatenate);
            concatenate.start(
                msgcat,
                {QStringLiteral("-o"), QDir(folder).filePath(language + QStringLiteral(".po")), QStringLiteral("-")});
            unformat.start(msgunfmt, {mo});
            if (!unformat.waitForFinished(30000) || unformat.exitCode() != 0 || !concatenate.waitForFinished(30000)
                || concatenate.exitCode() != 0) {
                *why = QStringLiteral("msgunfmt | msgcat failed on ") + mo + QLatin1Char(' ')
                    + QString::fromLocal8Bit(unformat.readAllStandardError() + concatenate.readAllStandardError());
                return {};
            }
        }
        return domain;
    }
    *why = QStringLiteral("no text domain of ") + domains.join(QStringLiteral(", ")) + QStringLiteral(" has ")
        + QString::number(minimumLanguages) + QStringLiteral(" languages below /usr/share/locale");
    return {};
}

// Creates a gettext project, binds the language files found in the folder to it and saves it. The
// controller is local, so what remains is the project file on disk, which the caller opens in the
// program.
bool makeCatalogueProject(const QString& folder, const QString& projectFile, QString* why)
{
    RecordingErrorReporter reporter;
    ProjectController controller(&reporter);
    if (const NewProjectResult created = controller.newProject(QStringLiteral("gettext")); !created.project) {
        *why = QStringLiteral("no gettext project: ") + created.error.text();
        return false;
    }
    LanguageFileFinder finder(controller.project());
    finder.addDroppedFiles(finder.findLanguageFilesForProject({folder}));
    QStringList codes;
    QStringList paths;
    for (const FoundLanguageFile& found : finder.entries()) {
        // The first file found for a language wins, and files without a recognised language are
        // left out. Both lists grow together, so codes and paths match by position.
        if (found.language.isEmpty() || codes.contains(found.language))
            continue;
        codes.append(found.language);
        paths.append(found.path);
    }
    if (codes.isEmpty() || !controller.addLanguageFiles(QStringLiteral("main"), codes, paths)) {
        *why = QStringLiteral("the files of %1 do not bind: %2").arg(folder, reporter.log.join(QLatin1Char('|')));
        return false;
    }
    controller.setSourceLanguage(paths, codes, finder);
    if (!controller.saveProject(projectFile)) {
        *why = QStringLiteral("the project does not save: ") + reporter.log.join(QLatin1Char('|'));
        return false;
    }
    return true;
}

// Runs both steps and reports how far they came: an empty domain means that no catalogues were
// made, a domain with an empty projectFile means that the project step failed. In both cases why
// holds the reason.
CatalogueProject makeCatalogueProject(const QString& folder, int minimumLanguages, const QStringList& domains)
{
    CatalogueProject made;
    made.domain = makeCatalogueFolder(folder, domains, minimumLanguages, &made.why);
    if (made.domain.isEmpty())
        return made;
    const QString projectFile = QDir(folder).filePath(made.domain + QStringLiteral(".lexon"));
    if (makeCatalogueProject(folder, projectFile, &made.why))
        made.projectFile = projectFile;
    return made;
}

// Shows the box only to photograph it, then lets the base class choose the answer. The counter
// numbers the pictures, so the first is named with the prefix and "-box-1".
void JourneyAnswerer::answerMessageBox(QMessageBox& box)
{
    // A guarded pointer, because the window may be deleted while the box is being answered; it
    // then reads as null and nothing is activated.
    const QPointer<QWidget> active = QApplication::activeWindow();
    box.show();
    (void)QTest::qWaitForWindowExposed(&box);
    shoot(&box, m_prefix + QStringLiteral("-box-") + QString::number(++m_boxes));
    ScriptedDialogAnswerer::answerMessageBox(box);
    box.hide();
    if (active)
        activate(active);
}

// Gathers the texts of labels, text editors and lists in the order of the object tree, not of the
// screen. Visibility is judged relative to the given widget, so texts count even while the widget
// itself is not shown, but those on a hidden inner page do not.
QString visibleText(QWidget* widget)
{
    QStringList lines;
    for (QWidget* child : widget->findChildren<QWidget*>()) {
        if (!child->isVisibleTo(widget))
            continue;
        if (auto* label = qobject_cast<QLabel*>(child))
            lines << label->text();
        else if (auto* text = qobject_cast<QTextEdit*>(child))
            lines << text->toPlainText();
        else if (auto* plain = qobject_cast<QPlainTextEdit*>(child))
            lines << plain->toPlainText();
        else if (auto* list = qobject_cast<QListWidget*>(child)) {
            for (int i = 0; i < list->count(); ++i)
                lines << list->item(i)->text();
        }
    }
    lines.removeAll(QString());
    return lines.join(QLatin1Char('\n'));
}

int JourneyAnswerer::answerDialog(QDialog& dialog)
{
    const QPointer<QWidget> active = QApplication::activeWindow();
    int result = 0;
    // With acts pending, the base class handles the dialog alone, and neither its text nor a
    // picture is recorded here.
    if (pendingActs() > 0) {
        result = ActingAnswerer::answerDialog(dialog);
    } else {
        dialog.show();
        (void)QTest::qWaitForWindowExposed(&dialog);
        // Text and picture are taken before the answer, which may change or close the dialog.
        m_dialogTexts << visibleText(&dialog);
        shoot(&dialog, m_prefix + QStringLiteral("-dialog-") + QString::number(++m_dialogs));
        result = ActingAnswerer::answerDialog(dialog);
        dialog.hide();
    }
    if (active && active != &dialog)
        activate(active);
    return result;
}

// Returns the window that shows the project, which may be the starting one or another, or null if
// the menu fails or none appears within five seconds. The path must be spelled exactly as
// documentPath() reports it.
MainWindow* openFromMenu(MainWindow* from, JourneyAnswerer& answers, const QString& projectFile)
{
    // Queued first, because the file is asked for while the menu click is still being processed.
    answers.queueFiles({projectFile});
    if (!chooseMenuItem(from, QStringLiteral("fileMenu"), QStringLiteral("Open project...")))
        return nullptr;
    MainWindow* shown = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            for (MainWindow* window : mainWindows()) {
                if (window->documentPath() == projectFile)
                    shown = window;
            }
            return shown != nullptr;
        },
        5000);
    if (shown)
        activate(shown);
    return shown;
}

// Follows the first child at each level down to an entry without children and clicks it, using
// whichever of the two views is in front. An empty view gives false.
bool clickFirstId(MainWindow* window)
{
    ConceptSidebar* sidebar = window->conceptSidebar();
    ConceptTreeView* view = sidebar->isListInFront() ? sidebar->listView() : sidebar->treeView();
    QModelIndex index = view->model()->index(0, 0);
    while (index.isValid() && view->model()->hasChildren(index)) {
        // Rows below a collapsed parent have no rectangle to click, so each level is opened on the
        // way down.
        view->expand(index);
        index = view->model()->index(0, 0, index);
    }
    if (!index.isValid())
        return false;
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(index).center());
    return true;
}

// Rows without a translation are skipped, and if several blocks hold the language, the row in the
// first block is returned.
EditSingleTranslationWidget* rowOf(MainWindow* window, const QString& code)
{
    for (EditConceptTranslationsWidget* block : window->translationEditor()->blocks()) {
        for (EditSingleTranslationWidget* row : block->rows()) {
            if (row->translation() && row->translation()->language() == code)
                return row;
        }
    }
    return nullptr;
}

// Compares the whole button text, so a mnemonic "&" would have to be part of the text asked for.
QPushButton* hintButton(MainWindow* window, const QString& text)
{
    for (QPushButton* button : window->helpZone()->findChildren<QPushButton*>()) {
        if (button->text() == text && button->isVisible())
            return button;
    }
    return nullptr;
}

bool typeInto(MainWindow* window, const QString& code, const QString& text, bool replace)
{
    EditSingleTranslationWidget* row = rowOf(window, code);
    if (!row)
        return false;
    ResizingTextEdit* edit = row->textEdit();
    // The field must be scrolled into view before the click, which goes to the viewport because
    // that is the child receiving an editor's mouse events.
    window->translationEditor()->scrollArea()->ensureWidgetVisible(edit);
    QTest::mouseClick(edit->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    if (!QTest::qWaitFor([edit] { return edit->hasFocus(); }, 2000))
        return false;
    // Ctrl+A selects the old text so that the first typed character replaces it; Ctrl+End moves
    // behind it so that typing appends.
    if (replace)
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    else
        QTest::keyClick(edit, Qt::Key_End, Qt::ControlModifier);
    typeText(edit, text);
    return true;
}

namespace {

/// Whether the PO entry's translations are all empty.
bool untranslatedEntry(const QByteArray& entry)
{
    bool inTranslation = false;
    for (const QByteArray& line : entry.split('\n')) {
        if (line.startsWith("msgstr")) {
            inTranslation = true;
            // Both msgstr "" and msgstr[0] "" pass this test, so each plural form is checked in
            // turn.
            if (!line.endsWith(" \"\""))
                return false;
        } else if (inTranslation && line.startsWith('"')) {
            // A long translation starts with an empty msgstr line and continues on quoted lines,
            // so such a line means that there is text.
            return false;
        }
    }
    return inTranslation;
}

} // namespace

// Lists the keys of entries whose raw paragraph differs, comments included, followed by those that
// were removed. The flag reordered must not be null.
QStringList changedEntries(const QByteArray& before, const QByteArray& after, bool* reordered)
{
    QStringList beforeOrder;
    QStringList afterOrder;
    const QHash<QString, QByteArray> old = poEntries(before, &beforeOrder);
    const QHash<QString, QByteArray> now = poEntries(after, &afterOrder);
    QStringList changed;
    for (const QString& key : afterOrder) {
        // A new entry without a translation is not reported; one with a translation is, since the
        // missing old value is empty and so differs.
        if (!old.contains(key) && untranslatedEntry(now.value(key)))
            continue;
        if (old.value(key) != now.value(key))
            changed.append(key);
    }
    for (const QString& key : beforeOrder) {
        if (!now.contains(key))
            changed.append(key);
    }
    QStringList common;
    for (const QString& key : afterOrder) {
        if (old.contains(key))
            common.append(key);
    }
    // Order is judged only on keys present on both sides, so additions and removals do not count.
    // From a, b, c to c, a, d the common keys are c, a against a, c: reordered. This shortens
    // beforeOrder, so it has to follow the search for removed keys.
    beforeOrder.removeIf([&now](const QString& key) { return !now.contains(key); });
    *reordered = common != beforeOrder;
    return changed;
}

} // namespace journey
