// The companion and the windows give the same decimal separator under every locale this system
// has: the companion reads the C library's settings, the windows QLocale's. Where the settings
// hold one that would break the companion's columns, the companion writes a full stop instead.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/regional.h"
#include "tests/common/child_report.h"
#include "ui/qt/qt_regional.h"

namespace {

// The locales installed, as `locale -a` lists them.
std::vector<std::string> InstalledLocales() {
    std::vector<std::string> names;
    FILE* list = popen("locale -a 2>/dev/null", "r");
    if (list == nullptr)
        return names;
    std::string name;
    for (int c = 0; (c = std::fgetc(list)) != EOF;) {
        if (c == '\n') {
            if (!name.empty())
                names.push_back(name);
            name.clear();
        } else {
            name += static_cast<char>(c);
        }
    }
    pclose(list);
    return names;
}

// The locale's name with its punctuation as underscores: C_utf8, ru_RU_utf8.
std::string TestName(const ::testing::TestParamInfo<std::string>& info) {
    std::string name;
    for (const char c : info.param)
        name +=
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ? c : '_';
    return name;
}

// Reads both separators in a child with only LC_ALL set: QLocale takes the system's settings
// once, on first use, so each locale needs a fresh process. Returns "C_LIBRARY\nQLOCALE".
std::string SeparatorsInChild(const std::string& locale) {
    return harmcalc::testing_support::ReportFromChild([&](int) {
        unsetenv("LC_NUMERIC");
        unsetenv("LANG");
        setenv("LC_ALL", locale.c_str(), 1);
        return harmcalc::SystemDecimalSeparator() + "\n" +
               harmcalc::ui::qt::WindowDecimalSeparator();
    });
}

// The separator in the companion's first result, 2.62 under a full stop.
std::string CompanionSeparator(const std::string& locale) {
    const std::string command = "env -u LC_NUMERIC -u LANG LC_ALL='" + locale +
                                "' '" HARMCALC_CLI_PATH
                                "' --batch <<'EOF'\nse\t100\t75\t50\t27\t5\nEOF\n";
    FILE* run = popen(command.c_str(), "r");
    if (run == nullptr)
        return "not run";
    std::string line;
    for (int c = 0; (c = std::fgetc(run)) != EOF && c != '\t' && c != '\n';)
        line += static_cast<char>(c);
    pclose(run);
    if (line.size() < 4 || !line.starts_with("2") || !line.ends_with("62"))
        return "unexpected result " + line;
    return line.substr(1, line.size() - 3);
}

class SeparatorAgreementTest : public ::testing::TestWithParam<std::string> {};

TEST_P(SeparatorAgreementTest, CompanionWritesWhatTheWindowsShow) {
    const std::string& locale = GetParam();
    const std::string both = SeparatorsInChild(locale);
    const auto split = both.find('\n');
    ASSERT_NE(split, std::string::npos) << both;
    const std::string c_library = both.substr(0, split);
    const std::string windows = both.substr(split + 1);
    EXPECT_EQ(c_library, windows) << "the C library and QLocale disagree under " << locale;
    EXPECT_EQ(CompanionSeparator(locale), std::string(harmcalc::ColumnSafeSeparator(windows)));
}

INSTANTIATE_TEST_SUITE_P(Installed, SeparatorAgreementTest, ::testing::ValuesIn(InstalledLocales()),
                         TestName);

// The test set-up generates these; without them the agreement would be only of full stops.
TEST(SeparatorAgreement, TheTestLocalesAreInstalled) {
    const std::vector<std::string> names = InstalledLocales();
    const auto has = [&](const std::string& name) {
        for (const std::string& installed : names) {
            if (installed == name)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(has("ru_RU.utf8")) << "tools/deps.sh test generates ru_RU.UTF-8";
    EXPECT_TRUE(has("en_US.utf8")) << "tools/deps.sh test generates en_US.UTF-8";
}

}  // namespace
