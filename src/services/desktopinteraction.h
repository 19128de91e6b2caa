#pragma once

#include <QString>

class QUrl;
class QWidget;

/// Hands files over to the Linux desktop: revealing a file or folder in the file manager and
/// opening a text file at a line in an editor. No state; every call stands alone.
namespace DesktopInteraction {

/// "Show in File Manager", the caption of the menu entry that reveals a file.
QString showInFileManagerLabel();

/// Reveals `path` through the desktop's file-manager service (over "gdbus", waiting at most
/// five seconds); a missing path reveals its folder, and a missing folder does nothing. When
/// the service fails the folder is opened with the desktop's default handler. Never reports.
void showInFileManager(QWidget* parent, QString path);

/// Opens the file at `line` in gedit or else kate (at their fixed paths), or with the desktop's
/// default application when neither exists or the line is -1. `editorName` receives "gedit",
/// "kate" or "default" (untouched for line -1). False only when the default handler refuses.
bool openInTextEditor(const QString& path, int line, QString* editorName = nullptr);

/// Opens a page of the web site or an installed document with the desktop's handler. An
/// address without a scheme (the web site's base address is not configured) and a missing
/// local document are never handed to the desktop: the user is told why, through the message
/// box seam; so is a page the desktop refuses (`openWithDesktop`). False when nothing was opened.
bool openPage(const QUrl& url);

/// Tells the user why a clicked link was refused: a page link without an address while the
/// web site's base address is not configured names the variable to set; any other link gets
/// the kit's warning. The application object installs it as the kit's `RefusedLinkNotice`.
void explainRefusedLink(const QUrl& url);

/// Where the two editors are looked for ("/usr/bin/gedit", "/usr/bin/kate"); tests point
/// them elsewhere. Empty texts restore the fixed paths.
void setEditorPaths(const QString& gedit, const QString& kate);

} // namespace DesktopInteraction
