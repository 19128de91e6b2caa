#pragma once

/// Shows the wait cursor over every window of the application while it lives, for work that
/// keeps the GUI thread for longer than a moment (an export, reading a large file). The
/// windows are painted once before the work starts, so that a dialog that just closed does
/// not stay on the screen until the work ends. Nested ones are allowed.
class BusyCursor
{
public:
    BusyCursor();
    ~BusyCursor();

    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};
