/*
 * Supplies the gettext plural rule for a language and reads the number of forms out of a rule.
 * pluralFormsOfFile joins the two: the count from a file's header comes first, and the table's
 * rule serves only a header that has no rule. An unknown language gives an empty rule, which in
 * turn counts as -1.
 */
#include "loaders/gettext/pluralforms.h"

#include <QHash>

namespace {

const char* const oneForm = "nplurals=1; plural=0;";
const char* const notOne = "nplurals=2; plural=(n != 1);";
const char* const aboveOne = "nplurals=2; plural=(n > 1);";
// Form 0 takes 1, 21 and 31 but not 11; form 1 takes 2 to 4 and 22 to 24 but not 12 to 14; the
// rest, such as 5, 11 and 12, take form 2.
const char* const eastSlavic = "nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || "
                               "n%100>=20) ? 1 : 2);";
const char* const westSlavic = "nplurals=3; plural=(n==1) ? 0 : (n>=2 && n<=4) ? 1 : 2;";

/// The rules of the languages gettext's documentation lists, by the language's code.
const QHash<QString, QString>& rules()
{
    // Built on the first call and only read afterwards. Keys must be in lower case with
    // underscores, the shape gettextPluralForms gives a code before looking it up; a code listed
    // twice would keep the later rule.
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> result;
        const auto add = [&result](std::initializer_list<const char*> codes, const char* rule) {
            for (const char* code : codes)
                result.insert(QString::fromLatin1(code), QString::fromLatin1(rule));
        };
        add({"ja", "ko", "zh", "vi", "th", "id", "ms", "lo", "km", "my", "ka", "jv", "su", "bo", "dz", "yo", "wo"},
            oneForm);
        add({"en", "de", "nl", "sv", "da", "no", "nb", "nn",  "fi", "et", "el", "it", "es",  "pt",  "ca", "eu", "gl",
             "hu", "bg", "tr", "he", "af", "sq", "az", "eo",  "fo", "fy", "kk", "ky", "mn",  "ne",  "ps", "sw", "ta",
             "te", "ur", "ml", "mr", "bn", "gu", "hi", "kn",  "pa", "si", "as", "or", "ast", "nds", "lb", "rm", "ku",
             "uz", "tk", "tt", "ug", "xh", "zu", "so", "nso", "ha", "ig", "yi", "an", "sc",  "hy"},
            notOne);
        // "pt_br" has an entry of its own because its rule differs from that of "pt": 0 takes the
        // singular form here and the plural one there.
        add({"fr", "pt_br", "oc", "br", "fil", "tl", "ti", "wa", "ln", "mg", "am", "fa", "tg"}, aboveOne);
        add({"ru", "uk", "be", "sr", "hr", "bs"}, eastSlavic);
        add({"cs", "sk"}, westSlavic);
        // Unlike the rule shared by "ru" and others, only 1 itself takes form 0, so 21 takes form
        // 2; unlike that of "cs", 22 takes form 1.
        add({"pl"}, "nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);");
        add({"lt"}, "nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && (n%100<10 || n%100>=20) ? 1 : 2);");
        add({"lv"}, "nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n != 0 ? 1 : 2);");
        add({"ro"}, "nplurals=3; plural=(n==1 ? 0 : (n==0 || (n%100 > 0 && n%100 < 20)) ? 1 : 2);");
        add({"sl"}, "nplurals=4; plural=(n%100==1 ? 0 : n%100==2 ? 1 : n%100==3 || n%100==4 ? 2 : 3);");
        add({"ga"}, "nplurals=5; plural=(n==1 ? 0 : n==2 ? 1 : n<7 ? 2 : n<11 ? 3 : 4);");
        add({"ar"},
            "nplurals=6; plural=(n==0 ? 0 : n==1 ? 1 : n==2 ? 2 : n%100>=3 && n%100<=10 ? 3 : n%100>=11 ? 4 "
            ": 5);");
        add({"mk"}, "nplurals=2; plural=(n==1 || n%10==1 ? 0 : 1);");
        add({"is"}, "nplurals=2; plural=(n%10!=1 || n%100==11);");
        add({"cy"}, "nplurals=4; plural=(n==1) ? 0 : (n==2) ? 1 : (n != 8 && n != 11) ? 2 : 3;");
        add({"mt"},
            "nplurals=4; plural=(n==1 ? 0 : n==0 || ( n%100>1 && n%100<11) ? 1 : (n%100>10 && n%100<20 ) ? 2 "
            ": 3);");
        return result;
    }();
    return table;
}

} // namespace

QString gettextPluralForms(const QString& language)
{
    QString code = language.toLower();
    code.replace(u'-', u'_');
    // The table has no modifiers: "sr@latin" is looked up as "sr".
    const qsizetype modifier = code.indexOf(u'@');
    if (modifier >= 0)
        code.truncate(modifier);
    const QHash<QString, QString>& table = rules();
    // The full code goes first, so that "pt-BR" finds "pt_br"; "pt-PT" has no entry and falls back
    // to "pt" below.
    if (const auto found = table.constFind(code); found != table.constEnd())
        return found.value();
    const qsizetype underscore = code.indexOf(u'_');
    if (underscore > 0) {
        if (const auto found = table.constFind(code.left(underscore)); found != table.constEnd())
            return found.value();
    }
    return QString();
}

int pluralFormsCount(const QString& pluralForms)
{
    static const QString marker = QStringLiteral("nplurals=");
    const qsizetype at = pluralForms.indexOf(marker);
    if (at < 0)
        return -1;
    qsizetype end = at + marker.size();
    while (end < pluralForms.size() && pluralForms.at(end).isDigit())
        ++end;
    bool ok = false;
    // No digits right after the equals sign, as in "nplurals=INTEGER" or "nplurals= 2", or a
    // number too large for an int makes the conversion fail, and the result is -1. So does a count
    // of 0.
    const int count = QStringView(pluralForms).mid(at + marker.size(), end - at - marker.size()).toInt(&ok);
    return ok && count > 0 ? count : -1;
}

int pluralFormsOfFile(int headerCount, bool headerHasPluralForms, const QString& language)
{
    // Zero or a negative count means that the header gave no usable number.
    if (headerCount > 0)
        return headerCount;
    // A header with a rule of its own that names no count is left as it is.
    return headerHasPluralForms ? -1 : pluralFormsCount(gettextPluralForms(language));
}
