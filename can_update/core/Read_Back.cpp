/*
 * Compares a read-back copy with its source file. A differing block is re-read through the worker
 * until fresh reads settle it. Check_Read_Back walks the file, hands each first difference's block
 * to Recheck_Difference, and patches confirmed-equal blocks into its in-memory copy before
 * resuming past them. It stops at the first confirmed difference, failed read, unsettled block or
 * short copy. Only bytes up to the file's end are judged.
 */
#include "Read_Back.h"

#include "Image_Match.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace {
std::optional<std::vector<std::uint8_t>> Bytes_Of(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    // `bad` marks a read error; reaching end of file does not count as one.
    if (in.bad()) return std::nullopt;
    return bytes;
}

bool Starts_With(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> expected)
{
    // True when no difference is found between `expected` and `bytes`, so a longer read with extra
    // tail bytes still counts as a match.
    return !First_Difference(expected, bytes);
}
}

Recheck_Result Recheck_Difference(std::span<const std::uint8_t> expected, const std::function<Request_Result()>& read)
{
    Recheck_Result r;
    std::optional<std::vector<std::uint8_t>> last;
    while (r.Reads < Max_Fresh_Reads) {
        Request_Result q = read();
        ++r.Reads;
        if (!q.Ok()) {
            r.Verdict = Recheck::Failed;
            r.Failure = std::move(q);
            return r;
        }
        if (Starts_With(q.Bytes, expected)) {
            r.Verdict = Recheck::Equal;
            r.Bytes = std::move(q.Bytes);
            return r;
        }
        // Two reads agree when they hold the same bytes where the file has bytes.
        if (last && Starts_With(q.Bytes, std::span(*last).first(std::min(last->size(), expected.size())))) {
            r.Verdict = Recheck::Differs;
            r.Bytes = std::move(q.Bytes);
            return r;
        }
        // Only the most recent read is kept, so agreement is always between two consecutive reads.
        last = std::move(q.Bytes);
    }
    r.Verdict = Recheck::Unsettled;
    return r;
}

Read_Back_Result Check_Read_Back(TUSB_CAN& worker, const std::function<Request_Result()>& wait, ImageKind kind,
                                 const std::string& file, const std::string& copy)
{
    Read_Back_Result result;
    const std::optional<std::vector<std::uint8_t>> expected = Bytes_Of(file);
    std::optional<std::vector<std::uint8_t>> device = Bytes_Of(copy);
    // A missing or unreadable file or copy leaves Opened false, with no comparison made.
    if (!expected || !device) return result;
    Compare_Result& c = result.Compare;
    c.Opened = true;
    std::size_t from = 0;
    while (true) {
        const std::span<const std::uint8_t> rest = std::span(*expected).subspan(from);
        // `from` is clamped to the copy's size so the subspan stays in range when the copy is
        // shorter than the file.
        const std::optional<std::size_t> at = First_Difference(rest, std::span(*device).subspan(std::min(from, device->size())));
        if (!at) {
            c.Equal = true;
            return result;
        }
        const std::size_t offset = from + *at;
        c.Offset = offset;
        c.Source_Byte = (*expected)[offset];
        // A copy that ends before the file was not read whole; there is no block to read again.
        if (offset >= device->size()) return result;
        // The difference is rounded down to the start of its block, which is re-read whole;
        // `wanted` is cut at the file's end for the last block.
        const std::size_t block = offset / Block_Size * Block_Size;
        const std::span<const std::uint8_t> wanted =
            std::span(*expected).subspan(block, std::min<std::size_t>(Block_Size, expected->size() - block));
        const Recheck_Result r = Recheck_Difference(wanted, [&] {
            const Start_Result start = worker.StartBlockRead(kind, static_cast<std::uint32_t>(block));
            if (start.Started()) return wait();
            Request_Result refused;
            refused.Status = Request_Status::Failed;
            refused.Reason = start.Reason;
            return refused;
        });
        switch (r.Verdict) {
        case Recheck::Equal:
            // The matching fresh bytes replace the bad ones in the copy, and the scan resumes
            // after the block.
            std::copy_n(r.Bytes.begin(), wanted.size(), device->begin() + static_cast<std::ptrdiff_t>(block));
            from = block + wanted.size();
            continue;
        case Recheck::Differs: {
            // A Differs verdict means the read did not start with `wanted`, so a difference exists
            // and dereferencing it is valid.
            const std::size_t i = *First_Difference(wanted, r.Bytes);
            c.Offset = block + i;
            c.Source_Byte = wanted[i];
            // −1 when the agreed read ended before the differing byte.
            c.Copy_Byte = i < r.Bytes.size() ? r.Bytes[i] : -1;
            return result;
        }
        case Recheck::Failed: result.Failure = r.Failure; return result;
        // Reports the block's start offset, not the byte that first differed.
        case Recheck::Unsettled: result.Unsettled = static_cast<std::uint32_t>(block); return result;
        }
        return result;
    }
}

std::string Unsettled_Text(std::uint32_t offset)
{
    // 160 bytes hold the fixed text with its four hex digits and the count.
    char text[160];
    std::snprintf(text, sizeof text,
                  "the block at offset 0x%04X read differently at each of %d fresh reads: no difference is proven, "
                  "and no equality either",
                  static_cast<unsigned>(offset), Max_Fresh_Reads);
    return text;
}
