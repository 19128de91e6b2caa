#pragma once

#include "properties/io/propertytextsource.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QList>

/// The tokenizer of PTF text. It keeps one private copy of the document, decodes
/// quoted strings in place inside it and hands out views into it, so reading makes
/// no allocation per token. Every error is thrown as Error naming the key path, the
/// line and the column.
class PropertyTextSourceBuffer : public PropertyTextSource
{
    Q_DECLARE_TR_FUNCTIONS(PropertyTextSourceBuffer)
public:
    struct ContainerFrame
    {
        /// 0 the document level, 1 a struct, 2 a list.
        qint32 kind = 0;
        bool done = false;
        QByteArrayView key;
    };

    /// Nesting limit: the document level and 63 open structs or lists.
    static constexpr int MaxDepth = 64;

    explicit PropertyTextSourceBuffer(const QByteArray& document);
    ~PropertyTextSourceBuffer() override;

    /// False when readHeader would answer false at once, without the copy of the bytes that
    /// a buffer makes: for the callers that try PTF on data of other formats.
    static bool mayStartWithHeader(QByteArrayView bytes);

    /// Reads the header line. False when the text is not PTF at all; throws for a PTF
    /// header that is malformed or of a newer format. Must answer true before the
    /// body is read.
    bool readHeader(QByteArrayView& typeName, int& format, int& schema, QByteArrayView& application);

    bool next() override;
    QByteArrayView key() const override { return m_currentKey; }
    int valueKind() const override { return m_currentKind; }
    QByteArrayView value() const override { return m_currentValue; }
    QByteArrayView typeName() override;
    void enter() override;
    void leave() override;
    void skipValue() override;
    [[noreturn]] void error(const QString& message) override;

private:
    bool atEnd() const { return m_position >= m_size; }
    /// The byte at the reading position; 0 at the end (a NUL byte inside is data).
    char peek() const { return m_position < m_size ? m_data[m_position] : '\0'; }
    void clearEntry();
    void skipWhitespace();
    void skipBlanks();
    int readHeaderNumber(QByteArrayView token, const char* field);
    QByteArrayView readName();
    QByteArrayView readBareValue();
    QByteArrayView scanName();
    QByteArrayView scanBareValue();
    QByteArrayView readQuotedString();
    void readValue();
    void readEntry();
    void skipQuotedString();
    void skipContainer(qint32 kind);
    void newLine(qint32 lineFeedAt);
    QString locationPath() const;
    QString location() const;

    QByteArray m_document;
    char* m_data = nullptr;
    qint32 m_size = 0;
    qint32 m_position = 0;
    qint32 m_lineNumber = 1;
    qint32 m_lineStart = 0;
    bool m_rootRead = false;
    QList<ContainerFrame> m_containerStack;
    QByteArrayView m_currentKey;
    int m_currentKind = Scalar;
    QByteArrayView m_currentValue;
    QByteArrayView m_currentTypeName;
    bool m_typeNameTaken = false;
    /// The current entry is a struct or list that was neither entered nor skipped.
    bool m_entryPending = false;
    /// Nothing of the current struct's content has been read yet: its type name may be.
    bool m_typeNameOpen = false;
};
