#pragma once

#include "services/feedbacksender.h"

#include <QDialog>
#include <QList>
#include <QSslError>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTextEdit;
class QVBoxLayout;

/// One page of the feedback dialog: a picture on the left, the page's labels and inputs on the
/// right (in `contentLayout`).
class FeedbackPage : public QWidget
{
public:
    /// `picture` names an SVG below ":/fnb_tools/feedback/".
    FeedbackPage(QWidget* parent, const QString& picture);
    ~FeedbackPage() override;

    QVBoxLayout* contentLayout() const { return m_contentLayout; }

private:
    QVBoxLayout* m_contentLayout;
};

/// Lets the user write to the maker: quick feedback, a support question, a feature request or
/// a bug report, each on its own tab, with an optional e-mail address. Given a crash log it is
/// the crash reporter instead: one page that asks what happened and shows the log it sends.
/// Send posts one XML message to the feedback address (through a FeedbackSender); the dialog
/// closes when the server accepts it and stays open, with everything typed, after a failure.
class FeedbackDialog : public QDialog
{
    Q_OBJECT
public:
    explicit FeedbackDialog(QWidget* parent);
    FeedbackDialog(QWidget* parent, const QVariantMap& extraData, const QStringList& extraDataNames);
    /// A crash report when `crashLog` is not null.
    FeedbackDialog(QWidget* parent, const QVariantMap& extraData, const QStringList& extraDataNames,
                   const QString& crashLog);
    ~FeedbackDialog() override;

    /// Shows the first crash log that appeared since the last look, if any, in a crash report.
    static void reportCrashes();

    /// Sends the message to the application's feedback address; does not close the dialog.
    void accept() override;
    /// Shows the small "sending" window, creating it on first use.
    void showSendingDialog();

    /// The message as it would be sent now with this address (the mail element's content).
    QByteArray message(const QString& mail) const;

public slots:
    /// The answer to the last message sent.
    void replyFinished(const FeedbackSender::Answer& answer);
    void sendFeedback(const QUrl& url);
    void updateSendButton();
    void includeMailAddress(int state);
    void currentTabChanged(int index);
    void sslErrors(QNetworkReply* reply, const QList<QSslError>& errors);

private:
    void buildCrashPage(const QString& crashLog);
    void buildTabs();
    void createMailRow(QVBoxLayout* layout);
    void endSending();
    void showFailure(QWidget* parent, const QString& text);

    FeedbackSender* m_sender = nullptr;
    QVariantMap m_extraData;
    QStringList m_extraDataNames;
    QString m_crashLog;
    QTabWidget* m_tabs = nullptr;
    QCheckBox* m_includeMail = nullptr;
    QLineEdit* m_mail = nullptr;
    QTextEdit* m_quickFeedback = nullptr;
    QLineEdit* m_supportTopic = nullptr;
    QTextEdit* m_supportQuestion = nullptr;
    QComboBox* m_urgency = nullptr;
    QTextEdit* m_featureRequest = nullptr;
    QLineEdit* m_featureTopic = nullptr;
    QLineEdit* m_bugTopic = nullptr;
    QTextEdit* m_expected = nullptr;
    QTextEdit* m_reproduce = nullptr;
    QCheckBox* m_critical = nullptr;
    QTextEdit* m_crashDescription = nullptr;
    QTextEdit* m_crashLogView = nullptr;
    QPushButton* m_abortButton = nullptr;
    QPushButton* m_sendButton = nullptr;
    QDialog* m_sendingDialog = nullptr;
};
