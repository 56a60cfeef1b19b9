#include "cli/io.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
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
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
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
        // Wine sometimes says so as an invalid handle, though the handle is still a pipe.
        const bool reader_gone =
            reason == ERROR_BROKEN_PIPE || reason == ERROR_NO_DATA ||
            reason == ERROR_PIPE_NOT_CONNECTED ||
            (reason == ERROR_INVALID_HANDLE &&
             GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(fd))) == FILE_TYPE_PIPE);
        if (reader_gone)
            std::_Exit(kExitReaderGone);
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

void Output::Free::operator()(char* memory) const {
    std::free(memory);
}

// malloc, not even the non-throwing new: libstdc++ makes that one of the throwing new, and under
// a tight memory limit there may be no room left to throw in.
Output::Output(bool closed_at_start)
    : owned_(static_cast<char*>(std::malloc(kBufferSize))), closed_(closed_at_start) {
    static std::array<char, 4096> fallback;
    buffer_ = owned_ ? owned_.get() : fallback.data();
    size_ = owned_ ? kBufferSize : fallback.size();
}

char* Output::Reserve(std::size_t size) {
    if (size_ - used_ < size) {
        Flush();
        if (size_ < size) {
            // The old buffer stays until the new one is had, so that a failure leaves it usable.
            std::unique_ptr<char, Free> bigger(static_cast<char*>(std::malloc(size)));
            if (!bigger)
                throw std::bad_alloc();
            owned_ = std::move(bigger);
            buffer_ = owned_.get();
            size_ = size;
        }
    }
    return buffer_ + used_;
}

