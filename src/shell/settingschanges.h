#pragma once

#include <QObject>

#include <functional>

/// Runs `callback` (in the receiver's context) whenever the application object emits
/// "syncGlobalSettings()": the user's settings may have changed. Below the composition root
/// the program's application class is reached only through its meta-object; with an
/// application object of another class, or none, nothing is connected and false returned.
bool connectGlobalSettingsChanged(QObject* receiver, std::function<void()> callback);
