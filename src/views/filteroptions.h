#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>

/// Which translation IDs the sidebar's list view shows: substring searches in the ID and in
/// the translation texts, three per-language state criteria and one on the ID's use in the
/// source code. A plain value; the default value filters nothing.
struct FilterOptions
{
    enum LanguageMode : int { AllLanguages = 10, AtLeastOneLanguage = 11, NamedLanguage = 12 };
    enum TranslationState { TranslationSet = 0, TranslationEmpty = 1, TranslationEqualsSource = 2, TranslationAny = 3 };
    enum ApprovalState { StateApproved = 0, StateUnapproved = 1, ApprovalAny = 2 };
    enum Usage { UsedInSource = 0, NotUsedInSource = 1, UsageAny = 2 };

    /// The version of the stored form written by toVariant.
    static constexpr int storedFormVersion = 2;

    QString idSubstring;
    QString textSubstring;
    /// 0: both substring tests ignore case; 1: they respect it.
    int caseSensitivity = 0;
    /// AtLeastOneLanguage: the text test looks at every language; otherwise only textLanguage.
    int textLanguageMode = AtLeastOneLanguage;
    QString textLanguage;
    int translationState = TranslationAny;
    int translationLanguageMode = AllLanguages;
    QString translationLanguage;
    int approvalState = ApprovalAny;
    int approvalLanguageMode = AllLanguages;
    QString approvalLanguage;
    /// 0: no test; otherwise only translations marked as needing review.
    int sourceChanged = 0;
    int sourceChangedLanguageMode = AtLeastOneLanguage;
    QString sourceChangedLanguage;
    int usage = UsageAny;

    static FilterOptions untranslatedPreset();
    static FilterOptions unapprovedPreset();

    /// No substring and no criterion; the case flag, the modes and the languages don't count.
    bool isEmpty() const;
    bool isUntranslatedPreset() const;
    bool isUnapprovedPreset() const;

    /// The one-line text form shown in the filter history.
    QString description() const;

    /// The stored form: a list of 14 values, the version first. The text language and its
    /// mode are not stored.
    QVariant toVariant() const;
    /// Reads the stored form; false, with this value unchanged, for anything else.
    bool fromVariant(const QVariant& variant);

    /// Filters are equal when their stored forms are.
    bool operator==(const FilterOptions& other) const { return toVariant() == other.toVariant(); }
    bool operator!=(const FilterOptions& other) const { return !(*this == other); }
};

Q_DECLARE_METATYPE(FilterOptions)
