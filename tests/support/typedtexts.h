/*
 * Builds a fixed table of XLIFF target edits and hands it out through one accessor, so that every
 * test using it checks the same cases. A row follows one target through a round trip: bytes in the
 * file, text in the editor, edited text, bytes after the save, text on reopening. The rows pin
 * down two rules together: untouched parts keep the spelling they had, and newly typed characters
 * are escaped only where XML would misread them. File contents are kept as UTF-8 bytes and editor
 * texts as QString, so a mix-up of encodings shows as a difference.
 */
#pragma once

// Texts as translators type them into an XLIFF target: each with the target as the file spells
// it before, the text the editor shows for that, the text typed, the target the save writes and
// what the next open shows (null: the typed text). The focused test of the XLIFF texts runs
// them on one file; the save property test types each into the texts of its XLIFF and RESX
// fixtures.

#include <QByteArray>
#include <QList>
#include <QString>

namespace typedtexts {

// An aggregate filled by position, so the order of the fields is part of the table. Swapping two
// texts of the same type still compiles and only changes what the row tests.
struct Row
{
    // Points to a string literal, which outlives the list; a pointer to a temporary string would
    // dangle.
    const char* name;
    // The shown text alone cannot stand in for this: an escaped &lt;x id="1"/&gt; and a real <x
    // id="1"/> look alike in the editor, and only these bytes tell them apart.
    QByteArray spelled;
    // References in text are decoded, but those inside an inline element's attributes stay as
    // spelled: x-a&amp;b in a ctype is shown unchanged.
    QString shown;
    // The whole text after the edit, not just the added keys.
    QString typed;
    // Depends on whether a tag still has its partner. With </g> deleted, the start tag becomes
    // text: its < turns into &lt; and the &amp; in its attribute into &amp;amp;. A typed > stays
    // bare except in ]]>, and a carriage return becomes &#13;, since an XML parser would turn a
    // raw one into a line feed.
    QByteArray written;
    // Test it with isNull, not isEmpty: {} gives a null string, while "" would mean that an empty
    // text is expected.
    QString reopened;
};

// Inline, so all sources including the header share one list; the reference stays valid until
// static objects are destroyed.
inline const QList<Row>& rows()
{
    // Built on the first call. Length matters in the block rows: "Sechzehn Zeichen " has 17
    // characters, which puts the typed < at index 17, in the third block of eight.
    static const QList<Row> list{
        {"escaped markup, & appended",
         "&lt;b&gt;%d&lt;/b&gt; Artikel",
         "<b>%d</b> Artikel",
         "<b>%d</b> Artikel & Co",
         "&lt;b&gt;%d&lt;/b&gt; Artikel &amp; Co",
         {}},
        {"escaped markup, x appended",
         "&lt;b&gt;%d&lt;/b&gt; Artikel",
         "<b>%d</b> Artikel",
         "<b>%d</b> Artikel x",
         "&lt;b&gt;%d&lt;/b&gt; Artikel x",
         {}},
        {"interpolation, & appended",
         "Bonjour <x id=\"INTERPOLATION\" equiv-text=\"{{ name }}\"/>",
         "Bonjour <x id=\"INTERPOLATION\" equiv-text=\"{{ name }}\"/>",
         "Bonjour <x id=\"INTERPOLATION\" equiv-text=\"{{ name }}\"/> & Co",
         "Bonjour <x id=\"INTERPOLATION\" equiv-text=\"{{ name }}\"/> &amp; Co",
         {}},
        {"plain quotes, & appended",
         "Die E-Mail \"{{ value }}\" ist ungültig.",
         "Die E-Mail \"{{ value }}\" ist ungültig.",
         "Die E-Mail \"{{ value }}\" ist ungültig. (Tom & Jerry)",
         "Die E-Mail \"{{ value }}\" ist ungültig. (Tom &amp; Jerry)",
         {}},
        {"escaped quotes keep their spelling",
         "Sag &quot;Hallo&quot; &gt; 3",
         "Sag \"Hallo\" > 3",
         "Sag \"Hallo\" > 3!",
         "Sag &quot;Hallo&quot; &gt; 3!",
         {}},
        {"typed element the format does not allow", "Text", "Text", "<b>fett</b> Text", "&lt;b>fett&lt;/b> Text", {}},
        {"typed bare & and <", "", "", "a & b < c", "a &amp; b &lt; c", {}},
        {"typed & before a name", "AT", "AT", "AT&T;", "AT&amp;T;", {}},
        {"typed ]]>", "a", "a", "a]]>b", "a]]&gt;b", {}},
        {"typed inline elements",
         "Text",
         "Text",
         "<g id=\"1\">fett</g> <x id=\"2\"/> Text",
         "<g id=\"1\">fett</g> <x id=\"2\"/> Text",
         {}},
        {"typed start tag without its end", "Text", "Text", "<g id=\"1\">Text", "&lt;g id=\"1\">Text", {}},
        {"an end tag deleted",
         "<g id=\"1\">fett</g> Text",
         "<g id=\"1\">fett</g> Text",
         "<g id=\"1\">fett Text",
         "&lt;g id=\"1\">fett Text",
         {}},
        {"an end tag deleted, a reference in the start tag",
         "<g id=\"1\" ctype=\"x-a&amp;b\">fett</g> Text",
         "<g id=\"1\" ctype=\"x-a&amp;b\">fett</g> Text",
         "<g id=\"1\" ctype=\"x-a&amp;b\">fett Text",
         "&lt;g id=\"1\" ctype=\"x-a&amp;amp;b\">fett Text",
         {}},
        {"text inside an inline element",
         "<g id=\"1\">a &amp; b</g>",
         "<g id=\"1\">a & b</g>",
         "<g id=\"1\">a & b & c</g>",
         "<g id=\"1\">a &amp; b &amp; c</g>",
         {}},
        {"escaped & before what would be a reference",
         "&amp;lt; und &amp;amp;",
         "&lt; und &amp;",
         "&lt; und &amp; x",
         "&amp;lt; und &amp;amp; x",
         {}},
        {"typed references are text",
         "Text",
         "Text",
         "Text &amp; &lt;b&gt; &#233; &#x000000041;",
         "Text &amp;amp; &amp;lt;b&amp;gt; &amp;#233; &amp;#x000000041;",
         {}},
        {"escaped text that would be an inline element",
         "&lt;x id=\"1\"/&gt; Text",
         "<x id=\"1\"/> Text",
         "<x id=\"1\"/> Text!",
         "&lt;x id=\"1\"/&gt; Text!",
         {}},
        {"character references",
         "5&#160;&#8364; &#x263A;",
         "5\u00a0\u20ac \u263a",
         "5\u00a0\u20ac \u263a!",
         "5&#160;&#8364; &#x263A;!",
         {}},
        {"character references with many leading zeros",
         "&#x000000041;&#0000000066;",
         "AB",
         "AB!",
         "&#x000000041;&#0000000066;!",
         {}},
        {"carriage return", "a&#13;\nb", "a\r\nb", "a\r\nbc", "a&#13;\nbc", {}},
        {"carriage return spelled in hex", "a&#xd;b", "a\rb", "a\rb!", "a&#xd;b!", {}},
        {"typed carriage return", "a", "a", "a\rb\r\nc", "a&#13;b&#13;\nc", {}},
        {"typed reference of a carriage return", "a", "a", "a&#13;", "a&amp;#13;", {}},
        {"a reference with many leading zeros in a typed element", "Text", "Text", "<x id=\"&#x000000041;\"/> Text",
         "<x id=\"&#x000000041;\"/> Text", "<x id=\"A\"/> Text"},
        {"an element typed inside the text",
         "Hallo Welt",
         "Hallo Welt",
         "Hallo <x id=\"n\"/> Welt",
         "Hallo <x id=\"n\"/> Welt",
         {}},
        {"a reference typed after an escaped &", "&amp;", "&", "&lt;", "&amp;lt;", {}},
        // Texts are looked at eight characters at a time: what must be escaped in a later block
        // and in the characters after the last one.
        {"typed < after two blocks",
         "Sechzehn Zeichen und mehr",
         "Sechzehn Zeichen und mehr",
         "Sechzehn Zeichen < und mehr",
         "Sechzehn Zeichen &lt; und mehr",
         {}},
        {"typed ]]> in the third block",
         "Sechzehn Zeichen und mehr",
         "Sechzehn Zeichen und mehr",
         "Sechzehn Zeichen ]]> und mehr",
         "Sechzehn Zeichen ]]&gt; und mehr",
         {}},
        {"escaped & after the last block",
         "Zw\xc3\xb6lf Zeichen&amp;",
         "Zw\u00f6lf Zeichen&",
         "Zw\u00f6lf Zeichen&!",
         "Zw\xc3\xb6lf Zeichen&amp;!",
         {}},
        {"a comment", "a<!-- note -->b", "a<!-- note -->b", "a<!-- note -->b & c", "a<!-- note -->b &amp; c", {}},
    };
    return list;
}

} // namespace typedtexts
