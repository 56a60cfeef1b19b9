#include "cli/io.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <utility>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#endif

namespace harmcalc::cli {

namespace {

constexpr std::size_t kBufferSize = std::size_t{1} << 16;
constexpr std::string_view kProgram = "harmcalc-cli: ";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

constexpr int kStandardInput = 0;
constexpr int kStandardOutput = 1;
constexpr int kStandardError = 2;

#ifdef _WIN32
// The exit status of a companion whose reader has gone; Windows has no SIGPIPE to end it.
constexpr int kExitReaderGone = 1;

long SystemRead(int fd, char* data, std::size_t size) {
    return _read(fd, data, static_cast<unsigned>(std::min<std::size_t>(size, 1U << 30)));
}

// The console takes UTF-16; bytes written to it would be read in the console's code page and
// garble the Cyrillic captions. A file or a pipe gets the UTF-8 bytes as they are.
HANDLE ConsoleOf(int fd) {
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    DWORD mode = 0;
    if (handle == INVALID_HANDLE_VALUE || GetConsoleMode(handle, &mode) == 0)
        return nullptr;
    return handle;
}

// Length of the longest prefix of data that ends on a whole UTF-8 sequence; the rest waits for
// the next write, as buffers may split a character.
std::size_t WholeCharacters(const char* data, std::size_t size) {
    std::size_t back = 0;
    while (back < size && back < 3 &&
           (static_cast<unsigned char>(data[size - 1 - back]) & 0xC0) == 0x80)
        ++back;
    if (back == size)
        return size;
    const auto lead = static_cast<unsigned char>(data[size - 1 - back]);
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return length > back + 1 ? size - back - 1 : size;
}

long ConsoleWrite(HANDLE console, int fd, const char* data, std::size_t size) {
    static std::string pending[3];
    std::string& text = pending[fd];
    text.append(data, std::min<std::size_t>(size, 1U << 20));
    const std::size_t whole = WholeCharacters(text.data(), text.size());
    if (whole > 0) {
        const int bytes = static_cast<int>(whole);
        const int wide_length = MultiByteToWideChar(CP_UTF8, 0, text.data(), bytes, nullptr, 0);
        std::wstring wide(static_cast<std::size_t>(wide_length), L'\0');
        MultiByteToWideChar(CP_UTF8, 0, text.data(), bytes, wide.data(), wide_length);
        DWORD written = 0;
        for (std::size_t at = 0; at < wide.size(); at += written) {
            if (WriteConsoleW(console, wide.data() + at, static_cast<DWORD>(wide.size() - at),
                              &written, nullptr) == 0) {
                errno = EIO;
                return -1;
            }
        }
    }
    const auto taken = static_cast<long>(std::min<std::size_t>(size, 1U << 20));
    text.erase(0, whole);
    return taken;
}

long SystemWrite(int fd, const char* data, std::size_t size) {
    if (HANDLE console = ConsoleOf(fd))
        return ConsoleWrite(console, fd, data, size);
    const int count =
        _write(fd, data, static_cast<unsigned>(std::min<std::size_t>(size, 1U << 30)));
    if (count < 0) {
        const DWORD reason = GetLastError();
        // The reader of a pipe has gone: end quietly, as SIGPIPE ends the program elsewhere.
        if (reason == ERROR_BROKEN_PIPE || reason == ERROR_NO_DATA ||
            reason == ERROR_PIPE_NOT_CONNECTED) {
            std::_Exit(kExitReaderGone);
        }
    }
    return count;
}
#else
long SystemRead(int fd, char* data, std::size_t size) {
    ssize_t count = 0;
    do {
        count = ::read(fd, data, size);
    } while (count < 0 && errno == EINTR);
    return static_cast<long>(count);
}
long SystemWrite(int fd, const char* data, std::size_t size) {
    ssize_t count = 0;
    do {
        count = ::write(fd, data, size);
    } while (count < 0 && errno == EINTR);
    return static_cast<long>(count);
}
#endif

// Writes all of it, resuming after a partial write; the errno of a failure, or 0.
int WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const long count = SystemWrite(fd, data, size);
        if (count < 0)
            return errno;
        if (count == 0)
            return EIO;
        data += count;
        size -= static_cast<std::size_t>(count);
    }
    return 0;
}

}  // namespace

