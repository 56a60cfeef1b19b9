#include "cli/project.h"

#include <array>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <optional>

namespace harmcalc::cli {

namespace {

// A strict reader of the one object a project holds: RFC 8259 values, no comments.
class Reader {
  public:
    explicit Reader(std::string_view text) : text_(text) {
        if (text_.starts_with("\xEF\xBB\xBF"))
            text_.remove_prefix(3);
    }

    [[nodiscard]] ProjectError Error(std::string reason) const {
        std::size_t line = 1;
        std::size_t column = 1;
        for (std::size_t i = 0; i < at_ && i < text_.size(); ++i) {
            if (text_[i] == '\n') {
                ++line;
                column = 1;
            } else if ((text_[i] & 0xC0) != 0x80) {
                ++column;
            }
        }
        return {line, column, std::move(reason)};
    }

    void Blanks() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' ||
                                      text_[at_] == '\n' || text_[at_] == '\r'))
            ++at_;
    }
    [[nodiscard]] bool AtEnd() const { return at_ >= text_.size(); }
    [[nodiscard]] char Peek() const { return AtEnd() ? '\0' : text_[at_]; }
    bool Take(char c) {
        Blanks();
        if (Peek() != c)
            return false;
        ++at_;
        return true;
    }
    bool Word(std::string_view word) {
        Blanks();
        if (text_.substr(at_).starts_with(word)) {
            at_ += word.size();
            return true;
        }
        return false;
    }

    std::optional<std::string> String() {
        Blanks();
        if (Peek() != '"')
            return std::nullopt;
        ++at_;
        std::string out;
        while (!AtEnd() && Peek() != '"') {
            char c = text_[at_++];
            if (static_cast<unsigned char>(c) < 0x20)
                return std::nullopt;
            if (c == '\\') {
                if (AtEnd())
                    return std::nullopt;
                c = text_[at_++];
                switch (c) {
                    case '"':
                    case '\\':
                    case '/':
                        out += c;
                        break;
                    case 'n':
                        out += '\n';
                        break;
                    case 't':
                        out += '\t';
                        break;
                    default:
                        return std::nullopt;  // \u and the rest: no option needs them
                }
                continue;
            }
            out += c;
        }
        if (AtEnd())
            return std::nullopt;
        ++at_;
        return out;
    }

    // A JSON number, its text kept as written (the options read it again).
    std::optional<std::string> Number() {
        Blanks();
        const std::size_t start = at_;
        while (!AtEnd() &&
               (std::string_view("+-.0123456789eE").find(Peek()) != std::string_view::npos))
            ++at_;
        const std::string_view text = text_.substr(start, at_ - start);
        double value = 0.0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
            !std::isfinite(value)) {
            at_ = start;
            return std::nullopt;
        }
        return std::string(text);
    }

  private:
    std::string_view text_;
    std::size_t at_ = 0;
};

struct Member {
    std::string_view name;
    std::string_view option;
    enum Kind { Value, Switch, Koren, Sweeps, Curves } kind;
};

constexpr std::array<Member, 16> kMembers = {{
    {"valve", "--valve", Member::Value},
    {"koren", "--koren", Member::Koren},
    {"curves", "--curves", Member::Curves},
    {"max_dissipation", "--max-dissipation", Member::Value},
    {"supply", "--supply", Member::Value},
    {"load", "--load", Member::Value},
    {"transformer", "--transformer", Member::Switch},
    {"winding", "--winding", Member::Value},
    {"bias", "--bias", Member::Value},
    {"cathode", "--cathode", Member::Value},
    {"drive", "--drive", Member::Value},
    {"push_pull", "--push-pull", Member::Switch},
    {"mismatch", "--mismatch", Member::Value},
    {"allow_grid_current", "--allow-grid-current", Member::Switch},
    {"sweeps", "--sweep", Member::Sweeps},
    {"min_power", "--min-power", Member::Value},
}};

}  // namespace

std::variant<std::vector<std::string>, ProjectError> ProjectArguments(std::string_view text,
                                                                      const std::string& folder) {
    Reader r(text);
    std::vector<std::string> args;
    if (!r.Take('{'))
        return r.Error("a project is one JSON object");
    bool first = true;
    std::vector<std::string_view> seen;
    while (!r.Take('}')) {
        if (!first && !r.Take(','))
            return r.Error("',' or '}' expected");
        first = false;
        r.Blanks();
        const ProjectError at = r.Error("");
        const auto name = r.String();
        if (!name)
            return r.Error("a member name in double quotes expected");
        if (!r.Take(':'))
            return r.Error("':' expected");
        const Member* member = nullptr;
        for (const Member& m : kMembers) {
            if (m.name == *name)
                member = &m;
        }
        if (member == nullptr)
            return ProjectError{at.line, at.column, "unknown member \"" + *name + "\""};
        for (const std::string_view s : seen) {
            if (s == member->name)
                return ProjectError{at.line, at.column, "\"" + *name + "\" given twice"};
        }
        seen.push_back(member->name);
        r.Blanks();
        switch (member->kind) {
            case Member::Switch:
                if (r.Word("true")) {
                    args.emplace_back(member->option);
                } else if (!r.Word("false")) {
                    return r.Error("\"" + *name + "\" takes true or false");
                }
                break;
            case Member::Value:
            case Member::Curves: {
                auto value = r.Peek() == '"' ? r.String() : r.Number();
                if (!value)
                    return r.Error("\"" + *name + "\" takes a number or a string");
                if (member->kind == Member::Curves) {
                    const std::filesystem::path path(*value);
                    if (path.is_relative() && *value != "-" && !folder.empty())
                        value = (std::filesystem::path(folder) / path).string();
                }
                args.emplace_back(member->option);
                args.push_back(std::move(*value));
                break;
            }
            case Member::Koren:
            case Member::Sweeps: {
                if (!r.Take('['))
                    return r.Error("\"" + *name + "\" takes an array");
                std::string joined;
                bool first_item = true;
                while (!r.Take(']')) {
                    if (!first_item && !r.Take(','))
                        return r.Error("',' or ']' expected");
                    first_item = false;
                    r.Blanks();
                    const auto item = member->kind == Member::Koren ? r.Number() : r.String();
                    if (!item) {
                        return r.Error(member->kind == Member::Koren
                                           ? "\"koren\" takes an array of numbers"
                                           : "\"sweeps\" takes an array of strings");
                    }
                    if (member->kind == Member::Sweeps) {
                        args.emplace_back("--sweep");
                        args.push_back(*item);
                    } else {
                        joined += (joined.empty() ? "" : ",") + *item;
                    }
                }
                if (member->kind == Member::Koren) {
                    args.emplace_back("--koren");
                    args.push_back(joined);
                }
                break;
            }
        }
    }
    r.Blanks();
    if (!r.AtEnd())
        return r.Error("nothing may follow the project's object");
    return args;
}

}  // namespace harmcalc::cli
