/*
 * Merges the dictionaries handed over by init with those found on disk and opens a Speller for a
 * language when it is first asked for. A change of the sources runs through refresh, which
 * rebuilds the merged list, drops the open Spellers and then emits changed. Lookups by code go
 * through keyOf, so hasLanguage, dictionary and speller agree on what a code finds.
 */
#include "spellcheck/loader.h"

#include "spellcheck/speller.h"

#include <QDir>
#include <QStandardPaths>

namespace Sonnet {

namespace {
Loader* s_instance = nullptr;
}

Loader* Loader::instance()
{
    if (!s_instance)
        s_instance = new Loader;
    return s_instance;
}

void Loader::deleteInstance()
{
    // The open Spellers go with it. A later instance() starts afresh, without the dictionaries
    // given to init.
    delete s_instance;
    s_instance = nullptr;
}

Loader::Loader()
{
    refresh();
}

Loader::~Loader() = default;

void Loader::init(const QMap<QString, DictFiles>& dictionaries)
{
    m_given = dictionaries;
    refresh();
}

void Loader::setSystemDictionaryPath(const QString& path)
{
    m_systemPath = path;
    refresh();
}

QStringList Loader::systemDictionaryPaths() const
{
    if (!m_systemPath.isEmpty())
        return {m_systemPath};
    QStringList paths;
    for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        paths.append(data + QStringLiteral("/hunspell"));
    return paths;
}

void Loader::refresh()
{
    // The given dictionaries go in first, since the loop only fills codes that are still free. For
    // the same reason an earlier folder wins over a later one.
    m_dictionaries = m_given;
    for (const QString& path : systemDictionaryPaths()) {
        const QDir system(path);
        for (const QFileInfo& aff : system.entryInfoList({QStringLiteral("*.aff")}, QDir::Files, QDir::Name)) {
            const QString code = aff.completeBaseName();
            const QString dic = system.filePath(code + QStringLiteral(".dic"));
            if (!m_dictionaries.contains(code) && QFileInfo(dic).isFile())
                m_dictionaries.insert(code, DictFiles(code, aff.filePath(), dic));
        }
    }
    // Pointers handed out by speller() end here; the signal comes after, so that listeners fetch
    // new ones.
    m_spellers.clear();
    emit changed();
}

QString Loader::keyOf(const QString& code) const
{
    if (m_dictionaries.contains(code))
        return code;
    // The system's dictionaries are named after locales ("de_DE"), projects write "de-DE".
    QString swapped = code;
    // Both characters swap in one pass: "de-DE" becomes "de_DE", and "pt_BR" becomes "pt-BR".
    for (QChar& c : swapped) {
        if (c == QLatin1Char('-'))
            c = QLatin1Char('_');
        else if (c == QLatin1Char('_'))
            c = QLatin1Char('-');
    }
    return m_dictionaries.contains(swapped) ? swapped : QString();
}

bool Loader::hasLanguage(const QString& code) const
{
    return !keyOf(code).isNull();
}

QStringList Loader::languages() const
{
    return m_dictionaries.keys();
}

DictFiles Loader::dictionary(const QString& code) const
{
    const QString key = keyOf(code);
    return key.isNull() ? DictFiles() : m_dictionaries.value(key);
}

QString Loader::userDictPath() const
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/dict");
}

void Loader::setIsEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    emit changed();
}

Speller* Loader::speller(const QString& code)
{
    const QString key = keyOf(code);
    if (key.isNull())
        return nullptr;
    auto it = m_spellers.find(key);
    if (it == m_spellers.end()) {
        const DictFiles files = m_dictionaries.value(key);
        it = m_spellers.emplace(key, std::make_unique<Speller>(files.affPath, files.dicPath)).first;
    }
    // A Speller that could not be opened stays in the map, so its files are not tried again, nor
    // the warning repeated, until the next refresh.
    return it->second->isValid() ? it->second.get() : nullptr;
}

} // namespace Sonnet
