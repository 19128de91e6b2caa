#pragma once

// Small widgets that the views and dialogs share: a copyable label, a line edit that selects
// its text on the focusing click, a centred hint with an optional button, and item views that
// paint a hint text while they are empty.

#include "widgets/copypasteinterface.h"
#include "widgets/dragdrophelper.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QWidget>

#include <functional>

class QAbstractItemView;
class QPaintDevice;
class QToolButton;

/// A plain-text label whose text can be selected with the mouse and copied from the Edit menu.
class CopyableLabel : public QLabel, public CopyPasteInterface
{
    Q_OBJECT

public:
    explicit CopyableLabel(QWidget* parent = nullptr);
    CopyableLabel(const QString& text, QWidget* parent = nullptr);
    ~CopyableLabel() override;

    void cut() override { }
    /// Puts the selected text on the clipboard; nothing when no text is selected.
    void copy() override;
    void paste() override { }
};

/// Selects its whole text when a mouse click gives it the focus; later clicks place the cursor.
class LineEditWithAutoSelect : public QLineEdit
{
    Q_OBJECT

public:
    explicit LineEditWithAutoSelect(QWidget* parent = nullptr);
    ~LineEditWithAutoSelect() override;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_selectOnClick = false;
};

/// A centred, enlarged hint text with an optional tool button below it, shown in place of an
/// empty view.
class UsageHint : public QWidget
{
    Q_OBJECT

public:
    explicit UsageHint(QWidget* parent = nullptr);
    ~UsageHint() override;

    void setText(const QString& text);
    QString text() const;
    /// Shows the button with the SVG icon and the text; a click runs `action` while `context`
    /// lives. The action replaces the previous one.
    void setButton(const QString& iconPath, const QString& text, QObject* context, std::function<void()> action);
    /// Hides the button; its action stays connected.
    void hideButton();

    QLabel* label() const { return m_label; }
    QToolButton* button() const { return m_button; }

private:
    QLabel* m_label = nullptr;
    QToolButton* m_button = nullptr;
    QSize m_defaultIconSize;
    QMetaObject::Connection m_connection;
};

/// Draws `text` into the device's viewport in the hint colour and an enlarged application
/// font. Item views call it on their viewport after their own painting.
void paintPlaceholder(QPaintDevice* device, const QString& text, Qt::Alignment flags);

/// A list widget that paints a placeholder text while it has no items.
class CustomListWidget : public QListWidget
{
    Q_OBJECT

public:
    explicit CustomListWidget(QWidget* parent = nullptr);
    ~CustomListWidget() override;

    void setPlaceholderText(const QString& text);
    QString placeholderText() const { return m_placeholderText; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_placeholderText;
};

/// Paints a warning icon at the right end of every item that has a text under the role.
class CustomDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    CustomDelegate(QObject* parent, int role);
    ~CustomDelegate() override;

    int role() const { return m_role; }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int m_role;
};

/// Installs a `CustomDelegate` for the role on the view (the view owns it).
void setCustomDelegate(QAbstractItemView* view, int role);

/// A tree widget that takes dropped files and folders, clears its selection on a click into
/// empty space and paints a placeholder text while it is empty.
class DropTreeWidget : public QTreeWidget
{
    Q_OBJECT

public:
    explicit DropTreeWidget(QWidget* parent = nullptr);
    ~DropTreeWidget() override;

    void setPlaceholderText(const QString& text);
    QString placeholderText() const { return m_placeholderText; }

signals:
    void filesDropped(const QStringList& paths);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    DragDropHelper m_dropHandler;
    QString m_placeholderText;
};
