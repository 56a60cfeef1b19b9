// harmcalc-cli: the calculator's passes for scripts and batches, with the windows' results.

#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "calc/pass.h"
#include "cli/batch.h"
#include "common/captions.h"
#include "common/regional.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

constexpr std::string_view kUsage =
    "usage: harmcalc-cli se IAMAX IA1 IA0 IA2 IAMIN\n"
    "       harmcalc-cli pp IAMAX IA1 IA0 [ROW]\n"
    "       harmcalc-cli --batch < cases.tsv\n"
    "       harmcalc-cli --help | --version\n"
    "\n"
    "Values (mA) are read like the text boxes read them; ROW is the asymmetry in percent, 1 to "
    "10.\n"
    "Batch lines are tab-separated: se and five values, or pp, three values and a ROW field\n"
    "(empty for none). Each gives one line: four results, undefined, out-of-range or error.\n";

// Splits at every tab; a trailing carriage return of a CRLF file is dropped first.
std::vector<std::string_view> SplitTabs(std::string_view line) {
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    std::vector<std::string_view> fields;
    for (;;) {
        const auto tab = line.find('\t');
        fields.push_back(line.substr(0, tab));
        if (tab == std::string_view::npos)
            break;
        line.remove_prefix(tab + 1);
    }
    return fields;
}

int RunBatch() {
    std::ios::sync_with_stdio(false);
    const std::string separator = harmcalc::DecimalSeparator();
    int status = kExitOk;
    std::string line;
    // One line in, one line out; nothing is kept, so memory stays bounded.
    for (unsigned long long number = 1; std::getline(std::cin, line); ++number) {
        const auto fields = SplitTabs(line);
        const auto parsed = harmcalc::cli::ParseCase(fields.front(), std::span(fields).subspan(1),
                                                     /*allow_missing_row=*/false);
        if (!parsed.ordinates) {
            std::cout << "error\n";
            std::cerr << "line " << number << ": " << parsed.error << '\n';
            status = kExitFailed;
            continue;
        }
        std::cout << harmcalc::cli::BatchLine(*parsed.ordinates, separator) << '\n';
    }
    std::cout.flush();
    return status;
}

int RunSingle(std::string_view kind, std::span<const std::string_view> values) {
    const auto parsed = harmcalc::cli::ParseCase(kind, values, /*allow_missing_row=*/true);
    if (!parsed.ordinates) {
        std::cerr << "harmcalc-cli: " << parsed.error << "\n\n" << kUsage;
        return kExitUsage;
    }
    const auto outcome = harmcalc::RunPass(*parsed.ordinates, harmcalc::DecimalSeparator());
    switch (outcome.status) {
        case harmcalc::PassStatus::Undefined:
            std::cerr << "harmcalc-cli: coefficients undefined: the fundamental's amplitude is "
                         "zero\n";
            return kExitFailed;
        case harmcalc::PassStatus::OutOfRange:
            std::cerr << "harmcalc-cli: coefficients undefined: values out of range\n";
            return kExitFailed;
        case harmcalc::PassStatus::Shown:
            break;
    }
    for (std::size_t i = 0; i < outcome.texts.size(); ++i) {
        std::cout << harmcalc::kResultCaptions[i] << '\t' << outcome.texts[i] << '\n';
    }
    return kExitOk;
}

}  // namespace

int main(int argc, char* argv[]) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    if (args.empty()) {
        std::cerr << kUsage;
        return kExitUsage;
    }
    const std::string_view first = args.front();
    if (first == "--help" || first == "-h") {
        std::cout << kUsage;
        return kExitOk;
    }
    if (first == "--version") {
        std::cout << "harmcalc-cli " << HARMCALC_VERSION_TEXT << '\n';
        return kExitOk;
    }
    if (first == "--batch") {
        if (args.size() != 1) {
            std::cerr << "harmcalc-cli: --batch takes no arguments\n\n" << kUsage;
            return kExitUsage;
        }
        return RunBatch();
    }
    return RunSingle(first, std::span(args).subspan(1));
}
