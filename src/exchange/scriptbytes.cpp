#include "exchange/scriptbytes.h"

#include "core/textutils.h"

#include <QHash>
#include <QStringDecoder>
#include <QJSEngine>
#include <QVariantList>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Byte strings hold one byte per character; anything above U+00FF is cut to its low byte, as
// the library does when it turns such a text into bytes.
QByteArray bytesOf(const QString& byteString)
{
    const char16_t* s = reinterpret_cast<const char16_t*>(byteString.utf16());
    QByteArray bytes(byteString.size(), Qt::Uninitialized);
    char* out = bytes.data();
    for (qsizetype i = 0, n = byteString.size(); i < n; ++i)
        out[i] = char(s[i] & 255);
    return bytes;
}

QString byteString(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes);
}

// ---------------------------------------------------------------------------------------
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

// ---------------------------------------------------------------------------------------
// Decompression: any valid raw deflate stream (stored, fixed and dynamic blocks).

class Inflater
{
public:
    Inflater(const QByteArray& in, qsizetype offset, qsizetype length, QByteArray& out, qsizetype limit)
        : m_in(reinterpret_cast<const uint8_t*>(in.constData()))
        , m_size(std::min(in.size(), offset + length))
        , m_pos(offset)
        , m_out(out)
        , m_limit(limit)
    {
    }

    /// False for a broken stream. A stream whose input ends where a block ends is taken as
    /// it is, with `finished` false: earlier versions of this program wrote such streams.
    bool run(bool& finished)
    {
        bool last = false;
        bool any = false;
        finished = false;
        while (!last) {
            if (any && m_pos >= m_size)
                return true;
            any = true;
            int v = 0;
            if (!bits(1, v))
                return false;
            last = v != 0;
            int type = 0;
            if (!bits(2, type))
                return false;
            bool ok = false;
            switch (type) {
            case 0:
                ok = stored();
                break;
            case 1:
                ok = fixed();
                break;
            case 2:
                ok = dynamic();
                break;
            default:
                ok = false;
            }
            if (!ok)
                return false;
        }
        finished = true;
        return true;
    }

private:
    // Codes of up to kFastBits bits are looked up in one step (symbol << 4 | length; 0 for a
    // longer code), others decoded a bit at a time.
    static constexpr int kFastBits = 9;
    struct Huffman
    {
        std::array<uint16_t, 16> count{};
        std::array<uint16_t, 320> symbol{};
        std::array<uint16_t, 1 << kFastBits> fast{};
    };

    bool bits(int need, int& value)
    {
        long v = m_bitBuffer;
        while (m_bitCount < need) {
            if (m_pos >= m_size)
                return false;
            v |= long(m_in[m_pos++]) << m_bitCount;
            m_bitCount += 8;
        }
        m_bitBuffer = v >> need;
        m_bitCount -= need;
        value = int(v & ((1L << need) - 1));
        return true;
    }

    bool stored()
    {
        m_bitBuffer = 0;
        m_bitCount = 0;
        if (m_pos + 4 > m_size)
            return false;
        const int length = m_in[m_pos] | m_in[m_pos + 1] << 8;
        const int check = m_in[m_pos + 2] | m_in[m_pos + 3] << 8;
        m_pos += 4;
        if (length != (~check & 0xFFFF) || m_pos + length > m_size)
            return false;
        if (m_out.size() + length > m_limit)
            return false;
        m_out.append(reinterpret_cast<const char*>(m_in + m_pos), length);
        m_pos += length;
        return true;
    }

    bool decode(const Huffman& h, int& symbol)
    {
        while (m_bitCount < kFastBits && m_pos < m_size) {
            m_bitBuffer |= long(m_in[m_pos++]) << m_bitCount;
            m_bitCount += 8;
        }
        const int entry = h.fast[m_bitBuffer & ((1 << kFastBits) - 1)];
        if (entry != 0 && (entry & 15) <= m_bitCount) {
            m_bitBuffer >>= entry & 15;
            m_bitCount -= entry & 15;
            symbol = entry >> 4;
            return true;
        }
        int code = 0;
        int first = 0;
        int index = 0;
        for (int len = 1; len < 16; ++len) {
            int bit = 0;
            if (!bits(1, bit))
                return false;
            code |= bit;
            const int count = h.count[len];
            if (code - count < first) {
                symbol = h.symbol[index + (code - first)];
                return true;
            }
            index += count;
            first += count;
            first <<= 1;
            code <<= 1;
        }
        return false;
    }

    // False for an over-subscribed set of lengths; an incomplete one is allowed (a single
    // distance code, as the format permits).
    static bool build(Huffman& h, const uint8_t* lengths, int n)
    {
        h.count.fill(0);
        h.fast.fill(0);
        for (int s = 0; s < n; ++s)
            ++h.count[lengths[s]];
        if (h.count[0] == n)
            return true;
        int left = 1;
        for (int len = 1; len < 16; ++len) {
            left <<= 1;
            left -= h.count[len];
            if (left < 0)
                return false;
        }
        std::array<uint16_t, 16> offsets{};
        for (int len = 1; len < 15; ++len)
            offsets[len + 1] = uint16_t(offsets[len] + h.count[len]);
        for (int s = 0; s < n; ++s)
            if (lengths[s] != 0)
                h.symbol[offsets[lengths[s]]++] = uint16_t(s);
        // The stream's bits come lowest first, so a code's table slots are its bits reversed,
        // followed by every value of the bits after it.
        int code = 0;
        int index = 0;
        for (int len = 1; len <= kFastBits; ++len) {
            for (int k = 0; k < h.count[len]; ++k, ++code) {
                int reversed = 0;
                for (int bit = 0; bit < len; ++bit)
                    reversed |= ((code >> bit) & 1) << (len - 1 - bit);
                const auto entry = uint16_t(h.symbol[index++] << 4 | len);
                for (int rest = reversed; rest < (1 << kFastBits); rest += 1 << len)
                    h.fast[rest] = entry;
            }
            code <<= 1;
        }
        return true;
    }

