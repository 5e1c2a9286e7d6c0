#pragma once
// The files the tool writes its records to (the wire trace, the log of the runs), named by the
// user: opened without ever blocking, and only when they are a regular file (replaced or
// appended to; a link leads to its target) or a pipe that a process reads. Anything else (a
// device, a folder, a pipe nobody reads) is refused. Each platform has its file
// (Record_File_Posix.cpp, Record_File_Windows.cpp).
#include <string>
#include <string_view>

class Record_File {
public:
    enum class Mode { Replace, Append };

    Record_File() = default;
    ~Record_File();
    Record_File(const Record_File&) = delete;
    Record_File& operator=(const Record_File&) = delete;

    // Empty when the file is open, else why not (without the file's name).
    std::string Open(const std::string& path, Mode mode);
    // Writes all of `bytes`; a pipe that stays full for Stalled_Pipe_Ms is given up. Empty when
    // all were written, else why not.
    std::string Write(std::string_view bytes);
    // Whether what is in the file ends with a line end (an empty file, or a pipe, does): a line
    // appended after a broken one must start on a line of its own.
    bool Ends_Line() const;
    // Empty when everything written reached the file.
    std::string Close();

    static constexpr int Stalled_Pipe_Ms = 2000;

private:
    int Fd = -1;
};
