#pragma once

#include "model/iframeworkinfo.h"
#include "widgets/dragdrophelper.h"

#include <QFrame>
#include <QStringList>

class QAbstractButton;
class QGridLayout;
class TranslationPackage;

/// The frame of one translation package in the languages dialog: its name with rename and
/// remove buttons, and one row per language with the bound file or folder and a button to
/// set it. It reads the package once and keeps no pointer to it; it changes nothing itself
/// and only reports what the user asked for, always with the package's name.
class PackageConfigWidget : public QFrame
{
    Q_OBJECT
public:
    /// `fileMode`: one file or one folder per language.
    PackageConfigWidget(QWidget* parent, TranslationPackage* package, FileMode fileMode);
    ~PackageConfigWidget() override;

    QString packageName() const { return m_packageName; }
    QGridLayout* grid() const { return m_grid; }

signals:
    void renamePackageClicked(const QString& currentPackageName);
    void removePackageClicked(const QString& package);
    void setExistingFileClicked(const QString& package, const QString& language);
    void setNewFileClicked(const QString& package, const QString& language);
    void setDirectoryClicked(const QString& package, const QString& language);
    void filesDropped(const QStringList& files, const QString& package);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void addHeaderRow();
    void addLanguageRow(const QString& language, const QString& path);
    void addGridRow(QWidget* first, QWidget* second, QWidget* third, QWidget* fourth = nullptr);
    void pathButtonClicked(const QString& language, QAbstractButton* button);
    void showPathContextMenu(const QString& path, const QPoint& globalPosition);
    void setHighlighted(bool highlighted);

    QGridLayout* m_grid;
    QString m_packageName;
    DragDropHelper m_dropHandler;
    FileMode m_fileMode;
};