    bool codes(const Huffman& lengthCodes, const Huffman& distanceCodes)
    {
        for (;;) {
            int symbol = 0;
            if (!decode(lengthCodes, symbol))
                return false;
            if (symbol < 256) {
                if (m_out.size() >= m_limit)
                    return false;
                m_out.append(char(symbol));
                continue;
            }
            if (symbol == 256)
                return true;
            symbol -= 257;
            if (symbol >= 29)
                return false;
            static constexpr std::array<int, 29> lengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                                2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
            static constexpr std::array<int, 30> distanceExtra = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                                  6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
            int extra = 0;
            if (!bits(lengthExtra[symbol], extra))
                return false;
            const int length = kLengthBase[symbol] + extra;
            if (!decode(distanceCodes, symbol) || symbol >= 30)
                return false;
            if (!bits(distanceExtra[symbol], extra))
                return false;
            const qsizetype distance = kDistanceBase[symbol] + extra;
            if (distance > m_out.size())
                return false;
            if (m_out.size() + length > m_limit)
                return false;
            qsizetype from = m_out.size() - distance;
            m_out.reserve(m_out.size() + length);
            for (int i = 0; i < length; ++i)
                m_out.append(m_out.at(from++));
        }
    }

    bool fixed()
    {
        static const std::pair<Huffman, Huffman> tables = [] {
            std::pair<Huffman, Huffman> t;
            std::array<uint8_t, 288> lengths{};
            int s = 0;
            for (; s < 144; ++s)
                lengths[s] = 8;
            for (; s < 256; ++s)
                lengths[s] = 9;
            for (; s < 280; ++s)
                lengths[s] = 7;
            for (; s < 288; ++s)
                lengths[s] = 8;
            build(t.first, lengths.data(), 288);
            std::array<uint8_t, 30> distances{};
            distances.fill(5);
            build(t.second, distances.data(), 30);
            return t;
        }();
        return codes(tables.first, tables.second);
    }

    bool dynamic()
    {
        int nlen = 0;
        int ndist = 0;
        int ncode = 0;
        if (!bits(5, nlen) || !bits(5, ndist) || !bits(4, ncode))
            return false;
        nlen += 257;
        ndist += 1;
        ncode += 4;
        if (nlen > 286 || ndist > 30)
            return false;
        static constexpr std::array<int, 19> order = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
        std::array<uint8_t, 320> lengths{};
        for (int i = 0; i < ncode; ++i) {
            int v = 0;
            if (!bits(3, v))
                return false;
            lengths[order[i]] = uint8_t(v);
        }
        Huffman lengthCodes;
        Huffman distanceCodes;
        if (!build(lengthCodes, lengths.data(), 19))
            return false;
        int index = 0;
        while (index < nlen + ndist) {
            int symbol = 0;
            if (!decode(lengthCodes, symbol))
                return false;
            if (symbol < 16) {
                lengths[index++] = uint8_t(symbol);
                continue;
            }
            int repeat = 0;
            int value = 0;
            int extra = 0;
            if (symbol == 16) {
                if (index == 0 || !bits(2, extra))
                    return false;
                value = lengths[index - 1];
                repeat = 3 + extra;
            } else if (symbol == 17) {
                if (!bits(3, extra))
                    return false;
                repeat = 3 + extra;
            } else {
                if (!bits(7, extra))
                    return false;
                repeat = 11 + extra;
            }
            if (index + repeat > nlen + ndist)
                return false;
            while (repeat-- > 0)
                lengths[index++] = uint8_t(value);
        }
        if (lengths[256] == 0)
            return false;
        if (!build(lengthCodes, lengths.data(), nlen) || !build(distanceCodes, lengths.data() + nlen, ndist))
            return false;
        return codes(lengthCodes, distanceCodes);
    }

    const uint8_t* m_in;
    qsizetype m_size;
    qsizetype m_pos;
    QByteArray& m_out;
    /// The most bytes the stream may give: more is a damaged or hostile stream.
    qsizetype m_limit;
    long m_bitBuffer = 0;
    int m_bitCount = 0;
};

// ---------------------------------------------------------------------------------------

// CRC-32 tables for eight bytes at a time: table k gives a byte's effect k bytes on.
const std::array<std::array<uint32_t, 256>, 8>& crcTables()
{
    static const std::array<std::array<uint32_t, 256>, 8> tables = [] {
        std::array<std::array<uint32_t, 256>, 8> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[0][n] = c;
        }
        for (uint32_t n = 0; n < 256; ++n)
            for (int k = 1; k < 8; ++k)
                t[k][n] = (t[k - 1][n] >> 8) ^ t[0][t[k - 1][n] & 255];
        return t;
    }();
    return tables;
}

uint32_t crc32Of(const QByteArray& data)
{
    const auto& t = crcTables();
    const auto* p = reinterpret_cast<const uint8_t*>(data.constData());
    qsizetype n = data.size();
    uint32_t c = 0xFFFFFFFFu;
    for (; n >= 8; n -= 8, p += 8) {
        const uint32_t low = c ^ (uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
        c = t[7][low & 255] ^ t[6][(low >> 8) & 255] ^ t[5][(low >> 16) & 255] ^ t[4][low >> 24] ^ t[3][p[4]]
            ^ t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
    }
    for (; n > 0; --n, ++p)
        c = t[0][(c ^ *p) & 255] ^ (c >> 8);
    return ~c;
}

uint32_t read16(const QByteArray& b, qsizetype at)
{
    return uint8_t(b[at]) | uint32_t(uint8_t(b[at + 1])) << 8;
}

uint32_t read32(const QByteArray& b, qsizetype at)
{
    return read16(b, at) | read16(b, at + 2) << 16;
}

bool isMarkup(const QString& name)
{
    return name.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive)
        || name.endsWith(QLatin1String(".rels"), Qt::CaseInsensitive)
        || name.endsWith(QLatin1String(".vml"), Qt::CaseInsensitive);
}

