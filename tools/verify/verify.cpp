// Proof that the fast paths change no bit: the program's display path against the reference on
// every one of the 2^32 float bit patterns, and its field reader against the reference on every
// text of up to six characters over a small alphabet and on random longer ones. Not a test: it
// takes minutes on several threads. bench/verify.sh runs it, and the builds of it with a fault
// planted, which must report differences.
//
//   harmcalc-verify [--threads N] [--random N] [--stop-after N] [--part all|display|fields]
//
// Exit status: 0 when nothing differs, 1 when something does, 2 on a usage error.

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "calc/display_path.h"
#include "calc/field_value.h"
#include "tools/verify/reference.h"

namespace {

// A full stop, a comma and a separator of two bytes (U+066B, the Arabic decimal separator).
constexpr std::array<std::string_view, 3> kSeparators = {".", ",", "\u066B"};
constexpr std::string_view kAlphabet = "-+.0159eE x\t,";
constexpr std::size_t kLongestExhaustive = 6;
constexpr std::size_t kExamplesKept = 8;

struct Options {
    unsigned threads = 6;
    std::uint64_t random_texts = 20'000'000;
    std::uint64_t stop_after = 0;  // 0: never stop early
    bool display = true;
    bool fields = true;
};

// Differences found by all threads, with the first few described.
class Tally {
  public:
    explicit Tally(std::uint64_t stop_after) : stop_after_(stop_after) {}

    void Difference(const std::string& description) {
        const std::uint64_t count = ++differences_;
        if (count <= kExamplesKept) {
            const std::lock_guard lock(mutex_);
            examples_.push_back(description);
        }
    }
    void Compared(std::uint64_t count) { compared_ += count; }
    [[nodiscard]] bool Enough() const {
        return stop_after_ != 0 && differences_.load(std::memory_order_relaxed) >= stop_after_;
    }
    [[nodiscard]] std::uint64_t differences() const { return differences_; }
    [[nodiscard]] std::uint64_t compared() const { return compared_; }
    [[nodiscard]] const std::vector<std::string>& examples() const { return examples_; }

  private:
    std::uint64_t stop_after_;
    std::atomic<std::uint64_t> differences_{0};
    std::atomic<std::uint64_t> compared_{0};
    std::mutex mutex_;
    std::vector<std::string> examples_;
};

// Runs work(chunk) for chunks 0 .. count - 1, handed out in order to the threads as they ask.
template <class Work>
void OnThreads(unsigned threads, std::uint64_t count, const Tally& tally, Work work) {
    std::atomic<std::uint64_t> next{0};
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) {
        pool.emplace_back([&] {
            for (std::uint64_t chunk; !tally.Enough() && (chunk = next++) < count;)
                work(chunk);
        });
    }
    for (auto& thread : pool)
        thread.join();
}

