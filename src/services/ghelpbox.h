#pragma once

#include "widgets/ghelpitem.h"

#include <QButtonGroup>
#include <QFrame>

class IProjectIgnoreList;
class QHBoxLayout;

/// Shows one help item in a help zone: a frame coloured by the item's severity with its
/// rich text and links, one button per solution and (except for errors) a close button
/// that dismisses the hint in the project, for good or for a day, as the item's ignore
/// action allows. Every signal goes out before an ignore list changes. The box never
/// deletes itself; its zone does.
class GHelpBox : public QFrame
{
    Q_OBJECT

public:
    GHelpBox(const GHelpItem& item, IProjectIgnoreList* projectIgnoreList, QWidget* parent = nullptr);
    ~GHelpBox() override;

    const GHelpItem& item() const { return m_item; }

signals:
    void solutionTriggered(const QString& id, int index);
    /// `how` is "project", "global" or "later".
    void dismissed(const QString& id, const QString& how);
    /// `url` as written in the text.
    void urlClicked(const QString& id, const QString& url);

private slots:
    void closeClicked();
    void ignoreInProject();
    void ignoreGlobally();
    void remindMeLater();
    void solutionButtonClicked(int id);
    void linkActivated(const QString& url);

private:
    void addTextLabel();
    void addSolutionButtons();
    void addCloseButton();
    /// A menu at the pointer; each choice hides the box and then runs its slot.
    void popupCloseMenu(const QString& first, void (GHelpBox::*firstSlot)(), const QString& second,
                        void (GHelpBox::*secondSlot)());

    const GHelpItem m_item;
    IProjectIgnoreList* m_projectIgnoreList = nullptr;
    QButtonGroup m_buttonGroup;
    QHBoxLayout* m_layout = nullptr;
};
