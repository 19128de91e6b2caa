#include "loaders/xmltext.h"

#include <QList>
#include <QVarLengthArray>

#include <algorithm>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace xmltext {

namespace {

bool isXmlCharacter(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

bool isNameStart(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c == u':' || c.unicode() >= 0xC0;
}

bool isNameCharacter(QChar c)
{
    return isNameStart(c) || (c >= u'0' && c <= u'9') || c == u'-' || c == u'.' || c.unicode() == 0xB7;
}

bool isSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

char16_t unitOf(QChar c)
{
    return c.unicode();
}

char16_t unitOf(char c)
{
    return uchar(c);
}

template<typename View>
char32_t referencedIn(View name)
{
    const qsizetype size = name.size();
    const auto spells = [&](const char* word) {
        qsizetype i = 0;
        for (; word[i] && i < size; ++i) {
            if (unitOf(name.at(i)) != char16_t(word[i]))
                return false;
        }
        return !word[i] && i == size;
    };
    if (spells("lt"))
        return '<';
    if (spells("gt"))
        return '>';
    if (spells("amp"))
        return '&';
    if (spells("quot"))
        return '"';
    if (spells("apos"))
        return '\'';
    if (size < 2 || unitOf(name.at(0)) != u'#')
        return 0;
    const bool hex = unitOf(name.at(1)) == u'x';
    qsizetype i = hex ? 2 : 1;
    if (i == size)
        return 0;
    char32_t value = 0;
    for (; i < size; ++i) {
        const char16_t c = unitOf(name.at(i));
        int digit = 0;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (hex && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (hex && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            return 0;
        value = value * (hex ? 16 : 10) + char32_t(digit);
        // Leading zeros are the reference's to spell; no character lies beyond.
        if (value > 0x10FFFF)
            return 0;
    }
    return isXmlCharacter(value) ? value : 0;
}

/// The end of the reference that starts at text[at] ('&') in XML as spelled, -1 where it
/// starts none: a predefined entity or a character reference to a character XML holds (as
/// many leading zeros as it spells). The one rule of what is a reference, for what is read and
/// for the attributes of typed markup.
qsizetype referenceEnd(QStringView text, qsizetype at)
{
    qsizetype i = at + 1;
    const qsizetype size = text.size();
    if (i < size && text.at(i) == u'#') {
        ++i;
        while (i < size && text.at(i).isLetterOrNumber())
            ++i;
    } else {
        if (i >= size || !isNameStart(text.at(i)))
            return -1;
        while (i < size && isNameCharacter(text.at(i)))
            ++i;
    }
    if (i >= size || text.at(i) != u';')
        return -1;
    const QStringView name = text.sliced(at + 1, i - at - 1);
    if (referencedCharacter(name))
        return i + 1;
    return -1;
}

enum class TagKind { Start, End, Empty, Other };

struct Lexed
{
    qsizetype end = -1;
    TagKind kind = TagKind::Other;
    QStringView name;
};

bool isInlineName(QStringView name)
{
    static const QStringView names[] = {u"g", u"x", u"bx", u"ex", u"bpt", u"ept", u"ph", u"it", u"mrk", u"sub"};
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

/// The markup that a '<' at text[at] opens in a shown or typed text: an inline element's
/// well-formed start, end or empty tag, a comment or a CDATA section; end -1 for none.
Lexed lexMarkup(QStringView text, qsizetype at, Markup markup)
{
    Lexed lexed;
    if (markup == Markup::None)
        return lexed;
    const QStringView rest = text.sliced(at);
    if (rest.startsWith(u"<!--")) {
        const qsizetype close = rest.indexOf(u"--", 4);
        if (close >= 0 && rest.sliced(close).startsWith(u"-->"))
            lexed.end = at + close + 3;
        return lexed;
    }
    if (rest.startsWith(u"<![CDATA[")) {
        const qsizetype close = rest.indexOf(u"]]>", 9);
        if (close >= 0)
            lexed.end = at + close + 3;
        return lexed;
    }
    const qsizetype size = text.size();
    const bool end = rest.startsWith(u"</");
    qsizetype i = at + (end ? 2 : 1);
    const qsizetype nameStart = i;
    while (i < size && isNameCharacter(text.at(i)) && text.at(i) != u':')
        ++i;
    lexed.name = text.sliced(nameStart, i - nameStart);
    if (!isInlineName(lexed.name))
        return lexed;
    if (end) {
        while (i < size && isSpace(text.at(i)))
            ++i;
        if (i < size && text.at(i) == u'>') {
            lexed.end = i + 1;
            lexed.kind = TagKind::End;
        }
        return lexed;
    }
    QVarLengthArray<QStringView, 8> attributes;
    for (;;) {
        const qsizetype spaced = i;
        while (i < size && isSpace(text.at(i)))
            ++i;
        if (i >= size)
            return lexed;
        if (text.at(i) == u'>' || (text.at(i) == u'/' && i + 1 < size && text.at(i + 1) == u'>')) {
            lexed.kind = text.at(i) == u'>' ? TagKind::Start : TagKind::Empty;
            lexed.end = i + (lexed.kind == TagKind::Start ? 1 : 2);
            return lexed;
        }
        if (i == spaced || !isNameStart(text.at(i)))
            return lexed;
        const qsizetype attributeStart = i;
        while (i < size && isNameCharacter(text.at(i)))
            ++i;
        const QStringView attribute = text.sliced(attributeStart, i - attributeStart);
        if (std::find(attributes.cbegin(), attributes.cend(), attribute) != attributes.cend())
            return lexed;
        attributes.append(attribute);
        while (i < size && isSpace(text.at(i)))
            ++i;
        if (i >= size || text.at(i) != u'=')
            return lexed;
        ++i;
        while (i < size && isSpace(text.at(i)))
            ++i;
        if (i >= size || (text.at(i) != u'"' && text.at(i) != u'\''))
            return lexed;
        const QChar quote = text.at(i++);
        while (i < size && text.at(i) != quote) {
            if (text.at(i) == u'<')
                return lexed;
            if (text.at(i) == u'&') {
                const qsizetype referenceStop = referenceEnd(text, i);
                if (referenceStop < 0)
                    return lexed;
                i = referenceStop;
                continue;
            }
            ++i;
        }
        if (i >= size)
            return lexed;
        ++i;
    }
}

/// One piece of an element's content as the file spells it.
struct Piece
{
    enum Kind {
        Character,
        /// A reference to a character (predefined or numeric).
        Reference,
        /// A reference to an entity the document declares: shown as spelled.
        Entity,
        Markup,
    };
    Kind kind = Character;
    /// Where it stands in the content (a raw carriage return goes with the piece after it), and
    /// where it starts behind such a carriage return.
    qsizetype from = 0;
    qsizetype to = 0;
    qsizetype at = 0;
    /// A reference's character.
    QString character;
    TagKind tag = TagKind::Other;
    /// A tag's element name, without the prefix of the text's element where it has it.
    QStringView name;
    /// A tag that spells that prefix, which the shown text leaves out.
    bool prefixed = false;
    /// Where it stands in the shown text, and how long it is there.
    qsizetype shownAt = 0;
    qsizetype shownSize = 0;
};

/// The end of the markup that starts at content[at] in well-formed content.
qsizetype markupEnd(QStringView content, qsizetype at, TagKind* kind, QStringView* name)
{
    const QStringView rest = content.sliced(at);
    *kind = TagKind::Other;
    const auto behind = [&](QStringView marker, qsizetype from) {
        const qsizetype found = rest.indexOf(marker, from);
        return found < 0 ? content.size() : at + found + marker.size();
    };
    if (rest.startsWith(u"<!--"))
        return behind(u"-->", 4);
    if (rest.startsWith(u"<![CDATA["))
        return behind(u"]]>", 9);
    if (rest.startsWith(u"<?"))
        return behind(u"?>", 2);
    const bool end = rest.startsWith(u"</");
    qsizetype i = end ? 2 : 1;
    const qsizetype nameStart = i;
    while (i < rest.size() && !isSpace(rest.at(i)) && rest.at(i) != u'/' && rest.at(i) != u'>')
        ++i;
    *name = rest.sliced(nameStart, i - nameStart);
    QChar quote;
    for (; i < rest.size(); ++i) {
        const QChar c = rest.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'>') {
            *kind = end ? TagKind::End : rest.at(i - 1) == u'/' ? TagKind::Empty : TagKind::Start;
            return at + i + 1;
        }
    }
    return content.size();
}

/// The pieces of content as the file spells it, with the text they show.
struct Reading
{
    QList<Piece> pieces;
    QString shown;
};

Reading read(QStringView content, QStringView prefix)
{
    Reading reading;
    QList<Piece>& pieces = reading.pieces;
    const qsizetype size = content.size();
    qsizetype pendingFrom = -1;
    for (qsizetype i = 0; i < size;) {
        const QChar c = content.at(i);
        if (c == u'\r') {
            // The loaders read a file without its raw carriage returns (a line end of CR LF is
            // a line feed); a piece keeps the file's bytes.
            if (pendingFrom < 0)
                pendingFrom = i;
            ++i;
            continue;
        }
        Piece piece;
        piece.from = pendingFrom >= 0 ? pendingFrom : i;
        piece.at = i;
        pendingFrom = -1;
        if (c == u'<') {
            piece.kind = Piece::Markup;
            piece.to = markupEnd(content, i, &piece.tag, &piece.name);
            if (!prefix.isEmpty() && piece.tag != TagKind::Other && piece.name.startsWith(prefix)) {
                piece.name = piece.name.sliced(prefix.size());
                piece.prefixed = true;
            }
        } else if (c == u'&') {
            const qsizetype end = referenceEnd(content, i);
            const qsizetype semicolon = end >= 0 ? end - 1 : content.indexOf(u';', i + 1);
            const QStringView name = semicolon < 0 ? QStringView() : content.sliced(i + 1, semicolon - i - 1);
            if (end >= 0) {
                piece.kind = Piece::Reference;
                piece.character = QStringView(QChar::fromUcs4(referencedCharacter(name))).toString();
                piece.to = end;
            } else if (semicolon > i + 1) {
                piece.kind = Piece::Entity;
                piece.to = semicolon + 1;
            } else {
                piece.to = i + 1;
            }
        } else {
            piece.to = i + (c.isHighSurrogate() && i + 1 < size ? 2 : 1);
        }
        i = piece.to;
        pieces.append(piece);
    }
    if (pendingFrom >= 0 && !pieces.isEmpty())
        pieces.last().to = size;

    // Every reference is shown as its character, a carriage return too (the editor keeps it
    // beside the line ends it shows). What the user types is text, so a character shown here
    // reads as itself whatever follows it.
    QString& shown = reading.shown;
    for (Piece& piece : pieces) {
        piece.shownAt = shown.size();
        if (piece.kind == Piece::Reference)
            shown += piece.character;
        else if (piece.kind == Piece::Markup && piece.prefixed)
            shown += content.sliced(piece.at, piece.to - piece.at)
                         .toString()
                         .remove(u'\r')
                         .remove(piece.tag == TagKind::End ? 2 : 1, prefix.size());
        else if (piece.kind == Piece::Markup)
            shown += content.sliced(piece.at, piece.to - piece.at).toString().remove(u'\r');
        else
            shown += content.sliced(piece.at, piece.to - piece.at);
        piece.shownSize = shown.size() - piece.shownAt;
    }
    return reading;
}

/// Whether a text holds nothing that a shown text and its content spell apart.
bool plain(QStringView text, bool greaterToo)
{
    const char16_t* at = text.utf16();
    const char16_t* const end = at + text.size();
#ifdef __SSE2__
    // Eight characters at a time: a load asks this of every text it reads.
    const __m128i ampersand = _mm_set1_epi16(u'&');
    const __m128i less = _mm_set1_epi16(u'<');
    const __m128i carriageReturn = _mm_set1_epi16(u'\r');
    const __m128i greater = greaterToo ? _mm_set1_epi16(u'>') : ampersand;
    for (; end - at >= 8; at += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const __m128i found =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, ampersand), _mm_cmpeq_epi16(v, less)),
                         _mm_or_si128(_mm_cmpeq_epi16(v, carriageReturn), _mm_cmpeq_epi16(v, greater)));
        if (_mm_movemask_epi8(found))
            return false;
    }
#endif
    return std::none_of(at, end, [greaterToo](char16_t c) {
        return c == u'&' || c == u'<' || c == u'\r' || (greaterToo && c == u'>');
    });
}

/// What the content of a text is made of, in its order.
struct Token
{
    /// What goes into the content; for a tag, its spelling.
    QString content;
    /// A tag as the text shows it, which is written as text where it has no partner.
    QString shown;
    bool tag = false;
    TagKind kind = TagKind::Other;
    QStringView name;
    /// A '>' of character data, which must not close a "]]".
    bool greater = false;
};

/// Appends text as character data: each '<', each '&' and each carriage return escaped.
void appendLiteral(QList<Token>& tokens, QStringView text)
{
    for (const QChar c : text) {
        Token token;
        if (c == u'<') {
            token.content = QStringLiteral("&lt;");
        } else if (c == u'&') {
            token.content = QStringLiteral("&amp;");
        } else if (c == u'\r') {
            token.content = QStringLiteral("&#13;");
        } else {
            token.content = c;
            token.greater = c == u'>';
        }
        tokens.append(std::move(token));
    }
}

} // namespace

