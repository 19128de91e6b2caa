/*
 * Passes what a translation loader reports on to a consumer, adding the language set here, and
 * collects the errors and warnings met on the way. The language has to be set before translations
 * are reported, since each call uses the one current at that moment. Descriptions and comments are
 * checked before they are passed on, while translations and source texts go through unchecked.
 * Problems are only recorded in lists; recording one does not stop the loading.
 */
#include "model/translationimporterobject.h"

#include "properties/io/xmlhelpers.h"

#include <QCoreApplication>

#include <QJsonDocument>
#include <QJsonParseError>

#include <utility>

#include "model/compositename.h"
#include "model/itranslationsconsumer.h"

namespace {

// Every error recorded through addError carries this code; warnings are made without one.
const LexonErrorCode loaderErrorCode = LexonErrorCode::Unusable;

} // namespace

// The methods below use the consumer without a null check, so it has to be valid for as long as
// anything is reported.
TranslationImporterObject::TranslationImporterObject(ITranslationsConsumer* consumer)
    : m_consumer(consumer)
{
}

TranslationImporterObject::~TranslationImporterObject() = default;

void TranslationImporterObject::setLanguage(const QString& languageCode, bool isSourceLanguage)
{
    m_language = languageCode;
    m_isSourceLanguage = isSourceLanguage;
}

void TranslationImporterObject::setLine(int line)
{
    // Kept here as well as passed on, because the warning in isStorable names this line.
    m_line = line;
    m_consumer->setLine(line);
}

// Returns false after recording a warning, and the caller then drops the whole text. The word in
// what is translated here, so callers must mark it with QT_TRANSLATE_NOOP in this same context for
// it to be found.
bool TranslationImporterObject::isStorable(const QStringList& path, const QString& text, const char* what)
{
    // The helper returns a position, negative when each character can be stored.
    if (firstNonXmlCharacter(text) < 0)
        return true;
    // The project file keeps descriptions and comments; one it cannot store would stop every save.
    addWarning(QCoreApplication::translate("TranslationImporterObject",
                                           "The %1 of '%2' holds a character that the project file cannot store, "
                                           "such as an unpaired surrogate; it was left out.")
                   .arg(QCoreApplication::translate("TranslationImporterObject", what), path.join(u'.')),
               m_line);
    return false;
}

void TranslationImporterObject::expectTranslations(qsizetype count)
{
    m_consumer->expectTranslations(count);
}

void TranslationImporterObject::setFileFormat(const QString& format)
{
    m_consumer->setFileFormat(format);
}

// The consumer takes the plural form before the text, the other way round from this method; both
// are strings, so the compiler would not notice a swap.
void TranslationImporterObject::addTranslation(const QStringList& path, const QString& translation,
                                               const QString& pluralForm)
{
    m_consumer->addTranslation(path, m_language, pluralForm, translation);
}

// The consumer gets the ID whole, together with the way to split it, and the list it returns goes
// back to the caller. No plural form can be given this way.
QStringList TranslationImporterObject::addTranslationOfId(const QString& id, bool split, const QString& delimiter,
                                                          const QString& translation)
{
    return m_consumer->addTranslationOfId(id, split, delimiter, m_language, QString(), translation);
}

QStringList TranslationImporterObject::addTranslationOfMessage(const QString& msgid, const QString& pluralId,
                                                               const QString& context, const QString& translation)
{
    return m_consumer->addTranslationOfMessage(msgid, pluralId, context, m_language, translation);
}

// Without line numbers the current line is left as it is.
void TranslationImporterObject::addTranslations(const QStringList& segments, const QString& counts,
                                                const QStringList& texts, const QStringList& pluralForms)
{
    addTranslations(segments, counts, texts, pluralForms, QList<int>());
}

// Reports many translations in one call, with their paths laid end to end in segments. Each
// character of counts is a number, its code being the count of segments in one path. With the
// codes 2 and 3 and five segments, the first text gets segments 0 and 1 and the second gets 2 to
// 4.
void TranslationImporterObject::addTranslations(const QStringList& segments, const QString& counts,
                                                const QStringList& texts, const QStringList& pluralForms,
                                                const QList<int>& lines)
{
    qsizetype total = 0;
    for (const QChar count : counts)
        total += count.unicode();
    // Everything is checked before the first translation is reported, so a call that does not fit
    // adds nothing, and the slices below cannot run past the end of segments. Plural forms and
    // lines may be left out altogether, but not in part.
    if (counts.size() != texts.size() || total != segments.size()
        || (!pluralForms.isEmpty() && pluralForms.size() != texts.size())
        || (!lines.isEmpty() && lines.size() != texts.size())) {
        addError(QStringLiteral("addTranslations called with lists that do not fit together"));
        return;
    }
    qsizetype at = 0;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const qsizetype count = counts.at(i).unicode();
        // Zero and negative numbers all become -1, the value that stands for no line.
        if (!lines.isEmpty())
            setLine(lines.at(i) > 0 ? lines.at(i) : -1);
        m_consumer->addTranslation(segments.mid(at, count), m_language,
                                   pluralForms.isEmpty() ? QString() : pluralForms.at(i), texts.at(i));
        at += count;
    }
    // The translations reported next name their own lines, or none.
    if (!lines.isEmpty())
        setLine(-1);
}

