#pragma once
// A read-back held against the file it should hold. The line between the tool and the device
// can flip a bit; a device that holds the file must not fail for it. So a block that differs
// is read again, and only a difference that two fresh reads agree on counts; a block read equal
// to the file stands at once (no fault of the line turns other bytes into the file's).
// Only the file's own bytes are judged: what follows its end in the last block is not part of
// the file (a device programmed otherwise may hold erased bytes there).
#include "Compare_Files.h"
#include "UUSB_CAN.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

// A block that differed is read afresh at most this often before it is given up as neither
// proven equal nor proven different.
inline constexpr int Max_Fresh_Reads = Max_Block_Attempts;

enum class Recheck { Equal, Differs, Unsettled, Failed };
struct Recheck_Result {
    Recheck Verdict = Recheck::Unsettled;
    std::vector<std::uint8_t> Bytes;  // Equal: the read that matched; Differs: what two fresh reads agreed on
    Request_Result Failure;           // Failed: the read that did not go through
    int Reads = 0;                    // fresh reads made
};

// Bytes read once differed from `expected` (the bytes that count, from the start of what is
// read); `read` reads them afresh. Reads until one equals `expected` (Equal), two in a row agree
// on the bytes that count (Differs), a read fails (Failed) or Max_Fresh_Reads were made (Unsettled).
Recheck_Result Recheck_Difference(std::span<const std::uint8_t> expected, const std::function<Request_Result()>& read);

struct Read_Back_Result {
    Compare_Result Compare;                 // as Compare_Files_Detail says it, a difference only once confirmed
    std::optional<Request_Result> Failure;  // a fresh read that did not go through
    std::optional<std::uint32_t> Unsettled; // the offset of a block that read differently every time
};

// Holds `copy`, read back from the area of `kind` in whole blocks, against `file`; a block that
// differs is read again through StartBlockRead and `wait` as Recheck_Difference says.
Read_Back_Result Check_Read_Back(TUSB_CAN& worker, const std::function<Request_Result()>& wait, ImageKind kind,
                                 const std::string& file, const std::string& copy);

// "the block at offset 0x0100 read differently at each of 10 fresh reads: no difference is proven"
std::string Unsettled_Text(std::uint32_t offset);
