// Reads arbitrary bytes as qd.cfg, as its reader does (at most 292 bytes), and applies what it accepts.
#include "app/qdcfg.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    bin_cfg cfg;
    if (parse_bin_cfg(data, std::min(size, QD_CFG_SIZE), cfg) == 0) {
        apply_bin_cfg(cfg);
        (void)bin_cfg_bytes(collect_bin_cfg());
    }
    return 0;
}
