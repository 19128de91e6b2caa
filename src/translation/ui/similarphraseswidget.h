#pragma once

#include "editing/similarphrases.h"

#include <QList>
#include <QSharedPointer>
#include <QTimer>
#include <QWidget>

Q_MOC_INCLUDE("model/conceptnode.h")
Q_MOC_INCLUDE("model/translation.h")

class ConceptNode;
class ItemSelectionModel;
class Project;
class QLabel;
class QVBoxLayout;
class Translation;

/// The panel of other IDs whose source text resembles that of the focused ID, each with its
/// text in the focused translation's language. It searches only while visible, in the
/// background, and shows "searching" only for searches that take a while. A click writes
/// the phrase into the translation it was found for, as one undo step, and only while that
/// translation still has the focus.
class SimilarPhrasesWidget : public QWidget
{
    Q_OBJECT
public:
    SimilarPhrasesWidget(QWidget* parent, QSharedPointer<ItemSelectionModel> selectionModel);
    ~SimilarPhrasesWidget() override;

    void setProject(QSharedPointer<Project> project);

    /// The status label or the phrase buttons, in display order.
    const QList<QWidget*>& shownWidgets() const { return m_shownWidgets; }
    /// How long a search runs before "searching" is shown, and how soon an empty panel
    /// follows a focus without a search (milliseconds).
    static constexpr int SearchingDelay = 500;
    static constexpr int ClearDelay = 20;

signals:
    /// Once per delivered result: the lines "target text (source text)" joined with "|".
    void newResultAvailable(QString lines);

public slots:
    void setFocusedTranslation(ConceptNode* previousConcept, Translation* previousTranslation, ConceptNode* conceptNode,
                               Translation* translation);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void clearShownWidgets();
    void showMessage(const QString& text);
    void onSimilarPhrasesFound(const QList<ConceptNode*>& concepts);
    void setPendingMessage(const QString& text, int delay);
    void applyPhrase(const QString& text, Translation* translation);

    QLabel* titleLabel = nullptr;
    QList<QWidget*> m_shownWidgets;
    QVBoxLayout* contentLayout = nullptr;
    QWidget* contentWidget = nullptr;
    QTimer messageTimer;
    QString pendingMessage;
    QSharedPointer<Project> project;
    QSharedPointer<ItemSelectionModel> selectionModel;
    Translation* focusedTranslation = nullptr;
    ConceptNode* focusedConcept = nullptr;
    SimilarPhrases similarPhrases;
};
