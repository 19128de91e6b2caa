#pragma once

/// A widget that takes part in the Edit menu's cut, copy and paste: the main window calls
/// these on the widget that has the focus when it implements the interface.
class CopyPasteInterface
{
public:
    virtual ~CopyPasteInterface() = default;
    virtual void cut() = 0;
    virtual void copy() = 0;
    virtual void paste() = 0;
};
