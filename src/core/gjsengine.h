#pragma once

#include "core/error.h"

#include <QJSEngine>
#include <QJSValue>
#include <QString>

#include <optional>

/// The engine in which the program runs its scripts: a QJSEngine with the console and the
/// two globals that scripts written for Node expect (`global` and `process.platform`).
/// Used only by the thread that created it.
class GJSEngine : public QJSEngine
{
public:
    GJSEngine();
    ~GJSEngine() override;

    /// The script error to report, if there is one: the engine's pending exception (which is
    /// taken out of the engine) or else the value itself when it is an error object. The
    /// Error holds the script's message and, where the script error carries them, its file
    /// and line.
    std::optional<Error> checkError(const QJSValue& value);
    /// True for a JavaScript error object, also one that only inherits from Error.prototype.
    static bool isErrorObject(const QJSValue& value);
    /// Throws the error that checkError finds, as an `Error` with file and line, after logging it;
    /// does nothing when there is none. The context says which script failed.
    void reportError(const QJSValue& value, const QString& context);
    /// The value's JSON text.
    QString stringify(const QJSValue& value);
    /// Logs each own property of the value (debugging aid).
    void printChildProps(const QJSValue& value);
};
