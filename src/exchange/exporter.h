#pragma once

#include "model/lexonerror.h"

#include <QList>
#include <QSharedPointer>
#include <QStringConverter>
#include <QStringList>

#include <functional>

class ConceptNode;
class Project;

/// Writes the exchange table of a project's IDs to a file: a header row ("Package",
/// "Translation ID", optionally "Description", per language its code and optionally
/// "<code> approved", optionally "Comment") and one row per ID in tree-path order.
/// One instance serves one export; it only reads the model, and only while it prepares.
class Exporter
{
public:
    Exporter();
    virtual ~Exporter();

    Exporter(const Exporter&) = delete;
    Exporter& operator=(const Exporter&) = delete;

    void setProject(const QSharedPointer<Project>& project) { m_project = project; }
    /// Replaces the IDs to export and sorts them by tree path (natural order).
    void setConcepts(const QList<ConceptNode*>& concepts);
    void setIncludeDescription(bool include) { m_includeDescription = include; }
    void setIncludeComments(bool include) { m_includeComments = include; }
    void setIncludeApprovedFlags(bool include) { m_includeApprovedFlags = include; }

    QList<ConceptNode*> concepts() const { return m_concepts; }

    /// Writes the table for the languages (in column order) to the file: prepare, then write.
    /// Every failure comes back as the error; nothing is thrown. Nothing is written unless the
    /// project, the IDs and the languages are there.
    LexonError exportTranslations(const QStringList& languageCodes, const QString& fileName);

    /// The export's first half, on the model's (the GUI) thread: checks the preconditions and
    /// reads the table for the languages from the model.
    LexonError prepare(const QStringList& languageCodes);
    /// The second half: writes the table prepare read to the file. It reads no model object,
    /// so it may run on another thread while the window goes on painting (one call at a time).
    LexonError write(const QString& fileName);

protected:
    /// Reads the table from the model (throws Error).
    virtual void readTable(const QStringList& languageCodes) = 0;
    /// Writes what readTable read (throws Error); touches no model object.
    virtual void writeTable(const QString& fileName) = 0;

    /// Throws the first unmet precondition: no project, no IDs, no languages.
    void checkPreconditions(const QStringList& languageCodes) const;
    QStringList writeHeaderRow(const QStringList& languageCodes) const;
    /// The data row of one ID, cell by cell under the header's columns. Each cell but the
    /// approved ones goes through textCell.
    QStringList dataRow(const ConceptNode* node, const QStringList& languageCodes,
                        const std::function<QString(const QString&)>& textCell) const;
    /// Throws Error "Export failed: <text>" when failed is true.
    static void throwIfFailed(bool failed, const QString& text);

    QSharedPointer<Project> m_project;
    QList<ConceptNode*> m_concepts;
    bool m_includeDescription = false;
    bool m_includeComments = false;
    bool m_includeApprovedFlags = false;
    QStringConverter::Encoding m_encoding = QStringConverter::Utf8;
};
