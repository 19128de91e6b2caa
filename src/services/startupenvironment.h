#pragma once

/// Prepares the process before the application object exists; the first call of main.
/// Overwrites Qt's environment (QT_QPA_PLATFORM "xcb" and three more), sets the "fusion"
/// style and Qt's global options, configures the log server (mask 38, facility width 32),
/// routes Qt's messages into it and registers the framework's resource bundles.
void setupStartupEnvironment();

/// Registers the framework's compiled-in bundles: the icons (":/fnb_icons/") and the tools
/// (":/fnb_tools/").
void initFrameworkResources();
