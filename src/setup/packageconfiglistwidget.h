#pragma once

#include "widgets/dragdrophelper.h"

#include <QScrollArea>
#include <QStringList>

class Project;
class QFrame;

/// The scrolling list of package frames in the languages dialog, with a drop zone for
/// translation files after them. `setProject` rebuilds everything; the frames' requests
/// reach the dialog queued, after the clicked frame's handler has returned, since the
/// dialog's action changes the model and the rebuild that follows destroys that frame.
class PackageConfigListWidget : public QScrollArea
{
    Q_OBJECT
public:
    explicit PackageConfigListWidget(QWidget* parent = nullptr);
    ~PackageConfigListWidget() override;

    /// Replaces all frames and the drop zone with those of the project's packages.
    virtual void setProject(Project* project);

    QFrame* dropZone() const { return m_dropZone; }

signals:
    void addPackageClicked();
    void renamePackageClicked(const QString& currentPackageName);
    void removePackageClicked(const QString& package);
    void setExistingFileClicked(const QString& package, const QString& language);
    void setNewFileClicked(const QString& package, const QString& language);
    void setDirectoryClicked(const QString& package, const QString& language);
    /// Asks for a folder to scan for translation files.
    void selectFilePath();
    void filesDropped(const QStringList& files, const QString& package);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void addDropHint(bool directories, bool showAddPackage);
    void setDropZoneHighlighted(bool highlighted);

    QWidget* m_content = nullptr;
    QFrame* m_dropZone = nullptr;
    DragDropHelper m_dropHandler;
};
