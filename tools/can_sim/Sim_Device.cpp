/*
 * Simulates a device on a CAN line that runs either its application or its boot loader, each
 * listening only at its own bit rate. Receive takes one frame at a time: in the application it
 * counts wake frames and enters the boot loader on a woken boot request. In the boot loader it
 * gathers data frames into one message until the end frame, which Message then carries out,
 * replying through Answer. Reject_Message counts every refusal; Options.Silent mutes replies,
 * while counters, Memory and the mode still change.
 */
#include "Sim_Device.h"

#include "Sim_Wire.h"

using namespace Sim_Wire;

Sim_Device::Sim_Device(Sim_Options options) : Options(options) {}

std::vector<Sim_Frame> Sim_Device::Receive(std::uint32_t id, const std::string& data, std::uint32_t rate)
{
    // The adapter took only upper-case digits, so the frame always reads.
    const std::string chars = Frame_Characters(data).value_or(std::string(8, '?'));
    // An application that is starting hears nothing yet.
    if (Now_Ms < Asleep_Until) return {};
    if (!In_Boot_Loader) {
        if (rate != Options.App_Rate) return {};
        // The application restarts into its boot loader on BOOT BOOT after three all-zero wake frames.
        if (id == Wake_Id && data == "0000000000000000") {
            ++Wake_Frames;
            return {};
        }
        // Any frame other than a wake frame ends the run of wake frames, so all three must come
        // directly before the request.
        bool woken = Wake_Frames >= 3;
        Wake_Frames = 0;
        if (id == Boot_Loader_Id && data == "424F4F54424F4F54" && woken) {
            ++Boot_Requests;
            Boot_Request_Rate = rate;
            // With Ignore_Boot the request is still counted and its rate kept, but the device
            // stays in the application.
            if (!Options.Ignore_Boot) {
                In_Boot_Loader = true;
                Assembled.clear();
                Message_Broken = false;
            }
        }
        return {};
    }
    if (rate != Boot_Loader_Rate) return {};
    // Data frames use the ids Data_Frame_Id, +8, +16 and so on below End_Frame_Id; k is the
    // frame's position, e.g. Data_Frame_Id+16 gives k = 2.
    if (id >= Data_Frame_Id && id < End_Frame_Id && (id - Data_Frame_Id) % 8 == 0) {
        std::size_t k = (id - Data_Frame_Id) / 8;
        // Frame 0 opens a message; every other frame must follow the one before it.
        if (k == 0) {
            Assembled.clear();
            Message_Broken = false;
        }
        // Each accepted frame adds 8 characters, so frame k is expected only while Assembled holds
        // 8k; once broken, later frames are not added, and only a new frame 0 clears the mark.
        if (k != Assembled.size() / 8 || k >= Max_Message_Frames) Message_Broken = true;
        else Assembled += chars;
        return {};
    }
    if (id == End_Frame_Id) {
        std::string text = std::move(Assembled);
        bool broken = Message_Broken;
        Assembled.clear();
        Message_Broken = false;
        // The end frame carries the length as three digits and five '0'; the frames sent must be
        // exactly those the length needs, with '0' after the last character.
        const std::optional<std::size_t> length = End_Frame_Length(chars);
        if (!length) return Reject_Message();
        const std::size_t n = *length;
        // A length of 10 needs (10+7)/8*8 = 16 characters, two frames, and characters 10 to 15
        // must all be '0'.
        if (broken || n == 0 || text.size() != (n + 7) / 8 * 8 || text.find_first_not_of('0', n) != std::string::npos)
            return Reject_Message();
        text.resize(n);
        return Message(text);
    }
    return {};
}

std::vector<Sim_Frame> Sim_Device::Reject_Message()
{
    ++Rejected_Messages;
    return Options.Silent ? std::vector<Sim_Frame>{} : Answer("BAD MSG!");
}

std::vector<Sim_Frame> Sim_Device::Answer(std::string_view chars8) const
{
    return {{Boot_Loader_Id, Frame_Digits(chars8)}};
}

