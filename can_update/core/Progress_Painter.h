#pragma once
// The progress of a transfer on a terminal: one line redrawn in place with the step, the bytes
// done of the total, the rate and the time left; other lines go above it. The caller gives the
// time, so the painter runs the same against any stream and any clock.
#include <cstdint>
#include <iosfwd>
#include <string>

class Progress_Painter {
public:
    explicit Progress_Painter(std::ostream& out) : Out(out) {}

    // A transfer begins: `step` such as "FIRMWARE write", `total` bytes, `done` of them already.
    // A transfer still painted is ended first.
    void Begin(const std::string& step, std::uint64_t total, std::uint64_t done, long long now_ms);
    // Redraws the line when its text changed.
    void Update(std::uint64_t done, long long now_ms);
    // Prints `line` above the live line, which is drawn again below it.
    void Above(const std::string& line);
    // Leaves the line where the transfer ended, with the time it took, and goes to the next line.
    // Nothing when no transfer is painted.
    void End();
    bool Painting() const { return Active; }

private:
    std::string Text(bool ended) const;
    void Draw(const std::string& text);
    void Clear();

    std::ostream& Out;
    bool Active = false;
    std::string Step;
    std::uint64_t Total = 0, Done = 0, Done_At_Begin = 0;
    long long Began_Ms = 0, Now_Ms = 0, Moved_Ms = 0;  // Moved_Ms: when Done last grew
    std::string Shown;  // the text on the screen's last line, empty when none
};
