#pragma once

#include <QMainWindow>
#include <QMessageBox>

class GAction;
class GSettings;
class QMenu;

/// The framework's document window: one top-level window shows one document file. It owns
/// the File actions Save, Save As and Close, the document path, the save and Save As flow,
/// the unsaved-changes prompt, and the window geometry, state and splitter positions per
/// document in the settings. A subclass fills the hooks (load, write, modified test, custom
/// settings). The window registers itself with the application object while it lives and
/// deletes itself when closed.
class GMainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit GMainWindow(QWidget* parent = nullptr);
    ~GMainWindow() override;

    virtual void setDocumentPath(const QString& path);
    QString documentPath() const { return m_documentPath; }

    /// A short name of the kind of document shown; web links of the services carry it.
    Q_INVOKABLE virtual QString exporterName() const;

    virtual void saveWindowSettings(const QString& key);
    virtual void restoreWindowSettings(const QString& key);
    /// The settings group of the window: the key, else the document path's ASCII letters and digits.
    QString windowSettingsGroup(const QString& key) const;

    virtual bool loadDocument(const QString& path) = 0;
    /// Writes the document to the path; true only when all of it was written.
    virtual bool writeDocument(const QString& path) = 0;
    /// After writeDocument answered false: whether the document's own file was written at
    /// the path all the same (what could not be written was reported, and the document stays
    /// modified for it), so that choosing another path would not help.
    virtual bool documentFileWritten() const { return false; }
    /// After writeDocument answered false: whether the user cancelled the write at a question
    /// it asked, so that nothing more is asked (no other path).
    virtual bool writeCancelled() const { return false; }
    virtual bool isDocumentModified() const = 0;

    /// True with a document path, else when the document has unsaved changes.
    bool isInUse() const;
    /// Whether the document type registered for the path names this window's class.
    bool canOpenFile(const QString& path) const;

    QMenu* createEditMenu();
    /// Distributes the application's application-menu actions over the menu and the top menu.
    void addApplicationActions(QMenu* menu, QMenu* topMenu);
    /// With frame style 1 the content sits in a frame with a top border.
    void createCentralFrame(QWidget* content, int frameStyle);
    void centerOnScreen(int width, int height);
    /// The unsaved-changes question; whether closing may go on.
    bool maybeSave();

    QAction* saveAction() const;
    QAction* saveAsAction() const;
    QAction* closeAction() const;

public slots:
    virtual void save();
    virtual void saveAs();
    virtual bool closeWindow();
    void createRecentFileMenu(QMenu* menu);
    void showRaiseActivateWindow();
    void editMenuAboutToShow();

protected:
    /// Asked once at the start of each Save and Save As, before anything is written or a
    /// file dialog opens: whether the document can be saved now. A window that answers no
    /// has told the user why.
    virtual bool canSaveDocument() { return true; }
    /// Asked each time before the file dialog of a save opens; whether to open it.
    virtual bool confirmSaveDialog() { return true; }
    /// Where the file dialog of a save starts for a document that has no path yet: the
    /// folder of the most recent file.
    virtual QString newDocumentLocation() const;
    /// Asks for a path and writes the document there until a write succeeds or the user
    /// cancels; the path is recorded only once written. canSaveDocument was asked already.
    void saveUnderChosenPath();

    virtual void saveCustomWindowSettings(GSettings& settings) = 0;
    virtual void restoreCustomWindowSettings(GSettings& settings) = 0;
    /// Called last in an accepted close.
    virtual void windowClosed();

    void closeEvent(QCloseEvent* event) override;

private:
    /// The title: the document's file name, or nothing without one, and the modified mark.
    void showDocumentPathInTitle();
    /// "The document has been modified." with Save, Discard and Cancel.
    QMessageBox::StandardButton askToSaveChanges();

    GAction* m_saveAction = nullptr;
    GAction* m_saveAsAction = nullptr;
    GAction* m_closeAction = nullptr;
    QMenu* m_editMenu = nullptr;
    QString m_documentPath;
    bool m_closeConfirmed = false;
};
