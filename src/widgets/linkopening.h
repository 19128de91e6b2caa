#pragma once

#include <functional>

class QString;

class QUrl;

/// Which clicked links may be opened.
enum class LinkScope {
    WebAndProgram, ///< http, https, mailto and the program's own schemes "lx" and "lexonedit"
    WebProgramAndLocalFile ///< the same, and local file links (such as those of an error's HTML form)
};

/// True when a link clicked in the program's own texts may be opened.
bool isOpenableLink(const QUrl& url, LinkScope scope = LinkScope::WebAndProgram);

/// Opens a clicked link with the desktop's handler (`openWithDesktop`) when `isOpenableLink`
/// allows it; otherwise refuses it, logs a warning, tells the user why (`RefusedLinkNotice`)
/// and returns false.
/// Every rich text that shows links from files, users or servers routes its clicks through here.
bool openClickedLink(const QUrl& url, LinkScope scope = LinkScope::WebAndProgram);

/// Tells the user why a clicked link was not opened. The application installs one that knows
/// which of its addresses are left unconfigured; without one, a warning box names the link.
using RefusedLinkNotice = std::function<void(const QUrl& url)>;
/// Installs the notice (empty: the kit's own warning); returns the previous one.
RefusedLinkNotice setRefusedLinkNotice(RefusedLinkNotice notice);
/// The kit's own notice: a warning box that names the link and says that it is no web or mail link.
void showRefusedLink(const QUrl& url);

/// The address as the value of a double-quoted href attribute of rich text: the rich-text
/// reader gives back exactly the address (a query keeps its "&"; in single quotes it would
/// keep "&amp;").
QString hrefValue(const QUrl& url);

/// Hands an address or a local file to the desktop; true when the desktop took it. The
/// desktop's own runs "xdg-open" for web, mail and file links and reads its exit status
/// (`QDesktopServices::openUrl` where there is none, and for the program's own schemes).
using DesktopOpener = std::function<bool(const QUrl& url)>;
/// Installs the opener (empty: the desktop's own); returns the previous one. Tests stand in
/// for a desktop without browser or file handlers through it.
DesktopOpener setDesktopOpener(DesktopOpener opener);

/// Opens a web or mail address or a local file with the desktop's handler. When the desktop
/// refuses it (no browser, no program for the kind of file), a warning box says so and shows
/// the address or path as selectable text, so that the user can open it himself; false then.
/// The desktop's opener answers after the call: true means it started, and should it then
/// fail, the same box appears when it ends.
bool openWithDesktop(const QUrl& url);
