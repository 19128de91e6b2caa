#include "core/clipboard.h"

namespace {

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
    static MemoryClipboard memory;
    return &memory;
}

void IClipboard::setInstance(IClipboard* clipboard)
{
    installed() = clipboard;
}

MemoryClipboard::MemoryClipboard() = default;
MemoryClipboard::~MemoryClipboard() = default;
