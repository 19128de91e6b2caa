#pragma once

#include "core/observer.h"

#include <QSharedPointer>
#include <QWidget>

class Project;
class QIcon;
class QPushButton;
class Translation;

/// The two toggle buttons beside a translation's text edit: the source-changed flag (the
/// fuzzy flag in gettext projects) and the approved flag. A click is an undoable change of
/// the translation; the buttons follow the flags when they change elsewhere.
class TranslationFlagsWidget : public QWidget, public Observer
{
public:
    TranslationFlagsWidget(QWidget* parent, const QSharedPointer<Project>& project);
    ~TranslationFlagsWidget() override;

    /// Shows another translation (null: stop observing, the buttons stay as they are).
    void setTranslation(Translation* translation);
    Translation* translation() const { return m_translation; }

    void observableChanged(Observable* observable) override;
    /// The shown translation going away leaves no pointer behind.
    void observableDestroyed(Observable* observable) override;

    QPushButton* sourceChangedButton() const { return m_sourceChangedButton; }
    QPushButton* approveButton() const { return m_approveButton; }

private:
    static void loadIcons();
    QPushButton* createFlagButton(const QIcon& icon, const QString& uncheckedText, const QString& checkedText);
    void onApprovedToggled(bool checked);
    void onSourceChangedToggled(bool checked);

    QSharedPointer<Project> m_project;
    Translation* m_translation = nullptr;
    QPushButton* m_sourceChangedButton = nullptr;
    QPushButton* m_approveButton = nullptr;
    /// Whether the framework's files carry the source-changed flag.
    bool m_tracksSourceChanges = false;
};
