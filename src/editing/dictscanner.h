#pragma once

#include "spellcheck/loader.h"

#include <QMap>
#include <QString>
#include <QStringList>

class QDomElement;

/// Finds hunspell dictionaries through their descriptions ("dictionaries.xcu" files of
/// office-suite dictionary extensions) below the given folders. The last registration of
/// a code wins.
class DictScanner
{
public:
    DictScanner();
    virtual ~DictScanner();

    /// Reads every description below the folders, in order; a bad description is reported
    /// on Qt's warning channel and skipped from the failing point on.
    QMap<QString, Sonnet::DictFiles> scan(const QStringList& folders);

    /// These throw Error.
    void parseDictionariesXcu(const QString& path);
    void parseDictionaryNode(const QDomElement& node, const QString& path);
    void findDictionaryFiles(const QString& locales, const QString& locations, const QString& path);
    static QString propValue(const QDomElement& prop);
    static void expectTag(const QDomElement& element, const QString& tag);
    static void expectAttribute(const QDomElement& element, const QString& name, const QString& value);

private:
    QMap<QString, Sonnet::DictFiles> m_dictionaries;
};

/// Scans the program's and the user's "dict" folders and hands the result to the spell
/// checker, replacing what it knew.
void findAndLoadDictionaries();
