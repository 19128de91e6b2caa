#pragma once

// The line-breaking interface the PO reader and writer measure and wrap with. Marks are
// characters: in the override array a blank means "no constraint" and 'x' forbids a line to
// begin at that byte; in the result array, which the caller fills with 'x', a byte at which a
// new line begins gets '!' (a mandatory break) or '|' (a chosen break). The CJK flag applies the
// column widths of the East Asian multibyte charsets.

#include <cstddef>
#include <cstdint>

extern "C" {
/// Fills the result array \a p (one byte per byte of \a s) with the chosen line starts.
/// \a o may be null. Returns the column after the end of the text.
int fnb_u8_width_linebreaks(const uint8_t* s, size_t n, int width, int start_column, int at_end_columns, const char* o,
                            bool cjk, char* p);
/// The number of columns the code point takes (-1 for control characters).
int fnb_uc_width(uint32_t uc, bool cjk);
/// True when the UTF-8 text has at least one line-break opportunity.
bool fnb_can_break(const uint8_t* s, size_t n, bool cjk);
}