void UseBinaryStandardStreams() {
#ifdef _WIN32
    // Line feeds and the bytes of the input stay as they are, with no CR added or dropped.
    _setmode(kStandardInput, _O_BINARY);
    _setmode(kStandardOutput, _O_BINARY);
    _setmode(kStandardError, _O_BINARY);
#endif
}

Output::Output(bool closed_at_start) : buffer_(kBufferSize), closed_(closed_at_start) {}

char* Output::Reserve(std::size_t size) {
    if (buffer_.size() - used_ < size) {
        Flush();
        if (buffer_.size() < size)
            buffer_.resize(size);
    }
    return buffer_.data() + used_;
}

void Output::Append(std::string_view text) {
    if (text.size() > buffer_.size() - used_) {
        Flush();
        if (text.size() >= buffer_.size()) {
            // Too big to buffer: straight out.
            if (error_ == 0)
                error_ = closed_ ? EBADF : WriteAll(kStandardOutput, text.data(), text.size());
            return;
        }
    }
    std::copy(text.begin(), text.end(), buffer_.data() + used_);
    used_ += text.size();
}

void Output::WritePending() {
    if (used_ > 0)
        Flush();
}

bool Output::Flush() {
    // A standard output closed at start fails even when nothing was written, as coreutils' does.
    if (closed_ && error_ == 0)
        error_ = EBADF;
    if (used_ > 0 && error_ == 0)
        error_ = closed_ ? EBADF : WriteAll(kStandardOutput, buffer_.data(), used_);
    used_ = 0;
    return error_ == 0;
}

void Diagnose(std::initializer_list<std::string_view> parts) {
    std::array<char, 4096> on_stack;  // room enough for any message but a very long file name
    std::size_t size = kProgram.size() + 1;
    for (const std::string_view part : parts)
        size += part.size();
    std::string on_heap;
    char* line = on_stack.data();
    std::size_t room = on_stack.size();
    if (size > room) {
        try {
            on_heap.resize(size);
            line = on_heap.data();
            room = size;
        } catch (const std::bad_alloc&) {
            // Cut to what the stack holds rather than say nothing.
        }
    }
    std::size_t used = 0;
    const auto put = [&](std::string_view text) {
        const std::size_t taken = std::min(text.size(), room - 1 - used);
        std::memcpy(line + used, text.data(), taken);
        used += taken;
    };
    put(kProgram);
    for (const std::string_view part : parts)
        put(part);
    line[used++] = '\n';
    WriteToStandardError(std::string_view(line, used));
}

void WriteToStandardError(std::string_view text) {
    // Nothing is left to tell when standard error itself fails.
    (void)WriteAll(kStandardError, text.data(), text.size());
}

std::string_view Reason(int error) {
    return std::strerror(error);
}

InputFile InputFile::StandardInput(bool closed) {
    return InputFile(closed ? -1 : kStandardInput, false, closed, 0);
}

InputFile InputFile::Open(const std::string& path) {
#ifdef _WIN32
    const int fd = _open(path.c_str(), _O_RDONLY | _O_BINARY);
#else
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
#endif
    return InputFile(fd, fd >= 0, false, fd >= 0 ? 0 : errno);
}

InputFile::InputFile(InputFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      owned_(std::exchange(other.owned_, false)),
      closed_(other.closed_),
      error_(other.error_) {}

InputFile::~InputFile() {
    if (owned_) {
#ifdef _WIN32
        _close(fd_);
#else
        ::close(fd_);
#endif
    }
}

long InputFile::Read(char* data, std::size_t size) {
    if (closed_) {
        error_ = EBADF;
        return -1;
    }
    const long count = SystemRead(fd_, data, size);
    if (count < 0)
        error_ = errno;
    return count;
}

#ifdef _WIN32
bool InputFile::MayWait() const {
    if (closed_)
        return false;
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd_));
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    switch (GetFileType(handle)) {
        case FILE_TYPE_DISK:
            return false;
        case FILE_TYPE_PIPE: {
            // When the pipe cannot tell (Wine's pipes from a POSIX shell do not), it may wait.
            DWORD available = 0;
            return PeekNamedPipe(handle, nullptr, 0, nullptr, &available, nullptr) == 0 ||
                   available == 0;
        }
        default:  // a console
            return true;
    }
}
#else
bool InputFile::MayWait() const {
    if (closed_)
        return false;
    pollfd ready{fd_, POLLIN, 0};
    int count = 0;
    do {
        count = ::poll(&ready, 1, 0);
    } while (count < 0 && errno == EINTR);
    return count == 0;
}
#endif

