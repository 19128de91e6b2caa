#pragma once

#include <QString>
#include <QStringList>

/// The line ends of a text as its file holds them, kept through an editor that shows every
/// line break alike.
///
/// A text edit shows CR LF, a lone CR, a line feed and the line and paragraph separators
/// (U+2028, U+2029) as one line break each, and gives its text back with line feeds. Showing
/// a text is no edit: what the edit gives back for a stored text is that text again, and only
/// the line breaks the user typed or pasted are new.
namespace lineends {

/// The line ends of the text in their order: "\n", "\r\n", "\r", U+2028, U+2029 (or U+FDD0,
/// U+FDD1, which a text document takes for breaks) each.
QStringList lineEndsOf(const QString& text);

/// The text with each line end (as lineEndsOf finds them) made one line feed: the text an
/// editor shows and gives back for it.
QString withLineFeeds(const QString& text);

/// The text to store for what an edit that showed `stored` gives back (`shown`, each line
/// break a line feed). Where the user changed nothing, `stored` itself. Otherwise the line
/// breaks before and after the part the user changed keep the line ends `stored` has there;
/// those in the changed part take the line ends of `pasted` in their order (what a paste
/// brought, taken from the list), and the others the text's own line end where all its line
/// ends are one CR LF or CR, else a line feed.
QString withLineEndsOf(const QString& shown, const QString& stored, QStringList* pasted = nullptr);

} // namespace lineends
