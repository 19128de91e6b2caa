/*
 * Decides at drag-enter which of the dragged local paths a widget takes and reports them after the
 * drop. `dragEnterEvent` fills the list of accepted paths, and `dropEvent` relies on it without
 * looking at the dropped data again, so the widget has to forward both events.
 */
#include "widgets/dragdrophelper.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>

namespace {

constexpr int dropDelayMs = 10;

void acceptAsCopy(QDropEvent* event)
{
    // The mask leaves copy or nothing, never move: copy and move offered (3) gives copy (1), move
    // alone (2) gives 0.
    event->setDropAction(Qt::DropAction(int(event->possibleActions() & Qt::CopyAction)));
    event->accept();
}

} // namespace

DragDropHelper::DragDropHelper(QWidget* widget, Mode mode)
    : m_widget(widget)
    , m_mode(mode)
{
    if (widget)
        widget->setAcceptDrops(true);
}

DragDropHelper::DragDropHelper(QWidget* widget, const QStringList& extensions)
    : DragDropHelper(widget, MatchingFiles)
{
    if (extensions.isEmpty())
        return;
    // Each extension is matched literally: "c++" or "a.b" mean exactly those characters.
    QStringList escaped;
    for (const QString& extension : extensions)
        escaped << QRegularExpression::escape(extension);
    // The extensions "po" and "c++" give `(.*\.po|.*\.c\+\+)$`; the `$` ties the match to the end
    // of the path.
    m_pattern.setPattern(QStringLiteral("(.*\\.") + escaped.join(QStringLiteral("|.*\\.")) + QStringLiteral(")$"));
}

DragDropHelper::~DragDropHelper() = default;

void DragDropHelper::setMode(Mode mode)
{
    m_mode = mode;
}

bool DragDropHelper::fits(const QString& path) const
{
    // `toLocalFile` yields an empty string for a URL that is not a local file, which ends here.
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    switch (m_mode) {
    case AnyPath:
        return info.exists();
    case Folders:
        return info.isDir();
    case MatchingFiles:
        // An empty pattern matches every path, so without extensions any existing file fits.
        return info.isFile() && m_pattern.match(path).hasMatch();
    default:
        return false;
    }
}

void DragDropHelper::dragEnterEvent(QDragEnterEvent* event)
{
    const QWidget* modal = QApplication::activeModalWidget();
    // While a modal window is open, only a widget inside that window may take a drag.
    if (modal && (!m_widget || modal != m_widget->window())) {
        event->ignore();
        return;
    }

    m_acceptedPaths.clear();
    if (const QMimeData* data = event->mimeData()) {
        for (const QUrl& url : data->urls()) {
            const QString path = url.toLocalFile();
            if (fits(path))
                m_acceptedPaths << path;
        }
    }
    // One fitting path is enough to accept the drag; those that do not fit are left out of the
    // list.
    if (!m_acceptedPaths.isEmpty())
        acceptAsCopy(event);
}

void DragDropHelper::dragMoveEvent(QDragMoveEvent* /*event*/)
{
}

void DragDropHelper::dropEvent(QDropEvent* event)
{
    if (m_acceptedPaths.isEmpty())
        return;
    acceptAsCopy(event);
    // With `this` as context nothing is delivered once the helper is destroyed. The list is read
    // when the timer fires, not at the drop.
    QTimer::singleShot(dropDelayMs, this, [this] { emit filesDropped(m_acceptedPaths); });
}
