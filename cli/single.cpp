#include "cli/single.h"

#include <cstddef>

#include "cli/json_writer.h"
#include "common/captions.h"

namespace harmcalc::cli {

PassStatus WriteSingleCase(Kind kind, const Ordinates& ordinates, bool json, Output& out,
                           std::string_view decimal_separator) {
    std::string room(PassTextRoom(decimal_separator.size()), '\0');
    const PassReport pass = WritePass(ordinates, decimal_separator, room.data());
    if (json) {
        JsonWriter(out).WriteCase(kind, ordinates, pass);
        return pass.status;
    }
    WriteCaseOutput(kind, ordinates, pass, {}, false, out);
    return pass.status;
}

void WriteCaseOutput(Kind kind, const Ordinates& ordinates, const PassReport& pass,
                     const StageAnalysis& analysis, bool json, Output& out) {
    if (json) {
        JsonWriter(out).WriteCase(kind, ordinates, pass, analysis);
        return;
    }
    if (pass.status == PassStatus::Shown) {
        for (std::size_t i = 0; i < pass.texts.size(); ++i) {
            out.Append(kResultCaptions[i]);
            out.Append("\t");
            out.Append(pass.texts[i]);
            out.Append("\n");
        }
    }
}

}  // namespace harmcalc::cli
