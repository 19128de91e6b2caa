#pragma once

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>

class ConceptNode;

/// What the consistency check is asked to look at.
struct ConsistencyCheckRequest
{
    QString sourceLanguage;
    QString languageToCheck;
    QList<ConceptNode*> concepts;
    QString instructions;
};

/// One finding of the check.
struct ConsistencyCheckResult
{
    QString id;
    QString language;
    QString currentText;
    QString suggestedText;
    QString explanation;
};

using ConsistencyCheckResultList = QList<ConsistencyCheckResult>;

Q_DECLARE_METATYPE(ConsistencyCheckResultList)

/// The online check of existing translations. It answers through its signals: an estimate
/// of the seconds the check takes, then the result, a failure or the confirmation of an abort.
class ConsistencyCheckService : public QObject
{
    Q_OBJECT
public:
    ConsistencyCheckService();
    ~ConsistencyCheckService() override;

    virtual void startCheck(const ConsistencyCheckRequest& request);
    /// Asks the check to stop; `checkAborted` follows once it has.
    virtual void abort();

signals:
    void estimatedExecutionTime(int seconds);
    void resultAvailable(const ConsistencyCheckResultList& results);
    void checkFailed(const QString& message);
    void checkAborted();
};