std::string Escaped(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '\t') {
            out += "\\t";
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            std::array<char, 8> code{};
            std::snprintf(code.data(), code.size(), "\\x%02X", static_cast<unsigned char>(c));
            out += code.data();
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string FloatDescription(float value) {
    std::array<char, 64> text{};
    std::snprintf(text.data(), text.size(), "0x%08X (%a)", std::bit_cast<std::uint32_t>(value),
                  static_cast<double>(value));
    return text.data();
}

using TextRoom = std::array<char, harmcalc::kResultTextMaxLength + 8>;

std::string_view Written(const TextRoom& room, const char* end) {
    return {room.data(), static_cast<std::size_t>(end - room.data())};
}

void CheckFloat(float value, Tally& tally) {
    TextRoom program{};
    TextRoom reference{};
    // The text alone, total over all floats.
    for (const auto separator : kSeparators) {
        const auto mine =
            Written(program, harmcalc::WriteResultText(value, separator, program.data()));
        const auto theirs = Written(
            reference, harmcalc::reference::WriteResultText(value, separator, reference.data()));
        if (mine != theirs) {
            tally.Difference("text of " + FloatDescription(value) + ": " + Escaped(mine) +
                             " against " + Escaped(theirs));
        }
    }
    const bool safe = harmcalc::reference::RoundsSafely(value);
    if (harmcalc::RoundsSafely(value) != safe)
        tally.Difference("RoundsSafely of " + FloatDescription(value));
    if (!safe)
        return;

    float expected = value;
    harmcalc::reference::RoundToHundredths(expected);
    const auto expected_bits = std::bit_cast<std::uint32_t>(expected);
    float rounded = value;
    harmcalc::RoundToHundredths(rounded);
    if (std::bit_cast<std::uint32_t>(rounded) != expected_bits) {
        tally.Difference("rounding of " + FloatDescription(value) + ": " +
                         FloatDescription(rounded) + " against " + FloatDescription(expected));
    }
    // The display path's own step, which writes the text from the whole hundredths.
    for (const auto separator : kSeparators) {
        float shown = value;
        const auto mine =
            Written(program, harmcalc::RoundAndWriteResultText(shown, separator, program.data()));
        const auto theirs = Written(
            reference, harmcalc::reference::WriteResultText(expected, separator, reference.data()));
        if (std::bit_cast<std::uint32_t>(shown) != expected_bits || mine != theirs) {
            tally.Difference("display path of " + FloatDescription(value) + ": " +
                             FloatDescription(shown) + " " + Escaped(mine) + " against " +
                             FloatDescription(expected) + " " + Escaped(theirs));
        }
    }
}

void CheckText(std::string_view text, Tally& tally) {
    const double mine = harmcalc::FieldValue(text);
    const double theirs = harmcalc::reference::FieldValue(text);
    if (std::bit_cast<std::uint64_t>(mine) != std::bit_cast<std::uint64_t>(theirs)) {
        std::array<char, 96> values{};
        std::snprintf(values.data(), values.size(), ": %a against %a", mine, theirs);
        tally.Difference("field " + Escaped(text) + values.data());
    }
}

// Random texts of two kinds, half each: decimals around the fast path's limits (significant
// digits and digits after the point on either side of them, leading zeros, signs, an exponent
// or a tail now and then), and any characters of the alphabet.
std::string RandomText(std::mt19937_64& random) {
    const auto below = [&](std::uint64_t n) { return random() % n; };
    std::string text;
    if (below(2) == 0) {
        for (auto i = below(20) == 0 ? below(30) + 7 : below(34) + 7; i > 0; --i)
            text += kAlphabet[below(kAlphabet.size())];
        return text;
    }
    if (below(20) == 0)
        text += ' ';
    const auto sign = below(8);
    if (sign < 3)
        text += '-';
    else if (sign == 3)
        text += '+';
    for (auto zeros = below(4) == 0 ? below(25) : 0; zeros > 0; --zeros)
        text += '0';
    const auto digits = below(26) + 1;
    const auto point = below(3) == 0 ? digits + 1 : below(digits + 1);
    for (std::uint64_t i = 0; i < digits; ++i) {
        if (i == point)
            text += '.';
        text += static_cast<char>('0' + (i == 0 && below(2) == 0 ? 1 + below(9) : below(10)));
    }
    if (point == digits)
        text += '.';
    if (below(10) == 0) {
        text += below(2) == 0 ? 'e' : 'E';
        if (below(2) == 0)
            text += below(2) == 0 ? '-' : '+';
        for (auto n = below(3) + 1; n > 0; --n)
            text += static_cast<char>('0' + below(10));
    }
    if (below(10) == 0)
        text += kAlphabet[below(kAlphabet.size())];
    return text;
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void Print(const char* what, const Tally& tally, double seconds, unsigned threads) {
    std::printf("%s: %llu differences (%.1f s on %u threads)\n", what,
                static_cast<unsigned long long>(tally.differences()), seconds, threads);
    for (const auto& example : tally.examples())
        std::printf("  %s\n", example.c_str());
    std::fflush(stdout);
}

// The chunks of 2^20 bit patterns (sign, exponent and three bits of the fraction), in the order
// they are visited: zeros and subnormals first, then outwards from 1 both ways, so that a run
// that stops at its first differences meets the values the program shows early.
std::vector<std::uint32_t> ChunkOrder() {
    constexpr std::uint32_t kChunks = 1U << 12;
    std::vector<std::uint32_t> order(kChunks);
    for (std::uint32_t chunk = 0; chunk < kChunks; ++chunk)
        order[chunk] = chunk;
    const auto distance = [](std::uint32_t chunk) {
        const auto exponent = static_cast<int>((chunk >> 3) & 0xFF);
        return exponent == 0 ? -1 : std::abs(exponent - 127);
    };
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return distance(a) < distance(b); });
    return order;
}

