#pragma once

#include <QByteArrayView>
#include <QString>

/// A cursor over a PTF document, entry by entry: the reader asks for the next entry of
/// the innermost open struct or list, looks at its key, kind and text, descends into
/// containers with enter/leave and passes over what it does not want with skipValue.
/// Views point into the source's own bytes and stay valid until the next call of next.
class PropertyTextSource
{
public:
    enum ValueKind : int {
        Scalar = 0,
        Struct = 1,
        List = 2,
        /// A key without "=": the written form of a true boolean.
        NameOnly = 3,
    };

    virtual ~PropertyTextSource();

    /// Reads the next entry of the innermost open container; false at its end, which
    /// is then consumed.
    virtual bool next() = 0;
    /// Empty in lists and at the document level.
    virtual QByteArrayView key() const = 0;
    virtual int valueKind() const = 0;
    /// The scalar's text, quoted strings already decoded; empty for other kinds.
    virtual QByteArrayView value() const = 0;
    /// The optional type name at the start of the current struct. Must be asked before
    /// the first next inside that struct.
    virtual QByteArrayView typeName() = 0;
    virtual void enter() = 0;
    /// Passes over the rest of the innermost container and returns to its parent.
    virtual void leave() = 0;
    /// Passes over the current entry when it is a struct or list.
    virtual void skipValue() = 0;
    /// Throws Error with the message and the current place in the document.
    [[noreturn]] virtual void error(const QString& message) = 0;
};
