#pragma once

/// Registers the views' compiled-in icons; any number of calls.
void initViewResources();
