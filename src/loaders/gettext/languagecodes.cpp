/*
 * Keeps the known language codes and answers two questions about them: what a code is called, and
 * which code a spelling stands for. The literal arrays are turned once into lists and hashes, and
 * a LanguageCodes object starts as a copy of these, on top of which custom languages are written.
 * Hash keys are lower case, so lookups lower their argument first, while the values keep the
 * casing of the arrays. The spellings and patterns for path guesses are static and come from the
 * built-in arrays alone, so a custom language does not change them.
 */
#include "loaders/gettext/languagecodes.h"

#include "model/customlanguage.h"
#include "model/customlanguagelist.h"
#include "model/editorconfiguration.h"
#include "model/project.h"

#include <QtCore/QRegularExpression>

namespace {

// One built-in language. The casing of the code matters: it is what codes() and normalizeCode()
// hand back, and only the hash keys are lowered.
struct CodeName
{
    const char16_t* code;
    const char16_t* name;
};

// Path guesses try the spellings in this order, and it decides between two codes
// of different length found in one path; keep it.
constexpr CodeName builtinLanguages[] = {
    {u"af-ZA", u"Afrikaans - South Africa"},
    {u"am-ET", u"Amharic - Ethiopia"},
    {u"an-ES", u"Aragonese - Spain"},
    {u"ar-AE", u"Arabic - United Arab Emirates"},
    {u"ar-BH", u"Arabic - Bahrain"},
    {u"ar-DZ", u"Arabic - Algeria"},
    {u"ar-EG", u"Arabic - Egypt"},
    {u"ar-IQ", u"Arabic - Iraq"},
    {u"ar-JO", u"Arabic - Jordan"},
    {u"ar-KW", u"Arabic - Kuwait"},
    {u"ar-LB", u"Arabic - Lebanon"},
    {u"ar-LY", u"Arabic - Libya"},
    {u"ar-MA", u"Arabic - Morocco"},
    {u"ar-OM", u"Arabic - Oman"},
    {u"ar-QA", u"Arabic - Qatar"},
    {u"ar-SA", u"Arabic - Saudi Arabia"},
    {u"ar-SO", u"Arabic - Somalia"},
    {u"ar-SY", u"Arabic - Syria"},
    {u"ar-TN", u"Arabic - Tunisia"},
    {u"ar-YE", u"Arabic - Yemen"},
    {u"as-IN", u"Assamese - India"},
    {u"ay-BO", u"Aymara - Bolivia"},
    {u"az-Cyrl-AZ", u"Azeri (Cyrillic) - Azerbaijan"},
    {u"az-Latn-AZ", u"Azeri (Latin) - Azerbaijan"},
    {u"ba-RU", u"Bashkir - Russia"},
    {u"be-BY", u"Belarusian - Belarus"},
    {u"bg-BG", u"Bulgarian - Bulgaria"},
    {u"bn-IN", u"Bengali - India"},
    {u"br-FR", u"Breton - France"},
    {u"bs-Cyrl-BA", u"Bosnian (Cyrillic) - Bosn/Herz."},
    {u"bs-Latn-BA", u"Bosnian (Latin) - Bosn/Herz."},
    {u"ca-ES", u"Catalan - Catalan"},
    {u"ckb-IQ", u"Central Kurdish - Iraq"},
    {u"ckb-IR", u"Central Kurdish - Iran"},
    {u"cr-Cans-CA", u"Cree (Syllabics)- Canada"},
    {u"cr-Latn-CA", u"Cree (Latin) - Canada"},
    {u"cs-CZ", u"Czech - Czech Republic"},
    {u"cy-GB", u"Welsh - United Kingdom"},
    {u"da-DK", u"Danish - Denmark"},
    {u"de-AT", u"German - Austria"},
    {u"de-BE", u"German - Belgium"},
    {u"de-CH", u"German - Switzerland"},
    {u"de-DE", u"German - Germany"},
    {u"div-MV", u"Dhivehi - Maldives"},
    {u"el-GR", u"Greek - Greece"},
    {u"en-AU", u"English - Australia"},
    {u"en-BZ", u"English - Belize"},
    {u"en-CA", u"English - Canada"},
    {u"en-GB", u"English - United Kingdom"},
    {u"en-IE", u"English - Ireland"},
    {u"en-JM", u"English - Jamaica"},
    {u"en-NZ", u"English - New Zealand"},
    {u"en-PH", u"English - Philippines"},
    {u"en-TT", u"English - Trinidad and Tobago"},
    {u"en-US", u"English - United States"},
    {u"en-ZA", u"English - South Africa"},
    {u"en-ZW", u"English - Zimbabwe"},
    {u"es-AR", u"Spanish - Argentina"},
    {u"es-BO", u"Spanish - Bolivia"},
    {u"es-CL", u"Spanish - Chile"},
    {u"es-CO", u"Spanish - Colombia"},
    {u"es-CR", u"Spanish - Costa Rica"},
    {u"es-DO", u"Spanish - Dominican Republic"},
    {u"es-EC", u"Spanish - Ecuador"},
    {u"es-ES", u"Spanish - Spain"},
    {u"es-GT", u"Spanish - Guatemala"},
    {u"es-HN", u"Spanish - Honduras"},
    {u"es-MX", u"Spanish - Mexico"},
    {u"es-NI", u"Spanish - Nicaragua"},
    {u"es-PA", u"Spanish - Panama"},
    {u"es-PE", u"Spanish - Peru"},
    {u"es-PR", u"Spanish - Puerto Rico"},
    {u"es-PY", u"Spanish - Paraguay"},
    {u"es-SV", u"Spanish - El Salvador"},
    {u"es-UY", u"Spanish - Uruguay"},
    {u"es-VE", u"Spanish - Venezuela"},
    {u"et-EE", u"Estonian - Estonia"},
    {u"eu-ES", u"Basque - Basque"},
    {u"fa-AF", u"Dari - Afghanistan"},
    {u"fa-IR", u"Farsi - Iran"},
    {u"fi-FI", u"Finnish - Finland"},
    {u"fil-PH", u"Filipino - Philippines"},
    {u"fj-FJ", u"Fijian - Fiji"},
    {u"fo-FO", u"Faroese - Faroe Islands"},
    {u"fr-BE", u"French - Belgium"},
    {u"fr-CA", u"French - Canada"},
    {u"fr-CH", u"French - Switzerland"},
    {u"fr-FR", u"French - France"},
    {u"fr-LU", u"French - Luxembourg"},
    {u"fr-MC", u"French - Monaco"},
    {u"ga-IE", u"Irish Gaelic - Ireland"},
    {u"gd-GB", u"Scottish Gaelic - United Kingdom"},
    {u"gl-ES", u"Galician - Galician"},
    {u"gn-PY", u"Guarani - Paraguay"},
    {u"gu-IN", u"Gujarati - India"},
    {u"ha-NG", u"Hausa - Nigeria"},
    {u"he-IL", u"Hebrew - Israel"},
    {u"hi-IN", u"Hindi - India"},
    {u"hmn-CN", u"Hmong/Mong - China"},
    {u"hr-HR", u"Croatian - Croatia"},
    {u"ht-HT", u"Haitian Creole - Haiti"},
    {u"hu-HU", u"Hungarian - Hungary"},
    {u"hy-AM", u"Armenian - Armenia"},
    {u"id-ID", u"Indonesian - Indonesia"},
    {u"ig-NG", u"Igbo - Nigeria"},
    {u"is-IS", u"Icelandic - Iceland"},
    {u"it-CH", u"Italian - Switzerland"},
    {u"it-IT", u"Italian - Italy"},
    {u"iu-Cans-CA", u"Inuktitut (Syllabics) - Canada"},
    {u"iu-Latn-CA", u"Inuktitut (Latin) - Canada"},
    {u"ja-JP", u"Japanese - Japan"},
    {u"jv-ID", u"Javanese - Indonesia"},
    {u"ka-GE", u"Georgian - Georgia"},
    {u"kk-KZ", u"Kazakh - Kazakhstan"},
    {u"km-KH", u"Khmer - Cambodia"},
    {u"kn-IN", u"Kannada - India"},
    {u"ko-KR", u"Korean - Korea"},
    {u"kok-IN", u"Konkani - India"},
    {u"ku-TR", u"Kurdish - Türkiye"},
    {u"ky-KG", u"Kyrgyz - Kyrgyzstan"},
    {u"ky-KZ", u"Kyrgyz - Kazakhstan"},
    {u"la-VA", u"Latin - Vatican City"},
    {u"lb-LU", u"Luxembourgish - Luxembourg"},
    {u"ln-CD", u"Lingala - Democratic Republic of the Congo"},
    {u"lo-LA", u"Lao - Lao"},
    {u"lt-LT", u"Lithuanian - Lithuania"},
    {u"lv-LV", u"Latvian - Latvia"},
    {u"mg-MG", u"Malagasy - Madagascar"},
    {u"mh-MH", u"Marshallese - Marshall Islands"},
    {u"mi-NZ", u"Maori - New Zealand"},
    {u"mk-MK", u"Macedonian (FYROM)"},
    {u"ml-IN", u"Malayalam - India"},
    {u"mn-MN", u"Mongolian - Mongolia"},
    {u"mr-IN", u"Marathi - India"},
    {u"ms-BN", u"Malay - Brunei"},
    {u"ms-MY", u"Malay - Malaysia"},
    {u"mt-MT", u"Maltese - Malta"},
    {u"my-MM", u"Burmese - Myanmar"},
    {u"nb-NO", u"Norwegian (Bokmål) - Norway"},
    {u"ne-NP", u"Nepali - Nepal"},
    {u"nl-BE", u"Dutch - Belgium"},
    {u"nl-NL", u"Dutch - The Netherlands"},
    {u"nn-NO", u"Norwegian (Nynorsk) - Norway"},
    {u"ny-MW", u"Chichewa - Malawi"},
    {u"oc-FR", u"Occitan - France"},
    {u"om-ET", u"Oromo - Ethiopia"},
    {u"or-IN", u"Odia - India"},
    {u"pa-IN", u"Punjabi - India"},
    {u"pl-PL", u"Polish - Poland"},
    {u"ps-AF", u"Pashto - Afghanistan"},
    {u"pt-BR", u"Portuguese - Brazil"},
    {u"pt-PT", u"Portuguese - Portugal"},
    {u"qu-PE", u"Quechua - Peru"},
    {u"rm-CH", u"Romansh - Switzerland"},
    {u"ro-RO", u"Romanian - Romania"},
    {u"ru-RU", u"Russian - Russia"},
    {u"sa-IN", u"Sanskrit - India"},
    {u"sd-PK", u"Sindhi - Pakistan"},
    {u"sk-SK", u"Slovak - Slovakia"},
    {u"sl-SI", u"Slovenian - Slovenia"},
    {u"sm-SM", u"Samoan - Samoa"},
    {u"so-SO", u"Somali - Somalia"},
    {u"sq-AL", u"Albanian - Albania"},
    {u"sr-Cyrl-RS", u"Serbian (Cyrillic) - Serbia"},
    {u"sr-Latn-RS", u"Serbian (Latin) - Serbia"},
    {u"st-ZA", u"Sesotho - South Africa"},
    {u"su-ID", u"Sundanese - Indonesia"},
    {u"sv-FI", u"Swedish - Finland"},
    {u"sv-SE", u"Swedish - Sweden"},
    {u"sw-KE", u"Swahili - Kenya"},
    {u"sw-TZ", u"Swahili - Tanzania"},
    {u"syr-SY", u"Syriac - Syria"},
    {u"ta-IN", u"Tamil - India"},
    {u"te-IN", u"Telugu - India"},
    {u"tg-TJ", u"Tajik - Tajikistan"},
    {u"th-TH", u"Thai - Thailand"},
    {u"ti-ER", u"Tigrinya - Eritrea"},
    {u"tk-TJ", u"Turkmen - Tajikistan"},
    {u"tk-TM", u"Turkmen - Turkmenistan"},
    {u"tl-PH", u"Tagalog - Philippines"},
    {u"tn-ZA", u"Setswana - South Africa"},
    {u"to-TO", u"Tongan - Tonga"},
    {u"tr-TR", u"Turkish - Türkiye"},
    {u"ts-ZA", u"Tsonga - South Africa"},
    {u"tt-RU", u"Tatar - Russia"},
    {u"uk-UA", u"Ukrainian - Ukraine"},
    {u"ur-PK", u"Urdu - Pakistan"},
    {u"uz-Cyrl-UZ", u"Uzbek (Cyrillic) - Uzbekistan"},
    {u"uz-Latn-UZ", u"Uzbek (Latin) - Uzbekistan"},
    {u"vi-VN", u"Vietnamese - Vietnam"},
    {u"wo-SN", u"Wolof - Senegal"},
    {u"xh-ZA", u"Xhosa - South Africa"},
    {u"zh-CHS", u"Chinese (Simplified)"},
    {u"zh-CHT", u"Chinese (Traditional)"},
    {u"zh-CN", u"Chinese - China"},
    {u"zh-HK", u"Chinese - Hong Kong SAR"},
    {u"zh-MO", u"Chinese - Macau SAR"},
    {u"zh-SG", u"Chinese - Singapore"},
    {u"zh-TW", u"Chinese - Taiwan"},
    {u"zu-ZA", u"Zulu - South Africa"},
};

// A short spelling and the full code it stands for. The code has to be written exactly as in
// builtinLanguages: nothing compares the two arrays, and a differing code would come out of
// normalizeCode() without having a name.
struct AliasCode
{
    // Entered as it stands apart from case. Unlike a full code, an alias gets no second spelling
    // with "_".
    const char16_t* alias;
    const char16_t* code;
};

// Aliases are what let a bare subtag resolve: "pt" gives "pt-PT", while "pt_BR" is found as a
// spelling of its own code. A subtag without an entry stays unknown to the built-in table, as
// "fil" does, although "fil-PH" exists.
constexpr AliasCode builtinAliases[] = {
    // Language subtags that only one built-in code has.
    {u"af", u"af-ZA"},
    {u"am", u"am-ET"},
    {u"an", u"an-ES"},
    {u"as", u"as-IN"},
    {u"ay", u"ay-BO"},
    {u"ba", u"ba-RU"},
    {u"be", u"be-BY"},
    {u"bg", u"bg-BG"},
    {u"bn", u"bn-IN"},
    {u"br", u"br-FR"},
    {u"ca", u"ca-ES"},
    {u"cs", u"cs-CZ"},
    {u"cy", u"cy-GB"},
    {u"da", u"da-DK"},
    {u"el", u"el-GR"},
    {u"et", u"et-EE"},
    {u"eu", u"eu-ES"},
    {u"fi", u"fi-FI"},
    {u"fj", u"fj-FJ"},
    {u"fo", u"fo-FO"},
    {u"ga", u"ga-IE"},
    {u"gd", u"gd-GB"},
    {u"gl", u"gl-ES"},
    {u"gn", u"gn-PY"},
    {u"gu", u"gu-IN"},
    {u"ha", u"ha-NG"},
    {u"he", u"he-IL"},
    {u"hi", u"hi-IN"},
    {u"hmn", u"hmn-CN"},
    {u"hr", u"hr-HR"},
    {u"ht", u"ht-HT"},
    {u"hu", u"hu-HU"},
    {u"hy", u"hy-AM"},
    {u"id", u"id-ID"},
    {u"ig", u"ig-NG"},
    {u"is", u"is-IS"},
    {u"ja", u"ja-JP"},
    {u"jv", u"jv-ID"},
    {u"ka", u"ka-GE"},
    {u"kk", u"kk-KZ"},
    {u"km", u"km-KH"},
    {u"kn", u"kn-IN"},
    {u"ko", u"ko-KR"},
    {u"la", u"la-VA"},
    {u"lb", u"lb-LU"},
    {u"ln", u"ln-CD"},
    {u"lo", u"lo-LA"},
    {u"lt", u"lt-LT"},
    {u"lv", u"lv-LV"},
    {u"mg", u"mg-MG"},
    {u"mh", u"mh-MH"},
    {u"mi", u"mi-NZ"},
    {u"mk", u"mk-MK"},
    {u"ml", u"ml-IN"},
    {u"mn", u"mn-MN"},
    {u"mr", u"mr-IN"},
    {u"mt", u"mt-MT"},
    {u"my", u"my-MM"},
    {u"nb", u"nb-NO"},
    {u"nn", u"nn-NO"},
    {u"ny", u"ny-MW"},
    {u"oc", u"oc-FR"},
    {u"or", u"or-IN"},
    {u"pa", u"pa-IN"},
    {u"pl", u"pl-PL"},
    {u"ps", u"ps-AF"},
    {u"qu", u"qu-PE"},
    {u"rm", u"rm-CH"},
    {u"ro", u"ro-RO"},
    {u"ru", u"ru-RU"},
    {u"sa", u"sa-IN"},
    {u"sd", u"sd-PK"},
    {u"sk", u"sk-SK"},
    {u"sl", u"sl-SI"},
    {u"sm", u"sm-SM"},
    {u"sq", u"sq-AL"},
    {u"st", u"st-ZA"},
    {u"su", u"su-ID"},
    {u"ta", u"ta-IN"},
    {u"te", u"te-IN"},
    {u"tg", u"tg-TJ"},
    {u"th", u"th-TH"},
    {u"tl", u"tl-PH"},
    {u"tn", u"tn-ZA"},
    {u"to", u"to-TO"},
    {u"tr", u"tr-TR"},
    {u"ts", u"ts-ZA"},
    {u"tt", u"tt-RU"},
    {u"uk", u"uk-UA"},
    {u"ur", u"ur-PK"},
    {u"vi", u"vi-VN"},
    {u"wo", u"wo-SN"},
    {u"xh", u"xh-ZA"},
    {u"zu", u"zu-ZA"},
    // Languages with several regions or scripts: the one a bare subtag usually means.
    {u"ar", u"ar-AE"},
    {u"iu", u"iu-Latn-CA"},
    {u"ky", u"ky-KZ"},
    {u"bs", u"bs-Latn-BA"},
    {u"ms", u"ms-MY"},
    {u"cr", u"cr-Latn-CA"},
    {u"nl", u"nl-NL"},
    {u"de", u"de-DE"},
    {u"no", u"nb-NO"},
    {u"en", u"en-US"},
    {u"pt", u"pt-PT"},
    {u"es", u"es-ES"},
    {u"sr", u"sr-Latn-RS"},
    {u"fa", u"fa-IR"},
    {u"sv", u"sv-SE"},
    {u"fr", u"fr-FR"},
    {u"sw", u"sw-TZ"},
    {u"it", u"it-IT"},
    {u"tk", u"tk-TM"},
    {u"zh", u"zh-CN"},
    {u"uz", u"uz-Cyrl-UZ"},
    // Azerbaijani is written in the Latin script today, and the text detector
    // recognises it only in that script.
    {u"az", u"az-Latn-AZ"},
};

// The built-in data in the form lookups need. It is filled by its constructor and then only read
// through a const reference, so threads can share it without a lock.
struct SharedTables
{
    // The codes in their original casing, sorted; the order of the array survives only in the
    // spellings.
    QStringList codeList;
    // Keyed by the lower-case "-" form alone. Aliases and "_" forms are left out on purpose of
    // hasCode(), which must not report them as codes.
    QHash<QString, QString> nameByCode;
    // Keyed by each lower-case spelling: the "-" form, the "_" form and the aliases.
    QHash<QString, QString> codeBySpelling;
    /// Every spelling, in the order path guesses try them.
    QStringList spellings;

