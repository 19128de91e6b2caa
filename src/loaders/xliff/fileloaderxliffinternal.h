#pragma once

// What the files of the XLIFF loader share: the file's vocabulary, what the stream reader
// makes of a file, and the loader's own structures. Used by src/loaders/fileloaderxliff*.cpp
// and their tests only.

#include "loaders/xliff/fileloaderxliff.h"
#include "properties/io/xmlhelpers.h"

#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <utility>

namespace xliff {

struct SpanTable;

inline const QString unitTag = QStringLiteral("trans-unit");
inline const QString xmlSpaceAttribute = QStringLiteral("xml:space");
inline const QString sourceTag = QStringLiteral("source");
inline const QString targetTag = QStringLiteral("target");
inline const QString noteTag = QStringLiteral("note");
inline const QString idAttribute = QStringLiteral("id");
inline const QString fromAttribute = QStringLiteral("from");
inline const QString fileTag = QStringLiteral("file");
inline const QString bodyTag = QStringLiteral("body");
inline const QString sourceLanguageAttribute = QStringLiteral("source-language");
inline const QString targetLanguageAttribute = QStringLiteral("target-language");
// Wraps a text while it is written out; never part of a file.
inline const QString wrapperTag = QStringLiteral("lx-text");
/// Spaces per level of the layout that saves write.
inline constexpr int layoutIndent = 2;
/// Where a reader of a file as a stream stands towards the first file element, whose
/// languages are the file's and whose body takes the units a save adds.
enum class FirstFile { NotYet, Inside, After };

/// Follows a stream's elements to the body of the first file element.
class FirstFileTracker
{
public:
    enum class Start {
        Other,
        /// The first file element.
        FirstFile,
        /// A body directly inside the first file element.
        FirstFileBody
    };
    /// What the element that starts at depth (the document element at 1) is.
    template<typename Name>
    Start start(int depth, Name name)
    {
        if (depth == 2 && m_state == FirstFile::NotYet && name == fileTag) {
            m_state = FirstFile::Inside;
            return Start::FirstFile;
        }
        if (depth == 3 && m_state == FirstFile::Inside && name == bodyTag)
            return Start::FirstFileBody;
        return Start::Other;
    }
    /// An element ended at depth.
    void end(int depth)
    {
        if (depth == 2 && m_state == FirstFile::Inside)
            m_state = FirstFile::After;
    }

private:
    FirstFile m_state = FirstFile::NotYet;
};

/// Whether elements in this namespace are XLIFF's: XLIFF 1.x's, or none (files that declare no
/// namespace).
bool isXliffNamespace(QStringView uri);

/// Names the elements of a stream read without namespace processing as XLIFF knows them: by
/// namespace and local name, so that `<x:trans-unit xmlns:x="urn:oasis:...">` is a unit as
/// `<trans-unit>` is. The document's XLIFF namespace is its root's (XLIFF 1.x's, or none for
/// files that declare none). Told of every start and end of an element, in order.
class XliffNames
{
public:
    /// The element's local name where it is in XLIFF's namespace, else an empty view; valid
    /// while the name is. Declarations among the attributes count for the element itself.
    template<typename Attributes>
    QStringView start(QStringView qualifiedName, const Attributes& attributes)
    {
        ++m_depth;
        for (const auto& attribute : attributes) {
            const QStringView name = attribute.qualifiedName();
            if (name.startsWith(u"xmlns") && (name.size() == 5 || name.at(5) == u':'))
                m_declarations.append(
                    {name.size() == 5 ? QString() : name.sliced(6).toString(), attribute.value().toString(), m_depth});
        }
        return resolve(qualifiedName);
    }
    void end();

private:
    QStringView resolve(QStringView qualifiedName);
    struct Declaration
    {
        QString prefix;
        QString uri;
        int depth;
    };
    QList<Declaration> m_declarations;
    int m_depth = 0;
    bool m_rootIsXliff = false;
    QString m_rootUri;
};

/// The element's local name where it is in its document's XLIFF namespace (the root's, see
/// XliffNames), else empty.
QString xliffName(const QDomElement& element);
/// The first child of parent that is XLIFF's element of that local name; plainNames: the
/// document names its elements without prefixes or other namespaces, so the tag tells.
QDomElement firstXliffChild(const QDomElement& parent, const QString& localName, bool plainNames);

/// The line of every unit's start tag, in document order.
QList<int> unitLines(const QByteArray& data);

/// Whether a file with these languages keeps its own language's texts in targets: its target
/// language is its source language (or names the given language, see namesLanguage). There a
/// unit's source may hold something else, such as a key.
bool keepsTextsInTargets(const QString& sourceLanguage, const QString& targetLanguage, const QString& language);
/// Whether such a file's sources are texts of the given language, so that a unit without a
/// target keeps its text in its source: the file names no other language for them (its source
/// language names the given one, or is its target language, or is not named). A file written
/// as another language's translation (a new language's file before that language became the
/// source) holds that other language's texts there, which are no texts of its own.
bool keepsSourcesInOwnLanguage(const QString& sourceLanguage, const QString& targetLanguage, const QString& language);
/// Whether a file read as a translation keeps that language's texts in its sources: it names
/// the language as the one it was written in, and no language it is translated to (the file
/// of a former source language, once the source is switched to another).
bool keepsTextsInSources(const QString& sourceLanguage, const QString& targetLanguage, const QString& language);
/// Whether a language attribute of a file names the language of a project's code: the code in
/// any spelling ("fr_fr" for "fr-FR"), or the code's language alone ("fr" for "fr-FR").
bool namesLanguage(const QString& attribute, const QString& code);
/// The languages of the first file element of a file's bytes, read no further than that
/// element (empty where it has none, or the bytes are no XML).
void firstFileLanguages(const QByteArray& data, QString* sourceLanguage, QString* targetLanguage);

/// Whether a target's state asks for a translation still to be written.
template<typename Text>
bool stateAsksForTranslation(const Text& state)
{
    return QAnyStringView::equal(state, QLatin1StringView("new"))
        || QAnyStringView::equal(state, QLatin1StringView("needs-translation"));
}
/// Whether a target's state claims that its translation is done: an empty target cannot.
template<typename Text>
bool stateClaimsFinished(const Text& state)
{
    return QAnyStringView::equal(state, QLatin1StringView("translated"))
        || QAnyStringView::equal(state, QLatin1StringView("signed-off"))
        || QAnyStringView::equal(state, QLatin1StringView("final"));
}

/// Text as the XML writer puts it into an element whose layout it leaves alone (a carriage
/// return as a reference); false for a character XML cannot hold, which the writer refuses.
bool appendEscaped(QString& out, const QString& text);
/// Where the run of text's characters from position from on that appendEscaped leaves as
/// they are (no escape, no control character but tab and line feed, nothing from U+D800 on)
/// ends, read in blocks of eight: from itself, or the start of the first block that holds
/// another character or of the last few characters, which are for the caller to look at.
/// Sets beyondAscii, where given, when the run holds a character beyond ASCII.
qsizetype plainTextEnd(QStringView text, qsizetype from, bool* beyondAscii = nullptr);
/// What a load reports of one unit.
struct StreamedUnit
{
    QString id;
    int line = 0;
    /// The text of the unit's first source and first target child: null when there is none.
    QString source;
    QString target;
    QString description = QString(QLatin1String(""));
    /// The unit is marked translate="no".
    bool untranslatable = false;
};

/// What a load needs of a file, read in one pass without a document.
struct StreamedFile
{
    /// The languages of the first file element.
    QString sourceLanguage;
    QString targetLanguage;
    /// The units with an id, in document order.
    QList<StreamedUnit> units;
};

/// Reads the file for a load: the units' texts and descriptions. False for whatever the
/// document road has to decide: errors of any kind, units inside units, markup, comments or
/// CDATA inside a text; that road then gives the same results or the error.
/// keepSources off, the units' sources are checked as ever but not kept (a load of a file
/// whose texts are in its targets).
/// Files as saves write them are read by scanStreamed; the others by readStreamedByQt.
bool readStreamed(const QByteArray& data, StreamedFile& result, bool keepSources = true);
/// readStreamed through Qt's stream reader, for any file.
bool readStreamedByQt(const QByteArray& data, StreamedFile& result, bool keepSources = true);
/// readStreamed over the bytes, for well-formed UTF-8 files of elements, attributes, texts
/// and comments only, with the same result as readStreamedByQt. False, with result in any
/// state, for whatever it is not sure of: anything else, errors, and whatever Qt's reader
/// would not read to the end (which that reader then decides).
/// spans, where given (an empty table): filled in the same pass as scanSpans fills it from the
/// same bytes, where the scan reads them and spansRead is set; spansRead is cleared where
/// scanSpans would not take them (spans are then in any state).
bool scanStreamed(const QByteArray& data, StreamedFile& result, bool keepSources = true, SpanTable* spans = nullptr,
                  bool* spansRead = nullptr);

} // namespace xliff

