// can_sim: a USB-to-CAN adapter and the converter behind it, on a pseudo-terminal.
// The update tool opens the linked path as if it were the adapter's serial port.
#include "Project_Version.h"
#include "Sim_Model.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

// A link is the property of the simulator that made it: one started on the same --link while
// the first runs refuses, instead of taking the link over and removing it at its exit. The
// holder keeps PATH.lock locked (with its process id in it) for its whole run.
class Link_Lock {
public:
    // False, with the reason in `error`, when another simulator holds the link.
    bool Take(const std::string& link, std::string& error)
    {
        // The lock file sits beside the link, and O_NOFOLLOW below refuses to open it through a
        // symbolic link.
        Path = link + ".lock";
        // The retries cover a holder that unlinks the file between our open and our lock; after
        // five such losses Take gives up.
        for (int attempt = 0; attempt < 5; ++attempt) {
            const int fd = ::open(Path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd < 0) {
                error = "cannot create " + Path + ": " + std::strerror(errno);
                return false;
            }
            // LOCK_NB makes a held lock fail at once instead of waiting for the other simulator to
            // exit.
            if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
                char pid[32] = {};
                // The holder's process id is read only for the message; an empty file leaves it
                // out, and atol stops at the newline the holder wrote.
                const ssize_t n = ::pread(fd, pid, sizeof pid - 1, 0);
                ::close(fd);
                error = link + " is held by a running can_sim" +
                        (n > 0 ? std::string(" (process ") + std::to_string(std::atol(pid)) + ")" : std::string()) +
                        "; stop it first or give another --link";
                return false;
            }
            // A holder that ended removed the file after we opened it: lock the new one.
            struct stat held {}, named {};
            // The lock counts only if the path still names the inode that was locked; otherwise
            // the loop opens the file that now stands there.
            if (::fstat(fd, &held) == 0 && ::stat(Path.c_str(), &named) == 0 && held.st_ino == named.st_ino &&
                held.st_dev == named.st_dev) {
                const std::string pid = std::to_string(::getpid()) + "\n";
                // Any earlier text is cleared before this process's id is written; a failed write
                // still keeps the lock.
                if (::ftruncate(fd, 0) == 0) (void)!::pwrite(fd, pid.data(), pid.size(), 0);
                // Fd stays open for the whole run, because closing it releases the flock.
                Fd = fd;
                return true;
            }
            ::close(fd);
        }
        error = "cannot lock " + Path;
        return false;
    }
    ~Link_Lock()
    {
        // When Take did not succeed, the file belongs to whoever holds it and is left in place.
        if (Fd < 0) return;
        ::unlink(Path.c_str());  // while still held, so nobody locks the file being removed
        ::close(Fd);
    }

private:
    std::string Path;
    int Fd = -1;
};

// Written only by On_Signal and tested at the top of each pass of the main loop; volatile
// sig_atomic_t is the type a handler may write.
volatile std::sig_atomic_t Stop_Requested = 0;
void On_Signal(int) { Stop_Requested = 1; }

using Clock = std::chrono::steady_clock;