    // Fills the tables in two passes over the codes and one over the aliases. Full codes go into
    // the spellings before the aliases, so a path guess tries "de-at" before the bare "de".
    SharedTables()
    {
        for (const CodeName& entry : builtinLanguages) {
            const QString code = QString::fromUtf16(entry.code);
            nameByCode.insert(code.toLower(), QString::fromUtf16(entry.name));
            codeList.append(code);
        }
        // Only this list is sorted. Sorting the spellings as well would change which code a path
        // guess finds first.
        std::sort(codeList.begin(), codeList.end());

        // Walks the array and not the sorted list, to keep the array's order. Each code yields two
        // neighbouring spellings: "sr-Latn-RS" gives "sr-latn-rs" and then "sr_latn_rs", both
        // standing for "sr-Latn-RS".
        for (const CodeName& entry : builtinLanguages) {
            const QString code = QString::fromUtf16(entry.code);
            QString spelling = code.toLower();
            codeBySpelling.insert(spelling, code);
            spellings.append(spelling);
            // Changes the local string only; the hash key and the list item made above keep their
            // "-".
            spelling.replace(u'-', u'_');
            codeBySpelling.insert(spelling, code);
            spellings.append(spelling);
        }
        for (const AliasCode& entry : builtinAliases) {
            const QString alias = QString::fromUtf16(entry.alias).toLower();
            // An insert replaces an existing key, so an alias that equals the spelling of a code
            // would take that spelling over.
            codeBySpelling.insert(alias, QString::fromUtf16(entry.code));
            spellings.append(alias);
        }
    }
};

const SharedTables& sharedTables()
{
    // Built on first use; a function-local static is initialised exactly once
    // even when the first uses race on several threads.
    static const SharedTables tables;
    return tables;
}

// Reads the custom languages in the order of the project's list, which matters because a later
// duplicate wins. Needs a project with an editor configuration and a custom language list, as both
// are dereferenced directly.
QList<LanguageCodes::CustomCode> customCodesOf(const Project& project)
{
    QList<LanguageCodes::CustomCode> codes;
    const CustomLanguageList* list = project.editorConfiguration()->customLanguages();
    for (int i = 0; i < list->count(); ++i) {
        const CustomLanguage* language = list->at(i);
        codes.append({language->code(), language->name()});
    }
    return codes;
}

} // namespace

