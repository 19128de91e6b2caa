/*
 * Holds what the export formats share: the order of the rows, the preconditions, and the cells of
 * the header and of each data row. An export runs in two halves: prepare lets the subclass read
 * its table from the model, write lets it put that table into the file, so the subclass has to
 * keep the table in between. Failures travel as thrown Error inside each half and leave it as a
 * LexonError.
 */
#include "exchange/exporter.h"

#include "core/error.h"
#include "model/conceptnode.h"
#include "model/project.h"
#include "model/translation.h"
#include "model/treenode.h"

#include <algorithm>

Exporter::Exporter() = default;

Exporter::~Exporter() = default;

void Exporter::setConcepts(const QList<ConceptNode*>& concepts)
{
    m_concepts = concepts;
    // Sorts the exporter's own copy of the list. Being stable, it keeps IDs that compare equal in
    // the order they were given.
    std::stable_sort(m_concepts.begin(), m_concepts.end(),
                     [](const ConceptNode* a, const ConceptNode* b) { return TreeNode::lessThanByTreePath(a, b); });
}

LexonError Exporter::exportTranslations(const QStringList& languageCodes, const QString& fileName)
{
    const LexonError prepared = prepare(languageCodes);
    // A failed check or read ends here, before the file is touched.
    if (prepared.isSet())
        return prepared;
    return write(fileName);
}

LexonError Exporter::prepare(const QStringList& languageCodes)
{
    try {
        checkPreconditions(languageCodes);
        readTable(languageCodes);
    } catch (const Error& error) {
        return LexonError::fromError(error);
    }
    return LexonError::noError;
}

LexonError Exporter::write(const QString& fileName)
{
    try {
        writeTable(fileName);
    } catch (const Error& error) {
        return LexonError::fromError(error);
    }
    return LexonError::noError;
}

void Exporter::checkPreconditions(const QStringList& languageCodes) const
{
    throwIfFailed(m_project.isNull(), QStringLiteral("no project set"));
    throwIfFailed(m_concepts.isEmpty(), QStringLiteral("no translation ids found"));
    throwIfFailed(languageCodes.isEmpty(), QStringLiteral("no languages selected"));
}

// For de and fr with flags and comments but no descriptions this gives Package, Translation ID,
// de, de approved, fr, fr approved, Comment. Importer::mapColumns finds its columns by these same
// headings, compared in lower case, so a heading changed here must change there too.
QStringList Exporter::writeHeaderRow(const QStringList& languageCodes) const
{
    QStringList header{QStringLiteral("Package"), QStringLiteral("Translation ID")};
    if (m_includeDescription)
        header << QStringLiteral("Description");
    for (const QString& code : languageCodes) {
        header << code;
        if (m_includeApprovedFlags)
            header << code + QStringLiteral(" approved");
    }
    if (m_includeComments)
        header << QStringLiteral("Comment");
    return header;
}

// Cells must be appended in the order of writeHeaderRow and under the same three switches, or they
// end up under the wrong heading.
QStringList Exporter::dataRow(const ConceptNode* node, const QStringList& languageCodes,
                              const std::function<QString(const QString&)>& textCell) const
{
    QStringList row;
    row << textCell(node->treePath().value(0)) << textCell(node->translationId(WithoutPackage));
    if (m_includeDescription)
        row << textCell(node->description());
    for (const QString& code : languageCodes) {
        const QList<Translation*> translations = node->translationsForLanguage(code);
        row << textCell(joinTranslationTexts(node, translations));
        if (m_includeApprovedFlags) {
            // An ID without a translation in this language still gets a cell, which keeps later
            // columns aligned; it is empty rather than FALSE. With plural forms the first one's
            // flag stands for all.
            if (translations.isEmpty())
                row << QString();
            else
                row << (translations.first()->isApproved() ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
        }
    }
    if (m_includeComments)
        row << textCell(node->comment());
    return row;
}

void Exporter::throwIfFailed(bool failed, const QString& text)
{
    if (failed)
        throw Error(QStringLiteral("Export failed: ") + text);
}
