#include "loaders/gettext/fnbunilbrk.h"

#include <unilbrk.h>
#include <uniwidth.h>

#include <vector>

namespace {

// libunistring chooses East Asian widths by encoding name; any of the CJK names selects them.
const char* encodingFor(bool cjk)
{
    return cjk ? "EUC-JP" : "UTF-8";
}

// Length of the UTF-8 sequence that starts with the given byte (1 for stray bytes).
size_t sequenceLength(uint8_t lead)
{
    if (lead >= 0xF0 && lead < 0xF8)
        return 4;
    if (lead >= 0xE0)
        return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

} // namespace

extern "C" {

int fnb_u8_width_linebreaks(const uint8_t* s, size_t n, int width, int start_column, int at_end_columns, const char* o,
                            bool cjk, char* p)
{
    if (n == 0)
        return start_column;
    std::vector<char> override;
    if (o) {
        override.assign(n, UC_BREAK_UNDEFINED);
        for (size_t i = 0; i < n; ++i) {
            if (o[i] == 'x')
                override[i] = UC_BREAK_PROHIBITED;
        }
    }
    std::vector<char> breaks(n, UC_BREAK_PROHIBITED);
    const int column = u8_width_linebreaks(s, n, width, start_column, at_end_columns, o ? override.data() : nullptr,
                                           encodingFor(cjk), breaks.data());
    for (size_t i = 0; i < n; ++i) {
        if (breaks[i] == UC_BREAK_POSSIBLE) {
            p[i] = '|';
        } else if (breaks[i] == UC_BREAK_MANDATORY) {
            // libunistring marks the line-break character itself; the new line begins after it.
            const size_t next = i + sequenceLength(s[i]);
            if (next < n && !(o && o[next] == 'x'))
                p[next] = '!';
        }
    }
    return column;
}

int fnb_uc_width(uint32_t uc, bool cjk)
{
    return uc_width(uc, encodingFor(cjk));
}

bool fnb_can_break(const uint8_t* s, size_t n, bool cjk)
{
    if (n == 0)
        return false;
    std::vector<char> breaks(n, UC_BREAK_PROHIBITED);
    u8_possible_linebreaks(s, n, encodingFor(cjk), breaks.data());
    for (size_t i = 0; i < n; ++i) {
        if (breaks[i] == UC_BREAK_POSSIBLE || breaks[i] == UC_BREAK_MANDATORY)
            return true;
    }
    return false;
}
}
