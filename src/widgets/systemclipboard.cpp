/*
 * Passes clipboard reads, writes and clears on to QGuiApplication's clipboard; without a GUI
 * application each of them has no effect apart from a log line.
 */
#include "widgets/systemclipboard.h"

#include "core/glogstream.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

QClipboard* desktopClipboard()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        gLog("SystemClipboard", CRIT) << "no clipboard without a GUI application";
        return nullptr;
    }
    return QGuiApplication::clipboard();
}

} // namespace

const QMimeData* SystemClipboard::mimeData() const
{
    QClipboard* clipboard = desktopClipboard();
    return clipboard ? clipboard->mimeData(QClipboard::Clipboard) : nullptr;
}

void SystemClipboard::setMimeData(std::unique_ptr<QMimeData> data)
{
    // Ownership is released only once there is a clipboard to take it; otherwise the unique_ptr
    // still deletes the data on return.
    if (QClipboard* clipboard = desktopClipboard())
        clipboard->setMimeData(data.release(), QClipboard::Clipboard);
}

void SystemClipboard::clear()
{
    if (QClipboard* clipboard = desktopClipboard())
        clipboard->clear(QClipboard::Clipboard);
}

SystemClipboard* SystemClipboard::instance()
{
    static SystemClipboard clipboard;
    return &clipboard;
}