void Output::Append(std::string_view text) {
    if (text.size() > size_ - used_) {
        Flush();
        if (text.size() >= size_) {
            // Too big to buffer: straight out.
            if (error_ == 0)
                error_ = closed_ ? EBADF : WriteAll(kStandardOutput, text.data(), text.size());
            return;
        }
    }
    std::copy(text.begin(), text.end(), buffer_ + used_);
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
        error_ = closed_ ? EBADF : WriteAll(kStandardOutput, buffer_, used_);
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

namespace {
// What a pipe takes in one piece on Linux (PIPE_BUF).
constexpr std::size_t kWholeWrite = 4096;
}  // namespace

void DiagnosticLines::Add(std::initializer_list<std::string_view> parts) {
    std::size_t size = kProgram.size() + 1;
    for (const std::string_view part : parts)
        size += part.size();
    if (pending_.size() + size > kWholeWrite)
        Flush();
    if (size > kWholeWrite) {
        Diagnose(parts);
        return;
    }
    // Room first, so that the appends cannot fail half-way through a line.
    pending_.reserve(pending_.size() + size);
    pending_ += kProgram;
    for (const std::string_view part : parts)
        pending_ += part;
    pending_ += '\n';
}

void DiagnosticLines::Flush() {
    if (!pending_.empty())
        WriteToStandardError(pending_);
    pending_.clear();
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
    const int fd = _wopen(WideFromUtf8(path).c_str(), _O_RDONLY | _O_BINARY);
#else
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
#endif
    return InputFile(fd, fd >= 0, false, fd >= 0 ? 0 : errno);
}

InputFile::InputFile(int fd, bool owned, bool closed, int error)
    : fd_(fd), owned_(owned), closed_(closed), error_(error) {
#ifndef _WIN32
    struct stat status {};
    regular_ = fd_ >= 0 && ::fstat(fd_, &status) == 0 && S_ISREG(status.st_mode);
#endif
}

InputFile::InputFile(InputFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      owned_(std::exchange(other.owned_, false)),
      closed_(other.closed_),
      error_(other.error_),
      regular_(other.regular_) {}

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
    if (closed_ || regular_)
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

std::string_view LineReader::TakeWholeLines(std::size_t most) {
    if (at_start_ || skipping_)
        return {};
    // From the end: the last line feed is within a line's length of it.
    const std::string_view held(buffer_.get() + begin_, std::min(most, end_ - begin_));
    const std::size_t feed = held.rfind('\n');
    if (feed == std::string_view::npos)
        return {};
    begin_ += feed + 1;
    scanned_ = 0;
    return held.substr(0, feed + 1);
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

namespace {

#ifndef _WIN32
// The signals that end a program by default and that a user or a terminal sends.
constexpr std::array<int, 5> kEndingSignals = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE};

// A named temporary of a write in progress, for the handler: fixed storage, as a handler may
// touch nothing else.
std::array<char, 4096> pending_temporary{};
volatile std::sig_atomic_t temporary_named = 0;

extern "C" void RemoveTemporaryAndEnd(int signal_number) {
    if (temporary_named != 0)
        ::unlink(pending_temporary.data());
    ::signal(signal_number, SIG_DFL);
    ::raise(signal_number);
}

// The ending signals held back while it lives, so that a name is made and given up as one step.
class HeldSignals {
  public:
    HeldSignals() {
        sigset_t held;
        sigemptyset(&held);
        for (const int signal_number : kEndingSignals)
            sigaddset(&held, signal_number);
        sigprocmask(SIG_BLOCK, &held, &saved_);
    }
    HeldSignals(const HeldSignals&) = delete;
    HeldSignals& operator=(const HeldSignals&) = delete;
    ~HeldSignals() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }

  private:
    sigset_t saved_{};
};

// The ending signals remove the named temporary while it lives.
class TemporaryRemovedOnSignals {
  public:
    TemporaryRemovedOnSignals() {
        struct sigaction action {};
        action.sa_handler = RemoveTemporaryAndEnd;
        sigemptyset(&action.sa_mask);
        for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
            sigaction(kEndingSignals[i], nullptr, &saved_[i]);
            // One the program was started to ignore (nohup) stays ignored.
            if (saved_[i].sa_handler != SIG_IGN)
                sigaction(kEndingSignals[i], &action, nullptr);
        }
    }
    TemporaryRemovedOnSignals(const TemporaryRemovedOnSignals&) = delete;
    TemporaryRemovedOnSignals& operator=(const TemporaryRemovedOnSignals&) = delete;
    ~TemporaryRemovedOnSignals() {
        for (std::size_t i = 0; i < kEndingSignals.size(); ++i)
            sigaction(kEndingSignals[i], &saved_[i], nullptr);
    }

  private:
    std::array<struct sigaction, kEndingSignals.size()> saved_{};
};

int WriteAllTo(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const long count = SystemWrite(fd, bytes.data(), bytes.size());
        if (count < 0)
            return errno;
        if (count == 0)
            return EIO;
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    return 0;
}

// The file a chain of symbolic links ends at (which may not exist yet), as open follows it.
std::optional<std::string> FollowLinks(std::string path, int& error) {
    for (int depth = 0; depth < 40; ++depth) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            return path;
        std::string target(static_cast<std::size_t>(status.st_size) + 256, '\0');
        const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
        if (length < 0) {
            error = errno;
            return std::nullopt;
        }
        target.resize(static_cast<std::size_t>(length));
        if (target.empty() || target.front() != '/') {
            const std::size_t slash = path.rfind('/');
            target =
                (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + target;
        }
        // The system's own links to open descriptors (/dev/stdout, /dev/fd/N) are opened, never
        // followed by name: the name they show may be gone or not the open file.
        if (target.starts_with("/proc/"))
            return std::nullopt;
        path = std::move(target);
    }
    error = ELOOP;
    return std::nullopt;
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A short name of its own in folder, so that the name stays within the system's limit however
// long the file's name is.
std::string TemporaryName(const std::string& folder, unsigned attempt) {
    const auto seed = static_cast<unsigned long long>(
        std::chrono::steady_clock::now().time_since_epoch().count());
    const unsigned long long tag =
        (seed + attempt * 7919ULL) ^ (static_cast<unsigned long long>(::getpid()) << 20U);
    std::array<char, 24> digits{};
    const auto end =
        std::to_chars(digits.data(), digits.data() + digits.size(), tag % 0xFFFFFFFFFFULL, 36).ptr;
    return folder + "/.harmcalc-" + std::string(digits.data(), end);
}

// The old file's owner and mode on the new one; the owner only where the process may set it.
void KeepModeAndOwner(int fd, const struct stat* old) {
    if (old == nullptr)
        return;
    (void)::fchown(fd, old->st_uid, old->st_gid);
    (void)::fchmod(fd, old->st_mode & 07777);
}

// Opens and writes in place: a device, a FIFO, the shared file of hard links.
int WriteInPlace(const std::string& path, std::string_view bytes, bool truncate) {
    int fd = -1;
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | (truncate ? O_TRUNC : 0));
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return errno;
    const int error = WriteAllTo(fd, bytes);
    const int closed = ::close(fd) == 0 ? 0 : errno;
    return error != 0 ? error : closed;
}

constexpr int kNoUnnamedFiles = -1;

// Through an unnamed file (O_TMPFILE): nothing has a name until the whole picture has one, so
// not even SIGKILL leaves a temporary behind. kNoUnnamedFiles where the system has none.
int WriteUnnamed(const std::string& path, const struct stat* old, std::string_view bytes) {
#ifdef O_TMPFILE
    const std::string folder = FolderOf(path);
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL ? kNoUnnamedFiles : errno;
    int error = WriteAllTo(fd, bytes);
    if (error == 0)
        KeepModeAndOwner(fd, old);
    if (error != 0) {
        ::close(fd);
        return error;
    }
    std::array<char, 40> self{};
    std::snprintf(self.data(), self.size(), "/proc/self/fd/%d", fd);
    const HeldSignals held;
    // Straight to its name when there is none yet; else beside it, then renamed over it.
    std::string linked;
    if (old == nullptr &&
        ::linkat(AT_FDCWD, self.data(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        linked = path;
    } else if (old == nullptr && errno != EEXIST) {
        error = errno;
    } else {
        for (unsigned attempt = 0; attempt < 100 && linked.empty(); ++attempt) {
            const std::string name = TemporaryName(folder, attempt);
            if (::linkat(AT_FDCWD, self.data(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
                linked = name;
            else if (errno != EEXIST)
                break;
        }
        if (linked.empty())
            error = errno;
    }
    if (linked.empty()) {
        ::close(fd);
        // No /proc to link through: the named way.
        return error == ENOENT ? kNoUnnamedFiles : error;
    }
    error = ::close(fd) == 0 ? 0 : errno;
    if (error == 0 && linked != path && ::rename(linked.c_str(), path.c_str()) != 0)
        error = errno;
    if (error != 0)
        ::unlink(linked.c_str());
    return error;
#else
    (void)path;
    (void)old;
    (void)bytes;
    return kNoUnnamedFiles;
#endif
}

// Through a named temporary beside the file, removed on the ending signals.
int WriteNamed(const std::string& path, const struct stat* old, std::string_view bytes) {
    const std::string folder = FolderOf(path);
    if (folder.size() + 32 > pending_temporary.size())
        return ENAMETOOLONG;
    const TemporaryRemovedOnSignals removed;
    int fd = -1;
    for (unsigned attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        const std::string name = TemporaryName(folder, attempt);
        const HeldSignals held;
        fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return errno;
        if (fd >= 0) {
            std::memcpy(pending_temporary.data(), name.c_str(), name.size() + 1);
            temporary_named = 1;
        }
    }
    if (fd < 0)
        return EEXIST;
    int error = WriteAllTo(fd, bytes);
    if (error == 0)
        KeepModeAndOwner(fd, old);
    const int closed = ::close(fd) == 0 ? 0 : errno;
    if (error == 0)
        error = closed;
    const HeldSignals held;
    if (error == 0 && ::rename(pending_temporary.data(), path.c_str()) != 0)
        error = errno;
    if (error != 0)
        ::unlink(pending_temporary.data());
    temporary_named = 0;
    return error;
}
#endif

}  // namespace

#ifndef _WIN32
int WriteFileWhole(const std::string& path, std::string_view bytes) {
    if (path.empty())
        return ENOENT;
    struct stat status {};
    if (path.back() == '/') {
        // The shell's answer for a name that can only be a folder.
        if (::stat(path.c_str(), &status) == 0)
            return S_ISDIR(status.st_mode) ? EISDIR : ENOTDIR;
        return errno == ENOENT ? EISDIR : errno;
    }
    int error = 0;
    const std::optional<std::string> followed = FollowLinks(path, error);
    if (!followed) {
        if (error != 0)
            return error;
        return WriteInPlace(path, bytes, true);
    }
    const std::string& target = *followed;
    const bool exists = ::stat(target.c_str(), &status) == 0;
    if (!exists && errno != ENOENT)
        return errno;
    if (exists) {
        if (S_ISDIR(status.st_mode))
            return EISDIR;
        if (!S_ISREG(status.st_mode))
            return WriteInPlace(target, bytes, false);
        if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
            return errno;
        if (status.st_nlink > 1)
            return WriteInPlace(target, bytes, true);
    }
    const struct stat* const old = exists ? &status : nullptr;
    error = WriteUnnamed(target, old, bytes);
    if (error == kNoUnnamedFiles)
        error = WriteNamed(target, old, bytes);
    // A file the user may write in a folder they may not: written in place, as the shell does.
    if (exists && (error == EACCES || error == EPERM))
        return WriteInPlace(target, bytes, true);
    return error;
}

bool IsStandardOutput(const std::string& path) {
    struct stat file {};
    struct stat output {};
    return ::stat(path.c_str(), &file) == 0 && ::fstat(kStandardOutput, &output) == 0 &&
           file.st_dev == output.st_dev && file.st_ino == output.st_ino;
}

int CloseStandardOutput() {
    if (::close(kStandardOutput) == 0)
        return 0;
    // Interrupted, the descriptor is closed all the same on Linux; nothing was lost.
    return errno == EINTR || errno == EBADF ? 0 : errno;
}
#endif

#ifdef _WIN32
namespace {

int ErrnoOf(DWORD reason) {
    switch (reason) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_BAD_NETPATH:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_WRITE_PROTECT:
            return EACCES;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_FILENAME_EXCED_RANGE:
            return ENAMETOOLONG;
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_DIRECTORY:
            return EINVAL;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return EEXIST;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return ENOMEM;
        default:
            return EIO;
    }
}

int WriteAllTo(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD written = 0;
        const auto size = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1U << 30));
        if (WriteFile(file, bytes.data(), size, &written, nullptr) == 0)
            return ErrnoOf(GetLastError());
        if (written == 0)
            return EIO;
        bytes.remove_prefix(written);
    }
    return 0;
}

int CloseAfter(HANDLE file, int error) {
    const int closed = CloseHandle(file) != 0 ? 0 : ErrnoOf(GetLastError());
    return error != 0 ? error : closed;
}

std::wstring TemporaryName(const std::wstring& folder, unsigned attempt) {
    const auto seed = static_cast<unsigned long long>(
        std::chrono::steady_clock::now().time_since_epoch().count());
    const unsigned long long tag = (seed + attempt * 7919ULL) ^
                                   (static_cast<unsigned long long>(GetCurrentProcessId()) << 20U);
    std::array<char, 24> digits{};
    const auto end =
        std::to_chars(digits.data(), digits.data() + digits.size(), tag % 0xFFFFFFFFFFULL, 36).ptr;
    return folder + L".harmcalc-" + std::wstring(digits.data(), end);
}

}  // namespace

std::string Utf8FromWide(std::wstring_view wide) {
    if (wide.empty())
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), bytes.data(), size,
                        nullptr, nullptr);
    return bytes;
}