const char* Usage =
    "usage: can_sim --link PATH [options]\n"
    "  --link PATH         make PATH a symbolic link to the simulated port (PATH.lock beside it\n"
    "                      keeps a second can_sim from taking it while this one runs)\n"
    "  --app-rate N        CAN bit rate of the device application (default 250000)\n"
    "  --refuse-writes N   refuse every Nth write message\n"
    "  --corrupt-reads N   corrupt one frame of every Nth read answer\n"
    "  --drop-reads N      drop the last frame of every Nth read answer\n"
    "  --silent            the device never answers\n"
    "  --ignore-boot       the application ignores the boot request\n"
    "  --bad-byte ADDR     the byte at ADDR (hexadecimal) reads back inverted\n"
    "  --load ADDR:FILE    the device's memory holds FILE's bytes from ADDR (hexadecimal) on\n"
    "                      at start, as if written before; may be given more than once\n"
    "  --slow MS           the device answers MS milliseconds late\n"
    "  --frame-gap MIN-MAX a slow adapter: the device's frames are reported one by one, MIN to\n"
    "                      MAX milliseconds apart, in the same sequence at every run\n"
    "  --stall-read N:MS   the second half of the Nth read answer comes MS milliseconds late\n"
    "  --flip-read N[:BYTE:MASK[:ADDR]]\n"
    "                      the Nth read answer carries a fault of the line: its byte BYTE (from\n"
    "                      0; by default the middle one) XORed with MASK (hexadecimal; by default\n"
    "                      01); with ADDR (hexadecimal), the Nth answer to a read from ADDR; may be\n"
    "                      given more than once\n"
    "  --restart-ms MS     after the start-application message the device's application takes\n"
    "                      MS milliseconds to start, and hears nothing meanwhile\n"
    "  --close-after N     close the line after N blocks (an unplugged adapter)\n"
    "  --dump DIR          write device memory and summary.txt to DIR at exit\n"
    "  --log FILE          record what crossed the line: one line per chunk, \"> \" what the tool\n"
    "                      sent, \"< \" what it was sent; CR, LF, \\ and other bytes outside\n"
    "                      printable ASCII written as \\r, \\n, \\\\ and \\xHH\n"
    "  --frame-times FILE  record when each SEND_PACKET line arrived: microseconds of the\n"
    "                      monotonic clock and the frame's identifier\n"
    "  --version           print the program's name and version\n"
    "  -h, --help          print this help\n"
    "Runs until SIGTERM or SIGINT.\n";

// Output due to be written to the terminal at When; main keeps the queue in non-decreasing When.
struct Timed_Output {
    Clock::time_point When;
    std::string Text;
};

// One chunk as a line of the log: printable ASCII as it is, everything else escaped.
std::string Log_Line(char direction, const char* data, std::size_t size)
{
    std::string line{direction, ' '};
    for (std::size_t i = 0; i < size; ++i) {
        const auto b = static_cast<unsigned char>(data[i]);
        if (b == '\r') line += "\\r";
        else if (b == '\n') line += "\\n";
        else if (b == '\\') line += "\\\\";
        else if (b >= 0x20 && b < 0x7F) line += static_cast<char>(b);
        else {
            char hex[8];
            // A byte such as 0x07 is written as \x07.
            std::snprintf(hex, sizeof hex, "\\x%02X", b);
            line += hex;
        }
    }
    return line + '\n';
}

// The device's memory is 24 bits wide, as its messages address it.
constexpr std::uint32_t Memory_End = 0x1000000;

// Bytes copied into the model's Memory from Address upward before any line is read.
struct Preload {
    std::uint32_t Address;
    std::string Bytes;
};

// ADDR:FILE, the file read whole; exits with 2 when either is wrong.
Preload Read_Preload(const std::string& value)
{
    const std::size_t colon = value.find(':');
    char* end = nullptr;
    const std::string address = value.substr(0, colon);
    // Without a colon, substr takes the whole value, and the npos test below rejects it.
    const unsigned long a = std::strtoul(address.c_str(), &end, 16);
    // *end non-zero means stray characters; the address must lie below Memory_End, which is
    // 0x1000000.
    if (colon == std::string::npos || address.empty() || *end || a >= Memory_End) {
        std::cerr << "can_sim: --load needs ADDR:FILE with a hexadecimal address below 1000000\n";
        std::exit(2);
    }
    const std::string file = value.substr(colon + 1);
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::cerr << "can_sim: --load: cannot read " << file << "\n";
        std::exit(2);
    }
    // Reads the whole file, byte for byte, into memory.
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // Memory_End - a cannot underflow because a < Memory_End was checked; a file ending exactly at
    // 0xFFFFFF is accepted.
    if (bytes.size() > Memory_End - a) {
        std::cerr << "can_sim: --load: " << file << " does not fit the memory from 0x" << address << "\n";
        std::exit(2);
    }
    return {static_cast<std::uint32_t>(a), std::move(bytes)};
}

int Number(const char* text, const char* option)
{
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    // Base 10, the whole text, from 0 to 100000000; an empty or signed-negative text exits with 2,
    // naming the option.
    if (!*text || *end || v < 0 || v > 100000000) {
        std::cerr << "can_sim: " << option << " needs a non-negative number\n";
        std::exit(2);
    }
    return static_cast<int>(v);
}

