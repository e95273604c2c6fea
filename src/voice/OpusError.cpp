/*
 * Turns an Opus error code into its printed name by indexing with -code - 1, so -4 picks entry 3,
 * OPUS_INVALID_PACKET.
 */
#include "voice/OpusError.h"

#include <cstdio>

bool printOpusError(int code) {
    static const char* const names[] = {
        "OPUS_BAD_ARG\n",      "OPUS_BUFFER_TOO_SMALL\n", "OPUS_INTERNAL_ERROR\n", "OPUS_INVALID_PACKET\n",
        "OPUS_UNIMPLEMENTED\n", "OPUS_INVALID_STATE\n",    "OPUS_ALLOC_FAIL\n",
    };
    if (code > -1 || code < -7) return false;
    std::fputs(names[-code - 1], stdout);
    return true;
}
