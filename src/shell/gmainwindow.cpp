/*
 * Runs a document window from construction to close. The File actions lead to save, saveAs and
 * closeWindow, which call the subclass's write hooks and then read isDocumentModified to learn how
 * things ended. The document path is the central state: it gives the title, the target of a plain
 * save and, when no key is passed, the settings group, so it must be set before the window
 * settings are stored. A second flag carries the answer given in closeWindow over to closeEvent,
 * so that the user is asked once.
 */
#include "shell/gmainwindow.h"

#include "core/gsettings.h"
#include "shell/gapplication.h"
#include "shell/gmainwindowfactory.h"
#include "widgets/gaction.h"
#include "widgets/gfiledialog.h"
#include "widgets/gmessagebox.h"
#include "widgets/grecentfileprovider.h"
#include "widgets/gsvgiconengine.h"
#include "widgets/iconpaths.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QFrame>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QScreen>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kWindowSettings = QStringLiteral("windowSettings");

} // namespace

GMainWindow::GMainWindow(QWidget* parent)
    : QMainWindow(parent, Qt::WindowFlags())
{
    // An accepted close schedules the window's deletion, so a window must be created with new and
    // not used after it has closed.
    setAttribute(Qt::WA_DeleteOnClose);
    setContextMenuPolicy(Qt::NoContextMenu);
    showDocumentPathInTitle();

    const QIcon saveIcon = createSvgIcon(IconPaths::ToolbarSave);
    m_saveAction = new GAction(saveIcon, tr("&Save project"), this);
    m_saveAction->setShortcuts(QKeySequence::Save);
    m_saveAction->setStatusTip(tr("Save the project to disk"));
    // The lambda calls the virtual save when the action fires, so a subclass's override is the one
    // that runs.
    connect(m_saveAction, &QAction::triggered, this, [this] { save(); });

    m_saveAsAction = new GAction(saveIcon, tr("Save &As..."), this);
    m_saveAsAction->setShortcuts(QKeySequence::SaveAs);
    m_saveAsAction->setStatusTip(tr("Save the project under a new name"));
    connect(m_saveAsAction, &QAction::triggered, this, [this] { saveAs(); });

    m_closeAction = new GAction(tr("Close"), this);
    m_closeAction->setShortcuts(QKeySequence::Close);
    m_closeAction->setStatusTip(tr("Close project"));
    connect(m_closeAction, &QAction::triggered, this, [this] { closeWindow(); });

    // The subclass part does not exist yet here, so a virtual call on the window during
    // registration would not reach its overrides.
    if (GApplication* application = GApplication::instance())
        application->registerWindow(this);
}

GMainWindow::~GMainWindow()
{
    if (GApplication* application = GApplication::instance())
        application->unregisterWindow(this);
    // The actions are also children of the window. Deleting a QObject takes it out of its parent's
    // child list, so the base destructor does not delete them again.
    delete m_saveAction;
    delete m_saveAsAction;
    delete m_closeAction;
}

QAction* GMainWindow::saveAction() const
{
    return m_saveAction;
}

QAction* GMainWindow::saveAsAction() const
{
    return m_saveAsAction;
}

QAction* GMainWindow::closeAction() const
{
    return m_closeAction;
}

void GMainWindow::setDocumentPath(const QString& path)
{
    m_documentPath = path;
    // The title follows on the next pass of the event loop and reads the path then, so after
    // several changes in a row the last one shows. With the window as context, the call is dropped
    // if the window dies first.
    QTimer::singleShot(0, this, [this] { showDocumentPathInTitle(); });
    if (GMainWindowFactory::instance().typeForFile(path))
        GRecentFileProvider::instance()->addRecentFile(path);
}

void GMainWindow::showDocumentPathInTitle()
{
    // The file name brings the unsaved-changes mark "[*]" with it; a document without a
    // file is named as the Window menu names it, with the mark, so that its title, too,
    // says what it is and shows the mark while modified.
    setWindowTitle(m_documentPath.isEmpty() ? tr("untitled document") + QStringLiteral("[*]") : QString());
    // Qt derives the title from the file path only while the window title is empty, which is why
    // the title is cleared above when there is a path.
    setWindowFilePath(m_documentPath);
}

QString GMainWindow::exporterName() const
{
    return QString();
}

bool GMainWindow::isInUse() const
{
    return !m_documentPath.isEmpty() || isDocumentModified();
}

bool GMainWindow::canOpenFile(const QString& path) const
{
    const GDocumentType* type = GMainWindowFactory::instance().typeForFile(path);
    // The class names must be equal: a window whose class merely derives from the registered one
    // answers false, as does a path of no registered type.
    return type && GMainWindowFactory::mainWindowClassName(type) == QString::fromLatin1(metaObject()->className());
}

