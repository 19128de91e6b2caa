#include "loaders/gettext/languageguess.h"

#include "loaders/gettext/languagecodes.h"

#include <QtCore/QLocale>
#include <QtCore/QRegularExpression>

#include <array>
#include <optional>
#include <limits>

#include <cstdio> // the detector's header uses FILE without including it
#include <cld2/public/compact_lang_det.h>

namespace {

/// Where a path's text shows a spelling as the path patterns find it (LanguageCodes::
/// pathPatterns: "[_\\W](s)[_\\W]", "[_\\W](s)$", "^(s)[_\\W]"), without the patterns,
/// whose compilation costs more than every guess of a drop together. The separators are
/// what those patterns take for them: any code point but an ASCII letter or digit, a
/// character outside the BMP as one. Each pattern's position is that of the last of its
/// matches as QString::lastIndexOf finds them: matches one after the other, each beginning
/// where the one before it ended.
class SpellingFinder
{
public:
    explicit SpellingFinder(QStringView text)
        : m_text(text)
    {
    }

    /// The position of the last match of each pattern of the spelling, in the patterns'
    /// order; -1 for a pattern without a match.
    std::array<qsizetype, 3> positions(QStringView spelling) const
    {
        const qsizetype size = m_text.size();
        const qsizetype length = spelling.size();
        std::array<qsizetype, 3> found{-1, -1, -1};
        // Between separators, the matches one after the other.
        qsizetype from = 0;
        for (qsizetype at = m_text.indexOf(spelling, 1); at > 0; at = m_text.indexOf(spelling, at + 1)) {
            const qsizetype before = separatorBefore(at);
            const qsizetype start = at - before;
            if (before == 0 || start < from)
                continue;
            const qsizetype after = separatorAt(at + length);
            if (after == 0)
                continue;
            found[0] = start;
            from = at + length + after;
        }
        // At the end ("$" also before a line feed that ends the text).
        for (const qsizetype end : {size, size - 1}) {
            if (end < 0 || (end < size && m_text[end] != u'\n'))
                continue;
            const qsizetype at = end - length;
            if (at <= 0 || m_text.sliced(at, length) != spelling)
                continue;
            const qsizetype before = separatorBefore(at);
            if (before > 0) {
                found[1] = at - before;
                break;
            }
        }
        // At the start.
        if (m_text.startsWith(spelling) && separatorAt(length) > 0)
            found[2] = 0;
        return found;
    }

private:
    static bool isWordCharacter(char16_t c)
    {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
    }
    /// The length of the separator at i: 0 for none (a letter, a digit, the end), 2 for a
    /// character outside the BMP.
    qsizetype separatorAt(qsizetype i) const
    {
        if (i >= m_text.size() || isWordCharacter(m_text[i].unicode()))
            return 0;
        return m_text[i].isHighSurrogate() && i + 1 < m_text.size() && m_text[i + 1].isLowSurrogate() ? 2 : 1;
    }
    /// The length of the separator that ends just before i, as separatorAt.
    qsizetype separatorBefore(qsizetype i) const
    {
        if (i <= 0 || isWordCharacter(m_text[i - 1].unicode()))
            return 0;
        return m_text[i - 1].isLowSurrogate() && i >= 2 && m_text[i - 2].isHighSurrogate() ? 2 : 1;
    }

    QStringView m_text;
};

/// Whether every surrogate of the text is one of a pair: the patterns match nothing in
/// text that is not well-formed.
bool isWellFormed(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            return false;
    }
    return true;
}

} // namespace

QString guessLanguageFromPath(const LanguageCodes& codes, const QString& path, const QString& prefix)
{
    QString text = path.startsWith(prefix) ? path.mid(prefix.size()) : path;
    text = text.toLower();
    text.replace(u'\\', u'/');
    if (!isWellFormed(text))
        return QString();

    // The rightmost match wins, so a file name beats its folder; but a spelling is
    // never given up for a shorter one, so a full code beats any alias.
    const SpellingFinder finder(text);
    QString best;
    qsizetype bestPosition = -1;
    for (const QString& spelling : LanguageCodes::pathSpellings()) {
        for (const qsizetype position : finder.positions(spelling)) {
            if (position > bestPosition && spelling.size() >= best.size()) {
                best = spelling;
                bestPosition = position;
            }
        }
    }
    return best.isEmpty() ? QString() : codes.normalizeCode(best);
}