// The script engine's white space (its regular expressions' \s).
bool isScriptSpace(char16_t c)
{
    switch (c) {
    case u'\t':
    case u'\n':
    case 0x0B:
    case 0x0C:
    case u'\r':
    case u' ':
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
    case 0xFEFF:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200A;
    }
}

/// The character "_xHHHH_" at `i` stands for in markup (the format's escape), -1 where no
/// such escape begins.
int escapedCharacterAt(QStringView text, qsizetype i)
{
    if (i + 6 >= text.size() || text[i] != u'_' || (text[i + 1] != u'x' && text[i + 1] != u'X') || text[i + 6] != u'_')
        return -1;
    int value = 0;
    for (qsizetype k = i + 2; k < i + 6; ++k) {
        const int digit = hexDigitValue(text[k].unicode());
        if (digit < 0)
            return -1;
        value = value * 16 + digit;
    }
    return value;
}
// The library's escape of a text in markup: the five characters with their entities, the
// underscore of "_xHHHH_" as "_x005F_", control characters (but tab and line feed) and
// U+FFFE/U+FFFF as "_xHHHH_".
void appendEscaped(QString& out, const QString& text)
{
    static const char hex[] = "0123456789abcdef";
    const auto plain = [](char16_t c) {
        return c >= 0x20 && c < 0xFFFE && c != u'&' && c != u'<' && c != u'>' && c != u'\'' && c != u'"' && c != u'_';
    };
    if (std::all_of(text.cbegin(), text.cend(), [&](QChar c) { return plain(c.unicode()); })) {
        out += text;
        return;
    }
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        const char16_t c = ch.unicode();
        if (escapedCharacterAt(text, i) >= 0) {
            out += QLatin1String("_x005F_");
            continue;
        }
        switch (c) {
        case u'&':
            out += QLatin1String("&amp;");
            continue;
        case u'<':
            out += QLatin1String("&lt;");
            continue;
        case u'>':
            out += QLatin1String("&gt;");
            continue;
        case u'\'':
            out += QLatin1String("&apos;");
            continue;
        case u'"':
            out += QLatin1String("&quot;");
            continue;
        default:
            break;
        }
        if (c <= 0x08 || (c >= 0x0B && c <= 0x1F) || c >= 0xFFFE) {
            out += QLatin1String("_x");
            for (int shift = 12; shift >= 0; shift -= 4)
                out += QLatin1Char(hex[(c >> shift) & 15]);
            out += QLatin1Char('_');
        } else {
            out += ch;
        }
    }
}

QString columnName(int column)
{
    QString name;
    for (int col = column + 1; col != 0; col = (col - 1) / 26)
        name.prepend(QChar(u'A' + (col - 1) % 26));
    return name;
}

