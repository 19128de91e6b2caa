#include "exchange/workbookdeflate.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace workbook {

namespace {

// The library's compressor. Its output is part of the workbook's bytes, so this follows its
// code step by step: the same hash of the last bytes, the same single candidate per hash,
// matches of at most 250 bytes, fixed codes, a stored block for a tail of less than ten
// bytes, and its way of placing bits (some writes set the following byte whole).

constexpr std::array<int, 29> kLengthBase = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                             31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<int, 30> kDistanceBase = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                               33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                               1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};

struct DeflateTables
{
    std::array<uint8_t, 256> bitSwap{};
    std::array<uint8_t, 32768> distanceCode{};
    std::array<uint8_t, 259> lengthCode{};

    DeflateTables()
    {
        for (int n = 0; n < 256; ++n) {
            const int t = ((n << 1 | n << 11) & 139536) | ((n << 5 | n << 15) & 558144);
            bitSwap[n] = uint8_t((t >> 16 | t >> 8 | t) & 255);
        }
        int k = 0;
        for (int j = 0; j < int(kDistanceBase.size()) - 1; ++j)
            for (; k < kDistanceBase[j + 1]; ++k)
                distanceCode[k] = uint8_t(j);
        for (; k < 32768; ++k)
            distanceCode[k] = 29;
        k = 0;
        for (int j = 0; j < int(kLengthBase.size()) - 1; ++j)
            for (; k < kLengthBase[j + 1]; ++k)
                lengthCode[k] = uint8_t(j);
    }
};

const DeflateTables& deflateTables()
{
    static const DeflateTables tables;
    return tables;
}

// Bits go out lowest first, as the format has them. The library's own writer places them by
// bit position and sometimes writes a few zero bits beyond the code it writes (later codes
// then overwrite them); the bits that stay are the same as these.
class BitSink
{
public:
    explicit BitSink(qsizetype capacity) { m_bytes.reserve(capacity); }

    void put(uint32_t value, int count)
    {
        m_bits |= uint64_t(value) << m_count;
        m_count += count;
        if (m_count >= 32) {
            const uint32_t word = uint32_t(m_bits);
            const char bytes[4] = {char(word), char(word >> 8), char(word >> 16), char(word >> 24)};
            m_bytes.append(bytes, 4);
            m_bits >>= 32;
            m_count -= 32;
        }
    }
    /// Fills the current byte with zero bits.
    void align()
    {
        if (m_count & 7)
            m_count += 8 - (m_count & 7);
        while (m_count > 0) {
            m_bytes.append(char(m_bits & 255));
            m_bits >>= 8;
            m_count -= 8;
        }
        m_count = 0;
        m_bits = 0;
    }
    /// Whole bytes, after align().
    void bytes(const char* data, qsizetype length) { m_bytes.append(data, length); }
    QByteArray finish()
    {
        align();
        return m_bytes;
    }

private:
    QByteArray m_bytes;
    uint64_t m_bits = 0;
    int m_count = 0;
};

QByteArray writeStored(const QByteArray& data)
{
    BitSink out(data.size() + 5 * (data.size() / 65535 + 1));
    qsizetype boff = 0;
    while (boff < data.size()) {
        const int length = int(std::min<qsizetype>(65535, data.size() - boff));
        const bool last = boff + length == data.size();
        const char header[5] = {char(last ? 1 : 0), char(length & 255), char(length >> 8), char(~length & 255),
                                char((~length >> 8) & 255)};
        out.bytes(header, 5);
        out.bytes(data.constData() + boff, length);
        boff += length;
    }
    return out.finish();
}

QByteArray writeFixedCodes(const QByteArray& bytes)
{
    const DeflateTables& t = deflateTables();
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData());
    const long n = long(bytes.size());
    BitSink out(qsizetype(64 + n + n / 4));
    std::vector<uint16_t> addresses(32768, 0);
    long boff = 0;
    bool finalBlock = false;
    while (boff < n) {
        long remaining = std::min<long>(65535, n - boff);
        finalBlock = boff + remaining == n;
        if (remaining < 10) {
            // A short tail is stored.
            out.put(finalBlock ? 1 : 0, 3);
            out.align();
            const char header[4] = {char(remaining & 255), char(remaining >> 8), char(~remaining & 255),
                                    char((~remaining >> 8) & 255)};
            out.bytes(header, 4);
            out.bytes(bytes.constData() + boff, remaining);
            boff += remaining;
            continue;
        }
        out.put((finalBlock ? 1 : 0) + 2, 3);
        int hash = 0;
        while (remaining-- > 0) {
            int d = data[boff];
            hash = ((hash << 5) ^ d) & 32767;
            long match = addresses[hash];
            int mlen = 0;
            if (match != 0) {
                match |= boff & ~32767L;
                if (match > boff)
                    match -= 32768;
                // Bytes before the data or after its end match nothing (the earlier
                // position is always the one to run out first).
                if (match >= 0 && match < boff) {
                    const long limit = std::min<long>(250, n - boff);
                    // Eight bytes at a time while they agree; the first that differs ends it.
                    while (mlen + 8 <= limit) {
                        uint64_t earlier = 0;
                        uint64_t here = 0;
                        std::memcpy(&earlier, data + match + mlen, 8);
                        std::memcpy(&here, data + boff + mlen, 8);
                        if (earlier != here)
                            break;
                        mlen += 8;
                    }
                    while (mlen < limit && data[match + mlen] == data[boff + mlen])
                        ++mlen;
                }
            }
            if (mlen > 2) {
                d = t.lengthCode[mlen];
                if (d <= 22) {
                    out.put(t.bitSwap[d + 1] >> 1, 7);
                } else {
                    out.put(3, 5);
                    out.put(t.bitSwap[d - 23] >> 5, 3);
                }
                const int lengthExtra = d < 8 ? 0 : (d - 4) >> 2;
                if (lengthExtra > 0)
                    out.put(uint32_t(mlen - kLengthBase[d]), lengthExtra);
                d = t.distanceCode[boff - match];
                out.put(t.bitSwap[d] >> 3, 5);
                const int distanceExtra = d < 4 ? 0 : (d - 2) >> 1;
                if (distanceExtra > 0)
                    out.put(uint32_t(boff - match - kDistanceBase[d]), distanceExtra);
                for (int q = 0; q < mlen; ++q) {
                    addresses[hash] = uint16_t(boff & 32767);
                    hash = ((hash << 5) ^ data[boff]) & 32767;
                    ++boff;
                }
                remaining -= mlen - 1;
            } else {
                if (d <= 143) {
                    out.put(t.bitSwap[d + 48], 8);
                } else {
                    out.put(1, 1);
                    out.put(t.bitSwap[d], 8);
                }
                addresses[hash] = uint16_t(boff & 32767);
                ++boff;
            }
        }
        out.put(0, 7);
    }
    if (!finalBlock) {
        // A match ran from the last block but one to the end of the data, so the block
        // marked last never came: end the stream with an empty one, which readers need.
        out.put(1 + 2, 3);
        out.put(0, 7);
    }
    return out.finish();
}

} // namespace

QByteArray libraryDeflate(const QByteArray& data)
{
    return data.size() < 8 ? writeStored(data) : writeFixedCodes(data);
}

} // namespace workbook