namespace {

thread_local TextLanguageVerdicts* currentVerdicts = nullptr;

} // namespace

TextLanguageVerdicts::TextLanguageVerdicts()
    : m_outer(currentVerdicts)
{
    currentVerdicts = this;
}

TextLanguageVerdicts::~TextLanguageVerdicts()
{
    currentVerdicts = m_outer;
}

QString detectTextLanguage(const LanguageCodes& codes, const QString& text)
{
    // toUtf8 always yields well-formed UTF-8, which is all the detector asks for.
    const QByteArray utf8 = text.toUtf8();
    if (utf8.size() > std::numeric_limits<int>::max())
        return QString();
    TextLanguageVerdicts* const verdicts = currentVerdicts;
    const size_t hash = verdicts ? qHash(utf8) : 0;
    if (verdicts) {
        for (auto it = verdicts->m_verdicts.constFind(hash); it != verdicts->m_verdicts.constEnd() && it.key() == hash;
             ++it) {
            if (it->text == utf8)
                return it->reliable ? codes.normalizeCode(it->language) : QString();
        }
    }
    bool reliable = false;
    const CLD2::Language language =
        CLD2::DetectLanguage(utf8.constData(), static_cast<int>(utf8.size()), true, &reliable);
    const QString detected = QString::fromLatin1(CLD2::LanguageCode(language));
    if (verdicts)
        verdicts->m_verdicts.insert(hash, {utf8, detected, reliable});
    if (!reliable)
        return QString();
    return codes.normalizeCode(detected);
}

QString sourceLanguageOfText(const QString& text)
{
    const LanguageCodes codes;
    return codes.normalizeCode(detectTextLanguage(codes, text));
}

