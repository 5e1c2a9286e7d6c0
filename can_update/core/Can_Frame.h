#pragma once
// One CAN frame as the update tool sends and receives it: its identifier, 29-bit or 11-bit,
// and up to eight data bytes. Nothing here knows how an interface carries it.
#include <array>
#include <cstdint>

struct Can_Frame {
    std::uint32_t Id = 0;
    bool Extended = true;     // a 29-bit identifier
    std::uint8_t Length = 8;  // data bytes used, 0 to 8
    std::array<std::uint8_t, 8> Data{};

    bool operator==(const Can_Frame&) const = default;
};

// A frame as an interface took it in. An interface may see a frame it cannot read whole (an
// adapter's report cut or garbled on the serial line); it is still handed on, marked, so that
// an answer with such a frame is never taken for a good one.
struct Received_Frame {
    Can_Frame Frame;
    bool Id_Read = true;    // false: the identifier is unknown (Frame.Id means nothing)
    bool Data_Read = true;  // false: the data bytes are unknown
};
