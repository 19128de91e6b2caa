#pragma once

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>

namespace Sonnet {

class Speller;

/// One hunspell dictionary: the language code it serves and its two files.
struct DictFiles
{
    DictFiles() = default;
    DictFiles(const QString& code, const QString& affPath, const QString& dicPath)
        : code(code)
        , affPath(affPath)
        , dicPath(dicPath)
    {
    }
    bool operator==(const DictFiles& other) const = default;

    QString code;
    QString affPath;
    QString dicPath;
};

/// The process-wide list of dictionaries and the switch for spell checking. The codes
/// handed over by init win; a dictionary installed on the system (a pair NAME.aff and
/// NAME.dic in the system folder) fills a code that init did not name, under NAME.
/// Each dictionary is opened on its first use. GUI thread only.
class Loader : public QObject
{
    Q_OBJECT

public:
    static Loader* instance();
    static void deleteInstance();

    /// Replaces the dictionaries handed over before.
    void init(const QMap<QString, DictFiles>& dictionaries);
    /// True when a dictionary serves the code as `speller` looks it up: exactly, else with
    /// "-" and "_" swapped (a system dictionary "de_DE" serves "de-DE").
    bool hasLanguage(const QString& code) const;
    /// The codes that have a dictionary, sorted.
    QStringList languages() const;
    /// The dictionary of a code, looked up as `hasLanguage` does; empty when there is none.
    DictFiles dictionary(const QString& code) const;
    /// The folder that receives the dictionaries the user installs.
    QString userDictPath() const;

    void setIsEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }

    /// The folders of the system's hunspell dictionaries, the first one's winning a code: the
    /// folder "hunspell" of each of the desktop's data folders (~/.local/share, then
    /// XDG_DATA_DIRS: /usr/local/share, /usr/share), unless one was set.
    QStringList systemDictionaryPaths() const;
    /// Reads the system's dictionaries from this folder alone (empty: the desktop's folders again).
    void setSystemDictionaryPath(const QString& path);

    /// The checker of a code: the dictionary of exactly that code, else of the code with
    /// "-" and "_" swapped; null when there is none or its files cannot be read.
    Speller* speller(const QString& code);

signals:
    /// The dictionaries or the switch changed: highlighting must be done again.
    void changed();

private:
    Loader();
    ~Loader() override;
    void refresh();
    /// The key of the code's dictionary: the code, else the code with "-" and "_" swapped;
    /// a null string when neither has one.
    QString keyOf(const QString& code) const;

    QMap<QString, DictFiles> m_given;
    QMap<QString, DictFiles> m_dictionaries;
    std::map<QString, std::unique_ptr<Speller>> m_spellers;
    QString m_systemPath; // set by setSystemDictionaryPath; empty: the desktop's folders
    bool m_enabled = true;
};

} // namespace Sonnet