bool VerifyDisplayPath(const Options& options) {
    const auto start = std::chrono::steady_clock::now();
    Tally tally(options.stop_after);
    constexpr std::uint64_t kChunk = std::uint64_t{1} << 20;
    const std::vector<std::uint32_t> order = ChunkOrder();
    std::atomic<std::uint64_t> rounded{0};
    OnThreads(options.threads, order.size(), tally, [&](std::uint64_t index) {
        const std::uint64_t chunk = order[index];
        std::uint64_t safe = 0;
        for (std::uint64_t bits = chunk * kChunk; bits < (chunk + 1) * kChunk; ++bits) {
            const auto value = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
            CheckFloat(value, tally);
            safe += harmcalc::reference::RoundsSafely(value) ? 1U : 0U;
        }
        rounded += safe;
        tally.Compared(kChunk);
    });
    std::printf(
        "display path: %llu float bit patterns, %llu of them rounded; texts with \".\", "
        "\",\" and \"\u066B\"\n",
        static_cast<unsigned long long>(tally.compared()),
        static_cast<unsigned long long>(rounded.load()));
    Print("display path", tally, Seconds(start), options.threads);
    return tally.differences() == 0;
}

bool VerifyFieldReader(const Options& options) {
    const auto start = std::chrono::steady_clock::now();
    Tally tally(options.stop_after);

    // Every text of up to six characters, numbered by length and then as base-14 digits.
    std::uint64_t exhaustive = 0;
    for (std::uint64_t length = 0, count = 1; length <= kLongestExhaustive;
         ++length, count *= kAlphabet.size()) {
        exhaustive += count;
    }
    constexpr std::uint64_t kChunk = std::uint64_t{1} << 16;
    OnThreads(options.threads, (exhaustive + kChunk - 1) / kChunk, tally, [&](std::uint64_t chunk) {
        const std::uint64_t first = chunk * kChunk;
        const std::uint64_t last = std::min(exhaustive, first + kChunk);
        std::string text;
        for (std::uint64_t number = first; number < last; ++number) {
            std::uint64_t rest = number;
            std::size_t length = 0;
            for (std::uint64_t count = 1; rest >= count; count *= kAlphabet.size()) {
                rest -= count;
                ++length;
            }
            text.assign(length, ' ');
            for (std::size_t i = 0; i < length; ++i, rest /= kAlphabet.size())
                text[i] = kAlphabet[rest % kAlphabet.size()];
            CheckText(text, tally);
        }
        tally.Compared(last - first);
    });

    // The random ones: each chunk has a seed of its own, so the texts do not depend on the
    // number of threads.
    const std::uint64_t random_chunks = (options.random_texts + kChunk - 1) / kChunk;
    OnThreads(options.threads, random_chunks, tally, [&](std::uint64_t chunk) {
        std::mt19937_64 random(20261222 + chunk);
        const std::uint64_t count = std::min(kChunk, options.random_texts - chunk * kChunk);
        for (std::uint64_t i = 0; i < count; ++i)
            CheckText(RandomText(random), tally);
        tally.Compared(count);
    });

    std::printf(
        "field reader: %llu texts of up to %zu characters over \"-+.0159eE x\\t,\" and "
        "%llu random ones\n",
        static_cast<unsigned long long>(exhaustive), kLongestExhaustive,
        static_cast<unsigned long long>(options.random_texts));
    Print("field reader", tally, Seconds(start), options.threads);
    return tally.differences() == 0;
}

bool ParseCount(const char* text, std::uint64_t& out) {
    const char* const end = text + std::strlen(text);
    const auto [stop, error] = std::from_chars(text, end, out);
    return error == std::errc{} && stop == end;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: harmcalc-verify [--threads N] [--random N] [--stop-after N] "
                 "[--part all|display|fields]\n");
    return 2;
}

// Named by the build that plants one (CMakeLists.txt beside this file).
#ifndef HARMCALC_PLANTED_FAULT
#define HARMCALC_PLANTED_FAULT "none"
#endif

const char* PlantedFaultName() {
    return HARMCALC_PLANTED_FAULT;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (i + 1 >= argc)
            return Usage();
        const char* const value = argv[++i];
        std::uint64_t number = 0;
        if (option == "--threads" && ParseCount(value, number) && number > 0 && number <= 256) {
            options.threads = static_cast<unsigned>(number);
        } else if (option == "--random" && ParseCount(value, number)) {
            options.random_texts = number;
        } else if (option == "--stop-after" && ParseCount(value, number)) {
            options.stop_after = number;
        } else if (option == "--part" && std::string_view(value) == "all") {
            options.display = options.fields = true;
        } else if (option == "--part" && std::string_view(value) == "display") {
            options.fields = false;
        } else if (option == "--part" && std::string_view(value) == "fields") {
            options.display = false;
        } else {
            return Usage();
        }
    }
    std::printf("planted fault: %s\n", PlantedFaultName());
    bool same = true;
    if (options.fields)
        same = VerifyFieldReader(options) && same;
    if (options.display)
        same = VerifyDisplayPath(options) && same;
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        return 2;
    return same ? 0 : 1;
}