bool unpack(const QByteArray& zip, QList<std::pair<QString, QByteArray>>& entriesOut, QString& message)
{
    const auto fail = [&](const QString& text) {
        message = text;
        return false;
    };
    // The end of the central directory: the last signature that leaves room for its record.
    qsizetype end = zip.size() - 22;
    while (end >= 0 && read32(zip, end) != 0x06054b50u)
        --end;
    if (end < 0)
        return fail(QStringLiteral("The workbook is not a complete ZIP archive: its directory is missing."));
    const int entries = int(read16(zip, end + 10));
    qsizetype at = read32(zip, end + 16);
    for (int i = 0; i < entries; ++i) {
        if (at + 46 > zip.size() || read32(zip, at) != 0x02014b50u)
            return fail(QStringLiteral("The workbook's ZIP directory is damaged at entry %1.").arg(i + 1));
        qint64 compressedSize = read32(zip, at + 20);
        qint64 size = read32(zip, at + 24);
        const qsizetype nameLength = read16(zip, at + 28);
        const qsizetype extraLength = read16(zip, at + 30);
        const qsizetype commentLength = read16(zip, at + 32);
        qint64 offset = read32(zip, at + 42);
        // ZIP64 sizes and offset, in this order where the 32-bit field is full.
        qsizetype extra = at + 46 + nameLength;
        const qsizetype extraEnd = std::min(extra + extraLength, zip.size());
        while (extra + 4 <= extraEnd) {
            const uint32_t type = read16(zip, extra);
            const qsizetype length = read16(zip, extra + 2);
            qsizetype field = extra + 4;
            const qsizetype fieldEnd = std::min(field + length, extraEnd);
            if (type == 1) {
                const auto wide = [&](qint64& value) {
                    if (value == 0xFFFFFFFF && field + 8 <= fieldEnd) {
                        value = qint64(read32(zip, field)) | qint64(read32(zip, field + 4)) << 32;
                        field += 8;
                    }
                };
                wide(size);
                wide(compressedSize);
                wide(offset);
            }
            extra = fieldEnd;
        }
        if (at + 46 + nameLength > zip.size())
            return fail(QStringLiteral("The workbook's ZIP directory is damaged at entry %1.").arg(i + 1));
        const QString name = QString::fromLatin1(zip.mid(at + 46, nameLength));
        at += 46 + nameLength + extraLength + commentLength;

        if (offset < 0 || offset + 30 > zip.size() || read32(zip, offset) != 0x04034b50u)
            return fail(QStringLiteral("The workbook's ZIP entry %1 is damaged.").arg(name));
        const uint32_t flags = read16(zip, offset + 6);
        const uint32_t method = read16(zip, offset + 8);
        if (flags & 8257)
            return fail(QStringLiteral("Unsupported ZIP encryption"));
        const qsizetype dataStart = offset + 30 + read16(zip, offset + 26) + read16(zip, offset + 28);
        // A part this large is no workbook this program wrote or could read.
        if (size > (qint64(1) << 30) || compressedSize > zip.size())
            return fail(QStringLiteral("The workbook's ZIP entry %1 is too large to read.").arg(name));
        if (dataStart > zip.size())
            return fail(QStringLiteral("The workbook's ZIP entry %1 is damaged.").arg(name));
        QByteArray content;
        if (method == 8) {
            content.reserve(qsizetype(std::min<qint64>(size, 64 << 20)));
            if (!ScriptBytes::inflateRaw(zip, dataStart, qsizetype(compressedSize), content, nullptr, qsizetype(size)))
                return fail(QStringLiteral("The workbook's ZIP entry %1 is damaged: its data cannot be decompressed.")
                                .arg(name));
        } else if (method == 0) {
            if (dataStart + compressedSize > zip.size())
                return fail(QStringLiteral("The workbook's ZIP entry %1 is damaged: its data is cut short.").arg(name));
            content = zip.mid(dataStart, qsizetype(compressedSize));
        } else {
            return fail(QStringLiteral("Unsupported ZIP Compression method %1").arg(method));
        }
        if (content.size() != size)
            return fail(QStringLiteral("Bad uncompressed size: %1 != %2").arg(size).arg(content.size()));

        entriesOut.append({name, content});
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// Reading a workbook's first sheet, for workbooks in the plain form this program writes:
// one sheet of shared-string cells, each shared string a single text. Anything else is
// left to the library, so every value read here is the one the library reads.

/// Attributes of a start tag from `from` (just after its name) up to its '>' or "/>":
/// false for anything but name="value" pairs.
bool readAttributes(QStringView xml, qsizetype& at, QList<std::pair<QStringView, QStringView>>& attributes, bool& empty)
{
    attributes.clear();
    for (;;) {
        while (at < xml.size() && xml[at] == u' ')
            ++at;
        if (at >= xml.size())
            return false;
        if (xml[at] == u'>') {
            ++at;
            empty = false;
            return true;
        }
        if (xml[at] == u'/') {
            if (at + 1 >= xml.size() || xml[at + 1] != u'>')
                return false;
            at += 2;
            empty = true;
            return true;
        }
        const qsizetype nameStart = at;
        while (at < xml.size() && xml[at] != u'=' && xml[at] != u' ' && xml[at] != u'>' && xml[at] != u'/'
               && xml[at] != u'"')
            ++at;
        if (at == nameStart || at + 1 >= xml.size() || xml[at] != u'=' || xml[at + 1] != u'"')
            return false;
        const QStringView name = xml.mid(nameStart, at - nameStart);
        at += 2;
        const qsizetype valueEnd = xml.indexOf(u'"', at);
        if (valueEnd < 0)
            return false;
        const QStringView value = xml.mid(at, valueEnd - at);
        if (value.contains(u'<') || value.contains(u'&'))
            return false;
        attributes.append({name, value});
        at = valueEnd + 1;
    }
}

QStringView attribute(const QList<std::pair<QStringView, QStringView>>& attributes, QLatin1String name)
{
    for (const auto& [key, value] : attributes)
        if (key == name)
            return value;
    return {};
}

bool skip(QStringView xml, qsizetype& at, QLatin1String text)
{
    if (!xml.mid(at).startsWith(text))
        return false;
    at += text.size();
    return true;
}

/// A text's characters as the library decodes them: the five named entities, CR LF as LF,
/// then "_xHHHH_" (either case), so that an escaped CR stays. False for any other '&' (left to
/// the library).
bool decodeText(QStringView raw, QString& out)
{
    QString text;
    text.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        if (c != u'&') {
            text += c;
            continue;
        }
        static const std::pair<QLatin1String, QChar> entities[] = {{QLatin1String("&amp;"), u'&'},
                                                                   {QLatin1String("&lt;"), u'<'},
                                                                   {QLatin1String("&gt;"), u'>'},
                                                                   {QLatin1String("&quot;"), u'"'},
                                                                   {QLatin1String("&apos;"), u'\''}};
        bool known = false;
        for (const auto& [entity, character] : entities) {
            if (raw.mid(i).startsWith(entity)) {
                text += character;
                i += entity.size() - 1;
                known = true;
                break;
            }
        }
        if (!known)
            return false;
    }
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    out.clear();
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int escaped = escapedCharacterAt(text, i);
        if (escaped >= 0) {
            out += QChar(char16_t(escaped));
            i += 6;
        } else {
            out += text[i];
        }
    }
    return true;
}

/// The texts of a shared strings part whose items each hold one plain text.
bool readSharedStrings(QStringView xml, QStringList& strings)
{
    qsizetype at = xml.indexOf(QLatin1String("<sst"));
    if (at < 0 || xml.indexOf(QLatin1String("<sst"), at + 4) >= 0 || xml.indexOf(QLatin1String(":sst")) >= 0)
        return false;
    at += 4;
    QList<std::pair<QStringView, QStringView>> attributes;
    bool empty = false;
    if (!readAttributes(xml, at, attributes, empty))
        return false;
    if (empty)
        return true;
    QString text;
    for (;;) {
        while (at < xml.size() && xml[at].isSpace())
            ++at;
        if (skip(xml, at, QLatin1String("</sst>")))
            return true;
        if (!skip(xml, at, QLatin1String("<si><t")))
            return false;
        if (!readAttributes(xml, at, attributes, empty))
            return false;
        for (const auto& [name, value] : attributes)
            if (name != QLatin1String("xml:space"))
                return false;
        if (empty) {
            strings.append(QString());
        } else {
            const qsizetype end = xml.indexOf(u'<', at);
            if (end < 0 || !decodeText(xml.mid(at, end - at), text))
                return false;
            strings.append(text);
            at = end;
            if (!skip(xml, at, QLatin1String("</t>")))
                return false;
        }
        if (!skip(xml, at, QLatin1String("</si>")))
            return false;
    }
}

