// app/qdcfg.h: the saved client state: the fixed-layout file qd.cfg, and the choice between it and
// client_state.json at start-up and at every save.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

constexpr int QD_CFG_VERSION = 7;
constexpr int QD_CFG_WORDS = 73;
constexpr size_t QD_CFG_SIZE = 292;               // the current layout
constexpr size_t QD_CFG_SIZE_NO_CHAT = 284;       // an earlier layout: no chat position
constexpr size_t QD_CFG_SIZE_NO_QUICKSPELLS = 276; // earlier still: no quick-spell settings either

// The file's 73 little-endian 32-bit words, and how many bytes of them the file held.
struct bin_cfg {
    std::array<uint32_t, QD_CFG_WORDS> words{};
    size_t size = QD_CFG_SIZE;
};

// Parses the bytes of a qd.cfg: 0 when usable; -1 for a size other than 276, 284 or 292 bytes; -2 for
// a version other than 7. Words beyond the size read as 0.
int parse_bin_cfg(const uint8_t *bytes, size_t size, bin_cfg &cfg);
// The 292 bytes written for the words.
std::array<uint8_t, QD_CFG_SIZE> bin_cfg_bytes(const bin_cfg &cfg);

// The words of the client state as the subsystems hold it now, and the other way round (in the order
// of the start-up, the chat position only for a 292-byte file and the quick spells only from 284).
bin_cfg collect_bin_cfg();
void apply_bin_cfg(const bin_cfg &cfg);

// The client-state stage of start-up: client_state.json (or the data folder's starting copy) while the
// JSON user files are in use, else or when that fails qd.cfg.
void read_client_state();
// Reads qd.cfg from the configuration folder and applies it; a missing or unusable file changes nothing.
void read_bin_cfg();
// Saves the client state to the file in use.
void save_bin_cfg();