// ---- saving ----

void GMainWindow::save()
{
    if (!canSaveDocument())
        return;
    if (!m_documentPath.isEmpty()) {
        saveWindowSettings(QString());
        // The two queries describe the write that just failed, so they must come after
        // writeDocument. If neither holds, control falls through to the file dialog, where the
        // user can pick another place.
        if (writeDocument(m_documentPath) || documentFileWritten() || writeCancelled())
            return;
    }
    saveUnderChosenPath();
}

void GMainWindow::saveAs()
{
    if (canSaveDocument())
        saveUnderChosenPath();
}

QString GMainWindow::newDocumentLocation() const
{
    return QFileInfo(GRecentFileProvider::instance()->mostRecentFile()).absolutePath();
}

void GMainWindow::saveUnderChosenPath()
{
    if (!confirmSaveDialog())
        return;
    // The document path changes only once the document was written there: a failed write
    // followed by Cancel leaves the window on its previous file.
    QString startLocation = m_documentPath;
    if (startLocation.isEmpty())
        startLocation = newDocumentLocation();
    const GFileTypes types = GMainWindowFactory::instance().typesForWindow(this);
    for (;;) {
        const QString path = GFileDialog::getSaveFileName(this, tr("Save project"), startLocation, types, false, false);
        // An empty path means that the dialog was cancelled; the document keeps its old path and
        // its modified state.
        if (path.isEmpty())
            return;
        if (writeDocument(path) || documentFileWritten()) {
            // The path comes first because the settings group is derived from it; the other way
            // round, the geometry would be stored under the previous document.
            setDocumentPath(path);
            saveWindowSettings(QString());
            return;
        }
        if (writeCancelled())
            return;
        // The next dialog opens at the path that failed, so the user can adjust it instead of
        // starting over.
        startLocation = path;
    }
}