std::wstring WideFromUtf8(std::string_view bytes) {
    if (bytes.empty())
        return {};
    const int size =
        MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(),
                        size);
    return wide;
}

int WriteFileWhole(const std::string& path, std::string_view bytes) {
    if (path.empty())
        return ENOENT;
    const std::wstring wide = WideFromUtf8(path);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (path.back() == '/' || path.back() == '\\') {
        if (attributes == INVALID_FILE_ATTRIBUTES)
            return EISDIR;
        return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? EISDIR : ENOTDIR;
    }
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return EISDIR;
    // A device (NUL, CON, a named pipe) is written in place.
    const HANDLE existing =
        CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (existing != INVALID_HANDLE_VALUE) {
        if (GetFileType(existing) != FILE_TYPE_DISK)
            return CloseAfter(existing, WriteAllTo(existing, bytes));
        CloseHandle(existing);
    }
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0)
        return EACCES;
    const std::size_t slash = wide.find_last_of(L"/\\");
    const std::wstring folder = slash == std::wstring::npos ? L"" : wide.substr(0, slash + 1);
    std::wstring temporary;
    HANDLE file = INVALID_HANDLE_VALUE;
    for (unsigned attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
        temporary = TemporaryName(folder, attempt);
        file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS)
            return ErrnoOf(GetLastError());
    }
    if (file == INVALID_HANDLE_VALUE)
        return EEXIST;
    int error = CloseAfter(file, WriteAllTo(file, bytes));
    if (error == 0 && MoveFileExW(temporary.c_str(), wide.c_str(), MOVEFILE_REPLACE_EXISTING) == 0)
        error = ErrnoOf(GetLastError());
    if (error != 0)
        DeleteFileW(temporary.c_str());
    return error;
}

bool IsStandardOutput(const std::string& path) {
    (void)path;
    return false;
}

int CloseStandardOutput() {
    return _close(kStandardOutput) == 0 || errno == EBADF ? 0 : errno;
}
#endif

}  // namespace harmcalc::cli
