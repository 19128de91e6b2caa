#include "loaders/gettext/languageguess.h"

#include "loaders/gettext/languagecodes.h"

#include <QtCore/QRegularExpression>

#include <limits>

#include <cstdio> // the detector's header uses FILE without including it
#include <cld2/public/compact_lang_det.h>

QString guessLanguageFromPath(const LanguageCodes& codes, const QString& path, const QString& prefix)
{
    QString text = path.startsWith(prefix) ? path.mid(prefix.size()) : path;
    text = text.toLower();
    text.replace(u'\\', u'/');

    // The rightmost match wins, so a file name beats its folder; but a spelling is
    // never given up for a shorter one, so a full code beats any alias.
    QString best;
    qsizetype bestPosition = -1;
    for (const QRegularExpression& pattern : LanguageCodes::pathPatterns()) {
        QRegularExpressionMatch match;
        const qsizetype position = text.lastIndexOf(pattern, -1, &match);
        if (position > bestPosition && match.capturedLength(1) >= best.size()) {
            best = match.captured(1);
            bestPosition = position;
        }
    }
    return best.isEmpty() ? QString() : codes.normalizeCode(best);
}

QString detectTextLanguage(const LanguageCodes& codes, const QString& text)
{
    // toUtf8 always yields well-formed UTF-8, which is all the detector asks for.
    const QByteArray utf8 = text.toUtf8();
    if (utf8.size() > std::numeric_limits<int>::max())
        return QString();
    bool reliable = false;
    const CLD2::Language language =
        CLD2::DetectLanguage(utf8.constData(), static_cast<int>(utf8.size()), true, &reliable);
    if (!reliable)
        return QString();
    return codes.normalizeCode(QString::fromLatin1(CLD2::LanguageCode(language)));
}
