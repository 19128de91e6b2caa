#pragma once

#include <QByteArrayView>
#include <QSet>
#include <QString>
#include <QStringView>

/// The texts of elements whose content is a translation (an XLIFF source or target, a RESX
/// value) as the editor shows them and as typed texts go back into the file.
///
/// A text is shown as the file spells it, with the escapes that XML needs but a reader does
/// not: "&amp;", "&lt;", "&gt;", "&quot;", "&apos;" and character references are shown as their
/// characters (a carriage return written "&#13;" or "&#xd;" too), markup (the format's inline
/// elements, comments, CDATA) as the file spells it; the file's own line ends are line feeds.
/// What the user
/// types is text: a typed "&amp;" is five characters, written "&amp;amp;", and comes back as
/// five; only a "<" that opens a well-formed element the format allows there (paired with its
/// end tag) is markup. Written back, every part of the text the user left keeps the file's
/// bytes, a tag whose partner went is written as text as it is shown, and what the user typed
/// is escaped. So what the editor shows before a save it shows again after the next open.
namespace xmltext {

/// The character a reference's name (what stands between its "&" and ";") stands for: one of
/// XML's predefined entities, or a character reference to a character XML holds; 0 for any
/// other name.
char32_t referencedCharacter(QStringView name);
char32_t referencedCharacter(QByteArrayView name);

enum class Markup {
    /// Plain text only (RESX values): every "<" is a character.
    None,
    /// XLIFF 1.2's inline elements (g, x, bx, ex, bpt, ept, ph, it, mrk, sub), comments and
    /// CDATA sections are markup.
    XliffInline,
};

/// The text shown for an element's content as the file spells it (well-formed XML content:
/// character data with references, elements, comments). Entities the document declares
/// stay as spelled. prefix: that of the element's name with its colon ("x:"), which its
/// inline elements spell too and the text leaves out.
QString shownText(QStringView content, Markup markup, QStringView prefix = {});

/// The text shown for character data alone (references resolved, no markup), as a reader
/// gives it.
QString shownTextOfCharacters(const QString& characters, Markup markup);

/// The content (XML, as an element's children are spelled) of a text the editor shows. old:
/// the content the element held as the file spells it, whose parts the text still shows keep
/// their spelling; null for a new element. Characters XML cannot hold are left for the
/// caller to refuse. prefix: as for shownText; typed inline elements are written with it, in
/// the namespace of the element.
QString contentOf(const QString& text, QStringView old, Markup markup, QStringView prefix = {});

} // namespace xmltext
