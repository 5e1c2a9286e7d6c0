/*
 * Builds the boot loader's message texts as hexadecimal digits and packs them into CAN frames of
 * eight characters, with the byte order swapped within each half. It also judges the frames of a
 * reply. Write_Message adds an XOR of the data bytes, Message_Frames numbers the data frames by
 * identifier, and End_Frame carries the character count. The verdicts look only at frames with the
 * boot loader's identifier and give Undecided while later frames could still complete the answer.
 */
#include "Boot_Messages.h"

#include "Hex_Digits.h"

#include <algorithm>

namespace {
// Data byte b takes character Order[b], so "ABCDEFGH" becomes the bytes D C B A H G F E. The table
// is its own inverse, so Data_To_Chars undoes Chars_To_Data.
constexpr int Order[8] = {3, 2, 1, 0, 7, 6, 5, 4};

// Gives fourteen characters: the node's low byte, the address in six digits, the code, and the
// length in four digits.
std::string Head(int node, std::uint32_t address, Boot_Command code, int length)
{
    return Hex_Digits(static_cast<std::uint32_t>(node) & 0xFF, 2) + Hex_Digits(address, 6) +
           Hex_Digits(static_cast<std::uint32_t>(code), 2) + Hex_Digits(static_cast<std::uint32_t>(length), 4);
}

Can_Frame Frame_Of(std::uint32_t id, const Frame_Chars& chars)
{
    Can_Frame f;
    f.Id = id;
    f.Data = Chars_To_Data(chars);
    return f;
}

// A frame counts as the boot loader's only when its identifier was read.
bool From_Boot_Loader(const Received_Frame& f) { return f.Id_Read && f.Frame.Id == Id_Boot_Loader; }
}

std::string Read_Message(int node, std::uint32_t address, int length)
{
    return Head(node, address, Boot_Command::Read_Data, length);
}

std::string Write_Message(int node, std::uint32_t address, Boot_Command code, const std::uint8_t* data, int length)
{
    std::string text = Head(node, address, code, length);
    std::uint8_t check = 0;
    for (int i = 0; i < length; ++i) {
        text += Hex_Digits(data[i], 2);
        check ^= data[i];
    }
    return text + Hex_Digits(check, 2);
}

std::string Bare_Message(Boot_Command code) { return Head(0, 0, code, 0); }

std::array<std::uint8_t, 8> Chars_To_Data(const Frame_Chars& chars)
{
    std::array<std::uint8_t, 8> data{};
    for (int b = 0; b < 8; ++b) data[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(chars[static_cast<std::size_t>(Order[b])]);
    return data;
}

Frame_Chars Data_To_Chars(const std::array<std::uint8_t, 8>& data)
{
    Frame_Chars chars{};
    for (int b = 0; b < 8; ++b) chars[static_cast<std::size_t>(Order[b])] = static_cast<char>(data[static_cast<std::size_t>(b)]);
    return chars;
}

std::vector<Can_Frame> Message_Frames(std::string_view message)
{
    std::vector<Can_Frame> frames;
    // A 24-character write message gives three frames with identifiers Id_Data_Frame, +8 and +16.
    // A 14-character message gives two, the second padded with '0', and an empty message gives
    // none.
    for (std::size_t k = 0; 8 * k < message.size(); ++k) {
        Frame_Chars chars;
        chars.fill('0');
        const std::string_view part = message.substr(8 * k, 8);
        std::copy(part.begin(), part.end(), chars.begin());
        frames.push_back(Frame_Of(Id_Data_Frame + 8u * static_cast<std::uint32_t>(k), chars));
    }
    return frames;
}

Can_Frame End_Frame(int n)
{
    Frame_Chars c;
    c.fill('0');
    // Only the last three decimal digits of n are kept, so 1234 gives "234".
    c[0] = static_cast<char>('0' + n / 100 % 10);
    c[1] = static_cast<char>('0' + n / 10 % 10);
    c[2] = static_cast<char>('0' + n % 10);
    return Frame_Of(Id_End_Frame, c);
}

Can_Frame Wake_Frame()
{
    Can_Frame f;
    f.Id = Id_Wake;
    return f;
}

Can_Frame Boot_Request_Frame()
{
    Can_Frame f;
    f.Id = Id_Boot_Loader;
    f.Data = {'B', 'O', 'O', 'T', 'B', 'O', 'O', 'T'};
    return f;
}

Verdict Identify_Verdict(std::span<const Received_Frame> frames)
{
    // An interface that reports the frames it puts on the bus gives the identify message's end
    // frame first; the frame after it must be the boot loader's. One that does not report them
    // gives the boot loader's answer first.
    if (!frames.empty() && From_Boot_Loader(frames[0])) return Verdict::Yes;
    if (frames.size() < 2) return Verdict::Undecided;
    return From_Boot_Loader(frames[1]) ? Verdict::Yes : Verdict::No;
}

Verdict Read_Verdict(std::span<const Received_Frame> frames, int length, std::uint8_t* out)
{
    // Every frame from the boot loader is counted, also those after the expected ones: a frame
    // too many means that frames of another answer are mixed in, and none of them can be trusted.
    int j = 0;
    for (const Received_Frame& f : frames) {
        if (!From_Boot_Loader(f)) continue;
        // Length 6 needs two frames, with j reaching 8, and the last two decoded bytes are not
        // stored. A third frame from the boot loader finds j at or past length and gives No.
        if (!f.Data_Read || j >= length) return Verdict::No;
        const Frame_Chars c = Data_To_Chars(f.Frame.Data);
        for (int b = 0; b < 4; ++b) {
            const int hi = Hex_Value(c[static_cast<std::size_t>(2 * b)]);
            const int lo = Hex_Value(c[static_cast<std::size_t>(2 * b + 1)]);
            if (hi < 0 || lo < 0) return Verdict::No;
            if (j + b < length) out[j + b] = static_cast<std::uint8_t>(hi * 16 + lo);
        }
        j += 4;
    }
    // With no frames from the boot loader the result is Undecided, or Yes when length is 0.
    return j >= length ? Verdict::Yes : Verdict::Undecided;
}

Verdict Ack_Verdict(std::span<const Received_Frame> frames)
{
    for (const Received_Frame& f : frames) {
        if (!From_Boot_Loader(f)) continue;
        if (!f.Data_Read) return Verdict::No;
        const Frame_Chars c = Data_To_Chars(f.Frame.Data);
        // A boot loader frame without "O.K." is passed over, and the next one is checked.
        if (std::string_view(c.data(), c.size()).find("O.K.") != std::string_view::npos) return Verdict::Yes;
    }
    return Verdict::Undecided;
}