void LineReader::Free::operator()(char* memory) const {
    std::free(memory);
}

LineReader::LineReader(ByteSource& input, Output& output)
    : input_(input),
      output_(output),
      buffer_(static_cast<char*>(std::malloc(kBufferSize))),
      size_(kBufferSize) {
    if (!buffer_)
        throw std::bad_alloc();
}

bool LineReader::MakeRoom() {
    constexpr std::size_t kLeastRoom = kBufferSize / 2;
    if (size_ - end_ >= kLeastRoom)
        return true;
    // Moved only when it is not at the front already: a long line arriving in small pieces, as
    // a pipe gives it, would otherwise be copied once for every piece.
    if (begin_ > 0) {
        std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
        if (size_ - end_ >= kLeastRoom)
            return true;
    }
    // By half, not double: the buffer stays within one and a half lines' length.
    if (size_ > std::numeric_limits<std::size_t>::max() / 3 * 2)
        return false;
    const std::size_t grown = size_ + size_ / 2;
    char* const moved = static_cast<char*>(std::realloc(buffer_.get(), grown));
    if (moved == nullptr)
        return false;
    (void)buffer_.release();
    buffer_.reset(moved);
    size_ = grown;
    return true;
}

std::optional<InputLine> LineReader::Next() {
    for (;;) {
        if (at_start_) {
            // Only once three bytes are in, or the input has ended, is it known whether they are
            // the mark: reads may split it anywhere.
            const std::string_view held(buffer_.get() + begin_, end_ - begin_);
            const std::size_t compared = std::min(held.size(), kByteOrderMark.size());
            if (held.substr(0, compared) != kByteOrderMark.substr(0, compared)) {
                at_start_ = false;
            } else if (compared == kByteOrderMark.size()) {
                begin_ += compared;
                at_start_ = false;
            } else if (at_end_) {
                at_start_ = false;
            }
        }
        const char* const data = buffer_.get();
        if (!at_start_) {
            const auto* const feed = static_cast<const char*>(
                std::memchr(data + begin_ + scanned_, '\n', end_ - begin_ - scanned_));
            if (feed != nullptr) {
                const auto line_end = static_cast<std::size_t>(feed - data);
                const InputLine line = skipping_
                                           ? InputLine{{}, false}
                                           : InputLine{{data + begin_, line_end - begin_}, true};
                begin_ = line_end + 1;
                scanned_ = 0;
                skipping_ = false;
                return line;
            }
            if (skipping_) {
                begin_ = 0;
                end_ = 0;
                scanned_ = 0;
            } else {
                scanned_ = end_ - begin_;
            }
        }
        if (at_end_) {
            if (input_.Error() != 0)
                return std::nullopt;
            if (skipping_) {
                // A last line without its line feed, too long to hold.
                skipping_ = false;
                return InputLine{{}, false};
            }
            if (begin_ == end_)
                return std::nullopt;
            // A last line without its line feed.
            const std::string_view line(data + begin_, end_ - begin_);
            begin_ = end_;
            scanned_ = 0;
            return InputLine{line, true};
        }
        if (!MakeRoom()) {
            // The line read so far is dropped and the rest of it read into the same room.
            skipping_ = true;
            at_start_ = false;
            begin_ = 0;
            end_ = 0;
            scanned_ = 0;
        }
        if (input_.MayWait())
            output_.WritePending();
        // The answers can no longer reach anyone: an endless input must not keep the batch.
        if (output_.Failed())
            return std::nullopt;
        const long count = input_.Read(buffer_.get() + end_, size_ - end_);
        if (count <= 0) {
            at_end_ = true;
            continue;
        }
        end_ += static_cast<std::size_t>(count);
    }
}

}  // namespace harmcalc::cli
