#pragma once

#include "translation/translationmessages.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSharedPointer>
#include <QStringList>

#include <memory>

class AutoTranslator;
class ConceptNode;
class ItemSelectionModel;
class LanguageSelectionWidget;
class Project;
class QCheckBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
class TranslationService;

/// The pre-translate command and its dialog: the user picks the engine, the target languages
/// and the options while the dialog asks the service which languages each engine offers and
/// how many credits are left; the run fills the translations under a progress dialog as one
/// undo step. The dialog's own service answers only the dialog.
class PreTranslateDialog : public QDialog
{
    Q_OBJECT

public:
    PreTranslateDialog(QWidget* parent, QSharedPointer<Project> project, const QList<ConceptNode*>& selectedConcepts);
    ~PreTranslateDialog() override;

    /// The whole command. True when the user confirmed and the run took place, whatever it
    /// achieved; false when the dialog was cancelled.
    static bool preTranslate(QWidget* parent, QSharedPointer<Project> project,
                             QSharedPointer<ItemSelectionModel> selection);

    /// The message of a run's errors: the one text, or a list of the distinct ones, followed by
    /// the total when some repeated. Rich text; the texts themselves are escaped.
    static QString errorReport(const QStringList& errors);

private:
    void setupForm();
    QVBoxLayout* setupHeading();
    QVBoxLayout* setupTranslators();
    QVBoxLayout* setupLanguages();
    QVBoxLayout* setupOptions();
    QHBoxLayout* setupButtons();
    void selectService(const QString& id);
    void availableTranslators(const Translators& translators);
    void accountInfo(const AccountInfo& info);
    void translationError(const LexonError& error);
    void updateEstimate();
    qint64 estimateCharacters() const;
    void configureMachineTranslation();
    QString machineTranslationCode(const QString& code) const;
    QList<ConceptNode*> conceptsToTranslate() const;
    std::unique_ptr<AutoTranslator> makeTranslator() const;
    /// Waits under a progress dialog until the run ends; true when it was cancelled before.
    static bool runTranslator(QWidget* parent, AutoTranslator& translator);

    QSharedPointer<Project> project;
    QHash<QString, QString> machineTranslationCodes;
    QList<ConceptNode*> selectedConcepts;
    std::unique_ptr<TranslationService> service;
    QString serviceId;
    bool waitingForAccount = true;
    int maxParallelRequests = 2;
    qint64 remainingCredits = -1;
    QMap<QString, QStringList> languagesByService;
    QStringList targetLanguages;

    QLabel* googleLabel = nullptr;
    QLabel* descriptionLabel = nullptr;
    QRadioButton* mGoogle = nullptr;
    QRadioButton* mDeepL = nullptr;
    QRadioButton* mMicrosoft = nullptr;
    QRadioButton* mOpenAI = nullptr;
    QPushButton* configureButton = nullptr;
    LanguageSelectionWidget* mLanguages = nullptr;
    QCheckBox* resetApproved = nullptr;
    QCheckBox* translateSelectedOnly = nullptr;
    QCheckBox* overwriteExisting = nullptr;
    QLabel* statusLabel = nullptr;
    QPushButton* cancelButton = nullptr;
    QPushButton* translateButton = nullptr;
};
