#pragma once

#include <QMimeData>
#include <memory>

/// What the program copies to and pastes from: the desktop's clipboard while a GUI
/// application runs, else a MemoryClipboard (command-line tools, tests without a GUI
/// application), or whatever a test installs. The engine reaches it only through this seam,
/// so it needs no GUI application.
class IClipboard
{
public:
    virtual ~IClipboard();

    /// The current content, owned by the clipboard; null when it holds nothing.
    virtual const QMimeData* mimeData() const = 0;
    /// Replaces the content and takes ownership of data.
    virtual void setMimeData(std::unique_ptr<QMimeData> data) = 0;
    virtual void clear() = 0;

    /// The clipboard installed with setInstance; else the desktop's while a GUI application
    /// exists, else one MemoryClipboard of the process.
    static IClipboard* instance();
    /// Installs the process's clipboard; null goes back to the default. Not owned; it must
    /// outlive its use.
    static void setInstance(IClipboard* clipboard);
};

/// A clipboard that holds its content in memory, for one process.
class MemoryClipboard : public IClipboard
{
public:
    MemoryClipboard();
    ~MemoryClipboard() override;

    const QMimeData* mimeData() const override { return m_data.get(); }
    void setMimeData(std::unique_ptr<QMimeData> data) override { m_data = std::move(data); }
    void clear() override { m_data.reset(); }

private:
    std::unique_ptr<QMimeData> m_data;
};
