#pragma once

#include "services/feedbacksender.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTextEdit;

/// Asks for the user's opinion of the consistency check and posts it, optionally with the
/// check's report and the user's mail address, as one XML message to the feedback address
/// (through a FeedbackSender).
/// The dialog closes, accepted, only when the server answers "OK"; a failure is shown and
/// the dialog stays open with everything entered, so "Send" can be pressed again.
class ConsistencyCheckFeedbackDialog : public QDialog
{
    Q_OBJECT
public:
    ConsistencyCheckFeedbackDialog(QWidget* parent, const QString& resultsText);
    ~ConsistencyCheckFeedbackDialog() override;

    /// "Send".
    void accept() override;

    /// The message document for the text and mail address as it is posted.
    static QByteArray message(const QString& text, const QString& mail);

    QTextEdit* feedbackText() const { return mFeedbackText; }
    QCheckBox* attachResults() const { return mAttachResults; }
    QCheckBox* includeMailAddress() const { return mIncludeMailAddress; }
    QLineEdit* mailAddress() const { return mMailAddress; }
    QPushButton* sendButton() const { return mSendButton; }
    QPushButton* cancelButton() const { return mCancelButton; }
    /// The report as it goes out with the next "Send" (markers of its enclosure rewritten).
    QString resultsText() const { return m_resultsText; }

private:
    /// Sends the message and waits in a small window for its answer, then closes the dialog
    /// or tells what failed.
    void waitForReply(const QUrl& url, const QByteArray& document);

    FeedbackSender sender;
    QString m_resultsText;
    QTextEdit* mFeedbackText = nullptr;
    QCheckBox* mAttachResults = nullptr;
    QCheckBox* mIncludeMailAddress = nullptr;
    QLineEdit* mMailAddress = nullptr;
    QPushButton* mCancelButton = nullptr;
    QPushButton* mSendButton = nullptr;
};
