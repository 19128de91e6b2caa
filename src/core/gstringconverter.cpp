/*
 * Wraps an iconv descriptor, with an encoder and a decoder that fix one side to UTF-8, the form in
 * which QString text goes in and comes out. The constructor settles the state the other methods
 * follow: pass-through or invalid, both without a descriptor, or open, with a descriptor the
 * object owns and closes. Each convert() call starts from the initial shift state, so a character
 * split across two inputs is not joined.
 */
#include "core/gstringconverter.h"

#include <QtCore/QDebug>

#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace {

// iconv_open reports failure with this value, not with a null pointer.
const iconv_t noHandle = reinterpret_cast<iconv_t>(-1);

inline iconv_t toIconv(void* handle)
{
    return static_cast<iconv_t>(handle);
}

} // namespace

GStringConverter::GStringConverter(const QString& fromCharset, const QString& toCharset)
    : handle(noHandle)
{
    // Only letter case is ignored: "utf-8" equals "UTF-8", but "UTF8" does not and goes through
    // iconv.
    passThrough = fromCharset.toLower() == toCharset.toLower();
    if (passThrough)
        return;
    // iconv_open takes the target first, the reverse of this constructor's order.
    const iconv_t opened = iconv_open(toCharset.toUtf8().constData(), fromCharset.toUtf8().constData());
    if (opened == noHandle) {
        qDebug() << "iconv_open failed for encoding" << fromCharset << "->" << toCharset;
        valid = false;
        return;
    }
    handle = opened;
}

GStringConverter::~GStringConverter()
{
    if (valid && !passThrough)
        iconv_close(toIconv(handle));
}

void GStringConverter::reset()
{
    if (valid && !passThrough)
        iconv(toIconv(handle), nullptr, nullptr, nullptr, nullptr);
}

QByteArray GStringConverter::convert(const QByteArray& input, bool* error)
{
    if (passThrough)
        return input;
    bool failed = false;
    if (!valid) {
        qDebug() << "Invalid GStringDecoder";
        if (error)
            *error = true;
        return QByteArray();
    }

    const iconv_t cd = toIconv(handle);
    reset();
    if (input.isEmpty()) {
        if (error)
            *error = false;
        return QByteArray();
    }

    // A first guess, not a limit: 3 input bytes get 16 bytes of room, and both loops below double
    // the buffer when it is full.
    QByteArray output(4 * input.size() + 4, Qt::Uninitialized);
    qsizetype written = 0;
    char* in = const_cast<char*>(input.constData());
    size_t inLeft = size_t(input.size());
    while (inLeft > 0) {
        // Worked out again in each round, because a resize may move the buffer. The input pointer
        // and count carry on from where iconv stopped.
        char* out = output.data() + written;
        size_t outLeft = size_t(output.size() - written);
        const size_t result = iconv(cd, &in, &inLeft, &out, &outLeft);
        // Saved at once, before another call can change errno.
        const int code = errno;
        written = out - output.data();
        if (result != size_t(-1))
            break;
        if (code == E2BIG) {
            output.resize(output.size() * 2);
        } else if (code == EILSEQ) {
            qDebug() << "Illegal byte sequence in input";
            failed = true;
            // iconv stops at the start of the bad sequence, so stepping over one byte lets it go
            // on. A two-byte UTF-8 character the target lacks takes two rounds, as its second byte
            // is illegal by itself.
            ++in;
            --inLeft;
        } else if (code == EINVAL) {
            // The input ends inside a character and no more bytes will come, so the rest is left
            // out.
            qDebug() << "Incomplete multibyte sequence in input";
            failed = true;
            break;
        } else {
            qDebug() << "iconv failed:" << strerror(code);
            failed = true;
            break;
        }
    }

    // A stateful target (ISO-2022-JP, UTF-7...) may still be shifted away from its initial
    // state; without the closing sequence the output would end in the wrong character set.
    for (;;) {
        char* out = output.data() + written;
        size_t outLeft = size_t(output.size() - written);
        // A null input with an output buffer makes iconv write the closing sequence; a stateless
        // target adds nothing.
        const size_t result = iconv(cd, nullptr, nullptr, &out, &outLeft);
        const int code = errno;
        written = out - output.data();
        if (result != size_t(-1))
            break;
        if (code == E2BIG) {
            output.resize(output.size() * 2);
            continue;
        }
        qDebug() << "iconv failed:" << strerror(code);
        failed = true;
        break;
    }

    output.truncate(written);
    if (error)
        *error = failed;
    return output;
}

GStringEncoder::GStringEncoder(const QString& targetCharset)
    : GStringConverter(QStringLiteral("UTF-8"), targetCharset)
{
}

QByteArray GStringEncoder::encode(const QString& text, bool* error)
{
    return convert(text.toUtf8(), error);
}

GStringDecoder::GStringDecoder(const QString& sourceCharset)
    : GStringConverter(sourceCharset, QStringLiteral("UTF-8"))
{
}

QString GStringDecoder::decode(const QByteArray& bytes)
{
    // No error flag is passed on, so conversion problems show only in the debug log and as gaps in
    // the text.
    return QString::fromUtf8(convert(bytes));
}
