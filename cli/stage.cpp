#include "cli/stage.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

#include "calc/figure_text.h"
#include "calc/pass.h"
#include "cli/exit_status.h"
#include "cli/json_writer.h"
#include "cli/single.h"
#include "cli/text.h"
#include "common/captions.h"
#include "plot/stage_picture.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace harmcalc::cli {

namespace {

#ifdef _WIN32
int OpenNew(const std::string& path) {
    return _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
}
long WriteSome(int fd, const char* data, std::size_t size) {
    return _write(fd, data, static_cast<unsigned>(std::min<std::size_t>(size, 1U << 30)));
}
int CloseFile(int fd) {
    return _close(fd);
}
unsigned long ProcessNumber() {
    return static_cast<unsigned long>(_getpid());
}
#else
int OpenNew(const std::string& path) {
    return open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}
long WriteSome(int fd, const char* data, std::size_t size) {
    return static_cast<long>(write(fd, data, size));
}
int CloseFile(int fd) {
    return close(fd);
}
unsigned long ProcessNumber() {
    return static_cast<unsigned long>(getpid());
}
#endif

}  // namespace

void WriteDriveCurve(const StageAnalysis& analysis, bool json, Output& out,
                     std::string_view decimal_separator) {
    const auto rows = DriveCurve(analysis, kDriveSteps, decimal_separator);
    JsonWriter writer(out);
    std::string line;
    if (!json) {
        line =
            "# below 100 % the ordinates are interpolated: the quartic through the typed ones\n"
            "# drive (%)";
        for (const std::string_view caption : kResultCaptions) {
            line += '\t';
            line += caption;
        }
        line += "\tΔI (mA)\n";
        out.Append(line);
    }
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const DriveRow& row = rows[k];
        const std::string percent = std::to_string((k + 1) * 100 / rows.size());
        if (json) {
            writer.WriteDriveRow(percent, row);
            continue;
        }
        line = percent;
        if (row.status == PassStatus::Shown) {
            for (const std::string& text : row.texts) {
                line += '\t';
                line += text;
            }
            line += '\t';
            line += TableNumberText(row.mean_shift, decimal_separator);
        } else {
            line += '\t';
            line += StatusWord(row.status);
        }
        line += '\n';
        out.Append(line);
    }
}

std::optional<std::string> WriteFileWhole(const std::string& path, std::string_view bytes) {
    // A name of its own beside the file, so that the rename stays within one file system.
    const auto seed = static_cast<unsigned long long>(
        std::chrono::steady_clock::now().time_since_epoch().count());
    std::string temporary;
    int fd = -1;
    for (unsigned attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        std::array<char, 24> suffix{};
        const unsigned long long tag = (seed + attempt * 7919ULL) ^ (ProcessNumber() << 20U);
        const auto end =
            std::to_chars(suffix.data(), suffix.data() + suffix.size(), tag % 0xFFFFFFFFULL, 36)
                .ptr;
        temporary = path + ".tmp-" + std::string(suffix.data(), end);
        fd = OpenNew(temporary);
        if (fd < 0 && errno != EEXIST)
            return std::string(Reason(errno));
    }
    if (fd < 0)
        return std::string(Reason(EEXIST));

    const auto discard = [&](int error) {
        std::remove(temporary.c_str());
        return std::string(Reason(error));
    };
    while (!bytes.empty()) {
        const long written = WriteSome(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            CloseFile(fd);
            return discard(error);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    if (CloseFile(fd) != 0)
        return discard(errno);
    // Replaces path at once (std::filesystem::rename replaces an existing file on Windows too).
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::remove(temporary.c_str());
        return error.message();
    }
    return std::nullopt;
}

int RunStageForm(Kind kind, const StageCase& typed, const StageRequest& request, Output& out,
                 std::string_view decimal_separator) {
    const Ordinates ordinates = CaseOrdinates(typed);
    std::string room(PassTextRoom(decimal_separator.size()), '\0');
    const PassReport pass = WritePass(ordinates, decimal_separator, room.data());
    // The whole report only for a picture; the analysis alone otherwise. Both build on the pass.
    const StageReport report = [&] {
        if (request.plot)
            return ReportStage(typed, pass.result, pass.status, decimal_separator);
        StageReport analysis_only;
        analysis_only.analysis = AnalyzeStage(ordinates, pass.result, pass.status);
        return analysis_only;
    }();
    const StageAnalysis& analysis = report.analysis;
    if (analysis.status != PassStatus::Shown) {
        if (request.json)
            WriteCaseOutput(kind, ordinates, pass, analysis, true, out);
        Diagnose(StatusReason(analysis.status));
        return kExitFailed;
    }
    if (request.plot) {
        std::string svg;
        (void)plot::AppendStagePicture(svg, report);
        if (*request.plot == "-") {
            out.Append(svg);
            return kExitOk;
        }
        if (const auto error = WriteFileWhole(*request.plot, svg)) {
            // As a batch names its files: the whole name, escaped.
            std::string message;
            AppendTerminalEscaped(message, *request.plot);
            Diagnose(message + ": " + *error);
            return kExitFailed;
        }
    }
    if (request.drive) {
        WriteDriveCurve(analysis, request.json, out, decimal_separator);
    } else {
        WriteCaseOutput(kind, ordinates, pass, analysis, request.json, out);
    }
    return kExitOk;
}

}  // namespace harmcalc::cli
