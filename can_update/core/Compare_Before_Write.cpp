/*
 * Decides whether the device already holds an image file by comparing the file, through requests
 * handed to the worker, with what the device reads back. Comparison carries one result, R, through
 * Go. The file is read and passed through Written_Image. For the firmware the record, and for
 * bank_PG.bin the checksum block, are compared first, since a difference there ends the check
 * early; only then is the whole area compared. Ask starts each request, waits through `wait` and
 * writes any failure into R, so every early return hands back R as it stands.
 */
#include "Compare_Before_Write.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {
// Names a kind for the result; a value outside the three cases falls back to "firmware".
const char* Image_Name(ImageKind kind)
{
    switch (kind) {
    case ImageKind::Firmware: return "firmware";
    case ImageKind::Parameters: return "bank_PG.bin";
    case ImageKind::Requests: return "bank_Polls.bin";
    }
    return "firmware";
}

// Gives the whole file as bytes; a file that cannot be opened or read gives nothing, with `error`
// saying why.
std::optional<std::vector<std::uint8_t>> Read_File(const std::string& path, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "Cannot open the file " + path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    if (in.bad()) {
        error = "Cannot read the file " + path;
        return std::nullopt;
    }
    return bytes;
}

class Comparison {
public:
    Comparison(TUSB_CAN& w, const std::function<Request_Result()>& wait, ImageKind kind, const std::string& path)
        : Worker(w), Wait(wait), Kind(kind)
    {
        R.Comparison.Image = Image_Name(kind);
        R.Comparison.Path = path;
    }

    Compare_Before_Write_Result Go()
    {
        std::string error;
        const std::optional<std::vector<std::uint8_t>> file = Read_File(R.Comparison.Path, error);
        if (!file) return Not_Proven(error);
        const std::vector<std::uint8_t> image = Written_Image(*file);
        R.Comparison.Figures.Size = image.size();
        if (Kind == ImageKind::Firmware) {
            // A record that is not the file's settles it with one short read.
            const std::optional<Request_Result> record = Ask(Worker.StartRecordRead());
            if (!record) return R;
            if (First_Difference(Firmware_Record_For(*file), record->Bytes)) return Record_Differs();
        }
        if (Kind == ImageKind::Parameters && image.size() > Parameter_Checksum_Offset) {
            // So does the block that holds the image's checksum, which nearly every change alters.
            const std::size_t at = Parameter_Checksum_Offset / Block_Size * Block_Size;
            const std::vector<std::uint8_t> block(image.begin() + at, image.begin() + at + Block_Size);
            const std::optional<Request_Result> q = Ask(Worker.StartAreaCompare(Kind, at, block, BlockReads::Once));
            if (!q) return R;
            if (!q->Match || !q->Match->Equal()) return Record_Differs();
        }
        const BlockReads reads = Kind == ImageKind::Requests ? BlockReads::Twice : BlockReads::Once;
        const std::optional<Request_Result> q = Ask(Worker.StartAreaCompare(Kind, 0, image, reads));
        if (!q) return R;
        if (q->Match) R.Comparison.Figures = *q->Match;
        // Only a match found equal counts as skipped; a result without match figures counts as a
        // difference.
        R.Comparison.Skipped = q->Match && q->Match->Equal();
        R.Outcome = R.Comparison.Skipped ? Compare_Outcome::Equal : Compare_Outcome::Differs;
        return R;
    }

private:
    // The request's result; nothing when it ended the comparison (R says how).
    std::optional<Request_Result> Ask(const Start_Result& start)
    {
        if (!start.Started()) {
            Not_Proven(start.Reason);
            return std::nullopt;
        }
        // Each request is awaited through `wait` before Go starts the next one.
        Request_Result q = Wait();
        if (q.Ok()) return q;
        // A stop or a lost link keeps its own outcome and reason; any other failure leaves the
        // image not proven, which the caller takes as a reason to write it.
        if (q.Status == Request_Status::Link_Lost || q.Status == Request_Status::Stopped) {
            R.Outcome = q.Status == Request_Status::Link_Lost ? Compare_Outcome::Link_Lost : Compare_Outcome::Stopped;
            R.Reason = q.Reason;
        } else {
            Not_Proven(q.Reason);
        }
        return std::nullopt;
    }

    const Compare_Before_Write_Result& Not_Proven(const std::string& why)
    {
        R.Outcome = Compare_Outcome::Not_Proven;
        R.Comparison.Error = why;
        return R;
    }

    const Compare_Before_Write_Result& Record_Differs()
    {
        R.Outcome = Compare_Outcome::Differs;
        R.Comparison.Record_Differs = true;
        return R;
    }

    TUSB_CAN& Worker;
    // Held by reference: the comparison lives only within the call to Compare_Before_Write, and
    // this refers to that call's argument.
    const std::function<Request_Result()>& Wait;
    const ImageKind Kind;
    Compare_Before_Write_Result R;
};
}

Compare_Before_Write_Result Compare_Before_Write(TUSB_CAN& worker, const std::function<Request_Result()>& wait,
                                                 ImageKind kind, const std::string& path)
{
    return Comparison(worker, wait, kind, path).Go();
}