struct CellAt
{
    int row = 0;
    int column = 0;
};

bool readCellReference(QStringView ref, CellAt& cell)
{
    qsizetype i = 0;
    int column = 0;
    while (i < ref.size() && ref[i] >= u'A' && ref[i] <= u'Z' && column <= 16384)
        column = column * 26 + (ref[i++].unicode() - u'A' + 1);
    if (i == 0 || i == ref.size() || ref[i] == u'0' || column > 16384)
        return false;
    int row = 0;
    for (; i < ref.size(); ++i) {
        if (ref[i] < u'0' || ref[i] > u'9' || row > 1048576)
            return false;
        row = row * 10 + (ref[i].unicode() - u'0');
    }
    if (row > 1048576)
        return false;
    cell = {row - 1, column - 1};
    return true;
}

/// Valid UTF-8 without a byte-order mark, decoded; false otherwise (the library decodes
/// other bytes its own way).
bool decodeUtf8(const QByteArray& bytes, QString& text)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return false;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    text = decoder.decode(bytes);
    return !decoder.hasError();
}

/// The rows of a sheet part of plain shared-string cells, as the library's reading and its
/// conversion to rows give them: a row per sheet row of its range, each cell the index of its
/// shared string, -1 (null) where a row has no cell.
bool readSheetRows(QStringView xml, const QStringList& strings, QList<QList<int>>& rows)
{
    const qsizetype dataStart = xml.indexOf(QLatin1String("<sheetData>"));
    if (dataStart < 0 || xml.count(QLatin1String("sheetData")) != 2
        || xml.indexOf(QLatin1String("</sheetData>")) < dataStart)
        return false;
    // The range: the library takes the first dimension element's first quoted range.
    const QStringView head = xml.mid(0, dataStart);
    const qsizetype dimension = head.indexOf(QLatin1String("dimension"));
    if (dimension < 1 || head[dimension - 1] != u'<'
        || !head.mid(dimension).startsWith(QLatin1String("dimension ref=\"")))
        return false;
    const qsizetype refStart = dimension + 15;
    const qsizetype refEnd = head.indexOf(u'"', refStart);
    const qsizetype colon = head.indexOf(u':', refStart);
    CellAt first;
    CellAt last;
    if (refEnd < 0 || refEnd - dimension > 48 || colon < 0 || colon > refEnd
        || !readCellReference(head.mid(refStart, colon - refStart), first)
        || !readCellReference(head.mid(colon + 1, refEnd - colon - 1), last) || first.row > last.row
        || first.column > last.column)
        return false;

    const int width = last.column - first.column + 1;
    QHash<int, QList<int>> stored;
    qsizetype at = dataStart + 11;
    QList<std::pair<QStringView, QStringView>> attributes;
    bool empty = false;
    int previousRow = -1;
    for (;;) {
        if (skip(xml, at, QLatin1String("</sheetData>")))
            break;
        if (!skip(xml, at, QLatin1String("<row")) || !readAttributes(xml, at, attributes, empty) || empty)
            return false;
        bool ok = false;
        const int rowNumber = attribute(attributes, QLatin1String("r")).toInt(&ok);
        if (!ok || rowNumber - 1 <= previousRow || rowNumber - 1 < first.row || rowNumber - 1 > last.row)
            return false;
        previousRow = rowNumber - 1;
        QList<int>* row = nullptr;
        int previousColumn = -1;
        while (!skip(xml, at, QLatin1String("</row>"))) {
            if (!skip(xml, at, QLatin1String("<c")) || !readAttributes(xml, at, attributes, empty) || empty
                || attributes.size() != 2 || attribute(attributes, QLatin1String("t")) != QLatin1String("s"))
                return false;
            CellAt cell;
            if (!readCellReference(attribute(attributes, QLatin1String("r")), cell) || cell.row != previousRow
                || cell.column <= previousColumn || cell.column < first.column || cell.column > last.column
                || !skip(xml, at, QLatin1String("<v>")))
                return false;
            previousColumn = cell.column;
            const qsizetype valueEnd = xml.indexOf(u'<', at);
            const int index = valueEnd > at ? xml.mid(at, valueEnd - at).toInt(&ok) : -1;
            if (!ok || index < 0 || index >= strings.size())
                return false;
            at = valueEnd;
            if (!skip(xml, at, QLatin1String("</v></c>")))
                return false;
            if (row == nullptr) {
                row = &stored[previousRow];
                row->fill(-1, width);
            }
            (*row)[cell.column - first.column] = index;
        }
    }
    rows.clear();
    rows.reserve(last.row - first.row + 1);
    for (int r = first.row; r <= last.row; ++r) {
        const auto found = stored.constFind(r);
        if (found != stored.constEnd())
            rows.append(found.value());
        else if (r == first.row)
            rows.append(QList<int>(width, -1));
        else
            rows.append(QList<int>());
    }
    return true;
}

/// The value of the Target of the relationship with this id in a relationships part.
QString relationshipTarget(QStringView xml, QStringView id, QLatin1String typeEnd)
{
    QList<std::pair<QStringView, QStringView>> attributes;
    bool empty = false;
    for (qsizetype at = xml.indexOf(QLatin1String("<Relationship ")); at >= 0;
         at = xml.indexOf(QLatin1String("<Relationship "), at)) {
        at += 13;
        if (!readAttributes(xml, at, attributes, empty))
            return QString();
        const QStringView type = attribute(attributes, QLatin1String("Type"));
        if ((id.isEmpty() || attribute(attributes, QLatin1String("Id")) == id) && type.endsWith(typeEnd))
            return attribute(attributes, QLatin1String("Target")).toString();
    }
    return QString();
}

