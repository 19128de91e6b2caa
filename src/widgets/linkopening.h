#pragma once

#include <functional>

class QUrl;

/// Which clicked links may be opened.
enum class LinkScope {
    WebAndProgram, ///< http, https, mailto and the program's own schemes "lx" and "lexonedit"
    WebProgramAndLocalFile ///< the same, and local file links (such as those of an error's HTML form)
};

/// True when a link clicked in the program's own texts may be opened.
bool isOpenableLink(const QUrl& url, LinkScope scope = LinkScope::WebAndProgram);

/// Opens a clicked link with the desktop's handler when `isOpenableLink` allows it; otherwise
/// refuses it, logs a warning, tells the user why (`RefusedLinkNotice`) and returns false.
/// Every rich text that shows links from files, users or servers routes its clicks through here.
bool openClickedLink(const QUrl& url, LinkScope scope = LinkScope::WebAndProgram);

/// Tells the user why a clicked link was not opened. The application installs one that knows
/// which of its addresses are left unconfigured; without one, a warning box names the link.
using RefusedLinkNotice = std::function<void(const QUrl& url)>;
/// Installs the notice (empty: the kit's own warning); returns the previous one.
RefusedLinkNotice setRefusedLinkNotice(RefusedLinkNotice notice);
/// The kit's own notice: a warning box that names the link and says that it is no web or mail link.
void showRefusedLink(const QUrl& url);