// "A<sep>B" as two non-negative numbers; exits with 2 when it is not that.
std::pair<int, int> Number_Pair(const std::string& text, char sep, const char* option)
{
    const std::size_t at = text.find(sep);
    if (at == std::string::npos) {
        std::cerr << "can_sim: " << option << " needs two numbers joined by '" << sep << "'\n";
        std::exit(2);
    }
    // Splits at the first separator, so "5-10-20" leaves "10-20" for the second number, which
    // Number then refuses.
    return {Number(text.substr(0, at).c_str(), option), Number(text.substr(at + 1).c_str(), option)};
}

// N, N:BYTE:MASK or N:BYTE:MASK:ADDR (MASK a hexadecimal byte other than 0, ADDR hexadecimal);
// exits with 2 when it is none of them.
Read_Flip Read_Flip_Of(const std::string& value)
{
    std::vector<std::string> parts;
    // Splits at every colon: "3:1:" gives three parts, the last one empty.
    for (std::size_t from = 0;;) {
        const std::size_t colon = value.find(':', from);
        parts.push_back(value.substr(from, colon - from));
        if (colon == std::string::npos) break;
        from = colon + 1;
    }
    // The value if it is hex, non-empty and at most top, else -1.
    const auto hex = [](const std::string& text, unsigned long top) -> long long {
        char* end = nullptr;
        const unsigned long v = std::strtoul(text.c_str(), &end, 16);
        return text.empty() || *end || v > top ? -1 : static_cast<long long>(v);
    };
    Read_Flip flip;
    flip.Read = Number(parts[0].c_str(), "--flip-read");
    // N alone keeps the defaults of Read_Flip: Byte -1 (the middle byte) and Mask 0x01.
    if (parts.size() == 1) return flip;
    // The two-part form N:BYTE leaves mask at -1 and so exits with 2. A mask of 00 is refused as
    // well, because XOR with it changes nothing.
    const long long mask = parts.size() >= 3 ? hex(parts[2], 0xFF) : -1;
    // Without ADDR, 0 only passes the check below; flip.Address stays -1, so every read counts.
    const long long address = parts.size() == 4 ? hex(parts[3], Memory_End - 1) : 0;
    if (parts.size() > 4 || mask <= 0 || address < 0) {
        std::cerr << "can_sim: --flip-read needs N, N:BYTE:MASK or N:BYTE:MASK:ADDR, with MASK a hexadecimal "
                     "byte other than 00 and ADDR a hexadecimal address below 1000000\n";
        std::exit(2);
    }
    // BYTE is decimal and is not compared with the answer's length here.
    flip.Byte = Number(parts[1].c_str(), "--flip-read");
    flip.Mask = static_cast<std::uint8_t>(mask);
    if (parts.size() == 4) flip.Address = address;
    return flip;
}
}