/// A part's path in the archive from a target relative to "xl/".
QString partPath(const QString& target)
{
    return target.startsWith(QLatin1Char('/')) ? target.mid(1) : QStringLiteral("xl/") + target;
}

} // namespace

QString ScriptBytes::globalName()
{
    return QStringLiteral("NativeBytes");
}

QString ScriptBytes::utf8(const QString& text)
{
    QByteArray out;
    appendUtf8(out, text);
    return hand(out);
}

QString ScriptBytes::utf8Parts(const QJSValue& parts)
{
    QStringList texts;
    const int count = parts.property(QStringLiteral("length")).toInt();
    texts.reserve(count);
    qsizetype size = 0;
    for (int i = 0; i < count; ++i) {
        texts.append(parts.property(quint32(i)).toString());
        size += texts.last().size();
    }
    // A surrogate pair split between two parts is one character: such parts are joined.
    for (int i = 0; i + 1 < count; ++i) {
        const QString& part = texts.at(i);
        const QString& next = texts.at(i + 1);
        if (!part.isEmpty() && !next.isEmpty() && QChar::isHighSurrogate(part.back().unicode())
            && QChar::isLowSurrogate(next.front().unicode()))
            return utf8(texts.join(QString()));
    }
    QByteArray out;
    out.reserve(size + size / 8 + 16);
    for (const QString& text : std::as_const(texts))
        appendUtf8(out, text);
    return hand(out);
}

void ScriptBytes::appendUtf8(QByteArray& out, QStringView text)
{
    const char16_t* s = text.utf16();
    const qsizetype n = text.size();
    qsizetype surrogate = 0;
    while (surrogate < n && (s[surrogate] & 0xF800) != 0xD800)
        ++surrogate;
    out.append(text.left(surrogate).toUtf8());
    if (surrogate == n)
        return;
    // A surrogate pair as four bytes, a half of one alone as U+FFFD.
    out.reserve(out.size() + (n - surrogate) * 3);
    for (qsizetype i = surrogate; i < n; ++i) {
        unsigned c = s[i];
        if (c < 128) {
            out.append(char(c));
        } else if (c < 2048) {
            out.append(char(192 | (c >> 6 & 31)));
            out.append(char(128 | (c & 63)));
        } else if (c >= 0xD800 && c < 0xE000 && !(c < 0xDC00 && i + 1 < n && (s[i + 1] & 0xFC00) == 0xDC00)) {
            // A half of a pair without its other half.
            out.append("\xEF\xBF\xBD");
        } else if (c >= 0xD800 && c < 0xE000) {
            c = (c & 1023) + 64;
            const unsigned d = s[++i] & 1023;
            out.append(char(240 | (c >> 8 & 7)));
            out.append(char(128 | (c >> 2 & 63)));
            out.append(char(128 | (d >> 6 & 15) | (c & 3) << 4));
            out.append(char(128 | (d & 63)));
        } else {
            out.append(char(224 | (c >> 12 & 15)));
            out.append(char(128 | (c >> 6 & 63)));
            out.append(char(128 | (c & 63)));
        }
    }
}

int ScriptBytes::crc32(const QString& bytes)
{
    return int(crc32Of(held(bytes)));
}

QString ScriptBytes::deflate(const QString& bytes)
{
    return hand(deflateRaw(held(bytes)));
}

QByteArray ScriptBytes::deflateRaw(const QByteArray& data)
{
    return data.size() < 8 ? writeStored(data) : writeFixedCodes(data);
}

QString ScriptBytes::join(const QJSValue& parts)
{
    QByteArray out;
    const int count = parts.property(QStringLiteral("length")).toInt();
    for (int i = 0; i < count; ++i) {
        const QJSValue part = parts.property(quint32(i));
        if (part.isString()) {
            out.append(held(part.toString()));
            continue;
        }
        const int length = part.property(QStringLiteral("length")).toInt();
        for (int k = 0; k < length; ++k)
            out.append(char(part.property(quint32(k)).toInt() & 255));
    }
    // The parts are in the archive now.
    release();
    return hand(out);
}

QString ScriptBytes::toBase64(const QString& bytes)
{
    const QByteArray data = held(bytes);
    m_held.clear();
    // Kept for takeArchive: the text handed back unchanged need not be decoded.
    m_archiveText = QString::fromLatin1(data.toBase64());
    m_archiveBytes = data;
    return m_archiveText;
}

QString ScriptBytes::hand(QByteArray bytes)
{
    const QString text = byteString(bytes);
    m_held.push_back({text, std::move(bytes)});
    return text;
}

QByteArray ScriptBytes::held(const QString& byteString) const
{
    for (const Held& entry : m_held)
        if (entry.text.constData() == byteString.constData() && entry.text.size() == byteString.size())
            return entry.bytes;
    return bytesOf(byteString);
}

void ScriptBytes::release()
{
    m_held.clear();
    m_offeredText = QString();
    m_offeredBytes = QByteArray();
    m_offeredTable = QJSValue();
    m_offeredTexts = TableTexts();
}

void ScriptBytes::offerTable(const QJSValue& table, const TableTexts& texts)
{
    m_offeredTable = table;
    m_offeredTexts = texts;
}

bool ScriptBytes::takeArchive(const QString& base64, QByteArray& bytes)
{
    const bool same = !m_archiveText.isNull() && m_archiveText.constData() == base64.constData()
        && m_archiveText.size() == base64.size();
    if (same)
        bytes = m_archiveBytes;
    m_archiveText = QString();
    m_archiveBytes = QByteArray();
    return same;
}

