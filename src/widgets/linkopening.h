#pragma once

class QUrl;

/// Which clicked links may be opened.
enum class LinkScope {
    WebAndProgram, ///< http, https, mailto and the program's own schemes "lx" and "lexonedit"
    WebProgramAndLocalFile ///< the same, and local file links (such as those of an error's HTML form)
};

/// True when a link clicked in the program's own texts may be opened.
bool isOpenableLink(const QUrl& url, LinkScope scope = LinkScope::WebAndProgram);

/// Opens a clicked link with the desktop's handler when `isOpenableLink` allows it; otherwise
/// refuses it, logs a warning and returns false. Every rich text that shows links from
/// files, users or servers routes its clicks through here.
bool openClickedLink(const QUrl& url, LinkScope scope = LinkScope::WebAndProgram);