// Qt containers share their data until one copy is written to, so this costs three reference
// counts and not three deep copies.
LanguageCodes::LanguageCodes()
    : m_codeList(sharedTables().codeList)
    , m_nameByCode(sharedTables().nameByCode)
    , m_codeBySpelling(sharedTables().codeBySpelling)
{
}

// Starts from the built-in tables and lets each custom language overwrite what it shares with
// them. Of two custom codes that differ only in case, the later one gets the name and the
// spellings.
LanguageCodes::LanguageCodes(const QList<CustomCode>& customLanguages)
    : LanguageCodes()
{
    // Without custom languages nothing is written, so the containers stay shared with the built-in
    // tables and need no new sort.
    if (customLanguages.isEmpty())
        return;
    for (const CustomCode& custom : customLanguages) {
        const QString key = custom.code.toLower();
        // Appended even if the code is known already. A custom "DE-de" is listed next to "de-DE",
        // while normalizeCode("de_de") now gives "DE-de". The alias "de" still leads to "de-DE",
        // since only the two full spellings are replaced.
        m_codeList.append(custom.code);
        m_nameByCode.insert(key, custom.name);
        m_codeBySpelling.insert(key, custom.code);
        // Works on a copy because replace() changes the string in place.
        m_codeBySpelling.insert(QString(key).replace(u'-', u'_'), custom.code);
    }
    // The custom codes were appended at the end, so the order that codes() promises has to be
    // restored.
    std::sort(m_codeList.begin(), m_codeList.end());
}