void ScriptBytes::offerArchive(const QString& base64, const QByteArray& bytes)
{
    m_offeredText = base64;
    m_offeredBytes = bytes;
}

QByteArray ScriptBytes::archiveOf(const QString& base64) const
{
    if (!m_offeredText.isNull() && m_offeredText.constData() == base64.constData()
        && m_offeredText.size() == base64.size())
        return m_offeredBytes;
    return QByteArray::fromBase64(base64.toLatin1());
}

bool ScriptBytes::inflateRaw(const QByteArray& data, qsizetype offset, qsizetype length, QByteArray& out,
                             bool* finished, qsizetype limit)
{
    Inflater inflater(data, offset, length, out, limit);
    bool ended = false;
    const bool ok = inflater.run(ended);
    if (finished)
        *finished = ended;
    return ok;
}

ScriptBytes::TableTexts ScriptBytes::indexTexts(QList<QStringList> rows)
{
    TableTexts texts;
    QHash<QString, int> indexOf;
    texts.cells.reserve(rows.size());
    for (const QStringList& row : std::as_const(rows)) {
        QList<int> cells;
        cells.reserve(row.size());
        for (const QString& text : row) {
            auto found = indexOf.constFind(text);
            if (found == indexOf.constEnd()) {
                found = indexOf.insert(text, int(texts.distinct.size()));
                texts.distinct.append(text);
            }
            cells.append(found.value());
        }
        texts.cells.append(cells);
    }
    texts.rows = std::move(rows);
    return texts;
}

QJSValue ScriptBytes::sheetData(const QJSValue& table)
{
    QJSEngine* engine = qjsEngine(this);
    if (engine == nullptr || !table.isArray())
        return QJSValue(QJSValue::NullValue);
    // The table the program made, when it offered its texts; else the texts read back.
    TableTexts read;
    const TableTexts* texts = &m_offeredTexts;
    if (m_offeredTable.isUndefined() || !table.strictlyEquals(m_offeredTable)) {
        const QVariantList values = table.toVariant().toList();
        QList<QStringList> rows;
        rows.reserve(values.size());
        for (const QVariant& value : values) {
            if (value.typeId() != QMetaType::QVariantList)
                return QJSValue(QJSValue::NullValue);
            const QVariantList& cells = *static_cast<const QVariantList*>(value.constData());
            QStringList row;
            row.reserve(cells.size());
            for (const QVariant& cell : cells) {
                if (cell.typeId() != QMetaType::QString)
                    return QJSValue(QJSValue::NullValue);
                row.append(*static_cast<const QString*>(cell.constData()));
            }
            rows.append(row);
        }
        read = indexTexts(std::move(rows));
        texts = &read;
    }
    const QList<QStringList>& rows = texts->rows;
    // The library's limits of a sheet and of a cell's text.
    constexpr qsizetype kMaxRows = 1048576;
    constexpr qsizetype kMaxColumns = 16384;
    constexpr qsizetype kMaxText = 32767;
    for (const QString& text : texts->distinct)
        if (text.size() > kMaxText)
            return QJSValue(QJSValue::NullValue);
    qsizetype firstRow = -1;
    qsizetype lastRow = -1;
    qsizetype columns = 0;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        if (rows.at(r).isEmpty())
            continue;
        if (firstRow < 0)
            firstRow = r;
        lastRow = r;
        columns = std::max(columns, rows.at(r).size());
    }
    if (firstRow < 0 || lastRow >= kMaxRows || columns > kMaxColumns)
        return QJSValue(QJSValue::NullValue);

    // The shared strings in the order of their first use, which is the order of the
    // distinct texts (every row with a cell lies in the range).
    QString strings;
    for (const QString& text : texts->distinct) {
        strings += QLatin1String("<si><t");
        if (!text.isEmpty()
            && (isScriptSpace(text.front().unicode()) || isScriptSpace(text.back().unicode())
                || text.contains(QLatin1Char('\t')) || text.contains(QLatin1Char('\n'))
                || text.contains(QLatin1Char('\r'))))
            strings += QLatin1String(" xml:space=\"preserve\"");
        strings += QLatin1Char('>');
        appendEscaped(strings, text);
        strings += QLatin1String("</t></si>");
    }
    // The rows' markup is ASCII: made as bytes, a character a byte.
    QList<QByteArray> names;
    for (int c = 0; c < columns; ++c)
        names.append(columnName(c).toLatin1());
    QByteArray markup;
    markup.reserve(rows.size() * columns * 36 + 64);
    char number[16];
    const auto appendNumber = [&number](QByteArray& out, qsizetype value) {
        int length = 0;
        do {
            number[length++] = char('0' + value % 10);
            value /= 10;
        } while (value != 0);
        while (length > 0)
            out.append(number[--length]);
    };
    int count = 0;
    for (qsizetype r = firstRow; r <= lastRow; ++r) {
        const QList<int>& cells = texts->cells.at(r);
        if (cells.isEmpty())
            continue;
        QByteArray rowNumber;
        appendNumber(rowNumber, r + 1);
        markup.append("<row r=\"").append(rowNumber).append("\">");
        for (qsizetype c = 0; c < cells.size(); ++c) {
            ++count;
            markup.append("<c r=\"").append(names.at(c)).append(rowNumber).append("\" t=\"s\"><v>");
            appendNumber(markup, cells.at(c));
            markup.append("</v></c>");
        }
        markup.append("</row>");
    }
    const QString first = columnName(0) + QString::number(firstRow + 1);
    const QString last = columnName(int(columns - 1)) + QString::number(lastRow + 1);
    QJSValue result = engine->newObject();
    result.setProperty(QStringLiteral("ref"), first == last ? first : first + QLatin1Char(':') + last);
    result.setProperty(QStringLiteral("rows"), QString::fromLatin1(markup));
    result.setProperty(QStringLiteral("strings"), strings);
    result.setProperty(QStringLiteral("count"), count);
    result.setProperty(QStringLiteral("unique"), int(texts->distinct.size()));
    return result;
}

