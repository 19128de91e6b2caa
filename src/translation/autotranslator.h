#pragma once

#include "translation/translationmessages.h"
#include "translation/translationservice.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QStringList>

class ConceptNode;
class Translation;

/// Pre-translation: fills the translations of many IDs with machine translations, as
/// undoable edits inside the caller's undo macro. One instance serves one run: `start`
/// hands every translation that needs a text to its TranslationService as one batch and
/// writes the answers in as they arrive; `cancel` stops the batch on the server.
class AutoTranslator : public QObject
{
    Q_OBJECT

public:
    /// `languageCodeMap` maps a project language code to the code the service knows it by.
    AutoTranslator(const QString& sourceLanguage, const QString& service, const QString& formality,
                   const QString& context, const QHash<QString, QString>& languageCodeMap);
    ~AutoTranslator() override;

    void setResetApproved(bool reset) { resetApproved = reset; }
    void setOverwriteExisting(bool overwrite) { overwriteExisting = overwrite; }
    /// An account may report 0 connections; a run needs at least one, or its queue would
    /// wait forever unsent.
    void setMaxParallelRequests(int count) { maxParallelRequests = qMax(1, count); }

    bool isFinished() const { return pending.isEmpty() && running == 0; }
    bool isCanceled() const { return canceled; }
    bool hasErrors() const { return !errors_.isEmpty(); }
    QStringList errors() const { return errors_; }

    /// The UTF-16 length of the source texts that a run over these concepts and languages
    /// would send. Sends nothing. 64-bit, as the account's credits are.
    qint64 countCharacters(const QList<ConceptNode*>& concepts, const QStringList& targetLanguages) const;
    /// Queues a request for every translation that needs a text and sends the queue. Does
    /// nothing (and logs why) while the previous run has not finished.
    void start(const QList<ConceptNode*>& concepts, const QStringList& targetLanguages);

    /// The undo texts of the edits a run makes.
    static QString preTranslateUndoText();
    static QString clearApprovedUndoText();

signals:
    void progress(int percent);
    void translationFinished();

public slots:
    void cancel();
    void translationAvailable(const TranslationResult& result);
    void translationBatchAvailable(const QList<TranslationResult>& results);
    void translationError(const LexonError& error);

private:
    void sendPending();
    QString mapLanguageCode(const QString& code) const;

    QString sourceLanguage;
    TranslationService translationService;
    QString service;
    QString formality;
    QString context;
    QHash<QString, QString> languageCodeMap;
    QList<TranslationRequest> pending;
    /// What a request of the run fills: the translation, and the ID and language it is named by.
    struct Target
    {
        Translation* translation = nullptr;
        QString key;
        QString language;
    };
    /// Appends one message naming the texts of `languagesById` (an ID's key to the project
    /// languages of its texts), one line per ID with its languages.
    void reportTexts(const QString& message, QMap<QString, QStringList> languagesById);

    QHash<TranslationRequestId, Target> targets;
    /// The requests whose answers the run did not use, by ID: the service gave no text
    /// that kept the source text's placeholders.
    QMap<QString, QStringList> dropped;
    /// The requests sent and not answered yet; what a batch's answer leaves out stays here.
    QSet<TranslationRequestId> unanswered;
    TranslationRequestId lastRequestId = NoTranslationRequest;
    int running = 0;
    int done = 0;
    QStringList errors_;
    bool resetApproved = false;
    bool canceled = false;
    bool overwriteExisting = false;
    int maxParallelRequests = 2;
    int total = 0;
};
