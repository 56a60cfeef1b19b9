#include "cli/single.h"

#include <cstddef>
#include <utility>

#include "cli/json_writer.h"
#include "common/captions.h"

namespace harmcalc::cli {

PassStatus WriteSingleCase(Kind kind, const Ordinates& ordinates, bool json, Output& out,
                           std::string decimal_separator) {
    if (json) {
        const HarmonicResult result = AnalyzeOrdinates(ordinates);
        const PassStatus status = CheckPass(ordinates, result);
        JsonWriter(out, std::move(decimal_separator)).WriteCase(kind, status, ordinates, result);
        return status;
    }
    const PassOutcome outcome = RunPass(ordinates, decimal_separator);
    if (outcome.status == PassStatus::Shown) {
        for (std::size_t i = 0; i < outcome.texts.size(); ++i) {
            out.Append(kResultCaptions[i]);
            out.Append("\t");
            out.Append(outcome.texts[i]);
            out.Append("\n");
        }
    }
    return outcome.status;
}

}  // namespace harmcalc::cli