// A file's units grow one by one into a list: moved in memory as they are.
Q_DECLARE_TYPEINFO(xliff::StreamedUnit, Q_RELOCATABLE_TYPE);

/// One XLIFF document with what the loader knows of it.
struct FileLoaderXLIFF::Document
{
    QDomDocument document;
    QDomElement body;
    /// The unit of each ID; of several units with one ID, the last.
    QHash<QString, QDomElement> units;
    /// Per unit that repeats an earlier unit's ID: the ID, its line and the first unit's line.
    struct Duplicate
    {
        QString id;
        int line;
        int firstLine;
    };
    QList<Duplicate> duplicates;
    /// The IDs in the order of their units in the document.
    QStringList ids;
    XmlAttributeOrder attributeOrder;
    /// See FileLoaderXLIFF::setShortcuts: off, plain texts go through the writer too.
    bool shortcuts = true;
    /// Whether every XLIFF element is named by its tag alone (no prefix, no other namespace),
    /// as most files are; else names go through xliffName.
    bool plainNames = true;
    /// The XLIFF child of that local name (see firstXliffChild).
    QDomElement child(const QDomElement& parent, const QString& localName) const
    {
        return xliff::firstXliffChild(parent, localName, plainNames);
    }

    /// Whether the document keeps its own language's texts in targets, as files do whose
    /// target language is their source language (or the given language): there a unit's
    /// source may hold something else, such as a key.
    bool holdsTextsInTargets(const QString& language) const;
    /// The element's content as XML text. Attributes of inline elements come in the order
    /// the file gave them, not in the order of the DOM's hash, which differs from run to run.
    QString innerMarkup(const QDomElement& element) const;
};