// The custom languages are read here once. Later changes to the project's list do not reach this
// table; a new one has to be made.
LanguageCodes::LanguageCodes(const Project& project)
    : LanguageCodes(customCodesOf(project))
{
}

LanguageCodes LanguageCodes::forProject(const QSharedPointer<Project>& project)
{
    // The table holds copies of the strings and no reference to the project, so it may outlive it.
    return project ? LanguageCodes(*project) : LanguageCodes();
}

QStringList LanguageCodes::codes() const
{
    return m_codeList;
}

// Finds the "-" form only: with the built-in table "PT-br" gives "Portuguese - Brazil", but
// "pt_BR" and "pt" give "". Pass other spellings through normalizeCode() first.
QString LanguageCodes::languageName(const QString& code) const
{
    return m_nameByCode.value(code.toLower());
}

// One exact lookup with no fallback to a shorter form: "PT_br" gives "pt-BR", but "de-XX" gives ""
// and not the code for "de". Mixed separators such as "sr_Latn-RS" are unknown too, since a code
// is entered with all "-" or all "_".
QString LanguageCodes::normalizeCode(const QString& spelling) const
{
    return m_codeBySpelling.value(spelling.toLower());
}

// Runs parallel to pathPatterns(), which has three patterns for each spelling: the pattern at
// index i belongs to the spelling at i / 3.
const QStringList& LanguageCodes::pathSpellings()
{
    return sharedTables().spellings;
}

