/*
 * Chooses the process's clipboard anew on each request: an installed one wins, then the desktop's,
 * then one held in memory, so a later call can return a different object.
 */
#include "core/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

/// The desktop's clipboard, asked on every call.
class DesktopClipboard : public IClipboard
{
public:
    const QMimeData* mimeData() const override { return QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard); }
    void setMimeData(std::unique_ptr<QMimeData> data) override
    {
        // QClipboard takes ownership of the raw pointer, so release() gives it up; otherwise it
        // would be deleted twice.
        QGuiApplication::clipboard()->setMimeData(data.release(), QClipboard::Clipboard);
    }
    void clear() override { QGuiApplication::clipboard()->clear(QClipboard::Clipboard); }
};

IClipboard*& installed()
{
    static IClipboard* clipboard = nullptr;
    return clipboard;
}

} // namespace

IClipboard::~IClipboard() = default;

IClipboard* IClipboard::instance()
{
    if (IClipboard* clipboard = installed())
        return clipboard;
    // The cast gives null without an application and also for a plain QCoreApplication, which has
    // no desktop clipboard.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        static DesktopClipboard desktop;
        return &desktop;
    }
    static MemoryClipboard memory;
    return &memory;
}

void IClipboard::setInstance(IClipboard* clipboard)
{
    installed() = clipboard;
}

MemoryClipboard::MemoryClipboard() = default;
MemoryClipboard::~MemoryClipboard() = default;
