#include "properties/io/compresseddata.h"

#include <QtGlobal>

namespace {

// zlib expands no byte of a deflate stream into more than 1032 bytes; a little room is
// left for the stream's header and trailer.
constexpr quint64 maxExpansion = 1032;
constexpr quint64 streamOverhead = 64;

} // namespace

QByteArray uncompressStoredData(const QByteArray& data)
{
    if (data.size() < 4)
        return QByteArray();
    const quint64 claimed = (quint64(uchar(data[0])) << 24) | (quint64(uchar(data[1])) << 16)
        | (quint64(uchar(data[2])) << 8) | quint64(uchar(data[3]));
    const quint64 streamSize = quint64(data.size() - 4);
    if (claimed > (streamSize + streamOverhead) * maxExpansion)
        return QByteArray();
    return qUncompress(data);
}
