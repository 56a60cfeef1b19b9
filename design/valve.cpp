#include "design/valve.h"

#include <cmath>

namespace harmcalc::design {

namespace {

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

}  // namespace

double KorenCurrent(const KorenParameters& p, double ua, double ug) {
    const double x = p.kp * (1.0 / p.mu + (ug + p.vct) / std::sqrt(p.kvb + ua * ua));
    // ln(1 + e^x) without overflow: beyond 30 it is x to the last bit.
    const double softplus = x > 30.0 ? x : std::log1p(std::exp(x));
    const double e1 = ua / p.kp * softplus;
    if (!(e1 > 0.0))
        return 0.0;
    return 2000.0 * std::pow(e1, p.ex) / p.kg1;
}

bool IsValidModel(const KorenParameters& p) {
    const double all[] = {p.mu, p.ex, p.kg1, p.kp, p.kvb, p.vct};
    for (const double v : all) {
        if (!std::isfinite(v))
            return false;
    }
    return p.mu > 0.0 && p.ex > 0.0 && p.kg1 > 0.0 && p.kp > 0.0 && p.kvb >= 0.0;
}

const LibraryValve* FindLibraryValve(std::string_view name) {
    for (const LibraryValve& valve : kValveLibrary) {
        if (SameName(valve.name, name))
            return &valve;
        std::string_view rest = valve.aliases;
        while (!rest.empty()) {
            const std::size_t space = rest.find(' ');
            if (SameName(rest.substr(0, space), name))
                return &valve;
            rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
        }
    }
    return nullptr;
}

}  // namespace harmcalc::design