int main(int argc, char** argv)
{
    Sim_Options options;
    std::string link, dump, log_path, frame_times_path;
    std::vector<Preload> preloads;
    int slow_ms = 0, close_after = 0;
    // Options are read in order and a repeated option overwrites the earlier one, except --load
    // and --flip-read, which accumulate.
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument as this option's value and moves i past it, or exits with 2 when
        // none is left.
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) {
                std::cerr << "can_sim: " << a << " needs a value\n" << Usage;
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--link") link = value();
        else if (a == "--app-rate") options.App_Rate = static_cast<std::uint32_t>(Number(value(), "--app-rate"));
        else if (a == "--refuse-writes") options.Refuse_Every_Write = Number(value(), "--refuse-writes");
        else if (a == "--corrupt-reads") options.Corrupt_Every_Read = Number(value(), "--corrupt-reads");
        else if (a == "--drop-reads") options.Drop_Every_Read = Number(value(), "--drop-reads");
        else if (a == "--silent") options.Silent = true;
        else if (a == "--ignore-boot") options.Ignore_Boot = true;
        else if (a == "--bad-byte") {
            const char* v = value();
            char* end = nullptr;
            // The whole text must be hexadecimal; strtoll accepts the full 64-bit signed range.
            options.Bad_Byte = std::strtoll(v, &end, 16);
            if (!*v || *end) {
                std::cerr << "can_sim: --bad-byte needs a hexadecimal address\n";
                return 2;
            }
        } else if (a == "--load") preloads.push_back(Read_Preload(value()));
        else if (a == "--slow") slow_ms = Number(value(), "--slow");
        else if (a == "--frame-gap") {
            std::tie(options.Frame_Gap_Min_Ms, options.Frame_Gap_Max_Ms) = Number_Pair(value(), '-', "--frame-gap");
            // Number_Pair already refuses negatives; only a MIN above MAX needs refusing here.
            if (options.Frame_Gap_Max_Ms < options.Frame_Gap_Min_Ms) {
                std::cerr << "can_sim: --frame-gap needs MIN-MAX with MIN not above MAX\n";
                return 2;
            }
        } else if (a == "--stall-read")
            std::tie(options.Stall_Read, options.Stall_Ms) = Number_Pair(value(), ':', "--stall-read");
        else if (a == "--flip-read") options.Flips.push_back(Read_Flip_Of(value()));
        else if (a == "--restart-ms") options.Restart_Ms = Number(value(), "--restart-ms");
        else if (a == "--close-after") close_after = Number(value(), "--close-after");
        else if (a == "--dump") dump = value();
        else if (a == "--log") log_path = value();
        else if (a == "--frame-times") frame_times_path = value();
        else if (a == "--help" || a == "-h") {
            std::cout << Usage;
            return 0;
        } else if (a == "--version") {
            std::cout << "can_sim " << Project_Version << "\n";
            return 0;
        } else {
            std::cerr << "can_sim: unknown option " << a << "\n" << Usage;
            return 2;
        }
    }
    // --link is the only required option.
    if (link.empty()) {
        std::cerr << Usage;
        return 2;
    }
    // Taken before the terminal and the link are made, so a second simulator on the same path
    // fails without touching the first one's link.
    Link_Lock link_lock;
    if (std::string why; !link_lock.Take(link, why)) {
        std::cerr << "can_sim: " << why << "\n";
        return 1;
    }

    // O_NOCTTY keeps the pseudo-terminal from becoming this process's controlling terminal.
    int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        std::perror("can_sim: pseudo-terminal");
        return 1;
    }
    // ptsname returns a static buffer, so its text is copied at once.
    std::string slave_path = ::ptsname(master);
    // Holding the far end open keeps the line up between two runs of the tool.
    int slave = ::open(slave_path.c_str(), O_RDWR | O_NOCTTY);
    if (slave < 0) {
        std::perror("can_sim: open the terminal side");
        return 1;
    }
    // Raw mode on the terminal side lets bytes pass unchanged, with no echo or line editing, so CR
    // LF reaches the model exactly as sent. The master is then made non-blocking.
    termios tio{};
    ::tcgetattr(slave, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(slave, TCSANOW, &tio);
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);

    std::error_code ec;
    // An existing file or link at PATH is replaced; only a missing path is not an error.
    if (::unlink(link.c_str()) != 0 && errno != ENOENT) {
        std::cerr << "can_sim: cannot replace " << link << ": " << std::strerror(errno) << "\n";
        return 1;
    }
    if (::symlink(slave_path.c_str(), link.c_str()) != 0) {
        std::cerr << "can_sim: cannot create the link " << link << ": " << std::strerror(errno) << "\n";
        return 1;
    }
    // endl flushes, so a process reading stdout gets the terminal path at once.
    std::cout << slave_path << std::endl;

    // SIGHUP stops the loop too; after it ends, the terminal is closed, the link removed and the
    // dump written.
    std::signal(SIGTERM, On_Signal);
    std::signal(SIGINT, On_Signal);
    std::signal(SIGHUP, On_Signal);

    std::ofstream log;
    // Opened for appending, so successive runs add to the same file.
    if (!log_path.empty()) log.open(log_path, std::ios::app);
    // Frame arrival times, so that a benchmark can measure the pauses between frames on the line.
    std::ofstream frame_times;
    if (!frame_times_path.empty()) frame_times.open(frame_times_path, std::ios::app);
    // Holds a partial line between reads, so a SEND_PACKET line split over two reads is recorded
    // once.
    std::string frame_line;

    Sim_Model model(options);
    // Now_Ms is measured from this moment.
    const auto started = Clock::now();
    // Preloaded bytes go straight into Memory: they are not counted as writes, but they do appear
    // in Summary and Dump.
    for (const Preload& p : preloads)
        for (std::size_t i = 0; i < p.Bytes.size(); ++i)
            model.Memory[p.Address + static_cast<std::uint32_t>(i)] = static_cast<std::uint8_t>(p.Bytes[i]);
    std::deque<Timed_Output> queue;
    bool line_open = true;
    char buffer[4096];
    while (!Stop_Requested && line_open) {
        // Waits at most 100 ms so the stop flag and close_after are checked regularly, and less
        // when a queued output falls due sooner.
        int timeout = 100;
        auto now = Clock::now();
        if (!queue.empty()) {
            auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(queue.front().When - now).count();
            // An overdue output gives a zero timeout, so it is written without waiting.
            timeout = wait < 0 ? 0 : static_cast<int>(std::min<long long>(wait, 100));
        }
        pollfd p{master, POLLIN, 0};
        int r = ::poll(&p, 1, timeout);
        if (r > 0 && (p.revents & POLLIN)) {
            ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n > 0) {
                if (log.is_open()) log << Log_Line('>', buffer, static_cast<std::size_t>(n)) << std::flush;
                if (frame_times.is_open()) {
                    // All SEND_PACKET lines completed by one read share the time taken here, after
                    // the read returned.
                    const auto us =
                        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count();
                    frame_line.append(buffer, static_cast<std::size_t>(n));
                    std::size_t end;
                    while ((end = frame_line.find('\n')) != std::string::npos) {
                        static const std::string head = "SEND_PACKET=";
                        // Records the 8 characters after the head without checking the line, so
                        // malformed packet lines are timed as well.
                        if (frame_line.compare(0, head.size(), head) == 0)
                            frame_times << us << ' ' << frame_line.substr(head.size(), 8) << '\n' << std::flush;
                        frame_line.erase(0, end + 1);
                    }
                }
                // Set before Feed, so a restart delay in the device is measured in milliseconds
                // since start-up.
                model.Now_Ms =
                    std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count();
                for (Sim_Output& o : model.Feed(std::string_view(buffer, static_cast<std::size_t>(n)))) {
                    // --slow delays only outputs that carry device frames; when those ride on the
                    // packet report, the report waits with them.
                    auto when = Clock::now() + std::chrono::milliseconds(o.Device_Answer ? slow_ms : 0);
                    // Nothing overtakes an answer that is still on its way.
                    if (!queue.empty() && queue.back().When > when) when = queue.back().When;
                    // Gap_Ms is added after the ordering, so paced frames are spaced from the one
                    // before them: with --slow 50 and gaps 3 and 4, the frames are due at +53 and
                    // +57.
                    queue.push_back({when + std::chrono::milliseconds(o.Gap_Ms), std::move(o.Text)});
                }
            }
        }
        now = Clock::now();
        // Everything due is written, oldest first.
        while (!queue.empty() && queue.front().When <= now) {
            const std::string& text = queue.front().Text;
            if (log.is_open()) log << Log_Line('<', text.data(), text.size()) << std::flush;
            // A tool that does not read loses output, as with a real adapter.
            (void)!::write(master, text.data(), text.size());
            queue.pop_front();
        }
        // Blocks counts the read and write messages served. With --close-after 10 the loop ends
        // once the tenth is served, and output still queued for later is not sent.
        if (close_after > 0 && model.Blocks() >= close_after) {
            if (log.is_open()) log << "-- line closed after " << model.Blocks() << " blocks\n";
            line_open = false;
        }
    }
    ::close(master);
    ::close(slave);
    ::unlink(link.c_str());
    // The dump includes the preloaded bytes along with those the tool wrote.
    if (!dump.empty()) model.Dump(dump);
    return 0;
}
