#pragma once

#include "core/observer.h"
#include "translation/translationmessages.h"

#include <QHash>
#include <QList>
#include <QSharedPointer>
#include <QWidget>

Q_MOC_INCLUDE("model/conceptnode.h")
Q_MOC_INCLUDE("model/translation.h")

class ConceptNode;
class GLinkDispatcher;
class ItemSelectionModel;
class MachineTranslationTitleBar;
class Project;
class QVBoxLayout;
class Translation;
class TranslationService;

/// The panel of machine-translation suggestions for the focused translation. It asks its
/// own TranslationService only while it is visible and the user has agreed to the online
/// service, one request at a time (every new focus cancels the outstanding one), and shows
/// a status line or one button per suggestion; a click writes the suggestion into the
/// translation it was made for, as one undo step, and only while that translation still
/// has the focus.
class MachineTranslationWidget : public QWidget, public Observer
{
    Q_OBJECT
public:
    MachineTranslationWidget(QWidget* parent, QSharedPointer<ItemSelectionModel> selectionModel,
                             GLinkDispatcher* linkDispatcher);
    ~MachineTranslationWidget() override;

    /// Follows the project's languages, source language and machine-translation settings.
    void setProject(QSharedPointer<Project> project);

    MachineTranslationTitleBar* titleBar() const { return m_titleBar; }
    /// The status label or the suggestion buttons, in display order.
    const QList<QWidget*>& shownWidgets() const { return m_shownWidgets; }

    void observableChanged(Observable* observable) override;

public slots:
    /// Reads the suggestion agreement from the settings again; a new agreement asks for the
    /// engines and for suggestions.
    void updateInfoAcceptedFlag();
    void setFocusedTranslation(ConceptNode* previousConcept, Translation* previousTranslation, ConceptNode* conceptNode,
                               Translation* translation);
    void translatorChanged(const QString& service);
    void setTranslators(const Translators& translators);
    void showConfigurationDialog();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void requestTranslators();
    void refresh();
    void clearShownWidgets();
    void showMessage(const QString& text);
    void onTranslationError(const LexonError& error, TranslationRequestId requestId);
    void onTranslationAvailable(const TranslationResult& result);
    void applySuggestion(const QString& text, Translation* translation);
    QString machineTranslationCode(const QString& languageCode) const;
    QString projectSourceLanguage() const;

    bool agreementAccepted = false;
    MachineTranslationTitleBar* m_titleBar = nullptr;
    QWidget* contentWidget = nullptr;
    QVBoxLayout* contentLayout = nullptr;
    QList<QWidget*> m_shownWidgets;
    QSharedPointer<Project> project;
    QSharedPointer<ItemSelectionModel> selectionModel;
    Translation* focusedTranslation = nullptr;
    ConceptNode* focusedConcept = nullptr;
    GLinkDispatcher* linkDispatcher = nullptr;
    TranslationService* translationService = nullptr;
    /// The translation each outstanding request asks suggestions for.
    QHash<TranslationRequestId, Translation*> requestedTranslations;
    TranslationRequestId lastRequestId = NoTranslationRequest;
    QString currentService;
    Translators translatorsByLanguage;
    bool waitingForTranslators = false;
    /// Why the last request for the engines failed; shown in place of the wait until the
    /// engines are asked for again.
    QString translatorsError;
};