char32_t referencedCharacter(QStringView name)
{
    return referencedIn(name);
}

char32_t referencedCharacter(QByteArrayView name)
{
    return referencedIn(name);
}

QString shownText(QStringView content, Markup markup, QStringView prefix)
{
    if (plain(content, false))
        return content.toString();
    return read(content, markup == Markup::None ? QStringView() : prefix).shown;
}

QString shownTextOfCharacters(const QString& characters, Markup markup)
{
    Q_UNUSED(markup)
    // Each character is shown as itself (see read).
    return characters;
}

QString contentOf(const QString& text, QStringView old, Markup markup, QStringView prefix)
{
    if (markup == Markup::None)
        prefix = QStringView();
    // Most texts and what they replace need no look: each character is its own spelling.
    if (plain(text, true) && plain(old, false))
        return text;
    const Reading before = read(old, prefix);
    const QString& shown = before.shown;
    const qsizetype size = text.size();
    qsizetype head = 0;
    const qsizetype common = std::min(size, shown.size());
    while (head < common && text.at(head) == shown.at(head))
        ++head;
    qsizetype suffix = 0;
    while (suffix < common - head && text.at(size - 1 - suffix) == shown.at(shown.size() - 1 - suffix))
        ++suffix;
    // The pieces the user left, by where they stand in the text.
    QList<qsizetype> keptAt(size + 1, -1);
    const qsizetype shift = size - shown.size();
    for (qsizetype p = 0; p < before.pieces.size(); ++p) {
        const Piece& piece = before.pieces.at(p);
        if (piece.shownAt + piece.shownSize <= head)
            keptAt[piece.shownAt] = p;
        else if (piece.shownAt >= shown.size() - suffix)
            keptAt[piece.shownAt + shift] = p;
    }
    QList<Token> tokens;
    for (qsizetype at = 0; at < size;) {
        if (const qsizetype p = keptAt.at(at); p >= 0) {
            // A piece the user left keeps the file's spelling.
            const Piece& piece = before.pieces.at(p);
            Token token;
            token.content = old.sliced(piece.from, piece.to - piece.from).toString();
            token.shown = shown.sliced(piece.shownAt, piece.shownSize);
            token.tag = piece.kind == Piece::Markup;
            token.kind = piece.tag;
            token.name = piece.name;
            token.greater = token.content == u">";
            tokens.append(std::move(token));
            at += piece.shownSize;
            continue;
        }
        // What the user typed.
        if (text.at(at) == u'<') {
            if (const Lexed lexed = lexMarkup(text, at, markup); lexed.end >= 0) {
                Token token;
                token.shown = text.sliced(at, lexed.end - at);
                // In the namespace of the text's element, as the file names it.
                token.content = token.shown;
                if (lexed.kind != TagKind::Other)
                    token.content.insert(lexed.kind == TagKind::End ? 2 : 1, prefix.toString());
                token.tag = true;
                token.kind = lexed.kind;
                token.name = lexed.name;
                tokens.append(std::move(token));
                at = lexed.end;
                continue;
            }
        }
        appendLiteral(tokens, QStringView(text).sliced(at, 1));
        ++at;
    }

    // Start and end tags pair up as XML nests them; one without its partner is text.
    QList<bool> literal(tokens.size(), false);
    QList<qsizetype> open;
    for (qsizetype t = 0; t < tokens.size(); ++t) {
        const Token& token = tokens.at(t);
        if (!token.tag || token.kind == TagKind::Empty || token.kind == TagKind::Other)
            continue;
        if (token.kind == TagKind::Start) {
            open.append(t);
            continue;
        }
        qsizetype match = open.size() - 1;
        while (match >= 0 && tokens.at(open.at(match)).name != token.name)
            --match;
        if (match < 0) {
            literal[t] = true;
            continue;
        }
        while (open.size() > match + 1)
            literal[open.takeLast()] = true;
        open.removeLast();
    }
    for (const qsizetype t : std::as_const(open))
        literal[t] = true;

    QString content;
    content.reserve(size + 16);
    for (qsizetype t = 0; t < tokens.size(); ++t) {
        const Token& token = tokens.at(t);
        if (literal.at(t)) {
            QList<Token> spelled;
            appendLiteral(spelled, token.shown);
            for (const Token& piece : std::as_const(spelled))
                content +=
                    piece.greater && content.endsWith(QLatin1String("]]")) ? QStringLiteral("&gt;") : piece.content;
        } else if (token.greater && content.endsWith(QLatin1String("]]"))) {
            // "]]>" may not stand in character data.
            content += QLatin1String("&gt;");
        } else {
            content += token.content;
        }
    }
    return content;
}

} // namespace xmltext