const QList<QRegularExpression>& LanguageCodes::pathPatterns()
{
    // Apart from the tables: compiling the patterns takes longer than everything else
    // together, and only path guesses need them. Made once, also when first uses race.
    static const QList<QRegularExpression> patterns = [] {
        const QStringList& spellings = sharedTables().spellings;
        QList<QRegularExpression> result;
        // "\W" stays ASCII (no Unicode properties), so any non-ASCII character
        // separates like punctuation does.
        result.reserve(spellings.size() * 3);
        // The three patterns of a spelling stay together, so a longer spelling is tried in every
        // position before a later, shorter one. In "/de_de/" both "de_de" and "de" would match;
        // the full spelling comes first and decides.
        for (const QString& spelling : spellings) {
            // Escaping keeps the "-" in a spelling literal.
            const QString s = QRegularExpression::escape(spelling);
            // Group 1 captures the spelling without its separators. "_" is listed beside "\W"
            // because it counts as a word character. The patterns are lower case and set no case
            // option, so they match lower-case text only.
            result.append(QRegularExpression(u"[_\\W](" % s % u")[_\\W]"));
            // The end and the start need patterns of their own, as the first one demands a
            // character on both sides. Text that is nothing but the spelling matches none of the
            // three.
            result.append(QRegularExpression(u"[_\\W](" % s % u")$"));
            result.append(QRegularExpression(u"^(" % s % u")[_\\W]"));
        }
        // Compiles now, inside the guarded initialisation; otherwise QRegularExpression would put
        // that off until a pattern is first used.
        for (QRegularExpression& pattern : result)
            pattern.optimize();
        return result;
    }();
    return patterns;
}
