/*
 * Answers which language codes have a downloadable dictionary from one JSON object in a
 * function-local static, so the queries read the same table whichever instance they are called on.
 * The constructor fills that table from the compiled-in resource, the lookups only read it, and
 * logCoverage() compares its keys with the codes LanguageCodes lists.
 */
#include "editing/dictionarylist.h"

#include "core/error.h"
#include "core/filetools.h"
#include "core/glogstream.h"
#include "loaders/gettext/languagecodes.h"
#include "services/urlprovider.h"

#include <QJsonDocument>
#include <QJsonObject>

// Q_INIT_RESOURCE does not work inside a namespace, so this function stands outside the anonymous
// one below.
static void registerDictionaryResource()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(editing);
        return true;
    }();
    Q_UNUSED(registered)
}

namespace {

QJsonObject& table()
{
    static QJsonObject dictionaries;
    return dictionaries;
}

} // namespace

DictionaryList::DictionaryList()
{
    if (!table().isEmpty())
        return;
    registerDictionaryResource();
    try {
        const QByteArray text = FileTools::readFile(QStringLiteral(":/dictionaries.json"), true);
        // Text that is no JSON object gives an empty object without an exception, so nothing is
        // logged in that case.
        table() = QJsonDocument::fromJson(text).object();
    } catch (const Error&) {
        // A broken build, not a user's doing: no download is offered, the program goes on.
        gLog("DictionaryList::DictionaryList", CRIT) << "Failed to load dictionary list";
    }
}

QStringList DictionaryList::languages() const
{
    return table().keys();
}

bool DictionaryList::hasDictionary(const QString& code) const
{
    return table().contains(code);
}

QUrl DictionaryList::downloadUrl(const QString& code) const
{
    const auto it = table().constFind(code);
    if (it == table().constEnd())
        return QUrl();
    return UrlProvider().dictionaryUrl(it.value().toString());
}

void DictionaryList::logCoverage() const
{
    const LanguageCodes languageCodes;
    QStringList known = languageCodes.codes();
    QStringList spare = table().keys();
    // keys() returns a separate list, so shrinking the spare list does not disturb the loop.
    for (const QString& code : table().keys()) {
        if (known.contains(code)) {
            known.removeAll(code);
            spare.removeAll(code);
        }
    }
    gLog("DictionaryList", WARN) << "Dicts not used by LX: " << spare.join(QStringLiteral(", "));
    gLog("DictionaryList", WARN) << "LX languages without dict:" << known.join(QStringLiteral(", "));
    for (const QString& code : known) {
        // For "pt-BR" the base is "pt", whose normalised form may be in the table although the
        // full code is not.
        const QString base = code.section(u'-', 0, 0);
        const QString fallback = languageCodes.normalizeCode(base);
        if (table().contains(fallback))
            gLog("DictionaryList", WARN) << code << ": use fallback" << fallback << "?";
    }
}
