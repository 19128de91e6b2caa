#pragma once

#include "core/clipboard.h"

/// The desktop's clipboard behind the engine's clipboard seam. It asks the GUI application
/// on every call, so it may be installed before the application object exists; without a
/// GUI application it holds nothing.
class SystemClipboard : public IClipboard
{
public:
    const QMimeData* mimeData() const override;
    void setMimeData(std::unique_ptr<QMimeData> data) override;
    void clear() override;

    /// The one instance, for IClipboard::setInstance.
    static SystemClipboard* instance();
};
