#pragma once

#include <QObject>
#include <QPointer>
#include <QRegularExpression>
#include <QStringList>

class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QWidget;

/// Lets a widget take files and folders dragged onto it. The widget keeps one helper, hands
/// it its drag-enter, drag-move and drop events, and listens to `filesDropped`, which
/// delivers the accepted local paths shortly after the drop (outside the drop event).
class DragDropHelper : public QObject
{
    Q_OBJECT

public:
    enum Mode : int { AnyPath = 0, Folders = 1, MatchingFiles = 2 };

    /// Turns drops on for `widget`.
    DragDropHelper(QWidget* widget, Mode mode);
    /// Files whose names end in one of `extensions` (without dot; case-sensitive). No
    /// extensions: every file.
    DragDropHelper(QWidget* widget, const QStringList& extensions);
    ~DragDropHelper() override;

    void setMode(Mode mode);
    Mode mode() const { return m_mode; }
    const QRegularExpression& pattern() const { return m_pattern; }
    /// The paths the last drag-enter accepted.
    const QStringList& acceptedPaths() const { return m_acceptedPaths; }

    void dragEnterEvent(QDragEnterEvent* event);
    void dragMoveEvent(QDragMoveEvent* event);
    void dropEvent(QDropEvent* event);

signals:
    void filesDropped(const QStringList& paths);

private:
    bool fits(const QString& path) const;

    QPointer<QWidget> m_widget;
    Mode m_mode;
    QRegularExpression m_pattern;
    QStringList m_acceptedPaths;
};