// Puts the context and the plural ID into the last segment of the path and leaves the others
// alone. The path returned is the one the translation was reported under, so further details of
// the same entry have to be reported with it rather than with the path passed in.
QStringList TranslationImporterObject::addTranslationWithContextAndPluralization(const QStringList& path,
                                                                                 const QString& context,
                                                                                 const QString& pluralId,
                                                                                 const QString& translation,
                                                                                 const QString& pluralForm)
{
    if (path.isEmpty()) {
        // A script bug; telling its author beats reporting a translation without an ID.
        addError(QStringLiteral("addTranslationWithContextAndPluralization called with an empty path"));
        return path;
    }
    QStringList compositePath = path;
    QString name = joinCompositeName(path.last(), pluralId, context);
    // An ID without context or plural, with nothing to escape, is its own name: the path
    // stays the one given, without a copy of the list.
    if (!name.isSharedWith(path.last()))
        compositePath.last() = std::move(name);
    addTranslation(compositePath, translation, pluralForm);
    return compositePath;
}

// The language comes from the caller here, not from setLanguage, so a file of one language can
// also report the source text of another.
void TranslationImporterObject::setSourceText(const QStringList& path, const QString& language, const QString& text,
                                              const QString& pluralForm)
{
    m_consumer->setSourceText(path, language, pluralForm, text);
}

void TranslationImporterObject::setSourceChanged(const QStringList& path)
{
    m_consumer->setSourceChanged(path);
}

void TranslationImporterObject::setDescription(const QStringList& path, const QString& description)
{
    if (isStorable(path, description, QT_TRANSLATE_NOOP("TranslationImporterObject", "description")))
        m_consumer->setDescription(path, description);
}

void TranslationImporterObject::setComment(const QStringList& path, const QString& comment)
{
    if (isStorable(path, comment, QT_TRANSLATE_NOOP("TranslationImporterObject", "comment")))
        m_consumer->setComment(path, comment);
}

// The order comes from the list of names, because a QJsonObject does not keep the order of its
// keys. Names that are absent or whose value is not an object are skipped, and parameters not
// named in the list are left out. With the names b, a, c, where a and b are objects and c is a
// string, the consumer gets b, then a.
void TranslationImporterObject::setParameters(const QStringList& path, const QJsonObject& params,
                                              const QStringList& orderedParamNames)
{
    ITranslationsConsumer::Parameters parameters;
    for (const QString& name : orderedParamNames) {
        const QJsonValue value = params.value(name);
        if (value.isObject())
            parameters.append({name, value.toObject()});
    }
    // Called even when nothing was collected, so the consumer then gets an empty list.
    m_consumer->setParameters(path, parameters);
}

// The file name is the one current when the error is recorded.
void TranslationImporterObject::addError(const QString& error, int lineNumber)
{
    m_errors.append(LexonError(loaderErrorCode, error, m_file, lineNumber));
}

void TranslationImporterObject::addWarning(const QString& warning, int lineNumber)
{
    m_warnings.append(LexonWarning(warning, m_file, lineNumber));
}

// Places a warning before ones already recorded; the index has to lie between 0 and the present
// number of warnings.
void TranslationImporterObject::insertWarning(qsizetype index, const QString& warning, int lineNumber)
{
    m_warnings.insert(index, LexonWarning(warning, m_file, lineNumber));
}

void TranslationImporterObject::proposeAsSourceLanguage()
{
    if (!m_isSourceLanguage)
        m_consumer->proposeAsSourceLanguage(m_language);
}

bool TranslationImporterObject::checkAndReportJsonError(const QString& jsonData, int lineOffset)
{
    const QByteArray bytes = jsonData.toUtf8();
    QJsonParseError parseError;
    // Parsed only for the error; the document itself is discarded.
    QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error == QJsonParseError::NoError)
        return false;
    // The parser's offset counts UTF-8 bytes, so the line feeds are counted in the bytes too.
    const qsizetype lineFeeds = bytes.left(parseError.offset).count('\n');
    addError(QStringLiteral("JSON parse error: ") + parseError.errorString(), lineOffset + int(lineFeeds) + 1);
    return true;
}
