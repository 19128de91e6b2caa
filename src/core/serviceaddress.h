#pragma once

#include <QString>

/// The base address of one of the maker's online services, taken from the named environment
/// variable (LX_WEBSITE_URL, LX_RELEASE_URL, LX_TELEMETRY_URL) without a trailing "/". Nothing
/// is built in: while the variable is unset the result is empty, and a request formed from it
/// has no scheme or host, so it fails as a refused connection would and nothing leaves.
QString serviceBaseAddress(const char* environmentVariable);