std::vector<Sim_Frame> Sim_Device::Message(const std::string& text)
{
    const Sim_Wire::Message m = Read_Message(text);
    // Only a readable head for node 0 goes on; the other faults are decided by the command below.
    if (m.Problem == Sim_Wire::Message::Fault::Head || m.Node != 0) return Reject_Message();
    const std::uint32_t address = m.Address, code = m.Code, length = m.Length;
    // Commands without data are exactly 14 characters; identify and start take no address or length.
    bool bare = code == 0x50 || code == 0x41 || code == 0x03;
    if (bare && text.size() != 14) return Reject_Message();
    if ((code == 0x50 || code == 0x41) && (address != 0 || length != 0)) return Reject_Message();
    // A read length must be a positive multiple of 4, so its digits fill whole 8-character frames:
    // 4 bytes give 8 digits, one frame.
    if (code == 0x03 && (length == 0 || length % 4 != 0)) return Reject_Message();
    std::vector<Sim_Frame> out;
    switch (code) {
    case 0x50: out = Answer("BL20958 "); break;
    case 0x41:
        ++App_Starts;
        In_Boot_Loader = false;
        Wake_Frames = 0;
        // The started application hears nothing until Restart_Ms more have passed on Now_Ms.
        Asleep_Until = Now_Ms + Options.Restart_Ms;
        return {};
    case 0x03: {
        ++Reads;
        const int reads_here = ++Reads_From[address];
        const auto flipped = [&](const Read_Flip& f, std::uint32_t i) {
            // A flip picks its read by the count of all reads when Address < 0, else by the reads
            // of its own address; Byte < 0 means the middle byte, e.g. byte 4 of 8.
            const int nth = f.Address < 0 ? Reads : f.Address == address ? reads_here : 0;
            return f.Read == nth && (f.Byte < 0 ? length / 2 : static_cast<std::uint32_t>(f.Byte)) == i;
        };
        std::string digits;
        for (std::uint32_t i = 0; i < length; ++i) {
            std::uint8_t b = Byte_At(address + i);
            if (Options.Bad_Byte == static_cast<long long>(address + i)) b = static_cast<std::uint8_t>(~b);
            // Bits that the line got wrong: still hexadecimal digits, only the value differs.
            for (const Read_Flip& f : Options.Flips)
                if (flipped(f, i)) b ^= f.Mask;
            digits += Hex(b, 2);
        }
        std::size_t frames = digits.size() / 8;
        // Every Drop_Every_Read-th read loses its last frame.
        if (Options.Drop_Every_Read && Reads % Options.Drop_Every_Read == 0 && frames > 0) --frames;
        for (std::size_t f = 0; f < frames; ++f) {
            std::string c = digits.substr(8 * f, 8);
            // Every Corrupt_Every_Read-th read gets a 'G' into its second frame, which is then no
            // longer hexadecimal.
            if (f == 1 && Options.Corrupt_Every_Read && Reads % Options.Corrupt_Every_Read == 0) c[3] = 'G';
            const std::vector<Sim_Frame> frame = Answer(c);
            out.insert(out.end(), frame.begin(), frame.end());
        }
        break;
    }
    case 0x02:
    case 0x0B: {
        ++Writes;
        switch (m.Problem) {
        case Sim_Wire::Message::Fault::Length:
            ++Rejected_Messages;
            out = Answer("LEN ERR!");
            break;
        case Sim_Wire::Message::Fault::Digit:
            ++Rejected_Messages;
            return Options.Silent ? std::vector<Sim_Frame>{} : Answer("HEX ERR!");
        case Sim_Wire::Message::Fault::Check:
            ++Rejected_Messages;
            return Options.Silent ? std::vector<Sim_Frame>{} : Answer("XOR ERR!");
        default:
            // Writes counts faulty writes too; every Refuse_Every_Write-th one leaves Memory
            // unchanged.
            if (Options.Refuse_Every_Write && Writes % Options.Refuse_Every_Write == 0) {
                out = Answer("REFUSED!");
                break;
            }
            for (std::uint32_t i = 0; i < length; ++i) Memory[address + i] = m.Data[i];
            out = Answer("  O.K.  ");
        }
        break;
    }
    default:
        ++Rejected_Messages;
        out = Answer("UNKNOWN!");
        break;
    }
    return Options.Silent ? std::vector<Sim_Frame>{} : out;
}

std::uint8_t Sim_Device::Byte_At(std::uint32_t address) const
{
    auto it = Memory.find(address);
    // Bytes never written read as 0xFF.
    return it == Memory.end() ? 0xFF : it->second;
}