namespace {

/// The parts of a gettext locale name.
struct GettextLocale
{
    QString language;
    QString region;
    QString modifier;
};

std::optional<GettextLocale> parseGettextLocale(const QString& name)
{
    static const QRegularExpression pattern(
        QStringLiteral("^([A-Za-z]{2,3})(?:[_-]([A-Za-z]{2}|[0-9]{3}))?(?:\\.[A-Za-z0-9_-]+)?(?:@([A-Za-z]+))?$"));
    const QRegularExpressionMatch match = pattern.match(name);
    if (!match.hasMatch())
        return std::nullopt;
    return GettextLocale{match.captured(1).toLower(), match.captured(2).toUpper(), match.captured(3).toLower()};
}

/// The code a bare language name stands for where the table's alias says otherwise, or where
/// the table has no alias: the script and region the language is mostly written in and spoken
/// (the likely subtags of the common locale data). Portuguese stays the table's pt-PT, as
/// gettext names Brazilian catalogues pt_BR.
QString likelyCode(const QString& language)
{
    static const QHash<QString, QString> likely{
        {QStringLiteral("sr"), QStringLiteral("sr-Cyrl-RS")}, {QStringLiteral("uz"), QStringLiteral("uz-Latn-UZ")},
        {QStringLiteral("ky"), QStringLiteral("ky-KG")},      {QStringLiteral("iu"), QStringLiteral("iu-Cans-CA")},
        {QStringLiteral("cr"), QStringLiteral("cr-Cans-CA")}, {QStringLiteral("ckb"), QStringLiteral("ckb-IQ")},
        {QStringLiteral("ku"), QStringLiteral("ku-TR")},      {QStringLiteral("ne"), QStringLiteral("ne-NP")},
        {QStringLiteral("om"), QStringLiteral("om-ET")},      {QStringLiteral("so"), QStringLiteral("so-SO")},
        {QStringLiteral("fil"), QStringLiteral("fil-PH")},    {QStringLiteral("kok"), QStringLiteral("kok-IN")},
    };
    return likely.value(language);
}

/// The one code of the table for the language, whatever its script or region: a language the
/// table knows in one place only ("ti" is "ti-ER"); "" when it has none or several.
QString onlyCodeOf(const LanguageCodes& codes, const QString& language)
{
    const QString prefix = language + u'-';
    QString found;
    for (const QString& code : codes.codes()) {
        if (!code.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        if (!found.isEmpty() && found != code)
            return QString();
        found = code;
    }
    return found;
}

} // namespace

QString languageFromGettextLocale(const LanguageCodes& codes, const QString& locale)
{
    const std::optional<GettextLocale> parsed = parseGettextLocale(locale);
    if (!parsed)
        return codes.normalizeCode(locale);
    const QString& language = parsed->language;
    QString script;
    if (parsed->modifier == QLatin1String("latin"))
        script = QStringLiteral("Latn");
    else if (parsed->modifier == QLatin1String("cyrillic"))
        script = QStringLiteral("Cyrl");
    else if (!parsed->modifier.isEmpty())
        return codes.normalizeCode(locale);

    // The script the language is written in when the name does not say.
    QString usual = codes.normalizeCode(likelyCode(language));
    if (usual.isEmpty())
        usual = codes.normalizeCode(language);
    if (usual.isEmpty())
        usual = onlyCodeOf(codes, language);
    if (script.isEmpty() && usual.count(u'-') == 2)
        script = usual.section(u'-', 1, 1);

    if (!parsed->region.isEmpty()) {
        if (!script.isEmpty())
            return codes.normalizeCode(language + u'-' + script + u'-' + parsed->region);
        return codes.normalizeCode(language + u'-' + parsed->region);
    }
    if (!script.isEmpty()) {
        if (usual.startsWith(language + u'-' + script + u'-', Qt::CaseInsensitive))
            return usual;
        // The first region the table has for the language in that script.
        const QString prefix = language + u'-' + script + u'-';
        for (const QString& code : codes.codes()) {
            if (code.startsWith(prefix, Qt::CaseInsensitive))
                return code;
        }
        return QString();
    }
    return usual;
}

bool isBareGettextLanguage(const QString& locale)
{
    const std::optional<GettextLocale> parsed = parseGettextLocale(locale);
    return parsed && parsed->region.isEmpty() && parsed->modifier.isEmpty();
}

QString customCodeOfGettextLocale(const QString& locale)
{
    const std::optional<GettextLocale> parsed = parseGettextLocale(locale);
    if (!parsed)
        return QString();
    QString code = parsed->language;
    if (parsed->modifier == QLatin1String("latin"))
        code += QStringLiteral("-Latn");
    else if (parsed->modifier == QLatin1String("cyrillic"))
        code += QStringLiteral("-Cyrl");
    if (!parsed->region.isEmpty())
        code += u'-' + parsed->region;
    if (!parsed->modifier.isEmpty() && parsed->modifier != QLatin1String("latin")
        && parsed->modifier != QLatin1String("cyrillic"))
        code += u'-' + parsed->modifier;
    return code;
}

QString customNameOfGettextLocale(const QString& locale)
{
    const std::optional<GettextLocale> parsed = parseGettextLocale(locale);
    if (!parsed)
        return QString();
    const QLocale::Language language = QLocale::codeToLanguage(parsed->language);
    QString name = language == QLocale::AnyLanguage ? parsed->language : QLocale::languageToString(language);
    if (!parsed->modifier.isEmpty())
        name += QStringLiteral(" (%1)").arg(parsed->modifier);
    if (!parsed->region.isEmpty()) {
        const QLocale::Territory territory = QLocale::codeToTerritory(parsed->region);
        name += QStringLiteral(" - ")
            + (territory == QLocale::AnyTerritory ? parsed->region : QLocale::territoryToString(territory));
    }
    return name;
}

QString gettextLocaleOfPath(const QString& path)
{
    const QStringList parts = QString(path).replace(u'\\', u'/').split(u'/');
    if (parts.size() >= 3 && parts.at(parts.size() - 2) == QLatin1String("LC_MESSAGES")) {
        const QString& folder = parts.at(parts.size() - 3);
        if (parseGettextLocale(folder))
            return folder;
    }
    const QString& file = parts.last();
    const qsizetype dot = file.lastIndexOf(u'.');
    const QString name = dot > 0 ? file.left(dot) : file;
    return parseGettextLocale(name) ? name : QString();
}

QString declaredGettextLanguage(const LanguageCodes& codes, const QString& declared, const QString& path)
{
    if (declared.isEmpty())
        return QString();
    const QString code = languageFromGettextLocale(codes, declared);
    const std::optional<GettextLocale> header = parseGettextLocale(declared);
    const QString named = gettextLocaleOfPath(path);
    const std::optional<GettextLocale> name = parseGettextLocale(named);
    if (!header || !name || name->language != header->language)
        return code;
    const bool saysMore = (!name->modifier.isEmpty() && header->modifier.isEmpty())
        || (!name->region.isEmpty() && header->region.isEmpty());
    if (!saysMore)
        return code;
    const QString precise = languageFromGettextLocale(codes, named);
    return precise.isEmpty() ? code : precise;
}
