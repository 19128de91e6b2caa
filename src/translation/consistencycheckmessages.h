#pragma once

#include "model/lexonerror.h"
#include "translation/consistencycheckresult.h"

#include <QList>
#include <QString>

class ConceptNode;

/// What an estimate or a check is asked for. The concepts are pointers into the open
/// project, read when the request is sent.
struct ConsistencyCheckRequest
{
    QString sourceLanguage;
    QString targetLanguage;
    QList<ConceptNode*> concepts;
    /// Free text for the service; a text that begins with "mode:" names the service's mode
    /// instead.
    QString instructions;
};

// What the parse operations of the check return: the record, and an error that is set on
// failure (the other fields then keep their empty values).
struct ConsistencyCheckEstimate
{
    int estimatedQuota = 0;
    QString warning;
    LexonError error = LexonError::noError;
};

struct ConsistencyCheckJob
{
    QString jobId;
    /// Seconds.
    int estimatedExecutionTime = 0;
    LexonError error = LexonError::noError;
};

struct ConsistencyCheckResultReply
{
    ConsistencyCheckResultList results;
    LexonError error = LexonError::noError;
};
