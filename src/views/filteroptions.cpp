/*
 * Creates, recognises, describes and stores the values of a list filter; applying them to IDs is
 * not done here. The stored form is a list read by position, with its version in front. The
 * header's operator== compares these lists, so a field missing from toVariant() is also ignored
 * when filters are compared. Each preset function has a matching test, and the two must be changed
 * together.
 */
#include "views/filteroptions.h"

#include <QStringList>
#include <QVariantList>

FilterOptions FilterOptions::untranslatedPreset()
{
    FilterOptions filter;
    filter.translationState = TranslationEmpty;
    // Has to be set because the default mode is AllLanguages; everything else keeps the default
    // that filters nothing.
    filter.translationLanguageMode = AtLeastOneLanguage;
    return filter;
}

FilterOptions FilterOptions::unapprovedPreset()
{
    FilterOptions filter;
    filter.approvalState = StateUnapproved;
    filter.approvalLanguageMode = AtLeastOneLanguage;
    return filter;
}

bool FilterOptions::isEmpty() const
{
    return idSubstring.isEmpty() && textSubstring.isEmpty() && translationState == TranslationAny
        && approvalState == ApprovalAny && sourceChanged == 0 && usage == UsageAny;
}

bool FilterOptions::isUntranslatedPreset() const
{
    // Settings without effect on this preset are not compared. A filter with caseSensitivity 1
    // still counts as the preset here, although operator== tells it apart from
    // untranslatedPreset().
    return idSubstring.isEmpty() && textSubstring.isEmpty() && translationState == TranslationEmpty
        && translationLanguageMode == AtLeastOneLanguage && approvalState == ApprovalAny && sourceChanged == 0
        && usage == UsageAny;
}

bool FilterOptions::isUnapprovedPreset() const
{
    return idSubstring.isEmpty() && textSubstring.isEmpty() && translationState == TranslationAny
        && approvalState == StateUnapproved && approvalLanguageMode == AtLeastOneLanguage && sourceChanged == 0
        && usage == UsageAny;
}

QString FilterOptions::description() const
{
    QStringList parts;
    const QChar quote = QLatin1Char('"');
    if (!idSubstring.isEmpty())
        parts << quote + idSubstring + quote;
    if (!textSubstring.isEmpty())
        parts << quote + textSubstring + quote;
    if (translationState != TranslationAny) {
        QString part;
        // The language mode gives the beginning and the state the ending, which brings its own
        // space where one is wanted. NamedLanguage with "de" and TranslationEmpty gives "de text
        // empty"; AllLanguages with TranslationEqualsSource gives "all texts=source".
        switch (translationLanguageMode) {
        case AllLanguages:
            part = QStringLiteral("all texts");
            break;
        case AtLeastOneLanguage:
            part = QStringLiteral("some texts");
            break;
        case NamedLanguage:
            part = translationLanguage + QStringLiteral(" text");
            break;
        default:
            break;
        }
        switch (translationState) {
        case TranslationSet:
            part += QStringLiteral(" set");
            break;
        case TranslationEmpty:
            part += QStringLiteral(" empty");
            break;
        case TranslationEqualsSource:
            part += QStringLiteral("=source");
            break;
        default:
            break;
        }
        parts << part;
    }
    if (approvalState != ApprovalAny) {
        QString part;
        // Built in the same two steps: unapprovedPreset() comes out as "some unapproved".
        switch (approvalLanguageMode) {
        case AllLanguages:
            part = QStringLiteral("all");
            break;
        case AtLeastOneLanguage:
            part = QStringLiteral("some");
            break;
        case NamedLanguage:
            part = approvalLanguage;
            break;
        default:
            break;
        }
        if (approvalState == StateApproved)
            part += QStringLiteral(" approved");
        else if (approvalState == StateUnapproved)
            part += QStringLiteral(" unapproved");
        parts << part;
    }
    if (sourceChanged != 0) {
        // Each mode adds a complete phrase here, so an unknown mode adds nothing and leaves no
        // stray comma.
        switch (sourceChangedLanguageMode) {
        case AllLanguages:
            parts << QStringLiteral("all languages need review");
            break;
        case AtLeastOneLanguage:
            parts << QStringLiteral("some languages need review");
            break;
        case NamedLanguage:
            parts << sourceChangedLanguage + QStringLiteral(" needs review");
            break;
        default:
            break;
        }
    }
    if (usage == UsedInSource)
        parts << QStringLiteral("used in source");
    else if (usage == NotUsedInSource)
        parts << QStringLiteral("not used in source");
    // A filter for which isEmpty() holds adds no parts and yields an empty string.
    return parts.join(QStringLiteral(", "));
}

QVariant FilterOptions::toVariant() const
{
    // fromVariant() reads these by index, 0 to 13. Adding, removing or moving a value calls for a
    // new storedFormVersion and matching indexes and size there, or lists already stored would be
    // read into the wrong fields.
    return QVariantList{storedFormVersion,     idSubstring,
                        textSubstring,         caseSensitivity,
                        translationState,      translationLanguageMode,
                        translationLanguage,   approvalState,
                        approvalLanguageMode,  approvalLanguage,
                        sourceChanged,         sourceChangedLanguageMode,
                        sourceChangedLanguage, usage};
}

bool FilterOptions::fromVariant(const QVariant& variant)
{
    const QVariantList list = variant.toList();
    // Size and version are checked before the first assignment, so a refused list leaves the
    // filter as it was. A null or unrelated variant gives an empty list and fails here.
    if (list.size() != 14)
        return false;
    bool ok = false;
    // The comparison runs toInt() first, so ok is already set when it is tested.
    if (list.at(0).toInt(&ok) != storedFormVersion || !ok)
        return false;
    // The text language and its mode are not in the list and keep whatever values this object had.
    idSubstring = list.at(1).toString();
    textSubstring = list.at(2).toString();
    caseSensitivity = list.at(3).toInt();
    translationState = list.at(4).toInt();
    translationLanguageMode = list.at(5).toInt();
    translationLanguage = list.at(6).toString();
    approvalState = list.at(7).toInt();
    approvalLanguageMode = list.at(8).toInt();
    approvalLanguage = list.at(9).toString();
    sourceChanged = list.at(10).toInt();
    sourceChangedLanguageMode = list.at(11).toInt();
    sourceChangedLanguage = list.at(12).toString();
    usage = list.at(13).toInt();
    return true;
}
