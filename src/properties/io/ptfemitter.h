#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

/// The byte writer of PTF text: header line, braces and brackets with their layout,
/// keys, and values with their quoting and number forms. The caller decides what is
/// written and keeps begin and end calls balanced; the emitter checks nothing.
class PtfEmitter
{
public:
    enum Layout : int { SingleLine = 0, MultiLine = 1 };

    struct Frame
    {
        Layout layout = SingleLine;
        int count = 0;
        bool hasTypeName = false;
    };

    /// Appends to output, which the caller owns; nothing is cleared.
    explicit PtfEmitter(QByteArray* output);

    void writeHeader(const QString& typeName, int format, int schema, const QString& application);
    /// Opens the root struct, always multi-line and without type name.
    void beginDocument();
    void endDocument();
    void beginStruct(Layout layout, const QString& typeName = QString());
    void endStruct();
    void beginList(Layout layout);
    void endList();
    /// The "=" that follows is written by the value, so a true boolean can stand alone.
    void key(const QString& name);
    void nextListElement();
    void writeBool(bool value);
    /// Writes already formatted text unchanged (numbers, colours).
    void writeScalar(const QString& text);
    /// Bare when the text reads back unambiguously, else quoted.
    void writeString(const QString& text);
    void writeQuoted(const QString& text);
    void writeDouble(double value);
    void writeFloat(float value);

    /// Whether text must be quoted to read back as the same string.
    static bool needsQuoting(const QString& text);

private:
    void separator();
    void flushPendingEquals();
    void newlineIndent();
    void closeFrame(char bracket);

    QByteArray* m_output;
    QList<Frame> m_frames;
    bool m_pendingEquals = false;
};

/// Geometry components: every bit of the double survives the round trip.
QString formatPtfDouble(double value);
/// Components of 3-D vectors: enough digits for every float.
QString formatPtfFloat(float value);
