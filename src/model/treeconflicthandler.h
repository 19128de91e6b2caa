#pragma once

#include <QCoreApplication>
#include <QSharedPointer>
#include <QString>

class IErrorReporter;
class Project;
class TranslationBuffer;

/// Decides what happens when loaded IDs and the IDs of the tree cannot form one tree
/// (an ID that is also a prefix of another): switch to the format's list form, or stop.
class TreeConflictHandler
{
    Q_DECLARE_TR_FUNCTIONS(TreeConflictHandler)
public:
    explicit TreeConflictHandler(IErrorReporter* errorReporter);
    virtual ~TreeConflictHandler();

    /// The handler of the framework: the rails-yaml one for "rails-yaml", else the general one.
    static QSharedPointer<TreeConflictHandler> create(const QString& frameworkId, IErrorReporter* errorReporter);

    /// True when the load may go on and the buffer be merged into the tree.
    virtual bool handleConflicts(Project* project, TranslationBuffer* buffer, bool reloadAll);
    /// Whether handleConflicts may change IDs also where none conflict; when not, a load
    /// without conflicts needs no handler at all.
    virtual bool changesIdsWithoutConflicts() const { return false; }

protected:
    IErrorReporter* m_errorReporter;
};