QJSValue ScriptBytes::unzipBase64(const QString& base64)
{
    QJSEngine* engine = qjsEngine(this);
    const QByteArray zip = archiveOf(base64);
    if (engine == nullptr || zip.size() < 22 || !zip.startsWith("PK"))
        return QJSValue(QJSValue::NullValue);
    QList<std::pair<QString, QByteArray>> entries;
    QString error;
    if (!unpack(zip, entries, error)) {
        engine->throwError(error);
        return QJSValue(QJSValue::UndefinedValue);
    }
    QJSValue result = engine->newArray(quint32(entries.size()));
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const auto& [name, content] = entries.at(i);
        QJSValue pair = engine->newArray(2);
        pair.setProperty(0, name);
        if (isMarkup(name)) {
            pair.setProperty(1, byteString(content));
        } else {
            QJSValue numbers = engine->newArray(quint32(content.size()));
            for (qsizetype k = 0; k < content.size(); ++k)
                numbers.setProperty(quint32(k), int(uint8_t(content[k])));
            pair.setProperty(1, numbers);
        }
        result.setProperty(quint32(i), pair);
    }
    return result;
}

QJSValue ScriptBytes::readSheet(const QString& base64)
{
    const QJSValue none(QJSValue::NullValue);
    QJSEngine* engine = qjsEngine(this);
    const QByteArray zip = archiveOf(base64);
    QList<std::pair<QString, QByteArray>> entries;
    QString error;
    if (engine == nullptr || zip.size() < 22 || !zip.startsWith("PK") || !unpack(zip, entries, error))
        return none;
    QHash<QString, QByteArray> parts;
    for (const auto& [name, content] : std::as_const(entries)) {
        if (parts.contains(name))
            return none;
        parts.insert(name, content);
    }
    QString workbook;
    QString relationships;
    QString types;
    if (!decodeUtf8(parts.value(QStringLiteral("xl/workbook.xml")), workbook)
        || !decodeUtf8(parts.value(QStringLiteral("xl/_rels/workbook.xml.rels")), relationships)
        || !decodeUtf8(parts.value(QStringLiteral("[Content_Types].xml")), types))
        return none;
    // One sheet, found as the library finds it: through its relationship, its part named
    // in the content types.
    qsizetype at = workbook.indexOf(QLatin1String("<sheet "));
    if (at < 0 || workbook.indexOf(QLatin1String("<sheet "), at + 1) >= 0
        || workbook.contains(QLatin1String(":sheet ")))
        return none;
    at += 6;
    QList<std::pair<QStringView, QStringView>> attributes;
    bool empty = false;
    if (!readAttributes(workbook, at, attributes, empty))
        return none;
    const QStringView id = attribute(attributes, QLatin1String("r:id"));
    const QString sheetTarget = relationshipTarget(relationships, id, QLatin1String("/worksheet"));
    const QString stringsTarget = relationshipTarget(relationships, {}, QLatin1String("/sharedStrings"));
    if (id.isEmpty() || sheetTarget.isEmpty() || stringsTarget.isEmpty())
        return none;
    const QString sheetPath = partPath(sheetTarget);
    const QString stringsPath = partPath(stringsTarget);
    const auto declared = [&](const QString& path) {
        return types.contains(QStringLiteral("PartName=\"/%1\"").arg(path));
    };
    QString sheet;
    QString stringsXml;
    QStringList strings;
    QList<QList<int>> rows;
    if (!declared(sheetPath) || !declared(stringsPath) || !decodeUtf8(parts.value(sheetPath), sheet)
        || !decodeUtf8(parts.value(stringsPath), stringsXml) || !readSharedStrings(stringsXml, strings)
        || !readSheetRows(sheet, strings, rows))
        return none;
    // A script string per shared string, each made once; the rows as the importer takes
    // them, kept for it (takeRowsRead).
    QList<QJSValue> texts(strings.size());
    const QJSValue null(QJSValue::NullValue);
    QJSValue result = engine->newArray(quint32(rows.size()));
    m_rowsRead.clear();
    m_rowsRead.reserve(rows.size());
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const QList<int>& indexes = rows.at(r);
        QJSValue row = engine->newArray(quint32(indexes.size()));
        QStringList cells;
        cells.reserve(indexes.size());
        for (qsizetype c = 0; c < indexes.size(); ++c) {
            const int index = indexes.at(c);
            if (index < 0) {
                row.setProperty(quint32(c), null);
                cells.append(QString());
                continue;
            }
            QJSValue& text = texts[index];
            if (text.isUndefined())
                text = engine->toScriptValue(strings.at(index));
            row.setProperty(quint32(c), text);
            cells.append(strings.at(index));
        }
        result.setProperty(quint32(r), row);
        m_rowsRead.append(cells);
    }
    m_rowsValue = result;
    return result;
}

void ScriptBytes::forgetScriptValues()
{
    m_rowsRead.clear();
    m_rowsValue = QJSValue();
    m_offeredTable = QJSValue();
    m_archiveText = QString();
    m_archiveBytes = QByteArray();
}

bool ScriptBytes::takeRowsRead(const QJSValue& value, QList<QStringList>& rows)
{
    if (m_rowsValue.isUndefined() || !value.strictlyEquals(m_rowsValue))
        return false;
    rows = std::move(m_rowsRead);
    m_rowsRead.clear();
    m_rowsValue = QJSValue();
    return true;
}
