/*
 * Answers plural category questions from ICU's rules and reads the category out of an ID's suffix.
 * Each language's categories are computed on the first question and kept in a table that all
 * threads share, so ICU is asked once per spelling of a code.
 */
#include "loaders/gettext/pluralcategories.h"

#include "model/iframeworkinfo.h"

#include <QHash>
#include <QMutex>
#include <QStringList>

#include <unicode/locid.h>
#include <unicode/plurrule.h>
#include <unicode/strenum.h>

#include <memory>

namespace {

QStringList categoriesOf(const QString& language)
{
    QString tag = language;
    // Language tags separate their parts with hyphens, so "zh_Hant" has to become "zh-Hant" before
    // it is parsed.
    tag.replace(u'_', u'-');
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale = icu::Locale::forLanguageTag(tag.toStdString(), status);
    if (U_FAILURE(status))
        return {QStringLiteral("other")};
    std::unique_ptr<icu::PluralRules> rules(icu::PluralRules::forLocale(locale, status));
    if (U_FAILURE(status) || !rules)
        return {QStringLiteral("other")};
    std::unique_ptr<icu::StringEnumeration> keywords(rules->getKeywords(status));
    if (U_FAILURE(status) || !keywords)
        return {QStringLiteral("other")};
    QStringList categories;
    int32_t length = 0;
    while (const UChar* keyword = keywords->unext(&length, status)) {
        if (U_FAILURE(status))
            break;
        // The keyword's characters belong to the enumeration, so they are copied before the next
        // step.
        categories.append(QString::fromUtf16(reinterpret_cast<const char16_t*>(keyword), length));
    }
    return categories;
}

} // namespace

bool languageHasPluralCategory(const QString& language, const QString& category)
{
    // Asked for every ID with a plural suffix by the files of a save, on several threads.
    static QMutex mutex;
    static QHash<QString, QStringList> known;
    // Held until the return, since found points into the table and another thread's insert could
    // move its entries.
    const QMutexLocker lock(&mutex);
    auto found = known.constFind(language);
    if (found == known.constEnd())
        found = known.insert(language, categoriesOf(language));
    return found->contains(category);
}

QString pluralCategoryOfId(const IFrameworkInfo& info, const QString& id)
{
    const QString stripped = info.stripPluralSuffix(id);
    if (stripped.isNull())
        return QString();
    static const QStringList categories{QStringLiteral("zero"), QStringLiteral("one"),  QStringLiteral("two"),
                                        QStringLiteral("few"),  QStringLiteral("many"), QStringLiteral("other")};
    // Relies on the stripped ID being the start of the ID: "item_many" stripped to "item" leaves
    // "_many", and dropping what is no letter gives "many".
    QString suffix = id.mid(stripped.size());
    while (!suffix.isEmpty() && !suffix.front().isLetter())
        suffix.remove(0, 1);
    return categories.contains(suffix) ? suffix : QString();
}
