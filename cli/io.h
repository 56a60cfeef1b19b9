#pragma once
// The companion's input and output on raw descriptors: lines read a buffer at a time, output
// written a buffer at a time, each diagnostic line in one write, and every failure kept with its
// reason so that nothing fails silently.

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace harmcalc::cli {

// On Windows, standard input, output and error in binary mode, as on every other system.
void UseBinaryStandardStreams();

// Closes standard output once all is written, as coreutils' close_stdout does: a file system
// may report a failed write only here. The errno of a failure, or 0.
[[nodiscard]] int CloseStandardOutput();

// Standard output, buffered: one system call per full buffer. After the first failure nothing
// more is written and error() keeps its errno. Made without throwing: when memory cannot hold
// its buffer, a small one of its own serves.
class Output {
  public:
    explicit Output(bool closed_at_start);
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    // Room for at least size bytes at the returned pointer; Commit marks how far it was filled.
    [[nodiscard]] char* Reserve(std::size_t size);
    void Commit(const char* end) { used_ = static_cast<std::size_t>(end - buffer_); }
    void Append(std::string_view text);

    // Writes out what is buffered; false once anything failed, or when the output was closed at
    // start.
    bool Flush();
    // Writes out what is buffered, if anything: for a reader about to wait, so that whoever waits
    // on the other side for the answers gets them first.
    void WritePending();
    [[nodiscard]] bool Failed() const { return error_ != 0; }
    [[nodiscard]] int Error() const { return error_; }

  private:
    struct Free {
        void operator()(char* memory) const;
    };

    std::unique_ptr<char, Free> owned_;
    char* buffer_ = nullptr;
    std::size_t size_ = 0;
    std::size_t used_ = 0;
    int error_ = 0;
    bool closed_ = false;
};

// Writes "harmcalc-cli: " and the parts of the message, then a line feed, to standard error in
// one write, so that processes sharing it never interleave parts of their lines. Allocates
// nothing for a message of up to a few kilobytes, so that it still speaks when memory is out.
void Diagnose(std::initializer_list<std::string_view> parts);
inline void Diagnose(std::string_view message) {
    Diagnose({message});
}

// Diagnose's lines gathered into few writes, for a batch that has many at once: under Wine, and
// to a Windows console, each write costs tens of microseconds. Each write holds whole lines and,
// but for a single longer line, no more than a pipe takes in one piece, so that processes sharing
// standard error still never interleave parts of lines. What is gathered is written by Flush and
// at the end.
class DiagnosticLines {
  public:
    DiagnosticLines() = default;
    DiagnosticLines(const DiagnosticLines&) = delete;
    DiagnosticLines& operator=(const DiagnosticLines&) = delete;
    ~DiagnosticLines() { Flush(); }

    // The line Diagnose would write for the parts; std::bad_alloc leaves what was gathered as it
    // was.
    void Add(std::initializer_list<std::string_view> parts);
    void Flush();

  private:
    std::string pending_;
};

// Writes text to standard error as it is, in one write.
void WriteToStandardError(std::string_view text);

// The system's text for an errno value.
[[nodiscard]] std::string_view Reason(int error);

// What a line reader reads from: an input file, or a test's source of chosen pieces.
class ByteSource {
  public:
    // Reads up to size bytes: the count, 0 at the end, -1 on a failure (Error() then set).
    [[nodiscard]] virtual long Read(char* data, std::size_t size) = 0;
    // True when a read might wait for a writer.
    [[nodiscard]] virtual bool MayWait() const = 0;
    [[nodiscard]] virtual int Error() const = 0;

  protected:
    ByteSource() = default;
    ByteSource(const ByteSource&) = default;
    ByteSource& operator=(const ByteSource&) = default;
    ~ByteSource() = default;
};

// An input opened for reading: standard input or a named file.
class InputFile final : public ByteSource {
  public:
    // Standard input; closed says it was closed at start and reads fail.
    static InputFile StandardInput(bool closed);
    // A named file; on failure is_open() is false and Error() holds the reason.
    static InputFile Open(const std::string& path);
    InputFile(InputFile&& other) noexcept;
    InputFile& operator=(InputFile&&) = delete;
    InputFile(const InputFile&) = delete;
    ~InputFile();

    [[nodiscard]] bool IsOpen() const { return fd_ >= 0 || closed_; }
    [[nodiscard]] int Error() const override { return error_; }
    [[nodiscard]] long Read(char* data, std::size_t size) override;
    // Nothing is ready on a pipe, a terminal or a socket. A file never waits.
    [[nodiscard]] bool MayWait() const override;

  private:
    InputFile(int fd, bool owned, bool closed, int error);
    int fd_ = -1;
    bool owned_ = false;
    bool closed_ = false;
    int error_ = 0;
    // A regular file, which never waits: told once, rather than asked before every read.
    bool regular_ = false;
};

// One line of an input, without its line feed; or, when it was too long to hold in memory, no
// text at all: its bytes were read to its end and dropped.
struct InputLine {
    std::string_view text;
    bool held = true;
};

// Lines of an input, a buffer's worth read at a time, however the reads split it. Memory grows
// with the longest line only, staying under twice its length, and a line that memory cannot
// hold is passed over, not fatal. A UTF-8 byte-order mark at the very start is skipped. Before
// any read that might wait, what the output holds is written; once the output has failed,
// nothing more is read.
class LineReader {
  public:
    LineReader(ByteSource& input, Output& output);
    // The next line, valid until the next call; nullopt at the end of the input or on a read
    // failure (then Error() is set and an unfinished last line is dropped).
    [[nodiscard]] std::optional<InputLine> Next();
    // After Next() has given a line: the whole lines already read that follow it, as one text of
    // at most most bytes, each line with its line feed, valid until the next call; empty when
    // none fits. Never reads, so an input that may wait is never waited on here. For a reader
    // that hands lines on in bulk and would otherwise look for each line feed twice.
    [[nodiscard]] std::string_view TakeWholeLines(std::size_t most);
    [[nodiscard]] int Error() const { return input_.Error(); }

  private:
    // Room for at least half a buffer after end_, the unfinished line moved to the front when it
    // is not there yet; false when the buffer would have to grow and memory is out.
    bool MakeRoom();

    struct Free {
        void operator()(char* memory) const;
    };

    ByteSource& input_;
    Output& output_;
    // Grown with realloc, which moves a large block's pages rather than copying them, so that
    // the old buffer is not held beside the new one.
    std::unique_ptr<char, Free> buffer_;
    std::size_t size_ = 0;
    std::size_t begin_ = 0;    // first byte of the next line
    std::size_t end_ = 0;      // end of the bytes read
    std::size_t scanned_ = 0;  // bytes after begin_ known to hold no line feed
    bool at_start_ = true;     // the byte-order mark may still come
    bool at_end_ = false;
    bool skipping_ = false;  // dropping the rest of a line too long to hold
};

// Writes bytes to path as the shell's > would, but never leaves it half-written. A regular file
// or a missing name gets a new file renamed over it once it is written and closed: the old
// file's mode (and owner, where the process may set it) carry over, and a file the user could
// not write is refused as the shell refuses it. A symbolic link is followed. A device, a FIFO or
// a file with other hard links is written in place, so that the links keep it. No temporary
// file outlives the program, even when a signal ends it mid-write. The errno of a failure, or
// 0; on failure a file renamed over is left as it was.
[[nodiscard]] int WriteFileWhole(const std::string& path, std::string_view bytes);

// True when path names the very file standard output writes to (/dev/stdout, say).
[[nodiscard]] bool IsStandardOutput(const std::string& path);

#ifdef _WIN32
// The UTF-8 bytes of a wide text, and the wide text of UTF-8 bytes (for the system's wide calls).
[[nodiscard]] std::string Utf8FromWide(std::wstring_view wide);
[[nodiscard]] std::wstring WideFromUtf8(std::string_view bytes);
#endif

}  // namespace harmcalc::cli
