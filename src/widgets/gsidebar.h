#pragma once

#include <QList>
#include <QScrollArea>

class GExpandingTitle;
class GSettingsBase;
class GSideBarBox;
class QAction;
class QLayout;
class QSplitter;
class QVBoxLayout;

/// A vertical scrolling panel of sections, stacked in a column or in a splitter. It saves and
/// restores which boxes are open ("<box name>-expanded") and the splitter's sizes
/// ("<side bar name>Splitter") in a settings store its owner passes.
class GSideBar : public QScrollArea
{
    Q_OBJECT

public:
    GSideBar(QWidget* parent, bool splitterMode);
    ~GSideBar() override;

    void addBox(GSideBarBox* box);
    /// Any widget, not listed as a box (in the column: aligned to the bottom).
    void addWidget(QWidget* widget);
    /// Column mode only.
    void addStretch();

    void saveState(GSettingsBase& settings) const;
    void restoreState(GSettingsBase& settings);

    const QList<GSideBarBox*>& boxes() const { return m_boxes; }
    QSplitter* splitter() const { return m_splitter; }
    QVBoxLayout* columnLayout() const { return m_layout; }

    QSize minimumSizeHint() const override;

public slots:
    void onScroll(int value);

private:
    QVBoxLayout* m_layout = nullptr;
    QSplitter* m_splitter = nullptr;
    QList<GSideBarBox*> m_boxes;
};

/// One section of a side bar: a title bar that folds the content away, above the content.
class GSideBarBox : public QWidget
{
public:
    /// `frameStyle` 1 draws a line along the title's top edge.
    GSideBarBox(const QString& title, QWidget* parent, int frameStyle = 0);
    ~GSideBarBox() override;

    QWidget* contentWidget() const { return m_content; }
    /// Deletes the old content; the box neither shows nor hides the new one.
    void setContentWidget(QWidget* widget);
    QLayout* contentLayout() const;
    void setContentLayout(QLayout* layout);

    void addTitleAction(QAction* action);
    void setExpandable(bool expandable);
    bool isExpandable() const;
    void setExpanded(bool expanded);
    bool isExpanded() const;
    /// Shows or hides a widget of the box and lays the box out at once.
    void setWidgetVisible(QWidget* widget, bool visible);

    GExpandingTitle* title() const { return m_title; }

private:
    QVBoxLayout* m_layout;
    GExpandingTitle* m_title;
    QWidget* m_content = nullptr;
};
