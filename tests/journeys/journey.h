#pragma once

// The harness of the journeys: each journey is a Qt Test object whose slots drive the whole
// program, started in the test's process along main()'s own path (prepareProgramProcess,
// LexonEditApplication, startProgram, the event loop's first turn opening the start window),
// on the X11 platform of a virtual display, with settings in a folder of its own.
// See tests/journeys/README.md.

#include "support/actinganswerer.h"
#include "support/widgettesting.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class EditSingleTranslationWidget;
class LanguageSelectionWidget;
class MainWindow;
class QAbstractButton;
class QComboBox;
class QMenu;
class QObject;
class QPushButton;
class QWidget;

namespace journey {

class JourneyAnswerer;

/// Starts the program as main() does and runs the test object's slots inside it; the
/// process's exit code. The settings live in a new temporary folder (HOME and the XDG
/// folders), removed at the end.
int run(int argc, char** argv, const std::function<std::unique_ptr<QObject>()>& makeTest);

/// Makes the widget's window the active one, as a click on it in a window manager does;
/// false when it did not become active.
bool activate(QWidget* widget);

/// The program's visible main windows, oldest first.
QList<MainWindow*> mainWindows();
/// Waits until `count` main windows are visible and the newest one is active; that one.
MainWindow* waitForMainWindows(int count = 1);

/// A picture of the widget's window as <build>/screenshots/journey-<name>.png; true when
/// written.
bool shoot(QWidget* widget, const QString& name);

/// Opens the project from the window's File menu, the file chooser answered with it; the
/// window that shows it afterwards, made active, or null.
MainWindow* openFromMenu(MainWindow* from, JourneyAnswerer& answers, const QString& projectFile);

/// Opens the top menu of the window's menu bar named `menu` with a click on its title and
/// clicks the item `action`, as a user does. An item is named by its action's object name,
/// its text without '&' or, for a recent file, the file's path; a submenu on the way is
/// given as "submenu > item" with the submenu's title. False, with a warning saying why,
/// when a menu or an item is missing or disabled: `QVERIFY(chooseMenuItem(...))`.
bool chooseMenuItem(QWidget* window, const QString& menu, const QString& action);
/// Opens the combo box's list with a click and clicks the item of the text; false when the
/// list did not open or holds no such item.
bool chooseInCombo(QComboBox* combo, const QString& text);
/// Types the text into the widget key by key; characters beyond ASCII come as key events
/// that carry the character, as a keyboard layout gives them.
void typeText(QWidget* widget, const QString& text);
/// Clicks the button in its middle with the left mouse button.
void click(QAbstractButton* button);
/// Clicks a check box or radio button on its mark, where a user clicks: such a button may
/// reach across its dialog, and a click beside its text misses it.
void tick(QAbstractButton* button);
/// Ticks and unticks the buttons of a language selection until exactly the codes are chosen.
void choose(LanguageSelectionWidget* languages, const QStringList& codes);
/// The child of `parent` of the object name, of type T; null when none.
template<class T>
T* find(QObject* parent, const QString& name)
{
    return parent ? parent->findChild<T*>(name) : nullptr;
}

/// Each file below the folder (relative path) with its bytes.
QHash<QString, QByteArray> snapshot(const QString& folder);
/// The files of `before` whose bytes differ now, or which are gone or new (relative paths, sorted).
QStringList changedFiles(const QString& folder, const QHash<QString, QByteArray>& before);
/// The file's bytes; empty when it cannot be read.
QByteArray readFile(const QString& path);
/// Writes the bytes; false when that failed.
bool writeFile(const QString& path, const QByteArray& bytes);

/// The entries of a PO file by key (context, U+0004, message ID, as the quoted strings
/// stand in the file; the header's key is empty), each with its lines as they are in the
/// file; `order` (when given) gets the keys in file order.
QHash<QString, QByteArray> poEntries(const QByteArray& bytes, QStringList* order = nullptr);

/// A folder of PO catalogues "<language>.po" as users have them: the system's compiled
/// catalogues of one text domain turned back into PO files (msgunfmt | msgcat), in every
/// language of the domain whose folder name is a plain code ("de", "pt_BR"). The domain is
/// the first of `domains` found in at least `minimumLanguages` languages; its name, or an
/// empty string when none is (or the gettext tools are missing), with the reason in `why`.
QString makeCatalogueFolder(const QString& folder, const QStringList& domains, int minimumLanguages, QString* why);

/// A gettext project file binding every PO file of the folder to its language, as a drop of
/// the folder on the languages dialog binds them, written at `projectFile`; false with the
/// reason in `why`. Made by the engine, so a journey starts from a project on disk.
bool makeCatalogueProject(const QString& folder, const QString& projectFile, QString* why);

/// A gettext project of real catalogues: the folder made by makeCatalogueFolder, the project
/// file "<domain>.lexon" in it by makeCatalogueProject.
struct CatalogueProject
{
    QString domain; ///< empty when the system has no such catalogues: the journey skips
    QString projectFile; ///< empty when it could not be made
    QString why; ///< the reason when either is empty
};
CatalogueProject makeCatalogueProject(const QString& folder, int minimumLanguages = 10,
                                      const QStringList& domains = {QStringLiteral("grep"),
                                                                    QStringLiteral("gdk-pixbuf"),
                                                                    QStringLiteral("glib20"), QStringLiteral("gtk30")});

/// The texts a user reads in the widget: its labels, text views and list items, one a line.
QString visibleText(QWidget* widget);

/// Clicks the first ID of the ID view in front, opening the folders above it, as a user
/// does to show an ID in the editor; false when the view holds no ID.
bool clickFirstId(MainWindow* window);
/// The editor's row of the language for the shown ID; null when none.
EditSingleTranslationWidget* rowOf(MainWindow* window, const QString& code);
/// The help zone's visible button of the text; null when no hint offers it.
QPushButton* hintButton(MainWindow* window, const QString& text);
/// Types into the language's text edit of the shown ID as a user does: a click into it, the
/// old text selected with the keyboard when `replace`, then the keys; false without the row.
bool typeInto(MainWindow* window, const QString& code, const QString& text, bool replace);

/// The keys whose entries differ between two versions of a PO file (new ones included),
/// but for new untranslated entries: a catalogue holds every message of its project, and
/// the first save of one made from a compiled catalogue adds those it lacked.
/// `reordered` tells whether the entries both hold changed their order.
QStringList changedEntries(const QByteArray& before, const QByteArray& after, bool* reordered);

/// Answers the program's modal questions through the kit's seam as a user would: a queued act
/// gets each dialog while it is shown; a dialog without an act is shown, photographed as
/// journey-<prefix>-dialog-<n>.png and closed with the queued result (none: rejected); every
/// message box is shown, photographed as journey-<prefix>-box-<n>.png and answered by the
/// queued buttons (none: Escape). What each dialog without an act said is kept. When a
/// dialog or box closes, the window that was active before is active again, as a window
/// manager makes it (the virtual display has none).
class JourneyAnswerer : public ActingAnswerer
{
public:
    explicit JourneyAnswerer(const QString& prefix)
        : m_prefix(prefix)
    {
    }
    void answerMessageBox(QMessageBox& box) override;
    int answerDialog(QDialog& dialog) override;

    /// The `visibleText` of each dialog answered without an act, in order.
    const QStringList& dialogTexts() const { return m_dialogTexts; }

private:
    QString m_prefix;
    int m_boxes = 0;
    int m_dialogs = 0;
    QStringList m_dialogTexts;
};

} // namespace journey

/// The main function of a journey executable running the test class `Test`.
#define LX_JOURNEY_MAIN(Test)                                                                                          \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        return journey::run(argc, argv, [] { return std::unique_ptr<QObject>(new Test); });                            \
    }