QMessageBox::StandardButton GMainWindow::askToSaveChanges()
{
    GMessageBox box(GMessageBox::Warning);
    if (QMessageBox* messageBox = box.box())
        messageBox->setParent(nullptr, Qt::Dialog);
    box.setTexts(tr("The document has been modified."), tr("Do you want to save your changes?"));
    box.setButtons(QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    return QMessageBox::StandardButton(box.exec());
}

// Settles the question of unsaved changes before close() is called, and returns whether the close
// was confirmed.
bool GMainWindow::closeWindow()
{
    if (!isDocumentModified()) {
        m_closeConfirmed = true;
    } else {
        switch (askToSaveChanges()) {
        case QMessageBox::Save:
            save();
            // save() returns nothing, so success is read from the document: after a failed write
            // or a cancelled file dialog it is still modified, and the window stays open.
            m_closeConfirmed = !isDocumentModified();
            if (!m_closeConfirmed)
                return false;
            break;
        case QMessageBox::Cancel:
            m_closeConfirmed = false;
            return false;
        default:
            // After Discard the document is still modified; without the flag, closeEvent would ask
            // the same question again.
            m_closeConfirmed = true;
            break;
        }
    }
    close();
    // Reading the member after close() works because Qt deletes a close-deleted widget later, from
    // the event loop, and not inside close().
    return m_closeConfirmed;
}

bool GMainWindow::maybeSave()
{
    if (!isDocumentModified())
        return true;
    switch (askToSaveChanges()) {
    case QMessageBox::Save:
        save();
        return !isDocumentModified();
    case QMessageBox::Cancel:
        return false;
    default:
        return true;
    }
}

void GMainWindow::closeEvent(QCloseEvent* event)
{
    // The flag is set when the close came through closeWindow. A close from the title bar or the
    // system arrives here without it and is asked about now.
    if (!m_closeConfirmed && !maybeSave()) {
        event->ignore();
        return;
    }
    // The window is still visible during its close event, which saveWindowSettings requires. The
    // event needs no accept(), since Qt delivers it accepted.
    saveWindowSettings(QString());
    windowClosed();
}

void GMainWindow::windowClosed()
{
}

// ---- window settings ----

QString GMainWindow::windowSettingsGroup(const QString& key) const
{
    if (!key.isEmpty())
        return key;
    static const QRegularExpression notAlphanumeric(QStringLiteral("[^a-zA-Z0-9]"));
    QString group = m_documentPath;
    // Slashes would act as group separators in the settings, so the path is reduced to one flat
    // name: "/docs/my_file-1.txt" becomes "docsmyfile1txt".
    group.replace(notAlphanumeric, QString());
    return group;
}

void GMainWindow::saveWindowSettings(const QString& key)
{
    // A window that is not shown leaves the stored values as they are.
    if (!isVisible())
        return;
    GSettings settings;
    settings.beginGroup(kWindowSettings);
    settings.beginGroup(windowSettingsGroup(key));
    settings.setValue(QStringLiteral("geometry"), saveGeometry());
    settings.setValue(QStringLiteral("windowState"), saveState(0));
    const QList<QSplitter*> splitters = findChildren<QSplitter*>();
    for (QSplitter* splitter : splitters) {
        // The object name is the settings key, so a splitter takes part only if it has one, and
        // names must be unique within the window.
        if (!splitter->objectName().isEmpty())
            settings.setValue(splitter->objectName(), splitter->saveState());
    }
    // Runs while both groups are open, so the subclass's keys land beside the geometry and must
    // not clash with it or with a splitter's name.
    saveCustomWindowSettings(settings);
    settings.endGroup();
    settings.endGroup();
}

void GMainWindow::restoreWindowSettings(const QString& key)
{
    GSettings settings;
    settings.beginGroup(kWindowSettings);
    settings.beginGroup(windowSettingsGroup(key));
    // For a document seen for the first time the value is an empty byte array, which Qt rejects,
    // leaving the window's geometry unchanged. The same holds for the state below, whose version 0
    // must match the one used when saving.
    restoreGeometry(settings.value(QStringLiteral("geometry")).toByteArray());
    restoreState(settings.value(QStringLiteral("windowState")).toByteArray(), 0);
    restoreCustomWindowSettings(settings);
    // Splitters are searched for after the custom restore, so their stored positions are applied
    // last.
    const QList<QSplitter*> splitters = findChildren<QSplitter*>();
    for (QSplitter* splitter : splitters) {
        if (!splitter->objectName().isEmpty() && settings.contains(splitter->objectName()))
            splitter->restoreState(settings.value(splitter->objectName()).toByteArray());
    }
    settings.endGroup();
    settings.endGroup();
}

// ---- menus and layout ----

void GMainWindow::createRecentFileMenu(QMenu* menu)
{
    QMenu* recent = menu->addMenu(tr("Open recent"));
    GRecentFileProvider::instance()->addActionsToMenu(recent);
}

void GMainWindow::showRaiseActivateWindow()
{
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

void GMainWindow::editMenuAboutToShow()
{
}

QMenu* GMainWindow::createEditMenu()
{
    if (m_editMenu)
        return m_editMenu;
    m_editMenu = menuBar()->addMenu(tr("&Edit"));
    connect(m_editMenu, &QMenu::aboutToShow, this, &GMainWindow::editMenuAboutToShow);
    return m_editMenu;
}

// Sorts the actions by menu role, whatever order they come in. Given A, Quit, B, the menu receives
// a separator, A, B, a separator, then Quit.
void GMainWindow::addApplicationActions(QMenu* menu, QMenu* topMenu)
{
    menu->addSeparator();
    GApplication* application = GApplication::instance();
    if (!application)
        return;
    QAction* quitSeparator = nullptr;
    const QList<QAction*> actions = application->applicationMenuActions();
    for (QAction* action : actions) {
        switch (action->menuRole()) {
        case QAction::AboutRole: {
            const QList<QAction*> top = topMenu->actions();
            // Inserting before a null action appends, which covers an empty top menu.
            topMenu->insertAction(top.isEmpty() ? nullptr : top.first(), action);
            break;
        }
        case QAction::QuitRole: {
            QAction* separator = menu->addSeparator();
            // The first separator above a quit action is kept as the insertion point, so ordinary
            // actions that come later still land above it.
            if (!quitSeparator)
                quitSeparator = separator;
            menu->addAction(action);
            break;
        }
        default:
            if (quitSeparator)
                menu->insertAction(quitSeparator, action);
            else
                menu->addAction(action);
            break;
        }
    }
}

void GMainWindow::createCentralFrame(QWidget* content, int frameStyle)
{
    if (frameStyle != 1) {
        setCentralWidget(content);
        return;
    }
    auto* frame = new QFrame(this);
    // A dynamic property draws nothing by itself; style sheets can select the frame by it.
    frame->setProperty("border-top", true);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(content);
    setCentralWidget(frame);
}

void GMainWindow::centerOnScreen(int width, int height)
{
    QScreen* screen = this->screen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    // Keeps at least 20 pixels of the available area free in each direction, so a request larger
    // than the screen is cut down.
    const int newWidth = qMin(width, available.width() - 20);
    const int newHeight = qMin(height, available.height() - 20);
    // QRect's right edge is left + width - 1, hence the width - 1 here. With an available range of
    // 0 to 1919 and a width of 800, left is 959 - 399 = 560, and 560 pixels stay free on both
    // sides.
    const int left = (available.left() + available.right()) / 2 - (newWidth - 1) / 2;
    const int top = (available.top() + available.bottom()) / 2 - (newHeight - 1) / 2;
    setGeometry(left, top, newWidth, newHeight);
}
