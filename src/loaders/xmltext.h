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
/// characters, markup (the format's inline elements, comments, CDATA) as the file spells it. An
/// escape stays as it is spelled only where its character would read as something else in the
/// shown text: a "&" before what would be a reference, a "<" that would open markup, a
/// carriage return. Written back, every part of the text the user left keeps the file's bytes;
/// what the user typed is escaped alone where it cannot be markup: a "&" that starts no
/// reference, a "<" that opens no well-formed element the format allows there. So what the
/// editor shows before a save it shows again after the next open.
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
/// stay as spelled.
QString shownText(QStringView content, Markup markup);

/// The text shown for character data alone (references resolved, no markup), as a reader
/// gives it.
QString shownTextOfCharacters(const QString& characters, Markup markup);

/// The content (XML, as an element's children are spelled) of a text the editor shows. old:
/// the content the element held as the file spells it, whose parts the text still shows keep
/// their spelling; null for a new element. Characters XML cannot hold are left for the
/// caller to refuse.
QString contentOf(const QString& text, QStringView old, Markup markup);

} // namespace xmltext
